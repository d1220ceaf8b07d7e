// An in-memory shell namespace for tests: drives of any type, folders and files with their file
// attributes, virtual folders in the computer folder, folders that cannot be read, short names,
// devices and network names. Paths compare without regard to ASCII case.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/PathShellNamespace.h"

namespace qv {

class MemoryShellNamespace : public PathShellNamespace {
public:
    // A drive "C:" of the given type. Drives without media (type 1) list nothing.
    void AddDrive(const std::u16string& drive, std::uint32_t type);
    // A folder or file at a full path ("C:\a\b"); missing parent folders are added too.
    void AddFolder(const std::u16string& path, std::uint32_t fileAttributes = 0);
    void AddFile(const std::u16string& path, std::uint32_t fileAttributes = 0);
    // The folder or file and everything below it are gone (renamed or deleted).
    void Remove(const std::u16string& path);
    // A child of the computer folder that is not a drive, e.g. a control panel (not in the file
    // system) or a shared folder (in it).
    void AddComputerFolder(const std::u16string& parsingName, bool inFileSystem);
    // The folder lists nothing: its enumeration fails.
    void SetUnreadable(const std::u16string& path) { unreadable_.insert(Key(path)); }
    void SetShortPath(const std::u16string& path, std::u16string shortPath) {
        short_[Key(path)] = std::move(shortPath);
    }
    void SetDevice(const std::u16string& drive, std::u16string device) {
        devices_[Key(drive)] = std::move(device);
    }
    void SetUniversalRoot(const std::u16string& drive, std::u16string unc) {
        unc_[Key(drive)] = std::move(unc);
    }
    // How many times a folder's children were listed (the tree reads a folder lazily).
    unsigned ListCount(const std::u16string& path) const;

    bool ShortPath(const std::u16string& path, std::u16string& out) override;
    std::uint32_t DriveType(const std::u16string& root) override;
    bool FileAttributes(const std::u16string& path, std::uint32_t& attributes) override;
    bool DeviceName(const std::u16string& drive, std::u16string& out) override;
    bool UniversalName(const std::u16string& path, std::u16string& out) override;

protected:
    bool ListChildren(const std::u16string& path, ChildSink& out) override;

private:
    struct Item {
        std::u16string path;  // as added
        bool folder = false;
        std::uint32_t fileAttributes = 0;
        bool inFileSystem = true;
        std::vector<const Item*> children;    // in order of adding
        const std::u16string* key = nullptr;  // its key in items_
    };
    static std::u16string Key(std::u16string_view path);
    // Key(path) in a buffer kept for the purpose: a look-up allocates nothing.
    const std::u16string& ScratchKey(std::u16string_view path) const;
    const Item* Find(std::u16string_view path) const;
    // The item of a key, added when it is not there yet.
    Item& Slot(const std::u16string& key);
    Item* Add(const std::u16string& path, bool folder, std::uint32_t fileAttributes);
    static bool HasSubfolders(const Item& item);

    // Key: lower-case path without trailing separator. Items stay where they are while others
    // are added, so children are kept by address.
    std::unordered_map<std::u16string, Item> items_;
    std::vector<const Item*> computer_;                   // the computer folder's children
    std::map<std::u16string, std::uint32_t> driveTypes_;  // "c:" -> type
    std::set<std::u16string> unreadable_;
    std::map<std::u16string, std::u16string> short_;
    std::map<std::u16string, std::u16string> devices_;
    std::map<std::u16string, std::u16string> unc_;
    mutable std::map<std::u16string, unsigned> listCounts_;
    mutable std::u16string scratch_;
    // The children listed last, and the next of them to be asked about.
    const std::vector<const Item*>* listed_ = nullptr;
    mutable std::size_t listedNext_ = 0;
};

}  // namespace qv
