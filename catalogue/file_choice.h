#pragma once

#include <functional>
#include <map>
#include <vector>

#include <wx/string.h>

#include "store/tokens.h"

// The assetPath of the asset with id `assetId` of the last scan.
wxString AssetPathFromId(long assetId);

// The asset's file for `priorities`: the first entry that names one of the
// asset's extensions and whose file exists wins; otherwise the stored path of
// the asset's first file, whether it exists or not.
wxString ChooseAssetFile(long assetId, const ExtensionList& priorities);

// How well the preview shows a file with the lower-case extension: 0 best,
// higher worse, negative not at all.
using PreviewRank = std::function<int(const wxString& extension)>;

// The asset's file for the preview: ChooseAssetFile's choice when an entry of
// `priorities` leads to an existing file; otherwise the asset's first existing
// file, in listed order, of the best rank the preview can show; otherwise the
// stored path.
wxString ChoosePreviewFile(long assetId, const ExtensionList& priorities, const PreviewRank& rank);

// The files to preview when `chosen` shows nothing: the asset's first
// existing file, in listed order, of each rank the preview can show other
// than `chosen`'s, the best rank first.
std::vector<wxString> PreviewFallbacks(long assetId, const wxString& chosen,
                                       const PreviewRank& rank);

// True when `path` names something that exists but is no regular file once
// links are followed: a named pipe, a device, a socket, a folder. Opening one
// can block for good, so previews, playback and hand-off leave it alone.
bool IsSpecialFile(const wxString& path);
