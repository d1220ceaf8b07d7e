/*
 * Decides how the wizard moves from page to page and carries out each page's choice through the
 * host. Each Next handler checks its input, acts on the main window and returns a WizardStep,
 * which ResolveWizardStep turns into a page id using the order in kPages. The select-folder step
 * fills path_ and node_, which the later pages rely on; the method step records which branch was
 * taken, so that Back from the enable page can retrace it. A folder history kept in the profile
 * serves the folder box.
 */
#include "wizard/QuickStartWizard.h"

#include <algorithm>
#include <array>

#include "base/Text.h"
#include "platform/Paths.h"
#include "res/resource.h"

namespace qv {

namespace {

// The order here is the default Next and Back order, so moving a row changes the navigation. The
// password method jumps from the method page straight to the enable page, over the two restriction
// pages.
constexpr std::array<WizardPageInfo, 7> kPages{{
    {IDD_QSW_WELCOME, u"Welcome to Quick Start Wizard!"},
    {IDD_QSW_SELECT_FOLDER, u"Select the folder to protect"},
    {IDD_QSW_METHOD, u"Choose the protection method"},
    {IDD_QSW_VISIBILITY, u"Folder visibility restrictions"},
    {IDD_QSW_ACCESS, u"Folder access restrictions"},
    {IDD_QSW_ENABLE, u"Enable the protection"},
    {IDD_QSW_FINISH, u"Finish"},
}};

// The first row is also the fallback of WizardRadioForValue, so it should stay the default choice.
constexpr std::array<WizardRadio, 4> kVisibilityRadios{{
    {IDC_QSW_VIS_DEFAULT, VisibilityDefault, IDS_QSW_VIS_DEFAULT},
    {IDC_QSW_VIS_HIDDEN, VisibilityHidden, IDS_QSW_VIS_HIDDEN},
    {IDC_QSW_VIS_EMPTY, VisibilityEmpty, IDS_QSW_VIS_EMPTY},
    {IDC_QSW_VIS_VISIBLE, VisibilityVisible, IDS_QSW_VIS_VISIBLE},
}};

constexpr std::array<WizardRadio, 4> kAccessRadios{{
    {IDC_QSW_ACC_DEFAULT, AccessDefault, IDS_QSW_ACC_DEFAULT},
    {IDC_QSW_ACC_NO_ACCESS, AccessNone, IDS_QSW_ACC_NO_ACCESS},
    {IDC_QSW_ACC_READ_ONLY, AccessReadOnly, IDS_QSW_ACC_READ_ONLY},
    {IDC_QSW_ACC_FULL, AccessFull, IDS_QSW_ACC_FULL},
}};

std::ptrdiff_t PageIndex(unsigned page) {
    const auto it =
        std::find_if(kPages.begin(), kPages.end(), [page](const auto& p) { return p.dialog == page; });
    return it == kPages.end() ? -1 : it - kPages.begin();
}

}  // namespace

std::span<const WizardPageInfo> WizardPages() {
    return kPages;
}

unsigned NextWizardPage(unsigned page) {
    const std::ptrdiff_t i = PageIndex(page);
    // The size is cast to a signed type to match the index, where -1 stands for an unknown page.
    // For the finish page i is 6, and 7 >= 7 gives 0.
    return i < 0 || i + 1 >= static_cast<std::ptrdiff_t>(kPages.size()) ? 0 : kPages[i + 1].dialog;
}

unsigned PreviousWizardPage(unsigned page) {
    const std::ptrdiff_t i = PageIndex(page);
    return i <= 0 ? 0 : kPages[i - 1].dialog;
}

unsigned ResolveWizardStep(unsigned page, WizardStep step, bool forward) {
    switch (step.kind) {
        case WizardStep::Default:
            return forward ? NextWizardPage(page) : PreviousWizardPage(page);
        case WizardStep::Stay:
            return page;
        case WizardStep::Jump:
            // A jump to a page that is not in the table keeps the current page, because 0 would
            // close the wizard.
            return PageIndex(step.page) < 0 ? page : step.page;
        case WizardStep::Close:
        default:
            return 0;
    }
}

std::span<const WizardRadio> WizardAttributeRadios(AttrKind which) {
    if (which == AttrKind::Visibility) return kVisibilityRadios;
    return kAccessRadios;
}

unsigned WizardRadioForValue(AttrKind which, std::uint8_t value) {
    value = BoundedAttrValue(value);
    for (const WizardRadio& r : WizardAttributeRadios(which))
        if (r.value == value) return r.control;
    return WizardAttributeRadios(which).front().control;
}

const WizardRadio* FindWizardRadio(AttrKind which, unsigned control) {
    // The pointer refers to a constant table, so it stays valid for the whole run and must not be
    // freed.
    for (const WizardRadio& r : WizardAttributeRadios(which))
        if (r.control == control) return &r;
    return nullptr;
}

std::vector<std::u16string> CSHistCB::Load() const {
    std::vector<std::u16string> entries;
    for (std::size_t i = 0; i < kMaxEntries; ++i) {
        std::u16string entry = profile_.GetString(name_, u"Item" + ToU16(static_cast<std::int64_t>(i)), u"");
        // The first empty item ends the list, so anything stored after a gap is not seen; an
        // overlong item is merely passed over.
        if (entry.empty()) break;
        if (entry.size() > kMaxPathLength) continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void CSHistCB::Add(const std::u16string& path) {
    if (path.empty()) return;
    std::vector<std::u16string> entries = Load();
    // The old spelling is removed before the new one goes to the front. With C:\A and C:\B stored,
    // adding c:\b gives c:\b, C:\A. A new path on top of 16 entries makes 17, and the last, oldest
    // one is cut off.
    std::erase_if(entries, [&path](const std::u16string& e) { return EqualsNoCase(e, path); });
    entries.insert(entries.begin(), path);
    if (entries.size() > kMaxEntries) entries.resize(kMaxEntries);
    for (std::size_t i = 0; i < entries.size(); ++i)
        profile_.WriteString(name_, u"Item" + ToU16(static_cast<std::int64_t>(i)), entries[i]);
}

// The host is kept by reference and must outlive the wizard. Its profile is asked for right here,
// so it must be available by now.
QuickStartWizard::QuickStartWizard(IWizardHost& host)
    : host_(host), history_(host.Profile(), std::u16string(kFolderHistoryName)) {}

void QuickStartWizard::Start() {
    host_.ShowFoldersView();
    node_ = nullptr;
    path_.clear();
}

unsigned QuickStartWizard::ButtonsOf(unsigned page) {
    switch (page) {
        case IDD_QSW_WELCOME:
            return WizNext;
        case IDD_QSW_FINISH:
            return WizFinish;
        default:
            return WizBack | WizNext;
    }
}

bool QuickStartWizard::RunAtStartChecked() const {
    // The option is stored in the negative, hence the inversion both here and in StoreRunAtStart.
    return !host_.Options().appOptions.IsOn(AppOpt::NoWizardAtStartup);
}

void QuickStartWizard::StoreRunAtStart(bool checked) {
    host_.Options().appOptions.Set(AppOpt::NoWizardAtStartup, !checked);
}

WizardStep QuickStartWizard::WelcomeNext(bool runAtStart) {
    // Stored before anything can refuse, so the check box counts even if the page then stays.
    StoreRunAtStart(runAtStart);
    host_.AdvisorMessage(IDP_ADV_PRACTICE_FOLDER, 3, 0);
    // The wizard goes on only with protection off: declining the prompt or a failed switch-off
    // keeps the Welcome page.
    if (host_.IsProtectionEnabled()) {
        if (host_.Prompts().Msg(MbOkCancel | MbIconExclamation, IDP_QSW_PROTECTION_ON) != IdOk)
            return WizardStep::StayHere();
        if (!host_.DisableProtection()) {
            host_.Prompts().Msg(MbOk | MbIconExclamation, IDP_CANNOT_DISABLE_PROTECTION);
            return WizardStep::StayHere();
        }
    }
    return WizardStep::GoTo(IDD_QSW_SELECT_FOLDER);
}

bool QuickStartWizard::WholeDrive(const FolderNode& node) {
    // A child of the computer node counts as a drive only if it is no file and has a known drive
    // type; other children are let through.
    return node.IsComputer() || (node.Parent() && node.Parent()->IsComputer() && !node.Item().IsFile() &&
                                 node.Item().DriveType() != DriveUnknown);
}

std::u16string QuickStartWizard::SelectFolderShown() {
    path_ = host_.SelectedFolderPath().substr(0, kMaxPathLength);
    return path_;
}

WizardStep QuickStartWizard::SelectFolderNext(const std::u16string& text) {
    // Clipped to the longest path that the history accepts; CSHistCB::Load would pass over a
    // longer one.
    path_ = text.substr(0, kMaxPathLength);
    if (path_.empty()) {
        host_.Prompts().Msg(MbOk | MbIconInformation, IDP_QSW_ENTER_PATH);
        return WizardStep::StayHere();
    }
    std::u16string folder = path_;
    // Only the copy used for the lookup is stripped. path_ keeps the typed form for the messages,
    // the prompts and the history.
    StripBackSlash(folder);
    // The lookup may add nodes to the tree, and they stay there even if the page refuses the
    // folder below.
    FolderNode* node = folder.empty() ? nullptr : host_.FindOrCreateNode(folder);
    if (node && WholeDrive(*node)) {
        // Hiding or locking a whole drive with the wizard's few questions would lock Windows and
        // the programs out too: the main window's commands, with the advisor's checks, do that.
        host_.Prompts().MsgFmt(MbOk | MbIconInformation, IDP_QSW_WHOLE_DRIVE, {path_});
        return WizardStep::StayHere();
    }
    if (!node) {
        // No node can mean two things: the folder exists but has no place in the tree, or it does
        // not exist at all.
        if (host_.FolderExists(path_))
            host_.Prompts().MsgFmt(MbOk | MbIconInformation, IDP_QSW_CANNOT_PROTECT, {path_});
        else
            host_.Prompts().MsgFmt(MbOk | MbIconInformation, IDP_QSW_FOLDER_NOT_FOUND, {path_});
        return WizardStep::StayHere();
    }
    node_ = node;
    // The selection matters beyond display: SetUpPassword later locks whichever folder is
    // selected, not node_.
    host_.SelectNode(*node);
    if (node->Item().HasUserRecords()) {
        host_.Prompts().MsgFmt(MbOk | MbIconInformation, IDP_QSW_OTHER_USERS, {path_});
        return WizardStep::StayHere();
    }
    // Reached only after all checks, so refused paths do not enter the history.
    history_.Add(path_);
    return WizardStep::Neighbour();
}

bool QuickStartWizard::MethodPrefersPassword() const {
    if (!node_) return true;
    const FolderItemData& item = node_->Item();
    // The other method is preselected only for a folder that has no password but already has
    // restrictions of its own.
    return item.PasswordCode() != 0 || item.GetUserAttr(0).IsZero();
}

bool QuickStartWizard::SetUpPassword() {
    return host_.LockSelectedWithPassword();
}

WizardStep QuickStartWizard::MethodNext(bool withPassword) {
    // Recorded before the checks because EnableBack reads it to find the way back.
    passwordMethod_ = withPassword;
    if (!withPassword) return WizardStep::Neighbour();
    // This step sets no password itself; it only accepts one that exists, normally made through
    // SetUpPassword.
    if (node_ && node_->Item().PasswordCode() != 0) {
        host_.FlushIdleUpdates();
        return WizardStep::GoTo(IDD_QSW_ENABLE);
    }
    host_.Prompts().Msg(MbOk | MbIconExclamation, IDP_QSW_NEED_PASSWORD);
    return WizardStep::StayHere();
}

std::u16string QuickStartWizard::FillPrompt(const std::u16string& pattern) const {
    return FormatPrintf(pattern, {std::u16string_view(path_)});
}

unsigned QuickStartWizard::AttributeRadioShown(AttrKind which) const {
    // Without a folder a default pair is used, so a radio is still chosen.
    const AttrPair own = node_ ? node_->Item().GetUserAttr(0) : AttrPair{};
    return WizardRadioForValue(which, which == AttrKind::Access ? own.access : own.visibility);
}

WizardStep QuickStartWizard::AttributeNext(AttrKind which, unsigned radio) {
    const WizardRadio* chosen = FindWizardRadio(which, radio);
    if (!node_ || !chosen) return WizardStep::StayHere();
    // A declined warning keeps the page open so that another radio can be picked.
    if (!host_.SetAttribute(*node_, which, chosen->value)) return WizardStep::StayHere();
    host_.FlushIdleUpdates();
    return WizardStep::Neighbour();
}

WizardStep QuickStartWizard::EnableNext(unsigned radio, bool& pressCancel) {
    // Cleared first, so that it is true only for the close radio. That case also answers Stay: the
    // page does not move, and the caller does the closing.
    pressCancel = false;
    switch (radio) {
        case IDC_QSW_ENABLE_YES:
            if (!host_.ToggleProtection()) return WizardStep::StayHere();
            host_.FlushIdleUpdates();
            return WizardStep::Neighbour();
        case IDC_QSW_ENABLE_AGAIN:
            return WizardStep::GoTo(IDD_QSW_SELECT_FOLDER);
        case IDC_QSW_ENABLE_AT_STARTUP:
            // Goes on to the finish page without switching protection on now.
            return WizardStep::Neighbour();
        case IDC_QSW_ENABLE_CLOSE:
            pressCancel = true;
            return WizardStep::StayHere();
        default:
            return WizardStep::StayHere();
    }
}

WizardStep QuickStartWizard::EnableBack() const {
    // The default neighbour would be the access page, which the password branch never showed.
    return WizardStep::GoTo(passwordMethod_ ? IDD_QSW_METHOD : IDD_QSW_ACCESS);
}

unsigned QuickStartWizard::FinishRadioShown() {
    return host_.IsRegisteredAtStartup() ? IDC_QSW_STARTUP_YES : IDC_QSW_STARTUP_NO;
}

WizardStep QuickStartWizard::FinishNext(unsigned radio) {
    // The option must be set first, since ApplyStartupOptions registers or unregisters according
    // to it. Any radio other than Yes counts as No.
    host_.Options().appOptions.Set(AppOpt::EnableAtWindowsStartup, radio == IDC_QSW_STARTUP_YES);
    if (!host_.ApplyStartupOptions()) return WizardStep::StayHere();
    return WizardStep::CloseSheet();
}

WizardStep QuickStartWizard::Back(unsigned page) {
    if (page == IDD_QSW_SELECT_FOLDER) return WizardStep::GoTo(IDD_QSW_WELCOME);
    return WizardStep::Neighbour();
}

bool QuickStartWizard::QueryClose(unsigned page, bool runAtStart) {
    if (page == IDD_QSW_WELCOME || page == IDD_QSW_FINISH) {
        // The check box exists only on the Welcome page, so runAtStart is ignored elsewhere.
        if (page == IDD_QSW_WELCOME) StoreRunAtStart(runAtStart);
        host_.AdvisorMessage(IDP_ADV_WIZARD_AGAIN, 0, 0);
        return true;
    }
    // On the pages in between, closing needs a Yes. Nothing is rolled back here: restrictions
    // already set on the folder remain.
    return host_.Prompts().Msg(MbYesNo | MbIconQuestion, IDP_QSW_CLOSE) == IdYes;
}

}  // namespace qv
