/*
 * Holds the tables of check-list rows and the window-free logic for editing users' permission
 * flags, and runs the command that edits them. RunPermissionsCommand copies the users'
 * restrictions into a PermissionsFields, hands it to the dialog callback and writes the records
 * back after OK, so Cancel leaves the restrictions untouched. In between, the dialog uses the
 * other functions to turn flags into check states and back, to switch the shown user and to copy
 * flags between users. A user's index is also the position in records throughout, with the Default
 * entry at 0.
 */
#include "dialogs/Permissions.h"
#include "res/resource.h"

#include "base/Text.h"

namespace qv {
namespace {

// Table order is the order of the rows in the list, so the masks need not ascend. A mask
// identifies a flag only together with its page's group: 0x00000001 has caption 3500 here and 3600
// in kAdvanced. A bit without a row, such as 0x20000000 here, is neither shown nor copied.
constexpr PermissionRow kCommon[] = {
    {0x00000001, 3500}, {0x00000002, 3501}, {0x00000004, 3502}, {0x00000008, 3503}, {0x00000010, 3505},
    {0x00000020, 3506}, {0x00000040, 3507}, {0x00000080, 3508}, {0x00000100, 3509}, {0x00001000, 3504},
    {0x00002000, 3513}, {0x00004000, 3514}, {0x00008000, 3515}, {0x00010000, 3516}, {0x00020000, 3517},
    {0x00040000, 3518}, {0x00200000, 3521}, {0x00400000, 3523}, {0x00800000, 3522}, {0x01000000, 3524},
    {0x02000000, 3525}, {0x04000000, 3526}, {0x08000000, 3628}, {0x00000200, 3510}, {0x00000400, 3511},
    {0x00000800, 3512}, {0x00080000, 3519}, {0x00100000, 3520}, {0x80000000, 3631}, {0x10000000, 3528},
};
constexpr PermissionRow kAdvanced[] = {
    {0x00000040, 3606}, {0x00000100, 3608}, {0x00001000, 3612}, {0x00002000, 3613}, {0x00004000, 3614},
    {0x00008000, 3527}, {0x00040000, 3617}, {0x00100000, 3619}, {0x00200000, 3620}, {0x02000000, 3624},
    {0x08000000, 3626}, {0x10000000, 3627}, {0x00000002, 3601}, {0x20000000, 3629}, {0x40000000, 3630},
    {0x00000004, 3602}, {0x00000008, 3603}, {0x00000010, 3604}, {0x00000020, 3605}, {0x00000800, 3632},
    {0x00000080, 3607}, {0x00000200, 3609}, {0x00800000, 3622}, {0x01000000, 3623}, {0x04000000, 3625},
    {0x00400000, 3621}, {0x00080000, 3618}, {0x00000001, 3600}, {0x00010000, 3615}, {0x00020000, 3616},
};
constexpr PermissionRow kExplorer[] = {
    {0x00020000, 4131}, {0x00000001, 4101}, {0x00000002, 4102}, {0x00000008, 4104}, {0x00200000, 4120},
    {0x00000010, 4105}, {0x00000020, 4106}, {0x00000040, 4107}, {0x00000080, 4108}, {0x00080000, 3550},
    {0x00100000, 3551}, {0x00400000, 4121}, {0x00800000, 4122}, {0x00000800, 4125}, {0x00001000, 4126},
    {0x00002000, 4127}, {0x00004000, 4128}, {0x00008000, 4129}, {0x00010000, 4130}, {0x00040000, 4132},
    {0x04000000, 4133}, {0x08000000, 4134}, {0x01000000, 4123}, {0x02000000, 4124}, {0x00000100, 4109},
    {0x00000200, 4110}, {0x00000400, 4111},
};

constexpr PermissionPageSpec kPages[] = {
    {1401, PermGroupCommon, kCommon},
    {1402, PermGroupAdvanced, kAdvanced},
    {1403, PermGroupExplorer, kExplorer},
};

}  // namespace

std::span<const PermissionPageSpec> PermissionPages() {
    return kPages;
}

// Any value other than the two tested flags falls through to 2, so an unexpected flag shows as not
// set.
int CheckStateFromFlag(unsigned flag) {
    return flag == PermPermitted ? 1 : flag == PermRestricted ? 0 : 2;
}

unsigned FlagFromCheckState(int state) {
    return state == 1 ? PermPermitted : state == 0 ? PermRestricted : PermNotSet;
}

int InheritedAnswer(std::uint16_t user, const QV_RESTRICTIONS& defaultRecord, unsigned group,
                    std::uint32_t mask) {
    if (user == 0) return 2;
    return CheckStateFromFlag(defaultRecord.GetFlag(group, mask));
}

// The row is written only once the name has passed, so a refused name leaves it as it was. Text
// after the colon is ignored; a name starting "c:" gives "C:" and mask 1 << 2 = 4. The icon is
// rounded down to the first of its three: 7 becomes 7 - 1 = 6. Negative icons bypass this, because
// -1 - (-1 % 3) is 0, which is a real picture.
bool MakeDriveRow(const std::u16string& nodeName, bool fixed, int icon, DriveRow& row) {
    if (nodeName.size() < 2 || nodeName[1] != u':') return false;
    char16_t letter = nodeName[0];
    if (letter >= u'a' && letter <= u'z') letter = static_cast<char16_t>(letter - u'a' + u'A');
    if (letter < u'A' || letter > u'Z') return false;
    row.name = std::u16string{letter, u':'};
    row.mask = 1u << (letter - u'A');
    row.fixed = fixed;
    // The tree's pictures come three to a drive type: visible, empty, hidden.
    row.icon = icon < 0 ? icon : icon - icon % 3;
    return true;
}

bool DriveShownIn(const DriveRow& drive, unsigned group) {
    return group != PermGroupDriveFormat || drive.fixed;
}

std::vector<PermissionCell> PermissionCells(const PermissionsFields& fields) {
    std::vector<PermissionCell> cells;
    for (const PermissionPageSpec& page : PermissionPages())
        for (const PermissionRow& row : page.rows) cells.push_back({page.group, row.mask});
    // The same DriveShownIn test fills the Drives page, so the cells match its rows: a drive that
    // is not fixed gets a browse cell and no format cell.
    for (unsigned group : {PermGroupDriveBrowse, PermGroupDriveFormat})
        for (const DriveRow& d : fields.drives)
            if (DriveShownIn(d, group)) cells.push_back({group, d.mask});
    return cells;
}

bool CopyPermissions(PermissionsFields& fields, std::uint16_t from, std::uint16_t to) {
    if (from >= fields.records.size() || to >= fields.records.size()) return false;
    // Held by value, so the writes below cannot change what is still to be read, even when from
    // and to are the same user.
    const QV_RESTRICTIONS source = fields.records[from];
    for (const PermissionCell& c : PermissionCells(fields))
        fields.records[to].SetFlag(c.group, c.mask, source.GetFlag(c.group, c.mask));
    return true;
}

bool ShowPermissionsOf(PermissionsFields& fields, std::ptrdiff_t line) {
    // A combo box without a selection reports -1; refusing it here keeps shownUser a valid index
    // into records.
    if (line < 0 || static_cast<std::size_t>(line) >= fields.records.size()) return false;
    fields.shownUser = static_cast<std::uint16_t>(line);
    return true;
}

bool RunPermissionsCommand(PermissionsCommandContext& ctx) {
    // A Yes clears the option before the dialog opens, so it stays cleared even when the dialog is
    // then cancelled.
    if (ctx.opts.appOptions.IsOn(AppOpt::PermissionsOff)) {
        if (ctx.prompts.Msg(MbYesNo | MbIconQuestion, IDP_PERMISSIONS_DISABLED) != IdYes) return false;
        ctx.opts.appOptions.Set(AppOpt::PermissionsOff, false);
    }
    PermissionsFields fields;
    fields.userNames = ctx.users.ShownNames();
    // An index without a user still gets a default record. Skipping it would shift the later users
    // down, and the write-back by index would give them the wrong permissions.
    for (std::size_t i = 0; i < ctx.users.UserCount(); ++i) {
        const UserRecord* r = ctx.users.FindUser(static_cast<std::uint16_t>(i));
        fields.records.push_back(r ? r->restrictions : QV_RESTRICTIONS{});
    }
    fields.shownUser = ctx.users.CurrentUser();
    fields.page = ctx.opts.permissionsPage;
    fields.drives = ctx.drives;
    if (!ctx.dialog(fields)) return false;

    ctx.opts.permissionsPage = fields.page;
    for (std::size_t i = 0; i < fields.records.size(); ++i)
        if (UserRecord* r = ctx.users.FindUser(static_cast<std::uint16_t>(i)))
            r->restrictions = fields.records[i];
    ctx.markModified();
    // Straight to the advisor box: switching the advisor off does not hide this one.
    ctx.prompts.Advisor(IDP_ADV_PERMISSIONS_LOGOFF, 0, 1);
    if (!ctx.driver.IsRegisteredDriverAndMonitor() &&
        ctx.prompts.Msg(MbYesNo | MbIconExclamation, IDP_PERMISSIONS_NEED_STARTUP) == IdYes) {
        // Page 0 is the Settings dialog's Protection page; it is chosen before the command is
        // posted.
        ctx.opts.settingsPage = 0;
        ctx.postCommand(ID_SETTINGS);
    }
    return true;
}

}  // namespace qv
