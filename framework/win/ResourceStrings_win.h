// The string table read from the program's resources.
#pragma once

#include "platform/Strings.h"

namespace qv {

class ResourceStrings : public IStrings {
public:
    bool Find(unsigned id, std::u16string& out) const override;
};

// The string with this id from the resources, or an empty string.
std::u16string LoadResString(unsigned id);

}  // namespace qv
