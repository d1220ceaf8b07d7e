// The protection driver as the program reaches it through the core library. Our driver is a
// simulated one: its state (loaded, protection enabled, registered to start with Windows, the
// working folder it reads the rule files from) is kept under the maker's key but outside the
// product key, so it survives program runs the way a real driver's state does and never travels
// in "Quorva.CFG". The driver file must be in the working folder before the driver can load.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"

namespace qv {

// HKEY_LOCAL_MACHINE: the driver is the machine's, not a user's.
inline constexpr RegRoot kDriverRoot = RegRoot::LocalMachine;
inline constexpr std::u16string_view kDriverKey = u"Software\\Tessmark\\Driver";
// The monitor's key-monitor options, handed over by BlueKeyMon_UpdateOptions.
inline constexpr std::u16string_view kKeyMonitorKey = u"Software\\Tessmark\\Driver\\KeyMonitor";
inline constexpr std::u16string_view kDriverFileName = u"QUORVA64.sys";
// The password-lock file the driver reads from the working folder.
inline constexpr std::u16string_view kDriverPasswordFileName = u"Quorva.QVP";
// The longest working folder: every file the program puts there ("\\Quorva.QVP", the driver
// file and the temporary name each is written under first) must still fit in kMaxPathLength.
inline constexpr std::size_t kMaxWorkingFolderLength =
    kMaxPathLength - 1 - std::max(kDriverFileName.size(), kDriverPasswordFileName.size()) - kTempNameExtra;

// Value names under kDriverKey.
namespace DriverValue {
inline constexpr std::u16string_view Loaded = u"Loaded";
inline constexpr std::u16string_view Enabled = u"Enabled";
inline constexpr std::u16string_view Registered = u"StartWithWindows";
inline constexpr std::u16string_view WorkingFolder = u"WorkingFolder";
inline constexpr std::u16string_view ProgramRunning = u"AdminRunning";
inline constexpr std::u16string_view LockAllCount = u"LockAllCount";
inline constexpr std::u16string_view PasswordCache = u"PasswordCache";
inline constexpr std::u16string_view HomeDir = u"HomeDir";
inline constexpr std::u16string_view ShellMenu = u"ShellMenu";
inline constexpr std::u16string_view PasswordMemory = u"PasswordMemory";
}  // namespace DriverValue

// The driver's start-with-Windows registration (the core library's MyDriver).
class IDriverRegistration {
public:
    virtual ~IDriverRegistration() = default;
    virtual bool IsRegisteredDriverAndMonitor() = 0;
    virtual bool Register(bool startWithWindows) = 0;
};

// What protection control needs of the driver.
class IProtectionDriver {
public:
    virtual ~IProtectionDriver() = default;
    virtual bool IsEnabledProtection() = 0;
    // Switches protection; false when the driver is not loaded or the switch failed.
    virtual bool DoEnableProtection(bool on) = 0;
    // True when the driver runs or could be started; reports its own failure.
    virtual bool LoadMyDriver() = 0;
    virtual bool IsDriverLoaded() = 0;
};

class SimDriver : public IProtectionDriver, public IDriverRegistration {
public:
    // `prompts` shows the driver's own failure messages.
    SimDriver(IRegistry& registry, IFileSystem& files, IPrompts& prompts);

    bool IsEnabledProtection() override;
    bool DoEnableProtection(bool on) override;
    bool LoadMyDriver() override;
    bool IsDriverLoaded() override;
    // Loads or unloads; unloading switches protection off first. True when the driver is in the
    // asked state afterwards.
    bool DoLoadUnload(bool load);

    bool IsRegisteredDriverAndMonitor() override;
    bool Register(bool startWithWindows) override;

    // Locks every unlocked password-protected folder; only possible while protection is on.
    bool DoLockAll();
    // Forgets the remembered passwords (DlgPW::ClearCache).
    bool ClearPasswordCache();
    // How long an unlocking password is remembered (SetupPW_Cache): `minutes` while `remember` is
    // on; off forgets what is remembered now.
    bool SetupPW_Cache(bool remember, std::uint32_t minutes);
    // The Lock/Unlock commands of the Windows shortcut menu (ProcessCtxMenu): ShellMenuQuery tells
    // whether they are installed; ShellMenuSet installs them (`install`) or removes them and tells
    // whether that worked.
    enum ShellMenuOp { ShellMenuQuery = 0, ShellMenuSet = 1 };
    bool ProcessCtxMenu(ShellMenuOp op, bool install);
    // Tells the monitor whether the administrator's program runs with protection on (0 = it ended
    // or switched protection off).
    void NotifyQuorvaStarted(std::uint32_t value);

    // The folder the driver reads the rule files from (WorkingFolder(0/1, folder)).
    std::u16string WorkingFolder();
    // False, changing nothing, for a folder longer than kMaxWorkingFolderLength.
    bool SetWorkingFolder(const std::u16string& folder);
    std::u16string DriverFilePath();
    // Where installation put the driver file (the installation folder).
    void SetInstallFolder(const std::u16string& folder) { installFolder_ = folder; }
    // True when the driver file is in the working folder, or could be copied there from the
    // installation folder. Otherwise the program puts its own copy there and returns false: a
    // driver that was never installed needs a restart of Windows before it can run.
    bool NT_CheckDriverIsInWorkingFolder();

    std::uint32_t ReadValue(std::u16string_view name, std::uint32_t def = 0);

    // The driver's password check, the same derivation as the program's (DlgPW::Encode_New with
    // the "PasswordParameter" setting or kDefaultPasswordParameter): true when `password` has the
    // code `code`. A code of 0 (no password) matches nothing.
    bool PasswordMatches(std::uint32_t code, std::u16string_view password);
    // The master password against the code in the working folder's password-lock file; false
    // when that file is missing or unreadable, or holds no master code.
    bool CheckMasterPassword(std::u16string_view password);

private:
    bool WriteValue(std::u16string_view name, std::uint32_t value);

    IRegistry& registry_;
    IFileSystem& files_;
    IPrompts& prompts_;
    std::u16string installFolder_;
};

// The driver file's content: one line that names what it is. Installation (scripts/run.sh) writes
// the same bytes.
inline constexpr std::string_view kDriverFileContent = "QUORVA64 simulated protection driver\r\n";

// Hands the options the hot-key monitor reads (shellOptions 0x10000, 0x8000, 0x4) to it.
bool BlueKeyMon_UpdateOptions(IRegistry& registry, bool promptToLock, bool autoLock, bool noPasswordPrompts);

namespace MyDriver {
// Upper-cases in place exactly as the driver compares names: ASCII, Latin-1, Latin Extended-A,
// basic Greek and Cyrillic letters get their capital; every other unit stays as it is, so that a
// name never changes its length.
void Uppercase(std::u16string& text);
}  // namespace MyDriver

}  // namespace qv
