#include "preview_process/process_limits.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

#include "preview_shared/picture_pixels.h"

namespace {

// At most 8 GiB of address space, which a 16384 by 16384 picture and its
// samples fit in.
constexpr rlim_t ADDRESS_SPACE = rlim_t(8) << 30;
// The program's sockets, the answer being written, the decoders' own
// files and their threads' wake-up channels.
constexpr rlim_t OPEN_FILES = 64;
// The largest answer: the largest picture with alpha, and a thumbnail as
// large. No other file can be opened for writing at all.
constexpr rlim_t FILE_SIZE =
    2 * (sizeof(PicturePixelsHeader) + 4 * static_cast<rlim_t>(MAX_PICTURE_PIXELS));
// Processor time, for one decode and for the process's whole life; past
// the first the kernel ends the process. The program's own limit on the
// wall clock is shorter: this one holds should it fail.
constexpr rlim_t DECODE_PROCESSOR_SECONDS = 60;
constexpr rlim_t LIFETIME_PROCESSOR_SECONDS = 1800;
// Playback is paced by the program, and a stuck decoder is ended by it when
// the samples stop coming: this bounds only a process that plays for days.
constexpr rlim_t PLAYBACK_PROCESSOR_SECONDS = 8 * 3600;

bool Limit(int resource, rlim_t most, const char* name, std::string& problem) {
    const rlimit limit{most, most};
    if (setrlimit(resource, &limit) == 0) return true;
    problem = std::string(name) + ": " + std::strerror(errno);
    return false;
}

}  // namespace

bool LimitThisProcess(ProcessRole role, std::string& problem) {
#ifndef BRINDLEMARK_SANITIZED  // sanitizers reserve far more address space
    if (!Limit(RLIMIT_AS, ADDRESS_SPACE, "address space", problem)) return false;
#endif
    return Limit(RLIMIT_NOFILE, OPEN_FILES, "open files", problem) &&
           Limit(RLIMIT_FSIZE, FILE_SIZE, "file size", problem) &&
           Limit(RLIMIT_CORE, 0, "core files", problem) &&
           Limit(RLIMIT_CPU,
                 role == ProcessRole::PLAYBACK ? PLAYBACK_PROCESSOR_SECONDS
                                               : LIFETIME_PROCESSOR_SECONDS,
                 "processor time", problem);
}

bool LimitProcessorTimeOfNextDecode() {
    rusage used;
    if (getrusage(RUSAGE_SELF, &used) != 0) return false;
    const rlim_t spent = static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec);
    if (spent + DECODE_PROCESSOR_SECONDS > LIFETIME_PROCESSOR_SECONDS) return false;
    const rlimit processor{spent + DECODE_PROCESSOR_SECONDS, LIFETIME_PROCESSOR_SECONDS};
    return setrlimit(RLIMIT_CPU, &processor) == 0;
}
