/*
 * Keeps one line of text per path under a mutex, and hands it back only while the file's stat data
 * equals what was stored with it.
 */
#include "preview_client/remembered_facts.h"

namespace {

// A session that previews more videos than this starts remembering anew.
constexpr std::size_t MOST_REMEMBERED = 10000;

}  // namespace

bool RememberedFacts::Version::operator==(const Version& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
}

RememberedFacts::Version RememberedFacts::VersionOf(const struct stat& info) {
    // The change time, unlike the modification time, cannot be set back with utimensat, so a
    // same-size rewrite in place that restores the old modification time still compares unequal.
    return {info.st_dev, info.st_ino, info.st_size, static_cast<long long>(info.st_ctim.tv_sec),
            info.st_ctim.tv_nsec};
}

std::optional<std::string> RememberedFacts::Recall(const std::string& path,
                                                   const struct stat& info) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_lines.find(path);
    // A stale entry stays in the map until Remember overwrites it or clears them all.
    if (found == m_lines.end() || !(found->second.first == VersionOf(info))) return std::nullopt;
    return found->second.second;
}

void RememberedFacts::Remember(const std::string& path, const struct stat& info, std::string line) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // At 10000 entries even an update of a known path empties the map first, leaving one entry.
    if (m_lines.size() >= MOST_REMEMBERED) m_lines.clear();
    m_lines[path] = {VersionOf(info), std::move(line)};
}
