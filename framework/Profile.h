// The application profile: integers, strings and binary values by section and entry. The Windows
// program keeps it in the registry under the maker's key; tests keep it in memory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// The store is reached through this interface, so code such as the recent-file list works the same
// with any implementation. Values are addressed by section and entry together; the same entry name
// in two sections means two values.
class IProfile {
public:
    // Virtual because the application owns its profile through a pointer to this base class.
    virtual ~IProfile() = default;
    virtual int GetInt(const std::u16string& section, const std::u16string& entry, int def) = 0;
    virtual bool WriteInt(const std::u16string& section, const std::u16string& entry, int value) = 0;
    virtual std::u16string GetString(const std::u16string& section, const std::u16string& entry,
                                     const std::u16string& def) = 0;
    virtual bool WriteString(const std::u16string& section, const std::u16string& entry,
                             const std::u16string& value) = 0;
    // Unlike the int and string readers this takes no default: the return value tells whether
    // `out` was filled.
    virtual bool GetBinary(const std::u16string& section, const std::u16string& entry,
                           std::vector<std::uint8_t>& out) = 0;
    virtual bool WriteBinary(const std::u16string& section, const std::u16string& entry,
                             const std::vector<std::uint8_t>& value) = 0;
    virtual bool DeleteEntry(const std::u16string& section, const std::u16string& entry) = 0;
};

class MemoryProfile : public IProfile {
public:
    int GetInt(const std::u16string& section, const std::u16string& entry, int def) override;
    bool WriteInt(const std::u16string& section, const std::u16string& entry, int value) override;
    std::u16string GetString(const std::u16string& section, const std::u16string& entry,
                             const std::u16string& def) override;
    bool WriteString(const std::u16string& section, const std::u16string& entry,
                     const std::u16string& value) override;
    bool GetBinary(const std::u16string& section, const std::u16string& entry,
                   std::vector<std::uint8_t>& out) override;
    bool WriteBinary(const std::u16string& section, const std::u16string& entry,
                     const std::vector<std::uint8_t>& value) override;
    bool DeleteEntry(const std::u16string& section, const std::u16string& entry) override;

private:
    // One stored value. Only the member that `kind` selects has meaning; the others stay at their
    // defaults, since each write starts from a fresh Value.
    struct Value {
        int kind = 0;  // 0 int, 1 string, 2 binary
        int number = 0;
        std::u16string text;
        std::vector<std::uint8_t> bytes;
    };
    // Keys compare by exact code units, so "File1" and "file1" are different entries here.
    std::map<std::pair<std::u16string, std::u16string>, Value> values_;
};

}  // namespace qv
