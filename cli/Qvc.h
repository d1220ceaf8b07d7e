// qvc, the command-line companion of the administrator program: prints restriction documents,
// rule files and password-lock files as JSON, and builds the rule files of a document without the
// GUI. RunQvc is the whole tool; main() only passes the arguments and the standard streams.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ShellNamespace.h"

namespace qv::cli {

// The folders that `qvc check` guards against lock-outs; an empty one is not checked.
struct CheckPlaces {
    std::u16string windows, system, profiles, programFiles, installation, working;
};

// What the platform offers beyond the portable core: the real shell namespace and the places of
// the special folders (Windows only).
struct QvcPlatform {
    std::function<std::unique_ptr<IShellNamespace>()> realNamespace;
    std::function<CheckPlaces()> places;
};

// `args` are the arguments after the program name, in UTF-8. Exit codes: 0 done, 1 a file could
// not be read, was malformed or could not be built, 2 bad usage.
int RunQvc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const QvcPlatform& platform = {});

std::string QvcUsage();

}  // namespace qv::cli
