// Back Up, Restore Backup and Archive from the real main window over a data file, as a person
// uses them: back up, change an item, restore, and the item is back; archive old items and open
// the archive read-only to see them. Only message boxes and file choosers are fakes; the
// dialogs are the real ones, filled in and accepted.
#include "shell/mainwnd/BackupCommands.h"
#include "common/FakeMessagePort.h"
#include "common/PdfPages.h"
#include "common/TempProfile.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/storage/DataFile.h"
#include "editing/datafile/PasswordPromptDlg.h"
#include "exchange/backup/dialogs/ArchiveDlg.h"
#include "exchange/backup/dialogs/BackupDlg.h"
#include "exchange/backup/dialogs/RestoreSheet.h"
#include "shell/datafile/DataFileCommands.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/tray/MainFrame.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/menus/MenuEx.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>

namespace {

class BackupCommandsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        SetNowProvider([] { return CDateTime(2024, 7, 9, 8, 5); });
        m_path = m_dir.filePath("calendar.qv0");
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, "Personal Calendar", ""), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "", nullptr, false), S_OK);
        Add("Dentist", CDateTime(2024, 7, 20, 10, 0));
        Add("Spring party", CDateTime(2024, 4, 12, 19, 0)); // older than last month
        Add("Team meeting", CDateTime(2024, 7, 10, 9, 0));
        m_frame = std::make_unique<CMainFrame>(m_doc);
        m_frame->Create();
        m_frame->Restore();
        ASSERT_NE(Window(), nullptr);
    }
    void TearDown() override
    {
        delete Window();
        m_frame.reset();
        m_doc.CloseCalendarFile();
        SetNowProvider({});
    }
    void Add(const char *subject, const CDateTime &start)
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetStart(start);
        event.SetDuration(CDateSpan(0, 1, 0, 0));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    }
    // Subjects of the open file's events, sorted.
    QStringList Subjects()
    {
        QStringList out;
        CDataFile &file = m_doc.GetDataFile();
        file.EnumEvents([&](std::uint32_t id) {
            CEventItem event(id);
            if (file.LoadEvent(event) == S_OK && !event.HasFlag(CCalendarItem::FlagDeleted))
                out << event.GetSubject();
            return S_OK;
        });
        out.sort();
        return out;
    }
    // The Restore Backup wizard as a person goes through it: the last backup offered first, the
    // calendar it was made from as the destination, then Finish.
    void AcceptRestoreWizard(const QString &backup)
    {
        Commands().SetDialogRunner([this, backup](QDialog &dialog) {
            auto *sheet = dynamic_cast<CRestoreSheet *>(&dialog);
            EXPECT_NE(sheet, nullptr);
            sheet->restart();
            EXPECT_EQ(sheet->SourcePage()->PathEdit()->text(), backup);
            sheet->next();
            EXPECT_EQ(sheet->DestPage()->PathEdit()->text(), m_path);
            sheet->accept();
            return sheet->result();
        });
    }
    CMainWnd *Window() const { return m_frame->GetMainWnd(); }
    CBackupCommands &Commands() { return Window()->BackupCommands(); }
    // Restore Backup as a person reaches it: the File menu opened, its entry clicked.
    void ClickRestoreInTheFileMenu()
    {
        CMenuEx *fileMenu = Window()->TopMenu(QStringLiteral("&File"));
        ASSERT_NE(fileMenu, nullptr);
        emit fileMenu->aboutToShow();
        QAction *restore = nullptr;
        for (QAction *a : fileMenu->actions())
            if (CommandIdOf(a) == ShellCmd::RestoreBackup)
                restore = a;
        ASSERT_NE(restore, nullptr);
        ASSERT_TRUE(restore->isEnabled());
        restore->trigger();
    }

    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_path;
    CCalendarDocument m_doc;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(BackupCommandsTest, BackUpChangeAnItemRestoreAndItIsBack)
{
    const QString backup = m_dir.filePath("safe-copy.qbf");
    Commands().SetDialogRunner([&](QDialog &dialog) {
        auto *backupDlg = dynamic_cast<CBackupDlg *>(&dialog);
        EXPECT_NE(backupDlg, nullptr);
        EXPECT_EQ(backupDlg->PathEdit()->text(), m_dir.filePath("calendar-(2024-07-09-0805).qbf"));
        backupDlg->PathEdit()->setText(m_dir.filePath("safe-copy"));
        dialog.accept();
        return dialog.result();
    });
    ASSERT_TRUE(Window()->CommandState(ShellCmd::BackUp).enabled);
    Window()->RunCommand(ShellCmd::BackUp);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    ASSERT_TRUE(QFile::exists(backup));

    // The person moves the dentist and then thinks better of it.
    CDataFile &file = m_doc.GetDataFile();
    file.EnumEvents([&](std::uint32_t id) {
        CEventItem event(id);
        if (file.LoadEvent(event) == S_OK && event.GetSubject() == "Dentist") {
            event.SetSubject("Dentist (moved)");
            m_doc.StoreEvent(event, true);
        }
        return S_OK;
    });
    ASSERT_TRUE(Subjects().contains("Dentist (moved)"));

    AcceptRestoreWizard(backup);
    ASSERT_TRUE(Window()->CommandState(ShellCmd::RestoreBackup).enabled);
    Window()->RunCommand(ShellCmd::RestoreBackup);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    ASSERT_TRUE(m_doc.IsOpen());
    EXPECT_FALSE(m_doc.IsReadOnly());
    EXPECT_EQ(m_doc.GetDataFile().GetPath(), m_path);
    EXPECT_FALSE(m_doc.GetDataFile().IsBackupCopy());
    EXPECT_EQ(Subjects(), (QStringList{"Dentist", "Spring party", "Team meeting"}));
    EXPECT_EQ(Window()->windowTitle(), "Personal Calendar - Tessivo");
}

// File, Properties, Back Up...: the page's button is on for a writable calendar and makes the
// same backup as the File menu's command.
TEST_F(BackupCommandsTest, ThePropertiesPageBacksTheCalendarUp)
{
    const QString backup = m_dir.filePath("from-properties.qbf");
    int backupDialogs = 0;
    Commands().SetDialogRunner([&](QDialog &dialog) {
        auto *backupDlg = dynamic_cast<CBackupDlg *>(&dialog);
        EXPECT_NE(backupDlg, nullptr);
        if (backupDlg)
            backupDlg->PathEdit()->setText(backup);
        ++backupDialogs;
        dialog.accept();
        return dialog.result();
    });
    bool buttonOn = false;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *sheet = QApplication::activeModalWidget();
        auto *button = sheet ? sheet->findChild<QPushButton *>(QStringLiteral("backUp")) : nullptr;
        if (!button)
            return;
        driver.stop();
        buttonOn = button->isEnabled();
        sheet->grab().save(QDir(PdfPages::RenderFolder()).filePath(QStringLiteral("properties_general.png")));
        button->click();
        static_cast<QDialog *>(sheet)->reject();
    });
    driver.start();
    ASSERT_TRUE(Window()->CommandState(ShellCmd::Properties).enabled);
    Window()->RunCommand(ShellCmd::Properties);
    driver.stop();

    EXPECT_TRUE(buttonOn);
    EXPECT_EQ(backupDialogs, 1);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    ASSERT_TRUE(QFile::exists(backup));
    CDataFile copy;
    ASSERT_EQ(copy.Open(backup, true), S_OK);
    EXPECT_TRUE(copy.IsBackupCopy());
}

// A backup whose "Dentist" record was scribbled over passes the first page (which reads no
// item) and is refused when the restore reads it whole: the person is told which backup is
// damaged, and the open calendar stays open and unchanged.
TEST_F(BackupCommandsTest, ADamagedBackupIsNotRestoredAndTheCalendarStays)
{
    const QString backup = m_dir.filePath("safe-copy.qbf");
    Commands().SetDialogRunner([&](QDialog &dialog) {
        if (auto *backupDlg = dynamic_cast<CBackupDlg *>(&dialog))
            backupDlg->PathEdit()->setText(backup);
        dialog.accept();
        return dialog.result();
    });
    Window()->RunCommand(ShellCmd::BackUp);
    ASSERT_TRUE(QFile::exists(backup));
    std::uint32_t offset = 0;
    {
        CDataFile file;
        ASSERT_EQ(file.Open(backup, true), S_OK);
        ASSERT_EQ(file.Validate(), S_OK);
        file.EnumEvents([&](std::uint32_t id) {
            CEventItem event(id);
            if (file.LoadEvent(event) == S_OK && event.GetSubject() == "Dentist") {
                file.GetStorageFile().BeginReadBatch();
                file.GetStorageFile().PeekObject(id, offset);
                file.GetStorageFile().EndReadBatch();
            }
            return S_OK;
        });
    }
    ASSERT_NE(offset, 0u);
    {
        QFile raw(backup);
        ASSERT_TRUE(raw.open(QIODevice::ReadWrite));
        raw.seek(offset);
        raw.write(QByteArray(48, '\xA5'));
    }
    const auto bytes = [&] {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();

    AcceptRestoreWizard(backup);
    Window()->RunCommand(ShellCmd::RestoreBackup);
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.LastText(), "The backup \"" + backup +
                                         "\" cannot be restored. It is damaged: not everything in it can be "
                                         "read.\n\nYour calendar has not been changed.");
    ASSERT_TRUE(m_doc.IsOpen());
    EXPECT_EQ(m_doc.GetDataFile().GetPath(), m_path);
    EXPECT_EQ(Subjects(), (QStringList{"Dentist", "Spring party", "Team meeting"}));
    EXPECT_EQ(bytes(), before);
}

TEST_F(BackupCommandsTest, ArchiveOldItemsAndOpenTheArchiveReadOnly)
{
    const QString archive = m_dir.filePath("calendar_archive.qv0");
    Commands().SetDialogRunner([&](QDialog &dialog) {
        auto *archiveDlg = dynamic_cast<CArchiveDlg *>(&dialog);
        EXPECT_NE(archiveDlg, nullptr);
        EXPECT_EQ(archiveDlg->PathEdit()->text(), archive);
        dialog.accept(); // older than a month before today
        return dialog.result();
    });
    ASSERT_TRUE(Window()->CommandState(ShellCmd::Archive).enabled);
    Window()->RunCommand(ShellCmd::Archive);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(Subjects(), (QStringList{"Dentist", "Team meeting"}));

    Window()->FileCommands().OpenDataFile(archive, true);
    ASSERT_TRUE(m_doc.IsOpen());
    EXPECT_TRUE(m_doc.IsReadOnly());
    EXPECT_EQ(Subjects(), QStringList{"Spring party"});
    EXPECT_TRUE(Window()->windowTitle().startsWith("Archive : Personal Calendar"))
        << Window()->windowTitle().toStdString();
}

TEST_F(BackupCommandsTest, AReadOnlyFileCannotBeBackedUpArchivedOrRestoredOnto)
{
    m_doc.CloseCalendarFile();
    Window()->FileCommands().OpenDataFile(m_path, true);
    ASSERT_TRUE(m_doc.IsReadOnly());
    int dialogs = 0;
    Commands().SetDialogRunner([&](QDialog &) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    for (int id : {ShellCmd::BackUp, ShellCmd::Archive}) {
        m_messages.shown.clear();
        Window()->RunCommand(id);
        EXPECT_EQ(m_messages.LastText(), "You cannot modify calendar data. You are in Read-Only mode.");
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(Window()->CommandState(ShellCmd::RestoreBackup).enabled);
}

TEST_F(BackupCommandsTest, RestoreOntoAFileSomeoneElseWritesIsRefused)
{
    const QString backup = m_dir.filePath("copy.qbf");
    const QString other = m_dir.filePath("other.qv0");
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(other, "Other", ""), S_OK);
    Commands().SetDialogRunner([&](QDialog &dialog) {
        if (auto *backupDlg = dynamic_cast<CBackupDlg *>(&dialog))
            backupDlg->PathEdit()->setText(backup);
        if (auto *sheet = dynamic_cast<CRestoreSheet *>(&dialog)) {
            sheet->restart();
            sheet->next();
            sheet->DestPage()->PathEdit()->setText(other);
        }
        dialog.accept();
        return dialog.result();
    });
    Window()->RunCommand(ShellCmd::BackUp);
    ASSERT_TRUE(QFile::exists(backup));
    CDataFile writer; // another program's read-write open
    ASSERT_EQ(writer.Open(other, false), S_OK);
    Window()->RunCommand(ShellCmd::RestoreBackup);
    EXPECT_EQ(m_messages.LastText(),
              "You cannot restore backup. Someone else is connected to this data file.");
    EXPECT_TRUE(m_doc.IsOpen()) << "the person's own calendar stays open";
    writer.Close();
    CDataFile check;
    ASSERT_EQ(check.Open(other, true), S_OK);
    EXPECT_EQ(check.GetTitle(), "Other");
}

// The wizard as a person meets it: run modal from File > Restore Backup, its fields typed and
// Next and Finish pressed on its own buttons; a page that refuses is left with Cancel. However
// the restore is refused, no wizard is left behind: nothing hidden stays alive, modal, or with
// the keyboard, and the person's calendar stays open.
TEST_F(BackupCommandsTest, ARefusedRestoreLeavesNoWizardBehind)
{
    const QString backup = m_dir.filePath("safe-copy.qbf");
    const QString damaged = m_dir.filePath("damaged.qbf");
    const QString other = m_dir.filePath("other.qv0");
    const QString backupAsDataFile = m_dir.filePath("backup-copy.qv0"); // a backup under a data file's name
    Commands().SetDialogRunner([&](QDialog &dialog) {
        if (auto *backupDlg = dynamic_cast<CBackupDlg *>(&dialog))
            backupDlg->PathEdit()->setText(backup);
        dialog.accept();
        return dialog.result();
    });
    Window()->RunCommand(ShellCmd::BackUp);
    ASSERT_TRUE(QFile::exists(backup));
    ASSERT_TRUE(QFile::copy(backup, damaged));
    ASSERT_TRUE(QFile::copy(backup, backupAsDataFile));
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(other, "Other", ""), S_OK);
    // One record scribbled over: the first page (which reads no item) takes the backup, the
    // restore refuses it.
    std::uint32_t offset = 0;
    {
        CDataFile file;
        ASSERT_EQ(file.Open(damaged, true), S_OK);
        ASSERT_EQ(file.Validate(), S_OK);
        file.EnumEvents([&](std::uint32_t id) {
            CEventItem event(id);
            if (file.LoadEvent(event) == S_OK && event.GetSubject() == "Dentist") {
                file.GetStorageFile().BeginReadBatch();
                file.GetStorageFile().PeekObject(id, offset);
                file.GetStorageFile().EndReadBatch();
            }
            return S_OK;
        });
    }
    ASSERT_NE(offset, 0u);
    {
        QFile raw(damaged);
        ASSERT_TRUE(raw.open(QIODevice::ReadWrite));
        raw.seek(offset);
        raw.write(QByteArray(48, '\xA5'));
    }
    Commands().SetDialogRunner({}); // the real modal run from here on

    struct Case
    {
        const char *name;
        QString source;
        QString destination; // empty: the one offered
        bool writerOnDestination;
        int answer; // to the boxes
    };
    const Case cases[] = {
        {"damaged backup", damaged, QString(), false, MessageResult::Ok},
        {"not a backup", other, QString(), false, MessageResult::Ok},
        {"onto itself", backupAsDataFile, backupAsDataFile, false, MessageResult::Ok},
        {"someone else writes the destination", backup, other, true, MessageResult::Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.shown.clear();
        m_messages.answer = c.answer;
        CDataFile writer;
        if (c.writerOnDestination) {
            ASSERT_EQ(writer.Open(c.destination, false), S_OK);
        }
        QStringList steps;
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto *sheet = dynamic_cast<CRestoreSheet *>(QApplication::activeModalWidget());
            if (!sheet)
                return;
            QWizardPage *page = sheet->currentPage();
            if (page == sheet->SourcePage()) {
                sheet->SourcePage()->PathEdit()->setText(c.source);
                sheet->button(QWizard::NextButton)->click();
                steps << QStringLiteral("next");
            } else {
                if (!c.destination.isEmpty())
                    sheet->DestPage()->PathEdit()->setText(c.destination);
                sheet->button(QWizard::FinishButton)->click();
                steps << QStringLiteral("finish");
            }
            if (sheet->isVisible() && sheet->currentPage() == page) { // the page refused
                sheet->button(QWizard::CancelButton)->click();
                steps << QStringLiteral("cancel");
            }
        });
        driver.start();
        ClickRestoreInTheFileMenu();
        driver.stop();
        QCoreApplication::processEvents();
        writer.Close();

        EXPECT_FALSE(m_messages.shown.isEmpty()) << steps.join(' ').toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (dynamic_cast<CRestoreSheet *>(w))
                ADD_FAILURE() << "a Restore Backup wizard is still alive, visible " << w->isVisible() << ", modal "
                              << w->isModal() << " after " << steps.join(' ').toStdString();
        ASSERT_TRUE(m_doc.IsOpen());
        EXPECT_EQ(m_doc.GetDataFile().GetPath(), m_path);
    }
}

// A backup of a password-protected calendar, restored while another calendar is open: the
// open calendar's key does not fit, so the restore asks for the backup's password once the
// wizard is through. The person first types a wrong one, then cancels. Nothing of the wizard
// is left behind, the open calendar stays open and unchanged, and no file changed or was left.
TEST_F(BackupCommandsTest, ACancelledBackupPasswordLeavesNoWizardAndChangesNothing)
{
    const QString locked = m_dir.filePath("locked.qv0");
    const QString backup = m_dir.filePath("locked-copy.qbf");
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(locked, "Locked Calendar", "open sesame"), S_OK);
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(locked, "open sesame", nullptr, false), S_OK);
    Add("Notary", CDateTime(2024, 7, 22, 11, 0));
    Commands().SetDialogRunner([&](QDialog &dialog) {
        if (auto *backupDlg = dynamic_cast<CBackupDlg *>(&dialog))
            backupDlg->PathEdit()->setText(backup);
        dialog.accept();
        return dialog.result();
    });
    Window()->RunCommand(ShellCmd::BackUp);
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    {
        CDataFile check;
        ASSERT_EQ(check.Open(backup, true), S_OK);
        ASSERT_TRUE(check.IsBackupCopy());
        ASSERT_TRUE(check.GetStorageFile().NeedsKey());
    }
    // The person goes back to the everyday calendar.
    ASSERT_EQ(Window()->FileCommands().OpenDataFile(m_path, false), S_OK);
    ASSERT_EQ(m_doc.GetDataFile().GetPath(), m_path);
    Commands().SetDialogRunner({}); // the real modal runs from here on

    const auto bytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files, QDir::Name);
    std::map<QString, QByteArray> before;
    for (const QString &name : files)
        if (name != "calendar.qv0") // the open calendar: its subjects are compared below
            before[name] = bytes(m_dir.filePath(name));

    QStringList steps;
    int prompts = 0;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *sheet = dynamic_cast<CRestoreSheet *>(modal)) {
            if (sheet->currentPage() == sheet->SourcePage()) {
                sheet->SourcePage()->PathEdit()->setText(backup);
                sheet->button(QWizard::NextButton)->click();
                steps << QStringLiteral("next");
            } else {
                steps << QStringLiteral("finish to ") + sheet->DestPage()->PathEdit()->text();
                sheet->button(QWizard::FinishButton)->click();
            }
        } else if (auto *prompt = dynamic_cast<CPasswordPromptDlg *>(modal)) {
            auto *edit = prompt->findChild<QLineEdit *>(QStringLiteral("password"));
            ASSERT_NE(edit, nullptr);
            if (prompts++ == 0) {
                edit->setText(QStringLiteral("open says me"));
                prompt->accept();
                steps << (prompt->isVisible() ? QStringLiteral("wrong password refused")
                                              : QStringLiteral("wrong password taken"));
            } else {
                prompt->reject();
                steps << QStringLiteral("cancel");
            }
        }
    });
    driver.start();
    ClickRestoreInTheFileMenu();
    driver.stop();
    QCoreApplication::processEvents();

    EXPECT_EQ(steps, (QStringList{"next", "finish to " + locked, "wrong password refused", "cancel"}));
    EXPECT_EQ(prompts, 2);
    // The wrong password was told; the cancel itself is the person's choice and says nothing.
    ASSERT_EQ(m_messages.shown.size(), 1) << m_messages.LastText().toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (dynamic_cast<CRestoreSheet *>(w) || dynamic_cast<CPasswordPromptDlg *>(w))
            ADD_FAILURE() << w->metaObject()->className() << " is still alive, visible " << w->isVisible();
    }
    ASSERT_TRUE(m_doc.IsOpen());
    EXPECT_EQ(m_doc.GetDataFile().GetPath(), m_path);
    EXPECT_FALSE(m_doc.IsReadOnly());
    EXPECT_EQ(Subjects(), (QStringList{"Dentist", "Spring party", "Team meeting"}));
    EXPECT_EQ(Window()->windowTitle(), "Personal Calendar - Tessivo");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files, QDir::Name), files) << "no file came or went";
    for (const auto &[name, content] : before)
        EXPECT_EQ(bytes(m_dir.filePath(name)), content) << name.toStdString();
}

} // namespace
