/*
 * Shows the filter list as a report-style list view and turns the user's actions there into calls
 * on the model. Control runs in a loop: a notification reaches the model, the model announces what
 * changed through the IFilterListView methods, and these update the control. fromModel_ marks
 * updates that would otherwise echo back as selection changes by the user. Create attaches the
 * view to the model once the control is there, and the destructor detaches it.
 */
#include "lists/win/FiltersView_win.h"

#include <windowsx.h>

#include "framework/Document.h"
#include "base/Text.h"
#include "base/win/WinStr.h"
#include "lists/FilterListCommands.h"
#include "tree/win/Artwork_win.h"
#include "res/resource.h"
#include "tree/FolderCommands.h"

namespace qv {

namespace {

constexpr int kAccessImages = 10;
constexpr wchar_t kFiltersClipboardFormat[] = L"QV_FiltersData";

}  // namespace

CAdminViewFilters::CAdminViewFilters(FilterList& list, const IStrings& strings,
                                     std::array<std::int32_t, kFilterColumns>& widths, IFiltersViewSite& site)
    : model_(list), strings_(strings), widths_(widths), site_(site) {
    AddCommands(FilterListTable(model_));
}

CAdminViewFilters::~CAdminViewFilters() {
    model_.SetView(nullptr);
}

// A false return leaves the view unattached to the model: SetView comes last because the
// announcements write to list_. The control starts at zero size and gets its room with WM_SIZE.
bool CAdminViewFilters::Create(FrameWnd& frame, unsigned paneId, bool visible) {
    if (!View::Create(frame, paneId, visible)) return false;
    list_ = CreateWindowExW(0, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                                LVS_SHOWSELALWAYS | LVS_EDITLABELS | LVS_SHAREIMAGELISTS,
                            0, 0, 0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!list_) return false;
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT);
    // The columns come with the list, whatever fills it first: the default filters or a read
    // document's own.
    for (int column = 0; column < int(kFilterColumns); ++column) {
        const std::u16string heading = strings_.Get(IDS_COLUMN_FILTER + static_cast<unsigned>(column));
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        c.fmt = LVCFMT_LEFT;
        c.cx = widths_[static_cast<std::size_t>(column)];
        c.pszText = const_cast<wchar_t*>(W(heading));
        c.iSubItem = column;
        if (ListView_InsertColumn(list_, column, &c) != column) return false;
    }
    // The list shares the image list; the view deletes it.
    icons_ = LoadStripImageList(IDB_FILTER_ACCESS, IDB_FILTER_ACCESS_2X, 16, kAccessImages, RGB(0, 0, 255));
    ListView_SetImageList(list_, icons_, LVSIL_SMALL);
    keys_ = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCEL_FILTERS));
    // The filters' clipboard format is known to the system from the start, though no command of
    // the list uses the clipboard yet.
    RegisterClipboardFormatW(kFiltersClipboardFormat);
    model_.SetView(this);
    return true;
}

void CAdminViewFilters::OnInitialUpdate() {
    SetUp(true);
}

// The first call wins. If SetUp(false) has run for a document that brings its own filters, a later
// OnInitialUpdate finds setUp_ set and does not load the defaults over them. The modified flag is
// cleared last, so that loading the defaults does not leave it set.
void CAdminViewFilters::SetUp(bool defaultFilters) {
    if (setUp_) return;
    setUp_ = true;
    if (defaultFilters) model_.LoadDefaultFilters(false);
    if (Document* doc = GetDocument()) doc->SetModifiedFlag(false);
}

// During a name edit the list's accelerators are off, so that the keys reach the edit box instead
// of running a command. Otherwise the commands go to the parent window.
bool CAdminViewFilters::PreTranslateMessage(MSG& msg) {
    if (model_.EditingLabel() || !keys_) return false;
    return TranslateAcceleratorW(GetParent(hwnd_), keys_, &msg) != 0;
}

void CAdminViewFilters::SaveColumnWidths() {
    // Widths are read only from columns that are there: a missing one would read as 0.
    if (!list_ || Header_GetItemCount(ListView_GetHeader(list_)) != int(kFilterColumns)) return;
    for (int i = 0; i < int(kFilterColumns); ++i) widths_[i] = ListView_GetColumnWidth(list_, i);
}

void CAdminViewFilters::SetRowTexts(std::size_t position) {
    const FilterRow* row = model_.GetFilterRow(position);
    if (!row) return;
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = static_cast<int>(position);
    item.iImage = row->Icon();
    ListView_SetItem(list_, &item);
    // Masks and comments may hold line breaks, which a cell cannot show.
    for (int column = 0; column < int(kFilterColumns); ++column) {
        const std::u16string shown = OneLine(row->texts[static_cast<std::size_t>(column)]);
        ListView_SetItemText(list_, static_cast<int>(position), column, const_cast<wchar_t*>(W(shown)));
    }
}

void CAdminViewFilters::RowInserted(std::size_t position) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(position);
    item.pszText = const_cast<wchar_t*>(L"");
    ListView_InsertItem(list_, &item);
    SetRowTexts(position);
}

void CAdminViewFilters::RowChanged(std::size_t position) {
    SetRowTexts(position);
}

void CAdminViewFilters::RowDeleted(std::size_t position) {
    // Deleting the selected row can make the control report a state change; the flag keeps that
    // from reaching the model as the user's choice.
    fromModel_ = true;
    ListView_DeleteItem(list_, static_cast<int>(position));
    fromModel_ = false;
}

void CAdminViewFilters::ColumnsReset(bool resetWidths) {
    fromModel_ = true;
    ListView_DeleteAllItems(list_);
    fromModel_ = false;
    // widths_ refers to the array kept in the options, so a reset replaces the kept widths too,
    // with 100 pixels per column.
    if (resetWidths) widths_.fill(100);
    // The headings stay (they came with the list); only the widths go back to the kept ones.
    for (int column = 0; column < int(kFilterColumns); ++column)
        ListView_SetColumnWidth(list_, column, widths_[static_cast<std::size_t>(column)]);
}

void CAdminViewFilters::SelectionChanged(std::optional<std::size_t> position, bool showView) {
    if (showView) site_.ShowFiltersView();
    fromModel_ = true;
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (position) {
        const int i = static_cast<int>(*position);
        ListView_SetItemState(list_, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(list_, i, FALSE);
    }
    fromModel_ = false;
}

// Posted rather than sent, so the rename starts after the code that asked for it has returned. The
// position is not passed on.
void CAdminViewFilters::RenameRequested(std::size_t) {
    PostMessageW(hwnd_, WM_COMMAND, ID_FILTER_RENAME, 0);
}

// The list needs the focus before it can open an edit box. ListView_EditLabel sends
// LVN_BEGINLABELEDITW before it returns, and OnNotify refuses the edit unless the model already
// answers EditingLabel with true, so the model must be in that state before it calls here. After a
// refused edit the site is not told of a change.
bool CAdminViewFilters::StartLabelEdit(std::size_t position) {
    SetFocus(list_);
    if (!ListView_EditLabel(list_, static_cast<int>(position))) return false;
    // The editing keys once the control has started the edit.
    site_.LabelEditChanged();
    return true;
}

void CAdminViewFilters::FinishLabelEdit() {
    // Enter in the edit box ends the edit with its text (the list's end-of-edit notification).
    if (HWND edit = ListView_GetEditControl(list_)) SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
}

// Keeps the control from redrawing while rows change; the invalidation on release repaints what
// was not drawn meanwhile. WM_SETREDRAW is a switch, not a counter, so one Freeze(false) ends
// several freezes.
void CAdminViewFilters::Freeze(bool frozen) {
    SendMessageW(list_, WM_SETREDRAW, frozen ? FALSE : TRUE, 0);
    if (!frozen) InvalidateRect(list_, nullptr, TRUE);
}

// Nested waits are counted by the stack: on, on, off leaves one WaitCursor alive. An off without
// an on is ignored.
void CAdminViewFilters::ShowWait(bool on) {
    if (on)
        waits_.push_back(std::make_unique<WaitCursor>());
    else if (!waits_.empty())
        waits_.pop_back();
}

// Returns null without a selection. In the full menu the access menu becomes a submenu, which
// DestroyMenu on the outer menu takes along; in the short form it is itself the result. Either way
// the caller has one handle to destroy.
HMENU CAdminViewFilters::BuildContextMenu(bool full) {
    const std::optional<std::size_t> selected = model_.SelectedFilter();
    if (!selected) return nullptr;
    const FilterRow* row = model_.GetFilterRow(*selected);
    HMENU access = CreatePopupMenu();
    AppendAttributeMenu(access, FillAttributeMenu(*row->item, site_.CurrentUser(), AttrKind::Access),
                        strings_);
    if (!full) return access;
    HMENU menu = CreatePopupMenu();
    const std::u16string accessText = strings_.Get(IDS_MENU_ACCESS);
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(access), W(accessText));
    for (const FolderMenuItem& item : FilterContextMenuItems(model_)) {
        if (item.command == 0)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuText(menu, item.command, strings_, item.stringId, item.enabled);
    }
    return menu;
}

void CAdminViewFilters::ShowContextMenu(POINT screen, FilterMenuPlace place) {
    const std::optional<std::size_t> selected = model_.SelectedFilter();
    if (!selected) return;
    site_.FlushIdleUpdates();
    SetFocus(list_);
    // The caller's point is ignored for the keyboard, since Shift+F10 delivers -1, -1. The menu
    // opens at the lower left corner of the selected row's name instead.
    if (place == FilterMenuPlace::Keyboard) {
        RECT rc{};
        ListView_GetItemRect(list_, static_cast<int>(*selected), &rc, LVIR_LABEL);
        screen = {rc.left, rc.bottom};
        ClientToScreen(list_, &screen);
    }
    HMENU menu = BuildContextMenu(FilterContextMenuIsFull(place));
    // The main window owns the menu: its update handlers set the check marks and states as they do
    // for the menu bar.
    const UINT cmd = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                                                      screen.x, screen.y, 0, GetParent(hwnd_), nullptr));
    DestroyMenu(menu);
    if (cmd) PostMessageW(hwnd_, WM_COMMAND, cmd, 0);
}

LRESULT CAdminViewFilters::OnNotify(NMHDR& hdr) {
    if (hdr.hwndFrom != list_) return 0;
    switch (hdr.code) {
        case LVN_ITEMCHANGED: {
            auto& nm = reinterpret_cast<NMLISTVIEW&>(hdr);
            // Two kinds of report stop here: changes made under fromModel_, and changes without a
            // state part, such as the new icon from SetRowTexts.
            if (fromModel_ || !(nm.uChanged & LVIF_STATE)) return 0;
            // Asked of the control, not taken from nm, because the report may be about the row
            // that lost the selection.
            const int selected = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
            model_.OnSelectionChanged(
                selected < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(selected)));
            return 0;
        }
        case LVN_BEGINLABELEDITW:
            // Only an edit the Rename command started goes ahead.
            return model_.EditingLabel() ? FALSE : TRUE;
        case LVN_ENDLABELEDITW: {
            auto& nm = reinterpret_cast<NMLVDISPINFOW&>(hdr);
            std::optional<std::u16string> text;
            // A null text means that the edit was cancelled and reaches the model as nullopt; a
            // name the user emptied arrives as an empty string instead.
            if (nm.item.pszText) text = U(nm.item.pszText);
            model_.EndRename(text);
            site_.LabelEditChanged();
            return FALSE;  // the model's own announcement sets the text
        }
        case NM_DBLCLK:
            model_.OnDoubleClick();
            return 0;
        case NM_RCLICK: {
            auto& nm = reinterpret_cast<NMITEMACTIVATE&>(hdr);
            LVHITTESTINFO hit{};
            hit.pt = nm.ptAction;
            const int row = ListView_SubItemHitTest(list_, &hit);
            if (row < 0) return 0;
            // The menu is built from the model's selection, so the clicked row is selected first.
            model_.SelectFilter(static_cast<std::size_t>(row), false);
            POINT screen = nm.ptAction;
            ClientToScreen(list_, &screen);
            const bool onName = (hit.flags & LVHT_ONITEMLABEL) != 0 && hit.iSubItem == 0;
            ShowContextMenu(screen, onName ? FilterMenuPlace::NameLabel : FilterMenuPlace::OtherCell);
            return 0;
        }
        default:
            return 0;
    }
}

LRESULT CAdminViewFilters::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<NMHDR*>(lParam));
        case WM_SIZE:
            if (list_) MoveWindow(list_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_SETFOCUS:
            if (list_) SetFocus(list_);
            return 0;
        case WM_CONTEXTMENU: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT rc{};
            GetWindowRect(list_, &rc);
            // A right click on a row is answered by NM_RCLICK, so a point inside the list is left
            // alone here. What remains is the keyboard, with lParam -1, or a point outside the
            // list.
            if (lParam == -1 || !PtInRect(&rc, pt)) ShowContextMenu(pt, FilterMenuPlace::Keyboard);
            return 0;
        }
        case WM_DESTROY:
            // LVS_SHAREIMAGELISTS keeps the control from destroying the image list, so it is freed
            // here.
            if (icons_) ImageList_Destroy(icons_);
            icons_ = nullptr;
            return View::WndProc(msg, wParam, lParam);
        default:
            return View::WndProc(msg, wParam, lParam);
    }
}

}  // namespace qv
