// Records the help requests of dialogs while a test runs.
#pragma once

#include <vector>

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

}  // namespace qv::test
