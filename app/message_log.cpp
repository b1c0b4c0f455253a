/*
 * Sends the uncut message to standard error only if shortening altered it, then passes the
 * shortened text to the base class.
 */
#include "app/message_log.h"

#include <wx/msgout.h>

#include "store/shown_text.h"

void MessageLog::DoLogRecord(wxLogLevel level, const wxString& message,
                             const wxLogRecordInfo& info) {
    const wxString shortened = ShortenQuotedParts(message);
    if (shortened != message) wxMessageOutputStderr().Output(message);
    wxLogGui::DoLogRecord(level, shortened, info);
}
