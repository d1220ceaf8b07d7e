// Command targets and command-state updates.
//
// A command (a menu item, an accelerator, a toolbar button, a control notification) is an id and a
// notification code. Each target keeps a table of handlers; the frame routes a command through its
// targets in a fixed order (shown view, document, frame, application) until one handles it. Update
// handlers decide whether a command's user-interface items are enabled, checked, radio-marked or
// retitled; they run when a menu pops up and, for toolbars and status panes, when the program is idle.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv {

// One user-interface item to be brought up to date. Concrete kinds (menu item, toolbar button,
// status pane, title part) override what they can show.
class CmdUI {
public:
    explicit CmdUI(unsigned id) : id_(id) {}
    virtual ~CmdUI() = default;

    unsigned Id() const { return id_; }
    virtual void Enable(bool on = true) {
        enabled_ = on;
        enableSet_ = true;
    }
    virtual void SetCheck(int state = 1) { check_ = state; }
    virtual void SetRadio(bool on = true) { radio_ = on; }
    virtual void SetText(std::u16string_view text) {
        text_.assign(text);
        textSet_ = true;
    }

    bool IsEnabled() const { return enabled_; }
    bool WasEnableSet() const { return enableSet_; }
    int Check() const { return check_; }
    bool Radio() const { return radio_; }
    const std::u16string& Text() const { return text_; }
    bool WasTextSet() const { return textSet_; }

private:
    unsigned id_;
    bool enabled_ = true;
    bool enableSet_ = false;
    int check_ = 0;
    bool radio_ = false;
    std::u16string text_;
    bool textSet_ = false;
};

// One row of a command table: the command, what it does, and how its user-interface items are
// brought up to date (none: enabled). Models offer their commands as such tables; a window
// registers a whole table in one call.
struct CommandRow {
    unsigned id;
    std::function<void()> run;
    std::function<void(CmdUI&)> update;
};
using CommandTable = std::vector<CommandRow>;

class CmdTarget {
public:
    using Handler = std::function<void()>;
    using RangeHandler = std::function<void(unsigned id)>;
    using UpdateHandler = std::function<void(CmdUI&)>;

    virtual ~CmdTarget() = default;

    // Registration. `code` is the notification code (0 for menus, accelerators and buttons).
    void OnCommand(unsigned id, Handler handler, unsigned code = 0);
    void OnCommandRange(unsigned first, unsigned last, RangeHandler handler);
    void OnUpdate(unsigned id, UpdateHandler handler);
    void OnUpdateRange(unsigned first, unsigned last, UpdateHandler handler);
    // Every row of `table`: its command handler and, when it has one, its update handler.
    void AddCommands(const CommandTable& table);

    // This target alone: true when it handled the command / had an update handler.
    bool HandleCommand(unsigned id, unsigned code = 0);
    bool HandleUpdate(CmdUI& ui);
    bool HasCommandHandler(unsigned id, unsigned code = 0) const;

    // Routing through this target and the ones it forwards to. The default covers this target only.
    virtual bool RouteCommand(unsigned id, unsigned code = 0) { return HandleCommand(id, code); }
    virtual bool RouteUpdate(CmdUI& ui) { return HandleUpdate(ui); }
    virtual bool RouteHasHandler(unsigned id) const { return HasCommandHandler(id); }

    // Runs the update for one item: the routed update handler when there is one; otherwise the item
    // is enabled exactly when some target handles the command.
    void UpdateItem(CmdUI& ui);

private:
    struct Range {
        unsigned first, last;
        RangeHandler handler;
    };
    struct UpdateRange {
        unsigned first, last;
        UpdateHandler handler;
    };
    static std::uint64_t Key(unsigned id, unsigned code) { return (std::uint64_t(code) << 32) | id; }

    std::unordered_map<std::uint64_t, Handler> commands_;
    std::unordered_map<unsigned, UpdateHandler> updates_;
    std::vector<Range> ranges_;
    std::vector<UpdateRange> updateRanges_;
};

// Routes through an ordered list of targets, skipping absent ones: the frame's order is
// shown view, document, frame itself, application.
bool RouteCommandThrough(std::initializer_list<CmdTarget*> order, unsigned id, unsigned code);
bool RouteUpdateThrough(std::initializer_list<CmdTarget*> order, CmdUI& ui);
bool RouteHasHandlerThrough(std::initializer_list<const CmdTarget*> order, unsigned id);

}  // namespace qv
