// Records the help requests of dialogs while a test runs: the ids they ask for (HelpRecorder), or
// the pages the application would show from the help file (HelpPageRecorder).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/win/ToolsCommands_win.h"
#include "framework/win/DialogHelp_win.h"

namespace qv::test {

class HelpRecorder {
public:
    HelpRecorder() {
        previous_ = SetDialogHelpHandler([this](HWND, unsigned id) { ids.push_back(id); });
    }
    ~HelpRecorder() { SetDialogHelpHandler(std::move(previous_)); }
    HelpRecorder(const HelpRecorder&) = delete;
    HelpRecorder& operator=(const HelpRecorder&) = delete;

    std::vector<unsigned> ids;

private:
    DialogHelpHandler previous_;
};

// Stands in for the help viewer: each page asked for, with its help file and owner.
class HelpPageRecorder {
public:
    struct Shown {
        HWND owner;
        std::u16string file;
        std::u16string page;
    };
    HelpPageRecorder() {
        previous_ = SetHelpViewer([this](HWND owner, const std::u16string& file, const std::u16string& page) {
            shown.push_back({owner, file, page});
            if (whileShowing) whileShowing();
            return true;
        });
    }
    ~HelpPageRecorder() { SetHelpViewer(std::move(previous_)); }
    HelpPageRecorder(const HelpPageRecorder&) = delete;
    HelpPageRecorder& operator=(const HelpPageRecorder&) = delete;

    std::vector<std::u16string> Pages() const {
        std::vector<std::u16string> pages;
        for (const Shown& s : shown) pages.push_back(s.page);
        return pages;
    }

    std::vector<Shown> shown;
    std::function<void()> whileShowing;  // runs while a page is being shown

private:
    HelpViewer previous_;
};

}  // namespace qv::test
