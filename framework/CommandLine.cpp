/*
 * Splits a raw command line into arguments, and sorts arguments into flags and one file name.
 * Neither function calls the other, so a caller holding a raw line runs SplitCommandLine first.
 */
#include "framework/CommandLine.h"

#include "base/Text.h"

namespace qv {

bool CommandLineInfo::HasFlag(std::u16string_view flag) const {
    for (const auto& f : flags)
        if (EqualsNoCase(f, flag)) return true;
    return false;
}

CommandLineInfo ParseCommandLine(const std::vector<std::u16string>& args) {
    CommandLineInfo info;
    for (const auto& a : args) {
        if (!a.empty() && (a[0] == u'-' || a[0] == u'/')) {
            info.flags.push_back(a.substr(1));
        } else if (info.fileName.empty() && !a.empty()) {
            // The first non-empty plain argument wins; later ones are dropped.
            info.fileName = a;
        }
    }
    return info;
}

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
    std::vector<std::u16string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
        if (i >= line.size()) break;
        std::u16string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
            std::size_t slashes = 0;
            while (i < line.size() && line[i] == u'\\') {
                ++slashes;
                ++i;
            }
            if (i < line.size() && line[i] == u'"') {
                // Before a quote, backslashes count in pairs: three and a quote give one backslash
                // and a literal quote, while two and a quote give one backslash and a quote that
                // opens or closes.
                arg.append(slashes / 2, u'\\');
                if (slashes % 2) {
                    arg.push_back(u'"');
                } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    // Inside quotes, a doubled quote stands for one and the quoting goes on.
                    arg.push_back(u'"');
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                arg.append(slashes, u'\\');
                // Tested again because the backslashes may have run up to a blank or the end.
                if (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t')))
                    arg.push_back(line[i++]);
            }
        }
        // Pushed even when empty, so a bare pair of quotes yields an empty argument.
        out.push_back(std::move(arg));
    }
    return out;
}

}  // namespace qv
