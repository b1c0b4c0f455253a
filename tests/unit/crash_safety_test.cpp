#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>

#include <gtest/gtest.h>

#include "harness/temp_folder.h"
#include "store/project_file.h"
#include "store/project_sync.h"

namespace {

AssetRecordMap Records(int count, const char* tags) {
    AssetRecordMap records;
    for (int i = 0; i < count; ++i) {
        AssetRecord& record = records[wxString::Format("Author%d/pack/asset_%06d", i % 7, i)];
        SetTagsText(record, tags);
        record.rating = i % 6;
        record.notes = "a note\nwith two lines";
    }
    return records;
}

// Saves `records` as a window does when another writer has just saved the
// same file: the save reads and merges before it writes.
void SaveAfterAnotherWriter(const AssetRecordMap& records) {
    ProjectFileSync sync("project.bmkcat");
    AnnotationStore store;
    sync.Load(store);
    for (const auto& [key, record] : records) store.SetAnnotation(key, record);
    utimensat(AT_FDCWD, "project.bmkcat", nullptr, 0);  // the other writer's save
    sync.Save(store);
}

// A process killed at any moment of a save, merging or not, leaves the old or
// the new file, whole: never a mix, never none. The next save clears away
// the temporary files the killed ones left.
TEST(CrashSafety, KilledSavesLeaveTheOldOrTheNewFile) {
    TempWorkingFolder folder;
    const AssetRecordMap oldRecords = Records(1500, "old, tags");
    const AssetRecordMap newRecords = Records(1500, "new, other tags");
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", oldRecords));
    const std::string oldBytes = ReadFile("project.bmkcat");
    ASSERT_TRUE(SaveProjectFile("reference.bmkcat", newRecords));
    const std::string newBytes = ReadFile("reference.bmkcat");
    ASSERT_NE(oldBytes, newBytes);

    // How long one save takes here, so the kills can fall anywhere inside one.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(SaveProjectFile("timing.bmkcat", newRecords));
    const long saveMicros =
        std::max<long>(1000, std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());

    std::mt19937 random(20261215);
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 60; ++round) {
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the two contents in turn, reporting each finished save,
            // until it is killed.
            close(saved[0]);
            for (int i = 0;; ++i) {
                const AssetRecordMap& records = i % 2 ? oldRecords : newRecords;
                if (round % 2) {
                    SaveProjectFile("project.bmkcat", records);
                } else {
                    SaveAfterAnotherWriter(records);
                }
                if (write(saved[1], "s", 1) != 1) _exit(1);
            }
        }
        close(saved[1]);
        // Let zero to two saves finish, then kill somewhere in the next one.
        char byte;
        for (unsigned finished = random() % 3; finished > 0; --finished) {
            ASSERT_EQ(read(saved[0], &byte, 1), 1);
        }
        usleep(static_cast<useconds_t>(random() % (2 * saveMicros)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(saved[0]);
        const std::string bytes = ReadFile("project.bmkcat");
        const bool isOld = bytes == oldBytes, isNew = bytes == newBytes;
        ASSERT_TRUE(isOld || isNew) << "round " << round << ": " << bytes.size() << " bytes";
        sawOld += isOld;
        sawNew += isNew;
    }
    // The kills fell on both sides of the renames, so both outcomes were seen.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", oldRecords));
    EXPECT_TRUE(NamesStartingWith("project.bmkcat.saving-").empty());
}

}  // namespace
