// The shell namespace seam: the computer folder, the children of a folder, their names and
// attributes, drive types, file attributes and the special folders. The Windows program reads the
// real namespace; tests use MemoryShellNamespace; the command-line tool mounts host folders as
// drives (HostShellNamespace).
//
// A folder is named by the chain of identifiers that leads to it from the desktop: the computer
// folder's identifier first, then a drive's, then each folder's within its parent. An identifier
// is issued by EnumChildren or ComputerFolder and stays valid until it is released.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/ShellItemId.h"

namespace qv {

// The four attributes the tree asks of a child.
enum ShellAttr : std::uint32_t {
    ShellHasSubfolders = 0x1,
    ShellIsFolder = 0x2,
    ShellInFileSystem = 0x4,
    ShellRemovable = 0x8,
};

// Drive types, numbered as the platform's drive-type query numbers them.
enum : std::uint32_t {
    DriveUnknown = 0,
    DriveNoRootDir = 1,
    DriveRemovable = 2,
    DriveFixed = 3,
    DriveRemote = 4,
    DriveCdRom = 5,
    DriveRamDisk = 6,
};

enum class SpecialFolder {
    Windows,
    System,
    Installation,  // the folder the program was installed in
    Working,       // the working folder of the rule files
    MyDocuments,
    Desktop,  // the user's desktop directory
    ProgramFiles,
};

enum class ChildKind { Folders, NonFolders };

struct ShellChild {
    ShellItemId id;
    std::u16string parsingPath;    // up to 260 characters; "::{...}" for a virtual folder
    std::uint32_t attributes = 0;  // ShellAttr bits
};

class IShellNamespace : public IShellItemIdReleaser {
public:
    // The computer folder within the desktop. The caller releases it.
    virtual ShellItemId ComputerFolder() = 0;

    // Children of the folder at the end of `folder` (empty: the desktop), hidden ones included:
    // folders only, or everything that is not a folder. False, with nothing issued, when the
    // folder cannot be opened. `out` then holds those children and nothing it held before (the
    // caller may pass a list used before, to reuse its room). Every identifier in `out` is the
    // caller's to release.
    virtual bool EnumChildren(std::span<const ShellItemId> folder, ChildKind kind,
                              std::vector<ShellChild>& out) = 0;

    // Names of `child` within the folder at the end of `folder`: its parsing form (a path, or
    // "::{...}" for a virtual folder) and its normal display name. Empty when it has none.
    virtual std::u16string ParsingName(std::span<const ShellItemId> folder, ShellItemId child) = 0;
    virtual std::u16string DisplayName(std::span<const ShellItemId> folder, ShellItemId child) = 0;

    // The short (8.3) form of an existing path; the path itself where it has none. False when the
    // path does not exist.
    virtual bool ShortPath(const std::u16string& path, std::u16string& out) = 0;
    // Drive type of a root folder such as "C:\".
    virtual std::uint32_t DriveType(const std::u16string& root) = 0;
    // Windows file attribute bits (FileAttr); false when the path cannot be read.
    virtual bool FileAttributes(const std::u16string& path, std::uint32_t& attributes) = 0;
    // Without a trailing separator; empty when unknown.
    virtual std::u16string SpecialFolderPath(SpecialFolder which) = 0;
    // The device behind a removable or CD-ROM drive ("A:" -> "\Device\Floppy0"); false when none.
    virtual bool DeviceName(const std::u16string& drive, std::u16string& out) = 0;
    // The universal (UNC) name of a path on a network drive; false when it has none.
    virtual bool UniversalName(const std::u16string& path, std::u16string& out) = 0;

    bool FileExists(const std::u16string& path);
    bool FolderExists(const std::u16string& path);
};

// The computer folder's parsing name, as the platform gives it.
inline constexpr char16_t kComputerParsingName[] = u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";

}  // namespace qv
