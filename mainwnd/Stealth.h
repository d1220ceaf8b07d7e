// Stealth mode's decisions: which paths it hides (the installation and working folders, the
// program's shortcuts and Programs folder where they exist), and hiding them, or showing them
// again, for every user in the folders tree. The places come through IStealthPlaces, so that the
// order and the choices are reached without the system.
#pragma once

#include <string>
#include <vector>

#include "tree/FolderCommands.h"
#include "tree/FolderTree.h"

namespace qv {

// The special folders stealth mode looks in, by the platform's numbers for them.
enum class StealthFolder : int {
    Desktop = 16,
    StartMenu = 11,
    Programs = 2,
    CommonDesktop = 25,
    CommonStartMenu = 22,
    CommonPrograms = 23,
};

class IStealthPlaces {
public:
    virtual ~IStealthPlaces() = default;
    // The special folder's path; empty when the system has no such folder.
    virtual std::u16string SpecialFolderPath(StealthFolder folder) = 0;
    virtual bool FileExists(const std::u16string& path) = 0;
    virtual bool FolderExists(const std::u16string& path) = 0;
};

// The installation folder and the working folder, always (when known); then the shortcuts
// "Quorvane.lnk" on the desktop and in the Start menu and the folder "Quorvane" in the Programs
// menu, of the user and of all users, each only where it exists as a file or a folder.
std::vector<std::u16string> CollectStealthPaths(const std::u16string& homeDir,
                                                const std::u16string& workingFolder, IStealthPlaces& places);

// For the Default entry (`user` is the current user, 0): each path's node, found or made (a
// file that exists is added to the tree as a file node first), is selected and its visibility set
// to hidden (enabling) or back to default, then its subtree is shown again.
void ApplyStealthMode(FolderTree& tree, FolderCommands& commands, const std::vector<std::u16string>& paths,
                      bool enable, std::uint16_t user, IStealthPlaces& places);

}  // namespace qv
