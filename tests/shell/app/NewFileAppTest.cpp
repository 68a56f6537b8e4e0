// File > New chosen on a file that is already there, through the real main window: the file that
// was there stays whole until the new one is complete, and a file another copy of the program
// writes is not taken from under it.
#include "AppStartFixture.h"
#include "core/storage/DataFile.h"
#include "shell/datafile/DataFileCommands.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

class NewFileAppTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_open = m_dir.filePath(QStringLiteral("calendar.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_open, QStringLiteral("Home"), QString()), S_OK);
        m_target = m_dir.filePath(QStringLiteral("work.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_target, QStringLiteral("Work"), QString()), S_OK);
        m_before = Bytes(m_target);
        Start({m_open});
        ASSERT_NE(Window(), nullptr);
        CDataFileCommands::Asks asks = CDataFileCommands::DialogAsks(m_app->Document());
        asks.chooseNewPath = [this](QWidget *, const QString &, QString &path) {
            path = m_target;
            return true;
        };
        asks.newFileDetails = [](QWidget *, QString &name, QString &password) {
            name = QStringLiteral("New");
            password.clear();
            return true;
        };
        Window()->FileCommands().SetAsks(asks);
        m_messages.shown.clear();
    }

    // What File > New left: the file at the target, no error box, nothing else beside it.
    void ExpectRefusedAndKept()
    {
        EXPECT_EQ(Bytes(m_target), m_before) << "the file that was there changed";
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_EQ(m_messages.shown[0].icon, MessageIcon::Error);
        EXPECT_FALSE(m_messages.shown[0].text.contains(QLatin1String("nternal"))) << qPrintable(m_messages.shown[0].text);
        // The calendar that was open stays open.
        EXPECT_TRUE(m_app->Document().IsOpen());
        EXPECT_EQ(m_app->Document().GetDataFile().GetPath(), m_open);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
            << qPrintable(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')));
    }

    QString m_open;
    QString m_target;
    QByteArray m_before;
};

TEST_F(NewFileAppTest, ANewFileThatCannotBeWrittenLeavesTheOldOneWhole)
{
    // The disk takes no more than a few bytes of a new file (as when it is full).
    struct rlimit before = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Window()->RunCommand(ShellCmd::FileNew);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    ExpectRefusedAndKept();
}

TEST_F(NewFileAppTest, AFileAnotherCopyWritesIsNotReplaced)
{
    CDataFile otherCopy;
    ASSERT_EQ(otherCopy.Open(m_target, false), S_OK);
    Window()->RunCommand(ShellCmd::FileNew);
    ExpectRefusedAndKept();
    // The other copy still writes the file at the path.
    EXPECT_TRUE(otherCopy.IsAtItsPath());
    otherCopy.Close();
    CDataFile file;
    ASSERT_EQ(file.Open(m_target, true), S_OK);
    EXPECT_EQ(file.GetTitle(), QStringLiteral("Work"));
}

} // namespace
