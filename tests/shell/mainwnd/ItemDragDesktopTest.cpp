// Items dragged as a person drags them, through the window system, on the real main window over
// a data file of the test's own: each kind of item (a single event, one occurrence of a series, the
// whole series, a task, an all-day event, a locked item) from each place it is shown (the time
// grid, the all-day banner, a Month cell, the Event List, the TaskPad) onto each place it can be
// dropped (the grid, the banner, another day, a Date Navigator day, the TaskPad). After every drop
// the file holds the item where it was put and every view shows it once, there: the views, the
// TaskPad, the navigator's busy days and the status count are what a reload of the views gives,
// and what the program shows after it is ended and started again on the file; no range of cells
// is left chosen. The Work Week's drops and typed items again under weeks whose first column is
// not the week's first day.
#include "../app/AppStartFixture.h"

#include "common/desktop/DesktopPerson.h"
#include "containers/base/ViewContainer.h"
#include "containers/day/DayContainer.h"
#include "containers/mainbase/MainBaseWnd.h"
#include "core/dates/DateRules.h"
#include "core/dates/WeekRules.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/system/AppSettings.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/bars/CaptionBar.h"
#include "toolkit/bars/ItemsStatusBar.h"
#include "toolkit/navigator/DateNavigatorBar.h"
#include "toolkit/navigator/DateNavigatorWnd.h"
#include "toolkit/navigator/NavigatorDay.h"
#include "views/base/CalendarViewCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QRegularExpression>
#include <array>
#include <functional>
#include <optional>

namespace {

// Lists compared as text, one line each, so that a failure reads as the lists do.
std::string Lines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

QString Minute(const CDateTime &t)
{
    return t.ToQDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

QString Day(const CDateTime &t)
{
    return t.ToQDateTime().toString(QStringLiteral("yyyy-MM-dd"));
}

// A day (and time) of December 2026, the month the tests live in.
CDateTime Dec(int day, int hour = 0, int minute = 0)
{
    return CDateTime(2026, 12, day, hour, minute, 0);
}

const char kLocked[] = "The item \"%1\" cannot be modified.";

int Minutes(const CDateSpan &span)
{
    return int(span.GetTotalMinutes() + 0.5);
}

// What the file holds of an item, in words a failure shows.
QString Describe(const CEventItem &e)
{
    QString text =
        QStringLiteral("%1 %2 %3m")
            .arg(e.IsRecurring() ? QStringLiteral("series") : QStringLiteral("event"), Minute(e.GetStart()))
            .arg(Minutes(e.GetDuration()));
    for (const CRecurrenceException &x : e.GetExceptions())
        text += x.IsDeleted() ? QStringLiteral(", %1 deleted").arg(Day(x.keyDate))
                              : QStringLiteral(", %1 at %2 %3m")
                                    .arg(Day(x.keyDate), Minute(x.newStart))
                                    .arg(Minutes(x.duration));
    return text;
}

QString Describe(const CTaskItem &t)
{
    QString text = QStringLiteral("task");
    if (t.HasDueDate())
        text += QStringLiteral(" due %1").arg(Day(t.GetDueDate()));
    if (t.HasStartDate())
        text += QStringLiteral(" from %1").arg(Day(t.GetStartDate()));
    return text;
}

enum class Target
{
    Grid,     // a time of a day in the time grid
    Banner,   // a day of the all-day banner
    MonthDay, // a day of the Month view
    OtherDay, // another day (or row) of the view the item is dragged from
    Navigator,
    NavigatorFrame, // the Date Navigator's frame above its first month, where nothing is dropped
    NavigatorGrey,  // the grey day before the first month's first day in the Date Navigator
    TaskPad,
};

// Where the item is taken: by its body (a move) or by an edge (a resize).
enum class Grip
{
    Body,
    StartEdge,
    EndEdge,
};

// One drag: the item (by its subject) taken where it shows on `from`, dropped on `target` at
// `to`; what the file holds of the subject afterwards, where the views show it (view and start,
// one line for each occurrence), and the box the drop raises, if any.
struct Case
{
    QString subject;
    CDateTime from;
    Target target;
    CDateTime to;
    QStringList file;
    QStringList shown;
    QString box;
    // A drag that wanders over this place (a day of it at `to`) before it comes to the target.
    std::optional<Target> via;
    // Ctrl held through the drag: a copy.
    bool copy = false;
    // The button the box is answered with.
    QString answer = QStringLiteral("OK");
    Grip grip = Grip::Body;
    // A cell of the view the item is taken from, clicked before the drag (a time in the grid, a
    // day elsewhere): no range of cells may be left chosen from it to the item.
    CDateTime clicked = CDateTime::Null();
};

// An item typed as a person types one: a click on the cell of `at` in the grid or the banner,
// the keys that choose more cells, the subject and Enter; what the file holds of it then and
// where the views show it.
struct TypedCase
{
    QString subject;
    Target view; // Grid or Banner
    CDateTime at;
    QStringList keys;
    QStringList file;
    QStringList shown;
};

class ItemDragFixture : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        // Monday 14 December 2026, a Monday-first week with Monday to Friday work days.
        SetClock(CDateTime(2026, 12, 14, 10, 0, 0));
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("WD"), 62);
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("FDOW"), 0);
        m_path = m_dir.filePath(QStringLiteral("moves.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, QStringLiteral("Moves"), QString()), S_OK);
        ASSERT_EQ(m_setUp.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
    }
    void TearDown() override
    {
        m_setUp.CloseCalendarFile();
        AppStartFixture::TearDown();
        // The Options a test changed set the process's week rules as well.
        ApplyCalendarRules(ProgramSettings());
        SetNowProvider({});
        UpdateToday();
    }

    static void SetClock(const CDateTime &now)
    {
        SetNowProvider([now] { return now; });
        UpdateToday();
    }

    // ---- The file before the program starts ----
    void Event(const QString &subject, const CDateTime &start, const CDateSpan &duration, bool locked = false)
    {
        CEventItem e;
        e.SetSubject(subject);
        e.SetStart(start);
        e.SetDuration(duration);
        e.SetFlag(CCalendarItem::FlagLocked, locked);
        ASSERT_EQ(m_setUp.StoreEvent(e, true), S_OK);
    }
    // Every week on the weekday of `first` (a Wednesday), three times.
    void Weekly(const QString &subject, const CDateTime &first, const CDateSpan &duration)
    {
        CEventItem e;
        e.SetSubject(subject);
        e.SetStart(first);
        e.SetDuration(duration);
        CDateTime last = first.DatePart();
        AddDays(last, 14);
        e.SetRecurrence(0x200 | 0x1000 | 0x10 | 0x2000000, 1, 0, first, last);
        ASSERT_EQ(m_setUp.StoreEvent(e, true), S_OK);
    }
    void Task(const QString &subject, const CDateTime &due, bool locked = false)
    {
        CTaskItem t;
        t.SetSubject(subject);
        t.SetDueDate(due);
        t.SetFlag(CCalendarItem::FlagLocked, locked);
        ASSERT_EQ(m_setUp.StoreTask(t, true), S_OK);
    }

    // ---- The program ----
    void StartProgram(int viewCommand)
    {
        m_setUp.CloseCalendarFile();
        m_realBoxes = true;
        Start({m_path, QStringLiteral("-nohide")});
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
        Window()->setGeometry(40, 30, 1500, 920);
        DesktopPerson::Activate(Window());
        ShowView(viewCommand);
    }
    // Switches the view; the Date Navigator with the TaskPad beside every view that may have it,
    // shown as a person shows it (F4) where the view leaves it out.
    void ShowView(int viewCommand)
    {
        ASSERT_TRUE(Window()->RunCommand(viewCommand));
        DesktopPerson::Settle(200);
        m_view = viewCommand;
        if (!Navigator()->isVisible() && Window()->CommandState(ShellCmd::NavigatorBar).enabled) {
            DesktopPerson::Key(QStringLiteral("F4"));
            DesktopPerson::Settle(200);
        }
    }
    // Ends the program and starts it again on the file, in the same view.
    void Restart()
    {
        Stop();
        StartProgram(m_view);
    }
    CMainBaseArea *Area() const { return dynamic_cast<CMainBaseArea *>(&Window()->CentralArea()); }
    CViewContainer *Active() const { return Area()->ActiveContainer(); }
    CDayContainer *Days() const { return dynamic_cast<CDayContainer *>(Active()); }
    CDateNavigatorWnd *Navigator() const { return Area()->MainBase()->Bar()->Navigator(); }
    CCalendarViewCtrl *Pad() const
    {
        return Active()->Context().taskPad ? Active()->Context().taskPad->GetListView() : nullptr;
    }
    static QWidget *WidgetOf(CCalendarViewCtrl &view) { return dynamic_cast<QWidget *>(view.GetHost()); }
    // The views of the shown container, each with the name the cases use.
    std::vector<std::pair<QString, CCalendarViewCtrl *>> Views() const
    {
        std::vector<std::pair<QString, CCalendarViewCtrl *>> views;
        if (CDayContainer *days = Days()) {
            views.push_back({QStringLiteral("banner"), &days->Banner()});
            views.push_back({QStringLiteral("grid"), &days->Grid()});
        } else if (m_view == ShellCmd::ViewMonth) {
            views.push_back({QStringLiteral("month"), Active()->GetViewCtrl()});
        } else {
            views.push_back({QStringLiteral("list"), Active()->GetViewCtrl()});
        }
        if (CCalendarViewCtrl *pad = Pad(); pad && Active()->Context().taskPad->IsShown())
            views.push_back({QStringLiteral("pad"), pad});
        return views;
    }

    // ---- What the file holds and what the views show ----
    QStringList FileItems(const QString &subject)
    {
        CCalendarDocument &doc = m_app->Document();
        QStringList items;
        doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (doc.LoadEvent(e) == S_OK && e.GetSubject() == subject)
                items << Describe(e);
            return S_OK;
        });
        doc.EnumAllTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            if (doc.LoadTask(t) == S_OK && t.GetSubject() == subject)
                items << Describe(t);
            return S_OK;
        });
        items.sort();
        return items;
    }
    // Where the views show the subject: one line for each occurrence in each view (an item over
    // several days is drawn in pieces, which are one occurrence).
    QStringList Shown(const QString &subject) const
    {
        QStringList shown;
        for (const auto &[name, view] : Views()) {
            std::vector<std::pair<std::uint32_t, CDateTime>> seen;
            for (const auto &e : view->GetEntries()) {
                if (e->GetSubject() != subject)
                    continue;
                const std::pair<std::uint32_t, CDateTime> key(e->GetItemRef(), e->GetOccurrenceDate());
                if (std::find(seen.begin(), seen.end(), key) != seen.end())
                    continue;
                seen.push_back(key);
                const bool task = e->GetKind() == CDisplayItem::KindTask;
                shown << QStringLiteral("%1 %2%3").arg(name, task ? QStringLiteral("task ") : QString(),
                                                       task ? Day(e->GetStart()) : Minute(e->GetStart()));
            }
        }
        shown.sort();
        return shown;
    }
    // Everything the window shows of the items: every entry of every view with its times, the
    // navigator's busy days and the status count.
    QStringList Everything() const
    {
        QStringList all;
        for (const auto &[name, view] : Views())
            for (const auto &e : view->GetEntries())
                all << QStringLiteral("%1 %2 %3 %4-%5")
                           .arg(name, e->GetSubject(), Minute(e->GetOccurrenceDate()), Minute(e->GetStart()),
                                Minute(e->GetEnd()));
        const CBusyDaysNavigator &engine = Navigator()->Engine();
        for (int cell = 0; cell < engine.GetMonthCount() * 42; ++cell) {
            const CNavigatorDay *day = engine.GetCell(cell);
            if (!day || (day->flags & CNavigatorDay::FlagOtherMonth))
                continue;
            for (const CNavigatorDayEntry &entry : day->entries)
                all << QStringLiteral("busy %1 %2").arg(Day(engine.CellDate(cell))).arg(entry.recordId);
        }
        all << QStringLiteral("count %1").arg(Window()->StatusBar()->CountPane()->text());
        all.sort();
        return all;
    }
    // The views' reload: what they show then is what the file holds.
    void Reload()
    {
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::Refresh));
        DesktopPerson::Settle(100);
    }
    // The ranges of cells left chosen in the views of days: one line for each view whose
    // anchor is not its current cell.
    QStringList Chosen() const
    {
        QStringList chosen;
        for (const auto &[name, view] : Views())
            if (view->m_cellsAreDates && view->GetAnchorCell() != view->GetCurrentCell())
                chosen << QStringLiteral("%1 %2 .. %3")
                              .arg(name, Minute(view->GetDayDate(view->GetAnchorCell())),
                                   Minute(view->GetDayDate(view->GetCurrentCell())));
        return chosen;
    }
    // The entries of the subject that a view holds but never placed, which show nowhere.
    QStringList Unplaced(const QString &subject) const
    {
        QStringList unplaced;
        for (const auto &[name, view] : Views())
            for (int i = 0; view->m_cellsAreDates && i < view->GetEntryCount(); ++i)
                if (view->GetEntry(i)->GetSubject() == subject && view->GetEntryRect(i).isEmpty())
                    unplaced << QStringLiteral("%1 %2").arg(name, Minute(view->GetEntry(i)->GetStart()));
        return unplaced;
    }
    // The days the Date Navigator marks.
    QStringList Marked() const
    {
        QStringList days;
        const CBusyDaysNavigator &engine = Navigator()->Engine();
        for (int cell = 0; cell < engine.GetMonthCount() * 42; ++cell) {
            const CNavigatorDay *day = engine.GetCell(cell);
            if (day && (day->flags & CNavigatorDay::FlagHighlighted) && !day->IsHidden() &&
                !days.contains(Day(engine.CellDate(cell))))
                days << Day(engine.CellDate(cell));
        }
        days.sort();
        return days;
    }
    // The numbers of the days the information bar's caption names, the year left out: the
    // same whichever order the locale writes a date in.
    std::string CaptionDays() const
    {
        QStringList numbers;
        QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\b\\d{1,2}\\b"))
                                                 .globalMatch(Window()->InfoBar()->TitleLabel()->text());
        while (it.hasNext())
            numbers << it.next().captured();
        return numbers.join(QLatin1Char(' ')).toStdString();
    }
    // Tools, Options, General: the first day of the week (0 Monday .. 6 Sunday) and the work
    // days (bit 0 Sunday .. bit 6 Saturday) set as a person sets them, then OK.
    void SetWeek(int firstDay, int workDays)
    {
        const int seen = DesktopPerson::WhenModal(
            [&] { Window()->RunCommand(ShellCmd::Options); },
            [&](QWidget &dialog) {
                // The combo box of the day names, reached by its label's key; Home is Monday.
                DesktopPerson::Keys({QStringLiteral("alt+w"), QStringLiteral("Home")});
                for (int i = 0; i < firstDay; ++i)
                    DesktopPerson::Key(QStringLiteral("Down"));
                DesktopPerson::Settle(50);
                const QComboBox *days = qobject_cast<QComboBox *>(QApplication::focusWidget());
                EXPECT_TRUE(days && days->currentIndex() == firstDay)
                    << "the first day of the week was not chosen";
                const QLocale locale;
                for (int weekday = 1; weekday <= 7; ++weekday) { // 1 Monday .. 7 Sunday
                    const bool work = workDays & (1 << (weekday % 7));
                    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
                        if (box->isVisible() &&
                            box->text() == locale.dayName(weekday, QLocale::ShortFormat) &&
                            box->isChecked() != work)
                            DesktopPerson::ClickChoice(box);
                }
                DesktopPerson::Press(dialog, QStringLiteral("OK"));
                return false;
            });
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(GetFirstDayOfWeek(), firstDay);
        EXPECT_EQ(GetWorkWeekMask(), workDays);
        DesktopPerson::Settle(100);
    }
    // The point of the cell of `at` in a view of days.
    static QPoint CellPoint(CCalendarViewCtrl &view, const CDateTime &at)
    {
        return view.GetCellRect(view.CellFromDate(at), 0).center();
    }
    // Types the items as the cases say, each checked at once and after the views' reload.
    void TypeAll(const std::vector<TypedCase> &cases)
    {
        for (const TypedCase &c : cases) {
            SCOPED_TRACE(c.subject.toStdString());
            CDayContainer *days = Days();
            ASSERT_NE(days, nullptr);
            days->Grid().OnScroll(0x06FF);
            DesktopPerson::Settle(30);
            CCalendarViewCtrl &view =
                c.view == Target::Banner ? static_cast<CCalendarViewCtrl &>(days->Banner()) : days->Grid();
            DesktopPerson::Click(WidgetOf(view), CellPoint(view, c.at));
            DesktopPerson::Keys(c.keys);
            DesktopPerson::Type(c.subject);
            DesktopPerson::Key(QStringLiteral("Return"));
            DesktopPerson::Settle(100);
            EXPECT_EQ(Lines(FileItems(c.subject)), Lines(c.file));
            EXPECT_EQ(Lines(Shown(c.subject)), Lines(c.shown)) << "not shown where the file has it";
            EXPECT_EQ(Lines(Unplaced(c.subject)), "") << "held by a view that was not laid out";
            EXPECT_EQ(Lines(Chosen()), "") << "a range of cells left chosen";
            const QStringList before = Everything();
            Reload();
            EXPECT_EQ(Lines(Everything()), Lines(before)) << "the views showed other than the file holds";
            EXPECT_EQ(Lines(Chosen()), "") << "after the reload";
        }
    }

    // ---- A person's hand ----
    // Where a person takes the item: the first line of its box in the time grid (so that the
    // drag moves it by whole rows from its start), the middle of its box elsewhere; an edge a
    // few pixels in from the end of the box.
    bool PressPoint(CCalendarViewCtrl &view, const Case &c, QPoint &at) const
    {
        const bool grid = Days() && &view == static_cast<CCalendarViewCtrl *>(&Days()->Grid());
        for (int i = 0; i < view.GetEntryCount(); ++i) {
            const CDisplayItem *e = view.GetEntry(i);
            const bool anyDay = !c.from.IsValid() || c.from.Value() == 0.0;
            if (e->GetSubject() != c.subject ||
                (!anyDay && e->GetOccurrenceDate().DatePart() != c.from.DatePart()))
                continue;
            const QRect r = view.GetEntryRect(i);
            if (r.isEmpty())
                continue;
            switch (c.grip) {
            case Grip::Body:
                at = grid ? QPoint(r.left() + 8, r.top() + 4) : r.center(); // the grid's move strip
                break;
            case Grip::StartEdge:
                at = grid ? QPoint(r.center().x(), r.top() + 2) : QPoint(r.left() + 5, r.center().y());
                break;
            case Grip::EndEdge:
                at = grid ? QPoint(r.center().x(), r.bottom() - 2) : QPoint(r.right() - 5, r.center().y());
                break;
            }
            return true;
        }
        return false;
    }
    // The widget and point of a drop on `target` at `to`; `source` is the view the drag starts in.
    bool DropPoint(Target target, const CDateTime &to, CCalendarViewCtrl &source, QWidget *&widget,
                   QPoint &at) const
    {
        CCalendarViewCtrl *view = nullptr;
        switch (target) {
        case Target::Grid:
            view = Days() ? &Days()->Grid() : nullptr;
            break;
        case Target::Banner:
            view = Days() ? &Days()->Banner() : nullptr;
            break;
        case Target::MonthDay:
            view = m_view == ShellCmd::ViewMonth ? Active()->GetViewCtrl() : nullptr;
            break;
        case Target::OtherDay:
            view = &source;
            break;
        case Target::Navigator: {
            const int cell = Navigator()->Engine().DateToCell(to);
            if (cell < 0)
                return false;
            widget = Navigator();
            at = Navigator()->Engine().GetCellRect(cell).center() +
                 QPoint(CDateNavigatorWnd::kFrame, CDateNavigatorWnd::kFrame);
            return true;
        }
        case Target::NavigatorGrey: {
            const CBusyDaysNavigator &engine = Navigator()->Engine();
            if (!(engine.GetCell(0)->flags & CNavigatorDay::FlagOtherMonth))
                return false;
            widget = Navigator();
            at =
                engine.GetCellRect(0).center() + QPoint(CDateNavigatorWnd::kFrame, CDateNavigatorWnd::kFrame);
            return true;
        }
        case Target::NavigatorFrame:
            widget = Navigator();
            at = QPoint(widget->width() / 2, 1);
            return true;
        case Target::TaskPad:
            if (!Pad())
                return false;
            widget = WidgetOf(*Pad());
            at = widget->rect().center();
            return true;
        }
        if (!view)
            return false;
        widget = WidgetOf(*view);
        if (!view->m_cellsAreDates) { // a list: its rows are no days, a drop lands on its middle
            at = widget->rect().center();
            return true;
        }
        const int cell = view->CellFromDate(to);
        const QRect r = view->GetCellRect(cell, 0);
        if (cell < 0 || r.isEmpty())
            return false;
        at = r.center();
        return true;
    }
    // Drags the item as a case says and answers the boxes the drop raises with OK.
    void Drag(CCalendarViewCtrl &source, const Case &c, QStringList &boxes)
    {
        QPoint from;
        ASSERT_TRUE(PressPoint(source, c, from)) << "not shown where it is taken from";
        QWidget *target = nullptr;
        QPoint to;
        ASSERT_TRUE(DropPoint(c.target, c.to, source, target, to)) << "no place to drop it";
        std::vector<std::pair<QWidget *, QPoint>> stops;
        if (c.via) {
            QWidget *over = nullptr;
            QPoint at;
            ASSERT_TRUE(DropPoint(*c.via, c.to, source, over, at)) << "no place to pass over";
            stops.push_back({over, at});
        }
        stops.push_back({target, to});
        if (c.clicked.IsValid() && c.clicked.Value() != 0.0)
            DesktopPerson::Click(WidgetOf(source), CellPoint(source, c.clicked));
        const QString modifier = c.copy ? QStringLiteral("ctrl") : QString();
        DesktopPerson::WhenModal([&] { DesktopPerson::DragAlong(WidgetOf(source), from, stops, modifier); },
                                 [&](QWidget &box) {
                                     boxes << DesktopPerson::TextOf(box);
                                     DesktopPerson::Press(box, c.answer);
                                     return true;
                                 });
        DesktopPerson::Settle(100);
    }

    // Runs the cases in turn, each from `source` (asked again for each, as a reload may build
    // the view anew), and checks each one before and after the views' reload.
    void Walk(const std::vector<Case> &cases, const std::function<CCalendarViewCtrl *()> &source)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.subject.toStdString());
            // The time grid at its first row, so that a drag over its top edge cannot scroll it
            // under the pointer (a person would see it scroll and aim again).
            if (CDayContainer *days = Days()) {
                days->Grid().OnScroll(0x06FF);
                DesktopPerson::Settle(30);
            }
            CCalendarViewCtrl *view = source();
            ASSERT_NE(view, nullptr);
            QStringList boxes;
            Drag(*view, c, boxes);
            EXPECT_EQ(Lines(boxes), Lines(c.box.isEmpty() ? QStringList() : QStringList{c.box}));
            EXPECT_EQ(Lines(FileItems(c.subject)), Lines(c.file));
            EXPECT_EQ(Lines(Shown(c.subject)), Lines(c.shown));
            EXPECT_EQ(Lines(Chosen()), "") << "a range of cells left chosen by the drag";
            const QStringList before = Everything();
            Reload();
            EXPECT_EQ(Lines(Everything()), Lines(before)) << "the views showed other than the file holds";
            EXPECT_EQ(Lines(Chosen()), "") << "after the reload";
        }
    }
    // The program ended and started again on the file shows what it showed, and the file holds
    // what the cases put there.
    void Restarted(const std::vector<Case> &cases)
    {
        const QStringList before = Everything();
        Restart();
        EXPECT_EQ(Lines(Everything()), Lines(before))
            << "the program shows other than it did before it was started again";
        for (const Case &c : cases) {
            SCOPED_TRACE(c.subject.toStdString());
            EXPECT_EQ(Lines(FileItems(c.subject)), Lines(c.file));
        }
    }
    void Run(const std::vector<Case> &cases, const std::function<CCalendarViewCtrl *()> &source)
    {
        Walk(cases, source);
        Restarted(cases);
    }

    CCalendarDocument m_setUp;
    QString m_path;
    int m_view = 0;
};

// ---- The time grid ----

class GridDragDesktopTest : public ItemDragFixture
{
};

TEST_F(GridDragDesktopTest, EachKindOntoEachTarget)
{
    const CDateSpan hour = CDateSpan::FromMinutes(60);
    int n = 0;
    for (const char *target : {"grid", "banner", "day", "navigator", "pad"}) {
        const QString to = QString::fromLatin1(target);
        Event(QStringLiteral("single to ") + to, Dec(15, 8 + n), hour);
        Weekly(QStringLiteral("weekly to ") + to, Dec(9, 8 + n), hour);
        Event(QStringLiteral("locked to ") + to, Dec(17, 8 + n), hour, true);
        ++n;
    }
    StartProgram(ShellCmd::ViewWorkWeek);
    const QString locked = QString::fromLatin1(kLocked);
    // A single event keeps its length in the grid, becomes a whole day in the banner and keeps
    // its time on a navigator day; the TaskPad makes a task of it and leaves it be. One
    // occurrence of a series moves on its own. A locked event moves nowhere; a copy may be made.
    // clang-format off
    const std::vector<Case> cases = {
        {"single to grid", Dec(15), Target::Grid, Dec(15, 16),
         {"event 2026-12-15 16:00 60m"}, {"grid 2026-12-15 16:00"}},
        {"single to banner", Dec(15), Target::Banner, Dec(18),
         {"event 2026-12-18 00:00 1440m"}, {"banner 2026-12-18 00:00"}},
        {"single to day", Dec(15), Target::OtherDay, Dec(18, 10),
         {"event 2026-12-18 10:00 60m"}, {"grid 2026-12-18 10:00"}},
        {"single to navigator", Dec(15), Target::Navigator, Dec(22),
         {"event 2026-12-22 11:00 60m"}, {}},
        {"single to pad", Dec(15), Target::TaskPad, {},
         {"event 2026-12-15 12:00 60m", "task due 2026-12-15 from 2026-12-15"},
         {"banner task 2026-12-15", "grid 2026-12-15 12:00", "pad task 2026-12-15"}},
        {"weekly to grid", Dec(16), Target::Grid, Dec(16, 16),
         {"series 2026-12-09 08:00 60m, 2026-12-16 at 2026-12-16 16:00 60m"}, {"grid 2026-12-16 16:00"}},
        {"weekly to banner", Dec(16), Target::Banner, Dec(18),
         {"series 2026-12-09 09:00 60m, 2026-12-16 at 2026-12-18 00:00 1440m"}, {"banner 2026-12-18 00:00"}},
        {"weekly to day", Dec(16), Target::OtherDay, Dec(18, 10),
         {"series 2026-12-09 10:00 60m, 2026-12-16 at 2026-12-18 10:00 60m"}, {"grid 2026-12-18 10:00"}},
        {"weekly to navigator", Dec(16), Target::Navigator, Dec(21),
         {"series 2026-12-09 11:00 60m, 2026-12-16 at 2026-12-21 11:00 60m"}, {}},
        {"weekly to pad", Dec(16), Target::TaskPad, {},
         {"series 2026-12-09 12:00 60m", "task due 2026-12-16 from 2026-12-16"},
         {"banner task 2026-12-16", "grid 2026-12-16 12:00", "pad task 2026-12-16"}},
        {"locked to grid", Dec(17), Target::Grid, Dec(17, 16),
         {"event 2026-12-17 08:00 60m"}, {"grid 2026-12-17 08:00"}, locked.arg("locked to grid")},
        {"locked to banner", Dec(17), Target::Banner, Dec(18),
         {"event 2026-12-17 09:00 60m"}, {"grid 2026-12-17 09:00"}, locked.arg("locked to banner")},
        {"locked to day", Dec(17), Target::OtherDay, Dec(18, 10),
         {"event 2026-12-17 10:00 60m"}, {"grid 2026-12-17 10:00"}, locked.arg("locked to day")},
        {"locked to navigator", Dec(17), Target::Navigator, Dec(22),
         {"event 2026-12-17 11:00 60m"}, {"grid 2026-12-17 11:00"}, locked.arg("locked to navigator")},
        {"locked to pad", Dec(17), Target::TaskPad, {},
         {"event 2026-12-17 12:00 60m", "task due 2026-12-17 from 2026-12-17"},
         {"banner task 2026-12-17", "grid 2026-12-17 12:00", "pad task 2026-12-17"}},
    };
    // clang-format on
    Run(cases, [this] { return Days() ? &Days()->Grid() : nullptr; });
}

// ---- The all-day banner ----

class BannerDragDesktopTest : public ItemDragFixture
{
};

TEST_F(BannerDragDesktopTest, EachKindOntoEachTarget)
{
    const CDateSpan day(1.0);
    for (const char *target : {"grid", "day", "navigator", "pad"}) {
        const QString to = QString::fromLatin1(target);
        Event(QStringLiteral("all-day to ") + to, Dec(15), day);
        Weekly(QStringLiteral("weekly all-day to ") + to, Dec(9), day);
        Task(QStringLiteral("task to ") + to, Dec(17));
        Event(QStringLiteral("locked all-day to ") + to, Dec(14), day, true);
    }
    StartProgram(ShellCmd::ViewWorkWeek);
    const QString locked = QString::fromLatin1(kLocked);
    // An all-day event dropped on the grid takes the row it lands on; on another day or a
    // navigator day it stays a whole day. A task has no place in the time grid and stays where
    // it was; the TaskPad takes a copy of it.
    // clang-format off
    const std::vector<Case> cases = {
        {"all-day to grid", Dec(15), Target::Grid, Dec(15, 15),
         {"event 2026-12-15 15:00 30m"}, {"grid 2026-12-15 15:00"}},
        {"all-day to day", Dec(15), Target::OtherDay, Dec(18),
         {"event 2026-12-18 00:00 1440m"}, {"banner 2026-12-18 00:00"}},
        {"all-day to navigator", Dec(15), Target::Navigator, Dec(22),
         {"event 2026-12-22 00:00 1440m"}, {}},
        {"all-day to pad", Dec(15), Target::TaskPad, {},
         {"event 2026-12-15 00:00 1440m", "task due 2026-12-15 from 2026-12-15"},
         {"banner 2026-12-15 00:00", "banner task 2026-12-15", "pad task 2026-12-15"}},
        {"weekly all-day to grid", Dec(16), Target::Grid, Dec(16, 15),
         {"series 2026-12-09 00:00 1440m, 2026-12-16 at 2026-12-16 15:00 30m"}, {"grid 2026-12-16 15:00"}},
        {"weekly all-day to day", Dec(16), Target::OtherDay, Dec(18),
         {"series 2026-12-09 00:00 1440m, 2026-12-16 at 2026-12-18 00:00 1440m"}, {"banner 2026-12-18 00:00"}},
        {"weekly all-day to navigator", Dec(16), Target::Navigator, Dec(22),
         {"series 2026-12-09 00:00 1440m, 2026-12-16 at 2026-12-22 00:00 1440m"}, {}},
        {"weekly all-day to pad", Dec(16), Target::TaskPad, {},
         {"series 2026-12-09 00:00 1440m", "task due 2026-12-16 from 2026-12-16"},
         {"banner 2026-12-16 00:00", "banner task 2026-12-16", "pad task 2026-12-16"}},
        {"task to grid", Dec(17), Target::Grid, Dec(17, 15),
         {"task due 2026-12-17"}, {"banner task 2026-12-17", "pad task 2026-12-17"}},
        {"task to day", Dec(17), Target::OtherDay, Dec(18),
         {"task due 2026-12-18"}, {"banner task 2026-12-18", "pad task 2026-12-18"}},
        {"task to navigator", Dec(17), Target::Navigator, Dec(22),
         {"task due 2026-12-22"}, {}},
        {"task to pad", Dec(17), Target::TaskPad, {},
         {"task due 2026-12-17", "task due 2026-12-17"},
         {"banner task 2026-12-17", "banner task 2026-12-17", "pad task 2026-12-17", "pad task 2026-12-17"}},
        {"locked all-day to grid", Dec(14), Target::Grid, Dec(14, 15),
         {"event 2026-12-14 00:00 1440m"}, {"banner 2026-12-14 00:00"}, locked.arg("locked all-day to grid")},
        {"locked all-day to day", Dec(14), Target::OtherDay, Dec(18),
         {"event 2026-12-14 00:00 1440m"}, {"banner 2026-12-14 00:00"}, locked.arg("locked all-day to day")},
        {"locked all-day to navigator", Dec(14), Target::Navigator, Dec(22),
         {"event 2026-12-14 00:00 1440m"}, {"banner 2026-12-14 00:00"}, locked.arg("locked all-day to navigator")},
        {"locked all-day to pad", Dec(14), Target::TaskPad, {},
         {"event 2026-12-14 00:00 1440m", "task due 2026-12-14 from 2026-12-14"},
         {"banner 2026-12-14 00:00", "banner task 2026-12-14", "pad task 2026-12-14"}},
    };
    // clang-format on
    Run(cases, [this] { return Days() ? &Days()->Banner() : nullptr; });
}

// ---- A Month cell ----

class MonthDragDesktopTest : public ItemDragFixture
{
};

TEST_F(MonthDragDesktopTest, EachKindOntoEachTarget)
{
    const CDateSpan hour = CDateSpan::FromMinutes(60);
    int n = 0;
    for (const char *target : {"day", "navigator", "pad"}) {
        const QString to = QString::fromLatin1(target);
        Event(QStringLiteral("single to ") + to, Dec(7, 8 + n), hour);
        Weekly(QStringLiteral("weekly to ") + to, Dec(2, 8 + n), hour);
        Task(QStringLiteral("task to ") + to, Dec(8));
        Event(QStringLiteral("all-day to ") + to, Dec(10), CDateSpan(1.0));
        Event(QStringLiteral("locked to ") + to, Dec(11, 8 + n), hour, true);
        ++n;
    }
    Weekly(QStringLiteral("weekly onto the next"), Dec(2, 12), hour);
    StartProgram(ShellCmd::ViewMonth);
    const QString locked = QString::fromLatin1(kLocked);
    // The weekly series fall on 2, 9 and 16 December; the occurrence of 9 December is moved.
    // clang-format off
    const std::vector<Case> cases = {
        {"single to day", Dec(7), Target::OtherDay, Dec(21),
         {"event 2026-12-21 08:00 60m"}, {"month 2026-12-21 08:00"}},
        {"single to navigator", Dec(7), Target::Navigator, Dec(29),
         {"event 2026-12-29 09:00 60m"}, {"month 2026-12-29 09:00"}},
        {"single to pad", Dec(7), Target::TaskPad, {},
         {"event 2026-12-07 10:00 60m", "task due 2026-12-07 from 2026-12-07"},
         {"month 2026-12-07 10:00", "month task 2026-12-07", "pad task 2026-12-07"}},
        {"weekly to day", Dec(9), Target::OtherDay, Dec(12),
         {"series 2026-12-02 08:00 60m, 2026-12-09 at 2026-12-12 08:00 60m"},
         {"month 2026-12-02 08:00", "month 2026-12-12 08:00", "month 2026-12-16 08:00"}},
        {"weekly to navigator", Dec(9), Target::Navigator, Dec(13),
         {"series 2026-12-02 09:00 60m, 2026-12-09 at 2026-12-13 09:00 60m"},
         {"month 2026-12-02 09:00", "month 2026-12-13 09:00", "month 2026-12-16 09:00"}},
        {"weekly to pad", Dec(9), Target::TaskPad, {},
         {"series 2026-12-02 10:00 60m", "task due 2026-12-09 from 2026-12-09"},
         {"month 2026-12-02 10:00", "month 2026-12-09 10:00", "month 2026-12-16 10:00", "month task 2026-12-09",
          "pad task 2026-12-09"}},
        {"task to day", Dec(8), Target::OtherDay, Dec(22),
         {"task due 2026-12-22"}, {"month task 2026-12-22", "pad task 2026-12-22"}},
        {"task to navigator", Dec(8), Target::Navigator, Dec(30),
         {"task due 2026-12-30"}, {"month task 2026-12-30", "pad task 2026-12-30"}},
        {"task to pad", Dec(8), Target::TaskPad, {},
         {"task due 2026-12-08", "task due 2026-12-08"},
         {"month task 2026-12-08", "month task 2026-12-08", "pad task 2026-12-08", "pad task 2026-12-08"}},
        {"all-day to day", Dec(10), Target::OtherDay, Dec(24),
         {"event 2026-12-24 00:00 1440m"}, {"month 2026-12-24 00:00"}},
        {"all-day to navigator", Dec(10), Target::Navigator, Dec(31),
         {"event 2026-12-31 00:00 1440m"}, {"month 2026-12-31 00:00"}},
        {"all-day to pad", Dec(10), Target::TaskPad, {},
         {"event 2026-12-10 00:00 1440m", "task due 2026-12-10 from 2026-12-10"},
         {"month 2026-12-10 00:00", "month task 2026-12-10", "pad task 2026-12-10"}},
        {"locked to day", Dec(11), Target::OtherDay, Dec(25),
         {"event 2026-12-11 08:00 60m"}, {"month 2026-12-11 08:00"}, locked.arg("locked to day")},
        {"locked to navigator", Dec(11), Target::Navigator, Dec(28),
         {"event 2026-12-11 09:00 60m"}, {"month 2026-12-11 09:00"}, locked.arg("locked to navigator")},
        {"locked to pad", Dec(11), Target::TaskPad, {},
         {"event 2026-12-11 10:00 60m", "task due 2026-12-11 from 2026-12-11"},
         {"month 2026-12-11 10:00", "month task 2026-12-11", "pad task 2026-12-11"}},
        // An occurrence cannot go to the day of another one of its series.
        {"weekly onto the next", Dec(9), Target::OtherDay, Dec(16),
         {"series 2026-12-02 12:00 60m"},
         {"month 2026-12-02 12:00", "month 2026-12-09 12:00", "month 2026-12-16 12:00"},
         "Two occurrences of \"weekly onto the next\" cannot occur on the same day."},
    };
    // clang-format on
    Run(cases, [this] { return Active()->GetViewCtrl(); });
}

// ---- The Event List ----

class EventListDragDesktopTest : public ItemDragFixture
{
};

TEST_F(EventListDragDesktopTest, EachKindOntoEachTarget)
{
    const CDateSpan hour = CDateSpan::FromMinutes(60);
    Event(QStringLiteral("single"), Dec(15, 8), hour);
    Weekly(QStringLiteral("series"), Dec(16, 8), hour);
    Event(QStringLiteral("all-day"), Dec(17), CDateSpan(1.0));
    Event(QStringLiteral("locked"), Dec(18, 8), hour, true);
    StartProgram(ShellCmd::ViewEventList);
    // The Event List has neither the Date Navigator nor the TaskPad beside it, nor another view:
    // the only place to drop its rows is the list, whose rows are no days. A move there changes
    // nothing, the whole series (one row of the list) included.
    EXPECT_FALSE(Navigator()->isVisible());
    EXPECT_FALSE(Window()->CommandState(ShellCmd::NavigatorBar).enabled);
    // clang-format off
    const std::vector<Case> cases = {
        {"single", {}, Target::OtherDay, {}, {"event 2026-12-15 08:00 60m"}, {"list 2026-12-15 08:00"}},
        {"series", {}, Target::OtherDay, {}, {"series 2026-12-16 08:00 60m"}, {"list 2026-12-16 08:00"}},
        {"all-day", {}, Target::OtherDay, {}, {"event 2026-12-17 00:00 1440m"}, {"list 2026-12-17 00:00"}},
        {"locked", {}, Target::OtherDay, {}, {"event 2026-12-18 08:00 60m"}, {"list 2026-12-18 08:00"}},
    };
    // clang-format on
    Run(cases, [this] { return Active()->GetViewCtrl(); });
}

// ---- The TaskPad ----

class TaskPadDragDesktopTest : public ItemDragFixture
{
};

TEST_F(TaskPadDragDesktopTest, EachKindOntoEachTarget)
{
    for (const char *target : {"grid", "banner", "day", "navigator", "pad"}) {
        const QString to = QString::fromLatin1(target);
        Task(QStringLiteral("task to ") + to, Dec(15));
        Task(QStringLiteral("locked task to ") + to, Dec(16), true);
    }
    Task(QStringLiteral("task copied in pad"), Dec(17));
    StartProgram(ShellCmd::ViewWorkWeek);
    const QString locked = QString::fromLatin1(kLocked);
    const auto pad = [this] { return Pad(); };
    // The grid takes no task from the TaskPad (there is no drop there); the banner, a Month
    // cell and a navigator day make their day the task's due date; within the TaskPad a move
    // changes nothing and a copy (Ctrl) adds one.
    // clang-format off
    const std::vector<Case> week = {
        {"task to grid", {}, Target::Grid, Dec(17, 15),
         {"task due 2026-12-15"}, {"banner task 2026-12-15", "pad task 2026-12-15"}},
        {"task to banner", {}, Target::Banner, Dec(17),
         {"task due 2026-12-17"}, {"banner task 2026-12-17", "pad task 2026-12-17"}},
        {"task to navigator", {}, Target::Navigator, Dec(18),
         {"task due 2026-12-18"}, {"banner task 2026-12-18", "pad task 2026-12-18"}},
        {"task to pad", {}, Target::OtherDay, {},
         {"task due 2026-12-15"}, {"banner task 2026-12-15", "pad task 2026-12-15"}},
        {"locked task to grid", {}, Target::Grid, Dec(17, 15),
         {"task due 2026-12-16"}, {"banner task 2026-12-16", "pad task 2026-12-16"}},
        {"locked task to banner", {}, Target::Banner, Dec(17),
         {"task due 2026-12-16"}, {"banner task 2026-12-16", "pad task 2026-12-16"}, locked.arg("locked task to banner")},
        {"locked task to navigator", {}, Target::Navigator, Dec(18),
         {"task due 2026-12-16"}, {"banner task 2026-12-16", "pad task 2026-12-16"},
         locked.arg("locked task to navigator")},
        {"locked task to pad", {}, Target::OtherDay, {},
         {"task due 2026-12-16"}, {"banner task 2026-12-16", "pad task 2026-12-16"}},
        {"task copied in pad", {}, Target::OtherDay, {},
         {"task due 2026-12-17", "task due 2026-12-17"},
         {"banner task 2026-12-17", "banner task 2026-12-17", "pad task 2026-12-17", "pad task 2026-12-17"},
         {}, {}, true},
    };
    // clang-format on
    Walk(week, pad);
    // Another day: a Month cell beside the TaskPad.
    ShowView(ShellCmd::ViewMonth);
    // clang-format off
    std::vector<Case> month = {
        {"task to day", {}, Target::MonthDay, Dec(23),
         {"task due 2026-12-23"}, {"month task 2026-12-23", "pad task 2026-12-23"}},
        {"locked task to day", {}, Target::MonthDay, Dec(23),
         {"task due 2026-12-16"}, {"month task 2026-12-16", "pad task 2026-12-16"}, locked.arg("locked task to day")},
    };
    // clang-format on
    Walk(month, pad);
    month.insert(month.end(), week.begin(), week.end());
    Restarted(month);
}

// ---- Between the grid and the banner, in each view that has both ----

class BannerGridDesktopTest : public ItemDragFixture
{
};

// A timed event dragged into the banner, and an all-day one into the grid, leave nothing behind
// where they were (a second entry that stayed would delete the item when deleted); a drag that
// passes over the banner and comes back to the grid moves the item by the grid's rows.
TEST_F(BannerGridDesktopTest, AMoveLeavesNoSecondEntryInTheViewItCameFrom)
{
    const CDateSpan hour = CDateSpan::FromMinutes(60);
    struct View
    {
        int command;
        const char *name;
        CDateTime toDay; // the day dropped on: another one where the view shows several
    };
    const View views[] = {{ShellCmd::ViewDay, "day", Dec(14)},
                          {ShellCmd::ViewWorkWeek, "work week", Dec(16)},
                          {ShellCmd::MultiDayFirst + 1, "three days", Dec(15)}};
    for (const View &v : views) {
        const QString name = QString::fromLatin1(v.name);
        Event(name + QStringLiteral(" grid to banner"), Dec(14, 13), hour);
        Event(name + QStringLiteral(" banner to grid"), Dec(14), CDateSpan(1.0));
        Event(name + QStringLiteral(" there and back"), Dec(14, 9), hour);
    }
    StartProgram(ShellCmd::ViewDay);
    std::vector<Case> all;
    for (const View &v : views) {
        SCOPED_TRACE(v.name);
        ShowView(v.command);
        const QString name = QString::fromLatin1(v.name);
        const QString day = Day(v.toDay);
        const std::vector<Case> fromGrid = {
            {name + QStringLiteral(" grid to banner"),
             Dec(14),
             Target::Banner,
             v.toDay,
             {QStringLiteral("event %1 00:00 1440m").arg(day)},
             {QStringLiteral("banner %1 00:00").arg(day)}},
            {name + QStringLiteral(" there and back"),
             Dec(14),
             Target::Grid,
             Dec(14, 11),
             {QStringLiteral("event 2026-12-14 11:00 60m")},
             {QStringLiteral("grid 2026-12-14 11:00")},
             {},
             Target::Banner},
        };
        const std::vector<Case> fromBanner = {
            {name + QStringLiteral(" banner to grid"),
             Dec(14),
             Target::Grid,
             Dec(v.toDay.GetDay(), 15),
             {QStringLiteral("event %1 15:00 30m").arg(day)},
             {QStringLiteral("grid %1 15:00").arg(day)}},
        };
        Walk(fromGrid, [this] { return Days() ? &Days()->Grid() : nullptr; });
        Walk(fromBanner, [this] { return Days() ? &Days()->Banner() : nullptr; });
        all.insert(all.end(), fromGrid.begin(), fromGrid.end());
        all.insert(all.end(), fromBanner.begin(), fromBanner.end());
    }
    Restarted(all);
}

// A timed event dropped on a day of a banner of one row shows where it was dropped: on a day
// that already has a whole-day item the banner takes the second row the drop needs, as a load of
// the views gives it, and every banner item stays in sight.
TEST_F(BannerGridDesktopTest, AnItemDroppedIntoTheBannerShowsWhereItWasDropped)
{
    const CDateSpan hour = CDateSpan::FromMinutes(60);
    Event(QStringLiteral("whole day"), Dec(16), CDateSpan(1.0));
    Event(QStringLiteral("onto a free day"), Dec(15, 10), hour);
    Event(QStringLiteral("onto the whole day"), Dec(16, 11), hour);
    StartProgram(ShellCmd::ViewWorkWeek);
    CDayBannerCtrl &banner = Days()->Banner();
    EXPECT_EQ(banner.GetVisibleRowCount(), 1);
    // The banner items a person cannot see whole.
    const auto outOfSight = [&] {
        QStringList hidden;
        for (int i = 0; i < banner.GetEntryCount(); ++i)
            if (!WidgetOf(banner)->rect().contains(banner.GetEntryRect(i)))
                hidden << banner.GetEntry(i)->GetSubject();
        return Lines(hidden);
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"onto a free day", Dec(15), Target::Banner, Dec(15),
         {"event 2026-12-15 00:00 1440m"}, {"banner 2026-12-15 00:00"}},
        {"onto the whole day", Dec(16), Target::Banner, Dec(16),
         {"event 2026-12-16 00:00 1440m"}, {"banner 2026-12-16 00:00"}},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subject.toStdString());
        Days()->Grid().OnScroll(0x06FF);
        QStringList boxes;
        Drag(Days()->Grid(), c, boxes);
        EXPECT_EQ(Lines(Shown(c.subject)), Lines(c.shown));
        EXPECT_EQ(outOfSight(), "") << "dropped out of sight";
        DesktopPerson::Screen(QStringLiteral("banner_drop_") +
                              QString(c.subject).replace(QLatin1Char(' '), QLatin1Char('_')));
    }
    EXPECT_EQ(banner.GetVisibleRowCount(), 2);
    Reload();
    EXPECT_EQ(outOfSight(), "") << "after a load of the views";
}

// ---- Onto a Date Navigator day, however the drag comes in ----

class NavigatorDropDesktopTest : public ItemDragFixture
{
};

// A drag that comes into the Date Navigator over its frame, where nothing can be dropped, is
// still taken on the day it ends on; with Ctrl held the day gets a copy; a grey day stands for
// its day of the month before.
TEST_F(NavigatorDropDesktopTest, ADayTakesTheDropWhereverTheDragCameIn)
{
    const CDateSpan hour = CDateSpan::FromMinutes(60);
    Event(QStringLiteral("over the frame"), Dec(15, 10), hour);
    Event(QStringLiteral("copied"), Dec(16, 11), hour);
    Event(QStringLiteral("all-day over the frame"), Dec(18), CDateSpan(1.0));
    Event(QStringLiteral("onto a grey day"), Dec(17, 9), hour);
    StartProgram(ShellCmd::ViewWorkWeek);
    // clang-format off
    const std::vector<Case> fromGrid = {
        {"over the frame", Dec(15), Target::Navigator, Dec(23),
         {"event 2026-12-23 10:00 60m"}, {}, {}, Target::NavigatorFrame},
        {"copied", Dec(16), Target::Navigator, Dec(17),
         {"event 2026-12-16 11:00 60m", "event 2026-12-17 11:00 60m"},
         {"grid 2026-12-16 11:00", "grid 2026-12-17 11:00"}, {}, {}, true},
        // December 2026 begins on a Tuesday: the grey day before it is 30 November.
        {"onto a grey day", Dec(17), Target::NavigatorGrey, {},
         {"event 2026-11-30 09:00 60m"}, {}},
    };
    const std::vector<Case> fromBanner = {
        {"all-day over the frame", Dec(18), Target::Navigator, Dec(22),
         {"event 2026-12-22 00:00 1440m"}, {}, {}, Target::NavigatorFrame},
    };
    // clang-format on
    Walk(fromGrid, [this] { return Days() ? &Days()->Grid() : nullptr; });
    Walk(fromBanner, [this] { return Days() ? &Days()->Banner() : nullptr; });
    std::vector<Case> all = fromGrid;
    all.insert(all.end(), fromBanner.begin(), fromBanner.end());
    Restarted(all);
}

// ---- With the move confirmation on ----

class MoveConfirmationDesktopTest : public ItemDragFixture
{
};

// With "Confirm moves" on, a drop asks first: No leaves the item where it was, Yes moves it.
TEST_F(MoveConfirmationDesktopTest, TheDropAsksAndDoesWhatTheAnswerSays)
{
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("ASQM"), 1);
    Event(QStringLiteral("review"), Dec(15, 10), CDateSpan::FromMinutes(60));
    StartProgram(ShellCmd::ViewWorkWeek);
    const QString question = QStringLiteral("Are you sure you want to move the 'review' item?");
    // clang-format off
    const std::vector<Case> cases = {
        {"review", Dec(15), Target::OtherDay, Dec(17, 10),
         {"event 2026-12-15 10:00 60m"}, {"grid 2026-12-15 10:00"}, question, {}, false, QStringLiteral("&No")},
        {"review", Dec(15), Target::OtherDay, Dec(17, 10),
         {"event 2026-12-17 10:00 60m"}, {"grid 2026-12-17 10:00"}, question, {}, false, QStringLiteral("&Yes")},
    };
    // clang-format on
    Walk(cases, [this] { return Days() ? &Days()->Grid() : nullptr; });
    Restarted({cases.back()});
}

// ---- Resizing by an edge ----

class ResizeDesktopTest : public ItemDragFixture
{
};

// An edge dragged to another day of the banner or another row of the grid moves that end of the
// item; a banner item's end dragged past its start leaves it its first day, a grid item's end
// dragged above its start leaves it no length.
TEST_F(ResizeDesktopTest, AnEdgeDraggedToAnotherDayOrRowMovesThatEnd)
{
    const CDateSpan hour = CDateSpan::FromMinutes(60);
    Event(QStringLiteral("longer"), Dec(15), CDateSpan(1.0));
    Event(QStringLiteral("earlier"), Dec(17), CDateSpan(1.0));
    Event(QStringLiteral("not before its start"), Dec(16), CDateSpan(2.0));
    Event(QStringLiteral("until noon"), Dec(14, 9), hour);
    Event(QStringLiteral("later start"), Dec(14, 13), CDateSpan::FromMinutes(120));
    Event(QStringLiteral("above its start"), Dec(14, 16), hour);
    StartProgram(ShellCmd::ViewWorkWeek);
    // clang-format off
    const std::vector<Case> banner = {
        {"longer", Dec(15), Target::OtherDay, Dec(17),
         {"event 2026-12-15 00:00 4320m"}, {"banner 2026-12-15 00:00"}, {}, {}, false, "OK", Grip::EndEdge},
        {"earlier", Dec(17), Target::OtherDay, Dec(15),
         {"event 2026-12-15 00:00 4320m"}, {"banner 2026-12-15 00:00"}, {}, {}, false, "OK", Grip::StartEdge},
        {"not before its start", Dec(16), Target::OtherDay, Dec(14),
         {"event 2026-12-16 00:00 1440m"}, {"banner 2026-12-16 00:00"}, {}, {}, false, "OK", Grip::EndEdge},
    };
    const std::vector<Case> grid = {
        {"until noon", Dec(14), Target::OtherDay, Dec(14, 11, 30),
         {"event 2026-12-14 09:00 180m"}, {"grid 2026-12-14 09:00"}, {}, {}, false, "OK", Grip::EndEdge},
        {"later start", Dec(14), Target::OtherDay, Dec(14, 14),
         {"event 2026-12-14 14:00 60m"}, {"grid 2026-12-14 14:00"}, {}, {}, false, "OK", Grip::StartEdge},
        {"above its start", Dec(14), Target::OtherDay, Dec(14, 15),
         {"event 2026-12-14 16:00 0m"}, {"grid 2026-12-14 16:00"}, {}, {}, false, "OK", Grip::EndEdge},
    };
    // clang-format on
    Walk(banner, [this] { return Days() ? &Days()->Banner() : nullptr; });
    Walk(grid, [this] { return Days() ? &Days()->Grid() : nullptr; });
    std::vector<Case> all = banner;
    all.insert(all.end(), grid.begin(), grid.end());
    Restarted(all);
}

// ---- Under each first day of the week and work week ----

class WeekSettingsDesktopTest : public ItemDragFixture
{
  protected:
    // The days of December 2026 that the Work Week's five columns show.
    using Columns = std::array<int, 5>;

    // The items one week's table drags, their subjects led by `p` (short: the typed ones are
    // typed key by key).
    void StoreItems(const QString &p, const Columns &d)
    {
        const CDateSpan hour = CDateSpan::FromMinutes(60);
        Event(p + QStringLiteral(" grid to banner"), Dec(d[2], 16), hour);
        Event(p + QStringLiteral(" grid to grid"), Dec(d[3], 10), hour);
        Event(p + QStringLiteral(" banner to grid"), Dec(d[1]), CDateSpan(1.0));
        Event(p + QStringLiteral(" banner to banner"), Dec(d[3]), CDateSpan(1.0));
    }
    // Drags from the grid and from the banner into the column `edge` (the first or the last one)
    // and `other`, each after a click on another cell of the view it starts in, so that a range
    // from that cell to the item would show; then items typed over a whole day, over midnight,
    // over two banner days and over two rows. Each lands on the day of its column.
    std::vector<Case> Run(const QString &p, const Columns &d, int edge, int other)
    {
        const auto day = [&](int i) { return Day(Dec(d[std::size_t(i)])); };
        const auto after = [](const CDateTime &clicked, Case c) {
            c.clicked = clicked;
            return c;
        };
        const QString e = day(edge), o = day(other);
        const CDateTime toEdge = Dec(d[std::size_t(edge)]);
        // clang-format off
        const std::vector<Case> fromGrid = {
            after(Dec(d[1], 12), {p + QStringLiteral(" grid to banner"), Dec(d[2]), Target::Banner, toEdge,
                                  {QStringLiteral("event %1 00:00 1440m").arg(e)}, {QStringLiteral("banner %1 00:00").arg(e)}}),
            after(Dec(d[1], 12), {p + QStringLiteral(" grid to grid"), Dec(d[3]), Target::OtherDay, Dec(d[std::size_t(other)], 13),
                                  {QStringLiteral("event %1 13:00 60m").arg(o)}, {QStringLiteral("grid %1 13:00").arg(o)}}),
        };
        const std::vector<Case> fromBanner = {
            after(Dec(d[0]), {p + QStringLiteral(" banner to grid"), Dec(d[1]), Target::Grid, Dec(d[std::size_t(other)], 15),
                              {QStringLiteral("event %1 15:00 30m").arg(o)}, {QStringLiteral("grid %1 15:00").arg(o)}}),
            after(Dec(d[0]), {p + QStringLiteral(" banner to banner"), Dec(d[3]), Target::OtherDay, toEdge,
                              {QStringLiteral("event %1 00:00 1440m").arg(e)}, {QStringLiteral("banner %1 00:00").arg(e)}}),
        };
        // clang-format on
        Walk(fromGrid, [this] { return Days() ? &Days()->Grid() : nullptr; });
        Walk(fromBanner, [this] { return Days() ? &Days()->Banner() : nullptr; });

        // clang-format off
        TypeAll({
            {p + QStringLiteral(" whole day"), Target::Grid, Dec(d[0], 10), {QStringLiteral("ctrl+Home"), QStringLiteral("shift+ctrl+End")},
             {QStringLiteral("event %1 00:00 1440m").arg(day(0))}, {QStringLiteral("banner %1 00:00").arg(day(0))}},
            {p + QStringLiteral(" midnight"), Target::Grid, Dec(d[1], 11, 30), {QStringLiteral("shift+Right")},
             {QStringLiteral("event %1 11:30 1470m").arg(day(1))}, {QStringLiteral("banner %1 11:30").arg(day(1))}},
            {p + QStringLiteral(" two days"), Target::Banner, Dec(d[2]), {QStringLiteral("shift+Right")},
             {QStringLiteral("event %1 00:00 2880m").arg(day(2))}, {QStringLiteral("banner %1 00:00").arg(day(2))}},
            {p + QStringLiteral(" two rows"), Target::Grid, Dec(d[4], 14), {QStringLiteral("shift+Down")},
             {QStringLiteral("event %1 14:00 60m").arg(day(4))}, {QStringLiteral("grid %1 14:00").arg(day(4))}},
        });
        // clang-format on
        std::vector<Case> all = fromGrid;
        all.insert(all.end(), fromBanner.begin(), fromBanner.end());
        return all;
    }
    // The days the Date Navigator marks and the caption names: those of the columns.
    void ExpectShownDays(int first, int last)
    {
        QStringList days;
        for (int day = first; day <= last; ++day)
            days << Day(Dec(day));
        EXPECT_EQ(Lines(Marked()), Lines(days)) << "the Date Navigator marks other days than the view shows";
        EXPECT_EQ(CaptionDays(), QStringLiteral("%1 %2").arg(first).arg(last).toStdString())
            << "the caption names other days";
    }
};

// The Work Week with the week starting on Sunday and Monday to Friday as work days, then, set
// in Options in the running program, starting on Monday with Tuesday to Saturday: neither's first
// column is the week's first day. Every drop lands on the day of the column it is dropped on,
// every typed item shows where the file has it at once, no range of cells is left chosen, the
// caption and the Date Navigator name the shown days (and the Week view's days when it starts on
// Monday while the week starts on Sunday), before and after the views' reload and a new start.
TEST_F(WeekSettingsDesktopTest, DropsAndTypedItemsLandOnTheirColumnsUnderEachWeek)
{
    const Columns sundayFirst = {14, 15, 16, 17, 18}; // Sunday 13 starts the week
    const Columns tuesdayToSaturday = {15, 16, 17, 18, 19};
    StoreItems(QStringLiteral("sun"), sundayFirst);
    StoreItems(QStringLiteral("tue"), tuesdayToSaturday);
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("FDOW"), 6);
    WriteProfileInt(QStringLiteral("Week"), QStringLiteral("WE"), 1);
    StartProgram(ShellCmd::ViewWorkWeek);
    ExpectShownDays(14, 18);
    std::vector<Case> all = Run(QStringLiteral("sun"), sundayFirst, 0, 4);
    ExpectShownDays(14, 18);
    DesktopPerson::Screen(QStringLiteral("drag_work_week_sunday_first"));

    // The Week view from Monday while the week starts on Sunday; the Day view's whole day.
    ShowView(ShellCmd::ViewWeek);
    ExpectShownDays(14, 20);
    DesktopPerson::Screen(QStringLiteral("drag_week_from_monday_sunday_first"));
    ShowView(ShellCmd::ViewDay);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::GoToToday));
    TypeAll({{QStringLiteral("a whole day"),
              Target::Grid,
              Dec(14, 10),
              {QStringLiteral("ctrl+Home"), QStringLiteral("shift+ctrl+End")},
              {QStringLiteral("event 2026-12-14 00:00 1440m")},
              {QStringLiteral("banner 2026-12-14 00:00")}}});

    SetWeek(0, 0x7C);
    ShowView(ShellCmd::ViewWorkWeek);
    ExpectShownDays(15, 19);
    const std::vector<Case> later = Run(QStringLiteral("tue"), tuesdayToSaturday, 4, 0);
    all.insert(all.end(), later.begin(), later.end());
    ExpectShownDays(15, 19);
    DesktopPerson::Screen(QStringLiteral("drag_work_week_tuesday_to_saturday"));
    Restarted(all);
    ExpectShownDays(15, 19);
}

// A work week whose work days have days off between them: the Date Navigator marks the days the
// columns show and none of the days off between them, this week and the next.
TEST_F(WeekSettingsDesktopTest, AWorkWeekWithDaysOffBetweenMarksItsOwnDays)
{
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("WD"), 0x2A); // Monday, Wednesday, Friday
    StartProgram(ShellCmd::ViewWorkWeek);
    EXPECT_EQ(Lines(Marked()), "2026-12-14\n2026-12-16\n2026-12-18");
    DesktopPerson::Screen(QStringLiteral("work_week_with_days_off_between"));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Next));
    DesktopPerson::Settle(100);
    EXPECT_EQ(Lines(Marked()), "2026-12-21\n2026-12-23\n2026-12-25");
}

// ---- One occurrence of a series changed in place, then Delete ----

class InPlaceChangeDesktopTest : public ItemDragFixture
{
  protected:
    enum class Change
    {
        Rename, // F2, a new subject typed, Enter
        Resize, // the end edge dragged
        Move,   // the body dragged
    };
    // One occurrence of the series `subject` changed in place where `view` shows it on `on`:
    // renamed, its end dragged to `to` or the whole of it dragged to `to`.
    struct ChangeCase
    {
        QString subject;
        Change change;
        Target view; // Grid or Banner in the views of days; OtherDay: the Week or Month view
        CDateTime on;
        CDateTime to;
    };

    // Every other day from `first`, `count` times.
    void EveryOtherDay(const QString &subject, const CDateTime &first, const CDateSpan &duration, int count)
    {
        CEventItem e;
        e.SetSubject(subject);
        e.SetStart(first);
        e.SetDuration(duration);
        CDateTime last = first.DatePart();
        AddDays(last, 2 * (count - 1));
        e.SetRecurrence(Recur::Daily | Recur::ByDate | Recur::HasEndDate, 2, 0, first, last);
        ASSERT_EQ(m_setUp.StoreEvent(e, true), S_OK);
    }
    CCalendarViewCtrl *ViewOf(Target view) const
    {
        if (view == Target::Grid)
            return Days() ? &Days()->Grid() : nullptr;
        if (view == Target::Banner)
            return Days() ? &Days()->Banner() : nullptr;
        return Active()->GetViewCtrl();
    }
    // The change made as a person makes it, then the Delete key with every window it brings up
    // answered as a person in a hurry answers: Yes to a question, OK to the prompt that asks
    // whether the occurrence or the series goes. The windows' texts: a box's message, the
    // prompt's question.
    QStringList ChangeThenDelete(const ChangeCase &c)
    {
        if (CDayContainer *days = Days()) {
            days->Grid().OnScroll(0x06FF);
            DesktopPerson::Settle(30);
        }
        CCalendarViewCtrl *view = ViewOf(c.view);
        EXPECT_NE(view, nullptr);
        if (!view)
            return {};
        if (c.change == Change::Rename) {
            QPoint at;
            EXPECT_TRUE(PressPoint(*view, {c.subject, c.on, c.view, {}, {}, {}}, at)) << "not shown";
            DesktopPerson::Click(WidgetOf(*view), at);
            DesktopPerson::Keys({QStringLiteral("F2"), QStringLiteral("ctrl+a")});
            DesktopPerson::Type(QStringLiteral("changed"));
            DesktopPerson::Key(QStringLiteral("Return"));
            DesktopPerson::Settle(100);
        } else {
            Case drag{c.subject, c.on, Target::OtherDay, c.to, {}, {}};
            drag.grip = c.change == Change::Resize ? Grip::EndEdge : Grip::Body;
            QStringList boxes;
            Drag(*view, drag, boxes);
            EXPECT_EQ(Lines(boxes), "");
        }
        QStringList asked;
        DesktopPerson::WhenModal(
            [] { DesktopPerson::Key(QStringLiteral("Delete")); },
            [&](QWidget &window) {
                const auto *question = window.findChild<QLabel *>(QStringLiteral("question"));
                asked << (question ? question->text() : DesktopPerson::TextOf(window));
                DesktopPerson::Press(window, question ? QStringLiteral("OK") : QStringLiteral("Yes"));
                return true;
            });
        DesktopPerson::Settle(100);
        return asked;
    }
    // Runs the cases in the view the command shows: each asks about its one occurrence alone,
    // and only that occurrence leaves the file.
    void Run(int viewCommand, const std::vector<ChangeCase> &cases)
    {
        ShowView(viewCommand);
        for (const ChangeCase &c : cases) {
            SCOPED_TRACE(c.subject.toStdString());
            const QString subject = c.change == Change::Rename ? QStringLiteral("changed") : c.subject;
            // A changed occurrence is confirmed as one item, then asked about as an occurrence.
            const QStringList asked = {
                QStringLiteral("Are you sure you want to delete the '%1' item?").arg(subject),
                QStringLiteral("\"%1\" is a recurring event. Do you want to delete all occurrences of the "
                               "event, or just this one?")
                    .arg(subject)};
            EXPECT_EQ(Lines(ChangeThenDelete(c)), Lines(asked));
            CCalendarDocument &doc = m_app->Document();
            QStringList left;
            doc.EnumAllEvents([&](std::uint32_t id) {
                CEventItem e(id);
                if (doc.LoadEvent(e) == S_OK && e.GetSubject() == c.subject)
                    for (const CRecurrenceException &x : e.GetExceptions())
                        left << (x.IsDeleted() ? QStringLiteral("%1 deleted").arg(Day(x.keyDate))
                                               : QStringLiteral("%1 kept").arg(Day(x.keyDate)));
                return S_OK;
            });
            EXPECT_EQ(Lines(left), QStringLiteral("%1 deleted").arg(Day(c.on)).toStdString())
                << "other than the occurrence changed left the file";
            EXPECT_EQ(Lines(Shown(c.subject)).find(Day(c.on).toStdString()), std::string::npos)
                << "the occurrence deleted is still shown";
        }
    }
};

// The Day view and the Work Week: the time grid's occurrences renamed, their ends dragged and
// moved to another row; the banner's whole-day ones renamed, stretched and moved to another day.
TEST_F(InPlaceChangeDesktopTest, TheViewsOfDaysChooseTheChangedOccurrenceAlone)
{
    const CDateSpan hour = CDateSpan::FromMinutes(60), day(1.0);
    for (const char *name :
         {"day rename", "day resize", "day move", "week rename", "week resize", "week move"})
        EveryOtherDay(QString::fromLatin1(name), Dec(14, 10), hour, 5);
    for (const char *name : {"day all-day rename", "all-day rename", "all-day resize", "all-day move"})
        EveryOtherDay(QString::fromLatin1(name), Dec(14), day, 5);
    StartProgram(ShellCmd::ViewDay);
    // clang-format off
    Run(ShellCmd::ViewDay, {
        {"day rename", Change::Rename, Target::Grid, Dec(14), {}},
        {"day resize", Change::Resize, Target::Grid, Dec(14), Dec(14, 11, 30)},
        {"day move", Change::Move, Target::Grid, Dec(14), Dec(14, 14)},
        {"day all-day rename", Change::Rename, Target::Banner, Dec(14), {}},
    });
    Run(ShellCmd::ViewWorkWeek, {
        {"week rename", Change::Rename, Target::Grid, Dec(16), {}},
        {"week resize", Change::Resize, Target::Grid, Dec(16), Dec(16, 11, 30)},
        {"week move", Change::Move, Target::Grid, Dec(16), Dec(17, 14)},
        {"all-day rename", Change::Rename, Target::Banner, Dec(16), {}},
        {"all-day resize", Change::Resize, Target::Banner, Dec(16), Dec(17)},
        {"all-day move", Change::Move, Target::Banner, Dec(16), Dec(15)},
    });
    // clang-format on
}

// The Week and Month views: a timed occurrence renamed and moved to another day, a whole-day
// one stretched over the next day.
TEST_F(InPlaceChangeDesktopTest, TheWeekAndMonthChooseTheChangedOccurrenceAlone)
{
    const CDateSpan hour = CDateSpan::FromMinutes(60), day(1.0);
    for (const char *name : {"week rename", "week move", "month rename", "month move"})
        EveryOtherDay(QString::fromLatin1(name), Dec(14, 10), hour, 5);
    for (const char *name : {"week resize", "month resize"})
        EveryOtherDay(QString::fromLatin1(name), Dec(14), day, 5);
    StartProgram(ShellCmd::ViewWeek);
    // clang-format off
    Run(ShellCmd::ViewWeek, {
        {"week rename", Change::Rename, Target::OtherDay, Dec(16), {}},
        {"week move", Change::Move, Target::OtherDay, Dec(16), Dec(17)},
        {"week resize", Change::Resize, Target::OtherDay, Dec(16), Dec(17)},
    });
    Run(ShellCmd::ViewMonth, {
        {"month rename", Change::Rename, Target::OtherDay, Dec(16), {}},
        {"month move", Change::Move, Target::OtherDay, Dec(16), Dec(17)},
        {"month resize", Change::Resize, Target::OtherDay, Dec(16), Dec(17)},
    });
    // clang-format on
}

// ---- Started into a view, typing at once ----

class StartUpTypingDesktopTest : public ItemDragFixture
{
  protected:
    void SetUp() override
    {
        ItemDragFixture::SetUp();
        // Wednesday 16 December 2026: no week setting below has it in its first column.
        SetClock(CDateTime(2026, 12, 16, 10, 0, 0));
    }
    // The program started on the file into the view "Start up in" names (1 Day, 2 Multi-day,
    // 3 Week, 4 Month), the Multi-day view as the Work Week when asked, under the week given
    // (0 Monday .. 6 Sunday first; work days bit 0 Sunday .. bit 6 Saturday).
    void StartInto(int startView, bool workWeek, int firstDay, int workDays)
    {
        m_setUp.CloseCalendarFile();
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("SView"), startView);
        WriteProfileInt(QStringLiteral("MDay"), QStringLiteral("WW"), workWeek ? 1 : 0);
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("FDOW"), firstDay);
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("WD"), workDays);
        m_realBoxes = true;
        Start({m_path, QStringLiteral("-nohide")});
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
        Window()->setGeometry(40, 30, 1500, 920);
        DesktopPerson::Activate(Window());
        m_view = startView == 4 ? ShellCmd::ViewMonth : 0;
    }
    // A subject typed into the view that has the keyboard, and Enter: the days the file has
    // items of that subject start on.
    QString Typed(const QString &subject)
    {
        DesktopPerson::Type(subject);
        DesktopPerson::Key(QStringLiteral("Return"));
        DesktopPerson::Settle(100);
        CCalendarDocument &doc = m_app->Document();
        QStringList days;
        doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (doc.LoadEvent(e) == S_OK && e.GetSubject() == subject)
                days << Day(e.GetStart());
            return S_OK;
        });
        return days.join(QLatin1Char(' '));
    }
};

// Whatever view the program starts in and whatever the week, a subject typed at once lands on
// today, as it does after a switch of views.
TEST_F(StartUpTypingDesktopTest, ASubjectTypedAtOnceLandsOnToday)
{
    struct Row
    {
        const char *subject;
        int startView;
        bool workWeek;
        int firstDay;
        int workDays;
    };
    // clang-format off
    const Row rows[] = {
        {"day", 1, false, 0, 0x3E},
        {"work week from sunday", 2, true, 6, 0x3E},
        {"work week from monday", 2, true, 0, 0x3E},
        {"work week tuesday to saturday", 2, true, 0, 0x7C},
        {"work week with gaps", 2, true, 0, 0x2A}, // Monday, Wednesday, Friday
        {"week", 3, false, 0, 0x3E},
        {"week from sunday", 3, false, 6, 0x3E},
        {"month", 4, false, 0, 0x3E},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.subject);
        StartInto(row.startView, row.workWeek, row.firstDay, row.workDays);
        EXPECT_EQ(Typed(QString::fromLatin1(row.subject)).toStdString(), "2026-12-16");
    }
}

// The first day of the week or the work days changed in Options while the Work Week shows: the
// day that had the keyboard keeps it, and a subject typed then lands on it.
TEST_F(StartUpTypingDesktopTest, TheWeekChangedKeepsTheTypedDay)
{
    StartInto(2, true, 0, 0x3E);
    SetWeek(6, 0x3E);
    EXPECT_EQ(Typed(QStringLiteral("after sunday first")).toStdString(), "2026-12-16");
    SetWeek(0, 0x3E);
    EXPECT_EQ(Typed(QStringLiteral("after monday first")).toStdString(), "2026-12-16");
    SetWeek(0, 0x7C);
    EXPECT_EQ(Typed(QStringLiteral("after tuesday to saturday")).toStdString(), "2026-12-16");
    SetWeek(0, 0x2A);
    EXPECT_EQ(Typed(QStringLiteral("after a week with gaps")).toStdString(), "2026-12-16");
}

} // namespace
