#include <wx/init.h>
#include <wx/strconv.h>
#include <wx/string.h>

#include "support/test_main_common.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxInitializer toolkit;
    if (!toolkit.IsOk()) return 2;
    InstallAssertHandler();
    // The GTK program decodes file names with this converter: the toolkit's
    // start-up sets it when G_FILENAME_ENCODING is unset and the locale's
    // encoding is UTF-8 or ASCII, as here. Without a window the tests set it.
    static wxConvBrokenFileNames fileNames(wxString("UTF-8"));
    wxConvFileName = &fileNames;
    InstallWatchdog(60);
    return RUN_ALL_TESTS();
}
