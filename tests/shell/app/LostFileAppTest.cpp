// The open calendar's file taken away while the program runs, and the calendar saved elsewhere
// through the real application object: the recent files and the next start follow it there,
// whether the main window is up or the program sits in the tray.
#include "AppStartFixture.h"
#include "core/items/EventItem.h"
#include "exchange/backup/dialogs/BackupFileChooser.h"
#include "shell/datafile/RecentFileList.h"

#include <QDir>

namespace {

class LostFileAppTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_folder = m_dir.filePath(QStringLiteral("synced"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_path = m_folder + QStringLiteral("/calendar.qv0");
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, QStringLiteral("Home"), QString()), S_OK);
        m_saved = m_dir.filePath(QStringLiteral("saved.qv0"));
        m_chooserBefore = CBackupFileChooser::SetChooser(
            [this](QWidget *, const CBackupFileChooser::Request &, QString &path) {
                path = m_saved;
                return true;
            });
    }
    void TearDown() override
    {
        CBackupFileChooser::SetChooser(m_chooserBefore);
        AppStartFixture::TearDown();
    }

    // A change made after the file went away, the question answered Yes.
    void ChangeAfterTheFileWentAway()
    {
        QDir(m_folder).removeRecursively();
        m_messages.answer = MessageResult::Yes;
        CEventItem event;
        event.SetSubject(QStringLiteral("After"));
        event.SetStart(CDateTime(2024, 3, 21, 9, 0, 0));
        event.SetDuration(CDateSpan(0, 0, 15, 0));
        ASSERT_EQ(m_app->Document().StoreEvent(event, false), S_OK);
        ASSERT_EQ(m_app->Document().GetDataFile().GetPath(), m_saved);
    }

    static QString FirstRecent()
    {
        CRecentFileListEx recent;
        recent.ReadList(CProfile::Instance());
        return recent.GetPath(0);
    }

    QString m_folder;
    QString m_path;
    QString m_saved;
    CBackupFileChooser::ChooseFn m_chooserBefore;
};

TEST_F(LostFileAppTest, TheRecentFilesFollowTheCalendarSavedElsewhere)
{
    // With the main window up: the list it shows and keeps.
    Start({m_path});
    ASSERT_NE(Window(), nullptr);
    ASSERT_EQ(FirstRecent(), m_path);
    ChangeAfterTheFileWentAway();
    EXPECT_EQ(FirstRecent(), m_saved);
    EXPECT_EQ(GetProfileString(QStringLiteral("Common"), QStringLiteral("L0")), m_saved);
    // The window's own list has it too: what it writes next keeps it first.
    Window()->AddRecentFile(m_dir.filePath(QStringLiteral("other.qv0")));
    CRecentFileListEx recent;
    recent.ReadList(CProfile::Instance());
    EXPECT_EQ(recent.GetPath(1), m_saved);
}

TEST_F(LostFileAppTest, TheRecentFilesFollowItFromTheTray)
{
    // Started on the last file, the main window closed to the tray: no main window while the
    // change is made.
    WriteProfileString(QStringLiteral("Common"), QStringLiteral("L0"), m_path);
    Start({});
    ASSERT_TRUE(m_app->Document().IsOpen());
    delete Window();
    ASSERT_EQ(Window(), nullptr);
    ChangeAfterTheFileWentAway();
    EXPECT_EQ(FirstRecent(), m_saved);

    // The next start opens the calendar where it now is.
    Stop();
    Start({});
    EXPECT_TRUE(m_app->Document().IsOpen());
    EXPECT_EQ(m_app->Document().GetDataFile().GetPath(), m_saved);
}

} // namespace
