#include "mainwnd/win/MainFrame_win.h"

#include <commdlg.h>
#include <shlobj.h>
#include <windowsx.h>

#include "app/Startup.h"
#include "dialogs/win/PermissionsDlg_win.h"
#include "document/AdminDoc.h"
#include "framework/win/DialogHelp_win.h"
#include "framework/win/ResourceStrings_win.h"
#include "base/win/WinStr.h"
#include "tree/win/Artwork_win.h"
#include "tree/win/AttributesDlg_win.h"
#include "tree/win/SmallDialogs_win.h"
#include "base/Text.h"
#include "mainwnd/Stealth.h"
#include "platform/UpdateCheck.h"
#include "platform/win/CoreServices_win.h"
#include "res/resource.h"

namespace qv {

namespace {

bool PathIsFile(const std::u16string& path) {
    const DWORD a = GetFileAttributesW(W(path));
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathIsFolder(const std::u16string& path) {
    const DWORD a = GetFileAttributesW(W(path));
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string SpecialFolderPath(int csidl) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return U(path);
}

}  // namespace

// The multi-file picker of Add File: the platform's open-file dialog with several files allowed.
class CMainFrame::FilePicker : public IFilePicker {
public:
    explicit FilePicker(CMainFrame& frame) : frame_(frame) {}
    bool BrowseForFilesMulti(const std::u16string& startFolder, std::u16string& result) override {
        std::vector<wchar_t> buffer(32768, L'\0');
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = frame_.Hwnd();
        ofn.lpstrFile = buffer.data();
        ofn.nMaxFile = static_cast<DWORD>(buffer.size());
        ofn.lpstrInitialDir = startFolder.empty() ? nullptr : W(startFolder);
        ofn.lpstrFilter = L"All Files (*.*)\0*.*\0";
        ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
        if (!GetOpenFileNameW(&ofn)) return false;
        std::size_t end = 0;
        while (end + 1 < buffer.size() && !(buffer[end] == 0 && buffer[end + 1] == 0)) ++end;
        result = U(buffer.data(), end + 2);
        return true;
    }

private:
    CMainFrame& frame_;
};

// The Find Folder dialog over the main window, with the platform's file and folder browsers.
class CMainFrame::FindFolderPrompt : public IFindFolderPrompt {
public:
    explicit FindFolderPrompt(CMainFrame& frame) : frame_(frame) {}
    FindFolderAnswer Ask(const std::u16string& missingPath, bool isFile) override {
        FindFolderFields fields;
        fields.path = missingPath;
        fields.isFile = isFile;
        fields.browseForFile = [this](std::u16string& path) {
            wchar_t file[MAX_PATH] = {};
            OPENFILENAMEW ofn{};
            ofn.lStructSize = sizeof(ofn);
            ofn.hwndOwner = frame_.Hwnd();
            ofn.lpstrFile = file;
            ofn.nMaxFile = MAX_PATH;
            ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
            if (!GetOpenFileNameW(&ofn)) return false;
            path = U(file);
            return true;
        };
        fields.browseForFolder = [this](const std::u16string& title, std::u16string& path) {
            BROWSEINFOW bi{};
            bi.hwndOwner = frame_.Hwnd();
            bi.lpszTitle = W(title);
            bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
            PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
            if (!pidl) return false;
            wchar_t chosen[MAX_PATH] = {};
            const bool ok = SHGetPathFromIDListW(pidl, chosen) != 0;
            CoTaskMemFree(pidl);
            if (ok) path = U(chosen);
            return ok;
        };
        if (RunFindFolderDialog(frame_.Hwnd(), fields)) return {FindFolderAnswer::Ok, fields.path};
        return {fields.skipAll ? FindFolderAnswer::SkipAll : FindFolderAnswer::Skip, {}};
    }

private:
    CMainFrame& frame_;
};

// The document's content: the model's QVA file. The filters view comes first, whatever fills the
// model first: a document read or filled before the folders view's first initial update (a file
// named on the command line) shows in it as it is.
class CMainFrame::FrameContent : public QvaDocumentContent {
public:
    FrameContent(CMainFrame& frame, const QvaParts& parts, const QvaReadServices& services)
        : QvaDocumentContent(parts, services), frame_(frame) {}
    void NewContents() override {
        frame_.CreateFiltersView();
        QvaDocumentContent::NewContents();
    }
    void SetSourcePath(const std::u16string& path) override { frame_.readingPath_ = path; }
    // Reading fills every part, or starts them over as a new document when it fails.
    void Load(ArchiveReader& ar) override {
        frame_.CreateFiltersView();
        QvaDocumentContent::Load(ar);
    }

private:
    CMainFrame& frame_;
};

CMainFrame::CMainFrame(IMainFrameHost& host)
    : host_(host),
      filePicker_(std::make_unique<FilePicker>(*this)),
      specialPaths_([this] { return host_.HomeDir(); }, [this] { return host_.WorkingFolder(); }),
      specialPicker_([this] { return hwnd_; }, specialPaths_, host_.Prompts().Strings()),

      findFolder_(std::make_unique<FindFolderPrompt>(*this)) {
    filterDialogs_ = std::make_unique<WinFilterDialogs>(WinFilterDialogs::Services{
        [this] { return hwnd_; }, host_.Prompts(), [this] { return model_->users.ShownNames(); },
        [this] { return model_->users.CurrentUser(); }, host_.Options().textEditorPlacement});
    model_ = std::make_unique<RestrictionsModel>(RestrictionsServices{host_.Shell(), *this, *this,
                                                                      host_.Prompts(), host_.SystemFolders(),
                                                                      *filterDialogs_, SystemVersion{}});
    model_->users.AddStore(model_->tree);
    model_->users.AddStore(model_->filters);
    commands_ = std::make_unique<FolderCommands>(FolderCommandServices{
        model_->tree, host_.Prompts(), host_.UnlockingPassword(), specialPicker_, *filePicker_});
    title_ = std::make_unique<CTitleBar>(
        host_.Prompts().Strings().Get(IDS_TITLE_BASE),
        std::vector<unsigned>{ID_TITLE_DOCUMENT, ID_TITLE_MODIFIED, ID_TITLE_EXTRA});
    AddCommands(FrameCommands());
    AddCommands(DialogCommands());
    OnCommand(
        IDC_USER_LIST,
        [this] {
            if (userListBar_)
                if (const std::optional<std::uint16_t> user = userListBar_->PickedUser()) SelectUser(*user);
        },
        CBN_SELCHANGE);
}

CMainFrame::~CMainFrame() {
    if (auto* doc = dynamic_cast<CAdminDoc*>(GetDocument()); doc && content_) doc->SetContent(nullptr);
    if (folders_) model_->tree.SetView(nullptr);
    filters_.reset();
    userListBar_.reset();
}

bool CMainFrame::CreateMainWindow() {
    WNDCLASSEXW wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(IDR_MAINFRAME));
    wc.hIconSm =
        static_cast<HICON>(LoadImageW(wc.hInstance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    if (!RegisterWindowClass(wc)) return false;
    return Create(kClassName, LoadResString(AFX_IDS_APP_TITLE), IDR_MAINFRAME, IDR_MAINFRAME);
}

std::unique_ptr<CAdminViewFolders> CMainFrame::MakeFoldersView() {
    auto view = std::make_unique<CAdminViewFolders>(model_->tree, *commands_, host_.Prompts().Strings(),
                                                    [this] { host_.FlushIdleUpdates(); });
    view->onInitialUpdate = [this] { OnFoldersInitialUpdate(); };
    folders_ = view.get();
    // The framework gave the frame its document before it asks for the first view.
    content_ = std::make_unique<FrameContent>(
        *this, model_->Parts(),
        QvaReadServices{host_.Prompts(), *findFolder_, static_cast<IQvaReadHost&>(*this), model_->System()});
    if (auto* doc = dynamic_cast<CAdminDoc*>(GetDocument())) doc->SetContent(content_.get());
    return view;
}

void CMainFrame::ShowButtonPrompt(unsigned id) {
    if (id)
        SetMessageText(MessageString(id));
    else
        SetIdleMessageText();
}

bool CMainFrame::OnCreate() {
    RestorePlacement();
    // Status bar: the message pane and the user pane, whose width comes from its string.
    const std::u16string userPane = LoadResString(ID_INDICATOR_USER);
    if (!status_.Create(hwnd_, ID_VIEW_STATUS_BAR, {{0, -1, false, u""}, {ID_INDICATOR_USER, 0, true, u""}}))
        return false;
    status_.SetPaneWidth(1, status_.TextWidth(userPane));
    SetIdleMessageText();

    // The toolbar is not required: the window works without it.
    toolbar_ = std::make_unique<CMainTB>(
        host_.Prompts().Strings(), host_.Profile(),
        CMainTB::Site{[this] { RecalcLayout(); },
                      [this](POINT pt) { ShowContextMenuOf(BarKind::MainToolbar, pt); },
                      [this](unsigned helpId) { ShowDialogHelp(hwnd_, helpId); },
                      [this](unsigned id) { ShowButtonPrompt(id); }});
    if (toolbar_->Create(hwnd_, ID_VIEW_TOOLBAR)) toolbar_->Rebuild(host_.Options().toolbarSize);

    // The view bar, where the main window has one; like the toolbar it is not required.
    const bool useViewBar = host_.ShouldUseViewBar();
    if (useViewBar) {
        viewBar_ = std::make_unique<CViewBar>(
            host_.Prompts().Strings(),
            CViewBar::Site{[this](POINT pt) { ShowContextMenuOf(BarKind::ViewBar, pt); },
                           [this](unsigned id) { ShowButtonPrompt(id); }});
        if (!viewBar_->Create(hwnd_, ID_VIEW_VIEW_BAR)) viewBar_.reset();
    }

    userListBar_ = std::make_unique<CUserListBar>(
        model_->users, [this](POINT pt) { ShowContextMenuOf(BarKind::UserListBar, pt); },
        CommandStringPart(host_.Prompts().Strings().Get(IDC_USER_LIST), 1),
        [this](unsigned id) { ShowButtonPrompt(id); });
    if (!userListBar_->Create(hwnd_, ID_VIEW_USER_LIST)) return false;
    SetWindowTextW(userListBar_->Hwnd(), W(host_.Prompts().Strings().Get(IDS_USER_LIST_NAME)));

    bars_ = ReadBarState(host_.Profile(), DefaultBarStates(viewBar_ != nullptr), BarMayDock);
    for (const BarState& b : bars_) ShowBar(b.id, b.visible);
    ArrangeMenus(false);
    host_.RegisterAdminWnd(reinterpret_cast<std::uintptr_t>(hwnd_));
    return true;
}

void CMainFrame::RestorePlacement() {
    const SavedPlacement saved = ReadPlacement(host_.Profile());
    const RECT wanted{saved.rect.left, saved.rect.top, saved.rect.right, saved.rect.bottom};
    HMONITOR monitor = MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (!GetMonitorInfoW(monitor, &mi)) return;
    const PixelRect work{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
    if (const std::optional<PixelRect> r = RestoredRect(saved, work))
        SetWindowPos(hwnd_, nullptr, r->left, r->top, r->Width(), r->Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainFrame::SavePlacement() {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (GetWindowPlacement(hwnd_, &wp) &&
        GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &mi)) {
        SavedPlacement s;
        s.show = IsIconic(hwnd_) ? 1 : IsZoomed(hwnd_) ? 2 : 0;
        // Restoring moves the window in screen coordinates.
        s.rect = ScreenFromWorkspace(
            {wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
             wp.rcNormalPosition.bottom},
            {mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom},
            {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom});
        WritePlacement(host_.Profile(), s);
    }
}

void CMainFrame::SaveWindowState() {
    if (stateSaved_ || !hwnd_) return;
    stateSaved_ = true;
    SavePlacement();
    WriteBarState(host_.Profile(), bars_);
}

void CMainFrame::OnFoldersInitialUpdate() {
    CreateFiltersView();
    if (host_.Options().appOptions.IsOn(AppOpt::ExpandAtStartup))
        PostMessageW(hwnd_, WM_COMMAND, ID_EXPAND_COMPACT, 0);
    else
        ExpandComputer();
}

void CMainFrame::ExpandComputer() {
    // With the whole tree to be expanded at start-up, the expansion was posted instead.
    if (host_.Options().appOptions.IsOn(AppOpt::ExpandAtStartup)) return;
    if (FolderNode* computer = model_->tree.Computer()) model_->tree.Expand(*computer);
}

void CMainFrame::CreateFiltersView() {
    if (filters_) return;
    currentView_ = ShownView::Folders;
    filters_ = std::make_unique<CAdminViewFilters>(model_->filters, host_.Prompts().Strings(),
                                                   host_.Options().columnWidths,
                                                   static_cast<IFiltersViewSite&>(*this));
    filters_->SetDocument(GetDocument());
    if (!filters_->Create(*this, ID_PANE_FILTERS, false)) filters_.reset();
}

void CMainFrame::SwitchView(ShownView view) {
    if (view == currentView_) return;
    View* shown = view == ShownView::Filters ? static_cast<View*>(filters_.get()) : folders_;
    View* hidden = view == ShownView::Filters ? static_cast<View*>(folders_) : filters_.get();
    if (!shown || !hidden) return;
    ArrangeMenus(view == ShownView::Filters);
    ShowWindow(hidden->Hwnd(), SW_HIDE);
    SetWindowLongPtrW(hidden->Hwnd(), GWLP_ID, ID_PANE_FILTERS);
    currentView_ = view;
    SetWindowLongPtrW(shown->Hwnd(), GWLP_ID, AFX_IDW_PANE_FIRST);
    ShowWindow(shown->Hwnd(), SW_SHOW);
    SetActiveView(shown);
    RecalcLayout();
    if (GetFocus() == hidden->Hwnd() || IsChild(hidden->Hwnd(), GetFocus())) SetFocus(shown->Hwnd());
}

void CMainFrame::ArrangeMenus(bool forFilters) {
    HMENU bar = GetMenu(hwnd_);
    if (!bar) return;
    wchar_t text[128] = {};
    if (!menuPartsTaken_) {
        menuPartsTaken_ = true;
        GetMenuStringW(bar, 2, text, 128, MF_BYPOSITION);
        filterMenuText_ = U(text);
        filterMenu_ = GetSubMenu(bar, 2);
        RemoveMenu(bar, 2, MF_BYPOSITION);
        HMENU protect = GetSubMenu(bar, 2);
        GetMenuStringW(protect, 1, text, 128, MF_BYPOSITION);
        visibilityMenuText_ = U(text);
        visibilityMenu_ = GetSubMenu(protect, 1);
        RemoveMenu(protect, 1, MF_BYPOSITION);
    }
    const bool filterShown = GetSubMenu(bar, 2) == filterMenu_;
    if (forFilters && !filterShown) {
        InsertMenuW(bar, 2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(filterMenu_),
                    W(filterMenuText_));
    } else if (!forFilters && filterShown) {
        RemoveMenu(bar, 2, MF_BYPOSITION);
    }
    HMENU protect = GetSubMenu(bar, forFilters ? 3 : 2);
    const bool visibilityShown = GetSubMenu(protect, 1) == visibilityMenu_;
    if (forFilters && visibilityShown) {
        RemoveMenu(protect, 1, MF_BYPOSITION);
    } else if (!forFilters && !visibilityShown) {
        InsertMenuW(protect, 1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(visibilityMenu_),
                    W(visibilityMenuText_));
    }
    DrawMenuBar(hwnd_);
}

void CMainFrame::SelectUser(std::uint16_t index) {
    model_->users.SelectUser(index);
}

void CMainFrame::SetToolbarSize(std::uint32_t size) {
    host_.Options().toolbarSize = size;
    if (!toolbar_ || !toolbar_->Hwnd()) return;
    toolbar_->Rebuild(size);
    RecalcLayout();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

bool CMainFrame::BarVisible(unsigned barId) const {
    return BarShown(GetDlgItem(hwnd_, static_cast<int>(barId)));
}

void CMainFrame::ShowBar(unsigned barId, bool show) {
    HWND bar = GetDlgItem(hwnd_, static_cast<int>(barId));
    if (!bar) return;
    ShowWindow(bar, show ? SW_SHOWNA : SW_HIDE);
    for (BarState& b : bars_)
        if (b.id == barId) b.visible = show;
    RecalcLayout();
}

void CMainFrame::DockBar(unsigned barId, DockSide side) {
    for (BarState& b : bars_)
        if (b.id == barId) b.side = side;
    RecalcLayout();
}

DockSide CMainFrame::BarSide(unsigned barId) const {
    for (const BarState& b : bars_)
        if (b.id == barId) return b.side;
    return DockSide::Top;
}

HMENU CMainFrame::BuildBarsMenu(BarKind bar) {
    const IStrings& strings = host_.Prompts().Strings();
    BarsShown shown;
    shown.toolbar = BarVisible(ID_VIEW_TOOLBAR);
    shown.statusBar = BarVisible(ID_VIEW_STATUS_BAR);
    shown.userList = BarVisible(ID_VIEW_USER_LIST);
    shown.viewBarExists = viewBar_ != nullptr;
    shown.viewBar = BarVisible(ID_VIEW_VIEW_BAR);
    shown.toolbarSide = BarSide(ID_VIEW_TOOLBAR);
    shown.userListSide = BarSide(ID_VIEW_USER_LIST);
    std::function<HMENU(const std::vector<BarMenuItem>&)> build = [&](const std::vector<BarMenuItem>& items) {
        HMENU menu = CreatePopupMenu();
        for (const BarMenuItem& item : items) {
            if (!item.submenu.empty()) {
                const std::u16string text = strings.Get(item.stringId);
                AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(build(item.submenu)), W(text));
            } else if (item.command == 0) {
                AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuText(menu, item.command, strings, item.stringId);
                if (item.radio) {
                    if (item.checked)
                        CheckMenuRadioItem(menu, item.command, item.command, item.command, MF_BYCOMMAND);
                } else if (item.checked) {
                    CheckMenuItem(menu, item.command, MF_BYCOMMAND | MF_CHECKED);
                }
            }
        }
        return menu;
    };
    return build(BarsContextMenu(bar, shown, host_.Options().toolbarSize));
}

void CMainFrame::ShowContextMenuOf(BarKind bar, POINT screen) {
    HMENU menu = BuildBarsMenu(bar);
    trackingBarMenu_ = true;
    const UINT cmd = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd_, nullptr));
    trackingBarMenu_ = false;
    DestroyMenu(menu);
    if (cmd) PostMessageW(hwnd_, WM_COMMAND, cmd, 0);
}

void CMainFrame::SwitchFocus() {
    HWND focus = GetFocus();
    HWND combo = userListBar_ ? userListBar_->Combo() : nullptr;
    const bool onCombo = focus && combo && (focus == combo || IsChild(combo, focus));
    if (FocusSwitchTarget(focus != nullptr, onCombo, BarVisible(ID_VIEW_USER_LIST)) == FocusTarget::UserList)
        SetFocus(combo);
    else if (ActiveView())
        SetFocus(ActiveView()->Hwnd());
}

// Stealth mode's places on the real system.
class CMainFrame::StealthPlaces final : public IStealthPlaces {
public:
    std::u16string SpecialFolderPath(StealthFolder folder) override {
        return qv::SpecialFolderPath(static_cast<int>(folder));
    }
    bool FileExists(const std::u16string& path) override { return PathIsFile(path); }
    bool FolderExists(const std::u16string& path) override { return PathIsFolder(path); }
};

std::vector<std::u16string> CMainFrame::CollectStealthPaths() {
    StealthPlaces places;
    return qv::CollectStealthPaths(host_.HomeDir(), host_.WorkingFolder(), places);
}

void CMainFrame::StealthMode() {
    const std::vector<std::u16string> paths = CollectStealthPaths();
    if (paths.empty()) return;
    bool enable = true;
    if (!stealthDialog || !stealthDialog(hwnd_, enable, paths)) return;
    // Asked directly: switching the advisor off does not suppress this question.
    if (enable && host_.ShowAdvisor(IDP_ADV_STEALTH_MODE, 5, 1) == 0) return;
    SwitchView(ShownView::Folders);
    SelectUser(0);
    StealthPlaces places;
    ApplyStealthMode(model_->tree, *commands_, paths, enable, CurrentUser(), places);
    host_.UpdateStealthUninstallInfo(enable);
    host_.FlushIdleUpdates();
}

void CMainFrame::CloseContents() {
    model_->users.ResetUserList();
    if (userListBar_ && userListBar_->Combo()) SendMessageW(userListBar_->Combo(), CB_RESETCONTENT, 0, 0);
    ArrangeMenus(false);
    if (filters_) filters_->SaveColumnWidths();
}

CommandTable CMainFrame::FrameCommands() {
    CommandTable t;
    auto viewRow = [this](unsigned id, ShownView view) {
        return CommandRow{id, [this, view] { SwitchView(view); },
                          [this, view](CmdUI& ui) { ui.SetRadio(currentView_ == view); }};
    };
    t.push_back(viewRow(ID_VIEW_FOLDERS, ShownView::Folders));
    t.push_back(viewRow(ID_VIEW_FILTERS, ShownView::Filters));
    for (unsigned id : {ID_NEXT_VIEW, ID_PREV_VIEW})
        t.push_back({id,
                     [this] {
                         SwitchView(currentView_ == ShownView::Folders ? ShownView::Filters
                                                                       : ShownView::Folders);
                     },
                     nullptr});
    t.push_back({ID_SWITCH_FOCUS, [this] { SwitchFocus(); },
                 [this](CmdUI& ui) { ui.Enable(BarVisible(ID_VIEW_USER_LIST)); }});
    for (unsigned id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_USER_LIST, ID_VIEW_VIEW_BAR})
        t.push_back({id, [this, id] { ShowBar(id, !BarVisible(id)); },
                     [this, id](CmdUI& ui) { ui.SetCheck(BarVisible(id) ? 1 : 0); }});
    struct Dock {
        unsigned command, bar;
        DockSide side;
    };
    for (const Dock d : {Dock{ID_TOOLBAR_DOCK_TOP, ID_VIEW_TOOLBAR, DockSide::Top},
                         Dock{ID_TOOLBAR_DOCK_BOTTOM, ID_VIEW_TOOLBAR, DockSide::Bottom},
                         Dock{ID_TOOLBAR_DOCK_LEFT, ID_VIEW_TOOLBAR, DockSide::Left},
                         Dock{ID_TOOLBAR_DOCK_RIGHT, ID_VIEW_TOOLBAR, DockSide::Right},
                         Dock{ID_USER_LIST_DOCK_TOP, ID_VIEW_USER_LIST, DockSide::Top},
                         Dock{ID_USER_LIST_DOCK_BOTTOM, ID_VIEW_USER_LIST, DockSide::Bottom}})
        t.push_back({d.command, [this, d] { DockBar(d.bar, d.side); }, nullptr});
    const unsigned sizes[] = {ID_TOOLBAR_SMALL, ID_TOOLBAR_MEDIUM, ID_TOOLBAR_LARGE};
    for (std::uint32_t i = 0; i < 3; ++i)
        t.push_back({sizes[i], [this, i] { SetToolbarSize(i); },
                     [this, i](CmdUI& ui) { ui.SetRadio(host_.Options().toolbarSize == i); }});
    t.push_back({ID_CUSTOMIZE_TOOLBAR, [this] { toolbar_->Customize(); },
                 [this](CmdUI& ui) { ui.Enable(toolbar_ && toolbar_->Hwnd()); }});
    t.push_back({ID_STEALTH_MODE, [this] { StealthMode(); }, nullptr});
    t.push_back({ID_HELP_HOMEPAGE, [this] { DoHomePage(host_.Prompts()); }, nullptr});
    t.push_back({ID_END_SESSION_REFUSED,
                 [this] {
                     SetForegroundWindow(hwnd_);
                     host_.Prompts().Msg(MbOk | MbIconExclamation, IDP_EXIT_BEFORE_SESSION_END);
                 },
                 nullptr});
    t.push_back({ID_RESET_USER_ATTRIBUTES, [this] { model_->users.ResetUserAttributes(); }, nullptr});
    // The title's parts: the document's name and its modified mark.
    t.push_back({ID_TITLE_DOCUMENT, nullptr, [this](CmdUI& ui) {
                     const auto* doc = dynamic_cast<const CAdminDoc*>(GetDocument());
                     ui.SetText(doc ? doc->TitlePart(host_.Options().appOptions.IsOn(AppOpt::FullPathInTitle))
                                    : std::u16string());
                 }});
    t.push_back({ID_TITLE_MODIFIED, nullptr, [this](CmdUI& ui) {
                     ui.SetText(GetDocument() && GetDocument()->IsModified() ? u" *" : u"");
                 }});
    t.push_back({ID_TITLE_EXTRA, nullptr, [](CmdUI& ui) { ui.SetText(u""); }});
    return t;
}

CommandTable CMainFrame::DialogCommands() {
    CommandTable t;
    // The filters view, routed first while it is shown, edits a filter's attributes itself.
    t.push_back({ID_MODIFY_ATTRIBUTES, [this] { ModifyFolderAttributes(); },
                 [this](CmdUI& ui) { ui.Enable(model_->tree.SelectedNode() != nullptr); }});
    t.push_back({ID_USER_LIST,
                 [this] {
                     WinUserListEditor editor(hwnd_, host_.Prompts(), accounts_);
                     model_->users.ModifyUserList(editor);
                 },
                 nullptr});
    t.push_back({ID_TRUSTED_PROGRAMS,
                 [this] {
                     WinTrustedDialog dialog(hwnd_);
                     EditTrustedPrograms(
                         model_->trusted, dialog,
                         {host_.Prompts(), AdvisorGate(host_.Prompts(), AdvisorOff()), dialog.Pickers(),
                          dialog.TextPrompt(), model_->System(), LoadResString(AFX_IDS_APP_TITLE)},
                         [this] { MarkModified(); });
                 },
                 nullptr});
    t.push_back({ID_PERMISSIONS, [this] { EditPermissions(); }, nullptr});
    t.push_back({ID_COPY_USER_ATTRIBUTES,
                 [this] {
                     WinCopyUserDialog dialog(hwnd_, host_.Prompts());
                     model_->users.CopyUserAttributes(dialog);
                 },
                 nullptr});
    return t;
}

void CMainFrame::EditPermissions() {
    std::vector<DriveRow> drives;
    if (const FolderNode* computer = model_->tree.Computer())
        for (const auto& child : computer->Children()) {
            const std::u16string root = child->Text() + u"\\";
            DriveRow row;
            if (MakeDriveRow(child->Text(), GetDriveTypeW(W(root)) == DRIVE_FIXED, child->Image(), row))
                drives.push_back(row);
        }
    HIMAGELIST images = folders_ ? folders_->Images() : nullptr;
    PermissionsCommandContext ctx{host_.Options(),
                                  model_->users,
                                  host_.Prompts(),
                                  host_.DriverRegistration(),
                                  std::move(drives),
                                  [this, images](PermissionsFields& f) {
                                      return RunPermissionsDialog(hwnd_, f, host_.Prompts(), images);
                                  },
                                  [this] { MarkModified(); },
                                  [this](unsigned id) { PostMessageW(hwnd_, WM_COMMAND, id, 0); }};
    RunPermissionsCommand(ctx);
}

void CMainFrame::ModifyFolderAttributes() {
    FolderNode* node = model_->tree.SelectedNode();
    if (!node) return;
    commands_->ModifyAttributes(*node, model_->users.ShownNames(),
                                [this](DlgPropModel& m, IAttributesLock& lock) {
                                    return RunAttributesDialog(hwnd_, m, host_.Prompts(), &lock);
                                });
}

void CMainFrame::LabelEditChanged() {
    editingLabel_ = model_->filters.EditingLabel();
}

bool CMainFrame::PreTranslateMessage(MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    const KeyTables tables = KeyTablesFor(currentView_, editingLabel_);
    if (tables.view && ActiveView() && ActiveView()->PreTranslateMessage(msg)) return true;
    if (tables.frame == IDR_ACCEL_EDITING) {
        static HACCEL editing =
            LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCEL_EDITING));
        return editing && TranslateAcceleratorW(hwnd_, editing, &msg) != 0;
    }
    return accel_ && TranslateAcceleratorW(hwnd_, accel_, &msg) != 0;
}

void CMainFrame::OnIdleUpdate() {
    if (const std::optional<std::u16string> t = title_->Update(*this)) {
        SetWindowTextW(hwnd_, W(*t));
        ++titleSets_;
    }
    if (toolbar_ && toolbar_->Hwnd()) toolbar_->UpdateButtons(*this);
    if (viewBar_) viewBar_->UpdateButtons(*this);
    FrameWnd::OnIdleUpdate();
}

std::u16string CMainFrame::MessageString(unsigned id) const {
    const unsigned prompt = StatusPromptId(id, currentView_);
    return FrameWnd::MessageString(prompt == 0 ? AFX_IDS_IDLEMESSAGE : prompt);
}

void CMainFrame::LayoutBars(RECT& rc) {
    std::vector<BarExtent> extents;
    for (const BarState& b : bars_) {
        if (b.id == ID_VIEW_STATUS_BAR) continue;
        const bool column = b.side == DockSide::Left || b.side == DockSide::Right;
        int size = 0;
        if (b.id == ID_VIEW_TOOLBAR && toolbar_ && toolbar_->Hwnd()) {
            // Docked at the left or the right, the toolbar is a column of buttons.
            toolbar_->SetVertical(column);
            size = column ? toolbar_->Width() : toolbar_->Height();
        } else if (b.id == ID_VIEW_USER_LIST && userListBar_) {
            size = userListBar_->Height();
        } else if (b.id == ID_VIEW_VIEW_BAR && viewBar_) {
            size = viewBar_->Width();
        }
        extents.push_back({b.id, b.side, size});
    }
    PixelRect area{rc.left, rc.top, rc.right, rc.bottom};
    for (const BarPlace& p : LayOutBars(extents, area))
        MoveWindow(GetDlgItem(hwnd_, static_cast<int>(p.id)), p.rect.left, p.rect.top, p.rect.Width(),
                   p.rect.Height(), TRUE);
    rc = {area.left, area.top, area.right, area.bottom};
}

void CMainFrame::OnInitMenuPopup(HMENU menu) {
    if (trackingBarMenu_) return;
    FrameWnd::OnInitMenuPopup(menu);
    if (!menuItemsPruned_) {
        menuItemsPruned_ = true;
        HMENU bar = GetMenu(hwnd_);
        if (!host_.ShouldUseViewBar()) DeleteMenu(bar, ID_VIEW_VIEW_BAR, MF_BYCOMMAND);
        DeleteMenu(bar, ID_EXPORT_WORKING_SET, MF_BYCOMMAND);
        if (filterMenu_) DeleteMenu(filterMenu_, ID_EXPORT_WORKING_SET, MF_BYCOMMAND);
        if (visibilityMenu_) DeleteMenu(visibilityMenu_, ID_VIEW_VIEW_BAR, MF_BYCOMMAND);
    }
}

void CMainFrame::ShowStatus(unsigned stringId) {
    SetMessageText(host_.Prompts().Strings().Get(stringId));
    if (status_.Hwnd()) UpdateWindow(status_.Hwnd());
}

void CMainFrame::BeginReading() {
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SetMessageText(FormatPrintf(host_.Prompts().Strings().Get(IDS_STATUS_READING), {readingPath_}));
    if (status_.Hwnd()) UpdateWindow(status_.Hwnd());
}

bool CMainFrame::PermissionsNotUsed() const {
    return host_.Options().appOptions.IsOn(AppOpt::PermissionsOff);
}

void CMainFrame::RememberCtrlKey() {
    ctrlAtClose_ = CtrlHeldForClosing(GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0);
}

void CMainFrame::ProcessPendingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, hwnd_, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void CMainFrame::RestoreIdleStatus() {
    SetIdleMessageText();
}

void CMainFrame::BeginWait() {
    waits_.push_back(std::make_unique<WaitCursor>());
}

void CMainFrame::EndWait() {
    if (!waits_.empty()) waits_.pop_back();
}

void CMainFrame::MarkModified() {
    if (GetDocument()) GetDocument()->SetModifiedFlag(true);
}

void CMainFrame::ResetTrustedList() {
    qv::ResetTrustedList(model_->trusted.trustedList, model_->System());
    model_->trusted.trustedInverse = false;
}

bool CMainFrame::PresetSystemFolders() const {
    return !host_.Options().appOptions.IsOn(AppOpt::NoPresetSystemFolders);
}

bool CMainFrame::AllowRemovableDrives() const {
    return host_.Options().appOptions.IsOn(AppOpt::RemovableDrives);
}

bool CMainFrame::AdvisorOff() const {
    return host_.Options().appOptions.IsOn(AppOpt::AdvisorOff);
}

LRESULT CMainFrame::RequestHelpPage(HelpPageRequest& request) {
    ownRequests_.insert(&request);
    const LRESULT r = SendMessageW(hwnd_, TessmarkMessage(), 100, reinterpret_cast<LPARAM>(&request));
    ownRequests_.erase(&request);
    return r;
}

LRESULT CMainFrame::OnTessmarkMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* record = reinterpret_cast<HelpPageRequest*>(lParam);
    const bool ours = ownRequests_.count(record) != 0;
    switch (ClassifyTessmarkMessage(wParam, lParam, ours)) {
        case TessmarkAction::ActivatePrevious:
            return OnActivatePreviousInstance(3, hwnd_, msg, wParam, lParam);
        case TessmarkAction::NotifyState:
            if (onProtectionStateQuery) onProtectionStateQuery();
            break;
        case TessmarkAction::BringToFront:
            SetForegroundWindow(hwnd_);
            break;
        case TessmarkAction::HelpPage:
            if (helpPageFor && record->page) *record->page = helpPageFor(record->helpId);
            break;
        case TessmarkAction::Default:
            break;
    }
    return Default(msg, wParam, lParam);
}

LRESULT CMainFrame::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == TessmarkMessage() && msg != 0) return OnTessmarkMessage(msg, wParam, lParam);
    switch (msg) {
        case WM_NOTIFY: {
            auto& hdr = *reinterpret_cast<NMHDR*>(lParam);
            LRESULT result = 0;
            if (toolbar_ && hdr.hwndFrom == toolbar_->Hwnd() && toolbar_->OnNotify(hdr, result))
                return result;
            if (viewBar_ && hdr.hwndFrom == viewBar_->Hwnd() && viewBar_->OnNotify(hdr, result))
                return result;
            if (hdr.code == TTN_GETDISPINFOW) return 0;
            return Default(msg, wParam, lParam);
        }
        case WM_CONTEXTMENU: {
            HWND from = reinterpret_cast<HWND>(wParam);
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (toolbar_ && from == toolbar_->Hwnd()) ShowContextMenuOf(BarKind::MainToolbar, pt);
            if (viewBar_ && from == viewBar_->Hwnd()) ShowContextMenuOf(BarKind::ViewBar, pt);
            return 0;
        }
        case WM_CLOSE:
            if (onClosing) onClosing();
            return FrameWnd::WndProc(msg, wParam, lParam);
        case WM_HELP: {
            // F1 on a highlighted menu item asks for that command's page; elsewhere for the main
            // window's.
            const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
            // An item that opens a submenu is no command: F1 typed in a submenu also comes as a
            // request for the item of the menu above it, which must not replace the page asked for.
            if (info && info->iContextType == HELPINFO_MENUITEM && info->iCtrlId == -1) return TRUE;
            const bool menuItem = info && info->iContextType == HELPINFO_MENUITEM && info->iCtrlId != 0;
            ShowDialogHelp(hwnd_, menuItem ? static_cast<unsigned>(info->iCtrlId) : IDR_MAINFRAME);
            return TRUE;
        }
        case WM_QUERYENDSESSION:
            if (!GetDocument() || GetDocument()->SaveModified())
                PostMessageW(hwnd_, WM_COMMAND, ID_END_SESSION_REFUSED, 0);
            return FALSE;
        case WM_DESTROY:
            SaveWindowState();
            host_.RegisterAdminWnd(0);
            ArrangeMenus(false);
            if (filters_) filters_->SaveColumnWidths();
            if (filterMenu_ && GetSubMenu(GetMenu(hwnd_), 2) != filterMenu_) DestroyMenu(filterMenu_);
            filterMenu_ = nullptr;
            return FrameWnd::WndProc(msg, wParam, lParam);
        default:
            return FrameWnd::WndProc(msg, wParam, lParam);
    }
}

}  // namespace qv
