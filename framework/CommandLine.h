// The standard command line: arguments starting with '-' or '/' are flags, the first other
// argument is the file to open.
#pragma once

#include <string>
#include <vector>

namespace qv {

struct CommandLineInfo {
    std::u16string fileName;
    std::vector<std::u16string> flags;  // without the leading '-' or '/'
    bool HasFlag(std::u16string_view flag) const;
};

CommandLineInfo ParseCommandLine(const std::vector<std::u16string>& args);

// Splits a Windows command-line tail the way the C runtime does (quotes, backslashes before quotes).
std::vector<std::u16string> SplitCommandLine(std::u16string_view line);

}  // namespace qv
