// What qvc's commands share with the command line: the usage error.
#pragma once

#include <ostream>
#include <string>

namespace qv::cli {

// One line "qvc: PROBLEM" and the usage of `command` (of every command when it is not one) on
// `err`; returns the exit code of bad usage.
int UsageError(std::ostream& err, const std::string& command, const std::string& problem);

}  // namespace qv::cli
