#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "harness/temp_folder.h"
#include "store/project_file.h"
#include "store/project_sync.h"
#include "support/log_capture.h"
#include "support/ordinary_user.h"

namespace {
// Run once, right after the next rename of a file: the moment between a
// save's rename and anything the save does afterwards.
std::function<void()> afterNextRename;
}  // namespace

// This test program's rename, in front of the C library's, which it calls.
extern "C" int rename(const char* from, const char* to) noexcept {
    using Rename = int (*)(const char*, const char*);
    static const auto realRename = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const int result = realRename(from, to);
    if (result == 0 && afterNextRename) {
        const std::function<void()> action = std::move(afterNextRename);
        afterNextRename = nullptr;
        action();
    }
    return result;
}

namespace {

const char TWO_RECORDS[] = "A/x\nold\n1\n\n\n\n\nA/y\n\n2\nnote y\n\n\n\n";

// One writer of the project file: a window's store and what it knows of the file.
struct Writer {
    AnnotationStore records;
    ProjectFileSync sync{"project.bmkcat"};

    Writer() { EXPECT_TRUE(sync.Load(records)); }
    void SetNotes(const char* key, const char* notes) { records.SetNotes(key, notes); }
    ProjectFileSync::SaveOutcome Save() { return sync.Save(records); }
};

AssetRecordMap FileRecords(const std::string& name) {
    AssetRecordMap records;
    EXPECT_TRUE(LoadProjectFile(name, records));
    return records;
}

TEST(ProjectFileSync, TwoWritersOfDifferentRecordsKeepBothEdits) {
    TempWorkingFolder folder;
    WriteFile("project.bmkcat", TWO_RECORDS);
    LogCapture log;
    Writer first, second;
    first.SetNotes("A/x", "first's");
    first.records.SetRating("A/new", 5);  // a record only the file will have
    ASSERT_TRUE(first.Save().saved);

    second.records.SetRating("A/y", 4);
    const ProjectFileSync::SaveOutcome outcome = second.Save();
    ASSERT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.takenFromFile, (std::vector<wxString>{"A/new", "A/x"}));
    // The second store shows what the first wrote, too.
    EXPECT_EQ(second.records["A/x"].notes, "first's");

    AssetRecordMap saved = FileRecords("project.bmkcat");
    EXPECT_EQ(saved["A/x"].notes, "first's");
    EXPECT_EQ(saved["A/x"].tagsText, "old");
    EXPECT_EQ(saved["A/y"].rating, 4);
    EXPECT_EQ(saved["A/y"].notes, "note y");
    EXPECT_EQ(saved["A/new"].rating, 5);
    EXPECT_TRUE(NamesStartingWith("project.bmkcat.conflict-").empty());
    EXPECT_TRUE(log.Entries().empty());
}

TEST(ProjectFileSync, BothChangingOneRecordKeepsTheLastAndCopiesTheOther) {
    TempWorkingFolder folder;
    WriteFile("project.bmkcat", TWO_RECORDS);
    LogCapture log;
    Writer first, second;
    first.SetNotes("A/x", "first's");
    first.SetNotes("A/y", "same on both sides");
    ASSERT_TRUE(first.Save().saved);

    second.SetNotes("A/x", "second's");
    second.SetNotes("A/y", "same on both sides");
    ASSERT_TRUE(second.Save().saved);

    EXPECT_EQ(FileRecords("project.bmkcat")["A/x"].notes, "second's");
    const std::vector<std::string> copies = NamesStartingWith("project.bmkcat.conflict-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), "A/x\nold\n1\nfirst's\n\n\n\n");
    const std::vector<std::string> warnings = log.Texts(wxLOG_Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(copies[0]), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(" 1 "), std::string::npos) << warnings[0];

    // Saving again, with nobody else writing, finds nothing new to merge.
    ASSERT_TRUE(second.Save().saved);
    EXPECT_EQ(NamesStartingWith("project.bmkcat.conflict-").size(), 1u);
    EXPECT_EQ(log.Texts(wxLOG_Warning).size(), 1u);
}

TEST(ProjectFileSync, AnEditTakenBackIsNoEdit) {
    TempWorkingFolder folder;
    WriteFile("project.bmkcat", TWO_RECORDS);
    Writer first, second;
    first.SetNotes("A/x", "first's");
    ASSERT_TRUE(first.Save().saved);
    second.SetNotes("A/x", "typed");
    second.SetNotes("A/x", "");  // back to what it read
    EXPECT_EQ(second.Save().takenFromFile, std::vector<wxString>{"A/x"});
    EXPECT_EQ(FileRecords("project.bmkcat")["A/x"].notes, "first's");
    EXPECT_TRUE(NamesStartingWith("project.bmkcat.conflict-").empty());
}

TEST(ProjectFileSync, WithoutAnotherWriterASaveIsAPlainSave) {
    TempWorkingFolder folder;
    WriteFile("project.bmkcat", TWO_RECORDS);
    Writer only;
    only.SetNotes("A/x", "edited\ntwice");
    ASSERT_TRUE(only.Save().saved);
    ASSERT_TRUE(SaveProjectFile("reference.bmkcat", only.records.Records()));
    EXPECT_EQ(ReadFile("project.bmkcat"), ReadFile("reference.bmkcat"));
    // A file that was missing at the start is simply written.
    ASSERT_EQ(std::remove("project.bmkcat"), 0);
    Writer fresh;
    fresh.records.SetRating("B/z", 2);
    ASSERT_TRUE(fresh.Save().saved);
    EXPECT_EQ(ReadFile("project.bmkcat"), "B/z\n\n2\n\n\n\n\n");
}

// A project file that exists and cannot be read is never replaced in that
// run; saves go to one recovery file beside it, with a warning naming both.
bool SavesGoToARecoveryFile(ProjectFileSync& sync, AnnotationStore& records) {
    LogCapture log;
    const bool failed = !sync.Save(records).saved && !sync.Save(records).saved;
    const std::vector<std::string> recovered = NamesStartingWith("project.bmkcat.recovered-");
    const std::vector<std::string> warnings = log.Texts(wxLOG_Warning);
    const bool named = warnings.size() == 2 && recovered.size() == 1 &&
                       warnings[0].find("'project.bmkcat'") != std::string::npos &&
                       warnings[0].find(recovered[0]) != std::string::npos;
    AssetRecordMap kept;
    return failed && named && LoadProjectFile(recovered[0], kept) && kept.size() == records.size();
}

TEST(ProjectFileSync, AFileThatCouldNotBeReadIsNeverReplaced) {
    TempWorkingFolder folder;
    WriteFile("project.bmkcat", TWO_RECORDS);
    ASSERT_EQ(chmod("project.bmkcat", 0), 0);
    EXPECT_TRUE(AsOrdinaryUser([] {
        LogCapture log;
        AnnotationStore records;
        ProjectFileSync sync("project.bmkcat");
        const bool loadFailed = !sync.Load(records) && log.Texts(wxLOG_Error).size() == 1;
        records.SetRating("A/typed", 3);
        return loadFailed && SavesGoToARecoveryFile(sync, records);
    }));
    ASSERT_EQ(chmod("project.bmkcat", 0644), 0);
    EXPECT_EQ(ReadFile("project.bmkcat"), TWO_RECORDS);
}

TEST(ProjectFileSync, AReadErrorBlocksSavesUntilALoadSucceeds) {
    TempWorkingFolder folder;
    ASSERT_EQ(symlink("/proc/self/mem", "project.bmkcat"), 0);  // fails to read even for root
    AnnotationStore records;
    ProjectFileSync sync("project.bmkcat");
    {
        LogCapture log;
        EXPECT_FALSE(sync.Load(records));
        EXPECT_EQ(log.Texts(wxLOG_Error).size(), 1u);
    }
    records.SetRating("A/typed", 3);
    EXPECT_TRUE(SavesGoToARecoveryFile(sync, records));
    char target[64] = {};
    ASSERT_GT(readlink("project.bmkcat", target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "/proc/self/mem");

    ASSERT_EQ(std::remove("project.bmkcat"), 0);
    WriteFile("project.bmkcat", TWO_RECORDS);
    ASSERT_TRUE(sync.Load(records));
    ASSERT_TRUE(sync.Save(records).saved);
    EXPECT_EQ(FileRecords("project.bmkcat").size(), 3u);
}

TEST(ProjectFileSync, AFileThatBecameUnreadableIsLeftAlone) {
    TempWorkingFolder folder;
    WriteFile("project.bmkcat", TWO_RECORDS);
    Writer writer;
    writer.SetNotes("A/x", "typed");
    ASSERT_EQ(std::remove("project.bmkcat"), 0);
    ASSERT_EQ(symlink("/proc/self/mem", "project.bmkcat"), 0);
    LogCapture log;
    EXPECT_FALSE(writer.Save().saved);
    EXPECT_EQ(log.Texts(wxLOG_Error).size(), 1u);
    ASSERT_EQ(NamesStartingWith("project.bmkcat.recovered-").size(), 1u);
    EXPECT_EQ(log.Texts(wxLOG_Warning).size(), 1u);
    char target[64] = {};
    ASSERT_GT(readlink("project.bmkcat", target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "/proc/self/mem");
}

TEST(ProjectFileSync, AFileWhoseRecordsDoNotLineUpIsNeverReplaced) {
    TempWorkingFolder folder;
    const std::string lineTakenOut = "A/x\nold\n1\n\n\n\nA/y\n\n2\nnote y\n\n\n\n";
    WriteFile("project.bmkcat", lineTakenOut);
    AnnotationStore records;
    ProjectFileSync sync("project.bmkcat");
    {
        LogCapture log;
        EXPECT_FALSE(sync.Load(records));
        EXPECT_EQ(log.Texts(wxLOG_Warning).size(), 1u);
    }
    EXPECT_EQ(records.size(), 0u);
    records.SetRating("A/typed", 3);
    EXPECT_TRUE(SavesGoToARecoveryFile(sync, records));
    EXPECT_EQ(ReadFile("project.bmkcat"), lineTakenOut);
}

// Another program, which takes no lock, replaces the file just after a save's
// rename. The save must remember the file it wrote, not the one found under
// the name a moment later; else the next save overwrites the other program's
// file without reading it.
TEST(ProjectFileSync, ASaveRemembersTheFileItWroteNotTheOneThatFollowedIt) {
    TempWorkingFolder folder;
    WriteFile("project.bmkcat", TWO_RECORDS);
    Writer writer;
    writer.SetNotes("A/x", "mine");
    bool replaced = false;
    afterNextRename = [&replaced] {
        AssetRecordMap theirs = FileRecords("project.bmkcat");
        theirs["A/theirs"].rating = 5;
        replaced = SaveProjectFile("project.bmkcat", theirs);
    };
    ASSERT_TRUE(writer.Save().saved);
    ASSERT_TRUE(replaced);
    writer.SetNotes("A/y", "mine too");
    ASSERT_TRUE(writer.Save().saved);
    AssetRecordMap saved = FileRecords("project.bmkcat");
    EXPECT_EQ(saved["A/theirs"].rating, 5);
    EXPECT_EQ(saved["A/x"].notes, "mine");
    EXPECT_EQ(saved["A/y"].notes, "mine too");
}

// One short session of a window: load, edit, save, close. Each session adds a
// record of its own, noting in it the shared record's notes as it loaded
// them, and sets the shared record's notes to its own name.
bool SaveOneSession(const char* process, int session) {
    AnnotationStore records;
    ProjectFileSync sync("project.bmkcat");
    if (!sync.Load(records)) return false;
    const wxString seen = records["Shared/x"].notes;
    records.SetNotes(wxString::Format("%s/session-%03d", process, session), seen);
    records.SetNotes("Shared/x", wxString::Format("%s %d", process, session));
    return sync.Save(records).saved;
}

// Two processes save in a loop, each session on a record of its own and all
// on one shared record. Nothing is lost: every session's own record is in
// the file, and every notes text a session gave the shared record is either
// still there, in a conflict copy, or was seen by the session that replaced it.
TEST(ProjectFileSync, TwoProcessesSavingInALoopLoseNothing) {
    TempWorkingFolder folder;
    // Enough records that a save takes a while, as it does for a real store.
    AssetRecordMap start;
    for (int i = 0; i < 3000; ++i) start[wxString::Format("Pad/asset-%04d", i)].notes = "padding";
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", start));
    constexpr int SESSIONS = 40;
    const char* const processes[] = {"a", "b"};
    std::vector<pid_t> children;
    for (const char* process : processes) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LogCapture quiet;  // conflict warnings are expected
            for (int session = 0; session < SESSIONS; ++session) {
                if (!SaveOneSession(process, session)) _exit(1);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    AssetRecordMap saved = FileRecords("project.bmkcat");
    std::set<wxString> kept = {saved["Shared/x"].notes};
    for (const std::string& copy : NamesStartingWith("project.bmkcat.conflict-")) {
        kept.insert(FileRecords(copy)["Shared/x"].notes);
    }
    std::vector<std::string> lostRecords, lostNotes;
    for (const char* process : processes) {
        for (int session = 0; session < SESSIONS; ++session) {
            const wxString key = wxString::Format("%s/session-%03d", process, session);
            const auto own = saved.find(key);
            if (own == saved.end()) lostRecords.push_back(key.utf8_string());
            if (own != saved.end()) kept.insert(own->second.notes);
        }
    }
    for (const char* process : processes) {
        for (int session = 0; session < SESSIONS; ++session) {
            const wxString notes = wxString::Format("%s %d", process, session);
            if (kept.count(notes) == 0) lostNotes.push_back(notes.utf8_string());
        }
    }
    EXPECT_EQ(lostRecords, std::vector<std::string>());
    EXPECT_EQ(lostNotes, std::vector<std::string>());
}

// Where no lock can be had (here its side file cannot be made), saves go on
// as before, and the log says so once.
TEST(ProjectFileSync, WithoutALockSavesGoOnAndSaySoOnce) {
    TempWorkingFolder folder;
    WriteFile("project.bmkcat", TWO_RECORDS);
    MakeFolders("project.bmkcat.lock");
    LogCapture log;
    Writer writer;
    writer.SetNotes("A/x", "first");
    ASSERT_TRUE(writer.Save().saved);
    writer.SetNotes("A/x", "second");
    ASSERT_TRUE(writer.Save().saved);
    EXPECT_EQ(FileRecords("project.bmkcat")["A/x"].notes, "second");
    const std::vector<std::string> warnings = log.Texts(wxLOG_Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'project.bmkcat'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("without the lock"), std::string::npos) << warnings[0];
}

// Another program rewrites the file in place: it empties it, writes up to a
// cut, pauses, and writes the rest, while this window saves. A pause the save
// outlasts gives the whole file, merged; a longer one leaves the file to that
// program and puts this window's records in a recovery file, with a warning.
// A cut between records looks like a whole file. No record is ever taken
// half-written.
TEST(ProjectFileSync, ASaveWaitsForAFileRewrittenInPlace) {
    std::string external;
    std::vector<size_t> starts;
    for (int i = 0; i < 10; ++i) {
        starts.push_back(external.size());
        external += "Ext/r" + std::to_string(i) + "\nex tags\n3\nexternal record " +
                    std::to_string(i) + " goes on to its end\n\n\n\n";
    }
    const struct {
        const char* name;
        size_t cut;
        int pauseMs;
        bool waitedFor;  // the save outlasts the pause and merges the whole file
    } cases[] = {
        {"inside a key, 100 ms", starts[9] + 4, 100, true},
        {"inside the notes, 100 ms", starts[7] + 30, 100, true},
        {"inside a key, 1 s", starts[9] + 4, 1000, true},
        {"inside the notes, 1 s", starts[7] + 30, 1000, true},
        {"inside the notes, 3 s", starts[7] + 30, 3000, false},
        {"between records, 100 ms", starts[5], 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkingFolder folder;
        WriteFile("project.bmkcat", TWO_RECORDS);
        LogCapture log;
        Writer window;
        window.SetNotes("A/x", "ours");
        std::atomic<bool> cutWritten{false};
        std::thread other([&] {
            const int fd = open("project.bmkcat", O_WRONLY | O_TRUNC);
            EXPECT_EQ(write(fd, external.data(), c.cut), static_cast<ssize_t>(c.cut));
            cutWritten = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
            const size_t rest = external.size() - c.cut;
            EXPECT_EQ(write(fd, external.data() + c.cut, rest), static_cast<ssize_t>(rest));
            close(fd);
        });
        while (!cutWritten) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const ProjectFileSync::SaveOutcome outcome = window.Save();
        other.join();

        const bool cutInside = c.cut != starts[5];
        EXPECT_EQ(outcome.saved, !cutInside || c.waitedFor);
        EXPECT_EQ(outcome.savedToRecoveryFile, cutInside && !c.waitedFor);
        AssetRecordMap onDisk = FileRecords("project.bmkcat");
        for (const auto& [key, record] : onDisk) {
            if (!key.StartsWith("Ext/")) continue;
            EXPECT_EQ(record.tagsText, "ex tags") << key;
            EXPECT_EQ(record.notes, "external record " + key.Mid(5) + " goes on to its end") << key;
        }
        if (outcome.saved) {
            EXPECT_EQ(onDisk["A/x"].notes, "ours");
            EXPECT_EQ(onDisk.count("Ext/r9"), c.waitedFor ? 1u : 0u);
        } else {
            EXPECT_EQ(ReadFile("project.bmkcat"), external) << "the other program's file";
            const std::vector<std::string> recovered =
                NamesStartingWith("project.bmkcat.recovered-");
            ASSERT_EQ(recovered.size(), 1u);
            EXPECT_EQ(FileRecords(recovered[0])["A/x"].notes, "ours");
            EXPECT_FALSE(log.Texts(wxLOG_Warning).empty());
        }
    }
}

}  // namespace
