// The Back Up and Archive dialogs and the Restore Backup wizard: what they propose, what they
// refuse and with which message, the file chooser's answer; with renders to look at.
#include "BusyCalendar.h"
#include "common/FakeMessagePort.h"
#include "common/TempProfile.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/system/Profile.h"
#include "exchange/backup/BackupOperation.h"
#include "exchange/backup/BackupPaths.h"
#include "exchange/backup/dialogs/ArchiveDlg.h"
#include "exchange/backup/dialogs/BackupDlg.h"
#include "exchange/backup/dialogs/BackupFileChooser.h"
#include "exchange/backup/dialogs/RestoreSheet.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Shows the widget and lets pending events run so it is laid out and painted before the grab, then
// saves the picture as renders/<name>.png beside the test executable, creating the folder when it
// is missing.
void Render(QWidget &widget, const QString &name)
{
    widget.show();
    QCoreApplication::processEvents();
    QDir dir(QCoreApplication::applicationDirPath());
    dir.mkpath("renders");
    widget.grab().toImage().save(dir.filePath("renders/" + name + ".png"));
}

// Each test gets a fresh profile, a message port that records what would be shown and answers for
// the person, a temporary folder, and a nine-item busy calendar named home.qv0 with an empty
// password, opened in the document.
class BackupDialogsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The clock is pinned so every proposed name and date below is fixed: the backup name
        // carries 2024-07-09-0805 and the archive cut-off falls a month earlier, on 2024-06-09.
        SetNowProvider([] { return CDateTime(2024, 7, 9, 8, 5); });
        m_path = m_dir.filePath("home.qv0");
        ASSERT_EQ(BusyCalendar::Create(m_path, "", 9), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "", nullptr, false), S_OK);
    }
    void TearDown() override
    {
        m_doc.CloseCalendarFile();
        // The file chooser and the clock are put back to their defaults so that no later test
        // meets the browse test's chooser, whose lambda holds references to that test's locals.
        CBackupFileChooser::SetChooser({});
        SetNowProvider({});
    }
    QString Key() { return CBackupPaths::FileKey(m_doc.GetDataFile().GetCreationTime()); }

    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_path;
    CCalendarDocument m_doc;
};

// The proposed backup path is the open file's folder and base name with the pinned time in
// brackets and the qbf suffix: home.qv0 at 08:05 on 2024-07-09 gives home-(2024-07-09-0805).qbf.
TEST_F(BackupDialogsTest, BackUpProposesANameAndRefusesTheOpenFile)
{
    CBackupDlg dialog(m_doc.GetDataFile(), {});
    EXPECT_EQ(dialog.PathEdit()->text(), m_dir.filePath("home-(2024-07-09-0805).qbf"));
    Render(dialog, "backup-dialog");

    struct Case
    {
        QString typed;
        QString message; // empty: accepted
    } cases[] = {
        {"", "Please enter a file name."},
        {m_dir.path() + "/", "Please enter a file name."},
        // The open file under a backup's name (a link), also spelled with "./".
        {m_dir.filePath("link.qbf"), "Please enter another file name."},
        {m_dir.path() + "/./link", "Please enter another file name."},
        {m_dir.filePath("missing-folder/x.qbf"), "any error"},
    };
    // The link is made only now, after the table is built, and it points at the open calendar;
    // both "link.qbf" and "./link" (which gains the .qbf suffix) therefore resolve to that file
    // and must be refused.
    ASSERT_TRUE(QFile::link(m_path, m_dir.filePath("link.qbf")));
    for (const Case &c : cases) {
        m_messages.shown.clear();
        // A refused accept leaves the result as it was, so the result is set to Rejected before
        // each try; otherwise an earlier state could hide a wrongful acceptance.
        dialog.setResult(QDialog::Rejected);
        dialog.PathEdit()->setText(c.typed);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << c.typed.toStdString();
        ASSERT_EQ(m_messages.shown.size(), 1) << c.typed.toStdString();
        // For the missing folder only the fact that exactly one message was shown is checked; its
        // wording comes from the failed write and is not fixed here.
        if (c.message != "any error") {
            // The refusal of the open file says which file and why.
            EXPECT_TRUE(m_messages.LastText().startsWith(c.message)) << m_messages.LastText().toStdString();
            if (c.message == "Please enter another file name.")
                EXPECT_TRUE(m_messages.LastText().contains("is the data file that is open now"));
        }
    }
    // A name typed without a suffix is accepted and gains .qbf, so "today" becomes today.qbf.
    dialog.PathEdit()->setText(m_dir.filePath("today"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetPath(), m_dir.filePath("today.qbf"));
}

TEST_F(BackupDialogsTest, BrowseStartsFromTheTypedPathAndFillsTheChoice)
{
    CBackupDlg dialog(m_doc.GetDataFile(), {});
    CBackupFileChooser::Request asked;
    // The chooser is replaced by a lambda that records the request and answers with a fixed path;
    // returning true is what makes the dialog write that path into its edit.
    CBackupFileChooser::SetChooser([&](QWidget *, const CBackupFileChooser::Request &request, QString &path) {
        asked = request;
        path = "/media/safe/chosen.qbf";
        return true;
    });
    dialog.BrowseButton()->click();
    EXPECT_EQ(asked.title, "Backup");
    EXPECT_EQ(asked.startFolder, m_dir.path());
    // The start folder and start name are the proposed path split in two, not the open file's own
    // name.
    EXPECT_EQ(asked.startName, "home-(2024-07-09-0805).qbf");
    EXPECT_EQ(asked.defaultSuffix, "qbf");
    EXPECT_EQ(dialog.PathEdit()->text(), "/media/safe/chosen.qbf");
}

// With no remembered run, the dialog proposes the open file's base name with _archive.qv0 in the
// same folder, a cut-off one month before the pinned clock, and leaves locked items out.
TEST_F(BackupDialogsTest, ArchiveStartsFromTheRememberedRunOrADefault)
{
    {
        CArchiveDlg dialog(m_doc);
        EXPECT_EQ(dialog.PathEdit()->text(), m_dir.filePath("home_archive.qv0"));
        CDateTime cutOff;
        ASSERT_TRUE(dialog.DatePicker()->GetDateTime(cutOff));
        EXPECT_EQ(cutOff.DatePart(), CDateTime(2024, 6, 9));
        EXPECT_FALSE(dialog.LockedBox()->isChecked());
        Render(dialog, "archive-dialog");
        // The path climbs out of the folder and back in by its own name, so it ends at home; once
        // .qv0 is added, that is the open calendar, and the dialog refuses it.
        dialog.PathEdit()->setText(m_dir.path() + "/../" + QDir(m_dir.path()).dirName() + "/home");
        dialog.accept();
        EXPECT_TRUE(m_messages.LastText().startsWith("Please enter another file name.\n\n"))
            << m_messages.LastText().toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        dialog.PathEdit()->setText(m_dir.filePath("old"));
        dialog.LockedBox()->setChecked(true);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetPath(), m_dir.filePath("old.qv0"));
        EXPECT_TRUE(dialog.GetArchiveLocked());
        // The run happens inside the block so that this dialog is gone before the next one reads
        // what the run remembered.
        ASSERT_EQ(dialog.DoArchive(), S_OK);
    }
    // The next run starts where this one left off.
    CArchiveDlg dialog(m_doc);
    // The second dialog proposes the path and the locked-items choice of the run that was just
    // made, not the defaults.
    EXPECT_EQ(dialog.PathEdit()->text(), m_dir.filePath("old.qv0"));
    EXPECT_TRUE(dialog.LockedBox()->isChecked());
    // A month back from 31 March is the last day of February.
    EXPECT_EQ(CArchiveDlg::InitialCutOff({}, CDateTime(2024, 3, 31, 10, 0)), CDateTime(2024, 2, 29));
}

TEST_F(BackupDialogsTest, RestoreWizardTakesOnlyABackupAndNeverOntoItself)
{
    const QString backup = m_dir.filePath("home.qbf");
    // The backup is made first so that the wizard has a last backup to propose and, on the
    // destination page, knows the file it was taken from.
    ASSERT_EQ(CBackupOperation::BackupDataFile(backup, m_doc.GetDataFile(), {}, GetNow()), S_OK);
    CRestoreSheet sheet;
    sheet.restart();
    EXPECT_EQ(sheet.SourcePage()->PathEdit()->text(), backup); // the last backup made
    Render(sheet, "restore-source-page");

    // A normal data file is not a backup.
    sheet.SourcePage()->PathEdit()->setText(m_path);
    // When the source page's check fails, next() stays on the page, and exactly one message is
    // shown.
    sheet.next();
    EXPECT_EQ(sheet.currentPage(), sheet.SourcePage());
    EXPECT_EQ(m_messages.shown.size(), 1);
    sheet.SourcePage()->PathEdit()->setText(m_dir.filePath("nothing.qbf"));
    sheet.next();
    EXPECT_EQ(m_messages.LastText(), "Please enter a file name.");

    sheet.SourcePage()->PathEdit()->setText(backup);
    sheet.next();
    ASSERT_EQ(sheet.currentPage(), sheet.DestPage());
    EXPECT_EQ(sheet.DestPage()->PathEdit()->text(), m_path); // where it was backed up from
    Render(sheet, "restore-destination-page");
    m_messages.shown.clear();
    // The link points at the backup itself; "alias" gains .qv0 and then resolves to the source, so
    // the page refuses to restore the file onto itself.
    ASSERT_TRUE(QFile::link(backup, m_dir.filePath("alias.qv0")));
    sheet.DestPage()->PathEdit()->setText(m_dir.filePath("alias"));
    EXPECT_FALSE(sheet.DestPage()->validatePage());
    EXPECT_EQ(m_messages.LastText(), "You cannot restore a file to itself.");
    sheet.DestPage()->PathEdit()->setText(m_dir.filePath("Restored"));
    EXPECT_TRUE(sheet.DestPage()->validatePage());
    EXPECT_EQ(sheet.GetDestinationPath(), m_dir.filePath("Restored.qv0"));
}

// Back Up over a file that is there says what the file is and replaces it only on Yes.
TEST_F(BackupDialogsTest, BackUpSaysWhatAFileIsBeforeReplacingIt)
{
    // Three files that already exist under backup names: plain text, a real backup, and a fresh
    // data file that carries the .qbf suffix. Each needs a different description in the question.
    const QString notes = m_dir.filePath("notes.qbf");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("my notes\n");
    }
    const QString backup = m_dir.filePath("earlier.qbf");
    ASSERT_EQ(CBackupOperation::BackupDataFile(backup, m_doc.GetDataFile(), {}, GetNow()), S_OK);
    const QString calendar = m_dir.filePath("work.qbf");
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(calendar, "Work", ""), S_OK);
    const struct
    {
        QString path;
        QString says;
    } cases[] = {
        {notes, QStringLiteral("'%1' already exists. It is not a Tessivo file.").arg(notes)},
        {backup, QStringLiteral("'%1' is a backup of ").arg(backup)},
        {calendar, QStringLiteral("'%1' is the calendar \"Work\" itself, not a backup of it.").arg(calendar)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile before(c.path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray held = before.readAll();
        before.close();
        CBackupDlg dialog(m_doc.GetDataFile(), {});
        dialog.PathEdit()->setText(c.path);
        m_messages.shown.clear();
        // The first accept is answered No, so the dialog stays rejected; the second is answered
        // Yes and is accepted.
        m_messages.answer = MessageResult::No;
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_TRUE(m_messages.LastText().startsWith(c.says)) << m_messages.LastText().toStdString();
        EXPECT_TRUE(m_messages.LastText().endsWith(
            "\n\nDo you want to replace it with the backup? What it holds now will be lost."));
        EXPECT_EQ(m_messages.shown[0].buttons, MessageButtons::YesNo);
        m_messages.answer = MessageResult::Yes;
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        QFile after(c.path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        // The bytes are compared after the Yes, which shows that accepting only approves the
        // replacement and that the file is written only when the backup runs.
        EXPECT_EQ(after.readAll(), held); // nothing is written before the backup runs
    }
    // A new name asks nothing.
    m_messages.shown.clear();
    // A path where nothing exists yet is accepted at once, and no message is shown.
    CBackupDlg fresh(m_doc.GetDataFile(), {});
    fresh.PathEdit()->setText(m_dir.filePath("new.qbf"));
    fresh.accept();
    EXPECT_EQ(fresh.result(), QDialog::Accepted);
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

// Archiving into a file that is no data file names the file and what it is, and replaces it
// with a new archive only on Yes; an archive that is there takes the items without a question.
TEST_F(BackupDialogsTest, ArchiveIntoAFileThatIsNoDataFileAsksToReplaceIt)
{
    // A text file that carries the data file's suffix, so only its content shows that it is no
    // data file.
    const QString todo = m_dir.filePath("todo.qv0");
    {
        QFile file(todo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("buy milk\n");
    }
    {
        CArchiveDlg dialog(m_doc);
        dialog.PathEdit()->setText(todo);
        m_messages.answer = MessageResult::No;
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_EQ(m_messages.LastText(),
                  QStringLiteral("'%1' is not a Tessivo data file, so items cannot be archived into it.\n\n"
                                 "Do you want to replace it with a new archive? What it holds now will be lost.")
                      .arg(todo));
        QFile kept(todo);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "buy milk\n");

        // After Yes, the run replaces the text with a new archive, whose title begins with
        // "Archive : ", as the check below shows.
        m_messages.answer = MessageResult::Yes;
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(dialog.DoArchive(), S_OK);
    }
    CDataFile archive;
    ASSERT_EQ(archive.Open(todo, true), S_OK);
    EXPECT_TRUE(archive.GetTitle().startsWith("Archive : "));
    archive.Close();

    // Now an archive: the next run adds to it without asking.
    m_messages.shown.clear();
    // The same path now holds a data file, so the next dialog accepts it without asking, and the
    // run adds to the archive.
    CArchiveDlg again(m_doc);
    again.PathEdit()->setText(todo);
    again.accept();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(again.DoArchive(), S_OK);
}

} // namespace
