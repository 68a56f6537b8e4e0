// Back Up as a person uses it on the desktop, with the program started from a folder they never
// see: a name typed without a folder makes the backup beside the calendar and Restore Backup
// offers that very file; a backup that finds no room says which file it was making.
#include "AppStartFixture.h"

#include "common/desktop/DesktopPerson.h"
#include "core/storage/DataFile.h"
#include "exchange/backup/dialogs/BackupDlg.h"
#include "exchange/backup/dialogs/RestoreSheet.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

namespace {

// Real message boxes are used, and the current folder becomes an empty temporary folder. A name
// resolved against the current folder would therefore land there, and the test checks that nothing
// does.
class BackupNamesDesktopTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_realBoxes = true;
        // The previous current folder is kept here and restored in TearDown, after the program has
        // stopped.
        m_workingFolder = QDir::currentPath();
        ASSERT_TRUE(m_startedFrom.isValid());
        // This must happen before Start so that the program starts from this folder; -nohide keeps
        // the main window shown.
        ASSERT_TRUE(QDir::setCurrent(m_startedFrom.path()));
        Start({QStringLiteral("-nohide")});
        // The window is awaited and then activated, so the keys typed later reach it.
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
        DesktopPerson::Activate(Window());
    }
    void TearDown() override
    {
        AppStartFixture::TearDown();
        QDir::setCurrent(m_workingFolder);
    }

    QTemporaryDir m_startedFrom;
    QString m_workingFolder;
};

TEST_F(BackupNamesDesktopTest, ATypedNameGoesBesideTheCalendarAndAFullDiskNamesTheFile)
{
    const QString calendar = m_app->Document().GetDataFile().GetPath();
    const QString folder = QFileInfo(calendar).absolutePath();
    // WhenModal runs the first lambda and passes each modal window to the second; the number it
    // returns is compared with the count of windows expected.
    int windows = DesktopPerson::WhenModal([&] { Window()->RunCommand(ShellCmd::BackUp); },
                                           [&](QWidget &window) {
                                               auto *dialog = qobject_cast<CBackupDlg *>(&window);
                                               // Any window other than the backup dialog counts as
                                               // a failure: its text is reported, and the window is
                                               // dismissed with OK so that the test can go on.
                                               if (!dialog) {
                                                   ADD_FAILURE()
                                                       << DesktopPerson::TextOf(window).toStdString();
                                                   DesktopPerson::Press(window, QStringLiteral("OK"));
                                                   return true;
                                               }
                                               DesktopPerson::Click(dialog->PathEdit());
                                               // Selecting all of the proposed path lets the typed
                                               // bare name replace it entirely.
                                               DesktopPerson::Keys({QStringLiteral("ctrl+a")});
                                               DesktopPerson::Type(QStringLiteral("nightly"));
                                               DesktopPerson::Press(window, QStringLiteral("OK"));
                                               return true;
                                           });
    EXPECT_EQ(windows, 1);
    // The expected file has the ".qbf" ending added and sits in the calendar's folder; the folder
    // the program started from must stay empty.
    const QString backup = QDir(folder).filePath(QStringLiteral("nightly.qbf"));
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_TRUE(QDir(m_startedFrom.path()).isEmpty());

    // Restore Backup offers it, whole.
    QString offered;
    windows = DesktopPerson::WhenModal([&] { Window()->RunCommand(ShellCmd::RestoreBackup); },
                                       [&](QWidget &window) {
                                           if (auto *sheet = qobject_cast<CRestoreSheet *>(&window))
                                               offered = sheet->SourcePage()->PathEdit()->text();
                                           DesktopPerson::Press(window, QStringLiteral("Cancel"));
                                           return false;
                                       });
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(offered, backup);

    // No room: files may grow no further than half the calendar.
    QString told;
    // Only the soft limit on file size is lowered, to half the calendar's size, so it can be
    // raised back afterwards. For example, a 64 KiB calendar gives a 32 KiB cap, and a full backup
    // cannot fit. SIGXFSZ is ignored, so a write over the cap fails with an error instead of
    // ending the process.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = rlim_t(QFileInfo(calendar).size() / 2);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString proposed;
    // Two windows are expected. The backup dialog is accepted with the name it proposes, then the
    // error box's text is kept and the box closed.
    windows = DesktopPerson::WhenModal([&] { Window()->RunCommand(ShellCmd::BackUp); },
                                       [&](QWidget &window) {
                                           if (auto *dialog = qobject_cast<CBackupDlg *>(&window)) {
                                               proposed = dialog->PathEdit()->text();
                                               DesktopPerson::Press(window, QStringLiteral("OK"));
                                               return true;
                                           }
                                           told = DesktopPerson::TextOf(window);
                                           DesktopPerson::Press(window, QStringLiteral("OK"));
                                           return false;
                                       });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(windows, 2);
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), folder);
    // The message shows the path with native separators, and the partly written backup must not be
    // left behind.
    EXPECT_EQ(told,
              QStringLiteral("Back Up to '%1' did not finish.\n\nThere is not enough space on the disk.")
                  .arg(QDir::toNativeSeparators(proposed)));
    EXPECT_FALSE(QFile::exists(proposed));
}

} // namespace
