// A shell namespace over host folders: each mounted host folder is a fixed drive ("C:" = a host
// folder). Mounted drives have no short names and no devices or network names. Used by the
// command-line tool and by tests that need real files.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/PathShellNamespace.h"

namespace qv {

class HostShellNamespace : public PathShellNamespace {
public:
    // Mounts `hostFolder` as drive `letter` (A-Z, either case). False for another character.
    bool Mount(char16_t letter, std::filesystem::path hostFolder);
    // The host path of a Windows path on a mounted drive; false for any other path, and for a path
    // with a ".." component, which could leave the mounted folder.
    bool HostPath(const std::u16string& path, std::filesystem::path& out) const;

    bool ShortPath(const std::u16string& path, std::u16string& out) override;
    std::uint32_t DriveType(const std::u16string& root) override;
    bool FileAttributes(const std::u16string& path, std::uint32_t& attributes) override;
    bool DeviceName(const std::u16string& drive, std::u16string& out) override;
    bool UniversalName(const std::u16string& path, std::u16string& out) override;

protected:
    bool ListChildren(const std::u16string& path, ChildSink& out) override;

private:
    std::map<char16_t, std::filesystem::path> mounts_;  // upper-case letter -> host folder
};

}  // namespace qv
