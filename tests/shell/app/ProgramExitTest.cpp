// The whole program, its own main under the sanitizers, left by every way out a person has:
// File > Exit, the tray's Exit, another copy's -quit, the end of the session, a termination
// signal, and closing the main window when that ends the program (exit on close, or no tray to
// go on in); and -quit while a box waits for an answer. Each ends with status 0, with no Qt
// warning about an object or a window and no sanitizer report, and leaves no window alive
// behind it. A copy started while the first ends runs in its place.
#include "TestPaths.h"
#include "common/ProgramHomeFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ProgramExitTest : public ProgramHomeFixture
{
  public:
    ProgramExitTest()
    {
        // Qt itself is not built with the sanitizer: a read of freed memory inside it goes
        // unseen unless the memory no longer holds what it held.
        const QString sanitizer = m_env.value("ASAN_OPTIONS");
        m_env.insert("ASAN_OPTIONS", sanitizer + (sanitizer.isEmpty() ? "" : ":") +
                                         "max_free_fill_size=65536:free_fill_byte=85");
    }

    // The program with the person doing `drive` in it.
    QProcess *Start(const char *drive, const QStringList &args = {})
    {
        QProcessEnvironment env = m_env;
        env.insert("TESSIVO_DRIVE", drive);
        auto *p = new QProcess;
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(TESSIVO_DRIVEN_PROGRAM, args);
        EXPECT_TRUE(p->waitForStarted(10000));
        m_started.push_back(p);
        return p;
    }
    // What it wrote so far, gathered (QProcess reads only while waiting).
    QString Output(QProcess *p)
    {
        p->waitForReadyRead(20);
        m_output[p] += QString::fromLocal8Bit(p->readAll());
        return m_output[p];
    }
    bool WaitForLine(QProcess *p, const QString &line, int ms = 60000)
    {
        QDeadlineTimer deadline(ms);
        while (!Output(p).contains(line)) {
            if (deadline.hasExpired() || p->state() == QProcess::NotRunning)
                return Output(p).contains(line);
        }
        return true;
    }
    // A second copy of the real program with its arguments; its exit code.
    int RunSecondCopy(const QStringList &args)
    {
        QProcess copy;
        copy.setProcessEnvironment(m_env);
        copy.start(TESSIVO_PROGRAM, args);
        if (!copy.waitForFinished(30000))
            return -1;
        return copy.exitStatus() == QProcess::NormalExit ? copy.exitCode() : -1;
    }
    // Ends within the time, with status 0 and a clean stderr.
    void ExpectCleanEnd(QProcess *p, int ms = 60000)
    {
        QDeadlineTimer deadline(ms);
        while (p->state() != QProcess::NotRunning && !deadline.hasExpired())
            Output(p);
        const QString output = Output(p);
        ASSERT_EQ(p->state(), QProcess::NotRunning) << "still running\n" << output.toStdString();
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(p->exitCode(), 0) << output.toStdString();
        for (const QString &line : output.split(QLatin1Char('\n')))
            EXPECT_FALSE(IsFault(line)) << line.toStdString() << "\n" << output.toStdString();
    }
    // A warning of Qt about an object or a window (one deleted while in use, one left behind),
    // a sanitizer's report, the crash handler's word, or a window still alive at the end. Other
    // lines (what the platform or the fonts of a machine say) do not count.
    static bool IsFault(const QString &line)
    {
        // The offscreen platform has no tray; the test pretends it has one.
        if (line == QLatin1String("qt.core.qobject.connect: QObject::connect: No such signal "
                                  "QPlatformNativeInterface::systemTrayWindowChanged(QScreen*)"))
            return false;
        static const QRegularExpression fault(QStringLiteral(
            "QObject|QWidget|QAction|QMenu|QPixmap|QPainter|QFont[A-Z:]|[Dd]elet|destroy|malformed|"
            "Sanitizer|runtime error|double free|corrupt|the program failed|left at exit"));
        return fault.match(line).hasMatch();
    }
    void SetCommon(const char *name, const QVariant &value)
    {
        QSettings settings(m_home.path() + "/config/Zemblar Software/Tessivo.conf", QSettings::IniFormat);
        settings.setValue(QStringLiteral("Common/") + name, value);
    }

    std::map<QProcess *, QString> m_output;
};

struct WayOut
{
    const char *name;
    const char *drive;
    // What happens outside the program once its window shows (nothing for the person's own).
    std::function<void(ProgramExitTest &, QProcess *)> outside;
};

TEST_F(ProgramExitTest, EveryWayOutEndsCleanlyTwentyTimesInARow)
{
    const std::vector<WayOut> ways = {
        {"File > Exit", "file-exit", {}},
        {"the tray's Exit", "tray-exit", {}},
        {"-quit from a second copy", "wait",
         [](ProgramExitTest &test, QProcess *) { EXPECT_EQ(test.RunSecondCopy({"-quit"}), 0); }},
        {"the session ends", "session-end", {}},
        {"a termination signal", "wait",
         [](ProgramExitTest &, QProcess *p) { ASSERT_EQ(kill(pid_t(p->processId()), SIGTERM), 0); }},
        {"closing the window with exit on close", "close-window", {}},
        {"closing the window where there is no tray", "close-window-no-tray", {}},
    };
    for (int run = 0; run < 20; ++run) {
        const WayOut &way = ways[std::size_t(run) % ways.size()];
        SCOPED_TRACE(::testing::Message() << "run " << run << ": " << way.name);
        SetCommon("MWMX", QLatin1String(way.drive) == QLatin1String("close-window") ? 1 : 0);
        QProcess *program = Start(way.drive);
        ASSERT_TRUE(WaitForLine(program, QStringLiteral("driver: ready"))) << Output(program).toStdString();
        if (way.outside)
            way.outside(*this, program);
        ExpectCleanEnd(program);
        if (HasFailure())
            break;
    }
}

// A later copy's -quit while the running copy waits for the answer to a box: the box closes as
// Cancel and the program ends, at once, without anyone answering it.
TEST_F(ProgramExitTest, QuitFromASecondCopyEndsItWhileABoxWaits)
{
    // A file named on the command line that is not there: its box is up when the copy asks.
    QProcess *program = Start("wait-box", {m_home.path() + "/not there.qv0"});
    ASSERT_TRUE(WaitForLine(program, QStringLiteral("driver: ready"))) << Output(program).toStdString();
    EXPECT_EQ(RunSecondCopy({"-quit"}), 0);
    ExpectCleanEnd(program, 20000);
}

// A later copy started while the running one is ending (its loop still goes on for a moment):
// the ending copy no longer takes requests, and the later one, refused, waits for it to end and
// runs as the first copy, instead of handing its request to a program that is going away.
TEST_F(ProgramExitTest, ACopyStartedWhileTheFirstEndsRunsInItsPlace)
{
    QProcess *first = Start("slow-end");
    ASSERT_TRUE(WaitForLine(first, QStringLiteral("driver: ready"))) << Output(first).toStdString();
    ASSERT_EQ(kill(pid_t(first->processId()), SIGTERM), 0);
    ASSERT_TRUE(WaitForLine(first, QStringLiteral("driver: ending"))) << Output(first).toStdString();
    QProcess *later = Start("wait");
    ExpectCleanEnd(first);
    ASSERT_TRUE(WaitForLine(later, QStringLiteral("driver: ready"), 30000))
        << "the later copy did not run (it ended with " << later->exitCode() << ")\n"
        << Output(later).toStdString();
    EXPECT_EQ(RunSecondCopy({"-quit"}), 0);
    ExpectCleanEnd(later);
}

} // namespace
