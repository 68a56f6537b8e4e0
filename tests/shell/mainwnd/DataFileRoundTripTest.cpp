// The files Back Up, Archive and the export to a new data file write, read back by the program
// itself through the real main window and its dialogs: a password-protected calendar with a
// weekly series (one occurrence moved and renamed, one deleted), an event over three days, a
// monthly task and a completed one comes back from each as it was.
#include "common/FakeMessagePort.h"
#include "common/TempProfile.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/document/PasswordPrompt.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/storage/DataFile.h"
#include "exchange/backup/dialogs/ArchiveDlg.h"
#include "exchange/backup/dialogs/BackupDlg.h"
#include "exchange/backup/dialogs/RestoreSheet.h"
#include "exchange/wizard/IEBrowseFilePage.h"
#include "exchange/wizard/IEFileTypePage.h"
#include "exchange/wizard/IESheet.h"
#include "exchange/wizard/IEStartPage.h"
#include "shell/mainwnd/BackupCommands.h"
#include "shell/mainwnd/ImportExportCommand.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/tray/MainFrame.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The one password of the calendar and of every copy made from it: the prompt, FingerprintOf and
// the new data file of the export all use it.
const QString kPassword = QStringLiteral("open sesame");

// Fills in the password of a protected file as the person types it.
class TypingPrompt : public IPasswordPrompt
{
  public:
    // Counts each call and answers Ok only when kPassword unlocks the file, else Cancel; the two
    // text arguments are ignored.
    int PromptPassword(CDataFile &file, const QString &, const QString &) override
    {
        ++asked;
        return file.CheckPassword(kPassword) == S_OK ? MessageResult::Ok : MessageResult::Cancel;
    }
    // Number of times a password was asked; the restore test expects exactly one.
    int asked = 0;
};

// A fresh password-protected calendar holding five items, with the real main frame over it and
// every question of the import/export command answered by the test; each test compares what a file
// holds against m_before.
class DataFileRoundTripTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The clock is pinned, so anything the program works out from now is the same on each run.
        SetNowProvider([] { return CDateTime(2024, 7, 9, 8, 5); });
        m_path = m_dir.filePath("calendar.qv0");
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, "Personal Calendar", kPassword), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, kPassword, nullptr, false), S_OK);
        m_doc.RegisterAsApplicationDocument();
        m_doc.SetPasswordPrompt(&m_prompt); // the restored calendar asks for its password
        AddItems();
        // One sorted line per item: the choir series, the holiday, the dentist, the rent and the
        // taxes.
        m_before = Fingerprint(m_doc.GetDataFile());
        ASSERT_EQ(m_before.size(), 5);
        m_frame = std::make_unique<CMainFrame>(m_doc);
        m_frame->Create();
        m_frame->Restore();
        ASSERT_NE(Window(), nullptr);
        // Replaces the wizard run, the naming of a new data file, the password prompt and the log
        // window with scripted answers. runSheet calls m_walk, so WalkWizard must be called before
        // ImportExport runs; an empty std::function would throw std::bad_function_call.
        CImportExportCommand::SetAsksProvider([this](CCalendarDocument &, QWidget *) {
            CImportExportCommand::Asks asks;
            asks.runSheet = [this](CIESheet &sheet) {
                // restart puts the sheet back on its first page before the script drives it.
                sheet.restart();
                sheet.show();
                m_walk(sheet);
                return sheet.result();
            };
            // The name and password given here are what the export test reads back through
            // GetTitle and FingerprintOf.
            asks.sheet.newDataFile = [](QWidget *, QString &name, QString &password) {
                name = "Copy";
                password = kPassword;
                return true;
            };
            asks.sheet.passwordPrompt = &m_prompt;
            // The log is swallowed so that no window waits for a person.
            asks.showLog = [](const QStringList &, QWidget *) {};
            return asks;
        });
    }
    // The provider is cleared first, as its lambdas capture this fixture. Window() reads m_frame,
    // so the window must be deleted before m_frame.reset().
    void TearDown() override
    {
        CImportExportCommand::SetAsksProvider({});
        delete Window();
        m_frame.reset();
        m_doc.CloseCalendarFile();
        m_doc.SetPasswordPrompt(nullptr);
        SetNowProvider({});
    }
    CMainWnd *Window() const { return m_frame->GetMainWnd(); }

    void AddItems()
    {
        CEventItem choir;
        choir.SetSubject("Choir");
        choir.SetNotes("Bring the scores.\n");
        choir.SetStart(CDateTime(2024, 1, 3, 19, 0));
        choir.SetDuration(CDateSpan(0, 2, 0, 0));
        // Every Wednesday from 3 January to 27 March 2024, interval 1: 3 January plus 12 weeks is
        // 27 March.
        choir.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Wednesday | Recur::HasEndDate, 1, 0,
                            CDateTime(2024, 1, 3, 19, 0), CDateTime(2024, 3, 27));
        choir.SetReminder(true, CDateSpan(0, 0, 30, 0));
        // 17 January is the third Wednesday; that occurrence moves to Thursday 18 January at 20:00
        // under a new subject.
        CRecurrenceException *moved = choir.GetException(CDateTime(2024, 1, 17, 19, 0), true);
        moved->newStart = CDateTime(2024, 1, 18, 20, 0);
        moved->SetSubject(true, "Choir (Thursday)");
        // 31 January, another Wednesday, is removed from the series.
        choir.GetException(CDateTime(2024, 1, 31, 19, 0), true)->SetDeleted(true);
        ASSERT_EQ(m_doc.StoreEvent(choir, true), S_OK);

        CEventItem holiday;
        holiday.SetSubject("Ski holiday");
        holiday.SetStart(CDateTime(2024, 2, 12));
        // Three whole days from 12 February.
        holiday.SetDuration(CDateSpan(3.0));
        ASSERT_EQ(m_doc.StoreEvent(holiday, true), S_OK);

        CEventItem dentist;
        dentist.SetSubject("Dentist");
        dentist.SetStart(CDateTime(2024, 2, 20, 10, 0));
        dentist.SetDuration(CDateSpan(0, 0, 45, 0));
        ASSERT_EQ(m_doc.StoreEvent(dentist, true), S_OK);

        CTaskItem rent;
        rent.SetSubject("Pay the rent");
        rent.SetDueDate(CDateTime(2024, 8, 1));
        // A monthly series from 1 August 2024 with an empty end date, so it has not ended by any
        // cut-off in these tests.
        rent.SetRecurrence(Recur::Monthly | Recur::ByDate, 1, 1, CDateTime(2024, 8, 1), CDateTime());
        ASSERT_EQ(m_doc.StoreTask(rent, true), S_OK);

        CTaskItem taxes;
        taxes.SetSubject("File the taxes");
        taxes.SetDueDate(CDateTime(2024, 2, 15));
        // Completed on 10 February, five days before its due date.
        taxes.MarkCompleted(CDateTime(2024, 2, 10));
        ASSERT_EQ(m_doc.StoreTask(taxes, true), S_OK);
    }

    // What a person sees of each item: its texts, times, series with each changed occurrence,
    // reminder and task dates; sorted.
    static QStringList Fingerprint(CDataFile &file)
    {
        QStringList out;
        // ISO strings, so equal times give equal text whatever the locale.
        const auto when = [](const CDateTime &t) { return t.ToQDateTime().toString(Qt::ISODate); };
        const auto pattern = [&](const CCalendarItem &item) {
            // Flags in hex, interval, day number, start and end; items that do not recur add
            // nothing.
            return item.IsRecurring() ? QStringLiteral(" every %1/%2/%3 from %4 to %5")
                                            .arg(item.GetRecurrenceFlags(), 0, 16)
                                            .arg(item.GetRecurrenceInterval())
                                            .arg(item.GetRecurrenceDayNumber())
                                            .arg(when(item.GetPatternStart()), when(item.GetPatternEnd()))
                                      : QString();
        };
        file.EnumEvents([&](std::uint32_t id) {
            CEventItem e(id);
            // Items that fail to load or carry the deleted flag are left out, so a calendar whose
            // items were all deleted gives an empty list.
            if (file.LoadEvent(e) != S_OK || e.HasFlag(CCalendarItem::FlagDeleted))
                return S_OK;
            QString line = QStringLiteral("E %1 [%2] %3 +%4 reminder %5/%6")
                               .arg(e.GetSubject(), e.GetNotes(), when(e.GetStart()))
                               .arg(e.GetDuration().Value())
                               .arg(e.HasFlag(CCalendarItem::FlagReminder))
                               .arg(e.GetReminderLead().Value()) +
                           pattern(e);
            // Each changed occurrence is appended as key date, new start, subject and whether it
            // is deleted.
            for (const CRecurrenceException &x : e.GetExceptions())
                line += QStringLiteral(" | %1 -> %2 %3%4")
                            .arg(when(x.keyDate), when(x.newStart), x.subject,
                                 x.IsDeleted() ? QStringLiteral(" deleted") : QString());
            out << line;
            return S_OK;
        });
        file.EnumTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            if (file.LoadTask(t) != S_OK || t.HasFlag(CCalendarItem::FlagDeleted))
                return S_OK;
            out << QStringLiteral("T %1 due %2 done %3")
                           .arg(t.GetSubject(), when(t.GetDueDate()),
                                t.IsCompleted() ? when(t.GetCompletedDate()) : QStringLiteral("-")) +
                       pattern(t);
            return S_OK;
        });
        // Sorted so that the order of enumeration in either file never matters when lists are
        // compared.
        out.sort();
        return out;
    }
    static QStringList FingerprintOf(const QString &path)
    {
        CDataFile file;
        // Any failure to open, validate or unlock gives a single line, which never equals the five
        // lines of m_before.
        if (file.Open(path, true) != S_OK || file.Validate() != S_OK || file.CheckPassword(kPassword) != S_OK)
            return {QStringLiteral("does not open")};
        return Fingerprint(file);
    }
    // The second word of each line, e.g. "T Pay the rent due ..." gives "Pay" and "E Ski holiday
    // ..." gives "Ski".
    static QStringList Subjects(const QStringList &fingerprint)
    {
        QStringList out;
        for (const QString &line : fingerprint)
            out << line.section(' ', 1, 1);
        return out;
    }
    // Only stores the script; it runs when the command calls runSheet.
    void WalkWizard(bool importing, const QString &path)
    {
        m_walk = [=](CIESheet &sheet) {
            (importing ? sheet.StartPage()->ImportButton() : sheet.StartPage()->ExportButton())
                ->setChecked(true);
            sheet.next();
            const std::vector<int> &offered = sheet.FileTypePage()->Offered();
            // The row is the position of type 0 in the offered list, so the test does not depend
            // on the order the page lists its types in.
            sheet.FileTypePage()->List()->setCurrentRow(int(std::find(offered.begin(), offered.end(), 0) -
                                                            offered.begin())); // the program's data file
            sheet.next();
            (importing ? sheet.BrowsePage()->AllowButton() : sheet.BrowsePage()->AllItemsButton())
                ->setChecked(true);
            sheet.BrowsePage()->PathEdit()->setText(path);
            // Finish is pressed from the browse page; the path and choices set above are what the
            // sheet works with.
            sheet.button(QWizard::FinishButton)->click();
        };
    }

    // Members are destroyed in reverse order, so the document closes before the temporary
    // directory is removed and the profile goes last.
    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_path;
    CCalendarDocument m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    QStringList m_before;
    TypingPrompt m_prompt;
    std::function<void(CIESheet &)> m_walk;
};

// Back Up, then the calendar loses its series and its tasks, then Restore Backup: all is back.
TEST_F(DataFileRoundTripTest, BackUpThenRestoreGivesEveryItemBack)
{
    const QString backup = m_dir.filePath("safe.qbf");
    // Both dialogs of the two commands come through this runner; the restore sheet is expected to
    // propose the backup just written as source and the calendar itself as destination.
    Window()->BackupCommands().SetDialogRunner([&](QDialog &dialog) {
        if (auto *backupDlg = dynamic_cast<CBackupDlg *>(&dialog)) {
            backupDlg->PathEdit()->setText(backup);
            dialog.accept();
        } else if (auto *sheet = dynamic_cast<CRestoreSheet *>(&dialog)) {
            sheet->restart();
            EXPECT_EQ(sheet->SourcePage()->PathEdit()->text(), backup);
            sheet->next();
            EXPECT_EQ(sheet->DestPage()->PathEdit()->text(), m_path);
            sheet->accept();
        }
        return dialog.result();
    });
    Window()->RunCommand(ShellCmd::BackUp);
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(FingerprintOf(backup), m_before);

    // Ids are gathered first and deleted afterwards, so the enumeration never runs over items
    // being deleted.
    CDataFile &file = m_doc.GetDataFile();
    std::vector<std::uint32_t> events, tasks;
    file.EnumEvents([&](std::uint32_t id) {
        events.push_back(id);
        return S_OK;
    });
    file.EnumTasks([&](std::uint32_t id) {
        tasks.push_back(id);
        return S_OK;
    });
    for (std::uint32_t id : events)
        ASSERT_EQ(m_doc.DeleteEvent(id, false, true), S_OK);
    for (std::uint32_t id : tasks)
        ASSERT_EQ(m_doc.DeleteTask(id, false, true), S_OK);
    ASSERT_TRUE(Fingerprint(file).isEmpty());

    Window()->RunCommand(ShellCmd::RestoreBackup);
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    ASSERT_TRUE(m_doc.IsOpen());
    // The restored calendar is unlocked through TypingPrompt exactly once.
    EXPECT_EQ(m_prompt.asked, 1);
    EXPECT_FALSE(m_doc.GetDataFile().IsBackupCopy());
    EXPECT_EQ(Fingerprint(m_doc.GetDataFile()), m_before);
}

// The whole calendar exported to a new data file of its own password: the copy opens with it and
// holds every item as it was.
TEST_F(DataFileRoundTripTest, AnExportToANewDataFileOpensWithEveryItem)
{
    const QString copy = m_dir.filePath("copy.qv0");
    // Given without extension; the test expects the export to write copy.qv0.
    WalkWizard(false, m_dir.filePath("copy"));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(FingerprintOf(copy), m_before);
    CDataFile opened;
    ASSERT_EQ(opened.Open(copy, true), S_OK);
    EXPECT_EQ(opened.GetTitle(), "Copy");
}

// Archive moves what ended before the cut-off; the archive opens with the calendar's password
// and holds those items whole; imported back they are in the calendar as they were.
TEST_F(DataFileRoundTripTest, ArchiveThenImportTheArchiveBackGivesEveryItemBack)
{
    // The dialog is never given this path; the test expects the archive beside the calendar under
    // this name.
    const QString archive = m_dir.filePath("calendar_archive.qv0");
    Window()->BackupCommands().SetDialogRunner([&](QDialog &dialog) {
        auto *archiveDlg = dynamic_cast<CArchiveDlg *>(&dialog);
        EXPECT_NE(archiveDlg, nullptr);
        // Cut-off 1 June 2024: the choir series ended 27 March, the holiday and the dentist are in
        // February and the taxes were done on 10 February, so these four go; the rent series
        // starts in August and stays.
        archiveDlg->DatePicker()->SetDateTime(CDateTime(2024, 6, 1));
        dialog.accept();
        return dialog.result();
    });
    Window()->RunCommand(ShellCmd::Archive);
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    const QStringList kept = Fingerprint(m_doc.GetDataFile());
    const QStringList archived = FingerprintOf(archive);
    EXPECT_EQ(Subjects(kept), QStringList{"Pay"});
    // In the order of the sorted fingerprint: event lines before task lines, each alphabetical.
    EXPECT_EQ(Subjects(archived), (QStringList{"Choir", "Dentist", "Ski", "File"}));
    // Kept plus archived must equal m_before, so no item was lost, doubled or changed on the way.
    QStringList both = kept + archived;
    both.sort();
    EXPECT_EQ(both, m_before);

    WalkWizard(true, archive);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    // After importing the archive, the calendar again holds all five items as they were.
    EXPECT_EQ(Fingerprint(m_doc.GetDataFile()), m_before);
}

} // namespace
