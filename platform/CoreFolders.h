// Folders and files of the core library: the working folder, the default folder for QVA files,
// the installation and home folders, long and shell paths, creating folders, walking a folder,
// the file object, the password-lock file's header, the shell registration of the QVA file type
// and the Emergency Recovery Utility. String work is here; the Windows program supplies the
// special folders and long paths through the seams below.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Driver.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/SystemFolders.h"

namespace qv {

// The core library's side of the working folder and long paths.
class ICoreFolders {
public:
    virtual ~ICoreFolders() = default;
    virtual std::u16string GetWorkingFolder() = 0;                      // WorkingFolder(0, folder)
    virtual bool SetWorkingFolder(const std::u16string& folder) = 0;    // WorkingFolder(1, folder)
    virtual std::u16string LongPathOf(const std::u16string& path) = 0;  // ShortToLFN
};

// The long form of a path (GetLongPathName); the path itself when it has none.
class ILongPaths {
public:
    virtual ~ILongPaths() = default;
    virtual std::u16string LongPathOf(const std::u16string& path) = 0;
};

// Where the installer records the installation folder (HKEY_LOCAL_MACHINE).
inline constexpr std::u16string_view kInstallKey = u"Software\\Tessmark\\Quorvane";
inline constexpr std::u16string_view kInstallFolderValue = u"InstallFolder";
// The name of the folder under the system's common data and the documents folders.
inline constexpr std::u16string_view kProductFolderName = u"Quorvane";
inline constexpr std::u16string_view kRecoveryToolName = u"Quorvane Emergency Recovery.cmd";

class CoreFolders : public ICoreFolders {
public:
    CoreFolders(IRegistry& registry, IFileSystem& files, ISystemFolders& system, ILongPaths& longPaths,
                SimDriver& driver);

    // "<common data>\\Tessmark\\Quorvane": where the rule files and the driver file live.
    std::u16string GetDefaultWorkingFolder();
    // "<documents>\\Quorvane"; empty when the system gives no documents folder.
    std::u16string GetDefaultFolderForQVA();
    // The folder the installer recorded, else the program's own folder.
    std::u16string GetInstallFolder();
    std::u16string ProgramFolder() { return system_.ProgramFolder(); }
    // The full path of a file beside the program.
    std::u16string GetLocalPath(std::u16string_view name);

    // The home folder is where the program lives; ProcessHomeFolder tells the driver's monitor,
    // SetHomeDir and GetHomeDir keep it for the program.
    bool ProcessHomeFolder();
    void SetHomeDir() { home_ = system_.ProgramFolder(); }
    const std::u16string& GetHomeDir() const { return home_; }

    // ICoreFolders: the driver's working folder, WorkingFolder(0/1, folder), and ShortToLFN.
    std::u16string GetWorkingFolder() override;
    bool SetWorkingFolder(const std::u16string& folder) override;
    std::u16string LongPathOf(const std::u16string& path) override { return ShortToLFN(path); }
    std::u16string ShortToLFN(const std::u16string& path) { return longPaths_.LongPathOf(path); }

    // Creates the folder with every missing level above it. When a level cannot be created, the
    // levels created by this call are removed again and false is returned. The working folder
    // (the driver's or the default one) is always made private to the system and the
    // administrators (IFileSystem::CreatePrivateFolder), also when it exists already.
    bool CreateFolder(const std::u16string& path);
    // The same with the choice made by the caller: with `makePrivate` the folder itself (not the
    // levels above it) gets the private permissions.
    bool CreateFolder(const std::u16string& path, bool makePrivate);
    // True when `path` names the driver's or the default working folder.
    bool IsWorkingFolder(const std::u16string& path);

private:
    IRegistry& registry_;
    IFileSystem& files_;
    ISystemFolders& system_;
    ILongPaths& longPaths_;
    SimDriver& driver_;
    std::u16string home_;
};

// Turns a DOS path into the form the shell parses: forward slashes become backslashes, doubled
// separators are collapsed, and the "\\\\?\\" prefix of long paths is removed ("\\\\?\\UNC\\s\\x"
// becomes "\\\\s\\x").
std::u16string DosPathToShellPath(std::u16string_view path);

// Calls `each` for every entry of `folder` whose name matches `mask` ("*" and "?", ASCII case
// ignored). With operation kDeleteFiles, matching files are deleted (and `each`, when given, is
// told of each one). Returns the number of entries handled, or -1 when the folder cannot be read.
inline constexpr int kForEachList = 0;
inline constexpr int kDeleteFiles = 257;
int ForEachFileObject(IFileSystem& files, const std::u16string& folder, std::u16string_view mask,
                      int operation,
                      const std::function<void(const std::u16string& path, const DirEntry&)>& each);
bool MatchesMask(std::u16string_view name, std::u16string_view mask);

// The file object of the core library: reads a whole file on open, collects writes and puts them
// in place on Close (through a temporary file, so a failed write never damages the old file).
class CoreFile {
public:
    enum class Mode { Read, Write };
    explicit CoreFile(IFileSystem& files) : files_(files) {}

    bool Open(const std::u16string& path, Mode mode);
    bool IsOpen() const { return open_; }
    // Reads up to `size` bytes from the current position; false at the end of the file.
    bool Read(void* out, std::size_t size, std::size_t& got);
    bool Write(const void* data, std::size_t size);
    // Cuts the file at the current position.
    bool SetEndOfFile();
    std::uint64_t Size() const { return bytes_.size(); }
    bool GetTime(FileTime& time);
    // Writes what was collected (write mode) and closes; false when the write failed.
    bool Close();
    bool Delete(const std::u16string& path);

private:
    IFileSystem& files_;
    std::u16string path_;
    Mode mode_ = Mode::Read;
    bool open_ = false;
    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};
using CSFile = CoreFile;

// The shell's registration of the QVA file type (HKEY_CURRENT_USER\Software\Classes): the
// extension, the type "Quorva.Document" with its display name, and the open verb that starts the
// program in `homeFolder` with the file. False when `homeFolder` holds a quote, which would change
// what the command line means.
bool RegisterShellFileType(IRegistry& registry, std::u16string_view typeName,
                           std::u16string_view displayName);
bool RegisterVerbs(IRegistry& registry, const std::u16string& homeFolder);

// The Emergency Recovery Utility: a command script that switches the simulated protection off
// and stops the driver from starting with Windows, without the administrator's program.
std::string RecoveryToolScript();
// DoMakeERU: with `ask`, offers to create the utility first (Yes/No); then writes it into
// `folder`. Reports where it was saved or that it could not be. True when it was written.
bool DoMakeERU(IFileSystem& files, IPrompts& prompts, const std::u16string& folder, bool ask);

}  // namespace qv
