// Any list of paths below "assets" (one per line, as the listing could give
// them): every path lands in exactly one asset, ids run 1..n, keys are the
// first file's folder and name, each id gives back its first file's path and
// key, and the scan's own path split agrees with wxFileName. The paths that
// can be made on disk are then scanned from there, through the listing's
// threads, and must give the same assets as the same paths grouped here.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/strconv.h>
#include <wx/tokenzr.h>

#include "catalogue/asset_grouper.h"
#include "catalogue/catalogue.h"
#include "catalogue/file_choice.h"
#include "catalogue/listed_path.h"
#include "catalogue/prepared_files.h"
#include "fuzz_support.h"
#include "harness/temp_folder.h"
#include "store/annotation_store.h"
#include "store/asset_record.h"

namespace {

// A path the folder listing can produce: no empty, hidden, "." or ".."
// components, no line breaks, at least an author and a file.
bool Listable(const wxString& relative) {
    wxStringTokenizer parts(relative, "/", wxTOKEN_RET_EMPTY_ALL);
    int count = 0;
    while (parts.HasMoreTokens()) {
        const wxString part = parts.GetNextToken();
        if (part.empty() || part[0] == '.') return false;
        ++count;
    }
    return count >= 2 && relative.find_first_of("\r\n") == wxString::npos;
}

class Recorder : public ScanObserver {
  public:
    void AssetStarted(const ScannedAsset& asset) override {
        if (asset.id != static_cast<long>(starts.size()) + 1) Fail("ids out of order");
        starts.push_back(asset.entry->first);
        rows.push_back(asset.author + "|" + asset.name + "|" + asset.ext);
        ++files;
    }
    void FormatAdded(const wxString& ext) override {
        rows.back() += ", " + ext;
        ++files;
    }
    std::vector<wxString> starts;
    std::vector<wxString> rows;  // author, name and formats of each asset
    size_t files = 0;
};

using PathsByAuthor = std::map<wxString, wxArrayString>;

struct Grouping {
    Recorder recorder;
    ScanCounts counts;
    std::vector<wxString> firstPaths;
    std::vector<wxString> storedPaths;  // idtopath afterwards, by id
};

void KeepStoredPaths(Grouping& grouping) {
    for (long id = 1; id <= static_cast<long>(idtopath.size()); ++id) {
        grouping.storedPaths.push_back(idtopath.Path(id));
    }
}

// Groups the paths here, author by author in name order, each sorted.
Grouping GroupHere(PathsByAuthor byAuthor) {
    assetRecords = AnnotationStore();
    idtopath.clear();
    Grouping grouping;
    AssetGrouper grouper(grouping.recorder, grouping.counts);
    for (auto& [author, files] : byAuthor) {
        grouper.StartAuthor(author);
        files.Sort();
        for (const wxString& path : files) {
            const ListedPath listed(path);
            wxFileName reference(path);
            if (listed.Name() != reference.GetName() || listed.Ext() != reference.GetExt()) {
                Fail("path split differs from wxFileName");
            }
            reference.RemoveDir(0);
            if (listed.AssetKey() !=
                reference.GetPath(0, wxPATH_UNIX) + "/" + reference.GetName()) {
                Fail("asset key differs from wxFileName");
            }
            // One path at a time: every file is compared with the asset held,
            // where the scan compares most with their neighbours beforehand.
            const size_t started = grouping.recorder.starts.size();
            PreparedFiles one;
            PrepareFiles(ListedFiles{path}, one);
            grouper.AddFiles(one);
            if (grouping.recorder.starts.size() > started) grouping.firstPaths.push_back(path);
        }
    }
    grouper.DecideOnCurrentAsset();
    KeepStoredPaths(grouping);
    return grouping;
}

void CheckGrouping(const Grouping& grouping, size_t paths) {
    const Recorder& recorder = grouping.recorder;
    if (recorder.files != paths) Fail("a path is in no asset or in two");
    if (static_cast<size_t>(grouping.counts.total) != recorder.starts.size()) {
        Fail("count differs");
    }
    if (idtopath.size() != recorder.starts.size()) Fail("idtopath size differs");
    for (size_t i = 0; i < recorder.starts.size(); ++i) {
        const wxString& key = recorder.starts[i];
        const long id = static_cast<long>(i) + 1;
        if (grouping.storedPaths[i] != grouping.firstPaths[i]) {
            Fail("stored path is not the listed one");
        }
        if (AssetPathFromId(id) != key) Fail("key from the id differs");
        if (key.empty() || key[0] == '/' || key.Last() == '/' || key.Contains("//")) {
            Fail("malformed key");
        }
        if (assetRecords.count(key) == 0) Fail("no record for a key");
    }
}

// Makes the file `path` with its folders; false when the file system cannot
// hold it as this text (a name too long, a file where a folder must go, a
// text that names its file differently once written).
bool MakeFile(const wxString& path) {
    const wxCharBuffer bytes = path.fn_str();
    if (bytes.data() == nullptr || wxString(bytes.data(), *wxConvFileName) != path) return false;
    std::string folder(bytes.data());
    for (size_t slash = folder.find('/'); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string parent = folder.substr(0, slash);
        if (mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    const int file = open(bytes.data(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (file < 0) return false;
    close(file);
    return true;
}

// The paths that could be made below "assets" in the working folder.
PathsByAuthor MakeFiles(const PathsByAuthor& byAuthor) {
    PathsByAuthor made;
    for (const auto& [author, files] : byAuthor) {
        for (const wxString& path : files) {
            if (MakeFile(path)) made[author].push_back(path);
        }
    }
    return made;
}

void CompareWithTheScan(const PathsByAuthor& byAuthor) {
    TempWorkingFolder folder;
    mkdir("assets", 0755);
    const PathsByAuthor made = MakeFiles(byAuthor);
    const Grouping here = GroupHere(made);
    assetRecords = AnnotationStore();
    Grouping scanned;
    StartedListing listing;
    if (!ScanAssets(listing, scanned.recorder, scanned.counts)) {
        Fail("the scan could not open assets");
    }
    KeepStoredPaths(scanned);
    if (scanned.recorder.starts != here.recorder.starts) Fail("the scan's keys differ");
    if (scanned.recorder.rows != here.recorder.rows) Fail("the scan's rows differ");
    if (scanned.recorder.files != here.recorder.files) Fail("the scan's file count differs");
    if (scanned.counts.total != here.counts.total) Fail("the scan's count differs");
    if (scanned.storedPaths != here.storedPaths) Fail("the scan's stored paths differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzing();
    // The program's file name converter, as the GTK start-up sets it.
    static wxConvBrokenFileNames fileNames(wxString("UTF-8"));
    wxConvFileName = &fileNames;
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    PathsByAuthor byAuthor;
    size_t paths = 0;
    wxStringTokenizer lines(text, "\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        const wxString relative = lines.GetNextToken();
        if (!Listable(relative)) continue;
        byAuthor[relative.BeforeFirst('/')].push_back("assets/" + relative);
        ++paths;
    }
    CheckGrouping(GroupHere(byAuthor), paths);
    CompareWithTheScan(byAuthor);
    return 0;
}
