// Drop-down lists opened, measured and picked from through the X server.
#include "common/desktop/DropDownProbe.h"

#include "common/desktop/DesktopPerson.h"
#include "common/desktop/WindowStacking.h"
#include "core/dates/DateRules.h"
#include "toolkit/navigator/DateDropDown.h"
#include "toolkit/navigator/DatePickerCtrl.h"
#include "toolkit/navigator/DropButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

namespace {
// The list's popup is the top-level window that holds the combo box's view; it is null when there
// is no view, or when the view still sits in the combo box's own window, so no separate popup
// exists to be open.
QWidget *PopupOf(QComboBox *combo)
{
    QWidget *popup = combo->view() ? combo->view()->window() : nullptr;
    return popup && popup != combo->window() ? popup : nullptr;
}

// Visible alone is not enough: Qt marks a widget visible on show() before the X server has mapped
// and exposed its window, and a click aimed at it then would reach whatever lies beneath.
bool IsOpen(QComboBox *combo)
{
    QWidget *popup = PopupOf(combo);
    return popup && popup->isVisible() && popup->windowHandle() && popup->windowHandle()->isExposed();
}

// Polls `done` about every 10 ms and lets the program take in its events between polls. `done` is
// checked first, so a condition already met returns true at once without settling. It returns
// false only after more than `timeoutMs` has passed, so 2000 gives roughly 200 rounds.
bool WaitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        DesktopPerson::Settle(10);
    }
    return true;
}

// The height a row's own content asks for: its line of text in its font, or its icon.
int RowNeed(QComboBox *combo, int row)
{
    // The index is built in the model column and under the root index that the combo box shows, so
    // it is the same item the list draws for `row`.
    const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    QFont font = combo->view()->font();
    // An item's own font role takes the place of the view's font, so a bold or larger entry is
    // measured in its own font.
    if (const QVariant f = index.data(Qt::FontRole); f.isValid())
        font = f.value<QFont>();
    int need = QFontMetrics(font).height();
    // An icon taller than the text line sets the need; a 17-pixel line with a 24-pixel icon needs
    // 24.
    if (!combo->itemIcon(row).isNull())
        need = std::max(need, combo->iconSize().height());
    return need;
}

QRect ScreenRectOf(QWidget *widget)
{
    // The widget's own rectangle in screen coordinates, without any window frame, unlike
    // frameGeometry.
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QRect ScreenAround(QWidget *widget)
{
    // A widget not yet placed on a screen falls back to the primary one, so callers always get a
    // real rectangle.
    QScreen *screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen->geometry();
}

bool CalendarOpen(CDatePickerCtrl *picker)
{
    // The same shown-and-exposed test as IsOpen, for the date picker's drop-down; DropDown may
    // give null, which counts as closed.
    CDateDropDown *drop = picker->DropDown();
    return drop && drop->isVisible() && drop->windowHandle() && drop->windowHandle()->isExposed();
}

bool HasFocusIn(QWidget *field)
{
    // True when the focus is on the field itself or on any widget inside it, such as the line edit
    // of an editable combo box.
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == field || field->isAncestorOf(focus));
}

QString DateText(const CDateTime &date)
{
    // A null date reads "no date"; otherwise year, month and day are joined by dashes without zero
    // padding.
    return date.IsNull()
               ? QStringLiteral("no date")
               : QStringLiteral("%1-%2-%3").arg(date.GetYear()).arg(date.GetMonth()).arg(date.GetDay());
}

// What reached the program while a row was clicked: told with a click that chose nothing, so
// that what closed the list shows.
class EventTrace : public QObject
{
  public:
    // A filter on the application object sees the events of every object before they are
    // delivered, so the trace catches what reaches the popup, the combo box and every window.
    EventTrace() { qApp->installEventFilter(this); }
    // The filter is removed when the trace goes out of scope, so it covers only the one pick
    // attempt that owns it.
    ~EventTrace() override { qApp->removeEventFilter(this); }
    QString Text() const { return m_lines.join(QLatin1Char('\n')); }
    // Each note is stamped with the milliseconds since the trace was made, on the same clock as
    // the events it records.
    void Note(const QString &what)
    {
        m_lines << QStringLiteral("%1 ms: %2").arg(m_clock.elapsed()).arg(what);
    }
    // Whether the program stopped being the active one while the trace ran.
    bool Deactivated() const { return m_deactivated; }

  protected:
    // Only records events. It always returns false, so every event still reaches its receiver and
    // the trace cannot change what the pick does.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const auto name = [o] {
            // The class name followed by the object name; the second part is empty for an unnamed
            // object.
            return QStringLiteral("%1 %2").arg(QString::fromLatin1(o->metaObject()->className()),
                                               o->objectName());
        };
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const auto *m = static_cast<QMouseEvent *>(e);
            // Presses and double clicks are both written as "press". The local and screen
            // positions show whether the click landed where it was aimed.
            m_lines << QStringLiteral("%1 ms: %2 %3 at %4,%5 (screen %6,%7)")
                           .arg(m_clock.elapsed())
                           .arg(e->type() == QEvent::MouseButtonRelease ? QStringLiteral("release")
                                                                        : QStringLiteral("press"))
                           .arg(name())
                           .arg(m->position().x())
                           .arg(m->position().y())
                           .arg(m->globalPosition().x())
                           .arg(m->globalPosition().y());
            break;
        }
        case QEvent::ApplicationStateChange: {
            // Any change of the application's state other than becoming active counts as leaving
            // it.
            const bool active =
                static_cast<QApplicationStateChangeEvent *>(e)->applicationState() == Qt::ApplicationActive;
            // The flag is sticky: once set, becoming active again does not clear it, so Pick still
            // learns that the program was left for a moment.
            m_deactivated |= !active;
            m_lines << QStringLiteral("%1 ms: the program %2")
                           .arg(m_clock.elapsed())
                           .arg(active ? QStringLiteral("active") : QStringLiteral("not active"));
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Focus changes are written for any object, with the event's numeric type, because a
            // stolen focus is one way a list closes.
            m_lines << QStringLiteral("%1 ms: event %2 to %3")
                           .arg(m_clock.elapsed())
                           .arg(int(e->type()))
                           .arg(name());
            break;
        case QEvent::Hide:
        case QEvent::Show:
        case QEvent::WindowDeactivate:
        case QEvent::WindowActivate:
        case QEvent::ApplicationDeactivate:
        case QEvent::KeyPress:
        case QEvent::Move:
        case QEvent::Resize:
            // Window-level events are written only for top-level widgets, which keeps key presses
            // and moves inside a window out of the trace.
            if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
                m_lines << QStringLiteral("%1 ms: event %2 to %3")
                               .arg(m_clock.elapsed())
                               .arg(int(e->type()))
                               .arg(name());
            break;
        default:
            break;
        }
        // Returning false lets every event go on to its receiver.
        return false;
    }

  private:
    bool m_deactivated = false;
    QStringList m_lines;
    // The clock starts when the trace is made, so every time in the trace counts from before the
    // list was opened.
    QElapsedTimer m_clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
};

// The keys or click that open a drop-down; false when the keys have no field to go to.
bool OpenBy(DropDownProbe::Opening way, QWidget *field, const std::function<void()> &click)
{
    // A click needs no focus, but F4 and Alt+Down go to whatever has the keyboard focus, so they
    // are sent only when the focus is in `field`.
    switch (way) {
    case DropDownProbe::Opening::Click:
        click();
        return true;
    case DropDownProbe::Opening::F4:
    case DropDownProbe::Opening::AltDown:
        if (!HasFocusIn(field))
            return false;
        DesktopPerson::Key(way == DropDownProbe::Opening::F4 ? QStringLiteral("F4")
                                                             : QStringLiteral("alt+Down"));
        return true;
    }
    // Reached only for a value outside the enumeration, which is treated as no way to open.
    return false;
}
} // namespace

QString DropDownProbe::Describe(const QComboBox *combo)
{
    // For example "QComboBox of 5 entries, editable"; the editable suffix is left out for a combo
    // box that is not editable.
    return QStringLiteral("%1 of %2 entries%3")
        .arg(QString::fromLatin1(combo->metaObject()->className()))
        .arg(combo->count())
        .arg(combo->isEditable() ? QStringLiteral(", editable") : QString());
}

QWidget *DropDownProbe::Open(QComboBox *combo)
{
    // An open list is returned as it is, since a second click on the arrow would close it.
    if (IsOpen(combo))
        return PopupOf(combo);
    // The arrow: the last few pixels on the trailing side, where a person clicks an editable one.
    const int x = combo->isRightToLeft() ? 8 : combo->width() - 8;
    DesktopPerson::Click(combo, QPoint(x, combo->height() / 2));
    // Waits up to kLongWaitMs for the popup to be exposed and gives null when it never is.
    return WaitFor([combo] { return IsOpen(combo); }, DesktopPerson::kLongWaitMs) ? PopupOf(combo) : nullptr;
}

std::vector<int> DropDownProbe::RowsInSight(QComboBox *combo)
{
    // Only rows whose whole rectangle lies inside the viewport count; a row cut off by scrolling,
    // or a hidden row with an empty rectangle, is left out.
    std::vector<int> rows;
    QAbstractItemView *view = combo->view();
    const QRect sight = view->viewport()->rect();
    for (int row = 0; row < combo->count(); ++row) {
        const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
        const QRect r = view->visualRect(index);
        if (!r.isEmpty() && sight.contains(r))
            rows.push_back(row);
    }
    return rows;
}

QStringList DropDownProbe::Measure(QComboBox *combo)
{
    QStringList faults;
    QWidget *popup = PopupOf(combo);
    // Measuring needs the popup on screen, so a closed list yields this one fault and nothing
    // else.
    if (!popup || !popup->isVisible())
        return {QStringLiteral("the list is not open")};
    QAbstractItemView *view = combo->view();
    const QRect screen = ScreenAround(combo);
    // The frame geometry includes the window manager's frame, so the screen test covers everything
    // the person sees of the list.
    const QRect shown = popup->frameGeometry();
    if (!screen.contains(shown))
        faults << QStringLiteral("the list (%1,%2 %3x%4) reaches past the screen (%5x%6)")
                      .arg(shown.x())
                      .arg(shown.y())
                      .arg(shown.width())
                      .arg(shown.height())
                      .arg(screen.width())
                      .arg(screen.height());

    int entries = 0, rowsHeight = 0, tooTall = 0;
    // The rows the list should show at once: 30 entries with maxVisibleItems at 10 give 10.
    const int wanted = std::min(combo->count(), combo->maxVisibleItems());
    for (int row = 0; row < combo->count(); ++row) {
        const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
        const QRect r = view->visualRect(index);
        // A hidden row has an empty rectangle and counts neither as an entry nor toward the
        // height.
        if (r.isEmpty())
            continue; // a hidden row
        const int need = RowNeed(combo, row);
        // Only the first row taller than its need plus kRowAir gets a message of its own, because
        // the post-increment is 0 only then; later ones are only counted.
        if (r.height() > need + kRowAir && tooTall++ == 0)
            faults << QStringLiteral("row %1 \"%2\" is %3 pixels high for a line of %4")
                          .arg(row)
                          .arg(combo->itemText(row))
                          .arg(r.height())
                          .arg(need);
        // Only the first `wanted` visible rows add to the height, each capped at its need plus
        // kRowAir, so an over-tall row cannot excuse an over-tall list.
        if (entries < wanted)
            rowsHeight += std::min(r.height(), need + kRowAir);
        ++entries;
    }
    if (tooTall > 1)
        faults << QStringLiteral("%1 more rows as high").arg(tooTall - 1);
    // The reported row count is the smaller of the visible entries and `wanted`, which matches the
    // rows summed into rowsHeight.
    if (popup->height() > rowsHeight + kFrameAir)
        faults << QStringLiteral("the list is %1 pixels high for %2 rows that need %3")
                      .arg(popup->height())
                      .arg(std::min(entries, wanted))
                      .arg(rowsHeight);

    // The list's edge shows against its rows' ground, so that it stands apart from a white
    // field under it.
    const QImage seen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
                            .toImage();
    // The screen is grabbed over the list's frame, so the test sees the pixels actually shown,
    // frame and window manager included.
    const QColor ground = view->palette().color(QPalette::Base);
    if (!seen.isNull() && seen.height() > 2) {
        // The sample is the leftmost column at half height, where the list's edge is drawn.
        const QColor edge = seen.pixelColor(0, seen.height() / 2);
        // A lightness gap under 60, on Qt's 0 to 255 scale, counts as not showing: an edge of
        // lightness 240 on a ground of 255 differs by only 15.
        if (std::abs(edge.lightness() - ground.lightness()) < 60)
            faults << QStringLiteral("the list's edge (%1) does not show against its ground (%2)")
                          .arg(edge.name(), ground.name());
    }

    // A list may scroll, but not hide most of what it should show; a row in sight is aimed at
    // by its middle.
    const std::vector<int> inSight = RowsInSight(combo);
    // Fewer than half of the rows should show fails. With 10 wanted, 4 in sight gives 8 < 10 and
    // fails, while 5 gives 10, which passes.
    if (int(inSight.size()) * 2 < std::min(entries, wanted))
        faults << QStringLiteral("only %1 of %2 rows are in sight")
                      .arg(inSight.size())
                      .arg(std::min(entries, wanted));
    for (const int row : inSight) {
        const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
        const QPoint middle = view->visualRect(index).center();
        // The view must map a row's centre back to that same row; otherwise a click aimed at the
        // middle of the row would choose another one.
        if (view->indexAt(middle) != index)
            faults << QStringLiteral("the middle of row %1 lies on another row").arg(row);
    }
    return faults;
}

QStringList DropDownProbe::Pick(QComboBox *combo, int row)
{
    // A list closes when the program stops being the active one, as it does when a person
    // switches to another program. On a busy machine the X server may hand the keyboard to the
    // open list late enough for the toolkit to take the program as left for a moment: the
    // person opens the list again. A list that closes with the program active is a fault.
    for (int attempt = 1;; ++attempt) {
        bool deactivated = false;
        const QStringList faults = PickOnce(combo, row, deactivated);
        // A retry happens only when the attempt failed and the program lost activation during it.
        // Any other result, or the third attempt, is returned as it is.
        if (faults.isEmpty() || !deactivated || attempt == 3)
            return faults;
    }
}

QStringList DropDownProbe::PickOnce(QComboBox *combo, int row, bool &deactivated)
{
    // The trace starts before the list opens, so the message for a click that chose nothing covers
    // the whole attempt.
    EventTrace trace;
    if (!Open(combo))
        return {QStringLiteral("the list did not open to pick row %1").arg(row)};
    trace.Note(QStringLiteral("open"));
    QAbstractItemView *view = combo->view();
    const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    const QRect r = view->visualRect(index);
    // A row not wholly in the viewport cannot be clicked by its middle without risking the row
    // next to it.
    if (!view->viewport()->rect().contains(r))
        return {QStringLiteral("row %1 is not in sight").arg(row)};
    const QString text = combo->itemText(row);
    // A person clicks the list where the screen shows it: where the program placed or sized it
    // last reaches the X server only once the program sends its requests, late on a busy machine.
    QWidget *popup = PopupOf(combo);
    // Waits until the geometry WindowStacking reports for the popup matches the geometry Qt holds
    // for it, so the click goes where the screen shows the list.
    if (!WaitFor([popup] { return WindowStacking::Geometry(popup) == popup->geometry(); },
                 DesktopPerson::kLongWaitMs))
        return {QStringLiteral("the list of row %1 is not on the screen where the program has it").arg(row)};
    // The spy records every activation; its argument is the row chosen.
    QSignalSpy chosen(combo, &QComboBox::activated);
    trace.Note(QStringLiteral("clicking"));
    // The aim and the list's place are taken before the click, because either may change by the
    // time a failure is reported.
    const QPoint aim = view->viewport()->mapToGlobal(r.center());
    const QRect list = popup->geometry();
    DesktopPerson::Click(view->viewport(), r.center());
    // A timeout here is not reported directly; the checks below tell apart a list left open, a
    // pick of nothing and a wrong row.
    WaitFor([&] { return !IsOpen(combo) && !chosen.isEmpty(); }, DesktopPerson::kLongWaitMs);
    QStringList faults;
    if (IsOpen(combo)) {
        faults << QStringLiteral("a click on row %1 \"%2\" left the list open").arg(row).arg(text);
        // An open list is closed, so that the next pick starts from a closed list.
        Close(combo);
    } else if (chosen.isEmpty()) {
        faults << QStringLiteral(
                      "a click on row %1 \"%2\" chose nothing; aimed at %3,%4 in the list at %5,%6 "
                      "%7x%8, row %9 now at %10:\n%11")
                      .arg(row)
                      .arg(text)
                      .arg(aim.x())
                      .arg(aim.y())
                      .arg(list.x())
                      .arg(list.y())
                      .arg(list.width())
                      .arg(list.height())
                      .arg(row)
                      .arg(view->viewport()->mapToGlobal(view->visualRect(index).center()).y())
                      .arg(trace.Text());
        // Only a click that chose nothing passes the deactivation on, so only that outcome makes
        // Pick try again.
        deactivated = trace.Deactivated();
    } else if (chosen.last().at(0).toInt() != row) {
        faults << QStringLiteral("a click on row %1 \"%2\" chose row %3")
                      .arg(row)
                      .arg(text)
                      .arg(chosen.last().at(0).toInt());
    }
    return faults;
}

DropDownProbe::Choice DropDownProbe::Spread(int most)
{
    // Picks up to `most` rows spread evenly, first and last included. With 10 rows and a `most` of
    // 4, the indexes i*9/3 give 0, 3, 6 and 9.
    return [most](const std::vector<int> &rows) {
        // With no more rows than `most`, all of them are picked.
        if (int(rows.size()) <= most)
            return rows;
        // A single pick takes the last row, which also keeps the division below from using most -
        // 1 = 0.
        if (most == 1)
            return std::vector<int>{rows.back()};
        // When `most` is zero or less the loop never runs, so the result is empty and nothing is
        // divided.
        std::vector<int> spread;
        for (int i = 0; i < most; ++i)
            spread.push_back(rows[std::size_t(i * (int(rows.size()) - 1) / (most - 1))]);
        return spread;
    };
}

void DropDownProbe::Shoot(QWidget *popup, const QString &name)
{
    const QString folder = qEnvironmentVariable("TESSIVO_DROPDOWN_SHOTS");
    // Shots are taken only when the environment variable names a folder and there is a popup.
    if (folder.isEmpty() || !popup)
        return;
    // Counted over the whole process and written with three digits, such as 001, so the files sort
    // in the order they were taken.
    static int shots = 0;
    QString file = name;
    // Each run of characters other than letters and digits becomes one dash, and the name is cut
    // to 60 characters below.
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    // A margin of 120 pixels on the sides and 60 above and below shows the list with the field it
    // drops from.
    const QRect around = popup->frameGeometry().adjusted(-120, -60, 120, 60);
    QGuiApplication::primaryScreen()
        ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
        .save(QStringLiteral("%1/%2-%3.png")
                  .arg(folder)
                  .arg(++shots, 3, 10, QLatin1Char('0'))
                  .arg(file.left(60)));
}

QStringList DropDownProbe::Check(QComboBox *combo, const Choice &choose)
{
    // Open gives the popup when the list is already open, so a check may start with the list up.
    QWidget *popup = Open(combo);
    if (!popup)
        return {QStringLiteral("the list does not open")};
    QStringList faults = Measure(combo);
    Shoot(popup, combo->window()->windowTitle() + QLatin1Char('-') + combo->objectName() + QLatin1Char('-') +
                     combo->currentText());
    // Rows a person can choose: a heading or a greyed entry takes no click.
    std::vector<int> choosable;
    for (const int row : RowsInSight(combo)) {
        const Qt::ItemFlags flags =
            combo->model()->flags(combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex()));
        // Only enabled and selectable rows take a click, which leaves out headings and greyed
        // entries.
        if ((flags & Qt::ItemIsEnabled) && (flags & Qt::ItemIsSelectable))
            choosable.push_back(row);
    }
    // The chooser sees only choosable rows in sight; without a chooser every one of them is
    // picked.
    const std::vector<int> rows = choose ? choose(choosable) : choosable;
    if (!faults.isEmpty()) {
        // A list that is wrongly measured is picked from once: the rest says the same.
        Close(combo);
        return faults;
    }
    for (const int row : rows) {
        // Checked before each pick, since picking an entry may hide or disable the window the
        // combo box is in.
        if (!combo->isVisible() || !combo->isEnabled())
            break; // an entry closed or greyed its own window
        // Each pick closes the list, and PickOnce opens it again through Open.
        faults << Pick(combo, row);
    }
    Close(combo);
    return faults;
}

void DropDownProbe::Close(QComboBox *combo)
{
    if (!IsOpen(combo))
        return;
    // Escape is tried first, as a person closes the list; hidePopup is used only when the list is
    // still open after kLongWaitMs.
    DesktopPerson::Key(QStringLiteral("Escape"));
    if (!WaitFor([combo] { return !IsOpen(combo); }, DesktopPerson::kLongWaitMs))
        combo->hidePopup();
}

QStringList DropDownProbe::CheckDatePicker(CDatePickerCtrl *picker)
{
    QStringList faults;
    DesktopPerson::Click(picker->Button());
    CDateDropDown *dropDown = picker->DropDown();
    // The picker's drop-down may be null until the calendar is shown, so the wait checks it again
    // each round.
    if (!WaitFor(
            [picker] {
                CDateDropDown *d = picker->DropDown();
                return d && d->isVisible() && d->windowHandle() && d->windowHandle()->isExposed();
            },
            DesktopPerson::kLongWaitMs))
        return {QStringLiteral("the calendar does not drop down")};
    // Read again after the wait, since the value read before it may be null.
    dropDown = picker->DropDown();
    CDateNavigator &engine = dropDown->Engine();
    const NavigatorMetrics &m = engine.GetMetrics();
    // The calendar should be one month wide and high, plus kInset on each side.
    const QSize need(m.monthWidth + 2 * CDateDropDown::kInset, m.monthHeight + 2 * CDateDropDown::kInset);
    const QRect shown = ScreenRectOf(dropDown);
    // Either size more than kFrameAir over the need is a fault.
    if (shown.height() > need.height() + kFrameAir || shown.width() > need.width() + kFrameAir)
        faults << QStringLiteral("the calendar is %1x%2 for a month of %3x%4")
                      .arg(shown.width())
                      .arg(shown.height())
                      .arg(need.width())
                      .arg(need.height());
    if (!ScreenAround(picker).contains(shown))
        faults << QStringLiteral("the calendar reaches past the screen");

    // A day other than the one shown: the 10th, or the 20th when the 10th is the one.
    const CDateTime current = engine.GetCurDate();
    // The 10th unless it is already the current day, in which case the 20th: day 10 gives 20, and
    // day 3 gives 10.
    const int day = current.GetDay() == 10 ? 20 : 10;
    const CDateTime wanted(current.GetYear(), current.GetMonth(), day);
    const int cell = engine.DateToCell(wanted);
    // Cell rectangles come from the engine without the inset, so they are shifted by kInset to
    // land in the drop-down's coordinates.
    const QRect cellRect = engine.GetCellRect(cell).translated(CDateDropDown::kInset, CDateDropDown::kInset);
    // A day with no cell, or one outside the drop-down, cannot be clicked; the calendar is hidden
    // so the next test starts with it closed.
    if (cell < 0 || cellRect.isEmpty() || !dropDown->rect().contains(cellRect)) {
        faults << QStringLiteral("day %1 has no cell in sight").arg(day);
        dropDown->Hide();
        return faults;
    }
    Shoot(dropDown, picker->window()->windowTitle() + QStringLiteral("-calendar"));
    DesktopPerson::Click(dropDown, cellRect.center());
    // The click should close the calendar; the state is checked below, whether the wait succeeded
    // or not.
    WaitFor([dropDown] { return !dropDown->isVisible(); }, DesktopPerson::kLongWaitMs);
    CDateTime picked;
    if (dropDown->isVisible()) {
        faults << QStringLiteral("a click on day %1 left the calendar open").arg(day);
        dropDown->Hide();
    } else if (!picker->GetDateTime(picked) || DateOnly(picked) != wanted) {
        faults << QStringLiteral("a click on day %1 gave %2").arg(day).arg(picker->Edit()->text());
    }
    return faults;
}

QString DropDownProbe::NameOf(Closing way)
{
    // A name for each way of closing, used in the fault messages; a value outside the enumeration
    // gives an empty string.
    switch (way) {
    case Closing::Pick:
        return QStringLiteral("a pick");
    case Closing::Enter:
        return QStringLiteral("Enter");
    case Closing::Escape:
        return QStringLiteral("Escape");
    case Closing::Tab:
        return QStringLiteral("Tab");
    case Closing::ClickElsewhere:
        return QStringLiteral("a click elsewhere");
    }
    return {};
}

QString DropDownProbe::NameOf(Opening way)
{
    // A name for each way of opening, used in the fault messages; a value outside the enumeration
    // gives an empty string.
    switch (way) {
    case Opening::Click:
        return QStringLiteral("a click");
    case Opening::F4:
        return QStringLiteral("F4");
    case Opening::AltDown:
        return QStringLiteral("Alt+Down");
    }
    return {};
}

QPoint DropDownProbe::QuietSpot(QWidget *window, const QRect &avoid)
{
    // Grounds and plain texts: a click there neither chooses nor opens anything.
    static const QSet<QByteArray> quiet = {"QWidget", "QFrame", "QLabel", "QGroupBox", "QStackedWidget"};
    const QRect r = window->rect();
    // Scans a 6-pixel grid, keeping 4 pixels from each edge, row by row from the top left; the
    // first suitable point wins.
    for (int y = r.top() + 4; y < r.bottom() - 4; y += 6) {
        for (int x = r.left() + 4; x < r.right() - 4; x += 6) {
            const QPoint p(x, y);
            // The area to avoid is in screen coordinates and grown by 8 pixels on each side, so a
            // click does not land on the list's edge.
            if (avoid.adjusted(-8, -8, 8, 8).contains(window->mapToGlobal(p)))
                continue;
            QWidget *under = window->childAt(p);
            // No child under the point means the window's own ground, which is quiet.
            if (!under)
                return p;
            if (!quiet.contains(under->metaObject()->className()) || !under->isEnabled())
                continue;
            // A label with a link would open something when clicked.
            if (auto *label = qobject_cast<QLabel *>(under);
                label && (label->openExternalLinks() || label->text().contains(QStringLiteral("<a"))))
                continue;
            // A checkable group box toggles when its title is clicked.
            if (auto *group = qobject_cast<QGroupBox *>(under); group && group->isCheckable())
                continue;
            return p;
        }
    }
    // The scan never yields (0, 0), because it starts 4 pixels in, so a null point always means no
    // spot was found.
    return {};
}

QStringList DropDownProbe::Use(CDatePickerCtrl *picker, Opening opening, Closing closing,
                               const QString &after)
{
    // An earlier way of closing is added to each message, so a fault that follows from the earlier
    // closing shows it.
    const QString when = after.isEmpty() ? QString() : QStringLiteral(" (closed before by %1)").arg(after);
    if (CalendarOpen(picker))
        return {QStringLiteral("the calendar was open already") + when};
    CDateTime before;
    // The date before opening is what closing without a pick must leave in place.
    picker->GetDateTime(before);
    if (!OpenBy(opening, picker, [picker] { DesktopPerson::Click(picker->Button()); }))
        return {QStringLiteral("the field has not the focus for %1").arg(NameOf(opening)) + when};
    // Two seconds: opening should be quick once the keys or click have reached the program.
    if (!WaitFor([picker] { return CalendarOpen(picker); }, 2000))
        return {QStringLiteral("%1 does not drop the calendar down").arg(NameOf(opening)) + when};
    CDateDropDown *drop = picker->DropDown();
    CDateNavigator &engine = drop->Engine();
    // Escape, Tab and a click elsewhere all expect the date to stay as it was.
    CDateTime expected = before;
    switch (closing) {
    case Closing::Pick: {
        const CDateTime current = engine.GetCurDate();
        // The same 10th-or-20th rule as CheckDatePicker, so the pick always changes the day.
        expected = CDateTime(current.GetYear(), current.GetMonth(), current.GetDay() == 10 ? 20 : 10);
        const QRect cell = engine.GetCellRect(engine.DateToCell(expected))
                               .translated(CDateDropDown::kInset, CDateDropDown::kInset);
        if (cell.isEmpty() || !drop->rect().contains(cell)) {
            drop->Hide();
            return {QStringLiteral("day %1 has no cell in sight").arg(expected.GetDay())};
        }
        DesktopPerson::Click(drop, cell.center());
        break;
    }
    case Closing::Enter:
        // Enter takes the day that the calendar holds as current, which may differ from the
        // field's date.
        expected = engine.GetCurDate();
        DesktopPerson::Key(QStringLiteral("Return"));
        break;
    case Closing::Escape:
        DesktopPerson::Key(QStringLiteral("Escape"));
        break;
    case Closing::Tab:
        DesktopPerson::Key(QStringLiteral("Tab"));
        break;
    case Closing::ClickElsewhere: {
        // The quiet spot must lie away from the drop-down, which covers part of the window.
        const QPoint spot = QuietSpot(picker->window(), ScreenRectOf(drop));
        if (spot.isNull()) {
            drop->Hide();
            return {QStringLiteral("the window has no quiet spot to click")};
        }
        DesktopPerson::Click(picker->window(), spot);
        break;
    }
    }
    const QString how = QStringLiteral("%1, opened by %2%3").arg(NameOf(closing), NameOf(opening), when);
    // One second for the calendar to close; when it does not, it is hidden so the next use starts
    // closed.
    if (!WaitFor([drop] { return !drop->isVisible(); }, 1000)) {
        drop->Hide();
        return {QStringLiteral("%1 left the calendar open").arg(how)};
    }
    CDateTime now;
    if (!picker->GetDateTime(now))
        return {QStringLiteral("after %1 the field holds no date it can give").arg(how)};
    // The time of day is dropped, so only the date is compared; a null date stays null.
    if (!now.IsNull())
        now = DateOnly(now);
    if (!(now == expected))
        return {QStringLiteral("after %1 the field holds %2, not %3")
                    .arg(how, DateText(now), DateText(expected))};
    return {};
}

QStringList DropDownProbe::Use(QComboBox *combo, Opening opening, Closing closing, const QString &after)
{
    const QString when = after.isEmpty() ? QString() : QStringLiteral(" (closed before by %1)").arg(after);
    if (IsOpen(combo))
        return {QStringLiteral("the list was open already") + when};
    // The row chosen before opening; closing without a pick must keep it.
    const int before = combo->currentIndex();
    // For an editable list the text in the field is kept, since the current row may follow that
    // text.
    const QString typed = combo->isEditable() ? combo->currentText() : QString();
    // A click goes through Open, which aims at the arrow and waits for the list.
    if (!OpenBy(opening, combo, [combo] { Open(combo); }))
        return {QStringLiteral("the list has not the focus for %1").arg(NameOf(opening)) + when};
    if (!WaitFor([combo] { return IsOpen(combo); }, 2000))
        return {QStringLiteral("%1 does not open the list").arg(NameOf(opening)) + when};
    // Times how long the list has been open, for the double-click guard before the pick.
    QElapsedTimer open;
    open.start();
    const QString how = QStringLiteral("%1, opened by %2%3").arg(NameOf(closing), NameOf(opening), when);
    // Set up before the closing step, so any activation it causes is seen.
    QSignalSpy chosen(combo, &QComboBox::activated);
    int expected = before;
    switch (closing) {
    case Closing::Pick: {
        // The first row that can be chosen, not the one the list holds.
        int row = -1;
        // Takes the first choosable row that differs from `before`. With `before` 0 and rows 0 and
        // 1 choosable, row 0 is held, then row 1 replaces it and ends the scan; when row 0 is the
        // only choosable row, it stays.
        for (const int r : RowsInSight(combo)) {
            const Qt::ItemFlags flags = combo->model()->flags(
                combo->model()->index(r, combo->modelColumn(), combo->rootModelIndex()));
            if ((flags & Qt::ItemIsEnabled) && (flags & Qt::ItemIsSelectable) && (row < 0 || r != before)) {
                row = r;
                if (r != before)
                    break;
            }
        }
        if (row < 0) {
            Close(combo);
            return {QStringLiteral("no row to pick") + when};
        }
        // A list that opened under the pointer takes no release within the double-click time of
        // opening (the opening click's own): a person's pick comes later.
        DesktopPerson::Settle(std::max<int>(0, QApplication::doubleClickInterval() - int(open.elapsed())));
        // The faults are joined into one message, with the earlier closing added to it.
        const QStringList faults = Pick(combo, row);
        return faults.isEmpty() ? faults : QStringList{faults.join(QStringLiteral("; ")) + when};
    }
    case Closing::Enter:
        // Enter takes the row under the view's current index, which is -1 when there is none.
        expected = combo->view()->currentIndex().row();
        DesktopPerson::Key(QStringLiteral("Return"));
        break;
    case Closing::Escape:
        DesktopPerson::Key(QStringLiteral("Escape"));
        break;
    case Closing::Tab:
        DesktopPerson::Key(QStringLiteral("Tab"));
        break;
    case Closing::ClickElsewhere: {
        QWidget *popup = PopupOf(combo);
        // With no popup, the spot only has to avoid an empty rectangle.
        const QPoint spot = QuietSpot(combo->window(), popup ? popup->frameGeometry() : QRect());
        if (spot.isNull()) {
            Close(combo);
            return {QStringLiteral("the window has no quiet spot to click")};
        }
        DesktopPerson::Click(combo->window(), spot);
        break;
    }
    }
    // One second to close; after that, Escape and then hidePopup make sure the list is closed
    // before the fault is returned.
    if (!WaitFor([combo] { return !IsOpen(combo); }, 1000)) {
        Close(combo);
        if (IsOpen(combo))
            combo->hidePopup();
        return {QStringLiteral("%1 left the list open").arg(how)};
    }
    // A hidden combo box means the entry closed its window, which leaves nothing to check.
    if (!combo->isVisible())
        return {}; // an entry that closes its window
    if (closing == Closing::Enter) {
        // After Enter, an activation of any row passes; only no activation at all, while a current
        // row existed, is a fault.
        if (chosen.isEmpty() && expected >= 0)
            return {QStringLiteral("%1 chose nothing").arg(how)};
        return {};
    }
    // An editable list shows its value in its text (its row may follow the text as it opens).
    const bool kept = combo->isEditable() ? combo->currentText() == typed : combo->currentIndex() == expected;
    // Any activation counts as a change, even one of the same row, since Escape, Tab and a click
    // elsewhere should activate nothing.
    if (!chosen.isEmpty() || !kept)
        return {QStringLiteral("%1 changed the list's choice from \"%2\" to \"%3\"")
                    .arg(how, combo->isEditable() ? typed : combo->itemText(before), combo->currentText())};
    return {};
}
