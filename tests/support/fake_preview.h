#pragma once

#include <unistd.h>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "preview_client/preview_process.h"

// The fake preview process in the way `mode` names, until the test ends,
// started through a link in `folder` whose name says the mode.
class FakePreviewProcess {
  public:
    FakePreviewProcess(const std::string& folder, const char* mode) {
        const std::string link = folder + "/fake-preview-" + mode;
        if (symlink(BRINDLEMARK_FAKE_PREVIEW_PROCESS, link.c_str()) != 0) {
            ADD_FAILURE() << "no link " << link;
        }
        SubstitutePreviewProgram(link);
    }
    ~FakePreviewProcess() { SubstitutePreviewProgram(""); }
    FakePreviewProcess(const FakePreviewProcess&) = delete;
    FakePreviewProcess& operator=(const FakePreviewProcess&) = delete;
};

// A fake's mode as a test's name: without its dashes.
inline std::string TestNameOfMode(std::string mode) {
    mode.erase(std::remove(mode.begin(), mode.end(), '-'), mode.end());
    return mode;
}
