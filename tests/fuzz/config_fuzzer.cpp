// Any bytes as "config.cfg", read and written in memory: after one write and
// read the lists are the ones read first, less trailing empty entries (which
// a single space between entries cannot carry), and from then on they stay
// as they are.
#include <cstdint>

#include "fuzz_support.h"
#include "store/settings.h"

namespace {
ExtensionList WithoutTrailingEmpties(ExtensionList list) {
    while (!list.empty() && list.back().empty()) list.pop_back();
    return list;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzing();
    ExtensionList preview, copy;
    ParsePriorities(std::string(reinterpret_cast<const char*>(data), size), preview, copy);
    const std::string written = FormatPriorities(preview, copy);
    ExtensionList previewAgain, copyAgain;
    ParsePriorities(written, previewAgain, copyAgain);
    if (previewAgain != WithoutTrailingEmpties(preview)) Fail("preview list changed");
    if (copyAgain != WithoutTrailingEmpties(copy)) Fail("copy list changed");
    if (FormatPriorities(previewAgain, copyAgain) != written) Fail("second write differs");
    return 0;
}
