// The shell namespace seam on the Windows shell: IShellFolder for the computer folder and the
// children of folders, and the drive, file and special-folder queries of the Win32 API.
// Identifiers are single-level item id lists owned by this object's caller until released.
#pragma once

#include <string>

#include "platform/ShellNamespace.h"

namespace qv {

class WinShellNamespace : public IShellNamespace {
public:
    WinShellNamespace();
    ~WinShellNamespace() override;
    WinShellNamespace(const WinShellNamespace&) = delete;
    WinShellNamespace& operator=(const WinShellNamespace&) = delete;

    // The program's installation folder (by default the program file's folder) and the working
    // folder of the rule files (by default the installation folder), both without a trailing
    // separator.
    void SetInstallationFolder(std::u16string folder) { installation_ = std::move(folder); }
    void SetWorkingFolder(std::u16string folder) { working_ = std::move(folder); }

    ShellItemId ComputerFolder() override;
    bool EnumChildren(std::span<const ShellItemId> folder, ChildKind kind,
                      std::vector<ShellChild>& out) override;
    std::u16string ParsingName(std::span<const ShellItemId> folder, ShellItemId child) override;
    std::u16string DisplayName(std::span<const ShellItemId> folder, ShellItemId child) override;
    bool ShortPath(const std::u16string& path, std::u16string& out) override;
    std::uint32_t DriveType(const std::u16string& root) override;
    bool FileAttributes(const std::u16string& path, std::uint32_t& attributes) override;
    std::u16string SpecialFolderPath(SpecialFolder which) override;
    bool DeviceName(const std::u16string& drive, std::u16string& out) override;
    bool UniversalName(const std::u16string& path, std::u16string& out) override;
    void Release(ShellItemId id) override;

private:
    bool comInitialized_ = false;
    std::u16string installation_;
    std::u16string working_;
};

}  // namespace qv
