// The main window: window class "QuorvaMainWnd32", menu 128, the registered message
// "TessmarkMessage", the bars (status bar, main toolbar, user-list bar), the two views of which
// one fills the client area, and the one restrictions model they show. The frame implements the
// host services the model needs and takes the application's services through IMainFrameHost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "document/RestrictionsModel.h"
#include "framework/win/App_win.h"
#include "framework/win/Frame_win.h"
#include "lists/win/FilterPropsDlg_win.h"
#include "lists/win/FiltersView_win.h"
#include "lists/win/TrustedDlg_win.h"
#include "lists/win/UserMgrDlg_win.h"
#include "mainwnd/FramePlacement.h"
#include "mainwnd/FrameRules.h"
#include "mainwnd/MainFrameHost.h"
#include "mainwnd/TitleBar.h"
#include "mainwnd/win/ToolBar_win.h"
#include "mainwnd/win/UserListBar_win.h"
#include "mainwnd/win/ViewBar_win.h"
#include "tree/FolderCommands.h"
#include "tree/win/FoldersView_win.h"
#include "tree/win/SpecialFolderDlg_win.h"

namespace qv {

class CMainFrame : public FrameWnd,
                   private IFolderTreeHost,
                   private IFolderOptions,
                   private IFiltersViewSite,
                   private IQvaReadHost {
public:
    static constexpr const wchar_t* kClassName = L"QuorvaMainWnd32";

    // The record of a "TessmarkMessage" type-100 request: the help id and where the page name goes.
    struct HelpPageRequest {
        std::uint32_t helpId = 0;
        const wchar_t** page = nullptr;
    };

    explicit CMainFrame(IMainFrameHost& host);
    ~CMainFrame() override;
    // Registers the window class and creates the window (hidden).
    bool CreateMainWindow();
    // The folders view, the frame's first view; the framework creates its window.
    std::unique_ptr<CAdminViewFolders> MakeFoldersView();
    // Asks the window for the help page of `request.helpId` through the registered message.
    LRESULT RequestHelpPage(HelpPageRequest& request);

    // The page of a help id (the application's HelpPageFor), for "TessmarkMessage" type 100.
    std::function<const wchar_t*(std::uint32_t helpId)> helpPageFor;
    // Stealth mode's dialog: the paths, and in and out whether to enable. False when cancelled.
    std::function<bool(HWND owner, bool& enable, const std::vector<std::u16string>& paths)> stealthDialog;
    // "TessmarkMessage" type 6: the application reads the protection state again.
    std::function<void()> onProtectionStateQuery;
    // The window is asked to close, before the document's questions.
    std::function<void()> onClosing;

    RestrictionsModel& Model() { return *model_; }
    FolderCommands& Commands() { return *commands_; }
    CAdminViewFolders* FoldersView() const { return folders_; }
    CAdminViewFilters* FiltersView() const { return filters_.get(); }
    CMainTB& ToolBar() { return *toolbar_; }
    CUserListBar& UserListBar() { return *userListBar_; }
    // The view bar; none when the main window has no view bar.
    CViewBar* ViewBar() const { return viewBar_.get(); }
    ShownView CurrentView() const { return currentView_; }

    void SwitchView(ShownView view);
    void ArrangeMenus(bool forFilters);
    // The filters view, hidden, once: before the model is first filled or read, which may come
    // before the folders view's first initial update.
    void CreateFiltersView();
    // The computer's node expanded, as the window opens (unless the whole tree is to be
    // expanded at start-up, which is posted instead).
    void ExpandComputer();
    void SelectUser(std::uint16_t index);
    void SetToolbarSize(std::uint32_t size);
    void ShowBar(unsigned barId, bool show);
    bool BarVisible(unsigned barId) const;
    // Docks a bar at a side (the toolbar and the user list: top or bottom); the side is kept
    // with the bars' state.
    void DockBar(unsigned barId, DockSide side);
    DockSide BarSide(unsigned barId) const;
    // The bars' context menu (`BarsContextMenu`) for a bar; the caller destroys it.
    HMENU BuildBarsMenu(BarKind bar);
    void StealthMode();
    // Saves the placement and the bars' state once; the application calls it before the settings
    // leave the registry at the end, and the window when it is destroyed.
    void SaveWindowState();
    // Moves the window to the saved placement, kept on the nearest monitor.
    void RestorePlacement();
    // Saves the placement as it is now, in screen coordinates.
    void SavePlacement();
    // Paths of stealth mode, in order, as they exist now.
    std::vector<std::u16string> CollectStealthPaths();
    // Puts the menus back into the folders arrangement, empties the user list and keeps the
    // filters' column widths: what closing the document does to the window.
    void CloseContents();

    bool PreTranslateMessage(MSG& msg) override;
    void OnIdleUpdate() override;
    std::u16string MessageString(unsigned id) const override;
    // While set, building the rule files does nothing.
    bool RefreshInProgress() const { return refreshInProgress_; }
    void SetRefreshInProgress(bool on) { refreshInProgress_ = on; }
    // Whether the Ctrl key was held when closing (or enabling protection) began.
    void RememberCtrlKey();
    bool CtrlAtClose() const { return ctrlAtClose_; }
    // Dispatches every message waiting for the window (a posted build runs now).
    void ProcessPendingMessages();

    // How often the window title was set (tests check that it is set only on a change).
    int TitleSets() const { return titleSets_; }

protected:
    bool OnCreate() override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnInitMenuPopup(HMENU menu) override;
    void LayoutBars(RECT& rc) override;

private:
    class FilePicker;
    class FrameContent;
    class FindFolderPrompt;
    class StealthPlaces;

    // IFolderTreeHost
    void ShowStatus(unsigned stringId) override;
    void RestoreIdleStatus() override;
    void BeginWait() override;
    void EndWait() override;
    void MarkModified() override;
    void ShowFoldersView() override { SwitchView(ShownView::Folders); }
    void ResetTrustedList() override;
    std::uint16_t CurrentUser() const override { return model_->users.CurrentUser(); }
    // IFolderOptions
    bool PresetSystemFolders() const override;
    bool AllowRemovableDrives() const override;
    bool AdvisorOff() const override;
    // IFiltersViewSite
    void ShowFiltersView() override { SwitchView(ShownView::Filters); }
    void LabelEditChanged() override;
    void FlushIdleUpdates() override { host_.FlushIdleUpdates(); }
    // IQvaReadHost (RestoreIdleStatus is the tree host's)
    void BeginReading() override;
    bool PermissionsNotUsed() const override;

    CommandTable FrameCommands();
    // The commands that open the dialogs of the folders, the users and the filters.
    CommandTable DialogCommands();
    void ModifyFolderAttributes();
    void EditPermissions();
    void OnFoldersInitialUpdate();
    LRESULT OnTessmarkMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // The fly-by text of a bar's button under the pointer (0: the pointer left the buttons).
    void ShowButtonPrompt(unsigned id);
    void ShowContextMenuOf(BarKind bar, POINT screen);
    void SwitchFocus();

    IMainFrameHost& host_;
    std::unique_ptr<FilePicker> filePicker_;
    WinSpecialFolderPaths specialPaths_;
    WinSpecialFolderPicker specialPicker_;
    std::unique_ptr<FindFolderPrompt> findFolder_;
    std::unique_ptr<WinFilterDialogs> filterDialogs_;
    WinAccounts accounts_;
    std::unique_ptr<FrameContent> content_;
    std::unique_ptr<RestrictionsModel> model_;
    std::unique_ptr<FolderCommands> commands_;
    CAdminViewFolders* folders_ = nullptr;  // owned by the framework's template
    std::unique_ptr<CAdminViewFilters> filters_;
    std::unique_ptr<CMainTB> toolbar_;
    std::unique_ptr<CUserListBar> userListBar_;
    std::unique_ptr<CViewBar> viewBar_;
    std::unique_ptr<CTitleBar> title_;
    std::vector<BarState> bars_;
    ShownView currentView_ = ShownView::Folders;
    std::set<const HelpPageRequest*> ownRequests_;
    std::vector<std::unique_ptr<WaitCursor>> waits_;
    // The menu parts taken out while the other view is shown.
    HMENU filterMenu_ = nullptr;
    HMENU visibilityMenu_ = nullptr;
    std::u16string filterMenuText_, visibilityMenuText_;
    bool menuPartsTaken_ = false;
    bool stateSaved_ = false;
    bool menuItemsPruned_ = false;
    bool trackingBarMenu_ = false;
    bool editingLabel_ = false;
    int titleSets_ = 0;
    std::u16string readingPath_;
    bool refreshInProgress_ = false;
    bool ctrlAtClose_ = false;
};

}  // namespace qv
