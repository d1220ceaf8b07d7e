// Where the settings live: the registry while the program runs, "Quorva.CFG" between runs.
#pragma once

#include <string>
#include <string_view>

#include "platform/AccessToken.h"
#include "platform/AppOpts.h"
#include "platform/CoreFolders.h"
#include "platform/Driver.h"
#include "platform/Files.h"
#include "platform/Prompts.h"
#include "platform/RegXmlTree.h"
#include "platform/Registry.h"

namespace qv {

inline constexpr std::u16string_view kSettingsFileName = u"Quorva.CFG";
inline constexpr std::u16string_view kOldSuffix = u".old";
// A registry hive an older version saved is read only for its first four bytes; a file larger than
// this is no settings hive of ours and is left alone.
inline constexpr std::size_t kMaxLegacyHiveBytes = 16 * 1024 * 1024;

// The folders the settings file is looked for in.
struct SettingsPlaces {
    std::u16string programFolder;     // the program's own folder: older versions kept a hive there
    std::u16string installFolder;     // the installation folder
    std::u16string defaultQvaFolder;  // the default folder for QVA files: the file's normal place
};

// The application's two values kept under "Settings".
struct AppPaths {
    std::u16string activeQvaPath;  // up to 259 units
    std::u16string workingFolder;
};

enum class Transfer { Read, Write };
enum class Sync { Load, Save };

// Where SyncSettingsFile(Load) took the settings from.
enum class SettingsSource { Nothing, LegacyHive, InstallFolderFile, DefaultFolderFile };

class SettingsStore {
public:
    SettingsStore(IRegistry& registry, IFileSystem& fs, IPrompts& prompts, IProcessToken& token,
                  SettingsPlaces places, std::u16string productKeyName = u"Quorvane");

    // HKEY_CURRENT_USER paths of the maker key, the product key and its "Settings" subkey.
    std::u16string MakerKey() const { return std::u16string(RegKey::sz_HKCU_Software_MyCompany); }
    std::u16string ProductKey() const;
    std::u16string SettingsKey() const;
    const std::u16string& ProductKeyName() const { return productKeyName_; }
    std::u16string DefaultSettingsFile() const;

    // Read: "ActiveQVA" into paths.activeQvaPath (emptied when that file does not exist) and the
    // working folder from the core library. Write: the working folder to the core library, then
    // both values. False when a value could not be read or written.
    bool TransferFileSettings(Transfer op, AppPaths& paths, ICoreFolders& core);

    // Load moves the settings file into the registry and always reports success; Save moves the
    // product key into the file and reports whether it was written and removed.
    bool SyncSettingsFile(Sync op);
    SettingsSource LastLoadSource() const { return lastSource_; }

    bool LoadOptions(AppOpts& opts) { return opts.Load(registry_, RegRoot::CurrentUser, ProductKey()); }
    bool SaveOptions(const AppOpts& opts) { return opts.Save(registry_, RegRoot::CurrentUser, ProductKey()); }

private:
    // True when the program's folder held an old registry hive and its content is now in the
    // product key: the load then counts as done. A hive that could not be restored stays in place.
    bool LoadLegacyHive();
    bool ReplaceProductKey(const RegXmlTree& tree);
    bool Load();
    bool Save();

    IRegistry& registry_;
    IFileSystem& fs_;
    IPrompts& prompts_;
    IProcessToken& token_;
    SettingsPlaces places_;
    std::u16string productKeyName_;
    SettingsSource lastSource_ = SettingsSource::Nothing;
};

// Registers or unregisters the driver and its monitor to start with Windows as option bit 0x20
// says; on failure shows message 7037 and returns false.
bool ApplyStartupOptions(const AppOpts& opts, IDriverRegistration& driver, IPrompts& prompts);

}  // namespace qv
