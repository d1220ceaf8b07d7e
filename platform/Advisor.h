// Advisor questions that the administrator may switch off as a whole: while the advisor is off
// (option bit 8) they answer their default at once, without showing anything.
#pragma once

#include "platform/Prompts.h"

namespace qv {

class AdvisorGate {
public:
    AdvisorGate(IPrompts& prompts, bool advisorOff) : prompts_(prompts), off_(advisorOff) {}
    int AdvisorMessage(unsigned id, int type, int def) const {
        return off_ ? def : prompts_.Advisor(id, type, def);
    }

private:
    IPrompts& prompts_;
    bool off_;
};

}  // namespace qv
