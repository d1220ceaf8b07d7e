/*
 * Keeps a document's path, title and changed flag in step with its file. Opening reads the whole
 * file before the old contents are dropped, and saving builds the whole file in memory before the
 * disk is touched. DoFileSave picks the target, DoSave asks for one if needed, and OnSaveDocument
 * writes it. TryOpenDocumentFile reads the changed flag after a failed OnOpenDocument to learn how
 * far it got, so an override must use the flag in the same way.
 */
#include "framework/Document.h"
#include "res/resource.h"

namespace qv {

Document::Document(IFileSystem& files, IPrompts& prompts, IFileDialogs& dialogs)
    : files_(files), prompts_(prompts), dialogs_(dialogs) {}

void Document::SetPathName(const std::u16string& path) {
    path_ = path;
    // Either slash counts as a separator; without one the whole path becomes the title.
    const auto slash = path.find_last_of(u"\\/");
    title_ = slash == std::u16string::npos ? path : path.substr(slash + 1);
    if (recent_ && !path.empty()) recent_->Add(path);
}

bool Document::OnNewDocument() {
    DeleteContents();
    path_.clear();
    title_ = prompts_.Strings().Get(AFX_IDS_UNTITLED);
    modified_ = false;
    return true;
}

void Document::ReportOpenError(const std::u16string& path, FileError error) {
    switch (error) {
        case FileError::NotFound:
        case FileError::PathNotFound:
        case FileError::BadPath:
            prompts_.Show(MbOk | MbIconExclamation, AFX_IDP_FAILED_INVALID_PATH,
                          FormatPlaceholders(prompts_.Strings().Get(AFX_IDP_FAILED_INVALID_PATH), {path}));
            break;
        case FileError::AccessDenied:
        case FileError::Sharing:
            prompts_.Show(MbOk | MbIconExclamation, AFX_IDP_FAILED_ACCESS_READ,
                          FormatPlaceholders(prompts_.Strings().Get(AFX_IDP_FAILED_ACCESS_READ), {path}));
            break;
        default:
            prompts_.Msg(MbOk | MbIconExclamation, AFX_IDP_FAILED_TO_OPEN_DOC);
    }
}

void Document::ReportSaveError(const std::u16string& path, FileError error) {
    switch (error) {
        case FileError::AccessDenied:
        case FileError::Sharing:
            prompts_.Show(MbOk | MbIconExclamation, AFX_IDP_FAILED_ACCESS_WRITE,
                          FormatPlaceholders(prompts_.Strings().Get(AFX_IDP_FAILED_ACCESS_WRITE), {path}));
            break;
        case FileError::DiskFull:
            prompts_.Msg(MbOk | MbIconExclamation, AFX_IDP_FAILED_DISK_FULL);
            break;
        default:
            prompts_.Msg(MbOk | MbIconExclamation, AFX_IDP_FAILED_TO_SAVE_DOC);
    }
}

bool Document::OnOpenDocument(const std::u16string& path) {
    std::vector<std::uint8_t> bytes;
    FileError error = FileError::None;
    // Until this succeeds nothing in the document has changed, neither contents nor flag.
    if (!files_.ReadFileLimited(path, maxFileBytes_, bytes, error)) {
        if (error == FileError::TooLarge)
            prompts_.MsgFmt(MbOk | MbIconExclamation, tooLargeMessage_, {path});
        else
            ReportOpenError(path, error);
        return false;
    }
    DeleteContents();
    // Counts as changed while it is being read: a failed read leaves nothing usable.
    SetModifiedFlag(true);
    // An empty file never reaches Load: the document stays as DeleteContents left it and the open
    // succeeds.
    if (!bytes.empty()) {
        try {
            ArchiveReader ar(bytes);
            Load(ar);
        } catch (const ArchiveError&) {
            // The flag stays set on both error returns here, which tells TryOpenDocumentFile that
            // the old contents are gone.
            prompts_.Msg(MbOk | MbIconExclamation, AFX_IDP_FAILED_INVALID_FORMAT);
            return false;
        } catch (const std::exception&) {
            prompts_.Msg(MbOk | MbIconExclamation, AFX_IDP_FAILED_TO_OPEN_DOC);
            return false;
        }
    }
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const std::u16string& path) {
    MemFile mem(1024);
    try {
        // The writer goes out of scope before the bytes are taken from mem. An exception from
        // Store leaves the file on disk as it was.
        ArchiveWriter ar(mem);
        Store(ar);
    } catch (const std::exception&) {
        prompts_.Msg(MbOk | MbIconExclamation, AFX_IDP_FAILED_TO_SAVE_DOC);
        return false;
    }
    FileError error = FileError::None;
    if (!WriteFileSafely(files_, path, mem.Bytes().data(), mem.Length(), error)) {
        ReportSaveError(path, error);
        return false;
    }
    // Cleared after the write has worked, so changes that failed to reach the disk still count as
    // unsaved.
    SetModifiedFlag(false);
    return true;
}

// True means the caller may go on. Answering No leaves the flag set; Yes gives the result of
// saving, so a cancelled name dialog or a failed write also stops the caller.
bool Document::SaveModified() {
    if (!IsModified()) return true;
    std::u16string name = path_.empty() ? title_ : path_;
    if (name.empty()) name = prompts_.Strings().Get(AFX_IDS_UNTITLED);
    const int answer = prompts_.Show(MbYesNoCancel | MbIconExclamation, AFX_IDP_ASK_TO_SAVE,
                                     FormatPlaceholders(prompts_.Strings().Get(AFX_IDP_ASK_TO_SAVE), {name}));
    if (answer == IdCancel) return false;
    if (answer == IdYes) return DoFileSave();
    return true;
}

bool Document::DoFileSave() {
    std::uint32_t attributes = 0;
    // If the attributes cannot be read, the file is saved in place under its present path.
    if (path_.empty() || (files_.GetAttributes(path_, attributes) && (attributes & AttrReadOnly)))
        return DoSave(u"");
    return DoSave(path_);
}

bool Document::DoSave(const std::u16string& path, bool replacePath) {
    std::u16string target = path;
    if (target.empty()) {
        std::u16string initial = path_.empty() ? title_ : path_;
        if (!dialogs_.AskSavePath(prompts_.Strings().Get(AFX_IDS_SAVEFILE), filters_, defaultExt_, initial,
                                  target))
            return false;
    }
    if (!OnSaveDocument(target)) return false;
    // Done after the write, so a failed Save As keeps the old path. With replacePath false, path
    // and title stay as they were.
    if (replacePath) SetPathName(target);
    return true;
}

OpenResult TryOpenDocumentFile(Document& doc, const std::u16string& path) {
    // Cancel at the save question is the administrator's choice, not a file that failed.
    if (!doc.SaveModified()) return OpenResult::Cancelled;
    // Still true if the user answered No. The flag is then cleared so that after a failure it
    // shows one thing: whether OnOpenDocument had begun to replace the contents.
    const bool wasModified = doc.IsModified();
    doc.SetModifiedFlag(false);
    if (!doc.OnOpenDocument(path)) {
        if (!doc.IsModified()) {
            // The file could not be opened: the document is untouched.
            doc.SetModifiedFlag(wasModified);
        } else {
            // The contents were replaced part-way: start again from an empty document.
            doc.OnNewDocument();
        }
        return OpenResult::Failed;
    }
    // Set last, so a file that failed to open does not enter the recent-file list.
    doc.SetPathName(path);
    return OpenResult::Opened;
}

}  // namespace qv
