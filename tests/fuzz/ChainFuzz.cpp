// libFuzzer target: see ChainFuzzInput.h for what one input is and which rule it checks.
#include "fuzz/ChainFuzzInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const char *problem = ChainFuzz::RunInput(data, size)) {
        std::fprintf(stderr, "chain rule broken: %s\n", problem);
        std::abort();
    }
    return 0;
}
