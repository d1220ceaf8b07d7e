// The window title composed from parts: a base title and, in order, the text of each part whose
// update handler leaves it shown. The title is set again only when the composed text changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/CmdTarget.h"

namespace qv {

// The update object handed to a title part's handler: SetText gives the part's text, Enable shows
// or hides the part, a check mark means nothing here.
class CTitleCmdUI : public CmdUI {
public:
    CTitleCmdUI(unsigned id, std::u16string& text, bool& shown) : CmdUI(id), text_(text), shown_(shown) {}
    void Enable(bool on = true) override {
        CmdUI::Enable(on);
        shown_ = on;
    }
    void SetCheck(int) override {}
    void SetText(std::u16string_view text) override {
        CmdUI::SetText(text);
        text_.assign(text);
    }

private:
    std::u16string& text_;
    bool& shown_;
};

class CTitleBar {
public:
    CTitleBar(std::u16string baseTitle, const std::vector<unsigned>& partIds);

    // Runs each part's update handler through `router`; the whole new title when the composed
    // parts differ from the last ones, else nothing.
    std::optional<std::u16string> Update(CmdTarget& router);
    const std::u16string& BaseTitle() const { return base_; }

private:
    struct Part {
        unsigned id;
        std::u16string text;
        bool shown = true;
    };
    std::u16string base_;
    std::vector<Part> parts_;
    std::optional<std::u16string> last_;
};

}  // namespace qv
