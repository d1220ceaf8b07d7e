// The compiled help file: every page the program can open is in Quorva.chm, with a title and text
// of its own, and the contents and the index name only pages that exist.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/HelpPages.h"
#include "base/Text.h"
#include "res/resource.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so the bytes stay as they are in the file. A file that cannot be opened
// gives an empty string, so callers check for the file or for empty text.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The help file unpacked once for all tests of this file.
class HelpFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process number keeps test runs at the same time out of each other's folder. What an
        // earlier process with the same number left behind is removed first.
        folder_ = new fs::path(fs::temp_directory_path() / ("qv-help-" + std::to_string(::getpid())));
        fs::remove_all(*folder_);
        fs::create_directories(*folder_);
        const std::string command = std::string("'") + QV_CHMLS + "' extractall '" + QV_HELP_FILE + "' '" +
                                    folder_->string() + "' >/dev/null 2>&1";
        // Only stored here and asserted in SetUp, so each test reports a failed unpacking and
        // skips its body.
        extracted_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        fs::remove_all(*folder_);
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(extracted_) << "chmls could not unpack " << QV_HELP_FILE; }

    static fs::path Page(std::u16string_view name) { return *folder_ / ToUtf8(name); }
    static fs::path* folder_;
    static bool extracted_;
};
fs::path* HelpFile::folder_ = nullptr;
bool HelpFile::extracted_ = false;

// The words of a page's body, without tags.
std::size_t WordsOf(const std::string& html) {
    // The head goes first, so the title is not counted as body text. The class [\s\S] is needed
    // because a dot does not match line breaks in this regex syntax.
    std::string text = std::regex_replace(html, std::regex("<head>[\\s\\S]*?</head>"), " ");
    text = std::regex_replace(text, std::regex("<[^>]*>"), " ");
    std::istringstream words(text);
    std::size_t n = 0;
    for (std::string w; words >> w;)
        if (std::any_of(w.begin(), w.end(), [](unsigned char c) { return std::isalpha(c); })) ++n;
    // Only words with at least one letter were counted, so numbers and lone punctuation do not
    // help a page reach its minimum.
    return n;
}

TEST_F(HelpFile, HoldsEveryPageTheProgramOpensWithATitleAndRealText) {
    for (std::u16string_view name : AllHelpPages()) {
        SCOPED_TRACE(ToUtf8(name));
        // A failed ASSERT leaves the whole test, so the pages after the first missing one are not
        // checked in that run.
        ASSERT_TRUE(fs::exists(Page(name)));
        const std::string html = ReadAll(Page(name));
        std::smatch title, heading;
        ASSERT_TRUE(std::regex_search(html, title, std::regex("<title>([^<]+)</title>")));
        ASSERT_TRUE(std::regex_search(html, heading, std::regex("<h1>([^<]+)</h1>")));
        EXPECT_EQ(title[1], heading[1]) << "the contents and the page agree on its name";
        EXPECT_GE(WordsOf(html), 120u) << "a page explains its screen";
    }
}

TEST_F(HelpFile, HoldsThePageOfEveryDialogsHelpButton) {
    const unsigned ids[] = {IDD_ADVISOR,           IDD_PERMISSIONS,      IDD_ATTRIBUTES,
                            IDD_SETTINGS,          IDD_TRUSTED_PROGRAMS, IDD_COPY_USER,
                            IDD_FILTER_PROPERTIES, IDD_QSW_WELCOME,      IDD_QSW_FINISH,
                            IDD_QSW_SELECT_FOLDER, IDD_QSW_VISIBILITY,   IDD_QSW_ACCESS,
                            IDD_QSW_ENABLE,        IDD_QSW_METHOD,       IDC_SAFE_MODE,
                            IDH_CUSTOMIZE_TOOLBAR, IDD_MASTER_PASSWORD,  IDD_UNLOCKING_PASSWORD,
                            IDD_USER_MANAGER,      IDD_STEALTH,          IDD_ENABLE_ADVISOR};
    for (unsigned id : ids) {
        const std::u16string page = HelpPageFor(kHelpResourceBase + id);
        // Existence alone would not do: the welcome page exists too, and an id mapped to it would
        // pass the next check.
        EXPECT_NE(page, kWelcomePage) << id << " has a page of its own";
        EXPECT_TRUE(fs::exists(Page(page))) << id << " " << ToUtf8(page);
    }
}

TEST_F(HelpFile, TheContentsAndTheIndexNameOnlyPagesOfTheFileAndTheContentsNameThemAll) {
    std::set<std::string> inContents;
    for (const char* file : {"Quorva.hhc", "Quorva.hhk"}) {
        SCOPED_TRACE(file);
        const std::string text = ReadAll(*folder_ / file);
        ASSERT_FALSE(text.empty());
        // Kept as a named object because the regex iterator refers to it for as long as it runs.
        const std::regex local("<param name=\"Local\" value=\"([^\"]+)\">");
        std::size_t n = 0;
        for (std::sregex_iterator it(text.begin(), text.end(), local), end; it != end; ++it, ++n) {
            EXPECT_TRUE(fs::exists(*folder_ / (*it)[1].str())) << (*it)[1];
            // Index entries are checked for existence but not collected, since only the contents
            // must name all pages.
            if (std::string(file) == "Quorva.hhc") inContents.insert((*it)[1]);
        }
        // Without a minimum, a pattern that matches nothing would skip the loop and let the test
        // pass.
        EXPECT_GE(n, 20u);
    }
    for (std::u16string_view name : AllHelpPages())
        EXPECT_EQ(inContents.count(ToUtf8(name)), 1u) << ToUtf8(name);
}

TEST_F(HelpFile, LinksBetweenPagesLeadToPagesOfTheFile) {
    // The match stops at a quote or a number sign, so page.htm#part is checked as page.htm. A link
    // that starts with the number sign stays within its page and does not match.
    const std::regex href("href=\"([^\"#]+)");
    for (std::u16string_view name : AllHelpPages()) {
        const std::string html = ReadAll(Page(name));
        for (std::sregex_iterator it(html.begin(), html.end(), href), end; it != end; ++it)
            EXPECT_TRUE(fs::exists(*folder_ / (*it)[1].str())) << ToUtf8(name) << " -> " << (*it)[1];
    }
}

}  // namespace
}  // namespace qv
