// The names backup proposes and the rules typed targets must pass, including other spellings
// of the open data file.
#include "exchange/backup/BackupPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each row pins one rule of the proposed name: the folder of the last backup if there is one, else
// the data file's folder, then the data file's name without its final extension and
// "-(year-month-day-hourminute).qbf". For example, "my.cal.qv0" loses only ".qv0", so it becomes
// "my.cal-(2024-03-04-0506).qbf".
TEST(BackupPathsTest, ProposesADateStampedNameBesideTheLastBackup)
{
    struct Case
    {
        const char *dataFile;
        // An empty string stands for no earlier backup, so the data file's own folder is used.
        const char *lastBackup;
        // Every stamp field is zero-padded: 0:05 gives "0005", and 5:06 gives "0506".
        CDateTime now;
        const char *expected;
    } cases[] = {
        // First backup: beside the data file.
        {"/home/ann/Cal/home.qv0", "", CDateTime(2008, 9, 18, 9, 30),
         "/home/ann/Cal/home-(2008-09-18-0930).qbf"},
        // After a backup elsewhere: in that folder, under the data file's name.
        {"/home/ann/Cal/home.qv0", "/media/safe/x.qbf", CDateTime(2009, 1, 2, 0, 5),
         "/media/safe/home-(2009-01-02-0005).qbf"},
        // Names without an extension, and a dot only in a folder name.
        {"/home/ann/Cal/home", "", CDateTime(2024, 12, 31, 23, 59),
         "/home/ann/Cal/home-(2024-12-31-2359).qbf"},
        {"/home/ann.b/Cal/home", "", CDateTime(2024, 3, 4, 5, 6),
         "/home/ann.b/Cal/home-(2024-03-04-0506).qbf"},
        {"/home/ann/Cal/my.cal.qv0", "/media/safe/x.qbf", CDateTime(2024, 3, 4, 5, 6),
         "/media/safe/my.cal-(2024-03-04-0506).qbf"},
    };
    // The message names the data file and the last backup, so a failing row can be told apart from
    // the others.
    for (const Case &c : cases)
        EXPECT_EQ(CBackupPaths::ProposeBackupName(c.dataFile, c.lastBackup, c.now), QString(c.expected))
            << c.dataFile << " after " << c.lastBackup;
}

// Blanks around the typed text are trimmed. The extension is added unless the name already ends
// with it in any letter case, so "save.bak" becomes "save.bak.qbf". A bare folder or a name that
// is only the extension gives NeedFileName.
TEST(BackupPathsTest, CompletesTypedNamesWithTheExtension)
{
    struct Case
    {
        const char *typed;
        const char *extension;
        CBackupPaths::Check check;
        const char *path;
    } cases[] = {
        {"/safe/today", "qbf", CBackupPaths::Check::Ok, "/safe/today.qbf"},
        {"  /safe/save.bak ", "qbf", CBackupPaths::Check::Ok, "/safe/save.bak.qbf"},
        {"/safe/old.QBF", "qbf", CBackupPaths::Check::Ok, "/safe/old.QBF"},
        {"/safe/cal.Qv0", "qv0", CBackupPaths::Check::Ok, "/safe/cal.Qv0"},
        {"/safe/cal", "qv0", CBackupPaths::Check::Ok, "/safe/cal.qv0"},
        {"", "qbf", CBackupPaths::Check::NeedFileName, ""},
        {"   ", "qbf", CBackupPaths::Check::NeedFileName, ""},
        {"/safe/", "qbf", CBackupPaths::Check::NeedFileName, "/safe/"},
        {"/safe/.qbf", "qbf", CBackupPaths::Check::NeedFileName, "/safe/.qbf"},
    };
    for (const Case &c : cases) {
        QString path;
        EXPECT_EQ(CBackupPaths::CompleteFileName(c.typed, c.extension, path), c.check) << c.typed;
        // The path is compared only for accepted rows; the paths listed for refused rows are not
        // checked.
        if (c.check == CBackupPaths::Check::Ok) {
            EXPECT_EQ(path, QString(c.path)) << c.typed;
        }
    }
}

// The comparison must see through ".", doubled slashes, a link to the file and a link to its
// folder. The extension is added before the paths are compared.
TEST(BackupPathsTest, TheOpenFileUnderAnotherSpellingIsRefusedAsATarget)
{
    QTemporaryDir dir;
    const QString open = dir.filePath("calendar.qv0");
    QFile file(open);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // On Unix, QFile::link makes a symbolic link; the next line links the whole folder, so
    // "again/calendar" reaches the open file once ".qv0" is added.
    ASSERT_TRUE(QFile::link(open, dir.filePath("link.qv0")));
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("again")));
    const QString spellings[] = {
        open,
        dir.path() + "/./calendar.qv0",
        dir.filePath("link.qv0"),
        dir.filePath("again/calendar"), // the extension is added first
        dir.path() + "//calendar.qv0",
    };
    for (const QString &typed : spellings) {
        QString path;
        EXPECT_EQ(CBackupPaths::CheckTarget(typed, "qv0", open, path), CBackupPaths::Check::SameAsOpenFile)
            << typed.toStdString();
    }
    QString path;
    // A target that does not exist yet is accepted and still gets the extension.
    EXPECT_EQ(CBackupPaths::CheckTarget(dir.filePath("other"), "qv0", open, path), CBackupPaths::Check::Ok);
    EXPECT_EQ(path, dir.filePath("other.qv0"));
}

TEST(BackupPathsTest, RestoreDestinationIsADataFileOtherThanTheBackup)
{
    QTemporaryDir dir;
    const QString backup = dir.filePath("home-(2024-01-01-1200).qbf");
    QFile file(backup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString path;
    // A restore destination is always completed with "qv0", whatever the backup's extension is.
    EXPECT_EQ(CBackupPaths::CheckRestoreDestination(dir.filePath("home"), backup, path),
              CBackupPaths::Check::Ok);
    EXPECT_EQ(path, dir.filePath("home.qv0"));
    EXPECT_EQ(CBackupPaths::CheckRestoreDestination(dir.filePath("home.QV0"), backup, path),
              CBackupPaths::Check::Ok);
    EXPECT_EQ(path, dir.filePath("home.QV0"));
    // The backup itself, typed with its own extension, would become "<backup>.qv0": a
    // different file. Through a link named as a data file it is the same file.
    ASSERT_TRUE(QFile::link(backup, dir.filePath("same.qv0")));
    // The link resolves to the backup itself, so the restore would read and write one file.
    EXPECT_EQ(CBackupPaths::CheckRestoreDestination(dir.filePath("same.qv0"), backup, path),
              CBackupPaths::Check::SameAsSource);
    // QDir::filePath returns an absolute path unchanged, so this passes "/", which names no file.
    EXPECT_EQ(CBackupPaths::CheckRestoreDestination(dir.filePath("/"), backup, path),
              CBackupPaths::Check::NeedFileName);
}

TEST(BackupPathsTest, DefaultArchiveAndFileKey)
{
    // "_archive" goes before the extension, and "qv0" is added when the name has none; a dot in a
    // folder name is not taken as an extension.
    EXPECT_EQ(CBackupPaths::DefaultArchivePath("/home/ann/calendar.qv0"), "/home/ann/calendar_archive.qv0");
    EXPECT_EQ(CBackupPaths::DefaultArchivePath("/home/ann.b/calendar"), "/home/ann.b/calendar_archive.qv0");
    // 1.0 is 0x3FF0000000000000: low half 0, high half 3ff00000.
    EXPECT_EQ(CBackupPaths::FileKey(CDateTime(1.0)), "03ff00000");
}

} // namespace
