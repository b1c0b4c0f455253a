// A font shows what it is: "Aa" drawn in it in the thumbnail pane and a
// specimen in the full pane, as pictures; nothing plays. A font that cannot
// be read shows nothing.
#include <cstdint>
#include <string>

#include "catalogue/list_columns.h"
#include "support/frame_fixture.h"

namespace {

const char DEJA_VU_SANS[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Symbols alone, from fonts-font-awesome.
const char FONT_AWESOME[] = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

std::uint32_t Be(const std::string& bytes, std::size_t offset, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i));
    }
    return value;
}

// A TrueType font as many fonts of one script are: no letter the specimen
// draws, and a blank missing-glyph shape. Made from `font` by hiding its
// character map and the glyph names FreeType would make one of, and by
// emptying its glyph 0.
std::string WithoutLettersAndBlankMissingGlyph(std::string font) {
    std::size_t loca = 0, locaFormat = 0;
    for (std::uint32_t i = 0; i < Be(font, 4, 2); ++i) {
        const std::size_t entry = 12 + 16 * i;
        const std::uint32_t offset = Be(font, entry + 8, 4);
        if (font.compare(entry, 4, "cmap") == 0) font.replace(entry, 4, "xmap");
        if (font.compare(entry, 4, "post") == 0) font.replace(entry, 4, "xost");
        if (font.compare(entry, 4, "loca") == 0) loca = offset;
        if (font.compare(entry, 4, "head") == 0) locaFormat = Be(font, offset + 50, 2);
    }
    // Glyph 1 starts where glyph 0 does: glyph 0 has no outline.
    const std::size_t width = locaFormat == 1 ? 4 : 2;
    font.replace(loca + width, width, font.substr(loca, width));
    return font;
}

// Where a picture holds ink (dark pixels) and paper (light ones).
struct InkSurvey {
    long dark = 0;
    long light = 0;
    wxRect inkBox;     // around every dark pixel
    int inkBands = 0;  // runs of rows with ink, separated by rows without
};

InkSurvey Survey(const wxImage& image) {
    InkSurvey survey;
    bool previousRowInked = false;
    for (int y = 0; y < image.GetHeight(); ++y) {
        bool rowInked = false;
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int grey = (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3;
            if (grey < 96) {
                ++survey.dark;
                rowInked = true;
                survey.inkBox = survey.inkBox.IsEmpty() ? wxRect(x, y, 1, 1)
                                                        : survey.inkBox.Union(wxRect(x, y, 1, 1));
            } else if (grey > 200) {
                ++survey.light;
            }
        }
        if (rowInked && !previousRowInked) ++survey.inkBands;
        previousRowInked = rowInked;
    }
    return survey;
}

class FontPreviewTest : public FrameTest {
  protected:
    void Select(const std::string& asset) {
        long row = 0;
        while (row < Probe().List()->GetItemCount() && RowTexts(row)[PATH_COLUMN] != asset) ++row;
        ASSERT_LT(row, Probe().List()->GetItemCount()) << asset << " is not listed";
        ClickRow(row);
    }
    void ExpectNothingPlays() {
        EXPECT_FALSE(Probe().PlayButton()->IsEnabled());
        EXPECT_FALSE(Probe().StopButton()->IsEnabled());
        ASSERT_NE(Probe().Media(), nullptr);
        PumpFor(500);
        EXPECT_NE(Probe().Media()->GetState(), wxMEDIASTATE_PLAYING);
    }
};

// Both fonts show ink on paper: the one without letters as boxes, in the
// thumbnail too.
TEST_F(FontPreviewTest, FontsShowAaAndASpecimenAndADamagedOneNothing) {
    WriteFile("assets/A/letters.ttf", ReadFile(DEJA_VU_SANS));
    WriteFile("assets/A/script.ttf", WithoutLettersAndBlankMissingGlyph(ReadFile(DEJA_VU_SANS)));
    // A WOFF header and then junk, as a download cut short.
    WriteFile("assets/B/damaged.woff", std::string("wOFF\0\1\0\0", 8) + std::string(200, '\x5a'));
    OpenFrame();
    ASSERT_EQ(Probe().List()->GetItemCount(), 3);

    for (const char* font : {"A/letters", "A/script"}) {
        SCOPED_TRACE(font);
        Select(font);
        ASSERT_TRUE(PumpUntil([this] { return !Probe().PreviewPending(); }, 5000));
        const wxBitmap thumbBitmap = Probe().ThumbBitmap()->GetBitmap();
        ASSERT_TRUE(thumbBitmap.IsOk()) << "no thumbnail";
        const wxImage thumb = thumbBitmap.ConvertToImage();
        const wxSize pane = Probe().ThumbPanel()->GetClientSize();
        EXPECT_EQ(thumb.GetSize(), pane) << "the thumbnail is not drawn for the pane";
        const InkSurvey aa = Survey(thumb);
        EXPECT_GT(aa.dark, 0) << "no ink in the thumbnail";
        EXPECT_GT(aa.light, aa.dark) << "no paper around the letters";
        // Fitted: "Aa" fills much of the pane, across or down, and sits in its middle.
        EXPECT_TRUE(aa.inkBox.width > pane.x / 2 || aa.inkBox.height > pane.y / 2)
            << "ink of " << aa.inkBox.width << " by " << aa.inkBox.height;
        const wxPoint middle(aa.inkBox.x + aa.inkBox.width / 2, aa.inkBox.y + aa.inkBox.height / 2);
        EXPECT_NEAR(middle.x, pane.x / 2, pane.x / 8 + 2);
        EXPECT_NEAR(middle.y, pane.y / 2, pane.y / 8 + 2);

        const wxImage& full = Probe().FullBitmap()->GetImage();
        ASSERT_TRUE(full.IsOk()) << "no specimen";
        const InkSurvey specimen = Survey(full);
        // The names, capitals, small letters, digits and the pangram at five sizes.
        EXPECT_GE(specimen.inkBands, 9);
        EXPECT_GT(specimen.light, specimen.dark);
        EXPECT_GT(full.GetHeight(), 300);
        ExpectNothingPlays();
    }

    Select("B/damaged");
    PumpFor(300);
    EXPECT_FALSE(Probe().PreviewPending());
    EXPECT_EQ(Probe().FullBitmap()->GetShownSize(), wxSize());
    EXPECT_FALSE(Probe().ThumbBitmap()->GetBitmap().IsOk());
    ExpectNothingPlays();

    // The window and the preview process live on.
    Select("A/letters");
    EXPECT_TRUE(PumpUntil([this] { return Probe().FullBitmap()->GetImage().IsOk(); }, 5000));
}

// A web-font kit: its SVG font draws nothing, so the asset shows its TTF,
// the next kind of file it has, with the font's facts.
TEST_F(FontPreviewTest, AWebFontKitShowsItsFontWhenItsSvgDrawsNothing) {
    WriteFile("assets/Kit/icons-webfont.svg",
              "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><defs>"
              "<font id=\"icons\" horiz-adv-x=\"1000\"><font-face font-family=\"Icons\"/>"
              "<glyph unicode=\"a\" d=\"M0 0h1000v1000h-1000z\"/></font></defs></svg>\n");
    WriteFile("assets/Kit/icons-webfont.ttf", ReadFile(DEJA_VU_SANS));
    OpenFrame();
    Select("Kit/icons-webfont");
    ASSERT_TRUE(PumpUntil([this] { return Probe().FullFacts()->IsShown(); }, 5000))
        << "the kit shows nothing";
    EXPECT_EQ(Probe().FullFacts()->GetLabel().utf8_string(),
              "DejaVu Sans Book \u00B7 6,253 glyphs");
    ASSERT_TRUE(Probe().ThumbBitmap()->GetBitmap().IsOk());
    EXPECT_GT(Survey(Probe().ThumbBitmap()->GetBitmap().ConvertToImage()).dark, 0);
}

// A symbol font has no letters: it shows its own symbols, in both panes,
// and its names in the line of facts.
TEST_F(FontPreviewTest, AFontWithoutLettersShowsItsOwnCharacters) {
    WriteFile("assets/Icons/awesome.ttf", ReadFile(FONT_AWESOME));
    OpenFrame();
    Select("Icons/awesome");
    ASSERT_TRUE(PumpUntil([this] { return Probe().FullFacts()->IsShown(); }, 5000));
    EXPECT_EQ(Probe().FullFacts()->GetLabel().utf8_string().rfind("FontAwesome Regular \u00B7 ", 0),
              0u);
    const InkSurvey thumb = Survey(Probe().ThumbBitmap()->GetBitmap().ConvertToImage());
    EXPECT_GT(thumb.dark, 100) << "no symbols in the thumbnail";
    const InkSurvey specimen = Survey(Probe().FullBitmap()->GetImage());
    // Three lines of its symbols and five sizes; no line of names, which it
    // has no letters for, nor of the alphabet, in boxes.
    EXPECT_EQ(specimen.inkBands, 8);
}

}  // namespace
