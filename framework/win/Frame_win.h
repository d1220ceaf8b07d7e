// The frame window: menu, accelerators, status bar, views, and command routing through the shown
// view, the document, the frame itself and the application.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "framework/CmdTarget.h"
#include "framework/win/Window_win.h"

namespace qv {

class Document;
class View;

// A bar's own shown state (its WS_VISIBLE style), which holds also while the frame is still
// hidden: a layout made then must give a shown bar its room.
inline bool BarShown(HWND bar) {
    return bar && (GetWindowLongW(bar, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The status bar: pane 0 shows messages; the other panes show texts kept up to date by their
// update handlers at idle time.
class StatusBar {
public:
    struct Pane {
        unsigned id;  // 0 for the message pane
        int width;    // pixels; -1 stretches
        bool popOut;
        std::u16string text;
    };

    bool Create(HWND parent, unsigned id, const std::vector<Pane>& panes);
    HWND Hwnd() const { return hwnd_; }
    void SetPaneText(std::size_t index, const std::u16string& text);
    void SetPaneWidth(std::size_t index, int width);
    const std::u16string& PaneText(std::size_t index) const { return panes_[index].text; }
    std::size_t PaneCount() const { return panes_.size(); }
    unsigned PaneId(std::size_t index) const { return panes_[index].id; }
    void Layout();
    int Height() const;
    // Width in pixels of `text` in the bar's font, with the pane's borders.
    int TextWidth(const std::u16string& text) const;

private:
    HWND hwnd_ = nullptr;
    std::vector<Pane> panes_;
};

class FrameWnd : public Window, public CmdTarget {
public:
    FrameWnd();
    ~FrameWnd() override;

    // Creates the window with menu `menuId` and accelerator table `accelId` (0 for none).
    virtual bool Create(const wchar_t* className, const std::u16string& title, unsigned menuId,
                        unsigned accelId);

    Document* GetDocument() const { return document_; }
    void SetDocument(Document* doc) { document_ = doc; }
    View* ActiveView() const { return activeView_; }
    void SetActiveView(View* view);

    StatusBar& Status() { return status_; }
    // Message pane text; the idle text when `text` is empty.
    void SetMessageText(const std::u16string& text);
    void SetIdleMessageText();
    void SetAccelerators(unsigned accelId);
    HACCEL Accelerators() const { return accel_; }

    // Routing: shown view, document, frame, application.
    bool RouteCommand(unsigned id, unsigned code = 0) override;
    bool RouteUpdate(CmdUI& ui) override;
    bool RouteHasHandler(unsigned id) const override;
    // Runs a command as a menu choice does: ignored while its update handler disables it.
    bool ExecuteCommand(unsigned id);

    virtual bool PreTranslateMessage(MSG& msg);
    // Idle update of the status panes (and, in subclasses, bars and title).
    virtual void OnIdleUpdate();
    // The status prompt shown while a menu item is highlighted: the first line of its string.
    virtual std::u16string MessageString(unsigned id) const;
    // Brings every item of `menu` up to date (also used by tests).
    void UpdateMenu(HMENU menu);

    // Lays out the status bar, then the other bars (LayoutBars), then the shown view in what is left.
    void RecalcLayout();

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    virtual bool OnCreate() { return true; }
    virtual void OnClose();
    virtual void OnCommandMessage(WPARAM wParam, LPARAM lParam);
    virtual void OnInitMenuPopup(HMENU menu);
    // Places the frame's bars inside `rc` (the client area above the status bar) and takes the
    // room they use out of it.
    virtual void LayoutBars(RECT& rc) { (void)rc; }
    virtual void OnMenuSelect(unsigned id, unsigned flags, HMENU menu);
    // Files dropped on the window: the first one is opened as the document.
    void OnDropFiles(HDROP drop);
    // Replaces the recent-file items of `menu` (if it has them) by the current list.
    void UpdateRecentFileMenu(HMENU menu);

    HACCEL accel_ = nullptr;
    StatusBar status_;

private:
    std::u16string recentPlaceholder_;
    Document* document_ = nullptr;
    View* activeView_ = nullptr;
};

}  // namespace qv
