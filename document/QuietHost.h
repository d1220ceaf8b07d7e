// A whole restrictions document without its windows, for the command-line tool, the fuzz targets,
// the benchmarks and tests: the one restrictions model on a host that shows nothing and asks
// nothing. Every message box is answered with the button that gives up (its text can be passed
// on), every stored folder or file that is gone is skipped and remembered, the advisor is off,
// system folders are not preset unless asked, and Reset restores the default trusted programs, as the main
// window does. Where callers differ, QuietHostOptions says how.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Archive.h"
#include "document/QvaDocument.h"
#include "document/RestrictionsModel.h"
#include "document/RuleFileBuilder.h"
#include "platform/Files.h"
#include "platform/ShellNamespace.h"
#include "platform/Strings.h"
#include "platform/SystemFolders.h"
#include "platform/SystemVersion.h"

namespace qv {

// The texts ISystemFolders answers with; empty when not given.
struct SystemFolderTexts {
    std::u16string commonAppData;
    std::u16string documents;
    std::u16string windowsFolder;
    std::u16string systemFolder;
    std::u16string programFolder;
    std::u16string programFolderShort;
};

struct QuietHostOptions {
    // "Allow protection of folders on removable drives".
    bool allowRemovableDrives = false;
    // What the default filters' folder texts are made of.
    SystemFolderTexts systemFolders;
    // Where a rule-file build writes, and the master password's code it stores.
    std::u16string workingFolder;
    std::uint32_t masterCode = 0;
    // Receives the text of each message box.
    std::function<void(const std::u16string&)> onMessage;
    // Preset the system folders when the tree is built, as the program does by default.
    bool presetSystemFolders = false;
    // Told when a part marks the document modified, as the main window's document is.
    std::function<void()> onModified;
};

class QuietHost final : public IPrompts,
                        public IFolderTreeHost,
                        public IFolderOptions,
                        public IQvaReadHost,
                        public ISystemFolders,
                        public IFilterDialogs,
                        public IFindFolderPrompt,
                        public IRuleBuildHost {
public:
    explicit QuietHost(QuietHostOptions options = {}) : options_(std::move(options)) {}

    // The trusted list that Reset puts back to the defaults of `system`.
    void SetTrustedList(TrustedPrograms* trusted, SystemVersion system) {
        trusted_ = trusted;
        system_ = system;
    }
    const QuietHostOptions& Options() const { return options_; }
    QuietHostOptions& Options() { return options_; }

    // Every stored folder (false) or file (true) that was gone, in the order they were met.
    std::vector<std::pair<std::u16string, bool>> missing;

    // IPrompts
    int Show(unsigned style, unsigned id, const std::u16string& text) override;
    int Advisor(unsigned, int, int def) override { return def; }
    const IStrings& Strings() const override { return strings_; }
    // IFolderTreeHost
    void ShowStatus(unsigned) override {}
    void RestoreIdleStatus() override {}
    void BeginWait() override {}
    void EndWait() override {}
    void MarkModified() override {
        if (options_.onModified) options_.onModified();
    }
    void ShowFoldersView() override {}
    void ResetTrustedList() override;
    std::uint16_t CurrentUser() const override { return 0; }
    // IFolderOptions
    bool PresetSystemFolders() const override { return options_.presetSystemFolders; }
    bool AllowRemovableDrives() const override { return options_.allowRemovableDrives; }
    bool AdvisorOff() const override { return true; }
    // IQvaReadHost
    void BeginReading() override {}
    bool PermissionsNotUsed() const override { return false; }
    // ISystemFolders
    std::u16string CommonAppData() const override { return options_.systemFolders.commonAppData; }
    std::u16string Documents() const override { return options_.systemFolders.documents; }
    std::u16string WindowsFolder() const override { return options_.systemFolders.windowsFolder; }
    std::u16string SystemFolder() const override { return options_.systemFolders.systemFolder; }
    std::u16string ProgramFolder() const override { return options_.systemFolders.programFolder; }
    std::u16string ProgramFolderShort() const override { return options_.systemFolders.programFolderShort; }
    // IFilterDialogs
    bool EditProperties(FilterTexts&) override { return false; }
    bool EditAttributes(const std::u16string&, FilterItemData&) override { return false; }
    // IFindFolderPrompt
    FindFolderAnswer Ask(const std::u16string& missingPath, bool isFile) override;
    // IRuleBuildHost
    bool RefuseWhileProtected() override { return true; }
    bool SaveAllModified() override { return true; }
    bool RefreshInProgress() const override { return false; }
    bool DocumentIsActive() const override { return true; }
    std::u16string DocumentPath() const override { return {}; }
    std::u16string WorkingFolder() const override { return options_.workingFolder; }
    void AnnounceWorkingFolder(const std::u16string&) override {}
    std::uint32_t MasterPasswordCode() const override { return options_.masterCode; }
    void ImportPasswordList() override {}
    void ShowStatus(unsigned, const std::u16string&) override {}

private:
    QuietHostOptions options_;
    CompiledStrings strings_;
    TrustedPrograms* trusted_ = nullptr;
    SystemVersion system_;
};

// The restrictions model on a quiet host, its tree built on `shell`.
class QuietDocument {
public:
    QuietDocument(IShellNamespace& shell, SystemVersion system, QuietHostOptions options = {});
    QuietDocument(const QuietDocument&) = delete;
    QuietDocument& operator=(const QuietDocument&) = delete;

    // Reads a document as the program's Open does; throws ArchiveError as ReadQva does.
    void Read(ArchiveReader& ar);
    std::vector<std::uint8_t> Write();
    // Builds every user's rule file and the password-lock file into the working folder of `files`.
    bool BuildRuleFiles(IFileSystem& files);

    QuietHost host;
    RestrictionsModel model;
};

}  // namespace qv
