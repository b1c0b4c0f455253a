// Sounds and videos play as they did, decoded in the sandboxed playback
// process: the window's process gets raw samples and frames only, and never
// loads a demuxer, parser or decoder.
#include <gst/gst.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "catalogue/list_columns.h"
#include "harness/media_files.h"
#include "playback/stream_player.h"
#include "support/fake_preview.h"
#include "support/frame_fixture.h"

namespace {

constexpr std::uint64_t MS = 1000000;

// The plug-ins that hold the elements the window's process keeps: app
// sources and sinks, conversion, resampling, the audio sinks and the
// fake sink that stands in for them where no sound device is.
const std::set<std::string> KEPT_PLUGINS = {
    "libgstapp.so",        "libgstaudioconvert.so", "libgstaudioresample.so",
    "libgstautodetect.so", "libgstcoreelements.so", "libgstpulseaudio.so",
    "libgstalsa.so",       "libgstjack.so",         "libgstopenal.so",
    "libgstoss4.so",       "libgstossaudio.so"};

// Libraries that decode sounds and videos.
const char* const CODEC_LIBRARIES[] = {"libvorbis.",  "libvorbisenc.", "libFLAC.",      "libopus.",
                                       "libmpg123.",  "libogg.",       "libtheoradec.", "libvpx.",
                                       "libavcodec.", "libavformat.",  "libsndfile."};

std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string resolved = real;
    free(real);
    return resolved;
}

// The shared objects this process has mapped, by their real paths.
std::set<std::string> MappedLibraries() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> found;
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.find(".so", path) != std::string::npos) {
            found.insert(RealPath(line.substr(path)));
        }
    }
    return found;
}

// What `library` loads with it, as the dynamic loader finds it.
std::set<std::string> DependenciesOf(const std::string& library) {
    std::set<std::string> found;
    FILE* ldd = popen(("ldd '" + library + "'").c_str(), "r");
    if (ldd == nullptr) return found;
    char line[4096];
    while (std::fgets(line, sizeof line, ldd) != nullptr) {
        const std::string text = line;
        const std::size_t arrow = text.find("=> /");
        if (arrow == std::string::npos) continue;
        const std::size_t start = arrow + 3;
        found.insert(RealPath(text.substr(start, text.find(" (", start) - start)));
    }
    pclose(ldd);
    return found;
}

std::string FileName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// What the window's process has loaded that could decode media: any
// GStreamer plug-in but those it keeps, and any codec library that the
// audio sinks' own libraries did not bring (PulseAudio's client library
// links libsndfile, which links several codecs; nothing calls them).
std::vector<std::string> DecodersMapped() {
    const std::set<std::string> mapped = MappedLibraries();
    std::set<std::string> broughtBySinks;
    for (const std::string& library : mapped) {
        if (library.find("/gstreamer-1.0/") != std::string::npos &&
            KEPT_PLUGINS.count(FileName(library)) != 0) {
            const std::set<std::string> needed = DependenciesOf(library);
            broughtBySinks.insert(needed.begin(), needed.end());
        }
    }
    std::vector<std::string> decoders;
    for (const std::string& library : mapped) {
        const std::string name = FileName(library);
        if (library.find("/gstreamer-1.0/") != std::string::npos) {
            if (KEPT_PLUGINS.count(name) == 0) decoders.push_back(library);
            continue;
        }
        for (const char* codec : CODEC_LIBRARIES) {
            if (name.rfind(codec, 0) == 0 && broughtBySinks.count(library) == 0) {
                decoders.push_back(library);
            }
        }
    }
    return decoders;
}

class PlaybackTest : public FrameTest {
  protected:
    StreamPlayer* Player() { return Probe().Player(); }
    bool Playing() { return Probe().Media()->GetState() == wxMEDIASTATE_PLAYING; }
    long RowOf(const std::string& path) {
        for (long row = 0; row < Probe().List()->GetItemCount(); ++row) {
            if (RowTexts(row)[PATH_COLUMN] == path) return row;
        }
        ADD_FAILURE() << "no row " << path;
        return 0;
    }
    // Samples reach the audio sink, and go on coming.
    void ExpectSamplesReachTheSink() {
        ASSERT_NE(Player(), nullptr);
        ASSERT_TRUE(PumpUntil([this] { return Player()->AudioDelivered() > 100 * MS; }, 5000))
            << "no samples reached the sink";
        const std::uint64_t before = Player()->AudioDelivered();
        EXPECT_TRUE(PumpUntil([&] { return Player()->AudioDelivered() > before; }, 3000));
        EXPECT_TRUE(Playing());
    }
};

// Every kind plays; afterwards the window's process has mapped no library
// that parses media, and its GStreamer cannot make an element that could.
TEST_F(PlaybackTest, EveryKindPlaysAndNoDecoderEntersTheWindowsProcess) {
    WriteWav("assets/A/beep.wav", 2.0);
    ASSERT_TRUE(WriteEncodedTone("assets/A/wind.ogg", "vorbisenc ! oggmux", 2.0));
    ASSERT_TRUE(WriteEncodedTone("assets/A/hit.flac", "flacenc", 2.0));
    ASSERT_TRUE(WriteEncodedTone("assets/A/voice.opus", "opusenc ! oggmux", 2.0));
    ASSERT_TRUE(WriteEncodedTone("assets/A/step.mp3", "lamemp3enc", 2.0));
    ASSERT_TRUE(
        WriteClipWithSound("assets/A/cutscene.ogv", "theoraenc", "vorbisenc", "oggmux", 2.0));
    ASSERT_TRUE(WriteClipWithSound("assets/A/intro.webm", "vp8enc", "vorbisenc", "webmmux", 2.0));
    OpenFrame();
    ASSERT_EQ(Probe().List()->GetItemCount(), 7);
    for (long row = 0; row < 7; ++row) {
        const std::string path = RowTexts(row)[PATH_COLUMN];
        SCOPED_TRACE(path);
        ClickRow(row);
        if (Player() == nullptr) {
            ADD_FAILURE() << "no player";
            PumpFor(1500);
            continue;
        }
        ExpectSamplesReachTheSink();
        if (path == "A/cutscene" || path == "A/intro") {
            // Painted in the full pane, at its own size, frame after frame.
            EXPECT_TRUE(PumpUntil([this] { return Player()->FramesDue() > 5; }, 3000));
            EXPECT_EQ(Probe().Media()->GetSize(), wxSize(160, 120));
        }
    }
    EXPECT_EQ(DecodersMapped(), std::vector<std::string>());
    for (const char* element : {"decodebin", "playbin", "uridecodebin", "typefind", "filesrc",
                                "oggdemux", "vorbisdec", "wavparse", "pngdec", "avdec_h264"}) {
        GstElementFactory* factory = gst_element_factory_find(element);
        EXPECT_EQ(factory, nullptr) << element << " can be made in the window's process";
        if (factory != nullptr) gst_object_unref(factory);
    }
}

// A sound under a name that is no sound's, and a picture named as a model
// file would be, play nothing: Play stays disabled.
TEST_F(PlaybackTest, WhatIsNotNamedASoundOrAVideoPlaysNothing) {
    ASSERT_TRUE(WriteEncodedTone("assets/A/mystery.dat", "vorbisenc ! oggmux", 2.0));
    WritePng("assets/B/Cube.bin", 16, 16);
    OpenFrame();
    for (long row = 0; row < 2; ++row) {
        SCOPED_TRACE(RowTexts(row)[PATH_COLUMN]);
        ClickRow(row);
        EXPECT_FALSE(Probe().PlayButton()->IsEnabled());
        EXPECT_FALSE(Probe().FullBitmap()->GetBitmap().IsOk());
        ClickButton(Probe().PlayButton());
        PumpFor(700);
        EXPECT_FALSE(Playing());
        EXPECT_EQ(Player()->AudioDelivered(), 0u);
    }
}

std::string Truncated(const std::string& bytes) {
    return bytes.substr(0, bytes.size() / 2);
}

// A few hundred bytes flipped at random places past the first few.
std::string Mutated(std::string bytes, unsigned seed) {
    std::mt19937 random(seed);
    for (int flip = 0; flip < 300 && bytes.size() > 64; ++flip) {
        bytes[64 + random() % (bytes.size() - 64)] ^= static_cast<char>(1 + random() % 255);
    }
    return bytes;
}

// Damaged sounds and clips, each selected in turn: the program stays up,
// and the next good sound plays.
TEST_F(PlaybackTest, DamagedSoundsAndClipsLeaveTheNextSoundPlaying) {
    WriteWav("assets/Good/beep.wav", 3.0);
    const std::string whole = "assets/Whole/";
    WriteWav(whole + "a.wav", 1.0);
    ASSERT_TRUE(WriteEncodedTone(whole + "b.ogg", "vorbisenc ! oggmux", 1.0));
    ASSERT_TRUE(WriteEncodedTone(whole + "c.flac", "flacenc", 1.0));
    ASSERT_TRUE(WriteEncodedTone(whole + "d.opus", "opusenc ! oggmux", 1.0));
    ASSERT_TRUE(WriteClipWithSound(whole + "e.webm", "vp8enc", "vorbisenc", "webmmux", 1.0));
    ASSERT_TRUE(WriteClipWithSound(whole + "f.ogv", "theoraenc", "vorbisenc", "oggmux", 1.0));
    unsigned seed = 1;
    for (const char* name : {"a.wav", "b.ogg", "c.flac", "d.opus", "e.webm", "f.ogv"}) {
        const std::string bytes = ReadFile(whole + name);
        WriteFile(std::string("assets/Damaged/cut_") + name, Truncated(bytes));
        WriteFile(std::string("assets/Damaged/flipped_") + name, Mutated(bytes, seed++));
        std::remove((whole + name).c_str());
    }
    OpenFrame();
    const long good = RowOf("Good/beep");
    for (long row = 0; row < Probe().List()->GetItemCount(); ++row) {
        if (row == good) continue;
        SCOPED_TRACE(RowTexts(row)[PATH_COLUMN]);
        ClickRow(row);
        PumpFor(600);
        ClickRow(good);
        ExpectSamplesReachTheSink();
    }
}

// Stop, a new selection and a process that dies, each during playback.
TEST_F(PlaybackTest, StopANewSelectionAndAKilledProcessDuringPlayback) {
    WriteWav("assets/A/beep.wav", 6.0);
    ASSERT_TRUE(WriteEncodedTone("assets/B/wind.ogg", "vorbisenc ! oggmux", 6.0));
    OpenFrame();
    const long beep = RowOf("A/beep");
    const long wind = RowOf("B/wind");
    ClickRow(beep);
    ExpectSamplesReachTheSink();

    ClickButton(Probe().StopButton());
    EXPECT_TRUE(PumpUntil([this] { return !Playing(); }, 1000));
    PumpFor(300);
    EXPECT_EQ(Player()->AudioDelivered(), 0u) << "samples went on after Stop";
    ClickButton(Probe().PlayButton());
    ExpectSamplesReachTheSink();

    // The new sound is the one that plays, from its start.
    ClickRow(wind);
    ExpectSamplesReachTheSink();
    EXPECT_LT(Probe().Media()->Tell(), 3000);

    // What was queued plays out, playback stops, and the next one plays.
    Player()->EndProcess();
    EXPECT_TRUE(PumpUntil([this] { return !Playing(); }, 3000));
    ClickRow(beep);
    ExpectSamplesReachTheSink();
    EXPECT_TRUE(m_log.Texts(wxLOG_Warning).empty());
}

class LyingPlaybackProcessTest : public PlaybackTest,
                                 public testing::WithParamInterface<const char*> {};

// A process that describes a rate no sound has, or sends samples from
// before those it sent: playback stops, the program stays up, and Play
// does nothing for that file.
TEST_P(LyingPlaybackProcessTest, PlaybackStopsCleanly) {
    WriteWav("assets/A/beep.wav", 3.0);
    const FakePreviewProcess fake(m_folder.Path(), GetParam());
    OpenFrame();
    ClickRow(0);
    PumpFor(1500);
    EXPECT_FALSE(Playing());
    ClickButton(Probe().PlayButton());
    PumpFor(500);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Player()->AudioDelivered(), 0u);
    ChooseMenu("File", "Refresh asset list");
    WaitForScans(2);
}

INSTANTIATE_TEST_SUITE_P(Fakes, LyingPlaybackProcessTest,
                         testing::Values("rate-of-a-megahertz", "time-goes-back"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return TestNameOfMode(param.param);
                         });

}  // namespace
