// The special-folder picker of Go to Special Folder (dialog 9400): a list of the special folders
// of this system with the path of the picked one; OK or a double-click goes to it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "tree/FolderCommands.h"
#include "tree/SpecialFolderPicker.h"

namespace qv {

// Where the special folders are: the platform's, and the program's own two folders.
class WinSpecialFolderPaths : public ISpecialFolderPaths {
public:
    WinSpecialFolderPaths(std::function<std::u16string()> installation,
                          std::function<std::u16string()> working)
        : installation_(std::move(installation)), working_(std::move(working)) {}
    std::u16string PathOf(const SpecialFolderEntry& entry) override;

private:
    std::function<std::u16string()> installation_, working_;
};

// Runs the dialog over `lines`; true with OK, `line` then holding the picked line.
bool RunSpecialFolderDialog(HWND owner, const std::vector<SpecialFolderLine>& lines, int& line);

class WinSpecialFolderPicker : public ISpecialFolderPicker {
public:
    WinSpecialFolderPicker(std::function<HWND()> owner, ISpecialFolderPaths& paths, const IStrings& strings)
        : owner_(std::move(owner)), paths_(paths), strings_(strings) {}
    bool PickSpecialFolder(int& choice, std::u16string& path) override;

private:
    std::function<HWND()> owner_;
    ISpecialFolderPaths& paths_;
    const IStrings& strings_;
};

}  // namespace qv
