#pragma once

#include <map>

#include <wx/string.h>

// Asset id of the last scan -> path of the asset's first file as listed
// (relative to the working folder, starting with "assets/"). Rebuilt by every scan.
extern std::map<long, wxString> idtopath;

// The asset being edited: its row's id (-1 when none) and its assetPath ("" when none).
extern long selectedAssetId;
extern wxString selectedAssetPath;

void ClearSelection();
