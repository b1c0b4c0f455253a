// Any bytes as "config.cfg": after one write and read the lists are the ones
// read first, less trailing empty entries (which a single space between
// entries cannot carry), and from then on they stay as they are.
#include <cstdint>

#include "fuzz_support.h"
#include "store/settings.h"
#include "harness/temp_folder.h"

namespace {
ExtensionList WithoutTrailingEmpties(ExtensionList list) {
    while (!list.empty() && list.back().empty()) list.pop_back();
    return list;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzing();
    WriteFile(kConfigFileName.ToStdString(),
              std::string(reinterpret_cast<const char*>(data), size));
    ExtensionList preview, copy;
    ReadPriorities(preview, copy);
    if (!WritePriorities(preview, copy)) Fail("write failed");
    const std::string written = ReadFile(kConfigFileName.ToStdString());
    ExtensionList previewAgain, copyAgain;
    ReadPriorities(previewAgain, copyAgain);
    if (previewAgain != WithoutTrailingEmpties(preview)) Fail("preview list changed");
    if (copyAgain != WithoutTrailingEmpties(copy)) Fail("copy list changed");
    if (!WritePriorities(previewAgain, copyAgain)) Fail("second write failed");
    if (ReadFile(kConfigFileName.ToStdString()) != written) Fail("second write differs");
    return 0;
}
