// The crash handler in real processes: a child installs it and fails; the test reads the
// report it left and what the stand-in for the crash dialog process recorded.
#include "TestPaths.h"
#include "crashreport/handler/CrashReporter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// environ is handed to posix_spawn so the child inherits the test's environment, including the
// record path that Start sets just before spawning.
extern char **environ;

namespace {

// The outcome of one child as Wait saw it; ended stays false when the child outlived the time
// limit and was killed.
struct ChildEnd
{
    bool ended = false;
    int signal = 0; // the signal that ended it; 0 for a normal exit
    // Stays -1 when the child ended by a signal or never ended, so a test can tell a normal exit
    // apart.
    int exitCode = -1;
    // Counted from the start of Wait, not from the spawn, so tests can bound how long the handler
    // took.
    qint64 milliseconds = 0;
};

// Each test gets a fresh temporary directory holding the report folder and the record file, so
// reports left by one test never count in another.
class CrashProcess : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Passed to the child as its report folder; it need not exist before the child runs.
        m_folder = m_dir.filePath(QStringLiteral("cache/Tessivo"));
        // Each start of the dialog process adds a line here, which RecordedStarts reads back.
        m_record = m_dir.filePath(QStringLiteral("record.txt"));
    }

    // Builds argv with the child executable first, then the arguments in local 8-bit encoding, and
    // returns the pid or -1. bytes must outlive argv, since argv holds pointers into its buffers.
    pid_t Start(const QStringList &arguments)
    {
        QList<QByteArray> bytes;
        bytes << QByteArray(TESSIVO_CRASH_CHILD);
        for (const QString &argument : arguments)
            bytes << argument.toLocal8Bit();
        std::vector<char *> argv;
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        // The variable is set only around the spawn, so the child inherits it and the test process
        // does not keep it.
        qputenv("TESSIVO_CRASH_RECORD", m_record.toLocal8Bit());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child tells it is ready on its output; the test reads that through a pipe.
        if (pipe(m_pipe) == 0) {
            // The child's standard output becomes the pipe's write end, and the child closes the
            // read end, so only the test reads it.
            posix_spawn_file_actions_adddup2(&actions, m_pipe[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, m_pipe[0]);
        }
        pid_t pid = -1;
        // A nonzero rc means the spawn failed and pid is not used.
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(m_pipe[1]);
        // Cleared here so later spawns do not inherit a stale record path.
        qunsetenv("TESSIVO_CRASH_RECORD");
        return rc == 0 ? pid : -1;
    }

    // Polls every 20 ms without blocking, for up to seconds seconds (20 by default, so about 1000
    // polls). On timeout it kills the child with SIGKILL and reaps it, so no zombie remains. It
    // always closes the pipe's read end, so each Start needs exactly one Wait.
    ChildEnd Wait(pid_t pid, int seconds = 20)
    {
        ChildEnd end;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < seconds * 1000) {
            int status = 0;
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                end.ended = true;
                end.milliseconds = timer.elapsed();
                // A signal death leaves exitCode at -1, and a normal exit leaves signal at 0.
                if (WIFSIGNALED(status))
                    end.signal = WTERMSIG(status);
                else if (WIFEXITED(status))
                    end.exitCode = WEXITSTATUS(status);
                break;
            }
            QThread::msleep(20);
        }
        if (!end.ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        ::close(m_pipe[0]);
        return end;
    }

    // For tests that need nothing from the child while it runs.
    ChildEnd Run(const QStringList &arguments) { return Wait(Start(arguments)); }

    // Lists files whose names begin with zs_bug_report-, sorted by name by default. QDir::System
    // also lists links, so a planted link counts here.
    QStringList Reports(const QString &folder) const
    {
        QStringList paths;
        for (const QFileInfo &info :
             QDir(folder).entryInfoList({QStringLiteral("zs_bug_report-*")}, QDir::Files | QDir::System))
            paths << info.absoluteFilePath();
        return paths;
    }

    static QString ReadText(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads as an empty string, so a missing record file yields
        // no lines rather than an error.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The dialog process starts after the crashed one has gone: wait for its lines.
    QStringList RecordedStarts(int expected) const
    {
        QElapsedTimer timer;
        timer.start();
        QStringList lines;
        // Rereads the whole file each pass because the dialog may still be writing it. It returns
        // as soon as expected lines are present, otherwise whatever is there after 10 s, so
        // callers assert the count.
        do {
            lines = ReadText(m_record).split(u'\n', Qt::SkipEmptyParts);
            if (lines.size() >= expected)
                break;
            QThread::msleep(20);
        } while (timer.elapsed() < 10000);
        return lines;
    }

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_record;
    // Filled by Start; until then both ends are -1.
    int m_pipe[2] = {-1, -1};
};

// Every section of a complete report, in order, and the fault line in its fixed form.
void ExpectCompleteReport(const QString &report, const char *functionName)
{
    const char *const sections[] = {
        "Please send a copy of this information to support@tessivo.example\r\n\r\n",
        "Generation Time: ",
        "Time from start: ",
        "\r\nOS Version: Linux ",
        " processor(s), type ",
        "% memory in use.\r\n",
        "Exception code: ",
        "Fault address:  ",
        "\r\nRegisters:\r\n",
        "CS:RIP:",
        "\r\nCall stack:\r\n",
        "Module 1\r\n",
        "Image Base: 0x",
        "Settings: ",
        "Minidump: none",
        "BugReport generated!"};
    // at moves to the start of each section that is found, so each search begins there and
    // sections must appear in list order. A missing section leaves at unchanged, so the later
    // sections are still checked.
    qsizetype at = 0;
    for (const char *section : sections) {
        const qsizetype found = report.indexOf(QLatin1String(section), at);
        EXPECT_GE(found, 0) << "missing or out of order: " << section;
        if (found >= 0)
            at = found;
    }
    // The fault address as 16 upper-case hex digits, then a 2-digit:8-digit hex pair, a path, a
    // parenthesised part and the user after "run by". It is static, so it is compiled once for all
    // calls.
    static const QRegularExpression faultLine(QStringLiteral(
        "\r\nFault address:  [0-9A-F]{16} [0-9A-F]{2}:[0-9A-F]{8} \\S+ \\([^)]*\\), run by \\S+\r\n"));
    EXPECT_TRUE(faultLine.match(report).hasMatch()) << qPrintable(report.left(1500));
    // The function name must fall between the call stack header and the module list. A missing
    // name (-1) fails the first check, and a name found only after the modules fails the second.
    const qsizetype stack = report.indexOf(QLatin1String("\r\nCall stack:\r\n"));
    const qsizetype modules = report.indexOf(QLatin1String("Module 1\r\n"));
    EXPECT_GT(report.indexOf(QLatin1String(functionName), stack), stack)
        << "the stack names " << functionName;
    EXPECT_LT(report.indexOf(QLatin1String(functionName), stack), modules);
}

// One recorded start of the dialog process: the switch, the report and the code, and no
// descriptor beyond the standard three.
void ExpectDialogStart(const QString &line, const QString &reportPath, const char *code)
{
    // A well-formed line looks like "args", "--crash-report", the report path, "0000000B" and
    // "fds: 0 1 2", separated by tabs.
    const QStringList fields = line.split(u'\t');
    // ASSERT returns early, so the indexing below never goes out of range.
    ASSERT_EQ(fields.size(), 5) << qPrintable(line);
    EXPECT_EQ(fields[0], QStringLiteral("args"));
    EXPECT_EQ(fields[1], QStringLiteral("--crash-report"));
    EXPECT_EQ(fields[2], reportPath);
    EXPECT_EQ(fields[3], QLatin1String(code));
    EXPECT_EQ(fields[4], QStringLiteral("fds: 0 1 2"));
}

// mode is the child's first argument and picks how it fails; signal must end it; exceptionLine
// must appear verbatim in the report; function must appear in the stack; code is what the dialog
// receives.
struct FailureCase
{
    const char *mode;
    int signal;
    const char *exceptionLine;
    const char *function;
    const char *code;
};

class CrashProcessFailure : public CrashProcess, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(CrashProcessFailure, LeavesOneCompleteReportAndStartsTheDialog)
{
    const FailureCase c = GetParam();
    const QString settings = m_dir.filePath(QStringLiteral("Tessivo.conf"));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The report must copy this text with each line end turned into CRLF, as checked below.
    file.write("[Common]\nFDOW=1\n");
    file.close();

    // The child takes the failure mode, the report folder and the settings path.
    const ChildEnd end = Run({QLatin1String(c.mode), m_folder, settings});
    ASSERT_TRUE(end.ended) << "the crashed process hangs";
    EXPECT_EQ(end.signal, c.signal);
    // Bounds the handler's work well below Wait's 20 s limit.
    EXPECT_LT(end.milliseconds, 10000);

    const QStringList reports = Reports(m_folder);
    ASSERT_EQ(reports.size(), 1);
    // Masking leaves no bits set only when neither group nor others may read the report.
    EXPECT_EQ(QFileInfo(reports[0]).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
    const QString report = ReadText(reports[0]);
    ExpectCompleteReport(report, c.function);
    EXPECT_TRUE(report.contains(QLatin1String(c.exceptionLine))) << qPrintable(report.left(1500));
    EXPECT_TRUE(report.contains(QStringLiteral("Settings: ") + settings +
                                QStringLiteral("\r\n\r\n[Common]\r\nFDOW=1\r\n")));

    const QStringList starts = RecordedStarts(1);
    ASSERT_EQ(starts.size(), 1);
    ExpectDialogStart(starts[0], reports[0], c.code);
}

// Each code is the ending signal's number in eight hex digits: SIGSEGV 11 gives 0000000B, SIGFPE 8
// gives 00000008 and SIGABRT 6 gives 00000006. The throw case also ends by SIGABRT, but its report
// adds the exception's type and text. Tests are named after mode.
INSTANTIATE_TEST_SUITE_P(
    Failures, CrashProcessFailure,
    ::testing::Values(FailureCase{"null", SIGSEGV, "Exception code: 0000000B SIGSEGV (SEGV_MAPERR)\r\n",
                                  "CrashChildWriteThroughNull", "0000000B"},
                      FailureCase{"divide", SIGFPE, "Exception code: 00000008 SIGFPE (FPE_INTDIV)\r\n",
                                  "CrashChildDivideByZero", "00000008"},
                      FailureCase{"abort", SIGABRT, "Exception code: 00000006 SIGABRT (SI_TKILL)\r\n",
                                  "CrashChildAbort", "00000006"},
                      FailureCase{
                          "throw", SIGABRT,
                          "Exception code: 00000006 SIGABRT (uncaught C++ exception)\r\nException type: "
                          "std::runtime_error\r\nException text: the calendar fell over\r\n",
                          "CrashChildThrowUncaught", "00000006"}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.mode); });

// A stack overflow leaves no stack for the handler: it runs on the thread's signal stack,
// which the main thread gets from Install and a worker thread when it starts.
class CrashProcessOverflow : public CrashProcess, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(CrashProcessOverflow, LeavesACompleteReport)
{
    // The address sanitizer gives threads signal stacks of its own; without them the child
    // stands as the plain program does.
    const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
    // Appends use_sigaltstack=0 to any existing options with a colon, or sets it alone. It is
    // restored right after the run, since the child takes its environment only at spawn.
    qputenv("ASAN_OPTIONS", sanitizer + (sanitizer.isEmpty() ? "" : ":") + "use_sigaltstack=0");
    const ChildEnd end = Run({QLatin1String(GetParam()), m_folder});
    qputenv("ASAN_OPTIONS", sanitizer);
    ASSERT_TRUE(end.ended) << "the crashed process hangs";
    EXPECT_EQ(end.signal, SIGSEGV);
    const QStringList reports = Reports(m_folder);
    ASSERT_EQ(reports.size(), 1);
    const QString report = ReadText(reports[0]);
    ExpectCompleteReport(report, "CrashChildRecurse");
    EXPECT_TRUE(report.contains(QLatin1String("Exception code: 0000000B SIGSEGV"))) << qPrintable(report.left(1500));
    const QStringList starts = RecordedStarts(1);
    ASSERT_EQ(starts.size(), 1);
    ExpectDialogStart(starts[0], reports[0], "0000000B");
}

// The same overflow runs on the main thread and on a worker thread, named MainThread and
// WorkerThread.
INSTANTIATE_TEST_SUITE_P(Threads, CrashProcessOverflow,
                         ::testing::Values("overflow", "thread-overflow"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param) == "overflow" ? std::string("MainThread")
                                                                          : std::string("WorkerThread");
                         });

TEST_F(CrashProcess, ThreadSignalStacksAreReleasedWhenThreadsEnd)
{
    // This child starts and ends threads, then exits normally; passing means exit code 0 and no
    // report.
    const ChildEnd end = Run({QStringLiteral("thread-prepared"), m_folder});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_TRUE(Reports(m_folder).isEmpty());
}

TEST_F(CrashProcess, WriteToNullNamesTheWriteAndItsAddress)
{
    // No settings path is given, so the report must say Settings: none.
    ASSERT_TRUE(Run({QStringLiteral("null"), m_folder}).ended);
    const QStringList reports = Reports(m_folder);
    ASSERT_EQ(reports.size(), 1);
    const QString report = ReadText(reports[0]);
    // Right after the fault line.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(", run by \\S+\r\nWrite to location 0000000000000000 caused an "
                                          "access violation.\r\n"))
            .match(report)
            .hasMatch())
        << qPrintable(report.left(1500));
    EXPECT_TRUE(report.contains(QStringLiteral("Settings: none\r\n")));
}

TEST_F(CrashProcess, ReminderScansStopWhileTheReportIsWritten)
{
    // The child writes "flag set\n" to its output before it faults; the test reads that before
    // waiting.
    const pid_t pid = Start({QStringLiteral("flag"), m_folder});
    ASSERT_GT(pid, 0);
    char said[32] = {};
    const ssize_t n = read(m_pipe[0], said, sizeof(said) - 1);
    const ChildEnd end = Wait(pid);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.signal, SIGSEGV);
    // A failed or empty read (n of -1 or 0) compares as empty, so the check fails instead of
    // building a QByteArray from a negative length.
    EXPECT_EQ(QByteArray(said, n > 0 ? int(n) : 0), QByteArray("flag set\n"));
}

TEST_F(CrashProcess, TwoThreadsFaultingTogetherLeaveOneReportEach)
{
    const ChildEnd end = Run({QStringLiteral("threads"), m_folder});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.signal, SIGSEGV);
    const QStringList reports = Reports(m_folder);
    // Both threads fault at once, and each must get its own report.
    ASSERT_EQ(reports.size(), 2);
    for (const QString &path : reports)
        ExpectCompleteReport(ReadText(path), "CrashChildWriteThroughNull");
    const QStringList starts = RecordedStarts(2);
    ASSERT_EQ(starts.size(), 2);
    QStringList started;
    for (const QString &line : starts)
        started << line.section(u'\t', 2, 2);
    started.sort();
    // Sorting the report paths recorded by the dialog starts and comparing them with the
    // name-sorted Reports list shows that each report got exactly one dialog start, whatever order
    // they came in.
    EXPECT_EQ(started, reports);
}

// Once the process is exiting, the handlers from before the reporter are back: what a report
// needs goes with the process's other static objects.
TEST_F(CrashProcess, AFaultWhileTheProcessExitsIsLeftToTheHandlerFromBefore)
{
    const ChildEnd end = Run({QStringLiteral("exit-fault"), m_folder});
    ASSERT_TRUE(end.ended) << "the exiting process hangs";
    // The earlier handler decides how the process ends, so either a signal or a nonzero exit
    // passes.
    EXPECT_TRUE(end.signal != 0 || end.exitCode != 0);
    EXPECT_TRUE(Reports(m_folder).isEmpty());
    // No record file means no dialog process was started.
    EXPECT_FALSE(QFile::exists(m_record));
}

TEST_F(CrashProcess, FaultInsideTheHandlerEndsTheProcessAtOnce)
{
    const ChildEnd end = Run({QStringLiteral("handler-fault"), m_folder});
    ASSERT_TRUE(end.ended) << "the handler waited for itself";
    EXPECT_EQ(end.signal, SIGSEGV);
    // A second fault ends the process at once rather than leaving the handler waiting on itself,
    // so the child finishes within 5 s.
    EXPECT_LT(end.milliseconds, 5000);
    const QStringList reports = Reports(m_folder);
    ASSERT_EQ(reports.size(), 1);
    const QString report = ReadText(reports[0]);
    EXPECT_TRUE(report.contains(QLatin1String("Exception code: 0000000B")));
    EXPECT_TRUE(
        report.endsWith(QLatin1String("\r\nAnother fault occurred while this report was written.\r\n")));
    EXPECT_FALSE(report.contains(QLatin1String("BugReport generated!")));
}

TEST_F(CrashProcess, PlantedLinkAtTheReportNameIsNeverFollowed)
{
    // The victim file lies outside the report folder; its text must survive unchanged.
    const QString victim = m_dir.filePath(QStringLiteral("victim.txt"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();

    // The child takes the report folder, an empty settings path, and the victim, which it links at
    // the report's name before faulting.
    const ChildEnd end = Run({QStringLiteral("symlink"), m_folder, QString(), victim});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.signal, SIGSEGV);
    EXPECT_EQ(ReadText(victim), QStringLiteral("keep me"));
    const QStringList reports = Reports(m_folder);
    ASSERT_EQ(reports.size(), 2); // the link and the report beside it
    QString written;
    for (const QString &path : reports) {
        if (!QFileInfo(path).isSymLink())
            written = path;
    }
    ASSERT_FALSE(written.isEmpty());
    // The report took the next free name beside the link, ending in -2.txt.
    EXPECT_TRUE(written.endsWith(QLatin1String("-2.txt"))) << qPrintable(written);
    ExpectCompleteReport(ReadText(written), "CrashChildWriteThroughNull");
    const QStringList starts = RecordedStarts(1);
    ASSERT_EQ(starts.size(), 1);
    ExpectDialogStart(starts[0], written, "0000000B");
}

TEST_F(CrashProcess, UnusableReportFolderFallsBackToThePerUserOne)
{
    // A file where the cache folder should be: the folder cannot be made.
    const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString fallback = m_dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(fallback));

    ASSERT_TRUE(
        Run({QStringLiteral("fallback"), blocked + QStringLiteral("/Tessivo"), QString(), fallback}).ended);
    const QStringList reports = Reports(fallback);
    ASSERT_EQ(reports.size(), 1);
    ExpectCompleteReport(ReadText(reports[0]), "CrashChildWriteThroughNull");
    ASSERT_EQ(RecordedStarts(1).size(), 1);
}

TEST_F(CrashProcess, SignalSentFromOutsideIsReportedWithItsSender)
{
    const pid_t pid = Start({QStringLiteral("wait"), m_folder});
    ASSERT_GT(pid, 0);
    char ready[6] = {};
    // The child sends 5 bytes once it is ready, so the signal arrives after its handler is set up;
    // the 6-byte buffer keeps a terminating zero.
    ASSERT_EQ(read(m_pipe[0], ready, 5), 5);
    ASSERT_EQ(kill(pid, SIGSEGV), 0);
    const ChildEnd end = Wait(pid);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.signal, SIGSEGV);
    const QStringList reports = Reports(m_folder);
    ASSERT_EQ(reports.size(), 1);
    const QString report = ReadText(reports[0]);
    // The signal came from kill in this test, so the report names the test's own pid and uid as
    // sender, with code SI_USER.
    EXPECT_TRUE(report.contains(
        QStringLiteral("Exception code: 0000000B SIGSEGV (SI_USER)\r\nSent by process %1 of user %2.\r\n")
            .arg(getpid())
            .arg(getuid())))
        << qPrintable(report.left(1500));
    EXPECT_TRUE(report.contains(QLatin1String("BugReport generated!")));
    // A signal sent from outside still starts the dialog process exactly once.
    ASSERT_EQ(RecordedStarts(1).size(), 1);
}

} // namespace
