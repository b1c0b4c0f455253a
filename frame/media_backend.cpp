#include "frame/media_backend.h"

#include <gst/gst.h>
#include <wx/log.h>
#include <wx/mediactrl.h>

#include "store/settings.h"

wxString UsableMediaBackend(const wxString& name) {
    if (name.empty()) return name;
    // The toolkit creates whatever class the name finds and treats it as a
    // back end, so a name of any other class would crash the program.
    const wxClassInfo* found = wxClassInfo::FindClass(name);
    const wxClassInfo* base = wxCLASSINFO(wxMediaBackend);
    if (found != nullptr && found != base && found->IsKindOf(base) && found->IsDynamic()) {
        return name;
    }
    wxLogWarning(
        "'%s' names \"%s\", which is no media back end this program can use; sounds play "
        "through the default back end (%s) instead.",
        PREVIEW_BACKEND_FILE_NAME, name, DEFAULT_MEDIA_BACKEND);
    return DEFAULT_MEDIA_BACKEND;
}

void KeepConsoleVideoSinksOutOfAutomaticChoice() {
    static bool done = false;
    if (done) return;
    done = true;
    if (!gst_init_check(nullptr, nullptr, nullptr)) return;
    // Kernel mode setting, DirectFB and the frame buffer draw on the console,
    // v4l2 and DeckLink on an output device, the ASCII-art sinks on the terminal.
    static const char* const CONSOLE_SINKS[] = {"kmssink",  "dfbvideosink",      "fbdevsink",
                                                "v4l2sink", "decklinkvideosink", "aasink",
                                                "cacasink"};
    GstRegistry* registry = gst_registry_get();
    for (const char* sinkName : CONSOLE_SINKS) {
        GstPluginFeature* feature = gst_registry_lookup_feature(registry, sinkName);
        if (feature == nullptr) continue;
        gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
        gst_object_unref(feature);
    }
}
