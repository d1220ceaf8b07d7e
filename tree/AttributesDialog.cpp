/*
 * Edits one item's access and visibility values on a detached copy and writes them back only when
 * the dialog is accepted. RunAttributesCommand fills the copy through CopyAttributes and hands
 * `run` a DlgPropModel over it. The model keeps the shown pair in access_ and visibility_ and
 * stores it in SelectUser or Ok, so `run` has to call Ok before returning true, or the last
 * choices are lost.
 */
#include "tree/AttributesDialog.h"
#include "res/resource.h"

#include <span>

namespace qv {
namespace {

// The menu text of a choice without its accelerator mark ("&&" stays as one "&").
std::u16string WithoutMark(const std::u16string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The unit after a mark is taken as it is, so "&Read && run" gives "Read & run"; a mark at
        // the very end stays.
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace

DlgPropModel::DlgPropModel(std::u16string objectName, AttrItemData& copy, std::uint16_t editedUser,
                           std::vector<std::u16string> users, bool forFilter, bool forRoot)
    : name_(std::move(objectName)),
      copy_(copy),
      editedUser_(editedUser),
      users_(std::move(users)),
      forFilter_(forFilter),
      forRoot_(forRoot) {
    ShowOwnValues();
}

std::u16string DlgPropModel::Caption(const IStrings& strings) const {
    return FormatPrintf(strings.Get(IDS_ATTRIBUTES_CAPTION), {name_});
}

std::vector<std::u16string> DlgPropModel::AccessChoices(const IStrings& strings) {
    std::vector<std::u16string> out;
    for (unsigned id : {1201u, 1202u, 1203u, 1204u}) out.push_back(WithoutMark(strings.Get(id)));
    return out;
}

std::vector<std::u16string> DlgPropModel::VisibilityChoices(const IStrings& strings) {
    std::vector<std::u16string> out;
    for (unsigned id : {1201u, 1205u, 1206u, 1207u}) out.push_back(WithoutMark(strings.Get(id)));
    return out;
}

void DlgPropModel::ShowOwnValues() {
    // Read without the default entry's fallback: SelectUser and Ok store what is shown, so a
    // fallback value would become the user's own.
    const AttrPair own = copy_.GetUserAttr(editedUser_);
    access_ = own.access;
    visibility_ = own.visibility;
}

void DlgPropModel::SelectUser(std::uint16_t user) {
    copy_.SetUserAttr(editedUser_, access_, visibility_);
    editedUser_ = user;
    ShowOwnValues();
}

void DlgPropModel::Ok() {
    copy_.SetUserAttr(editedUser_, access_, visibility_);
}

bool DlgPropModel::Reset(IPrompts& prompts) {
    if (prompts.Msg(MbOkCancel | MbIconExclamation, IDP_UNPROTECT) != IdOk) return false;
    copy_.ResetAll();
    // The shown pair is cleared along with the copy; otherwise the next Ok or SelectUser would
    // store the old choices again.
    editedUser_ = 0;
    access_ = 0;
    visibility_ = 0;
    return true;
}

bool DlgPropModel::LockWithPassword(IAttributesLock& lock, std::uintptr_t owner) {
    auto* folder = dynamic_cast<FolderItemData*>(&copy_);
    if (!folder || !LockEnabled() || !lock.AskPassword(owner, *folder)) return false;
    // With code 0 no password is set, so there are no locking values to ask about.
    if (folder->PasswordCode() == 0) return true;
    // A declined question leaves its choice as it was.
    if (!folder->IsFile() && lock.Confirm(AttrKind::Visibility, VisibilityEmpty))
        visibility_ = VisibilityEmpty;
    if (lock.Confirm(AttrKind::Access, AccessNone)) access_ = AccessNone;
    return true;
}

bool CopyAttributes(const AttrItemData& from, AttrItemData& to) {
    // The call without a buffer only gives the size: a folder with two user records takes 4 + 4 *
    // 2 + 4 = 16 bytes.
    std::vector<std::uint8_t> buffer(from.SaveToBuffer());
    if (from.SaveToBuffer(buffer) != buffer.size()) return false;
    return to.LoadFromBuffer(buffer) == buffer.size();
}

bool RunAttributesCommand(const std::u16string& name, AttrItemData& item, bool forFilter, bool forRoot,
                          std::uint16_t currentUser, std::vector<std::u16string> users,
                          const std::function<bool(DlgPropModel&)>& run,
                          const std::function<void()>& markModified) {
    // A folder copy gets no item identifier, so deleting it releases nothing.
    std::unique_ptr<AttrItemData> copy;
    if (auto* folder = dynamic_cast<const FolderItemData*>(&item)) {
        auto f = std::make_unique<FolderItemData>();
        // The buffer form does not carry the kind; without this a file's copy would pass for a
        // folder and LockWithPassword would ask about Empty.
        f->SetKind(folder->Kind());
        copy = std::move(f);
    } else {
        copy = std::make_unique<FilterItemData>();
    }
    if (!CopyAttributes(item, *copy)) return false;
    DlgPropModel model(name, *copy, currentUser, std::move(users), forFilter, forRoot);
    if (!run(model)) return false;
    if (!CopyAttributes(*copy, item)) return false;
    markModified();
    return true;
}

}  // namespace qv
