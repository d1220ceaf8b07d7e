// A bitmap file held in memory (a "DIB" resource): the file header first, then the information
// header, the colour table and the pixel data at the offset the file header gives. Reading checks
// every size and offset against the bytes there are, so a damaged resource shows no picture
// instead of reading past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qv {

struct DibColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const DibColour&) const = default;
};

struct DibLayout {
    std::size_t infoOffset = 0;  // the information header, where a drawing call wants it
    std::size_t bitsOffset = 0;  // the pixel data
    std::size_t bitsSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // as stored: negative for a top-down picture
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;   // 0 none, 1 run-length 8 bits, 2 run-length 4 bits
    std::vector<DibColour> colours;  // the colour table
};

// The layout of a bitmap file, or none when it is not one or does not fit in its bytes.
std::optional<DibLayout> ReadDibLayout(std::span<const std::uint8_t> file);

// The About command by the modifier keys held when it was chosen.
enum class AboutAction {
    Copyright,     // Ctrl, Shift and Alt
    About,         // none of them
    ToggleSplash,  // some but not all
};
AboutAction ChooseAboutAction(bool ctrl, bool shift, bool alt);

}  // namespace qv
