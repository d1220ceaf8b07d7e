#include "app/win/AdminApp_win.h"

#include <commctrl.h>

#include "document/AdminDoc.h"
#include "framework/win/DocTemplate_win.h"
#include "framework/win/ResourceStrings_win.h"
#include "framework/win/WinStr.h"
#include "mainwnd/win/MainFrame_win.h"
#include "res/resource.h"
#include "tree/win/FoldersView_win.h"

namespace qv {

CAdminApp::CAdminApp() : WinApp(LoadResString(AFX_IDS_APP_TITLE)) {
    OnCommand(ID_FILE_NEW, [this] { Template()->OpenDocumentFile(u""); });
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](unsigned id) {
        const std::size_t index = id - ID_FILE_MRU_FILE1;
        if (index >= RecentFiles().Files().size()) return;
        const std::u16string path = RecentFiles().Files()[index];
        if (!OpenFile(path)) {
            // A file that can no longer be opened leaves the list.
            for (std::size_t i = 0; i < RecentFiles().Files().size(); ++i)
                if (RecentFiles().Files()[i] == path) RecentFiles().Remove(i);
        }
    });
    OnUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](CmdUI& ui) {
        ui.Enable(ui.Id() - ID_FILE_MRU_FILE1 < RecentFiles().Files().size());
    });
    OnCommand(ID_APP_EXIT, [this] {
        if (MainFrame() && MainFrame()->Hwnd()) SendMessageW(MainFrame()->Hwnd(), WM_CLOSE, 0, 0);
    });
}

CAdminApp::~CAdminApp() = default;

CAdminDoc* CAdminApp::Document() const {
    return Template() ? static_cast<CAdminDoc*>(Template()->GetDocument()) : nullptr;
}

CMainFrame* CAdminApp::Frame() const { return static_cast<CMainFrame*>(MainFrame()); }

bool CAdminApp::InitInstance() {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_HOTKEY_CLASS};
    InitCommonControlsEx(&icc);
    SetRegistryKey(u"Tessmark");
    LoadStdProfileSettings();

    SetTemplate(std::make_unique<SingleDocTemplate>(
        [this] {
            auto doc = std::make_unique<CAdminDoc>(files_, prompts_, dialogs_);
            wchar_t name[64] = {};
            DWORD size = 64;
            if (GetUserNameW(name, &size)) doc->SetCurrentUserName(U(name));
            return doc;
        },
        [] {
            auto frame = std::make_unique<CMainFrame>();
            if (!frame->CreateMainWindow()) frame.reset();
            return frame;
        },
        [] { return std::make_unique<CAdminViewFolders>(); }));

    const CommandLineInfo cmd = ParseProcessCommandLine();
    if (!Template()->OpenDocumentFile(cmd.fileName) && (cmd.fileName.empty() || !Template()->OpenDocumentFile(u"")))
        return false;
    ShowWindow(MainFrame()->Hwnd(), SW_SHOW);
    UpdateWindow(MainFrame()->Hwnd());
    SetForegroundWindow(MainFrame()->Hwnd());
    return true;
}

int CAdminApp::ExitInstance() {
    const int code = WinApp::ExitInstance();
    if (Template()) Template()->CloseAll();
    return code;
}

bool CAdminApp::OpenFile(const std::u16string& path) { return Template()->OpenDocumentFile(path) != nullptr; }

void CAdminApp::OnFileOpen() {
    CAdminDoc* doc = Document();
    if (!doc) return;
    std::u16string path;
    const std::u16string typeFilter = u"Quorvane Files (*.QVA)|*.qva|" + LoadResString(AFX_IDS_ALLFILTER) + u"|*.*";
    if (!dialogs_.AskOpenPath(LoadResString(AFX_IDS_OPENFILE), typeFilter, doc->PathName(), path)) return;
    OpenFile(path);
}

}  // namespace qv
