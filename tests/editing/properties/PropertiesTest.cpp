// The Properties window: its pages, the exceptions of an event sorted by their scheduled dates,
// the "None" texts of a task, the title, and renders.
#include "core/document/DocumentTestSupport.h"

#include "../DialogRenders.h"
#include "core/items/RecurrenceBits.h"
#include "editing/properties/PropertiesDlg.h"
#include "editing/properties/PropertiesModel.h"

#include "core/dates/DateFormats.h"

#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

using namespace document_test;

// A weekly Monday series from 6 May 2024. The exception on the 13th is moved two hours later;
// those on the 20th and 27th are deleted.
std::unique_ptr<CItemRef> SeriesWithExceptions()
{
    auto holder = std::make_unique<CItemRef>(1);
    CEventItem &e = *holder->GetEvent();
    e = MakeSeries(At(2024, 5, 6, 9, 0), Hours(1), Recur::ByDate | Recur::Weekly | Recur::Monday, 1);
    e.SetSubject(QStringLiteral("Standup"));
    e.SetItemTypeName(QStringLiteral("Meeting"));
    // Made out of date order, so the list has to sort them.
    for (const CDateTime &key : {At(2024, 5, 27, 9, 0), At(2024, 5, 13, 9, 0), At(2024, 5, 20, 9, 0)}) {
        CRecurrenceException *x = e.GetException(key, true);
        x->newStart = key + Hours(2);
        x->duration = Hours(1);
        if (key == At(2024, 5, 20, 9, 0) || key == At(2024, 5, 27, 9, 0))
            x->SetDeleted(true);
    }
    return holder;
}

TEST(PropertiesModelTest, ExceptionsAreListedByScheduledDate)
{
    // Fixes "now" to 1 May 2024, before the series begins.
    FixedClock clock(At(2024, 5, 1, 12, 0));
    auto holder = SeriesWithExceptions();
    const CPropertiesModel model(*holder);
    EXPECT_TRUE(model.HasEventGeneral());
    EXPECT_TRUE(model.HasExceptions());
    EXPECT_FALSE(model.HasTaskGeneral());
    // The title is built from the item type name, "Meeting".
    EXPECT_EQ(model.GetTitle(), QStringLiteral("Meeting Properties"));
    const std::vector<ExceptionRow> rows = model.GetExceptionRows();
    ASSERT_EQ(rows.size(), 3u);
    // Sorted by the date each exception replaces: 13, 20, 27 May. Creation order was 27, 13, 20.
    EXPECT_EQ(rows[0].key, At(2024, 5, 13, 9, 0));
    EXPECT_NE(rows[0].status, QStringLiteral("Deleted"));
    EXPECT_EQ(rows[1].key, At(2024, 5, 20, 9, 0));
    EXPECT_EQ(rows[1].status, QStringLiteral("Deleted"));
    EXPECT_EQ(rows[2].status, QStringLiteral("Deleted"));
    // The row for 27 May was created first, so it keeps index 0 although it is listed last.
    EXPECT_EQ(rows[2].index, 0) << "each row keeps its exception's index";
    EXPECT_FALSE(model.GetEventProperties(At(2024, 5, 1)).recurrence.isEmpty());
}

TEST(PropertiesModelTest, SingleEventsAndUntypedItems)
{
    FixedClock clock(At(2024, 5, 1, 12, 0));
    CItemRef single(1);
    single.GetEvent()->SetStart(At(2024, 5, 3, 10, 0));
    single.GetEvent()->SetDuration(Hours(2));
    const CPropertiesModel model(single);
    EXPECT_FALSE(model.HasExceptions());
    EXPECT_TRUE(model.GetEventProperties(At(2024, 5, 1)).recurrence.isEmpty());
    // With no item type name the title uses "< undefined >".
    EXPECT_EQ(model.GetTitle(), QStringLiteral("< undefined > Properties"));
}

TEST(PropertiesModelTest, TaskNoneTexts)
{
    CItemRef holder(2);
    CTaskItem &t = *holder.GetTask();
    t.SetStatus(CTaskItem::StatusInProgress);
    t.SetPercentComplete(50);
    const CPropertiesModel model(holder);
    ASSERT_TRUE(model.HasTaskGeneral());
    // Due, start, reminder and completion are never set on this task, so each shows "None".
    // Percent 50 shows as "50%".
    const TaskProperties p = model.GetTaskProperties();
    EXPECT_EQ(p.due, QStringLiteral("None"));
    EXPECT_EQ(p.start, QStringLiteral("None"));
    EXPECT_EQ(p.reminder, QStringLiteral("None"));
    EXPECT_EQ(p.completed, QStringLiteral("None"));
    EXPECT_EQ(p.percent, QStringLiteral("50%"));
    EXPECT_EQ(p.status, GetTaskStatusName(CTaskItem::StatusInProgress));
    t.SetDueDate(At(2024, 5, 10));
    // A new model is built after SetDueDate; the one above is left as it was.
    EXPECT_NE(CPropertiesModel(holder).GetTaskProperties().due, QStringLiteral("None"));
}

class PropertiesDlgTest : public DocumentFixture
{
};

// An all-day event starts on a day: its start shows no "00:00", while one that starts at midnight
// for an hour shows its time; a changed occurrence of an all-day series the same.
TEST_F(PropertiesDlgTest, AnAllDayStartShowsItsDayOnly)
{
    // The formatted midnight time: a Start value that contains it has shown its time.
    const QString midnight = FormatTime(At(2024, 5, 3));
    // The value of the General page's "Start:" row.
    const auto startShown = [](CPropertiesDlg &dialog) {
        for (QFormLayout *form : dialog.findChildren<QFormLayout *>())
            for (int row = 0; row < form->rowCount(); ++row) {
                QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
                QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
                auto *name = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
                auto *value = field ? qobject_cast<QLabel *>(field->widget()) : nullptr;
                if (name && value && name->text() == QStringLiteral("Start:"))
                    return value->text();
            }
        return QString();
    };
    struct Case
    {
        const char *what;
        CDateTime start;
        CDateSpan duration;
        bool recurring;
        bool timeShown;
    };
    // CDateSpan(3.0) spans three days and CDateSpan(1.0) one; Hours(1) from midnight is the timed
    // case.
    const Case cases[] = {
        {"all day, three days", At(2024, 5, 3), CDateSpan(3.0), false, false},
        {"an hour from midnight", At(2024, 5, 3), Hours(1), false, true},
        {"an occurrence of an all-day series", At(2024, 5, 3), CDateSpan(1.0), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto holder = std::make_unique<CItemRef>(1);
        CEventItem &e = *holder->GetEvent();
        e.SetStart(c.start);
        e.SetDuration(c.duration);
        if (c.recurring) {
            // The series replaces the event set above. The chosen occurrence, 10 May, is the
            // Friday one week after the 3 May start.
            e = MakeSeries(c.start, c.duration, Recur::ByDate | Recur::Weekly | Recur::Friday, 1);
            holder->SetOccurrenceDate(At(2024, 5, 10));
        }
        CPropertiesDlg dialog(std::move(holder));
        const QString shown = startShown(dialog);
        // An empty result means no Start row was found, so the time check below would tell
        // nothing.
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.contains(midnight), c.timeShown) << shown.toStdString();
    }
}

TEST_F(PropertiesDlgTest, PagesAndRenders)
{
    CPropertiesDlg series(SeriesWithExceptions());
    // A series with exceptions gets two pages; the second holds the exception list.
    ASSERT_EQ(series.Pages()->count(), 2);
    ASSERT_NE(series.ExceptionList(), nullptr);
    EXPECT_EQ(series.ExceptionList()->topLevelItemCount(), 3);
    // The middle row is 20 May, deleted, in the same order as the model's rows.
    EXPECT_EQ(series.ExceptionList()->topLevelItem(1)->text(1), QStringLiteral("Deleted"));
    RenderDialog(series, "properties_event");
    // The exceptions page is made current before the second render, so it is the one drawn.
    series.Pages()->setCurrentIndex(1);
    RenderDialog(series, "properties_exceptions");

    auto task = std::make_unique<CItemRef>(2);
    task->GetTask()->SetSubject(QStringLiteral("Renew passport"));
    task->GetTask()->SetDueDate(At(2024, 5, 10));
    CPropertiesDlg taskDialog(std::move(task));
    // A task gets one page only.
    EXPECT_EQ(taskDialog.Pages()->count(), 1);
    RenderDialog(taskDialog, "properties_task");
}

} // namespace
