// A whole document on an in-memory namespace, for the fuzz targets and the seed generator.
#pragma once

#include <memory>
#include <string>

#include "document/QvaDocument.h"
#include "document/RestrictionsModel.h"
#include "platform/MemoryShellNamespace.h"

namespace qv::fuzz {

struct Quiet : IPrompts,
               IStrings,
               IFolderTreeHost,
               IFolderOptions,
               IQvaReadHost,
               ISystemFolders,
               IFilterDialogs,
               IFindFolderPrompt {
    int Show(unsigned, unsigned, const std::u16string&) override { return IdOk; }
    int Advisor(unsigned, int, int def) override { return def; }
    const IStrings& Strings() const override { return *this; }
    bool Find(unsigned id, std::u16string& out) const override { return CompiledStrings().Find(id, out); }
    void ShowStatus(unsigned) override {}
    void RestoreIdleStatus() override {}
    void BeginWait() override {}
    void EndWait() override {}
    void MarkModified() override {}
    void ShowFoldersView() override {}
    void ResetTrustedList() override {}
    std::uint16_t CurrentUser() const override { return 0; }
    bool PresetSystemFolders() const override { return false; }
    bool AllowRemovableDrives() const override { return true; }
    bool AdvisorOff() const override { return true; }
    void BeginReading() override {}
    bool PermissionsNotUsed() const override { return false; }
    std::u16string CommonAppData() const override { return u"C:\\ProgramData"; }
    std::u16string Documents() const override { return {}; }
    std::u16string WindowsFolder() const override { return u"C:\\Windows"; }
    std::u16string SystemFolder() const override { return u"C:\\Windows\\System32"; }
    std::u16string ProgramFolder() const override { return u"C:\\Q"; }
    std::u16string ProgramFolderShort() const override { return u"C:\\Q"; }
    bool EditProperties(FilterTexts&) override { return false; }
    bool EditAttributes(const std::u16string&, FilterItemData&) override { return false; }
    FindFolderAnswer Ask(const std::u16string&, bool) override { return {FindFolderAnswer::Skip, {}}; }
};

// A fresh model for every input, made by the program's one composition root.
struct Model {
    Model() {
        ns.AddDrive(u"C:", DriveFixed);
        ns.AddFolder(u"C:\\Data\\Private");
        ns.AddFolder(u"C:\\Windows");
        ns.AddFile(u"C:\\Data\\a.txt");
        model.tree.BuildTree();
    }
    QvaParts Parts() { return model.Parts(); }
    QvaReadServices Services() { return {quiet, quiet, quiet, SystemVersion{true, true}}; }

    Quiet quiet;
    MemoryShellNamespace ns;
    RestrictionsModel model{
        RestrictionsServices{ns, quiet, quiet, quiet, quiet, quiet, SystemVersion{true, true}}};
};

}  // namespace qv::fuzz
