// libFuzzer target for the delimited text import.
#include "fuzz/CsvFuzzInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const char *problem = CsvFuzz::RunInput(data, size)) {
        std::fprintf(stderr, "csv rule broken: %s\n", problem);
        std::abort();
    }
    return 0;
}
