// The core library's update check on request (Help - Check for updates). There is no update
// service to reach: the check says so and changes nothing.
#pragma once

#include "platform/Prompts.h"

namespace qv {

// Returns 0: no update takes over the program.
int DoCheckForUpdates(IPrompts& prompts);

}  // namespace qv
