// The Quick Start Wizard's decisions: the seven pages and their order, what each page shows when
// it becomes current, and where Next, Back, Finish and Close lead. The wizard works on the open
// restrictions document through the main window's own operations, which it reaches through
// IWizardHost; the sheet and its pages only show what this model decides.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Profile.h"
#include "framework/WizardStep.h"
#include "platform/AppOpts.h"
#include "platform/Prompts.h"
#include "tree/AttrItemData.h"
#include "tree/FolderTree.h"

namespace qv {

// What the wizard needs of the application and its main window.
class IWizardHost {
public:
    virtual ~IWizardHost() = default;
    virtual IPrompts& Prompts() = 0;
    virtual AppOpts& Options() = 0;
    // An advisor message, skipped while the advisor is switched off.
    virtual int AdvisorMessage(unsigned id, int type, int def) = 0;
    // Brings menus, bars and the title of the main window up to date at once.
    virtual void FlushIdleUpdates() = 0;

    // The main window: shows the folders view.
    virtual void ShowFoldersView() = 0;
    // The user selected in the main window's user list.
    virtual std::uint16_t CurrentUser() = 0;
    // The path of the folder selected in the folders tree; empty when none.
    virtual std::u16string SelectedFolderPath() = 0;
    // The node of a path (a folder, a drive, or a file node already in the tree), adding the
    // missing folder nodes along the path; none when the path cannot be placed in the tree.
    virtual FolderNode* FindOrCreateNode(const std::u16string& path) = 0;
    // Selects the node in the tree without switching views.
    virtual void SelectNode(FolderNode& node) = 0;
    // Sets one value of the node for the current user, with the advisor's checks; false when the
    // administrator declined a warning. The node is recomputed and redrawn either way.
    virtual bool SetAttribute(FolderNode& node, AttrKind which, std::uint8_t value) = 0;
    // The Lock with Password command on the selected folder; true when a password was set or changed.
    virtual bool LockSelectedWithPassword() = 0;
    virtual bool FolderExists(const std::u16string& path) = 0;

    // Protection.
    virtual bool IsProtectionEnabled() = 0;
    // Switches the protection off with the wait cursor; false when it stays on.
    virtual bool DisableProtection() = 0;
    // The Toggle Protection command; true when the protection state changed.
    virtual bool ToggleProtection() = 0;
    // Whether the driver and its monitor are registered to start with Windows.
    virtual bool IsRegisteredAtStartup() = 0;
    // Registers or unregisters the start with Windows as option bit 0x20 says; false after its
    // message.
    virtual bool ApplyStartupOptions() = 0;

    // Where the folder combo box keeps its history.
    virtual IProfile& Profile() = 0;
};

// One radio button of a page: the value it stands for and the description it shows.
struct WizardRadio {
    unsigned control;
    std::uint8_t value;
    unsigned description;  // string id; 0 when none
};

// One page of the wizard.
struct WizardPageInfo {
    unsigned dialog;
    std::u16string_view title;  // the text of control 3243
};

// The pages in the order they are added, which is also the default Next/Back order.
std::span<const WizardPageInfo> WizardPages();
// The neighbour of a page in that order; 0 at either end or for an unknown page.
unsigned NextWizardPage(unsigned page);
unsigned PreviousWizardPage(unsigned page);

// The page a navigation handler's answer leads to from `page` (`forward`: Next or Finish, else
// Back): the neighbour by default, the same page to stay, the named page, or 0 to close.
unsigned ResolveWizardStep(unsigned page, WizardStep step, bool forward);

// The radios of the visibility and access pages.
std::span<const WizardRadio> WizardAttributeRadios(AttrKind which);
// The radio that stands for a value (a value above 3 counts as 3); and the value of a radio, or
// none for a control that is not one of them.
unsigned WizardRadioForValue(AttrKind which, std::uint8_t value);
const WizardRadio* FindWizardRadio(AttrKind which, unsigned control);

// The history of the folder combo box, kept in the profile under its name: newest first, no
// entry twice (case ignored), at most kMaxEntries.
class CSHistCB {
public:
    static constexpr std::size_t kMaxEntries = 16;
    CSHistCB(IProfile& profile, std::u16string name) : profile_(profile), name_(std::move(name)) {}
    std::vector<std::u16string> Load() const;
    void Add(const std::u16string& path);

private:
    IProfile& profile_;
    std::u16string name_;
};
inline constexpr std::u16string_view kFolderHistoryName = u"QSW_SelectFolder";

class QuickStartWizard {
public:
    explicit QuickStartWizard(IWizardHost& host);

    IWizardHost& Host() { return host_; }
    const std::u16string& FolderPath() const { return path_; }
    FolderNode* Folder() const { return node_; }
    bool PasswordMethod() const { return passwordMethod_; }
    CSHistCB& History() { return history_; }

    // The Welcome page is created: the folders view is shown and the shared state reset.
    void Start();

    // The buttons a page shows when it becomes current.
    static unsigned ButtonsOf(unsigned page);

    // Welcome (521).
    bool RunAtStartChecked() const;
    void StoreRunAtStart(bool checked);
    WizardStep WelcomeNext(bool runAtStart);

    // Select folder (524).
    std::u16string SelectFolderShown();
    WizardStep SelectFolderNext(const std::u16string& text);

    // Protection method (532): whether "Lock the folder with a password:" is preselected.
    bool MethodPrefersPassword() const;
    // "Set up the password": true when the page is to go on as if Next was pressed.
    bool SetUpPassword();
    WizardStep MethodNext(bool withPassword);

    // A page's prompt with its '%s' replaced by the folder path as typed.
    std::u16string FillPrompt(const std::u16string& pattern) const;

    // Visibility (525) and access (526).
    unsigned AttributeRadioShown(AttrKind which) const;
    WizardStep AttributeNext(AttrKind which, unsigned radio);

    // Enable protection (527). `pressCancel` is set when the wizard is to close as if Close was
    // pressed.
    WizardStep EnableNext(unsigned radio, bool& pressCancel);
    WizardStep EnableBack() const;

    // Finish (523).
    unsigned FinishRadioShown();
    WizardStep FinishNext(unsigned radio);

    // Back on any page but 527.
    static WizardStep Back(unsigned page);
    // A drive or the computer: the wizard protects folders (and files) within a drive.
    static bool WholeDrive(const FolderNode& node);

    // Close on a page: whether the wizard closes. `runAtStart` is the Welcome page's check box.
    bool QueryClose(unsigned page, bool runAtStart);

private:
    IWizardHost& host_;
    CSHistCB history_;
    std::u16string path_;
    FolderNode* node_ = nullptr;
    bool passwordMethod_ = false;
};

}  // namespace qv
