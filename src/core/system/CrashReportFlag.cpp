// The crash-report-in-progress flag.
#include "core/system/CrashReportFlag.h"

#include <atomic>

namespace {
std::atomic<bool> g_inProgress{false};
// Atomic, so a preparer set on one thread is seen whole by threads starting elsewhere.
std::atomic<bool (*)()> g_threadPreparer{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");
} // namespace

void SetCrashReportInProgress(bool inProgress)
{
    g_inProgress.store(inProgress);
}
bool IsCrashReportInProgress()
{
    return g_inProgress.load();
}

void SetCrashThreadPreparer(bool (*prepare)())
{
    g_threadPreparer.store(prepare);
}

void PrepareThreadForCrashReports()
{
    // Loads the pointer once, so a concurrent change cannot slip in between the test and the call.
    // The preparer's bool result is ignored.
    if (bool (*prepare)() = g_threadPreparer.load())
        prepare();
}
