// CCrashReporter: the process's fatal-signal and uncaught-exception handler. It writes a text
// report into a per-user folder, stops reminder scans and starts the crash dialog process;
// then the process ends. Uses no Qt: everything the handler needs is prepared by Install.
#pragma once

#include <string>

struct CrashReporterSetup
{
    std::string productName;
    std::string supportAddress;
    std::string productVersion; // product and version, as the mail subject shows it
    // The folder the report is written in (created, owner only, when missing), and a second
    // per-user folder for when that one cannot be made. Never a shared temporary folder.
    std::string reportFolder;
    std::string fallbackFolder;
    // The settings file whose text the report carries; empty for none.
    std::string settingsFile;
    // The program started as `program --crash-report <report> <code>`; empty for this
    // program itself.
    std::string dialogProgram;
    // Runs while the report is being written (tests: a fault inside the handler).
    void (*duringReport)() = nullptr;
};

class CCrashReporter
{
  public:
    // Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate
    // stack, and the terminate handler, until the process exits, when the ones before them
    // return. Called once, early, on the main thread; false when the handlers could not be set
    // (the program runs on without them).
    static bool Install(const CrashReporterSetup &setup);
    static bool IsInstalled();

    // Gives the calling thread an alternate signal stack, so that a stack overflow on it is
    // reported too: a new thread has none. Install makes it what every thread the program
    // starts runs first (PrepareThreadForCrashReports; the main thread's comes with Install).
    // Kept when the thread already has one as large; released, and the one before put back,
    // when the thread ends. False when no stack could be made (a fault there is still
    // reported, an overflow is not).
    static bool PrepareThread();

    // The switch that starts the crash dialog process.
    static constexpr const char *kDialogSwitch = "--crash-report";
};
