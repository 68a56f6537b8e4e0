// The last data file opens at the next start the way the person opened it: a file opened
// read-only stays read-only after an exit and after a crash, and no byte of it changes.
#include "AppStartFixture.h"
#include "common/LargeCalendar.h"
#include "core/document/PasswordPrompt.h"
#include "core/items/EventItem.h"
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

// File > Open of the calendar that is open, in the other mode: it opens again as the read-only
// box asks, with its key (nobody is asked for the password again), the title says so, and the
// next start opens it the same way. In the same mode nothing is opened again.
TEST_F(LastFileModeTest, TheOpenCalendarOpensAgainInTheModeAsked)
{
    const QString secret = m_dir.filePath(QStringLiteral("secret.qv0"));
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(secret, QStringLiteral("Secret"), QStringLiteral("pw")),
              S_OK);
    struct CountingPrompt : IPasswordPrompt
    {
        int PromptPassword(CDataFile &, const QString &, const QString &) override
        {
            ++asked;
            return MessageResult::Cancel;
        }
        int asked = 0;
    } prompt;
    Start({});
    ASSERT_NE(Window(), nullptr);
    CCalendarDocument &doc = m_app->Document();
    // Opened with its password, as the prompt at the start takes it.
    doc.SetPasswordPrompt(&prompt);
    doc.CloseCalendarFile();
    ASSERT_EQ(doc.OpenCalendarFile(secret, QStringLiteral("pw"), nullptr, false, false), S_OK);
    Window()->UpdateTitle();
    ASSERT_FALSE(doc.IsReadOnly());
    const QString readOnlyMark = QStringLiteral("(Read-Only)");

    struct Step
    {
        bool askReadOnly;
        bool readOnlyAfter;
    };
    for (const Step step : {Step{true, true}, Step{true, true}, Step{false, false}, Step{false, false}}) {
        SCOPED_TRACE(step.askReadOnly ? "read-only box ticked" : "read-only box clear");
        OpenWithFileOpen(secret, step.askReadOnly);
        ASSERT_TRUE(doc.IsOpen());
        EXPECT_EQ(doc.GetDataFile().GetPath(), secret);
        EXPECT_EQ(doc.IsReadOnly(), step.readOnlyAfter);
        EXPECT_EQ(Window()->windowTitle().contains(readOnlyMark), step.readOnlyAfter)
            << Window()->windowTitle().toStdString();
        EXPECT_EQ(OnDisk("LRO").toInt(), step.readOnlyAfter ? 1 : 0);
        EXPECT_EQ(prompt.asked, 0) << "the password was asked again";
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    }
    // Its recent entry opens nothing again, unless Shift is held to ask for it read-only.
    ASSERT_FALSE(doc.IsReadOnly());
    ASSERT_EQ(Window()->RecentFiles().GetPath(0), secret);
    struct Recent
    {
        bool shift;
        bool readOnlyAfter;
    };
    for (const Recent recent : {Recent{false, false}, Recent{true, true}, Recent{false, true}}) {
        SCOPED_TRACE(recent.shift ? "recent entry with Shift" : "recent entry");
        CDataFileCommands::Asks asks = CDataFileCommands::DialogAsks(doc);
        asks.shiftHeld = [recent] { return recent.shift; };
        Window()->FileCommands().SetAsks(asks);
        Window()->RunCommand(ShellCmd::RecentFirst);
        ASSERT_TRUE(doc.IsOpen());
        EXPECT_EQ(doc.IsReadOnly(), recent.readOnlyAfter);
        EXPECT_EQ(prompt.asked, 0);
    }
    // Read-only, the file takes no change and the next start opens it read-only again.
    OpenWithFileOpen(secret, true);
    ASSERT_TRUE(doc.IsReadOnly());
    const FileState before = StateOf(secret);
    CEventItem event;
    event.SetSubject(QStringLiteral("Dentist"));
    event.SetStart(CDateTime(2026, 12, 15, 9, 0));
    event.SetDuration(CDateSpan(0, 1, 0, 0));
    doc.StoreEvent(event, true);
    EXPECT_TRUE(StateOf(secret) == before) << "the file changed";
    EXPECT_EQ(OnDisk("L0").toString(), secret);
    EXPECT_EQ(OnDisk("LRO").toInt(), 1);
}

} // namespace
