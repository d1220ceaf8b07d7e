// The application object: message loop with idle processing, the profile under the maker's key,
// the recent-file list, the command line, posting commands, and the wait cursor.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "framework/CmdTarget.h"
#include "framework/CommandLine.h"
#include "framework/Profile.h"
#include "framework/RecentFiles.h"

namespace qv {

class FrameWnd;
class SingleDocTemplate;

class WinApp : public CmdTarget {
public:
    // `appName` names the profile key (HKCU\Software\<registry key>\<appName>).
    explicit WinApp(std::u16string appName);
    ~WinApp() override;

    // The one application object of the process (created by the program's entry point or a test).
    static WinApp* Current();

    virtual bool InitInstance() { return true; }
    virtual int ExitInstance();

    // Runs the message loop until WM_QUIT; returns ExitInstance()'s result.
    int Run();
    // Dispatches every message that is waiting, then runs the idle handler until it is done.
    // Returns false when WM_QUIT was seen. For tests and for flushing work posted by commands.
    bool PumpWaitingMessages();
    // Called with counts 0, 1, 2, ... while no message is waiting; true asks for another call.
    virtual bool OnIdle(long count);
    // Gives the main window its accelerators before a message is dispatched.
    virtual bool PreTranslateMessage(MSG& msg);

    HINSTANCE Instance() const { return instance_; }
    FrameWnd* MainFrame() const { return mainFrame_; }
    void SetMainFrame(FrameWnd* frame) { mainFrame_ = frame; }
    SingleDocTemplate* Template() const { return template_.get(); }
    void SetTemplate(std::unique_ptr<SingleDocTemplate> t);

    const std::u16string& AppName() const { return appName_; }
    // The framework profile lives under HKCU\Software\<key>\<appName>.
    void SetRegistryKey(const std::u16string& key);
    IProfile& Profile();
    RecentFileList& RecentFiles() { return recentFiles_; }
    void LoadStdProfileSettings();
    void SaveStdProfileSettings();

    // Opens a file as the document (a file dropped on the main window, one on the command line).
    // False when it could not be opened; the document has then said why.
    virtual bool OpenDocumentFile(const std::u16string& path);

    // The process's command line, or the one SetCommandLine gave (tests start the program with one).
    CommandLineInfo ParseProcessCommandLine() const;
    void SetCommandLine(std::u16string commandLine) { commandLine_ = std::move(commandLine); }

    // Posts a command to the main window, as a menu choice would send it.
    void PostCommand(unsigned id) const;

    bool RouteCommand(unsigned id, unsigned code) override { return HandleCommand(id, code); }

    int exitCode = 0;

private:
    bool DispatchOne(MSG& msg);
    static bool IsIdleMessage(const MSG& msg);

    std::u16string appName_;
    HINSTANCE instance_;
    FrameWnd* mainFrame_ = nullptr;
    std::unique_ptr<SingleDocTemplate> template_;
    std::unique_ptr<IProfile> profile_;
    RecentFileList recentFiles_{4};
    std::u16string commandLine_;
    POINT lastMouse_{-1, -1};
};

// Shows the wait cursor from construction to destruction; nests.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    static bool Active();

private:
    HCURSOR previous_;
};

}  // namespace qv
