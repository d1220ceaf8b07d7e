/*
 * Finds the program's folders, creates them, and does the file, path and registry work around
 * them. Most lookups start from a system folder or a stored value and go through Join, which
 * reports failure as an empty string that later steps test for. The driver's working folder wins
 * over the default one, and both decide which folder CreateFolder makes private. CoreFile keeps
 * content in memory between Open and Close, so written bytes reach the disk only in Close.
 * RegisterShellFileType and RegisterVerbs fill in two halves of one file type, and DoMakeERU saves
 * the script that RecoveryToolScript builds.
 */
#include "platform/CoreFolders.h"

#include "base/Text.h"
#include "platform/Paths.h"
#include "res/resource.h"

namespace qv {

namespace {

// An empty folder is refused, because joining it would leave a relative path that depends on the
// current directory.
std::u16string Join(std::u16string_view folder, std::u16string_view name) {
    std::u16string out;
    if (folder.empty() || !MakePath(out, folder, name)) return {};
    return out;
}

constexpr std::u16string_view kClassesKey = u"Software\\Classes";
constexpr std::u16string_view kQvaExtension = u".qva";
constexpr std::u16string_view kQvaType = u"Quorva.Document";
constexpr std::u16string_view kProgramName = u"Quorva64.exe";

}  // namespace

CoreFolders::CoreFolders(IRegistry& registry, IFileSystem& files, ISystemFolders& system,
                         ILongPaths& longPaths, SimDriver& driver)
    : registry_(registry), files_(files), system_(system), longPaths_(longPaths), driver_(driver) {}

std::u16string CoreFolders::GetDefaultWorkingFolder() {
    const std::u16string maker = Join(system_.CommonAppData(), u"Tessmark");
    return maker.empty() ? std::u16string() : Join(maker, kProductFolderName);
}

std::u16string CoreFolders::GetDefaultFolderForQVA() {
    return Join(system_.Documents(), kProductFolderName);
}

std::u16string CoreFolders::GetInstallFolder() {
    RegKey key(registry_, RegRoot::LocalMachine, std::u16string(kInstallKey));
    std::u16string folder;
    if (key.Open(false) && key.ReadString(kInstallFolderValue, folder, kMaxPathLength) && !folder.empty())
        return folder;
    return system_.ProgramFolder();
}

std::u16string CoreFolders::GetLocalPath(std::u16string_view name) {
    return Join(system_.ProgramFolder(), name);
}

bool CoreFolders::ProcessHomeFolder() {
    const std::u16string home = system_.ProgramFolder();
    // Refused before the key is opened, so a home folder already stored for the monitor stays as
    // it was.
    if (home.empty() || home.size() > kMaxPathLength) return false;
    RegKey key(registry_, kDriverRoot, std::u16string(kDriverKey));
    return key.Open(true) && key.WriteString(DriverValue::HomeDir, home);
}

std::u16string CoreFolders::GetWorkingFolder() {
    std::u16string folder = driver_.WorkingFolder();
    // The default can itself be empty, when the system gives no common data folder.
    return folder.empty() ? GetDefaultWorkingFolder() : folder;
}

bool CoreFolders::SetWorkingFolder(const std::u16string& folder) {
    return driver_.SetWorkingFolder(folder);
}

bool CoreFolders::IsWorkingFolder(const std::u16string& path) {
    std::u16string folder = path, working = GetWorkingFolder(), fallback = GetDefaultWorkingFolder();
    RemoveBackSlash(folder);
    RemoveBackSlash(working);
    RemoveBackSlash(fallback);
    // Without the empty test, an empty path would match the empty fallback that results when there
    // is no common data folder. The default folder counts even while the driver uses another one.
    return !folder.empty() && (EqualsNoCase(folder, working) || EqualsNoCase(folder, fallback));
}

bool CoreFolders::CreateFolder(const std::u16string& path) {
    return CreateFolder(path, IsWorkingFolder(path));
}

bool CoreFolders::CreateFolder(const std::u16string& path, bool makePrivate) {
    std::u16string folder = path;
    RemoveBackSlash(folder);
    if (folder.empty() || folder.size() > kMaxPathLength) return false;
    // The missing levels, innermost first.
    std::vector<std::u16string> missing;
    for (std::u16string level = folder; !level.empty() && !files_.FolderExists(level);) {
        // A file standing where a folder is needed fails the call here, before anything has been
        // created.
        if (files_.FileExists(level)) return false;
        missing.push_back(level);
        std::u16string parent = level;
        StripBackSlash(parent);
        StripFileName(parent);
        RemoveBackSlash(parent);
        // Ends the climb at a root: either stripping no longer shortens the path, or only a bare
        // drive such as "C:" is left, which cannot be created as a folder.
        if (parent == level || parent.size() >= level.size() || parent.empty() ||
            (parent.size() == 2 && parent[1] == u':'))
            break;
        level = parent;
    }
    std::vector<std::u16string> created;
    // The list was filled innermost first, so walking it backwards creates parents before children
    // and ends with the requested folder. If both levels of "Tessmark\Quorvane" are missing and
    // makePrivate is set, Tessmark is created as an ordinary folder and Quorvane as a private one.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        FileError error;
        const bool innermost = it + 1 == missing.rend();
        if (!(makePrivate && innermost ? files_.CreatePrivateFolder(*it, error)
                                       : files_.CreateFolder(*it, error))) {
            // Nothing half-done: take back what this call created.
            for (auto back = created.rbegin(); back != created.rend(); ++back)
                files_.RemoveFolder(*back, error);
            return false;
        }
        // Recorded only after success, so the rollback touches no folder that existed before this
        // call. It runs innermost first, since a parent still holding its child cannot be removed.
        created.push_back(*it);
    }
    if (makePrivate && missing.empty()) {
        // The folder was there already: it still gets the private permissions.
        FileError error;
        if (!files_.CreatePrivateFolder(folder, error)) return false;
    }
    return files_.FolderExists(folder);
}

std::u16string DosPathToShellPath(std::u16string_view path) {
    std::u16string p(path);
    for (auto& c : p)
        if (c == u'/') c = u'\\';
    // The slashes are already turned, so "//?/C:/a" is recognised too and becomes "C:\a". The
    // drive-colon test leaves other long forms alone: "\\?\Volume{...}" keeps its prefix, as it
    // has no shorter spelling to fall back on.
    if (StartsWithNoCase(p, u"\\\\?\\UNC\\"))
        p = u"\\\\" + p.substr(8);
    else if (p.size() >= 6 && p.compare(0, 4, u"\\\\?\\") == 0 && p[5] == u':')
        p.erase(0, 4);
    // Collapse doubled separators, keeping the two that begin a network path.
    std::u16string out;
    const std::size_t keep = p.compare(0, 2, u"\\\\") == 0 ? 2 : 0;
    out.append(p, 0, keep);
    for (std::size_t i = keep; i < p.size(); ++i)
        if (!(p[i] == u'\\' && !out.empty() && out.back() == u'\\' && out.size() > keep)) out.push_back(p[i]);
    return out;
}

// Only the latest star needs remembering; on a mismatch it swallows one more character and
// matching resumes after it. For "aab" against "*ab", the star first takes nothing, "a" matches,
// "b" fails on the second "a", then the star takes one character and "ab" fits. A dot is an
// ordinary character here, so "*.*" does not match "readme".
bool MatchesMask(std::u16string_view name, std::u16string_view mask) {
    // Iterative wildcard match with one backtrack point.
    std::size_t n = 0, m = 0, star = std::u16string_view::npos, mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || LowerAscii(mask[m]) == LowerAscii(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == u'*') {
            star = m++;
            mark = n;
        } else if (star != std::u16string_view::npos) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*') ++m;
    return m == mask.size();
}

int ForEachFileObject(IFileSystem& files, const std::u16string& folder, std::u16string_view mask,
                      int operation,
                      const std::function<void(const std::u16string& path, const DirEntry&)>& each) {
    std::vector<DirEntry> entries;
    // Entries are collected before the loop starts, so deleting files does not disturb the walk. A
    // readable folder without matches gives 0, not -1.
    if (!files.ListFolder(folder, entries)) return -1;
    int count = 0;
    for (const DirEntry& e : entries) {
        if (!MatchesMask(e.name, mask)) continue;
        const std::u16string path = Join(folder, e.name);
        if (path.empty()) continue;
        if (operation == kDeleteFiles) {
            if (e.attributes & AttrDirectory) continue;
            FileError error;
            // A file that cannot be deleted is neither counted nor reported, so a caller can
            // compare the count with what it expected. The callback below runs after the deletion,
            // when the path no longer exists.
            if (!files.RemoveFile(path, error)) continue;
        }
        if (each) each(path, e);
        ++count;
    }
    return count;
}

// Write mode starts from empty content and does not read the old file, so Close replaces it
// completely. Opening again without Close drops whatever was collected.
bool CoreFile::Open(const std::u16string& path, Mode mode) {
    bytes_.clear();
    pos_ = 0;
    path_ = path;
    mode_ = mode;
    open_ = false;
    if (mode == Mode::Read) {
        FileError error;
        if (!files_.ReadFile(path, bytes_, error)) return false;
    }
    open_ = true;
    return true;
}

bool CoreFile::Read(void* out, std::size_t size, std::size_t& got) {
    got = 0;
    if (!open_ || pos_ >= bytes_.size()) return false;
    // The last read may be short: 10 bytes read 8 at a time give 8, then 2, then false.
    got = std::min(size, bytes_.size() - pos_);
    std::copy_n(bytes_.data() + pos_, got, static_cast<std::uint8_t*>(out));
    pos_ += got;
    return true;
}

bool CoreFile::Write(const void* data, std::size_t size) {
    if (!open_ || mode_ != Mode::Write) return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (pos_ + size > bytes_.size()) bytes_.resize(pos_ + size);
    std::copy_n(p, size, bytes_.data() + pos_);
    pos_ += size;
    return true;
}

bool CoreFile::SetEndOfFile() {
    if (!open_ || mode_ != Mode::Write) return false;
    bytes_.resize(pos_);
    return true;
}

bool CoreFile::GetTime(FileTime& time) {
    // Asks by path, so in write mode this is the time of the file on disk, not of the bytes still
    // held in memory.
    return open_ && files_.GetWriteTime(path_, time);
}

bool CoreFile::Close() {
    if (!open_) return false;
    // Cleared before the write, so a failed save also leaves the object closed and a second Close
    // returns false instead of trying again.
    open_ = false;
    if (mode_ != Mode::Write) return true;
    FileError error;
    return WriteFileSafely(files_, path_, bytes_.data(), bytes_.size(), error);
}

bool CoreFile::Delete(const std::u16string& path) {
    FileError error;
    return files_.RemoveFile(path, error);
}

bool RegisterShellFileType(IRegistry& registry, std::u16string_view typeName,
                           std::u16string_view displayName) {
    RegKey ext(registry, RegRoot::CurrentUser, JoinKeyPath(kClassesKey, kQvaExtension));
    // RegisterVerbs writes under the fixed type name, so typeName must equal kQvaType for the open
    // verb and icon to apply to this type.
    RegKey type(registry, RegRoot::CurrentUser, JoinKeyPath(kClassesKey, typeName));
    return ext.Open(true) && ext.WriteString(u"", typeName) && type.Open(true) &&
           type.WriteString(u"", displayName);
}

bool RegisterVerbs(IRegistry& registry, const std::u16string& homeFolder) {
    if (homeFolder.empty() || homeFolder.find(u'"') != std::u16string::npos) return false;
    const std::u16string program = Join(homeFolder, kProgramName);
    if (program.empty()) return false;
    RegKey command(registry, RegRoot::CurrentUser,
                   JoinKeyPath(JoinKeyPath(kClassesKey, kQvaType), u"shell\\open\\command"));
    RegKey icon(registry, RegRoot::CurrentUser,
                JoinKeyPath(JoinKeyPath(kClassesKey, kQvaType), u"DefaultIcon"));
    // Both parts are quoted so that spaces in either path do not split the command, giving for
    // example "C:\My Apps\Quorva64.exe" "%1". If a later write fails, the earlier ones stay.
    return command.Open(true) && command.WriteString(u"", u"\"" + program + u"\" \"%1\"") &&
           icon.Open(true) && icon.WriteString(u"", program + u",0");
}

std::string RecoveryToolScript() {
    // The root is spelled out here while SimDriver uses kDriverRoot, so the two must name the same
    // place. The key and value names come from the shared constants and follow any change to them.
    const std::string key = "HKLM\\" + ToUtf8(kDriverKey);
    return "@echo off\r\n"
           "rem Quorvane Emergency Recovery Utility: switches the protection off without Quorvane\r\n"
           "rem and keeps the driver from starting with Windows.\r\n"
           "reg add \"" +
           key + "\" /v " + ToUtf8(DriverValue::Enabled) +
           " /t REG_DWORD /d 0 /f >nul\r\n"
           "reg add \"" +
           key + "\" /v " + ToUtf8(DriverValue::Registered) +
           " /t REG_DWORD /d 0 /f >nul\r\n"
           "echo The Quorvane protection has been switched off.\r\n";
}

bool DoMakeERU(IFileSystem& files, IPrompts& prompts, const std::u16string& folder, bool ask) {
    const std::u16string path = Join(folder, kRecoveryToolName);
    // Declining returns false without a message, the same result as a failed save.
    if (ask && prompts.MsgFmt(MbYesNo | MbIconQuestion, IDP_CORE_OFFER_RECOVERY_TOOL, {path}) != IdYes)
        return false;
    const std::string script = RecoveryToolScript();
    FileError error;
    // The folder must exist already; it is not created here.
    if (path.empty() || !files.FolderExists(folder) ||
        !WriteFileSafely(files, path, reinterpret_cast<const std::uint8_t*>(script.data()), script.size(),
                         error)) {
        prompts.MsgFmt(MbIconError, IDP_CORE_CANNOT_SAVE_RECOVERY_TOOL, {path});
        return false;
    }
    prompts.MsgFmt(MbIconInformation, IDS_CORE_RECOVERY_TOOL_SAVED, {path});
    return true;
}

}  // namespace qv
