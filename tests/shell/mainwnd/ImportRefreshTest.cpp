// An iCalendar import through File, Import and Export on the shown main window: the items come
// in without the per-item upkeep, and after the command the view, the Date Navigator's busy days
// and the reminder queue hold them all, as after a store of each one by itself.
#include "MainWndFixture.h"

#include "core/document/ReminderEntry.h"
#include "exchange/ical/IcalImport.h"
#include "exchange/wizard/IESheet.h"
#include "shell/mainwnd/ImportExportCommand.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QDialog>
#include <QFile>

namespace {

class ImportRefreshTest : public MainWndFixture
{
  protected:
    void TearDown() override
    {
        CImportExportCommand::SetAsksProvider({});
        MainWndFixture::TearDown();
    }
    // The wizard finished on an iCalendar import of `path`.
    void Import(const QString &path)
    {
        CImportExportCommand::SetAsksProvider([path](CCalendarDocument &, QWidget *) {
            CImportExportCommand::Asks asks;
            asks.runSheet = [path](CIESheet &sheet) {
                sheet.Choices().importing = true;
                sheet.Choices().typeIndex = 5; // "iCalendar File"
                sheet.Choices().importPath = path;
                sheet.Choices().duplicates = CIcalImportRequest::AllowDuplicates;
                return int(QDialog::Accepted);
            };
            return asks;
        });
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    }
};

TEST_F(ImportRefreshTest, TheViewTheNavigatorAndTheRemindersHoldTheImportedItems)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    const auto busy = [](int day) { return NavigatorMarks(CDateTime(2026, 12, day)); };
    m_doc.RescanReminders(); // the queue as the running program has it
    ASSERT_TRUE(m_doc.GetQueue().empty());

    // Today (the clock's 12 December 2026) at 15:00 with a reminder, and a day of the next week.
    const QString path = m_dir.filePath(QStringLiteral("today.ics"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Today//EN\r\n"
                   "BEGIN:VEVENT\r\nUID:today-1\r\nDTSTART:20261212T150000\r\nDTEND:20261212T160000\r\n"
                   "SUMMARY:Concert\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT30M\r\n"
                   "DESCRIPTION:Reminder\r\nEND:VALARM\r\nEND:VEVENT\r\n"
                   "BEGIN:VEVENT\r\nUID:later-1\r\nDTSTART:20261215T090000\r\nDTEND:20261215T100000\r\n"
                   "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    ASSERT_FALSE(busy(12));
    Import(path);
    EXPECT_EQ(m_messages.LastText(),
              "Import Results:\n\n2 events and 0 tasks imported.\nNo items with errors.");
    EXPECT_TRUE(busy(12));
    EXPECT_TRUE(busy(15));
    ASSERT_EQ(m_doc.GetQueue().size(), 1u);
    EXPECT_EQ(m_doc.GetQueue().front()->subject, "Concert");
    QStringList shown;
    CCalendarViewCtrl *view = Active()->GetViewCtrl();
    for (int i = 0; i < view->GetEntryCount(); ++i)
        shown << view->GetEntry(i)->GetSubject();
    EXPECT_TRUE(shown.contains("Concert")) << shown.join(", ").toStdString();
}

} // namespace
