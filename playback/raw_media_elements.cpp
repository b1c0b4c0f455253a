/*
 * Starts GStreamer once and filters its registry with a single test, Kept. Features already
 * registered are swept out, and a signal handler applies the same test to those that arrive later.
 * For element factories the decision rests on the factory's name and its class string.
 */
#include "playback/raw_media_elements.h"

#include <gst/gst.h>

#include <cstring>

namespace {

bool Kept(GstPluginFeature* feature) {
    // Types are names, not code that runs on data.
    if (GST_IS_DYNAMIC_TYPE_FACTORY(feature)) return true;
    // Type finders and device providers are registry features too, but no element factories, so
    // they go here.
    if (!GST_IS_ELEMENT_FACTORY(feature)) return false;
    GstElementFactory* factory = GST_ELEMENT_FACTORY(feature);
    const char* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    return IsRawMediaElement(gst_plugin_feature_get_name(feature), klass);
}

// A plug-in loaded for a kept element registers its other elements anew.
void RemoveIfNotKept(GstRegistry* registry, GstPluginFeature* feature, gpointer) {
    if (!Kept(feature)) gst_registry_remove_feature(registry, feature);
}

}  // namespace

// Keeps a factory listed by name, or one whose class string marks it as purely an audio sink.
// "Sink/Audio" passes; "Source/Audio" lacks "Sink", and "Sink/Video" lacks "Audio". With a null
// class only the names count.
bool IsRawMediaElement(const char* factoryName, const char* klass) {
    static const char* const RAW_ELEMENTS[] = {"pipeline",      "bin",          "appsrc",
                                               "appsink",       "audioconvert", "audioresample",
                                               "autoaudiosink", "fakesink"};
    for (const char* name : RAW_ELEMENTS) {
        if (std::strcmp(factoryName, name) == 0) return true;
    }
    // An audio sink that takes only encoded formats is never given any.
    const bool sink = klass != nullptr && std::strstr(klass, "Sink") != nullptr;
    const bool audio = klass != nullptr && std::strstr(klass, "Audio") != nullptr;
    const bool other =
        klass != nullptr &&
        (std::strstr(klass, "Decoder") != nullptr || std::strstr(klass, "Demux") != nullptr ||
         std::strstr(klass, "Parser") != nullptr || std::strstr(klass, "Source") != nullptr ||
         std::strstr(klass, "Video") != nullptr);
    return sink && audio && !other;
}

bool StartRawMediaElements() {
    // A static local runs its initialiser once, even with several threads calling, and a failed
    // start is remembered as well.
    static const bool started = [] {
        if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
        GstRegistry* registry = gst_registry_get();
        // Connected before the sweep, so that a feature registered in between is not missed.
        g_signal_connect(registry, "feature-added", G_CALLBACK(RemoveIfNotKept), nullptr);
        // FALSE asks for all matches, not just the first. The list holds its own references, so
        // removing features while walking it is sound.
        GList* features = gst_registry_feature_filter(
            registry,
            [](GstPluginFeature* feature, gpointer) -> gboolean { return !Kept(feature); }, FALSE,
            nullptr);
        for (GList* item = features; item != nullptr; item = item->next) {
            gst_registry_remove_feature(registry, GST_PLUGIN_FEATURE(item->data));
        }
        gst_plugin_feature_list_free(features);
        return true;
    }();
    return started;
}
