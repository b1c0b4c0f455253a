// Each kind of file tells what it is in a line under the full pane, read
// from its headers or its decode in the preview process.
#include <wx/image.h>

#include <string>

#include "harness/media_files.h"
#include "harness/texture_files.h"
#include "support/frame_fixture.h"

namespace {

using FileFactsTest = FrameTest;

// A picture with a colour and an alpha channel of 8 bits each.
void WritePngWithAlpha(const std::string& path, int width, int height) {
    wxImage image(width, height);
    image.InitAlpha();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.SetAlpha(x, y, static_cast<unsigned char>(x * 4));
    }
    image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

TEST_F(FileFactsTest, EveryKindShowsItsFactsUnderTheFullPane) {
    WriteFile("assets/Picture/sprite.png");  // makes the folders
    WritePngWithAlpha("assets/Picture/sprite.png", 64, 32);
    WriteFile("assets/Texture/rock.dds");
    WriteBc7Dds("assets/Texture/rock.dds", 2048, 2048, {200, 100, 50, 255}, {50, 100, 200, 255},
                12);
    // A loop from 0.2 s to 1.3 s, both ends played.
    WriteLoopedWav("assets/Sound/hum.wav", 1.5, 4410, 28664);
    ASSERT_TRUE(WriteEncodedVideo("assets/Video/intro.ogv", "theoraenc ! oggmux", 2));
    WriteFile("assets/Font/DejaVuSans.ttf",
              ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    const struct {
        const char* asset;
        const char* facts;
    } kinds[] = {
        {"Picture/sprite", "64 \u00D7 32 \u00B7 PNG 8-bit RGBA \u00B7 alpha"},
        {"Texture/rock", "2048 \u00D7 2048 \u00B7 DDS BC7 \u00B7 alpha \u00B7 12 mip levels"},
        {"Sound/hum",
         "0:01.5 \u00B7 22.05 kHz \u00B7 mono \u00B7 16-bit \u00B7 PCM \u00B7 loop "
         "0:00.2\u20130:01.3"},
        {"Video/intro", "64 \u00D7 48 \u00B7 0:02.0 \u00B7 30 fps \u00B7 Theora \u00B7 no sound"},
        {"Font/DejaVuSans", "DejaVu Sans Book \u00B7 6,253 glyphs"},
    };
    OpenFrame();
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.asset);
        ClickRow(RowOf(kind.asset));
        wxStaticText* facts = Probe().FullFacts();
        EXPECT_TRUE(PumpUntil([facts] { return facts->IsShown(); }, 10000));
        EXPECT_EQ(facts->GetLabel().utf8_string(), kind.facts);
    }
    // Again, its frame now from the shared thumbnail cache: the same facts.
    ClickRow(RowOf("Video/intro"));
    wxStaticText* facts = Probe().FullFacts();
    EXPECT_TRUE(PumpUntil([facts] { return facts->IsShown(); }, 10000));
    EXPECT_EQ(facts->GetLabel().utf8_string(), kinds[3].facts);
    EXPECT_TRUE(m_log.Texts(wxLOG_Warning).empty());
}

}  // namespace
