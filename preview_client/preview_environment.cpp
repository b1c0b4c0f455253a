/*
 * Filters the program's environment down to an allowlist, copying matching entries whole and in
 * their order. Variables outside the list are still read to work out the media registry's path,
 * but are not passed on themselves. That path is added last, and only when the caller's
 * environment names no registry.
 */
#include "preview_client/preview_environment.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* KEPT[] = {
    "LD_LIBRARY_PATH",        "FONTCONFIG_FILE",
    "FONTCONFIG_PATH",        "FONTCONFIG_SYSROOT",
    "GST_PLUGIN_PATH",        "GST_PLUGIN_PATH_1_0",
    "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_SYSTEM_PATH_1_0",
    "GST_REGISTRY",           "GST_REGISTRY_1_0",
    "ASAN_OPTIONS",           "LSAN_OPTIONS",
    "UBSAN_OPTIONS",          "TSAN_OPTIONS",
};

// GStreamer's name for this machine in its registry's file name.
#if defined(__x86_64__)
constexpr const char* REGISTRY_MACHINE = "x86_64";
#elif defined(__aarch64__)
constexpr const char* REGISTRY_MACHINE = "aarch64";
#elif defined(__i386__)
constexpr const char* REGISTRY_MACHINE = "x86";
#else
// Empty on other machines, which leaves the registry entry out.
constexpr const char* REGISTRY_MACHINE = "";
#endif

std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The first match wins; unset and empty both give "".
std::string ValueOf(const std::vector<std::string>& all, const std::string& name) {
    for (const std::string& entry : all) {
        if (NameOf(entry) == name) return entry.substr(name.size() + 1);
    }
    return "";
}

}  // namespace

std::vector<std::string> PreviewEnvironment(const char* const* environment) {
    std::vector<std::string> all;
    for (const char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
        // Dropping entries without '=' keeps ValueOf's substr in range, since it skips one
        // character past the name.
        if (std::strchr(*entry, '=') != nullptr) all.emplace_back(*entry);
    }
    std::vector<std::string> kept;
    for (const std::string& entry : all) {
        const std::string name = NameOf(entry);
        if (std::find(std::begin(KEPT), std::end(KEPT), name) != std::end(KEPT)) {
            kept.push_back(entry);
        }
    }
    const bool registryGiven =
        !ValueOf(all, "GST_REGISTRY").empty() || !ValueOf(all, "GST_REGISTRY_1_0").empty();
    std::string cache = ValueOf(all, "XDG_CACHE_HOME");
    if (cache.empty() && !ValueOf(all, "HOME").empty()) cache = ValueOf(all, "HOME") + "/.cache";
    if (!registryGiven && !cache.empty() && *REGISTRY_MACHINE != '\0') {
        // With HOME=/home/u and no XDG_CACHE_HOME, x86_64 gets
        // GST_REGISTRY=/home/u/.cache/gstreamer-1.0/registry.x86_64.bin.
        kept.push_back("GST_REGISTRY=" + cache + "/gstreamer-1.0/registry." + REGISTRY_MACHINE +
                       ".bin");
    }
    return kept;
}
