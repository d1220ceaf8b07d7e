/*
 * Builds the label of the dialog for a missing file or folder and runs the matching browser;
 * isFile decides both.
 */
#include "tree/SmallDialogs.h"
#include "res/resource.h"

#include "base/Text.h"

namespace qv {

std::u16string FindFolderFields::Label(const std::u16string& pattern, const IStrings& strings) const {
    return FormatPrintf(pattern, {strings.Get(isFile ? IDS_MISSING_FILE : IDS_MISSING_FOLDER)});
}

void FindFolderFields::Browse(const IStrings& strings) {
    // The browser works on a copy, so a failed or cancelled browse leaves path as it was.
    std::u16string chosen = path;
    const bool ok = isFile ? (browseForFile && browseForFile(chosen))
                           : (browseForFolder && browseForFolder(strings.Get(IDS_FIND_FOLDER_TITLE), chosen));
    if (ok) path = chosen;
}

}  // namespace qv
