// The Quick Start Wizard (command 32907), the About command (57664) and the splash screen, as
// the application offers them: the wizard's host over the application and its main window.
#pragma once

namespace qv {

class CAdminApp;

// Registers the two commands with the application and plugs the splash screen into start-up.
void InstallQuickStartAndSplash(CAdminApp& app);

// Saves a modified document, then switches the protection on or off; true when its state
// changed. The wizard's protection step until the Toggle Protection command takes its place.
bool SaveAndSwitchProtection(CAdminApp& app);

}  // namespace qv
