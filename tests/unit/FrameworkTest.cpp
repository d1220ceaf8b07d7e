/*
 * Checks framework parts that work without a window: command routing, command-line parsing, the
 * recent file list and number fields of dialogs. Each test builds its own objects, so the tests do
 * not depend on their order. In the recent file tests a memory profile stands in for stored
 * settings, and lists exchange their content only through Save and Load.
 */
#include "framework/CmdTarget.h"
#include "framework/CommandLine.h"
#include "framework/DataExchange.h"
#include "framework/RecentFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

TEST(CommandRouting, FirstTargetInOrderHandlesAndUpdatesFallBackToHandlerPresence) {
    CmdTarget view, doc, frame, app;
    std::vector<std::string> calls;
    view.OnCommand(100, [&] { calls.push_back("view"); });
    doc.OnCommand(100, [&] { calls.push_back("doc"); });
    doc.OnCommand(200, [&] { calls.push_back("doc"); });
    frame.OnCommand(200, [&] { calls.push_back("frame"); });
    frame.OnCommand(300, [&] { calls.push_back("frame"); });
    app.OnCommand(300, [&] { calls.push_back("app"); });
    app.OnCommandRange(400, 410, [&](unsigned id) { calls.push_back("app" + std::to_string(id)); });
    // Registered for notification code 1, so it is separate from the handlers of code 0. Routing
    // 100 with code 1 passes view and doc, although both handle command 100.
    frame.OnCommand(
        100, [&] { calls.push_back("frame-notify"); }, 1);

    for (unsigned id : {100u, 200u, 300u, 405u})
        EXPECT_TRUE(RouteCommandThrough({&view, &doc, &frame, &app}, id, 0));
    // A null target is skipped, so a chain may be routed while one of its places is empty; doc
    // then answers for the absent view.
    EXPECT_TRUE(RouteCommandThrough({nullptr, &doc, &frame, &app}, 100, 0));
    EXPECT_TRUE(RouteCommandThrough({&view, &doc, &frame, &app}, 100, 1));
    EXPECT_FALSE(RouteCommandThrough({&view, &doc, &frame, &app}, 999, 0));
    EXPECT_EQ(calls, (std::vector<std::string>{"view", "doc", "frame", "app405", "doc", "frame-notify"}));

    // UpdateItem relies on these two overrides: it first looks for an update handler along the
    // chain, and only if none answers does the presence of a command handler decide.
    struct Chain : CmdTarget {
        std::vector<CmdTarget*> order;
        bool RouteUpdate(CmdUI& ui) override {
            for (auto* t : order)
                if (t->HandleUpdate(ui)) return true;
            return false;
        }
        bool RouteHasHandler(unsigned id) const override {
            for (auto* t : order)
                if (t->HasCommandHandler(id)) return true;
            return false;
        }
    } chain;
    chain.order = {&view, &doc, &frame, &app};
    // The doc target handles command 200 earlier in the chain but has no update handler, so the
    // search for updates goes on to the frame.
    frame.OnUpdate(200, [](CmdUI& ui) {
        ui.Enable(false);
        ui.SetCheck(1);
        ui.SetText(u"Changed");
    });
    // Command 300 has a command handler and no update handler, so it is enabled. Nothing handles
    // 999, so it is disabled.
    CmdUI handledByUpdate(200), handledByCommand(300), unhandled(999);
    chain.UpdateItem(handledByUpdate);
    chain.UpdateItem(handledByCommand);
    chain.UpdateItem(unhandled);
    EXPECT_FALSE(handledByUpdate.IsEnabled());
    EXPECT_EQ(handledByUpdate.Check(), 1);
    EXPECT_EQ(handledByUpdate.Text(), u"Changed");
    EXPECT_TRUE(handledByCommand.IsEnabled());
    EXPECT_FALSE(unhandled.IsEnabled());
}

TEST(CommandLine, FlagsAndFileName) {
    // The first argument without a leading slash or dash becomes the file name, and second.qva
    // does not replace it. Flags are compared without regard to case.
    const auto info = ParseCommandLine({u"/s", u"C:\\My Files\\a.qva", u"-Embedding", u"second.qva"});
    EXPECT_EQ(info.fileName, u"C:\\My Files\\a.qva");
    EXPECT_TRUE(info.HasFlag(u"S"));
    EXPECT_TRUE(info.HasFlag(u"embedding"));
    EXPECT_FALSE(info.HasFlag(u"x"));
}

TEST(CommandLine, SplitsLikeTheRuntime) {
    struct Case {
        std::u16string line;
        std::vector<std::u16string> args;
    };
    // Two backslashes before a quote give one backslash, and the quote still opens a quoted part.
    // One backslash before a quote makes it a plain character. A pair of quotes is an empty
    // argument, while an empty line has none.
    const Case cases[] = {
        {u"", {}},
        {u"  a  b ", {u"a", u"b"}},
        {u"\"C:\\My Files\\a.qva\" /x", {u"C:\\My Files\\a.qva", u"/x"}},
        {u"a\\\\\"b c\"", {u"a\\b c"}},
        {u"a\\\"b", {u"a\"b"}},
        {u"\"\"", {u""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.args) << std::string(c.line.begin(), c.line.end());
}

TEST(RecentFiles, AListThatWasNeverLoadedLeavesTheStoredOneAlone) {
    MemoryProfile profile;
    profile.WriteString(u"Recent File List", u"File1", u"C:\\kept.qva");
    RecentFileList notLoaded;
    notLoaded.Add(u"C:\\opened before the list was read.qva");
    // Only a loaded list may be saved: this one does not know the stored entry, and writing it
    // would replace File1.
    notLoaded.Save(profile);
    EXPECT_EQ(profile.GetString(u"Recent File List", u"File1", u""), u"C:\\kept.qva");
    EXPECT_EQ(profile.GetString(u"Recent File List", u"File2", u"none"), u"none");
}

TEST(RecentFiles, MostRecentFirstWithoutDuplicatesAndPersisted) {
    MemoryProfile profile;
    RecentFileList list;
    list.Load(profile);
    // The list holds four entries. Adding e pushes out a, leaving e, d, c, b. The last path equals
    // c but for case, so it moves to the front in its new spelling.
    for (auto p : {u"C:\\a.qva", u"C:\\b.qva", u"C:\\c.qva", u"C:\\d.qva", u"C:\\e.qva", u"c:\\C.QVA"})
        list.Add(p);
    EXPECT_EQ(list.Files(),
              (std::vector<std::u16string>{u"c:\\C.QVA", u"C:\\e.qva", u"C:\\d.qva", u"C:\\b.qva"}));

    list.Save(profile);
    EXPECT_EQ(profile.GetString(u"Recent File List", u"File1", u""), u"c:\\C.QVA");
    EXPECT_EQ(profile.GetString(u"Recent File List", u"File4", u""), u"C:\\b.qva");
    RecentFileList loaded;
    loaded.Load(profile);
    EXPECT_EQ(loaded.Files(), list.Files());

    // Three entries remain, so Save must also remove the stored File4, or the old entry would
    // return at the next Load.
    loaded.Remove(0);
    loaded.Save(profile);
    EXPECT_EQ(profile.GetString(u"Recent File List", u"File4", u"gone"), u"gone");
    EXPECT_EQ(list.MenuText(0, u"c:\\"), u"&1 C.QVA");
    // A single ampersand marks the access key in a menu, so one within a path has to be doubled.
    list.Add(u"D:\\R&D\\x.qva");
    EXPECT_EQ(list.MenuText(0, u"C:\\"), u"&1 D:\\R&&D\\x.qva");
}

TEST(DataExchange, NumberFieldsAndTheirMessages) {
    struct Case {
        std::u16string text;
        bool isUnsigned;
        bool ok;
        std::int64_t value;
        unsigned message;
    };
    // Text that is no number gives 61712 for signed fields and 61719 for unsigned ones, and a
    // number outside the limits gives 61714. The twenty-digit value does not fit 64 bits, so it
    // counts as unreadable and not as too large.
    const Case cases[] = {
        {u"42", false, true, 42, 0},
        {u" -7 ", false, true, -7, 0},
        {u"", false, false, 0, 61712},
        {u"4x", false, false, 0, 61712},
        {u"32001", false, false, 0, 61714},
        {u"-1", true, false, 0, 61719},
        {u"9999", true, true, 9999, 0},
        {u"10000", true, false, 0, 61714},
        {u"99999999999999999999", false, false, 0, 61712},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        const NumberField f =
            c.isUnsigned ? ParseUIntField(c.text, 0, 9999) : ParseIntField(c.text, -100, 32000);
        EXPECT_EQ(f.ok, c.ok);
        EXPECT_EQ(f.messageId, c.message);
        // The value is compared on success only; after a failure the message is what counts.
        if (c.ok) {
            EXPECT_EQ(f.value, c.value);
        }
    }
    const NumberField range = ParseIntField(u"40000", 0, 32000);
    // Both limits come back as text, ready to be put into the message.
    EXPECT_EQ(range.arg1, u"0");
    EXPECT_EQ(range.arg2, u"32000");
}

}  // namespace
}  // namespace qv
