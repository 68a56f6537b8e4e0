// The crash handler. At crash time only async-signal-safe calls run (open, read, write,
// stat, fsync, _Fork, execve and the like, plus the unwinder and dladdr, which Install warms
// up); every text it needs beyond the moment's numbers is prepared by Install.
#include "crashreport/handler/CrashReporter.h"

#include "core/system/CrashReportFlag.h"
#include "crashreport/handler/MemoryMap.h"
#include "crashreport/handler/ReportText.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

// The signals whose default action ends the process on a fault or an abort; Install sets OnSignal
// for each and keeps the earlier action at the same index of g_previousActions.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// The size of each thread's signal stack: a stack overflow leaves the normal stack unusable, so
// the handler, which keeps its report writer and look-up buffers in its frames, runs on this one
// instead.
constexpr std::size_t kAltStackSize = 256 * 1024;
// Names tried per folder before moving to the next folder: the plain name, then "-2" up to "-100".
constexpr int kMaxNameAttempts = 100;
// With 100 ms per step, a thread waiting for another thread's report gives up after about 30
// seconds and ends the process.
constexpr int kMaxWaitSteps = 300; // 100 ms each: a report never takes half a minute

// Everything Install works out ahead of time, so that at crash time the handler only reads these
// strings and allocates nothing.
struct Prepared
{
    bool installed = false;
    std::string productName;
    std::string supportAddress;
    std::string productVersion;
    std::string settingsFile;
    std::string program;
    std::string exePath;
    std::string userName;
    std::string osText;
    std::string machine;
    std::string folders[2];
    // Descriptors of the report folder and the fallback folder, opened by Install; -1 when a
    // folder could not be made or failed the ownership check, and CreateReportFile then skips it.
    int folderFds[2] = {-1, -1};
    // Defaults until Install reads sysconf; openMax bounds the descriptor-closing loop used when
    // close_range fails.
    long processors = 1;
    long openMax = 1024;
    timespec start = {};
    // Called by WriteReport once the first part of the report has been flushed.
    void (*duringReport)() = nullptr;
};

Prepared g;
// What was installed before: put back when the process exits, before the prepared texts go.
struct sigaction g_previousActions[sizeof(kSignals) / sizeof(kSignals[0])];
std::terminate_handler g_previousTerminate = nullptr;
// Thread id of the thread writing a report, 0 while none is; thread ids are positive, so 0 never
// clashes with a real owner.
std::atomic<long> g_owner{0};
// Threads currently inside HandleCrash, waiting or writing; the last one to leave ends the
// process.
std::atomic<int> g_waiting{0};
// The open report, so that a second fault on the writing thread can still append a note before the
// process ends.
std::atomic<int> g_reportFd{-1};
// Filled by CreateReportFile at crash time; g_argv[2] points here, so the dialog receives the
// report's path.
char g_reportPath[4096];
char g_codeArg[16];
char *g_argv[5];
// A 1 MiB snapshot of /proc/self/maps taken at crash time; a longer map is cut at the buffer's
// end.
char g_maps[1 << 20];
std::size_t g_mapsLength = 0;
char g_fileBuffer[64 * 1024];
// Shared by OnTerminate and AddCallStack: frames captured in the terminate handler stay here, so
// AddCallStack does not unwind again.
void *g_frames[128];
char g_exceptionType[512];
char g_exceptionWhat[1024];

// What one crash hands to the report: a signal with its siginfo and saved register context, or an
// uncaught exception described by OnTerminate.
struct CrashInfo
{
    int signal = 0;
    const siginfo_t *info = nullptr;
    const ucontext_t *context = nullptr;
    bool uncaughtException = false;
    const char *exceptionType = nullptr;
    const char *exceptionWhat = nullptr;
    // For an uncaught exception: the stack as the terminate handler found it (g_frames), and
    // the return address into the function that threw.
    int frameCount = -1;
    // Zero when unknown, and AddExceptionBlock then uses the context's instruction pointer;
    // frameCount stays -1 for signals, which makes AddCallStack unwind on its own.
    std::uintptr_t throwSite = 0;
};

// The kernel's thread id, fetched with the raw syscall, which is usable inside a signal handler.
long ThreadId()
{
    return static_cast<long>(::syscall(SYS_gettid));
}

// Copies at most size - 1 characters and always terminates; a null text gives an empty string.
// size must be at least 1.
void CopyText(char *target, std::size_t size, const char *text)
{
    std::size_t i = 0;
    for (; text && text[i] && i + 1 < size; ++i)
        target[i] = text[i];
    target[i] = '\0';
}

// Appends to a NUL-terminated buffer, cutting what does not fit.
void AppendText(char *target, std::size_t size, const char *text)
{
    // Finds the current end, then copies into what is left: "ab" in a 4-byte buffer plus "cde"
    // gives "abc".
    std::size_t used = 0;
    while (used < size && target[used])
        ++used;
    CopyText(target + used, size - used, text);
}

void AppendHexText(char *target, std::size_t size, std::uint64_t value)
{
    char digits[20];
    int n = 0;
    // Digits come out least significant first and are reversed into text; the do-while makes 0
    // print as "0". Example: 0x1F gives 'F', '1', then "1F". A 64-bit value needs at most 16
    // digits.
    do {
        digits[n++] = "0123456789ABCDEF"[value % 16];
        value /= 16;
    } while (value);
    char text[20];
    int i = 0;
    while (n > 0)
        text[i++] = digits[--n];
    text[i] = '\0';
    AppendText(target, size, text);
}

void AppendDecText(char *target, std::size_t size, long value)
{
    char digits[24];
    int n = 0;
    // Same reversal in decimal; its only caller passes the attempt number, 2 to 100.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    char text[24];
    int i = 0;
    while (n > 0)
        text[i++] = digits[--n];
    text[i] = '\0';
    AppendText(target, size, text);
}

// "zs_bug_report-<thread id in upper-case hex>.txt", with "-2", "-3"... before ".txt" when that
// name is taken.
void FormatReportName(char *target, std::size_t size, long threadId, int attempt)
{
    // Example: thread 4660 (hex 1234) at attempt 3 gives "zs_bug_report-1234-3.txt"; attempt 1
    // gives "zs_bug_report-1234.txt", well inside the 128-byte buffer of CreateReportFile.
    target[0] = '\0';
    AppendText(target, size, "zs_bug_report-");
    AppendHexText(target, size, static_cast<std::uint64_t>(threadId));
    if (attempt > 1) {
        AppendText(target, size, "-");
        AppendDecText(target, size, attempt);
    }
    AppendText(target, size, ".txt");
}

// Names for the five signals in kSignals; "signal" for any other.
const char *SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

const char *SignalCodeName(int signal, int code)
{
    // Sender codes, shared by all signals, are tried first; fault codes reuse the same small
    // numbers for different signals, so they are read according to the signal.
    switch (code) {
    case SI_USER:
        return "SI_USER";
    case SI_TKILL:
        return "SI_TKILL";
    case SI_QUEUE:
        return "SI_QUEUE";
    case SI_KERNEL:
        return "SI_KERNEL";
    default:
        break;
    }
    if (signal == SIGSEGV) {
        switch (code) {
        case SEGV_MAPERR:
            return "SEGV_MAPERR";
        case SEGV_ACCERR:
            return "SEGV_ACCERR";
        case SEGV_BNDERR:
            return "SEGV_BNDERR";
        case SEGV_PKUERR:
            return "SEGV_PKUERR";
        }
    } else if (signal == SIGBUS) {
        switch (code) {
        case BUS_ADRALN:
            return "BUS_ADRALN";
        case BUS_ADRERR:
            return "BUS_ADRERR";
        case BUS_OBJERR:
            return "BUS_OBJERR";
        case BUS_MCEERR_AR:
            return "BUS_MCEERR_AR";
        case BUS_MCEERR_AO:
            return "BUS_MCEERR_AO";
        }
    } else if (signal == SIGILL) {
        switch (code) {
        case ILL_ILLOPC:
            return "ILL_ILLOPC";
        case ILL_ILLOPN:
            return "ILL_ILLOPN";
        case ILL_ILLADR:
            return "ILL_ILLADR";
        case ILL_ILLTRP:
            return "ILL_ILLTRP";
        case ILL_PRVOPC:
            return "ILL_PRVOPC";
        case ILL_PRVREG:
            return "ILL_PRVREG";
        case ILL_COPROC:
            return "ILL_COPROC";
        case ILL_BADSTK:
            return "ILL_BADSTK";
        }
    } else if (signal == SIGFPE) {
        switch (code) {
        case FPE_INTDIV:
            return "FPE_INTDIV";
        case FPE_INTOVF:
            return "FPE_INTOVF";
        case FPE_FLTDIV:
            return "FPE_FLTDIV";
        case FPE_FLTOVF:
            return "FPE_FLTOVF";
        case FPE_FLTUND:
            return "FPE_FLTUND";
        case FPE_FLTRES:
            return "FPE_FLTRES";
        case FPE_FLTINV:
            return "FPE_FLTINV";
        case FPE_FLTSUB:
            return "FPE_FLTSUB";
        }
    }
    // Also what any SIGABRT code that is not a sender code gets.
    return "unknown code";
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(long days, int &year, int &month, int &day)
{
    // Example: days 0 becomes 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, so day 1, month
    // 1 and year 369 + 1600 + 1 = 1970; the count runs from March, so January and February add one
    // to the year.
    days += 719468;
    // Rounds the era toward negative infinity, so days before the shifted zero still fall into the
    // right era.
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// The C library's ctime() form, in UTC ("Sat Dec 12 06:59:05 2026 UTC").
void AddTimeText(CReportText &text, time_t seconds)
{
    // Ordered from Thursday because day 0 of the Unix epoch was a Thursday; weekday is days modulo
    // 7, kept non-negative.
    static const char *const kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    long days = static_cast<long>(seconds / 86400);
    long rest = static_cast<long>(seconds % 86400);
    // Division truncates toward zero, so a time before the epoch leaves a negative rest: -1 second
    // gives days 0 and rest -1, corrected to days -1 and rest 86399, the last second of the day
    // before.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int year = 1970, month = 1, day = 1;
    CivilFromDays(days, year, month, day);
    const long weekday = ((days % 7) + 7) % 7;
    text.Add(kDays[weekday]).Add(' ').Add(kMonths[month - 1]).Add(' ');
    // Pads the day to two columns with a space, as ctime does.
    if (day < 10)
        text.Add(' ');
    // Example: rest 25145 gives 06:59:05 (25145 / 3600 = 6, 25145 / 60 % 60 = 59, 25145 % 60 = 5).
    text.Dec(day).Add(' ').DecZero(rest / 3600, 2).Add(':').DecZero(rest / 60 % 60, 2).Add(':');
    text.DecZero(rest % 60, 2).Add(' ').Dec(year).Add(" UTC");
}

// File times as month/day/year hours:minutes:seconds, in UTC.
void AddFileTime(CReportText &text, time_t seconds)
{
    // Same split into days and seconds as AddTimeText; month, day and year are printed without
    // padding, so an mtime of 0 shows as 1/1/1970 00:00:00.
    long days = static_cast<long>(seconds / 86400);
    long rest = static_cast<long>(seconds % 86400);
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int year = 1970, month = 1, day = 1;
    CivilFromDays(days, year, month, day);
    text.Dec(month).Add('/').Dec(day).Add('/').Dec(year).Add(' ');
    text.DecZero(rest / 3600, 2).Add(':').DecZero(rest / 60 % 60, 2).Add(':').DecZero(rest % 60, 2);
}

// Reads a small file whole; the length read (0 on failure). The text is NUL-terminated.
std::size_t ReadWholeFile(const char *path, char *buffer, std::size_t size)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::size_t used = 0;
    // Reads until end of file or until size - 1 bytes, leaving room for the terminator; a longer
    // file is cut.
    while (used + 1 < size) {
        const ssize_t n = ::read(fd, buffer + used, size - 1 - used);
        // A read interrupted by a signal is retried; any other error or end of file stops.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    buffer[used] = '\0';
    // 0 stands for both a failed open and an empty file; callers treat the two alike.
    return used;
}

// The number after "key:" in a /proc file of "key: value kB" lines; -1 when missing.
long FindProcValue(const char *text, const char *key)
{
    const std::size_t keyLength = std::strlen(key);
    for (const char *line = text; line && *line;) {
        // A key matches only at a line start with ':' right after it, so "MemTotal" never matches
        // a longer key. Example: "MemTotal:   16384 kB" gives 16384; the unit is ignored.
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
            const char *p = line + keyLength + 1;
            while (*p == ' ' || *p == '\t')
                ++p;
            long value = 0;
            // Digits are read up to the first non-digit; a key followed by no digits gives 0.
            while (*p >= '0' && *p <= '9')
                value = value * 10 + (*p++ - '0');
            return value;
        }
        line = std::strchr(line, '\n');
        if (line)
            ++line;
    }
    return -1;
}

long KbToMb(long kb)
{
    // Rounds up, and -1 for a missing value shows as 0. Example: 1025 kB gives 2, 1024 kB gives 1.
    return kb < 0 ? 0 : (kb + 1023) / 1024;
}

void ReadMemoryMap()
{
    // Read at crash time rather than at Install, so libraries loaded since then are in the map.
    g_mapsLength = ReadWholeFile("/proc/self/maps", g_maps, sizeof(g_maps));
}

bool PathIs(const char *path, std::size_t length, const std::string &other)
{
    // Paths from the map are not NUL-terminated, so the lengths are compared first and then
    // exactly that many bytes.
    return length == other.size() && std::strncmp(path, other.data(), length) == 0;
}

// A module's version: the program's own, or the numbers after ".so." of a library's name.
// False when the module has none.
bool FindModuleVersion(const char *path, std::size_t length, const char *&version, std::size_t &versionLength)
{
    // The program itself is recognised by its /proc/self/exe path and takes the product version;
    // an empty product version counts as none.
    if (PathIs(path, length, g.exePath)) {
        version = g.productVersion.c_str();
        versionLength = g.productVersion.size();
        return versionLength > 0;
    }
    // i + 4 < length demands at least one character after ".so.": "/usr/lib/libz.so.1.2.13" gives
    // "1.2.13", a path ending in ".so." gives none. The version runs to the path's end.
    for (std::size_t i = 0; i + 4 < length; ++i) {
        if (std::strncmp(path + i, ".so.", 4) == 0) {
            version = path + i + 4;
            versionLength = length - i - 4;
            return true;
        }
    }
    return false;
}

void AddModuleVersion(CReportText &text, const char *path, std::size_t length)
{
    const char *version = nullptr;
    std::size_t versionLength = 0;
    if (FindModuleVersion(path, length, version, versionLength))
        text.Add(version, versionLength);
}

void AddMachineBlock(CReportText &text)
{
    // Static, so 16 KiB of buffers stay off the signal stack; only the thread holding g_owner gets
    // here.
    static char meminfo[8192];
    static char status[8192];
    ReadWholeFile("/proc/meminfo", meminfo, sizeof(meminfo));
    ReadWholeFile("/proc/self/status", status, sizeof(status));
    long total = FindProcValue(meminfo, "MemTotal");
    long available = FindProcValue(meminfo, "MemAvailable");
    long swapTotal = FindProcValue(meminfo, "SwapTotal");
    long swapFree = FindProcValue(meminfo, "SwapFree");
    struct sysinfo info;
    // sysinfo is used only when /proc/meminfo lacked MemTotal or MemAvailable; its counts are in
    // units of mem_unit bytes and are turned into kB here.
    if ((total < 0 || available < 0) && ::sysinfo(&info) == 0) {
        total = static_cast<long>(info.totalram * info.mem_unit / 1024);
        available = static_cast<long>(info.freeram * info.mem_unit / 1024);
        swapTotal = static_cast<long>(info.totalswap * info.mem_unit / 1024);
        swapFree = static_cast<long>(info.freeswap * info.mem_unit / 1024);
    }
    // Example: total 16000 kB and available 4000 kB give 12000 * 100 / 16000 = 75; no total gives
    // 0.
    const long inUse = total > 0 && available >= 0 ? (total - available) * 100 / total : 0;
    text.Dec(g.processors).Add(" processor(s), type ").Add(g.machine.c_str()).Line(".");
    text.Dec(inUse).Line("% memory in use.");
    text.Dec(KbToMb(total)).Line(" MBytes physical memory.");
    text.Dec(KbToMb(available)).Line(" MBytes physical memory free.");
    text.Dec(KbToMb(swapTotal)).Line(" MBytes swap space.");
    text.Dec(KbToMb(swapFree)).Line(" MBytes swap space free.");
    text.Dec(KbToMb(FindProcValue(status, "VmSize"))).Line(" MBytes address space in use.");
    text.Dec(KbToMb(FindProcValue(status, "VmRSS"))).Line(" MBytes resident.");
    text.Line();
}

// The program counter at the fault, from the saved register context; 0 on other processors or
// without a context, and the report then shows address 0.
std::uintptr_t InstructionAddress(const ucontext_t *context)
{
#if defined(__x86_64__)
    return context ? static_cast<std::uintptr_t>(context->uc_mcontext.gregs[REG_RIP]) : 0;
#else
    (void)context;
    return 0;
#endif
}

void AddExceptionBlock(CReportText &text, const CrashInfo &crash, long threadId)
{
    // The code is the signal number in 8 hex digits, the same form StartDialog passes to the
    // dialog.
    text.Add("Exception code: ").Hex(static_cast<std::uint64_t>(crash.signal), 8).Add(' ');
    text.Add(SignalName(crash.signal));
    if (crash.uncaughtException)
        text.Line(" (uncaught C++ exception)");
    else if (crash.info)
        text.Add(" (").Add(SignalCodeName(crash.signal, crash.info->si_code)).Line(")");
    else
        text.Line();
    // Sender codes mark a signal sent by a process (kill, tkill, sigqueue) rather than raised by a
    // fault; only then do si_pid and si_uid name a sender.
    if (crash.info && (crash.info->si_code == SI_USER || crash.info->si_code == SI_TKILL ||
                       crash.info->si_code == SI_QUEUE)) {
        text.Add("Sent by process ")
            .Dec(crash.info->si_pid)
            .Add(" of user ")
            .Dec(crash.info->si_uid)
            .Line(".");
    }
    if (crash.uncaughtException) {
        if (crash.exceptionType && crash.exceptionType[0]) {
            text.Add("Exception type: ").Line(crash.exceptionType);
            if (crash.exceptionWhat)
                text.Add("Exception text: ").Line(crash.exceptionWhat);
        } else {
            text.Line("Terminate called without an active exception.");
        }
    }
    text.Add("Thread: ").Dec(threadId).Add(" of process ").Dec(::getpid()).Line();

    // For an uncaught exception the throw site is the address of interest; its context was taken
    // inside OnTerminate itself.
    const std::uintptr_t address = crash.throwSite ? crash.throwSite : InstructionAddress(crash.context);
    ModuleLocation where;
    // Looks the address up in the map read just before this block; its section and offset are
    // printed after the address.
    LocateAddress(g_maps, g_mapsLength, address, where);
    text.Add("Fault address:  ").Hex(address, 16).Add(' ').Hex(static_cast<std::uint64_t>(where.section), 2);
    text.Add(':').Hex(where.sectionOffset, 8).Add(' ').Add(where.path, where.pathLength).Add(" (");
    AddModuleVersion(text, where.path, where.pathLength);
    text.Add("), run by ").Line(g.userName.c_str());

    // A positive si_code marks a fault raised by the kernel; only then does si_addr hold the
    // memory address that faulted.
    if (crash.signal == SIGSEGV && crash.info && crash.info->si_code > 0) {
        bool write = false;
#if defined(__x86_64__)
        // Bit 1 of the page-fault error code marks a write.
        write = crash.context && (crash.context->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#endif
        text.Add(write ? "Write to" : "Read from").Add(" location ");
        text.HexLower(reinterpret_cast<std::uintptr_t>(crash.info->si_addr), 16)
            .Line(" caused an access violation.");
    } else if (crash.signal == SIGBUS && crash.info && crash.info->si_code > 0) {
        text.Add("Bus error at location ")
            .HexLower(reinterpret_cast<std::uintptr_t>(crash.info->si_addr), 16)
            .Line(".");
    }
}

void AddRegisters(CReportText &text, const ucontext_t *context)
{
    // The registers come from the context saved when the signal arrived; for an uncaught exception
    // it is the one getcontext filled in OnTerminate.
    text.Add("\r\nRegisters:\r\n");
#if defined(__x86_64__)
    if (!context) {
        text.Line("Not available.");
        return;
    }
    const greg_t *r = context->uc_mcontext.gregs;
    auto reg = [&](const char *name, int index) -> CReportText & {
        return text.Add(name).Add(':').Hex(static_cast<std::uint64_t>(r[index]), 16);
    };
    reg("RAX", REG_RAX).Add("  ");
    reg("RBX", REG_RBX).Add("  ");
    reg("RCX", REG_RCX).Add("  ");
    reg("RDX", REG_RDX).Line();
    reg("RSI", REG_RSI).Add("  ");
    reg("RDI", REG_RDI).Add("  ");
    reg("RBP", REG_RBP).Add("  ");
    reg("RSP", REG_RSP).Line();
    reg("R8 ", REG_R8).Add("  ");
    reg("R9 ", REG_R9).Add("  ");
    reg("R10", REG_R10).Add("  ");
    reg("R11", REG_R11).Line();
    reg("R12", REG_R12).Add("  ");
    reg("R13", REG_R13).Add("  ");
    reg("R14", REG_R14).Add("  ");
    reg("R15", REG_R15).Line();
    // REG_CSGSFS packs three 16-bit selectors: CS in bits 0-15, GS in 16-31 and FS in 32-47, as
    // the masks below take them apart.
    const std::uint64_t segments = static_cast<std::uint64_t>(r[REG_CSGSFS]);
    text.Add("CS:RIP:")
        .Hex(segments & 0xFFFF, 4)
        .Add(':')
        .Hex(static_cast<std::uint64_t>(r[REG_RIP]), 16)
        .Line();
    text.Add("GS:").Hex((segments >> 16) & 0xFFFF, 4).Add("  FS:").Hex((segments >> 32) & 0xFFFF, 4).Line();
    text.Add("Flags:").Hex(static_cast<std::uint64_t>(r[REG_EFL]), 8);
    text.Add("  Trap:").Hex(static_cast<std::uint64_t>(r[REG_TRAPNO]), 2);
    text.Add("  Error:").Hex(static_cast<std::uint64_t>(r[REG_ERR]), 8).Line();
#else
    (void)context;
    text.Line("Not available on this processor.");
#endif
}

void AddCallStack(CReportText &text, const CrashInfo &crash)
{
    text.Add("\r\nCall stack:\r\n").Add("Address           Function\r\n");
    // A signal unwinds here, from inside the handler; an uncaught exception reuses the frames
    // OnTerminate captured, so g_frames must not be overwritten in between.
    const int count = crash.frameCount >= 0
                          ? crash.frameCount
                          : ::backtrace(g_frames, static_cast<int>(sizeof(g_frames) / sizeof(g_frames[0])));
    // Start at the faulting instruction: the frames above it are this handler's own (the
    // terminate handler left out its own frame).
    int first = crash.frameCount >= 0 ? 1 : 0;
    const std::uintptr_t address = InstructionAddress(crash.context);
    // For a signal, the frame equal to the saved instruction pointer is the faulting one and
    // everything before it is dropped; when none matches, first stays 0 and the handler's own
    // frames are listed too.
    if (!crash.uncaughtException) {
        for (int i = 0; i < count; ++i) {
            if (reinterpret_cast<std::uintptr_t>(g_frames[i]) == address) {
                first = i;
                break;
            }
        }
    }
    for (int i = first; i < count; ++i) {
        const std::uintptr_t pc = reinterpret_cast<std::uintptr_t>(g_frames[i]);
        // A return address may lie past the end of a call that never returns: look up the
        // call itself.
        const std::uintptr_t lookup = i == first && !crash.uncaughtException ? pc : pc - 1;
        text.Hex(pc, 16).Add("  ");
        Dl_info info;
        if (::dladdr(reinterpret_cast<void *>(lookup), &info) != 0 && info.dli_fname) {
            if (info.dli_sname && info.dli_saddr) {
                text.Add(info.dli_sname).Add('+').Hex(pc - reinterpret_cast<std::uintptr_t>(info.dli_saddr));
                text.Add("  (").Add(info.dli_fname).Line(")");
            } else {
                text.Add(info.dli_fname)
                    .Add('+')
                    .Hex(pc - reinterpret_cast<std::uintptr_t>(info.dli_fbase))
                    .Line();
            }
        } else {
            ModuleLocation where;
            if (LocateAddress(g_maps, g_mapsLength, lookup, where))
                text.Add(where.path, where.pathLength).Add('+').Hex(pc - where.base).Line();
            else
                text.Line("??");
        }
    }
}

void AddModuleList(CReportText &text)
{
    text.Line();
    int number = 0;
    ForEachModule(g_maps, g_mapsLength,
                  [&](const char *path, std::size_t length, std::uintptr_t low, std::uintptr_t high) {
                      // Called for each module ForEachModule reports in the snapshot, numbered
                      // from 1 in map order.
                      text.Add("Module ").Dec(++number).Line();
                      text.Add(path, length).Line();
                      text.Add("Image Base: 0x")
                          .HexLower(low, 16)
                          .Add("  Image Size: 0x")
                          .HexLower(high - low, 8)
                          .Line();
                      // The map's path is not NUL-terminated, so it is copied into a terminated
                      // buffer for stat, cut at 4095 characters.
                      char name[4096];
                      const std::size_t n = length < sizeof(name) - 1 ? length : sizeof(name) - 1;
                      std::memcpy(name, path, n);
                      name[n] = '\0';
                      struct stat info;
                      // A module whose file is gone or cannot be examined still gets its name,
                      // range and version lines, only without size and time.
                      if (::stat(name, &info) == 0) {
                          text.Add("File Size:  ").DecLeft(static_cast<std::int64_t>(info.st_size), 10);
                          text.Add("  File Time:  ");
                          AddFileTime(text, info.st_mtime);
                          text.Line();
                      }
                      text.Line("Version Information:");
                      const char *version = nullptr;
                      std::size_t versionLength = 0;
                      if (FindModuleVersion(path, length, version, versionLength))
                          text.Add("    Version:            ").Add(version, versionLength).Line();
                      else
                          text.Line("    No version info available");
                      text.Line();
                  });
}

void AddSettings(CReportText &text)
{
    text.Add("Settings: ").Line(g.settingsFile.empty() ? "none" : g.settingsFile.c_str());
    if (g.settingsFile.empty())
        return;
    // O_NOFOLLOW: a settings path that is a symbolic link is not opened and is reported as not
    // readable.
    const int fd = ::open(g.settingsFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        text.Line("(not readable)");
        return;
    }
    text.Line();
    for (;;) {
        // Streams the file through the static 64 KiB buffer, so a settings file of any size is
        // copied without allocating.
        const ssize_t n = ::read(fd, g_fileBuffer, sizeof(g_fileBuffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.AddLines(g_fileBuffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    text.Line();
}

void WriteReport(int fd, const CrashInfo &crash, long threadId)
{
    CReportText text(fd);
    text.Add("Please send a copy of this information to ").Line(g.supportAddress.c_str()).Line();
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    text.Add("Generation Time: ");
    AddTimeText(text, now.tv_sec);
    text.Line().Line();
    timespec mono = {};
    ::clock_gettime(CLOCK_MONOTONIC, &mono);
    // Milliseconds since Install on the monotonic clock. Example: start 10.9 s and now 12.1 s give
    // 2000 + (100000000 - 900000000) / 1000000 = 1200; tick is the monotonic clock itself in
    // milliseconds.
    const std::int64_t sinceStart =
        (mono.tv_sec - g.start.tv_sec) * 1000 + (mono.tv_nsec - g.start.tv_nsec) / 1000000;
    const std::int64_t tick = static_cast<std::int64_t>(mono.tv_sec) * 1000 + mono.tv_nsec / 1000000;
    text.Add("Time from start: ").Dec(sinceStart).Add(" (").Dec(tick).Line(")");

    text.Add("\r\nOS Version: ").Line(g.osText.c_str());
    AddMachineBlock(text);
    // Read here, before the exception block, which looks the fault address up in it.
    ReadMemoryMap();
    AddExceptionBlock(text, crash, threadId);
    // The header and exception block reach the file before registers, unwinding and the module
    // list, so a second fault during those still leaves them on disk, followed by HandleCrash's
    // note.
    text.Flush();
    // The hook runs after that flush, so whatever it does, the report's opening part is already
    // written.
    if (g.duringReport)
        g.duringReport();
    AddRegisters(text, crash.context);
    AddCallStack(text, crash);
    AddModuleList(text);
    text.Flush();
    AddSettings(text);
    text.Line("Minidump: none; this system has no minidump format, so nothing is attached.");
    text.Line("BugReport generated!");
    text.Flush();
}

// Creates the report file; -1 when no folder takes it. O_EXCL and O_NOFOLLOW: a name that is
// already taken (a planted link included) is never opened, the next name is tried.
int CreateReportFile(long threadId)
{
    // The report folder first, then the fallback; a folder whose descriptor Install could not open
    // is skipped.
    for (int f = 0; f < 2; ++f) {
        if (g.folderFds[f] < 0)
            continue;
        for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
            char name[128];
            FormatReportName(name, sizeof(name), threadId, attempt);
            // openat works on the descriptor Install opened, so the folder is not looked up by
            // path again at crash time; mode 0600 keeps the report to its owner.
            const int fd =
                ::openat(g.folderFds[f], name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                // The full path is rebuilt from the folder's text for the dialog and the terminal
                // line; a path too long for 4096 bytes is cut.
                CopyText(g_reportPath, sizeof(g_reportPath), g.folders[f].c_str());
                AppendText(g_reportPath, sizeof(g_reportPath), "/");
                AppendText(g_reportPath, sizeof(g_reportPath), name);
                return fd;
            }
            // EEXIST and ELOOP mean the name is taken and EINTR an interrupted try; in those cases
            // the next number is tried, while any other error gives up this folder.
            if (errno != EEXIST && errno != ELOOP && errno != EINTR)
                break;
        }
    }
    return -1;
}

void CloseInheritedFiles()
{
    // close_range shuts every descriptor from 3 upward in one call; when it fails, each number
    // below openMax is closed one by one. 0, 1 and 2 stay open for the dialog.
    if (::syscall(SYS_close_range, 3U, ~0U, 0U) == 0)
        return;
    for (long fd = 3; fd < g.openMax; ++fd)
        ::close(static_cast<int>(fd));
}

// Starts the crash dialog process. It must not inherit the data file's descriptor (its lock
// would outlive this process) or this handler's blocked signals.
void StartDialog(int signal)
{
    // Example: SIGABRT, 6, gives "6", padded with seven '0's to "00000006"; g_argv[3] points at
    // this buffer.
    g_codeArg[0] = '\0';
    char hex[16];
    hex[0] = '\0';
    AppendHexText(hex, sizeof(hex), static_cast<std::uint64_t>(signal));
    for (std::size_t pad = std::strlen(hex); pad < 8; ++pad)
        AppendText(g_codeArg, sizeof(g_codeArg), "0");
    AppendText(g_codeArg, sizeof(g_codeArg), hex);
    // _Fork, unlike fork, runs no fork handlers, so no code registered elsewhere runs inside the
    // signal handler.
    const pid_t pid = ::_Fork();
    if (pid != 0)
        return; // the parent, or no child at all
    // In the child: the mask is cleared (it survives execve), a new session detaches the dialog
    // from the crashed program's terminal, inherited descriptors are closed, then the dialog is
    // executed; 127 is the exit status when execve fails.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setsid();
    CloseInheritedFiles();
    ::execve(g_argv[0], g_argv, environ);
    ::_exit(127);
}

// One line for a person who started the program from a terminal.
void TellTerminal()
{
    CReportText text(STDERR_FILENO);
    // The path is g_reportPath, set by CreateReportFile just before.
    text.Add(g.productName.c_str()).Add(": the program failed; its error report is ").Add(g_reportPath).Add('\n');
    text.Flush();
}

[[noreturn]] void EndProcess(int signal)
{
    // The default action is put back and the signal unblocked, then raised again, so the process
    // ends as that signal would have ended it; _exit(128 + signal) runs only if raise returns,
    // giving 139 for SIGSEGV.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

// Serialises reports across threads and never returns: the thread ends the process or parks for
// good.
[[noreturn]] void HandleCrash(const CrashInfo &crash)
{
    const long threadId = ThreadId();
    if (g_owner.load() == threadId) {
        // A fault while this thread writes its report: waiting for ourselves would never end.
        const int fd = g_reportFd.load();
        // Written with one raw write and fsync, because the report's own writer belongs to the
        // frame this fault interrupted.
        if (fd >= 0) {
            static const char kNote[] = "\r\nAnother fault occurred while this report was written.\r\n";
            [[maybe_unused]] const ssize_t n = ::write(fd, kNote, sizeof(kNote) - 1);
            ::fsync(fd);
        }
        EndProcess(crash.signal);
    }
    // Counted before waiting, so the last-out check below also sees threads still queued for their
    // turn.
    g_waiting.fetch_add(1);
    // One report at a time; a thread that crashes meanwhile waits its turn.
    long expected = 0;
    // On failure compare_exchange_strong stores the current owner into expected; it is reset to 0
    // so the next try again asks for a free slot.
    for (int step = 0; !g_owner.compare_exchange_strong(expected, threadId); ++step) {
        expected = 0;
        if (step >= kMaxWaitSteps)
            EndProcess(crash.signal);
        const timespec pause = {0, 100 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    SetCrashReportInProgress(true);
    // With no usable folder there is no report, no terminal line and no dialog; the thread still
    // leaves the queue below.
    const int fd = CreateReportFile(threadId);
    if (fd >= 0) {
        g_reportFd.store(fd);
        WriteReport(fd, crash, threadId);
        ::fsync(fd);
        // Cleared before close, so a later fault on this thread does not write to a closed or
        // reused descriptor.
        g_reportFd.store(-1);
        ::close(fd);
        TellTerminal();
        // The dialog starts only after the report is synced and closed, so it reads a complete
        // file.
        StartDialog(crash.signal);
    }
    g_owner.store(0);
    // The last thread out ends the process; the others wait for it. A fault on another thread
    // a moment behind this one still gets its report.
    if (g_waiting.fetch_sub(1) == 1) {
        // Example: A finishes while B waits, so A's decrement returns 2, not 1, and A parks; B,
        // last out, ends the process. If B arrives only during A's 50 ms grace, the recheck sees 1
        // and A leaves the ending to B.
        const timespec grace = {0, 50 * 1000 * 1000};
        ::nanosleep(&grace, nullptr);
        if (g_waiting.load() == 0)
            EndProcess(crash.signal);
    }
    // pause returns after each caught signal, hence the loop.
    for (;;)
        ::pause();
}

// Installed with SA_SIGINFO for every signal in kSignals; it never returns, since HandleCrash ends
// the process or parks the thread.
void OnSignal(int signal, siginfo_t *info, void *context)
{
    CrashInfo crash;
    crash.signal = signal;
    crash.info = info;
    crash.context = static_cast<const ucontext_t *>(context);
    HandleCrash(crash);
}

void OnTerminate()
{
    CrashInfo crash;
    // Reported as SIGABRT, the signal the default terminate ends with through abort, with the
    // exception's details in place of siginfo.
    crash.signal = SIGABRT;
    crash.uncaughtException = true;
    g_exceptionType[0] = '\0';
    g_exceptionWhat[0] = '\0';
    // Null when terminate was called with no active exception; the report then says so.
    if (const std::type_info *type = abi::__cxa_current_exception_type()) {
        // Not inside a signal handler here, and the exception is still alive: naming it is safe.
        int status = 0;
        char *name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
        // Falls back to the raw type name when demangling fails.
        CopyText(g_exceptionType, sizeof(g_exceptionType), status == 0 && name ? name : type->name());
        std::free(name);
        try {
            // Rethrowing the current exception lets a catch by std::exception reach what(); an
            // exception of any other type leaves the text empty.
            throw;
        } catch (const std::exception &error) {
            CopyText(g_exceptionWhat, sizeof(g_exceptionWhat), error.what());
            crash.exceptionWhat = g_exceptionWhat;
        } catch (...) {
        }
        crash.exceptionType = g_exceptionType;
    }
    // Frame 0 is OnTerminate itself, which AddCallStack skips because frameCount is no longer -1.
    crash.frameCount = ::backtrace(g_frames, static_cast<int>(sizeof(g_frames) / sizeof(g_frames[0])));
    // Looks for the frame returning into __cxa_throw or __cxa_rethrow; the frame after it returns
    // into the function that threw. Starting at 1 skips OnTerminate, and i + 1 < frameCount keeps
    // that next frame inside the captured ones.
    for (int i = 1; i + 1 < crash.frameCount; ++i) {
        // A return address may lie past the end of a call that never returns.
        Dl_info info;
        if (::dladdr(static_cast<char *>(g_frames[i]) - 1, &info) != 0 && info.dli_sname &&
            (std::strcmp(info.dli_sname, "__cxa_throw") == 0 ||
             std::strcmp(info.dli_sname, "__cxa_rethrow") == 0)) {
            crash.throwSite = reinterpret_cast<std::uintptr_t>(g_frames[i + 1]);
            break;
        }
    }
    // Static, so it outlives this frame; getcontext fills it with the registers as of this call,
    // which AddRegisters then prints.
    static ucontext_t context;
    ::getcontext(&context);
    crash.context = &context;
    HandleCrash(crash);
}

// At exit the handlers before ours return: what the report needs is torn down with the
// process's other static objects.
void RestorePreviousHandlers()
{
    // Each signal gets back the action Install saved at its index.
    for (std::size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i)
        ::sigaction(kSignals[i], &g_previousActions[i], nullptr);
    std::set_terminate(g_previousTerminate);
    // Also clears the thread preparer that Install set.
    SetCrashThreadPreparer(nullptr);
}

std::string ReadLink(const char *path)
{
    char buffer[4096];
    // readlink does not terminate its output, so the string is built from the returned length; an
    // error gives an empty string.
    const ssize_t n = ::readlink(path, buffer, sizeof(buffer) - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::string ReadPrettyName()
{
    char text[4096];
    if (ReadWholeFile("/etc/os-release", text, sizeof(text)) == 0)
        return {};
    // Takes the value after "PRETTY_NAME=" (12 characters) up to the end of its line and drops one
    // pair of surrounding double quotes: PRETTY_NAME="Example Linux 1" gives Example Linux 1.
    const char *key = std::strstr(text, "PRETTY_NAME=");
    if (!key)
        return {};
    std::string value(key + 12, std::strcspn(key + 12, "\n"));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

// Creates the folder and its parents (owner only); then opens it, when it belongs to this
// user and no one else may write in it.
int OpenReportFolder(const std::string &folder)
{
    // Only absolute paths are taken; an empty setting leaves that folder's slot at -1.
    if (folder.empty() || folder[0] != '/')
        return -1;
    // Creates each prefix in turn: "/a/b/c" tries "/a", "/a/b", then "/a/b/c" (npos takes the
    // whole string); folders that already exist are passed over.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return -1;
        if (slash == std::string::npos)
            break;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    // A folder of another user, or one that group or others may write to, is refused: there
    // another user could place files under the report's names.
    if (::fstat(fd, &info) != 0 || info.st_uid != ::getuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A signal stack of a thread, with an inaccessible page below it, so that a handler that
// overruns it faults instead of writing over other memory.
struct AltStack
{
    char *memory = nullptr;
    std::size_t length = 0;
    stack_t previous = {};
};

// Sets a signal stack for the calling thread unless it has one as large; false when it has
// none afterwards. `kept` receives what must be released when the thread ends.
bool SetAltStack(AltStack *kept)
{
    // A thread that already has an enabled signal stack of at least 256 KiB keeps it, and nothing
    // is recorded for release.
    stack_t current = {};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= kAltStackSize)
        return true;
    // One extra page is mapped at the low end and made inaccessible; the usable stack starts right
    // above it.
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t length = kAltStackSize + page;
    void *memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    ::mprotect(memory, page, PROT_NONE);
    stack_t alt = {};
    alt.ss_sp = static_cast<char *>(memory) + page;
    alt.ss_size = kAltStackSize;
    if (::sigaltstack(&alt, nullptr) != 0) {
        ::munmap(memory, length);
        return false;
    }
    // kept is null for the main thread's stack, which is never released.
    if (kept) {
        kept->memory = static_cast<char *>(memory);
        kept->length = length;
        // The earlier stack is kept so that ThreadAltStack can put it back.
        kept->previous = current;
    }
    return true;
}

// Releases a thread's signal stack when the thread ends; the one it had before (a
// sanitizer's, which releases its own later) is put back.
struct ThreadAltStack
{
    AltStack stack;
    ~ThreadAltStack()
    {
        if (!stack.memory)
            return;
        stack_t restore = stack.previous;
        // A previous stack that was disabled or had no memory is restored as disabled; otherwise
        // it is set again with flags 0, enabled.
        if (restore.ss_flags & SS_DISABLE || !restore.ss_sp) {
            restore = {};
            restore.ss_flags = SS_DISABLE;
        } else {
            restore.ss_flags = 0;
        }
        ::sigaltstack(&restore, nullptr);
        ::munmap(stack.memory, stack.length);
    }
};

// One per thread: its destructor runs when the thread exits and releases the stack PrepareThread
// made.
thread_local ThreadAltStack t_altStack;

} // namespace

bool CCrashReporter::PrepareThread()
{
    // Calling again on a thread does nothing once its stack is recorded; a thread keeping a large
    // enough stack of its own records none and is checked anew on each call.
    if (t_altStack.stack.memory)
        return true;
    return SetAltStack(&t_altStack.stack);
}

bool CCrashReporter::IsInstalled()
{
    return g.installed;
}

bool CCrashReporter::Install(const CrashReporterSetup &setup)
{
    // A second Install changes nothing and reports success, whatever its setup.
    if (g.installed)
        return true;
    g.productName = setup.productName;
    g.supportAddress = setup.supportAddress;
    g.productVersion = setup.productVersion;
    g.settingsFile = setup.settingsFile;
    g.duringReport = setup.duringReport;
    g.exePath = ReadLink("/proc/self/exe");
    // Without a dialog program, the running executable itself is started again as the dialog, with
    // kDialogSwitch as its first argument.
    g.program = setup.dialogProgram.empty() ? g.exePath : setup.dialogProgram;

    const passwd *user = ::getpwuid(::getuid());
    const char *envUser = ::getenv("USER");
    // The name comes from the password database, then from USER, then "Unknown".
    g.userName = user && user->pw_name ? user->pw_name : envUser && *envUser ? envUser : "Unknown";

    utsname names;
    if (::uname(&names) == 0) {
        g.osText = std::string(names.sysname) + " " + names.release + " " + names.version;
        g.machine = names.machine;
    } else {
        g.osText = "uname failed!!";
        g.machine = "unknown";
    }
    const std::string pretty = ReadPrettyName();
    if (!pretty.empty())
        g.osText += " (" + pretty + ")";
    g.processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    g.openMax = ::sysconf(_SC_OPEN_MAX);
    // Caps the fallback closing loop at 65536 descriptors; sysconf's -1 for no limit gets the same
    // value.
    if (g.openMax <= 0 || g.openMax > 65536)
        g.openMax = 65536;

    g.folders[0] = setup.reportFolder;
    g.folders[1] = setup.fallbackFolder;
    for (int f = 0; f < 2; ++f) {
        // Trailing slashes are dropped so the report path joins with a single '/'; "/" on its own
        // stays.
        while (g.folders[f].size() > 1 && g.folders[f].back() == '/')
            g.folders[f].pop_back();
        g.folderFds[f] = OpenReportFolder(g.folders[f]);
    }
    ::clock_gettime(CLOCK_MONOTONIC, &g.start);

    // g_argv points into g.program and the crash-time buffers, so g.program must not change after
    // this or the pointer would go stale.
    g_argv[0] = g.program.data();
    g_argv[1] = const_cast<char *>(kDialogSwitch);
    g_argv[2] = g_reportPath;
    g_argv[3] = g_codeArg;
    g_argv[4] = nullptr;

    // The first unwind and symbol look-up load and set up what they need; later ones, in the
    // handler, then allocate nothing.
    void *frames[4];
    ::backtrace(frames, 4);
    Dl_info info;
    ::dladdr(reinterpret_cast<void *>(&OnSignal), &info);

    // The main thread's handler runs on its own stack, so that a stack overflow is reported.
    // It lives as long as the process.
    SetAltStack(nullptr);

    bool all = true;
    for (std::size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) {
        struct sigaction action = {};
        action.sa_sigaction = &OnSignal;
        // No deferral: a fault inside the handler reaches it again and ends the process.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        // Every signal is tried even after a failure; all turns false when any sigaction fails,
        // and Install still counts as installed.
        all = ::sigaction(kSignals[i], &action, &g_previousActions[i]) == 0 && all;
    }
    // The earlier terminate handler is kept for RestorePreviousHandlers.
    g_previousTerminate = std::set_terminate(&OnTerminate);
    SetCrashThreadPreparer(&CCrashReporter::PrepareThread);
    // Functions registered with atexit and static destructors run in reverse order of registration
    // and construction; g was built before this call, so the handlers are put back before g's
    // strings are destroyed.
    std::atexit(&RestorePreviousHandlers);
    // Set last, so that IsInstalled turns true only once everything above has run.
    g.installed = true;
    return all;
}
