// The quiet host and the document on it: what it answers in place of the windows.
#include "document/QuietHost.h"

#include <gtest/gtest.h>

#include "platform/MemoryShellNamespace.h"

namespace qv {
namespace {

// The expected button is Cancel where the box has one, No for Yes/No, Abort for
// Abort/Retry/Ignore, and OK when there is nothing else. Icon and default-button bits are mixed
// into some styles and must not change the answer.
TEST(QuietHost, EveryMessageBoxIsAnsweredWithTheButtonThatGivesUpAndPassedOn) {
    struct Case {
        unsigned style;
        int answer;
    };
    const Case cases[] = {
        {MbOk | MbIconError, IdOk},     {MbOkCancel, IdCancel},    {MbYesNoCancel | MbIconQuestion, IdCancel},
        {MbYesNo | MbDefButton2, IdNo}, {MbRetryCancel, IdCancel}, {MbAbortRetryIgnore, IdAbort},
    };
    std::vector<std::u16string> said;
    QuietHostOptions options;
    // The callback holds a reference to said, so said has to be declared before the host and live
    // longer than it does.
    options.onMessage = [&said](const std::u16string& text) { said.push_back(text); };
    QuietHost host(options);
    for (const Case& c : cases) EXPECT_EQ(host.Show(c.style, 1, u"text"), c.answer) << c.style;
    EXPECT_EQ(said.size(), std::size(cases));
    // The advisor's answer is the default passed as the last argument, here 1.
    EXPECT_EQ(host.Advisor(1010, 5, 1), 1);
    EXPECT_FALSE(host.Strings().Get(7007).empty()) << "the compiled string table";
}

TEST(QuietDocument, ReadingSkipsAndListsWhatIsGoneAndResetRestoresTheTrustedList) {
    MemoryShellNamespace ns;
    ns.AddDrive(u"C:", DriveFixed);
    ns.AddFolder(u"C:\\Kept");
    ns.AddFolder(u"C:\\Gone");
    // Declared outside the block so that the bytes outlive the writer. The reader then shares
    // nothing with it but the file.
    std::vector<std::uint8_t> bytes;
    {
        QuietDocument writer(ns, SystemVersion{true, false});
        writer.model.tree.FindNode(u"C:\\Kept", true)->Item().SetUserAttr(0, AccessReadOnly, 0);
        writer.model.tree.FindNode(u"C:\\Gone", true)->Item().SetUserAttr(0, AccessNone, 0);
        bytes = writer.Write();
    }
    MemoryShellNamespace later;
    // The second namespace has the same drive but lacks the folder Gone, so one stored record has
    // no folder to go to.
    later.AddDrive(u"C:", DriveFixed);
    later.AddFolder(u"C:\\Kept");
    QuietDocument reader(later, SystemVersion{true, false});
    reader.model.trusted.trustedList = {u"mine.exe"};
    ArchiveReader ar(bytes);
    reader.Read(ar);
    ASSERT_EQ(reader.host.missing.size(), 1u);
    EXPECT_EQ(reader.host.missing[0].first, u"C:\\Gone");
    EXPECT_FALSE(reader.host.missing[0].second);
    // Skipping the missing folder must not cost the values of the one that is still there.
    EXPECT_EQ(reader.model.tree.FindNode(u"C:\\Kept", false)->Item().GetUserAttr(0).access, AccessReadOnly);

    reader.model.tree.BuildTree();
    std::vector<std::u16string> defaults;
    // The expected list is built for the same system version as the document, because the defaults
    // are asked for by version.
    ResetTrustedList(defaults, SystemVersion{true, false});
    EXPECT_EQ(reader.model.trusted.trustedList, defaults);
}

// Counts resets and ignores the other notifications.
struct CountingStore : IUserAttributeStore {
    void ResetUser(std::uint16_t, bool) override { ++resets; }
    void RenumberUser(std::uint16_t, std::uint16_t) override {}
    void CopyUser(std::uint16_t, std::uint16_t) override {}
    void RefreshUser(std::uint16_t) override {}
    int resets = 0;
};

TEST(RestrictionsModel, TheUserListReachesTheTreeAndTheFiltersAndEachStoreOnce) {
    MemoryShellNamespace ns;
    ns.AddDrive(u"C:", DriveFixed);
    ns.AddFolder(u"C:\\Data");
    QuietDocument doc(ns, SystemVersion{true, false});
    RestrictionsModel& m = doc.model;
    ASSERT_TRUE(m.users.AppendUser(u"alice", 1, {}));
    m.tree.FindNode(u"C:\\Data", true)->Item().SetUserAttr(1, AccessNone, 0);
    auto item = std::make_unique<FilterItemData>();
    item->SetUserAttr(1, AccessReadOnly, 0);
    m.filters.SetFilterRow(true, FilterList::kAtEnd, std::move(item), {u"F"});
    CountingStore counting;
    m.users.AddStore(counting);
    // Registered twice on purpose: the reset below must still reach the store once.
    m.users.AddStore(counting);
    // The reset acts on the selected user, so the selection has to come first.
    m.users.SelectUser(1);
    m.users.ResetUserAttributes();
    EXPECT_EQ(counting.resets, 1);
    EXPECT_TRUE(m.tree.FindNode(u"C:\\Data", false)->Item().GetUserAttr(1).IsZero());
    // The filter was added at the end, so the last row is the one to look at. Both it and the
    // folder held values for user 1 before the reset.
    EXPECT_TRUE(m.filters.GetFilterRow(m.filters.Count() - 1)->item->GetUserAttr(1).IsZero());
}

}  // namespace
}  // namespace qv
