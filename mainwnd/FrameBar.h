// The toolbars' layouts: which buttons a bar may show, the layout it shows by default, the layout
// kept in the registry (command ids as 16-bit little-endian numbers, 0 for a separator) and the
// three toolbar sizes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct ToolButton {
    unsigned id = 0;   // 0: a separator
    int picture = -1;  // index into the bar's pictures; -1 for a separator
    bool dropDown = false;

    bool operator==(const ToolButton&) const = default;
};

struct FrameBarSpec {
    std::vector<unsigned> available;  // a button's picture is its position here
    std::vector<unsigned> dropDown;
    std::u16string_view valueName;  // empty: the layout is not saved
    std::vector<unsigned> defaultLayout;
    unsigned helpId = 0;
};

// The main toolbar's sixteen buttons, its default layout, value "ToolBar" and help id 7061.
const FrameBarSpec& MainToolbarSpec();
// The view bar's two buttons, Folders and Filters; its layout is not saved.
const FrameBarSpec& ViewBarSpec();
// One line of a command's string "status text\ntool tip\ncustomize text": 0, 1 or 2; empty when
// the string has no such line.
std::u16string CommandStringPart(std::u16string_view text, int part);
// The icon resource of each of the main toolbar's buttons, in the order of `available`.
const std::vector<unsigned>& MainToolbarIcons();

// The buttons a layout shows: one 0 alone is an empty bar; ids the bar does not offer are left out.
std::vector<ToolButton> ApplyLayout(const FrameBarSpec& spec, const std::vector<unsigned>& layout);
// A saved value's ids; nothing when it is empty or its length is odd.
std::optional<std::vector<unsigned>> ParseSavedLayout(const std::vector<std::uint8_t>& bytes);
// The value saved for the buttons shown: an empty bar is saved as one 0.
std::vector<std::uint8_t> SavedLayoutBytes(const std::vector<ToolButton>& buttons);

struct ToolbarMetrics {
    int image;   // pixels, square
    int button;  // the image plus 7
};
// 0 small, 1 medium, 2 large; any other value is taken as small.
ToolbarMetrics MetricsForSize(std::uint32_t toolbarSize);

}  // namespace qv
