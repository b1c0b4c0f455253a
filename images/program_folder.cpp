/*
 * Reads the kernel's link to the running executable and cuts off the file name.
 */
#include "images/program_folder.h"

#include <unistd.h>

#include <climits>

std::string FolderOfRunningProgram() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminator, so the returned length bounds the string.
    if (length <= 0) return ".";
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}
