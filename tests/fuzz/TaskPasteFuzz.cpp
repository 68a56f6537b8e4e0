// libFuzzer target: see TaskPasteFuzzInput.h for what one input is and which rules it checks.
#include "fuzz/TaskPasteFuzzInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const char *problem = TaskPasteFuzz::RunInput(data, size)) {
        std::fprintf(stderr, "taskpaste rule broken: %s\n", problem);
        std::abort();
    }
    return 0;
}
