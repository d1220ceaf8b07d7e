/*
 * Answers a message with its default or through the box, keeping one registry value for each
 * suppressed id. Show consults that value first and writes it after the box closes.
 */
#include "platform/Advisor.h"

#include "base/Text.h"

namespace qv {

DlgAdvisor::DlgAdvisor(IRegistry& registry, RegRoot root, std::u16string key, IAdvisorBox& box)
    : registry_(&registry), root_(root), key_(std::move(key)), box_(&box) {}

bool DlgAdvisor::IsSuppressed(unsigned id) const {
    RegKey key(*registry_, root_, key_);
    std::uint32_t v = 0;
    // A missing key or value counts as not suppressed.
    return key.Open(false) && key.ReadDword(ToU16(id), v) && v != 0;
}

int DlgAdvisor::Show(unsigned id, int type, int def) {
    const bool known =
        type == AdvisorNotice || type == AdvisorWarning3 || type == AdvisorWarning || type == AdvisorQuestion;
    if (!known || bSkipAll || IsSuppressed(id)) return def;
    const IAdvisorBox::Result r = box_->Show(id, type, def);
    if (r.suppress) {
        // A failed write only means the message shows again next time.
        RegKey key(*registry_, root_, key_);
        if (key.Open(true)) key.WriteDword(ToU16(id), 1);
    }
    // The answer itself is not stored: once suppressed, the message yields the caller's `def`.
    return r.answer;
}

bool DlgAdvisor::Reset() {
    return registry_->DeleteTree(root_, key_);
}

}  // namespace qv
