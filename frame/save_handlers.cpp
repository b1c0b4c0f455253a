#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "frame/lock_wait_dialog.h"
#include "frame/organizer_frame.h"
#include "store/annotation_store.h"
#include "store/journal_recovery.h"
#include "store/project_file.h"
#include "store/recovery_folder.h"

void OrganizerFrame::OnForceSave(wxCommandEvent&) {
    SaveProject();
}

bool OrganizerFrame::SaveProject() {
    LockWaitDialog lockWait(this, PROJECT_FILE_NAME);
    const ProjectFileSync::SaveOutcome outcome =
        m_projectFile.Save(assetRecords, [&lockWait] { return lockWait.Wait(); });
    ShowChangedRecords(outcome.takenFromFile);
    // The project file holds every edit now; a recovery file is no place the
    // next start reads, so the journal keeps them until a real save.
    if (outcome.saved) {
        m_journal.SetBase(m_projectFile.Seen());
        m_journal.Clear();
    }
    return outcome.saved || outcome.savedToRecoveryFile;
}

void OrganizerFrame::OnLoad(wxCommandEvent&) {
    std::vector<wxString> changed;
    m_projectFile.Load(assetRecords, &changed);
    m_journal.SetBase(m_projectFile.Seen());
    // An edit the journal still holds must not come back over what was loaded.
    for (const wxString& key : changed) {
        if (m_journal.Holds(key)) m_journal.Record(key, assetRecords[key]);
    }
    ShowChangedRecords(changed);
}

void OrganizerFrame::RestoreLeftBehindEdits() {
    ::RestoreLeftBehindEdits(assetRecords, m_journal, PROJECT_FILE_NAME, m_projectFile.Seen());
}

bool OrganizerFrame::SaveBeforeClosing(bool canVeto) {
    for (;;) {
        if (SaveProject()) return true;
        if (!canVeto) {
            // The session is ending and waits for nobody: the annotations go
            // where the user can find them.
            SaveToRecoveryFolder(assetRecords.Records());
            return true;
        }
        switch (AskAfterFailedSave()) {
            case wxID_YES:  // try again
                continue;
            case wxID_NO:  // save to another file
                if (SaveToChosenFile()) return true;
                continue;
            case wxID_HELP:  // close without saving
                m_journal.Clear();
                return true;
            default:
                return false;
        }
    }
}

int OrganizerFrame::AskAfterFailedSave() {
    wxLog::FlushActive();  // the reason first
    wxMessageDialog question(
        this,
        wxString::Format("The annotations of this session could not be saved to '%s'.",
                         PROJECT_FILE_NAME),
        "Brindlemark", wxYES_NO | wxCANCEL | wxHELP | wxYES_DEFAULT | wxICON_ERROR);
    question.SetExtendedMessage(
        "If the window closes without saving, the annotations typed since the last save are "
        "lost.");
    question.SetYesNoCancelLabels("&Retry", "&Save to Another File...", "&Cancel");
    question.SetHelpLabel("&Close Without Saving");
    return question.ShowModal();
}

bool OrganizerFrame::SaveToChosenFile() {
    wxFileDialog chooser(this, "Save the annotations to another file", wxEmptyString,
                         PROJECT_FILE_NAME, "Brindlemark projects (*.bmkcat)|*.bmkcat|All files|*",
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return chooser.ShowModal() == wxID_OK &&
           SaveProjectFile(chooser.GetPath(), assetRecords.Records());
}
