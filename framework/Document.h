// The document: a file identity (path, title, modified flag) and the New / Open / Save / Save As /
// close-check protocol with the framework's own texts. Contents are written and read through the
// archive by the subclass (Store / Load); the bytes go to disk through the files seam, written to a
// temporary file beside the target and moved over it only when the whole write worked.
#pragma once

#include <string>

#include "base/Archive.h"
#include "framework/CmdTarget.h"
#include "framework/RecentFiles.h"
#include "platform/Files.h"
#include "platform/Prompts.h"

namespace qv {

// The file dialogs, as the document needs them. Filters are "text|pattern|text|pattern".
class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    virtual bool AskOpenPath(const std::u16string& title, const std::u16string& filters,
                             const std::u16string& initial, std::u16string& path) = 0;
    virtual bool AskSavePath(const std::u16string& title, const std::u16string& filters,
                             const std::u16string& defaultExt, const std::u16string& initial,
                             std::u16string& path) = 0;
};

class Document : public CmdTarget {
public:
    Document(IFileSystem& files, IPrompts& prompts, IFileDialogs& dialogs);
    ~Document() override = default;

    const std::u16string& PathName() const { return path_; }
    const std::u16string& Title() const { return title_; }
    // Sets the path and makes the title its file name; the path enters the recent-file list.
    void SetPathName(const std::u16string& path);
    // The recent-file list that every file opened or saved under its name enters; none by default.
    void SetRecentFiles(RecentFileList* recent) { recent_ = recent; }
    void SetTitle(const std::u16string& title) { title_ = title; }

    virtual bool IsModified() const { return modified_; }
    virtual void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    // Overridables.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const std::u16string& path);
    virtual bool OnSaveDocument(const std::u16string& path);
    virtual bool SaveModified();
    // Whether the frame may close: the framework's check is the save question.
    virtual bool CanCloseFrame() { return SaveModified(); }
    virtual void DeleteContents() {}
    virtual void Store(ArchiveWriter& ar) = 0;
    virtual void Load(ArchiveReader& ar) = 0;

    // Save: through Save As when there is no path or the file is read-only, else in place.
    bool DoFileSave();
    // Save As when `path` is empty (asks for a name), else writes `path`.
    bool DoSave(const std::u16string& path, bool replacePath = true);

    // Files larger than `bytes` are refused before they are read, with message `messageId` (a
    // printf text given the path). No limit until this is called.
    void SetMaxFileBytes(std::size_t bytes, unsigned messageId) {
        maxFileBytes_ = bytes;
        tooLargeMessage_ = messageId;
    }

    const std::u16string& FileFilters() const { return filters_; }
    // The Save As dialog's filter text and default extension.
    void SetFileFilter(const std::u16string& filters, const std::u16string& defaultExt) {
        filters_ = filters;
        defaultExt_ = defaultExt;
    }

protected:
    IFileSystem& Files() { return files_; }
    IPrompts& Prompts() { return prompts_; }
    void ReportOpenError(const std::u16string& path, FileError error);
    void ReportSaveError(const std::u16string& path, FileError error);

private:
    IFileSystem& files_;
    IPrompts& prompts_;
    IFileDialogs& dialogs_;
    RecentFileList* recent_ = nullptr;
    std::u16string path_;
    std::u16string title_;
    bool modified_ = false;
    std::u16string filters_;
    std::u16string defaultExt_;
    std::size_t maxFileBytes_ = static_cast<std::size_t>(-1);
    unsigned tooLargeMessage_ = 0;
};

// Opens `path` into `doc` after the save question. A file that cannot be opened leaves the
// document as it was; a file whose contents cannot be read leaves a new, empty document.
enum class OpenResult { Opened, Cancelled, Failed };
OpenResult TryOpenDocumentFile(Document& doc, const std::u16string& path);
inline bool OpenDocumentFile(Document& doc, const std::u16string& path) {
    return TryOpenDocumentFile(doc, path) == OpenResult::Opened;
}

}  // namespace qv
