/*
 * Checks how PreviewEnvironment filters NAME=value entries and adds a GST_REGISTRY path. Of turns
 * a test's entries into a null-terminated array, and the tests compare the resulting strings in
 * order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "preview_client/preview_environment.h"

namespace {

std::vector<std::string> Of(std::vector<const char*> entries) {
    // The array is passed without a length, so a null pointer has to mark its end.
    entries.push_back(nullptr);
    return PreviewEnvironment(entries.data());
}

TEST(PreviewEnvironmentTest, KeepsWhatLibrariesReadAndNothingOfTheSession) {
    const std::vector<std::string> kept =
        Of({"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "DBUS_SESSION_BUS_ADDRESS=unix:path=/b",
            "XDG_RUNTIME_DIR=/run/user/1", "SSH_AUTH_SOCK=/tmp/agent", "http_proxy=http://p",
            "HOME=/home/ann", "PATH=/usr/bin", "LD_LIBRARY_PATH=/opt/lib",
            "FONTCONFIG_FILE=/etc/f.conf", "GST_PLUGIN_PATH=/opt/gst", "BROKEN"});
    // The kept entries stay in input order, and the derived registry path comes last. HOME
    // supplies that path although HOME itself is not kept.
    const std::vector<std::string> expected = {
        "LD_LIBRARY_PATH=/opt/lib", "FONTCONFIG_FILE=/etc/f.conf", "GST_PLUGIN_PATH=/opt/gst",
        "GST_REGISTRY=/home/ann/.cache/gstreamer-1.0/registry.x86_64.bin"};
    EXPECT_EQ(kept, expected);
}

TEST(PreviewEnvironmentTest, TheRegistryFollowsTheCacheFolderOrStaysAsGiven) {
    EXPECT_EQ(Of({"HOME=/h", "XDG_CACHE_HOME=/c"}),
              std::vector<std::string>{"GST_REGISTRY=/c/gstreamer-1.0/registry.x86_64.bin"});
    // A given registry passes through, and no second one is derived from HOME.
    EXPECT_EQ(Of({"HOME=/h", "GST_REGISTRY=/r.bin"}),
              std::vector<std::string>{"GST_REGISTRY=/r.bin"});
    EXPECT_TRUE(Of({"TERM=xterm"}).empty()) << "no home, no cache folder: the framework's own way";
}

}  // namespace
