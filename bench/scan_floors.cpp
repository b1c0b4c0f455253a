/*
 * Gives two baselines for a folder scan, one in this process and one through the shell. The first
 * skips names that start with a dot; find includes them.
 */
#include "scan_floors.h"

#include <dirent.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {
void Walk(const std::string& folder, std::vector<std::string>& files) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        // Also skips "." and "..", without which the recursion would not end.
        if (entry->d_name[0] == '.') continue;
        std::string path = folder + "/" + entry->d_name;
        // A link to a folder has its own type, so it is listed and not followed.
        if (entry->d_type == DT_DIR) {
            Walk(path, files);
        } else {
            files.push_back(std::move(path));
        }
    }
    closedir(dir);
}
}  // namespace

size_t WalkAndSort(const std::string& folder) {
    std::vector<std::string> files;
    Walk(folder, files);
    std::sort(files.begin(), files.end());
    return files.size();
}

double FindAndSortMs(const std::string& folder) {
    const auto start = std::chrono::steady_clock::now();
    // The C locale sorts by bytes, as std::sort does with the strings above.
    const std::string command = "find '" + folder + "' -type f | LC_ALL=C sort > /dev/null";
    if (std::system(command.c_str()) != 0) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}
