#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "catalogue/folder_listing.h"
#include "harness/temp_folder.h"
#include "support/log_capture.h"
#include "support/ordinary_user.h"

namespace {

// The inode of the folder whose reading fails, 0 for none.
std::atomic<ino_t> failingFolder{0};

// Makes reading the folder with inode `inode` fail after its first batch of
// entries while it lives.
class FailingFolderRead {
  public:
    explicit FailingFolderRead(ino_t inode) { failingFolder = inode; }
    ~FailingFolderRead() { failingFolder = 0; }
    FailingFolderRead(const FailingFolderRead&) = delete;
    FailingFolderRead& operator=(const FailingFolderRead&) = delete;
};

}  // namespace

// The listing reads folders with the C library's getdents64; the listing is
// linked into this program statically, so this definition takes that one's
// place here, and a test can make a read fail part-way with EIO, as a failing
// disk or network file system does. Otherwise it is the system call itself.
extern "C" ssize_t getdents64(int fd, void* buffer, size_t length) noexcept {
    const ino_t failing = failingFolder;
    struct stat info;
    // The folder's position is 0 before its first read.
    if (failing != 0 && fstat(fd, &info) == 0 && info.st_ino == failing &&
        lseek(fd, 0, SEEK_CUR) != 0) {
        errno = EIO;
        return -1;
    }
    return syscall(SYS_getdents64, fd, buffer, length);
}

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
    // Each link that closes a loop is named, in the order of the listing.
    EXPECT_EQ(log.Texts(wxLOG_Warning),
              (std::vector<std::string>{
                  "'assets/A/pack/root' is not listed: it leads to 'assets', which is listed "
                  "already.",
                  "'assets/A/pack/up' is not listed: it leads to 'assets/A', which is listed "
                  "already.",
                  "'assets/A/self' is not listed: it leads to 'assets/A', which is listed already.",
                  "'assets/B/a-again/pack/root' is not listed: it leads to 'assets', which is "
                  "listed already.",
                  "'assets/B/a-again/pack/up' is not listed: it leads to 'assets/B/a-again', which "
                  "is listed already.",
                  "'assets/B/a-again/self' is not listed: it leads to 'assets/B/a-again', which is "
                  "listed already."}));
    EXPECT_TRUE(log.Texts(wxLOG_Error).empty());
}

// Twelve folders, each with two links to the next: the tree has no loop, yet
// without telling folders apart it doubles at every level (4096 ways to the
// last folder). Each folder is listed once, where the sorted listing first
// reaches it; every other way to it is named in one warning.
TEST(FolderListing, AFolderReachedAgainThroughALinkIsListedOnce) {
    TempWorkingFolder folder;
    constexpr int LEVELS = 12;
    const auto name = [](int level) {
        return std::string(level < 10 ? "c0" : "c") + std::to_string(level);
    };
    for (int level = 0; level < LEVELS; ++level) {
        WriteFile("assets/A/" + name(level) + "/f" + std::to_string(level) + ".png");
        if (level + 1 == LEVELS) continue;
        for (const char* link : {"/a", "/b"}) {
            ASSERT_EQ(symlink(("../" + name(level + 1)).c_str(),
                              ("assets/A/" + name(level) + link).c_str()),
                      0);
        }
    }
    std::vector<std::string> expectedFiles, expectedWarnings;
    std::string path = "assets/A/c00";  // the first way to each folder: through the links "a"
    for (int level = 0; level < LEVELS; ++level) {
        expectedFiles.push_back(path + "/f" + std::to_string(level) + ".png");
        if (level > 0) {
            expectedWarnings.push_back("'assets/A/" + name(level) +
                                       "' is not listed: it is the folder listed already as '" +
                                       path + "'.");
        }
        if (level + 1 < LEVELS) {
            expectedWarnings.push_back("'" + path + "/b' is not listed: it leads to '" + path +
                                       "/a', which is listed already.");
        }
        path += "/a";
    }
    std::sort(expectedFiles.begin(), expectedFiles.end());
    std::sort(expectedWarnings.begin(), expectedWarnings.end());
    LogCapture log;
    EXPECT_EQ(List("A"), expectedFiles);
    std::vector<std::string> warnings = log.Texts(wxLOG_Warning);
    std::sort(warnings.begin(), warnings.end());
    EXPECT_EQ(warnings, expectedWarnings);
}

// A link listed before the folder it leads to takes the folder's place; a
// link to a folder listed before it is left out. Either way once.
TEST(FolderListing, TheFirstWayToAFolderInTheListingIsTheOneListed) {
    TempWorkingFolder folder;
    WriteFile("assets/A/b/x.png");
    WriteFile("outside/y.png");
    ASSERT_EQ(symlink("b", "assets/A/a-link"), 0);
    ASSERT_EQ(symlink("b", "assets/A/l2"), 0);
    ASSERT_EQ(symlink("../../outside", "assets/A/o1"), 0);
    ASSERT_EQ(symlink("../../outside", "assets/A/o2"), 0);
    LogCapture log;
    EXPECT_EQ(List("A"), (std::vector<std::string>{"assets/A/a-link/x.png", "assets/A/o1/y.png"}));
    EXPECT_EQ(log.Texts(wxLOG_Warning),
              (std::vector<std::string>{
                  "'assets/A/b' is not listed: it is the folder listed already as "
                  "'assets/A/a-link'.",
                  "'assets/A/l2' is not listed: it leads to 'assets/A/a-link', which is listed "
                  "already.",
                  "'assets/A/o2' is not listed: it leads to 'assets/A/o1', which is listed "
                  "already."}));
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
        const bool reported = log.Texts(wxLOG_Warning) ==
                                  std::vector<std::string>{
                                      "The folder 'assets/A/locked' is left out of the "
                                      "catalogue: it cannot be read (Permission denied)."} &&
                              log.Texts(wxLOG_Error).empty();
        return listed && reported;
    })) << "wrong listing or report";
}

// getdents64 fails on one folder after its first batch of entries, as on a
// failing disk: what was read is listed, and a warning names the folder and
// the reason.
TEST(FolderListing, AFolderWhoseReadingFailsIsListedAsFarAsReadWithAWarning) {
    TempWorkingFolder folder;
    WriteFile("assets/A/failing/x.png");
    WriteFile("assets/A/failing/sub/z.png");
    WriteFile("assets/A/y.png");
    struct stat info;
    ASSERT_EQ(stat("assets/A/failing", &info), 0);
    LogCapture log;
    {
        const FailingFolderRead failing(info.st_ino);
        EXPECT_EQ(List("A"),
                  (std::vector<std::string>{"assets/A/failing/sub/z.png", "assets/A/failing/x.png",
                                            "assets/A/y.png"}));
    }
    EXPECT_EQ(log.Texts(wxLOG_Warning),
              (std::vector<std::string>{"The folder 'assets/A/failing' is in the catalogue only "
                                        "in part: reading it failed (Input/output error)."}));
    EXPECT_TRUE(log.Texts(wxLOG_Error).empty());
}

// A stop asked for in the middle of one big folder ends the listing within
// a few entries, not at the folder's end.
TEST(FolderListing, AStopEndsTheListingWithinAFewEntries) {
    TempWorkingFolder folder;
    MakeFolders("assets/A/big");
    for (int i = 0; i < 1000; ++i) WriteFile("assets/A/big/f" + std::to_string(i));
    std::atomic<bool> stop{false};
    const std::function<bool()> keepGoing = [&stop] {
        stop = true;  // the user pressed Cancel
        return true;
    };
    ListingControl control;
    control.stop = &stop;
    control.keepGoing = &keepGoing;
    ListedFiles files;
    ListingProblems problems;
    EXPECT_FALSE(ListAuthorFiles("A", files, problems, control));
    EXPECT_LT(files.size(), 200u);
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
