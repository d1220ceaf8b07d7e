#include "framework/Document.h"

namespace qv {

Document::Document(IFileSystem& files, IPrompts& prompts, IFileDialogs& dialogs)
    : files_(files), prompts_(prompts), dialogs_(dialogs) {}

void Document::SetPathName(const std::u16string& path) {
    path_ = path;
    const auto slash = path.find_last_of(u"\\/");
    title_ = slash == std::u16string::npos ? path : path.substr(slash + 1);
}

bool Document::OnNewDocument() {
    DeleteContents();
    path_.clear();
    title_ = prompts_.Strings().Get(kIdsUntitled);
    modified_ = false;
    return true;
}

void Document::ReportOpenError(const std::u16string& path, FileError error) {
    switch (error) {
        case FileError::NotFound:
        case FileError::PathNotFound:
        case FileError::BadPath:
            prompts_.Show(MbOk | MbIconExclamation, kIdpFileNotFound,
                          FormatPlaceholders(prompts_.Strings().Get(kIdpFileNotFound), {path}));
            break;
        case FileError::AccessDenied:
        case FileError::Sharing:
            prompts_.Show(MbOk | MbIconExclamation, kIdpReadShared,
                          FormatPlaceholders(prompts_.Strings().Get(kIdpReadShared), {path}));
            break;
        default:
            prompts_.Msg(MbOk | MbIconExclamation, kIdpFailedToOpen);
    }
}

void Document::ReportSaveError(const std::u16string& path, FileError error) {
    switch (error) {
        case FileError::AccessDenied:
        case FileError::Sharing:
            prompts_.Show(MbOk | MbIconExclamation, kIdpWriteShared,
                          FormatPlaceholders(prompts_.Strings().Get(kIdpWriteShared), {path}));
            break;
        case FileError::DiskFull:
            prompts_.Msg(MbOk | MbIconExclamation, kIdpDiskFull);
            break;
        default:
            prompts_.Msg(MbOk | MbIconExclamation, kIdpFailedToSave);
    }
}

bool Document::OnOpenDocument(const std::u16string& path) {
    std::vector<std::uint8_t> bytes;
    FileError error = FileError::None;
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
    if (!bytes.empty()) {
        try {
            ArchiveReader ar(bytes);
            Load(ar);
        } catch (const ArchiveError&) {
            prompts_.Msg(MbOk | MbIconExclamation, kIdpBadFormat);
            return false;
        } catch (const std::exception&) {
            prompts_.Msg(MbOk | MbIconExclamation, kIdpFailedToOpen);
            return false;
        }
    }
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const std::u16string& path) {
    MemFile mem(1024);
    try {
        ArchiveWriter ar(mem);
        Store(ar);
    } catch (const std::exception&) {
        prompts_.Msg(MbOk | MbIconExclamation, kIdpFailedToSave);
        return false;
    }
    FileError error = FileError::None;
    if (!WriteFileSafely(files_, path, mem.Bytes().data(), mem.Length(), error)) {
        ReportSaveError(path, error);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool Document::SaveModified() {
    if (!IsModified()) return true;
    std::u16string name = path_.empty() ? title_ : path_;
    if (name.empty()) name = prompts_.Strings().Get(kIdsUntitled);
    const int answer = prompts_.Show(MbYesNoCancel | MbIconExclamation, kIdpAskToSave,
                                     FormatPlaceholders(prompts_.Strings().Get(kIdpAskToSave), {name}));
    if (answer == IdCancel) return false;
    if (answer == IdYes) return DoFileSave();
    return true;
}

bool Document::DoFileSave() {
    std::uint32_t attributes = 0;
    if (path_.empty() || (files_.GetAttributes(path_, attributes) && (attributes & AttrReadOnly)))
        return DoSave(u"");
    return DoSave(path_);
}

bool Document::DoSave(const std::u16string& path, bool replacePath) {
    std::u16string target = path;
    if (target.empty()) {
        std::u16string initial = path_.empty() ? title_ : path_;
        if (!dialogs_.AskSavePath(prompts_.Strings().Get(kIdsSaveAsTitle), filters_, defaultExt_, initial,
                                  target))
            return false;
    }
    if (!OnSaveDocument(target)) return false;
    if (replacePath) SetPathName(target);
    return true;
}

bool OpenDocumentFile(Document& doc, const std::u16string& path) {
    if (!doc.SaveModified()) return false;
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
        return false;
    }
    doc.SetPathName(path);
    return true;
}

}  // namespace qv
