#include <wx/app.h>
#include <wx/image.h>

#include "harness/event_pump.h"
#include "resources/resources.h"
#include "support/test_main_common.h"

namespace {
// Runs the whole test suite with a live toolkit and an active event loop.
class TestApplication : public wxApp {
  public:
    bool OnInit() override {
        InstallAssertHandler();
        AddOwnPictureHandler();
        SetExitOnFrameDelete(false);
        return true;
    }
    // The tests turn the loop themselves (see event_pump.h), so no event
    // source is busy dispatching the test code while they do.
    int OnRun() override {
        return RunWithActiveEventLoop([] { return RUN_ALL_TESTS(); });
    }
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApplication);

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    InstallWatchdog(60 * TestTimeScale());
    return wxEntry(argc, argv);
}
