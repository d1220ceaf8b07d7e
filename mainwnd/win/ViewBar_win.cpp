/*
 * Wraps a vertical toolbar whose buttons come from the view bar's fixed default layout. Create
 * makes the window, its pictures and its buttons, and records the button size that Width later
 * builds on. Button states and notifications are handed to the helpers shared with the main
 * toolbar, with this bar's own tip buffer and callbacks.
 */
#include "mainwnd/win/ViewBar_win.h"

#include <algorithm>
#include <vector>

#include "base/win/WinStr.h"
#include "framework/win/Frame_win.h"
#include "mainwnd/FrameBar.h"
#include "mainwnd/win/ToolBar_win.h"
#include "res/resource.h"
#include "tree/win/Artwork_win.h"

namespace qv {

namespace {

constexpr int kPicture = 32;
// The free room around the column of buttons.
constexpr int kMargin = 4;

}  // namespace

CViewBar::CViewBar(const IStrings& strings, Site site) : strings_(strings), site_(std::move(site)) {}

CViewBar::~CViewBar() {
    // A toolbar does not free the image list it was given, so the bar owns it.
    if (images_) ImageList_Destroy(images_);
}

bool CViewBar::Create(HWND parent, unsigned id) {
    // Its window text is the tool tip of its show/hide command, "View Bar".
    const std::u16string name = CommandStringPart(strings_.Get(ID_VIEW_VIEW_BAR), 1);
    // CCS_NORESIZE and CCS_NOPARENTALIGN stop the control from placing itself in its parent; its
    // position and size are left to the layout code.
    hwnd_ =
        CreateWindowExW(0, TOOLBARCLASSNAMEW, W(name),
                        WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | TBSTYLE_LIST |
                            TBSTYLE_WRAPABLE | CCS_VERT | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN,
                        0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return false;
    // The toolbar needs the structure size before the first button is added.
    SendMessageW(hwnd_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    const FrameBarSpec& spec = ViewBarSpec();
    const int picture = Scaled(kPicture);
    // The strip is cut into one picture for each available button, not just those in the layout,
    // because a button's `picture` indexes the whole strip.
    images_ = LoadStripImageList(IDR_VIEWBAR, IDR_VIEWBAR_2X, kPicture,
                                 static_cast<int>(spec.available.size()), RGB(255, 0, 255));
    SendMessageW(hwnd_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_));
    SendMessageW(hwnd_, TB_SETBITMAPSIZE, 0, MAKELPARAM(picture, picture));
    std::vector<TBBUTTON> buttons;
    for (const ToolButton& b : ApplyLayout(spec, spec.defaultLayout)) {
        TBBUTTON t{};
        t.iBitmap = b.picture;
        t.idCommand = static_cast<int>(b.id);
        // One button a row: the bar is a column.
        t.fsState = TBSTATE_ENABLED | TBSTATE_WRAP;
        t.fsStyle = BTNS_BUTTON;
        buttons.push_back(t);
    }
    SendMessageW(hwnd_, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    // At 100 % this gives 32 + 7 = 39 pixels, at 200 % 64 + 7 = 71.
    button_ = picture + 7;
    SendMessageW(hwnd_, TB_SETBUTTONSIZE, 0, MAKELPARAM(button_, button_));
    return true;
}

int CViewBar::Width() const {
    if (!BarShown(hwnd_)) return 0;
    const DWORD size = static_cast<DWORD>(SendMessageW(hwnd_, TB_GETBUTTONSIZE, 0, 0));
    // The control may report a wider button than was asked for, so the larger width counts. With
    // 39-pixel buttons the bar takes 39 + 4 = 43.
    return std::max<int>(button_, LOWORD(size)) + kMargin;
}

void CViewBar::UpdateButtons(CmdTarget& router) {
    UpdateToolbarButtons(hwnd_, router);
}

bool CViewBar::OnNotify(NMHDR& hdr, LRESULT& result) {
    return OnCommonBarNotify({strings_, tipText_, site_.hotButton, site_.contextMenu}, hdr, result);
}

}  // namespace qv
