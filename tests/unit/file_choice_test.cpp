#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/catalogue.h"
#include "catalogue/file_choice.h"
#include "catalogue/filter.h"
#include "harness/temp_folder.h"
#include "preview_shared/preview_kind.h"
#include "store/annotation_store.h"
#include "store/asset_record.h"
#include "store/settings.h"
#include "support/scan_recorder.h"

namespace {

ExtensionList Priorities(const wxString& text) {
    ExtensionList list;
    SplitTokens(text, TOKEN_SEPARATORS, list);
    return list;
}

// Scans a fixture and returns the id of the asset with `key`.
long IdOf(const std::string& key) {
    const ScanResult result = RunScan();
    for (const RecordedAsset& asset : result.recorder.rows) {
        if (asset.key == key) return asset.id;
    }
    ADD_FAILURE() << "no asset " << key;
    return -1;
}

class FileChoiceTest : public testing::Test {
  protected:
    FileChoiceTest() {
        assetRecords = AnnotationStore();
        filterTokens.clear();
    }
    TempWorkingFolder m_folder;
};

TEST_F(FileChoiceTest, FirstExistingFileInPriorityOrder) {
    WriteFile("assets/Some Author/Space pack/laser.wav");
    WriteFile("assets/Some Author/Space pack/laser.ogg");
    WriteFile("assets/Some Author/Space pack/laser.mp3");
    const long id = IdOf("Some Author/Space pack/laser");
    EXPECT_EQ(AssetPathFromId(id), "Some Author/Space pack/laser");
    const std::string folder = "assets/Some Author/Space pack/";
    struct Case {
        wxString list;
        std::string chosen;
    };
    const Case cases[] = {
        {DEFAULT_PREVIEW_PRIORITIES, folder + "laser.ogg"},
        {DEFAULT_COPY_PRIORITIES, folder + "laser.ogg"},
        {"wav ogg", folder + "laser.wav"},
        {"png", folder + "laser.mp3"},  // nothing matches: the stored first file
        {"", folder + "laser.mp3"},
        {"WAV", folder + "laser.wav"},       // lists are lower-cased when read
        {".wav ogg", folder + "laser.ogg"},  // an entry with a period never matches
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseAssetFile(id, Priorities(c.list)).utf8_string(), c.chosen) << c.list;
    }
    // A deleted first choice gives way to the next existing one, without a rescan.
    std::remove((folder + "laser.ogg").c_str());
    EXPECT_EQ(ChooseAssetFile(id, Priorities(DEFAULT_PREVIEW_PRIORITIES)).utf8_string(),
              folder + "laser.mp3");
    // With every file gone, the stored path is returned all the same.
    std::remove((folder + "laser.mp3").c_str());
    std::remove((folder + "laser.wav").c_str());
    EXPECT_EQ(ChooseAssetFile(id, Priorities("ogg wav")).utf8_string(), folder + "laser.mp3");
}

TEST_F(FileChoiceTest, ExtensionsKeepTheirSpellingOnDisk) {
    WriteFile("assets/A/Boom.WAV");
    const long id = IdOf("A/Boom");
    EXPECT_EQ(ChooseAssetFile(id, Priorities("ogg wav")), "assets/A/Boom.WAV");
}

TEST_F(FileChoiceTest, ModelOnlyAndFilesWithoutExtension) {
    WriteFile("assets/A/ship.obj");
    WriteFile("assets/A/tree");
    WriteFile("assets/A/tree.png");
    EXPECT_EQ(ChooseAssetFile(IdOf("A/ship"), Priorities(DEFAULT_PREVIEW_PRIORITIES)),
              "assets/A/ship.obj");
    const long tree = IdOf("A/tree");
    // An empty entry matches only the file without extension.
    EXPECT_EQ(ChooseAssetFile(tree, Priorities("obj, png")), "assets/A/tree");
    EXPECT_EQ(ChooseAssetFile(tree, Priorities("png")), "assets/A/tree.png");
}

// With no priority naming a file, the preview takes the best kind it can
// show, the first of that kind in listed order, and only files that exist.
TEST_F(FileChoiceTest, PreviewTakesTheBestKindItCanShow) {
    const PreviewRank rank = [](const wxString& extension) {
        const PreviewKind kind = PreviewKindOfExtension(extension.utf8_string());
        return kind == PreviewKind::NONE ? -1 : static_cast<int>(kind);
    };
    struct Case {
        std::vector<std::string> files;
        std::string priorities;
        std::string chosen;
    } cases[] = {
        {{"A/x.mtl", "A/x.wav"}, "png", "assets/A/x.wav"},
        {{"A/x.mp3", "A/x.ogv", "A/x.txt"}, "", "assets/A/x.ogv"},
        {{"A/x.ogg", "A/x.jpg", "A/x.wav"}, "", "assets/A/x.jpg"},
        {{"A/x.aiff", "A/x.wav"}, "", "assets/A/x.aiff"},   // one kind: the first listed
        {{"A/x.PNG", "A/x.wav"}, "wav", "assets/A/x.wav"},  // a priority that leads to a file wins
        {{"A/x.ttf", "A/x.wav"}, "", "assets/A/x.wav"},
        {{"A/x.mtl", "A/x.woff2"}, "", "assets/A/x.woff2"},
        {{"A/x.mtl", "A/x.obj"}, "", "assets/A/x.obj"},  // a model, not its material library
        {{"A/x.fbx", "A/x.png", "A/x.wav"}, "", "assets/A/x.png"},  // a picture, then a model
        {{"A/x.fbx", "A/x.ogv", "A/x.wav"}, "", "assets/A/x.fbx"},
        {{"A/x.glb", "A/x.wav"}, "", "assets/A/x.glb"},
        {{"A/x.mtl", "A/x.txt"}, "", "assets/A/x.mtl"},  // nothing to show: the stored path
    };
    for (const Case& c : cases) {
        TempWorkingFolder folder;
        assetRecords = AnnotationStore();
        for (const std::string& file : c.files) WriteFile("assets/" + file);
        const long id = IdOf("A/x");
        EXPECT_EQ(ChoosePreviewFile(id, Priorities(c.priorities), rank).utf8_string(), c.chosen)
            << c.files[0];
    }
    // A deleted file of the best kind gives way to the next that exists.
    TempWorkingFolder folder;
    assetRecords = AnnotationStore();
    for (const char* file : {"assets/A/x.png", "assets/A/x.tga", "assets/A/x.wav"}) WriteFile(file);
    const long id = IdOf("A/x");
    std::remove("assets/A/x.png");
    EXPECT_EQ(ChoosePreviewFile(id, Priorities(""), rank), "assets/A/x.tga");
}

// When the chosen file shows nothing, the asset's file of each other kind
// is tried, best kind first, one of each.
TEST_F(FileChoiceTest, FallbacksAreTheFirstFileOfEachOtherKind) {
    const PreviewRank rank = [](const wxString& extension) {
        static const std::map<wxString, int> ranks = {{"svg", 0}, {"png", 0}, {"obj", 1},
                                                      {"wav", 3}, {"ttf", 4}, {"woff", 4}};
        const auto found = ranks.find(extension);
        return found == ranks.end() ? -1 : found->second;
    };
    for (const char* file : {"assets/A/x.svg", "assets/A/x.png", "assets/A/x.eot",
                             "assets/A/x.woff", "assets/A/x.ttf", "assets/A/x.wav"}) {
        WriteFile(file);
    }
    const long id = IdOf("A/x");
    const std::vector<wxString> fallbacks = PreviewFallbacks(id, "assets/A/x.svg", rank);
    ASSERT_EQ(fallbacks.size(), 2u);
    EXPECT_EQ(fallbacks[0], "assets/A/x.wav");
    EXPECT_EQ(fallbacks[1], "assets/A/x.ttf");  // of the fonts, the first listed
    EXPECT_EQ(PreviewFallbacks(id, "assets/A/x.wav", rank),
              (std::vector<wxString>{"assets/A/x.png", "assets/A/x.ttf"}));
}

TEST_F(FileChoiceTest, PathFromIdKeepsInnerPeriods) {
    WriteFile("assets/A/B/laser.1.wav");
    const long id = IdOf("A/B/laser.1");
    EXPECT_EQ(AssetPathFromId(id), "A/B/laser.1");
    // An id the last scan did not hand out adds nothing to the catalogue.
    const size_t known = idtopath.size();
    EXPECT_EQ(ChooseAssetFile(999, Priorities("wav")), "");
    EXPECT_EQ(idtopath.size(), known);
}

}  // namespace
