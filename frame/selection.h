#pragma once

#include <wx/string.h>

// The asset being edited: its row's id (-1 when none) and its assetPath ("" when none).
// The window's own state: a scan reports what it did, and the window decides
// what becomes of the selection.
extern long selectedAssetId;
extern wxString selectedAssetPath;

void ClearSelection();
