#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <random>

#include <gtest/gtest.h>

#include "store/project_file.h"
#include "support/temp_folder.h"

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

// A process killed at any moment of a save leaves the old or the new file,
// whole: never a mix, never none.
TEST(CrashSafety, KilledSavesLeaveTheOldOrTheNewFile) {
    TempWorkingFolder folder;
    const AssetRecordMap oldRecords = Records(5000, "old, tags");
    const AssetRecordMap newRecords = Records(5000, "new, other tags");
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", oldRecords));
    const std::string oldBytes = ReadFile("project.bmkcat");
    ASSERT_TRUE(SaveProjectFile("reference.bmkcat", newRecords));
    const std::string newBytes = ReadFile("reference.bmkcat");
    ASSERT_NE(oldBytes, newBytes);

    std::mt19937 random(20261215);
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 60; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the two contents in turn until it is killed.
            for (int i = 0;; ++i)
                SaveProjectFile("project.bmkcat", i % 2 ? oldRecords : newRecords);
        }
        usleep(random() % 300000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string bytes = ReadFile("project.bmkcat");
        const bool isOld = bytes == oldBytes, isNew = bytes == newBytes;
        ASSERT_TRUE(isOld || isNew) << "round " << round << ": " << bytes.size() << " bytes";
        sawOld += isOld;
        sawNew += isNew;
    }
    // The kills fell on both sides of the renames, so both outcomes were seen.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

}  // namespace
