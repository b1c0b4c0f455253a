// The journal keeps every edit whole through a full disk, a kill and a
// project file saved by another window since the journal began.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "harness/temp_folder.h"
#include "store/edit_journal.h"
#include "store/journal_frames.h"
#include "store/journal_recovery.h"
#include "store/project_file.h"
#include "support/log_capture.h"

namespace {

AssetRecord Note(const std::string& notes, int rating = 0) {
    AssetRecord record;
    record.notes = notes;
    record.rating = rating;
    return record;
}

std::string RecordBytes(const char* key, const AssetRecord& record) {
    TextWriter writer;
    AppendProjectFileRecord(writer, key, record);
    return writer.Bytes();
}

// The only journal left behind in the working folder, read.
JournalContents TheJournalLeftBehind() {
    const auto journals = EditJournal::ReadLeftBehind("project.bmkcat");
    EXPECT_EQ(journals.size(), 1u);
    return journals.empty() ? JournalContents() : journals[0].contents;
}

// A write that the disk cuts short (here the file size limit, as a full disk
// would) leaves no part of itself for later records to follow; the edit
// waits and is written whole with the next one.
TEST(EditJournal, AWriteCutShortByAFullDiskIsCutBackAndWrittenAgain) {
    TempWorkingFolder folder;
    const std::string first(3000, 'a'), second(3000, 'b'), third(3000, 'c');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        EditJournal journal("project.bmkcat");
        journal.Record("A/first", Note(first));
        const bool firstWritten = journal.Flush();
        rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit full = {4000, limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &full);
        journal.Record("A/second", Note(second));
        const bool secondRefused = !journal.Flush();
        setrlimit(RLIMIT_FSIZE, &limit);  // space came back
        journal.Record("A/third", Note(third));
        const bool thirdWritten = journal.Flush();
        _exit(firstWritten && secondRefused && thirdWritten ? 0 : 1);  // killed: no save
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writes went otherwise";

    const JournalContents read = TheJournalLeftBehind();
    EXPECT_EQ(read.damagedAt, 0u);
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records.at("A/first").notes, first);
    EXPECT_EQ(read.records.at("A/second").notes, second);
    EXPECT_EQ(read.records.at("A/third").notes, third);
}

// The first write of a run's journal waits one delay after the first edit,
// not for typing to pause: a note typed at a quick pace for seconds, killed
// 2.6 s after its first keystroke, comes back as far as the journal got.
TEST(EditJournal, TypingThatGoesOnDoesNotHoldBackTheFirstWrite) {
    TempWorkingFolder folder;
    const std::string typed(100, 'k');
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        EditJournal journal("project.bmkcat");
        for (size_t length = 1; length <= typed.size(); ++length) {
            journal.Record("A/crate", Note(typed.substr(0, length)));
            if (length == 1 && write(started[1], "k", 1) != 1) _exit(1);
            usleep(30000);  // a quick typist: the last keystroke comes after 3 s
        }
        pause();
        _exit(1);
    }
    char byte = 0;
    ASSERT_EQ(read(started[0], &byte, 1), 1);
    usleep(2600000);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(started[0]);
    close(started[1]);

    const JournalContents restored = TheJournalLeftBehind();
    ASSERT_EQ(restored.records.count("A/crate"), 1u) << "nothing was written";
    const std::string notes = restored.records.at("A/crate").notes.utf8_string();
    EXPECT_FALSE(notes.empty());
    EXPECT_EQ(notes, typed.substr(0, notes.size()));
}

TEST(EditJournal, ReadingStopsAtTheFirstFrameThatIsNotWhole) {
    const std::string whole = JournalMagic() + JournalBaseFrame(FileStamp()) +
                              JournalRecordFrame(RecordBytes("A/x", Note("kept", 3)));
    const std::string next = JournalRecordFrame(RecordBytes("A/y", Note("lost")));
    std::string badChecksum = next;
    badChecksum[badChecksum.size() - 5] ^= 1;
    struct Case {
        const char* what;
        std::string bytes;
        size_t damagedAt;
    } cases[] = {
        {"whole", whole + next, 0},
        {"cut short", whole + next.substr(0, next.size() - 3), whole.size()},
        {"wrong checksum", whole + badChecksum, whole.size()},
        {"garbage", whole + "A/y\nnot a frame\n", whole.size()},
    };
    for (const Case& c : cases) {
        JournalContents read;
        size_t misaligned = 0;
        ASSERT_TRUE(ReadJournal(c.bytes, read, misaligned)) << c.what;
        EXPECT_EQ(read.damagedAt, c.damagedAt) << c.what;
        EXPECT_TRUE(read.baseKnown) << c.what;
        EXPECT_EQ(read.records.at("A/x").rating, 3) << c.what;
        EXPECT_EQ(read.records.count("A/y"), c.damagedAt == 0 ? 1u : 0u) << c.what;
    }
    // Journals of earlier versions are plain records.
    JournalContents read;
    size_t misaligned = 0;
    ASSERT_TRUE(ReadJournal(RecordBytes("A/x", Note("old")), read, misaligned));
    EXPECT_FALSE(read.baseKnown);
    EXPECT_EQ(read.records.at("A/x").notes, "old");
}

// Leaves a journal as a run killed after its edits would have.
void LeaveJournal(const FileStamp& base, const AssetRecordMap& records) {
    std::string frames = JournalMagic() + JournalBaseFrame(base);
    for (const auto& [key, record] : records) {
        frames += JournalRecordFrame(RecordBytes(key.utf8_str(), record));
    }
    WriteFile("project.bmkcat.journal-Ab3dE9", frames);
}

TEST(EditJournal, AJournalOfAnOlderFileNeverHidesWhatWasSavedSince) {
    TempWorkingFolder folder;
    LogCapture log;
    // The run saved, then was killed before it emptied its journal; another
    // window saved later, with one of the same records changed again.
    AssetRecordMap journaled = {{"A/saved", Note("saved then")},
                                {"A/changed", Note("mine", 2)},
                                {"A/new", Note("only in the journal")}};
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", journaled));
    const FileStamp mySave = StampOfFile("project.bmkcat");
    LeaveJournal(mySave, journaled);
    AssetRecordMap later = journaled;
    later.erase("A/new");
    later["A/changed"] = Note("theirs, later", 5);
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", later));

    AnnotationStore store;
    AssetRecordMap onDisk;
    FileStamp stamp;
    ASSERT_TRUE(ReadProjectFile("project.bmkcat", onDisk, &stamp));
    ASSERT_NE(stamp, mySave);
    for (const auto& [key, record] : onDisk) store.TakeFromFile(key, record);
    {
        EditJournal journal("project.bmkcat");
        journal.SetBase(stamp);
        EXPECT_EQ(RestoreLeftBehindEdits(store, journal, "project.bmkcat", stamp), 2u);
    }
    EXPECT_EQ(store["A/saved"].notes, "saved then");
    EXPECT_EQ(store["A/new"].notes, "only in the journal");
    // The journal's version counts, as this run's would at a save; the
    // other window's is kept beside the file and named.
    EXPECT_EQ(store["A/changed"].notes, "mine");
    const auto copies = NamesStartingWith("project.bmkcat.conflict-");
    ASSERT_EQ(copies.size(), 1u);
    AssetRecordMap copied;
    ASSERT_TRUE(LoadProjectFile(copies[0], copied));
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied["A/changed"].notes, "theirs, later");
    const auto warnings = log.Texts(wxLOG_Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(copies[0]), std::string::npos) << warnings[0];
    EXPECT_TRUE(NamesStartingWith("project.bmkcat.journal-Ab3dE9").empty());
}

TEST(EditJournal, AJournalOfTheFileOnDiskIsRestoredWithoutConflicts) {
    TempWorkingFolder folder;
    LogCapture log;
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", {{"A/x", Note("saved")}}));
    const FileStamp stamp = StampOfFile("project.bmkcat");
    LeaveJournal(stamp, {{"A/x", Note("typed after the save")}});
    AnnotationStore store;
    store.TakeFromFile("A/x", Note("saved"));
    {
        EditJournal journal("project.bmkcat");
        EXPECT_EQ(RestoreLeftBehindEdits(store, journal, "project.bmkcat", stamp), 1u);
    }
    EXPECT_EQ(store["A/x"].notes, "typed after the save");
    EXPECT_TRUE(NamesStartingWith("project.bmkcat.conflict-").empty());
    EXPECT_TRUE(log.Texts(wxLOG_Warning).empty());
    EXPECT_EQ(log.Texts(wxLOG_Message).size(), 1u);
}

// Each damaged journal is kept under a name of its own; only the newest five
// stay, so that crashes over the years do not pile them up.
TEST(EditJournal, OnlyTheNewestDamagedJournalsAreKept) {
    TempWorkingFolder folder;
    LogCapture log;
    const time_t now = time(nullptr);
    for (int age = 1; age <= 6; ++age) {
        const std::string name = "project.bmkcat.damaged-journal-old" + std::to_string(age);
        WriteFile(name, "old");
        const timespec times[2] = {{now - age * 86400, 0}, {now - age * 86400, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
    }
    WriteFile("project.bmkcat.journal-left", "cut");
    EditJournal::LeftBehind damaged{"project.bmkcat.journal-left", JournalContents()};
    damaged.contents.damagedAt = 3;
    EditJournal::RemoveLeftBehind({damaged}, "project.bmkcat");
    const std::vector<std::string> kept = NamesStartingWith("project.bmkcat.damaged-journal-");
    EXPECT_EQ(kept.size(), 5u);
    for (const char* gone : {"old5", "old6"}) {
        EXPECT_FALSE(PathExists(std::string("project.bmkcat.damaged-journal-") + gone)) << gone;
    }
    EXPECT_FALSE(PathExists("project.bmkcat.journal-left"));
}

}  // namespace
