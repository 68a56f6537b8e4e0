// libFuzzer target: see WaveFuzzInput.h for what one input is and which rules it checks.
#include "fuzz/WaveFuzzInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const char *problem = WaveFuzz::RunInput(data, size)) {
        std::fprintf(stderr, "wave rule broken: %s\n", problem);
        std::abort();
    }
    return 0;
}
