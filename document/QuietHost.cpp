/*
 * Answers the restrictions model's questions without a user, and runs reading, writing and rule
 * building on that model. The document owns both host and model, and the model calls back into the
 * host throughout.
 */
#include "document/QuietHost.h"

namespace qv {

int QuietHost::Show(unsigned style, unsigned, const std::u16string& text) {
    if (options_.onMessage) options_.onMessage(text);
    // The low four bits select the button set. Cancel for Retry and Cancel also ends a caller's
    // retry loop after one failure.
    switch (style & 0xF) {
        case MbOkCancel:
        case MbRetryCancel:
        case MbYesNoCancel:
            return IdCancel;
        case MbYesNo:
            return IdNo;
        case MbAbortRetryIgnore:
            return IdAbort;
        default:
            return IdOk;
    }
}

void QuietHost::ResetTrustedList() {
    if (!trusted_) return;
    qv::ResetTrustedList(trusted_->trustedList, system_);
    trusted_->trustedInverse = false;
}

FindFolderAnswer QuietHost::Ask(const std::u16string& missingPath, bool isFile) {
    missing.push_back({missingPath, isFile});
    return {FindFolderAnswer::Skip, {}};
}

// The host is declared before the model, so it exists when the model's services are bound to it.
// The tree comes last, once options and trusted list are in place.
QuietDocument::QuietDocument(IShellNamespace& shell, SystemVersion system, QuietHostOptions options)
    : host(std::move(options)), model(RestrictionsServices{shell, host, host, host, host, host, system}) {
    host.SetTrustedList(&model.trusted, system);
    model.tree.BuildTree();
}

void QuietDocument::Read(ArchiveReader& ar) {
    QvaParts parts = model.Parts();
    ReadQva(ar, parts, QvaReadServices{host, host, host, model.System()});
}

std::vector<std::uint8_t> QuietDocument::Write() {
    MemFile mem;
    ArchiveWriter ar(mem);
    WriteQva(ar, model.Parts(), model.System());
    return mem.TakeBytes();
}

bool QuietDocument::BuildRuleFiles(IFileSystem& files) {
    RuleFileBuilder builder(RuleBuildSources{model.users, model.tree, model.filters, model.trusted}, host,
                            files, host);
    return builder.BuildRuleFiles();
}

}  // namespace qv
