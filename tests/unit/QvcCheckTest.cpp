// qvc check: lock-outs of the folders Windows, the users and the program need (direct, inherited
// and through filters), the advisor's special folders and hidden folders over visible ones, for
// every user; errors exit 1.
#include <gtest/gtest.h>

#include "support/QvcFixture.h"

namespace qv::test {
namespace {

// Each test sets restrictions on the fixture's tree, users and filters, has Write() turn them into
// document bytes, stores those with Put and runs the check on the stored path. Exit code, output
// and error text are compared exactly, so a change to a message's wording or to the order of
// findings fails here.
class QvcCheckTest : public QvcTest {};

// A user with no values of its own adds no findings, and the summary is still written with zero
// counts, as text and as JSON.
TEST_F(QvcCheckTest, ADocumentWithoutRestrictionsHasNoFindings) {
    users.AppendUser(u"alice", 1, {});
    const std::string doc = Put("doc.qva", Write());
    EXPECT_EQ(Run({"check", doc}), 0) << err.str();
    EXPECT_EQ(out.str(), "0 errors, 0 warnings\n");
    // The output is compared whole again after this second run, so Run must start with an empty
    // out each time.
    EXPECT_EQ(Run({"check", doc, "--json"}), 0);
    EXPECT_EQ(out.str(), "{\"findings\":[],\"errors\":0,\"warnings\":0}\n");
}

// Findings come out user by user with Default first, and a user's errors come before its warnings.
TEST_F(QvcCheckTest, FindsLockOutsAndTheAdvisorsCasesForEveryUser) {
    users.AppendUser(u"alice", 1, {});
    users.AppendUser(u"bob", 2, {});
    ns.AddFolder(u"C:\\Data\\Public");
    // The first argument picks whose value is set: 0 is the Default entry, 1 alice and 2 bob.
    // Values of entry 0 also reach users without their own, so this one line gives three warnings.
    Node(u"C:\\Windows").Item().SetUserAttr(0, AccessReadOnly, 0);
    // One hidden value high in the tree reaches alice's profile, AppData and Temp as errors, and
    // Documents and Desktop as warnings.
    Node(u"C:\\Users").Item().SetUserAttr(1, 0, VisibilityHidden);
    Node(u"C:\\Data").Item().SetUserAttr(0, 0, VisibilityHidden);
    // The hidden-over-visible rule needs this: a folder below the hidden one must have a value of
    // its own that is not hidden.
    Node(u"C:\\Data\\Public").Item().SetUserAttr(0, 0, VisibilityVisible);
    auto item = std::make_unique<FilterItemData>();
    item->SetUserAttr(2, AccessNone, 0);
    // The mask in the fourth column is quoted here, while the finding shows it without quotes and
    // in capitals.
    filters.SetFilterRow(true, FilterList::kAtEnd, std::move(item),
                         {u"Tools", u"", u"", u"\"C:\\Program Files\\Tessmark\\*\"", u"", u"", u"", u""});
    const std::string doc = Put("doc.qva", Write());
    EXPECT_EQ(Run({"check", doc}), 1) << err.str();
    EXPECT_EQ(err.str(), "");
    // The totals add up by user: errors 0 + 3 + 1 = 4, warnings 2 + 4 + 2 = 8.
    EXPECT_EQ(
        out.str(),
        "warning: Default: C:\\Windows (the Windows folder): read-only is more than full access: the Default "
        "entry's value [special-folder]\n"
        "warning: Default: C:\\Data (a hidden folder): a folder below it with values of its own is still "
        "visible "
        "or empty, and may become hidden [hidden-over-visible]\n"
        "error: alice: C:\\Users\\alice (the user's profile): hidden: alice's own value, inherited from "
        "C:\\Users [lock-out]\n"
        "error: alice: C:\\Users\\alice\\AppData (the user's AppData): hidden: alice's own value, inherited "
        "from C:\\Users [lock-out]\n"
        "error: alice: C:\\Users\\alice\\AppData\\Local\\Temp (the user's Temp folder): hidden: alice's own "
        "value, inherited from C:\\Users [lock-out]\n"
        "warning: alice: C:\\Windows (the Windows folder): read-only is more than full access: the Default "
        "entry's value [special-folder]\n"
        "warning: alice: C:\\Users\\alice\\Documents (the user's Documents): hidden is more than empty: "
        "alice's own value, inherited from C:\\Users [special-folder]\n"
        "warning: alice: C:\\Users\\alice\\Desktop (the user's Desktop): hidden is more than visible: "
        "alice's "
        "own value, inherited from C:\\Users [special-folder]\n"
        "warning: alice: C:\\Data (a hidden folder): a folder below it with values of its own is still "
        "visible "
        "or empty, and may become hidden [hidden-over-visible]\n"
        "error: bob: C:\\Program Files\\Tessmark\\Quorvane (the program's installation folder): no access "
        "through filter Tools (mask C:\\PROGRAM FILES\\TESSMARK\\*) [lock-out]\n"
        "warning: bob: C:\\Windows (the Windows folder): read-only is more than full access: the Default "
        "entry's "
        "value [special-folder]\n"
        "warning: bob: C:\\Data (a hidden folder): a folder below it with values of its own is still visible "
        "or "
        "empty, and may become hidden [hidden-over-visible]\n"
        "4 errors, 8 warnings\n");
    EXPECT_EQ(Run({"check", doc, "--json"}), 1);
    const std::string json = out.str();
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // first finding is a warning although the run exits 1, since findings are not sorted by
    // severity across users.
    EXPECT_EQ(
        json.rfind(
            "{\"findings\":[{\"severity\":\"warning\",\"user\":\"Default\",\"path\":\"C:\\\\Windows\","
            "\"rule\":\"special-folder\",\"folder\":\"the Windows folder\",\"cause\":\"read-only is more "
            "than full access: the Default entry's value\"},",
            0),
        0u)
        << json;
    EXPECT_NE(json.find("],\"errors\":4,\"warnings\":8}\n"), std::string::npos) << json;
}

TEST_F(QvcCheckTest, OptionsNameOtherPlacesAndAnUnreadableDocumentExits2) {
    Node(u"C:\\Data").Item().SetUserAttr(0, AccessNone, 0);
    const std::string doc = Put("doc.qva", Write());
    // No access to this folder alone is no finding, as it is not one of the needed folders until
    // the option below names it.
    EXPECT_EQ(Run({"check", doc}), 0) << out.str();
    // The Temp folder checked follows the given Windows folder, so one value gives two lock-outs,
    // plus a special-folder warning for the folder itself.
    EXPECT_EQ(Run({"check", doc, "--windows", "C:\\Data"}), 1);
    EXPECT_EQ(
        out.str(),
        "error: Default: C:\\Data (the Windows folder): no access: the Default entry's value [lock-out]\n"
        "error: Default: C:\\Data\\Temp (the Windows Temp folder): no access: the Default entry's value, "
        "inherited from C:\\Data [lock-out]\n"
        "warning: Default: C:\\Data (the Windows folder): no access is more than full access: the Default "
        "entry's value [special-folder]\n"
        "2 errors, 1 warning\n");
    std::vector<std::uint8_t> cut = Write();
    // Ten bytes are too few for a document, so the run must end with 2, distinct from the 1 that
    // findings of error severity give.
    cut.resize(10);
    EXPECT_EQ(Run({"check", Put("cut.qva", cut)}), 2);
    EXPECT_EQ(out.str(), "");
    const std::string e = err.str();
    // One newline means the failure is reported as a single line.
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
}

}  // namespace
}  // namespace qv::test
