/*
 * Each function shows one information message through the caller's prompts and does nothing more.
 */
#include "platform/UpdateCheck.h"

#include "res/resource.h"

namespace qv {

int DoCheckForUpdates(IPrompts& prompts) {
    prompts.Msg(MbOk | MbIconInformation, IDS_CORE_NO_UPDATE_SERVICE);
    return 0;
}

void DoHomePage(IPrompts& prompts) {
    prompts.Msg(MbOk | MbIconInformation, IDS_CORE_NO_HOME_PAGE);
}

}  // namespace qv
