#include "mainwnd/TitleBar.h"

namespace qv {

CTitleBar::CTitleBar(std::u16string baseTitle, const std::vector<unsigned>& partIds)
    : base_(std::move(baseTitle)) {
    for (unsigned id : partIds) parts_.push_back({id, {}, true});
}

std::optional<std::u16string> CTitleBar::Update(CmdTarget& router) {
    std::u16string composed;
    for (Part& part : parts_) {
        CTitleCmdUI ui(part.id, part.text, part.shown);
        router.RouteUpdate(ui);
        if (part.shown) composed += part.text;
    }
    if (last_ && *last_ == composed) return std::nullopt;
    last_ = composed;
    return base_ + composed;
}

}  // namespace qv
