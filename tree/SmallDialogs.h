// The small dialogs that other commands run: Find Folder (a stored folder or file that is gone),
// the one-line text prompt and the question whether the Advisor is to be enabled. Each is a fields
// struct: the caller fills it, runs the dialog and reads it after it closed.
#pragma once

#include <functional>
#include <string>

#include "platform/Strings.h"
#include "res/resource.h"

namespace qv {

struct FindFolderFields {
    // In: the missing path and whether it is a file. Out (OK): the path typed or chosen.
    std::u16string path;
    bool isFile = false;
    // Out (Cancel): "Skip All" was chosen.
    bool skipAll = false;
    // The core library's browsers; false when nothing was chosen. A file browser has no filter and
    // no title; the folder browser is titled 1067.
    std::function<bool(std::u16string& path)> browseForFile;
    std::function<bool(const std::u16string& title, std::u16string& path)> browseForFolder;

    // The caption when it changes ("Find File" for a file; empty: the template's "Find Folder"),
    // and the label with "file" or "folder" in place of %s.
    std::u16string Caption(const IStrings& strings) const {
        return isFile ? strings.Get(IDS_FIND_FILE_CAPTION) : u"";
    }
    std::u16string Label(const std::u16string& pattern, const IStrings& strings) const;
    // "&Browse...": the browser that fits; the path stays when nothing was chosen.
    void Browse(const IStrings& strings);
};

struct StrPromptFields {
    std::u16string caption;
    std::u16string prompt;
    std::u16string text;  // in: the initial text; out (OK): the text as typed, untrimmed
};

struct EnableAdvisorFields {
    // In/out: the remember choice. Out only when the dialog was closed with Yes or No.
    bool remember = false;
};

}  // namespace qv
