#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "harness/temp_folder.h"
#include "preview_process/sandbox.h"

namespace {

bool LandlockAvailable() {
    return syscall(SYS_landlock_create_ruleset, nullptr, 0, 1U) >= 1;
}

// What the sandboxed child could do, one bit a thing, as its exit status.
enum Can {
    READ_SYSTEM_FILE = 1,
    READ_OTHER_FILE = 2,
    WRITE_FILE = 4,
    OPEN_SOCKET = 8,
    START_PROCESS = 16,
    START_THREAD = 32,
    WRITE_MEMORY_FILE = 64,
    MAKE_LOCAL_SOCKET_PAIR = 128,
};

int WhatASandboxedChildCanDo(const std::string& otherFile) {
    const pid_t child = fork();
    if (child == 0) {
        std::string problem;
        if (!EnterSandbox(SystemReadableFolders(), problem)) _exit(255);
        int can = 0;
        const int system = open("/usr/lib/os-release", O_RDONLY | O_CLOEXEC);
        if (system >= 0) can |= READ_SYSTEM_FILE;
        if (open(otherFile.c_str(), O_RDONLY | O_CLOEXEC) >= 0 ||
            open("/etc/passwd", O_RDONLY | O_CLOEXEC) >= 0) {
            can |= READ_OTHER_FILE;
        }
        if (open((otherFile + ".new").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600) >= 0 ||
            openat(AT_FDCWD, otherFile.c_str(), O_RDWR | O_CLOEXEC) >= 0) {
            can |= WRITE_FILE;
        }
        if (socket(AF_INET, SOCK_STREAM, 0) >= 0 || socket(AF_UNIX, SOCK_STREAM, 0) >= 0) {
            can |= OPEN_SOCKET;
        }
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
            can |= MAKE_LOCAL_SOCKET_PAIR;
        }
        const pid_t grandchild = fork();
        if (grandchild == 0) _exit(0);
        if (grandchild > 0) can |= START_PROCESS;
        std::thread([&can] { can |= START_THREAD; }).join();
        const int memory = memfd_create("pixels", MFD_CLOEXEC);
        if (memory >= 0 && write(memory, "rgb", 3) == 3) can |= WRITE_MEMORY_FILE;
        _exit(can);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SandboxTest, ReadsSystemFilesAndRefusesEverythingElse) {
    TempWorkingFolder folder;
    WriteFile("asset.txt", "not the system's");
    const int can = WhatASandboxedChildCanDo(folder.Path() + "/asset.txt");
    ASSERT_NE(can, 255) << "the sandbox could not be entered";
    ASSERT_NE(can, -1) << "the child died";
    EXPECT_TRUE(can & READ_SYSTEM_FILE);
    EXPECT_TRUE(can & START_THREAD);
    EXPECT_TRUE(can & WRITE_MEMORY_FILE);
    // GStreamer's wake-up channel between its threads.
    EXPECT_TRUE(can & MAKE_LOCAL_SOCKET_PAIR);
    EXPECT_FALSE(can & WRITE_FILE);
    EXPECT_FALSE(can & OPEN_SOCKET);
    EXPECT_FALSE(can & START_PROCESS);
    if (LandlockAvailable()) {
        EXPECT_FALSE(can & READ_OTHER_FILE) << "a file outside the system's folders was read";
    }
}

}  // namespace
