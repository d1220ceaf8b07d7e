// qvc's commands beside dump and build, each run on its parsed options, and what they share with
// the command line: the usage error.
#pragma once

#include <ostream>
#include <string>

#include "cli/Qvc.h"

namespace qv::cli {

// One line "qvc: PROBLEM" and the usage of `command` (of every command when it is not one) on
// `err`; returns the exit code of bad usage.
int UsageError(std::ostream& err, const std::string& command, const std::string& problem);

struct DiffOptions {
    std::string oldFile;
    std::string newFile;
    bool json = false;
};
// Exit 0 when both documents hold the same restrictions, 1 when they differ, 2 when one cannot be
// read, as diff has it.
int Diff(const DiffOptions& o, std::ostream& out, std::ostream& err);

struct ExplainOptions {
    std::string doc;
    std::string user;
    std::string path;
    bool json = false;
};
// Exit 0 with the explanation, 1 when the document cannot be read or has no such user.
int Explain(const ExplainOptions& o, std::ostream& out, std::ostream& err);

// A standard Windows installation on C:: C:\Windows, C:\Users, C:\Program Files, C:\ProgramData
// and the program's folders below them.
CheckPlaces StandardPlaces();

struct CheckOptions {
    std::string doc;
    CheckPlaces places;
    bool json = false;
};
// Exit 1 when a finding is an error, 0 otherwise, 2 when the document cannot be read.
int Check(const CheckOptions& o, std::ostream& out, std::ostream& err);

struct ImportOptions {
    std::string file;
    std::string out;
};
// Exit 0 with the document written, 1 when the JSON is refused or DOC cannot be written (nothing
// is written then).
int Import(const ImportOptions& o, std::ostream& err);

}  // namespace qv::cli
