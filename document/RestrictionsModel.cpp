/*
 * Builds the model's parts, registers the tree and the filters as the user list's attribute
 * stores, and hands out references to the parts, valid only while the model lives.
 */
#include "document/RestrictionsModel.h"

namespace qv {

RestrictionsModel::RestrictionsModel(const RestrictionsServices& s)
    : users([&host = s.treeHost] { host.MarkModified(); }),
      tree(s.shell, s.treeHost, s.folderOptions, s.system),
      filters(FilterListServices{s.prompts, s.systemFolders, s.filterDialogs, users, s.system,
                                 [&host = s.treeHost] { host.MarkModified(); }}),
      system_(s.system) {
    users.AddStore(tree);
    users.AddStore(filters);
}

QvaParts RestrictionsModel::Parts() {
    return {header, users, tree, filters, trusted, blockA, blockB, folderBlock};
}

}  // namespace qv
