// A person at the desktop test session's mouse and keyboard: every click, key and drag goes
// through the X server (XTest, by xdotool), so the window manager, the stacking of windows,
// modality and a window's enabled state decide what it reaches, as they do for a person.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QMenu;
class QWidget;

class DesktopPerson
{
  public:
    // How long a person waits for the program to do what was asked (a window to come up or go,
    // a menu to open) before calling it stuck: far above what a loaded machine takes (a
    // sanitized build beside other work, a load above 20 on 8 cores). Every wait ends as soon as
    // what it waits for is there, so that a passing run never waits this long.
    static constexpr int kLongWaitMs = 60000;

    // Lets the program take in what the X server has for it, for at least `ms`.
    static void Settle(int ms = 60);
    // Waits until `window` is shown and exposed on the screen; false after `timeoutMs`.
    static bool WaitShown(QWidget *window, int timeoutMs = kLongWaitMs);
    // Asks the window manager to make `widget`'s window the active one, as a click on its
    // taskbar entry does.
    static void Activate(QWidget *widget);

    // A click (or double click) at `at` in `widget` (its middle when `at` is null).
    static void Click(QWidget *widget, QPoint at = QPoint(-1, -1), int button = 1, bool doubleClick = false);
    // A click on a check box or radio button where a person clicks it: on its mark and label,
    // which its layout may leave far narrower than the button.
    static void ClickChoice(QAbstractButton *button);
    // Keys as xdotool names them, pressed one after another: "ctrl+a", "Return", "alt+Down".
    static void Keys(const QStringList &keys);
    static void Key(const QString &key) { Keys({key}); }
    // Text typed key by key into whatever has the focus.
    static void Type(const QString &text);
    // Text put on the clipboard and pasted with Ctrl+V into whatever has the focus.
    static void Paste(const QString &text);
    // A drag with the left button from `from` at `a` to `to` at `b` through the window system,
    // the pointer moving in steps as a hand does; `modifier` ("ctrl", "shift") goes down once the
    // drag is under way and is held to the drop.
    static void Drag(QWidget *from, QPoint a, QWidget *to, QPoint b, const QString &modifier = QString());
    // A drag that wanders: from `a` in `from` over each stop in turn (a widget and a point in
    // it), dropping at the last one; `modifier` goes down once the drag is under way.
    static void DragAlong(QWidget *from, QPoint a, const std::vector<std::pair<QWidget *, QPoint>> &stops,
                          const QString &modifier = QString());

    // The modal window that is up, if any.
    static QWidget *ActiveModal();
    // Runs `open`, which returns once what it opens has closed, and calls `act` with each modal
    // window (box or dialog) that comes up meanwhile, in turn, until `act` returns false or
    // `open` returns. The modal windows up already (the dialog `open` acts in) are not. A window
    // `act` leaves up is a failure: it is closed as the window manager closes it, so the test goes
    // on. The number of windows seen.
    static int WhenModal(const std::function<void()> &open, const std::function<bool(QWidget &)> &act,
                         int timeoutMs = 2 * kLongWaitMs);
    // A window that WhenModal and WhenModalNested hand to their `act` which a person leaves up
    // on purpose (the progress of a job that goes on): it is not a window left up.
    static void LeaveUp(QWidget *window);
    // As WhenModal, for windows that open others while they are answered (a dialog whose OK asks
    // a question): a window that comes up while `act` is busy with another is given to `act`
    // at once, in a call of its own inside the busy one, so that the keys or clicks that opened
    // it return only after it is answered.
    static int WhenModalNested(const std::function<void()> &open, const std::function<bool(QWidget &)> &act,
                               int timeoutMs = 2 * kLongWaitMs);
    // The button of `window` whose text (without its mnemonic mark) is `text`, or null.
    static QAbstractButton *Button(QWidget &window, const QString &text);
    // Presses the button named `text` as a person does: fails the test when the window or the
    // button is not shown and enabled, or the window is not the one that takes input; then
    // clicks it and waits until the window closes or `timeoutMs` passes. True when it closed.
    static bool Press(QWidget &window, const QString &text, int timeoutMs = kLongWaitMs);
    // Clicks the button named `text` (a radio button, a check box, a button that leaves the
    // window up) as a person does: fails the test when the window or the button is not shown
    // and enabled, or the window is not the one that takes input.
    static void Pick(QWidget &window, const QString &text);
    // In the menu that is open (a context menu, a submenu just opened), clicks the entry named
    // `text` (its key mark left out); fails the test when no menu opens, the menu has no such
    // entry, or the entry is grey.
    static void ChooseFromMenu(const QString &text);
    // A right click at `at` in `widget` (with a null widget: at `at` on the screen) opens a
    // context menu; the entries named are clicked in turn (a submenu's name, then its entry).
    // The entries are chosen from inside the menu, so a menu that runs its own loop is chosen
    // from as one that only pops up; fails the test when no menu opens or an entry is missing
    // or grey. `opened`, when given, looks at each menu as it opens, before its entry is chosen.
    static void ContextMenu(QWidget *widget, QPoint at, const QStringList &entries,
                            const std::function<void(QMenu &)> &opened = {});
    // The text a box shows (its message), or the window's title for a dialog.
    static QString TextOf(QWidget &window);
    // Runs `act` and answers each box that comes up meanwhile with its button `answer`; the
    // texts of the boxes, in turn.
    static QStringList BoxesDuring(const std::function<void()> &act,
                                   const QString &answer = QStringLiteral("OK"));
    // Runs `act` and answers each box that comes up meanwhile with the first of `answers` that
    // it has (a question its "No", a message its "OK"); the texts of the boxes, in turn.
    static QStringList BoxesAnswered(const std::function<void()> &act, const QStringList &answers);
    // The entries of the context menu that a right click at `at` in `widget` opens, in order,
    // each grey one followed by " (grey)"; the menu is then closed with Escape. Empty when no
    // menu opened.
    static QStringList ContextMenuEntries(QWidget *widget, QPoint at);
    // The same of the context menu that the key `key` ("Menu", "shift+F10") opens where the
    // focus is.
    static QStringList ContextMenuEntriesByKey(const QString &key);
    // A click on the close button that the window manager draws in `window`'s title bar, as a
    // person closes a window there; for a window without a title bar, the window manager's
    // close key (Alt+F4).
    static void CloseBox(QWidget *window);
    // A button's or menu entry's text without its key mark ("&Yes" is "Yes").
    static QString PlainText(const QString &text);

    // What the screen shows now, as a person sees it (window manager, stacking and all), saved
    // as renders/<name>.png beside the test program; the picture.
    static QImage Screen(const QString &name = QString());
    // The part of the screen that `widget`'s window covers, saved the same way.
    static QImage Shot(QWidget *widget, const QString &name = QString());

    // How much of `window` a person sees: the share of its pixels that the screen shows as the
    // window draws them (1 in full sight, near 0 when another window covers it). Given a widget
    // inside a window, its own area: below 1 too when the screen still shows what it drew before.
    static double SeenShare(QWidget *window);

    // Runs xdotool with `arguments` and waits for it; fails the test when it fails.
    static void Xdo(const QStringList &arguments);
    // Runs each chain of xdotool steps in an xdotool of its own, one after the other, while the
    // program goes on taking in what the X server hands it: for steps inside which the program
    // runs a loop of its own (a drag). Keys and buttons go through the server as a person's do
    // only in a chain without a window activated before them: within one, xdotool sends them to
    // that window itself, as events the toolkit does not take while a drag runs.
    static void XdoChainsWhileRunning(const QList<QStringList> &chains);
    // Where `at` in `widget` is on the screen.
    static QPoint OnScreen(QWidget *widget, QPoint at);
};
