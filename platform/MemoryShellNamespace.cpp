/*
 * Keeps a tree of items in one hash map, keyed by normalised path, and answers shell and file
 * queries from it. Parents and the computer folder refer to items by address, which works because
 * the map does not move its elements when it grows; Remove therefore has to drop those addresses
 * before it erases anything. Drive types live in a separate map and decide whether paths on a
 * drive can be listed or have attributes. ListChildren also leaves a cursor on the folder it
 * listed, which Find uses to answer look-ups that follow the listing order without a search.
 */
#include "platform/MemoryShellNamespace.h"

#include "base/Text.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace qv {

namespace {

// Brings each spelling of a path to one key: "C:\Docs\" becomes "c:\docs". One trailing separator
// is removed, and only from keys longer than two characters.
void MakeKey(std::u16string_view path, std::u16string& k) {
    k.clear();
    k.reserve(path.size());
    for (char16_t c : path) k.push_back(IsSep(c) ? u'\\' : LowerAscii(c));
    if (k.size() > 2 && k.back() == u'\\') k.pop_back();  // "c:\" and "c:" are the same key
}

}  // namespace

std::u16string MemoryShellNamespace::Key(std::u16string_view path) {
    std::u16string k;
    MakeKey(path, k);
    return k;
}

// The reference is good only until the next call, which overwrites the same buffer. As const
// look-ups write to it, they must not run at the same time on two threads.
const std::u16string& MemoryShellNamespace::ScratchKey(std::u16string_view path) const {
    MakeKey(path, scratch_);
    return scratch_;
}

const MemoryShellNamespace::Item* MemoryShellNamespace::Find(std::u16string_view path) const {
    // The tree asks about the children of a folder in the order they were listed, by the paths
    // it was given: try the next one listed before searching the whole namespace.
    if (listed_ && listedNext_ < listed_->size() && (*listed_)[listedNext_]->path == path)
        return (*listed_)[listedNext_++];
    const std::u16string& key = ScratchKey(path);
    if (listed_ && listedNext_ < listed_->size() && *(*listed_)[listedNext_]->key == key)
        return (*listed_)[listedNext_++];
    auto it = items_.find(key);
    return it == items_.end() ? nullptr : &it->second;
}

MemoryShellNamespace::Item& MemoryShellNamespace::Slot(const std::u16string& key) {
    auto [it, added] = items_.try_emplace(key);
    // Points at the key stored in the map node, which stays put until the item is erased. Remove
    // and Find read it through the children lists, so items must be created here.
    it->second.key = &it->first;
    return it->second;
}

void MemoryShellNamespace::AddDrive(const std::u16string& drive, std::uint32_t type) {
    // "C:" and "C:\" both give the key "c:", while the item's path always gets the trailing
    // backslash.
    const std::u16string key = Key(drive.substr(0, 2));
    driveTypes_[key] = type;
    Item& item = Slot(key);
    item.path = drive.substr(0, 2) + u"\\";
    item.folder = true;
    item.fileAttributes = AttrDirectory;
    computer_.push_back(&item);
}

void MemoryShellNamespace::AddComputerFolder(const std::u16string& parsingName, bool inFileSystem) {
    const std::u16string key = Key(parsingName);
    Item& item = Slot(key);
    item.path = parsingName;
    item.folder = true;
    item.fileAttributes = AttrDirectory;
    item.inFileSystem = inFileSystem;
    computer_.push_back(&item);
}

MemoryShellNamespace::Item* MemoryShellNamespace::Add(const std::u16string& path, bool folder,
                                                      std::uint32_t fileAttributes) {
    const std::u16string key = Key(path);
    auto found = items_.find(key);
    // An existing item is returned unchanged, and the flags passed in are ignored. A folder that
    // needs attributes of its own must therefore be added before anything below it, because adding
    // a child creates the missing parents with plain directory attributes.
    if (found != items_.end()) return &found->second;
    const std::u16string_view parentPath = FolderPart(path);
    if (parentPath.empty()) return nullptr;
    // Works upwards until it meets an item that exists. If the path runs out first, every level
    // returns before Slot, so no partial chain is left behind.
    Item* parent = Add(std::u16string(parentPath), true, 0);
    if (!parent) return nullptr;
    Item& item = Slot(key);
    parent->children.push_back(&item);
    item.path = path;
    item.folder = folder;
    item.fileAttributes = fileAttributes | (folder ? std::uint32_t{AttrDirectory} : 0u);
    return &item;
}

void MemoryShellNamespace::AddFolder(const std::u16string& path, std::uint32_t fileAttributes) {
    Add(path, true, fileAttributes);
}

void MemoryShellNamespace::AddFile(const std::u16string& path, std::uint32_t fileAttributes) {
    Add(path, false, fileAttributes == 0 ? AttrArchive : fileAttributes);
}

void MemoryShellNamespace::Remove(const std::u16string& path) {
    const std::u16string key = Key(path);
    // The added backslash limits the match to real descendants: removing "c:\a" takes "c:\a\b" but
    // leaves "c:\ab".
    const std::u16string below = key + u"\\";
    const auto gone = [&](const Item* item) {
        return item->key && (*item->key == key || item->key->starts_with(below));
    };
    // Children are kept by address: unhook them before the items go.
    const auto parent = items_.find(Key(FolderPart(path)));
    // Only the direct parent needs this, as deeper children lists disappear together with their
    // owners.
    if (parent != items_.end()) std::erase_if(parent->second.children, gone);
    std::erase_if(computer_, gone);
    // The last listing may belong to a folder about to be erased, and its position may no longer
    // fit the shortened list, so look-ups go back to the map until the next listing.
    listed_ = nullptr;
    listedNext_ = 0;
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->first == key || it->first.starts_with(below))
            it = items_.erase(it);
        else
            ++it;
    }
}

unsigned MemoryShellNamespace::ListCount(const std::u16string& path) const {
    auto it = listCounts_.find(Key(path));
    return it == listCounts_.end() ? 0 : it->second;
}

bool MemoryShellNamespace::HasSubfolders(const Item& item) {
    for (const Item* child : item.children)
        if (child->folder) return true;
    return false;
}

bool MemoryShellNamespace::ListChildren(const std::u16string& path, ChildSink& out) {
    const std::u16string key = Key(path);
    // Counted before any check, so attempts that fail are included.
    ++listCounts_[key];
    if (unreadable_.count(key)) return false;
    if (path == kComputerParsingName) {
        for (const Item* computerChild : computer_) {
            const Item& item = *computerChild;
            std::uint32_t a = ShellIsFolder;
            auto drive = driveTypes_.find(Key(item.path));
            if (drive != driveTypes_.end()) {
                a |= ShellInFileSystem;
                if (drive->second == DriveRemovable || drive->second == DriveCdRom) a |= ShellRemovable;
                // A drive without media is still listed, but it does not claim subfolders even if
                // items were added below it.
                if (drive->second != DriveNoRootDir && HasSubfolders(item)) a |= ShellHasSubfolders;
            } else if (item.inFileSystem) {
                a |= ShellInFileSystem;
            }
            out.Put(item.path, a);
        }
        return true;
    }
    auto it = items_.find(key);
    if (it == items_.end() || !it->second.folder) return false;
    auto drive = driveTypes_.find(key.substr(0, 2));
    // Items may exist under a drive without media, yet listing them fails. A path whose first two
    // characters are no known drive passes this test.
    if (drive != driveTypes_.end() && drive->second == DriveNoRootDir) return false;
    // Each listing replaces the cursor. After a nested listing, the remaining children of the
    // outer folder are found through the map instead, with the same result.
    listed_ = &it->second.children;
    listedNext_ = 0;
    for (const Item* childItem : it->second.children) {
        const Item& child = *childItem;
        std::uint32_t a = ShellInFileSystem;
        if (child.folder)
            a |= ShellIsFolder | (HasSubfolders(child) ? std::uint32_t{ShellHasSubfolders} : 0u);
        out.Put(child.path, a);
    }
    return true;
}

bool MemoryShellNamespace::ShortPath(const std::u16string& path, std::u16string& out) {
    std::uint32_t a = 0;
    // The path must exist on a drive with media; a short name set for a missing item is not
    // returned.
    if (!FileAttributes(path, a)) return false;
    auto it = short_.find(Key(path));
    out = it == short_.end() ? path : it->second;
    return true;
}

std::uint32_t MemoryShellNamespace::DriveType(const std::u16string& root) {
    if (!IsDriveSpec(root)) return DriveNoRootDir;
    auto it = driveTypes_.find(Key(root));
    return it == driveTypes_.end() ? DriveNoRootDir : it->second;
}

bool MemoryShellNamespace::FileAttributes(const std::u16string& path, std::uint32_t& attributes) {
    const Item* item = Find(path);
    auto drive = driveTypes_.find(Key(std::u16string_view(path).substr(0, 2)));
    // Items outside a known drive, such as virtual computer folders, have no file attributes even
    // though Find knows them.
    if (drive == driveTypes_.end() || drive->second == DriveNoRootDir) return false;
    if (!item) return false;
    attributes = item->fileAttributes;
    return true;
}

bool MemoryShellNamespace::DeviceName(const std::u16string& drive, std::u16string& out) {
    auto it = devices_.find(Key(drive.substr(0, 2)));
    if (it == devices_.end()) return false;
    out = it->second;
    return true;
}

bool MemoryShellNamespace::UniversalName(const std::u16string& path, std::u16string& out) {
    // Guards substr(2) below, which throws on a shorter text. With "Z:" set to "\\srv\share",
    // "Z:\a.txt" becomes "\\srv\share\a.txt".
    if (path.size() < 2) return false;
    auto it = unc_.find(Key(path.substr(0, 2)));
    if (it == unc_.end()) return false;
    out = it->second + path.substr(2);
    return true;
}

}  // namespace qv
