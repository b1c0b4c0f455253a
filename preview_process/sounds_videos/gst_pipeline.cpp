/*
 * Maps a file into memory, feeds it to a GStreamer pipeline built from a text description, and
 * waits on that pipeline. Build needs the stream that MappedFile makes and hands it to the source
 * element before any state change. Settle polls the pipeline's state and uses Failed to notice
 * errors posted on its bus.
 */
#include "preview_process/sounds_videos/gst_pipeline.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include "preview_process/sounds_videos/sound_header.h"

MappedFile::MappedFile(int file) {
    struct stat info;
    // An empty or irregular file leaves the stream null, and Build then returns no pipeline.
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return;
    void* bytes =
        mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, file, 0);
    if (bytes == MAP_FAILED) return;
    m_bytes = bytes;
    m_size = static_cast<std::size_t>(info.st_size);
    // The stream may be shorter than the mapping; `m_size` keeps the full length, which munmap
    // needs.
    const std::size_t played = SizeWithoutAStrayEnd(Bytes(), m_size);
    m_stream = g_memory_input_stream_new_from_data(m_bytes, static_cast<gssize>(played), nullptr);
}

MappedFile::~MappedFile() {
    // The stream was made without a function to free its bytes, so it only borrows the mapping and
    // is let go first.
    if (m_stream != nullptr) g_object_unref(m_stream);
    if (m_bytes != nullptr) munmap(m_bytes, m_size);
}

Pipeline Build(const std::string& rest, const MappedFile& file, Reading reading,
               GstAppSink*& sink) {
    sink = nullptr;
    if (file.Stream() == nullptr) return nullptr;
    // A queue between them has the source push the file in order.
    const std::string description = std::string("giostreamsrc name=source ! ") +
                                    (reading == Reading::IN_ORDER ? "queue ! " : "") + rest;
    GError* error = nullptr;
    GstElement* element = gst_parse_launch(description.c_str(), &error);
    // The parser returns a floating reference; sinking it gives `pipeline` one of its own to drop.
    if (element != nullptr) gst_object_ref_sink(element);
    Pipeline pipeline(element);
    // The parser can report an error and still return an element, which `pipeline` then ends on
    // the way out.
    if (error != nullptr) {
        g_error_free(error);
        return nullptr;
    }
    if (!pipeline) return nullptr;
    GstElement* source = gst_bin_get_by_name(GST_BIN(element), "source");
    g_object_set(source, "stream", file.Stream(), nullptr);
    gst_object_unref(source);
    GstElement* sinkElement = gst_bin_get_by_name(GST_BIN(element), "sink");
    if (sinkElement != nullptr) {
        sink = GST_APP_SINK(sinkElement);
        // The pipeline holds its own reference for as long as the sink is used.
        gst_object_unref(sinkElement);
    }
    return pipeline;
}

bool InEitherReading(const std::function<bool(Reading)>& attempt, const StopRequest& stop) {
    return attempt(Reading::PULLED) || (!stop() && attempt(Reading::IN_ORDER));
}

std::string TagReaching(GstAppSink* sink, const char* tag) {
    GstPad* pad = gst_element_get_static_pad(GST_ELEMENT(sink), "sink");
    std::string value;
    // Stream tags and global tags are kept apart, each as an event of its own.
    for (guint index = 0; value.empty(); ++index) {
        GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_TAG, index);
        if (event == nullptr) break;
        GstTagList* tags = nullptr;
        gst_event_parse_tag(event, &tags);
        gchar* text = nullptr;
        // The tag list belongs to the event, but the text is a copy to be freed here. An empty
        // text lets the search go on to the next event.
        if (gst_tag_list_get_string(tags, tag, &text)) {
            value = text;
            g_free(text);
        }
        gst_event_unref(event);
    }
    gst_object_unref(pad);
    return value;
}

bool Failed(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    // Returns at once, and takes the error off the bus: a second call is true only if another
    // error was posted.
    GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (error == nullptr) return false;
    gst_message_unref(error);
    return true;
}

bool Settle(GstElement* pipeline, const StopRequest& stop) {
    const auto deadline = std::chrono::steady_clock::now() + LONGEST_WAIT;
    while (true) {
        if (stop() || Failed(pipeline) || std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // Waits at most STOP_POLL, then reports ASYNC if the change is still under way, so `stop`,
        // errors and the deadline are checked again about every 20 ms, some 400 times in 8
        // seconds. Any result but success or ASYNC ends the wait as a failure, including the one a
        // live source gives for having no preroll.
        switch (gst_element_get_state(pipeline, nullptr, nullptr, STOP_POLL)) {
            case GST_STATE_CHANGE_SUCCESS:
                return true;
            case GST_STATE_CHANGE_ASYNC:
                continue;
            default:
                return false;
        }
    }
}
