// Clicks, keys and drags through the X server, and the answering of real boxes and dialogs.
#include "common/desktop/DesktopPerson.h"
#include "common/desktop/WindowStacking.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDrag>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {
QString Plain(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.trimmed();
}

// Runs xdotool without blocking the event loop: a drag runs the program's own loop inside a
// mouse event, which has to go on while the pointer moves.
bool RunXdo(const QStringList &arguments, bool processEventsMeanwhile, QString *failure)
{
    QProcess xdo;
    xdo.setProcessChannelMode(QProcess::MergedChannels);
    xdo.start(QStringLiteral("xdotool"), arguments);
    if (!xdo.waitForStarted(DesktopPerson::kLongWaitMs)) {
        *failure = QStringLiteral("xdotool did not start");
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    if (processEventsMeanwhile) {
        while (xdo.state() != QProcess::NotRunning && waited.elapsed() < DesktopPerson::kLongWaitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
    } else {
        xdo.waitForFinished(DesktopPerson::kLongWaitMs);
    }
    if (xdo.state() != QProcess::NotRunning) {
        xdo.kill();
        xdo.waitForFinished();
        *failure = QStringLiteral("xdotool %1 did not end").arg(arguments.join(QLatin1Char(' ')));
        return false;
    }
    if (xdo.exitStatus() != QProcess::NormalExit || xdo.exitCode() != 0) {
        *failure = QStringLiteral("xdotool %1 failed: %2")
                       .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(xdo.readAll()));
        return false;
    }
    return true;
}

// The input that the X server has handed a window of the program, counted as it arrives: a
// wait for it in place of a fixed pause, so that a busy machine only slows the test down.
class InputArrivals : public QObject
{
  public:
    static InputArrivals &Instance()
    {
        static InputArrivals *arrivals = [] {
            auto *made = new InputArrivals;
            QCoreApplication::instance()->installEventFilter(made);
            return made;
        }();
        return *arrivals;
    }
    // Where each button release happened, on the screen, in turn: a click is known by its place
    // (a release of an earlier click that came late is not this one).
    QList<QPoint> releases;
    int keyPresses = 0; // of keys that are no modifier alone
    // The releases at `at` since the first `from`.
    int ReleasesAt(QPoint at, qsizetype from) const
    {
        int n = 0;
        for (qsizetype i = from; i < releases.size(); ++i)
            n += releases[i] == at;
        return n;
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key press is offered to the shortcuts first (a shortcut takes it whole) and then
        // reaches the window: each is known by its time from the server.
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->timestamp() != 0 && !IsModifier(key->key()) &&
                (key->timestamp() != m_lastKeyTime || key->key() != m_lastKey)) {
                m_lastKeyTime = key->timestamp();
                m_lastKey = key->key();
                ++keyPresses;
            }
            return false;
        }
        // Once per event from the server: as it reaches the window, before the window hands it on.
        if (event->type() == QEvent::MouseButtonRelease && event->spontaneous() && watched->isWindowType())
            releases << static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        return false;
    }

  private:
    static bool IsModifier(int key)
    {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
               key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R ||
               key == Qt::Key_CapsLock;
    }
    quint64 m_lastKeyTime = 0;
    int m_lastKey = 0;
};

// How long input is waited for before the person goes on without it: what a window blocked by
// a modal one, or a key another program takes, never receives.
constexpr int kInputWaitMs = 4000;

// Waits until `arrived` holds (the input sent has reached the program), then lets the program
// handle what the input set off.
void WaitForInput(const std::function<bool()> &arrived)
{
    QElapsedTimer waited;
    waited.start();
    while (!arrived() && waited.elapsed() < kInputWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!arrived())
            QThread::msleep(1);
    }
    // What the input set off: posted events, deferred deletes, a queued command.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// The keys of a key name as xdotool takes it ("ctrl+a", "Return"): whether it ends in a key
// that is no modifier alone.
bool PressesAKey(const QString &name)
{
    static const QStringList modifiers = {
        QStringLiteral("shift"),     QStringLiteral("ctrl"),    QStringLiteral("control"),
        QStringLiteral("alt"),       QStringLiteral("super"),   QStringLiteral("meta"),
        QStringLiteral("shift_l"),   QStringLiteral("shift_r"), QStringLiteral("control_l"),
        QStringLiteral("control_r"), QStringLiteral("alt_l"),   QStringLiteral("alt_r")};
    return !modifiers.contains(name.section(QLatin1Char('+'), -1).toLower());
}

// Runs the xdotool `arguments` that click at `at` on the screen and waits until the program has
// the click's `releases` button releases there.
void WaitForClick(const QStringList &arguments, QPoint at, int releases, int button)
{
    // A hand takes longer than a double click's time between two clicks on one spot: the
    // program would take a quick second click there as a double click (a click into a field,
    // a few keys, then a click on the same word).
    static QElapsedTimer last;
    static QPoint lastAt;
    static int lastButton = 0;
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 60;
    if (last.isValid() && button == lastButton &&
        (at - lastAt).manhattanLength() <= QGuiApplication::styleHints()->mouseDoubleClickDistance() + 2 &&
        last.elapsed() < interval)
        DesktopPerson::Settle(int(interval - last.elapsed()));
    InputArrivals &arrivals = InputArrivals::Instance();
    const qsizetype from = arrivals.releases.size();
    QString failure;
    if (!RunXdo(arguments, false, &failure))
        ADD_FAILURE() << failure.toStdString();
    // The click's time is when the server took it: a window the click opens runs inside the
    // wait below, and a click on the same spot once that window closed came long after it.
    last.start();
    lastAt = at;
    lastButton = button;
    WaitForInput([&] { return arrivals.ReleasesAt(at, from) >= releases; });
}
} // namespace

void DesktopPerson::Settle(int ms)
{
    QElapsedTimer waited;
    waited.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    } while (waited.elapsed() < ms);
}

bool DesktopPerson::WaitShown(QWidget *window, int timeoutMs)
{
    if (!window)
        return false;
    window = window->window();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        if (window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed())
            return true;
        Settle(10);
    }
    return false;
}

void DesktopPerson::Activate(QWidget *widget)
{
    QWidget *window = widget->window();
    if (!WaitShown(window)) {
        ADD_FAILURE() << "the window to activate is not shown";
        return;
    }
    Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    // The window manager has made it active; the program learns it from an event of its own,
    // late on a loaded machine, and a list opened before it closes again as the window takes
    // the activation. A window a modal one blocks stays inactive for the program.
    QWidget *modal = ActiveModal();
    if (!modal || modal == window)
        WaitForInput([window] { return window->isActiveWindow(); });
    else
        Settle();
}

void DesktopPerson::Xdo(const QStringList &arguments)
{
    QString failure;
    if (!RunXdo(arguments, false, &failure))
        ADD_FAILURE() << failure.toStdString();
}

void DesktopPerson::XdoChainsWhileRunning(const QList<QStringList> &chains)
{
    QProcess xdo;
    xdo.setProcessChannelMode(QProcess::MergedChannels);
    qsizetype next = 0;
    bool done = false;
    QString failure;
    // A loop of the program's that does not end after the last step would hold the test for
    // good: a drag still under way then is called off, and the test fails.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [&] {
        failure = QStringLiteral("the program's own loop did not end after the last step");
        QDrag::cancel();
    });
    // Each chain starts from the event loop once the one before ends: the later ones come while
    // a loop of the program's own (a drag's) runs inside the events of an earlier one.
    const auto startNext = [&] {
        if (next == chains.size()) {
            done = true;
            stuck.start(kLongWaitMs / 4);
            return;
        }
        xdo.start(QStringLiteral("xdotool"), chains[next++]);
    };
    QObject::connect(&xdo, &QProcess::finished, [&](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0) {
            failure = QStringLiteral("xdotool %1 failed: %2")
                          .arg(chains[next - 1].join(QLatin1Char(' ')), QString::fromLocal8Bit(xdo.readAll()));
            done = true;
            return;
        }
        QTimer::singleShot(0, &xdo, startNext);
    });
    QObject::connect(&xdo, &QProcess::errorOccurred, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failure = QStringLiteral("xdotool did not start");
            done = true;
        }
    });
    startNext();
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < kLongWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    stuck.stop();
    if (xdo.state() != QProcess::NotRunning) {
        xdo.kill();
        xdo.waitForFinished();
        failure = QStringLiteral("xdotool %1 did not end").arg(chains[next - 1].join(QLatin1Char(' ')));
    }
    if (!failure.isEmpty())
        ADD_FAILURE() << failure.toStdString();
}

QPoint DesktopPerson::OnScreen(QWidget *widget, QPoint at)
{
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    return widget->mapToGlobal(at);
}

void DesktopPerson::Click(QWidget *widget, QPoint at, int button, bool doubleClick)
{
    if (!widget || !WaitShown(widget)) {
        ADD_FAILURE() << "a click on a widget that is not shown";
        return;
    }
    const QPoint p = OnScreen(widget, at);
    // The pointer comes from somewhere, as a hand moves it: a window that came up under a
    // pointer standing still has not seen it arrive. The server takes the moves and the click
    // in turn, so the click lands where the pointer went.
    QStringList args{QStringLiteral("mousemove"), QString::number(p.x() - 4), QString::number(p.y() - 4),
                     QStringLiteral("mousemove"), QString::number(p.x()),     QString::number(p.y()),
                     QStringLiteral("click")};
    if (doubleClick)
        args << QStringLiteral("--repeat") << QStringLiteral("2") << QStringLiteral("--delay")
             << QStringLiteral("80");
    args << QString::number(button);
    WaitForClick(args, p, doubleClick ? 2 : 1, button);
}

void DesktopPerson::ClickChoice(QAbstractButton *button)
{
    if (!button) {
        ADD_FAILURE() << "a click on no button";
        return;
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QStyle::SubElement area =
        qobject_cast<QRadioButton *>(button) ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect;
    Click(button, button->style()->subElementRect(area, &option, button).center());
}

void DesktopPerson::Keys(const QStringList &keys)
{
    InputArrivals &arrivals = InputArrivals::Instance();
    // One key after the other has reached the program: a key may open what takes the next.
    for (const QString &key : keys) {
        const int before = arrivals.keyPresses;
        const int expected = PressesAKey(key) ? 1 : 0;
        Xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
        WaitForInput([&] { return arrivals.keyPresses - before >= expected; });
    }
}

void DesktopPerson::Type(const QString &text)
{
    InputArrivals &arrivals = InputArrivals::Instance();
    const int before = arrivals.keyPresses;
    Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("25"), text});
    WaitForInput([&] { return arrivals.keyPresses - before >= text.size(); });
}

void DesktopPerson::Paste(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    // The program owns the clipboard's text once it has taken in what it set.
    QCoreApplication::processEvents();
    Keys({QStringLiteral("ctrl+v")});
}

void DesktopPerson::Drag(QWidget *from, QPoint a, QWidget *to, QPoint b, const QString &modifier)
{
    DragAlong(from, a, {{to, b}}, modifier);
}

void DesktopPerson::DragAlong(QWidget *from, QPoint a, const std::vector<std::pair<QWidget *, QPoint>> &stops,
                              const QString &modifier)
{
    bool shown = !stops.empty() && WaitShown(from) && from->isVisible();
    for (const auto &stop : stops)
        shown = shown && WaitShown(stop.first) && stop.first->isVisible();
    if (!shown) {
        ADD_FAILURE() << "a drag from or over a widget that is not shown";
        return;
    }
    auto move = [](QPoint p) {
        return QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                           QStringLiteral("sleep"), QStringLiteral("0.08")};
    };
    QPoint at = OnScreen(from, a);
    // The pointer comes in from beside the start, as in Click.
    QStringList args{QStringLiteral("mousemove"), QString::number(at.x() - 4), QString::number(at.y() - 4),
                     QStringLiteral("sleep"),     QStringLiteral("0.05"),      QStringLiteral("mousemove"),
                     QStringLiteral("--sync"),    QString::number(at.x()),     QString::number(at.y()),
                     QStringLiteral("sleep"),     QStringLiteral("0.1")};
    args << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep")
         << QStringLiteral("0.1");
    args << move(at + QPoint(6, 6));
    // The key goes down once the drag is under way, as a person copies: held at the press it
    // would make the press a Ctrl or Shift click, which changes the selection instead.
    if (!modifier.isEmpty())
        args << QStringLiteral("keydown") << modifier;
    const int steps = 6;
    for (const auto &[widget, point] : stops) {
        const QPoint next = OnScreen(widget, point);
        for (int i = 1; i <= steps; ++i)
            args << move(at + (next - at) * i / steps);
        args << move(next + QPoint(1, 0)) << move(next);
        at = next;
    }
    args << QStringLiteral("sleep") << QStringLiteral("0.15") << QStringLiteral("mouseup")
         << QStringLiteral("1");
    if (!modifier.isEmpty())
        args << QStringLiteral("keyup") << modifier;
    QString failure;
    if (!RunXdo(args, true, &failure))
        ADD_FAILURE() << failure.toStdString();
    Settle(150);
}

namespace {
QList<QPointer<QWidget>> &LeftUp()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}
bool IsLeftUp(QWidget *window)
{
    LeftUp().removeAll(QPointer<QWidget>());
    for (const QPointer<QWidget> &w : LeftUp())
        if (w == window)
            return true;
    return false;
}
} // namespace

void DesktopPerson::LeaveUp(QWidget *window)
{
    if (window && !IsLeftUp(window))
        LeftUp().append(window);
}

QWidget *DesktopPerson::ActiveModal()
{
    return QApplication::activeModalWidget();
}

int DesktopPerson::WhenModal(const std::function<void()> &open, const std::function<bool(QWidget &)> &act,
                             int timeoutMs)
{
    int seen = 0;
    bool acting = true;
    QPointer<QWidget> current;
    // The modal windows up already (the dialog `open` acts in, and the ones under it).
    QList<QPointer<QWidget>> already;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isModal())
            already << window;
    QTimer timer;
    timer.setInterval(20);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *modal = ActiveModal();
        if (!acting || !modal || !modal->isVisible() || modal == current || already.contains(modal) ||
            IsLeftUp(modal))
            return;
        if (!WaitShown(modal))
            return;
        timer.stop();
        current = modal;
        ++seen;
        acting = act(*modal);
        // A window the person was to answer and that is still up is closed as the window
        // manager's close would, so that the test goes on and reports the fault.
        if (current && current->isVisible() && current == ActiveModal() && !IsLeftUp(current)) {
            Settle(300);
            if (current && current->isVisible() && current == ActiveModal()) {
                ADD_FAILURE() << "a window was left up: " << TextOf(*current).toStdString();
                if (auto *dialog = qobject_cast<QDialog *>(current.data()))
                    dialog->reject();
                else
                    current->close();
            }
        }
        current = nullptr;
        if (acting)
            timer.start();
    });
    timer.start();
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        acting = false;
        if (QWidget *modal = ActiveModal()) {
            ADD_FAILURE() << "no answer within the time; left up: " << TextOf(*modal).toStdString();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
    });
    deadline.start(timeoutMs);
    open();
    timer.stop();
    deadline.stop();
    return seen;
}

int DesktopPerson::WhenModalNested(const std::function<void()> &open,
                                   const std::function<bool(QWidget &)> &act, int timeoutMs)
{
    int seen = 0;
    bool acting = true;
    QList<QPointer<QWidget>> busy; // the windows `act` is answering, the outermost first
    const auto isBusy = [&busy](QWidget *w) {
        for (const QPointer<QWidget> &b : busy)
            if (b == w)
                return true;
        return false;
    };
    // A timer is not run again while its own slot runs: each window being answered has a watch of
    // its own for the windows that come up over it.
    std::function<void()> watch;
    watch = [&] {
        QWidget *modal = ActiveModal();
        if (!acting || !modal || !modal->isVisible() || isBusy(modal) || IsLeftUp(modal))
            return;
        QPointer<QWidget> current(modal);
        busy.append(current);
        QTimer over;
        over.setInterval(20);
        QObject::connect(&over, &QTimer::timeout, [&] { watch(); });
        if (WaitShown(modal) && current) {
            ++seen;
            over.start();
            acting = act(*modal) && acting;
            over.stop();
            if (current && current->isVisible() && current == ActiveModal() && !IsLeftUp(current)) {
                Settle(300);
                if (current && current->isVisible() && current == ActiveModal()) {
                    ADD_FAILURE() << "a window was left up: " << TextOf(*current).toStdString();
                    if (auto *dialog = qobject_cast<QDialog *>(current.data()))
                        dialog->reject();
                    else
                        current->close();
                }
            }
        }
        busy.removeAll(current);
        busy.removeAll(QPointer<QWidget>());
    };
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] { watch(); });
    timer.start();
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        acting = false;
        if (QWidget *modal = ActiveModal()) {
            ADD_FAILURE() << "no answer within the time; left up: " << TextOf(*modal).toStdString();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
    });
    deadline.start(timeoutMs);
    open();
    timer.stop();
    deadline.stop();
    return seen;
}

QAbstractButton *DesktopPerson::Button(QWidget &window, const QString &text)
{
    const QString wanted = Plain(text);
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
        if (button->window() == &window && button->isVisible() && Plain(button->text()) == wanted)
            return button;
    return nullptr;
}

namespace {
// The enabled button of the window that takes input, checked as a person would find it.
QAbstractButton *FindToPress(QWidget &window, const QString &text)
{
    const std::string shown = DesktopPerson::TextOf(window).toStdString();
    EXPECT_TRUE(window.isVisible()) << "the window is not shown: " << shown;
    EXPECT_TRUE(window.isEnabled()) << "the window is grey: " << shown;
    if (QWidget *modal = DesktopPerson::ActiveModal()) {
        EXPECT_EQ(modal, &window) << "another modal window takes the input: "
                                  << DesktopPerson::TextOf(*modal).toStdString();
    }
    QAbstractButton *button = DesktopPerson::Button(window, text);
    if (!button) {
        ADD_FAILURE() << "no button \"" << text.toStdString() << "\" in " << shown;
        return nullptr;
    }
    EXPECT_TRUE(button->isEnabled()) << "the button \"" << text.toStdString() << "\" is grey";
    return button;
}

// A check box or radio button takes a click on its mark, any other button in its middle.
void ClickButton(QAbstractButton *button)
{
    if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        DesktopPerson::ClickChoice(button);
    else
        DesktopPerson::Click(button);
}
} // namespace

void DesktopPerson::Pick(QWidget &window, const QString &text)
{
    if (QAbstractButton *button = FindToPress(window, text))
        ClickButton(button);
}

bool DesktopPerson::Press(QWidget &window, const QString &text, int timeoutMs)
{
    QPointer<QWidget> guard(&window);
    QAbstractButton *button = FindToPress(window, text);
    if (!button)
        return false;
    ClickButton(button);
    QElapsedTimer waited;
    waited.start();
    while (guard && guard->isVisible() && waited.elapsed() < timeoutMs)
        Settle(10);
    return !guard || !guard->isVisible();
}

QStringList DesktopPerson::BoxesDuring(const std::function<void()> &act, const QString &answer)
{
    QStringList texts;
    WhenModal(act, [&](QWidget &box) {
        texts << TextOf(box);
        Press(box, answer);
        return true;
    });
    return texts;
}

QStringList DesktopPerson::BoxesAnswered(const std::function<void()> &act, const QStringList &answers)
{
    QStringList texts;
    WhenModal(act, [&](QWidget &box) {
        texts << TextOf(box);
        for (const QString &answer : answers)
            if (Button(box, answer)) {
                Press(box, answer);
                return true;
            }
        ADD_FAILURE() << "none of \"" << answers.join(QStringLiteral("\", \"")).toStdString() << "\" in "
                      << TextOf(box).toStdString();
        return true;
    });
    return texts;
}

namespace {
// The entries of the context menu that `open` opens, closed again with Escape.
QStringList EntriesOfMenuOpenedBy(const std::function<void()> &open)
{
    QStringList entries;
    bool looked = false;
    QObject looks;
    std::function<void()> look = [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !DesktopPerson::WaitShown(menu)) {
            QTimer::singleShot(25, &looks, look);
            return;
        }
        looked = true;
        // Its entries as the menu stands when it shows: it settles them as it opens.
        for (QAction *action : menu->actions())
            if (!action->isSeparator() && action->isVisible())
                entries << Plain(action->text()) +
                               (action->isEnabled() ? QString() : QStringLiteral(" (grey)"));
        DesktopPerson::Key(QStringLiteral("Escape"));
    };
    QTimer::singleShot(25, &looks, look);
    open();
    QElapsedTimer waited;
    waited.start();
    while (!looked && waited.elapsed() < DesktopPerson::kLongWaitMs)
        DesktopPerson::Settle(10);
    if (!looked) {
        ADD_FAILURE() << "no context menu opened";
        if (QWidget *shown = QApplication::activePopupWidget())
            shown->close();
    }
    // The menu is gone before the person goes on.
    while (QApplication::activePopupWidget() && waited.elapsed() < DesktopPerson::kLongWaitMs)
        DesktopPerson::Settle(10);
    return entries;
}
} // namespace

QStringList DesktopPerson::ContextMenuEntries(QWidget *widget, QPoint at)
{
    return EntriesOfMenuOpenedBy([&] { Click(widget, at, 3); });
}

QStringList DesktopPerson::ContextMenuEntriesByKey(const QString &key)
{
    return EntriesOfMenuOpenedBy([&] { Key(key); });
}

void DesktopPerson::CloseBox(QWidget *window)
{
    if (!window || !WaitShown(window)) {
        ADD_FAILURE() << "a close box of a window that is not shown";
        return;
    }
    window = window->window();
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // No title bar: the window manager's close key.
        Activate(window);
        Xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+F4")});
        Settle();
        return;
    }
    // The frame the window manager draws: Qt learns it as the window moves, and may keep what it
    // had before the window was framed until the next move. Every window the program opens gets
    // the same frame, so the frame of another window seen before stands in for a stale one.
    static QMargins known;
    const auto margins = [window] {
        const QRect inner = window->geometry(), outer = window->frameGeometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    // On a busy machine Qt may not have heard of the frame yet while the window manager has
    // drawn it: what the window manager says of it counts as well.
    QElapsedTimer waited, asked;
    waited.start();
    QMargins said;
    while (margins().top() <= 4 && known.top() <= 4 && said.top() <= 4 && waited.elapsed() < kLongWaitMs) {
        Settle(10);
        if (!asked.isValid() || asked.elapsed() > 500) {
            said = WindowStacking::FrameExtents(window);
            asked.start();
        }
    }
    if (margins().top() > 4)
        known = margins();
    else if (said.top() > 4 && known.top() <= 4)
        known = said;
    if (known.top() <= 4) {
        ADD_FAILURE() << "the window has no title bar: " << TextOf(*window).toStdString();
        return;
    }
    const QRect frame = window->geometry().marginsAdded(known);
    const int title = known.top();
    // The window manager's buttons sit square at the right end of the title bar, the close
    // button last.
    const QPoint at(frame.right() - title / 2, frame.top() + title / 2);
    // The window manager takes the click: what reaches the program is the close alone.
    Xdo({QStringLiteral("mousemove"), QString::number(at.x() - 4), QString::number(at.y() - 4),
         QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
         QStringLiteral("click"), QStringLiteral("1")});
    Settle();
}

namespace {
QImage Saved(const QImage &image, const QString &name)
{
    if (!name.isEmpty()) {
        QDir dir(QCoreApplication::applicationDirPath());
        dir.mkpath(QStringLiteral("renders"));
        image.save(dir.filePath(QStringLiteral("renders/%1.png").arg(name)));
    }
    return image;
}
} // namespace

QImage DesktopPerson::Screen(const QString &name)
{
    Settle(100);
    QScreen *screen = QGuiApplication::primaryScreen();
    return Saved(screen ? screen->grabWindow(0).toImage() : QImage(), name);
}

QImage DesktopPerson::Shot(QWidget *widget, const QString &name)
{
    const QImage screen = Screen();
    QWidget *window = widget ? widget->window() : nullptr;
    if (!window || screen.isNull())
        return Saved(screen, name);
    const qreal ratio = screen.devicePixelRatio();
    const QRect area(window->frameGeometry().topLeft() * ratio, window->frameGeometry().size() * ratio);
    return Saved(screen.copy(area), name);
}

double DesktopPerson::SeenShare(QWidget *window)
{
    if (!window || !WaitShown(window))
        return 0.0;
    // The screen first: the wait before it lets the window draw what changed (its activation).
    const QImage screen = Screen();
    const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = screen.devicePixelRatio();
    const QRect place(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QRect area(place.topLeft() * ratio, place.size() * ratio);
    const QImage shown = screen.copy(area).convertToFormat(QImage::Format_RGB32);
    if (shown.size() != drawn.size() || drawn.isNull())
        return 0.0;
    long same = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        const QRgb *b = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x)
            same += std::abs(qRed(a[x]) - qRed(b[x])) <= 24 && std::abs(qGreen(a[x]) - qGreen(b[x])) <= 24 &&
                    std::abs(qBlue(a[x]) - qBlue(b[x])) <= 24;
    }
    return double(same) / double(drawn.width() * drawn.height());
}

void DesktopPerson::ChooseFromMenu(const QString &text)
{
    QElapsedTimer waited;
    waited.start();
    QMenu *menu = nullptr;
    while (waited.elapsed() < kLongWaitMs) {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu && WaitShown(menu))
            break;
        Settle(20);
    }
    if (!menu) {
        ADD_FAILURE() << "no menu opened for \"" << text.toStdString() << "\"";
        return;
    }
    Settle(80);
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || Plain(action->text()) != Plain(text))
            continue;
        EXPECT_TRUE(action->isEnabled()) << "the menu entry \"" << text.toStdString() << "\" is grey";
        Click(menu, menu->actionGeometry(action).center());
        return;
    }
    QStringList entries;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            entries << action->text();
    ADD_FAILURE() << "no entry \"" << text.toStdString()
                  << "\" in the menu: " << entries.join(QStringLiteral(", ")).toStdString();
    menu->close();
}

void DesktopPerson::ContextMenu(QWidget *widget, QPoint at, const QStringList &entries,
                                const std::function<void(QMenu &)> &opened)
{
    qsizetype next = 0;
    QSet<QMenu *> chosen; // the menus an entry was clicked in (a submenu opens over its menu)
    QObject looks;
    std::function<void()> look = [&] {
        if (next >= entries.size())
            return;
        QTimer::singleShot(25, &looks, look);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || chosen.contains(menu))
            return;
        chosen.insert(menu);
        if (opened)
            opened(*menu);
        ChooseFromMenu(entries[next++]);
    };
    QTimer::singleShot(25, &looks, look);
    if (widget) {
        Click(widget, at, 3);
    } else {
        // In from a little way off, as Click comes.
        WaitForClick({QStringLiteral("mousemove"), QString::number(at.x() - 4), QString::number(at.y() - 4),
                      QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                      QStringLiteral("click"), QStringLiteral("3")},
                     at, 1, 3);
    }
    QElapsedTimer waited;
    waited.start();
    while (next < entries.size() && waited.elapsed() < kLongWaitMs)
        Settle(10);
    if (next < entries.size()) {
        ADD_FAILURE() << "no menu opened for \"" << entries[next].toStdString() << "\"";
        next = entries.size(); // no more looks
        if (QWidget *open = QApplication::activePopupWidget())
            open->close();
    }
}

QString DesktopPerson::PlainText(const QString &text)
{
    return Plain(text);
}

QString DesktopPerson::TextOf(QWidget &window)
{
    if (auto *box = qobject_cast<QMessageBox *>(&window))
        return box->text();
    return window.windowTitle();
}
