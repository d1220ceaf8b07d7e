// The About command's boxes: the program information (DoAbout) and the copyright notice
// (ShowCopyright); and the command itself by the modifier keys held.
#pragma once

#include <windows.h>

#include "splash/win/Splash_win.h"

namespace qv {

void DoAbout(HWND owner);
void ShowCopyright(HWND owner);

// The About command: Ctrl+Shift+Alt the copyright box, no modifier the About box, some of them
// toggles the splash screen with picture `pictureId`.
void OnAboutCommand(HWND owner, SplashScreen& splash, unsigned pictureId);

}  // namespace qv
