#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/parallel_listing.h"
#include "harness/temp_folder.h"
#include "support/log_capture.h"
#include "support/ordinary_user.h"

namespace {

// What one author's listing gives: the paths in order, then the warnings and
// errors it reports.
std::vector<std::string> Outcome(const ListedFiles& files, const LogCapture& log) {
    std::vector<std::string> outcome;
    for (const wxString& file : files) outcome.push_back(file.utf8_string());
    for (const LogCapture::Entry& entry : log.Entries()) {
        outcome.push_back("log " + std::to_string(entry.level) + ": " + entry.text);
    }
    return outcome;
}

// The listing of each author on this thread, one after the other, its paths
// sorted here.
std::vector<std::vector<std::string>> SingleThreaded(const wxArrayString& authors) {
    std::vector<std::vector<std::string>> outcomes;
    for (const wxString& author : authors) {
        LogCapture log;
        ListedFiles files;
        ListingProblems problems;
        ListAuthorFiles(author, files, problems);
        ReportListingProblems(problems);
        std::sort(files.begin(), files.end());
        outcomes.push_back(Outcome(files, log));
    }
    return outcomes;
}

std::vector<std::vector<std::string>> Parallel(const wxArrayString& authors, unsigned workers) {
    std::vector<std::vector<std::string>> outcomes;
    ParallelListing listings(authors, workers);
    for (size_t index = 0; index < authors.size(); ++index) {
        LogCapture log;
        const AuthorListing& listing = *listings.Take(index);
        ReportListingProblems(listing.problems);
        outcomes.push_back(Outcome(listing.files, log));
    }
    return outcomes;
}

// Many authors, with files whose names sort close to each other's folders,
// odd names, hidden entries, links to files and folders that loop back, lead
// out or to another author, and a tree deeper than the folders the listing
// holds open.
void MakeHostileCollection() {
    for (int i = 0; i < 40; ++i) {
        const std::string author =
            "assets/" + std::string(i % 4 == 0 ? "Some " : "") + "Author" + std::to_string(i) + "/";
        for (const char* file : {"x.png", "x-1.png", "x.y/z.obj", "x/a.wav", "xa/b.ogg",
                                 "pack/sub/x.png", "pack/x.png", "pack.png", "Pack/X.PNG"}) {
            if ((i + std::string(file).size()) % 3 != 0) WriteFile(author + file);
        }
    }
    for (const char* file :
         {"A/caf\xc3\xa9.png", "A/cafe.png", "A/caf\xc3\xa9/x.png", "A/\xc3\xbc/\xc3\xa4.ogg",
          "A/bad\xff.png", "A/two\nlines.png", "A/line\rbreak/x.png", "A/ lead space.wav",
          "A/tab\there.wav", "A/.hidden.png", "A/.cache/x.png", "A/pack/a.png", "B/b.png",
          "outside/linked/c.png", "Only/sub/folders/x.obj"}) {
        WriteFile(std::string(file).rfind("outside", 0) == 0 ? file
                                                             : "assets/" + std::string(file));
    }
    MakeFolders("assets/Empty");
    MakeFolders("assets/.hidden-author");
    std::string deep = "assets/Deep";
    for (int level = 0; level < 45; ++level) {
        deep += "/d" + std::to_string(level % 3);
        WriteFile(deep + "/f" + std::to_string(level) + ".wav");
    }
    const std::pair<const char*, const char*> links[] = {
        {"..", "assets/A/pack/up"},
        {"../..", "assets/A/pack/root"},
        {".", "assets/A/self"},
        {"../../outside/linked", "assets/A/ext"},
        {"../A", "assets/B/a-again"},
        {"a.png", "assets/A/pack/alias.png"},
        {"nowhere", "assets/A/dangling"},
        {"../outside/linked", "assets/Linked"},
        {".", "assets/Loop"},
        {"../../Deep", "assets/B/deep"},
    };
    for (const auto& [target, link] : links) ASSERT_EQ(symlink(target, link), 0) << link;
    ASSERT_EQ(symlink("../../..", (deep + "/up").c_str()), 0);  // past the folders held open
}

TEST(ParallelListing, GivesWhatTheSingleThreadedListingGivesInTheAuthorsOrder) {
    TempWorkingFolder folder;
    MakeHostileCollection();
    wxArrayString authors;
    ASSERT_TRUE(ListAuthors(authors));
    ASSERT_GT(authors.size(), 40u);
    const auto expected = SingleThreaded(authors);
    for (unsigned workers : {0u, 1u, 3u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        const auto parallel = Parallel(authors, workers);
        ASSERT_EQ(parallel.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(parallel[i], expected[i]) << authors[i].utf8_string();
        }
    }
}

TEST(ParallelListing, ReportsAFolderThatCannotBeReadAsTheSingleThreadedListingDoes) {
    TempWorkingFolder folder;
    MakeHostileCollection();
    WriteFile("assets/A/locked/x.png");
    WriteFile("assets/Author1/locked/y.png");
    ASSERT_EQ(chmod("assets/A/locked", 0), 0);
    ASSERT_EQ(chmod("assets/Author1/locked", 0), 0);
    EXPECT_TRUE(AsOrdinaryUser([] {
        wxArrayString authors;
        if (!ListAuthors(authors)) return false;
        const auto expected = SingleThreaded(authors);
        const bool reported = std::any_of(expected.begin(), expected.end(), [](const auto& o) {
            return std::any_of(o.begin(), o.end(), [](const std::string& line) {
                return line.find("The folder 'assets/A/locked' is left out of the catalogue") !=
                       std::string::npos;
            });
        });
        return reported && Parallel(authors, 0) == expected && Parallel(authors, 3) == expected;
    })) << "a listing differs, or the locked folder was not reported";
}

// Authors that link to "/" would keep a thread walking the whole file system.
// Once keepGoing says no, Take gives nothing that is not complete, and every
// thread stops: the one that takes, in its own walk, and the worker, in the
// other, which the listing's end waits for.
TEST(ParallelListing, StoppingEndsEveryThreadInTheMiddleOfAnAuthor) {
    TempWorkingFolder folder;
    for (const char* author : {"A", "B"}) {
        MakeFolders("assets/" + std::string(author));
        ASSERT_EQ(symlink("/", ("assets/" + std::string(author) + "/root").c_str()), 0);
    }
    WriteFile("assets/C/c.png");
    wxArrayString authors;
    ASSERT_TRUE(ListAuthors(authors));
    for (unsigned workers : {0u, 1u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        auto listings = std::make_unique<ParallelListing>(authors, workers);
        int calls = 0;
        const auto keepGoing = [&calls] {
            // Time for the worker to get deep into its walk.
            if (++calls == 1) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return calls < 5;
        };
        EXPECT_EQ(listings->Take(0, keepGoing), nullptr);
        EXPECT_EQ(calls, 5);
        EXPECT_EQ(listings->Take(1), nullptr);
        EXPECT_EQ(listings->Take(2), nullptr);
        listings.reset();  // waits for the worker
    }
}

}  // namespace
