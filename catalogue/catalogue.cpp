#include "catalogue/catalogue.h"

std::map<long, wxString> idtopath;
long selectedAssetId = -1;
wxString selectedAssetPath;

void ClearSelection() {
    selectedAssetPath.clear();
    selectedAssetId = -1;
}
