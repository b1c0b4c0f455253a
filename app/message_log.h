#pragma once

#include <wx/log.h>

// The log as the user sees it: a message goes to its dialog with long file
// names cut in the middle, so the dialog and its buttons stay on the screen;
// a message that was cut also goes whole to the standard error.
class MessageLog : public wxLogGui {
  protected:
    void DoLogRecord(wxLogLevel level, const wxString& message,
                     const wxLogRecordInfo& info) override;
};
