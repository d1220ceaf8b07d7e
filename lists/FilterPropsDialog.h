// The Filter Properties dialog's fields and the table that ties each of its read-only boxes to its
// "..." button, the editor's title and kind, and the filter's column. The boxes change only through
// the filter text editor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lists/FilterList.h"
#include "res/resource.h"

namespace qv {

// The editor kinds: what aids the editor offers.
enum FilterTextKind : int {
    FilterTextPlain = 0,
    FilterTextFiles = 1,
    FilterTextFolders = 2,
    FilterTextModules = 4
};

struct FilterTextBox {
    int box;     // read-only edit box
    int button;  // its "..." button
    const char16_t* title;
    FilterColumn column;
    FilterTextKind kind;
};

// In the order of the dialog's buttons.
inline constexpr FilterTextBox kFilterTextBoxes[] = {
    {IDC_FILTER_APPLY_FILES, IDC_EDIT_APPLY_FILES, u"Apply to files:", ColApplyFiles, FilterTextFiles},
    {IDC_FILTER_EXCEPT_FILES, IDC_EDIT_EXCEPT_FILES, u"Except for files:", ColExceptFiles, FilterTextFiles},
    {IDC_FILTER_APPLY_FOLDERS, IDC_EDIT_APPLY_FOLDERS, u"Apply to folders:", ColApplyFolders,
     FilterTextFolders},
    {IDC_FILTER_EXCEPT_FOLDERS, IDC_EDIT_EXCEPT_FOLDERS, u"Except for folders:", ColExceptFolders,
     FilterTextFolders},
    {IDC_FILTER_APPLY_MODULES, IDC_EDIT_APPLY_MODULES, u"Apply to modules:", ColApplyModules,
     FilterTextModules},
    {IDC_FILTER_EXCEPT_MODULES, IDC_EDIT_EXCEPT_MODULES, u"Except for modules:", ColExceptModules,
     FilterTextModules},
    {IDC_FILTER_COMMENTS, IDC_EDIT_COMMENTS, u"Comment:", ColComments, FilterTextPlain},
};

const FilterTextBox* FindFilterTextButton(int button);

// The editor works in place in a buffer of 65535 UTF-16 units, terminator included.
inline constexpr std::size_t kFilterTextBufferUnits = 65535;
std::u16string CutToFilterTextBuffer(std::u16string text);

// The filter text editor's window placement, shared by all seven buttons (kept in the options).
struct FilterEditorPlacement {
    int left = 0, top = 0, right = 0, bottom = 0;  // all 0: not placed yet
    bool IsSet() const { return right > left && bottom > top; }
    bool operator==(const FilterEditorPlacement&) const = default;
};

// The options keep the placement as the platform's window-placement record: 44 bytes of
// little-endian 32-bit fields (its length 44, flags, show state, the minimized and the maximized
// position, then the window's rectangle left, top, right, bottom, in screen coordinates).
inline constexpr std::size_t kFilterEditorPlacementBytes = 44;
std::vector<std::uint8_t> FilterEditorPlacementToBytes(const FilterEditorPlacement& placement);
// Not placed when the bytes are not such a record or hold an empty rectangle.
FilterEditorPlacement FilterEditorPlacementFromBytes(const std::vector<std::uint8_t>& bytes);

struct FilterPropsFields {
    FilterTexts texts;  // column 0 the name (caption only), 1-7 the boxes
    FilterEditorPlacement* placement = nullptr;

    std::u16string Caption(const IStrings& strings) const;
};

}  // namespace qv
