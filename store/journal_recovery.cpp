/*
 * Merges the edits found in left-behind journals into the store and this run's journal. It works
 * in two phases: the first only plans, sorting out the records to restore and the file's versions
 * they displace; the second applies the plan, and runs only once the displaced versions are saved.
 * The old journals go last.
 */
#include "store/journal_recovery.h"

#include <wx/log.h>

#include "store/project_file.h"
#include "store/side_file_name.h"

namespace {

bool IsEmptyAnnotation(const AssetRecord& record) {
    static const AssetRecord empty;
    return SameAnnotation(record, empty);
}

}  // namespace

size_t RestoreLeftBehindEdits(AnnotationStore& store, EditJournal& journal,
                              const wxString& projectFileName, const FileStamp& projectStamp) {
    const std::vector<EditJournal::LeftBehind> journals =
        EditJournal::ReadLeftBehind(projectFileName);
    if (journals.empty()) return 0;

    // Planned aside first: nothing changes unless the file's versions that
    // lose are safe in a conflict copy.
    AssetRecordMap restored;
    AssetRecordMap conflicts;
    for (const EditJournal::LeftBehind& left : journals) {
        // The check of baseKnown matters when no project file exists: an unknown base is a default
        // stamp and would equal projectStamp.
        const bool basedOnThisFile = left.contents.baseKnown && left.contents.base == projectStamp;
        for (const auto& [key, record] : left.contents.records) {
            const auto earlier = restored.find(key);
            if (earlier != restored.end()) {
                CopyAnnotation(record, earlier->second);  // the later journal wins
                continue;
            }
            const AssetRecord& saved = store[key];
            // Left out of restored, so a later journal's record of this key is still compared with
            // the file.
            if (SameAnnotation(saved, record)) continue;  // saved already
            // An empty annotation in the file loses nothing by being replaced, so it needs no
            // copy.
            if (!basedOnThisFile && !IsEmptyAnnotation(saved)) conflicts[key] = saved;
            CopyAnnotation(record, restored[key]);
        }
    }
    wxString conflictName;
    if (!conflicts.empty()) {
        conflictName = FreeSideFileName(projectFileName, ".conflict-");
        if (!SaveProjectFile(conflictName, conflicts)) {
            wxLogWarning(
                "Brindlemark ended last time without saving, and its journal differs from '%s' "
                "on disk now; the journal was left as it is, to be restored once the file's "
                "versions can be kept beside it.",
                projectFileName);
            return 0;
        }
    }
    // The store gets the edits for this run, the journal so that they outlast another crash before
    // the next save.
    for (const auto& [key, record] : restored) {
        store.SetAnnotation(key, record);
        journal.Record(key, record);
    }
    if (!restored.empty()) {
        wxLogMessage(
            "Brindlemark ended last time without saving; the annotations of %zu assets edited "
            "then were restored and will be saved to '%s'.",
            restored.size(), projectFileName);
    }
    if (!conflicts.empty()) {
        wxLogWarning(
            "The journal of that run was not based on the '%s' on disk now, and %zu of its "
            "records differ from the file's. The journal's versions were restored; the file's "
            "versions are in '%s'.",
            projectFileName, conflicts.size(), conflictName);
    }
    // Only once this run's journal holds them may the old ones go; until
    // then the next start finds them again.
    if (journal.Flush()) EditJournal::RemoveLeftBehind(journals, projectFileName);
    return restored.size();
}
