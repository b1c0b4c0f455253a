// A sound's thumbnail is its waveform and a video's a frame of it, drawn by
// the preview process while the media control plays the file as before.
#include <string>
#include <vector>

#include "catalogue/list_columns.h"
#include "harness/media_files.h"
#include "preview_shared/thumbnail_fit.h"
#include "support/frame_fixture.h"

namespace {

class MediaThumbnailTest : public FrameTest {
  protected:
    // An empty pane gives an invalid image, which is what the waiting code below tests for.
    wxImage Thumbnail() const {
        const wxBitmap& shown = Probe().ThumbBitmap()->GetBitmap();
        return shown.IsOk() ? shown.ConvertToImage() : wxImage();
    }
    // Selects `row` and waits for its thumbnail, which comes after the sound.
    void SelectAndAwaitThumbnail(long row) {
        ClickRow(row);
        // A failed ASSERT leaves only this helper, not the test that called it; a caller that must
        // stop has to ask HasFatalFailure.
        ASSERT_TRUE(PumpUntil([this] { return Thumbnail().IsOk(); }, 10000))
            << "no thumbnail for " << RowTexts(row)[PATH_COLUMN];
    }
    // What every sound and video shows besides its thumbnail.
    void ExpectTheSoundPreview() {
        // The large pane holds the general sound bitmap instead of a picture; only the sizes are
        // compared.
        EXPECT_EQ(Probe().FullBitmap()->GetBitmap().GetSize(), Probe().SoundBitmap().GetSize());
        EXPECT_TRUE(Probe().PlayButton()->IsEnabled());
        EXPECT_TRUE(Probe().StopButton()->IsEnabled());
    }
};

using WaveformPreviewTest = MediaThumbnailTest;
using VideoFramePreviewTest = MediaThumbnailTest;

// The dark pixels of each column of `image` in rows [top, bottom).
std::vector<int> InkPerColumn(const wxImage& image, int top, int bottom) {
    std::vector<int> ink(image.GetWidth(), 0);
    for (int x = 0; x < image.GetWidth(); ++x) {
        for (int y = top; y < bottom; ++y) {
            const int brightness = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
            // The three channels are summed, so a pixel counts as dark when their mean is below
            // 128: a grey of 100 sums to 300 and counts, white sums to 765 and does not.
            if (brightness < 3 * 128) ++ink[x];
        }
    }
    return ink;
}

// The mean of the columns in [from, to), as a fraction of `from`'s width.
double MeanInk(const std::vector<int>& ink, double from, double to) {
    // With 200 columns, 0.05 to 0.45 covers columns 10 to 89. The range must span at least one
    // column, because the sum is divided by their number.
    const auto first = static_cast<std::size_t>(from * ink.size());
    const auto last = static_cast<std::size_t>(to * ink.size());
    double sum = 0;
    for (std::size_t x = first; x < last; ++x) sum += ink[x];
    return sum / static_cast<double>(last - first);
}

TEST_F(WaveformPreviewTest, ASoundShowsItsLoudAndQuietPartsPerChannelAndPlays) {
    // Left loud, right a third as loud, then both quiet.
    WriteStereoWav("assets/A/alarm.wav", {{0.9, 0.3}, {0.05, 0.05}});
    OpenFrame();
    ASSERT_NE(Probe().Media(), nullptr) << "the GStreamer back end could not be created";
    SelectAndAwaitThumbnail(0);
    const wxImage waveform = Thumbnail();
    // A waveform fills the whole pane, unlike a video frame, which keeps its proportions.
    EXPECT_EQ(waveform.GetSize(), Probe().ThumbPanel()->GetClientSize());
    const int height = waveform.GetHeight();
    // The left channel is drawn in the upper half and the right in the lower, so each half is
    // measured by itself.
    const std::vector<int> left = InkPerColumn(waveform, 0, height / 2);
    const std::vector<int> right = InkPerColumn(waveform, height / 2, height);
    // Clear of the column where the loud second ends.
    const double leftLoud = MeanInk(left, 0.05, 0.45);
    const double leftQuiet = MeanInk(left, 0.55, 0.95);
    const double rightLoud = MeanInk(right, 0.05, 0.45);
    const double rightQuiet = MeanInk(right, 0.55, 0.95);
    // The bounds are looser than the amplitudes: 0.9 to 0.05 is 18 times and 0.3 to 0.05 is 6
    // times, against the 3 asked for. Between the loud channels the ratio is 3, against 2.
    EXPECT_GT(leftLoud, 3 * leftQuiet);
    EXPECT_GT(rightLoud, 3 * rightQuiet);
    EXPECT_GT(leftLoud, 2 * rightLoud);
    EXPECT_GT(leftQuiet, 0) << "silence too is drawn, as a line";
    ExpectTheSoundPreview();
    EXPECT_TRUE(
        PumpUntil([this] { return Probe().Media()->GetState() == wxMEDIASTATE_PLAYING; }, 5000))
        << "the sound did not play";
}

// Many real WAVs have a byte after their data chunk, counted in the file's
// size or not; players play them.
TEST_F(WaveformPreviewTest, AWavWithAByteAfterItsDataShowsItsWaveformAndPlays) {
    WriteWav("assets/A/counted.wav", 1.0);
    std::string counted = ReadFile("assets/A/counted.wav") + '\0';
    // The RIFF size leaves out the first 8 bytes, the tag and the size field itself. It is stored
    // at offset 4, lowest byte first: a file of 1045 bytes gives 1037, written as 0D 04 00 00.
    const uint32_t riffSize = static_cast<uint32_t>(counted.size() - 8);
    for (int byte = 0; byte < 4; ++byte)
        counted[4 + byte] = static_cast<char>(riffSize >> (8 * byte));
    WriteFile("assets/A/counted.wav", counted);
    WriteWav("assets/B/uncounted.wav", 1.0);
    // The size field stays as it was, so this byte lies beyond what the header counts.
    WriteFile("assets/B/uncounted.wav", ReadFile("assets/B/uncounted.wav") + '\x7f');
    OpenFrame();
    ASSERT_EQ(Probe().List()->GetItemCount(), 2);
    for (long row = 0; row < 2; ++row) {
        SCOPED_TRACE(RowTexts(row)[PATH_COLUMN]);
        SelectAndAwaitThumbnail(row);
        // The helper's ASSERT does not end this loop, and without a thumbnail the measurements
        // below would work on an invalid image.
        if (HasFatalFailure()) continue;
        const wxImage waveform = Thumbnail();
        const int height = waveform.GetHeight();
        // In a pane 100 pixels high the band must average more than 20 dark pixels a column; the
        // outer tenths are left out.
        EXPECT_GT(MeanInk(InkPerColumn(waveform, 0, height), 0.1, 0.9), 0.2 * height)
            << "a tone at a third of full scale draws a band";
        EXPECT_TRUE(
            PumpUntil([this] { return Probe().Media()->GetState() == wxMEDIASTATE_PLAYING; }, 5000))
            << "the sound did not play";
    }
}

TEST_F(WaveformPreviewTest, DamagedSoundsLeaveTheThumbnailEmpty) {
    WriteStereoWav("assets/A/good.wav", {{0.5, 0.5}});
    ASSERT_TRUE(WriteEncodedTone("assets/B/whole.ogg", "vorbisenc ! oggmux", 1.0));
    // The cut file keeps a genuine Ogg beginning but ends after 300 bytes. The next two have a
    // name that promises sound and contents that are something else.
    WriteFile("assets/B/cut.ogg", ReadFile("assets/B/whole.ogg").substr(0, 300));
    WriteFile("assets/C/text.wav", "RIFF, but only in name.\n");
    WritePng("assets/D/picture.mp3", 32, 32);
    OpenFrame();
    ASSERT_EQ(Probe().List()->GetItemCount(), 5);
    // Row 0 is the good sound, kept as the reference to return to after each damaged one.
    for (long row = 1; row < 5; ++row) {
        const std::string name = RowTexts(row)[PATH_COLUMN];
        // The whole file is there only to be cut, and it does have a waveform.
        if (name.find("whole") != std::string::npos) continue;
        SCOPED_TRACE(name);
        ClickRow(row);
        // ClickRow does not report a timeout. Without this check an empty pane could just mean
        // that the answer had not come yet.
        ASSERT_FALSE(Probe().PreviewPending());
        // From the second damaged file on, the good sound's waveform was showing before the click,
        // so this also proves that the old thumbnail is cleared.
        EXPECT_FALSE(Probe().ThumbBitmap()->GetBitmap().IsOk());
        ExpectTheSoundPreview();
        // The preview process is still there for the next sound.
        SelectAndAwaitThumbnail(0);
    }
}

TEST_F(VideoFramePreviewTest, AVideoShowsAFrameFromPastItsOpeningInItsColour) {
    const struct {
        const char* path;
        const char* encoder;
        const char* colour;
        wxColour expected;
    } clips[] = {
        {"assets/A/red.ogv", "theoraenc ! oggmux", "red", *wxRED},
        {"assets/B/green.webm", "vp8enc ! webmmux", "green", wxColour(0, 255, 0)},
        {"assets/C/blue.mp4", "avenc_mpeg4 ! mp4mux", "blue", *wxBLUE},
    };
    // The clips are written before the window opens, so that its first scan lists them.
    for (const auto& clip : clips)
        ASSERT_TRUE(WriteColourClip(clip.path, clip.encoder, clip.colour));
    OpenFrame();
    ASSERT_EQ(Probe().List()->GetItemCount(), 3);
    for (long row = 0; row < 3; ++row) {
        // The folders A, B and C keep the rows in the order of the array, which lets the row
        // number pick the clip.
        const auto& clip = clips[row];
        SCOPED_TRACE(clip.path);
        SelectAndAwaitThumbnail(row);
        const wxImage frame = Thumbnail();
        const wxSize pane = Probe().ThumbPanel()->GetClientSize();
        // The expected size comes from the program's own fitting function, given a 64x48 frame and
        // the real pane.
        const PixelSize fit = FitThumbnail({64, 48}, {pane.x, pane.y});
        EXPECT_EQ(frame.GetSize(), wxSize(fit.width, fit.height));
        const int x = frame.GetWidth() / 2;
        const int y = frame.GetHeight() / 2;
        // Lossy encoding shifts colours a little, so each channel may be off by 40: a red of 215
        // still passes for 255.
        EXPECT_NEAR(frame.GetRed(x, y), clip.expected.Red(), 40);
        EXPECT_NEAR(frame.GetGreen(x, y), clip.expected.Green(), 40);
        EXPECT_NEAR(frame.GetBlue(x, y), clip.expected.Blue(), 40);
        ExpectTheSoundPreview();
    }
}

}  // namespace
