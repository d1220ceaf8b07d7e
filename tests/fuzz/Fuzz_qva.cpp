// The QVA reader, both the file-level one and the one that rebuilds the model, and what the
// windows compute from the values read: the attribute menus, the state images, the filter icons.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzModel.h"
#include "tree/FolderCommands.h"

namespace {

void CheckMenus(const qv::AttrItemData& item, std::uint16_t user) {
    for (const qv::AttrKind which : {qv::AttrKind::Access, qv::AttrKind::Visibility}) {
        int defaults = 0;
        for (const qv::AttrMenuItem& m : qv::FillAttributeMenu(item, user, which)) defaults += m.isDefault;
        if (defaults != 1) std::abort();
    }
}

// Everything the folders and filters views would draw, for every user the file named.
void DrawEverything(qv::fuzz::Model& model) {
    for (std::size_t u = 0; u < model.users.UserCount(); ++u) {
        const std::uint16_t user = model.users.At(u).index;
        model.tree.Propagate(nullptr, user);
        std::vector<const qv::FolderNode*> stack{model.tree.Computer()};
        while (!stack.empty()) {
            const qv::FolderNode* node = stack.back();
            stack.pop_back();
            if (node->StateImage() > 9) std::abort();
            CheckMenus(node->Item(), user);
            for (const auto& child : node->Children()) stack.push_back(child.get());
        }
        for (std::size_t p = 0; p < model.filters.Count(); ++p) {
            const qv::FilterRow& row = *model.filters.GetFilterRow(p);
            model.filters.RefreshFilter(p, user);
            if (row.Icon() > qv::kMaxAttrValue) std::abort();
            CheckMenus(*row.item, user);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        qv::ArchiveReader ar(data, size);
        qv::ParseQvaFile(ar);
    } catch (const qv::ArchiveError&) {
    }
    qv::fuzz::Model model;
    try {
        qv::ArchiveReader ar(data, size);
        qv::QvaParts parts = model.Parts();
        qv::ReadQva(ar, parts, model.Services());
    } catch (const qv::ArchiveError&) {
    }
    DrawEverything(model);
    return 0;
}
