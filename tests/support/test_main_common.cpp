#include "support/test_main_common.h"

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include <wx/debug.h>
#include <wx/string.h>

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "toolkit assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " "
        << msg.utf8_string();
}

// Shared with the watching thread for the whole run, so it is never freed.
struct WatchState {
    std::mutex mutex;
    std::string name;
    std::chrono::steady_clock::time_point started;
    bool running = false;
    std::chrono::seconds limit{0};
};
WatchState* const watchState = new WatchState;

void Watch() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::lock_guard<std::mutex> lock(watchState->mutex);
        if (watchState->running &&
            std::chrono::steady_clock::now() - watchState->started > watchState->limit) {
            std::fprintf(stderr, "\nWATCHDOG: test %s ran longer than %d s; stopping.\n",
                         watchState->name.c_str(), static_cast<int>(watchState->limit.count()));
            std::fflush(stderr);
            _exit(3);
        }
    }
}

class Watchdog : public testing::EmptyTestEventListener {
  public:
    void OnTestStart(const testing::TestInfo& info) override {
        std::lock_guard<std::mutex> lock(watchState->mutex);
        watchState->name = std::string(info.test_suite_name()) + "." + info.name();
        watchState->started = std::chrono::steady_clock::now();
        watchState->running = true;
    }

    void OnTestEnd(const testing::TestInfo&) override {
        std::lock_guard<std::mutex> lock(watchState->mutex);
        watchState->running = false;
    }
};

}  // namespace

void InstallAssertHandler() {
    wxSetAssertHandler(FailOnAssert);
}

void InstallWatchdog(int seconds) {
    watchState->limit = std::chrono::seconds(seconds);
    // Tests go on only once the thread is running: a test that forks while a
    // thread is still being set up (which allocates) gets a child whose
    // allocator stays locked, a hang under AddressSanitizer.
    std::promise<void> running;
    std::future<void> started = running.get_future();
    std::thread([&running] {
        running.set_value();
        Watch();
    }).detach();
    started.wait();
    testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
}
