/*
 * Keeps the selection as one shared pair, id and path, cleared together.
 */
#include "frame/selection.h"

long selectedAssetId = -1;
wxString selectedAssetPath;

void ClearSelection() {
    selectedAssetPath.clear();
    selectedAssetId = -1;
}
