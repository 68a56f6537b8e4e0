// libFuzzer target: see LinksFuzzInput.h for what one input is and which rules it checks.
#include "fuzz/LinksFuzzInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const char *problem = LinksFuzz::RunInput(data, size)) {
        std::fprintf(stderr, "links rule broken: %s\n", problem);
        std::abort();
    }
    return 0;
}
