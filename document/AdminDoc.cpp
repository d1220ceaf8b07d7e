#include "document/AdminDoc.h"

#include <algorithm>

#include "document/QvaFile.h"
#include "base/Text.h"
#include "res/resource.h"

namespace qv {

CAdminDoc::CAdminDoc(IFileSystem& files, IPrompts& prompts, IFileDialogs& dialogs)
    : Document(files, prompts, dialogs) {
    // The document string's fourth line names the file type.
    const IStrings& s = prompts.Strings();
    std::u16string typeName = s.Get(IDR_MAINFRAME);
    for (int line = 0; line < 3; ++line) {
        const auto nl = typeName.find(u'\n');
        typeName = nl == std::u16string::npos ? std::u16string() : typeName.substr(nl + 1);
    }
    typeName.resize(std::min(typeName.size(), typeName.find(u'\n')));
    SetFileFilter(typeName + u"|*.qva|" + s.Get(AFX_IDS_ALLFILTER) + u"|*.*", u".qva");
    SetMaxFileBytes(kMaxQvaFileBytes, IDP_QVA_TOO_LARGE);

    OnCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { DoSave(u""); });
    OnUpdate(ID_INDICATOR_USER, [this](CmdUI& ui) {
        if (!currentUserName_.empty())
            ui.SetText(FormatPrintf(Prompts().Strings().Get(IDS_USER_PANE_TEXT), {currentUserName_}));
    });
}

bool CAdminDoc::OnNewDocument() {
    if (!Document::OnNewDocument()) return false;
    if (content_) content_->NewContents();
    return true;
}

void CAdminDoc::Store(ArchiveWriter& ar) {
    if (content_) content_->Store(ar);
}

void CAdminDoc::Load(ArchiveReader& ar) {
    if (content_) content_->Load(ar);
}

}  // namespace qv
