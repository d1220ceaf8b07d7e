/*
 * Looks up commands and updates in per-target tables: an exact entry in a hash map first, then the
 * ranges in order of registration. The first handler found ends the search, and the free routing
 * functions apply the same rule across targets, so the order passed in decides who wins. Handlers
 * return nothing, so one that runs cannot decline and pass the command on.
 */
#include "framework/CmdTarget.h"

namespace qv {

void CmdTarget::OnCommand(unsigned id, Handler handler, unsigned code) {
    // A second registration for the same id and code replaces the first.
    commands_[Key(id, code)] = std::move(handler);
}

// Ranges are added, not replaced: where two overlap, the earlier one wins.
void CmdTarget::OnCommandRange(unsigned first, unsigned last, RangeHandler handler) {
    ranges_.push_back({first, last, std::move(handler)});
}

void CmdTarget::OnUpdate(unsigned id, UpdateHandler handler) {
    updates_[id] = std::move(handler);
}

void CmdTarget::OnUpdateRange(unsigned first, unsigned last, UpdateHandler handler) {
    updateRanges_.push_back({first, last, std::move(handler)});
}

void CmdTarget::AddCommands(const CommandTable& table) {
    for (const CommandRow& row : table) {
        if (row.run) OnCommand(row.id, row.run);
        if (row.update) OnUpdate(row.id, row.update);
    }
}

bool CmdTarget::HandleCommand(unsigned id, unsigned code) {
    auto it = commands_.find(Key(id, code));
    if (it != commands_.end()) {
        // Copy: the handler may replace its own table entry while it runs.
        Handler h = it->second;
        h();
        return true;
    }
    // Ranges cover code 0; any other notification code needs an exact entry.
    if (code == 0) {
        for (const auto& r : ranges_) {
            if (id >= r.first && id <= r.last) {
                // Copied because a handler that adds a range may make ranges_ reallocate, which
                // would destroy the function while it runs.
                RangeHandler h = r.handler;
                h(id);
                return true;
            }
        }
    }
    return false;
}

bool CmdTarget::HasCommandHandler(unsigned id, unsigned code) const {
    if (commands_.count(Key(id, code))) return true;
    if (code != 0) return false;
    for (const auto& r : ranges_)
        if (id >= r.first && id <= r.last) return true;
    return false;
}

bool CmdTarget::HandleUpdate(CmdUI& ui) {
    auto it = updates_.find(ui.Id());
    if (it != updates_.end()) {
        UpdateHandler h = it->second;
        h(ui);
        return true;
    }
    for (const auto& r : updateRanges_) {
        if (ui.Id() >= r.first && ui.Id() <= r.last) {
            UpdateHandler h = r.handler;
            h(ui);
            return true;
        }
    }
    return false;
}

void CmdTarget::UpdateItem(CmdUI& ui) {
    // A handler that ran has the last word, even if it did not call Enable.
    if (RouteUpdate(ui)) return;
    ui.Enable(RouteHasHandler(ui.Id()));
}

bool RouteCommandThrough(std::initializer_list<CmdTarget*> order, unsigned id, unsigned code) {
    for (CmdTarget* t : order)
        if (t && t->HandleCommand(id, code)) return true;
    return false;
}

bool RouteUpdateThrough(std::initializer_list<CmdTarget*> order, CmdUI& ui) {
    for (CmdTarget* t : order)
        if (t && t->HandleUpdate(ui)) return true;
    return false;
}

bool RouteHasHandlerThrough(std::initializer_list<const CmdTarget*> order, unsigned id) {
    for (const CmdTarget* t : order)
        if (t && t->HasCommandHandler(id)) return true;
    return false;
}

}  // namespace qv
