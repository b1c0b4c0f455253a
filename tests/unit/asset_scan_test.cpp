/*
 * Runs scans over small "assets" trees and checks the rows, ids, stored paths, records and
 * warnings they leave. A test writes files, calls RunScan and compares what the recorder kept with
 * what the scan put into the global assetRecords and idtopath. Ids and paths are renewed by each
 * scan, while records and the memory of warnings given last from one scan to the next. The fixture
 * therefore resets that lasting state before each test, and the tests that scan twice rely on it
 * staying in between.
 */
#include <unistd.h>
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "catalogue/catalogue.h"
#include "catalogue/filter.h"
#include "catalogue/folder_listing.h"
#include "harness/temp_folder.h"
#include "store/annotation_store.h"
#include "store/asset_record.h"
#include "support/log_capture.h"
#include "support/scan_recorder.h"

namespace {

class AssetScanTest : public testing::Test {
  protected:
    AssetScanTest() {
        // These globals outlive a test. Without the reset, a warning given in one test would be
        // held back in the next, and old records would keep their extensions.
        assetRecords = AnnotationStore();
        filterTokens.clear();
        authorsWarnedAbout.clear();
        listingWarningsGiven.clear();
    }
    // Filter tokens left behind would hide assets from whatever runs next in this process.
    ~AssetScanTest() override { filterTokens.clear(); }
    TempWorkingFolder m_folder;
    LogCapture m_log;
};

// The expected assets stand in the order of their rows, with ids counted from 1.
struct GroupingCase {
    const char* name;
    std::vector<std::string> files;  // below "assets"
    std::vector<RecordedAsset> assets;
};

TEST_F(AssetScanTest, GroupsSortedFilesIntoAssets) {
    const GroupingCase cases[] = {
        {"one folder, several formats",
         {"A/laser.wav", "A/laser.ogg", "A/laser.mp3"},
         {{1, "A", "laser", "mp3, ogg, wav", "A/laser"}}},
        {"names differing in case are two assets",
         {"A/Laser.wav", "A/laser.ogg"},
         {{1, "A", "Laser", "wav", "A/Laser"}, {2, "A", "laser", "ogg", "A/laser"}}},
        {"the last file of one folder carries into the next",
         {"A/b/tree.png", "A/c/tree.obj"},
         {{1, "A", "tree", "png, obj", "A/b/tree"}}},
        {"files of one name that are not adjacent split",
         {"A/tree.mtl", "A/tree.obj", "A/tree.old.obj", "A/tree.png"},
         {{1, "A", "tree", "mtl, obj", "A/tree"},
          {2, "A", "tree.old", "obj", "A/tree.old"},
          {3, "A", "tree", "png", "A/tree"}}},
        {"files directly in assets are not listed",
         {"loose.png", "A/x.png"},
         {{1, "A", "x", "png", "A/x"}}},
        {"the carry crosses authors",
         {"A/z/boom.wav", "B/boom.ogg", "B/boom.wav"},
         {{1, "A", "boom", "wav, ogg, wav", "A/z/boom"}}},
        {"no extension, several periods, spaces",
         {"A/tree", "A/tree.obj", "A/my sound.WAV", "A/laser.1.wav", "A/deep/er/x.tga"},
         {{1, "A", "x", "tga", "A/deep/er/x"},
          {2, "A", "laser.1", "wav", "A/laser.1"},
          {3, "A", "my sound", "WAV", "A/my sound"},
          {4, "A", "tree", ", obj", "A/tree"}}},
        {"hidden files and folders at every level are skipped",
         {".hidden/x.png", "A/.cache/y.png", "A/.z.png", "A/v.png"},
         {{1, "A", "v", "png", "A/v"}}},
        {"empty author folders give nothing; sub-folders are listed",
         {"B/sub/x.png"},
         {{1, "B", "x", "png", "B/sub/x"}}},
    };
    for (const GroupingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own folder and records, or the files of the case before would join
        // its groups.
        TempWorkingFolder folder;
        assetRecords = AnnotationStore();
        // Every case also has an author without files, which must add neither a row nor an id.
        MakeFolders("assets/Empty");
        for (const std::string& file : c.files) WriteFile("assets/" + file);
        const ScanResult result = RunScan();
        ASSERT_TRUE(result.opened);
        const std::vector<RecordedAsset>& expected = c.assets;
        EXPECT_EQ(result.recorder.rows, expected);
        EXPECT_EQ(result.counts.total, static_cast<int>(expected.size()));
        EXPECT_EQ(result.counts.shown, static_cast<int>(expected.size()));
        ASSERT_EQ(idtopath.size(), expected.size());
        for (const RecordedAsset& asset : expected) {
            ASSERT_TRUE(idtopath.Contains(asset.id));
            // The prefix "assets/" is seven characters long: stored paths start at the working
            // folder, while keys start at the author.
            EXPECT_EQ(idtopath.Path(asset.id).substr(0, 7), "assets/");
            EXPECT_TRUE(wxFileExists(idtopath.Path(asset.id))) << idtopath.Path(asset.id);
            EXPECT_EQ(assetRecords.count(wxString::FromUTF8(asset.key)), 1u);
        }
    }
}

TEST_F(AssetScanTest, RecordsExtensionsAndKeepsThemAcrossScans) {
    for (const char* file :
         {"A/tree.mtl", "A/tree.obj", "A/tree.old.obj", "A/tree.png", "A/Boom.WAV", "A/boom.wav",
          "A/Zap.OGG", "A/Zap.ogg", "A/tree2", "A/tree3."}) {
        WriteFile(std::string("assets/") + file);
    }
    RunScan();
    // Looks an extension up by its lower-case key and returns the spelling stored for it. "(none)"
    // keeps a missing extension apart from an empty one, which is a real entry for files such as
    // tree2.
    const auto spelling = [](const wxString& key, const wxString& lower) {
        const wxString* found = assetRecords[key].extensions.Find(lower);
        return found == nullptr ? wxString("(none)") : *found;
    };
    // The two assets named "tree" share one record, so it collects mtl, obj and png. The file
    // tree.old.obj counts for A/tree.old instead.
    ASSERT_EQ(assetRecords["A/tree"].extensions.size(), 3u);
    EXPECT_EQ(spelling("A/tree", "mtl"), "mtl");
    EXPECT_EQ(spelling("A/tree", "png"), "png");
    EXPECT_EQ(spelling("A/tree", "PNG"), "(none)");  // keys are lower case
    EXPECT_EQ(spelling("A/Boom", "wav"), "WAV");
    // Capitals sort first, so Zap.OGG is met before Zap.ogg and its spelling is replaced.
    EXPECT_EQ(spelling("A/Zap", "ogg"), "ogg");  // one key for both spellings, the last stays
    EXPECT_EQ(assetRecords["A/Zap"].extensions.size(), 1u);
    EXPECT_EQ(spelling("A/tree2", ""), "");
    EXPECT_EQ(spelling("A/tree3", ""), "");
    // The stored paths are exactly the listed ones, with or without an extension.
    const std::vector<wxString> paths{
        "assets/A/Boom.WAV",     "assets/A/Zap.OGG",  "assets/A/boom.wav", "assets/A/tree.mtl",
        "assets/A/tree.old.obj", "assets/A/tree.png", "assets/A/tree2",    "assets/A/tree3."};
    // Ten files give eight assets, because the two Zap files join and tree.mtl joins tree.obj.
    // Each path is that of the asset's first file.
    ASSERT_EQ(idtopath.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(idtopath.Path(long(i) + 1), paths[i]);
    // Ids run from 1 to 8 here, and one on either side of that range gives an empty path.
    EXPECT_EQ(idtopath.Path(0), "");
    EXPECT_EQ(idtopath.Path(long(paths.size()) + 1), "");

    // Row 3 is still the first "tree", after Boom, Zap and boom, but tree.obj is now its only
    // file.
    std::remove("assets/A/tree.mtl");
    const ScanResult again = RunScan();
    EXPECT_EQ(again.recorder.rows[3].formats, "obj");  // the row shows the disk...
    EXPECT_EQ(spelling("A/tree", "mtl"), "mtl");       // ...the record keeps it
}

TEST_F(AssetScanTest, RefreshWithoutChangesGivesTheSameRowsAndIds) {
    for (const char* file : {"B/x.png", "A/y.wav", "A/y.ogg", "C/d/z.obj"}) {
        WriteFile(std::string("assets/") + file);
    }
    // Copies the paths out, since the next scan fills idtopath anew and the first scan's values
    // would be gone.
    const auto storedPaths = [] {
        std::vector<wxString> paths;
        for (long id = 1; id <= long(idtopath.size()); ++id) paths.push_back(idtopath.Path(id));
        return paths;
    };
    const ScanResult first = RunScan();
    const auto paths = storedPaths();
    const ScanResult second = RunScan();
    EXPECT_EQ(first.recorder.rows, second.recorder.rows);
    EXPECT_EQ(storedPaths(), paths);
    // The authors come sorted, although B was written first.
    EXPECT_EQ(first.recorder.authors, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(AssetScanTest, ResetsIdsEvenWhenAssetsIsMissing) {
    WriteFile("assets/A/x.png");
    RunScan();
    // The order matters: remove deletes a folder only when it is empty.
    std::remove("assets/A/x.png");
    std::remove("assets/A");
    std::remove("assets");
    // Ids from the first scan must still be there, or finding none after the failed scan would
    // prove nothing.
    ASSERT_FALSE(idtopath.empty());
    ScanResult result = RunScan();
    EXPECT_FALSE(result.opened);
    EXPECT_TRUE(idtopath.empty());

    WriteFile("assets", "a file, not a folder");
    // A plain file of that name fails to open just as a missing folder does, while the empty
    // folder made next opens and counts zero assets.
    EXPECT_FALSE(RunScan().opened);
    std::remove("assets");
    MakeFolders("assets");
    result = RunScan();
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.counts.total, 0);
    EXPECT_TRUE(m_log.Texts(wxLOG_Warning).empty());
}

// Once per author in a run: every filter edit is a scan.
TEST_F(AssetScanTest, WarnsOncePerAuthorWithSpaces) {
    WriteFile("assets/Some Author/a.wav");
    WriteFile("assets/Some Author/b.wav");
    WriteFile("assets/Plain/c.wav");
    const ScanResult result = RunScan();
    RunScan();
    // A new author must still be warned about after two scans, so one flag for the whole run would
    // not do.
    WriteFile("assets/New Author/d.wav");
    RunScan();
    EXPECT_EQ(m_log.Texts(wxLOG_Warning),
              (std::vector<std::string>{
                  "Author 'Some Author' will not be found when filtering because it contains "
                  "spaces.",
                  "Author 'New Author' will not be found when filtering because it contains "
                  "spaces."}));
    // This result is from the first scan, before New Author existed: a, b and c.
    EXPECT_EQ(result.counts.total, 3);
}

// Every filter edit is a scan: a warning about one file or folder, or about
// a name among the authors, comes once in a run, and again for a new one.
TEST_F(AssetScanTest, WarnsOncePerRunAboutOneFileOrFolder) {
    WriteFile("assets/A/b/x.png");
    WriteFile("assets/A/two\nlines.png");
    WriteFile("assets/line\nbreak/y.png");
    // The link's target is read from the folder that holds the link, so "b" means assets/A/b. The
    // name l2 sorts after b, so the real folder is listed first and the link is the one left out.
    ASSERT_EQ(symlink("b", "assets/A/l2"), 0);
    RunScan();
    RunScan();
    WriteFile("assets/A/new\nline.png");
    const ScanResult result = RunScan();
    // The warning about the author's name comes first although "A" sorts before it: the authors'
    // names are gathered before the files of any author.
    EXPECT_EQ(m_log.Texts(wxLOG_Warning),
              (std::vector<std::string>{
                  "'assets/line\nbreak' is left out of the catalogue because its name holds a "
                  "line break.",
                  "'assets/A/two\nlines.png' is left out of the catalogue because its name holds "
                  "a line break.",
                  "'assets/A/l2' is not listed: it leads to 'assets/A/b', which is listed "
                  "already.",
                  "'assets/A/new\nline.png' is left out of the catalogue because its name holds "
                  "a line break."}));
    EXPECT_EQ(result.counts.total, 1);
}

TEST_F(AssetScanTest, FiltersWhileFillingIncludingTheLastAsset) {
    WriteFile("assets/A/a.png");
    WriteFile("assets/A/a.obj");
    WriteFile("assets/B/b.obj");
    WriteFile("assets/C/c.wav");
    // The row of A/a is started with obj, and only its second format matches. Whether it stays can
    // therefore be settled only once all its formats are known.
    filterTokens.push_back("png");
    ScanResult result = RunScan();
    EXPECT_EQ(result.recorder.rows, (std::vector<RecordedAsset>{{1, "A", "a", "obj, png", "A/a"}}));
    EXPECT_EQ(result.counts.shown, 1);
    EXPECT_EQ(result.counts.total, 3);
    EXPECT_EQ(idtopath.size(), 3u);  // hidden assets keep their ids

    filterTokens[0] = "wav";  // only the last asset of the last author matches
    result = RunScan();
    EXPECT_EQ(result.recorder.rows, (std::vector<RecordedAsset>{{3, "C", "c", "wav", "C/c"}}));
    filterTokens[0] = "obj";  // the last asset fails
    result = RunScan();
    ASSERT_EQ(result.recorder.rows.size(), 2u);
    // C/c was started last and taken off again, which leaves B/b at the end.
    EXPECT_EQ(result.recorder.rows.back().key, "B/b");
    EXPECT_EQ(result.counts.shown, 2);
}

TEST_F(AssetScanTest, ProgressStaysBelowItsRange) {
    // Counting from 100 keeps the names at three digits, so they sort in the order of their
    // numbers.
    for (int i = 0; i < 45; ++i) WriteFile("assets/A/" + std::to_string(100 + i) + ".png");
    MakeFolders("assets/B");  // no files: the range must still be at least 1
    WriteFile("assets/C/x.png");
    const ScanResult result = RunScan();
    EXPECT_EQ(result.recorder.fileCounts, (std::vector<size_t>{45, 0, 1}));
    // Progress is told at every twentieth file of an author, starting from 0 for each: 0, 20 and
    // 40 of 45, none for the empty B, then 0 of 1.
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "A/100"}, {20, "A/120"}, {40, "A/140"}, {0, "C/x"}};
    EXPECT_EQ(result.recorder.progress, expected);
}

// The window shows the last author whatever the interval since its last
// update, so it must know which one is last.
TEST_F(AssetScanTest, TellsTheNumberOfAuthorsBeforeTheFirst) {
    WriteFile("assets/A/a.png");
    MakeFolders("assets/B");
    WriteFile("assets/C/c.png");
    const ScanResult result = RunScan();
    EXPECT_EQ(result.recorder.authorsFound, 3u);
    // The recorder notes how many authors had started when the count arrived, so 0 means that the
    // count came first.
    EXPECT_EQ(result.recorder.authorsStartedBeforeCount, 0u);
    EXPECT_EQ(result.recorder.authors.size(), 3u);
}

// Deletes every listed file right after the listing, before the grouping.
class VanishingRecorder : public ScanRecorder {
  public:
    // The author being listed is the last one started, so back() names the folder to delete.
    void AuthorListed(size_t fileCount) override {
        ScanRecorder::AuthorListed(fileCount);
        std::filesystem::remove_all("assets/" + authors.back());
    }
};

TEST_F(AssetScanTest, FilesThatVanishDuringTheScanAreListedAsFound) {
    WriteFile("assets/A/a.png");
    WriteFile("assets/A/a.wav");
    WriteFile("assets/B/b.png");
    VanishingRecorder recorder;
    ScanCounts counts;
    // RunScan makes a plain recorder of its own, so this test calls the scan directly.
    StartedListing listing;
    ASSERT_TRUE(ScanAssets(listing, recorder, counts));
    EXPECT_EQ(counts.total, 2);
    EXPECT_EQ(recorder.rows.size(), 2u);
    // Both extensions are recorded from the listing, though neither file exists any longer.
    EXPECT_EQ(assetRecords["A/a"].extensions.size(), 2u);
}

}  // namespace
