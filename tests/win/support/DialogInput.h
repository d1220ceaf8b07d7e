// Keyboard and mouse input for dialogs under test, and screenshots of them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace qv::test {

enum KeyMods : unsigned { NoMods = 0, Ctrl = 1, Shift = 2 };

// Presses a key in the window that has the focus, as the dialog's modal loop would see it: the
// key goes through the message filter hooks and the dialog's keyboard handling, with Ctrl and
// Shift held as asked.
void PressKey(HWND dialog, UINT vk, unsigned mods = NoMods);
// Runs every message waiting on this thread through the dialog's modal-loop handling.
void PumpDialog(HWND dialog);

// Runs `action` once `dialog` is the active window again, after the current step has returned
// (for example once a message box the dialog showed has been answered).
void RunLater(HWND dialog, std::function<void()> action);

// Saves the window's picture as build/results/screens/<name>.bmp.
void SaveScreenshot(HWND window, const std::string& name);

}  // namespace qv::test
