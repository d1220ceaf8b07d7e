/*
 * Turns the document's users, folder tree, filters and trusted programs into one rule file per
 * user in the working folder, followed by the password list. The public entry points differ in
 * which users they pass and whether leftover rule files are deleted; they all end in Build. Build
 * takes one snapshot of the document, checks names and sizes for the whole request, and only then
 * deletes and writes. Failures to create the folder or write a rule file are put to the
 * administrator as retry or cancel, and cancelling ends the build with false.
 */
#include "document/RuleFileBuilder.h"

#include <memory>

#include "document/PasswordList.h"
#include "base/Text.h"
#include "platform/DriverCase.h"
#include "platform/Paths.h"
#include "res/resource.h"

namespace qv {

namespace {

constexpr char16_t kRuleFileExt[] = u".QVD";

// Ties EndWait to the scope, so each BeginWait is matched however the block is left. Copying is
// deleted because a copy would end the same wait twice.
class Wait {
public:
    explicit Wait(IRuleBuildHost& host) : host_(host) { host_.BeginWait(); }
    ~Wait() { host_.EndWait(); }
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

private:
    IRuleBuildHost& host_;
};

// Windows refuses these in file names; a name holding one could also lead out of the folder.
bool UsableFileName(std::u16string_view name) {
    if (name.empty() || name == u"." || name == u"..") return false;
    for (char16_t c : name)
        if (c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'/' || c == u'\\' ||
            c == u'|' || c == u'?' || c == u'*')
            return false;
    return true;
}

bool EndsWithRuleExt(std::u16string_view name) {
    // The length is 4, without the terminating null, so "anna.qvd" is compared from index 4. The
    // size test comes first because the subtraction would wrap for shorter names.
    constexpr std::size_t n = std::char_traits<char16_t>::length(kRuleFileExt);
    return name.size() >= n && EqualsNoCase(name.substr(name.size() - n), kRuleFileExt);
}

}  // namespace

// An index without a record gives an empty name, which CheckNames then refuses.
std::u16string RuleFileBuilder::RuleFileName(std::uint16_t user) const {
    if (user == 0) return u"Default";
    const UserRecord* u = s_.users.FindUser(user);
    return u ? u->name : std::u16string();
}

bool RuleFileBuilder::OnBuildCommand() {
    if (!host_.RefuseWhileProtected()) return false;
    if (!host_.SaveAllModified()) return false;
    if (!host_.DocumentIsActive()) return false;
    return BuildRuleFiles();
}

bool RuleFileBuilder::BuildRuleFiles() {
    std::vector<std::uint16_t> all;
    for (std::size_t k = 0; k < s_.users.UserCount(); ++k) all.push_back(static_cast<std::uint16_t>(k));
    return Build(all, true);
}

bool RuleFileBuilder::BuildRuleFiles(const std::vector<std::uint16_t>& users) {
    return Build(users, false);
}

bool RuleFileBuilder::RebuildStaleRuleFiles() {
    // Nothing to rebuild counts as success here, as does a document whose write time cannot be
    // read.
    if (!host_.DocumentIsActive()) return true;
    FileTime documentTime = 0;
    if (!files_.GetWriteTime(host_.DocumentPath(), documentTime)) return true;
    const std::u16string folder = host_.WorkingFolder();
    std::vector<std::uint16_t> stale;
    for (std::size_t k = 0; k < s_.users.UserCount(); ++k) {
        const auto user = static_cast<std::uint16_t>(k);
        FileTime t = 0;
        // A file with exactly the document's time is current; only a missing or strictly older one
        // is rebuilt.
        if (!files_.GetWriteTime(JoinPath(folder, RuleFileName(user) + kRuleFileExt), t) || t < documentTime)
            stale.push_back(user);
    }
    // The outcome is dropped on purpose of the contract: callers get true even when the build was
    // refused or cancelled.
    if (!stale.empty()) BuildRuleFiles(stale);
    return true;
}

bool RuleFileBuilder::EnsureWorkingFolder(const std::u16string& folder) {
    for (;;) {
        FileError error = FileError::None;
        if (files_.FolderExists(folder) || files_.CreateFolder(folder, error)) return true;
        if (prompts_.MsgFmt(MbRetryCancel | MbIconError, IDP_CANNOT_CREATE_WORKING_FOLDER, {folder}) !=
            IdRetry)
            return false;
    }
}

bool RuleFileBuilder::CheckNames(const std::vector<std::uint16_t>& users, const std::u16string& folder) {
    // Every user's name against every other's, also for a partial build: two users whose files
    // would be one file cannot both be built.
    std::vector<std::u16string> upper;
    // Indexed by user, so upper[k] belongs to user k. Folding is the driver's own, so "Anna" and
    // "ANNA" clash, and so does a user named "default" with user 0.
    for (std::size_t k = 0; k < s_.users.UserCount(); ++k)
        upper.push_back(DriverUppercaseCopy(RuleFileName(static_cast<std::uint16_t>(k))));
    for (std::uint16_t user : users) {
        const std::u16string name = RuleFileName(user);
        // The file is written as a temporary beside it first, whose name is longer.
        bool ok = UsableFileName(name) &&
                  JoinPath(folder, name + kRuleFileExt).size() + kTempNameExtra <= kMaxPathLength;
        // Runs only while ok holds, so an index without a record, whose name is empty, stops
        // before upper[user] is read.
        for (std::size_t k = 0; ok && k < upper.size(); ++k)
            if (k != user && upper[k] == upper[user]) ok = false;
        if (!ok) {
            prompts_.MsgFmt(MbOk | MbIconError, IDP_RULE_FILE_BAD_USER_NAME, {name});
            return false;
        }
    }
    return true;
}

bool RuleFileBuilder::WriteRuleFile(const std::u16string& path, const std::vector<std::uint8_t>& bytes) {
    for (;;) {
        FileError error = FileError::None;
        // Written beside and moved into place: the driver never reads half a file.
        if (WriteFileSafely(files_, path, bytes.data(), bytes.size(), error)) return true;
        if (prompts_.MsgFmt(MbRetryCancel | MbIconError, IDP_CANNOT_WRITE_QVD, {path}) != IdRetry)
            return false;
    }
}

void RuleFileBuilder::DeleteOtherRuleFiles(const std::u16string& folder,
                                           const std::vector<std::u16string>& keep) {
    std::vector<DirEntry> entries;
    // Clearing out is best effort: an unreadable folder or a file that cannot be removed does not
    // stop the build.
    if (!files_.ListFolder(folder, entries)) return;
    for (const DirEntry& e : entries) {
        if ((e.attributes & AttrDirectory) || !EndsWithRuleExt(e.name)) continue;
        bool kept = false;
        for (const auto& k : keep) kept = kept || EqualsNoCase(k, e.name);
        if (kept) continue;  // about to be replaced; until then it stays valid
        FileError ignored;
        files_.RemoveFile(JoinPath(folder, e.name), ignored);
    }
}

bool RuleFileBuilder::Build(const std::vector<std::uint16_t>& users, bool all) {
    if (host_.RefreshInProgress()) return false;
    const std::u16string folder = host_.WorkingFolder();
    if (!EnsureWorkingFolder(folder)) return false;

    host_.ShowStatus(IDS_STATUS_BUILDING, u"Default");
    bool ok = true;
    {
        Wait wait(host_);
        const bool notUsed = host_.PermissionsNotUsed();
        // Encoders keep a reference to this snapshot, so it must outlive both loops below.
        const RuleSnapshot snapshot(s_.tree, s_.filters, s_.trusted);
        const std::vector<bool> marked = UsersNeedingFiles(s_.users, s_.tree, s_.filters);

        // Check everything before the first write.
        ok = CheckNames(users, folder);
        for (std::size_t i = 0; ok && i < users.size(); ++i) {
            const std::uint16_t user = users[i];
            // Unmarked users get an empty file, which has no size to check.
            if (user >= marked.size() || !marked[user]) continue;
            const RuleFileEncoder encoder(snapshot, user, RulePermissions(s_.users, user, notUsed));
            if (!encoder.Fits()) {
                prompts_.MsgFmt(MbOk | MbIconError, IDP_RULE_FILE_TOO_LARGE, {RuleFileName(user)});
                ok = false;
            }
        }
        // Deletion waits until every check has passed, so a refused build leaves the folder's
        // files alone.
        if (ok && all) {
            std::vector<std::u16string> keep;
            for (std::uint16_t user : users) keep.push_back(RuleFileName(user) + kRuleFileExt);
            DeleteOtherRuleFiles(folder, keep);
        }
        // Each file is encoded again here instead of being kept from the check, so one user's
        // bytes are held at a time. If a write is given up, the files already written stay and the
        // remaining users keep their old ones.
        for (std::size_t i = 0; ok && i < users.size(); ++i) {
            const std::uint16_t user = users[i];
            const std::u16string name = RuleFileName(user);
            if (user != 0) host_.ShowStatus(IDS_STATUS_BUILDING, name);
            std::vector<std::uint8_t> bytes;
            // An unmarked user still gets a file, of zero bytes. Its write time lets
            // RebuildStaleRuleFiles see it as current.
            if (user < marked.size() && marked[user])
                bytes = RuleFileEncoder(snapshot, user, RulePermissions(s_.users, user, notUsed)).Bytes();
            ok = WriteRuleFile(JoinPath(folder, name + kRuleFileExt), bytes);
        }
        if (ok) {
            // Comes after the last rule file, so a cancelled write leaves the password list
            // untouched.
            ok = WritePasswordList(s_.tree, files_, prompts_, folder, host_.MasterPasswordCode(),
                                   [this] { host_.ImportPasswordList(); });
            host_.AnnounceWorkingFolder(folder);
        }
    }
    host_.RestoreIdleStatus();
    // Runs after failed builds too: tree and filters are brought back to the current user's view.
    const std::uint16_t current = s_.users.CurrentUser();
    s_.tree.Propagate(nullptr, current);
    s_.filters.RefreshFilters(current);
    return ok;
}

}  // namespace qv
