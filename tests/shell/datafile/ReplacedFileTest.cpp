// Every path that puts a new file in the place of a person's file (Restore, Change Password, a
// new data file, the export to a new data file, Back Up and Archive, the conversion of an older
// file, the settings file, the published pages): a private file stays private, a group's file
// keeps its owner, group and mode, and a symbolic link stays a link to the same file, which
// holds the new content.
#include "common/FakeMessagePort.h"
#include "common/TempProfile.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/RecordTestUtil.h"
#include "core/storage/DataFile.h"
#include "core/system/Profile.h"
#include "exchange/backup/ArchiveOperation.h"
#include "exchange/backup/BackupOperation.h"
#include "exchange/backup/RestoreOperation.h"
#include "exchange/datafile/NewDataFileCopy.h"
#include "output/web/WebPublisher.h"
#include "shell/datafile/PasswordChange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Someone other than the test (which runs as root) and a group of his.
constexpr uid_t kOtherUser = 4243;
constexpr gid_t kOtherGroup = 4242;

// True only when the file opened and the whole text was written; an existing file is truncated
// first.
bool WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// An empty result when the file does not open, so the contains checks in the callers simply fail.
QByteArray ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The empty default password fits files made without one; the marker returned on failure never
// equals a title that the tests compare against.
QString TitleOf(const QString &path, const QString &password = QString())
{
    CDataFile file;
    if (file.Open(path, true) != S_OK || file.CheckPassword(password) != S_OK)
        return QStringLiteral("(does not open)");
    return file.GetTitle();
}

// SetUp leaves m_source, a calendar with mode 0640 and one event, open in m_doc, and m_backup, a
// backup of it; Paths replaces target files with content taken from these two.
class ReplacedFileTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_source = m_dir.filePath("source.qv0");
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_source, "Source", QString()), S_OK);
        // A calendar its group shares: what replaces a group's file may be as readable as that.
        ASSERT_EQ(::chmod(QFile::encodeName(m_source).constData(), 0640), 0);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_source, QString(), nullptr, false), S_OK);
        CEventItem event;
        event.SetSubject("Dentist");
        event.SetStart(CDateTime(2023, 3, 10, 9, 30));
        event.SetDuration(CDateSpan(0, 1, 0, 0));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
        m_backup = m_dir.filePath("source.qbf");
        ASSERT_EQ(CBackupOperation::BackupDataFile(m_backup, m_doc.GetDataFile(), {}, CDateTime(2024, 7, 1, 12, 0)),
                  S_OK);
        m_messages.answer = MessageResult::Yes; // the conversion's question
    }
    void TearDown() override { m_doc.CloseCalendarFile(); }

    // One path that replaces the person's file at `target`.
    struct Path
    {
        // Shown in SCOPED_TRACE, and also used to name each path's folder and to choose its file
        // name.
        const char *name;
        // The person's file as the path finds it.
        std::function<void(const QString &target)> make;
        // Runs the operation with target as the file it writes.
        std::function<void(const QString &target)> replace;
        // Whether the file there now is the one the path wrote.
        std::function<bool(const QString &target)> replaced;
    };

    std::vector<Path> Paths()
    {
        // Builds a make function that creates a fresh data file with this title; the replaced
        // check then tells the old file from the new one by the title.
        const auto calendar = [](const QString &title) {
            return [title](const QString &target) {
                ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(target, title, QString()), S_OK);
            };
        };
        // A plain file, for the paths that overwrite whatever file they find.
        const auto text = [](const QString &target) { ASSERT_TRUE(WriteText(target, "the person's own file")); };
        return {
            {"Restore", calendar("Old"),
             [&](const QString &target) {
                 EXPECT_EQ(CRestoreOperation::RestoreBackupFile(m_backup, target, {}), S_OK);
             },
             [](const QString &target) { return TitleOf(target) == "Source"; }},
            {"Change Password", calendar("Mine"),
             [&](const QString &target) {
                 // A second document opens the target, so m_doc keeps the source open.
                 CCalendarDocument document;
                 ASSERT_EQ(document.OpenCalendarFile(target, QString(), nullptr, false), S_OK);
                 EXPECT_EQ(CPasswordChange().Run(document, "secret").code, S_OK);
                 document.CloseCalendarFile();
             },
             [](const QString &target) { return TitleOf(target, "secret") == "Mine"; }},
            {"Export to a new data file", text,
             [&](const QString &target) {
                 NewDataFileCopyOptions options;
                 options.title = "Exported";
                 EXPECT_EQ(CopyToNewDataFile(m_doc.GetDataFile(), nullptr, nullptr, target, options), S_OK);
             },
             [](const QString &target) { return TitleOf(target) == "Exported"; }},
            {"Back Up", text,
             [&](const QString &target) {
                 EXPECT_EQ(CBackupOperation::BackupDataFile(target, m_doc.GetDataFile(), {},
                                                            CDateTime(2024, 7, 2, 12, 0)),
                           S_OK);
             },
             [](const QString &target) {
                 // The new file counts as replaced when it opens as a backup copy.
                 CDataFile file;
                 return file.Open(target, true) == S_OK && file.IsBackupCopy();
             }},
            {"Archive", calendar("Archive : Source"),
             [&](const QString &target) {
                 // An event from 2022, stored in the source, gives the archive run something to
                 // move into the target.
                 CEventItem old;
                 old.SetSubject("Long past");
                 old.SetStart(CDateTime(2022, 5, 2, 9, 0));
                 old.SetDuration(CDateSpan(0, 1, 0, 0));
                 ASSERT_EQ(m_doc.StoreEvent(old, true), S_OK);
                 EXPECT_EQ(CArchiveOperation::ArchiveItems(
                               m_doc, {target, CDateTime(2024, 6, 1), CDateTime(2024, 6, 15), false}),
                           S_OK);
             },
             [](const QString &target) {
                 // Replaced when the target holds at least one event.
                 CDataFile file;
                 int events = 0;
                 return file.Open(target, true) == S_OK &&
                        file.CountItems(CCalendarItem::KindEvent, events) == S_OK && events > 0;
             }},
            {"Conversion of an older file",
             [&](const QString &target) {
                 // A fresh calendar is given an event record in the older form and an older format
                 // version, so that opening it in a document converts the file.
                 calendar("Older")(target);
                 CDataFile file;
                 ASSERT_EQ(file.Open(target, false), S_OK);
                 ASSERT_EQ(file.Validate(), S_OK);
                 std::uint32_t id = 0;
                 ASSERT_EQ(file.AllocateId(DataFileLayout::EventCollection, id), S_OK);
                 ASSERT_EQ(file.WriteRecord(id, OlderEventRecord("Old choir", CDateTime(2009, 3, 3, 18, 0))),
                           S_OK);
                 ASSERT_EQ(file.SetSlotValue(id, DataFileLayout::SlotEvent), S_OK);
                 ASSERT_EQ(file.WriteFormatVersion(0x00010004), S_OK);
             },
             [&](const QString &target) {
                 // Opening the file runs the conversion; the answer Yes set in SetUp replies to
                 // its question.
                 CCalendarDocument document;
                 EXPECT_EQ(document.OpenCalendarFile(target, QString(), nullptr, false), S_OK);
                 document.CloseCalendarFile();
             },
             [](const QString &target) {
                 CDataFile file;
                 // Replaced when the file validates and now carries the current format version.
                 return file.Open(target, true) == S_OK && file.Validate() == S_OK &&
                        file.GetFormatVersion() == kCurrentFormatVersion;
             }},
            {"New data file", text,
             [](const QString &target) {
                 EXPECT_EQ(CCalendarDocument::CreateFreshDataFile(target, "New", QString()), S_OK);
             },
             [](const QString &target) { return TitleOf(target) == "New"; }},
            {"Settings", text,
             [](const QString &target) {
                 // Writing a value through CProfile rewrites the settings file at target.
                 CProfile settings(target);
                 settings.WriteString("Common", "Written", "yes");
             },
             [](const QString &target) { return ReadText(target).contains("Written=yes"); }},
            {"Published pages", text,
             [&](const QString &target) {
                 // The published page is written to target; the replaced check only looks for an
                 // html tag.
                 EXPECT_TRUE(CWebPublisher::Publish(m_doc, m_profile.Profile(), target, CDateTime(2023, 3, 15), false));
             },
             [](const QString &target) { return ReadText(target).toLower().contains("<html"); }},
        };
    }

    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_source;
    QString m_backup;
    CCalendarDocument m_doc;
};

// Uses stat, which follows links, so for a link this reads the file it points to; on failure the
// test is marked failed and a zeroed struct is returned.
struct stat StatOf(const QString &path)
{
    struct stat st = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

TEST_F(ReplacedFileTest, ModeOwnerGroupAndLinkAreKept)
{
    const std::vector<Path> paths = Paths();
    for (const Path &path : paths) {
        SCOPED_TRACE(path.name);
        // Spaces are replaced with hyphens, giving each path a folder of its own whose name has
        // none.
        const QString folder = m_dir.filePath(QString(path.name).replace(' ', '-'));
        ASSERT_TRUE(QDir().mkpath(folder));
        // path.name is a const char*, so it is compared through std::string; each path gets the
        // extension its operation expects.
        const QString name = path.name == std::string("Settings")          ? "settings.ini"
                             : path.name == std::string("Published pages") ? "calendar.html"
                             : path.name == std::string("Back Up")         ? "copy.qbf"
                                                                           : "calendar.qv0";

        {
            SCOPED_TRACE("a private file");
            const QString target = folder + "/private/" + name;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
            path.make(target);
            // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the
            // file type, so 0600 has to survive the replacement exactly.
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
            path.replace(target);
            EXPECT_TRUE(path.replaced(target));
            EXPECT_EQ(StatOf(target).st_mode & 07777, 0600u);
        }
        {
            SCOPED_TRACE("a group's file");
            const QString target = folder + "/group/" + name;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
            path.make(target);
            // The file is handed to another user and group before the replacement, so the new file
            // must keep the owner, the group and the mode 0640 all together.
            ASSERT_EQ(::chown(QFile::encodeName(target).constData(), kOtherUser, kOtherGroup), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
            path.replace(target);
            EXPECT_TRUE(path.replaced(target));
            const struct stat st = StatOf(target);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
            EXPECT_EQ(st.st_uid, kOtherUser);
            EXPECT_EQ(st.st_gid, kOtherGroup);
        }
        {
            SCOPED_TRACE("a symbolic link");
            // The real file lies in synced/ and the link in link/ points to it by the relative
            // path ../synced/name; the replacement goes through the link.
            const QString real = folder + "/synced/" + name;
            const QString link = folder + "/link/" + name;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(real).path()));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
            path.make(real);
            ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0600), 0);
            const QByteArray pointsAt = "../synced/" + QFile::encodeName(name);
            ASSERT_EQ(::symlink(pointsAt.constData(), QFile::encodeName(link).constData()), 0);
            path.replace(link);
            struct stat st = {};
            // lstat does not follow the link, so this sees whether the link itself survived or was
            // replaced by a plain file.
            ASSERT_EQ(::lstat(QFile::encodeName(link).constData(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link became a plain file";
            EXPECT_EQ(QFile::symLinkTarget(link), real);
            // The new content must be in the real file, which keeps its own mode 0600.
            EXPECT_TRUE(path.replaced(real));
            EXPECT_EQ(StatOf(real).st_mode & 07777, 0600u);
        }
    }
}

// A new file made from a private calendar (a backup, an archive, an export) is as private.
TEST_F(ReplacedFileTest, ANewCopyOfAPrivateCalendarIsPrivate)
{
    // SetUp left the source at 0640; here it is made owner-only, and each of the three new files
    // made from it must end up with 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(m_source).constData(), 0600), 0);
    const QString backup = m_dir.filePath("new.qbf"), archive = m_dir.filePath("new_archive.qv0"),
                  exported = m_dir.filePath("exported.qv0");
    ASSERT_EQ(CBackupOperation::BackupDataFile(backup, m_doc.GetDataFile(), {}, CDateTime(2024, 7, 2, 12, 0)), S_OK);
    ASSERT_EQ(CArchiveOperation::ArchiveItems(m_doc, {archive, CDateTime(2024, 6, 1), CDateTime(2024, 6, 15), false}),
              S_OK);
    NewDataFileCopyOptions options;
    options.title = "Exported";
    ASSERT_EQ(CopyToNewDataFile(m_doc.GetDataFile(), nullptr, nullptr, exported, options), S_OK);
    for (const QString &made : {backup, archive, exported})
        EXPECT_EQ(StatOf(made).st_mode & 07777, 0600u) << made.toStdString();
}

} // namespace
