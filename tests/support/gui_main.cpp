#include <cstdlib>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>

#include "support/test_main_common.h"

namespace {
// Runs the whole test suite with a live toolkit and an active event loop.
class TestApplication : public wxApp {
  public:
    bool OnInit() override {
        InstallAssertHandler();
        wxInitAllImageHandlers();
        SetExitOnFrameDelete(false);
        return true;
    }
    // The tests turn the loop themselves (see event_pump.h), so no event
    // source is busy dispatching the test code while they do.
    int OnRun() override {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        return RUN_ALL_TESTS();
    }
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApplication);

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    const char* scale = std::getenv("BRINDLEMARK_TEST_TIME_SCALE");
    InstallWatchdog(60 * (scale != nullptr && std::atoi(scale) > 0 ? std::atoi(scale) : 1));
    return wxEntry(argc, argv);
}
