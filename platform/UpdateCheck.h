// The core library's update check on request (Help - Check for updates) and the maker's web site
// (ri2::DoHomePage). There is no update service and no web site to reach: each says so and
// changes nothing.
#pragma once

#include "platform/Prompts.h"

namespace qv {

// Returns 0: no update takes over the program.
int DoCheckForUpdates(IPrompts& prompts);
void DoHomePage(IPrompts& prompts);

}  // namespace qv
