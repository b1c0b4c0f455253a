#include "descriptors/program_path.h"

#include <unistd.h>

#include <climits>

std::string RunningProgramPath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // A path that fills the buffer may have been cut short.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return "";
    return std::string(path, static_cast<std::size_t>(length));
}

std::string FolderOfRunningProgram() {
    const std::string program = RunningProgramPath();
    if (program.empty()) return ".";
    return program.substr(0, program.rfind('/'));
}
