// A whole document on an in-memory namespace, for the fuzz targets and the seed generator.
#pragma once

#include "document/QuietHost.h"
#include "platform/MemoryShellNamespace.h"

namespace qv::fuzz {

// The namespace the document's tree is built on.
struct Drives {
    Drives() {
        ns.AddDrive(u"C:", DriveFixed);
        ns.AddFolder(u"C:\\Data\\Private");
        ns.AddFolder(u"C:\\Windows");
        ns.AddFile(u"C:\\Data\\a.txt");
    }
    MemoryShellNamespace ns;
};

inline QuietHostOptions FuzzOptions() {
    QuietHostOptions o;
    o.allowRemovableDrives = true;
    o.systemFolders = {u"C:\\ProgramData", u"", u"C:\\Windows", u"C:\\Windows\\System32", u"C:\\Q", u"C:\\Q"};
    return o;
}

struct Model : Drives {
    Model() : document(ns, SystemVersion{true, true}, FuzzOptions()) {}
    QvaParts Parts() { return document.model.Parts(); }
    QvaReadServices Services() {
        return {document.host, document.host, document.host, SystemVersion{true, true}};
    }

    QuietDocument document;
    RestrictionsModel& model = document.model;
    UserList& users = document.model.users;
    FolderTree& tree = document.model.tree;
    FilterList& filters = document.model.filters;
    TrustedPrograms& trusted = document.model.trusted;
    Reserved& blockA = document.model.blockA;
};

}  // namespace qv::fuzz
