// The real program on the offscreen platform in a throwaway home: first start, a second copy
// handing over a file or "-quit", and never two copies at once.
#include "TestPaths.h"
#include "common/ProgramHomeFixture.h"
#include "core/storage/DataFile.h"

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

class ProgramProcessTest : public ProgramHomeFixture
{
  protected:

    QProcess *Start(const QStringList &args)
    {
        auto *p = new QProcess;
        p->setProcessEnvironment(m_env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setWorkingDirectory(Home());
        p->start(TESSIVO_PROGRAM, args);
        EXPECT_TRUE(p->waitForStarted(10000));
        m_started.push_back(p);
        return p;
    }
    // Runs a copy to its end; its exit code, or -1 when it did not end in time.
    int Run(const QStringList &args)
    {
        QProcess *p = Start(args);
        if (!p->waitForFinished(30000))
            return -1;
        return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    }
    static bool WaitFor(const std::function<bool()> &ready, int ms = 30000)
    {
        QDeadlineTimer deadline(ms);
        while (!ready()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(50);
        }
        return true;
    }
    // QProcess learns of an end only while waiting.
    static bool Ended(QProcess *p) { return p->state() == QProcess::NotRunning || p->waitForFinished(20); }
    QString Home() const { return m_home.path(); }
    QString SampleFile() const { return Home() + "/data/Zemblar Software/Tessivo/calendar.qv0"; }
    QString SettingsFile() const { return Home() + "/config/Zemblar Software/Tessivo.conf"; }
    QString AutostartFile() const { return Home() + "/config/autostart/tessivo.desktop"; }
    // Up when it listens for other copies.
    bool Listening() const
    {
        return !QDir(Home() + "/run").entryList({"m_tessvo32-*.sock"}, QDir::System | QDir::Files).isEmpty();
    }
};

TEST_F(ProgramProcessTest, FirstStartCreatesTheDataFileAndQuitEndsIt)
{
    QProcess *first = Start({});
    ASSERT_TRUE(WaitFor([&] { return Listening(); }));
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(SampleFile()); }));
    // Run from its build folder it adds no log-in entry: that is the installed program's.
    EXPECT_FALSE(QFile::exists(AutostartFile()));

    EXPECT_EQ(Run({"/QUIT"}), 0);
    ASSERT_TRUE(first->waitForFinished(30000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("Common/L0").toString(), SampleFile());
    EXPECT_FALSE(settings.value("Common/Data1").toByteArray().isEmpty()); // the window's layout was saved
}

TEST_F(ProgramProcessTest, AnInstalledCopyAddsTheLogInEntryAndABuildTakesBackOnePointingAtIt)
{
    // An entry an earlier version wrote for the program in its build folder.
    QDir().mkpath(Home() + "/config/autostart");
    {
        QFile entry(AutostartFile());
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Tessivo\nExec=\"" TESSIVO_PROGRAM "\"\n");
    }
    QProcess *built = Start({});
    ASSERT_TRUE(WaitFor([&] { return Listening(); }));
    EXPECT_TRUE(WaitFor([&] { return !QFile::exists(AutostartFile()); }));
    EXPECT_EQ(Run({"-quit"}), 0);
    ASSERT_TRUE(built->waitForFinished(30000));

    // The same program in a folder of its own, as an installation puts it.
    const QString installed = Home() + "/bin/tessivo";
    QDir().mkpath(Home() + "/bin");
    ASSERT_TRUE(QFile::copy(TESSIVO_PROGRAM, installed));
    QProcess *copy = new QProcess;
    copy->setProcessEnvironment(m_env);
    copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy->start(installed, {});
    ASSERT_TRUE(copy->waitForStarted(10000));
    m_started.push_back(copy);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(AutostartFile()); }));
    QFile entry(AutostartFile());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("Exec=\"" + installed.toUtf8() + "\""));
    EXPECT_EQ(Run({"-quit"}), 0);
    EXPECT_TRUE(copy->waitForFinished(30000));
}

TEST_F(ProgramProcessTest, ASecondCopyHandsItsFileToTheFirst)
{
    const QString other = Home() + "/Other Calendar.qv0";
    ASSERT_EQ(CDataFile().Create(other, "Other", ""), S_OK);
    QProcess *first = Start({});
    ASSERT_TRUE(WaitFor([&] { return Listening(); }));
    EXPECT_EQ(Run({other}), 0);
    // A switch that ends the program takes no file: "extra" in the folder it was started in is
    // not opened, whether the switch stands before or after it.
    ASSERT_EQ(CDataFile().Create(Home() + "/extra", "Extra", ""), S_OK);
    EXPECT_EQ(Run({"-quit", "extra"}), 0);
    EXPECT_EQ(Run({"extra", "-uninstall"}), 0);
    EXPECT_FALSE(Ended(first));
    EXPECT_EQ(Run({"-quit"}), 0);
    ASSERT_TRUE(first->waitForFinished(30000));
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("Common/L0").toString(), other);
    EXPECT_EQ(settings.value("RecentFileList/Item1").toString(), other);
}

TEST_F(ProgramProcessTest, TwoCopiesNeverBothRun)
{
    QProcess *a = Start({});
    QProcess *b = Start({});
    // One of the two ends by itself within moments; the other keeps running.
    ASSERT_TRUE(WaitFor([&] { return Ended(a) || Ended(b); }));
    QThread::msleep(300);
    EXPECT_NE(Ended(a), Ended(b));
    ASSERT_TRUE(WaitFor([&] { return Listening(); }));
    EXPECT_EQ(Run({"--quit"}), 0);
    EXPECT_TRUE(WaitFor([&] { return Ended(a) && Ended(b); }));
}

TEST_F(ProgramProcessTest, WithoutADisplayItSaysSoAndFails)
{
    m_env.remove("QT_QPA_PLATFORM");
    m_env.remove("DISPLAY");
    m_env.remove("WAYLAND_DISPLAY");
    QProcess *p = Start({});
    p->setProcessChannelMode(QProcess::SeparateChannels);
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_NE(p->exitCode(), 0);
}

// The processes whose command line is exactly `arguments`.
QList<qint64> ProcessesRunning(const QStringList &arguments)
{
    QList<qint64> found;
    const QByteArray wanted = arguments.join(QChar(0)).toLocal8Bit() + '\0';
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (number && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll() == wanted)
            found << pid;
    }
    return found;
}

// As a person meets it: the running program is sent SIGSEGV from outside. The report lands in
// the user's own cache folder, the crash dialog process starts on it, and the user's data and
// the next start of the program are untouched by it.
TEST_F(ProgramProcessTest, SegvFromOutsideLeavesAReportAndStartsTheCrashDialog)
{
    QProcess *first = Start({});
    ASSERT_TRUE(WaitFor([&] { return Listening(); }));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(SampleFile()); }));
    ASSERT_TRUE(WaitFor([&] {
        return QSettings(SettingsFile(), QSettings::IniFormat).value("Common/L0").toString() == SampleFile();
    }));
    ASSERT_EQ(kill(static_cast<pid_t>(first->processId()), SIGSEGV), 0);
    ASSERT_TRUE(first->waitForFinished(20000));
    EXPECT_EQ(first->exitStatus(), QProcess::CrashExit);

    const QString folder = Home() + "/cache/Zemblar Software/Tessivo";
    const QStringList reports = QDir(folder).entryList({"zs_bug_report-*.txt"}, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    const QString reportPath = folder + "/" + reports[0];
    QFile file(reportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(report.startsWith("Please send a copy of this information to support@tessivo.example\r\n"));
    EXPECT_TRUE(report.contains("Exception code: 0000000B SIGSEGV (SI_USER)\r\n"));
    EXPECT_TRUE(QRegularExpression(
                    "\r\nFault address:  [0-9A-F]{16} [0-9A-F]{2}:[0-9A-F]{8} /\\S+ \\([^)]*\\), run by ")
                    .match(report)
                    .hasMatch());
    EXPECT_TRUE(report.contains("Settings: " + SettingsFile() + "\r\n\r\n"));
    EXPECT_TRUE(report.contains("L0=" + SampleFile())) << "the settings are in the report";
    EXPECT_TRUE(report.endsWith("BugReport generated!\r\n"));

    // The crash dialog process, started on the report: the program itself with the switch.
    const QStringList dialogLine = {TESSIVO_PROGRAM, "--crash-report", reportPath, "0000000B"};
    QList<qint64> dialogs;
    EXPECT_TRUE(WaitFor([&] { return !(dialogs = ProcessesRunning(dialogLine)).isEmpty(); }, 20000));
    EXPECT_TRUE(QFile::exists(SampleFile()));
    // It holds not the single-instance name: the program starts again beside it, as the first
    // copy, and a later copy's "-quit" reaches it.
    QProcess *again = Start({});
    QThread::msleep(3000);
    EXPECT_FALSE(Ended(again));
    EXPECT_EQ(Run({"/QUIT"}), 0);
    EXPECT_TRUE(again->waitForFinished(30000));
    EXPECT_EQ(again->exitStatus(), QProcess::NormalExit);
    for (const qint64 pid : dialogs)
        kill(static_cast<pid_t>(pid), SIGKILL);
}

} // namespace
