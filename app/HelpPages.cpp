/*
 * Turns a help request or a context-help click into the name of a help page. A clicked command is
 * looked up in kCommandHelp first, whose rows either name a page or pass a dialog's help id on to
 * HelpPageFor; a clicked window has its page fixed in the switch. HelpPageFor searches kTable,
 * then asks the core library, then settles for the welcome page. The tables are constant and the
 * functions keep no state of their own.
 */
#include "app/HelpPages.h"

#include "platform/CoreHelpPages.h"
#include "res/resource.h"

namespace qv {
namespace {

constexpr const char16_t* kAdvisorPage = u"users-guide_advisor.htm";
constexpr const char16_t* kWizardPage = u"users-guide_quick-start-wizard.htm";
constexpr const char16_t* kFoldersPage = u"users-guide_folders-view.htm";
constexpr const char16_t* kFiltersPage = u"users-guide_filters-view.htm";
constexpr const char16_t* kUsersPage = u"users-guide_users.htm";
constexpr const char16_t* kProtectionPage = u"users-guide_protection.htm";
constexpr const char16_t* kDocumentsPage = u"users-guide_documents.htm";
constexpr const char16_t* kToolsPage = u"users-guide_tools.htm";
constexpr const char16_t* kCustomizePage = u"users-guide_dlg-customize-toolbar.htm";

// The wizard's pages are dialogs 521 and 523 to 532; 522, 529 and 531 are not pages of it.
constexpr HelpPageRow kTable[] = {
    {IDD_ADVISOR, IDD_ADVISOR, kAdvisorPage},
    {IDD_PERMISSIONS, IDD_PERMISSIONS, u"users-guide_dlg-permissions.htm"},
    {IDD_ATTRIBUTES, IDD_ATTRIBUTES, u"users-guide_dlg-attributes.htm"},
    {IDD_SETTINGS, IDD_SETTINGS, u"users-guide_dlg-settings.htm"},
    {IDD_TRUSTED_PROGRAMS, IDD_TRUSTED_PROGRAMS, u"users-guide_dlg-trusted-programs.htm"},
    {IDD_COPY_USER, IDD_COPY_USER, u"users-guide_dlg-copy-attributes.htm"},
    {IDD_FILTER_PROPERTIES, IDD_FILTER_PROPERTIES, u"users-guide_dlg-filter-properties.htm"},
    {IDD_QSW_WELCOME, IDD_QSW_WELCOME, kWizardPage},
    {IDD_QSW_FINISH, 528, kWizardPage},
    {530, 530, kWizardPage},
    {IDD_QSW_METHOD, IDD_QSW_METHOD, kWizardPage},
    {IDC_SAFE_MODE, IDC_SAFE_MODE, u"users-guide_safe-mode.htm"},
    {IDH_CUSTOMIZE_TOOLBAR, IDH_CUSTOMIZE_TOOLBAR, kCustomizePage},
};

// Commands that open a dialog with a page of its own show that page; the others the page of the
// screen or the subject they belong to.
struct CommandHelp {
    // Both ends belong to the range, so a row for one command repeats its id, and a command
    // numbered between the ends gets the row's page without being named.
    unsigned first;
    unsigned last;
    // Read only when `page` is null; the page then comes through HelpPageFor, so a page changed in
    // kTable is followed here.
    std::uint32_t helpId;  // a dialog's help id, or 0 to show `page`
    const char16_t* page;
};
// The first row that matches wins, so where ranges overlap the narrower one must come first. The
// row from ID_LOCK_ALL to ID_CLEAR_PASSWORD_CACHE covers commands 32911 and 32912. Some dialog ids
// here, such as IDD_MASTER_PASSWORD, have no row named for them in kTable; their page comes from
// GetHtmlPageDLL, or is the welcome page when that returns null.
constexpr CommandHelp kCommandHelp[] = {
    {ID_PERMISSIONS, ID_PERMISSIONS, IDD_PERMISSIONS, nullptr},
    {ID_MODIFY_ATTRIBUTES, ID_MODIFY_ATTRIBUTES, IDD_ATTRIBUTES, nullptr},
    {ID_SETTINGS, ID_SETTINGS, IDD_SETTINGS, nullptr},
    {ID_TRUSTED_PROGRAMS, ID_TRUSTED_PROGRAMS, IDD_TRUSTED_PROGRAMS, nullptr},
    {ID_COPY_USER_ATTRIBUTES, ID_COPY_USER_ATTRIBUTES, IDD_COPY_USER, nullptr},
    {ID_FILTER_NEW, ID_FILTER_NEW, IDD_FILTER_PROPERTIES, nullptr},
    {ID_FILTER_PROPERTIES, ID_FILTER_PROPERTIES, IDD_FILTER_PROPERTIES, nullptr},
    {ID_QUICK_START_WIZARD, ID_QUICK_START_WIZARD, IDD_QSW_WELCOME, nullptr},
    {ID_CUSTOMIZE_TOOLBAR, ID_CUSTOMIZE_TOOLBAR, IDH_CUSTOMIZE_TOOLBAR, nullptr},
    {ID_ADVISOR_ENABLE, ID_ADVISOR_ENABLE, IDD_ADVISOR, nullptr},
    {ID_ADVISOR_RESET, ID_ADVISOR_RESET, IDD_ADVISOR, nullptr},
    {ID_MASTER_PASSWORD, ID_MASTER_PASSWORD, IDD_MASTER_PASSWORD, nullptr},
    {ID_LOCK_WITH_PASSWORD, ID_LOCK_WITH_PASSWORD, IDD_UNLOCKING_PASSWORD, nullptr},
    {ID_USER_LIST, ID_USER_LIST, IDD_USER_MANAGER, nullptr},
    {ID_STEALTH_MODE, ID_STEALTH_MODE, IDD_STEALTH, nullptr},
    {ID_GOTO_SPECIAL_FOLDER, ID_GOTO_SPECIAL_FOLDER, IDD_FIND_FOLDER, nullptr},
    {ID_EMERGENCY_RECOVERY, ID_EMERGENCY_RECOVERY, 0, u"users-guide_recovery.htm"},
    {ID_TOGGLE_PROTECTION, ID_TOGGLE_PROTECTION, 0, kProtectionPage},
    {ID_LOAD_UNLOAD_DRIVER, ID_LOAD_UNLOAD_DRIVER, 0, kProtectionPage},
    {ID_LOCK_ALL, ID_CLEAR_PASSWORD_CACHE, 0, kProtectionPage},
    {ID_BUILD_QVD, ID_BUILD_QVD, 0, kDocumentsPage},
    {ID_FILE_NEW, ID_FILE_MRU_LAST, 0, kDocumentsPage},
    {ID_APP_EXIT, ID_APP_EXIT, 0, kDocumentsPage},
    {ID_PROTECT_VIS_DEFAULT, ID_TOGGLE_NO_ACCESS, 0, kFoldersPage},
    {ID_ADD_FILE, ID_UNPROTECT, 0, kFoldersPage},
    {ID_RESET_USER_ATTRIBUTES, ID_RESET_USER_ATTRIBUTES, 0, kFoldersPage},
    {ID_VIEW_FOLDERS, ID_VIEW_FOLDERS, 0, kFoldersPage},
    {ID_EXPAND_COMPACT, ID_REFRESH, 0, kFoldersPage},
    {ID_FILTER_RENAME, ID_FILTER_DELETE, 0, kFiltersPage},
    {ID_FILTER_MOVE_UP, ID_FILTER_RESET_LIST, 0, kFiltersPage},
    {ID_VIEW_FILTERS, ID_VIEW_FILTERS, 0, kFiltersPage},
    {ID_VIEW_USER_LIST, ID_VIEW_USER_LIST, 0, kUsersPage},
    {ID_TOOLS_POLICY_EDITOR, ID_TOOLS_EXPLORER, 0, kToolsPage},
    {ID_CHECK_FOR_UPDATES, ID_CHECK_FOR_UPDATES, 0, kToolsPage},
    {ID_HELP_HOMEPAGE, ID_HELP_HOMEPAGE, 0, kToolsPage},
    {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, 0, kCustomizePage},
    {ID_VIEW_VIEW_BAR, ID_VIEW_VIEW_BAR, 0, kCustomizePage},
    {ID_TOOLBAR_SMALL, ID_TOOLBAR_LARGE, 0, kCustomizePage},
};

// Kept by hand beside the tables: a page added to one of them must be added here too, since
// nothing derives this list from them.
constexpr std::u16string_view kAllPages[] = {
    u"users-guide_welcome.htm",
    u"users-guide_advisor.htm",
    u"users-guide_dlg-permissions.htm",
    u"users-guide_dlg-attributes.htm",
    u"users-guide_dlg-settings.htm",
    u"users-guide_dlg-trusted-programs.htm",
    u"users-guide_dlg-copy-attributes.htm",
    u"users-guide_dlg-filter-properties.htm",
    u"users-guide_quick-start-wizard.htm",
    u"users-guide_safe-mode.htm",
    u"users-guide_dlg-customize-toolbar.htm",
    u"users-guide_master-password.htm",
    u"users-guide_password-lock.htm",
    u"users-guide_users.htm",
    u"users-guide_stealth-mode.htm",
    u"users-guide_folders-view.htm",
    u"users-guide_filters-view.htm",
    u"users-guide_recovery.htm",
    u"users-guide_protection.htm",
    u"users-guide_documents.htm",
    u"users-guide_tools.htm",
};

}  // namespace

std::span<const HelpPageRow> HelpPageTable() {
    return kTable;
}

const char16_t* HelpPageFor(std::uint32_t helpId) {
    // Drops the framework's base, so a window's help id and its bare resource id find the same
    // row. For example 0x20212 becomes 0x212, which is 530, a page of the wizard.
    const unsigned id = helpId & 0xFFFFu;
    for (const HelpPageRow& row : kTable)
        if (id >= row.first && id <= row.last) return row.page;
    // Asked after kTable, so a row of the program's own overrides the library's page for the same
    // id.
    if (const char16_t* page = GetHtmlPageDLL(id)) return page;
    return kWelcomePage.data();
}

// `commandId` matters only for HelpTarget::Command; the other targets ignore it.
const char16_t* ContextHelpPage(HelpTarget target, unsigned commandId) {
    switch (target) {
        case HelpTarget::Command:
            for (const CommandHelp& row : kCommandHelp)
                if (commandId >= row.first && commandId <= row.last)
                    return row.page ? row.page : HelpPageFor(row.helpId);
            // A command without a row can still have a page under its own id. HelpPageFor masks
            // the base off again, so command 0x8123 is passed as 0x18123 and searched as 0x8123.
            return HelpPageFor(kHelpCommandBase + commandId);
        case HelpTarget::FoldersView:
            return kFoldersPage;
        case HelpTarget::FiltersView:
            return kFiltersPage;
        case HelpTarget::UserList:
            return kUsersPage;
        case HelpTarget::Toolbar:
            return kCustomizePage;
        case HelpTarget::Other:
            // Leaves the switch for the welcome page, which also answers a value outside the
            // enumeration.
            break;
    }
    return kWelcomePage.data();
}

std::span<const std::u16string_view> AllHelpPages() {
    return kAllPages;
}

}  // namespace qv
