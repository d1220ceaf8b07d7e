/*
 * Maintains a bounded list of paths, newest first, and moves it to and from numbered profile
 * entries. Load replaces the list in memory and unlocks Save, so paths added before Load are
 * dropped. Adding, removing and saving keep the numbering dense, because an entry's number is its
 * position plus one.
 */
#include "framework/RecentFiles.h"

#include "base/Text.h"

namespace qv {

void RecentFileList::Add(const std::u16string& path) {
    if (path.empty()) return;
    // An older copy of the path is taken out first, so adding it again moves it to the front in
    // its newest spelling. One match is enough, as Add never leaves two.
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (EqualsNoCase(files_[i], path)) {
            files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    files_.insert(files_.begin(), path);
    if (files_.size() > size_) files_.resize(size_);
}

void RecentFileList::Remove(std::size_t index) {
    if (index < files_.size()) files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
}

static std::u16string EntryName(std::size_t i) {
    return u"File" + ToU16(static_cast<std::int64_t>(i + 1));
}

void RecentFileList::Load(IProfile& profile) {
    files_.clear();
    loaded_ = true;
    for (std::size_t i = 0; i < size_; ++i) {
        // Missing entries are skipped and the rest close up: with File1 and File3 stored, the list
        // has two paths, and the next Save writes File1 and File2 and deletes File3.
        std::u16string f = profile.GetString(kSection, EntryName(i), u"");
        if (!f.empty()) files_.push_back(std::move(f));
    }
}

void RecentFileList::Save(IProfile& profile) const {
    if (!loaded_) return;
    for (std::size_t i = 0; i < size_; ++i) {
        if (i < files_.size())
            profile.WriteString(kSection, EntryName(i), files_[i]);
        else
            profile.DeleteEntry(kSection, EntryName(i));
    }
}

std::u16string RecentFileList::MenuText(std::size_t index, const std::u16string& currentFolder) const {
    if (index >= files_.size()) return {};
    std::u16string name = files_[index];
    const auto slash = name.find_last_of(u"\\/");
    if (slash != std::u16string::npos && !currentFolder.empty()) {
        // For C:\a.txt the folder is "C:", which equals a current folder of "C:\" once its
        // trailing separator is gone.
        std::u16string folder = name.substr(0, slash);
        std::u16string cur = currentFolder;
        while (!cur.empty() && (cur.back() == u'\\' || cur.back() == u'/')) cur.pop_back();
        if (EqualsNoCase(folder, cur)) name = name.substr(slash + 1);
    }
    // An ampersand in a path must not become a mnemonic.
    std::u16string escaped;
    for (char16_t c : name) {
        if (c == u'&') escaped.push_back(u'&');
        escaped.push_back(c);
    }
    return u"&" + ToU16(static_cast<std::int64_t>(index + 1)) + u" " + escaped;
}

}  // namespace qv
