// Any list of paths below "assets" (one per line, as the listing could give
// them): every path lands in exactly one asset, ids run 1..n, keys are the
// first file's folder and name, each id gives back its first file's path and
// key, and the scan's own path split agrees with wxFileName.
#include <cstdint>
#include <map>
#include <vector>

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include "catalogue/asset_grouper.h"
#include "catalogue/catalogue.h"
#include "catalogue/file_choice.h"
#include "catalogue/listed_path.h"
#include "fuzz_support.h"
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
        ++files;
    }
    void FormatAdded(const wxString&) override { ++files; }
    std::vector<wxString> starts;
    size_t files = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzing();
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    std::map<wxString, wxArrayString> byAuthor;
    size_t paths = 0;
    wxStringTokenizer lines(text, "\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        const wxString relative = lines.GetNextToken();
        if (!Listable(relative)) continue;
        byAuthor[relative.BeforeFirst('/')].push_back("assets/" + relative);
        ++paths;
    }
    assetRecords = AnnotationStore();
    idtopath.clear();
    Recorder recorder;
    ScanCounts counts;
    AssetGrouper grouper(recorder, counts);
    std::vector<wxString> firstPaths;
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
            const size_t started = recorder.starts.size();
            grouper.AddFile(path);
            if (recorder.starts.size() > started) firstPaths.push_back(path);
        }
    }
    grouper.DecideOnCurrentAsset();
    if (recorder.files != paths) Fail("a path is in no asset or in two");
    if (static_cast<size_t>(counts.total) != recorder.starts.size()) Fail("count differs");
    if (idtopath.size() != recorder.starts.size()) Fail("idtopath size differs");
    for (size_t i = 0; i < recorder.starts.size(); ++i) {
        const wxString& key = recorder.starts[i];
        const long id = static_cast<long>(i) + 1;
        if (idtopath.Path(id) != firstPaths[i]) Fail("stored path is not the listed one");
        if (AssetPathFromId(id) != key) Fail("key from the id differs");
        if (key.empty() || key[0] == '/' || key.Last() == '/' || key.Contains("//")) {
            Fail("malformed key");
        }
        if (assetRecords.count(key) == 0) Fail("no record for a key");
    }
    return 0;
}
