/*
 * Runs the Settings dialog: five tab pages that move values between their controls and one shared
 * working copy of the fields. A single class, PPSettingsPage, serves all five and picks its
 * template, check boxes and extra controls by page number. UpdateData drives DoDataExchange in
 * both directions: to the controls when a page is initialised, back to the fields when it is left.
 * ApplyEnables then keeps dependent controls in step with the check boxes, after the first fill
 * and after button clicks.
 */
#include "dialogs/win/SettingsDlg_win.h"

#include <commctrl.h>

#include "dialogs/SettingsPages.h"
#include "framework/DataExchange.h"
#include "framework/win/DialogHelp_win.h"
#include "framework/win/TabDlg_win.h"
#include "base/win/WinStr.h"
#include "res/resource.h"

namespace qv {
namespace {

constexpr unsigned kFrequencies = 7089;

// Indexed by SettingsPage, so the order must follow that enum; a swapped pair would give a page
// another page's controls.
constexpr unsigned kPageTemplates[kSettingsPageCount] = {IDD_PP_SETTINGS_PROTECTION, IDD_PP_SETTINGS_OPTIONS,
                                                         IDD_PP_SETTINGS_HOTKEY, IDD_PP_SETTINGS_TASKBAR,
                                                         IDD_PP_SETTINGS_MISC};

// What the five pages share: each shows its own check boxes and numbers of the fields.
class PPSettingsPage : public TabPage {
public:
    PPSettingsPage(SettingsPage page, SettingsDialogFields& fields, IPrompts& prompts)
        : TabPage(kPageTemplates[page]), page_(page), f_(fields), prompts_(prompts) {}

    // The fields are updated first because the hot-key test reads them, not the control. A refused
    // key is therefore already in the working copy, but the page cannot be left until it is
    // corrected or the option is switched off.
    bool OnKillActive() override {
        if (!UpdateData(true)) return false;
        if (page_ == PageHotKey && !HotKeyAcceptable(f_.useHotKey, f_.hotKeyVk, f_.hotKeyModifiers)) {
            prompts_.Msg(MbOk | MbIconExclamation, IDP_INVALID_HOT_KEY);
            SetFocus(GetDlgItem(hwnd_, IDC_HOT_KEY));
            return false;
        }
        return true;
    }

protected:
    bool OnInitDialog() override {
        // The arrows reach the whole range the checks allow; the boxes take one digit more, so that a
        // value past it can be typed and is refused with its message.
        SendDlgItemMessageW(hwnd_, IDC_SCREENSAVER_SPIN, UDM_SETRANGE32, 0, kScreenSaverSecondsMax);
        SendDlgItemMessageW(hwnd_, IDC_PASSWORD_MINUTES_SPIN, UDM_SETRANGE32, 0, kPasswordMinutesMax);
        SendDlgItemMessageW(hwnd_, IDC_SCREENSAVER_SECS, EM_LIMITTEXT, 6, 0);
        SendDlgItemMessageW(hwnd_, IDC_PASSWORD_MINUTES, EM_LIMITTEXT, 5, 0);
        if (page_ == PageMisc) {
            // One string holds all the items, one per line. The line number becomes the stored
            // updateFrequency, so reordering the lines changes what saved values mean.
            const std::u16string items = prompts_.Strings().Get(kFrequencies);
            std::size_t start = 0;
            while (start <= items.size()) {
                // The last item has no newline after it: find then gives npos and min turns that
                // into the end of the text. For "a\nb" the items end at 1 and 3, start becomes 4,
                // and the loop stops because 4 is past the size 3.
                const std::size_t end = std::min(items.find(u'\n', start), items.size());
                const std::u16string item = items.substr(start, end - start);
                SendDlgItemMessageW(hwnd_, IDC_UPDATE_FREQUENCY, CB_ADDSTRING, 0,
                                    reinterpret_cast<LPARAM>(W(item)));
                start = end + 1;
            }
        }
        // The combo box must have its items before this call can select one, and ApplyEnables must
        // follow because it reads the check boxes filled here.
        UpdateData(false);
        ApplyEnables();
        return true;
    }

    // One function serves loading and saving. Locals start with the field's value, pass through
    // dx, and go back to the field only when saving, so loading never alters the fields.
    void DoDataExchange(DataExchange& dx) override {
        for (const SettingsCheck& c : SettingsChecks(page_)) {
            int v = f_.*c.field ? 1 : 0;
            dx.Check(c.control, v);
            if (dx.Saving()) f_.*c.field = v == BST_CHECKED;
        }
        switch (page_) {
            case PageProtection: {
                // The seconds stay visible while the option is off. A stored -301 shows an
                // unchecked box with 300, and saving it unchanged gives -301 again.
                const ScreenSaverShown shown = ShowScreenSaver(f_.screenSaverReenable);
                int on = shown.on ? 1 : 0;
                int seconds = shown.seconds;
                dx.Check(IDC_SCREENSAVER, on);
                dx.Int(IDC_SCREENSAVER_SECS, seconds, 0, kScreenSaverSecondsMax);
                // After a failed exchange the number is not usable, so the stored value is kept.
                if (dx.Saving() && !dx.Failed())
                    f_.screenSaverReenable = StoreScreenSaver(on == BST_CHECKED, seconds);
                break;
            }
            case PageOptions: {
                unsigned minutes = f_.passwordMemory;
                dx.UInt(IDC_PASSWORD_MINUTES, minutes, 0, kPasswordMinutesMax);
                if (dx.Saving() && !dx.Failed()) f_.passwordMemory = minutes;
                break;
            }
            case PageHotKey: {
                HWND key = GetDlgItem(hwnd_, IDC_HOT_KEY);
                if (dx.Saving()) {
                    // The control reports the virtual key in the low byte and the modifiers in the
                    // high byte of the low word. That is the layout of PackHotKey, so the cast to
                    // 16 bits loses nothing needed.
                    UnpackHotKey(static_cast<std::uint16_t>(SendMessageW(key, HKM_GETHOTKEY, 0, 0)),
                                 f_.hotKeyVk, f_.hotKeyModifiers);
                } else {
                    SendMessageW(key, HKM_SETHOTKEY, PackHotKey(f_.hotKeyVk, f_.hotKeyModifiers), 0);
                }
                break;
            }
            case PageMisc: {
                int frequency = static_cast<int>(f_.updateFrequency);
                dx.ComboIndex(IDC_UPDATE_FREQUENCY, frequency);
                // A combo box without a selection gives -1, which would become 0xFFFFFFFF in the
                // unsigned field; the old value is kept instead.
                if (dx.Saving() && frequency >= 0) f_.updateFrequency = static_cast<std::uint32_t>(frequency);
                break;
            }
            default:
                break;
        }
    }

    bool OnCommand(unsigned id, unsigned code, HWND) override {
        if (code != BN_CLICKED) return false;
        if (id == IDC_SAFE_MODE) {
            // The option is set up by hand: the box never stays checked and stores nothing.
            CheckDlgButton(hwnd_, IDC_SAFE_MODE, BST_UNCHECKED);
            if (prompts_.Msg(MbYesNo | MbIconQuestion, IDP_SAFE_MODE_MANUAL) == IdYes)
                ShowDialogHelp(hwnd_, IDC_SAFE_MODE);
            return true;
        }
        // Any other button click re-evaluates all rules rather than looking up the box that
        // changed. Returning false leaves the click open to further handling.
        ApplyEnables();
        return false;
    }

private:
    bool Checked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
    // Disabling a control does not clear it: DoDataExchange still checks and stores its value, so
    // a setting survives while its option is off.
    void ApplyEnables() {
        for (const SettingsEnableRule& rule : SettingsEnableRules()) {
            // The rules cover all pages, so a box that is not on this one is skipped.
            if (!GetDlgItem(hwnd_, rule.control)) continue;
            const bool on = Checked(rule.control);
            for (int id : rule.enables) {
                if (!id) break;
                EnableWindow(GetDlgItem(hwnd_, id), on);
            }
        }
        if (page_ == PageOptions) {
            // With auto-lock alone checked, prompt-to-lock is disabled; clearing auto-lock makes
            // the two equal again and enables both.
            const LockChoiceEnables e = LockChoices(Checked(IDC_AUTO_LOCK), Checked(IDC_PROMPT_TO_LOCK));
            EnableWindow(GetDlgItem(hwnd_, IDC_AUTO_LOCK), e.autoLock);
            EnableWindow(GetDlgItem(hwnd_, IDC_PROMPT_TO_LOCK), e.promptToLock);
        }
    }

    SettingsPage page_;
    SettingsDialogFields& f_;
    IPrompts& prompts_;
};

// Each page its own class, named as the page.
template <SettingsPage kPage>
class PPSettingsPageOf : public PPSettingsPage {
public:
    PPSettingsPageOf(SettingsDialogFields& f, IPrompts& p) : PPSettingsPage(kPage, f, p) {}
};
using PPSettingsProtection = PPSettingsPageOf<PageProtection>;
using PPSettingsOptions = PPSettingsPageOf<PageOptions>;
using PPSettingsHotKey = PPSettingsPageOf<PageHotKey>;
using PPSettingsTaskbarIcon = PPSettingsPageOf<PageTaskbarIcon>;
using PPSettingsMisc = PPSettingsPageOf<PageMisc>;

// The Settings dialog: its five pages in tab order over one set of fields.
class DlgSettings : public CTabDlg {
public:
    DlgSettings(HWND owner, SettingsDialogFields& f, IPrompts& p)
        : CTabDlg(IDD_SETTINGS, IDC_TABS, owner, IDI_SETTINGS),
          protection_(f, p),
          options_(f, p),
          hotKey_(f, p),
          taskbar_(f, p),
          misc_(f, p) {
        // The pages are members, constructed after the base class, so they can be added only in
        // the constructor's body. The list follows the SettingsPage order.
        for (PPSettingsPage* page :
             std::initializer_list<PPSettingsPage*>{&protection_, &options_, &hotKey_, &taskbar_, &misc_})
            AddPage(*page);
    }

private:
    PPSettingsProtection protection_;
    PPSettingsOptions options_;
    PPSettingsHotKey hotKey_;
    PPSettingsTaskbarIcon taskbar_;
    PPSettingsMisc misc_;
};

}  // namespace

bool RunSettingsDialog(HWND owner, SettingsDialogFields& fields, IPrompts& prompts) {
    // Pages write to the fields as soon as they are left, well before OK. The copy takes those
    // writes, so Cancel can discard them.
    SettingsDialogFields working = fields;
    DlgSettings dlg(owner, working, prompts);
    return RunTabDlgOnCopy(dlg, fields, working);
}

}  // namespace qv
