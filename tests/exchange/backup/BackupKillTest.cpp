// Backup, restore and archive stopped dead: a child process runs each operation on the busy
// calendar and is killed at a random point inside the operation; afterwards both files open (or
// the target does not exist) and every item is still in the calendar or in the archive; after a
// killed archive, the calendar's next read-write open (itself killed as well) leaves each item in
// exactly one of the two files, and the next run leaves each item that moves in the archive once. The
// child times its operation on every run it finishes, and the next kill is aimed inside that
// time. TESSIVO_KILL_MIDWAY sets how many kills must land mid-operation (a quick run by
// default); TESSIVO_KILL_ITEMS the calendar's size.
#include "TestPaths.h"
#include "BusyCalendar.h"
#include "core/document/ArchiveRun.h"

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
#include <functional>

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

// How one run of the child ended.
struct ChildRun
{
    bool started = false;
    bool killed = false;
    bool finished = false; // it said "done": a kill, if any, came after the operation
    HRESULT result = S_OK;
    qint64 tookUs = 0; // the operation's own time, as the child measured it
};

// What the kills of one operation came to.
struct KillTally
{
    int runs = 0;
    int midway = 0; // killed before the operation ended
    int lostItems = 0;
    int brokenFiles = 0; // files left that would not open
};

class BackupKillTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_midway = FromEnvironment("TESSIVO_KILL_MIDWAY", 6);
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

    // Runs the child; with `killAfterUs` >= 0 it is killed that long after the operation was
    // let go.
    ChildRun Run(const QString &op, const QString &source, const QString &target, qint64 killAfterUs = -1)
    {
        ChildRun run;
        QProcess child;
        child.start(ChildProgram(), {op, source, target, m_dir.filePath("settings.ini"), kPassword});
        while (!child.canReadLine())
            if (!child.waitForReadyRead(60000))
                break;
        if (child.readLine() != "go\n") {
            ADD_FAILURE() << op.toStdString() << ": the child did not start";
            child.kill();
            child.waitForFinished();
            return run;
        }
        run.started = true;
        child.write("\n");
        child.waitForBytesWritten(10000);
        QElapsedTimer timer;
        timer.start();
        if (killAfterUs >= 0) {
            const qint64 at = killAfterUs * 1000;
            if (at > 2000000)
                QThread::usleep(static_cast<unsigned long>((at - 1000000) / 1000));
            while (timer.nsecsElapsed() < at) {
            }
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        }
        child.waitForFinished(120000);
        run.killed = child.exitStatus() == QProcess::CrashExit;
        const QByteArray said = child.readAll();
        unsigned result = 0;
        long long took = 0;
        const qsizetype done = said.indexOf("done ");
        if (done >= 0 && std::sscanf(said.constData() + done, "done %x %lld", &result, &took) == 2) {
            run.finished = true;
            run.result = static_cast<HRESULT>(result);
            run.tookUs = took;
        }
        if (killAfterUs < 0) {
            EXPECT_TRUE(run.finished && run.result == S_OK && child.exitCode() == 0)
                << op.toStdString() << ": " << said.toStdString();
        }
        return run;
    }

    // Kills the operation again and again, each time at a random point inside the time it
    // took when it last ran to its end, until enough kills landed mid-operation. `prepare`
    // sets the files up for a run (variant = run % 2) and `check` counts what was lost.
    // `midway` replaces the quick run's number of kills when TESSIVO_KILL_MIDWAY is not set;
    // `aimLate` sends half the kills into the operation's second half, where its last steps are.
    KillTally KillRepeatedly(const char *op, const QString &source, const QString &target,
                             const std::function<void(int variant)> &prepare,
                             const std::function<void(KillTally &tally, int run)> &check, int midway = 0,
                             bool aimLate = false)
    {
        if (midway > 0)
            m_midway = FromEnvironment("TESSIVO_KILL_MIDWAY", midway);
        KillTally tally;
        qint64 window[2] = {0, 0};
        for (int variant = 0; variant < 2; ++variant) {
            prepare(variant);
            window[variant] = Run(QLatin1String(op), source, target).tookUs;
        }
        const int most = m_midway * 3 + 10;
        while (tally.midway < m_midway && tally.runs < most) {
            const int variant = tally.runs % 2;
            prepare(variant);
            // With aimLate every other pair of runs is killed in the second half of the window.
            const qint64 span = qMax<qint64>(window[variant], 2);
            const bool late = aimLate && (tally.runs / 2) % 2 == 1;
            const qint64 at = late ? span / 2 + QRandomGenerator::global()->bounded(span - span / 2)
                                   : QRandomGenerator::global()->bounded(span);
            const ChildRun run = Run(QLatin1String(op), source, target, at);
            if (!run.started)
                break;
            if (run.finished)
                window[variant] = run.tookUs; // too late: the operation is quicker now
            else if (run.killed)
                ++tally.midway;
            check(tally, tally.runs);
            ++tally.runs;
        }
        std::printf("%-8s %d items: %d runs, %d killed mid-operation, %d items lost, %d files that would not "
                    "open (windows %.1f and %.1f ms)\n",
                    op, m_items, tally.runs, tally.midway, tally.lostItems, tally.brokenFiles,
                    window[0] / 1000.0, window[1] / 1000.0);
        std::fflush(stdout);
        EXPECT_GE(tally.midway, m_midway) << op;
        EXPECT_EQ(tally.lostItems, 0) << op;
        EXPECT_EQ(tally.brokenFiles, 0) << op;
        return tally;
    }

    // Items of `all` that `records` lacks or holds changed.
    static int Missing(const QMap<QString, QByteArray> &all, const QMap<QString, QByteArray> &records)
    {
        int missing = 0;
        for (auto it = all.begin(); it != all.end(); ++it)
            missing += records.value(it.key()) != it.value();
        return missing;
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
    int m_midway = 0;
    int m_items = 0;
};

TEST_F(BackupKillTest, AKilledBackupLeavesNoBrokenFile)
{
    const QString source = m_dir.filePath("calendar.qv0");
    const QString target = m_dir.filePath("calendar.qbf");
    Copy(m_pristine, source);
    KillRepeatedly(
        "backup", source, target,
        [&](int variant) {
            if (variant == 0)
                QFile::remove(target); // half the runs make the first backup, half replace one
        },
        [&](KillTally &tally, int run) {
            QMap<QString, QByteArray> records;
            if (!Read(source, records)) {
                ++tally.brokenFiles;
                ADD_FAILURE() << "calendar does not open after run " << run;
                Copy(m_pristine, source);
            } else {
                tally.lostItems += Missing(m_all, records);
            }
            if (QFile::exists(target)) {
                if (!Read(target, records)) {
                    ++tally.brokenFiles;
                    ADD_FAILURE() << "backup does not open after run " << run;
                    QFile::remove(target);
                } else {
                    tally.lostItems += Missing(m_all, records);
                }
            }
        });
}

TEST_F(BackupKillTest, AKilledRestoreLeavesTheOldOrTheRestoredFile)
{
    const QString backup = m_dir.filePath("calendar.qbf");
    const QString destination = m_dir.filePath("restored.qv0");
    const QString older = m_dir.filePath("older.qv0");
    {
        const QString source = m_dir.filePath("calendar.qv0");
        Copy(m_pristine, source);
        Run("backup", source, backup);
        // What the destination holds before the restore: a smaller calendar.
        ASSERT_EQ(BusyCalendar::Create(older, kPassword, 5), S_OK);
    }
    QMap<QString, QByteArray> olderItems;
    ASSERT_TRUE(Read(older, olderItems));
    KillRepeatedly(
        "restore", backup, destination,
        [&](int variant) {
            if (variant == 0)
                Copy(older, destination);
            else
                QFile::remove(destination);
        },
        [&](KillTally &tally, int run) {
            QMap<QString, QByteArray> records;
            if (QFile::exists(destination)) {
                if (!Read(destination, records)) {
                    ++tally.brokenFiles;
                    ADD_FAILURE() << "destination does not open after run " << run;
                } else if (records != olderItems) {
                    tally.lostItems += Missing(m_all, records);
                }
            }
            if (!Read(backup, records)) {
                ++tally.brokenFiles;
                ADD_FAILURE() << "the backup does not open after run " << run;
            } else {
                tally.lostItems += Missing(m_all, records);
            }
        });
}

QMap<QString, int> LiveCounts(const QString &path)
{
    CDataFile file;
    if (file.Open(path, true) != S_OK || file.Validate() != S_OK || file.CheckPassword(kPassword) != S_OK)
        return {{QStringLiteral("does not open"), 1}};
    return BusyCalendar::LiveCounts(file);
}

// Whether the calendar notes an archive run whose deletes are not done.
bool NotesARun(const QString &path)
{
    CDataFile file;
    CArchiveRun run;
    return file.Open(path, true) == S_OK && file.Validate() == S_OK &&
           file.CheckPassword(kPassword) == S_OK && CArchiveRun::Read(file, run) == S_OK;
}

// Killed anywhere, the archive loses no item. The calendar's next read-write open finishes the
// stopped run, itself killed anywhere without a loss: after it each item is in one of the two
// files, once. A second run into the same archive then leaves each item that moves in the
// archive exactly once and no longer in the calendar, and every other item in the calendar once.
TEST_F(BackupKillTest, AKilledArchiveLosesNoItemAndTheNextOpenFinishesIt)
{
    const QString source = m_dir.filePath("calendar.qv0");
    const QString archive = m_dir.filePath("archive.qv0");
    const QString earlier = m_dir.filePath("earlier-archive.qv0");
    // An archive of another calendar's items, for the runs that append.
    constexpr int kEarlierFirst = 50000, kEarlierItems = 30;
    {
        const QString other = m_dir.filePath("other.qv0");
        ASSERT_EQ(BusyCalendar::Create(other, kPassword, kEarlierItems, kEarlierFirst), S_OK);
        Run("archive", other, earlier);
    }
    QMap<QString, int> expectKept, expectArchived[2], earlierKept, earlierArchived, expectOnce[2];
    BusyCalendar::AfterArchive(m_items, 0, expectKept, expectArchived[0]);
    BusyCalendar::AfterArchive(kEarlierItems, kEarlierFirst, earlierKept, earlierArchived);
    ASSERT_EQ(LiveCounts(earlier), earlierArchived);
    expectArchived[1] = expectArchived[0];
    expectArchived[1].insert(earlierArchived);
    for (int variant = 0; variant < 2; ++variant) {
        expectOnce[variant] = expectKept;
        expectOnce[variant].insert(expectArchived[variant]);
    }
    // Each item's live records in the calendar and the archive together.
    const auto together = [&] {
        QMap<QString, int> counts = LiveCounts(source);
        if (QFile::exists(archive)) {
            const QMap<QString, int> archived = LiveCounts(archive);
            for (auto it = archived.begin(); it != archived.end(); ++it)
                counts[it.key()] += it.value();
        }
        return counts;
    };
    // Items of the calendar in neither file (unchanged in the calendar, or in the archive: a
    // kept-deleted item's record changes).
    const auto countLost = [&](KillTally &tally, int run, const char *after) {
        QMap<QString, QByteArray> kept, archived;
        if (!Read(source, kept)) {
            ++tally.brokenFiles;
            ADD_FAILURE() << "calendar does not open after " << after << " " << run;
        }
        if (QFile::exists(archive) && !Read(archive, archived)) {
            ++tally.brokenFiles;
            ADD_FAILURE() << "archive does not open after " << after << " " << run;
        }
        bool inBoth = false;
        for (auto it = m_all.begin(); it != m_all.end(); ++it) {
            const bool inCalendar = kept.contains(it.key()) && kept.value(it.key()) == it.value();
            if (!inCalendar && !archived.contains(it.key())) {
                ++tally.lostItems;
                ADD_FAILURE() << it.key().toStdString() << " lost after " << after << " " << run;
            }
            inBoth = inBoth || (inCalendar && archived.contains(it.key()));
        }
        return inBoth;
    };
    int unfinished = 0;     // kills after which an item was in both files until the next open
    int openKills = 0;      // opens killed while they had a stopped run to finish
    int openStopped = 0;    // of those, the ones killed before the run was finished
    qint64 openWindow = 0;  // how long the last open that finished a run took
    int twiceAfterOpen = 0; // items in both files, or twice in one, after the next open
    int goneAfterOpen = 0;  // items in neither file after the next open

    KillRepeatedly(
        "archive", source, archive,
        [&](int variant) {
            Copy(m_pristine, source);
            if (variant == 0)
                QFile::remove(archive);
            else
                Copy(earlier, archive);
        },
        [&](KillTally &tally, int run) {
            unfinished += countLost(tally, run, "run");

            // The next read-write open, first killed somewhere inside when it has a run to finish.
            if (NotesARun(source) && openWindow > 0) {
                const ChildRun open =
                    Run("open", source, archive, QRandomGenerator::global()->bounded(openWindow));
                if (open.killed) {
                    ++openKills;
                    openStopped += NotesARun(source);
                    countLost(tally, run, "the killed open that followed run");
                }
            }
            const bool noted = NotesARun(source);
            const ChildRun open = Run("open", source, archive);
            if (noted && open.finished)
                openWindow = open.tookUs;
            EXPECT_FALSE(NotesARun(source)) << "the open after run " << run << " left the run unfinished";
            const QMap<QString, int> counts = together();
            for (auto it = expectOnce[run % 2].begin(); it != expectOnce[run % 2].end(); ++it) {
                twiceAfterOpen += qMax(0, counts.value(it.key()) - it.value());
                goneAfterOpen += qMax(0, it.value() - counts.value(it.key()));
            }
            EXPECT_EQ(counts, expectOnce[run % 2])
                << "each item in one file, once, after the open after run " << run;

            // The next run, into the same archive (run % 2 is the variant the run was prepared as).
            Run("archive", source, archive);
            EXPECT_EQ(LiveCounts(source), expectKept)
                << "the calendar after the run that followed run " << run;
            EXPECT_EQ(LiveCounts(archive), expectArchived[run % 2])
                << "the archive after the run that followed run " << run;
        },
        // Its deletes come last: kills there leave items in both files until the next open.
        20, true);
    std::printf("archive: %d kills left an item in both files until the next open; %d opens killed while "
                "finishing a stopped run, %d of them before it was finished (window %.1f ms); after the next "
                "opens %d items were in both files and %d in neither\n",
                unfinished, openKills, openStopped, openWindow / 1000.0, twiceAfterOpen, goneAfterOpen);
    std::fflush(stdout);
}

} // namespace
