// Building the rule files: one "<user>.QVD" per user ("Default.QVD" for the Default entry) and
// "Quorva.QVP" in the working folder, after every save of the active document (command 34102),
// and for the users whose files are older than the document when the window closes or
// protection is enabled.
//
// A build is all or nothing before its first write: every file is measured and every name checked
// first, and a file that cannot be expressed (65536 units or more) or a user name that cannot be a
// file name refuses the whole build with a message, leaving every existing file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/RuleFile.h"
#include "platform/Files.h"
#include "platform/Prompts.h"

namespace qv {

// What the build needs of the application and the main window.
class IRuleBuildHost {
public:
    virtual ~IRuleBuildHost() = default;
    // The application's RefuseWhileProtected: true when protection is off and the command may go
    // on; otherwise message 7010 and false.
    virtual bool RefuseWhileProtected() = 0;
    // The framework's save question for a modified document; false when the administrator
    // cancelled or the save failed.
    virtual bool SaveAllModified() = 0;
    // The main window's refresh-in-progress flag: while set, building does nothing.
    virtual bool RefreshInProgress() const = 0;
    // The document's path is the active QVA file (and not empty).
    virtual bool DocumentIsActive() const = 0;
    virtual std::u16string DocumentPath() const = 0;
    virtual std::u16string WorkingFolder() const = 0;
    // Gives the working folder to the core library again after a build.
    virtual void AnnounceWorkingFolder(const std::u16string& folder) = 0;
    // Option bit 0x4000000.
    virtual bool PermissionsNotUsed() const = 0;
    virtual std::uint32_t MasterPasswordCode() const = 0;
    // The core library's ImportQVP.
    virtual void ImportPasswordList() = 0;
    // Status text by string id, filled with `argument`; back to the idle text.
    virtual void ShowStatus(unsigned stringId, const std::u16string& argument) = 0;
    virtual void RestoreIdleStatus() = 0;
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
};

struct RuleBuildSources {
    UserList& users;
    FolderTree& tree;
    FilterList& filters;
    const TrustedPrograms& trusted;
};

class RuleFileBuilder {
public:
    RuleFileBuilder(const RuleBuildSources& sources, IRuleBuildHost& host, IFileSystem& files,
                    IPrompts& prompts)
        : s_(sources), host_(host), files_(files), prompts_(prompts) {}

    // Command 34102: refused while protection is on; after the save question, builds the files of
    // every user when the document is the active file. True when files were built.
    bool OnBuildCommand();
    // Every user's file, after deleting the other "*.QVD" files of the working folder.
    bool BuildRuleFiles();
    // The files of these users only, in this order; no other file is deleted.
    bool BuildRuleFiles(const std::vector<std::uint16_t>& users);
    // Rebuilds the files that are missing or older than the document (only while the document is
    // the active file). Always true.
    bool RebuildStaleRuleFiles();

    // The file name of a user without the extension: "Default" for user 0, else the user's name.
    std::u16string RuleFileName(std::uint16_t user) const;

private:
    bool Build(const std::vector<std::uint16_t>& users, bool all);
    bool EnsureWorkingFolder(const std::u16string& folder);
    bool CheckNames(const std::vector<std::uint16_t>& users, const std::u16string& folder);
    bool WriteRuleFile(const std::u16string& path, const std::vector<std::uint8_t>& bytes);
    void DeleteOtherRuleFiles(const std::u16string& folder, const std::vector<std::u16string>& keep);

    RuleBuildSources s_;
    IRuleBuildHost& host_;
    IFileSystem& files_;
    IPrompts& prompts_;
};

}  // namespace qv
