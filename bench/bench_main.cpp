// Measures Brindlemark on a synthetic collection: the scan in the real main
// window beside the floors of a bare walk, the filter round trip, selection
// to preview, the project file, and memory. Prints one Markdown table.
//   brindlemark-bench --files N [--runs R] [--dir FOLDER] [--seed S]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/log.h>

#include "catalogue/list_columns.h"
#include "collection_generator.h"
#include "frame/organizer_frame.h"
#include "harness/event_pump.h"
#include "harness/frame_probe.h"
#include "harness/hostile_pictures.h"
#include "harness/media_files.h"
#include "harness/profiler_line.h"
#include "harness/texture_files.h"
#include "model_and_sound_files.h"
#include "peer_thumbnailers.h"
#include "photo_files.h"
#include "preview_client/preview_process.h"
#include "preview_process/pictures/picture_decode.h"
#include "process_usage.h"
#include "resources/resources.h"
#include "scan_floors.h"
#include "store/annotation_store.h"
#include "store/project_file.h"

namespace {

constexpr const char* DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

double Ms(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

struct Summary {
    double median, min, max;
};

Summary Summarize(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// Keeps the stopwatch's reports, so each scan's share per phase can be told.
class ReportCapture : public wxLog {
  public:
    std::map<std::string, double> totals;

  protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        const std::string text = message.utf8_string();
        std::string section;
        long long total = 0;
        if (level == wxLOG_Debug && ParseProfilerLine(text, section, total)) {
            totals[section] = static_cast<double>(total);
        } else if (level <= wxLOG_Warning) {
            std::fprintf(stderr, "log: %s\n", text.c_str());
        }
    }
};

class BenchFrame : public OrganizerFrame {
  public:
    int scansFinished = 0;
    long residentBeforeFirstScan = 0;
    std::chrono::steady_clock::time_point lastScanEnd;

  protected:
    void OnRefreshAssets(wxCommandEvent& event) override {
        if (scansFinished == 0) residentBeforeFirstScan = ResidentKb();
        OrganizerFrame::OnRefreshAssets(event);
        lastScanEnd = std::chrono::steady_clock::now();
        ++scansFinished;
    }
};

struct Options {
    size_t files = 10000;
    int runs = 5;
    unsigned seed = 1;
    std::string dir;
};

class Table {
  public:
    explicit Table(size_t files) : m_files(files) {}
    void Row(const std::string& measure, Summary s, const std::string& unit = "ms") {
        std::printf("| %zu | %s | %.1f | %.1f | %.1f | %s |\n", m_files, measure.c_str(), s.median,
                    s.min, s.max, unit.c_str());
        std::fflush(stdout);
    }
    // Two decimals: a ratio's second one can decide a goal.
    void Ratio(const std::string& measure, double value) {
        std::printf("| %zu | %s | %.2f | | | x |\n", m_files, measure.c_str(), value);
        std::fflush(stdout);
    }
    void Value(const std::string& measure, double value, const std::string& unit) {
        std::printf("| %zu | %s | %.1f | | | %s |\n", m_files, measure.c_str(), value,
                    unit.c_str());
        std::fflush(stdout);
    }

  private:
    size_t m_files;
};

long FindRow(wxListCtrl* list, const wxString& key) {
    for (long row = 0; row < list->GetItemCount(); ++row) {
        if (list->GetItemText(row, PATH_COLUMN) == key) return row;
    }
    return -1;
}

void PrepareCollection(const Options& options) {
    namespace fs = std::filesystem;
    const std::string marker = options.dir + "/.generated-" + std::to_string(options.files) + "-" +
                               std::to_string(options.seed);
    if (fs::exists(marker)) return;
    fs::remove_all(options.dir);
    fs::create_directories(options.dir);
    const auto start = std::chrono::steady_clock::now();
    const GeneratedCollection made = GenerateCollection(options.dir, options.files, options.seed);
    WritePng(options.dir + "/assets/BenchMedia/picture.png", 512, 512);
    WriteWav(options.dir + "/assets/BenchMedia/tone.wav", 3.0);
    std::fprintf(stderr, "generated %zu files for %zu authors in %.0f ms\n", made.files,
                 made.authors, Ms(start));
    std::ofstream(marker) << "ok\n";
}

// Big textures, made once per folder whatever the collection's size: two
// PNGs, twenty assets of them to arrow through (links, alternating 4096 and
// 8192), and one 2048 by 2048 texture of each format the texture handlers add.
struct FormatTexture {
    std::string label, file;
};
const std::vector<FormatTexture> FORMAT_TEXTURES = {
    {"DDS BC1", "bc1.dds"},  {"DDS BC7", "bc7.dds"},      {"PSD", "layers.psd"},
    {"OpenEXR", "lava.exr"}, {"Radiance HDR", "sky.hdr"}, {"WebP", "moss.webp"},
    {"SVG", "badge.svg"}};
constexpr int ARROW_ASSETS = 20;
// Below this many files the run is a smoke test, and its media are short.
constexpr size_t SMOKE_FILES = 10000;
constexpr int LONG_SOUND_SECONDS = 2 * 3600;

std::string ArrowAsset(int index) {
    return "BenchMedia/arrow/t" + std::to_string(100 + index).substr(1);
}

void PrepareBigImages(const Options& options) {
    namespace fs = std::filesystem;
    const std::string media = options.dir + "/assets/BenchMedia/";
    for (int size : {4096, 8192}) {
        const std::string path = media + "texture" + std::to_string(size) + ".png";
        if (!fs::exists(path)) WritePng(path, size, size);
    }
    // Pictures a decoder spends minutes on, or is refused: the selection must not hold the window.
    if (!fs::exists(media + "hostile/blurred.svg"))
        WriteBlurredSvg(media + "hostile/blurred.svg", 40);
    if (!fs::exists(media + "hostile/deflate.tif")) {
        WriteDeflateTiff(media + "hostile/deflate.tif", 20000, 20000);
    }
    fs::create_directories(media + "arrow");
    for (int i = 0; i < ARROW_ASSETS; ++i) {
        const std::string link = options.dir + "/assets/" + ArrowAsset(i) + ".png";
        if (!fs::exists(link)) {
            fs::create_hard_link(media + (i % 2 == 0 ? "texture4096.png" : "texture8192.png"),
                                 link);
        }
    }
    // Big photographs, baseline and progressive, for the thumbnail that comes first.
    for (const char* kind : {"baseline", "progressive"}) {
        const std::string path = media + "photo-" + kind + ".jpg";
        if (!fs::exists(path)) WritePhotoJpeg(path, 8192, 4096, kind[0] == 'p');
    }
    // A model of about 100k triangles and three minutes of sound; for
    // playback, a second of sound, a 1080p clip and hours of sound (less of
    // both in a smoke run).
    if (!fs::exists(media + "sphere.obj")) WriteSphereObj(media + "sphere.obj", 100000);
    const bool smoke = options.files < SMOKE_FILES;
    if ((!fs::exists(media + "song.ogg") && !WriteToneOgg(media + "song.ogg", 180)) ||
        (!fs::exists(media + "clip1080.ogv") &&
         !WriteFullHdClip(media + "clip1080.ogv", smoke ? 2 : 10)) ||
        (!fs::exists(media + "hours.ogg") &&
         !WriteToneOgg(media + "hours.ogg", smoke ? 60 : LONG_SOUND_SECONDS, 22050))) {
        std::fprintf(stderr, "GStreamer's encoder failed\n");
    }
    if (!fs::exists(media + "click.wav")) WriteWav(media + "click.wav", 1.0);
    // A font as fonts-dejavu-core installs it, for the font's thumbnail beside a peer's.
    if (!fs::exists(media + "DejaVuSans.ttf")) {
        std::error_code ignored;
        fs::copy_file(DEJAVU_SANS, media + "DejaVuSans.ttf", ignored);
    }
    fs::create_directories(media + "formats");
    const std::string made = media + "formats/.made";
    if (fs::exists(made)) return;
    const std::string source = media + "formats/source.miff";
    const std::string command =
        "cd '" + media + "formats' && convert -seed 7 -size 2048x2048 plasma:fractal source.miff" +
        " && convert source.miff -define dds:compression=dxt1 bc1.dds && convert source.miff " +
        "layers.psd && convert source.miff lava.exr && convert source.miff sky.hdr && convert " +
        "source.miff -quality 90 moss.webp && rm source.miff";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "ImageMagick failed\n");
    WriteBc7Dds(media + "formats/bc7.dds", 2048, 2048, {200, 40, 40, 255}, {40, 40, 200, 255});
    std::ofstream svg(media + "formats/badge.svg");
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='2048' height='2048'>"
           "<defs><linearGradient id='g'><stop offset='0' stop-color='#c33'/>"
           "<stop offset='1' stop-color='#33c'/></linearGradient></defs>"
           "<rect width='2048' height='2048' fill='url(#g)'/>";
    for (int i = 0; i < 200; ++i) {
        svg << "<circle cx='" << (i * 97) % 2048 << "' cy='" << (i * 53) % 2048 << "' r='"
            << 20 + i % 80 << "' fill='#" << (i % 2 ? "fe4" : "4ef") << "' opacity='0.6'/>";
    }
    svg << "</svg>\n";
    std::ofstream(made) << "ok\n";
}

double PeakResidentKb() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
}

// `count` annotated records, as a project file of a large collection holds them.
AssetRecordMap AnnotatedRecords(int count) {
    AssetRecordMap records;
    for (int i = 0; i < count; ++i) {
        AssetRecord& record =
            records[wxString::Format("Author%d/sfx%d/laser_%06d", i % 50, i % 20, i)];
        record.rating = i % 6;
        SetTagsText(record, "sci-fi, weapon");
        record.notes = "first line\nsecond line";
    }
    return records;
}

// Saves and loads a project file of `count` annotated records.
void MeasureProjectFile(Table& table, int count, int runs) {
    const AssetRecordMap records = AnnotatedRecords(count);
    std::vector<double> saves, loads;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        SaveProjectFile("bench.bmkcat", records);
        saves.push_back(Ms(start));
        AssetRecordMap loaded;
        start = std::chrono::steady_clock::now();
        LoadProjectFile("bench.bmkcat", loaded);
        loads.push_back(Ms(start));
    }
    const std::string label = count >= 1000000 ? "1M" : std::to_string(count / 1000) + "k";
    table.Row("project file save, " + label + " records", Summarize(saves));
    table.Row("project file load, " + label + " records", Summarize(loads));
    std::filesystem::remove("bench.bmkcat");
}

// The merge driver, as git runs it (the program with --merge-project, beside
// this one), on three versions of a project file of `count` records: ours
// changed ratings, theirs changed notes. Its time, and its peak resident
// memory as GNU time reports it: a process forked from this one would count
// this one's memory as its own.
void MeasureMergeDriver(Table& table, int count, int runs) {
    const AssetRecordMap base = AnnotatedRecords(count);
    AssetRecordMap ours = base, theirs = base;
    int i = 0;
    for (auto& [key, record] : ours) {
        if (i++ % 10 == 0) record.rating = (record.rating + 1) % 6;
    }
    i = 0;
    for (auto& [key, record] : theirs) {
        if (i++ % 7 == 0) record.notes = "changed by them";
    }
    const std::string program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string() +
        "/brindlemark";
    std::vector<double> times, peaks;
    for (int run = 0; run < runs; ++run) {
        if (!SaveProjectFile("merge-base", base) || !SaveProjectFile("merge-ours", ours) ||
            !SaveProjectFile("merge-theirs", theirs)) {
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            execl("/usr/bin/time", "time", "-f", "%M", "-o", "merge-peak", program.c_str(),
                  "--merge-project", "merge-base", "merge-ours", "merge-theirs",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "the merge driver failed\n");
            return;
        }
        times.push_back(Ms(start));
        double peakKb = 0;
        std::ifstream("merge-peak") >> peakKb;
        peaks.push_back(peakKb / 1024.0);
    }
    const std::string label = std::to_string(count / 1000) + "k";
    table.Row("merge driver, three " + label + "-record files: time", Summarize(times));
    table.Row("merge driver, three " + label + "-record files: peak resident", Summarize(peaks),
              "MiB");
    for (const char* name : {"merge-base", "merge-ours", "merge-theirs", "merge-peak"}) {
        std::remove(name);
    }
}

// The journals beside the project file, as one text.
std::string JournalText() {
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.path().filename().string().rfind("project.bmkcat.journal-", 0) != 0) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return text;
}

// Typing a note at key-repeat pace (30 keys a second for a second): how long
// each keystroke holds the window, and how soon after the last one the note
// is on disk in the journal.
void MeasureTyping(Table& table, wxFrame* frame, const FrameProbe& probe, long row, int runs) {
    probe.List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    frame->Update();
    PumpFor(100);
    std::vector<double> keystrokes, toDisk;
    for (int run = 0; run < runs; ++run) {
        probe.Notes()->ChangeValue(wxString::Format("run %d:", run));
        std::chrono::steady_clock::time_point last;
        for (int key = 0; key < 30; ++key) {
            if (key > 0) PumpFor(33);
            last = std::chrono::steady_clock::now();
            probe.Notes()->AppendText("x");  // raises the change handler, as a key does
            keystrokes.push_back(Ms(last));
        }
        const std::string note = probe.Notes()->GetValue().utf8_string() + "\n";
        PumpUntil([&note] { return JournalText().find(note) != std::string::npos; }, 10000);
        toDisk.push_back(Ms(last));
    }
    table.Row("typing a note: one keystroke, the window busy", Summarize(keystrokes));
    table.Row("typing a note: last keystroke to on disk (journal)", Summarize(toDisk));
}

// A note of about `bytes` bytes: words in lines of about 70 characters.
wxString LongNote(size_t bytes) {
    static const char* const words[] = {"crate", "wood", "rough", "edges", "fits", "the", "dock"};
    std::string note;
    note.reserve(bytes + 16);
    for (size_t word = 0, lineStart = 0; note.size() < bytes; ++word) {
        note += words[word % 7];
        if (note.size() - lineStart >= 70) {
            note += '\n';
            lineStart = note.size();
        } else {
            note += ' ';
        }
    }
    return wxString::FromUTF8(note);
}

// A note of about `bytes` bytes in one line without a space, as base64 data
// or a long address pasted into a note is.
wxString EndlessLine(size_t bytes) {
    std::string line;
    line.reserve(bytes + 40);
    while (line.size() < bytes) line += "q7Zk3VbN0xWm9RtYc2HsLp5JgDf8AeUo4IiGr6nK";
    return wxString::FromUTF8(line);
}

// Selecting the asset of `row` whose note is `note`, one keystroke at the
// note's start, leaving the asset, and pasting the note into an empty note:
// how long each holds the window, the call itself and the longest turn of the
// event loop in the second after it (when the text view lays the text out
// and the window is drawn).
void MeasureLongNote(Table& table, const FrameProbe& probe, long row, long otherRow, int runs,
                     const wxString& note, const std::string& what) {
    wxListCtrl* list = probe.List();
    const wxString key = list->GetItemText(row, PATH_COLUMN);
    list->EnsureVisible(row);  // a user selects a row on screen, whose cells are drawn
    list->SetItemState(otherRow, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    PumpFor(200);
    std::vector<double> selects, selectTurns, keys, keyTurns, leaves, leaveTurns, pastes,
        pasteTurns;
    for (int run = 0; run < runs; ++run) {
        assetRecords.SetNotes(key, note);
        auto start = std::chrono::steady_clock::now();
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        selects.push_back(Ms(start));
        selectTurns.push_back(PumpForLongestTurn(1000));
        probe.Notes()->SetInsertionPoint(0);
        PumpFor(100);
        start = std::chrono::steady_clock::now();
        probe.Notes()->WriteText("x");  // raises the change handler, as a key does
        keys.push_back(Ms(start));
        keyTurns.push_back(PumpForLongestTurn(1000));
        start = std::chrono::steady_clock::now();
        list->SetItemState(otherRow, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        leaves.push_back(Ms(start));
        leaveTurns.push_back(PumpForLongestTurn(1000));

        assetRecords.SetNotes(key, "");
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject(note));
            wxTheClipboard->Close();
        }
        probe.Notes()->SetFocus();
        PumpFor(100);
        start = std::chrono::steady_clock::now();
        probe.Notes()->Paste();
        pastes.push_back(Ms(start));
        pasteTurns.push_back(PumpForLongestTurn(1000));
        if (assetRecords[key].notes != note) {
            std::fprintf(stderr, "the pasted note differs: %zu characters of %zu\n",
                         assetRecords[key].notes.length(), note.length());
        }
        list->SetItemState(otherRow, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        PumpFor(200);
    }
    assetRecords.SetNotes(key, "");
    const std::string turn = "  then the longest turn of the event loop within 1 s";
    table.Row("select an asset with " + what + ": the window held", Summarize(selects));
    table.Row(turn, Summarize(selectTurns));
    table.Row("one keystroke in " + what + ": the window held", Summarize(keys));
    table.Row(turn, Summarize(keyTurns));
    table.Row("leave an asset with " + what + ": the window held", Summarize(leaves));
    table.Row(turn, Summarize(leaveTurns));
    table.Row("paste " + what + " into an empty note: the window held", Summarize(pastes));
    table.Row(turn, Summarize(pasteTurns));
}

// Selects `row` and lets the toolkit run until its picture is drawn;
// `busy` gets how long the selection itself held the window.
double SelectAndDrawPictureMs(wxFrame* frame, const FrameProbe& probe, long row, double& busy) {
    const auto start = std::chrono::steady_clock::now();
    probe.List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    busy = Ms(start);
    PumpUntil([&probe] { return !probe.PreviewPending(); }, 60000);
    frame->Update();
    return Ms(start);
}

// The decoder alone: the file's PNG decoder in this process, as the preview
// process runs it, without the round trip.
double DecodeMs(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    PicturePixels pixels;
    PicturePixels thumbnail;
    DecodePicture(PictureFormat::PNG, bytes, ".", {0, 0}, pixels, thumbnail, [] { return false; });
    return Ms(start);
}

// How long the selection of each hostile picture held the window, and how
// long until the small picture selected next was drawn.
void MeasureHostilePictures(Table& table, wxFrame* frame, const FrameProbe& probe, long imageRow,
                            int runs) {
    for (const char* name : {"blurred", "deflate"}) {
        const long row = FindRow(probe.List(), std::string("BenchMedia/hostile/") + name);
        if (row < 0) continue;
        std::vector<double> held, next;
        double busy = 0;
        for (int run = 0; run < runs; ++run) {
            SelectAndDrawPictureMs(frame, probe, imageRow, busy);
            PumpFor(100);
            const auto start = std::chrono::steady_clock::now();
            probe.List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            held.push_back(Ms(start));
            PumpFor(500);
            next.push_back(SelectAndDrawPictureMs(frame, probe, imageRow, busy));
        }
        const std::string label =
            std::string("select a hostile picture (") +
            (name == std::string("blurred") ? "SVG of 40 blurs" : "20000² deflate TIFF") + ")";
        table.Row(label + ": the window held", Summarize(held));
        table.Row("  then the small picture: select to drawn", Summarize(next));
    }
}

// Selects `row` and lets the toolkit run until the thumbnail pane shows a
// picture; `busy` gets how long the selection itself held the window.
double SelectToThumbnailMs(wxFrame* frame, const FrameProbe& probe, long row, double& busy) {
    const auto start = std::chrono::steady_clock::now();
    probe.List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    busy = Ms(start);
    PumpUntil([&probe] { return probe.ThumbBitmap()->GetBitmap().IsOk(); }, 60000);
    frame->Update();
    return Ms(start);
}

// A big photograph's thumbnail, first from a scaled decode (the cache
// emptied before), then from the shared thumbnail cache, beside libjpeg's
// own 1/8-scaled decode of the file.
void MeasureBigPhotos(Table& table, wxFrame* frame, const FrameProbe& probe, long imageRow,
                      int runs) {
    for (const std::string kind : {"baseline", "progressive"}) {
        const long row = FindRow(probe.List(), "BenchMedia/photo-" + kind);
        if (row < 0) continue;
        const std::string path = "assets/BenchMedia/photo-" + kind + ".jpg";
        std::vector<double> floors, firsts, cached, held;
        double busy = 0;
        for (int run = 0; run < runs; ++run) {
            floors.push_back(LibjpegEighthDecodeMs(path));
            std::filesystem::remove_all(getenv("XDG_CACHE_HOME"));
            SelectAndDrawPictureMs(frame, probe, imageRow, busy);
            PumpFor(100);
            firsts.push_back(SelectToThumbnailMs(frame, probe, row, busy));
            held.push_back(busy);
            PumpUntil([&probe] { return !probe.PreviewPending(); }, 60000);
            SelectAndDrawPictureMs(frame, probe, imageRow, busy);
            PumpFor(100);
            cached.push_back(SelectToThumbnailMs(frame, probe, row, busy));
            held.push_back(busy);
            PumpUntil([&probe] { return !probe.PreviewPending(); }, 60000);
        }
        const std::string label = "8192x4096 JPEG (" + kind + ")";
        const Summary floor = Summarize(floors), first = Summarize(firsts);
        table.Row(label + ": libjpeg's 1/8 decode alone", floor);
        table.Row("  select to thumbnail drawn", first);
        table.Value("  / libjpeg's 1/8 decode", first.median / floor.median, "x");
        table.Row("  again, from the thumbnail cache: select to thumbnail drawn",
                  Summarize(cached));
        table.Row("  the window held per selection", Summarize(held));
    }
}

// A model's and a long sound's thumbnails: select to drawn, beside the model's
// load by assimp alone; and how long each selection held the window.
void MeasureModelAndWaveform(Table& table, wxFrame* frame, const FrameProbe& probe, long imageRow,
                             int runs) {
    const long modelRow = FindRow(probe.List(), "BenchMedia/sphere");
    const long songRow = FindRow(probe.List(), "BenchMedia/song");
    if (modelRow < 0 || songRow < 0) return;
    std::vector<double> loads, models, songs, held;
    double busy = 0;
    for (int run = 0; run < runs; ++run) {
        loads.push_back(AssimpLoadMs("assets/BenchMedia/sphere.obj"));
        std::filesystem::remove_all(getenv("XDG_CACHE_HOME"));
        SelectAndDrawPictureMs(frame, probe, imageRow, busy);
        PumpFor(100);
        models.push_back(SelectToThumbnailMs(frame, probe, modelRow, busy));
        held.push_back(busy);
        PumpUntil([&probe] { return !probe.PreviewPending(); }, 60000);
        songs.push_back(SelectToThumbnailMs(frame, probe, songRow, busy));
        held.push_back(busy);
        PumpUntil([&probe] { return !probe.PreviewPending(); }, 60000);
    }
    const Summary load = Summarize(loads), model = Summarize(models);
    table.Row("OBJ sphere of 100k triangles: assimp's load alone", load);
    table.Row("  select to thumbnail drawn", model);
    table.Value("  / assimp's load alone", model.median / load.median, "x");
    table.Row("three-minute Ogg Vorbis: select to waveform drawn", Summarize(songs));
    table.Row("model and sound: the window held per selection", Summarize(held));
}

// Each kind's thumbnail beside the desktop's own thumbnailer for it, run on
// the same file in this run as a whole process (one per file, as the
// desktop runs them), the shared cache emptied before each of ours.
void MeasurePeers(Table& table, wxFrame* frame, const FrameProbe& probe, long imageRow, int runs) {
    const std::string out = std::string(getenv("XDG_CACHE_HOME")) + "-peer.png";
    const struct {
        const char* label;
        const char* asset;
        const char* file;
        std::vector<std::string> command;  // the file and the picture follow
    } kinds[] = {
        {"100k-triangle OBJ",
         "BenchMedia/sphere",
         "sphere.obj",
         {"f3d", "--resolution=256,256", "--output=" + out}},
        {"1080p Theora clip",
         "BenchMedia/clip1080",
         "clip1080.ogv",
         {"ffmpegthumbnailer", "-s", "256", "-i"}},
        {"DejaVu Sans",
         "BenchMedia/DejaVuSans",
         "DejaVuSans.ttf",
         {"gnome-thumbnail-font", "-s", "256"}},
        {"8192x4096 baseline JPEG",
         "BenchMedia/photo-baseline",
         "photo-baseline.jpg",
         {"gdk-pixbuf-thumbnailer", "-s", "256"}},
    };
    double busy = 0;
    for (const auto& kind : kinds) {
        const long row = FindRow(probe.List(), kind.asset);
        if (row < 0) continue;
        std::vector<std::string> command = kind.command;
        const std::string file = std::string("assets/BenchMedia/") + kind.file;
        // f3d names its picture by an option, ffmpegthumbnailer takes -o; the
        // others take the file and the picture in turn.
        if (command[0] == "f3d") {
            command.push_back(file);
        } else if (command[0] == "ffmpegthumbnailer") {
            command.insert(command.end(), {file, "-o", out});
        } else {
            command.insert(command.end(), {file, out});
        }
        std::vector<double> peers, ours;
        for (int run = 0; run < runs; ++run) {
            const double peer = PeerThumbnailerMs(command, out);
            if (peer >= 0) peers.push_back(peer);
            std::filesystem::remove_all(getenv("XDG_CACHE_HOME"));
            SelectAndDrawPictureMs(frame, probe, imageRow, busy);
            PumpFor(100);
            ours.push_back(SelectToThumbnailMs(frame, probe, row, busy));
            PumpUntil([&probe] { return !probe.PreviewPending(); }, 60000);
        }
        const std::string label = std::string(kind.label) + ": ";
        const Summary own = Summarize(ours);
        table.Row(label + "select to thumbnail drawn", own);
        if (peers.empty()) {
            table.Value(label + command[0] + " did not run (not installed?)", 0, "");
            continue;
        }
        const Summary peer = Summarize(peers);
        table.Row("  " + command[0] + ", its whole process", peer);
        table.Ratio("  ours / " + command[0], own.median / peer.median);
    }
    SelectAndDrawPictureMs(frame, probe, imageRow, busy);  // the clip stops playing
}

// A long session: `selections` selections of assets of every kind in turn,
// each to its preview done, and each process's resident memory after the
// first tenth of them and after all: what a session holds once it is warm.
void MeasureSessionMemory(Table& table, wxFrame* frame, const FrameProbe& probe, int selections) {
    std::vector<long> rows;
    for (const char* asset :
         {"BenchMedia/picture", "BenchMedia/formats/bc1", "BenchMedia/formats/layers",
          "BenchMedia/formats/lava", "BenchMedia/formats/sky", "BenchMedia/formats/moss",
          "BenchMedia/formats/badge", "BenchMedia/sphere", "BenchMedia/click", "BenchMedia/song",
          "BenchMedia/clip1080", "BenchMedia/DejaVuSans", "BenchMedia/photo-baseline"}) {
        const long row = FindRow(probe.List(), asset);
        if (row >= 0) rows.push_back(row);
    }
    if (rows.empty()) return;
    double window[2] = {0, 0}, preview[2] = {0, 0}, playback[2] = {0, 0};
    for (int selection = 1; selection <= selections; ++selection) {
        const long row = rows[static_cast<std::size_t>(selection) % rows.size()];
        probe.List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // A sound's or a video's thumbnail is asked for once it shows.
        for (int wait = 0; wait < 2; ++wait) {
            PumpUntil([&probe] { return !probe.PreviewPending(); }, 60000);
            PumpFor(20);
        }
        frame->Update();
        const int at = selection == selections / 10 ? 0 : selection == selections ? 1 : -1;
        if (at < 0) continue;
        window[at] = ResidentMib(getpid());
        preview[at] = ResidentMib(PreviewChild(false));
        playback[at] = ResidentMib(PreviewChild(true));
    }
    const auto row = [&](const std::string& what, const double(&resident)[2]) {
        table.Value(what + "'s resident memory after " + std::to_string(selections / 10) +
                        " selections of every kind",
                    resident[0], "MiB");
        table.Value("  after " + std::to_string(selections), resident[1], "MiB");
        table.Value("  growth", resident[0] > 0 ? 100.0 * (resident[1] / resident[0] - 1) : 0, "%");
    };
    row("the window", window);
    row("the preview process", preview);
    row("the playback process", playback);
}

// Select to playing (the output playing, and samples at its audio sink), or
// to the first frame due.
double SelectToPlayingMs(const FrameProbe& probe, long row, bool frame) {
    const auto start = std::chrono::steady_clock::now();
    probe.List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    PumpUntil(
        [&probe, frame] {
            const StreamPlayer* player = probe.Player();
            return player != nullptr && (frame ? player->FramesDue() > 0
                                               : player->GetState() == StreamPlayer::PLAYING &&
                                                     player->AudioDelivered() > 0);
        },
        10000);
    return Ms(start);
}

// Playback: select to playing for a short and a long sound; a 1080p clip's
// first frame, its frames a second, how late they come against the sound,
// and what both processes take of the two cores meanwhile; both processes'
// resident memory while hours of sound play.
void MeasurePlayback(Table& table, const FrameProbe& probe, long imageRow, int runs) {
    const long click = FindRow(probe.List(), "BenchMedia/click");
    const long song = FindRow(probe.List(), "BenchMedia/song");
    const long clip = FindRow(probe.List(), "BenchMedia/clip1080");
    const long hours = FindRow(probe.List(), "BenchMedia/hours");
    if (click < 0 || song < 0 || clip < 0 || hours < 0 || probe.Player() == nullptr) return;
    const StreamPlayer& player = *probe.Player();
    std::vector<double> clicks, songs, firstFrames, frameRates, lateness, cores;
    for (int run = 0; run < runs; ++run) {
        for (auto [row, times] : {std::make_pair(click, &clicks), std::make_pair(song, &songs)}) {
            probe.List()->SetItemState(imageRow, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            PumpFor(300);
            times->push_back(SelectToPlayingMs(probe, row, false));
        }
        probe.List()->SetItemState(imageRow, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        PumpFor(300);
        firstFrames.push_back(SelectToPlayingMs(probe, clip, true));
        // A second to settle, then a second and a half of playing.
        PumpFor(1000);
        const pid_t process = player.ProcessId();
        const double processorBefore = ProcessorSeconds(getpid()) + ProcessorSeconds(process);
        const std::uint64_t framesBefore = player.FramesDue();
        const auto start = std::chrono::steady_clock::now();
        PumpFor(1500);
        const double seconds = Ms(start) / 1000;
        frameRates.push_back((player.FramesDue() - framesBefore) / seconds);
        cores.push_back(100 *
                        (ProcessorSeconds(getpid()) + ProcessorSeconds(process) - processorBefore) /
                        (seconds * 2));
        lateness.push_back(player.MeanFrameLatenessMs());
    }
    table.Row("one-second WAV: select to playing", Summarize(clicks));
    table.Row("three-minute Ogg Vorbis: select to playing", Summarize(songs));
    table.Row("1080p30 Theora clip: select to first frame due", Summarize(firstFrames));
    table.Row("  frames a second while it plays", Summarize(frameRates), "fps");
    table.Row("  how late frames come against the sound, on average", Summarize(lateness));
    table.Row("  both processes' share of the two cores", Summarize(cores), "%");

    SelectToPlayingMs(probe, hours, false);
    std::vector<double> window, process;
    for (int sample = 0; sample < 3; ++sample) {
        PumpFor(3000);
        window.push_back(ResidentMib(getpid()));
        process.push_back(ResidentMib(player.ProcessId()));
    }
    const std::string hoursLabel =
        std::to_string(static_cast<int>(player.DurationMs() / 60000)) + "-minute";
    table.Row(hoursLabel + " Ogg playing: the window's resident memory, every 3 s",
              Summarize(window), "MiB");
    table.Row("  the playback process's resident memory, every 3 s", Summarize(process), "MiB");
    probe.Media()->Stop();
}

// Created to first painted, pumping the toolkit meanwhile.
double ShowFrameMs(const std::function<wxFrame*()>& make) {
    const auto start = std::chrono::steady_clock::now();
    wxFrame* frame = make();
    bool painted = false;
    frame->Bind(wxEVT_PAINT, [&painted](wxPaintEvent& event) {
        painted = true;
        event.Skip();
    });
    frame->Show(true);
    PumpUntil([&painted] { return painted; }, 10000);
    const double ms = Ms(start);
    // Destroyed without the close sequence: nothing is saved.
    frame->Destroy();
    PumpFor(200);
    return ms;
}

// The main window created to first painted, as it starts the preview
// process beside it and with no process to start (a program that is not
// there), beside a minimal frame of the toolkit; and the preview process
// from its start to its first answer.
void MeasureStarts(Table& table, int runs) {
    std::vector<double> process, window, windowAlone, minimal;
    ShowFrameMs([] { return new OrganizerFrame(); });  // the media back end's first start
    for (int run = 0; run < runs; ++run) {
        minimal.push_back(ShowFrameMs([] { return new wxFrame(nullptr, wxID_ANY, "minimal"); }));
        window.push_back(ShowFrameMs([] { return new OrganizerFrame(); }));
        SubstitutePreviewProgram("/nonexistent/brindlemark-preview");
        windowAlone.push_back(ShowFrameMs([] { return new OrganizerFrame(); }));
        SubstitutePreviewProgram("");
        const auto start = std::chrono::steady_clock::now();
        PreviewProcess preview;
        preview.Start();
        process.push_back(Ms(start));
    }
    const Summary withProcess = Summarize(window), alone = Summarize(windowAlone);
    table.Row("main window: created to painted", withProcess);
    table.Row("  the same, no preview process to start", alone);
    table.Ratio("  with the preview process / without", withProcess.median / alone.median);
    table.Row("a minimal frame of the toolkit: created to painted", Summarize(minimal));
    table.Row("preview process: start to ready", Summarize(process));
}

// Big textures and the texture formats: select to drawn beside the decoder's
// own time, arrowing through big textures at key-repeat pace, and what the
// process holds after alternating small and 8k pictures.
void MeasureTextures(Table& table, wxFrame* frame, const FrameProbe& probe, long imageRow,
                     int runs) {
    wxListCtrl* list = probe.List();
    double busy = 0;
    for (int size : {4096, 8192}) {
        const std::string name = "texture" + std::to_string(size);
        const long row = FindRow(list, "BenchMedia/" + name);
        if (row < 0) continue;
        std::vector<double> decodes, selects, busyTimes;
        for (int run = 0; run < runs; ++run) {
            decodes.push_back(DecodeMs("assets/BenchMedia/" + name + ".png"));
            SelectAndDrawPictureMs(frame, probe, imageRow, busy);
            PumpFor(100);
            selects.push_back(SelectAndDrawPictureMs(frame, probe, row, busy));
            busyTimes.push_back(busy);
            PumpFor(100);
        }
        const std::string label = std::to_string(size) + "x" + std::to_string(size) + " PNG";
        const Summary decode = Summarize(decodes), select = Summarize(selects);
        table.Row("decode " + label + " (the decoder alone)", decode);
        table.Row("select " + label + " to thumbnail drawn", select);
        table.Value("  / the decoder alone", select.median / decode.median, "x");
        table.Row("select " + label + ": the window held", Summarize(busyTimes));
    }

    // Arrowing down through twenty big textures at 30 keys a second.
    const long firstArrow = FindRow(list, ArrowAsset(0));
    if (firstArrow >= 0) {
        std::vector<double> stalls, lastDrawn, lastDecode;
        for (int run = 0; run < runs; ++run) {
            SelectAndDrawPictureMs(frame, probe, imageRow, busy);
            PumpFor(100);
            double longest = 0;
            std::chrono::steady_clock::time_point lastKey;
            for (int key = 0; key < ARROW_ASSETS; ++key) {
                if (key > 0) longest = std::max(longest, PumpForLongestTurn(33));
                lastKey = std::chrono::steady_clock::now();
                list->SetItemState(firstArrow + key, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                longest = std::max(longest, Ms(lastKey));
            }
            PumpUntil([&probe] { return !probe.PreviewPending(); }, 60000);
            frame->Update();
            lastDrawn.push_back(Ms(lastKey));
            stalls.push_back(longest);
            lastDecode.push_back(DecodeMs("assets/" + ArrowAsset(ARROW_ASSETS - 1) + ".png"));
        }
        table.Row("arrow through 20 big textures at 30 keys/s: longest stall", Summarize(stalls));
        table.Row("  last key to last thumbnail drawn", Summarize(lastDrawn));
        table.Row("  the last texture's decode alone", Summarize(lastDecode));
    }

    // One 2048 by 2048 texture of each added format.
    for (const FormatTexture& texture : FORMAT_TEXTURES) {
        const long row =
            FindRow(list, "BenchMedia/formats/" + texture.file.substr(0, texture.file.find('.')));
        if (row < 0) continue;
        std::vector<double> selects;
        for (int run = 0; run < runs; ++run) {
            SelectAndDrawPictureMs(frame, probe, imageRow, busy);
            PumpFor(100);
            selects.push_back(SelectAndDrawPictureMs(frame, probe, row, busy));
            if (!probe.FullBitmap()->GetImage().IsOk()) {
                std::fprintf(stderr, "%s was not shown as a picture\n", texture.file.c_str());
            }
            PumpFor(100);
        }
        table.Row("select 2048x2048 " + texture.label + " to thumbnail drawn", Summarize(selects));
    }

    // What the process holds after ten selections alternating between the
    // small picture and the 8k texture.
    const long row8k = FindRow(list, "BenchMedia/texture8192");
    if (row8k < 0) return;
    SelectAndDrawPictureMs(frame, probe, imageRow, busy);
    PumpFor(300);
    const long base = ResidentKb();
    for (int selection = 0; selection < 10; ++selection) {
        SelectAndDrawPictureMs(frame, probe, selection % 2 == 0 ? imageRow : row8k, busy);
        PumpFor(100);
    }
    PumpFor(300);
    const double decodedMiB = 8192.0 * 8192.0 * 4 / 1048576;
    table.Value("resident after 10 alternating small/8k selections (8k shown), above base",
                (ResidentKb() - base) / 1024.0, "MiB");
    table.Value("  the same, per decoded 8k image (" + std::to_string(int(decodedMiB)) + " MiB)",
                (ResidentKb() - base) / 1024.0 / decodedMiB, "x");
}

void RunBenchmark(const Options& options) {
    // Thumbnails go to a cache of the benchmark's own.
    const std::string cache = std::filesystem::absolute(options.dir + "/xdg-cache").string();
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    PrepareCollection(options);
    PrepareBigImages(options);
    std::filesystem::current_path(options.dir);
    std::filesystem::remove("project.bmkcat");
    Table table(options.files);

    // Floors, warm cache: what any scan of this tree must at least cost.
    WalkAndSort("assets");
    std::vector<double> walk, find;
    for (int run = 0; run < options.runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        WalkAndSort("assets");
        walk.push_back(Ms(start));
        find.push_back(FindAndSortMs("assets"));
    }

    MeasureStarts(table, options.runs);

    ReportCapture* reports = new ReportCapture;
    delete wxLog::SetActiveTarget(reports);
    wxLog::SetLogLevel(wxLOG_Max);

    BenchFrame* frame = new BenchFrame();
    frame->Show(true);
    frame->Raise();
    PumpUntil([frame] { return frame->scansFinished >= 1; }, 600000);
    FrameProbe probe(frame);
    const long residentAfter = ResidentKb();
    const wxString label = probe.CountLabel()->GetLabel();
    const long assets = std::stol(label.AfterLast('/').BeforeLast(')').utf8_string());

    // The scan itself, as File > Refresh asset list runs it.
    const int refreshId = probe.MenuItemId("File", "Refresh asset list");
    std::vector<double> scans;
    std::map<std::string, std::vector<double>> phases;
    for (int run = 0; run < options.runs; ++run) {
        const auto before = reports->totals;
        wxCommandEvent command(wxEVT_MENU, refreshId);
        const auto start = std::chrono::steady_clock::now();
        frame->GetEventHandler()->ProcessEvent(command);
        scans.push_back(Ms(start));
        for (const auto& [name, total] : reports->totals) {
            const auto old = before.find(name);
            phases[name].push_back(total - (old == before.end() ? 0 : old->second));
        }
        PumpFor(50);
    }
    const Summary scan = Summarize(scans);
    table.Row("scan (OnRefreshAssets)", scan);
    for (const auto& [name, values] : phases) table.Row("  phase " + name, Summarize(values));
    const Summary walkFloor = Summarize(walk), findFloor = Summarize(find);
    table.Row("floor: readdir walk + sort (in process)", walkFloor);
    table.Row("floor: find + sort (shell)", findFloor);

    // A filter edit to the list ready again, and the part beyond the delay.
    std::vector<double> filterRounds;
    for (int run = 0; run < options.runs; ++run) {
        const int before = frame->scansFinished;
        const auto start = std::chrono::steady_clock::now();
        probe.Filter()->SetValue(run % 2 == 0 ? "png" : "");
        PumpUntil([&] { return frame->scansFinished > before; }, 600000);
        filterRounds.push_back(
            std::chrono::duration<double, std::milli>(frame->lastScanEnd - start).count());
    }
    if (options.runs % 2 == 1) {  // end without a filter, so every row is there
        const int before = frame->scansFinished;
        probe.Filter()->SetValue("");
        PumpUntil([&] { return frame->scansFinished > before; }, 600000);
    }
    const Summary filter = Summarize(filterRounds);
    const Summary beyondDelay{filter.median - 1000, filter.min - 1000, filter.max - 1000};
    table.Row("filter edit to list ready", filter);
    table.Row("  beyond the 1000 ms delay", beyondDelay);

    // The headline: the program against its own listing of the same tree.
    table.Ratio("headline: scan / walk floor", scan.median / walkFloor.median);
    table.Ratio("headline: filter edit beyond the delay / walk floor",
                beyondDelay.median / walkFloor.median);
    table.Ratio("scan / find floor", scan.median / findFloor.median);
    table.Ratio("filter edit beyond the delay / find floor", beyondDelay.median / findFloor.median);

    // Selecting a row until the preview is on screen.
    wxListCtrl* list = probe.List();
    const long imageRow = FindRow(list, "BenchMedia/picture");
    const long soundRow = FindRow(list, "BenchMedia/tone");
    std::vector<double> imageTimes, soundTimes;
    for (int run = 0; run < options.runs && imageRow >= 0 && soundRow >= 0; ++run) {
        auto start = std::chrono::steady_clock::now();
        list->SetItemState(imageRow, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        frame->Update();  // painted
        imageTimes.push_back(Ms(start));
        PumpFor(100);
        start = std::chrono::steady_clock::now();
        list->SetItemState(soundRow, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        PumpUntil(
            [&] { return probe.Media() && probe.Media()->GetState() == wxMEDIASTATE_PLAYING; },
            10000);
        soundTimes.push_back(Ms(start));
        PumpFor(100);
    }
    if (!imageTimes.empty()) {
        table.Row("select to image drawn", Summarize(imageTimes));
        table.Row("select to sound playing", Summarize(soundTimes));
    }

    if (imageRow >= 0) MeasureTyping(table, frame, probe, imageRow, options.runs);
    if (imageRow >= 0 && soundRow >= 0) {
        MeasureLongNote(table, probe, imageRow, soundRow, options.runs, LongNote(1 << 20),
                        "a 1 MB note of short lines");
        MeasureLongNote(table, probe, imageRow, soundRow, options.runs, EndlessLine(1 << 20),
                        "a note of one 1 MB line");
    }

    // The catalogue's peak: scans, filter edits and small previews.
    const double catalogueResidentKb = PeakResidentKb();

    MeasureTextures(table, frame, probe, imageRow, options.runs);
    MeasureHostilePictures(table, frame, probe, imageRow, options.runs);
    MeasureBigPhotos(table, frame, probe, imageRow, options.runs);
    MeasureModelAndWaveform(table, frame, probe, imageRow, options.runs);
    if (imageRow >= 0) MeasurePeers(table, frame, probe, imageRow, options.runs);
    MeasureSessionMemory(table, frame, probe, options.files < SMOKE_FILES ? 26 : 1000);
    if (imageRow >= 0) MeasurePlayback(table, probe, imageRow, options.runs);

    // Scrolling the list one page down from the top, until it is painted.
    wxRect firstRow;
    if (list->GetItemCount() > 0 && list->GetItemRect(0, firstRow)) {
        std::vector<double> pageDowns;
        const int pagePixels = list->GetCountPerPage() * firstRow.height;
        for (int run = 0; run < options.runs; ++run) {
            list->EnsureVisible(0);
            PumpFor(50);
            const auto start = std::chrono::steady_clock::now();
            list->ScrollList(0, pagePixels);
            list->Update();
            pageDowns.push_back(Ms(start));
        }
        table.Row("scroll one page down, painted", Summarize(pageDowns));
    }

    table.Value("assets found", static_cast<double>(assets), "");
    table.Value("resident before the first scan", frame->residentBeforeFirstScan / 1024.0, "MiB");
    table.Value("peak resident memory (scans, filter edits, small previews)",
                catalogueResidentKb / 1024.0, "MiB");
    table.Value("  the same, per asset", assets > 0 ? catalogueResidentKb * 1024.0 / assets : 0,
                "bytes");
    table.Value("peak resident memory, with the big textures", PeakResidentKb() / 1024.0, "MiB");
    table.Value("memory per asset (first scan)",
                assets > 0 ? (residentAfter - frame->residentBeforeFirstScan) * 1024.0 / assets : 0,
                "bytes");

    // The project file: 100k records, and at a million files a million records.
    MeasureProjectFile(table, 100000, options.runs);
    MeasureMergeDriver(table, 100000, options.runs);
    if (options.files >= 1000000) MeasureProjectFile(table, 1000000, options.runs);

    frame->Close(true);
    PumpFor(200);
}

class BenchApplication : public wxApp {
  public:
    bool OnInit() override {
        for (int i = 1; i < argc; ++i) {
            const wxString arg = argv[i];
            const wxString value = i + 1 < argc ? argv[i + 1] : wxString();
            if (arg == "--files")
                m_options.files = std::stoul(value.utf8_string()), ++i;
            else if (arg == "--runs")
                m_options.runs = std::stoi(value.utf8_string()), ++i;
            else if (arg == "--seed")
                m_options.seed = std::stoul(value.utf8_string()), ++i;
            else if (arg == "--dir")
                m_options.dir = value.utf8_string(), ++i;
        }
        if (m_options.dir.empty()) {
            m_options.dir = (std::filesystem::temp_directory_path() /
                             ("brindlemark-bench-" + std::to_string(m_options.files)))
                                .string();
        }
        AddOwnPictureHandler();
        SetExitOnFrameDelete(false);
        return true;
    }
    int OnRun() override {
        return RunWithActiveEventLoop([this] {
            RunBenchmark(m_options);
            return 0;
        });
    }

  private:
    Options m_options;
};

}  // namespace

wxIMPLEMENT_APP(BenchApplication);
