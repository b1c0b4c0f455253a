/*
 * Builds the path of the user's data folder and writes a record map there as a project file under
 * a name from FreeSideFileName.
 */
#include "store/recovery_folder.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "store/project_file.h"
#include "store/side_file_name.h"

wxString RecoveryFolder() {
    wxString dataHome;
    // A relative value is invalid by the XDG rules and is ignored.
    if (!wxGetEnv("XDG_DATA_HOME", &dataHome) || !wxIsAbsolutePath(dataHome)) {
        dataHome = wxGetHomeDir() + "/.local/share";
    }
    return dataHome + "/brindlemark";
}

bool SaveToRecoveryFolder(const AssetRecordMap& records) {
    const wxString folder = RecoveryFolder();
    // The full flag creates missing parent folders and accepts a folder that already exists; 0700
    // lets only the owner into new ones.
    if (!wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL)) return false;
    const wxString name = FreeSideFileName(folder + "/" + PROJECT_FILE_NAME, ".recovered-");
    if (!SaveProjectFile(name, records)) return false;
    wxLogWarning(
        "'%s' could not be written as the session ended; its annotations were saved to '%s'.",
        PROJECT_FILE_NAME, name);
    return true;
}
