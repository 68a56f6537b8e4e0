// libFuzzer target: see IconSourceFuzzInput.h for what one input is and which rules it checks.
#include "fuzz/IconSourceFuzzInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const char *problem = IconSourceFuzz::RunInput(data, size)) {
        std::fprintf(stderr, "iconsource rule broken: %s\n", problem);
        std::abort();
    }
    return 0;
}
