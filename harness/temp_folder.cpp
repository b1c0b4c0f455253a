/*
 * Gives a test a folder of its own and small helpers to fill and inspect it. The constructor moves
 * the whole process into a fresh folder, and the destructor moves it back and deletes the tree, so
 * relative paths given to the helpers land in that folder while the object lives. The working
 * folder is shared by all threads, so a change to it elsewhere redirects the helpers too.
 */
#include "harness/temp_folder.h"

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempWorkingFolder::TempWorkingFolder() {
    m_previous = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "brindlemark-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
    // real name afterwards.
    if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    fs::current_path(m_path);
}

TempWorkingFolder::~TempWorkingFolder() {
    fs::current_path(m_previous);
    std::error_code ignored;
    // Tests take rights away from folders; give them back so removal works.
    for (auto it = fs::recursive_directory_iterator(
             m_path, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(m_path, ignored);
}

void MakeFolders(const std::string& path) {
    fs::create_directories(path);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool PathExists(const std::string& path) {
    std::error_code ignored;
    // The link itself is looked at, not its target, so a dangling link counts as existing.
    return fs::exists(fs::symlink_status(path, ignored));
}

std::vector<std::string> NamesStartingWith(const std::string& prefix) {
    const size_t slash = prefix.rfind('/');
    // "a/b" splits into the folder "a/" and the start "b"; without a slash the folder stays empty
    // and "." is listed.
    const std::string folder = slash == std::string::npos ? "" : prefix.substr(0, slash + 1);
    const std::string start = prefix.substr(folder.size());
    std::vector<std::string> names;
    std::error_code missing;
    // A folder that cannot be opened gives an empty list, not an exception.
    for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, missing)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, start.size(), start) == 0) names.push_back(folder + name);
    }
    std::sort(names.begin(), names.end());
    return names;
}
