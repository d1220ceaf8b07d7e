// The Quick Start Wizard (command 32907), the About command (57664) and the splash screen, as
// the application offers them: the wizard's host over the application and its main window.
#pragma once

namespace qv {

class CAdminApp;

// Registers the two commands with the application and plugs the splash screen into start-up.
void InstallQuickStartAndSplash(CAdminApp& app);

}  // namespace qv
