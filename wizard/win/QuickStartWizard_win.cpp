#include "wizard/win/QuickStartWizard_win.h"

#include <shlobj.h>

#include <memory>
#include <vector>

#include "base/win/WinStr.h"
#include "framework/win/DialogHelp_win.h"
#include "framework/win/WizardSheet_win.h"
#include "platform/Paths.h"
#include "res/resource.h"

namespace qv {
namespace {

constexpr COLORREF kTitleColour = RGB(0, 0, 128);
constexpr int kBandMargin = 6;

// A static control showing its text in a large bold font.
class LargeStaticTextCtl {
public:
    LargeStaticTextCtl() = default;
    LargeStaticTextCtl(const LargeStaticTextCtl&) = delete;
    LargeStaticTextCtl& operator=(const LargeStaticTextCtl&) = delete;
    ~LargeStaticTextCtl() {
        if (font_) DeleteObject(font_);
    }
    void Attach(HWND control) {
        LOGFONTW lf{};
        HFONT base = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        GetObjectW(base ? base : GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        lf.lfHeight = lf.lfHeight * 3 / 2;
        lf.lfWeight = FW_BOLD;
        font_ = CreateFontIndirectW(&lf);
        if (font_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    }
    HFONT Font() const { return font_; }

private:
    HFONT font_ = nullptr;
};

int CALLBACK BrowseCallback(HWND window, UINT msg, LPARAM, LPARAM data) {
    if (msg == BFFM_INITIALIZED && data) SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

class QSWPageCommon : public WizardPage {
public:
    QSWPageCommon(unsigned page, QuickStartWizard& wizard) : WizardPage(page), page_(page), wizard_(wizard) {}

    unsigned PageId() const { return page_; }

protected:
    bool OnInitDialog() override {
        title_.Attach(GetDlgItem(hwnd_, IDC_QSW_TITLE));
        switch (page_) {
            case IDD_QSW_WELCOME: {
                HWND sheet = GetParent(hwnd_);
                CenterOver(sheet, GetWindow(sheet, GW_OWNER));
                wizard_.Start();
                Sheet()->SetCancelText(u"Close");
                break;
            }
            case IDD_QSW_SELECT_FOLDER:
                SendDlgItemMessageW(hwnd_, IDC_QSW_FOLDER, CB_LIMITTEXT, kMaxPathLength, 0);
                LoadHistory();
                break;
            case IDD_QSW_VISIBILITY:
                pattern_ = ItemText(IDC_QSW_VIS_PROMPT);
                break;
            case IDD_QSW_ACCESS:
                pattern_ = ItemText(IDC_QSW_ACC_PROMPT);
                break;
            case IDD_QSW_ENABLE:
                pattern_ = ItemText(IDC_QSW_ENABLE_PROMPT);
                break;
            default:
                break;
        }
        return true;
    }

    void OnSetActive() override {
        Sheet()->SetButtons(QuickStartWizard::ButtonsOf(page_));
        switch (page_) {
            case IDD_QSW_WELCOME:
                CheckDlgButton(hwnd_, IDC_QSW_RUN_AT_START,
                               wizard_.RunAtStartChecked() ? BST_CHECKED : BST_UNCHECKED);
                break;
            case IDD_QSW_SELECT_FOLDER:
                SetDlgItemTextW(hwnd_, IDC_QSW_FOLDER, W(wizard_.SelectFolderShown()));
                break;
            case IDD_QSW_METHOD:
                CheckRadioButton(
                    hwnd_, IDC_QSW_WITH_PASSWORD, IDC_QSW_WITHOUT_PASSWORD,
                    wizard_.MethodPrefersPassword() ? IDC_QSW_WITH_PASSWORD : IDC_QSW_WITHOUT_PASSWORD);
                ApplyMethodEnabling();
                break;
            case IDD_QSW_VISIBILITY:
            case IDD_QSW_ACCESS: {
                const AttrKind which = Which();
                SetDlgItemTextW(hwnd_,
                                which == AttrKind::Visibility ? IDC_QSW_VIS_PROMPT : IDC_QSW_ACC_PROMPT,
                                W(wizard_.FillPrompt(pattern_)));
                const unsigned radio = wizard_.AttributeRadioShown(which);
                const auto radios = WizardAttributeRadios(which);
                CheckRadioButton(hwnd_, radios.front().control, radios.back().control, radio);
                ShowDescription(radio);
                break;
            }
            case IDD_QSW_ENABLE:
                SetDlgItemTextW(hwnd_, IDC_QSW_ENABLE_PROMPT, W(wizard_.FillPrompt(pattern_)));
                CheckRadioButton(hwnd_, IDC_QSW_ENABLE_YES, IDC_QSW_ENABLE_CLOSE, IDC_QSW_ENABLE_YES);
                break;
            case IDD_QSW_FINISH:
                CheckRadioButton(hwnd_, IDC_QSW_STARTUP_YES, IDC_QSW_STARTUP_NO, wizard_.FinishRadioShown());
                break;
            default:
                break;
        }
    }

    bool OnCommand(unsigned id, unsigned code, HWND /*control*/) override {
        if (code != BN_CLICKED) return false;
        switch (id) {
            case IDC_QSW_BROWSE: {
                std::u16string path = ItemText(IDC_QSW_FOLDER).substr(0, kMaxPathLength);
                if (BrowseForFolder(GetParent(hwnd_), path)) SetDlgItemTextW(hwnd_, IDC_QSW_FOLDER, W(path));
                return true;
            }
            case IDC_QSW_WITH_PASSWORD:
            case IDC_QSW_WITHOUT_PASSWORD:
                ApplyMethodEnabling();
                return false;
            case IDC_QSW_SET_PASSWORD:
                if (wizard_.SetUpPassword()) Sheet()->PressButton(IDC_WIZ_NEXT);
                return true;
            default:
                if ((page_ == IDD_QSW_VISIBILITY || page_ == IDD_QSW_ACCESS) && FindWizardRadio(Which(), id))
                    ShowDescription(id);
                return false;
        }
    }

    WizardStep OnWizNext() override {
        switch (page_) {
            case IDD_QSW_WELCOME:
                return wizard_.WelcomeNext(Checked(IDC_QSW_RUN_AT_START));
            case IDD_QSW_SELECT_FOLDER: {
                const WizardStep step = wizard_.SelectFolderNext(ItemText(IDC_QSW_FOLDER));
                if (step.kind != WizardStep::Stay) LoadHistory();
                return step;
            }
            case IDD_QSW_METHOD:
                return wizard_.MethodNext(Checked(IDC_QSW_WITH_PASSWORD));
            case IDD_QSW_VISIBILITY:
            case IDD_QSW_ACCESS:
                return wizard_.AttributeNext(Which(), CheckedRadio());
            case IDD_QSW_ENABLE: {
                bool pressCancel = false;
                const WizardStep step = wizard_.EnableNext(CheckedRadio(), pressCancel);
                if (pressCancel) Sheet()->PressButton(IDCANCEL);
                return step;
            }
            case IDD_QSW_FINISH:
                return wizard_.FinishNext(CheckedRadio());
            default:
                return WizardStep::Neighbour();
        }
    }

    WizardStep OnWizFinish() override {
        if (page_ == IDD_QSW_FINISH) return wizard_.FinishNext(CheckedRadio());
        return WizardStep::Neighbour();
    }

    WizardStep OnWizBack() override {
        if (page_ == IDD_QSW_ENABLE) return wizard_.EnableBack();
        return QuickStartWizard::Back(page_);
    }

    bool OnQueryCancel() override { return wizard_.QueryClose(page_, Checked(IDC_QSW_RUN_AT_START)); }

    void OnHelp() override { ShowDialogHelp(GetParent(hwnd_), page_); }

    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override {
        switch (msg) {
            case WM_DRAWITEM: {
                const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                if (item.CtlID != IDC_QSW_TITLE) break;
                DrawHeaderBand(item.hDC, item.rcItem);
                result = TRUE;
                return true;
            }
            case WM_HELP:
                // F1 on the page: answered here, so that it does not travel on to the sheet.
                OnHelp();
                result = TRUE;
                return true;
            default:
                break;
        }
        return WizardPage::OnMessage(msg, wParam, lParam, result);
    }

private:
    AttrKind Which() const { return page_ == IDD_QSW_VISIBILITY ? AttrKind::Visibility : AttrKind::Access; }
    std::u16string ItemText(int id) const { return WindowText(GetDlgItem(hwnd_, id)); }
    bool Checked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }

    unsigned CheckedRadio() const {
        static constexpr unsigned kRadios[] = {
            IDC_QSW_VIS_DEFAULT, IDC_QSW_VIS_HIDDEN,    IDC_QSW_VIS_EMPTY,         IDC_QSW_VIS_VISIBLE,
            IDC_QSW_ACC_DEFAULT, IDC_QSW_ACC_NO_ACCESS, IDC_QSW_ACC_READ_ONLY,     IDC_QSW_ACC_FULL,
            IDC_QSW_ENABLE_YES,  IDC_QSW_ENABLE_AGAIN,  IDC_QSW_ENABLE_AT_STARTUP, IDC_QSW_ENABLE_CLOSE,
            IDC_QSW_STARTUP_YES, IDC_QSW_STARTUP_NO};
        for (unsigned id : kRadios)
            if (GetDlgItem(hwnd_, id) && Checked(id)) return id;
        return 0;
    }

    void ApplyMethodEnabling() {
        EnableWindow(GetDlgItem(hwnd_, IDC_QSW_SET_PASSWORD), Checked(IDC_QSW_WITH_PASSWORD));
    }

    void ShowDescription(unsigned radio) {
        const WizardRadio* r = FindWizardRadio(Which(), radio);
        const std::u16string text =
            r ? wizard_.Host().Prompts().Strings().Get(r->description) : std::u16string();
        SetDlgItemTextW(hwnd_, IDC_QSW_DESCRIPTION, W(text));
    }

    void LoadHistory() {
        HWND combo = GetDlgItem(hwnd_, IDC_QSW_FOLDER);
        const std::u16string text = ItemText(IDC_QSW_FOLDER);
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
        for (const std::u16string& entry : wizard_.History().Load())
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(entry)));
        SetWindowTextW(combo, W(text));
    }

    // The header band: white with an etched frame, the title in the large font in navy.
    void DrawHeaderBand(HDC dc, RECT band) {
        FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawEdge(dc, &band, EDGE_ETCHED, BF_RECT);
        const std::u16string text = ItemText(IDC_QSW_TITLE);
        HGDIOBJ old = SelectObject(dc, title_.Font() ? title_.Font() : GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(dc, kTitleColour);
        SetBkColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, OPAQUE);
        RECT inner = band;
        InflateRect(&inner, -kBandMargin * 2, 0);
        DrawTextW(dc, W(text), -1, &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }

    static void CenterOver(HWND window, HWND owner) {
        RECT w{}, o{};
        GetWindowRect(window, &w);
        if (owner && IsWindowVisible(owner) && !IsIconic(owner))
            GetWindowRect(owner, &o);
        else
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &o, 0);
        const int x = o.left + ((o.right - o.left) - (w.right - w.left)) / 2;
        const int y = o.top + ((o.bottom - o.top) - (w.bottom - w.top)) / 2;
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    unsigned page_;
    QuickStartWizard& wizard_;
    LargeStaticTextCtl title_;
    std::u16string pattern_;
};

}  // namespace

bool BrowseForFolder(HWND owner, std::u16string& path) {
    wchar_t display[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pszDisplayName = display;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = &BrowseCallback;
    info.lParam = path.empty() ? 0 : reinterpret_cast<LPARAM>(W(path));
    PIDLIST_ABSOLUTE picked = SHBrowseForFolderW(&info);
    if (!picked) return false;
    wchar_t buffer[MAX_PATH] = {};
    const bool ok = SHGetPathFromIDListW(picked, buffer) != FALSE;
    CoTaskMemFree(picked);
    if (ok) path = U(buffer);
    return ok;
}

void RunQuickStartWizard(HWND owner, IWizardHost& host) {
    QuickStartWizard wizard(host);
    WizardSheet sheet(IDD_QSW_SHEET, owner);
    std::vector<std::unique_ptr<QSWPageCommon>> pages;
    for (const WizardPageInfo& info : WizardPages()) {
        pages.push_back(std::make_unique<QSWPageCommon>(info.dialog, wizard));
        sheet.AddPage(*pages.back());
    }
    sheet.DoModal();
}

}  // namespace qv
