// Backup, restore and archive stopped dead: a child process runs each operation on the busy
// calendar and is killed at a random point; afterwards both files open (or the target does not
// exist) and every item is still in the calendar or in the archive. TESSIVO_KILL_RUNS sets the
// kills per operation (a quick run by default); TESSIVO_KILL_ITEMS the calendar's size.
#include "BusyCalendar.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

int FromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

const QString kPassword = QStringLiteral("kill");

// TESSIVO_BACKUP_KILLCHILD names another copy of the child (a long run beside a rebuild).
QString ChildProgram()
{
    return qEnvironmentVariable("TESSIVO_BACKUP_KILLCHILD", QStringLiteral(TESSIVO_BACKUP_KILLCHILD));
}

class BackupKillTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_runs = FromEnvironment("TESSIVO_KILL_RUNS", 6);
        m_items = FromEnvironment("TESSIVO_KILL_ITEMS", 150);
        m_pristine = m_dir.filePath("pristine.qv0");
        ASSERT_EQ(BusyCalendar::Create(m_pristine, kPassword, m_items), S_OK);
        bool opened = false;
        m_all = BusyCalendar::OpenAndRead(m_pristine, kPassword, opened);
        ASSERT_TRUE(opened);
        ASSERT_EQ(m_all.size(), m_items);
    }

    static void Copy(const QString &from, const QString &to)
    {
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(from, to));
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    // Runs the child to the end; returns how long the operation took after "go" (ms).
    qint64 RunToEnd(const QString &op, const QString &source, const QString &target)
    {
        QProcess child;
        child.start(ChildProgram(), {op, source, target, m_dir.filePath("settings.ini"), kPassword});
        EXPECT_TRUE(child.waitForReadyRead(60000));
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(child.waitForFinished(120000));
        const qint64 took = timer.elapsed();
        EXPECT_EQ(child.exitCode(), 0) << op.toStdString() << ": " << child.readAll().toStdString();
        return took;
    }

    // Starts the child and kills it somewhere between its "go" and `window` ms later (a few
    // kills land after the end, which must leave a finished result). True when killed.
    bool RunAndKill(const QString &op, const QString &source, const QString &target, qint64 window)
    {
        QProcess child;
        child.start(ChildProgram(), {op, source, target, m_dir.filePath("settings.ini"), kPassword});
        if (!child.waitForReadyRead(60000)) {
            ADD_FAILURE() << "child did not start";
            return false;
        }
        const qint64 at = QRandomGenerator::global()->bounded(qMax<qint64>(window, 1) * 1000);
        QThread::usleep(static_cast<unsigned long>(at));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        child.waitForFinished(60000);
        return child.exitStatus() == QProcess::CrashExit;
    }

    // The file's items; false when it does not open.
    static bool Read(const QString &path, QMap<QString, QByteArray> &records)
    {
        bool opened = false;
        records = BusyCalendar::OpenAndRead(path, kPassword, opened);
        return opened;
    }

    QTemporaryDir m_dir;
    QString m_pristine;
    QMap<QString, QByteArray> m_all;
    int m_runs = 0;
    int m_items = 0;
};

TEST_F(BackupKillTest, AKilledBackupLeavesNoBrokenFile)
{
    const QString source = m_dir.filePath("calendar.qv0");
    const QString target = m_dir.filePath("calendar.qbf");
    Copy(m_pristine, source);
    const qint64 window = RunToEnd("backup", source, target) * 11 / 10 + 1;
    int killed = 0;
    for (int run = 0; run < m_runs; ++run) {
        if (run % 2 == 0)
            QFile::remove(target); // half the runs make the first backup, half replace one
        killed += RunAndKill("backup", source, target, window);
        QMap<QString, QByteArray> records;
        ASSERT_TRUE(Read(source, records)) << "run " << run;
        ASSERT_EQ(records, m_all) << "run " << run;
        if (QFile::exists(target)) {
            ASSERT_TRUE(Read(target, records)) << "backup does not open after run " << run;
            ASSERT_EQ(records, m_all) << "run " << run;
        }
    }
    std::printf("backup: %d runs, %d killed mid-way, window %lld ms\n", m_runs, killed, window);
}

TEST_F(BackupKillTest, AKilledRestoreLeavesTheOldOrTheRestoredFile)
{
    const QString backup = m_dir.filePath("calendar.qbf");
    const QString destination = m_dir.filePath("restored.qv0");
    const QString older = m_dir.filePath("older.qv0");
    {
        const QString source = m_dir.filePath("calendar.qv0");
        Copy(m_pristine, source);
        RunToEnd("backup", source, backup);
        // What the destination holds before the restore: a smaller calendar.
        ASSERT_EQ(BusyCalendar::Create(older, kPassword, 5), S_OK);
    }
    QMap<QString, QByteArray> olderItems;
    ASSERT_TRUE(Read(older, olderItems));
    Copy(older, destination);
    const qint64 window = RunToEnd("restore", backup, destination) * 11 / 10 + 1;
    int killed = 0;
    for (int run = 0; run < m_runs; ++run) {
        if (run % 2 == 0)
            Copy(older, destination);
        else
            QFile::remove(destination);
        killed += RunAndKill("restore", backup, destination, window);
        QMap<QString, QByteArray> records;
        if (QFile::exists(destination)) {
            ASSERT_TRUE(Read(destination, records)) << "destination does not open after run " << run;
            ASSERT_TRUE(records == m_all || records == olderItems) << "run " << run;
        }
        ASSERT_TRUE(Read(backup, records));
        ASSERT_EQ(records, m_all);
    }
    std::printf("restore: %d runs, %d killed mid-way, window %lld ms\n", m_runs, killed, window);
}

TEST_F(BackupKillTest, AKilledArchiveLosesNoItem)
{
    const QString source = m_dir.filePath("calendar.qv0");
    const QString archive = m_dir.filePath("archive.qv0");
    const QString earlier = m_dir.filePath("earlier-archive.qv0");
    // An archive from an earlier run, for the runs that append.
    Copy(m_pristine, source);
    RunToEnd("archive", source, earlier);
    QMap<QString, QByteArray> earlierItems;
    ASSERT_TRUE(Read(earlier, earlierItems));
    ASSERT_FALSE(earlierItems.isEmpty());

    Copy(m_pristine, source);
    QFile::remove(archive);
    const qint64 window = RunToEnd("archive", source, archive) * 11 / 10 + 1;
    int killed = 0;
    for (int run = 0; run < m_runs; ++run) {
        Copy(m_pristine, source);
        if (run % 2 == 0)
            QFile::remove(archive);
        else
            Copy(earlier, archive);
        killed += RunAndKill("archive", source, archive, window);
        QMap<QString, QByteArray> kept, archived;
        ASSERT_TRUE(Read(source, kept)) << "calendar does not open after run " << run;
        if (QFile::exists(archive)) {
            ASSERT_TRUE(Read(archive, archived)) << "archive does not open after run " << run;
        }
        for (auto it = m_all.begin(); it != m_all.end(); ++it)
            // Unchanged in the calendar, or in the archive (a kept-deleted item's record changes).
            ASSERT_TRUE((kept.contains(it.key()) && kept.value(it.key()) == it.value()) ||
                        archived.contains(it.key()))
                << it.key().toStdString() << " lost in run " << run;
    }
    std::printf("archive: %d runs, %d killed mid-way, window %lld ms\n", m_runs, killed, window);
}

} // namespace
