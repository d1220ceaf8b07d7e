// The string table, reached by id. The Windows program reads its resources; tests and the
// command-line tool use the same table compiled in.
#pragma once

#include <string>
#include <string_view>

namespace qv {

class IStrings {
public:
    virtual ~IStrings() = default;
    // False when the table has no string with this id.
    virtual bool Find(unsigned id, std::u16string& out) const = 0;
    // The string, or an empty one when there is none.
    std::u16string Get(unsigned id) const {
        std::u16string s;
        return Find(id, s) ? s : std::u16string();
    }
};

// The table built into the program from res/strings.txt.
class CompiledStrings : public IStrings {
public:
    bool Find(unsigned id, std::u16string& out) const override;
};

// Direct access to the compiled table, for code without an IStrings at hand.
bool FindCompiledString(unsigned id, std::u16string_view& out);

}  // namespace qv
