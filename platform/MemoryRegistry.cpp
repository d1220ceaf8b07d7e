/*
 * Implements a registry as two trees of nested maps, one per root. Paths are cut into parts and
 * walked one level at a time under upper-cased names, so look-ups ignore ASCII case while each key
 * keeps the spelling it was created with. Calls that change keys or values first settle whether
 * there is anything to do and then ask TakeWrite for permission, so a call that fails on a missing
 * key, or finds nothing to change, does not use up a simulated write. Staged hives and the record
 * of private keys sit beside the trees and are not counted as writes themselves.
 */
#include "platform/MemoryRegistry.h"

#include "base/Text.h"

namespace qv {

namespace {

// Empty parts are dropped, so doubled, leading and trailing backslashes do not matter: "\A\\B\"
// gives "A" and "B". An empty path gives no parts, which Find takes as the root itself. The parts
// are views into `path` and must not outlive its text.
std::vector<std::u16string_view> SplitPath(std::u16string_view path) {
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find(u'\\', start);
        const std::size_t stop = end == std::u16string_view::npos ? path.size() : end;
        if (stop > start) parts.push_back(path.substr(start, stop - start));
        if (end == std::u16string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

std::size_t RootIndex(RegRoot root) {
    return root == RegRoot::CurrentUser ? 0 : 1;
}

}  // namespace

const RegValue* MemoryRegistry::Key::FindValue(std::u16string_view valueName) const {
    for (const auto& v : values)
        if (EqualsNoCase(v.name, valueName)) return &v;
    return nullptr;
}

const MemoryRegistry::Key* MemoryRegistry::Find(RegRoot root, std::u16string_view path) const {
    const Key* k = &roots_[RootIndex(root)];
    for (auto part : SplitPath(path)) {
        const auto it = k->subkeys.find(ToUpperAsciiCopy(part));
        if (it == k->subkeys.end()) return nullptr;
        k = &it->second;
    }
    return k;
}

// The cast is sound because the keys belong to this object, which is not const here. Unlike a walk
// with operator[], this never creates a key.
MemoryRegistry::Key* MemoryRegistry::FindKey(RegRoot root, std::u16string_view path) {
    return const_cast<Key*>(Find(root, path));
}

bool MemoryRegistry::TakeWrite() {
    // The countdown reaches zero once and then stays there, so exactly one write is refused: with
    // 2, the first call leaves 1 and goes on, the second reaches 0 and fails. That refused write
    // does not use up any of writeBudget_.
    if (failOnly_ > 0 && --failOnly_ == 0) return false;
    if (writeBudget_ == 0) return false;
    // A negative budget passes both tests unchanged, which is what makes -1 unlimited.
    if (writeBudget_ > 0) --writeBudget_;
    return true;
}

void MemoryRegistry::StageHiveFile(const std::u16string& file, Key content) {
    hives_[ToUpperAsciiCopy(file)] = std::move(content);
}

bool MemoryRegistry::KeyExists(RegRoot root, std::u16string_view path) {
    return Find(root, path) != nullptr;
}

bool MemoryRegistry::CreateKey(RegRoot root, std::u16string_view path) {
    // An existing key is a success that costs no write, so this works even on a read-only
    // registry.
    if (Find(root, path)) return true;
    // One write covers the whole path, however many missing parents the loop adds.
    if (!TakeWrite()) return false;
    Key* k = &roots_[RootIndex(root)];
    for (auto part : SplitPath(path)) {
        Key& child = k->subkeys[ToUpperAsciiCopy(part)];
        // Only a key just added has an empty name, so a later call with other capitals keeps the
        // first spelling.
        if (child.name.empty()) child.name = std::u16string(part);
        k = &child;
    }
    return true;
}

bool MemoryRegistry::CreatePrivateKey(RegRoot root, std::u16string_view path) {
    if (!CreateKey(root, path)) return false;
    if (!IsPrivateKey(root, path)) private_.emplace_back(root, ToUpperAsciiCopy(path));
    return true;
}

bool MemoryRegistry::IsPrivateKey(RegRoot root, std::u16string_view path) const {
    const std::u16string upper = ToUpperAsciiCopy(path);
    for (const auto& [r, p] : private_)
        if (r == root && p == upper) return true;
    return false;
}

bool MemoryRegistry::ListSubKeys(RegRoot root, std::u16string_view path, std::vector<std::u16string>& names) {
    const Key* k = Find(root, path);
    if (!k) return false;
    names.clear();
    // The order is that of the upper-cased names, while the names handed out keep their original
    // spelling.
    for (const auto& [upper, child] : k->subkeys) names.push_back(child.name);
    return true;
}

bool MemoryRegistry::ListValues(RegRoot root, std::u16string_view path, std::vector<RegValue>& values) {
    const Key* k = Find(root, path);
    if (!k) return false;
    values = k->values;
    return true;
}

bool MemoryRegistry::GetValue(RegRoot root, std::u16string_view path, std::u16string_view name,
                              RegValue& value) {
    const Key* k = Find(root, path);
    const RegValue* v = k ? k->FindValue(name) : nullptr;
    if (!v) return false;
    value = *v;
    return true;
}

bool MemoryRegistry::SetValue(RegRoot root, std::u16string_view path, const RegValue& value) {
    Key* k = FindKey(root, path);
    if (!k || !TakeWrite()) return false;
    // A value that exists keeps its place in the list and the spelling of its name; only type and
    // data change.
    if (auto* existing = const_cast<RegValue*>(k->FindValue(value.name))) {
        existing->type = value.type;
        existing->data = value.data;
    } else {
        k->values.push_back(value);
    }
    return true;
}

bool MemoryRegistry::DeleteValue(RegRoot root, std::u16string_view path, std::u16string_view name) {
    Key* k = FindKey(root, path);
    if (!k || !k->FindValue(name) || !TakeWrite()) return false;
    std::erase_if(k->values, [&](const RegValue& v) { return EqualsNoCase(v.name, name); });
    return true;
}

bool MemoryRegistry::DeleteTree(RegRoot root, std::u16string_view path) {
    auto parts = SplitPath(path);
    if (parts.empty()) return false;  // a root cannot be deleted
    // Deleting a key that is not there counts as done and costs no write.
    if (!Find(root, path)) return true;
    if (!TakeWrite()) return false;
    const std::u16string_view last = parts.back();
    parts.pop_back();
    Key* parent = &roots_[RootIndex(root)];
    // Find has just confirmed the whole path, so operator[] only looks up here and adds no
    // parents.
    for (auto part : parts) parent = &parent->subkeys[ToUpperAsciiCopy(part)];
    parent->subkeys.erase(ToUpperAsciiCopy(last));
    return true;
}

bool MemoryRegistry::RestoreKey(RegRoot root, std::u16string_view path, const std::u16string& hiveFile) {
    // Recorded before anything can fail, so refused restores show up in RestoredFiles too.
    restored_.push_back(hiveFile);
    Key* k = FindKey(root, path);
    const auto hive = hives_.find(ToUpperAsciiCopy(hiveFile));
    if (!k || hive == hives_.end() || !TakeWrite()) return false;
    // The assignment replaces values, subkeys and name together. The name belongs to the place in
    // the tree, not to the hive, so it is saved and put back. The hive is copied and can be
    // restored again.
    const std::u16string name = k->name;
    *k = hive->second;
    k->name = name;
    return true;
}

}  // namespace qv
