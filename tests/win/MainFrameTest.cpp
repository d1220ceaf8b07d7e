/*
 * Checks the main window through its real menus, bars, views and title. The tests use the frame,
 * application and document of the shared fixture, send commands, keys or notifications, and
 * compare what the controls show with the model, the options and the saved profile. Work that the
 * window does from its message loop becomes visible after Pump, so the checks that depend on it
 * follow that call. The small functions at the top read texts back from menus and trees and build
 * key messages. The toolbar pictures are tested without the fixture, pixel by pixel.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Text.h"
#include "base/win/WinStr.h"
#include "mainwnd/FrameBar.h"
#include "mainwnd/win/ToolBar_win.h"
#include "platform/Strings.h"
#include "res/resource.h"
#include "support/AppFixture.h"
#include "support/DialogInput.h"
#include "support/DialogScript.h"

namespace qv::test {
namespace {

// Texts of a menu's items by position, with their ampersands. It serves for the menu bar and for a
// popup alike. A separator has no text and gives an empty string, so an index in the result is
// also the item's position in the menu.
std::vector<std::u16string> Popups(HMENU bar) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(bar, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        texts.push_back(U(text));
    }
    return texts;
}

// The name must include the ampersand, as in "&View". The lookup goes by text because positions
// shift when the Filter menu is added to the bar. Returns null when no item has that name or the
// item opens no submenu.
HMENU PopupNamed(HMENU bar, const std::u16string& name) {
    const std::vector<std::u16string> texts = Popups(bar);
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == name) return GetSubMenu(bar, static_cast<int>(i));
    return nullptr;
}

// Reads the label from the control, not from the model's node, so it shows what the user sees.
std::u16string ItemText(HWND tree, HTREEITEM item) {
    wchar_t text[MAX_PATH] = {};
    TVITEMW tvi{};
    tvi.mask = TVIF_TEXT | TVIF_HANDLE;
    tvi.hItem = item;
    tvi.pszText = text;
    tvi.cchTextMax = MAX_PATH;
    TreeView_GetItem(tree, &tvi);
    return U(text);
}

// Looks at direct children only and returns null when none has that label, which is also the
// result for a node whose children are not in the control yet.
HTREEITEM ChildNamed(HWND tree, HTREEITEM parent, const std::u16string& name) {
    for (HTREEITEM i = TreeView_GetChild(tree, parent); i; i = TreeView_GetNextSibling(tree, i))
        if (ItemText(tree, i) == name) return i;
    return nullptr;
}

// A key message that is handed straight to PreTranslateMessage and never enters the queue. It
// carries a repeat count of 1 but no modifiers; those come from a Held object alive during the
// call.
MSG Key(HWND to, WPARAM vk) {
    return MSG{to, WM_KEYDOWN, vk, 0x00000001, 0, {}};
}

// Presses and releases modifiers for a key sent through the frame's key translation.
class Held {
public:
    // Changes the calling thread's keyboard table, which GetKeyState reads; the high bit, 0x80,
    // means the key is down. The untouched table is saved first so the destructor can put it back.
    explicit Held(std::vector<BYTE> keys) : keys_(std::move(keys)) {
        GetKeyboardState(saved_);
        BYTE state[256];
        GetKeyboardState(state);
        for (BYTE k : keys_) state[k] = 0x80;
        SetKeyboardState(state);
    }
    // Restores the whole table, so the object has to live in a block of its own around the key it
    // modifies. If it lived longer, later keys in the test would count as Ctrl or Shift
    // combinations.
    ~Held() { SetKeyboardState(saved_); }

private:
    std::vector<BYTE> keys_;
    BYTE saved_[256];
};

// Tells whether the value exists. Its data is read but not looked at, so removing the value is
// what counts as off.
bool StealthValue(CAdminApp& app) {
    RegValue value;
    return app.Registry().GetValue(RegRoot::LocalMachine,
                                   u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvane",
                                   u"SystemComponent", value);
}

using MainFrameWindow = AppFixture;

// Walks through the views with the switching commands and checks after each one that the menu bar,
// the Protect menu, the visible window and the radio mark agree on the shown view.
TEST_F(MainFrameWindow, MenusFollowTheShownView) {
    HMENU bar = GetMenu(frame->Hwnd());
    const std::vector<std::u16string> folders{u"&File", u"&View", u"&Protect", u"&Tools", u"&Help"};
    const std::vector<std::u16string> filters{u"&File",    u"&View",  u"Filte&r",
                                              u"&Protect", u"&Tools", u"&Help"};
    struct Step {
        unsigned command;
        ShownView view;
    };
    // With two views, next and previous both lead to the other one, and next from Filters wraps
    // round to Folders. The repeated ID_VIEW_FILTERS checks that choosing the view already shown
    // changes nothing, for instance does not add a second Filter menu.
    const Step steps[] = {{ID_NEXT_VIEW, ShownView::Filters},    {ID_PREV_VIEW, ShownView::Folders},
                          {ID_VIEW_FILTERS, ShownView::Filters}, {ID_VIEW_FILTERS, ShownView::Filters},
                          {ID_VIEW_FOLDERS, ShownView::Folders}, {ID_NEXT_VIEW, ShownView::Filters},
                          {ID_NEXT_VIEW, ShownView::Folders}};
    EXPECT_EQ(Popups(bar), folders);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        Command(s.command);
        EXPECT_EQ(frame->CurrentView(), s.view);
        const bool inFilters = s.view == ShownView::Filters;
        EXPECT_EQ(Popups(bar), inFilters ? filters : folders);
        HMENU protect = PopupNamed(bar, u"&Protect");
        ASSERT_NE(protect, nullptr);
        // The second entry of Protect is swapped along with the view: visibility for folders,
        // attributes for filters.
        EXPECT_EQ(Popups(protect)[1], inFilters ? u"Attri&butes" : u"&Visibility");
        HWND shown = inFilters ? frame->FiltersView()->Hwnd() : frame->FoldersView()->Hwnd();
        HWND hidden = inFilters ? frame->FoldersView()->Hwnd() : frame->FiltersView()->Hwnd();
        EXPECT_TRUE(IsWindowVisible(shown));
        EXPECT_FALSE(IsWindowVisible(hidden));
        EXPECT_EQ(frame->ActiveView()->Hwnd(), shown);
        HMENU view = PopupNamed(bar, u"&View");
        // The marks are brought up to date when a menu is about to open, so that message is sent
        // by hand before the item is read; 1 is the position of View in the bar.
        SendMessageW(frame->Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 1);
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_STATE | MIIM_FTYPE;
        GetMenuItemInfoW(view, inFilters ? ID_VIEW_FILTERS : ID_VIEW_FOLDERS, FALSE, &mii);
        // A bullet instead of a tick needs both parts, the checked state and the radio type.
        EXPECT_TRUE((mii.fState & MFS_CHECKED) && (mii.fType & MFT_RADIOCHECK));
    }
    // A menu pops up: "E&xport working set..." is gone from then on; "&View Bar" stays, as the
    // window has its view bar.
    ASSERT_NE(frame->ViewBar(), nullptr);
    SendMessageW(frame->Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(bar, 0)), 0);
    // GetMenuState gives -1 when no item has the id, which tells a removed item from one that is
    // only greyed. Searching by command also covers the submenus of the bar.
    EXPECT_EQ(GetMenuState(bar, ID_EXPORT_WORKING_SET, MF_BYCOMMAND), UINT(-1));
    EXPECT_NE(GetMenuState(bar, ID_VIEW_VIEW_BAR, MF_BYCOMMAND), UINT(-1));
}

// Checks which keys the frame translates and which it lets through: a true result means the key
// was used up as a command, a false one leaves it to the focused control.
TEST_F(MainFrameWindow, KeysGoThroughTheShownViewsTableThenTheFrames) {
    HWND to = frame->ActiveView()->Hwnd();
    {
        // The braces matter: the modifier is let go at their end, before the next key is built.
        Held ctrl({VK_CONTROL});
        MSG tab = Key(to, VK_TAB);
        EXPECT_TRUE(frame->PreTranslateMessage(tab));
    }
    EXPECT_EQ(frame->CurrentView(), ShownView::Filters) << "Ctrl+Tab";
    {
        Held ctrlShift({VK_CONTROL, VK_SHIFT});
        MSG tab = Key(to, VK_TAB);
        EXPECT_TRUE(frame->PreTranslateMessage(tab));
    }
    EXPECT_EQ(frame->CurrentView(), ShownView::Folders) << "Ctrl+Shift+Tab";

    // Filters view: F2 starts the in-place edit, which leaves only F1 to the frame.
    Command(ID_VIEW_FILTERS);
    // Row 1 is renamed and later moved to row 2, so rows 0 to 2 must exist.
    ASSERT_GT(frame->Model().filters.Count(), 2u);
    frame->Model().filters.SelectFilter(1, false);
    MSG f2 = Key(frame->FiltersView()->List(), VK_F2);
    EXPECT_TRUE(frame->PreTranslateMessage(f2));
    // The label edit is looked for after the queue has been emptied, as the command need not have
    // opened it by the time the key call returns.
    Pump();
    EXPECT_TRUE(frame->Model().filters.EditingLabel());
    HWND edit = ListView_GetEditControl(frame->FiltersView()->List());
    ASSERT_NE(edit, nullptr);
    // While the edit box is open, Delete has to erase text in it. Taken as a command, it would act
    // on the filter instead.
    MSG del = Key(edit, VK_DELETE);
    EXPECT_FALSE(frame->PreTranslateMessage(del)) << "Delete goes to the edit box";
    SetWindowTextW(edit, L"Renamed filter");
    // Return goes straight to the edit box, which ends the edit and keeps the text. The new name
    // is then checked in the model and in the list, since each holds its own copy.
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    EXPECT_FALSE(frame->Model().filters.EditingLabel());
    EXPECT_EQ(frame->Model().filters.GetFilterRow(1)->texts[0], u"Renamed filter");
    wchar_t shown[64] = {};
    ListView_GetItemText(frame->FiltersView()->List(), 1, 0, shown, 64);
    EXPECT_EQ(U(shown), u"Renamed filter");
    EXPECT_TRUE(doc->IsModified());

    // Ctrl+Down moves the filter down (table 130).
    {
        Held ctrl({VK_CONTROL});
        MSG down = Key(frame->FiltersView()->List(), VK_DOWN);
        EXPECT_TRUE(frame->PreTranslateMessage(down));
    }
    // The filter has gone from row 1 to row 2, so its new name is looked up there.
    EXPECT_EQ(frame->Model().filters.GetFilterRow(2)->texts[0], u"Renamed filter");
}

// Covers the list of filters from its headings to its menus: column titles and widths, texts with
// line breaks, the access icon, the two forms of the context menu, the status prompts and the
// saving of the widths.
TEST_F(MainFrameWindow, FiltersViewShowsEightColumnsAndTheAccessIcons) {
    CAdminViewFilters* view = frame->FiltersView();
    ASSERT_NE(view, nullptr);
    HWND list = view->List();
    HWND header = ListView_GetHeader(list);
    ASSERT_EQ(Header_GetItemCount(header), 8);
    for (int i = 0; i < 8; ++i) {
        wchar_t text[64] = {};
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT;
        c.pszText = text;
        c.cchTextMax = 64;
        ListView_GetColumn(list, i, &c);
        // The heading strings have consecutive ids, so column i uses IDS_COLUMN_FILTER + i. A new
        // column needs its string at the matching place, or the later headings shift.
        EXPECT_EQ(U(text), app->Prompts().Strings().Get(IDS_COLUMN_FILTER + unsigned(i)));
        EXPECT_EQ(ListView_GetColumnWidth(list, i), app->Options().columnWidths[std::size_t(i)]);
    }
    const std::size_t rows = frame->Model().filters.Count();
    ASSERT_EQ(std::size_t(ListView_GetItemCount(list)), rows);
    EXPECT_FALSE(doc->IsModified()) << "the first default filters leave the document unmodified";

    // Masks and comments with line breaks show on one line; the filter keeps its breaks.
    {
        // A copy is changed and put back through SetFilterRow, so the list hears of it; writing
        // into the row directly would leave the old cells on the screen.
        FilterTexts texts = frame->Model().filters.GetFilterRow(0)->texts;
        texts[ColComments] = u"first line\r\nsecond line";
        texts[1] = u"*.doc\r\n*.xls";
        ASSERT_TRUE(frame->Model().filters.SetFilterRow(false, 0, nullptr, texts));
        const struct {
            int column;
            const wchar_t* shown;
        } cells[] = {{int(ColComments), L"first line second line"}, {1, L"*.doc *.xls"}};
        // A carriage return and line feed together appear as a single space: "*.doc\r\n*.xls" is
        // shown as "*.doc *.xls".
        for (const auto& cell : cells) {
            wchar_t shown[64] = {};
            ListView_GetItemText(list, 0, cell.column, shown, 64);
            EXPECT_STREQ(shown, cell.shown);
        }
        EXPECT_EQ(frame->Model().filters.GetFilterRow(0)->texts[ColComments], u"first line\r\nsecond line");
    }

    Command(ID_VIEW_FILTERS);
    frame->Model().filters.SelectFilter(0, false);
    Command(ID_PROTECT_NO_ACCESS);
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 0;
    ListView_GetItem(list, &item);
    // The access doubles as the index of the picture, so a filter without access has the value 3
    // in the model and image 3 in the list.
    EXPECT_EQ(item.iImage, 3);
    EXPECT_EQ(frame->Model().filters.GetFilterRow(0)->item->GetUserAttr(0).access, 3);

    // With true the access menu is the first submenu of the full menu; with false its five items
    // are the whole menu. In both cases the caller gets a menu of its own and has to destroy it.
    HMENU full = view->BuildContextMenu(true);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(GetMenuItemCount(full), 8);
    HMENU access = GetSubMenu(full, 0);
    // The default item, drawn bold, marks the access the filter has now.
    EXPECT_EQ(GetMenuDefaultItem(access, FALSE, 0), UINT(ID_PROTECT_NO_ACCESS));
    DestroyMenu(full);
    HMENU only = view->BuildContextMenu(false);
    EXPECT_EQ(GetMenuItemCount(only), 5) << "the access menu alone";
    DestroyMenu(only);

    // Status prompts speak of filters here.
    SendMessageW(frame->Hwnd(), WM_MENUSELECT, MAKEWPARAM(ID_PROTECT_FULL, MF_STRING),
                 reinterpret_cast<LPARAM>(GetMenu(frame->Hwnd())));
    EXPECT_EQ(frame->Status().PaneText(0), u"Allow full access to the files matching the selected filter");
    // Hiding is for folders, so in this view the command has no prompt and the status bar falls
    // back to its idle text.
    SendMessageW(frame->Hwnd(), WM_MENUSELECT, MAKEWPARAM(ID_TOGGLE_HIDDEN, MF_STRING),
                 reinterpret_cast<LPARAM>(GetMenu(frame->Hwnd())));
    EXPECT_EQ(frame->Status().PaneText(0), u"For Help, press F1");

    // The widths as shown go into the options when the window closes.
    ListView_SetColumnWidth(list, 2, 77);
    frame->CloseContents();
    EXPECT_EQ(app->Options().columnWidths[2], 77);
}

// Follows one real folder from the tree model to its item in the control, hides it, and resets it
// with the key of the folders view. Picture, bold text and menu marks must follow each change.
TEST_F(MainFrameWindow, FoldersViewShowsTheTreeAndHiddenFoldersTurnGreyAndBold) {
    const std::wstring folder = L"C:\\QvMainFrameTest";
    CreateDirectoryW(folder.c_str(), nullptr);
    HWND tree = frame->FoldersView()->Tree();
    HTREEITEM root = TreeView_GetRoot(tree);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ItemText(tree, root), frame->Model().tree.Computer()->Text());
    HTREEITEM c = ChildNamed(tree, root, u"C:");
    ASSERT_NE(c, nullptr) << "the computer node is expanded when the view opens";

    FolderNode* node = frame->Model().tree.FindNode(u"C:\\QvMainFrameTest", true);
    ASSERT_NE(node, nullptr);
    HTREEITEM item = frame->FoldersView()->ItemOf(*node);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(ItemText(tree, item), u"QvMainFrameTest");
    frame->Model().tree.SelectNode(node);
    // Selecting goes from the model to the control here; the tree view has to move its own
    // selection along.
    EXPECT_EQ(TreeView_GetSelection(tree), item);

    HMENU menu = frame->FoldersView()->BuildContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 9);
    // The folder has no setting of its own yet, so the default entry is the bold one in the
    // visibility menu.
    EXPECT_EQ(GetMenuDefaultItem(GetSubMenu(menu, 1), FALSE, 0), UINT(ID_PROTECT_VIS_DEFAULT));
    EXPECT_TRUE(GetMenuState(menu, ID_REMOVE_FILE, MF_BYCOMMAND) & MF_GRAYED) << "not a file node";
    DestroyMenu(menu);

    Command(ID_PROTECT_HIDDEN);
    TVITEMW tvi{};
    tvi.mask = TVIF_IMAGE | TVIF_STATE | TVIF_HANDLE;
    tvi.hItem = item;
    // The state mask limits which state bits the control reports; without TVIS_BOLD in it the bold
    // checks would have nothing to go by.
    tvi.stateMask = TVIS_BOLD | TVIS_STATEIMAGEMASK;
    TreeView_GetItem(tree, &tvi);
    EXPECT_EQ(tvi.iImage, 2) << "the grey folder";
    EXPECT_TRUE(tvi.state & TVIS_BOLD);
    EXPECT_EQ(node->Item().GetUserAttr(0).visibility, 3);
    EXPECT_TRUE(doc->IsModified());

    // The menu's update handlers: Hidden checked, Reset enabled with the folder's text.
    HMENU visibility = nullptr;
    HMENU protect = PopupNamed(GetMenu(frame->Hwnd()), u"&Protect");
    visibility = GetSubMenu(protect, 1);
    // The ticks are set when the popup is about to open, so they would still describe an earlier
    // state without this message.
    SendMessageW(frame->Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(visibility), 1);
    EXPECT_TRUE(GetMenuState(visibility, ID_PROTECT_HIDDEN, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(visibility, ID_PROTECT_VISIBLE, MF_BYCOMMAND) & MF_CHECKED);

    // Ctrl+R of the folders view's own table resets it.
    {
        Held ctrl({VK_CONTROL});
        MSG reset = Key(tree, 'R');
        EXPECT_TRUE(frame->PreTranslateMessage(reset));
    }
    // The same structure is used again, with its mask and item handle unchanged, to fetch the
    // picture and the bold bit after the reset.
    TreeView_GetItem(tree, &tvi);
    EXPECT_EQ(tvi.iImage, 0);
    EXPECT_FALSE(tvi.state & TVIS_BOLD);
    RemoveDirectoryW(folder.c_str());
}

// While the tree holds the view's drawing, expansions wait; when the hold ends the control shows
// what the nodes ended up as, and nodes deleted meanwhile are not touched.
TEST_F(MainFrameWindow, ExpansionsWhileDrawingIsHeldAreShownWhenItIsLetGo) {
    FolderTree& model = frame->Model().tree;
    CAdminViewFolders& view = *frame->FoldersView();
    HWND tree = view.Tree();
    // Asks the control, not the node. The two may differ while drawing is held, and that
    // difference is what this test is about.
    auto shownExpanded = [&](FolderNode& node) {
        return (TreeView_GetItemState(tree, view.ItemOf(node), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    };
    FolderNode* c = model.FindNode(u"C:", true);
    FolderNode* windows = model.FindNode(u"C:\\windows", true);
    ASSERT_TRUE(c && windows);
    // The inner folder is closed before the outer one, so both start collapsed whatever state the
    // tree opened in.
    model.Collapse(*windows);
    model.Collapse(*c);
    ASSERT_FALSE(shownExpanded(*c));

    view.HoldDrawing(true);
    model.Expand(*c);
    model.Expand(*windows);
    // Opened and closed again during the hold: the control must end up with the last state, not
    // replay the steps or keep the first one.
    model.Collapse(*windows);
    EXPECT_FALSE(shownExpanded(*c)) << "not while held";
    // Holds are counted. The count goes from 1 to 2 and back to 1 here, so nothing is drawn yet;
    // the next release brings it to 0 and the waiting expansion shows.
    view.HoldDrawing(true);
    view.HoldDrawing(false);
    EXPECT_FALSE(shownExpanded(*c)) << "holds count";
    view.HoldDrawing(false);
    EXPECT_TRUE(shownExpanded(*c));
    EXPECT_FALSE(shownExpanded(*windows));
    EXPECT_TRUE(c->Expanded());

    // The nodes expanded while held go with a new tree before the hold ends.
    view.HoldDrawing(true);
    // This node is noted for the end of the hold, and BuildTree then replaces the tree it belongs
    // to. The release must skip it, because using the old pointer would touch deleted memory.
    model.Expand(*model.FindNode(u"C:\\windows", true));
    model.BuildTree();
    view.HoldDrawing(false);
    FolderNode* computer = model.Computer();
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(shownExpanded(*computer), computer->Expanded());
}

// Follows the button layout through the profile: missing, malformed, empty and customized values,
// then saving and resetting. Setting the size makes the bar read the saved layout again, so each
// case writes the value first and then calls SetToolbarSize.
TEST_F(MainFrameWindow, ToolbarLayoutsAndSizes) {
    CMainTB& bar = frame->ToolBar();
    const FrameBarSpec& spec = MainToolbarSpec();
    // Reads the buttons from the bar at each call, so the same lambda shows the layout before and
    // after a change.
    auto ids = [&] {
        std::vector<unsigned> out;
        for (const ToolButton& b : bar.Buttons()) out.push_back(b.id);
        return out;
    };
    app->Profile().DeleteEntry(u"", u"ToolBar");
    frame->SetToolbarSize(0);
    EXPECT_EQ(ids(), spec.defaultLayout);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> value;
        std::vector<unsigned> shown;
    };
    // The value holds two bytes for each button. No bytes or an odd number of them give the
    // default layout, while a single zero id means a bar left empty on purpose. In the last row
    // three ids are stored, the middle one names no button, and the other two remain in their
    // order.
    const Case cases[] = {
        {"empty value", {}, spec.defaultLayout},
        {"odd length", {0xE7, 0x84, 0x19}, spec.defaultLayout},
        {"one zero", {0, 0}, {}},
        {"unknown id dropped", {0xE7, 0x84, 0x34, 0x12, 0xE9, 0x84}, {ID_TOGGLE_FULL, ID_TOGGLE_READ_ONLY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->Profile().WriteBinary(u"", u"ToolBar", c.value);
        frame->SetToolbarSize(0);
        EXPECT_EQ(ids(), c.shown);
    }
    // Large keeps the customized layout, with 32-pixel pictures in 39-pixel buttons.
    frame->SetToolbarSize(2);
    EXPECT_EQ(ids(), (std::vector<unsigned>{ID_TOGGLE_FULL, ID_TOGGLE_READ_ONLY}));
    // The width is in the low word and the height in the high word. 39 is the 32-pixel picture
    // plus 7 for the border.
    const DWORD size = static_cast<DWORD>(SendMessageW(bar.Hwnd(), TB_GETBUTTONSIZE, 0, 0));
    EXPECT_EQ(LOWORD(size), 39);
    EXPECT_EQ(HIWORD(size), 39);
    EXPECT_EQ(app->Options().toolbarSize, 2u);
    // An emptied bar is saved as one 0; Reset brings back the default and deletes the value.
    bar.Apply({0});
    bar.Save();
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE(app->Profile().GetBinary(u"", u"ToolBar", saved));
    // One id of 0 takes two zero bytes. An empty value could not stand for an empty bar, since it
    // would bring back the default layout at the next read.
    EXPECT_EQ(saved, (std::vector<std::uint8_t>{0, 0}));
    bar.Reset();
    EXPECT_EQ(ids(), spec.defaultLayout);
    EXPECT_FALSE(app->Profile().GetBinary(u"", u"ToolBar", saved));
    Command(ID_TOOLBAR_SMALL);
    // Small pictures are 16 pixels wide, and the same 7 for the border gives 23.
    EXPECT_EQ(LOWORD(SendMessageW(bar.Hwnd(), TB_GETBUTTONSIZE, 0, 0)), 23);
}

// Image `index` of `list` drawn with `flags` over a background of `background`: its pixels.
std::vector<std::uint32_t> Drawn(HIMAGELIST list, int index, int size, COLORREF background, UINT flags) {
    // The negative height puts the top row first. With 32 bits for each pixel the rows need no
    // padding, so size * size values can be copied in one go.
    const BITMAPINFO bi{{sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, size, size};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ImageList_Draw(list, index, dc, 0, 0, flags);
    // GDI may hold drawing calls back in a batch, so they are flushed before the pixels are read
    // directly from memory.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // Copied while the bitmap still exists, as its memory goes away when the bitmap is deleted.
    std::vector<std::uint32_t> out(pixels, pixels + size * size);
    // The old bitmap goes back into the device context first, because a bitmap still selected
    // there cannot be deleted properly.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return out;
}

// The toolbar's pictures made in one step look exactly as the icons added one by one: in colour
// over light and dark, and in the mask the disabled look is drawn from.
TEST(ToolbarPictures, TheStripMatchesTheIconsAddedOneByOne) {
    const std::vector<unsigned>& icons = MainToolbarIcons();
    for (int size : {16, 24, 32}) {
        SCOPED_TRACE(size);
        HIMAGELIST strip = IconStripImageList(icons, size);
        ASSERT_NE(strip, nullptr);
        // Both lists need the same colour depth and a mask; otherwise a difference could come from
        // the format of the list and not from the pictures.
        HIMAGELIST one = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 16, 0);
        for (unsigned id : icons) {
            HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                                       IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
            ASSERT_NE(icon, nullptr);
            // The image list keeps its own copy of the picture, so the icon can be destroyed right
            // away.
            ImageList_AddIcon(one, icon);
            DestroyIcon(icon);
        }
        ASSERT_EQ(ImageList_GetImageCount(strip), static_cast<int>(icons.size()));
        for (int i = 0; i < static_cast<int>(icons.size()); ++i) {
            SCOPED_TRACE(i);
            // A half transparent edge can look right over one colour and wrong over another, so
            // light, dark and a mixed colour are compared.
            for (COLORREF background : {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 128, 255)})
                EXPECT_EQ(Drawn(strip, i, size, background, ILD_NORMAL),
                          Drawn(one, i, size, background, ILD_NORMAL));
            EXPECT_EQ(Drawn(strip, i, size, RGB(255, 255, 255), ILD_MASK),
                      Drawn(one, i, size, RGB(255, 255, 255), ILD_MASK));
        }
        ImageList_Destroy(strip);
        ImageList_Destroy(one);
    }
    // No icon has a picture of 28 pixels: the caller adds the icons one by one, scaled.
    EXPECT_EQ(IconStripImageList(icons, 28), nullptr);
}

// Finds a child window by part of its text, for a dialog whose control ids the test does not know.
// Ampersands are removed first, so "Reset" also matches "&Reset". The first match ends the search,
// whatever the window's class, and null means there was none.
HWND ButtonWithText(HWND dialog, const std::u16string& fragment) {
    struct Search {
        std::u16string fragment;
        HWND found = nullptr;
    } search{fragment};
    EnumChildWindows(
        dialog,
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            std::u16string text = WindowText(h);
            std::erase(text, u'&');
            if (text.find(s->fragment) != std::u16string::npos) {
                s->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The prompts for toolbar buttons come from the same texts as the menu's, so they change with the
// shown view and fall back to the idle text when the pointer leaves.
TEST_F(MainFrameWindow, ButtonsUnderThePointerShowTheirStatusPrompt) {
    HWND bar = frame->ToolBar().Hwnd();
    // Builds the notification a toolbar sends when the button under the pointer changes, so the
    // test needs no real mouse movement.
    auto hover = [&](unsigned id, DWORD flags) {
        NMTBHOTITEM nm{};
        nm.hdr.hwndFrom = bar;
        nm.hdr.idFrom = ID_VIEW_TOOLBAR;
        nm.hdr.code = TBN_HOTITEMCHANGE;
        nm.idNew = static_cast<int>(id);
        nm.dwFlags = flags;
        SendMessageW(frame->Hwnd(), WM_NOTIFY, ID_VIEW_TOOLBAR, reinterpret_cast<LPARAM>(&nm));
    };
    hover(ID_TOGGLE_HIDDEN, HICF_MOUSE);
    EXPECT_EQ(frame->Status().PaneText(0), u"Hide contents of the selected folder and the folder itself");
    Command(ID_VIEW_FILTERS);
    hover(ID_TOGGLE_FULL, HICF_MOUSE);
    EXPECT_EQ(
        frame->Status().PaneText(0),
        u"Allow full access to the files matching the selected filter, or return to the default access");
    hover(0, HICF_LEAVING);
    EXPECT_EQ(frame->Status().PaneText(0), u"For Help, press F1");
}

TEST_F(MainFrameWindow, CustomizeDialogResetsToTheDefaultLayoutAndSavesOnClosing) {
    CMainTB& bar = frame->ToolBar();
    // A layout of one button is saved first, so the default layout found at the end can only come
    // from Reset in the dialog.
    bar.Apply({ID_TOGGLE_FULL});
    bar.Save();
    DialogScript script;
    script.Then([](HWND d) {
        HWND reset = ButtonWithText(d, u"Reset");
        if (!reset) {
            std::string texts;
            // Without a Reset button the texts of the child windows go into the failure message.
            // The dialog is then cancelled, since it would otherwise stay open and the command
            // would not return.
            for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                texts += ToUtf8(WindowText(c)) + "|";
            ADD_FAILURE() << ToUtf8(WindowText(d)) << ": " << texts;
            DialogScript::Click(d, IDCANCEL);
            return;
        }
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(reset), BN_CLICKED),
                     reinterpret_cast<LPARAM>(reset));
        HWND close = ButtonWithText(d, u"Close");
        // A failed ASSERT leaves this lambda only, not the test, so the checks after the command
        // still run.
        ASSERT_NE(close, nullptr);
        DialogScript::Click(d, GetDlgCtrlID(close));
    });
    Command(ID_CUSTOMIZE_TOOLBAR);
    EXPECT_TRUE(script.Done());
    std::vector<unsigned> ids;
    for (const ToolButton& b : bar.Buttons()) ids.push_back(b.id);
    EXPECT_EQ(ids, MainToolbarSpec().defaultLayout);
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE(app->Profile().GetBinary(u"", u"ToolBar", saved)) << "closing the dialog saves the layout";
    // Two bytes are stored for each button, so the size of the saved value gives the number of
    // buttons.
    EXPECT_EQ(saved.size(), 2 * MainToolbarSpec().defaultLayout.size());
}

// Start-up restores the bars before the window first shows.
TEST_F(MainFrameWindow, ABarShownWhileTheWindowIsHiddenHasItsRoomOnceItShows) {
    HWND main = frame->Hwnd();
    ShowWindow(main, SW_HIDE);
    Command(ID_VIEW_USER_LIST);
    // The bar counts as shown although its parent is hidden. IsWindowVisible would say no here, so
    // the frame must not work out the bar's room from it.
    ASSERT_TRUE(frame->BarVisible(ID_VIEW_USER_LIST));
    ShowWindow(main, SW_SHOW);
    RECT placed{};
    GetWindowRect(main, &placed);
    // Ten pixels more in each direction bring a size message, and with it a new layout, while the
    // window is visible.
    SetWindowPos(main, nullptr, 0, 0, placed.right - placed.left + 10, placed.bottom - placed.top + 10,
                 SWP_NOMOVE | SWP_NOZORDER);
    // The rectangle is passed as two points, turned from screen to client coordinates, so that
    // positions inside the window can be compared.
    auto rectIn = [&](HWND w) {
        RECT rc{};
        GetWindowRect(w, &rc);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    };
    const RECT toolbar = rectIn(GetDlgItem(main, ID_VIEW_TOOLBAR));
    const RECT users = rectIn(frame->UserListBar().Hwnd());
    EXPECT_GT(users.bottom - users.top, 0);
    // The stack from top to bottom is toolbar, user list, view, each starting where the one above
    // it ends. A gap or an overlap shows up as unequal edges.
    EXPECT_EQ(users.top, toolbar.bottom);
    EXPECT_EQ(rectIn(frame->FoldersView()->Hwnd()).top, users.bottom)
        << "the view starts below the user list";
    RECT combo = rectIn(frame->UserListBar().Combo());
    EXPECT_LE(combo.bottom, users.bottom) << "the combo box fits in its bar";
}

// Covers the switches of the bars and what depends on them: Tab between the view and the user
// list, the choice of the current user and the context menu of the toolbar.
TEST_F(MainFrameWindow, BarsShowAndHideAndTabMovesTheFocus) {
    EXPECT_TRUE(frame->BarVisible(ID_VIEW_TOOLBAR));
    EXPECT_FALSE(frame->BarVisible(ID_VIEW_USER_LIST)) << "hidden at first";
    CmdUI tab(ID_SWITCH_FOCUS);
    frame->UpdateItem(tab);
    EXPECT_FALSE(tab.IsEnabled()) << "Tab needs the user list";
    Command(ID_VIEW_USER_LIST);
    EXPECT_TRUE(frame->BarVisible(ID_VIEW_USER_LIST));
    // A second object is used for the second question, so nothing of the first answer is carried
    // over.
    CmdUI tab2(ID_SWITCH_FOCUS);
    frame->UpdateItem(tab2);
    EXPECT_TRUE(tab2.IsEnabled());
    // The focus has to start in the tree, because the command moves it to whichever of the two
    // does not have it: tree to combo box, then back.
    SetFocus(frame->FoldersView()->Tree());
    Command(ID_SWITCH_FOCUS);
    EXPECT_EQ(GetFocus(), frame->UserListBar().Combo());
    Command(ID_SWITCH_FOCUS);
    EXPECT_EQ(GetFocus(), frame->FoldersView()->Tree());

    // The combo box selects the user.
    ASSERT_TRUE(frame->Model().users.AppendUser(u"bob", 1, {}));
    frame->UserListBar().UsersChanged();
    // Default and bob make two lines.
    EXPECT_EQ(SendMessageW(frame->UserListBar().Combo(), CB_GETCOUNT, 0, 0), 2);
    SendMessageW(frame->UserListBar().Combo(), CB_SETCURSEL, 1, 0);
    SendMessageW(frame->Hwnd(), WM_COMMAND, MAKEWPARAM(IDC_USER_LIST, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(frame->UserListBar().Combo()));
    EXPECT_EQ(frame->Model().users.CurrentUser(), 1);

    HMENU menu = frame->BuildBarsMenu(BarKind::MainToolbar);
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
    // GetMenuItemID gives -1 for an item that opens a submenu, here the button sizes, and 0 for a
    // separator.
    EXPECT_EQ(ids,
              (std::vector<UINT>{UINT(-1), ID_CUSTOMIZE_TOOLBAR, ID_TOOLBAR_DOCK_TOP, ID_TOOLBAR_DOCK_BOTTOM,
                                 ID_TOOLBAR_DOCK_LEFT, ID_TOOLBAR_DOCK_RIGHT, 0, ID_VIEW_TOOLBAR,
                                 ID_VIEW_STATUS_BAR, ID_VIEW_VIEW_BAR, ID_VIEW_USER_LIST}));
    EXPECT_TRUE(GetMenuState(menu, ID_VIEW_USER_LIST, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(GetSubMenu(menu, 0), ID_TOOLBAR_SMALL, MF_BYCOMMAND) & MF_CHECKED);
    DestroyMenu(menu);

    for (unsigned id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_USER_LIST}) {
        SCOPED_TRACE(id);
        // The state is taken as found, so the loop works for bars that are shown and for those
        // that are hidden; switching twice must lead back to it.
        const bool before = frame->BarVisible(id);
        Command(id);
        EXPECT_NE(frame->BarVisible(id), before);
        Command(id);
        EXPECT_EQ(frame->BarVisible(id), before);
    }
}

// Checks the bar at the left edge: its two buttons, its place in the layout, a click on it, its
// context menu, and that hiding it gives the room to the view and is remembered.
TEST_F(MainFrameWindow, ViewBarSwitchesViewsAndIsShownOrHiddenAsLeft) {
    ASSERT_NE(frame->ViewBar(), nullptr);
    // Bars carry the id of their menu command as child window id, so the same number finds the
    // window and switches it.
    HWND bar = GetDlgItem(frame->Hwnd(), ID_VIEW_VIEW_BAR);
    ASSERT_EQ(bar, frame->ViewBar()->Hwnd());
    ASSERT_TRUE(frame->BarVisible(ID_VIEW_VIEW_BAR)) << "shown at first";
    ASSERT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 2);
    TBBUTTON first{}, second{};
    SendMessageW(bar, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageW(bar, TB_GETBUTTON, 1, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(first.idCommand, ID_VIEW_FOLDERS);
    EXPECT_EQ(second.idCommand, ID_VIEW_FILTERS);
    EXPECT_EQ(WindowText(bar), u"View Bar");

    // On the left, between the toolbar and the status bar, with the shown view to its right.
    auto rectIn = [&](HWND w) {
        RECT rc{};
        GetWindowRect(w, &rc);
        MapWindowPoints(nullptr, frame->Hwnd(), reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    };
    const RECT barRect = rectIn(bar);
    const RECT toolbarRect = rectIn(GetDlgItem(frame->Hwnd(), ID_VIEW_TOOLBAR));
    const RECT viewRect = rectIn(frame->FoldersView()->Hwnd());
    EXPECT_EQ(barRect.left, 0);
    EXPECT_EQ(barRect.top, toolbarRect.bottom);
    EXPECT_EQ(viewRect.left, barRect.right);
    EXPECT_EQ(viewRect.top, barRect.top);
    // The buttons stand in a column, each as wide as a 32-pixel picture and its border.
    RECT b0{}, b1{};
    SendMessageW(bar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&b0));
    SendMessageW(bar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&b1));
    // Equal left edges and a second button that starts at or below the end of the first make a
    // column.
    EXPECT_EQ(b1.left, b0.left);
    EXPECT_GE(b1.top, b0.bottom);
    EXPECT_LE(b0.right - b0.left, barRect.right - barRect.left);
    EXPECT_GE(b0.right - b0.left, 32 + 7);

    // A click on the Filters button shows the filters; the button of the shown view is checked.
    Pump();
    EXPECT_TRUE(SendMessageW(bar, TB_ISBUTTONCHECKED, ID_VIEW_FOLDERS, 0));
    // The middle of the second button. The toolbar takes press and release at the same point as a
    // click and sends the command itself.
    const POINT at{(b1.left + b1.right) / 2, (b1.top + b1.bottom) / 2};
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    Pump();
    EXPECT_EQ(frame->CurrentView(), ShownView::Filters);
    EXPECT_TRUE(SendMessageW(bar, TB_ISBUTTONCHECKED, ID_VIEW_FILTERS, 0));
    EXPECT_FALSE(SendMessageW(bar, TB_ISBUTTONCHECKED, ID_VIEW_FOLDERS, 0));
    EXPECT_EQ(rectIn(frame->FiltersView()->Hwnd()).left, barRect.right);

    // Its context menu holds the bar switches, its own checked.
    HMENU menu = frame->BuildBarsMenu(BarKind::ViewBar);
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
    // This bar offers no sizes, customizing or docking, so its menu has just the four switches.
    EXPECT_EQ(ids,
              (std::vector<UINT>{ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_VIEW_BAR, ID_VIEW_USER_LIST}));
    EXPECT_TRUE(GetMenuState(menu, ID_VIEW_VIEW_BAR, MF_BYCOMMAND) & MF_CHECKED);
    DestroyMenu(menu);

    // "&View Bar" hides it: the view takes the left edge; the menu item follows.
    Command(ID_VIEW_VIEW_BAR);
    EXPECT_FALSE(frame->BarVisible(ID_VIEW_VIEW_BAR));
    EXPECT_EQ(rectIn(frame->FiltersView()->Hwnd()).left, 0);
    CmdUI item(ID_VIEW_VIEW_BAR);
    frame->UpdateItem(item);
    EXPECT_EQ(item.Check(), 0);

    // The hidden bar is remembered with the other bars.
    frame->SaveWindowState();
    // The view bar is the fourth entry. Its side is stored although it is hidden, so it comes back
    // in the same place.
    const std::vector<BarState> saved = ReadBarState(app->Profile(), DefaultBarStates(true), BarMayDock);
    EXPECT_EQ(saved[3], (BarState{ID_VIEW_VIEW_BAR, false, DockSide::Left}));
}

// The title is brought up to date while messages are pumped. TitleSets counts how often it was
// really written, so pumping without a change must leave the count alone.
TEST_F(MainFrameWindow, TitleIsSetOnlyWhenItChanges) {
    Pump();
    // Counted after a first Pump, so the title written at the start is not taken for a change.
    const int sets = frame->TitleSets();
    Pump();
    Pump();
    EXPECT_EQ(frame->TitleSets(), sets);
    doc->SetModifiedFlag(true);
    Pump();
    EXPECT_EQ(frame->TitleSets(), sets + 1);
    const std::u16string title = WindowText(frame->Hwnd());
    EXPECT_EQ(title.rfind(u"Quorvane - ", 0), 0u);
    // A modified document ends the title with a space and a star; clearing the flag must take the
    // star away again.
    EXPECT_EQ(title.substr(title.size() - 2), u" *");
    Pump();
    EXPECT_EQ(frame->TitleSets(), sets + 1);
    doc->SetModifiedFlag(false);
    Pump();
    EXPECT_EQ(WindowText(frame->Hwnd()).find(u'*'), std::u16string::npos);
}

// A saved rectangle is used as it is when it lies on a monitor and is otherwise moved or shrunk
// into the work area, so the window cannot come up out of reach.
TEST_F(MainFrameWindow, SavedPlacementIsKeptOnAMonitor) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(frame->Hwnd(), MONITOR_DEFAULTTOPRIMARY), &mi);
    const RECT work = mi.rcWork;
    struct Case {
        const char* name;
        RECT saved;
        RECT want;
    };
    const int w = work.right - work.left, h = work.bottom - work.top;
    // The second window keeps its size of 400 by 300 and is centred: a work area of 1920 by 1040
    // at 0, 0 gives left 760, top 370, right 1160 and bottom 670. The third is too large in both
    // directions, so it becomes the work area less 10 pixels on each side.
    const Case cases[] = {
        {"on the monitor", {20, 30, 520, 430}, {20, 30, 520, 430}},
        {"on a monitor that is gone",
         {5000, 5000, 5400, 5300},
         {work.left + (w - 400) / 2, work.top + (h - 300) / 2, work.left + (w - 400) / 2 + 400,
          work.top + (h - 300) / 2 + 300}},
        {"larger than the work area",
         {-9000, 0, -9000 + w + 500, h + 500},
         {work.left + 10, work.top + 10, work.right - 10, work.bottom - 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The four values are edges, not a position with a width and height.
        app->Profile().WriteInt(u"Frame Window", u"Left", c.saved.left);
        app->Profile().WriteInt(u"Frame Window", u"Top", c.saved.top);
        app->Profile().WriteInt(u"Frame Window", u"Right", c.saved.right);
        app->Profile().WriteInt(u"Frame Window", u"Bottom", c.saved.bottom);
        frame->RestorePlacement();
        RECT got{};
        GetWindowRect(frame->Hwnd(), &got);
        EXPECT_EQ(got.left, c.want.left);
        EXPECT_EQ(got.top, c.want.top);
        EXPECT_EQ(got.right, c.want.right);
        EXPECT_EQ(got.bottom, c.want.bottom);
    }
}

// The placement the window saves is the one it restores, for a window left normal, maximized or
// minimized. (Wine's work area is the whole virtual desktop; the turn from workspace coordinates
// beside a taskbar is the native tests' FramePlacement case.)
TEST_F(MainFrameWindow, TheSavedPlacementIsRestoredWhereTheWindowWas) {
    // show is the state the window is left in, savedShow the number expected in the profile: 0 for
    // normal, 1 for minimized and 2 for maximized.
    struct Case {
        const char* name;
        int show;
        int savedShow;
    };
    for (const Case& c : {Case{"normal", SW_SHOWNORMAL, 0}, Case{"maximized", SW_SHOWMAXIMIZED, 2},
                          Case{"minimized", SW_SHOWMINIMIZED, 1}}) {
        SCOPED_TRACE(c.name);
        ShowWindow(frame->Hwnd(), SW_SHOWNORMAL);
        SetWindowPos(frame->Hwnd(), nullptr, 150, 120, 600, 420, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT placed{};
        // Taken while the window is still normal. A maximized or minimized window must save this
        // rectangle and not the one it covers at that moment.
        GetWindowRect(frame->Hwnd(), &placed);
        ShowWindow(frame->Hwnd(), c.show);
        frame->SavePlacement();
        EXPECT_EQ(ReadPlacement(app->Profile()).show, c.savedShow);
        // Somewhere else, then back where it was saved, as at the next start.
        ShowWindow(frame->Hwnd(), SW_SHOWNORMAL);
        // Moved away first, because a RestorePlacement that did nothing would otherwise pass.
        SetWindowPos(frame->Hwnd(), nullptr, 300, 200, 500, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        frame->RestorePlacement();
        RECT got{};
        GetWindowRect(frame->Hwnd(), &got);
        EXPECT_EQ(got.left, placed.left);
        EXPECT_EQ(got.top, placed.top);
        EXPECT_EQ(got.right, placed.right);
        EXPECT_EQ(got.bottom, placed.bottom);
    }
}

// The rectangle of a child in the frame's client coordinates. The last argument is 2 because a
// RECT is passed as two points.
RECT InFrame(HWND frame, HWND child) {
    RECT rc{};
    GetWindowRect(child, &rc);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

TEST_F(MainFrameWindow, TheToolbarAndTheUserListDockAtTheBottomFromTheirMenusAndKeepTheSide) {
    // The user list is hidden at first and would take up no room in the layout checked below.
    frame->ShowBar(ID_VIEW_USER_LIST, true);
    // The order decides the result: the toolbar is docked first and ends up on the status bar,
    // then the user list comes to lie above it.
    for (const BarKind bar : {BarKind::MainToolbar, BarKind::UserListBar}) {
        HMENU menu = frame->BuildBarsMenu(bar);
        const unsigned bottom =
            bar == BarKind::MainToolbar ? ID_TOOLBAR_DOCK_BOTTOM : ID_USER_LIST_DOCK_BOTTOM;
        const unsigned top = bar == BarKind::MainToolbar ? ID_TOOLBAR_DOCK_TOP : ID_USER_LIST_DOCK_TOP;
        EXPECT_EQ(GetMenuState(menu, top, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
        EXPECT_EQ(GetMenuState(menu, bottom, MF_BYCOMMAND) & MF_CHECKED, 0u);
        DestroyMenu(menu);
        // Chosen from the menu, the command comes posted.
        PostMessageW(frame->Hwnd(), WM_COMMAND, bottom, 0);
        Pump();
    }
    HWND toolbar = GetDlgItem(frame->Hwnd(), ID_VIEW_TOOLBAR);
    HWND users = GetDlgItem(frame->Hwnd(), ID_VIEW_USER_LIST);
    HWND status = GetDlgItem(frame->Hwnd(), ID_VIEW_STATUS_BAR);
    const RECT t = InFrame(frame->Hwnd(), toolbar), u = InFrame(frame->Hwnd(), users),
               s = InFrame(frame->Hwnd(), status);
    EXPECT_EQ(t.bottom, s.top) << "the toolbar sits on the status bar";
    EXPECT_EQ(u.bottom, t.top) << "the user list above it";
    RECT view{};
    GetWindowRect(frame->ActiveView()->Hwnd(), &view);
    MapWindowPoints(nullptr, frame->Hwnd(), reinterpret_cast<POINT*>(&view), 2);
    EXPECT_EQ(view.bottom, u.top) << "the view fills what is above";
    // Repaints the window with its children at once, so the picture does not show the bars where
    // they were before.
    RedrawWindow(frame->Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SaveScreenshot(frame->Hwnd(), "bars-docked-at-the-bottom");
    HMENU menu = frame->BuildBarsMenu(BarKind::UserListBar);
    EXPECT_EQ(GetMenuState(menu, ID_USER_LIST_DOCK_BOTTOM, MF_BYCOMMAND) & MF_CHECKED,
              static_cast<UINT>(MF_CHECKED));
    DestroyMenu(menu);

    // The sides are kept with the bars' state, where the next start reads them.
    frame->SaveWindowState();
    // Looked up by id and not by position, so the check does not depend on the order in which the
    // bars are stored.
    for (const BarState& b :
         ReadBarState(app->Profile(), DefaultBarStates(frame->ViewBar() != nullptr), BarMayDock))
        if (b.id == ID_VIEW_TOOLBAR || b.id == ID_VIEW_USER_LIST) {
            EXPECT_EQ(b.side, DockSide::Bottom) << b.id;
        }
}

// The tip's text is read from the tooltip control, and its show and hide notifications are
// imitated, so no waiting with a real pointer is needed.
TEST_F(MainFrameWindow, TheUserListComboBoxHasItsToolTipAndStatusPrompt) {
    CUserListBar& bar = frame->UserListBar();
    HWND tip = bar.ToolTip();
    ASSERT_NE(tip, nullptr);
    wchar_t text[80] = {};
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    // A tool is found by its owner window together with its id, and here the id is the handle of
    // the combo box. Both must match what was registered, or the text stays empty.
    ti.hwnd = bar.Hwnd();
    ti.uId = reinterpret_cast<UINT_PTR>(bar.Combo());
    ti.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(U(text), u"User List");
    // While the tip shows, the status bar shows the combo box's prompt.
    auto notify = [&](UINT code) {
        // The notification goes to the bar, the tip's owner, while the prompt appears in the
        // frame's status bar, so the bar has to pass it on.
        NMHDR hdr{tip, 0, code};
        SendMessageW(bar.Hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
    };
    notify(TTN_SHOW);
    EXPECT_EQ(frame->Status().PaneText(0), u"User List");
    notify(TTN_POP);
    EXPECT_EQ(frame->Status().PaneText(0), u"For Help, press F1");
}

// The refusal comes back at once. The script is set up after it, so the explaining message box has
// to appear later, during Pump, and not while Windows waits for the answer.
TEST_F(MainFrameWindow, EndOfSessionIsRefusedAndExplained) {
    EXPECT_EQ(SendMessageW(frame->Hwnd(), WM_QUERYENDSESSION, 0, 0), FALSE);
    DialogScript script;
    script.Then([](HWND box) {
        EXPECT_EQ(DialogScript::MessageText(box), u"You must exit Quorvane before ending Windows session.");
        DialogScript::Click(box, IDOK);
    });
    Pump();
    EXPECT_TRUE(script.Done());
}

// Goes through the three answers to the save question. Each refuses the end of the session; they
// differ in whether the document is saved and whether the explanation follows.
TEST_F(MainFrameWindow, EndOfSessionWithAModifiedDocumentOffersToSaveItFirst) {
    struct Case {
        const char* name;
        int answer;
        bool explained;  // 7044 follows
        bool modifiedAfter;
    };
    // Yes saves, so the document is no longer modified; No leaves it modified; both are followed
    // by the explanation. Cancel ends the matter there, with the document still modified.
    for (const Case& c : {Case{"Yes", IDYES, true, false}, Case{"No", IDNO, true, true},
                          Case{"Cancel", IDCANCEL, false, true}}) {
        SCOPED_TRACE(c.name);
        // With a path the document can be saved directly. Without one, Yes would need a file name
        // and with it a dialog the script does not expect.
        ASSERT_FALSE(doc->PathName().empty());
        doc->SetModifiedFlag(true);
        DialogScript script;
        script.Then([&](HWND box) {
            EXPECT_NE(DialogScript::MessageText(box).find(u"Save changes to"), std::u16string::npos);
            DialogScript::Click(box, c.answer);
        });
        if (c.explained)
            script.Then([](HWND box) {
                EXPECT_EQ(DialogScript::MessageText(box),
                          u"You must exit Quorvane before ending Windows session.");
                DialogScript::Click(box, IDOK);
            });
        EXPECT_EQ(SendMessageW(frame->Hwnd(), WM_QUERYENDSESSION, 0, 0), FALSE) << "the session may not end";
        Pump();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.unscripted, 0);
        EXPECT_EQ(doc->IsModified(), c.modifiedAfter);
    }
    // The last row leaves the document modified, so the flag is cleared before the fixture closes
    // it.
    doc->SetModifiedFlag(false);
}

// Turns stealth mode on and off again. On, the offered path is hidden for the Default user and the
// registry value appears; off, both are taken back.
TEST_F(MainFrameWindow, StealthModeHidesItsPathsForEveryoneAfterTheQuestion) {
    std::vector<std::u16string> offered;
    // Stands in for the dialog. enable comes in as the state proposed to the user, true while the
    // mode is off, and returning true counts as OK.
    frame->stealthDialog = [&](HWND, bool& enable, const std::vector<std::u16string>& paths) {
        offered = paths;
        EXPECT_TRUE(enable);
        return true;
    };
    // Switched off so that the test can show this question being asked all the same; the option is
    // set back after the command.
    app->Options().appOptions.Set(AppOpt::AdvisorOff, true);
    DialogScript script;
    script.Then([](HWND d) {
        EXPECT_EQ(DialogScript::Text(d, IDC_ADVISOR_TEXT), CompiledStrings().Get(IDP_ADV_STEALTH_MODE));
        DialogScript::Click(d, IDYES);
    });
    // Starts from the filters, so the later check for the folders view shows that the command
    // itself changed the view.
    Command(ID_VIEW_FILTERS);
    Command(ID_STEALTH_MODE);
    app->Options().appOptions.Set(AppOpt::AdvisorOff, false);
    EXPECT_TRUE(script.Done()) << "asked even with the advisor off";
    ASSERT_GE(offered.size(), 2u);
    EXPECT_EQ(frame->CurrentView(), ShownView::Folders);
    // The first offered path is looked up in the tree to see that hiding reached the model.
    FolderNode* home = frame->Model().tree.FindNode(offered[0], false);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->Item().GetUserAttr(0).visibility, 3);
    EXPECT_TRUE(StealthValue(*app));

    // Disabling asks nothing more and gives the paths their default back.
    frame->stealthDialog = [](HWND, bool& enable, const std::vector<std::u16string>&) {
        enable = false;
        return true;
    };
    Command(ID_STEALTH_MODE);
    // 0 is the default again, in place of the 3 for hidden.
    EXPECT_EQ(home->Item().GetUserAttr(0).visibility, 0);
    EXPECT_FALSE(StealthValue(*app));
}

}  // namespace
}  // namespace qv::test
