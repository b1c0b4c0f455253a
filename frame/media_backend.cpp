/*
 * Settles every configured name on the one sandboxed back end, with a warning when a different,
 * non-empty name was given.
 */
#include "frame/media_backend.h"

#include <wx/log.h>

#include "playback/sandboxed_media_backend.h"
#include "store/settings.h"

wxString UsableMediaBackend(const wxString& name) {
    // Taken from the class information, so the name stays that of the class itself.
    const wxString sandboxed = wxCLASSINFO(SandboxedMediaBackend)->GetClassName();
    if (!name.empty() && name != sandboxed) {
        wxLogWarning(
            "'%s' names \"%s\", which is no media back end this program can use: sounds and "
            "videos are decoded only in the sandboxed playback process, and play through %s.",
            PREVIEW_BACKEND_FILE_NAME, name, sandboxed);
    }
    return sandboxed;
}
