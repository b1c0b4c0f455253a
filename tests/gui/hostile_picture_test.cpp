// Pictures that crash, exhaust or stall a decoder, and preview processes
// that break the protocol: the window stays up and small, the next picture
// shows within seconds, and closing never waits.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/uiaction.h>

#include "harness/hostile_pictures.h"
#include "harness/media_files.h"
#include "preview_client/preview_process.h"
#include "preview_client/thumbnail_cache_files.h"
#include "support/fake_preview.h"
#include "support/frame_fixture.h"

namespace {

const std::string FIXTURES = BRINDLEMARK_SOURCE_DIR "/tests/gui/fixtures/";

// The most this process has had resident, in MiB.
long PeakResidentMib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    }
    return -1;
}

struct HostileCase {
    std::string asset;  // its "Path" column
    std::function<void()> write;
    // Refused by its header's size before any decoder runs; the others end
    // as their decoder makes them (a damaged GIF may show as some picture).
    bool refused;
};

const std::vector<HostileCase>& Cases() {
    static const std::vector<HostileCase> cases = {
        // A glTF buffer beside its model: no extension of the preview list
        // matches, so the buffer is chosen, and the toolkit's TGA reader
        // crashed on it when every reader was tried.
        {"Models/Cube",
         [] {
             WriteFile("assets/Models/Cube.bin", ReadFile(FIXTURES + "Cube.bin"));
             WriteFile("assets/Models/Cube.gltf", ReadFile(FIXTURES + "Cube.gltf"));
         },
         false},
        // Mutated GIFs on which the toolkit's GIF decoder corrupts its heap,
        // and reads past its buffer.
        {"Gifs/double-free",
         [] {
             WriteFile("assets/Gifs/double-free.gif",
                       ReadFile(FIXTURES + "gif-decoder-crash-2.gif"));
         },
         false},
        {"Gifs/overread",
         [] {
             WriteFile("assets/Gifs/overread.gif", ReadFile(FIXTURES + "gif-decoder-crash.gif"));
         },
         true},
        {"Tiffs/deflate", [] { WriteDeflateTiff("assets/Tiffs/deflate.tif", 20000, 20000); }, true},
        {"Svgs/embedded", [] { WriteSvgEmbeddingPng("assets/Svgs/embedded.svg", 16000, 16000); },
         true},
        {"Svgs/blurred", [] { WriteBlurredSvg("assets/Svgs/blurred.svg", 40); }, false},
        {"Pngs/huge", [] { WritePngDeclaring("assets/Pngs/huge.png", 60000, 60000); }, true},
    };
    return cases;
}

class HostilePictureTest : public FrameTest {
  protected:
    // Where the asset's row is clicked, in the list, scrolled into view.
    wxPoint RowPoint(const std::string& asset) {
        const long row = RowOf(asset);
        Probe().List()->EnsureVisible(row);
        PumpFor(20);
        wxRect rect;
        Probe().List()->GetItemRect(row, rect);
        return wxPoint(rect.x + 20, rect.y + rect.height / 2);
    }

    // Clicks the asset's row without waiting for its picture, as a user
    // moves on while it decodes.
    void Select(const std::string& asset) { ClickAt(Probe().List(), RowPoint(asset)); }

    // Selects the small picture and waits for it to be drawn.
    ::testing::AssertionResult SmallPictureShows() {
        Select("Zz/small");
        const bool shown =
            PumpUntil([this] { return Probe().FullBitmap()->GetShownSize() == wxSize(48, 32); },
                      5000 * TestTimeScale());
        if (shown) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the small picture did not show";
    }
};

TEST_F(HostilePictureTest, TheWindowOutlivesEveryHostilePictureAndStaysSmall) {
    for (const HostileCase& hostile : Cases()) hostile.write();
    WritePng("assets/Zz/small.png", 48, 32);
    OpenFrame();
    for (const HostileCase& hostile : Cases()) {
        SCOPED_TRACE(hostile.asset);
        const long peakBefore = PeakResidentMib();
        Select(hostile.asset);
        PumpFor(1500);  // long enough to crash, be refused, or get stuck
        if (hostile.refused) {
            EXPECT_FALSE(Probe().FullBitmap()->GetImage().IsOk()) << "shown as a picture";
        }
        EXPECT_TRUE(SmallPictureShows());
        EXPECT_LT(PeakResidentMib() - peakBefore, 100) << "MiB more at the peak";
    }
    // Closing while a decode is stuck returns at once.
    Select("Svgs/blurred");
    PumpFor(300);
    ASSERT_TRUE(Probe().PreviewPending());
    const long long start = NowMs();
    CloseFrame();
    EXPECT_LT(NowMs() - start, 1000 * TestTimeScale());
}

class LyingPreviewProcessTest : public HostilePictureTest,
                                public testing::WithParamInterface<const char*> {};

// The fake answers the first picture in its way, then the real process is
// put back for the next start: the program must have ended the fake.
TEST_P(LyingPreviewProcessTest, TheProgramSurvivesAndTheNextPictureShows) {
    WritePng("assets/First/picture.png", 64, 64);
    WritePng("assets/Zz/small.png", 48, 32);
    const FakePreviewProcess fake(m_folder.Path(), GetParam());
    OpenFrame();
    const long peakBefore = PeakResidentMib();
    Select("First/picture");
    PumpFor(1000);
    EXPECT_FALSE(Probe().FullBitmap()->GetImage().IsOk()) << "the fake's picture was shown";
    EXPECT_FALSE(Probe().FullFacts()->IsShown()) << "the fake's facts were shown";
    EXPECT_LT(PeakResidentMib() - peakBefore, 100) << "MiB more at the peak";
    SubstitutePreviewProgram("");
    EXPECT_TRUE(SmallPictureShows());
}

INSTANTIATE_TEST_SUITE_P(Fakes, LyingPreviewProcessTest,
                         testing::Values("shrinking", "lying-header", "oversized-thumbnail",
                                         "trailing-bytes", "wrong-id", "silent", "side-file-flood",
                                         "one-long-side", "facts-of-a-giant", "facts-not-utf8"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return TestNameOfMode(param.param);
                         });

// A picture that is slow to come says so in both panes, and the notice goes
// with the next picture.
TEST_F(HostilePictureTest, APaneThatWaitsSaysItIsDecoding) {
    WritePng("assets/First/picture.png", 64, 64);
    WritePng("assets/Zz/small.png", 48, 32);
    const FakePreviewProcess silent(m_folder.Path(), "silent");
    OpenFrame();
    // Never said before its delay has passed since the click, however long
    // the click and the pumping take on a busy machine.
    wxUIActionSimulator simulator;
    simulator.MouseMove(Probe().List()->ClientToScreen(RowPoint("First/picture")));
    PumpFor(30);
    const long long clicked = NowMs();
    simulator.MouseClick();
    bool saidEarly = false;
    PumpUntil([&] {
        if (NowMs() - clicked >= DECODING_NOTICE_MS) return true;
        saidEarly = saidEarly || Probe().ThumbDecoding()->IsShown();
        return false;
    });
    EXPECT_FALSE(saidEarly) << "said before the picture was slow";
    EXPECT_TRUE(PumpUntil(
        [this] {
            return Probe().ThumbDecoding()->IsShownOnScreen() &&
                   Probe().FullDecoding()->IsShownOnScreen();
        },
        2000 * TestTimeScale()));
    EXPECT_EQ(Probe().ThumbDecoding()->GetLabel(), wxString::FromUTF8("Decoding\u2026"));
    SubstitutePreviewProgram("");
    EXPECT_TRUE(SmallPictureShows());
    EXPECT_FALSE(Probe().ThumbDecoding()->IsShown());
    EXPECT_FALSE(Probe().FullDecoding()->IsShown());
}

// A preview program that is not there is said once, naming it; no picture
// shows as a sound.
TEST_F(HostilePictureTest, AMissingPreviewProgramIsSaidOnceByName) {
    WritePng("assets/A/one.png", 16, 16);
    WritePng("assets/A/two.png", 16, 16);
    SubstitutePreviewProgram(m_folder.Path() + "/no-such-preview");
    OpenFrame();
    for (const char* asset : {"A/one", "A/two", "A/one"}) {
        Select(asset);
        PumpFor(300);
        EXPECT_FALSE(Probe().PlayButton()->IsEnabled()) << "taken for a sound";
    }
    SubstitutePreviewProgram("");
    const std::vector<std::string> warnings = m_log.Texts(wxLOG_Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no-such-preview"), std::string::npos) << warnings[0];
}

// A preview program that ends at once, or never says it is ready, is said
// once a run, however often the user selects.
// One that ends is seen at once; one that stays silent, when its 10 s to be
// ready have passed.
struct BrokenProgram {
    const char* mode;
    int saidWithinMs;
};

class BrokenPreviewProgramTest : public HostilePictureTest,
                                 public testing::WithParamInterface<BrokenProgram> {};

TEST_P(BrokenPreviewProgramTest, IsSaidOnce) {
    WritePng("assets/A/one.png", 16, 16);
    WritePng("assets/A/two.png", 16, 16);
    const FakePreviewProcess fake(m_folder.Path(), GetParam().mode);
    OpenFrame();
    Select("A/one");
    EXPECT_TRUE(PumpUntil([this] { return !m_log.Texts(wxLOG_Warning).empty(); },
                          GetParam().saidWithinMs * TestTimeScale()));
    for (const char* asset : {"A/two", "A/one"}) {
        Select(asset);
        PumpFor(300);
    }
    PumpFor(300);
    const std::vector<std::string> warnings = m_log.Texts(wxLOG_Warning);
    ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find("could not start"), std::string::npos) << warnings[0];
}

INSTANTIATE_TEST_SUITE_P(Fakes, BrokenPreviewProgramTest,
                         testing::Values(BrokenProgram{"exit-at-once", 3000},
                                         BrokenProgram{"never-ready", 13000}),
                         [](const testing::TestParamInfo<BrokenProgram>& param) {
                             return TestNameOfMode(param.param.mode);
                         });

// A process that dies on a file is named once, with the file, and leaves
// no mark in the shared cache: the file may well be a picture.
TEST_F(HostilePictureTest, ACrashIsNamedOnceAndMarksNothing) {
    WritePng("assets/A/one.png", 16, 16);
    WritePng("assets/A/two.png", 16, 16);
    const FakePreviewProcess crashing(m_folder.Path(), "crash");
    OpenFrame();
    for (const char* asset : {"A/one", "A/two"}) {
        Select(asset);
        PumpUntil([this] { return !m_log.Texts(wxLOG_Warning).empty(); }, 3000 * TestTimeScale());
        PumpFor(700);  // past any pause before the next start
    }
    const std::vector<std::string> warnings = m_log.Texts(wxLOG_Warning);
    ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find("crashed on"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("A/one.png"), std::string::npos) << warnings[0];
    for (const char* file : {"assets/A/one.png", "assets/A/two.png"}) {
        struct stat info;
        ASSERT_EQ(stat(file, &info), 0);
        EXPECT_FALSE(
            PathExists(FailedThumbnailPath(*ThumbnailKeyOf(m_folder.Path() + "/" + file, info))))
            << file;
    }
}

// A named pipe and a device in a picture's place, directly or through a
// link, are never opened by any process: opening one may block, or act.
TEST_F(HostilePictureTest, PipesAndDevicesAreNeverOpened) {
    MakeFolders("assets/Odd");
    ASSERT_EQ(mkfifo("assets/Odd/pipe.png", 0600), 0);
    ASSERT_EQ(symlink("pipe.png", "assets/Odd/linked.png"), 0);
    ASSERT_EQ(symlink("/dev/full", "assets/Odd/device.png"), 0);
    WritePng("assets/Zz/small.png", 48, 32);
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(inotify_add_watch(watcher, "assets/Odd/pipe.png", IN_OPEN), 0);
    ASSERT_GE(inotify_add_watch(watcher, "/dev/full", IN_OPEN), 0);
    OpenFrame();
    for (const char* asset : {"Odd/pipe", "Odd/linked", "Odd/device"}) {
        SCOPED_TRACE(asset);
        Select(asset);
        PumpFor(300);
        EXPECT_TRUE(SmallPictureShows());
    }
    char events[4096];
    EXPECT_LE(read(watcher, events, sizeof events), 0) << "a pipe or a device was opened";
    close(watcher);
}

// A sandbox with less than this machine's kernel offers is said once a run.
TEST_F(HostilePictureTest, AWeakerSandboxIsSaidOnce) {
    WritePng("assets/A/one.png", 16, 16);
    WritePng("assets/A/two.png", 16, 16);
    const std::pair<const char*, const char*> cases[] = {
        {"without-landlock", "weaker sandbox"}, {"without-namespaces", "without namespaces"}};
    for (const auto& [mode, said] : cases) {
        SCOPED_TRACE(mode);
        m_log.Clear();
        const FakePreviewProcess fake(m_folder.Path(), mode);
        OpenFrame();
        for (const char* asset : {"A/one", "A/two"}) {
            Select(asset);
            PumpUntil([this] { return !m_log.Texts(wxLOG_Warning).empty(); },
                      2000 * TestTimeScale());
            PumpFor(300);
        }
        const std::vector<std::string> warnings = m_log.Texts(wxLOG_Warning);
        ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(warnings);
        EXPECT_NE(warnings[0].find(said), std::string::npos) << warnings[0];
        CloseFrame();
    }
}

}  // namespace
