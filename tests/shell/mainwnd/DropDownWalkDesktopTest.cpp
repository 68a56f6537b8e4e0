// Every drop-down list of the program, as a person meets it on a desktop: the walk runs every
// command of the main window's menus, toolbar and tray menu in each view, and in every window
// that comes up (dialogs, boxes, their pages, the dialogs their buttons open, a reminder window)
// opens each list and date field's calendar by a click, measures it against its entries and
// picks rows by clicking them; then uses each again, opened by a click, F4 or Alt+Down and
// closed by a pick, Enter, Escape, Tab or a click elsewhere, taken in turn over the drop-downs
// of a kind, and opens one of the kind once more after each way of closing: it opens every time. A new dialog
// is walked because a command or a button opens it.
#include "shell/app/AppStartFixture.h"

#include "common/DialogWalk.h"
#include "common/desktop/DesktopPerson.h"
#include "common/desktop/DropDownProbe.h"
#include "common/desktop/WindowKinds.h"
#include "containers/base/ViewContainer.h"
#include "core/dates/DateRules.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/system/Profile.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/PrintPreviewMode.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/reminders/ReminderDlg.h"
#include "shell/reminders/ReminderWindows.h"
#include "toolkit/bars/ToolBarEx.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/menus/MenuBarEx.h"
#include "toolkit/menus/MenuEx.h"
#include "toolkit/navigator/DatePickerCtrl.h"
#include "toolkit/navigator/DropButton.h"
#include "views/base/CalendarViewCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QWizard>
#include <utility>

namespace {

// The rows of one list picked by a click: the last one in sight, the farthest from the box. Every
// row in sight is measured; the kinds of list are picked row by row in the toolkit's own tests.
constexpr int kRowsPicked = 1;

// Walks the windows that come up while something runs, and the drop-downs in them.
class DropDownWalk
{
  public:
    // Runs `act`; each modal window that comes up meanwhile, and each new window left up after
    // it, is walked and then closed as Cancel closes it.
    void During(const std::function<void()> &act)
    {
        QSet<QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // A menu run by exec() blocks like a dialog; the lists' own popups are left alone.
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                menu->close();
                return;
            }
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || m_open.contains(modal))
                return;
            timer.stop();
            Visit(*modal);
            timer.start();
        });
        timer.start();
        act();
        timer.stop();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && !m_open.contains(w) &&
                !w->windowFlags().testFlag(Qt::Popup) && !qobject_cast<QMenu *>(w))
                Visit(*w);
    }

    // As During, walking the first window that comes up even when one of its kind was walked:
    // the same dialog set up otherwise (a wizard on another path).
    void DuringAgain(const std::function<void()> &act)
    {
        m_again = true;
        During(act);
        m_again = false;
    }

    // Walks a window that stays up (the main window, a reminder window): its lists and date
    // fields only; its buttons lead on through its commands.
    void WalkLists(QWidget &window, const QString &where)
    {
        m_open.insert(&window);
        m_walked << where;
        WalkControls(window, where, false);
        m_open.remove(&window);
    }

    QStringList m_faults;
    QStringList m_walked; // each window walked, with the lists in it
    int m_lists = 0;

  private:
    // A window by its kind and the controls it shows: the same dialog under another title (the
    // editor of each item type) is walked once, a dialog class that shows other controls again.
    static QString KeyOf(QWidget &window)
    {
        QString key = QString::fromLatin1(window.metaObject()->className());
        if (auto *box = qobject_cast<QMessageBox *>(&window))
            return key + QStringLiteral(" \"%1\"").arg(box->text().left(40));
        QStringList names;
        for (QWidget *w : window.findChildren<QWidget *>())
            if (w->window() == &window && w->isVisible() &&
                (qobject_cast<QComboBox *>(w) || qobject_cast<CDatePickerCtrl *>(w) ||
                 qobject_cast<QAbstractButton *>(w)) &&
                !DialogWalk::IsPartOfAnother(w))
                names << DialogWalk::NameOf(w, window) +
                             (w->isEnabled() ? QString() : QStringLiteral(" (grey)"));
        names.sort();
        return key + QLatin1Char('|') + names.join(QLatin1Char(','));
    }
    static QString TitleOf(QWidget &window)
    {
        if (auto *box = qobject_cast<QMessageBox *>(&window))
            return QStringLiteral("box \"%1\"").arg(box->text().left(40));
        return QStringLiteral("%1 \"%2\"")
            .arg(QString::fromLatin1(window.metaObject()->className()), window.windowTitle());
    }

    // Walks a window once per kind, then closes it.
    void Visit(QWidget &window)
    {
        QWidget *const raw = &window;
        QPointer<QWidget> guard(&window);
        m_open.insert(raw);
        DesktopPerson::WaitShown(&window);
        const QString key = KeyOf(window);
        if (!m_windows.contains(key) || std::exchange(m_again, false)) {
            m_windows.insert(key);
            const QString title = TitleOf(window);
            const qsizetype line = m_walked.size();
            m_walked << title;
            QElapsedTimer took;
            took.start();
            if (auto *wizard = qobject_cast<QWizard *>(&window))
                WalkWizard(*wizard, title);
            else
                WalkPages(window, title);
            m_walked[line] += QStringLiteral(" (%1 ms)").arg(took.elapsed());
        } else {
            m_walked << TitleOf(window) + QStringLiteral(": as before");
        }
        if (guard)
            Dismiss(guard);
        m_open.remove(raw);
    }

    // Closes a window as Cancel (or the window manager's close) does, answering what that asks.
    void Dismiss(QPointer<QWidget> window)
    {
        if (!window || !window->isVisible())
            return;
        During([&] {
            if (auto *dialog = qobject_cast<QDialog *>(window.data()))
                dialog->reject();
            else
                window->close();
        });
        if (window && window->isVisible()) {
            if (auto *dialog = qobject_cast<QDialog *>(window.data()))
                dialog->done(QDialog::Rejected);
            else
                window->hide();
        }
        QApplication::processEvents();
    }

    void WalkPages(QWidget &window, const QString &where)
    {
        QPointer<QWidget> guard(&window);
        QTabWidget *tabs = nullptr;
        for (QTabWidget *t : window.findChildren<QTabWidget *>())
            if (t->window() == &window && t->isVisible() && !tabs)
                tabs = t;
        if (!tabs) {
            WalkControls(window, where, true);
            return;
        }
        QPointer<QTabWidget> tabGuard(tabs);
        for (int i = 0; guard && tabGuard && i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            if (tabs->currentIndex() != i)
                continue; // the page before would not let go
            WalkControls(window, where + QStringLiteral(" > ") + DialogWalk::Plain(tabs->tabText(i)), true);
        }
    }

    void WalkWizard(QWizard &wizard, const QString &where)
    {
        QPointer<QWizard> guard(&wizard);
        QSet<int> seen;
        while (guard && !seen.contains(wizard.currentId())) {
            seen.insert(wizard.currentId());
            const QString title = wizard.currentPage() ? wizard.currentPage()->title() : QString();
            WalkControls(wizard, where + QStringLiteral(" > ") + title, true);
            QAbstractButton *next = guard ? wizard.button(QWizard::NextButton) : nullptr;
            if (!guard || !next || !next->isVisible() || !next->isEnabled())
                break;
            During([&] { wizard.next(); });
        }
    }

    template <typename T> QList<T *> Shown(QWidget &window)
    {
        QList<T *> shown;
        for (T *w : window.findChildren<T *>())
            if (w->window() == &window && w->isVisible() && !DialogWalk::IsPartOfAnother(w))
                shown << w;
        return shown;
    }

    // Marks a control as dealt with for as long as it lives.
    bool FirstTime(QObject *control)
    {
        if (m_done.contains(control))
            return false;
        m_done.insert(control);
        QObject::connect(control, &QObject::destroyed, &m_context,
                         [this, control] { m_done.remove(control); });
        return true;
    }

    // The next list or date field of the window not yet walked; false when there is none.
    bool WalkNextList(QWidget &window, const QString &where)
    {
        for (QComboBox *combo : Shown<QComboBox>(window)) {
            if (!combo->isEnabled() || combo->count() == 0 || !FirstTime(combo))
                continue;
            const QString name = DialogWalk::NameOf(combo, window);
            m_walked << QStringLiteral("  %1: %2").arg(name, DropDownProbe::Describe(combo));
            ++m_lists;
            QStringList faults;
            QPointer<QComboBox> guard(combo);
            During([&] { faults = DropDownProbe::Check(combo, DropDownProbe::Spread(kRowsPicked)); });
            if (guard && faults.isEmpty())
                During([&] { faults = UseAgain(combo); });
            if (!faults.isEmpty())
                m_faults << QStringLiteral("%1 > %2 (%3): %4")
                                .arg(where, name,
                                     guard ? DropDownProbe::Describe(combo) : QStringLiteral("gone"),
                                     faults.join(QStringLiteral("; ")));
            return true;
        }
        for (CDatePickerCtrl *picker : Shown<CDatePickerCtrl>(window)) {
            if (!picker->isEnabled() || !picker->Button()->isEnabled() || !FirstTime(picker))
                continue;
            const QString name = DialogWalk::NameOf(picker, window);
            m_walked << QStringLiteral("  %1: date field").arg(name);
            ++m_lists;
            QStringList faults;
            QPointer<CDatePickerCtrl> guard(picker);
            During([&] { faults = DropDownProbe::CheckDatePicker(picker); });
            if (guard && faults.isEmpty())
                During([&] { faults = UseAgain(picker, QStringLiteral("date field")); });
            if (!faults.isEmpty())
                m_faults << QStringLiteral("%1 > %2 (date field): %3")
                                .arg(where, name, faults.join(QStringLiteral("; ")));
            return true;
        }
        return false;
    }

    // A list or date field used a second time, after the pick that closed it: opened and closed
    // the next ways in turn, over the drop-downs of its kind; while a way of closing was not yet
    // followed by a third use in that kind, it is opened once more after it.
    template <typename Control> QStringList UseAgain(Control *control, const QString &kind)
    {
        using Probe = DropDownProbe;
        const int turn = m_turns[kind]++;
        Probe::Opening opening = Probe::kOpenings[turn % std::size(Probe::kOpenings)];
        // The keys reach a field that kept the focus after its pick; another is clicked.
        if (QWidget *focus = QApplication::focusWidget();
            !focus || (focus != control && !control->isAncestorOf(focus)))
            opening = Probe::Opening::Click;
        const Probe::Closing closing = Probe::kClosings[turn % std::size(Probe::kClosings)];
        QPointer<Control> guard(control);
        QStringList faults = Probe::Use(control, opening, closing, Probe::NameOf(Probe::Closing::Pick));
        if (!guard || !faults.isEmpty() || m_reopened[kind].contains(int(closing)) || !control->isVisible() ||
            !control->isEnabled())
            return faults;
        m_reopened[kind].insert(int(closing));
        return Probe::Use(control, Probe::Opening::Click, Probe::Closing::Escape, Probe::NameOf(closing));
    }
    QStringList UseAgain(QComboBox *combo)
    {
        // The file chooser is Qt's own, its lists rebuilt from the folders as it reads them: it is
        // picked from once.
        if (qobject_cast<QFileDialog *>(combo->window()))
            return {};
        return UseAgain(combo, QString::fromLatin1(combo->metaObject()->className()) +
                                   (combo->isEditable() ? QStringLiteral(" editable") : QString()));
    }

    // Sets the next option of the window not yet set, since an option may show or enable other
    // lists (a recurrence's pattern, a field's check box); false when there is none. Check boxes
    // are set only while a list or date field stands grey.
    bool SetNextOption(QWidget &window)
    {
        for (QRadioButton *radio : Shown<QRadioButton>(window))
            if (radio->isEnabled() && !radio->isChecked() && FirstTime(radio)) {
                During([&] { radio->click(); });
                return true;
            }
        bool grey = false;
        for (QComboBox *combo : Shown<QComboBox>(window))
            grey = grey || !combo->isEnabled();
        for (CDatePickerCtrl *picker : Shown<CDatePickerCtrl>(window))
            grey = grey || !picker->isEnabled() || !picker->Button()->isEnabled();
        if (!grey)
            return false;
        for (QCheckBox *box : Shown<QCheckBox>(window))
            if (box->isEnabled() && FirstTime(box)) {
                During([&] { box->click(); });
                return true;
            }
        return false;
    }

    // The lists and date fields of the window as it stands, each once, looking again after each
    // since a choice may show others; for a dialog also after each option set, and then the
    // dialogs its buttons open.
    void WalkControls(QWidget &window, const QString &where, bool dialog)
    {
        QPointer<QWidget> guard(&window);
        while (guard && (WalkNextList(window, where) || (dialog && guard && SetNextOption(window))))
            ;
        if (!dialog)
            return;
        QList<QPointer<QPushButton>> buttons;
        for (QPushButton *button : Shown<QPushButton>(window))
            buttons << button;
        for (const QPointer<QPushButton> &button : buttons) {
            if (!guard)
                return;
            if (!button)
                continue; // a page that went
            // A button of a dialog class opens the same as its namesake in another of the class
            // (each print style's Font... buttons); the plain dialogs are told apart by title.
            const QString owner =
                QString::fromLatin1(window.metaObject()->className()) +
                (window.metaObject() == &QDialog::staticMetaObject ? window.windowTitle() : QString());
            const QString key = owner + QStringLiteral(" > ") + DialogWalk::Plain(button->text());
            if (!button->isVisible() || !button->isEnabled() || button->text().isEmpty() ||
                WindowKinds::EndsTheWindow(button) || m_buttons.contains(key))
                continue;
            m_buttons.insert(key);
            During([&] {
                if (button)
                    button->click();
            });
            // What the button did may have shown more lists.
            if (guard)
                WalkControls(window, where, true);
        }
    }

    QSet<QString> m_windows;
    QSet<QString> m_buttons;
    // Per kind of list: how many were used again, and after which ways of closing one was opened.
    QHash<QString, int> m_turns;
    QHash<QString, QSet<int>> m_reopened;
    QSet<QObject *> m_done;
    QObject m_context;
    QSet<QWidget *> m_open;
    bool m_again = false;
};

class DropDownWalkDesktopTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_realBoxes = true;
        // A person who searched before: the Find bar's list has entries.
        for (const char *text : {"Dentist", "Project review", "Call"})
            WriteProfileString(QStringLiteral("Search"), QStringLiteral("Item%1").arg(++m_searches),
                               QString::fromLatin1(text));
        Start({QStringLiteral("-nohide")});
        ASSERT_NE(Window(), nullptr);
        Window()->resize(1280, 860);
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
        DesktopPerson::Activate(Window());
    }

    CViewContainer *Active() const
    {
        auto *area = dynamic_cast<CMainBaseArea *>(&Window()->CentralArea());
        return area ? area->ActiveContainer() : nullptr;
    }

    int m_searches = 0;

    // The first item the view draws, selected, so that the item commands open their windows.
    void SelectAnItem()
    {
        CCalendarViewCtrl *view = Active() ? Active()->GetViewCtrl() : nullptr;
        for (int i = 0; view && i < view->GetEntryCount(); ++i) {
            const QRect r = view->GetEntryRect(i);
            if (r.isEmpty())
                continue;
            view->OnLeftDown(r.center(), 0);
            view->OnLeftButtonUp(r.center());
            QApplication::processEvents();
            return;
        }
    }

    // Commands that end the program or its file, switch the view or the reminders off, take the
    // selected item away, or reach outside the program.
    static bool Skipped(int id)
    {
        using namespace ShellCmd;
        static const QSet<int> skipped = {
            Exit,           CloseWindow,    FileClose,         Web,           OnlineHelp,   Support,
            Newsletter,     HelpTopics,     KeyboardShortcuts, ViewDay,       ViewMultiDay, ViewWorkWeek,
            ViewWeek,       ViewMonth,      ViewYear,          ViewEventList, ViewTasks,    Find,
            LeaveSearch,    ShowInDayView,  FullScreen,        Cut,           Delete,       ConvertToTask,
            ConvertToEvent, EnableReminders};
        return skipped.contains(id) || (id >= RecentFirst && id <= RecentLast) ||
               (id >= MultiDayFirst && id <= MultiDayLast);
    }

    // One command stands for the commands of each item type, category or saved filter: they open
    // the same windows.
    static int FamilyOf(int id)
    {
        using namespace ShellCmd;
        for (const int first : {NewEventFirst, NewRecurringFirst, ChangeTypeFirst, FilterTypeFirst,
                                FilterCategoryFirst, SavedFilterFirst})
            if (id >= first && id < first + ListRangeSize)
                return first;
        return id;
    }

    // Runs every enabled command of the menu tree once, walking what each opens.
    void RunMenu(QMenu *menu, DropDownWalk &walk, QSet<int> &run)
    {
        emit menu->aboutToShow();
        for (QAction *a : menu->actions()) {
            if (!Window())
                return;
            if (a->isSeparator() || !a->isVisible())
                continue;
            if (a->menu()) {
                RunMenu(a->menu(), walk, run);
                continue;
            }
            // The main window's entries run through the command route, the tray menu's own.
            const bool routed = CommandIdOf(a) != 0;
            const int id = routed ? CommandIdOf(a) : a->data().toInt();
            if (!a->isEnabled() || id == 0 || Skipped(id) || run.contains(FamilyOf(id)) ||
                (routed && !CCommandRouter::Instance().Update(id).enabled))
                continue;
            run.insert(FamilyOf(id));
            walk.During([&] {
                if (routed)
                    CCommandRouter::Instance().Execute(id);
                else
                    a->trigger();
            });
            if (Window()) {
                Window()->PreviewMode().End();
                Window()->SetFullScreen(false);
            }
        }
    }
};

TEST_F(DropDownWalkDesktopTest, EveryDropDownOfEveryWindowOpensAsHighAsItsEntriesAndItsRowsAreHit)
{
    using namespace ShellCmd;
    QElapsedTimer took;
    took.start();
    DropDownWalk walk;
    // The main window in each view: its own lists (the Find bar's) and every command; Customize,
    // whose dialog is the view's own, runs again in each.
    const QSet<int> runEverywhere = {CustomizeView};
    QSet<int> ranOnce;
    const std::pair<int, const char *> views[] = {{ViewDay, "Day"},
                                                  {ViewMultiDay, "Multi-day"},
                                                  {ViewWorkWeek, "Work Week"},
                                                  {ViewWeek, "Week"},
                                                  {ViewMonth, "Month"},
                                                  {ViewYear, "Year"},
                                                  {ViewEventList, "Event List"},
                                                  {ViewTasks, "Tasks"},
                                                  {Find, "Search"}};
    for (const auto &[view, viewName] : views) {
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(Window()->RunCommand(view)) << view;
        QApplication::processEvents();
        SelectAnItem();
        walk.WalkLists(*Window(), QStringLiteral("main window in the %1 view").arg(QLatin1String(viewName)));
        QSet<int> run = ranOnce - runEverywhere;
        for (QAction *top : Window()->MenuBar()->actions())
            if (top->menu())
                RunMenu(top->menu(), walk, run);
        for (QAction *a : Window()->ToolBar()->actions()) {
            const int id = CommandIdOf(a);
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled() || id == 0 || Skipped(id) ||
                run.contains(id))
                continue;
            run.insert(id);
            walk.During([&] { CCommandRouter::Instance().Execute(id); });
            ASSERT_NE(Window(), nullptr);
            Window()->PreviewMode().End();
        }
        ranOnce |= run;
    }
    RunMenu(m_app->Frame().TrayMenu(), walk, ranOnce);

    // The Import and Export Wizard on the paths that reach its field lists: a file to import
    // and one to export, as a person chose them last time.
    const QString csv = m_dir.filePath(QStringLiteral("items.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\"Subject\",\"Start Date\",\"Start Time\"\r\n\"Dentist\",\"12/12/2026\",\"10:00\"\r\n");
    }
    for (const bool importing : {true, false}) {
        WriteProfileInt(QStringLiteral("ImpExp"), QStringLiteral("OP"), importing ? 1 : 0);
        WriteProfileInt(QStringLiteral("ImpExp"), importing ? QStringLiteral("FI") : QStringLiteral("FE"), 2);
        WriteProfileString(QStringLiteral("ImpExp"),
                           importing ? QStringLiteral("csvi") : QStringLiteral("csve"),
                           importing ? csv : m_dir.filePath(QStringLiteral("export.csv")));
        walk.DuringAgain([&] { CCommandRouter::Instance().Execute(ImportExport); });
    }

    // A reminder window that came due, with its snooze list.
    CEventItem event;
    event.SetSubject(QStringLiteral("Call the bank"));
    event.SetStart(GetNow());
    event.SetDuration(CDateSpan::FromMinutes(30));
    event.SetReminder(true, CDateSpan::FromMinutes(15));
    ASSERT_EQ(m_app->Document().StoreEvent(event, true), S_OK);
    CItemRef holder;
    holder.SetRecordId(event.GetRecordId());
    auto loaded = std::make_unique<CEventItem>(event.GetRecordId());
    ASSERT_EQ(m_app->Document().LoadEvent(*loaded), S_OK);
    holder.SetItem(std::move(loaded));
    ASSERT_TRUE(m_app->Frame().Reminders().CreateReminder(holder));
    QWidget *reminder = m_app->Frame().Reminders().FindWindow(0, event.GetRecordId());
    ASSERT_NE(reminder, nullptr);
    ASSERT_TRUE(DesktopPerson::WaitShown(reminder));
    DesktopPerson::Activate(reminder);
    walk.WalkLists(*reminder, QStringLiteral("reminder window"));

    std::printf("%d drop-downs in %lld ms:\n%s\n", walk.m_lists, took.elapsed(),
                qPrintable(walk.m_walked.join(QLatin1Char('\n'))));
    EXPECT_TRUE(walk.m_faults.isEmpty()) << walk.m_faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
