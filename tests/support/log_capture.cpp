/*
 * Makes itself the active log target for as long as it lives, with the level opened fully, and
 * stores each record it receives as UTF-8 text.
 */
#include "support/log_capture.h"

LogCapture::LogCapture() {
    m_previousLevel = wxLog::GetLogLevel();
    wxLog::SetLogLevel(wxLOG_Max);
    m_previous = wxLog::SetActiveTarget(this);
}

LogCapture::~LogCapture() {
    // SetActiveTarget does not delete the target it replaces, so the saved pointer can be put
    // back.
    wxLog::SetActiveTarget(m_previous);
    wxLog::SetLogLevel(m_previousLevel);
}

std::vector<std::string> LogCapture::Texts(wxLogLevel level) const {
    std::vector<std::string> texts;
    for (const Entry& entry : m_entries) {
        if (entry.level == level) texts.push_back(entry.text);
    }
    return texts;
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) {
    m_entries.push_back({level, message.utf8_string()});
}
