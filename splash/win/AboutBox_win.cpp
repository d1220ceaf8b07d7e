#include "splash/win/AboutBox_win.h"

#include <string>
#include <vector>

#include "base/Text.h"
#include "base/win/WinStr.h"
#include "framework/win/Dialog_win.h"
#include "res/resource.h"

namespace qv {
namespace {

// "Version a.b.c" from the program's own version resource.
std::u16string VersionText() {
    // Returns empty text when the version data can't be read. A high part of 0x00020005 and a low
    // part of 0x00010000 give "Version 2.5.1"; the fourth number is left out.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) return {};
    std::vector<std::uint8_t> data(size);
    if (!GetFileVersionInfoW(path, 0, size, data.data())) return {};
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // `info` points into `data`, so it is valid only while that vector lives.
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info) return {};
    return u"Version " + ToU16(HIWORD(info->dwFileVersionMS)) + u"." + ToU16(LOWORD(info->dwFileVersionMS)) +
           u"." + ToU16(HIWORD(info->dwFileVersionLS));
}

class AboutDlg : public Dialog {
public:
    explicit AboutDlg(HWND owner) : Dialog(IDD_ABOUT, owner) {}

protected:
    bool OnInitDialog() override {
        SetDlgItemTextW(hwnd_, IDC_ABOUT_VERSION, W(VersionText()));
        return Dialog::OnInitDialog();
    }
};

// The top bit of the key state means down, which makes the signed result negative.
bool KeyHeld(int key) {
    return GetKeyState(key) < 0;
}

}  // namespace

void DoAbout(HWND owner) {
    AboutDlg dialog(owner);
    dialog.DoModal();
}

void ShowCopyright(HWND owner) {
    Dialog dialog(IDD_COPYRIGHT, owner);
    dialog.DoModal();
}

void OnAboutCommand(HWND owner, SplashScreen& splash, unsigned pictureId) {
    switch (ChooseAboutAction(KeyHeld(VK_CONTROL), KeyHeld(VK_SHIFT), KeyHeld(VK_MENU))) {
        case AboutAction::Copyright:
            ShowCopyright(owner);
            break;
        case AboutAction::About:
            DoAbout(owner);
            break;
        case AboutAction::ToggleSplash:
            if (splash.IsShown())
                splash.Close();
            else
                splash.Show(pictureId);
            break;
    }
}

}  // namespace qv
