/*
 * Tests the list of trusted program names and the dialog model that edits it, with message boxes,
 * pickers and text input replaced by scripted fakes. A test builds a model from a starting list,
 * selects a line, calls the handler of a button and then checks the lines, the selection and the
 * questions asked. EditTrustedPrograms is run with small dialogs that act on the model, to show
 * that the document changes on OK and stays as it was on Cancel.
 */
#include "lists/TrustedPrograms.h"

#include <gtest/gtest.h>

#include <deque>

#include "FakePrompts.h"

namespace qv {
namespace {

using Lines = std::vector<std::u16string>;

// Order counts: the list is compared whole after a reset, and another test expects lsass at index
// 4.
const Lines kNtDefaults = {u"smss",    u"csrss",  u"winlogon", u"services", u"lsass",
                           u"svchost", u"regsvc", u"dfrgfat",  u"dfrgntfs"};

// Returns whatever the test has set and records what the model passed in. The defaults describe a
// file that was picked, counts as a Windows program and has the module name tool.
struct Pickers : ITrustedPickers {
    bool chooseModule = true;
    std::u16string module;
    std::size_t askedUnits = 0;
    bool chooseFile = true;
    std::u16string path = u"C:\\Tools\\tool.exe";
    std::u16string title, filter;
    std::uint32_t exeType = 0x50001;
    std::u16string moduleOfFile = u"tool";

    bool BrowseForRunningModule(std::size_t units, std::u16string& name) override {
        askedUnits = units;
        // The name is filled in even when chooseModule is false, so the return value alone tells
        // the two outcomes apart.
        name = module;
        return chooseModule;
    }
    bool BrowseForFile(const std::u16string& t, const std::u16string& f, std::u16string& p) override {
        title = t;
        filter = f;
        p = path;
        return chooseFile;
    }
    std::uint32_t ExecutableType(const std::u16string&) override { return exeType; }
    std::u16string ModuleNameFromPath(const std::u16string&, std::size_t) override { return moduleOfFile; }
};

// Plays back queued answers, one for each prompt. A test must queue as many as it causes, because
// front() on an empty deque is undefined.
struct TextPrompt : ITextPrompt {
    std::deque<std::optional<std::u16string>> answers;  // nullopt: cancelled
    std::vector<std::pair<unsigned, std::u16string>> asked;
    std::u16string caption;
    bool Prompt(const std::u16string& c, unsigned id, std::u16string& text) override {
        caption = c;
        // Recorded before the answer overwrites it, so a test can see the text the prompt opened
        // with.
        asked.push_back({id, text});
        auto a = answers.front();
        answers.pop_front();
        // A cancelled prompt leaves the caller's text as it was.
        if (!a) return false;
        text = *a;
        return true;
    }
};

class TrustedDialogTest : public testing::Test {
protected:
    test::FakeStrings strings{{7022, u"Name '%s' already is in the list."},
                              {1062, u"Program files %s"},
                              {1063, u"Browse for Module"},
                              {7025, u"Are you sure you want to remove '%s' from the list?"},
                              {7026, u"File '%s' is not a Windows application."}};
    test::FakePrompts prompts{strings};
    Pickers pickers;
    TextPrompt text;

    // Each call gives a new model with its own starting list, but prompts, pickers and text belong
    // to the fixture. Loops that build several models therefore clear prompts.asked before they
    // check it.
    DlgTrustedModel Make(Lines lines, bool inverse = false, SystemVersion system = {},
                         bool advisorOff = false) {
        TrustedPrograms p{std::move(lines), inverse};
        return DlgTrustedModel(
            p, {prompts, AdvisorGate(prompts, advisorOff), pickers, text, system, u"Quorvane"});
    }
};

TEST(ResetTrustedList, DefaultsBySystemFamily) {
    Lines list = {u"x"};
    // The old entry must be gone afterwards: a reset replaces the list and does not add to it. The
    // second call shows the same with the NT names.
    ResetTrustedList(list, {true, false});
    EXPECT_EQ(list, kNtDefaults);
    ResetTrustedList(list, {false, false});
    EXPECT_EQ(list, (Lines{u"KRNL386", u"MSGSRV32", u"REGSVR32"}));
}

TEST_F(TrustedDialogTest, AddTrustedName) {
    struct Case {
        const char* name;
        std::optional<std::size_t> selected;
        std::u16string added;
        Lines lines;
        std::optional<std::size_t> selectedAfter;
        bool refused;
    };
    // An insert at index 2 pushes c down and leaves the selection at 2, which is now the new line.
    // The refused C moves the selection from 0 to 2, where the existing c stands, and the list
    // keeps its old spelling.
    const Case cases[] = {
        {"no selection appends", std::nullopt, u"new", {u"a", u"b", u"c", u"new"}, std::nullopt, false},
        {"inserted before the selected line", 2, u"new", {u"a", u"b", u"new", u"c"}, 2, false},
        {"a name in other case is refused and selected", 0, u"C", {u"a", u"b", u"c"}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.asked.clear();
        auto m = Make({u"a", u"b", u"c"});
        m.Select(c.selected);
        EXPECT_EQ(m.AddTrustedName(c.added), !c.refused);
        EXPECT_EQ(m.Lines(), c.lines);
        EXPECT_EQ(m.Selection(), c.selectedAfter);
        if (c.refused) {
            ASSERT_EQ(prompts.AskedIds(), std::vector<unsigned>{7022});
            EXPECT_EQ(prompts.asked[0].text, u"Name 'C' already is in the list.");
            EXPECT_EQ(prompts.asked[0].style, unsigned{MbOk | MbIconExclamation});
        } else {
            EXPECT_TRUE(prompts.asked.empty());
        }
    }
}

TEST_F(TrustedDialogTest, AddingLsassToTheNtDefaultsSelectsIt) {
    // Caseless comparison also covers the built-in names, so LSASS finds lsass at index 4.
    auto m = Make(kNtDefaults);
    EXPECT_FALSE(m.AddTrustedName(u"LSASS"));
    EXPECT_EQ(m.Selection(), 4u);
}

TEST_F(TrustedDialogTest, ButtonsFollowTheSelection) {
    auto m = Make({u"a"});
    EXPECT_FALSE(m.ModifyEnabled() || m.DeleteEnabled() || m.MoveEnabled());
    m.Select(0);
    EXPECT_TRUE(m.ModifyEnabled() && m.DeleteEnabled() && m.MoveEnabled());
    // An index past the end of the one-line list counts as no selection.
    m.Select(5);
    EXPECT_FALSE(m.ModifyEnabled());
}

TEST_F(TrustedDialogTest, Modify) {
    struct Case {
        const char* name;
        std::size_t selected;
        std::optional<std::u16string> answer;
        std::initializer_list<int> boxAnswers;
        Lines lines;
        std::optional<std::size_t> selectedAfter;
    };
    const Lines original = {u"smss", u"svchost", u"lsass"};
    // Typing Lsass over smss names a line that already exists elsewhere, so smss goes and the
    // selection lands on lsass, now at index 1 and still in its old spelling. SVCHOST over svchost
    // matches only the line being modified, so it is a plain change of case. Empty text goes
    // through the delete question, and after Yes lsass moves up to index 1.
    const Case cases[] = {
        {"same name in capitals stays in place", 1, u"SVCHOST", {}, {u"smss", u"SVCHOST", u"lsass"}, 1},
        {"last line stays last", 2, u"x", {}, {u"smss", u"svchost", u"x"}, 2},
        {"text of another line removes the modified one", 0, u"Lsass", {}, {u"svchost", u"lsass"}, 1},
        {"cancelled", 1, std::nullopt, {}, {u"smss", u"svchost", u"lsass"}, 1},
        {"empty text deletes after Yes", 1, u"", {IdYes}, {u"smss", u"lsass"}, 1},
        {"empty text and No keeps it", 1, u"", {IdNo}, {u"smss", u"svchost", u"lsass"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Answer(c.boxAnswers);
        text.answers = {c.answer};
        auto m = Make(original);
        m.Select(c.selected);
        m.OnModify();
        // The prompt opens with the current text of the selected line.
        EXPECT_EQ(text.asked.back(), (std::pair<unsigned, std::u16string>{7024, original[c.selected]}));
        EXPECT_EQ(m.Lines(), c.lines);
        EXPECT_EQ(m.Selection(), c.selectedAfter);
    }
}

TEST_F(TrustedDialogTest, DeleteAsksAndSelectsTheNextOrNewLastLine) {
    struct Case {
        std::size_t selected;
        int answer;
        Lines lines;
        std::optional<std::size_t> selectedAfter;
    };
    // Deleting index 0 keeps the selection at 0, where b has moved up. Deleting index 2, the last
    // line, leaves nothing there, so the selection drops to 1. No changes neither lines nor
    // selection.
    const Case cases[] = {
        {0, IdYes, {u"b", u"c"}, 0},
        {2, IdYes, {u"a", u"b"}, 1},
        {1, IdNo, {u"a", u"b", u"c"}, 1},
    };
    for (const auto& c : cases) {
        prompts.asked.clear();
        prompts.Answer({c.answer});
        auto m = Make({u"a", u"b", u"c"});
        m.Select(c.selected);
        m.OnDelete();
        EXPECT_EQ(m.Lines(), c.lines);
        EXPECT_EQ(m.Selection(), c.selectedAfter);
        ASSERT_EQ(prompts.AskedIds(), std::vector<unsigned>{7025});
        EXPECT_EQ(prompts.asked[0].style, unsigned{MbYesNo | MbIconQuestion});
    }
    // With the only line gone there is no new last line to fall back on, so the selection becomes
    // empty.
    auto only = Make({u"a"});
    prompts.Answer({IdYes});
    only.Select(0);
    only.OnDelete();
    EXPECT_TRUE(only.Lines().empty());
    EXPECT_FALSE(only.Selection());
}

TEST_F(TrustedDialogTest, MoveItem) {
    struct Case {
        std::size_t selected;
        bool down;
        Lines lines;
        std::size_t selectedAfter;
    };
    // A move swaps the line with its neighbour and the selection goes with it: a at 0 moved down
    // ends at 1. Moving the last line down or the first line up does nothing.
    const Case cases[] = {
        {0, true, {u"b", u"a", u"c"}, 1},
        {2, false, {u"a", u"c", u"b"}, 1},
        {2, true, {u"a", u"b", u"c"}, 2},
        {0, false, {u"a", u"b", u"c"}, 0},
    };
    for (const auto& c : cases) {
        auto m = Make({u"a", u"b", u"c"});
        m.Select(c.selected);
        m.OnMoveItem(c.down);
        EXPECT_EQ(m.Lines(), c.lines);
        EXPECT_EQ(m.Selection(), c.selectedAfter);
    }
}

TEST_F(TrustedDialogTest, ResetRestoresDefaultsInTheDialogOnly) {
    // Starts with the inverse flag set, so the reset has both a list and a radio button to change
    // inside the dialog.
    TrustedPrograms doc{{u"mine"}, true};
    struct Dialog : ITrustedDialog {
        // A local class cannot reach the fixture's members, so the prompts are passed in by
        // pointer and must be set before Run is called.
        test::FakePrompts* prompts;
        bool Run(DlgTrustedModel& m) override {
            prompts->Answer({IdYes});
            m.OnReset();
            EXPECT_EQ(m.Lines(), kNtDefaults);
            EXPECT_EQ(m.RadioIndex(), 0);
            return false;  // Cancel
        }
    } dialog;
    dialog.prompts = &prompts;
    int modified = 0;
    EXPECT_FALSE(EditTrustedPrograms(
        doc, dialog, {prompts, AdvisorGate(prompts, false), pickers, text, {}, u"Q"}, [&] { ++modified; }));
    // The reset did happen in the model, so the unchanged document and the zero count show that
    // Cancel discards the whole edit.
    EXPECT_EQ(doc.trustedList, Lines{u"mine"});
    EXPECT_TRUE(doc.trustedInverse);
    EXPECT_EQ(modified, 0);
}

TEST_F(TrustedDialogTest, OkCopiesTheDialogBackAndMarksModified) {
    TrustedPrograms doc{{u"a"}, false};
    struct Dialog : ITrustedDialog {
        bool Run(DlgTrustedModel& m) override {
            m.AddTrustedName(u"b");
            // Radio index 1 stands for the inverse list, as the flag checked below shows; 0 is the
            // normal one.
            m.SetRadioIndex(1);
            return m.OnOk();
        }
    } dialog;
    int modified = 0;
    EXPECT_TRUE(EditTrustedPrograms(
        doc, dialog, {prompts, AdvisorGate(prompts, false), pickers, text, {}, u"Q"}, [&] { ++modified; }));
    EXPECT_EQ(doc.trustedList, (Lines{u"a", u"b"}));
    EXPECT_TRUE(doc.trustedInverse);
    // The callback runs once for the whole edit, though both the list and the flag changed.
    EXPECT_EQ(modified, 1);
}

TEST_F(TrustedDialogTest, OkChecks) {
    struct Case {
        const char* name;
        Lines lines;
        bool inverse;
        bool nt;
        bool advisorOff;
        std::initializer_list<int> answers;
        std::vector<unsigned> asked;
        bool closes;
        Lines linesAfter;
    };
    // A question answered with 0 drops the named line and keeps the dialog open; 1 keeps the line
    // and goes on. In the 9x case kernel32 is asked about first although it stands second in the
    // list; it is kept, then mprexe is asked about and removed, leaving only MPREXE's neighbour
    // out of the pair's order.
    const Case cases[] = {
        {"nt: system asked, return removes it and stays",
         {u"a", u"System", u"b"},
         false,
         true,
         false,
         {0},
         {1030},
         false,
         {u"a", u"b"}},
        {"nt: system kept", {u"SYSTEM"}, false, true, false, {1}, {1030}, true, {u"SYSTEM"}},
        {"nt: kernel32 and mprexe are not asked",
         {u"kernel32", u"mprexe"},
         false,
         true,
         false,
         {},
         {},
         true,
         {u"kernel32", u"mprexe"}},
        {"9x: kernel32 then mprexe",
         {u"MPREXE", u"Kernel32"},
         false,
         false,
         false,
         {1, 0},
         {1021, 1020},
         false,
         {u"MPREXE"}},
        {"inverse asks 1019 only", {u"system"}, true, true, false, {0}, {1019}, false, {u"system"}},
        {"inverse confirmed", {u"system"}, true, true, false, {1}, {1019}, true, {u"system"}},
        {"advisor off answers go on without asking",
         {u"system"},
         false,
         true,
         true,
         {},
         {},
         true,
         {u"system"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, in place of the fixture's prompts, so that recorded questions
        // and leftover answers cannot pass from one case to the next.
        test::FakePrompts p(strings);
        p.Answer(c.answers);
        TrustedPrograms doc{c.lines, c.inverse};
        DlgTrustedModel m(doc, {p, AdvisorGate(p, c.advisorOff), pickers, text, {c.nt, false}, u"Q"});
        EXPECT_EQ(m.OnOk(), c.closes);
        EXPECT_EQ(p.AskedIds(), c.asked);
        for (const auto& a : p.asked) {
            EXPECT_TRUE(a.advisor);
            EXPECT_EQ(a.style, 5u);
        }
        EXPECT_EQ(m.Lines(), c.linesAfter);
    }
}

TEST_F(TrustedDialogTest, SecondOkAfterRemovalCloses) {
    // One answer is enough: the first OK removes the line and stays open, and the second finds
    // nothing left to ask about.
    prompts.Answer({0});
    auto m = Make({u"system"});
    EXPECT_FALSE(m.OnOk());
    EXPECT_TRUE(m.OnOk());
    EXPECT_TRUE(m.Result().trustedList.empty());
}

TEST_F(TrustedDialogTest, TaskAndFileAddTheModuleName) {
    struct Case {
        const char* name;
        SystemVersion system;
        bool task;
        std::u16string module;
        std::uint32_t exeType;
        std::initializer_list<int> answers;
        Lines lines;
    };
    // On 9x the model asks for 9 units, room for 8 characters and a terminator, so longmodulename
    // becomes longmodu. The fake returns the full name, which means the model does the cutting.
    // For files, a type below 0x10000 brings up the question: 0x4550 with Yes adds the name, 0
    // with No does not. An empty module name adds nothing on either path.
    const Case cases[] = {
        {"task on nt", {true, false}, true, u"notepad", 0, {}, {u"a", u"notepad"}},
        {"task name cut to the 9x buffer",
         {false, false},
         true,
         u"longmodulename",
         0,
         {},
         {u"a", u"longmodu"}},
        {"task without name adds nothing", {}, true, u"", 0, {}, {u"a"}},
        {"file that is a Windows program", {}, false, u"tool", 0x50001, {}, {u"a", u"tool"}},
        {"file that is not, added after Yes", {}, false, u"tool", 0x4550, {IdYes}, {u"a", u"tool"}},
        {"file that is not, No adds nothing", {}, false, u"tool", 0, {IdNo}, {u"a"}},
        {"file without module name", {}, false, u"", 0x50001, {}, {u"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.asked.clear();
        prompts.Answer(c.answers);
        pickers.module = c.module;
        // Both sources get the same name, so the task flag alone decides which one the model
        // reads.
        pickers.moduleOfFile = c.module;
        pickers.exeType = c.exeType;
        auto m = Make({u"a"}, false, c.system);
        if (c.task) {
            m.OnTask();
            EXPECT_EQ(pickers.askedUnits, c.system.winNT ? 260u : 9u);
        } else {
            m.OnFile();
            EXPECT_EQ(pickers.title, u"Browse for Module");
            // The pattern takes the place of %s in text 1062 and then follows again after the bar
            // as the part that filters.
            EXPECT_EQ(pickers.filter, u"Program files (*.exe)|*.exe");
            if (c.exeType < 0x10000) {
                ASSERT_EQ(prompts.AskedIds(), std::vector<unsigned>{7026});
                EXPECT_EQ(prompts.asked[0].text, u"File 'C:\\Tools\\tool.exe' is not a Windows application.");
            }
        }
        EXPECT_EQ(m.Lines(), c.lines);
    }
}

TEST_F(TrustedDialogTest, NamePromptUsesTheProductCaption) {
    // One answer for each OnName call: a typed name, a cancel and an empty text. Only the first
    // adds a line, and it goes to the end because nothing is selected.
    text.answers = {std::u16string(u"typed"), std::nullopt, std::u16string()};
    auto m = Make({u"a"});
    m.OnName();
    m.OnName();
    m.OnName();
    EXPECT_EQ(text.caption, u"Quorvane");
    // Adding a name uses prompt text 7023, while modifying a line uses 7024.
    EXPECT_EQ(text.asked[0].first, 7023u);
    EXPECT_EQ(m.Lines(), (Lines{u"a", u"typed"}));
}

}  // namespace
}  // namespace qv
