#pragma once

#include <string>
#include <vector>

#include <wx/log.h>

// Collects what the program logs, so tests can assert exact texts, instead
// of letting the toolkit show it.
class LogCapture : public wxLog {
  public:
    struct Entry {
        wxLogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture() override;

    std::vector<std::string> Texts(wxLogLevel level) const;
    const std::vector<Entry>& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

  protected:
    void DoLogRecord(wxLogLevel level, const wxString& message,
                     const wxLogRecordInfo& info) override;

  private:
    std::vector<Entry> m_entries;
    wxLog* m_previous;
    wxLogLevel m_previousLevel;
};
