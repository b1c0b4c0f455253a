// Files under "assets" that are no sound and no picture the toolkit reads:
// video clips, textures that GStreamer takes for video, fonts, damaged files.
// Selecting any of them must leave the program up and answering.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/list_columns.h"
#include "harness/media_files.h"
#include "store/settings.h"
#include "support/frame_fixture.h"

namespace {

const char FONT_FILE[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string Cut(const std::string& bytes, size_t length) {
    return bytes.substr(0, std::min(length, bytes.size()));
}

class HostileMediaTest : public FrameTest {
  protected:
    // Selects every row in turn, letting each preview load and play a while,
    // then asks the window for a scan: it runs only if the program is up and
    // its event loop answers.
    void SelectEveryRowAndExpectAnAnswer(int pauseMs) {
        ASSERT_NE(Probe().Media(), nullptr) << "the media back end could not be created";
        const long rows = Probe().List()->GetItemCount();
        for (long row = 0; row < rows; ++row) {
            SCOPED_TRACE(RowTexts(row)[PATH_COLUMN]);
            ClickRow(row);
            PumpFor(pauseMs);
            ASSERT_EQ(Probe().List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), row);
        }
        ChooseMenu("File", "Refresh asset list");
        WaitForScans(2);
        EXPECT_EQ(Probe().List()->GetItemCount(), rows);
    }
};

// Clips as asset packs carry them, and textures and fonts that GStreamer's type
// detection turns into video streams.
TEST_F(HostileMediaTest, SelectingVideosTexturesAndFontsLeavesTheProgramUp) {
    ASSERT_TRUE(WriteEncodedVideo("assets/Clips/intro.webm", "vp8enc ! webmmux"));
    ASSERT_TRUE(WriteEncodedVideo("assets/Clips/cutscene.ogv", "theoraenc ! oggmux"));
    ASSERT_TRUE(WriteEncodedVideo("assets/Clips/trailer.mp4", "avenc_mpeg4 ! mp4mux"));
    MakeFolders("assets/Textures");
    WriteFile("assets/Textures/badge.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">"
              "<rect width=\"32\" height=\"32\" fill=\"red\"/></svg>\n");
    // Written by ImageMagick, as artists' tools write them.
    ASSERT_EQ(std::system("convert -size 32x32 gradient:red-blue assets/Textures/sky.hdr && "
                          "convert -size 32x32 gradient:red-blue assets/Textures/lava.exr && "
                          "convert -size 32x32 gradient:red-blue assets/Textures/moss.webp"),
              0);
    WriteFile("assets/Fonts/DejaVuSans.ttf", ReadFile(FONT_FILE));
    OpenFrame();
    ASSERT_EQ(Probe().List()->GetItemCount(), 8);
    SelectEveryRowAndExpectAnAnswer(1500);
}

// One file of every kind a real collection holds, whole, empty and cut short.
TEST_F(HostileMediaTest, SelectingOneFileOfEveryKindLeavesTheProgramUp) {
    WriteWav("assets/Mixed/beep.wav", 1.0);
    ASSERT_TRUE(WriteEncodedTone("assets/Mixed/wind.ogg", "vorbisenc ! oggmux", 1.0));
    ASSERT_TRUE(WriteEncodedTone("assets/Mixed/hit.flac", "flacenc", 1.0));
    ASSERT_TRUE(WriteEncodedTone("assets/Mixed/voice.opus", "opusenc ! oggmux", 1.0));
    ASSERT_TRUE(WriteEncodedTone("assets/Mixed/step.mp3", "lamemp3enc", 1.0));
    WriteTrackerModule("assets/Mixed/tune.mod");
    WriteMidi("assets/Mixed/song.mid");
    WritePng("assets/Mixed/grass.png", 32, 32);
    ASSERT_TRUE(WriteEncodedVideo("assets/Mixed/intro.webm", "vp8enc ! webmmux"));
    WriteFile("assets/Mixed/ship.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    WriteFile("assets/Mixed/ship_paint.mtl", "newmtl paint\nKd 1 0 0\n");
    WriteFile("assets/Mixed/tree.fbx",
              std::string("Kaydara FBX Binary  \0\x1a\0", 23) + "\xe8\x1c");
    WriteFile("assets/Mixed/rock.gltf", "{\"asset\":{\"version\":\"2.0\"}}\n");
    WriteFile("assets/Mixed/rock_packed.glb", std::string("glTF\2\0\0\0\x0c\0\0\0", 12));
    WriteFile("assets/Mixed/DejaVuSans.ttf", ReadFile(FONT_FILE));
    WriteFile("assets/Mixed/readme.txt", "Thanks for buying this pack.\n");
    WriteFile("assets/Mixed/license.md", "# License\n\nUse it in your games.\n");
    WriteFile("assets/Mixed/level.json", "{\"tiles\": [1, 2, 3]}\n");
    WriteFile("assets/Mixed/credits.xml", "<?xml version=\"1.0\"?><credits/>\n");
    WriteFile("assets/Mixed/de.po", "msgid \"Start\"\nmsgstr \"Los\"\n");
    // A GNU message catalogue: magic, revision 0, one string, both tables, no hash table.
    WriteFile("assets/Mixed/fr.mo",
              std::string("\xde\x12\x04\x95\0\0\0\0\1\0\0\0\x1c\0\0\0\x24\0\0\0\0\0\0\0\0\0\0\0"
                          "\5\0\0\0\x2c\0\0\0\3\0\0\0\x32\0\0\0Start\0Vas\0",
                          54));
    for (const char* ext : {"wav", "png", "ogg", "webm", "ttf"}) {
        WriteFile(std::string("assets/Mixed/empty_") + ext + "_file." + ext);
    }
    const std::vector<std::string> whole = {"beep.wav",   "wind.ogg",       "grass.png",
                                            "intro.webm", "DejaVuSans.ttf", "tune.mod"};
    for (const std::string& name : whole) {
        WriteFile("assets/Mixed/cut_" + name, Cut(ReadFile("assets/Mixed/" + name), 300));
    }
    OpenFrame();
    ASSERT_EQ(Probe().List()->GetItemCount(), 32);
    SelectEveryRowAndExpectAnAnswer(400);
}

// The toolkit creates whatever class the name finds and takes it for a back end.
TEST_F(HostileMediaTest, ABackEndNameOfAnotherClassGivesTheDefaultBackEndWithOneWarning) {
    WriteWav("assets/A/beep.wav", 3.0);
    // The toolkit's own back end would decode in this process.
    for (const char* name : {"wxMediaBackend", "wxFrame", "wxWMP10MediaBackend", "NoSuchClass",
                             "wxGStreamerMediaBackend"}) {
        SCOPED_TRACE(name);
        WriteFile(PREVIEW_BACKEND_FILE_NAME.utf8_string(), std::string(name) + "\n");
        m_log.Clear();
        OpenFrame();
        ASSERT_NE(Probe().Media(), nullptr);
        const std::vector<std::string> warnings = m_log.Texts(wxLOG_Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(std::string("\"") + name + "\""), std::string::npos)
            << warnings[0];
        ClickRow(0);
        EXPECT_TRUE(
            PumpUntil([this] { return Probe().Media()->GetState() == wxMEDIASTATE_PLAYING; }, 5000))
            << "the default back end did not play the sound";
        CloseFrame();
        ResetProgramState();
    }
}

}  // namespace
