// The selection a save leaves in the time grid of the Work Week: the saved item, or nothing; never
// a dark block of selected cells in another day's column.
#include "MainWndFixture.h"

#include "common/PdfPages.h"
#include "containers/day/DayContainer.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/system/AppSettings.h"
#include "editing/base/NotesEdit.h"
#include "editing/event/EditEventDlg.h"
#include "editing/event/EventRecurrenceDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "views/timegrid/DayViewCtrl.h"
#include "views/timegrid/DayViewWnd.h"

#include <QDialogButtonBox>
#include <QPushButton>

namespace {

class SaveSelectionTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        // The settings are copied before askOccurrenceOnOpen is changed, and TearDown writes the
        // copy back so later tests see the original value.
        MainWndFixture::SetUp();
        m_settingsBefore = ProgramSettings();
        ProgramSettings().askOccurrenceOnOpen = 0; // an occurrence opens as itself
        OpenWindow();
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWorkWeek));
        // Work Week must make a day container active; Day() returns null for any other container.
        ASSERT_NE(Day(), nullptr);
    }
    void TearDown() override
    {
        ProgramSettings() = m_settingsBefore;
        MainWndFixture::TearDown();
    }
    CDayContainer *Day() const { return dynamic_cast<CDayContainer *>(Active()); }
    CDayViewCtrl &Grid() const { return Day()->Grid(); }

    // The grid as the person sees it, with the keyboard focus it has back once the editor
    // closed; written to the renders.
    QImage Look(const QString &name) const
    {
        // Focus is given back and events processed so the grid repaints as it would with focus.
        // The whole window goes to the render folder, but only the grid widget's image is returned
        // for pixel checks.
        Grid().OnFocusGained();
        QApplication::processEvents();
        Window()->grab().toImage().save(PdfPages::RenderFolder() + QStringLiteral("/") + name);
        return Day()->GridWnd()->grab().toImage();
    }
    // The days (of the month) whose column has cells drawn selected.
    QList<int> SelectedCellDays() const
    {
        CDayViewCtrl &grid = Grid();
        // Cells are numbered column by column, as column * rows + row. With 48 rows per day,
        // column 2 row 31 is cell 127, and the day is read from that column's first cell.
        const int rows = grid.Grid().RowsPerDay();
        QList<int> days;
        for (int column = 0; column < grid.GetColumnCount(); ++column)
            for (int row = 0; row < rows; ++row)
                if (grid.IsCellSelected(column * rows + row)) {
                    days << grid.GetDayDate(column * rows).GetDay();
                    // One hit is enough for a column, so each day appears at most once.
                    break;
                }
        return days;
    }
    // Whether the cell at that time is painted in the selection colour (beside any entry box).
    bool PaintedSelected(const QImage &grid, const CDateTime &when) const
    {
        const QRect cell = Grid().GetCellRect(Grid().CellFromDate(when), 0);
        const QColor selection = ToQColor(Grid().m_selectionColour);
        // The pixel 3 in from the cell's left edge at its vertical centre lies left of any entry
        // box, so it shows the cell's own fill.
        return grid.pixelColor(cell.left() + 3, cell.center().y()) == selection;
    }
    // The selected entry: its record and the day it starts on; {0, 0} for none.
    std::pair<std::uint32_t, int> SelectedEntry() const
    {
        const CDisplayItem *entry = Grid().GetEntry(Grid().GetFirstSelectedEntry());
        // A missing entry gives {0, 0}, so the comparison with a real record and day fails rather
        // than crashing.
        return entry ? std::pair{entry->GetItemRef(), entry->GetStart().GetDay()} : std::pair{0u, 0};
    }
    QPoint CellCentre(const CDateTime &when) const
    {
        return Grid().GetCellRect(Grid().CellFromDate(when), 0).center();
    }
    static void TypeSubjectAndSave(QDialog &dialog, const QString &subject)
    {
        auto *field = dialog.findChild<CNotesEdit *>(QStringLiteral("subject"));
        ASSERT_NE(field, nullptr);
        field->setPlainText(subject);
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }
    std::uint32_t RecordOf(const QString &subject) const
    {
        for (int i = 0; i < Grid().GetEntryCount(); ++i)
            if (Grid().GetEntry(i)->GetSubject() == subject)
                return Grid().GetEntry(i)->GetItemRef();
        // 0 stands for no entry with that subject, which the callers assert against.
        return 0;
    }

    AppSettings m_settingsBefore;
};

TEST_F(SaveSelectionTest, ARecurringEventMadeOnWednesdayIsTheSelectionAndMondayStaysClear)
{
    Active()->GoToDate(1, CDateTime(2026, 12, 16));
    const CDateTime wednesday(2026, 12, 16, 15, 30);
    const QPoint cell = CellCentre(wednesday);
    // A press and release on the cell select the 15:30 Wednesday cell, so the double click opens a
    // new event at that time.
    Grid().OnLeftDown(cell, 0);
    Grid().OnLeftButtonUp(cell);
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Grid().OnDoubleClick(cell); },
                                          [&](CEditEventDlg &d) {
                                              // The recurrence dialog is accepted with whatever it
                                              // proposes, making the new event a series before the
                                              // subject is typed and saved.
                                              WithDialog<CEventRecurrenceDlg>(
                                                  [&] { d.OnRecurrence(); },
                                                  [](CEventRecurrenceDlg &r) { r.accept(); });
                                              TypeSubjectAndSave(d, QStringLiteral("Piano lesson"));
                                          }));
    const QImage look = Look(QStringLiteral("shell_work_week_after_new_series.png"));
    EXPECT_TRUE(SelectedCellDays().isEmpty()) << SelectedCellDays().size();
    // Monday the 14th at the same hour is the other column where stray selected cells could
    // appear.
    EXPECT_FALSE(PaintedSelected(look, CDateTime(2026, 12, 14, 15, 30)));
    EXPECT_FALSE(PaintedSelected(look, wednesday));
    const std::uint32_t lesson = RecordOf(QStringLiteral("Piano lesson"));
    ASSERT_NE(lesson, 0u);
    // The saved series must be the one selected entry, on the Wednesday it was made.
    EXPECT_EQ(SelectedEntry(), std::pair(lesson, 16));
}

TEST_F(SaveSelectionTest, AChangedOccurrenceOnWednesdayIsTheSelectionAndMondayStaysClear)
{
    CEventItem series;
    series.SetSubject(QStringLiteral("Choir"));
    series.SetStart(CDateTime(2026, 12, 16, 15, 0));
    series.SetDuration(CDateSpan(0, 1, 30, 0));
    series.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Wednesday, 1, 0, CDateTime(2026, 12, 16),
                         CDateTime());
    ASSERT_EQ(m_doc.StoreEvent(series, true), S_OK);
    // Shows the second week, so the clicked Choir entry is the occurrence of the 23rd and not the
    // series start.
    Active()->GoToDate(1, CDateTime(2026, 12, 23));
    QApplication::processEvents();
    ASSERT_TRUE(ClickEntry(Grid(), [](const QString &s) { return s == QStringLiteral("Choir"); }));
    const CDisplayItem *occurrence = Grid().GetEntry(Grid().GetFirstSelectedEntry());
    ASSERT_NE(occurrence, nullptr);
    // With askOccurrenceOnOpen at 0, the editor opens this occurrence alone, so saving changes
    // only the 23rd's entry.
    ASSERT_TRUE(WithDialog<CEditEventDlg>(
        [&] { Active()->OpenItem(*occurrence); },
        [](CEditEventDlg &d) { TypeSubjectAndSave(d, QStringLiteral("Choir, hall B")); }));
    const QImage look = Look(QStringLiteral("shell_work_week_after_occurrence_change.png"));
    EXPECT_TRUE(SelectedCellDays().isEmpty()) << SelectedCellDays().size();
    // 15:00 and 16:00 cover the hour and a half that Choir spans on Wednesday, checked on Monday
    // the 21st.
    for (const CDateTime &monday : {CDateTime(2026, 12, 21, 15, 0), CDateTime(2026, 12, 21, 16, 0)})
        EXPECT_FALSE(PaintedSelected(look, monday)) << monday.GetHour();
    const std::uint32_t changed = RecordOf(QStringLiteral("Choir, hall B"));
    ASSERT_NE(changed, 0u);
    // The changed occurrence must be the selection, on the 23rd.
    EXPECT_EQ(SelectedEntry(), std::pair(changed, 23));
}

TEST_F(SaveSelectionTest, ASaveOutsideTheShownDaysLeavesTheCellsWhereThePersonLeftThem)
{
    // An event of another week: nothing in view is selected, and the cells stay in their column.
    Active()->GoToDate(1, CDateTime(2026, 12, 17));
    const QPoint thursday = CellCentre(CDateTime(2026, 12, 17, 11, 0));
    Grid().OnLeftDown(thursday, 0);
    Grid().OnLeftButtonUp(thursday);
    CEventItem elsewhere;
    elsewhere.SetSubject(QStringLiteral("Next year"));
    // January 2027 lies outside the shown week, so SelectSavedItem has nothing in view to select.
    elsewhere.SetStart(CDateTime(2027, 1, 5, 11, 0));
    elsewhere.SetDuration(CDateSpan(0, 1, 0, 0));
    elsewhere.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, CDateTime(2027, 1, 5), CDateTime());
    ASSERT_EQ(m_doc.StoreEvent(elsewhere, true), S_OK);
    Window()->RefreshViews(false, true);
    Window()->SelectSavedItem(elsewhere.GetRecordId(), elsewhere.GetStart());
    Look(QStringLiteral("shell_work_week_after_save_elsewhere.png"));
    // The cells the person clicked on Thursday stay selected in their own column, and no entry
    // becomes selected.
    EXPECT_EQ(SelectedCellDays(), QList<int>({17}));
    EXPECT_EQ(Grid().GetFirstSelectedEntry(), -1);
}

} // namespace
