/*
 * Checks which manual page, option bits or program name each id or answer leads to. The page tests
 * go from fixed id tables to full sweeps over the 16-bit range, and Listed ties results back to
 * AllHelpPages, so a page missing from that list fails even when the lookup itself answers. The
 * advisor tests run without a window: the registry and the message box are in-memory fakes, and
 * the fake prompts take answers queued beforehand and record what was asked.
 */
#include "app/HelpPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/AdvisorCommands.h"
#include "app/ToolPrograms.h"
#include "platform/UpdateCheck.h"
#include "base/Text.h"
#include "platform/MemoryRegistry.h"
#include "res/resource.h"
#include "FakePrompts.h"

namespace qv {
namespace {

// Copies the returned pointer into a string so that EXPECT_EQ compares text, not addresses. The
// string constructor needs a non-null pointer, which is why the sweep below calls HelpPageFor
// directly and tests for null first.
std::u16string Page(std::uint32_t id) {
    return HelpPageFor(id);
}

// The wizard's ids are not one unbroken range: 521, 523 to 528, 530 and 532 belong to it, while
// 522, 529 and 531 fall back to the welcome page. Widening a table row across such a gap breaks
// the neighbour cases.
TEST(HelpPageFor, AnswersEachIdOfTheTable) {
    struct Case {
        std::uint32_t id;
        std::u16string page;
    };
    const Case cases[] = {
        {504, u"users-guide_advisor.htm"},
        {505, u"users-guide_dlg-permissions.htm"},
        {506, u"users-guide_dlg-attributes.htm"},
        {508, u"users-guide_dlg-settings.htm"},
        {510, u"users-guide_dlg-trusted-programs.htm"},
        {513, u"users-guide_dlg-copy-attributes.htm"},
        {514, u"users-guide_dlg-filter-properties.htm"},
        {521, u"users-guide_quick-start-wizard.htm"},
        {523, u"users-guide_quick-start-wizard.htm"},
        {524, u"users-guide_quick-start-wizard.htm"},
        {525, u"users-guide_quick-start-wizard.htm"},
        {526, u"users-guide_quick-start-wizard.htm"},
        {527, u"users-guide_quick-start-wizard.htm"},
        {528, u"users-guide_quick-start-wizard.htm"},
        {530, u"users-guide_quick-start-wizard.htm"},
        {532, u"users-guide_quick-start-wizard.htm"},
        {1295, u"users-guide_safe-mode.htm"},
        {7061, u"users-guide_dlg-customize-toolbar.htm"},
        // Ids next to the table's have no page of their own.
        {503, u"users-guide_folders-view.htm"},  // the core library's folder picker
        {507, u"users-guide_welcome.htm"},
        {509, u"users-guide_welcome.htm"},
        {522, u"users-guide_welcome.htm"},
        {529, u"users-guide_welcome.htm"},
        {531, u"users-guide_welcome.htm"},
        {533, u"users-guide_welcome.htm"},
        {7060, u"users-guide_welcome.htm"},
        {0, u"users-guide_welcome.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Page(c.id), c.page);
    }
}

// The lookup drops everything above bit 15: 0x20000 + 505 is 131577, whose low half is 505 again.
TEST(HelpPageFor, OnlyTheLow16BitsCount) {
    EXPECT_EQ(Page(0x20000 + 505), u"users-guide_dlg-permissions.htm");
    EXPECT_EQ(Page(0x10000 + 7061), u"users-guide_dlg-customize-toolbar.htm");
    // The largest high half: 0xFFFF0000 + 1295 is 0xFFFF050F, still within 32 bits, and 0x050F is
    // 1295.
    EXPECT_EQ(Page(0xFFFF0000u + 1295), u"users-guide_safe-mode.htm");
    EXPECT_EQ(Page(0x30000 + IDD_MASTER_PASSWORD), u"users-guide_master-password.htm");
}

TEST(HelpPageFor, TheCoreLibraryAnswersItsOwnDialogsOnly) {
    EXPECT_EQ(Page(IDD_MASTER_PASSWORD), u"users-guide_master-password.htm");
    EXPECT_EQ(Page(IDD_USER_MANAGER), u"users-guide_users.htm");
    EXPECT_EQ(Page(IDD_STEALTH), u"users-guide_stealth-mode.htm");
    EXPECT_EQ(Page(IDD_UNLOCKING_PASSWORD), u"users-guide_password-lock.htm");
    // IDR_MAINFRAME has no page of its own, so it ends at the welcome page both bare and with the
    // help base added.
    EXPECT_EQ(Page(IDR_MAINFRAME), u"users-guide_welcome.htm");
    EXPECT_EQ(Page(kHelpResourceBase + IDR_MAINFRAME), u"users-guide_welcome.htm");
}

// Finds a page by content, since string views compare their characters. A null pointer must not be
// passed, because building the view measures the text up to its terminator.
bool Listed(std::u16string_view page) {
    const auto all = AllHelpPages();
    return std::find(all.begin(), all.end(), page) != all.end();
}

TEST(HelpPageFor, EveryIdGivesAPageOfTheHelpFile) {
    // Together with the low-16-bits rule this loop stands for every possible id. The counter must
    // be wider than 16 bits, or it would wrap from 0xFFFF to 0 and never end.
    for (std::uint32_t id = 0; id <= 0xFFFF; ++id) {
        const char16_t* page = HelpPageFor(id);
        ASSERT_NE(page, nullptr) << id;
        ASSERT_TRUE(Listed(page)) << id << " " << ToUtf8(page);
    }
}

TEST(HelpPageFor, TheListOfPagesHoldsEachPageOnce) {
    const auto all = AllHelpPages();
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(std::count(all.begin(), all.end(), all[i]), 1) << ToUtf8(std::u16string(all[i]));
        // The prefix is 12 characters long and the extension 4. An entry shorter than 4 would make
        // substr throw, because its start position wraps to a huge number.
        EXPECT_EQ(all[i].substr(0, 12), u"users-guide_");
        EXPECT_EQ(all[i].substr(all[i].size() - 4), u".htm");
    }
    // First and last may be equal, for a row with a single id. Each row's page must also be in the
    // full list, so a row with a new page needs that page added there.
    for (const HelpPageRow& row : HelpPageTable()) {
        EXPECT_LE(row.first, row.last);
        EXPECT_TRUE(Listed(row.page));
    }
}

// With HelpTarget::Command the command id picks the page; the other targets are asked with command
// 0. Commands without a dialog page get the page of the screen they act on: ID_FILTER_MOVE_DOWN
// leads to the filters view, ID_PROTECT_HIDDEN to the folders view.
TEST(ContextHelpPage, ACommandShowsItsDialogsPageOrItsScreensPage) {
    struct Case {
        HelpTarget target;
        unsigned command;
        std::u16string page;
    };
    const Case cases[] = {
        {HelpTarget::Command, ID_PERMISSIONS, u"users-guide_dlg-permissions.htm"},
        {HelpTarget::Command, ID_SETTINGS, u"users-guide_dlg-settings.htm"},
        {HelpTarget::Command, ID_FILTER_PROPERTIES, u"users-guide_dlg-filter-properties.htm"},
        {HelpTarget::Command, ID_QUICK_START_WIZARD, u"users-guide_quick-start-wizard.htm"},
        {HelpTarget::Command, ID_CUSTOMIZE_TOOLBAR, u"users-guide_dlg-customize-toolbar.htm"},
        {HelpTarget::Command, ID_ADVISOR_RESET, u"users-guide_advisor.htm"},
        {HelpTarget::Command, ID_USER_LIST, u"users-guide_users.htm"},
        {HelpTarget::Command, ID_EMERGENCY_RECOVERY, u"users-guide_recovery.htm"},
        {HelpTarget::Command, ID_TOGGLE_PROTECTION, u"users-guide_protection.htm"},
        {HelpTarget::Command, ID_CLEAR_PASSWORD_CACHE, u"users-guide_protection.htm"},
        {HelpTarget::Command, ID_PROTECT_HIDDEN, u"users-guide_folders-view.htm"},
        {HelpTarget::Command, ID_FILTER_MOVE_DOWN, u"users-guide_filters-view.htm"},
        {HelpTarget::Command, ID_FILE_SAVE_AS, u"users-guide_documents.htm"},
        {HelpTarget::Command, ID_TOOLS_CONTROL_PANEL, u"users-guide_tools.htm"},
        {HelpTarget::Command, ID_APP_EXIT, u"users-guide_documents.htm"},
        {HelpTarget::Command, ID_APP_ABOUT, u"users-guide_welcome.htm"},
        {HelpTarget::FoldersView, 0, u"users-guide_folders-view.htm"},
        {HelpTarget::FiltersView, 0, u"users-guide_filters-view.htm"},
        {HelpTarget::UserList, 0, u"users-guide_users.htm"},
        {HelpTarget::Toolbar, 0, u"users-guide_dlg-customize-toolbar.htm"},
        {HelpTarget::Other, 0, u"users-guide_welcome.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(std::u16string(ContextHelpPage(c.target, c.command)), c.page);
    }
    for (unsigned id = 0; id <= 0xFFFF; ++id)
        ASSERT_TRUE(Listed(ContextHelpPage(HelpTarget::Command, id))) << id;
}

// The advisor's bits: 0x4 remembers the answer, 0x8 switches the advisor off.
TEST(AdvisorCommands, TheAnswerSetsTheRememberAndOffBits) {
    // Both bits are rewritten by each answer, not only added. 0xD is 0x1, 0x4 and 0x8; a yes
    // without remember brings it to 0x1, and a no without remember turns 0x5 into 0x9. Bit 0x1
    // passes through as it was.
    struct Case {
        std::uint32_t before;
        bool remember, yes;
        std::uint32_t after;
    };
    const Case cases[] = {
        {0x1, false, true, 0x1}, {0x1, true, true, 0x5}, {0x1, false, false, 0x9}, {0x1, true, false, 0xD},
        {0xD, false, true, 0x1}, {0xD, true, true, 0x5}, {0x5, false, false, 0x9}, {0x8, true, true, 0x4},
    };
    for (const Case& c : cases) {
        CSOptsLoader bits(c.before);
        ApplyAdvisorAnswer(bits, c.remember, c.yes);
        EXPECT_EQ(bits.Bits(), c.after) << std::hex << c.before << " " << c.remember << c.yes;
    }
}

// Answers at once with {1, true}. The reset test relies on one such answer leaving the shown
// message suppressed.
class AdvisorBox : public IAdvisorBox {
public:
    Result Show(unsigned, int, int) override { return {1, true}; }
};

TEST(AdvisorCommands, ResetAsksAndOnOkForgetsTheSuppressedMessagesAndClearsBothBits) {
    for (int answer : {IdOk, IdCancel}) {
        SCOPED_TRACE(answer);
        MemoryRegistry reg;
        AdvisorBox box;
        DlgAdvisor advisor(reg, RegRoot::CurrentUser, u"Software\\Tessmark\\Quorvane\\Advisor", box);
        advisor.Show(1035, AdvisorQuestion, 0);
        // Without this precondition the check after OK could pass although nothing had ever been
        // suppressed.
        ASSERT_TRUE(advisor.IsSuppressed(1035));
        test::FakeStrings strings{{IDP_ADVISOR_RESET, u"This will re-enable the messages"}};
        test::FakePrompts prompts(strings);
        // The answer is queued before the call, because ResetAdvisorMessages asks its question
        // while it runs.
        prompts.Answer({answer});
        // The start value is 0x2D: the two advisor bits 0x4 and 0x8 plus 0x1 and 0x20. OK must
        // clear just the advisor bits, leaving 0x21; Cancel must leave 0x2D.
        CSOptsLoader bits(0x1 | AppOpt::AdvisorQuestionAnswered | AppOpt::AdvisorOff | 0x20);

        EXPECT_EQ(ResetAdvisorMessages(prompts, advisor, bits), answer == IdOk);

        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].id, unsigned(IDP_ADVISOR_RESET));
        EXPECT_EQ(prompts.asked[0].style, unsigned(MbOkCancel | MbIconQuestion));
        if (answer == IdOk) {
            EXPECT_FALSE(advisor.IsSuppressed(1035));
            EXPECT_EQ(bits.Bits(), 0x21u) << "the other bits stay";
        } else {
            EXPECT_TRUE(advisor.IsSuppressed(1035));
            EXPECT_EQ(bits.Bits(), 0x2Du);
        }
    }
}

TEST(ToolPrograms, EachToolCommandStartsAFixedProgramFromAWindowsFolder) {
    struct Case {
        unsigned id;
        bool win2k;
        ToolFolder folder;
        std::u16string_view name;
    };
    // The policy editor is tried with both flag values because its program and its folder depend
    // on win2k.
    const Case cases[] = {
        {ID_TOOLS_POLICY_EDITOR, true, ToolFolder::System, u"GPEDIT.MSC"},
        {ID_TOOLS_POLICY_EDITOR, false, ToolFolder::Windows, u"PolEdit.exe"},
        {ID_TOOLS_REGISTRY_EDITOR, true, ToolFolder::Windows, u"RegEdit.exe"},
        {ID_TOOLS_CONTROL_PANEL, true, ToolFolder::System, u"Control.exe"},
        {ID_TOOLS_EXPLORER, false, ToolFolder::Windows, u"Explorer.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto tool = ToolProgramFor(c.id, c.win2k);
        // Reading through an empty optional is undefined, so the test must stop here when there is
        // no program.
        ASSERT_TRUE(tool.has_value());
        EXPECT_EQ(tool->folder, c.folder);
        EXPECT_EQ(tool->name, c.name);
    }
    // Ids that start no tool give an empty optional, not a default program.
    for (unsigned id : {0u, 34603u, 34606u, unsigned(ID_SETTINGS)})
        EXPECT_FALSE(ToolProgramFor(id, true)) << id;
}

TEST(DoCheckForUpdates, SaysThatThereIsNoUpdateServiceAndChangesNothing) {
    // The compiled strings supply the real message text, which the last check searches.
    CompiledStrings strings;
    test::FakePrompts prompts(strings);
    EXPECT_EQ(DoCheckForUpdates(prompts), 0);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].id, unsigned(IDS_CORE_NO_UPDATE_SERVICE));
    EXPECT_EQ(prompts.asked[0].style, unsigned(MbOk | MbIconInformation));
    EXPECT_NE(prompts.asked[0].text.find(u"no update service"), std::u16string::npos);
}

}  // namespace
}  // namespace qv
