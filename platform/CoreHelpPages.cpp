/*
 * Maps a dialog's resource id to the name of its help page through a small fixed table, searched
 * from the top.
 */
#include "platform/CoreHelpPages.h"

#include "res/resource.h"

namespace qv {

const char16_t* GetHtmlPageDLL(std::uint32_t helpId) {
    struct Row {
        unsigned id;
        const char16_t* page;
    };
    static constexpr Row kRows[] = {
        {IDD_ENABLE_ADVISOR, u"users-guide_advisor.htm"},
        {IDD_MASTER_PASSWORD, u"users-guide_master-password.htm"},
        {IDD_UNLOCKING_PASSWORD, u"users-guide_password-lock.htm"},
        {IDD_USER_MANAGER, u"users-guide_users.htm"},
        {IDD_USER_PICKER, u"users-guide_users.htm"},
        {IDD_STEALTH, u"users-guide_stealth-mode.htm"},
        {IDD_FIND_FOLDER, u"users-guide_folders-view.htm"},
    };
    // 0x20000 + IDD_STEALTH therefore finds the same row as IDD_STEALTH, and a row is reachable
    // only if its id fits in 16 bits.
    const unsigned id = helpId & 0xFFFFu;
    for (const Row& row : kRows)
        if (row.id == id) return row.page;
    return nullptr;
}

}  // namespace qv
