// The last data file opens at the next start the way the person opened it: a file opened
// read-only stays read-only after an exit and after a crash, and no byte of it changes.
#include "AppStartFixture.h"
#include "common/LargeCalendar.h"
#include "shell/datafile/DataFileCommands.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

struct FileState
{
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState &) const = default;
};

FileState StateOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return {file.readAll(), QFileInfo(path).lastModified()};
}

class LastFileModeTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("HMW"), 0);
        m_first = m_dir.filePath(QStringLiteral("calendar.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_first, QStringLiteral("Personal"), QString()),
                  S_OK);
        WriteProfileString(QStringLiteral("Common"), QStringLiteral("L0"), m_first);
        // Items another tool wrote without their unique ids: a read-write open gives them ids,
        // so it changes the file at once.
        m_shared = m_dir.filePath(QStringLiteral("shared.qv0"));
        LargeCalendarShape shape;
        shape.years = 1;
        shape.events = 20;
        shape.exceptions = 2;
        shape.tasks = 4;
        shape.missingIdEvery = 1;
        ASSERT_EQ(MakeLargeCalendarFile(m_shared, shape), S_OK);
        QFile aged(m_shared);
        ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            aged.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    }

    // File > Open on the path, with the chooser's read-only box as given.
    void OpenWithFileOpen(const QString &path, bool readOnly)
    {
        CDataFileCommands::Asks asks = CDataFileCommands::DialogAsks(m_app->Document());
        asks.chooseOpenPath = [=](QWidget *, const QString &, QString &chosen, bool &chosenReadOnly) {
            chosen = path;
            chosenReadOnly = readOnly;
            return true;
        };
        Window()->FileCommands().SetAsks(asks);
        Window()->RunCommand(ShellCmd::FileOpen);
    }
    // What the settings file on the disk holds now: what a crash would leave.
    QVariant OnDisk(const char *name) const
    {
        return QSettings(m_profile.IniPath(), QSettings::IniFormat).value(QStringLiteral("Common/") + name);
    }

    QString m_first;
    QString m_shared;
};

TEST_F(LastFileModeTest, AFileOpenedReadOnlyComesBackReadOnly)
{
    Start({});
    ASSERT_NE(Window(), nullptr);
    const FileState before = StateOf(m_shared);
    OpenWithFileOpen(m_shared, true);
    ASSERT_EQ(m_app->Document().GetDataFile().GetPath(), m_shared);
    ASSERT_TRUE(m_app->Document().IsReadOnly());
    // A crash now leaves what the disk holds: the file and the way it was opened.
    EXPECT_EQ(OnDisk("L0").toString(), m_shared);
    EXPECT_EQ(OnDisk("LRO").toInt(), 1);

    Stop();
    Start({});
    ASSERT_TRUE(m_app->Document().IsOpen());
    EXPECT_EQ(m_app->Document().GetDataFile().GetPath(), m_shared);
    EXPECT_TRUE(m_app->Document().IsReadOnly());
    EXPECT_TRUE(StateOf(m_shared) == before) << "the file changed";

    // Opened read-write, it comes back read-write.
    OpenWithFileOpen(m_first, false);
    OpenWithFileOpen(m_shared, false);
    ASSERT_FALSE(m_app->Document().IsReadOnly());
    EXPECT_EQ(OnDisk("LRO").toInt(), 0);
    Stop();
    Start({});
    EXPECT_EQ(m_app->Document().GetDataFile().GetPath(), m_shared);
    EXPECT_FALSE(m_app->Document().IsReadOnly());
}

} // namespace
