// Saving and reading the project file when another program is in the way:
// it holds the lock, writes the file in place, or left something other than
// a file where the file or its lock belongs.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "harness/temp_folder.h"
#include "store/project_file.h"
#include "store/project_sync.h"
#include "support/log_capture.h"

namespace {

const char RECORDS[] = "A/x\nold\n1\n\n\n\n\n";

bool HasTextWith(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts) {
        if (text.find(part) != std::string::npos) return true;
    }
    return false;
}

struct HeldLock {
    int fd = open("project.bmkcat.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    HeldLock() { EXPECT_EQ(flock(fd, LOCK_EX), 0); }
    ~HeldLock() { Release(); }
    void Release() {
        if (fd >= 0) close(fd);
        fd = -1;
    }
};

// The save never blocks on another program's lock: it waits in steps that
// its waiter fills, saves once the lock is let go, and gives up, keeping
// the file as it was, when the waiter does.
TEST(SaveFaults, AHeldLockIsWaitedForInStepsAndGivenUpOn) {
    TempWorkingFolder folder;
    WriteFile("project.bmkcat", RECORDS);
    LogCapture log;
    ProjectFileSync sync("project.bmkcat");
    AnnotationStore store;
    ASSERT_TRUE(sync.Load(store));
    store.SetNotes("A/x", "edited");
    HeldLock other;

    int steps = 0;
    const auto givingUp = sync.Save(store, [&steps] { return ++steps < 3; });
    EXPECT_TRUE(givingUp.busy);
    EXPECT_FALSE(givingUp.saved);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(ReadFile("project.bmkcat"), RECORDS);
    EXPECT_TRUE(HasTextWith(log.Texts(wxLOG_Warning), "'project.bmkcat' was not saved"));

    const auto released = sync.Save(store, [&other] {
        other.Release();
        return true;
    });
    EXPECT_TRUE(released.saved);
    AssetRecordMap saved;
    ASSERT_TRUE(LoadProjectFile("project.bmkcat", saved));
    EXPECT_EQ(saved["A/x"].notes, "edited");
}

// Named pipes in place of the lock, the file or the settings would make a
// plain open wait for a writer that never comes; a dangling link would make
// the save fail with nothing but "no such file".
TEST(SaveFaults, SpecialFilesAreRefusedAndNeverReplaced) {
    TempWorkingFolder folder;
    LogCapture log;
    {
        ASSERT_EQ(mkfifo("project.bmkcat.lock", 0600), 0);
        WriteFile("project.bmkcat", RECORDS);
        ProjectFileSync sync("project.bmkcat");
        AnnotationStore store;
        ASSERT_TRUE(sync.Load(store));
        store.SetNotes("A/x", "saved without the lock");
        EXPECT_TRUE(sync.Save(store).saved);
        EXPECT_TRUE(HasTextWith(log.Texts(wxLOG_Warning), "it is not a regular file"));
    }
    {
        ASSERT_EQ(unlink("project.bmkcat"), 0);
        ASSERT_EQ(mkfifo("project.bmkcat", 0600), 0);
        ProjectFileSync sync("project.bmkcat");
        AnnotationStore store;
        EXPECT_FALSE(sync.Load(store));
        EXPECT_TRUE(HasTextWith(log.Texts(wxLOG_Error), "'project.bmkcat' is not a regular file"));
        store.SetNotes("A/x", "goes elsewhere");
        const auto outcome = sync.Save(store);
        EXPECT_TRUE(outcome.savedToRecoveryFile);
        struct stat info;
        ASSERT_EQ(lstat("project.bmkcat", &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    }
    {
        ASSERT_EQ(symlink("gone/project.bmkcat", "linked.bmkcat"), 0);
        ProjectFileSync sync("linked.bmkcat");
        AnnotationStore store;
        EXPECT_TRUE(sync.Load(store));  // nothing there yet
        store.SetNotes("A/x", "nowhere to go");
        EXPECT_FALSE(sync.Save(store).saved);
        EXPECT_TRUE(HasTextWith(log.Texts(wxLOG_Error), "'gone/project.bmkcat'"));
    }
}

// Another program rewrites the file in place: it truncates it and writes it
// in two parts. A read that comes between the parts must not be taken for
// the file.
TEST(SaveFaults, AFileBeingRewrittenInPlaceIsNeverReadHalfWritten) {
    TempWorkingFolder folder;
    std::string whole;
    for (int i = 0; i < 200; ++i) whole += "Outside/only" + std::to_string(i) + "\nt\n3\nn\n\n\n\n";
    WriteFile("project.bmkcat", whole);
    LogCapture log;
    const size_t half = whole.size() / 2 + 5;  // inside a key
    for (int round = 0; round < 3; ++round) {
        const int fd = open("project.bmkcat", O_WRONLY | O_CLOEXEC);
        ASSERT_TRUE(ftruncate(fd, 0) == 0 && pwrite(fd, whole.data(), half, 0) > 0);
        std::thread rest([&whole, fd, half] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            if (pwrite(fd, whole.data() + half, whole.size() - half, half) <= 0) {
                ADD_FAILURE() << "the second part was not written";
            }
        });
        AssetRecordMap records;
        const bool read = ReadProjectFile("project.bmkcat", records);
        rest.join();
        close(fd);
        EXPECT_TRUE(read) << round;
        EXPECT_EQ(records.size(), 200u) << round;
    }
}

}  // namespace
