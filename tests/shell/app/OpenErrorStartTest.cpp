// A data file that cannot be opened, met as a person meets it: named on the command line, left
// as the last file of the previous run, chosen with File > Open or from the recent files. The
// message names the file, says what is wrong with it and what to do, keeps the result code in
// its details for support, and the file is left exactly as it was.
#include "AppStartFixture.h"
#include "core/storage/DataFile.h"
#include "core/storage/StorageFile.h"
#include "core/storage/VersionBlock.h"
#include "shell/datafile/DataFileCommands.h"
#include "shell/datafile/RecentFileList.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace {

// A file as it lies on the disk: its bytes and its modification time.
struct FileState
{
    bool exists = false;
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState &) const = default;
};

FileState StateOf(const QString &path)
{
    FileState state;
    QFile file(path);
    state.exists = QFileInfo(path).isFile();
    if (state.exists && file.open(QIODevice::ReadOnly))
        state.bytes = file.readAll();
    state.modified = QFileInfo(path).lastModified();
    return state;
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void PatchBytes(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class OpenErrorStartTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_good = m_dir.filePath(QStringLiteral("calendar.qv0"));
        ASSERT_EQ(
            CCalendarDocument::CreateFreshDataFile(m_good, QStringLiteral("Personal Calendar"), QString()),
            S_OK);
    }

    // The one error box shown; a question asked before it (open read-only?) may come first.
    const MessageBoxRequest *ErrorBox() const
    {
        const MessageBoxRequest *found = nullptr;
        int errors = 0;
        for (const MessageBoxRequest &box : m_messages.shown)
            if (box.icon == MessageIcon::Error) {
                found = &box;
                ++errors;
            }
        return errors == 1 ? found : nullptr;
    }

    // The box names the file, says what is wrong (`says`) and what to do, and holds the code
    // for support only in its details; the program's old wording is gone.
    void ExpectToldAbout(const QString &path, const char *says)
    {
        const MessageBoxRequest *box = ErrorBox();
        ASSERT_NE(box, nullptr) << "expected one error box, got " << m_messages.shown.size() << " boxes";
        const QString text = box->text;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QLatin1String(says))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QLatin1String("File > ")) || text.contains(QLatin1String("again")))
            << qPrintable(text);
        for (const char *old : {"Unknown error", "Internal application error", "0x", "Data File is closed"})
            EXPECT_FALSE(text.contains(QLatin1String(old))) << qPrintable(text);
        EXPECT_TRUE(box->details.contains(QLatin1String("Result code: 0x"))) << qPrintable(box->details);
        EXPECT_TRUE(box->details.contains(QDir::toNativeSeparators(path))) << qPrintable(box->details);
        EXPECT_FALSE(m_app->Document().IsOpen());
    }

    // Gives the file an old time, so that any write shows in its modification time.
    static void Age(const QString &path)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            file.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime);
    }

    QString FreshCopy(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_EQ(CCalendarDocument::CreateFreshDataFile(path, QStringLiteral("Broken"), QString()), S_OK);
        return path;
    }
    QString WithFileChange(const QString &name, const std::function<HRESULT(CDataFile &)> &change)
    {
        const QString path = FreshCopy(name);
        CDataFile file;
        EXPECT_EQ(file.Open(path, false), S_OK);
        EXPECT_EQ(change(file), S_OK);
        file.Close();
        return path;
    }

    QString m_good;
};

TEST_F(OpenErrorStartTest, EachKindOfBadFileOnTheCommandLineIsExplainedAndLeftAlone)
{
    // A second writer of the same file: a writer's open holds its lock for as long as it lasts.
    CDataFile otherWriter;
    struct Case
    {
        const char *kind;
        std::function<QString()> make;
        const char *says;
    };
    const std::vector<Case> cases = {
        {"empty",
         [&] {
             const QString path = m_dir.filePath(QStringLiteral("empty.qv0"));
             WriteBytes(path, QByteArray());
             return path;
         },
         "is empty"},
        {"not a data file",
         [&] {
             const QString path = m_dir.filePath(QStringLiteral("holidays.qv0"));
             WriteBytes(path,
                        QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n").repeated(100));
             return path;
         },
         "is not a Tessivo data file"},
        {"newer format",
         [&] {
             return WithFileChange(QStringLiteral("newer.qv0"), [](CDataFile &f) {
                 return f.WriteFormatVersion(kCurrentFormatVersion + 1);
             });
         },
         "newer version of Tessivo"},
        {"older format no version converts",
         [&] {
             return WithFileChange(QStringLiteral("older.qv0"),
                                   [](CDataFile &f) { return f.WriteFormatVersion(0x00010002); });
         },
         "older version of Tessivo"},
        {"damaged header",
         [&] {
             const QString path = FreshCopy(QStringLiteral("header.qv0"));
             PatchBytes(path, StorageLayout::VersionBlockOffset, QByteArray(64, '\x5A'));
             return path;
         },
         "its header"},
        {"cut off inside its header",
         [&] {
             const QString path = FreshCopy(QStringLiteral("cut.qv0"));
             QFile::resize(path, 1500);
             return path;
         },
         "its header"},
        {"damaged tables",
         [&] {
             const QString path = FreshCopy(QStringLiteral("tables.qv0"));
             QFile file(path);
             file.open(QIODevice::ReadOnly);
             const QByteArray bytes = file.readAll();
             std::uint32_t root = 0;
             std::memcpy(&root, bytes.constData() + StorageLayout::RootTableOffset, 4);
             file.close();
             PatchBytes(path, root, QByteArray(64, '\xEE'));
             return path;
         },
         "is damaged"},
        {"a backup",
         [&] {
             return WithFileChange(QStringLiteral("backup.qv0"),
                                   [](CDataFile &f) { return f.SetBackupFlag(true); });
         },
         "Restore Backup"},
        {"a conversion that stopped",
         [&] {
             return WithFileChange(QStringLiteral("converted.qv0"),
                                   [](CDataFile &f) { return f.SetConvertedFlag(true); });
         },
         "stopped before it was finished"},
        {"locked by another writer",
         [&] {
             const QString path = FreshCopy(QStringLiteral("shared.qv0"));
             EXPECT_EQ(otherWriter.Open(path, false), S_OK);
             return path;
         },
         "is in use"},
        {"missing", [&] { return m_dir.filePath(QStringLiteral("gone.qv0")); }, "cannot find"},
        {"a folder",
         [&] {
             const QString path = m_dir.filePath(QStringLiteral("folder.qv0"));
             QDir().mkpath(path);
             return path;
         },
         "is a folder"},
        {"no permission",
         [&] {
             const QString path = FreshCopy(QStringLiteral("private.qv0"));
             QFile::setPermissions(path, QFileDevice::Permissions());
             return path;
         },
         "permission"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        if (QLatin1String(c.kind) == QLatin1String("no permission") && ::geteuid() == 0)
            continue; // the superuser reads every file
        const QString path = c.make();
        Age(path);
        const FileState before = StateOf(path);
        Start({path});
        ExpectToldAbout(path, c.says);
        Stop();
        EXPECT_TRUE(StateOf(path) == before) << "the file changed";
    }
    otherWriter.Close();
}

TEST_F(OpenErrorStartTest, TheLastFileOfThePreviousRunIsNamedWhenTheWindowShows)
{
    const QString empty = m_dir.filePath(QStringLiteral("empty.qv0"));
    WriteBytes(empty, QByteArray());
    const QString gone = m_dir.filePath(QStringLiteral("moved away.qv0"));
    for (const auto &[path, says] : {std::pair{empty, "is empty"}, std::pair{gone, "cannot find"}}) {
        SCOPED_TRACE(path.toStdString());
        WriteProfileString(QStringLiteral("Common"), QStringLiteral("L0"), path);
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("HMW"), 0);
        Start({});
        ASSERT_NE(Window(), nullptr);
        ExpectToldAbout(path, says);
    }
}

TEST_F(OpenErrorStartTest, FileOpenAndTheRecentFilesTellTheSame)
{
    const QString newer = WithFileChange(QStringLiteral("newer.qv0"), [](CDataFile &f) {
        return f.WriteFormatVersion(kCurrentFormatVersion + 1);
    });
    Age(newer);
    const FileState before = StateOf(newer);
    Start({m_good});
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(m_app->Document().IsOpen());

    CDataFileCommands::Asks asks = CDataFileCommands::DialogAsks(m_app->Document());
    asks.chooseOpenPath = [&](QWidget *, const QString &, QString &path, bool &readOnly) {
        path = newer;
        readOnly = false;
        return true;
    };
    Window()->FileCommands().SetAsks(asks);
    m_messages.shown.clear();
    Window()->RunCommand(ShellCmd::FileOpen);
    ExpectToldAbout(newer, "newer version of Tessivo");

    // The file is still among the recent ones (added when it was listed before); choosing it
    // again tells the same, read-only or not.
    Window()->AddRecentFile(newer);
    m_messages.shown.clear();
    Window()->RunCommand(ShellCmd::RecentFirst);
    ExpectToldAbout(newer, "newer version of Tessivo");
    Stop();
    EXPECT_TRUE(StateOf(newer) == before) << "the file changed";
}

} // namespace
