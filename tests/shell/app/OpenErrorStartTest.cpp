// A data file that cannot be opened, met as a person meets it: named on the command line, left
// as the last file of the previous run, chosen with File > Open or from the recent files. The
// message names the file, says what is wrong with it and what to do, keeps the result code in
// its details for support, and the file is left exactly as it was.
#include "AppStartFixture.h"
#include "core/items/EventItem.h"
#include "core/storage/DataFile.h"
#include "core/storage/StorageFile.h"
#include "core/storage/VersionBlock.h"
#include "shell/app/SingleInstance.h"
#include "shell/datafile/DataFileCommands.h"
#include "shell/datafile/RecentFileList.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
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
    // for support only in its details; the program's old wording is gone. No calendar is open
    // afterwards, unless `stillOpen` names the one that was open before and stays.
    void ExpectToldAbout(const QString &path, const char *says, const QString &stillOpen = QString())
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
        ExpectOpen(stillOpen);
    }
    void ExpectOpen(const QString &stillOpen)
    {
        EXPECT_EQ(m_app->Document().IsOpen(), !stillOpen.isEmpty());
        if (!stillOpen.isEmpty() && m_app->Document().IsOpen()) {
            EXPECT_EQ(m_app->Document().GetDataFile().GetPath(), stillOpen);
            EXPECT_FALSE(m_app->Document().IsReadOnly());
        }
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

    // Each kind of file the program refuses, with what its message says. `otherWriter` holds
    // the file of the "locked" kind open for writing while the case runs.
    struct BadFile
    {
        const char *kind;
        std::function<QString()> make;
        const char *says;
    };
    std::vector<BadFile> BadFiles(CDataFile &otherWriter)
    {
        return {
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
    }

    QString m_good;
};

TEST_F(OpenErrorStartTest, EachKindOfBadFileOnTheCommandLineIsExplainedAndLeftAlone)
{
    // A second writer of the same file: a writer's open holds its lock for as long as it lasts.
    CDataFile otherWriter;
    const std::vector<BadFile> cases = BadFiles(otherWriter);
    for (const BadFile &c : cases) {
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

// The file the program starts on reaches the document by two ways (named on the command line,
// or the last file of the previous run) and opens read-write or, with "Open read-only" set,
// read-only: each way tells the same and writes nothing, and a file that needs its password is
// not touched while nobody gave it.
TEST_F(OpenErrorStartTest, EachKindOfBadFileIsLeftAsItWasOnEveryWayInReadWriteAndReadOnly)
{
    struct Way
    {
        const char *name;
        bool lastFile;
        bool readOnly;
    };
    const Way ways[] = {{"command line, read-only", false, true},
                        {"last file, read-write", true, false},
                        {"last file, read-only", true, true}};
    // The password prompt is the real dialog: the person cancels it.
    int prompts = 0;
    QTimer canceller;
    canceller.setInterval(20);
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ++prompts;
            dialog->reject();
        }
    });
    canceller.start();

    const auto startOn = [&](const Way &way, const QString &path) {
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("OROA"), way.readOnly ? 1 : 0);
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("HMW"), 0);
        if (way.lastFile) {
            // Left by a run that had it open read-write ("OROA" asks for read-only here).
            WriteProfileString(QStringLiteral("Common"), QStringLiteral("L0"), path);
            WriteProfileInt(QStringLiteral("Common"), QStringLiteral("LRO"), 0);
            Start({});
        } else {
            Start({path});
        }
    };

    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        CDataFile otherWriter;
        for (const BadFile &c : BadFiles(otherWriter)) {
            SCOPED_TRACE(c.kind);
            if (QLatin1String(c.kind) == QLatin1String("no permission") && ::geteuid() == 0)
                continue;
            const QString path = c.make();
            Age(path);
            const FileState before = StateOf(path);
            startOn(way, path);
            if (way.readOnly && QLatin1String(c.kind) == QLatin1String("locked by another writer")) {
                // Readers come and go beside a writer.
                EXPECT_TRUE(m_app->Document().IsOpen());
                EXPECT_TRUE(m_app->Document().IsReadOnly());
                EXPECT_EQ(ErrorBox(), nullptr);
            } else {
                ExpectToldAbout(path, c.says);
            }
            Stop();
            otherWriter.Close();
            EXPECT_TRUE(StateOf(path) == before) << "the file changed";
        }
    }

    // Protected files, current and older format (an older one is converted only with its key):
    // the prompt cancelled, nothing is said and nothing is written.
    const QString secret = QStringLiteral("secret");
    const QString current = m_dir.filePath(QStringLiteral("protected.qv0"));
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(current, QStringLiteral("Mine"), secret), S_OK);
    const QString older = m_dir.filePath(QStringLiteral("protected-older.qv0"));
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(older, QStringLiteral("Mine"), secret), S_OK);
    {
        CDataFile file;
        ASSERT_EQ(file.Open(older, false), S_OK);
        ASSERT_EQ(file.CheckPassword(secret), S_OK);
        ASSERT_EQ(file.WriteFormatVersion(0x00010004), S_OK);
    }
    const Way all[] = {{"command line, read-write", false, false}, ways[0], ways[1], ways[2]};
    for (const QString &path : {current, older})
        for (const Way &way : all) {
            SCOPED_TRACE(way.name);
            SCOPED_TRACE(path.toStdString());
            Age(path);
            const FileState before = StateOf(path);
            prompts = 0;
            startOn(way, path);
            EXPECT_EQ(prompts, 1);
            EXPECT_FALSE(m_app->Document().IsOpen());
            EXPECT_EQ(ErrorBox(), nullptr);
            for (const MessageBoxRequest &box : m_messages.shown)
                EXPECT_FALSE(box.text.contains(QLatin1String("nternal"))) << qPrintable(box.text);
            Stop();
            EXPECT_TRUE(StateOf(path) == before) << "the file changed";
        }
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

// A file chosen with File > Open or from the recent files, or handed over by a second copy of
// the program, that is refused: the message tells about it, and the calendar the person had open
// stays open with its items and its title; the refused file is left as it was.
TEST_F(OpenErrorStartTest, ARefusedFileLeavesTheCalendarThatWasOpenOpen)
{
    const QString newer = WithFileChange(QStringLiteral("newer.qv0"), [](CDataFile &f) {
        return f.WriteFormatVersion(kCurrentFormatVersion + 1);
    });
    const QString header = FreshCopy(QStringLiteral("header.qv0"));
    PatchBytes(header, StorageLayout::VersionBlockOffset, QByteArray(64, '\x5A'));
    const QString secret = m_dir.filePath(QStringLiteral("secret.qv0"));
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(secret, QStringLiteral("Mine"), QStringLiteral("pw")),
              S_OK);
    struct Bad
    {
        QString path;
        const char *says; // null: nothing is said (the person cancelled the password prompt)
    };
    const Bad bads[] = {{newer, "newer version of Tessivo"}, {header, "its header"}, {secret, nullptr}};
    // The password prompt is the real dialog: the person cancels it.
    QTimer canceller;
    canceller.setInterval(20);
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    canceller.start();

    Start({m_good});
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(m_app->Document().IsOpen());
    CEventItem event;
    event.SetSubject(QStringLiteral("Dentist"));
    event.SetStart(CDateTime(2024, 3, 14, 9, 0, 0));
    event.SetDuration(CDateSpan(0, 0, 30, 0));
    ASSERT_EQ(m_app->Document().StoreEvent(event, false), S_OK);
    const std::uint32_t dentist = event.GetRecordId();
    const QString title = Window()->windowTitle();

    QString chosen;
    CDataFileCommands::Asks asks = CDataFileCommands::DialogAsks(m_app->Document());
    asks.chooseOpenPath = [&](QWidget *, const QString &, QString &path, bool &readOnly) {
        path = chosen;
        readOnly = false;
        return true;
    };
    Window()->FileCommands().SetAsks(asks);
    struct Way
    {
        const char *name;
        std::function<void(const QString &)> open;
    };
    const Way ways[] = {
        {"File > Open",
         [&](const QString &path) {
             chosen = path;
             Window()->RunCommand(ShellCmd::FileOpen);
         }},
        {"recent files",
         [&](const QString &path) {
             Window()->AddRecentFile(path);
             Window()->RunCommand(ShellCmd::RecentFirst);
         }},
        {"handed over by a second copy",
         [&](const QString &path) {
             m_app->OnInstanceRequest(QLatin1String(CSingleInstance::kOpenPrefix) + path);
         }},
    };
    for (const Way &way : ways)
        for (const Bad &bad : bads) {
            SCOPED_TRACE(way.name);
            SCOPED_TRACE(bad.path.toStdString());
            Age(bad.path);
            const FileState before = StateOf(bad.path);
            m_messages.shown.clear();
            way.open(bad.path);
            QCoreApplication::processEvents();
            if (bad.says)
                ExpectToldAbout(bad.path, bad.says, m_good);
            else
                EXPECT_TRUE(m_messages.shown.isEmpty()) << qPrintable(m_messages.LastText());
            ExpectOpen(m_good);
            CEventItem again(dentist);
            EXPECT_EQ(m_app->Document().LoadEvent(again), S_OK);
            EXPECT_EQ(again.GetSubject(), QStringLiteral("Dentist"));
            EXPECT_EQ(Window()->windowTitle(), title);
            EXPECT_TRUE(StateOf(bad.path) == before) << "the refused file changed";
        }

    // A protected calendar stays open the same way, without its password asked again.
    int prompts = 0;
    QObject::disconnect(&canceller, nullptr, nullptr, nullptr);
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ++prompts;
            dialog->reject();
        }
    });
    ASSERT_EQ(m_app->Document().OpenCalendarFile(secret, QStringLiteral("pw"), nullptr, false), S_OK);
    m_messages.shown.clear();
    ways[0].open(newer);
    QCoreApplication::processEvents();
    ExpectToldAbout(newer, "newer version of Tessivo", secret);
    EXPECT_EQ(prompts, 0);
}

} // namespace
