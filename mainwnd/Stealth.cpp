#include "mainwnd/Stealth.h"

#include <algorithm>

#include "platform/Paths.h"

namespace qv {

std::vector<std::u16string> CollectStealthPaths(const std::u16string& homeDir,
                                                const std::u16string& workingFolder, IStealthPlaces& places) {
    std::vector<std::u16string> paths{homeDir, workingFolder};
    struct Place {
        StealthFolder folder;
        bool shortcut;
    };
    // Desktop, Start menu and Programs of the user, then of all users.
    const Place kPlaces[] = {{StealthFolder::Desktop, true},         {StealthFolder::StartMenu, true},
                             {StealthFolder::Programs, false},       {StealthFolder::CommonDesktop, true},
                             {StealthFolder::CommonStartMenu, true}, {StealthFolder::CommonPrograms, false}};
    for (const Place& p : kPlaces) {
        const std::u16string folder = places.SpecialFolderPath(p.folder);
        std::u16string path;
        if (folder.empty() || !MakePath(path, folder, p.shortcut ? u"Quorvane.lnk" : u"Quorvane")) continue;
        if (p.shortcut ? places.FileExists(path) : places.FolderExists(path)) paths.push_back(path);
    }
    std::erase_if(paths, [](const std::u16string& p) { return p.empty(); });
    return paths;
}

void ApplyStealthMode(FolderTree& tree, FolderCommands& commands, const std::vector<std::u16string>& paths,
                      bool enable, std::uint16_t user, IStealthPlaces& places) {
    for (const std::u16string& path : paths) {
        if (places.FileExists(path)) {
            const std::size_t slash = path.find_last_of(u'\\');
            if (slash != std::u16string::npos) {
                const std::u16string_view name = std::u16string_view(path).substr(slash + 1);
                FolderNode* parent = tree.FindNode(std::u16string_view(path).substr(0, slash), true);
                FolderTree::InsertPos pos;
                if (parent && tree.FindFileInsertPos(*parent, name, pos))
                    tree.InsertFileNode(*parent, pos, name);
            }
        }
        FolderNode* node = tree.FindNode(path, true);
        if (!node) continue;
        tree.SelectNode(node);
        commands.SetAttribute(node, node->Item(), AttrKind::Visibility, enable ? VisibilityHidden : 0, false);
        tree.RefreshNode(node, user);
    }
}

}  // namespace qv
