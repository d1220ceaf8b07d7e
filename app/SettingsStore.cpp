#include "app/SettingsStore.h"

#include "base/Text.h"
#include "platform/Paths.h"
#include "res/resource.h"

namespace qv {

namespace {

constexpr std::u16string_view kSettingsSubkey = u"Settings";
constexpr std::u16string_view kActiveQva = u"ActiveQVA";
constexpr std::u16string_view kWorkingFolder = u"WorkingFolder";
constexpr std::size_t kMaxWorkingFolderUnits = 255;
// Older versions kept the profile under this subkey of the product key.
constexpr std::u16string_view kOldProfileKey = u"Administrator";
constexpr std::u16string_view kProfileKey = u"Quorvane";

std::u16string SettingsFileIn(const std::u16string& folder) {
    std::u16string path;
    if (folder.empty() || !MakePath(path, folder, kSettingsFileName)) return {};
    return path;
}

}  // namespace

SettingsStore::SettingsStore(IRegistry& registry, IFileSystem& fs, IPrompts& prompts, IProcessToken& token,
                             SettingsPlaces places, std::u16string productKeyName)
    : registry_(registry),
      fs_(fs),
      prompts_(prompts),
      token_(token),
      places_(std::move(places)),
      productKeyName_(std::move(productKeyName)) {}

std::u16string SettingsStore::ProductKey() const {
    return JoinKeyPath(MakerKey(), productKeyName_);
}

std::u16string SettingsStore::SettingsKey() const {
    return JoinKeyPath(ProductKey(), kSettingsSubkey);
}

std::u16string SettingsStore::DefaultSettingsFile() const {
    return SettingsFileIn(places_.defaultQvaFolder);
}

bool SettingsStore::TransferFileSettings(Transfer op, AppPaths& paths, ICoreFolders& core) {
    RegKey key(registry_, RegRoot::CurrentUser, SettingsKey());
    const bool ready = key.Open(op == Transfer::Write);
    bool ok = ready;
    if (op == Transfer::Read) {
        if (ready) {
            std::u16string path;
            if (key.ReadString(kActiveQva, path, kMaxPathLength)) paths.activeQvaPath = path;
            if (!paths.activeQvaPath.empty() && !fs_.FileExists(paths.activeQvaPath))
                paths.activeQvaPath.clear();
        }
        paths.workingFolder = core.GetWorkingFolder();
        return ok;
    }
    if (ready) ok = key.WriteString(kActiveQva, paths.activeQvaPath);
    if (!core.SetWorkingFolder(paths.workingFolder)) ok = false;
    const std::u16string longFolder = core.LongPathOf(paths.workingFolder);
    // A longer folder would be cut by every reader of the value: leave the value as it was.
    if (!ready || longFolder.size() > kMaxWorkingFolderUnits || !key.WriteString(kWorkingFolder, longFolder))
        ok = false;
    return ok;
}

bool SettingsStore::SyncSettingsFile(Sync op) {
    return op == Sync::Load ? Load() : Save();
}

bool SettingsStore::LoadLegacyHive() {
    const std::u16string file = SettingsFileIn(places_.programFolder);
    if (file.empty() || !fs_.FileExists(file)) return false;
    std::vector<std::uint8_t> bytes;
    FileError error;
    if (!fs_.ReadFileLimited(file, kMaxLegacyHiveBytes, bytes, error) || bytes.size() < 4 ||
        bytes[0] != 'r' || bytes[1] != 'e' || bytes[2] != 'g' || bytes[3] != 'f')
        return false;

    if (!token_.EnablePrivilege(u"SeRestorePrivilege")) prompts_.Msg(MbIconError, IDP_NO_BACKUP_PRIVILEGE);
    RegKey product(registry_, RegRoot::CurrentUser, ProductKey());
    if (!product.Open(true)) return false;
    // The hive file is renamed only once its content is in the registry: a failed restore keeps
    // it for the next start instead of putting the old settings out of reach, and the load goes on
    // to the text file as if there were no hive.
    if (!product.Restore(file)) return false;
    lastSource_ = SettingsSource::LegacyHive;
    fs_.MoveReplace(file, file + std::u16string(kOldSuffix), error);

    if (product.HasSubKey(kOldProfileKey)) {
        RegXmlTree profile;
        if (ReadRegSubKeyToTree(registry_, RegRoot::CurrentUser, ProductKey(), kOldProfileKey, profile)) {
            profile.name = std::u16string(kProfileKey);
            // The old key goes only once its copy is complete.
            if (WriteRegSubKeyFromTree(registry_, RegRoot::CurrentUser, ProductKey(), profile))
                product.DeleteSubTree(kOldProfileKey);
        }
    }
    return true;
}

bool SettingsStore::ReplaceProductKey(const RegXmlTree& tree) {
    const std::u16string maker = MakerKey();
    const std::u16string product = ProductKey();
    // Keep what the registry had, so that a write failing half-way can be undone.
    RegXmlTree previous;
    const bool hadKey = registry_.KeyExists(RegRoot::CurrentUser, product);
    if (hadKey && !ReadRegSubKeyToTree(registry_, RegRoot::CurrentUser, maker, productKeyName_, previous))
        return false;
    if (registry_.DeleteTree(RegRoot::CurrentUser, product) &&
        WriteRegSubKeyFromTree(registry_, RegRoot::CurrentUser, maker, tree))
        return true;
    registry_.DeleteTree(RegRoot::CurrentUser, product);
    if (hadKey) WriteRegSubKeyFromTree(registry_, RegRoot::CurrentUser, maker, previous);
    return false;
}

bool SettingsStore::Load() {
    lastSource_ = SettingsSource::Nothing;
    RegKey maker(registry_, RegRoot::CurrentUser, MakerKey());
    if (!maker.Open(true)) return true;

    if (LoadLegacyHive()) return true;

    std::u16string file = SettingsFileIn(places_.installFolder);
    const bool fromInstallFolder = !file.empty() && fs_.FileExists(file);
    if (!fromInstallFolder) file = DefaultSettingsFile();
    if (file.empty() || !fs_.FileExists(file)) return true;

    RegXmlTree tree;
    // A file that is not ours, damaged, or holds some other key is ignored: the registry keeps
    // what it had.
    if (!ReadTreeFromFile(fs_, file, tree) || !EqualsNoCase(tree.name, productKeyName_)) return true;
    tree.name = productKeyName_;
    if (!ReplaceProductKey(tree)) return true;
    lastSource_ = fromInstallFolder ? SettingsSource::InstallFolderFile : SettingsSource::DefaultFolderFile;
    if (fromInstallFolder) {
        FileError error;
        fs_.MoveReplace(file, file + std::u16string(kOldSuffix), error);
    }
    return true;
}

bool SettingsStore::Save() {
    const std::u16string file = DefaultSettingsFile();
    RegKey maker(registry_, RegRoot::CurrentUser, MakerKey());
    RegXmlTree tree;
    return !file.empty() && maker.Open(false) &&
           ReadRegSubKeyToTree(registry_, RegRoot::CurrentUser, MakerKey(), productKeyName_, tree) &&
           WriteTreeToFile(fs_, file, tree) && registry_.DeleteTree(RegRoot::CurrentUser, ProductKey());
}

bool ApplyStartupOptions(const AppOpts& opts, IDriverRegistration& driver, IPrompts& prompts) {
    if (driver.Register(opts.appOptions.IsOn(AppOpt::EnableAtWindowsStartup))) return true;
    prompts.Msg(MbIconError, IDP_STARTUP_OPTIONS_FAILED);
    return false;
}

}  // namespace qv
