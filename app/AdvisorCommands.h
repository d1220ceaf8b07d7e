// The advisor's two commands: Enable/Disable the Advisor sets the remember and advisor-off bits
// from the question's answer; Reset the Advisor messages brings back every suppressed message
// and the question.
#pragma once

#include "platform/Advisor.h"
#include "platform/AppOpts.h"
#include "platform/Prompts.h"

namespace qv {

// The answer to the advisor question: bit 0x4 becomes the check box's state, bit 0x8 (advisor
// off) is set unless the answer was Yes.
void ApplyAdvisorAnswer(CSOptsLoader& appOptions, bool remember, bool yes);

// Message 7057 with OK and Cancel. On OK the advisor forgets every suppressed message and bits
// 0x4 and 0x8 are cleared; true then (the caller shows status 2001). Cancel changes nothing.
bool ResetAdvisorMessages(IPrompts& prompts, DlgAdvisor& advisor, CSOptsLoader& appOptions);

}  // namespace qv
