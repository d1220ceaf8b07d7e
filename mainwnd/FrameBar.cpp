/*
 * Converts toolbar layouts between command ids, the buttons to show and the bytes of a saved
 * value. ParseSavedLayout turns bytes into ids, ApplyLayout checks ids against a bar's spec and
 * makes buttons, and SavedLayoutBytes turns buttons back into bytes. A button's picture number is
 * its id's position in `available`, so that list and MainToolbarIcons must change together.
 */
#include "mainwnd/FrameBar.h"

#include <algorithm>

#include "res/resource.h"

namespace qv {

const FrameBarSpec& MainToolbarSpec() {
    static const FrameBarSpec spec{
        {ID_TOGGLE_FULL, ID_TOGGLE_READ_ONLY, ID_TOGGLE_NO_ACCESS, ID_TOGGLE_VISIBLE, ID_TOGGLE_EMPTY,
         ID_TOGGLE_HIDDEN, ID_ADD_FILE, ID_REMOVE_FILE, ID_QUICK_START_WIZARD, ID_LOCK_WITH_PASSWORD,
         ID_PERMISSIONS, ID_USER_LIST, ID_TRUSTED_PROGRAMS, ID_GOTO_SPECIAL_FOLDER, ID_SETTINGS,
         ID_TOGGLE_PROTECTION},
        {},
        u"ToolBar",
        {ID_TOGGLE_FULL, ID_TOGGLE_READ_ONLY, ID_TOGGLE_NO_ACCESS, 0, ID_TOGGLE_VISIBLE, ID_TOGGLE_EMPTY,
         ID_TOGGLE_HIDDEN, 0, ID_ADD_FILE, ID_REMOVE_FILE, 0, ID_QUICK_START_WIZARD, ID_LOCK_WITH_PASSWORD,
         ID_PERMISSIONS, ID_USER_LIST, ID_TRUSTED_PROGRAMS, ID_GOTO_SPECIAL_FOLDER, ID_SETTINGS,
         ID_TOGGLE_PROTECTION},
        IDH_CUSTOMIZE_TOOLBAR};
    return spec;
}

const FrameBarSpec& ViewBarSpec() {
    static const FrameBarSpec spec{
        {ID_VIEW_FOLDERS, ID_VIEW_FILTERS}, {}, u"", {ID_VIEW_FOLDERS, ID_VIEW_FILTERS}, 0};
    return spec;
}

// Cuts off one line for each step of `part`: with "a\nb\nc" and part 1, "b\nc" is left and "b" is
// returned.
std::u16string CommandStringPart(std::u16string_view text, int part) {
    for (int i = 0; i < part; ++i) {
        const auto nl = text.find(u'\n');
        if (nl == std::u16string_view::npos) return {};
        text.remove_prefix(nl + 1);
    }
    return std::u16string(text.substr(0, text.find(u'\n')));
}

const std::vector<unsigned>& MainToolbarIcons() {
    static const std::vector<unsigned> icons{
        IDI_FULL_ACCESS,      IDI_READ_ONLY, IDI_NO_ACCESS,        IDI_VISIBLE,        IDI_EMPTY,
        IDI_HIDDEN,           IDI_ADD_FILE,  IDI_REMOVE_FILE,      IDI_QUICK_START,    IDI_LOCK,
        IDI_PERMISSIONS,      IDI_USER_LIST, IDI_TRUSTED_PROGRAMS, IDI_SPECIAL_FOLDER, IDI_SETTINGS,
        IDI_TOGGLE_PROTECTION};
    return icons;
}

std::vector<ToolButton> ApplyLayout(const FrameBarSpec& spec, const std::vector<unsigned>& layout) {
    std::vector<ToolButton> buttons;
    // Without this test the lone 0 of an empty bar would come out as one separator.
    if (layout.size() == 1 && layout[0] == 0) return buttons;
    for (unsigned id : layout) {
        if (id == 0) {
            buttons.push_back({});
            continue;
        }
        const auto it = std::find(spec.available.begin(), spec.available.end(), id);
        // Only the unknown id is dropped, so the separators around it may end up side by side.
        if (it == spec.available.end()) continue;
        const bool dropDown =
            std::find(spec.dropDown.begin(), spec.dropDown.end(), id) != spec.dropDown.end();
        buttons.push_back({id, static_cast<int>(it - spec.available.begin()), dropDown});
    }
    return buttons;
}

std::optional<std::vector<unsigned>> ParseSavedLayout(const std::vector<std::uint8_t>& bytes) {
    // An empty bar is saved as two zero bytes, so a value of no bytes can mean that nothing was
    // saved.
    if (bytes.empty() || bytes.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned> ids;
    ids.reserve(bytes.size() / 2);
    // The low byte comes first: 0x39, 0x30 gives 0x3039.
    for (std::size_t i = 0; i < bytes.size(); i += 2) ids.push_back(bytes[i] | (unsigned(bytes[i + 1]) << 8));
    return ids;
}

std::vector<std::uint8_t> SavedLayoutBytes(const std::vector<ToolButton>& buttons) {
    if (buttons.empty()) return {0, 0};
    std::vector<std::uint8_t> bytes;
    // Only the low 16 bits of an id are kept, so a larger command id would not survive saving.
    for (const ToolButton& b : buttons) {
        bytes.push_back(static_cast<std::uint8_t>(b.id & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((b.id >> 8) & 0xFF));
    }
    return bytes;
}

ToolbarMetrics MetricsForSize(std::uint32_t toolbarSize) {
    // Size 1 gives a 24-pixel image and a 31-pixel button; size 7 falls through to 16 and 23.
    const int image = toolbarSize == 1 ? 24 : toolbarSize == 2 ? 32 : 16;
    return {image, image + 7};
}

}  // namespace qv
