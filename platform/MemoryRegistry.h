// An in-memory registry for tests and the command-line tool: keys and values kept in maps, names
// compared without regard to ASCII case, with switches that make writes fail the way a denied or
// full registry does, and staged hive files for RestoreKey.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Registry.h"

namespace qv {

class MemoryRegistry : public IRegistry {
public:
    struct Key {
        std::u16string name;                    // as first created
        std::vector<RegValue> values;           // in the order they were first set
        std::map<std::u16string, Key> subkeys;  // by upper-cased name

        bool operator==(const Key&) const = default;
        const RegValue* FindValue(std::u16string_view valueName) const;
    };

    // The key at a path, or none.
    const Key* Find(RegRoot root, std::u16string_view path) const;
    // Every write (create, set, delete, restore) fails once this many writes have succeeded
    // (-1 = never). 0 makes the registry read-only.
    void FailWritesAfter(long writes) { writeBudget_ = writes; }
    // Only the n-th write from now (1 = the next) fails, as a single value the registry refuses.
    void FailOnlyWrite(long n) { failOnly_ = n; }
    // A hive file an older version saved: RestoreKey with this file name gives the key this content.
    void StageHiveFile(const std::u16string& file, Key content);
    // Every path that RestoreKey was asked to restore, in order.
    const std::vector<std::u16string>& RestoredFiles() const { return restored_; }

    bool KeyExists(RegRoot root, std::u16string_view path) override;
    bool CreateKey(RegRoot root, std::u16string_view path) override;
    // Creates the key as CreateKey does and remembers that it was asked to be private.
    bool CreatePrivateKey(RegRoot root, std::u16string_view path) override;
    // True when CreatePrivateKey made this key private.
    bool IsPrivateKey(RegRoot root, std::u16string_view path) const;
    bool ListSubKeys(RegRoot root, std::u16string_view path, std::vector<std::u16string>& names) override;
    bool ListValues(RegRoot root, std::u16string_view path, std::vector<RegValue>& values) override;
    bool GetValue(RegRoot root, std::u16string_view path, std::u16string_view name, RegValue& value) override;
    bool SetValue(RegRoot root, std::u16string_view path, const RegValue& value) override;
    bool DeleteValue(RegRoot root, std::u16string_view path, std::u16string_view name) override;
    bool DeleteTree(RegRoot root, std::u16string_view path) override;
    bool RestoreKey(RegRoot root, std::u16string_view path, const std::u16string& hiveFile) override;

private:
    Key* FindKey(RegRoot root, std::u16string_view path);
    bool TakeWrite();

    Key roots_[2];
    long writeBudget_ = -1;
    long failOnly_ = 0;
    std::map<std::u16string, Key> hives_;
    std::vector<std::u16string> restored_;
    std::vector<std::pair<RegRoot, std::u16string>> private_;
};

}  // namespace qv
