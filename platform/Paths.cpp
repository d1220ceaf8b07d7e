#include "platform/Paths.h"

namespace qv {

namespace {
bool IsLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
}  // namespace

bool IsRootFolder(std::u16string_view path) {
    return path.size() == 3 && IsLetter(path[0]) && path[1] == u':' && IsSep(path[2]);
}

bool IsDriveSpec(std::u16string_view path) {
    return (path.size() == 2 || path.size() == 3) && IsLetter(path[0]) && path[1] == u':' &&
           (path.size() == 2 || IsSep(path[2]));
}

bool StripBackSlash(std::u16string& path) {
    if (path.empty() || !IsSep(path.back())) return false;
    path.pop_back();
    return true;
}

void AppendBackSlash(std::u16string& path) {
    if (path.empty() || !IsSep(path.back())) path.push_back(u'\\');
}

std::u16string_view LastComponent(std::u16string_view path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSep(path[i - 1])) return path.substr(i);
    return path;
}

std::u16string_view FolderPart(std::u16string_view path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSep(path[i - 1])) return path.substr(0, i - 1);
    return {};
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
    std::u16string s(folder);
    AppendBackSlash(s);
    s.append(name);
    return s;
}

}  // namespace qv
