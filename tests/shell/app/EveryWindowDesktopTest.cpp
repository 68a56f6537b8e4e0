// Every window the program opens, ended every way a person ends a window: by OK or Enter, by
// Cancel, by Escape and by the window manager's close box. The windows are found as a person
// finds them: every command of the main window's menus with an item chosen, Customize View in
// each view, the tray menu, and every button of each window that opens another. One window of
// each kind is ended every way, the others of its kind by Cancel. Each way is checked for what
// it did: Cancel, Escape and the close box leave the calendar, the data file, the settings and
// the window the dialog came from as they were, though a person typed into the dialog first; OK
// and Enter close the window or are refused with a box. The table of windows and ways is printed.
#include "DesktopProgramFixture.h"

#include "common/DialogWalk.h"
#include "common/desktop/DesktopSession.h"
#include "common/desktop/FieldTyping.h"
#include "common/desktop/WindowKinds.h"
#include "common/desktop/WindowStacking.h"
#include "core/items/ItemTestUtil.h"
#include "core/system/Profile.h"
#include "editing/base/EditingStrings.h"
#include "output/print/PrintingDialog.h"
#include "output/web/WebPublisher.h"
#include "shell/app/ProgramHelp.h"
#include "shell/mainwnd/PrintPreviewMode.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/bars/ToolBarEx.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/controls/DurationComboBox.h"
#include "toolkit/controls/FlatButton.h"
#include "toolkit/menus/MenuBarEx.h"
#include "toolkit/navigator/DateDropDown.h"
#include "toolkit/navigator/DatePickerCtrl.h"
#include "toolkit/navigator/DropButton.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QWizard>

#include <typeinfo>

namespace {

using DP = DesktopPerson;
using FT = FieldTyping;

enum class Way
{
    Ok,
    Enter,
    Cancel,
    Escape,
    CloseBox,
};

const char *NameOf(Way way)
{
    switch (way) {
    case Way::Ok:
        return "OK";
    case Way::Enter:
        return "Enter";
    case Way::Cancel:
        return "Cancel";
    case Way::Escape:
        return "Escape";
    case Way::CloseBox:
        return "close box";
    }
    return "";
}

// Ways that end a window without taking what it shows.
bool Cancels(Way way)
{
    return way == Way::Cancel || way == Way::Escape || way == Way::CloseBox;
}

// What a person has of the program between two windows: the calendar's items, the data file's
// bytes and the settings.
struct State
{
    QStringList items;
    QByteArray file;
    QMap<QString, QString> settings;
};

// A window and how a person reaches it: a command of the main window or the tray (`open`), then
// in the window it opens a page chosen ("tab:" and its name) or a button pressed, one step each.
struct Target
{
    QString source;
    std::function<void()> open;
    QStringList steps;
    std::function<void()> prepare = {}; // what the command needs first (a chosen item)
};

// One window of the table and what each way did with it.
struct Row
{
    QString window;
    QString source;
    QMap<Way, QString> ends;
};

class EveryWindowDesktopTest : public DesktopProgramFixture
{
  protected:
    void SetUp() override
    {
        DesktopProgramFixture::SetUp();
        // What the program writes to the person's documents by default (a printed PDF) stays in
        // the test's own folder.
        m_home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
    }
    void TearDown() override
    {
        DesktopProgramFixture::TearDown();
        qputenv("HOME", m_home);
    }
    QByteArray m_home;

    State Now()
    {
        State state;
        Doc().EnumAllEvents([&](std::uint32_t id) {
            CEventItem event(id);
            if (Doc().LoadEvent(event) == S_OK && !event.HasFlag(CCalendarItem::FlagDeleted))
                state.items << QStringLiteral("event %1 %2").arg(id).arg(event.GetSubject());
            return S_OK;
        });
        Doc().EnumAllTasks([&](std::uint32_t id) {
            CTaskItem task(id);
            if (Doc().LoadTask(task) == S_OK && !task.HasFlag(CCalendarItem::FlagDeleted))
                state.items << QStringLiteral("task %1 %2").arg(id).arg(task.GetSubject());
            return S_OK;
        });
        if (Doc().IsOpen()) {
            QFile file(Doc().GetDataFile().GetPath());
            if (file.open(QIODevice::ReadOnly))
                state.file = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        }
        CProfile::Instance().Sync();
        QSettings settings(m_profile.IniPath(), QSettings::IniFormat);
        for (const QString &key : settings.allKeys()) {
            const QVariant value = settings.value(key);
            // Binary values as their bytes in hexadecimal, so that the table prints them.
            state.settings.insert(key, value.typeId() == QMetaType::QByteArray
                                           ? QString::fromLatin1(value.toByteArray().toHex())
                                           : value.toString());
        }
        return state;
    }
    static QStringList Differences(const State &a, const State &b)
    {
        QStringList out;
        for (const QString &item : a.items)
            if (!b.items.contains(item))
                out << QStringLiteral("item gone: ") + item;
        for (const QString &item : b.items)
            if (!a.items.contains(item))
                out << QStringLiteral("item added: ") + item;
        if (a.file != b.file)
            out << QStringLiteral("the data file changed");
        QStringList keys = a.settings.keys() + b.settings.keys();
        keys.removeDuplicates();
        for (const QString &key : keys)
            if (a.settings.value(key, QStringLiteral("<none>")) !=
                b.settings.value(key, QStringLiteral("<none>")))
                out << QStringLiteral("setting %1: %2 -> %3")
                           .arg(key, a.settings.value(key, QStringLiteral("<none>")),
                                b.settings.value(key, QStringLiteral("<none>")));
        return out;
    }

    // A window by the name a person knows it by: its title, a box by its text.
    static QString KeyOf(QWidget &window)
    {
        if (auto *box = qobject_cast<QMessageBox *>(&window))
            return QStringLiteral("box \"%1\"")
                .arg(box->text().left(60).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return QStringLiteral("%1 \"%2\"")
            .arg(QString::fromLatin1(window.metaObject()->className()), window.windowTitle());
    }

    // The kind of a window: its class (a dialog class without a meta-object of its own too: the
    // Customize boxes of the views that share one), or for the program's plain dialogs and boxes
    // its title or text. The windows of a kind share the code that ends them: one of each is
    // ended every way, the others by Cancel.
    static QString FamilyOf(QWidget &window)
    {
        if (typeid(window) == typeid(QDialog) || qobject_cast<QMessageBox *>(&window))
            return KeyOf(window);
        return QString::fromLatin1(typeid(window).name());
    }

    // The button that takes what the window shows (OK, Yes, Finish), or null.
    static QAbstractButton *AcceptButton(QWidget &window)
    {
        if (auto *box = qobject_cast<QMessageBox *>(&window)) {
            for (QAbstractButton *b : box->buttons()) {
                const auto role = box->buttonRole(b);
                if (role == QMessageBox::AcceptRole || role == QMessageBox::YesRole)
                    return b;
            }
            return box->buttons().isEmpty() ? nullptr : box->buttons().first();
        }
        for (const char *text : {"OK", "Finish", "Print", "Save", "Publish"})
            if (QAbstractButton *b = DP::Button(window, QString::fromLatin1(text)))
                return b;
        return nullptr;
    }
    // The button that ends the window without taking it (Cancel, No, Close).
    static QAbstractButton *CancelButton(QWidget &window)
    {
        if (auto *box = qobject_cast<QMessageBox *>(&window)) {
            if (QAbstractButton *escape = box->escapeButton())
                return escape;
            for (QAbstractButton *b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::RejectRole ||
                    box->buttonRole(b) == QMessageBox::NoRole)
                    return b;
            return box->buttons().size() == 1 ? box->buttons().first() : nullptr;
        }
        for (const char *text : {"Cancel", "Close"})
            if (QAbstractButton *b = DP::Button(window, QString::fromLatin1(text)))
                return b;
        return nullptr;
    }
    // Whether the way applies to the window: a file chooser takes no OK without a file, a
    // wizard finishes on its last page only.
    static bool Applies(QWidget &window, Way way)
    {
        if (way == Way::Ok || way == Way::Enter)
            return !qobject_cast<QFileDialog *>(&window) && !qobject_cast<QWizard *>(&window) &&
                   AcceptButton(window);
        if (way == Way::Cancel)
            return CancelButton(window) != nullptr;
        return true;
    }

    // What a person types into the window before ending it: into its first field that takes
    // text, else a click on its first box; what was done, or empty.
    static QString Change(QWidget &window)
    {
        if (qobject_cast<QMessageBox *>(&window))
            return {};
        for (QLineEdit *edit : window.findChildren<QLineEdit *>()) {
            if (edit->window() != &window || !edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() ||
                qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
                continue;
            FT::Retype(edit, QStringLiteral("Z"));
            return QStringLiteral("typed");
        }
        for (QCheckBox *box : window.findChildren<QCheckBox *>())
            if (box->window() == &window && box->isVisible() && box->isEnabled()) {
                DP::ClickChoice(box);
                return QStringLiteral("ticked");
            }
        return {};
    }

    // Ends the window the way given, as a person does it.
    static void End(QWidget &window, Way way)
    {
        switch (way) {
        case Way::Ok:
        case Way::Cancel:
            if (QAbstractButton *button = way == Way::Ok ? AcceptButton(window) : CancelButton(window))
                DP::Click(button);
            break;
        case Way::Enter:
        case Way::Escape:
            if (!window.isActiveWindow())
                DP::Activate(&window);
            DP::Key(way == Way::Enter ? QStringLiteral("Return") : QStringLiteral("Escape"));
            break;
        case Way::CloseBox:
            DP::CloseBox(&window);
            break;
        }
    }

    // Takes one step of a target's way in `window`: a page chosen or a button pressed.
    static bool TakeStep(QWidget &window, const QString &step)
    {
        if (step.startsWith(QLatin1String("tab:"))) {
            for (QTabWidget *tabs : window.findChildren<QTabWidget *>())
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->window() == &window && DialogWalk::Plain(tabs->tabText(i)) == step.mid(4)) {
                        DP::Click(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
                        return tabs->currentIndex() == i;
                    }
            return false;
        }
        QAbstractButton *button = DP::Button(window, step);
        if (!button || !button->isEnabled())
            return false;
        DP::Click(button);
        return true;
    }

    // The steps from `window` to the windows its buttons open: each page, then each button on it
    // that opens a window rather than ending this one.
    static QStringList Openers(QWidget &window)
    {
        QStringList found;
        const auto buttonsOf = [&](const QString &page) {
            for (QPushButton *b : window.findChildren<QPushButton *>()) {
                if (b->window() != &window || !b->isVisible() || !b->isEnabled() || b->text().isEmpty() ||
                    WindowKinds::EndsTheWindow(b))
                    continue;
                const QString step = DialogWalk::Plain(b->text());
                found << (page.isEmpty() ? step : page + QLatin1Char('|') + step);
            }
        };
        QTabWidget *tabs = nullptr;
        for (QTabWidget *t : window.findChildren<QTabWidget *>())
            if (t->window() == &window && t->isVisible() && !tabs)
                tabs = t;
        if (!tabs || qobject_cast<QFileDialog *>(&window)) {
            buttonsOf({});
        } else {
            const int was = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabEnabled(i))
                    continue;
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                if (tabs->currentIndex() == i)
                    buttonsOf(QStringLiteral("tab:") + DialogWalk::Plain(tabs->tabText(i)));
            }
            tabs->setCurrentIndex(was);
        }
        found.removeDuplicates();
        return found;
    }

    // Ends each window that is still up after a target: boxes declined, dialogs cancelled.
    static void Decline(QWidget &window)
    {
        if (!window.isVisible())
            return;
        // A question about what was typed is answered: no, it is not kept.
        if (QAbstractButton *no =
                qobject_cast<QMessageBox *>(&window) ? DP::Button(window, QStringLiteral("No")) : nullptr) {
            DP::Click(no);
        } else if (QAbstractButton *cancel = CancelButton(window)) {
            DP::Click(cancel);
        } else if (auto *dialog = qobject_cast<QDialog *>(&window)) {
            dialog->reject();
        } else {
            window.close();
        }
    }

    // Runs a target's command and ends the window it reaches the way given (nested: every way in
    // turn, inside one run of the window it comes from). Fills the row of each window ended.
    // Whether the window reached is of a kind ended every way before.
    bool Run(const Target &target, const std::vector<Way> &ways, bool discover);
    // The commands of the menus and the toolbar in the Day view, with an item chosen; Customize
    // View in each view, whose dialog is the view's own; the tray menu's. The program runs with
    // its main window, showing the Day view of 12 March 2024 with "Dentist" in it.
    std::vector<Target> Targets();
    // Every target, then the windows the buttons of those open, each ended as `waysOf` says (the
    // ways for the target's row number); prints the table and fails on what it found.
    void WalkEveryWindow(const std::function<std::vector<Way>(int row)> &waysOf);
    // Looks at each window that comes up, as it comes up, before anything is done in it.
    std::function<void(QWidget &)> m_meet;
    // The item the item commands act on: its subject, and how it is stored again when a command
    // took it away.
    QString m_chosen = QStringLiteral("Dentist");
    virtual void AddChosenItem() { AddEvent(m_chosen, At(2024, 3, 12, 10, 0)); }

    QMap<QString, Row> m_rows; // by window
    QList<Target> m_nested;    // the windows the buttons open, still to be ended
    QSet<QString> m_seen;      // windows already in the table
    QSet<QString> m_openers;   // window classes and the buttons of theirs walked
    QSet<QString> m_families;  // kinds of window ended
    QStringList m_faults;
};

bool EveryWindowDesktopTest::Run(const Target &target, const std::vector<Way> &ways, bool discover)
{
    // The window the way ends, its parent on the target's way, and the depth of the window now
    // handed to the person.
    const int targetDepth = int(target.steps.size());
    int depth = -1;
    std::size_t nextWay = 0;
    bool ended = false;
    QString window;
    QStringList boxes;
    State before;
    DialogWalk::Shown parentBefore;
    Way way = ways.front();
    QPointer<QWidget> parent;
    QPointer<QWidget> ending; // the target while it is being ended
    int familyKnown = -1;     // whether a window of the target's kind was ended every way before
    bool declining = false;   // a window is being ended as Cancel ends it: its questions answered No
    const auto act = [&](QWidget &w) -> bool {
        if (m_meet)
            m_meet(w);
        ++depth;
        struct Leave
        {
            int &depth;
            ~Leave() { --depth; }
        } leave{depth};
        if (depth < targetDepth - 1) {
            // A window on the way to the target's parent.
            if (!TakeStep(w, target.steps[depth].section(QLatin1Char('|'), -1)))
                m_faults << QStringLiteral("%1: no \"%2\" in %3")
                                .arg(target.source, target.steps[depth], KeyOf(w));
            return true;
        }
        if (depth == targetDepth - 1) {
            // The target's parent: the target is opened from it once for each way.
            parent = &w;
            const QString step = target.steps.back();
            for (; nextWay < ways.size() && parent; ++nextWay) {
                way = ways[nextWay];
                if (step.contains(QLatin1Char('|')) && !TakeStep(w, step.section(QLatin1Char('|'), 0, 0)))
                    break;
                parentBefore = DialogWalk::Read(w);
                ended = false;
                boxes.clear();
                window.clear();
                if (!TakeStep(w, step.section(QLatin1Char('|'), -1)))
                    break;
                if (window.isEmpty())
                    break; // the button opened no window
                Row &row = m_rows[window];
                QString &cell = row.ends[way];
                const QStringList changed = Differences(before, Now());
                const QStringList moved =
                    parent ? DialogWalk::Differences(parentBefore, DialogWalk::Read(*parent)) : QStringList();
                if (familyKnown == 1)
                    nextWay = ways.size() - 1; // one of its kind was ended every way
                if (Cancels(way) && (!changed.isEmpty() || !moved.isEmpty())) {
                    cell += QStringLiteral("; FAULT kept: ") + (changed + moved).join(QStringLiteral(", "));
                    m_faults << QStringLiteral("%1 by %2 kept %3")
                                    .arg(window, QString::fromLatin1(NameOf(way)),
                                         (changed + moved).join(QStringLiteral(", ")));
                } else if (!changed.isEmpty()) {
                    cell += QStringLiteral("; ") + changed.join(QStringLiteral(", "));
                }
            }
            // The parent goes as Cancel takes it, changes declined.
            declining = true;
            Decline(w);
            declining = false;
            return true;
        }
        if (depth == targetDepth && !ended) {
            // The target.
            window = KeyOf(w);
            Row &row = m_rows[window];
            if (row.window.isEmpty()) {
                row.window = window;
                row.source =
                    target.source + (target.steps.isEmpty()
                                         ? QString()
                                         : QStringLiteral(" > ") + target.steps.join(QStringLiteral(" > ")));
            }
            if (discover && !m_seen.contains(window) && targetDepth < 2) {
                // A button of a window class opens what its namesake opens in another window of
                // the class (each print style's Font... buttons): once.
                for (const QString &step : Openers(w))
                    if (const QString opener = QString::fromLatin1(w.metaObject()->className()) +
                                               QLatin1Char('>') + step.section(QLatin1Char('|'), -1);
                        !m_openers.contains(opener)) {
                        m_openers.insert(opener);
                        m_nested << Target{target.source, target.open, target.steps + QStringList{step},
                                           target.prepare};
                    }
            }
            m_seen.insert(window);
            if (familyKnown < 0) {
                const QString family = FamilyOf(w);
                familyKnown = m_families.contains(family) ? 1 : 0;
                m_families.insert(family);
            }
            // What the window holds as it comes up is the start: what the ending does is judged
            // (a window may write what it lacked as it opens, the print styles of a new file).
            before = Now();
            QString &cell = row.ends[way];
            if (!Applies(w, way)) {
                cell = QStringLiteral("-");
                declining = true;
                Decline(w);
                declining = false;
                ended = true;
                return true;
            }
            QPointer<QWidget> guard(&w);
            ending = &w;
            const QString change = Cancels(way) ? Change(w) : QString();
            ended = true;
            End(w, way);
            // Gone, or kept up by a box that refused what it shows (OK on a field left wrong).
            bool refused = false;
            QElapsedTimer waited;
            waited.start();
            QElapsedTimer quiet;
            while (guard && guard->isVisible() && waited.elapsed() < DP::kLongWaitMs && !refused) {
                DP::Settle(20);
                if (!boxes.isEmpty() && DP::ActiveModal() == guard) {
                    if (!quiet.isValid())
                        quiet.start();
                    refused = quiet.elapsed() > 300;
                } else {
                    quiet.invalidate();
                }
            }
            const bool gone = !guard || !guard->isVisible();
            cell = change.isEmpty() ? QString() : change + QStringLiteral(", ");
            cell += gone      ? QStringLiteral("closed")
                    : refused ? QStringLiteral("refused")
                              : QStringLiteral("FAULT stays");
            if (!boxes.isEmpty())
                cell += QStringLiteral(" (asked: %1)").arg(boxes.join(QStringLiteral("; ")));
            if (refused && guard && !Cancels(way)) {
                declining = true;
                Decline(*guard);
                Gone(guard);
                declining = false;
            } else if (!gone) {
                DP::Screen(QStringLiteral("every_window_stays_%1").arg(m_faults.size()));
                m_faults
                    << QStringLiteral("%1 stays up after %2").arg(window, QString::fromLatin1(NameOf(way)));
                if (guard)
                    Decline(*guard);
            }
            return true;
        }
        // A window that came up as the target ended (a question), or another one: declined,
        // or for OK and Enter taken as asked. The progress of a print the OK started goes on.
        if (dynamic_cast<CPrintingDialog *>(&w)) {
            DP::LeaveUp(&w);
            return true;
        }
        // What the ending asked while the window was up; not a window that comes after it (the
        // editor a new recurring event's recurrence opens first is under it).
        if (ending && ending->isVisible())
            boxes << KeyOf(w);
        if (!Cancels(way) && !declining && qobject_cast<QMessageBox *>(&w)) {
            if (QAbstractButton *yes = AcceptButton(w))
                DP::Click(yes);
        } else {
            const bool was = declining;
            declining = true;
            Decline(w);
            declining = was;
        }
        return true;
    };

    if (targetDepth == 0) {
        // A window of a command: each way runs the command again.
        for (const Way w : ways) {
            way = w;
            if (target.prepare)
                target.prepare();
            ended = false;
            boxes.clear();
            window.clear();
            DP::WhenModalNested(target.open, act);
            if (window.isEmpty())
                return false; // the command opened no window
            Row &row = m_rows[window];
            const QStringList changed = Differences(before, Now());
            QString &cell = row.ends[way];
            if (Cancels(way) && !changed.isEmpty()) {
                cell += QStringLiteral("; FAULT kept: ") + changed.join(QStringLiteral(", "));
                m_faults << QStringLiteral("%1 by %2 kept %3")
                                .arg(window, QString::fromLatin1(NameOf(way)),
                                     changed.join(QStringLiteral(", ")));
            } else if (!changed.isEmpty()) {
                cell += QStringLiteral("; ") + changed.join(QStringLiteral(", "));
            }
            if (Window()) {
                Window()->PreviewMode().End();
                Window()->SetFullScreen(false);
            }
        }
        return familyKnown == 1;
    }
    if (target.prepare)
        target.prepare();
    DP::WhenModalNested(target.open, act);
    return familyKnown == 1;
}

// Commands that end the program or its file, switch the view or the reminders off, take the
// chosen item away without a window, open no window of the program's own, or show the print
// preview in the main window itself.
bool Skipped(int id)
{
    using namespace ShellCmd;
    static const QSet<int> skipped = {Exit,
                                      CloseWindow,
                                      FileClose,
                                      Web,
                                      OnlineHelp,
                                      Support,
                                      Newsletter,
                                      HelpTopics,
                                      ViewDay,
                                      ViewMultiDay,
                                      ViewWorkWeek,
                                      ViewWeek,
                                      ViewMonth,
                                      ViewYear,
                                      ViewEventList,
                                      ViewTasks,
                                      Find,
                                      LeaveSearch,
                                      ShowInDayView,
                                      FullScreen,
                                      Cut,
                                      EnableReminders,
                                      PrintPreview,
                                      PrintPreviewRun,
                                      PreviewDay,
                                      PreviewMultiDay,
                                      PreviewWeek,
                                      PreviewMonth,
                                      PreviewYear,
                                      PreviewTable,
                                      PreviewDetails,
                                      PreviewMemo,
                                      Restore,
                                      SoundEnable,
                                      SoundDisable,
                                      MinimiseAllReminders,
                                      RestoreAllReminders,
                                      StopAllSounds,
                                      ToggleToolbar,
                                      ToggleInfoBar,
                                      ToggleStatusBar,
                                      HiddenItems,
                                      NavigatorBar,
                                      TaskPad,
                                      DetailsPane,
                                      IncludePast,
                                      Lock,
                                      Unlock,
                                      MarkComplete,
                                      Refresh,
                                      GoToToday,
                                      Previous,
                                      Next,
                                      ShowAll};
    return skipped.contains(id) || (id >= RecentFirst && id <= RecentLast) ||
           (id >= MultiDayFirst && id <= MultiDayLast) ||
           (id >= FilterTypeFirst && id < SavedFilterFirst + ListRangeSize) ||
           (id >= ChangeTypeFirst && id < ChangeTypeFirst + ListRangeSize);
}

// One command stands for the commands of each item type: they open the same window.
int CommandFamilyOf(int id)
{
    using namespace ShellCmd;
    for (const int first : {NewEventFirst, NewRecurringFirst})
        if (id >= first && id < first + ListRangeSize)
            return first;
    return id;
}

std::vector<Target> EveryWindowDesktopTest::Targets()
{
    std::vector<Target> targets;
    QSet<int> families;
    // The item the item commands act on, there again when one of them took it away.
    const auto chooseDentist = [this] {
        if (EntryPoint(m_chosen).x() < 0) {
            AddChosenItem();
            ShowView(ShellCmd::ViewDay, At(2024, 3, 12));
        }
        const QPoint at = EntryPoint(m_chosen);
        if (at.x() >= 0)
            DP::Click(ViewWindow(), at);
    };
    std::function<void(QMenu *, const QString &)> collect = [&](QMenu *menu, const QString &path) {
        emit menu->aboutToShow();
        for (QAction *a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QString name = path + QStringLiteral(" > ") + DialogWalk::Plain(a->text());
            if (a->menu()) {
                collect(a->menu(), name);
                continue;
            }
            const int id = CommandIdOf(a);
            if (id == 0 || Skipped(id) || families.contains(CommandFamilyOf(id)))
                continue;
            families.insert(CommandFamilyOf(id));
            Target target{name, [id] { CCommandRouter::Instance().Execute(id); }};
            // The item commands act on the item chosen in the Day view.
            if (path.startsWith(QLatin1String("Edit")) || path.startsWith(QLatin1String("Actions")))
                target.prepare = [this, chooseDentist] {
                    if (!Active() || Active()->GetViewKind() != 1)
                        ShowView(ShellCmd::ViewDay, At(2024, 3, 12));
                    chooseDentist();
                };
            targets.push_back(target);
        }
    };
    chooseDentist();
    for (QAction *top : Window()->MenuBar()->actions())
        if (top->menu())
            collect(top->menu(), DialogWalk::Plain(top->text()));
    const std::pair<int, const char *> views[] = {{ShellCmd::ViewMultiDay, "Multi-day"},
                                                  {ShellCmd::ViewWeek, "Week"},
                                                  {ShellCmd::ViewMonth, "Month"},
                                                  {ShellCmd::ViewYear, "Year"},
                                                  {ShellCmd::ViewEventList, "Event List"},
                                                  {ShellCmd::ViewTasks, "Tasks"},
                                                  {ShellCmd::Find, "Search"}};
    for (const auto &[view, name] : views)
        targets.push_back({QStringLiteral("%1 view: View > Customize View").arg(QLatin1String(name)),
                           [] { CCommandRouter::Instance().Execute(ShellCmd::CustomizeView); },
                           {},
                           [this, view = view] {
                               if (Window()->CommandState(view).checked)
                                   return;
                               ShowView(view, At(2024, 3, 12));
                           }});
    QMenu *tray = Frame().TrayMenu();
    emit tray->aboutToShow();
    for (QAction *a : tray->actions()) {
        const int id = a->data().toInt();
        if (a->isSeparator() || a->menu() || id == 0 || Skipped(id) || families.contains(CommandFamilyOf(id)))
            continue;
        families.insert(CommandFamilyOf(id));
        targets.push_back({QStringLiteral("tray > ") + DialogWalk::Plain(a->text()), [a] { a->trigger(); }});
    }
    return targets;
}

void EveryWindowDesktopTest::WalkEveryWindow(const std::function<std::vector<Way>(int row)> &waysOf)
{
    QElapsedTimer took;
    took.start();
    // The browser a published page or the help opens in is the world outside.
    QStringList opened;
    SetWebPageOpener([&](const QUrl &url) {
        opened << url.toString();
        return true;
    });
    CProgramHelp::SetOpener([&](const QUrl &url) {
        opened << url.toString();
        return true;
    });
    int row = 0;
    for (const Target &target : Targets()) {
        SCOPED_TRACE(target.source.toStdString());
        const std::vector<Way> ways = waysOf(row++);
        const qsizetype windows = m_rows.size();
        const bool known = Run(target, {ways.front()}, true);
        if (m_rows.size() == windows || known || ways.size() == 1)
            continue; // no window, one in the table already, or of a kind ended every way
        Run(target, std::vector<Way>(ways.begin() + 1, ways.end()), false);
    }
    // The windows the buttons of those open, each way inside one run of the window it comes from.
    for (qsizetype i = 0; i < m_nested.size(); ++i) {
        const Target target = m_nested[i];
        SCOPED_TRACE(
            (target.source + QStringLiteral(" > ") + target.steps.join(QStringLiteral(" > "))).toStdString());
        Run(target, waysOf(row++), false);
    }
    SetWebPageOpener({});
    CProgramHelp::SetOpener({});

    // The table: a window a row, a way a column.
    QStringList table;
    int cells = 0;
    for (const Row &r : std::as_const(m_rows)) {
        if (r.window.isEmpty())
            continue;
        QStringList ends;
        for (const Way way : {Way::Ok, Way::Enter, Way::Cancel, Way::Escape, Way::CloseBox})
            if (r.ends.contains(way)) {
                ends << QStringLiteral("%1: %2").arg(QLatin1String(NameOf(way)), r.ends.value(way));
                cells += r.ends.value(way) != QLatin1String("-");
            }
        table
            << QStringLiteral("%1 [%2]\n    %3").arg(r.window, r.source, ends.join(QStringLiteral("\n    ")));
    }
    const QByteArray printed = QStringLiteral("%1 windows, %2 ends, in %3 ms:\n%4\n")
                                   .arg(table.size())
                                   .arg(cells)
                                   .arg(took.elapsed())
                                   .arg(table.join(QLatin1Char('\n')))
                                   .toUtf8();
    std::fwrite(printed.constData(), 1, std::size_t(printed.size()), stdout);
    EXPECT_TRUE(m_faults.isEmpty()) << m_faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EveryWindowDesktopTest, EveryWindowEndsEveryWayAsItSays)
{
    StartProgram(true);
    Window()->resize(1280, 860);
    AddChosenItem();
    ShowView(ShellCmd::ViewDay, At(2024, 3, 12));
    // Each window of a kind ended every way: Cancel, Escape, the close box, then OK and Enter by
    // turns.
    WalkEveryWindow([](int row) {
        return std::vector<Way>{Way::Cancel, Way::Escape, Way::CloseBox, row % 2 == 0 ? Way::Ok : Way::Enter};
    });
}

// A reminder window is ended by an answer only: Escape and the window manager's close leave it
// up and change nothing; Accept ends it.
TEST_F(EveryWindowDesktopTest, AReminderWindowGoesOnlyWithAnAnswer)
{
    StartProgram(true);
    AddEvent(QStringLiteral("Call Ann"), At(2024, 3, 12, 9, 0));
    SetClock(At(2024, 3, 12, 8, 50));
    Due();
    QPointer<CReminderDlg> reminder = Reminder(QStringLiteral("Call Ann"));
    ASSERT_TRUE(reminder);
    const State before = Now();
    DP::Activate(reminder);
    DP::Key(QStringLiteral("Escape"));
    DP::CloseBox(reminder);
    DP::Settle(300);
    ASSERT_TRUE(reminder && reminder->isVisible()) << "the reminder went without an answer";
    EXPECT_EQ(Differences(before, Now()).join(QLatin1Char('\n')).toStdString(), "");
    DP::Click(reminder->AcceptButton());
    EXPECT_TRUE(Gone(reminder));
    EXPECT_EQ(Frame().Reminders().Count(), 0);
}

// An editor opened from the tray runs without the main window: OK and Enter keep what was
// typed, Cancel, Escape and the close box ask about it and keep nothing when told No.
TEST_F(EveryWindowDesktopTest, AnEditorFromTheTrayEndsEveryWay)
{
    StartProgram(false);
    const QString saveChanges = EditingText(EditText::SaveChangesQuestion);
    const QString task = QStringLiteral("CEditTaskDlg");
    struct Case
    {
        const char *subject;
        QString answer;
        bool kept;
    };
    const std::vector<Case> cases = {{"by OK", QStringLiteral("OK"), true},
                                     {"by Enter", QStringLiteral("key:Return"), true},
                                     {"by Cancel", QStringLiteral("Cancel"), false},
                                     {"by Escape", QStringLiteral("key:Escape"), false},
                                     {"by the close box", kCloseBox, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subject);
        const State before = Now();
        std::vector<Step> steps = {{task, {}, QString::fromLatin1(c.subject), c.answer}};
        if (!c.kept)
            steps.push_back({saveChanges, {}, {}, QStringLiteral("No")});
        Answer([&] { TrayCommand(QStringLiteral("New &Task")); }, steps);
        const QStringList changed = Differences(before, Now());
        EXPECT_EQ(changed.join(QLatin1Char(' ')).contains(QString::fromLatin1(c.subject)), c.kept)
            << changed.join(QLatin1Char('\n')).toStdString();
    }
}

// Every window the table above opens, on a screen of 1024 x 768, with a calendar and settings
// that hold the longest values their fields take: locations of 250 characters, item type,
// category and filter names of 63, subjects of 255, categories of 511, a long sound file and
// long file paths. Each window's frame, as the window manager drew it, lies on the screen
// whole, its buttons and close box in reach.
class EveryWindowFitsDesktopTest : public EveryWindowDesktopTest
{
  protected:
    static constexpr QSize kScreen{1024, 768};

    // A text of exactly `length` characters: `tag`, then wide words.
    static QString Longest(const QString &tag, int length)
    {
        QString text = tag;
        while (text.size() < length)
            text += QStringLiteral(" WMWMWMWMWMWM");
        return text.left(length);
    }
    void AddChosenItem() override
    {
        CEventItem event;
        event.SetSubject(m_chosen);
        event.SetStart(At(2024, 3, 12, 10, 0));
        event.SetDuration(CDateSpan(0, 1, 0, 0));
        event.SetLocation(m_locations.value(0));
        event.SetCategories(m_categories.join(QStringLiteral(", ")).left(511));
        event.SetNotes(Longest(QStringLiteral("Notes"), 2000));
        event.SetItemTypeIndex(m_longType);
        event.SetItemTypeName(Doc().GetItemTypes().GetType(m_longType)->GetName());
        event.SetReminder(true, CDateSpan(0, 0, 15, 0));
        EXPECT_EQ(Doc().StoreEvent(event, true), S_OK);
    }
    // The calendar's lists and items, and the settings, at their longest.
    void FillWithLongestValues()
    {
        CCalendarDocument &doc = Doc();
        for (int i = 1; i <= 3; ++i) {
            m_locations << Longest(QStringLiteral("Location %1").arg(i), 250);
            ASSERT_TRUE(doc.GetLocationList().Add(CCategory(m_locations.back())));
        }
        ASSERT_EQ(doc.GetLocationList().Save(doc.GetDataFile()), S_OK);
        for (int i = 1; i <= 8; ++i) {
            m_categories << Longest(QStringLiteral("Category %1").arg(i), 63);
            ASSERT_TRUE(doc.GetMasterList().Add(CCategory(m_categories.back())));
        }
        ASSERT_EQ(doc.GetMasterList().Save(doc.GetDataFile()), S_OK);
        CItemTypeList &types = doc.GetItemTypes();
        ImagePixels large, small;
        ASSERT_TRUE(types.GetTypeIcons(0, large, small));
        for (int i = 1; i <= 3; ++i) {
            CItemType type = *types.GetType(0);
            type.SetName(Longest(QStringLiteral("Type %1").arg(i), 63));
            type.GetSound().SetMode(CReminderSound::SoundFile);
            type.GetSound().SetPath(m_dir.filePath(Longest(QStringLiteral("sound"), 200) + QStringLiteral(".wav")));
            ASSERT_TRUE(types.AddType(type, large, small));
        }
        m_longType = types.GetTypeCount() - 1;
        for (int i = 1; i <= 2; ++i) {
            CItemFilter filter;
            filter.SetName(Longest(QStringLiteral("Filter %1").arg(i), 63));
            filter.SetItemTypeNames({types.GetType(m_longType)->GetName()});
            ASSERT_TRUE(types.AddFilter(filter));
        }
        ASSERT_EQ(doc.SaveItemTypes(), S_OK);
        CTaskItem task;
        task.SetSubject(Longest(QStringLiteral("Task"), 255));
        task.SetDueDate(At(2024, 3, 12));
        task.SetCategories(m_categories.join(QStringLiteral(", ")).left(511));
        task.SetItemTypeIndex(m_longType);
        task.SetItemTypeName(types.GetType(m_longType)->GetName());
        ASSERT_EQ(doc.StoreTask(task, true), S_OK);
        // The files the dialogs offer again: the last import and export of each kind.
        const QString path = m_dir.filePath(Longest(QStringLiteral("exported"), 200));
        for (const char *key : {"qv0i", "qv0e", "csvi", "csve", "txti", "txte", "icsi", "icse"})
            WriteProfileString(QStringLiteral("ImpExp"), QString::fromLatin1(key), path);
    }

    // The frame the window manager drew around `window`, in screen pixels, once the window
    // stands; empty when it has none to tell.
    static QRect FrameOf(QWidget &window)
    {
        if (!DP::WaitShown(&window))
            return {};
        const bool framed = !window.windowFlags().testFlag(Qt::FramelessWindowHint) &&
                            window.windowType() != Qt::Popup && window.windowType() != Qt::ToolTip;
        QRect frame, before;
        QElapsedTimer waited;
        waited.start();
        // Read until the window manager has framed it and two readings agree.
        while (waited.elapsed() < DP::kLongWaitMs) {
            const QMargins extents = WindowStacking::FrameExtents(&window);
            const QRect inner = WindowStacking::Geometry(&window);
            frame = inner.marginsAdded(extents);
            if (!inner.isEmpty() && (!framed || extents.top() > 0) && frame == before)
                break;
            before = frame;
            DP::Settle(20);
        }
        return frame;
    }
    // Measures a window as it comes up, once per window.
    void Measure(QWidget &window)
    {
        const QString key = KeyOf(window);
        if (m_measured.contains(key))
            return;
        const QRect frame = FrameOf(window);
        m_measured.insert(key, frame);
        if (!QRect(QPoint(0, 0), kScreen).contains(frame)) {
            DP::Screen(QStringLiteral("every_window_fits_%1").arg(m_misfits.size()));
            m_misfits << QStringLiteral("%1: %2 x %3 at (%4, %5)")
                             .arg(key)
                             .arg(frame.width())
                             .arg(frame.height())
                             .arg(frame.x())
                             .arg(frame.y());
        }
    }

    QStringList m_locations, m_categories;
    int m_longType = 0;
    QMap<QString, QRect> m_measured;
    QStringList m_misfits;
};

// Each suite runs in a process of its own; this one on the small screen.
const bool kSmallScreenAsked = DesktopSession::AskScreen("EveryWindowFitsDesktopTest", {1024, 768});

TEST_F(EveryWindowFitsDesktopTest, EveryWindowFitsASmallScreenWithTheLongestValues)
{
    ASSERT_TRUE(kSmallScreenAsked);
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
    StartProgram(true);
    FillWithLongestValues();
    m_chosen = Longest(QStringLiteral("Dentist"), 255);
    AddChosenItem();
    Window()->RefreshViews(true, true);
    ShowView(ShellCmd::ViewDay, At(2024, 3, 12));
    Measure(*Window());
    m_meet = [this](QWidget &window) { Measure(window); };
    // Every window once, ended by Cancel.
    WalkEveryWindow([](int) { return std::vector<Way>{Way::Cancel}; });
    m_meet = {};
    QStringList sizes;
    for (auto it = m_measured.cbegin(); it != m_measured.cend(); ++it)
        sizes << QStringLiteral("%1: %2 x %3").arg(it.key()).arg(it.value().width()).arg(it.value().height());
    const QByteArray printed =
        QStringLiteral("%1 windows measured:\n%2\n").arg(sizes.size()).arg(sizes.join(QLatin1Char('\n'))).toUtf8();
    std::fwrite(printed.constData(), 1, std::size_t(printed.size()), stdout);
    EXPECT_GT(m_measured.size(), 50);
    EXPECT_TRUE(m_misfits.isEmpty()) << "off the screen:\n" << m_misfits.join(QLatin1Char('\n')).toStdString();
}

} // namespace
