#pragma once

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>

// The lines of facts of the videos decoded this session, by path and by
// the file's version (device, inode, size and change time). The shared
// thumbnail cache keeps a video's frame but not its facts: the frame is
// taken from the cache only when its facts are remembered here.
class RememberedFacts {
  public:
    std::optional<std::string> Recall(const std::string& path, const struct stat& info);
    void Remember(const std::string& path, const struct stat& info, std::string line);

  private:
    struct Version {
        dev_t device;
        ino_t inode;
        off_t size;
        long long changedSeconds;
        long changedNanoseconds;
        bool operator==(const Version& other) const;
    };
    static Version VersionOf(const struct stat& info);

    std::mutex m_mutex;
    std::map<std::string, std::pair<Version, std::string>> m_lines;
};
