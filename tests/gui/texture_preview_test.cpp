#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "catalogue/list_columns.h"
#include "harness/media_files.h"
#include "harness/texture_files.h"
#include "preview_client/preview_process.h"
#include "support/frame_fixture.h"

namespace {

// One fixture per texture format: a top half and a bottom half of two
// colours, so that a picture shown upside down or from the wrong face fails.
struct TextureCase {
    std::string file;
    std::string convertArguments;  // ImageMagick's; empty when our own writer made it
    wxColour top, bottom;
    int topAlpha;  // -1: opaque, no alpha expected
    wxSize size;
};

const wxColour RED(255, 0, 0), LIME(0, 255, 0), BLUE(0, 0, 255), YELLOW(255, 255, 0),
    CYAN(0, 255, 255), MAGENTA(255, 0, 255);

std::string Halves(const std::string& top, const std::string& bottom) {
    return "-size 64x32 xc:'" + top + "' -size 64x32 xc:'" + bottom + "' -append +repage ";
}

const std::vector<TextureCase>& Cases() {
    static const std::vector<TextureCase> cases = {
        {"bc1.dds",
         Halves("red", "blue") + "-define dds:compression=dxt1 -define dds:mipmaps=3",
         RED,
         BLUE,
         -1,
         {64, 64}},
        {"bc3.dds",
         Halves("#ffff0080", "cyan") + "-define dds:compression=dxt5",
         YELLOW,
         CYAN,
         128,
         {64, 64}},
        {"bc7.dds", "", MAGENTA, LIME, 255, {64, 64}},
        {"cube.dds", "", BLUE, RED, 255, {64, 64}},
        {"layers.psd", Halves("lime", "magenta"), LIME, MAGENTA, -1, {64, 64}},
        {"large.psb", Halves("red", "lime") + "PSB:", RED, LIME, -1, {64, 64}},
        {"lava.exr", Halves("red", "blue"), RED, BLUE, -1, {64, 64}},
        {"sky.hdr", Halves("lime", "red"), LIME, RED, -1, {64, 64}},
        {"moss.webp",
         Halves("#00ffff80", "blue") + "-define webp:lossless=true",
         CYAN,
         BLUE,
         128,
         {64, 64}},
        {"spin.webp",
         "-delay 10 \\( " + Halves("yellow", "red") +
             "\\) \\( -size 64x64 xc:blue \\) -loop 0 -define webp:lossless=true",
         YELLOW,
         RED,
         255,
         {64, 64}},
        {"badge.svg", "", RED, BLUE, 255, {64, 64}},
        {"sizeless.svg", "", CYAN, YELLOW, 255, {512, 256}},
    };
    return cases;
}

void WriteCase(const TextureCase& texture) {
    const std::string path = "assets/Textures/" + texture.file;
    if (!texture.convertArguments.empty()) {
        // "PSB:" names the output format and goes before the file name.
        std::string arguments = texture.convertArguments;
        std::string prefix;
        if (arguments.size() >= 4 && arguments.compare(arguments.size() - 4, 4, "PSB:") == 0) {
            prefix = "PSB:";
            arguments.erase(arguments.size() - 4);
        }
        const std::string command = "convert " + arguments + " " + prefix + path;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    } else if (texture.file == "bc7.dds") {
        WriteBc7Dds(path, 64, 64, {255, 0, 255, 255}, {0, 255, 0, 255});
    } else if (texture.file == "cube.dds") {
        WriteCubeMapDds(path, 64, {0, 0, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255});
    } else if (texture.file == "badge.svg") {
        WriteFile(path,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                  "<rect width=\"64\" height=\"32\" fill=\"#ff0000\"/>"
                  "<rect y=\"32\" width=\"64\" height=\"32\" fill=\"#0000ff\"/></svg>\n");
    } else if (texture.file == "sizeless.svg") {
        WriteFile(path,
                  "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                  "viewBox=\"0 0 2 1\"><rect width=\"2\" height=\"0.5\" fill=\"#00ffff\"/>"
                  "<rect y=\"0.5\" width=\"2\" height=\"0.5\" fill=\"#ffff00\"/></svg>\n");
    }
}

// The screen as the X server holds it, grabbed by ImageMagick's "import".
wxImage GrabScreen() {
    PumpFor(100);  // the toolkit paints on its own clock
    if (std::system("import -window root screen.png") != 0) return wxImage();
    wxImage screen("screen.png", wxBITMAP_TYPE_PNG);
    std::remove("screen.png");
    return screen;
}

// What the screen shows at a point of a window.
wxColour ColourAt(const wxImage& screen, wxWindow* window, wxPoint point) {
    const wxPoint at = window->ClientToScreen(point);
    if (!screen.IsOk() || !wxRect(screen.GetSize()).Contains(at)) return wxColour();
    return wxColour(screen.GetRed(at.x, at.y), screen.GetGreen(at.x, at.y),
                    screen.GetBlue(at.x, at.y));
}

::testing::AssertionResult Near(const wxColour& expected, const wxColour& seen) {
    const int tolerance = 8;
    if (std::abs(expected.Red() - seen.Red()) <= tolerance &&
        std::abs(expected.Green() - seen.Green()) <= tolerance &&
        std::abs(expected.Blue() - seen.Blue()) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected " << expected.GetAsString(wxC2S_CSS_SYNTAX)
                                         << ", seen " << seen.GetAsString(wxC2S_CSS_SYNTAX);
}

class TexturePreviewTest : public FrameTest {};

TEST_F(TexturePreviewTest, EveryTextureFormatShowsItsColoursInBothPanes) {
    MakeFolders("assets/Textures");
    for (const TextureCase& texture : Cases()) WriteCase(texture);
    OpenFrame();
    ASSERT_EQ(Probe().List()->GetItemCount(), static_cast<int>(Cases().size()));

    for (const TextureCase& texture : Cases()) {
        SCOPED_TRACE(texture.file);
        const std::string asset = "Textures/" + texture.file.substr(0, texture.file.find('.'));
        long row = 0;
        while (row < Probe().List()->GetItemCount() && RowTexts(row)[PATH_COLUMN] != asset) ++row;
        ClickRow(row);
        const wxImage& full = Probe().FullBitmap()->GetImage();
        ASSERT_TRUE(full.IsOk()) << "not shown as a picture";
        EXPECT_EQ(full.GetSize(), texture.size);
        EXPECT_FALSE(Probe().PlayButton()->IsEnabled());
        const int w = full.GetWidth(), h = full.GetHeight();
        if (texture.topAlpha >= 0) {
            ASSERT_TRUE(full.HasAlpha());
            EXPECT_NEAR(full.GetAlpha(w / 2, h / 4), texture.topAlpha, 8);
        }
        // The opaque halves as the screen shows them; the top half only
        // where it is opaque, since a translucent one is blended.
        wxGenericStaticBitmap* thumb = Probe().ThumbBitmap();
        const wxSize thumbSize = thumb->GetBitmap().GetSize();
        const wxImage screen = GrabScreen();
        wxWindow* fullView = Probe().FullBitmap();
        EXPECT_TRUE(Near(texture.bottom, ColourAt(screen, fullView, {w / 2, 3 * h / 4})));
        EXPECT_TRUE(
            Near(texture.bottom, ColourAt(screen, thumb, {thumbSize.x / 2, 3 * thumbSize.y / 4})));
        if (texture.topAlpha < 0 || texture.topAlpha == 255) {
            EXPECT_TRUE(Near(texture.top, ColourAt(screen, fullView, {w / 2, h / 4})));
            EXPECT_TRUE(
                Near(texture.top, ColourAt(screen, thumb, {thumbSize.x / 2, thumbSize.y / 4})));
        }
    }
}

// Without the texture package, a DDS shows nothing (not the sound picture),
// the program says once what the package would show, and other pictures show.
// A 24-pixel icon's thumbnail is drawn at the pane's size, not enlarged:
// its hairline stays a thin dark line instead of a broad pale band.
TEST_F(TexturePreviewTest, ASmallSvgIconIsDrawnAtThePanesSize) {
    MakeFolders("assets/Icons");
    WriteFile("assets/Icons/rule.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">"
              "<rect width=\"24\" height=\"24\" fill=\"#ffffff\"/>"
              "<rect y=\"11.9\" width=\"24\" height=\"0.2\" fill=\"#000000\"/></svg>\n");
    OpenFrame();
    ClickRow(0);
    ASSERT_TRUE(PumpUntil([this] { return Probe().ThumbBitmap()->GetBitmap().IsOk(); }));
    const wxImage thumb = Probe().ThumbBitmap()->GetBitmap().ConvertToImage();
    const wxSize pane = Probe().ThumbPanel()->GetClientSize();
    ASSERT_EQ(thumb.GetWidth(), std::min(pane.x, pane.y));
    int darkest = 255, shaded = 0;
    const int x = thumb.GetWidth() / 2;
    for (int y = 0; y < thumb.GetHeight(); ++y) {
        darkest = std::min(darkest, static_cast<int>(thumb.GetRed(x, y)));
        if (thumb.GetRed(x, y) < 250) ++shaded;
    }
    EXPECT_LT(darkest, 160) << "the line is pale";
    EXPECT_LE(shaded, 4) << "the line is a band";
}

TEST_F(TexturePreviewTest, WithoutTheTexturePackageTexturesAreNamedOnce) {
    MakeFolders("assets/Tex");
    WriteBc7Dds("assets/Tex/a.dds", 16, 16, {255, 0, 0, 255}, {0, 0, 255, 255});
    WriteBc7Dds("assets/Tex/b.dds", 16, 16, {255, 0, 0, 255}, {0, 0, 255, 255});
    WritePng("assets/Tex/c.png", 24, 24);
    // The preview program alone, without the plug-in beside it.
    MakeFolders("bare");
    const std::string bare = m_folder.Path() + "/bare/" + PREVIEW_PROGRAM_NAME;
    std::filesystem::copy_file(PreviewProgramPath(), bare);
    SubstitutePreviewProgram(bare);
    OpenFrame();
    for (long row : {0L, 1L}) {
        ClickRow(row);
        EXPECT_EQ(Probe().FullBitmap()->GetShownSize(), wxSize());
        EXPECT_FALSE(Probe().PlayButton()->IsEnabled()) << "taken for a sound";
    }
    ClickRow(2);
    EXPECT_EQ(Probe().FullBitmap()->GetShownSize(), wxSize(24, 24));
    SubstitutePreviewProgram("");
    const std::vector<std::string> warnings = m_log.Texts(wxLOG_Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("DDS"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("\"brindlemark-textures\""), std::string::npos) << warnings[0];
}

// A file on which the texture library's reader crashes (found by fuzzing):
// only the preview process ends, and the file shows nothing.
TEST_F(TexturePreviewTest, AReaderCrashingOnAFileLeavesTheProgramUp) {
    MakeFolders("assets/Bad");
    WriteFile(
        "assets/Bad/broken.dds",
        ReadFile(BRINDLEMARK_SOURCE_DIR "/tests/fuzz/corpus/image_handlers/divides-by-zero.dds"));
    WriteBc7Dds("assets/Bad/whole.dds", 16, 16, {255, 0, 0, 255}, {0, 0, 255, 255});
    OpenFrame();
    ClickRow(0);
    EXPECT_EQ(Probe().FullBitmap()->GetShownSize(), wxSize());
    EXPECT_FALSE(Probe().PlayButton()->IsEnabled());
    ClickRow(1);
    EXPECT_EQ(Probe().FullBitmap()->GetShownSize(), wxSize(16, 16));
}

// A preview process ended from outside between two files (by the system,
// say) is replaced for the next file, which shows.
TEST_F(TexturePreviewTest, APreviewProcessEndedBetweenFilesIsReplaced) {
    MakeFolders("assets/Tex");
    WriteBc7Dds("assets/Tex/first.dds", 16, 16, {255, 0, 0, 255}, {0, 0, 255, 255});
    WriteBc7Dds("assets/Tex/second.dds", 8, 8, {255, 0, 0, 255}, {0, 0, 255, 255});
    OpenFrame();
    ClickRow(0);
    ASSERT_EQ(Probe().FullBitmap()->GetShownSize(), wxSize(16, 16));
    // By process name (cut to 15 characters), so the shell that runs pkill,
    // whose command line names the process too, is not matched.
    const std::string killProcess =
        "pkill -KILL -P " + std::to_string(getpid()) + " '^brindlemark-pre'";
    ASSERT_EQ(std::system(killProcess.c_str()), 0) << "no preview process to end";
    PumpFor(200);
    ClickRow(1);
    EXPECT_EQ(Probe().FullBitmap()->GetShownSize(), wxSize(8, 8));
}

// A file on which the library's reader spins (found by fuzzing): moving on
// ends the preview process, and the next texture shows within a second or so.
TEST_F(TexturePreviewTest, AReaderStuckOnAFileIsEndedWhenTheUserMovesOn) {
    MakeFolders("assets/Bad");
    WriteFile("assets/Bad/spins.dds",
              ReadFile(BRINDLEMARK_SOURCE_DIR "/tests/gui/fixtures/dds-reader-spins.dds"));
    WriteBc7Dds("assets/Bad/whole.dds", 16, 16, {255, 0, 0, 255}, {0, 0, 255, 255});
    OpenFrame();
    Probe().List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    PumpFor(1000);
    EXPECT_TRUE(Probe().PreviewPending()) << "the reader did not spin on the file";
    const long long start = NowMs();
    ClickRow(1);
    EXPECT_EQ(Probe().FullBitmap()->GetShownSize(), wxSize(16, 16));
    EXPECT_LT(NowMs() - start, 5000 * TestTimeScale());
}

// Arrowing past a big texture: the window answers at once, and the big
// picture, superseded while it decodes, never shows.
TEST_F(TexturePreviewTest, ABigTextureSupersededAtOnceNeverAppears) {
    WritePng("assets/Big/huge.png", 4096, 4096);
    WritePng("assets/Big/small.png", 48, 32);
    OpenFrame();
    wxListCtrl* list = Probe().List();
    ASSERT_EQ(RowTexts(0)[PATH_COLUMN], "Big/huge");

    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(Probe().PreviewPending()) << "the handler waited for the whole decode";
    EXPECT_FALSE(Probe().FullBitmap()->GetImage().IsOk());
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    bool bigShown = false;
    auto watch = [&] {
        const wxBitmap thumb = Probe().ThumbBitmap()->GetBitmap();
        const bool squareThumb = thumb.IsOk() && thumb.GetWidth() == thumb.GetHeight();
        bigShown =
            bigShown || squareThumb || Probe().FullBitmap()->GetShownSize() == wxSize(4096, 4096);
        return false;
    };
    ASSERT_TRUE(PumpUntil([&] { return watch() || !Probe().PreviewPending(); }, 20000));
    PumpUntil(watch, 1000);
    EXPECT_FALSE(bigShown);
    EXPECT_EQ(Probe().FullBitmap()->GetShownSize(), wxSize(48, 32));
    EXPECT_TRUE(Probe().ThumbBitmap()->GetBitmap().IsOk());
}

}  // namespace
