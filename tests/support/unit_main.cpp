#include <wx/init.h>

#include "support/test_main_common.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxInitializer toolkit;
    if (!toolkit.IsOk()) return 2;
    InstallAssertHandler();
    InstallWatchdog(60);
    return RUN_ALL_TESTS();
}
