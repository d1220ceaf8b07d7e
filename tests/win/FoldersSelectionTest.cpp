// The folder commands act on the node the tree highlights, whatever moved the highlight there:
// the administrator clicks a folder, chooses View > Expand/Compact or collapses an ancestor with the
// mouse, then presses Alt+Enter or a Shift key of the Protect menu.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "base/win/WinStr.h"
#include "res/resource.h"
#include "support/AppFixture.h"
#include "support/DialogInput.h"
#include "support/DialogScript.h"

namespace qv::test {
namespace {

// The fixture makes a folder with one subfolder on disk and finds the model's node for each. Its
// helpers feed mouse and key messages to the tree control through the message loop, so a test can
// compare the node the control highlights with the node a command changed.
class FoldersSelection : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        CreateDirectoryW(L"C:\\QvHighlight", nullptr);
        CreateDirectoryW(L"C:\\QvHighlight\\inner", nullptr);
        tree = frame->FoldersView()->Tree();
        // The folders are created first, because the nodes are looked up by paths that should
        // exist by then. The results of the creation are not checked; the assertion below covers
        // the nodes.
        outer = frame->Model().tree.FindNode(u"C:\\QvHighlight", true);
        inner = frame->Model().tree.FindNode(u"C:\\QvHighlight\\inner", true);
        ASSERT_TRUE(outer && inner);
        Pump();
    }
    void TearDown() override {
        // The application is taken down before its folders are removed, and the inner folder goes
        // first because RemoveDirectoryW takes only an empty one.
        AppFixture::TearDown();
        RemoveDirectoryW(L"C:\\QvHighlight\\inner");
        RemoveDirectoryW(L"C:\\QvHighlight");
    }

    HTREEITEM Item(const FolderNode* node) const { return frame->FoldersView()->ItemOf(*node); }
    // Asks the control for its selection on each call and maps the item back to a node, the
    // reverse of Item().
    FolderNode* Highlighted() const { return frame->FoldersView()->NodeOf(TreeView_GetSelection(tree)); }

    // A left click at a point of the tree, through the program's own message loop.
    void ClickAt(POINT at) {
        // Both messages are queued before the pump, since a tree view handling the press looks for
        // the release itself to tell a click from a drag.
        PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(tree, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        Pump();
    }
    RECT TextRect(HTREEITEM item) {
        // Scrolls the item into view and expands its parents if need be; an item that is not
        // visible has no rectangle, and rc would stay zero. TRUE limits the rectangle to the text.
        TreeView_EnsureVisible(tree, item);
        RECT rc{};
        TreeView_GetItemRect(tree, item, &rc, TRUE);
        return rc;
    }
    void ClickItem(const FolderNode* node) {
        const RECT rc = TextRect(Item(node));
        ClickAt({(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    }
    // The expand button in the item's row, found as the control finds it.
    bool ClickButton(const FolderNode* node) {
        const RECT rc = TextRect(Item(node));
        TVHITTESTINFO hit{};
        // Walks from x = 0 to the left edge of the text at mid-height of the row, testing each
        // pixel. A folder without a button yields no match and the result is false.
        for (hit.pt = {0, (rc.top + rc.bottom) / 2}; hit.pt.x < rc.left; ++hit.pt.x) {
            TreeView_HitTest(tree, &hit);
            if (hit.hItem == Item(node) && (hit.flags & TVHT_ONITEMBUTTON)) {
                ClickAt(hit.pt);
                return true;
            }
        }
        return false;
    }
    // A key pressed with modifiers held, as the program's message loop receives it.
    void PressWith(std::initializer_list<BYTE> held, WPARAM vk) {
        // Two copies: one is changed to show the held keys, the other restores the keyboard
        // afterwards, so a modifier does not leak into the next key.
        BYTE saved[256], state[256];
        GetKeyboardState(saved);
        GetKeyboardState(state);
        bool alt = false;
        for (BYTE k : held) {
            // The high bit of a key's state byte means that the key is down.
            state[k] = 0x80;
            alt = alt || k == VK_MENU;
        }
        SetKeyboardState(state);
        // With Alt held a key arrives as a system key. In 0x20000001, bit 29 says that Alt is down
        // and the low bits give a repeat count of 1.
        PostMessageW(tree, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, alt ? 0x20000001 : 1);
        Pump();
        SetKeyboardState(saved);
    }
    // Alt+Enter; the caption of the Attributes dialog it opens (closed with Cancel).
    std::u16string AttributesCaption() {
        std::u16string caption;
        DialogScript script;
        // The caption is read before Cancel closes the dialog. If no dialog opens, the caption
        // stays empty and the script is reported as not done.
        script.Then([&](HWND d) {
            caption = WindowText(d);
            DialogScript::Click(d, IDCANCEL);
        });
        PressWith({VK_MENU}, VK_RETURN);
        EXPECT_TRUE(script.Done()) << "Alt+Enter opens the Attributes dialog";
        return caption;
    }

    HWND tree = nullptr;
    FolderNode* outer = nullptr;
    FolderNode* inner = nullptr;
};

TEST_F(FoldersSelection, ExpandCompactKeepsTheHighlightOnTheNodeTheCommandsActOn) {
    ClickItem(inner);
    ASSERT_EQ(Highlighted(), inner);
    SendMessageW(frame->Hwnd(), WM_COMMAND, ID_EXPAND_COMPACT, 0);  // View > Expand/Compact
    Pump();
    SaveScreenshot(frame->Hwnd(), "folders-expand-compact-selection");
    ASSERT_NE(Highlighted(), nullptr);
    EXPECT_EQ(Highlighted(), inner) << "the folder selected before stays highlighted";
    EXPECT_EQ(AttributesCaption(), u"Attributes of '" + Highlighted()->Text() + u"'");
    // Taken from the control, so the checks below follow the highlighted node even when the
    // expectation above has failed.
    FolderNode* shown = Highlighted();
    PressWith({VK_SHIFT}, 'R');  // Protect > Access > Read-Only
    EXPECT_EQ(shown->Item().GetUserAttr(0).access, AccessReadOnly);
    for (FolderNode* other : {outer, inner, frame->Model().tree.Computer()}) {
        if (other != shown) {
            EXPECT_EQ(other->Item().GetUserAttr(0).access, 0) << "not highlighted";
        }
    }
}

TEST_F(FoldersSelection, CollapsingAnAncestorWithTheMouseMovesWhatTheCommandsActOn) {
    // Showing the inner item expands the outer folder, which is why the click on the outer button
    // then collapses it.
    ClickItem(inner);
    ASSERT_EQ(Highlighted(), inner);
    ASSERT_TRUE(ClickButton(outer)) << "the folder shows its expand button";
    // Confirms that the click collapsed the folder; otherwise the highlight would have had no
    // reason to move.
    ASSERT_FALSE(TreeView_GetItemState(tree, Item(outer), TVIS_EXPANDED) & TVIS_EXPANDED);
    SaveScreenshot(frame->Hwnd(), "folders-collapsed-ancestor-selection");
    ASSERT_EQ(Highlighted(), outer) << "the control highlights the folder it collapsed";
    EXPECT_EQ(AttributesCaption(), u"Attributes of 'QvHighlight'");
    PressWith({VK_SHIFT}, 'R');
    EXPECT_EQ(outer->Item().GetUserAttr(0).access, AccessReadOnly);
    EXPECT_EQ(inner->Item().GetUserAttr(0).access, 0) << "the folder no longer highlighted";
}

// Chooses an item of the open context menu by the mnemonics of a submenu and of its item, as the
// keyboard does.
struct MenuKeys {
    static inline WPARAM keys[2] = {};
    static inline int stage = 0;
    static inline int ticks = 0;
    // Sends each key once the menu it belongs to is open. One visible menu at stage 0 takes
    // keys[0], two at stage 1 take keys[1], and the tick after that stops the timer and closes
    // what is still open.
    static void CALLBACK Press(HWND, UINT, UINT_PTR id, DWORD) {
        int shown = 0;
        HWND last = nullptr;
        for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
             w = FindWindowExW(nullptr, w, L"#32768", nullptr))
            if (IsWindowVisible(w)) {
                ++shown;
                last = w;
            }
        // The limit of 60 ticks, about three seconds, ends a menu that did not react. Leaving at
        // stage 2 also keeps the index into keys below 2.
        if (++ticks > 60 || stage == 2) {
            KillTimer(nullptr, id);
            if (shown) EndMenu();
            return;
        }
        if (shown == stage + 1) PostMessageW(last, WM_KEYDOWN, keys[stage++], 1);
    }
};

TEST_F(FoldersSelection, EmptyFromTheContextMenuOfAFileHidesIt) {
    HANDLE file = CreateFileW(L"C:\\QvHighlight\\note.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // Closed at once: the file was opened without sharing, and an open handle would block its
    // deletion at the end.
    CloseHandle(file);
    FolderTree& model = frame->Model().tree;
    FolderTree::InsertPos pos;
    // The search fills pos, which the insertion below needs to place the node.
    ASSERT_TRUE(model.FindFileInsertPos(*outer, u"note.txt", pos));
    FolderNode* note = model.InsertFileNode(*outer, pos, u"note.txt");
    ASSERT_NE(note, nullptr);
    Pump();
    ClickItem(note);
    ASSERT_EQ(Highlighted(), note);
    MenuKeys::keys[0] = 'V';  // &Visibility
    MenuKeys::keys[1] = 'E';  // &Empty
    // The timer callback's counters are static and have to be back at zero before it starts.
    MenuKeys::stage = 0;
    MenuKeys::ticks = 0;
    SetTimer(nullptr, 0, 50, &MenuKeys::Press);
    // The context-menu key.
    SendMessageW(frame->FoldersView()->Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree), -1);
    Pump();
    EXPECT_EQ(MenuKeys::stage, 2) << "the menu took both keys";
    EXPECT_EQ(note->Item().GetUserAttr(0).visibility, VisibilityHidden) << "a file cannot look empty: hidden";
    model.DeleteNode(*note);
    // The file must go before TearDown, or the folder would not be empty and could not be removed.
    DeleteFileW(L"C:\\QvHighlight\\note.txt");
}

}  // namespace
}  // namespace qv::test
