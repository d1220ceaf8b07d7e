// The application object of the administrator's program.
#pragma once

#include <memory>

#include "framework/win/App_win.h"
#include "framework/win/WinPrompts_win.h"
#include "platform/win/WinFileSystem_win.h"

namespace qv {

class CAdminDoc;
class CMainFrame;

class CAdminApp : public WinApp {
public:
    CAdminApp();
    ~CAdminApp() override;

    bool InitInstance() override;
    int ExitInstance() override;

    CAdminDoc* Document() const;
    CMainFrame* Frame() const;
    IPrompts& Prompts() { return prompts_; }
    IFileSystem& Files() { return files_; }

    // File - Open: the open-file dialog, then the file.
    void OnFileOpen();
    bool OpenFile(const std::u16string& path);

private:
    WinPrompts prompts_;
    WinFileSystem files_;
    WinFileDialogs dialogs_;
};

}  // namespace qv
