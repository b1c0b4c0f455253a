#include "catalogue/list_columns.h"
#include "harness/media_files.h"
#include "preview_shared/thumbnail_fit.h"
#include "support/frame_fixture.h"

namespace {

class PreviewTest : public FrameTest {
  protected:
    wxMediaCtrl* Media() { return Probe().Media(); }
    bool Playing() { return Media()->GetState() == wxMEDIASTATE_PLAYING; }
    // Row 0 a sound, row 1 a picture.
    void OpenSoundAndPicture() {
        WriteWav("assets/A/beep.wav", 4.0);
        WritePng("assets/B/picture.png", 64, 64);
        OpenFrame();
    }
    // Playback is real when the position moves on.
    void ExpectPlaying() {
        ASSERT_TRUE(PumpUntil([this] { return Playing(); }, 5000)) << "the sound did not start";
        ASSERT_TRUE(PumpUntil([this] { return Media()->Tell() > 0; }, 3000));
        const wxFileOffset before = Media()->Tell();
        // An audio sink that is still settling may report an earlier position
        // once; playback shows in the position moving on past this one.
        EXPECT_TRUE(PumpUntil([&] { return Media()->Tell() > before; }, 3000))
            << "the position did not advance from " << before;
    }
};

TEST_F(PreviewTest, ImagesShowScaledAndAtFullSize) {
    WritePng("assets/A/tall.png", 100, 400);
    WritePng("assets/A/wide.png", 400, 100);
    WritePng("assets/B/huge.png", 1500, 1200);
    OpenFrame();
    ASSERT_NE(Media(), nullptr) << "the GStreamer back end could not be created";

    for (long row : {0L, 1L}) {
        ClickRow(row);
        const wxSize panel = Probe().ThumbPanel()->GetClientSize();
        const wxSize full = Probe().FullBitmap()->GetShownSize();
        const PixelSize fit = FitThumbnail({full.x, full.y}, {panel.GetWidth(), panel.GetHeight()});
        EXPECT_EQ(Probe().ThumbBitmap()->GetBitmap().GetSize(), wxSize(fit.width, fit.height));
        EXPECT_EQ(full, row == 0 ? wxSize(100, 400) : wxSize(400, 100));
        EXPECT_FALSE(Probe().PlayButton()->IsEnabled());
        EXPECT_FALSE(Probe().StopButton()->IsEnabled());
    }
    // Larger than the right half: the full view scrolls.
    ClickRow(2);
    const wxScrolledWindow* scroll = Probe().FullScroll();
    EXPECT_GT(scroll->GetVirtualSize().x, scroll->GetClientSize().x);
    EXPECT_GT(scroll->GetVirtualSize().y, scroll->GetClientSize().y);
    EXPECT_TRUE(m_log.Texts(wxLOG_Warning).empty());
}

// The full pane shows a picture straight from the memory file the preview
// process decoded it into: the mapping lasts for as long as the picture is
// shown, after the decode that brought it has gone, and through painting.
TEST_F(PreviewTest, AShownPictureKeepsTheMemoryItIsShownFrom) {
    WritePng("assets/A/gradient.png", 1500, 1200);
    OpenFrame();
    ClickRow(RowOf("A/gradient"));
    ASSERT_TRUE(Probe().FullBitmap()->GetImage().IsOk());
    PumpFor(300);  // every other holder of the decode has let it go
    wxScrolledWindow* scroll = Probe().FullScroll();
    scroll->Scroll(scroll->GetVirtualSize().x, scroll->GetVirtualSize().y);
    scroll->Refresh();
    scroll->Update();  // the far corner painted from the mapping
    const wxImage& full = Probe().FullBitmap()->GetImage();
    for (const wxPoint at : {wxPoint(0, 0), wxPoint(1499, 1199), wxPoint(750, 600)}) {
        EXPECT_EQ(full.GetRed(at.x, at.y), at.x * 255 / 1500) << at.x;
        EXPECT_EQ(full.GetGreen(at.x, at.y), at.y * 255 / 1200) << at.y;
        EXPECT_EQ(full.GetBlue(at.x, at.y), 128);
    }
}

TEST_F(PreviewTest, SoundsPlayByThemselvesAndStop) {
    OpenSoundAndPicture();
    ASSERT_NE(Media(), nullptr);
    ClickRow(0);
    // Its waveform, across the thumbnail pane.
    EXPECT_EQ(Probe().ThumbBitmap()->GetBitmap().GetSize(), Probe().ThumbPanel()->GetClientSize());
    EXPECT_EQ(Probe().FullBitmap()->GetBitmap().GetSize(), wxSize(231, 66));
    EXPECT_TRUE(Probe().PlayButton()->IsEnabled());
    EXPECT_TRUE(Probe().StopButton()->IsEnabled());
    ExpectPlaying();

    ClickButton(Probe().StopButton());
    EXPECT_TRUE(PumpUntil([this] { return Media()->GetState() == wxMEDIASTATE_STOPPED; }));
    ClickButton(Probe().PlayButton());
    ExpectPlaying();

    // Selecting a picture silences the sound.
    ClickRow(1);
    EXPECT_TRUE(PumpUntil([this] { return !Playing(); }));
    PumpFor(300);
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(Probe().PlayButton()->IsEnabled());
}

// The formats of game collections beyond WAV and Ogg, with the run
// dependencies' plug-ins: tracker modules, MIDI (through a General MIDI sound
// font), FLAC and Opus.
TEST_F(PreviewTest, TrackerModulesMidiFlacAndOpusPlay) {
    WriteMidi("assets/A/song.mid");
    ASSERT_TRUE(WriteEncodedTone("assets/A/tone.flac", "flacenc", 3.0));
    WriteTrackerModule("assets/A/tune.mod");
    ASSERT_TRUE(WriteEncodedTone("assets/A/voice.opus", "opusenc ! oggmux", 3.0));
    OpenFrame();
    ASSERT_NE(Media(), nullptr) << "the GStreamer back end could not be created";
    for (long row = 0; row < 4; ++row) {
        SCOPED_TRACE(RowTexts(row)[PATH_COLUMN]);
        ClickRow(row);
        ExpectPlaying();
    }
}

TEST_F(PreviewTest, ModelsShowTheirPictureAndPlayNothing) {
    WriteFile("assets/A/ship.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    OpenFrame();
    ClickRow(0);
    // Square, and no larger than the full pane.
    const wxSize shown = Probe().FullBitmap()->GetShownSize();
    EXPECT_EQ(shown.x, shown.y);
    EXPECT_GT(shown.x, 0);
    EXPECT_LE(shown.x, Probe().FullScroll()->GetClientSize().x);
    EXPECT_FALSE(Probe().PlayButton()->IsEnabled());
    ClickButton(Probe().PlayButton());
    PumpFor(500);
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(m_log.Texts(wxLOG_Warning).empty());
    EXPECT_TRUE(m_log.Texts(wxLOG_Error).empty());
}

TEST_F(PreviewTest, ALateLoadNotificationAfterMovingOnStaysSilent) {
    OpenSoundAndPicture();
    ASSERT_NE(Media(), nullptr);
    // Both selections happen before the back end reports the sound loaded.
    wxListCtrl* list = Probe().List();
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    const long long until = NowMs() + 1500;
    bool everPlayed = false;
    PumpUntil([&] {
        everPlayed = everPlayed || Playing();
        return NowMs() > until;
    });
    EXPECT_FALSE(everPlayed);
}

TEST_F(PreviewTest, ClosingWhileASoundLoadsIsSafe) {
    WriteWav("assets/A/beep.wav", 2.0);
    OpenFrame();
    Probe().List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    CloseFrame();
    PumpFor(500);  // a queued notification may still arrive
    EXPECT_TRUE(PathExists("project.bmkcat"));
}

}  // namespace
