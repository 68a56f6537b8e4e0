// Every context menu of the program, opened as a person opens it (a right click on an item, on an
// empty cell, on a list's header or empty area, or the menu key) on the real main window over a
// temporary data file, with each kind of selection. Each enabled entry is then chosen on fresh
// items and must do something a person can see: change the file, the clipboard, the view or its
// period, the panes, or open a window, dialog or box. A grey entry must be one the menu's rules
// grey for that selection, and no entry may read "Unknown resource".
#include "MainWndFixture.h"

#include "containers/day/DayContainer.h"
#include "containers/lists/SearchContainer.h"
#include "containers/mainbase/MainBasePointers.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/system/AppSettings.h"
#include "output/print/PrintRequest.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/bars/FindBar.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/navigator/DateNavigatorWnd.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/CalendarViewWnd.h"
#include "views/list/ItemListCtrl.h"
#include "views/timegrid/DayBannerWnd.h"
#include "views/zoom/DayZoomList.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QToolButton>
#include <QTest>
#include <optional>

namespace {

// The day the walk works on, away from today so that Go to Today has somewhere to go.
const CDateTime kDay(2026, 12, 22);

// Entries known to fail for faults mended elsewhere at the same time; each is "place > entry".
// Remove a line once its fault is mended: the walk then holds it to the rules like the others.
const QSet<QString> kKnownOpen = {
};

struct Seen
{
    QString text;
    bool enabled = false;
};

// What a person sees of the program, to tell whether a command did anything.
struct Snapshot
{
    QStringList items;
    QByteArray clipboard;
    int viewKind = 0;
    CDateTime firstDate;
    CDateTime selectedDay;
    int selected = 0;
    int rows = 0;
    QStringList rowOrder;
    QList<int> columns;
    // The task filters a person sees checked in the menus.
    int taskMode = -1;
    QString taskPadFilter;
    int zoomSelected = -1;
    QString infoTitle;
    QString filterButton;
    QStringList windows;
    bool taskPad = false;
    bool navigator = false;
    bool details = false;
    int boxes = 0;
    int printStyle = 0;
    std::uint32_t printFlags = 0;
    bool operator==(const Snapshot &) const = default;
};

// One place a menu opens, with the selection it opens on.
struct Place
{
    QString name;
    // Shows the view and makes the selection; the widget and point to click (none: the menu key).
    std::function<bool(QWidget *&widget, std::optional<QPoint> &point)> prepare;
    // Entries this selection greys by the menu's rules.
    QSet<QString> grey;
    // Entries that may do nothing here by the menu's rules (Unlock of an unlocked item, the item
    // type the item already has).
    QSet<QString> idle;
};

class ContextMenuEffectWalkTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        m_settingsBefore = ProgramSettings();
    }
    void TearDown() override
    {
        ProgramSettings() = m_settingsBefore;
        MainWndFixture::TearDown();
    }

    // ---- The items ----

    void DeleteAll()
    {
        std::vector<std::uint32_t> events, tasks;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            events.push_back(id);
            return S_OK;
        });
        m_doc.EnumAllTasks([&](std::uint32_t id) {
            tasks.push_back(id);
            return S_OK;
        });
        for (std::uint32_t id : events)
            m_doc.DeleteEvent(id, false, false);
        for (std::uint32_t id : tasks)
            m_doc.DeleteTask(id, false, false);
    }
    void StoreEvent(const QString &subject, const CDateTime &start, double minutes,
                    const std::function<void(CEventItem &)> &more = {})
    {
        CEventItem e;
        e.SetSubject(subject);
        e.SetStart(start);
        e.SetDuration(CDateSpan::FromMinutes(minutes));
        if (more)
            more(e);
        ASSERT_EQ(m_doc.StoreEvent(e, true), S_OK);
    }
    // Fresh items on the walk's day: two events, a daily series, an all-day event and a task; a
    // second task the day after, and an event before today that the lists show or leave out.
    void StoreItems(bool locked)
    {
        // The file is written again only when the last entry changed it: the walk's time goes
        // into the writes and the views' updates that follow each of them.
        if (m_storedLocked == int(locked) && ItemSummary() == m_storedSummary)
            return;
        DeleteAll();
        auto lock = [locked](CCalendarItem &item) {
            if (locked)
                item.SetFlags(item.GetFlags() | CCalendarItem::FlagLocked);
        };
        StoreEvent(QStringLiteral("Event A"), kDay + CDateSpan::FromMinutes(10 * 60), 30, lock);
        StoreEvent(QStringLiteral("Event B"), kDay + CDateSpan::FromMinutes(11 * 60), 30, lock);
        StoreEvent(QStringLiteral("Series"), CDateTime(2026, 12, 21, 8, 0), 15, [&](CEventItem &e) {
            e.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, CDateTime(2026, 12, 21), CDateTime());
            lock(e);
        });
        StoreEvent(QStringLiteral("Holiday"), kDay, 24 * 60, lock);
        StoreEvent(QStringLiteral("Past"), CDateTime(2026, 12, 1, 9, 0), 30, lock);
        CTaskItem task;
        task.SetSubject(QStringLiteral("Task A"));
        task.SetDueDate(kDay);
        lock(task);
        ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
        CTaskItem other;
        other.SetSubject(QStringLiteral("Task B"));
        other.SetDueDate(kDay + CDateSpan(1.0));
        lock(other);
        ASSERT_EQ(m_doc.StoreTask(other, true), S_OK);
        m_storedSummary = ItemSummary();
        m_storedLocked = int(locked);
    }
    QStringList ItemSummary()
    {
        QStringList all;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (m_doc.LoadEvent(e) == S_OK)
                all << QStringLiteral("E %1 %2 %3 %4 %5 %6")
                           .arg(e.GetSubject(), e.GetStart().ToQDateTime().toString(Qt::ISODate))
                           .arg(e.GetFlags())
                           .arg(e.GetItemTypeName())
                           .arg(e.GetExceptionCount())
                           .arg(e.GetDuration().GetTotalDays());
            return S_OK;
        });
        m_doc.EnumAllTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            if (m_doc.LoadTask(t) == S_OK)
                all << QStringLiteral("T %1 %2 %3 %4")
                           .arg(t.GetSubject(), t.GetDueDate().ToQDateTime().toString(Qt::ISODate))
                           .arg(t.GetFlags())
                           .arg(t.GetItemTypeName());
            return S_OK;
        });
        all.sort();
        return all;
    }

    // ---- What a person sees ----

    // A list sorted again or without a column reads differently.
    static void NoteListLayout(const CItemListCtrl &list, Snapshot &s)
    {
        for (int i = 0; i < list.GetEntryCount(); ++i)
            s.rowOrder << list.GetEntry(i)->GetSubject();
        for (int i = 0; i < list.Columns().Count(); ++i)
            s.columns << list.Columns().IdAt(i);
        // The header's sort mark.
        bool ascending = false;
        s.columns << -1 << list.GetSortColumnId(ascending) << int(ascending);
    }
    Snapshot Take()
    {
        Snapshot s;
        s.items = ItemSummary();
        if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
            for (const QString &format : data->formats())
                s.clipboard += format.toUtf8() + data->data(format);
        if (Window() && Active()) {
            s.viewKind = Active()->GetViewKind();
            if (CCalendarViewCtrl *view = Active()->GetViewCtrl()) {
                s.firstDate = view->GetDayDate(0);
                s.selectedDay = view->GetDayDate(view->GetFirstSelectedCell());
                s.selected = view->GetSelectedCount();
                s.rows = view->GetEntryCount();
                if (const auto *list = dynamic_cast<const CItemListCtrl *>(view))
                    NoteListLayout(*list, s);
            }
            s.taskMode = Active()->GetTaskFilterKind();
            if (CTaskPad *pad = Area()->TaskPad(); pad && pad->Window() && pad->Window()->isVisible()) {
                NoteListLayout(pad->Ctrl(), s);
                const CTaskPadFilter &f = pad->Ctrl().Filter();
                s.taskPadFilter = QStringLiteral("%1 %2 %3").arg(f.view).arg(f.includeNoDue).arg(f.includeCompleted);
            }
            s.infoTitle = InfoTitle();
            if (QToolButton *button = Window()->InfoBar()->FilterButton())
                s.filterButton = button->isVisible() ? button->text() : QString();
            s.taskPad = CMainBasePointers::TaskPad() && CMainBasePointers::TaskPad()->isVisible();
            s.navigator = CMainBasePointers::DateNavigator() && CMainBasePointers::DateNavigator()->isVisible();
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QMenu *>(w) && w->windowType() != Qt::ToolTip)
                s.windows << QString::fromLatin1(w->metaObject()->className());
        s.windows.sort();
        if (CDayZoomList *zoom = CDayZoomList::Current())
            s.zoomSelected = zoom->GetModel().GetSelectedCount();
        s.boxes = int(m_messages.shown.size());
        s.printStyle = CurrentPrintRequest().style;
        s.printFlags = CurrentPrintRequest().flags;
        return s;
    }

    // ---- Opening a menu ----

    // Opens the context menu as a person does: the right button at the point (the press selects,
    // the menu follows), or the menu key without a point. `onMenu` sees the menu while it stands;
    // `choose` (when not empty) is then picked with the keyboard. Dialogs, boxes and other
    // windows that come up meanwhile are noted and closed. False when no menu came.
    bool OpenMenu(QWidget *widget, const std::optional<QPoint> &point, const std::function<void(QMenu &)> &onMenu,
                  const QString &choose = QString())
    {
        bool menuSeen = false;
        bool chosen = false;
        m_dialogSeen = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                if (menuSeen) {
                    menu->close(); // a menu a command opened
                    return;
                }
                menuSeen = true;
                if (onMenu)
                    onMenu(*menu);
                for (QAction *a : menu->actions()) {
                    if (!choose.isEmpty() && !chosen && a->text() == choose && a->isEnabled()) {
                        chosen = true;
                        menu->setActiveAction(a);
                        QTest::keyClick(menu, Qt::Key_Return);
                    }
                }
                if (menu->isVisible())
                    menu->close();
                return;
            }
            if (QWidget *modal = QApplication::activeModalWidget()) {
                m_dialogSeen = true;
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        timer.start();
        // A person's click lands in an active window: one a closed dialog left inactive would
        // take no focus, and the views' commands follow the focus.
        QApplication::setActiveWindow(widget->window());
        if (point) {
            QTest::mousePress(widget, Qt::RightButton, {}, *point);
            QTest::mouseRelease(widget, Qt::RightButton, {}, *point);
            QApplication::processEvents();
            if (!menuSeen) {
                QContextMenuEvent event(QContextMenuEvent::Mouse, *point, widget->mapToGlobal(*point));
                QApplication::sendEvent(widget, &event);
            }
        } else {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), widget->mapToGlobal(QPoint()));
            QApplication::sendEvent(widget, &event);
        }
        QApplication::processEvents();
        timer.stop();
        return menuSeen && (choose.isEmpty() || chosen);
    }

    // ---- The places ----

    CCalendarViewCtrl *View() const { return Active()->GetViewCtrl(); }
    static QWidget *WidgetOf(CCalendarViewCtrl &view) { return dynamic_cast<QWidget *>(view.GetHost()); }
    bool ShowView(int command)
    {
        if (!Window()->RunCommand(command))
            return false;
        Active()->GoToDate(1, kDay);
        Window()->RefreshViews(true, true);
        QApplication::processEvents();
        return true;
    }
    static QPoint EntryPoint(CCalendarViewCtrl &view, const QString &subject)
    {
        for (int i = 0; i < view.GetEntryCount(); ++i) {
            const QRect r = view.GetEntryRect(i);
            if (view.GetEntry(i)->GetSubject() == subject && !r.isEmpty())
                return r.center();
        }
        return QPoint(-1, -1);
    }
    // The selection of one subject's entry (with Ctrl added to what is selected).
    static bool Click(CCalendarViewCtrl &view, const QString &subject, bool ctrl = false)
    {
        const QPoint p = EntryPoint(view, subject);
        if (p.x() < 0)
            return false;
        view.OnLeftDown(p, ctrl ? kModCtrl : 0);
        view.OnLeftButtonUp(p);
        QApplication::processEvents();
        return true;
    }
    // An empty corner of the day's cell (in the time grid the 14:00 row).
    static std::optional<QPoint> EmptyCellPoint(CCalendarViewCtrl &view, const CDateTime &day)
    {
        const int cell = view.CellFromDate(day + CDateSpan::FromMinutes(14 * 60));
        const QRect r = view.GetCellRect(cell, 0);
        if (cell < 0 || r.isEmpty())
            return std::nullopt;
        return QPoint(r.right() - 2, r.bottom() - 2);
    }
    static std::optional<QPoint> At(const QPoint &p)
    {
        return p.x() < 0 ? std::nullopt : std::optional<QPoint>(p);
    }

    // A right click on an item of a calendar view.
    Place OnItem(const QString &name, int view, const QString &subject, const QSet<QString> &idle = {})
    {
        return {name,
                [this, view, subject](QWidget *&w, std::optional<QPoint> &p) {
                    if (!ShowView(view))
                        return false;
                    w = WidgetOf(*View());
                    p = At(EntryPoint(*View(), subject));
                    return p.has_value();
                },
                {},
                idle};
    }
    // Two items selected, the right click on the second.
    Place OnSeveral(const QString &name, int view)
    {
        return {name,
                [this, view](QWidget *&w, std::optional<QPoint> &p) {
                    if (!ShowView(view) || !Click(*View(), QStringLiteral("Event A")) ||
                        !Click(*View(), QStringLiteral("Event B"), true))
                        return false;
                    w = WidgetOf(*View());
                    p = At(EntryPoint(*View(), QStringLiteral("Event B")));
                    return p.has_value() && View()->GetSelectedCount() == 2;
                },
                {QStringLiteral("&Open"), QStringLiteral("P&roperties")},
                kIdleForItems};
    }
    // A right click on an empty part of the day's cell.
    Place OnEmptyCell(const QString &name, int view, const QSet<QString> &grey = {})
    {
        return {name,
                [this, view](QWidget *&w, std::optional<QPoint> &p) {
                    if (!ShowView(view))
                        return false;
                    w = WidgetOf(*View());
                    p = EmptyCellPoint(*View(), kDay);
                    return p.has_value();
                },
                grey,
                {}};
    }
    // The menu key with the selection the view has after a click on an empty cell.
    Place ByKeyNothingSelected(const QString &name, int view)
    {
        return {name,
                [this, view](QWidget *&w, std::optional<QPoint> &p) {
                    if (!ShowView(view))
                        return false;
                    const std::optional<QPoint> cell = EmptyCellPoint(*View(), kDay);
                    if (!cell)
                        return false;
                    View()->OnLeftDown(*cell, 0);
                    View()->OnLeftButtonUp(*cell);
                    w = WidgetOf(*View());
                    w->setFocus();
                    p.reset();
                    return View()->GetSelectedCount() == 0;
                },
                {},
                {}};
    }

    // Entries that may do nothing on a plain unlocked item: its own item type; Unlock, grey there.
    inline static const QSet<QString> kIdleForItems = {QStringLiteral("&Unlock"), QStringLiteral("Appointment")};

    // Walks one place: its menu's entries against the rules, then each enabled entry chosen.
    void Walk(const Place &place, QStringList &faults, QStringList &walked)
    {
        StoreItems(false);
        // Something to paste, as when each entry is chosen: Paste is grey only on an empty clipboard.
        QApplication::clipboard()->setText(QStringLiteral("Pasted text"));
        QWidget *widget = nullptr;
        std::optional<QPoint> point;
        if (!place.prepare(widget, point) || !widget) {
            faults << place.name + QStringLiteral(": nothing to open the menu on");
            return;
        }
        QList<Seen> seen;
        const bool opened = OpenMenu(widget, point, [&](QMenu &menu) {
            for (QAction *a : menu.actions())
                if (!a->isSeparator() && a->isVisible())
                    seen.append({a->text(), a->isEnabled()});
        });
        if (!opened || seen.isEmpty()) {
            faults << place.name + QStringLiteral(": no menu");
            return;
        }
        // Unlock stands grey over the unlocked items the menu is read on, and is chosen over them
        // locked.
        const auto unlockOfItems = [&place](const Seen &s) {
            return s.text == QStringLiteral("&Unlock") && place.idle.contains(s.text);
        };
        for (const Seen &s : seen) {
            const QString here = place.name + QStringLiteral(" > ") + s.text;
            if (s.text.startsWith(QLatin1String("Unknown resource")))
                faults << here + QStringLiteral(": text missing from the string table");
            if (!s.enabled && !place.grey.contains(s.text) && !unlockOfItems(s) && !kKnownOpen.contains(here))
                faults << here + QStringLiteral(": grey");
            if (s.enabled && unlockOfItems(s))
                faults << here + QStringLiteral(": enabled on items none of which is locked");
        }
        for (const Seen &s : seen) {
            if (!s.enabled && !unlockOfItems(s))
                continue;
            const QString here = place.name + QStringLiteral(" > ") + s.text;
            // Unlock needs a locked item to act on.
            StoreItems(s.text == QStringLiteral("&Unlock"));
            QApplication::clipboard()->setText(QStringLiteral("Pasted text"));
            CurrentPrintRequest().style = 0;
            CurrentPrintRequest().flags = 0;
            m_messages.answer = MessageResult::Yes;
            widget = nullptr;
            if (!place.prepare(widget, point) || !widget) {
                faults << here + QStringLiteral(": the selection could not be made again");
                continue;
            }
            QPointer<QWidget> guard(widget);
            const Snapshot before = Take();
            const bool ran = OpenMenu(widget, point, {}, s.text);
            ASSERT_NE(Window(), nullptr) << here.toStdString();
            const Snapshot after = Take();
            walked << here;
            const bool acted = m_dialogSeen || !(after == before);
            if (!ran)
                faults << here + QStringLiteral(": could not be chosen");
            else if (!acted && !place.idle.contains(s.text) && !kKnownOpen.contains(here))
                faults << here + QStringLiteral(": enabled and did nothing");
            CloseExtraWindows();
        }
    }
    void CloseExtraWindows()
    {
        if (CDayZoomList *zoom = CDayZoomList::Current())
            zoom->close();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != Window() && !qobject_cast<QMenu *>(w) && w->isWindow() &&
                !m_startWindows.contains(w))
                w->close();
        QApplication::processEvents();
    }
    void ShowPanes()
    {
        for (const int pane : {ShellCmd::NavigatorBar, ShellCmd::TaskPad}) {
            CCommandTable::Instance().Router().UpdateBars();
            if (!Window()->CommandState(pane).checked)
                Window()->RunCommand(pane);
        }
        QApplication::processEvents();
    }
    void NoteStartWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                m_startWindows.insert(w);
    }

    QStringList m_storedSummary;
    int m_storedLocked = -1;
    AppSettings m_settingsBefore;
    bool m_dialogSeen = false;
    QSet<QWidget *> m_startWindows;
};

// Some 500 entries chosen through the real window: the longest test of the program.
TEST_F(ContextMenuEffectWalkTest, EveryContextMenuEntryActsOrIsGreyByItsRules)
{
    OpenWindow();
    QApplication::setActiveWindow(Window());
    ShowPanes();
    NoteStartWindows();
    const int day = ShellCmd::ViewDay;
    const int days = ShellCmd::MultiDayFirst + 1; // three days
    const int week = ShellCmd::ViewWeek;
    const int month = ShellCmd::ViewMonth;

    std::vector<Place> places;
    for (const auto &[command, name] : {std::pair{day, "Day"}, std::pair{days, "Three days"}}) {
        const QString view = QString::fromLatin1(name);
        places.push_back(OnItem(view + QStringLiteral(" item"), command, QStringLiteral("Event A"), kIdleForItems));
        places.push_back(OnItem(view + QStringLiteral(" occurrence"), command, QStringLiteral("Series"), kIdleForItems));
        places.push_back(OnSeveral(view + QStringLiteral(" several"), command));
        places.push_back(OnEmptyCell(view + QStringLiteral(" empty cell"), command));
        places.push_back(ByKeyNothingSelected(view + QStringLiteral(" menu key, nothing selected"), command));
        // The all-day banner above the grid: an all-day event, a task and its empty area.
        for (const auto &[subject, what] : {std::pair{"Holiday", "all-day item"}, std::pair{"Task A", "task"}}) {
            const QString s = QString::fromLatin1(subject);
            places.push_back({view + QStringLiteral(" banner ") + QString::fromLatin1(what),
                              [this, command, s](QWidget *&w, std::optional<QPoint> &p) {
                                  if (!ShowView(command))
                                      return false;
                                  auto *c = dynamic_cast<CDayContainer *>(Active());
                                  if (!c)
                                      return false;
                                  w = WidgetOf(c->Banner());
                                  p = At(EntryPoint(c->Banner(), s));
                                  return p.has_value();
                              },
                              {},
                              kIdleForItems});
        }
        places.push_back({view + QStringLiteral(" banner empty area"),
                          [this, command, day](QWidget *&w, std::optional<QPoint> &p) {
                              if (!ShowView(command))
                                  return false;
                              auto *c = dynamic_cast<CDayContainer *>(Active());
                              if (!c)
                                  return false;
                              w = WidgetOf(c->Banner());
                              p = QPoint(w->width() - 3, w->height() - 3);
                              if (command != day) {
                                  // Beside several days the banner's items may need its scroll
                                  // bar, which opens no menu: the foot of the last day, which
                                  // holds no item, is empty.
                                  const int cell = c->Banner().CellFromDate(kDay + CDateSpan(2.0));
                                  const QRect r = c->Banner().GetCellRect(cell, 0);
                                  if (cell < 0 || r.isEmpty())
                                      return false;
                                  p = QPoint(r.center().x(), r.bottom() - 2);
                              }
                              return true;
                          },
                          {},
                          {}});
    }
    for (const auto &[command, name] : {std::pair{week, "Week"}, std::pair{month, "Month"}}) {
        const QString view = QString::fromLatin1(name);
        places.push_back(OnItem(view + QStringLiteral(" item"), command, QStringLiteral("Event A"), kIdleForItems));
        places.push_back(OnItem(view + QStringLiteral(" occurrence"), command, QStringLiteral("Series"), kIdleForItems));
        places.push_back(OnItem(view + QStringLiteral(" task"), command, QStringLiteral("Task A"), kIdleForItems));
        places.push_back(OnSeveral(view + QStringLiteral(" several"), command));
        places.push_back(OnEmptyCell(view + QStringLiteral(" empty cell"), command));
        places.push_back(ByKeyNothingSelected(view + QStringLiteral(" menu key, nothing selected"), command));
    }
    places.push_back(OnEmptyCell(QStringLiteral("Year day"), ShellCmd::ViewYear));

    // The lists: a row, several rows, the header and the empty area below the rows.
    auto listPlace = [this](const QString &name, int command, const std::function<QPoint(CCalendarViewCtrl &)> &where,
                            const QSet<QString> &grey, const QSet<QString> &idle, int selectBoth = 0) {
        return Place{name,
                     [this, command, where, selectBoth](QWidget *&w, std::optional<QPoint> &p) {
                         if (!Window()->RunCommand(command))
                             return false;
                         Window()->RefreshViews(true, true);
                         QApplication::processEvents();
                         CCalendarViewCtrl &list = *View();
                         if (selectBoth == 1 && (!Click(list, QStringLiteral("Event A")) ||
                                                 !Click(list, QStringLiteral("Event B"), true)))
                             return false;
                         if (selectBoth == 2 && (!Click(list, QStringLiteral("Task A")) ||
                                                 !Click(list, QStringLiteral("Task B"), true)))
                             return false;
                         w = WidgetOf(list);
                         p = At(where(list));
                         return p.has_value();
                     },
                     grey, idle};
    };
    auto row = [](const QString &subject) {
        return [subject](CCalendarViewCtrl &list) { return EntryPoint(list, subject); };
    };
    auto header = [](CCalendarViewCtrl &) { return QPoint(20, 3); };
    auto below = [](CCalendarViewCtrl &list) {
        const QWidget *w = WidgetOf(list);
        return QPoint(w->width() / 2, w->height() - 20);
    };
    const int list = ShellCmd::ViewEventList;
    const int tasks = ShellCmd::ViewTasks;
    places.push_back(listPlace(QStringLiteral("Event List item"), list, row(QStringLiteral("Event A")), {}, kIdleForItems));
    places.push_back(listPlace(QStringLiteral("Event List series"), list, row(QStringLiteral("Series")), {}, kIdleForItems));
    places.push_back(listPlace(QStringLiteral("Event List several"), list, row(QStringLiteral("Event B")),
                               {QStringLiteral("&Open"), QStringLiteral("P&roperties")}, kIdleForItems, 1));
    places.push_back(listPlace(QStringLiteral("Event List header"), list, header, {}, {}));
    places.push_back(listPlace(QStringLiteral("Event List empty area"), list, below, {}, {}));
    places.push_back(listPlace(QStringLiteral("Tasks task"), tasks, row(QStringLiteral("Task A")), {}, kIdleForItems));
    places.push_back(listPlace(QStringLiteral("Tasks several"), tasks, row(QStringLiteral("Task B")),
                               {QStringLiteral("&Open"), QStringLiteral("P&roperties")}, kIdleForItems, 2));
    places.push_back(listPlace(QStringLiteral("Tasks header"), tasks, header, {}, {}));
    // Choosing the task filter the list already shows changes nothing.
    places.push_back(listPlace(QStringLiteral("Tasks empty area"), tasks, below, {}, {QStringLiteral("&All Tasks")}));

    // Search Results after a search that finds the events.
    auto searchPlace = [this](const QString &name, const std::function<QPoint(CCalendarViewCtrl &)> &where,
                              const QSet<QString> &idle) {
        return Place{name,
                     [this, where](QWidget *&w, std::optional<QPoint> &p) {
                         if (!Window()->RunCommand(ShellCmd::Find))
                             return false;
                         auto *search = dynamic_cast<CSearchContainer *>(Active());
                         CFindBar *bar = search ? search->findChild<CFindBar *>(QStringLiteral("findBar")) : nullptr;
                         if (!bar)
                             return false;
                         bar->SearchCombo()->lineEdit()->setText(QStringLiteral("Event"));
                         QTest::keyClick(bar->SearchCombo()->lineEdit(), Qt::Key_Return);
                         QApplication::processEvents();
                         w = WidgetOf(*View());
                         p = At(where(*View()));
                         return p.has_value();
                     },
                     {},
                     idle};
    };
    places.push_back(searchPlace(QStringLiteral("Search Results item"), row(QStringLiteral("Event A")), kIdleForItems));
    places.push_back(searchPlace(QStringLiteral("Search Results header"), header, {}));
    places.push_back(searchPlace(QStringLiteral("Search Results empty area"), below, {}));

    // The TaskPad beside the Day view: a task, its header and its empty area.
    auto padPlace = [this](const QString &name, const std::function<QPoint(CCalendarViewCtrl &)> &where,
                           const QSet<QString> &idle) {
        return Place{name,
                     [this, where](QWidget *&w, std::optional<QPoint> &p) {
                         if (!ShowView(ShellCmd::ViewDay))
                             return false;
                         ShowPanes();
                         CTaskPad *pad = Area()->TaskPad();
                         if (!pad || !pad->Window())
                             return false;
                         pad->Refresh(true);
                         QApplication::processEvents();
                         w = pad->Window();
                         p = At(where(pad->Ctrl()));
                         return p.has_value();
                     },
                     {},
                     idle};
    };
    places.push_back(padPlace(QStringLiteral("TaskPad task"), row(QStringLiteral("Task A")), kIdleForItems));
    places.push_back(padPlace(QStringLiteral("TaskPad header"), header, {}));
    places.push_back(padPlace(QStringLiteral("TaskPad empty area"), below, {QStringLiteral("Tasks for &Selected Days Only")}));

    // The Date Navigator: a day of its month.
    places.push_back({QStringLiteral("Date Navigator day"),
                      [this](QWidget *&w, std::optional<QPoint> &p) {
                          if (!ShowView(ShellCmd::ViewDay))
                              return false;
                          ShowPanes();
                          CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator();
                          if (!navigator)
                              return false;
                          const int cell = navigator->Engine().DateToCell(kDay);
                          w = navigator;
                          p = navigator->Engine().GetCellRect(cell).center() +
                              QPoint(CDateNavigatorWnd::kFrame, CDateNavigatorWnd::kFrame);
                          return cell >= 0;
                      },
                      {},
                      // The Day view shows that day already.
                      {QStringLiteral("&Day View")}});

    // The Zoom Day list of the Week view's day: an item, and the empty rows below.
    auto zoomPlace = [this](const QString &name, const QString &subject, const QSet<QString> &grey,
                            const QSet<QString> &idle) {
        return Place{name,
                     [this, subject](QWidget *&w, std::optional<QPoint> &p) {
                         if (!ShowView(ShellCmd::ViewWeek))
                             return false;
                         const std::optional<QPoint> cell = EmptyCellPoint(*View(), kDay);
                         if (!cell)
                             return false;
                         View()->OnLeftDown(*cell, 0);
                         View()->OnLeftButtonUp(*cell);
                         if (!Active()->OnCommand(kCmdZoomDay))
                             return false;
                         QApplication::processEvents();
                         CDayZoomList *zoom = CDayZoomList::Current();
                         if (!zoom)
                             return false;
                         QListWidget *rows = zoom->GetList();
                         w = rows->viewport();
                         if (subject.isEmpty()) {
                             p = QPoint(w->width() / 2, w->height() - 3);
                             return true;
                         }
                         for (int i = 0; i < rows->count(); ++i)
                             if (zoom->GetModel().GetRow(i) && zoom->GetModel().GetRow(i)->GetSubject() == subject)
                                 p = rows->visualItemRect(rows->item(i)).center();
                         return p.has_value();
                     },
                     grey, idle};
    };
    places.push_back(zoomPlace(QStringLiteral("Zoom Day item"), QStringLiteral("Event A"), {}, kIdleForItems));
    places.push_back(zoomPlace(QStringLiteral("Zoom Day empty rows"), QString(), {}, {}));

    QStringList faults, walked;
    // The item-type entries come first with the setting that asks for them; these go first, on
    // the views as they open (the walk's later time-scale entries leave the morning out of sight).
    ProgramSettings().itemTypeMenusFirst = 1;
    Walk(OnItem(QStringLiteral("Day item, types first"), day, QStringLiteral("Event A"), kIdleForItems), faults, walked);
    Walk(OnItem(QStringLiteral("Month task, types first"), month, QStringLiteral("Task A"), kIdleForItems), faults,
         walked);
    CloseExtraWindows();
    ProgramSettings().itemTypeMenusFirst = m_settingsBefore.itemTypeMenusFirst;
    for (const Place &place : places) {
        SCOPED_TRACE(place.name.toStdString());
        Walk(place, faults, walked);
        ASSERT_NE(Window(), nullptr);
        CloseExtraWindows();
    }

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString() << "\n--- walked:\n"
                                  << walked.join(QLatin1Char('\n')).toStdString();
}

} // namespace
