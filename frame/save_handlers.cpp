#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "frame/organizer_frame.h"
#include "store/annotation_store.h"
#include "store/project_file.h"
#include "store/recovery_folder.h"

void OrganizerFrame::OnForceSave(wxCommandEvent&) {
    SaveProject();
}

bool OrganizerFrame::SaveProject() {
    const ProjectFileSync::SaveOutcome outcome = m_projectFile.Save(assetRecords);
    ShowChangedRecords(outcome.takenFromFile);
    // The project file holds every edit now; a recovery file is no place the
    // next start reads, so the journal keeps them until a real save.
    if (outcome.saved) m_journal.Clear();
    return outcome.saved || outcome.savedToRecoveryFile;
}

void OrganizerFrame::OnLoad(wxCommandEvent&) {
    std::vector<wxString> changed;
    m_projectFile.Load(assetRecords, &changed);
    // An edit the journal still holds must not come back over what was loaded.
    for (const wxString& key : changed) {
        if (m_journal.Holds(key)) m_journal.Record(key, assetRecords[key]);
    }
    ShowChangedRecords(changed);
}

void OrganizerFrame::RestoreLeftBehindEdits() {
    AssetRecordMap leftBehind;
    std::vector<std::string> journals;
    EditJournal::ReadLeftBehind(kProjectFileName, leftBehind, journals);
    if (journals.empty()) return;
    // They become this run's edits: the next save writes them, merging with
    // whatever another writer saved meanwhile.
    for (const auto& [key, record] : leftBehind) {
        assetRecords.SetAnnotation(key, record);
        m_journal.Record(key, record);
    }
    // Only once this run's journal holds them may the old ones go.
    if (!m_journal.Flush()) return;
    EditJournal::RemoveLeftBehind(journals);
    if (!leftBehind.empty()) {
        wxLogMessage(
            "Brindlemark ended last time without saving; the annotations of %zu assets edited "
            "then were restored and will be saved to '%s'.",
            leftBehind.size(), kProjectFileName);
    }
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
                         kProjectFileName),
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
                         kProjectFileName, "Brindlemark projects (*.bmkcat)|*.bmkcat|All files|*",
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return chooser.ShowModal() == wxID_OK &&
           SaveProjectFile(chooser.GetPath(), assetRecords.Records());
}
