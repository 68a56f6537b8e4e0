// Back Up, Restore Backup and Archive from the real main window over a data file, as a person
// uses them: back up, change an item, restore, and the item is back; archive old items and open
// the archive read-only to see them. Only message boxes and file choosers are fakes; the
// dialogs are the real ones, filled in and accepted.
#include "shell/mainwnd/BackupCommands.h"
#include "common/FakeMessagePort.h"
#include "common/PdfPages.h"
#include "common/SpoiledRecords.h"
#include "common/TempProfile.h"
#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/lists/ItemTypeList.h"
#include "core/storage/DataFile.h"
#include "core/storage/FixedObjectStore.h"
#include "core/system/Profile.h"
#include "editing/datafile/PasswordPromptDlg.h"
#include "exchange/backup/dialogs/ArchiveDlg.h"
#include "exchange/backup/dialogs/BackupDlg.h"
#include "exchange/backup/dialogs/RestoreSheet.h"
#include "exchange/wizard/IEBrowseFilePage.h"
#include "exchange/wizard/IEFileTypePage.h"
#include "exchange/wizard/IESheet.h"
#include "exchange/wizard/IEStartPage.h"
#include "shell/datafile/DataFileCommands.h"
#include "shell/mainwnd/ImportExportCommand.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/tray/MainFrame.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/menus/MenuEx.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>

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

// A calendar some of whose records took damage is backed up with everything it still holds: one
// message names the backup and the items left out, by the dates their records still tell, and
// the backup restores to a calendar with the rest.
TEST_F(BackupCommandsTest, ADamagedCalendarIsBackedUpWithAllItStillHolds)
{
    std::vector<std::uint32_t> spoiled;
    CDataFile &file = m_doc.GetDataFile();
    file.EnumEvents([&](std::uint32_t id) {
        CEventItem event(id);
        if (file.LoadEvent(event) == S_OK && event.GetSubject() == "Team meeting")
            spoiled.push_back(id);
        return S_OK;
    });
    ASSERT_EQ(spoiled.size(), 1u);
    SpoilRecords(m_doc, spoiled);
    ASSERT_EQ(Subjects(), (QStringList{"Dentist", "Spring party"}));
    m_messages.shown.clear();

    const QString backup = m_dir.filePath("safe-copy.qbf");
    Commands().SetDialogRunner([&](QDialog &dialog) {
        static_cast<CBackupDlg &>(dialog).PathEdit()->setText(backup);
        dialog.accept();
        return dialog.result();
    });
    Window()->RunCommand(ShellCmd::BackUp);
    ASSERT_TRUE(QFile::exists(backup));
    ASSERT_EQ(m_messages.shown.size(), 1) << m_messages.LastText().toStdString();
    const CDateTime meeting(2024, 7, 10, 9, 0);
    EXPECT_EQ(
        m_messages.LastText().toStdString(),
        ("The backup '" + backup +
         "' holds everything of the calendar that could be read. 1 of its events and tasks could not be "
         "read and was left out: the event of " +
         FormatShortDate(meeting) + " at " + FormatTime(meeting) +
         ".\n\nKeep your earlier backups: they may still hold what was left out.")
            .toStdString());
    EXPECT_EQ(m_messages.shown.last().icon, MessageIcon::Warning);

    // Restored in the calendar's place, it is the calendar with what could be read.
    m_messages.shown.clear();
    AcceptRestoreWizard(backup);
    Window()->RunCommand(ShellCmd::RestoreBackup);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    ASSERT_TRUE(m_doc.IsOpen());
    EXPECT_EQ(m_doc.GetDataFile().GetPath(), m_path);
    EXPECT_EQ(Subjects(), (QStringList{"Dentist", "Spring party"}));
}

// A backup that finds no room on the disk names the file it was making, and leaves nothing
// under that name nor in the settings.
TEST_F(BackupCommandsTest, ABackupThatFindsNoRoomNamesTheFile)
{
    for (int i = 0; i < 40; ++i) {
        CEventItem event;
        event.SetSubject(QStringLiteral("Long notes %1").arg(i));
        event.SetNotes(QString(6000, u'n'));
        event.SetStart(CDateTime(2024, 8, 1, 9, 0));
        event.SetDuration(CDateSpan(0, 1, 0, 0));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    }
    const QString backup = m_dir.filePath("safe-copy.qbf");
    Commands().SetDialogRunner([&](QDialog &dialog) {
        static_cast<CBackupDlg &>(dialog).PathEdit()->setText(backup);
        dialog.accept();
        return dialog.result();
    });
    // Files may grow no further than half the calendar: the backup finds no room.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = rlim_t(QFileInfo(m_path).size() / 2);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Window()->RunCommand(ShellCmd::BackUp);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.LastText(), QStringLiteral("Back Up to '%1' did not finish.\n\n"
                                                    "There is not enough space on the disk.")
                                         .arg(QDir::toNativeSeparators(backup)));
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_TRUE(GetProfileString(QStringLiteral("Backup"), QStringLiteral("L")).isEmpty());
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

    Window()->FileCommands().OpenDataFile(archive, true, true);
    ASSERT_TRUE(m_doc.IsOpen());
    EXPECT_TRUE(m_doc.IsReadOnly());
    EXPECT_EQ(Subjects(), QStringList{"Spring party"});
    EXPECT_TRUE(Window()->windowTitle().startsWith("Archive : Personal Calendar"))
        << Window()->windowTitle().toStdString();
}

TEST_F(BackupCommandsTest, AReadOnlyFileCannotBeBackedUpArchivedOrRestoredOnto)
{
    m_doc.CloseCalendarFile();
    Window()->FileCommands().OpenDataFile(m_path, true, true);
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
                ADD_FAILURE() << "a Restore Backup wizard is still alive, visible " << w->isVisible()
                              << ", modal " << w->isModal() << " after " << steps.join(' ').toStdString();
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
    ASSERT_EQ(Window()->FileCommands().OpenDataFile(m_path, false, false), S_OK);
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

// Archive as a person runs it from the File menu: the dialog accepted with the cut-off it is
// given (the remembered path and "Archive locked items" as they stand).
class ArchiveCommandTest : public BackupCommandsTest
{
  protected:
    QString Archive() const { return m_dir.filePath("calendar_archive.qv0"); }
    void RunArchive(const CDateTime &cutOff = CDateTime(), const QString &path = QString())
    {
        Commands().SetDialogRunner([&](QDialog &dialog) {
            auto *archiveDlg = dynamic_cast<CArchiveDlg *>(&dialog);
            EXPECT_NE(archiveDlg, nullptr);
            if (archiveDlg && cutOff.IsValid() && cutOff.Value() != 0.0)
                archiveDlg->DatePicker()->SetDateTime(cutOff);
            if (archiveDlg && !path.isEmpty())
                archiveDlg->PathEdit()->setText(path);
            dialog.accept();
            return dialog.result();
        });
        Window()->RunCommand(ShellCmd::Archive);
    }
    // The events of a data file by subject, as the file holds them (deleted-marked ones left out).
    static QMap<QString, CEventItem> EventsOf(CDataFile &file)
    {
        QMap<QString, CEventItem> events;
        file.EnumEvents([&](std::uint32_t id) {
            CEventItem event(id);
            if (file.LoadEvent(event) == S_OK && !event.HasFlag(CCalendarItem::FlagDeleted))
                events.insert(event.GetSubject(), event);
            return S_OK;
        });
        return events;
    }
    static QMap<QString, CEventItem> EventsIn(const QString &path, const QString &password = QString())
    {
        CDataFile file;
        if (file.Open(path, true) != S_OK || file.Validate() != S_OK)
            return {};
        if (file.GetPasswordState() == CDataFile::PasswordRequired && file.CheckPassword(password) != S_OK)
            return {};
        return EventsOf(file);
    }
    static QByteArray Bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// A finished weekly course whose 23 November session was moved to 11 January: on 15 December an
// archive of what is older than 10 December leaves the course, with the January session and its
// reminder, in the calendar; the party of April goes.
TEST_F(ArchiveCommandTest, ASeriesStaysWhileAMovedOccurrenceEndsAfterTheCutOff)
{
    SetNowProvider([] { return CDateTime(2024, 12, 15, 9, 0); });
    CEventItem course;
    course.SetSubject("Pottery course");
    course.SetStart(CDateTime(2024, 10, 5, 10, 0));
    course.SetDuration(CDateSpan(0, 2, 0, 0));
    course.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Saturday | Recur::HasEndDate, 1, 0,
                         CDateTime(2024, 10, 5, 10, 0), CDateTime(2024, 11, 30));
    course.SetReminder(true, CDateSpan(0, 0, 30, 0));
    const CDateTime session(2024, 11, 23, 10, 0);
    const CDateTime january(2025, 1, 11, 10, 0);
    course.GetException(session, true)->newStart = january;
    ASSERT_EQ(m_doc.StoreEvent(course, true), S_OK);

    RunArchive(CDateTime(2024, 12, 10));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    const QMap<QString, CEventItem> kept = EventsOf(m_doc.GetDataFile());
    ASSERT_TRUE(kept.contains("Pottery course")) << QStringList(kept.keys()).join(", ").toStdString();
    EXPECT_FALSE(kept.contains("Spring party"));
    CEventItem stays = kept["Pottery course"];
    const CRecurrenceException *moved = stays.GetException(session, false);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->newStart, january);
    EXPECT_TRUE(stays.HasFlag(CCalendarItem::FlagReminder));
    const QMap<QString, CEventItem> archived = EventsIn(Archive());
    EXPECT_TRUE(archived.contains("Spring party"));
    EXPECT_FALSE(archived.contains("Pottery course"));
}

// Names typed without a folder, with the program started from another folder: Back Up and
// Archive make their files in the folder their dialog shows (the last backup's, the archive's,
// else the calendar's) and remember them whole, so that Restore offers the very file; and a
// restore destination typed the same way goes beside the calendar it replaces.
TEST_F(ArchiveCommandTest, ANameWithoutAFolderGoesInTheFolderTheDialogShows)
{
    QTemporaryDir startedFrom;
    const QString workingFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startedFrom.path()));
    struct BackToWorkingFolder
    {
        QString path;
        ~BackToWorkingFolder() { QDir::setCurrent(path); }
    } back{workingFolder};
    const auto backUp = [&](const QString &typed, const QString &shownFolder) {
        Commands().SetDialogRunner([&](QDialog &dialog) {
            auto &backupDlg = static_cast<CBackupDlg &>(dialog);
            EXPECT_EQ(QFileInfo(backupDlg.PathEdit()->text()).absolutePath(), shownFolder);
            backupDlg.PathEdit()->setText(typed);
            dialog.accept();
            return dialog.result();
        });
        Window()->RunCommand(ShellCmd::BackUp);
    };
    const QString key = QStringLiteral("Backup");

    backUp(QStringLiteral("nightly"), m_dir.path());
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_TRUE(QFile::exists(m_dir.filePath("nightly.qbf")));
    EXPECT_TRUE(QDir(startedFrom.path()).isEmpty());
    EXPECT_EQ(GetProfileString(key, QStringLiteral("L")), m_dir.filePath("nightly.qbf"));

    // After a backup elsewhere the dialog shows that folder, and a bare name goes there.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("safe"));
    backUp(m_dir.filePath("safe/first"), m_dir.path());
    backUp(QStringLiteral("second"), m_dir.filePath("safe"));
    EXPECT_TRUE(QFile::exists(m_dir.filePath("safe/second.qbf")));
    EXPECT_EQ(GetProfileString(key, QStringLiteral("L")), m_dir.filePath("safe/second.qbf"));

    RunArchive(CDateTime(), QStringLiteral("old-items"));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_TRUE(EventsIn(m_dir.filePath("old-items.qv0")).contains("Spring party"));
    EXPECT_TRUE(QDir(startedFrom.path()).isEmpty());
    // The next run offers the same archive, whole.
    QString offered;
    Commands().SetDialogRunner([&](QDialog &dialog) {
        offered = static_cast<CArchiveDlg &>(dialog).PathEdit()->text();
        dialog.reject();
        return dialog.result();
    });
    Window()->RunCommand(ShellCmd::Archive);
    EXPECT_EQ(offered, m_dir.filePath("old-items.qv0"));

    // Restore offers the last backup, and "restored" goes beside the calendar.
    Commands().SetDialogRunner([&](QDialog &dialog) {
        auto *sheet = dynamic_cast<CRestoreSheet *>(&dialog);
        EXPECT_NE(sheet, nullptr);
        sheet->restart();
        EXPECT_EQ(sheet->SourcePage()->PathEdit()->text(), m_dir.filePath("safe/second.qbf"));
        sheet->next();
        EXPECT_EQ(sheet->currentPage(), sheet->DestPage());
        sheet->DestPage()->PathEdit()->setText(QStringLiteral("restored"));
        sheet->accept();
        return sheet->result();
    });
    Window()->RunCommand(ShellCmd::RestoreBackup);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_TRUE(QDir(startedFrom.path()).isEmpty());
    ASSERT_TRUE(m_doc.IsOpen());
    EXPECT_EQ(m_doc.GetDataFile().GetPath(), m_dir.filePath("restored.qv0"));
}

// An archive whose item-type list does not read: the run sets the list's bytes aside in the
// archive and makes the list anew, as the calendar's own open does, and moves the items. The
// calendar's next open changes nothing more.
TEST_F(ArchiveCommandTest, AnArchiveWhoseItemTypesDoNotReadTakesTheRun)
{
    RunArchive();
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    QByteArray damaged(12 + 96, 'n');
    const std::uint32_t header[3] = {0x12345678, std::uint32_t(damaged.size()), 12};
    std::memcpy(damaged.data(), header, sizeof header);
    QByteArray stored; // the list's bytes as they lie in the archive
    std::uint32_t usable = 0;
    {
        CDataFile archive;
        ASSERT_EQ(archive.Open(Archive(), false), S_OK);
        ASSERT_EQ(archive.Validate(), S_OK);
        ASSERT_EQ(archive.WriteFixedObject(kFixedItemTypes, damaged), S_OK);
        CItemTypeList unreadable;
        ASSERT_NE(unreadable.Load(archive), S_OK);
        ASSERT_EQ(archive.GetStorageFile().ReadObjectData(kFixedItemTypes, -1, stored, usable), S_OK);
    }
    Add("Summer party", CDateTime(2024, 5, 18, 19, 0));

    RunArchive();
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(Subjects(), (QStringList{"Dentist", "Team meeting"}));
    CDataFile archive;
    ASSERT_EQ(archive.Open(Archive(), true), S_OK);
    ASSERT_EQ(archive.Validate(), S_OK);
    EXPECT_EQ(QStringList(EventsOf(archive).keys()), (QStringList{"Spring party", "Summer party"}));
    CItemTypeList types;
    ASSERT_EQ(types.Load(archive), S_OK);
    EXPECT_EQ(types.GetTypeCount(), m_doc.GetItemTypes().GetTypeCount());
    QByteArray kept;
    ASSERT_EQ(archive.GetStorageFile().ReadObjectData(KeptObjectIdOf(kFixedItemTypes), -1, kept, usable),
              S_OK);
    EXPECT_TRUE(kept.startsWith(stored)) << "the unreadable bytes are kept";
    archive.Close();

    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "", nullptr, false), S_OK);
    EXPECT_EQ(Subjects(), (QStringList{"Dentist", "Team meeting"}));
}

// The archive's disk fills up while the items are copied: the run says so, naming the archive,
// and what it did not move stays in the calendar, also after the calendar's next open, which
// does not finish the failed run. The next run, with room, moves every item once.
TEST_F(ArchiveCommandTest, ARunThatFailedIsNotFinishedByTheNextOpen)
{
    // An archive already large (an earlier calendar's items), beside a small calendar.
    {
        CDataFile archive;
        ASSERT_EQ(archive.Create(Archive(), "Archive : Personal Calendar", ""), S_OK);
        ASSERT_EQ(archive.Open(Archive(), false), S_OK);
        ASSERT_EQ(archive.Validate(), S_OK);
        for (int i = 0; i < 120; ++i) {
            CEventItem old;
            old.SetSubject(QStringLiteral("Earlier %1").arg(i));
            old.SetNotes(QString(8000, u'e'));
            old.SetStart(CDateTime(2020, 1, 1, 9, 0));
            old.SetDuration(CDateSpan(0, 1, 0, 0));
            ASSERT_EQ(archive.SaveEvent(old), S_OK);
        }
    }
    for (int i = 0; i < 60; ++i) {
        CEventItem old;
        old.SetSubject(QStringLiteral("Old %1").arg(i, 2, 10, QLatin1Char('0')));
        old.SetNotes(QString(6000, u'o'));
        old.SetStart(CDateTime(2024, 3, 1, 9, 0));
        old.SetDuration(CDateSpan(0, 1, 0, 0));
        ASSERT_EQ(m_doc.StoreEvent(old, true), S_OK);
    }
    const QStringList before = Subjects();
    const qint64 calendarSize = QFileInfo(m_path).size();
    const qint64 archiveSize = QFileInfo(Archive()).size();
    ASSERT_LT(calendarSize + 65536, archiveSize);

    // Files may grow no further than a little past the archive's size: its copies find no room.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = rlim_t(archiveSize + 4096);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    RunArchive();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.LastText().contains(QDir::toNativeSeparators(Archive())))
        << m_messages.LastText().toStdString();
    EXPECT_TRUE(m_messages.LastText().contains("There is not enough space on the disk."))
        << m_messages.LastText().toStdString();
    const QStringList afterFailure = Subjects();
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "", nullptr, false), S_OK);
    EXPECT_EQ(Subjects(), afterFailure) << "the next open finishes no failed run";
    // Nothing is lost: what left the calendar is in the archive.
    const QMap<QString, CEventItem> archived = EventsIn(Archive());
    for (const QString &subject : before)
        EXPECT_TRUE(afterFailure.contains(subject) || archived.contains(subject)) << subject.toStdString();

    m_messages.shown.clear();
    RunArchive();
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(Subjects(), (QStringList{"Dentist", "Team meeting"}));
    CDataFile archive;
    ASSERT_EQ(archive.Open(Archive(), true), S_OK);
    ASSERT_EQ(archive.Validate(), S_OK);
    int copies = 0;
    archive.EnumEvents([&](std::uint32_t id) {
        CEventItem event(id);
        if (archive.LoadEvent(event) == S_OK && event.GetSubject().startsWith("Old "))
            ++copies;
        return S_OK;
    });
    EXPECT_EQ(copies, 60) << "each item once";
}

// A password-protected calendar and an archive without one: the run asks first, and No leaves
// both files as they were; Yes moves the items.
TEST_F(ArchiveCommandTest, AProtectedCalendarAsksBeforeItsItemsGoIntoAnOpenArchive)
{
    const QString locked = m_dir.filePath("locked.qv0");
    const QString archive = m_dir.filePath("open-archive.qv0");
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(locked, "Locked Calendar", "open sesame"), S_OK);
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(archive, "Open archive", ""), S_OK);
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(locked, "open sesame", nullptr, false), S_OK);
    Add("Old secret", CDateTime(2024, 3, 1, 9, 0));
    m_messages.shown.clear();

    for (const int answer : {MessageResult::No, MessageResult::Yes}) {
        SCOPED_TRACE(answer == MessageResult::Yes ? "yes" : "no");
        const QByteArray archiveBefore = Bytes(archive);
        m_messages.shown.clear();
        m_messages.answer = answer;
        RunArchive(CDateTime(), archive);
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_TRUE(m_messages.LastText().contains(QDir::toNativeSeparators(archive)))
            << m_messages.LastText().toStdString();
        EXPECT_TRUE(m_messages.LastText().contains("no password")) << m_messages.LastText().toStdString();
        EXPECT_EQ(m_messages.shown.last().buttons, MessageButtons::YesNo);
        EXPECT_EQ(m_messages.shown.last().defaultButton, 1) << "No is the default";
        if (answer == MessageResult::No) {
            EXPECT_EQ(Subjects(), QStringList{"Old secret"});
            EXPECT_EQ(Bytes(archive), archiveBefore);
        } else {
            EXPECT_TRUE(Subjects().isEmpty()) << Subjects().join(", ").toStdString();
            EXPECT_TRUE(EventsIn(archive).contains("Old secret"));
        }
    }
}

// A new archive that replaces a file of another kind (the person agreed) is as private as the
// calendar, not as readable as the file it replaced.
TEST_F(ArchiveCommandTest, AnArchiveThatReplacesAnotherFileTakesTheCalendarsMode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(m_path).constData(), 0600), 0);
    QFile notes(Archive());
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("shopping list\n");
    notes.close();
    ASSERT_EQ(::chmod(QFile::encodeName(Archive()).constData(), 0644), 0);
    m_messages.answer = MessageResult::Yes; // replace it with a new archive
    RunArchive();
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.LastText().contains("is not a Tessivo data file"))
        << m_messages.LastText().toStdString();
    EXPECT_TRUE(EventsIn(Archive()).contains("Spring party"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(Archive()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// What keeps an archive from being written is said with the file's name and the reason.
TEST_F(ArchiveCommandTest, ARefusedArchiveNamesTheFileAndSaysWhy)
{
    const struct
    {
        const char *what;
        QString path;
        QStringList says;
    } cases[] = {
        {"the open data file",
         m_path,
         {"Please enter another file name.", "is the data file that is open now"}},
        {"a folder nobody may write in", "/sys/tessivo-archive.qv0", {"Access is denied."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.shown.clear();
        RunArchive(CDateTime(), c.path);
        ASSERT_EQ(m_messages.shown.size(), 1);
        const QString text = m_messages.LastText();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(c.path))) << text.toStdString();
        for (const QString &part : c.says)
            EXPECT_TRUE(text.contains(part)) << text.toStdString();
        EXPECT_EQ(Subjects(), (QStringList{"Dentist", "Spring party", "Team meeting"}));
    }
}

// The Archive dialog in sequence: each control set, OK, and the next Archive shows what was set;
// a dialog set otherwise and cancelled changes nothing of that; Back Up's next proposal lies in
// the folder of the last backup, and a cancelled Back Up leaves the proposal as it was.
TEST_F(ArchiveCommandTest, TheDialogsShowWhatTheLastRunTookAndNothingOfACancel)
{
    struct Shown
    {
        QString path;
        CDateTime cutOff;
        bool locked = false;
    };
    const auto look = [&] {
        Shown shown;
        Commands().SetDialogRunner([&](QDialog &dialog) {
            auto *archiveDlg = dynamic_cast<CArchiveDlg *>(&dialog);
            EXPECT_NE(archiveDlg, nullptr);
            shown.path = archiveDlg->PathEdit()->text();
            archiveDlg->DatePicker()->GetDateTime(shown.cutOff);
            shown.locked = archiveDlg->LockedBox()->isChecked();
            return int(QDialog::Rejected);
        });
        Window()->RunCommand(ShellCmd::Archive);
        return shown;
    };
    const auto set = [&](const Shown &to, bool ok) {
        Commands().SetDialogRunner([&](QDialog &dialog) {
            auto *archiveDlg = dynamic_cast<CArchiveDlg *>(&dialog);
            EXPECT_NE(archiveDlg, nullptr);
            archiveDlg->PathEdit()->setText(to.path);
            archiveDlg->DatePicker()->SetDateTime(to.cutOff);
            archiveDlg->LockedBox()->setChecked(to.locked);
            if (!ok)
                return int(QDialog::Rejected);
            dialog.accept();
            return dialog.result();
        });
        Window()->RunCommand(ShellCmd::Archive);
    };
    const Shown first = look();
    EXPECT_EQ(first.path, Archive());
    EXPECT_EQ(first.cutOff, CDateTime(2024, 6, 9));
    EXPECT_FALSE(first.locked);

    const struct
    {
        const char *what;
        Shown set;
        bool ok;
    } steps[] = {
        {"another file, an earlier cut-off, locked items",
         {m_dir.filePath("old/items.qv0"), CDateTime(2024, 5, 1), true},
         true},
        {"all three changed and cancelled",
         {m_dir.filePath("other.qv0"), CDateTime(2024, 7, 1), false},
         false},
        {"back to the first file, locked items off", {Archive(), CDateTime(2024, 6, 30), false}, true},
    };
    QDir().mkpath(m_dir.filePath("old"));
    Shown expected = first;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        m_messages.shown.clear();
        set(step.set, step.ok);
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
        if (step.ok)
            expected = step.set;
        const Shown now = look();
        EXPECT_EQ(now.path, expected.path);
        EXPECT_EQ(now.cutOff, expected.cutOff);
        EXPECT_EQ(now.locked, expected.locked);
    }
    EXPECT_FALSE(QFile::exists(m_dir.filePath("other.qv0")));

    // Back Up: the proposal follows the last backup's folder, not a cancelled one.
    QDir().mkpath(m_dir.filePath("safe"));
    QDir().mkpath(m_dir.filePath("elsewhere"));
    for (const auto &[folder, ok] :
         {std::pair{QStringLiteral("safe"), true}, std::pair{QStringLiteral("elsewhere"), false}}) {
        Commands().SetDialogRunner([&](QDialog &dialog) {
            auto *backupDlg = dynamic_cast<CBackupDlg *>(&dialog);
            EXPECT_NE(backupDlg, nullptr);
            backupDlg->PathEdit()->setText(m_dir.filePath(folder + "/copy"));
            if (!ok)
                return int(QDialog::Rejected);
            dialog.accept();
            return dialog.result();
        });
        Window()->RunCommand(ShellCmd::BackUp);
    }
    QString proposed;
    Commands().SetDialogRunner([&](QDialog &dialog) {
        proposed = dynamic_cast<CBackupDlg &>(dialog).PathEdit()->text();
        return int(QDialog::Rejected);
    });
    Window()->RunCommand(ShellCmd::BackUp);
    EXPECT_EQ(proposed, m_dir.filePath("safe/calendar-(2024-07-09-0805).qbf"));
    EXPECT_TRUE(QFile::exists(m_dir.filePath("safe/copy.qbf")));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("elsewhere/copy.qbf")));
}

// A calendar is private data: every data file the program makes from the window is readable by
// its owner alone, also when the calendar it comes from is readable by others (an earlier
// version made it so) and the person's umask lets new files be read by all.
TEST_F(ArchiveCommandTest, EveryNewDataFileIsPrivate)
{
    const mode_t mask = ::umask(022);
    ASSERT_EQ(::chmod(QFile::encodeName(m_path).constData(), 0644), 0);
    const auto modeOf = [](const QString &path) {
        struct stat st = {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 07777;
    };
    std::map<std::string, QString> made;

    const QString backup = m_dir.filePath("copy.qbf");
    Commands().SetDialogRunner([&](QDialog &dialog) {
        static_cast<CBackupDlg &>(dialog).PathEdit()->setText(backup);
        dialog.accept();
        return dialog.result();
    });
    Window()->RunCommand(ShellCmd::BackUp);
    made["Back Up"] = backup;

    RunArchive();
    made["Archive"] = Archive();

    const QString exported = m_dir.filePath("exported.qv0");
    CImportExportCommand::SetAsksProvider([&](CCalendarDocument &, QWidget *) {
        CImportExportCommand::Asks asks;
        asks.runSheet = [&](CIESheet &sheet) {
            sheet.restart();
            sheet.show();
            sheet.StartPage()->ExportButton()->setChecked(true);
            sheet.next();
            sheet.FileTypePage()->List()->setCurrentRow(0); // the program's own data file
            sheet.next();
            sheet.BrowsePage()->PathEdit()->setText(exported);
            sheet.button(QWizard::FinishButton)->click();
            return sheet.result();
        };
        asks.sheet.newDataFile = [](QWidget *, QString &name, QString &password) {
            name = "Copy";
            password.clear();
            return true;
        };
        return asks;
    });
    Window()->RunCommand(ShellCmd::ImportExport);
    CImportExportCommand::SetAsksProvider({});
    made["export to a new data file"] = exported;

    const QString restored = m_dir.filePath("restored.qv0");
    Commands().SetDialogRunner([&](QDialog &dialog) {
        auto *sheet = dynamic_cast<CRestoreSheet *>(&dialog);
        EXPECT_NE(sheet, nullptr);
        sheet->restart();
        sheet->SourcePage()->PathEdit()->setText(backup);
        sheet->next();
        sheet->DestPage()->PathEdit()->setText(restored);
        sheet->accept();
        return sheet->result();
    });
    Window()->RunCommand(ShellCmd::RestoreBackup);
    made["Restore Backup to a new file"] = restored;

    const QString fresh = m_dir.filePath("fresh.qv0");
    CDataFileCommands::Asks asks = CDataFileCommands::DialogAsks(m_doc);
    asks.chooseNewPath = [&](QWidget *, const QString &, QString &path) {
        path = fresh;
        return true;
    };
    asks.newFileDetails = [](QWidget *, QString &name, QString &password) {
        name = "New";
        password.clear();
        return true;
    };
    Window()->FileCommands().SetAsks(asks);
    Window()->RunCommand(ShellCmd::FileNew);
    made["File > New"] = fresh;
    ::umask(mask);

    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    for (const auto &[how, path] : made) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(modeOf(path), 0600u);
    }
    // The calendar itself keeps the mode the person gave it.
    EXPECT_EQ(modeOf(m_path), 0644u);
}

} // namespace
