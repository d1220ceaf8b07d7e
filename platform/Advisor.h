// The advisor: messages the administrator can suppress for good. The decision (suppressed, skip
// all, show) is here; the box itself (dialog 504 with its check box "Do not show this message
// again") is the Windows program's IAdvisorBox. Suppressed ids are kept in the registry under the
// product key, so they move with the settings file.
#pragma once

#include <string>
#include <string_view>

#include "platform/Prompts.h"
#include "platform/Registry.h"

namespace qv {

// Message types: 0 a notice, 3 and 4 warnings, 5 a Yes/No question.
enum AdvisorType : int { AdvisorNotice = 0, AdvisorWarning3 = 3, AdvisorWarning = 4, AdvisorQuestion = 5 };

class IAdvisorBox {
public:
    struct Result {
        int answer = 0;         // for a question non-zero means yes (go on)
        bool suppress = false;  // "Do not show this message again" was checked
    };
    virtual ~IAdvisorBox() = default;
    // Shows string `id` as a box of `type`, with `def` as the default answer.
    virtual Result Show(unsigned id, int type, int def) = 0;
};

class DlgAdvisor {
public:
    // `key` is the registry key that keeps the suppressed ids (one DWORD value per id, named by
    // the id in decimal).
    DlgAdvisor(IRegistry& registry, RegRoot root, std::u16string key, IAdvisorBox& box);

    // Returns `def` without showing anything when the message is suppressed, when bSkipAll is set,
    // or for a type the box does not know; otherwise shows the box and returns its answer,
    // remembering the id when the administrator asked not to see it again.
    int Show(unsigned id, int type, int def);
    bool IsSuppressed(unsigned id) const;
    // Forgets every suppressed message.
    bool Reset();

    bool bSkipAll = false;

private:
    IRegistry* registry_;
    RegRoot root_;
    std::u16string key_;
    IAdvisorBox* box_;
};

inline constexpr std::u16string_view kAdvisorKeyName = u"Advisor";

// Advisor questions that the administrator may switch off as a whole: while the advisor is off
// (option bit 8) they answer their default at once, without showing anything.
class AdvisorGate {
public:
    AdvisorGate(IPrompts& prompts, bool advisorOff) : prompts_(prompts), off_(advisorOff) {}
    int AdvisorMessage(unsigned id, int type, int def) const {
        return off_ ? def : prompts_.Advisor(id, type, def);
    }

private:
    IPrompts& prompts_;
    bool off_;
};

}  // namespace qv
