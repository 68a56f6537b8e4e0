// The crash reporter's process tests run this program: it installs the handler and fails in
// the way its first argument names. Started with the crash switch, it stands in for the crash
// dialog process: it appends its arguments and open descriptors to $TESSIVO_CRASH_RECORD.
#include "core/system/CrashReportFlag.h"
#include "core/system/WorkerGroup.h"
#include "crashreport/handler/CrashReporter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// Exported, not inlined and not instrumented, so that the report's stack names them and the
// fault is the processor's, not a sanitizer's.
#define CRASH_FUNCTION extern "C" __attribute__((noinline, used, no_sanitize("address", "undefined")))

CRASH_FUNCTION void CrashChildWriteThroughNull()
{
    *static_cast<volatile int *>(nullptr) = 42;
}

CRASH_FUNCTION int CrashChildDivideByZero(int divisor)
{
    volatile int by = divisor;
    return 1000 / by;
}

CRASH_FUNCTION void CrashChildAbort()
{
    std::abort();
}

CRASH_FUNCTION void CrashChildThrowUncaught()
{
    throw std::runtime_error("the calendar fell over");
}

CRASH_FUNCTION void CrashChildFaultInHandler()
{
    *static_cast<volatile int *>(nullptr) = 7;
}

// Recurses until the stack is gone.
CRASH_FUNCTION int CrashChildRecurse(int depth)
{
    volatile char block[2048];
    block[0] = static_cast<char>(depth);
    if (depth < 0)
        return 0;
    return CrashChildRecurse(depth + 1) + block[0];
}

namespace {

// Tells on the output whether reminder scans are stopped while the report is written.
void TellCrashFlag()
{
    const char *text = IsCrashReportInProgress() ? "flag set\n" : "flag clear\n";
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, text, std::strlen(text));
}

int Record(int argc, char **argv)
{
    const char *path = std::getenv("TESSIVO_CRASH_RECORD");
    if (!path)
        return 2;
    const int out = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    std::string line = "args";
    for (int i = 1; i < argc; ++i)
        line += std::string("\t") + argv[i];
    line += "\tfds:";
    if (DIR *dir = ::opendir("/proc/self/fd")) {
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            const int fd = std::atoi(entry->d_name);
            if (fd != ::dirfd(dir) && fd != out)
                line += std::string(" ") + entry->d_name;
        }
        ::closedir(dir);
    }
    line += "\n";
    [[maybe_unused]] const ssize_t n = ::write(out, line.data(), line.size());
    ::close(out);
    return 0;
}

void FaultTogether(std::atomic<int> &ready)
{
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    CrashChildWriteThroughNull();
}

} // namespace

// crash_child <mode> <report folder> [settings file] [extra]
int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], CCrashReporter::kDialogSwitch) == 0)
        return Record(argc, argv);
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    // Stands for the data file: an open descriptor the dialog process must not inherit.
    [[maybe_unused]] const int dataFile = ::open(argv[0], O_RDONLY);

    CrashReporterSetup setup;
    setup.productName = "Tessivo";
    setup.supportAddress = "support@tessivo.example";
    setup.productVersion = "Tessivo 4.0r";
    setup.reportFolder = argv[2];
    setup.fallbackFolder = argc > 4 && mode == "fallback" ? argv[4] : "";
    setup.settingsFile = argc > 3 ? argv[3] : "";
    if (mode == "handler-fault")
        setup.duringReport = &CrashChildFaultInHandler;
    if (mode == "flag")
        setup.duringReport = &TellCrashFlag;
    if (mode == "exit-fault")
        std::atexit([] { CrashChildWriteThroughNull(); }); // runs after the handler's own at-exit step
    if (!CCrashReporter::Install(setup))
        return 3;

    if (mode == "flag" && IsCrashReportInProgress())
        return 5;
    if (mode == "null" || mode == "fallback" || mode == "flag") {
        CrashChildWriteThroughNull();
    } else if (mode == "divide") {
        CrashChildDivideByZero(0);
    } else if (mode == "abort") {
        CrashChildAbort();
    } else if (mode == "throw") {
        CrashChildThrowUncaught();
    } else if (mode == "handler-fault") {
        CrashChildWriteThroughNull();
    } else if (mode == "threads") {
        std::atomic<int> ready{0};
        std::thread first(FaultTogether, std::ref(ready));
        std::thread second(FaultTogether, std::ref(ready));
        first.join();
        second.join();
    } else if (mode == "overflow") {
        CrashChildRecurse(0);
    } else if (mode == "thread-overflow") {
        // One of the program's own helper threads runs out of stack; the caller waits.
        CWorkerGroup helpers(1);
        helpers.Run(2, 1, [&helpers](std::size_t, std::size_t) {
            if (helpers.ThreadSlot() != 0)
                CrashChildRecurse(0);
            for (;;)
                ::pause();
        });
    } else if (mode == "thread-prepared") {
        // A thread that was given a signal stack ends cleanly, and the next one gets its own.
        for (int i = 0; i < 3; ++i) {
            std::thread worker([] {
                if (!CCrashReporter::PrepareThread() || !CCrashReporter::PrepareThread())
                    std::_Exit(6);
            });
            worker.join();
        }
        return 0;
    } else if (mode == "symlink") {
        // A link planted at the name this thread's report would get.
        char name[64];
        std::snprintf(name, sizeof(name), "/zs_bug_report-%lX.txt", static_cast<long>(::syscall(SYS_gettid)));
        const std::string link = std::string(argv[2]) + name;
        if (argc < 5 || ::symlink(argv[4], link.c_str()) != 0)
            return 4;
        CrashChildWriteThroughNull();
    } else if (mode == "wait") {
        // Waits to be sent a signal from outside.
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    return 0;
}
