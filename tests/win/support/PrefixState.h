// The Wine prefix as a test wants to find it: a fresh machine (nothing of ours in the registry or
// the folders), or one where the program has run before (master password, first-run choices made,
// driver in place and loaded). Each test starts from one of these, so tests do not depend on each
// other.
#pragma once

#include <windows.h>

#include <string>

#include "app/SettingsStore.h"
#include "platform/AppOpts.h"
#include "platform/CoreFolders.h"
#include "platform/Driver.h"
#include "platform/Passwords.h"
#include "platform/win/Helper_win.h"
#include "platform/win/WinFileSystem_win.h"
#include "platform/win/WinRegistry_win.h"
#include "res/resource.h"
#include "support/DialogScript.h"

namespace qv::test {

inline constexpr char16_t kTestMasterPassword[] = u"s3cret pass";

class PrefixState {
public:
    PrefixState()
        : driver_(registry_, files_, prompts_), folders_(registry_, files_, system_, longPaths_, driver_) {}

    std::u16string WorkingFolder() { return folders_.GetDefaultWorkingFolder(); }
    std::u16string QvaFolder() { return folders_.GetDefaultFolderForQVA(); }
    std::u16string InFolder(const std::u16string& folder, std::u16string_view name) {
        std::u16string p;
        MakePath(p, folder, name);
        return p;
    }
    std::u16string SettingsFile() { return InFolder(QvaFolder(), kSettingsFileName); }
    std::u16string InstalledDriver() { return InFolder(folders_.GetInstallFolder(), kDriverFileName); }
    IRegistry& Registry() { return registry_; }
    IFileSystem& Files() { return files_; }
    SimDriver& Driver() { return driver_; }

    // Nothing of the program anywhere: no keys under the maker's key, no working folder, no files
    // in the documents folder.
    void Fresh() {
        registry_.DeleteTree(RegRoot::CurrentUser, u"Software\\Tessmark");
        registry_.DeleteTree(RegRoot::LocalMachine, u"Software\\Tessmark");
        registry_.DeleteTree(RegRoot::CurrentUser, u"Software\\Classes\\Quorva.Document");
        FileError e;
        for (const auto& name : {std::u16string(kDriverFileName), std::u16string(u"Default.QVD")})
            files_.RemoveFile(InFolder(WorkingFolder(), name), e);
        files_.RemoveFolder(WorkingFolder(), e);
        for (const auto& name :
             {std::u16string(kSettingsFileName), std::u16string(kSettingsFileName) + u".old",
              std::u16string(u"My Restrictions.QVA"), std::u16string(kRecoveryToolName)})
            files_.RemoveFile(InFolder(QvaFolder(), name), e);
        files_.RemoveFile(InstalledDriver(), e);
    }

    // Installation has put the driver beside the program.
    void Installed() {
        Fresh();
        FileError e;
        files_.WriteFile(InstalledDriver(), reinterpret_cast<const std::uint8_t*>(kDriverFileContent.data()),
                         kDriverFileContent.size(), e);
    }

    // The program ran before: master password set, first-run choices made, no splash or wizard,
    // the driver in the working folder and loaded.
    void RunBefore() {
        Installed();
        MasterPassword master(registry_, RegRoot::LocalMachine, std::u16string(kSecurityKey));
        RegKey key(registry_, RegRoot::LocalMachine, std::u16string(kSecurityKey));
        key.Open(true);
        key.WriteDword(u"AdminPW", master.Encode(kTestMasterPassword));
        AppOpts opts;
        opts.appOptions.SetBits(AppOpt::AdvisorQuestionAnswered | AppOpt::NoWizardAtStartup |
                                AppOpt::FirstRunDone);
        opts.appOptions.Set(AppOpt::ShowSplash, false);
        opts.Save(registry_, RegRoot::CurrentUser, u"Software\\Tessmark\\Quorvane");
        folders_.CreateFolder(WorkingFolder());
        driver_.SetWorkingFolder(WorkingFolder());
        driver_.SetInstallFolder(folders_.GetInstallFolder());
        driver_.NT_CheckDriverIsInWorkingFolder();
        driver_.LoadMyDriver();
    }

private:
    class NoPrompts : public IPrompts {
    public:
        int Show(unsigned, unsigned, const std::u16string&) override { return IdCancel; }
        int Advisor(unsigned, int, int def) override { return def; }
        const IStrings& Strings() const override { return strings_; }

    private:
        CompiledStrings strings_;
    };

    WinRegistry registry_;
    WinFileSystem files_;
    NoPrompts prompts_;
    WinSystemFolders system_;
    WinLongPaths longPaths_;
    SimDriver driver_;
    CoreFolders folders_;
};

// A scripted answer to the master-password prompt of the start-up gate.
inline DialogScript::Step TypeMasterPassword(std::u16string password = kTestMasterPassword) {
    return [password](HWND d) {
        EXPECT_NE(GetDlgItem(d, IDC_PW_NEW), nullptr) << "the master-password prompt";
        DialogScript::SetText(d, IDC_PW_NEW, password);
        DialogScript::Click(d, IDOK);
    };
}

}  // namespace qv::test
