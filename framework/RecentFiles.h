// The recent-file list: the most recent first, no duplicates (paths compared without regard to
// ASCII case), kept in the profile section "Recent File List" as "File1".."FileN".
#pragma once

#include <string>
#include <vector>

#include "framework/Profile.h"

namespace qv {

class RecentFileList {
public:
    static constexpr const char16_t* kSection = u"Recent File List";

    explicit RecentFileList(std::size_t size = 4) : size_(size) {}

    void Add(const std::u16string& path);
    void Remove(std::size_t index);
    const std::vector<std::u16string>& Files() const { return files_; }
    std::size_t Capacity() const { return size_; }

    void Load(IProfile& profile);
    // Writes the list only once it was loaded: a program that ended before loading it must not
    // overwrite the stored list with an empty one.
    void Save(IProfile& profile) const;
    bool Loaded() const { return loaded_; }

    // Menu text of entry `index`: "&1 name", with the path shortened to its file name when the
    // folder is the current one, as the framework shows it.
    std::u16string MenuText(std::size_t index, const std::u16string& currentFolder) const;

private:
    std::size_t size_;
    std::vector<std::u16string> files_;
    bool loaded_ = false;
};

}  // namespace qv
