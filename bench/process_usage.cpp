/*
 * Reads other processes' figures from the text the kernel gives under /proc, and makes a test clip
 * by running GStreamer through the shell. One helper takes in a whole /proc file, and its callers
 * search that text for their part. The child search yields a process id that the two usage
 * readings accept.
 */
#include "process_usage.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "preview_shared/playback_protocol.h"
#include "preview_shared/preview_protocol.h"

namespace {

// A file that cannot be opened gives an empty text, which the callers turn into 0 or no match.
std::string ProcFile(pid_t pid, const char* name) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

double ProcessorSeconds(pid_t pid) {
    // Searched from the end, as the name may itself hold a closing bracket.
    const std::string stat = ProcFile(pid, "stat");
    // The fields after the program's name, which may hold spaces, in brackets.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> values;
    std::string value;
    while (fields >> value) values.push_back(value);
    // utime and stime are the 14th and 15th fields, the 12th and 13th after the name.
    if (values.size() < 13) return 0;
    // Both values are clock ticks: 250 and 50 at 100 ticks a second give 3.0.
    return (std::stod(values[11]) + std::stod(values[12])) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ResidentMib(pid_t pid) {
    std::istringstream status(ProcFile(pid, "status"));
    std::string line;
    while (std::getline(status, line)) {
        // The figure is in kB, and stod stops at the unit: 20480 kB gives 20.0.
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

bool WriteFullHdClip(const std::string& path, int seconds) {
    const std::string command =
        "gst-launch-1.0 -q oggmux name=m ! filesink location='" + path +
        "' videotestsrc num-buffers=" + std::to_string(seconds * 30) +
        " pattern=ball ! video/x-raw,width=1920,height=1080,framerate=30/1 ! theoraenc ! m. "
        "audiotestsrc num-buffers=" +
        std::to_string(seconds * 48000 / 1024) +
        " ! audio/x-raw,rate=48000 ! audioconvert ! vorbisenc ! m. >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

pid_t PreviewChild(bool playback) {
    pid_t found = -1;
    DIR* tasks = opendir("/proc/self/task");
    // The kernel lists children under the thread that started them, so the threads are gone
    // through until one's list holds a match.
    while (const dirent* task = tasks != nullptr && found < 0 ? readdir(tasks) : nullptr) {
        std::ifstream children(std::string("/proc/self/task/") + task->d_name + "/children");
        pid_t child;
        while (found < 0 && children >> child) {
            // Its arguments, each ended by a NUL: the program, then --playback or nothing.
            const std::string command = ProcFile(child, "cmdline");
            const std::string program = command.substr(0, command.find('\0'));
            // Without the limit, an empty command line would make substr throw.
            const std::string rest = command.substr(std::min(command.size(), program.size() + 1));
            const bool isPlayback = rest.rfind(PLAYBACK_ARGUMENT, 0) == 0;
            // Only the end is compared, so a program started by its full path matches too; the
            // size test keeps the subtraction from wrapping.
            if (program.size() >= std::string(PREVIEW_PROGRAM_NAME).size() &&
                program.compare(program.size() - std::string(PREVIEW_PROGRAM_NAME).size(),
                                std::string::npos, PREVIEW_PROGRAM_NAME) == 0 &&
                isPlayback == playback) {
                found = child;
            }
        }
    }
    if (tasks != nullptr) closedir(tasks);
    return found;
}
