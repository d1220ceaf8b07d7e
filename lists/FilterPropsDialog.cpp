/*
 * Finds the text box behind a dialog button, limits text to the editor's buffer, builds the
 * caption, and converts the editor's window placement to and from its stored byte record.
 */
#include "lists/FilterPropsDialog.h"
#include "res/resource.h"

#include "base/Text.h"

namespace qv {

const FilterTextBox* FindFilterTextButton(int button) {
    for (const FilterTextBox& b : kFilterTextBoxes)
        if (b.button == button) return &b;
    return nullptr;
}

std::u16string CutToFilterTextBuffer(std::u16string text) {
    // One unit stays free for the terminator, so at most 65534 units remain.
    if (text.size() > kFilterTextBufferUnits - 1) text.resize(kFilterTextBufferUnits - 1);
    return text;
}

namespace {

// Three 4-byte fields and two 8-byte positions precede the rectangle: 12 + 16 = 28.
constexpr std::size_t kRectOffset = 28;
constexpr std::uint32_t kShowNormal = 1;

void PutField(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Works from the highest byte down, so 2C 00 00 00 gives 44. The caller must ensure that four
// bytes exist at the offset.
std::uint32_t Field(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i > 0; --i) value = (value << 8) | bytes[offset + i - 1];
    return value;
}

}  // namespace

std::vector<std::uint8_t> FilterEditorPlacementToBytes(const FilterEditorPlacement& placement) {
    std::vector<std::uint8_t> bytes(kFilterEditorPlacementBytes, 0);
    PutField(bytes, 0, static_cast<std::uint32_t>(kFilterEditorPlacementBytes));
    PutField(bytes, 8, kShowNormal);
    const int rect[] = {placement.left, placement.top, placement.right, placement.bottom};
    for (std::size_t i = 0; i < 4; ++i)
        PutField(bytes, kRectOffset + 4 * i, static_cast<std::uint32_t>(rect[i]));
    return bytes;
}

FilterEditorPlacement FilterEditorPlacementFromBytes(const std::vector<std::uint8_t>& bytes) {
    // The size is tested first because reading the length field needs at least four bytes.
    if (bytes.size() != kFilterEditorPlacementBytes || Field(bytes, 0) != kFilterEditorPlacementBytes)
        return {};
    int rect[4] = {};
    // The cast to a signed 32-bit value restores negative screen coordinates.
    for (std::size_t i = 0; i < 4; ++i)
        rect[i] = static_cast<std::int32_t>(Field(bytes, kRectOffset + 4 * i));
    const FilterEditorPlacement placement{rect[0], rect[1], rect[2], rect[3]};
    return placement.IsSet() ? placement : FilterEditorPlacement{};
}

std::u16string FilterPropsFields::Caption(const IStrings& strings) const {
    return FormatPrintf(strings.Get(IDS_FILTER_PROPERTIES_CAPTION), {texts[ColName]});
}

}  // namespace qv
