#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "catalogue/folder_listing.h"
#include "harness/temp_folder.h"
#include "support/log_capture.h"
#include "support/ordinary_user.h"

namespace {

std::vector<std::string> List(const char* author) {
    ListedFiles files;
    ListingProblems problems;
    ListAuthorFiles(author, files, problems);
    ReportListingProblems(problems);
    std::vector<std::string> result;
    for (const wxString& file : files) result.push_back(file.utf8_string());
    std::sort(result.begin(), result.end());
    return result;
}

TEST(FolderListing, LinkLoopsEndAndEveryFileIsListedOnce) {
    TempWorkingFolder folder;
    WriteFile("assets/A/pack/a.png");
    WriteFile("assets/B/b.png");
    WriteFile("outside/linked/c.png");
    ASSERT_EQ(symlink("..", "assets/A/pack/up"), 0);       // back to the author
    ASSERT_EQ(symlink("../..", "assets/A/pack/root"), 0);  // back to "assets"
    ASSERT_EQ(symlink(".", "assets/A/self"), 0);
    ASSERT_EQ(symlink("../../outside/linked", "assets/A/ext"), 0);  // a pack linked in
    ASSERT_EQ(symlink("../A", "assets/B/a-again"), 0);
    ASSERT_EQ(symlink("a.png", "assets/A/pack/alias.png"), 0);  // links to files are files
    LogCapture log;

    EXPECT_EQ(List("A"), (std::vector<std::string>{"assets/A/ext/c.png", "assets/A/pack/a.png",
                                                   "assets/A/pack/alias.png"}));
    // Another author may link a pack in; its files then belong to that author too.
    EXPECT_EQ(List("B"),
              (std::vector<std::string>{"assets/B/a-again/ext/c.png", "assets/B/a-again/pack/a.png",
                                        "assets/B/a-again/pack/alias.png", "assets/B/b.png"}));
    EXPECT_TRUE(log.Texts(wxLOG_Warning).empty());
}

TEST(FolderListing, ADeepTreeIsListed) {
    TempWorkingFolder folder;
    std::string path = "assets/A";
    for (int level = 0; level < 200; ++level) path += "/d";
    WriteFile(path + "/deep.wav");
    EXPECT_EQ(List("A"), (std::vector<std::string>{path + "/deep.wav"}));
}

// Below a link every folder is checked, also one reached by a plain entry:
// the loop through "back" closes at the plain folder "linked". Deep folders
// are opened by their whole path, and their loops end too.
TEST(FolderListing, LoopsEndBelowLinksAndBelowTheFoldersHeldOpen) {
    TempWorkingFolder folder;
    WriteFile("outside/linked/c.png");
    WriteFile("outside/d.png");
    MakeFolders("assets/A");
    ASSERT_EQ(symlink("..", "outside/linked/back"), 0);
    ASSERT_EQ(symlink("../../outside/linked", "assets/A/ext"), 0);
    EXPECT_EQ(List("A"),
              (std::vector<std::string>{"assets/A/ext/back/d.png", "assets/A/ext/c.png"}));

    std::string path = "assets/B";
    std::vector<std::string> expected;
    for (int level = 0; level < 60; ++level) {
        path += "/d";
        WriteFile(path + "/f" + std::to_string(level));
        expected.push_back(path + "/f" + std::to_string(level));
    }
    ASSERT_EQ(symlink("../../../../..", (path + "/up").c_str()), 0);  // to a folder not held open
    ASSERT_EQ(symlink("../../../../../../../../../../../../../../../../../../../../../../../../"
                      "../../../../../../../../../../../../../../../../../../../../../../../..",
                      (path + "/top").c_str()),
              0);  // back to the twelfth level, one of the folders held open
    std::sort(expected.begin(), expected.end());
    LogCapture log;
    EXPECT_EQ(List("B"), expected);
    EXPECT_TRUE(log.Texts(wxLOG_Error).empty());
}

TEST(FolderListing, NamesThatCannotBeListedAreLeftOutWithAWarning) {
    TempWorkingFolder folder;
    WriteFile("assets/A/good.png");
    WriteFile("assets/A/two\nlines.png");
    WriteFile("assets/A/bad\xff\xfe.png");
    WriteFile("assets/A/caf\xc3\xa9.png");  // valid UTF-8
    LogCapture log;
    const std::vector<std::string> listed = List("A");
    // Every listed path names a file that exists.
    for (const std::string& file : listed) {
        EXPECT_TRUE(wxFileExists(wxString::FromUTF8(file))) << file;
    }
    EXPECT_NE(std::find(listed.begin(), listed.end(), "assets/A/good.png"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "assets/A/caf\xc3\xa9.png"), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "assets/A/two\nlines.png"), listed.end());
    const std::vector<std::string> warnings = log.Texts(wxLOG_Warning);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "'assets/A/two\nlines.png' is left out of the catalogue because its name "
                        "holds a line break."),
              warnings.end());
    // A name that is not UTF-8 is listed under a path that opens it: the
    // program's file name converter escapes such bytes and restores them.
    EXPECT_EQ(listed.size(), 3u);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(FolderListing, AFolderThatCannotBeReadIsReportedAndTheRestListed) {
    TempWorkingFolder folder;
    WriteFile("assets/A/locked/x.png");
    WriteFile("assets/A/y.png");
    ASSERT_EQ(chmod("assets/A/locked", 0), 0);
    EXPECT_TRUE(AsOrdinaryUser([] {
        LogCapture log;
        const bool listed = List("A") == std::vector<std::string>{"assets/A/y.png"};
        const bool reported = log.Texts(wxLOG_Error).size() == 1;
        return listed && reported;
    })) << "wrong listing or report";
}

TEST(FolderListing, AuthorsAreVisibleSubFoldersSorted) {
    TempWorkingFolder folder;
    wxArrayString authors;
    EXPECT_FALSE(ListAuthors(authors));
    WriteFile("assets/loose.png");
    WriteFile("assets/b/x.png");
    MakeFolders("assets/A");
    MakeFolders("assets/.hidden");
    MakeFolders("elsewhere");
    ASSERT_EQ(symlink("../elsewhere", "assets/Linked"), 0);
    ASSERT_TRUE(ListAuthors(authors));
    ASSERT_EQ(authors.size(), 3u);
    EXPECT_EQ(authors[0], "A");
    EXPECT_EQ(authors[1], "Linked");
    EXPECT_EQ(authors[2], "b");
}

}  // namespace
