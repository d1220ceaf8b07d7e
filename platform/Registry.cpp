/*
 * Encodes and decodes registry values as little-endian bytes and carries out RegKey's work through
 * an IRegistry. RegKey holds no system handle: it keeps a root, a path and a ready flag, and names
 * root and path to the registry again on each call. Open or OpenPrivate must succeed first, since
 * until then the reads, writes and deletes return false without reaching the registry. A read
 * fetches the whole value and hands it out only after its type and size have passed.
 */
#include "platform/Registry.h"

namespace qv {

// Each unit goes out low byte first, with two zero bytes after the last: the text "A" gives 41 00
// 00 00, and an empty text still gives two bytes.
RegValue MakeSzValue(std::u16string_view name, std::u16string_view text, std::uint32_t type) {
    RegValue v{std::u16string(name), type, {}};
    v.data.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        v.data.push_back(static_cast<std::uint8_t>(c & 0xFF));
        v.data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    v.data.push_back(0);
    v.data.push_back(0);
    return v;
}

RegValue MakeDwordValue(std::u16string_view name, std::uint32_t number) {
    RegValue v{std::u16string(name), RegDword, {}};
    for (int i = 0; i < 4; ++i) v.data.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
    return v;
}

RegValue MakeBinaryValue(std::u16string_view name, std::vector<std::uint8_t> bytes) {
    return RegValue{std::u16string(name), RegBinary, std::move(bytes)};
}

bool ReadSz(const RegValue& value, std::u16string& text) {
    if ((value.type != RegSz && value.type != RegExpandSz) || value.data.size() % 2 != 0) return false;
    std::u16string out;
    // Data without a terminator is taken as text to its end, and empty data gives an empty text.
    for (std::size_t i = 0; i + 1 < value.data.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(value.data[i] | (value.data[i + 1] << 8));
        if (c == 0) break;
        out.push_back(c);
    }
    text = std::move(out);
    return true;
}

bool ReadDword(const RegValue& value, std::uint32_t& number) {
    if (value.type != RegDword || value.data.size() != 4) return false;
    number = 0;
    // Starts at the highest byte, so 34 12 00 00 gives 0x1234, the reverse of MakeDwordValue.
    for (int i = 3; i >= 0; --i) number = (number << 8) | value.data[static_cast<std::size_t>(i)];
    return true;
}

std::u16string JoinKeyPath(std::u16string_view parent, std::u16string_view child) {
    std::u16string out(parent);
    // An empty side adds no separator: a subkey of the root keeps its plain name, and an empty
    // child gives the parent's own path.
    if (!out.empty() && !child.empty()) out.push_back(u'\\');
    out.append(child);
    return out;
}

RegKey::RegKey(IRegistry& registry, RegRoot root, std::u16string path)
    : registry_(&registry), root_(root), path_(std::move(path)) {}

bool RegKey::Open(bool create) {
    // The flag follows the latest call, so a failed Open makes a key that was ready unready again.
    ready_ = create ? registry_->CreateKey(root_, path_) : registry_->KeyExists(root_, path_);
    return ready_;
}

bool RegKey::OpenPrivate() {
    ready_ = registry_->CreatePrivateKey(root_, path_);
    return ready_;
}

bool RegKey::ReadString(std::u16string_view name, std::u16string& text, std::size_t maxUnits) const {
    RegValue v;
    std::u16string s;
    // The length can be checked only after decoding, hence the local string that keeps `text`
    // untouched on failure.
    if (!ready_ || !registry_->GetValue(root_, path_, name, v) || !ReadSz(v, s) || s.size() > maxUnits)
        return false;
    text = std::move(s);
    return true;
}

bool RegKey::WriteString(std::u16string_view name, std::u16string_view text) {
    return ready_ && registry_->SetValue(root_, path_, MakeSzValue(name, text));
}

bool RegKey::ReadDword(std::u16string_view name, std::uint32_t& number) const {
    RegValue v;
    // The qv:: is needed because the member of the same name hides the free function.
    return ready_ && registry_->GetValue(root_, path_, name, v) && qv::ReadDword(v, number);
}

bool RegKey::WriteDword(std::u16string_view name, std::uint32_t number) {
    return ready_ && registry_->SetValue(root_, path_, MakeDwordValue(name, number));
}

bool RegKey::ReadBinary(std::u16string_view name, std::vector<std::uint8_t>& bytes,
                        std::size_t maxBytes) const {
    RegValue v;
    if (!ready_ || !registry_->GetValue(root_, path_, name, v) || v.type != RegBinary ||
        v.data.size() > maxBytes)
        return false;
    bytes = std::move(v.data);
    return true;
}

bool RegKey::WriteBinary(std::u16string_view name, const std::vector<std::uint8_t>& bytes) {
    return ready_ && registry_->SetValue(root_, path_, MakeBinaryValue(name, bytes));
}

bool RegKey::DeleteValue(std::u16string_view name) {
    return ready_ && registry_->DeleteValue(root_, path_, name);
}

bool RegKey::HasSubKey(std::u16string_view name) const {
    return ready_ && registry_->KeyExists(root_, JoinKeyPath(path_, name));
}

bool RegKey::DeleteSubTree(std::u16string_view name) {
    return ready_ && registry_->DeleteTree(root_, JoinKeyPath(path_, name));
}

bool RegKey::Restore(const std::u16string& hiveFile) {
    return ready_ && registry_->RestoreKey(root_, path_, hiveFile);
}

}  // namespace qv
