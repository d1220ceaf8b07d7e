// The permissions of the users: the rows of the Permissions dialog's pages, the mapping between a
// flag's three values and the check list's states, the grey picture a row inherits from the
// Default entry, and the command that opens the dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/SettingsStore.h"
#include "lists/UserList.h"
#include "platform/AppOpts.h"
#include "platform/Prompts.h"
#include "platform/Restrictions.h"

namespace qv {

struct PermissionRow {
    std::uint32_t mask;
    unsigned stringId;  // the row's caption
};

// The three check-list pages, in tab order: Common (group 0), Advanced (6), Internet Explorer (8).
struct PermissionPageSpec {
    unsigned titleId;
    unsigned group;
    std::span<const PermissionRow> rows;
};
std::span<const PermissionPageSpec> PermissionPages();

// Flag 0 (permitted) shows state 1, flag 1 (restricted) state 0, flag 2 (not set) state 2.
int CheckStateFromFlag(unsigned flag);
unsigned FlagFromCheckState(int state);

// The answer to the check list's inherited-picture question for a row shown for `user`: on the
// Default entry the checkered square (2); otherwise the Default entry's own value decides: 1 (grey
// check) where it permits, 0 (grey cross) where it restricts, 2 where it is not set either.
int InheritedAnswer(std::uint16_t user, const QV_RESTRICTIONS& defaultRecord, unsigned group,
                    std::uint32_t mask);

// A drive of the Drives page: "C:" in capitals, its bit, whether it is a fixed disk, its picture.
struct DriveRow {
    std::u16string name;
    std::uint32_t mask = 0;
    bool fixed = false;
    int icon = -1;
};
// The drive row for a top-level node of the folders tree; false when the name is not a drive.
// `icon` is the node's picture in the tree; the row shows the drive's visible picture, whatever
// the current user's visibility of the drive.
bool MakeDriveRow(const std::u16string& nodeName, bool fixed, int icon, DriveRow& row);

// What the Permissions dialog works on.
struct PermissionsFields {
    std::vector<std::u16string> userNames;  // shown texts, Default first
    std::vector<QV_RESTRICTIONS> records;   // by user index
    std::uint16_t shownUser = 0;
    std::uint32_t page = 0;  // in: the tab to open on; out (OK): the tab current at OK
    std::vector<DriveRow> drives;
};

// The Drives page lists every drive under browsing, the fixed disks alone under formatting.
bool DriveShownIn(const DriveRow& drive, unsigned group);

// One flag a row of the dialog's pages shows.
struct PermissionCell {
    unsigned group;
    std::uint32_t mask;
};
// Every flag the pages show: the three check-list pages' rows, then the Drives page's.
std::vector<PermissionCell> PermissionCells(const PermissionsFields& fields);

// Copy Permissions: the target user receives the source's value of every flag a row shows; flags
// without a row stay as they were. False (nothing changes) for a user outside the records.
bool CopyPermissions(PermissionsFields& fields, std::uint16_t from, std::uint16_t to);
// The user list's choice: the pages show that user's records. False (nothing changes) for a line
// outside the records.
bool ShowPermissionsOf(PermissionsFields& fields, std::ptrdiff_t line);

struct PermissionsCommandContext {
    AppOpts& opts;
    UserList& users;
    IPrompts& prompts;
    IDriverRegistration& driver;
    std::vector<DriveRow> drives;
    std::function<bool(PermissionsFields&)> dialog;  // true with OK
    std::function<void()> markModified;
    std::function<void(unsigned)> postCommand;
};

// Command 34203. True when the dialog was closed with OK and the permissions were stored.
bool RunPermissionsCommand(PermissionsCommandContext& ctx);

}  // namespace qv
