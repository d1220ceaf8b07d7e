/*
 * Changes only the options in memory and calls no save; the reset touches nothing until the user
 * has chosen OK.
 */
#include "app/AdvisorCommands.h"

#include "res/resource.h"

namespace qv {

void ApplyAdvisorAnswer(CSOptsLoader& appOptions, bool remember, bool yes) {
    appOptions.Set(AppOpt::AdvisorQuestionAnswered, remember);
    // Yes gives !true, so the bit is cleared; No sets it.
    appOptions.Set(AppOpt::AdvisorOff, !yes);
}

bool ResetAdvisorMessages(IPrompts& prompts, DlgAdvisor& advisor, CSOptsLoader& appOptions) {
    if (prompts.Msg(MbOkCancel | MbIconQuestion, IDP_ADVISOR_RESET) != IdOk) return false;
    advisor.Reset();
    appOptions.Set(AppOpt::AdvisorQuestionAnswered, false);
    appOptions.Set(AppOpt::AdvisorOff, false);
    return true;
}

}  // namespace qv
