/*
 * Simulates the protection driver with registry values: loading, enabling, registering and locking
 * all read or write values under the driver key. No state is cached in the object, so each query
 * sees what was last stored, and several setters read their value back before reporting success.
 * Protection counts as on only while the driver is also loaded, so LoadMyDriver has to succeed
 * before DoEnableProtection(true) can. The working folder stored here locates both the driver file
 * and the password file that CheckMasterPassword reads.
 */
#include "platform/Driver.h"

#include "platform/Passwords.h"
#include "platform/Paths.h"
#include "platform/QvpData.h"
#include "res/resource.h"

namespace qv {

namespace {
constexpr std::size_t kMaxDriverFileBytes = 16 * 1024 * 1024;
// Only the header is needed; a larger file is not read.
constexpr std::size_t kMaxPasswordFileBytes = 64 * 1024 * 1024;
}  // namespace

SimDriver::SimDriver(IRegistry& registry, IFileSystem& files, IPrompts& prompts)
    : registry_(registry), files_(files), prompts_(prompts) {}

std::uint32_t SimDriver::ReadValue(std::u16string_view name, std::uint32_t def) {
    RegKey key(registry_, kDriverRoot, std::u16string(kDriverKey));
    std::uint32_t v = def;
    // Returns def rather than v, so the result does not depend on what a failed read left in v.
    if (!key.Open(false) || !key.ReadDword(name, v)) return def;
    return v;
}

bool SimDriver::WriteValue(std::u16string_view name, std::uint32_t value) {
    RegKey key(registry_, kDriverRoot, std::u16string(kDriverKey));
    return key.Open(true) && key.WriteDword(name, value);
}

bool SimDriver::IsDriverLoaded() {
    return ReadValue(DriverValue::Loaded) != 0;
}

bool SimDriver::IsEnabledProtection() {
    // Enabled may stay 1 while Loaded is 0; that reads as off, and protection is on again as soon
    // as the driver is loaded.
    return IsDriverLoaded() && ReadValue(DriverValue::Enabled) != 0;
}

bool SimDriver::DoEnableProtection(bool on) {
    // Switching off is allowed without a loaded driver, so a stored Enabled value can still be
    // cleared.
    if (on && !IsDriverLoaded()) return false;
    return WriteValue(DriverValue::Enabled, on ? 1 : 0) && IsEnabledProtection() == on;
}

std::u16string SimDriver::WorkingFolder() {
    RegKey key(registry_, kDriverRoot, std::u16string(kDriverKey));
    std::u16string folder;
    if (key.Open(false)) key.ReadString(DriverValue::WorkingFolder, folder, kMaxPathLength);
    return folder;
}

bool SimDriver::SetWorkingFolder(const std::u16string& folder) {
    // Checked first, so an overlong name leaves the stored folder unchanged. An empty name is
    // accepted, and CoreFolders then falls back to the default folder.
    if (folder.size() > kMaxWorkingFolderLength) return false;
    RegKey key(registry_, kDriverRoot, std::u16string(kDriverKey));
    return key.Open(true) && key.WriteString(DriverValue::WorkingFolder, folder);
}

std::u16string SimDriver::DriverFilePath() {
    std::u16string path;
    const std::u16string folder = WorkingFolder();
    // The default working folder is not tried here: with none stored, the driver file counts as
    // missing.
    if (folder.empty() || !MakePath(path, folder, kDriverFileName)) return {};
    return path;
}

bool SimDriver::NT_CheckDriverIsInWorkingFolder() {
    const std::u16string file = DriverFilePath();
    if (file.empty()) return false;
    if (files_.FileExists(file)) return true;
    FileError error;
    std::u16string installed;
    std::vector<std::uint8_t> bytes;
    // The installed copy is preferred; the built-in content is written only when that copy cannot
    // be read or put in place.
    if (!installFolder_.empty() && MakePath(installed, installFolder_, kDriverFileName) &&
        files_.ReadFileLimited(installed, kMaxDriverFileBytes, bytes, error) &&
        WriteFileSafely(files_, file, bytes.data(), bytes.size(), error))
        return true;
    // A driver put in place now is started by Windows only after a restart.
    WriteFileSafely(files_, file, reinterpret_cast<const std::uint8_t*>(kDriverFileContent.data()),
                    kDriverFileContent.size(), error);
    WriteValue(DriverValue::Loaded, 0);
    return false;
}

bool SimDriver::PasswordMatches(std::uint32_t code, std::u16string_view password) {
    // A code of 0 matches no password, not even one that would encode to 0.
    if (code == 0) return false;
    const MasterPassword settings(registry_, RegRoot::LocalMachine, std::u16string(kSecurityKey));
    const std::uint16_t p = settings.Parameter();
    return DlgPW::Encode_New(password, p, p) == code;
}

bool SimDriver::CheckMasterPassword(std::u16string_view password) {
    std::u16string path;
    const std::u16string folder = WorkingFolder();
    if (folder.empty() || !MakePath(path, folder, kDriverPasswordFileName)) return false;
    std::vector<std::uint8_t> bytes;
    FileError error;
    // The size test must come before the copy below, which takes kSize bytes without checking.
    if (!files_.ReadFileLimited(path, kMaxPasswordFileBytes, bytes, error) || bytes.size() < QVP_DATA::kSize)
        return false;
    QVP_DATA header;
    std::copy_n(bytes.begin(), QVP_DATA::kSize, header.bytes.begin());
    return header.IsValid() && PasswordMatches(header.MasterPasswordCode(), password);
}

bool SimDriver::LoadMyDriver() {
    if (IsDriverLoaded()) return true;
    const std::u16string file = DriverFilePath();
    // With no working folder there is no path to show, so the message names just the driver file.
    if (file.empty() || !files_.FileExists(file)) {
        prompts_.MsgFmt(MbIconError, IDP_CORE_DRIVER_FILE_MISSING,
                        {file.empty() ? std::u16string(kDriverFileName) : file});
        return false;
    }
    return WriteValue(DriverValue::Loaded, 1) && IsDriverLoaded();
}

bool SimDriver::DoLoadUnload(bool load) {
    if (load) return LoadMyDriver();
    // Protection goes off before the driver is unloaded; if that fails, the driver stays loaded.
    // Otherwise Enabled would remain 1 and protection would return with the next load.
    if (IsEnabledProtection() && !DoEnableProtection(false)) return false;
    return WriteValue(DriverValue::Loaded, 0) && !IsDriverLoaded();
}

bool SimDriver::IsRegisteredDriverAndMonitor() {
    return ReadValue(DriverValue::Registered) != 0;
}

bool SimDriver::Register(bool startWithWindows) {
    return WriteValue(DriverValue::Registered, startWithWindows ? 1 : 0) &&
           IsRegisteredDriverAndMonitor() == startWithWindows;
}

bool SimDriver::DoLockAll() {
    if (!IsEnabledProtection()) return false;
    // Each request raises the counter by one, so a reader can notice a new request by comparing it
    // with the last value it saw.
    return WriteValue(DriverValue::LockAllCount, ReadValue(DriverValue::LockAllCount) + 1);
}

bool SimDriver::ClearPasswordCache() {
    RegKey key(registry_, kDriverRoot, std::u16string(kDriverKey));
    // A driver key that does not open is taken to hold no cache, which counts as success.
    return !key.Open(false) || key.DeleteSubTree(DriverValue::PasswordCache);
}

bool SimDriver::SetupPW_Cache(bool remember, std::uint32_t minutes) {
    // The stored time is set to 0 before the cache is cleared. With remember set and 5 minutes, 5
    // is written and the cache is kept.
    if (!WriteValue(DriverValue::PasswordMemory, remember ? minutes : 0)) return false;
    return remember || ClearPasswordCache();
}

bool SimDriver::ProcessCtxMenu(ShellMenuOp op, bool install) {
    // A query ignores install; for any other op, install alone decides what is written.
    if (op == ShellMenuQuery) return ReadValue(DriverValue::ShellMenu) != 0;
    return WriteValue(DriverValue::ShellMenu, install ? 1 : 0);
}

void SimDriver::NotifyQuorvaStarted(std::uint32_t value) {
    WriteValue(DriverValue::ProgramRunning, value);
}

bool BlueKeyMon_UpdateOptions(IRegistry& registry, bool promptToLock, bool autoLock, bool noPasswordPrompts) {
    RegKey key(registry, kDriverRoot, std::u16string(kKeyMonitorKey));
    // The writes stop at the first failure, and values written before it remain.
    return key.Open(true) && key.WriteDword(u"PromptToLock", promptToLock ? 1 : 0) &&
           key.WriteDword(u"AutoLock", autoLock ? 1 : 0) &&
           key.WriteDword(u"NoPasswordPrompts", noPasswordPrompts ? 1 : 0);
}

void MyDriver::Uppercase(std::u16string& text) {
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - 0x20);
        } else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
            // 0xE9 becomes 0xC9. 0xF7 is the division sign; shifting it would turn it into the
            // multiplication sign.
            c = static_cast<char16_t>(c - 0x20);
        } else if (c == 0xFF) {
            // The capital of this letter lies outside Latin-1, so the fixed offset does not reach
            // it.
            c = 0x178;
        } else if (c >= 0x100 && c <= 0x17F) {
            // Latin Extended-A pairs capital/small; the dotless i, kra, the n with apostrophe
            // and the long s have no capital of their own in this block.
            const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
            if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) continue;
            // Small letters are normally odd here, so 0x101 becomes 0x100; in the two shifted
            // ranges they are even, so 0x13A becomes 0x139.
            if (oddPairs ? (c % 2 == 0) : (c % 2 == 1)) c = static_cast<char16_t>(c - 1);
        } else if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) {
            c = static_cast<char16_t>(c - 0x20);
        } else if (c >= 0x430 && c <= 0x44F) {
            c = static_cast<char16_t>(c - 0x20);
        } else if (c >= 0x450 && c <= 0x45F) {
            // This second Cyrillic row has its capitals 0x50 lower: 0x451 becomes 0x401.
            c = static_cast<char16_t>(c - 0x50);
        }
    }
}

}  // namespace qv
