// The main toolbar: the sixteen command buttons at one of three sizes, the layout kept in the
// profile value "ToolBar", the platform's customize dialog, tool tips and status prompts from the
// commands' strings, and the bars' context menu on a right click.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <vector>

#include "framework/CmdTarget.h"
#include "framework/Profile.h"
#include "mainwnd/FrameBar.h"
#include "platform/Strings.h"

namespace qv {

// The pictures of icons `ids` at `size` pixels as one image list, filled in one step from a strip
// of the icons' own 32-bit pixels and masks (adding icons one by one costs the platform far
// more). Null when an icon has no 32-bit picture of exactly that size.
HIMAGELIST IconStripImageList(const std::vector<unsigned>& ids, int size);

// Brings the buttons of toolbar `bar` up to date (enabled, checked) from their commands' update
// handlers; nothing while the bar is hidden.
void UpdateToolbarButtons(HWND bar, CmdTarget& router);
// What every bar of the frame answers alike: a button's tool tip (the second line of its
// command's string, kept in `tipBuffer`), the button under the pointer, and the right click that
// opens the bars' context menu. True when `hdr` was one of these (`result` set).
struct BarNotifySite {
    const IStrings& strings;
    std::u16string& tipBuffer;
    const std::function<void(unsigned id)>& hotButton;
    const std::function<void(POINT)>& contextMenu;
};
bool OnCommonBarNotify(const BarNotifySite& site, NMHDR& hdr, LRESULT& result);

class CMainTB {
public:
    struct Site {
        std::function<void()> relayout;
        std::function<void(POINT)> contextMenu;  // screen point
        std::function<void(unsigned helpId)> help;
        std::function<void(unsigned id)> hotButton;  // the button under the pointer; 0 when none
    };

    CMainTB(const IStrings& strings, IProfile& profile, Site site);
    ~CMainTB();
    CMainTB(const CMainTB&) = delete;
    CMainTB& operator=(const CMainTB&) = delete;

    bool Create(HWND parent, unsigned id);
    HWND Hwnd() const { return hwnd_; }

    // Pictures at the size (0, 1, 2), the saved layout (or the default), the button sizes.
    void Rebuild(std::uint32_t toolbarSize);
    void Apply(const std::vector<unsigned>& layout);
    bool Load();
    void Save();
    void Reset();
    std::vector<ToolButton> Buttons() const;
    void Customize();
    // The buttons' enabled and checked states from the commands' update handlers.
    void UpdateButtons(CmdTarget& router);
    // A column of buttons, for a bar docked at the left or the right, or a row.
    void SetVertical(bool vertical);
    // The row's height, or the column's width; 0 while hidden.
    int Height() const;
    int Width() const;

    // WM_NOTIFY from the toolbar, forwarded by the frame; true when handled (`result` set).
    bool OnNotify(NMHDR& hdr, LRESULT& result);

private:
    const IStrings& strings_;
    IProfile& profile_;
    Site site_;
    HWND hwnd_ = nullptr;
    HIMAGELIST images_ = nullptr;
    bool vertical_ = false;
    std::u16string tipText_;
    std::u16string customizeText_;
};

}  // namespace qv
