// The program's entry point.
#include <windows.h>

#include "app/win/AdminApp_win.h"

// When InitInstance fails, the message loop is skipped and ExitInstance supplies the exit code.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    qv::CAdminApp app;
    if (!app.InitInstance()) return app.ExitInstance();
    return app.Run();
}
