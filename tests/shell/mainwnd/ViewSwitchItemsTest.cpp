// Views switched to and fro on a generated calendar of years: a view that is left holds no items
// while another shows, and shown again it holds exactly what it held before.
#include "MainWndFixture.h"

#include "common/LargeCalendar.h"
#include "containers/base/ViewKinds.h"
#include "containers/mainbase/MainBaseWnd.h"
#include "containers/year/YearContainer.h"
#include "core/items/DatedDisplayItem.h"
#include "views/base/CalendarViewCtrl.h"

#include <QStringList>

namespace {

// An invalid date is written as "-", so listings with missing dates still compare equal and stay
// readable.
QString Date(const CDateTime &d)
{
    return d.IsValid() ? d.ToIsoString() : QStringLiteral("-");
}

// Every field a view shows or sorts by, of every entry it holds, in its order.
QStringList Entries(const CViewContainer &c)
{
    QStringList out;
    // Year containers keep their entries in the grid model's cells, not in views. Each line starts
    // with the cell index, so an entry that moves to another cell changes the listing.
    if (const auto *year = dynamic_cast<const CYearContainer *>(&c)) {
        const CYearGridModel &model = year->GetYearGrid().Model();
        for (int i = 0; i < CYearGridModel::kCells; ++i) {
            const CYearDayCell *cell = model.GetCell(i);
            // A null cell contributes nothing: the loop runs over an empty array instead.
            for (const CYearDayEntry &e : cell ? cell->entries : CYearDayEntryArray())
                out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                           .arg(i)
                           .arg(e.recordId)
                           .arg(Date(e.occurrence))
                           .arg(e.itemTypeIndex)
                           .arg(e.subject)
                           .arg(cell->commonType);
        }
        return out;
    }
    // Other containers list both their views in order, skipping the second one when it is null.
    for (const CCalendarViewCtrl *view : {c.GetFirstView(), c.GetSecondView()}) {
        if (!view)
            continue;
        for (const auto &e : view->GetEntries()) {
            // The next date is listed only for dated entries; other entries get an empty field.
            const auto *dated = (e.get()->IsDated() ? e.get() : nullptr);
            out << QStringLiteral("%1 %2 %3 %4 %5 %6|%7|%8|%9")
                       .arg(e->GetKind())
                       .arg(e->GetItemRef())
                       .arg(Date(e->GetOccurrenceDate()), Date(e->GetStart()), Date(e->GetEnd()))
                       .arg(e->GetFlags(), 0, 16)
                       .arg(e->GetSubject(), e->GetLocation(),
                            dated ? Date(dated->GetNextDate()) : QString());
        }
    }
    return out;
}

class ViewSwitchItemsTest : public MainWndFixture
{
  protected:
    // Returns null when the main base has no container of that kind yet, or when its widget is not
    // a CViewContainer.
    CViewContainer *ContainerOf(int kind) const
    {
        IMainBaseContainer *c = Area()->MainBase()->Container(kind);
        return c ? dynamic_cast<CViewContainer *>(c->Widget()) : nullptr;
    }
    void Show(int kind)
    {
        Area()->ShowView(kind, 5, false);
        QApplication::processEvents();
        ASSERT_NE(Active(), nullptr);
        // Fails the test unless the active container is the kind that was asked for.
        ASSERT_EQ(Active()->GetViewKind(), kind);
    }
};

TEST_F(ViewSwitchItemsTest, AViewLeftHoldsNothingAndShownAgainHoldsWhatItHeld)
{
    // Two years of generated events, exceptions and tasks, so that every view listed below has
    // entries to show.
    LargeCalendarShape shape;
    shape.first = CDateTime(2025, 6, 1);
    shape.years = 2;
    shape.events = 2000;
    shape.exceptions = 200;
    shape.tasks = 30;
    ASSERT_EQ(FillLargeCalendar(m_doc.GetDataFile(), shape), S_OK);
    OpenWindow();

    const int kinds[] = {ViewKind::Day,  ViewKind::MultiDay,  ViewKind::Week, ViewKind::Month,
                         ViewKind::Year, ViewKind::EventList, ViewKind::Tasks};
    // Holds each kind's listing from its first showing; a `previous` of 0 means no view has been
    // left yet.
    std::map<int, QStringList> first;
    int previous = 0;
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        Show(kind);
        first[kind] = Entries(*Active());
        // The listing must be non-empty, or the later equality check would pass trivially.
        EXPECT_EQ(int(first[kind].size()) > 0, true);
        // The view just left let go of its items.
        if (previous) {
            EXPECT_EQ(ContainerOf(previous)->GetItemCount(), 0);
            EXPECT_TRUE(Entries(*ContainerOf(previous)).isEmpty());
        }
        previous = kind;
    }
    // Back in another order, each from a different view than before.
    for (int kind : {ViewKind::Year, ViewKind::Day, ViewKind::EventList, ViewKind::Month, ViewKind::Tasks,
                     ViewKind::Week, ViewKind::MultiDay}) {
        SCOPED_TRACE(kind);
        Show(kind);
        // The listing must match what the view held before, order included.
        EXPECT_EQ(Entries(*Active()), first[kind]);
    }
}

} // namespace
