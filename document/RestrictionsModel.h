// The one restrictions model: the user list, the folders tree, the filters, the trusted programs,
// the header object and the blocks a document carries unchanged. The user list reaches the tree
// and the filters as its attribute stores; the tree is built by the owner once its shell is ready. The main
// window owns one; qvc, the tests, the fuzz targets and the benchmarks build theirs the same way. The parts
// reach the outside world only through the services given here.
#pragma once

#include <functional>

#include "document/QvaDocument.h"
#include "lists/FilterList.h"
#include "lists/TrustedPrograms.h"
#include "lists/UserList.h"
#include "platform/Reserved.h"
#include "platform/ShellNamespace.h"
#include "platform/SystemFolders.h"
#include "platform/SystemVersion.h"
#include "tree/FolderTree.h"

namespace qv {

struct RestrictionsServices {
    IShellNamespace& shell;
    IFolderTreeHost& treeHost;  // also tells every part that the document changed
    const IFolderOptions& folderOptions;
    IPrompts& prompts;  // also the string table
    const ISystemFolders& systemFolders;
    IFilterDialogs& filterDialogs;
    SystemVersion system;
};

class RestrictionsModel {
public:
    explicit RestrictionsModel(const RestrictionsServices& services);
    RestrictionsModel(const RestrictionsModel&) = delete;
    RestrictionsModel& operator=(const RestrictionsModel&) = delete;

    QvaParts Parts();
    SystemVersion System() const { return system_; }

    QvaHeaderState header;
    UserList users;
    FolderTree tree;
    FilterList filters;
    TrustedPrograms trusted;
    Reserved blockA, blockB;  // the main window's two blocks
    Reserved folderBlock;     // the folder section's block

private:
    SystemVersion system_;
};

}  // namespace qv
