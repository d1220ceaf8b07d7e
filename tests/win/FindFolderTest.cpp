// A folder that moved after the document was saved: opening the document asks where it is now, and
// the answer, as the administrator types or browses it, keeps the folder's record.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/win/WinStr.h"
#include "res/resource.h"
#include "support/AppFixture.h"
#include "support/DialogScript.h"

namespace qv::test {
namespace {

using FindFolderOnOpen = AppFixture;

// Types a path into the open-file dialog and confirms it.
DialogScript::Step OpenFile(const std::u16string& path) {
    // The path is captured by value because the step runs later, when the dialog is open. Control
    // 1148 takes the text if the dialog has one, otherwise 1152.
    return [path](HWND d) {
        HWND name = GetDlgItem(d, 1148) ? GetDlgItem(d, 1148) : GetDlgItem(d, 1152);
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(path)));
        // Posted, so that the step returns before the dialog acts on OK and closes.
        PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
}

TEST_F(FindFolderOnOpen, AnAnswerWithAClosingSeparatorKeepsTheFoldersRecord) {
    struct Case {
        const char* what;
        std::u16string answer;
        std::u16string foundAt;
    };
    // Both answers end in a separator that the node's path lacks: "C:\QvFindNew\" has to be found
    // as "C:\QvFindNew", and "C:\" as "C:".
    const Case cases[] = {
        {"a folder typed with its closing backslash", u"C:\\QvFindNew\\", u"C:\\QvFindNew"},
        {"a drive root", u"C:\\", u"C:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder left at the target would make the move below fail.
        RemoveDirectoryW(L"C:\\QvFindNew");
        ASSERT_TRUE(CreateDirectoryW(L"C:\\QvFindOld", nullptr));
        FolderTree& tree = frame->Model().tree;
        FolderNode* old = tree.FindNode(u"C:\\QvFindOld", true);
        ASSERT_NE(old, nullptr);
        // This access value is the record to follow: it is set on the old path and looked for on
        // the node of the answer.
        old->Item().SetUserAttr(0, AccessReadOnly, 0);
        const std::u16string document = prefix.InFolder(prefix.QvaFolder(), u"FindFolder.qva");
        ASSERT_TRUE(doc->OnSaveDocument(document));
        doc->SetModifiedFlag(false);
        // Moved after the save, so the document names a path that is gone from the disk.
        ASSERT_TRUE(MoveFileW(L"C:\\QvFindOld", L"C:\\QvFindNew"));

        DialogScript script;
        std::u16string asked;
        script.Then(OpenFile(document));
        script.Then([&](HWND d) {
            // Read before the answer overwrites it, to check that the dialog asked about the old
            // path.
            asked = DialogScript::Text(d, IDC_FIND_PATH);
            DialogScript::SetText(d, IDC_FIND_PATH, c.answer);
            DialogScript::Click(d, IDOK);
        });
        Command(ID_FILE_OPEN);
        Pump();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.unscripted, 0);
        EXPECT_EQ(asked, u"C:\\QvFindOld");
        FolderNode* found = tree.FindNode(c.foundAt, true);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Item().GetUserAttr(0).access, AccessReadOnly) << "the record is kept";
        // Clears the access again so that the second case does not start with a record left by the
        // first.
        found->Item().SetUserAttr(0, 0, 0);
        doc->SetModifiedFlag(false);
        RemoveDirectoryW(L"C:\\QvFindNew");
        DeleteFileW(W(document));
    }
}

}  // namespace
}  // namespace qv::test
