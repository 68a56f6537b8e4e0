// The calendar exported and read back through File, Import and Export as a person does it on a
// desktop: the wizard walked by clicks and typing, the results box answered through its button.
// A summer time of 2047 stays at its hour however often the file comes back with "Replace
// duplicates"; rows of a series and of a single with the same subject and start go back to their
// own items; a UTF-16 file without a byte-order mark is read; a protected data file with one
// damaged record gives everything else, its password typed into the real prompt.
#include "common/ScopedSystemZone.h"
#include "common/desktop/DesktopPerson.h"
#include "core/dates/DateFormats.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/storage/DataFile.h"
#include "core/storage/StorageFile.h"
#include "editing/datafile/PasswordPromptDlg.h"
#include "exchange/wizard/ExchangeProgressDlg.h"
#include "exchange/wizard/IEBrowseFilePage.h"
#include "exchange/wizard/IEFileTypePage.h"
#include "exchange/wizard/IESheet.h"
#include "exchange/wizard/IEStartPage.h"
#include "shell/app/AppStartFixture.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>

namespace {

constexpr int kDataFile = 0; // "Tessivo Data File"
constexpr int kCsv = 2;      // "Comma Separated Values (Windows)"
constexpr int kIcal = 5;     // "iCalendar File"

class ExchangeRoundTripDesktopTest : public AppStartFixture
{
  protected:
    ExchangeRoundTripDesktopTest() : m_zone("Europe/Berlin") {}
    void SetUp() override
    {
        AppStartFixture::SetUp();
        // The progress window of a longer run stays away: these runs are short.
        CExchangeProgressDlg::SetShowAfter(600000);
        m_realBoxes = true;
        Start({QStringLiteral("-nohide")});
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
        DesktopPerson::Activate(Window());
    }
    void TearDown() override
    {
        CExchangeProgressDlg::SetShowAfter(CExchangeProgressDlg::kShowAfterMs);
        AppStartFixture::TearDown();
    }
    CDataFile &File() { return m_app->Document().GetDataFile(); }

    // The wizard walked by a person: the direction, the file type, the file and, for an
    // import, "Replace duplicates"; the fields page of a delimited import kept as it maps itself.
    static void Walk(CIESheet &sheet, bool importing, int type, const QString &path)
    {
        DesktopPerson::Activate(&sheet);
        DesktopPerson::Settle(300);
        QRadioButton *direction =
            importing ? sheet.StartPage()->ImportButton() : sheet.StartPage()->ExportButton();
        DesktopPerson::ClickChoice(direction);
        ASSERT_TRUE(direction->isChecked());
        DesktopPerson::Click(sheet.button(QWizard::NextButton));
        QListWidget *list = sheet.FileTypePage()->List();
        const std::vector<int> &offered = sheet.FileTypePage()->Offered();
        const int row = int(std::find(offered.begin(), offered.end(), type) - offered.begin());
        ASSERT_LT(row, list->count());
        DesktopPerson::Click(list->viewport(), list->visualItemRect(list->item(row)).center());
        ASSERT_EQ(list->currentRow(), row);
        DesktopPerson::Click(sheet.button(QWizard::NextButton));
        ASSERT_EQ(sheet.currentId(), CIESheet::BrowseFilePageId);
        if (importing) {
            DesktopPerson::ClickChoice(sheet.BrowsePage()->ReplaceButton());
            ASSERT_TRUE(sheet.BrowsePage()->ReplaceButton()->isChecked());
        }
        DesktopPerson::Click(sheet.BrowsePage()->PathEdit());
        DesktopPerson::Keys({QStringLiteral("ctrl+a")});
        DesktopPerson::Type(path);
        DesktopPerson::Settle(200);
        ASSERT_EQ(sheet.BrowsePage()->PathEdit()->text(), path);
        if (importing && type == kCsv) {
            DesktopPerson::Click(sheet.button(QWizard::NextButton));
            ASSERT_EQ(sheet.currentId(), CIESheet::FieldsPageId);
        }
        DesktopPerson::Click(sheet.button(QWizard::FinishButton));
    }

    // Runs the command with the wizard walked as above; the boxes that come after it are
    // answered with OK, their texts kept; a password prompt gets `password` typed.
    QStringList Run(bool importing, int type, const QString &path, const QString &password = QString())
    {
        QStringList boxes;
        DesktopPerson::WhenModal([&] { ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport)); },
                                 [&](QWidget &window) {
                                     if (auto *sheet = qobject_cast<CIESheet *>(&window)) {
                                         Walk(*sheet, importing, type, path);
                                         return true;
                                     }
                                     if (qobject_cast<CPasswordPromptDlg *>(&window)) {
                                         DesktopPerson::Type(password);
                                         DesktopPerson::Press(window, QStringLiteral("OK"));
                                         return true;
                                     }
                                     boxes << DesktopPerson::TextOf(window);
                                     m_boxIcons << (qobject_cast<QMessageBox *>(&window)
                                                        ? qobject_cast<QMessageBox *>(&window)->icon()
                                                        : QMessageBox::NoIcon);
                                     DesktopPerson::Shot(&window, QStringLiteral("exchange_results_box"));
                                     EXPECT_NE(qobject_cast<QMessageBox *>(&window), nullptr);
                                     DesktopPerson::Press(window, QStringLiteral("OK"));
                                     return true;
                                 });
        return boxes;
    }

    // "subject start minutes location notes [changed occurrences]" of every event with the
    // subject, sorted, a line each.
    std::string EventsNamed(const QString &subject)
    {
        QStringList lines;
        File().EnumEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (File().LoadEvent(e) == S_OK && e.GetSubject() == subject) {
                QString line = QStringLiteral("%1 %2 %3 %4 %5")
                                   .arg(subject, e.GetStart().ToIsoString())
                                   .arg(qRound(e.GetDuration().GetTotalMinutes()))
                                   .arg(e.GetLocation(), e.GetNotes());
                for (const CRecurrenceException &x : e.GetExceptions())
                    line += QStringLiteral(" [%1 %2 %3]")
                                .arg(x.keyDate.ToIsoString(), x.newStart.ToIsoString())
                                .arg(qRound(x.duration.GetTotalMinutes()));
                lines << line;
            }
            return S_OK;
        });
        lines.sort();
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    ScopedSystemZone m_zone;
    QList<QMessageBox::Icon> m_boxIcons;
};

TEST_F(ExchangeRoundTripDesktopTest, ASummerTimeOf2047KeepsItsHourThroughTheICalendarFile)
{
    CEventItem launch;
    launch.SetSubject(QStringLiteral("Launch"));
    launch.SetStart(CDateTime(2047, 5, 9, 9, 0, 0));
    launch.SetDuration(CDateSpan::FromMinutes(90));
    ASSERT_EQ(m_app->Document().StoreEvent(launch, false), S_OK);
    CEventItem early; // an item before 2037, so that the file's zone spans that year
    early.SetSubject(QStringLiteral("Kick-off"));
    early.SetStart(CDateTime(2026, 7, 1, 9, 0, 0));
    early.SetDuration(CDateSpan::FromMinutes(30));
    ASSERT_EQ(m_app->Document().StoreEvent(early, false), S_OK);
    const std::string before = EventsNamed(QStringLiteral("Launch"));
    ASSERT_EQ(before, "Launch 2047-05-09 09:00:00 90  ");

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const QString path = m_dir.filePath(QStringLiteral("calendar-%1.ics").arg(round));
        EXPECT_EQ(Run(false, kIcal, path), QStringList());
        ASSERT_TRUE(QFile::exists(path));
        const QStringList boxes = Run(true, kIcal, path);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Import Results:"))) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("No items with errors."))) << boxes[0].toStdString();
        EXPECT_EQ(EventsNamed(QStringLiteral("Launch")), before);
    }
}

TEST_F(ExchangeRoundTripDesktopTest, ACsvRowOfASingleGoesBackToTheSingleNotToTheSeries)
{
    CEventItem standup;
    standup.SetSubject(QStringLiteral("Standup"));
    standup.SetLocation(QStringLiteral("Room A"));
    standup.SetStart(CDateTime(2026, 3, 2, 9, 0, 0));
    standup.SetDuration(CDateSpan::FromMinutes(15));
    standup.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Monday | Recur::HasEndDate, 1, 0,
                          standup.GetStart(), CDateTime(2026, 3, 30));
    ASSERT_EQ(m_app->Document().StoreEvent(standup, false), S_OK);
    CEventItem review;
    review.SetSubject(QStringLiteral("Standup"));
    review.SetNotes(QStringLiteral("Quarterly review"));
    review.SetStart(CDateTime(2026, 3, 16, 9, 0, 0));
    review.SetDuration(CDateSpan::FromMinutes(180));
    ASSERT_EQ(m_app->Document().StoreEvent(review, false), S_OK);
    const std::string before = EventsNamed(QStringLiteral("Standup"));

    const QString path = m_dir.filePath(QStringLiteral("calendar.csv"));
    EXPECT_EQ(Run(false, kCsv, path), QStringList());
    const QStringList boxes = Run(true, kCsv, path);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("No records with errors."))) << boxes[0].toStdString();
    EXPECT_EQ(EventsNamed(QStringLiteral("Standup")), before);
}

TEST_F(ExchangeRoundTripDesktopTest, AUtf16FileWithoutAByteOrderMarkIsRead)
{
    const QString text =
        QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:unmarked-utf16\r\n"
                       "DTSTART:20260301T090000\r\nSUMMARY:Zahnarzt\r\nEND:VEVENT\r\n"
                       "END:VCALENDAR\r\n");
    const QString path = m_dir.filePath(QStringLiteral("unicode.ics"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2); // little-endian, no mark
    }
    const QStringList boxes = Run(true, kIcal, path);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].toStdString(),
              "Import Results:\n\n1 events and 0 tasks imported.\nNo items with errors.");
    EXPECT_EQ(EventsNamed(QStringLiteral("Zahnarzt")), "Zahnarzt 2026-03-01 09:00:00 0  ");
}

// A protected calendar of another person, one byte of one event's record changed: File, Import
// and Export takes its password through the real prompt, brings the other events, the task and
// the category, and the box names the file and the event that could not be read.
TEST_F(ExchangeRoundTripDesktopTest, ADamagedProtectedDataFileGivesAllItCanAndNamesTheRest)
{
    const QString source = m_dir.filePath(QStringLiteral("orchard.qv0"));
    const CDateTime pruning(2026, 2, 10, 14, 0, 0);
    std::uint32_t damaged = 0;
    {
        CCalendarDocument other;
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(source, QStringLiteral("Orchard"),
                                                         QStringLiteral("apples")),
                  S_OK);
        ASSERT_EQ(other.OpenCalendarFile(source, QStringLiteral("apples"), nullptr, false), S_OK);
        for (const auto &[subject, start] :
             {std::pair{"Plant", CDateTime(2026, 1, 20, 9, 0, 0)}, std::pair{"Prune", pruning},
              std::pair{"Pick", CDateTime(2026, 9, 15, 8, 0, 0)}}) {
            CEventItem event;
            event.SetSubject(QString::fromLatin1(subject));
            event.SetStart(start);
            event.SetDuration(CDateSpan::FromMinutes(120));
            ASSERT_EQ(other.StoreEvent(event, false), S_OK);
            if (start == pruning)
                ASSERT_EQ(other.GetDataFile().GetStorageFile().PeekObject(event.GetRecordId(), damaged),
                          S_OK);
        }
        CTaskItem task;
        task.SetSubject(QStringLiteral("Press cider"));
        task.SetDueDate(CDateTime(2026, 10, 1));
        ASSERT_EQ(other.StoreTask(task, false), S_OK);
        other.CloseCalendarFile();
        QFile bytes(source);
        ASSERT_TRUE(bytes.open(QIODevice::ReadWrite));
        ASSERT_TRUE(bytes.seek(damaged + 170));
        char c = 0;
        ASSERT_TRUE(bytes.getChar(&c));
        ASSERT_TRUE(bytes.seek(damaged + 170));
        ASSERT_TRUE(bytes.putChar(char(c ^ 0x10)));
    }

    const QStringList boxes = Run(true, kDataFile, source, QStringLiteral("apples"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(
        boxes[0].toStdString(),
        QStringLiteral("Import Results:\n\n2 events and 1 tasks imported from '%1'.\n\nPart of '%1' is "
                       "damaged. 1 of its events and tasks could not be read and was not imported: the event "
                       "of %2 at %3. Everything else it holds was imported.")
            .arg(QDir::toNativeSeparators(source), FormatShortDate(pruning), FormatTime(pruning))
            .toStdString());
    EXPECT_EQ(m_boxIcons.value(0), QMessageBox::Warning);
    EXPECT_EQ(EventsNamed(QStringLiteral("Plant")), "Plant 2026-01-20 09:00:00 120  ");
    EXPECT_EQ(EventsNamed(QStringLiteral("Pick")), "Pick 2026-09-15 08:00:00 120  ");
    EXPECT_EQ(EventsNamed(QStringLiteral("Prune")), "");
    int tasks = 0;
    File().EnumTasks([&](std::uint32_t id) {
        CTaskItem t(id);
        tasks += File().LoadTask(t) == S_OK && t.GetSubject() == QStringLiteral("Press cider");
        return S_OK;
    });
    EXPECT_EQ(tasks, 1);
}

} // namespace
