// The view bar: a column of two buttons on the left of the main window, Folders (34501) and
// Filters (34502), with the pictures of bitmap 206 at 32 pixels (twice that at 200 %), tool tips
// and status prompts from the commands' strings, and the bars' context menu on a right click.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>

#include "framework/CmdTarget.h"
#include "platform/Strings.h"

namespace qv {

class CViewBar {
public:
    struct Site {
        std::function<void(POINT)> contextMenu;      // screen point
        std::function<void(unsigned id)> hotButton;  // the button under the pointer; 0 when none
    };

    CViewBar(const IStrings& strings, Site site);
    ~CViewBar();
    CViewBar(const CViewBar&) = delete;
    CViewBar& operator=(const CViewBar&) = delete;

    bool Create(HWND parent, unsigned id);
    HWND Hwnd() const { return hwnd_; }
    // The room the bar takes at the left edge; 0 while it is hidden.
    int Width() const;
    void UpdateButtons(CmdTarget& router);
    // WM_NOTIFY from the bar, forwarded by the frame; true when handled (`result` set).
    bool OnNotify(NMHDR& hdr, LRESULT& result);

private:
    const IStrings& strings_;
    Site site_;
    HWND hwnd_ = nullptr;
    HIMAGELIST images_ = nullptr;
    int button_ = 0;
    std::u16string tipText_;
};

}  // namespace qv
