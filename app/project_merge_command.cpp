/*
 * Reads all three versions, merges them in memory and only then writes over OURS, so a failed or
 * incomplete reading leaves that file untouched. The merged records are kept in the slot that held
 * ours. Conflicts do not stop the write; they are listed after it and decide between exit status 0
 * and 1.
 */
#include "app/project_merge_command.h"

#include <cstdio>

#include <wx/log.h>

#include "store/project_file.h"
#include "store/project_merge.h"

namespace {

// Converts with the toolkit's current file name conversion, so that must be set up before the
// merge runs.
wxString FromArgument(const std::string& argument) {
    return wxString(argument.c_str(), *wxConvFileName);
}

}  // namespace

int RunProjectMerge(const std::string& base, const std::string& ours, const std::string& theirs,
                    std::FILE* messages) {
    MergeRecords versions[3];
    // The order matches `versions`: 0 is base, 1 ours, 2 theirs.
    const std::string* names[3] = {&base, &ours, &theirs};
    for (int i = 0; i < 3; ++i) {
        RecordsReading reading;
        if (!ReadMergeRecords(FromArgument(*names[i]), versions[i], reading)) {
            std::fprintf(messages,
                         "brindlemark: the project files were not merged: '%s' could not be read "
                         "(see above), so '%s' was left as it is.\n",
                         names[i]->c_str(), ours.c_str());
            return 2;
        }
        // Its fields would be taken as what that side wrote.
        if (reading.lastRecordCutShort) {
            std::fprintf(messages,
                         "brindlemark: the project files were not merged: the last record of "
                         "'%s' is cut short, so '%s' was left as it is.\n",
                         names[i]->c_str(), ours.c_str());
            return 2;
        }
    }
    const std::vector<MergeConflict> conflicts =
        MergeProjects(versions[0], versions[1], versions[2]);
    // The base can be as large as the other two, so its records are released before saving.
    versions[0].clear();  // needed no longer
    if (!SaveMergeRecords(FromArgument(ours), versions[1])) {
        std::fprintf(messages,
                     "brindlemark: the merged project file could not be written over '%s' (see "
                     "above); it was left as it is.\n",
                     ours.c_str());
        return 2;
    }
    // Reached only once the file is written, so the claim that ours was kept already holds on
    // disk.
    for (const MergeConflict& conflict : conflicts) {
        std::fprintf(messages,
                     "brindlemark: conflict in '%s', %s: ours %s, theirs %s (ours was kept)\n",
                     conflict.key.utf8_str().data(), conflict.field.utf8_str().data(),
                     conflict.ours.utf8_str().data(), conflict.theirs.utf8_str().data());
    }
    if (conflicts.empty()) return 0;
    std::fprintf(messages,
                 "brindlemark: '%s' holds our value of each; set the right ones in Brindlemark, "
                 "save, and mark the file resolved (git add).\n",
                 ours.c_str());
    return 1;
}
