// Replays the inputs kept for the task list's paste fuzz target.
#include "common/FuzzReplay.h"
#include "fuzz/TaskPasteFuzzInput.h"

#include <gtest/gtest.h>

TEST(TaskPasteFuzzReplay, KeptInputsGiveTasksInsideTheCalendarOrNone)
{
    ReplayKeptFuzzInputs("fuzz-taskpaste", TaskPasteFuzz::RunInput);
}
