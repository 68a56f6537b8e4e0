// Reminder windows of the real program on a desktop with a window manager and a tray: greyed
// under another window's box and answering again after it, in sight over a main window that
// fills the screen, their caption as a person sees it (active or not, a task's mark, right to
// left), back at their places at once when an open is refused, and as they draw on the screen
// after their pop-up and a dialog over them.
#include "shell/app/DesktopProgramFixture.h"

#include "common/desktop/WindowStacking.h"
#include "core/items/ItemTestUtil.h"
#include "shell/datafile/DataFileCommands.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/reminders/ReminderCaption.h"
#include "shell/reminders/ReminderTextField.h"
#include "toolkit/controls/FlatButton.h"
#include "toolkit/controls/LinkButton.h"

#include <QClipboard>
#include <QTemporaryDir>

namespace {

class ReminderDesktopTest : public DesktopProgramFixture
{
  protected:
    // A reminder for `subject` up now: stored at 08:00, due at 08:45, shown at 08:50.
    CReminderDlg *ShowReminder(const QString &subject, std::uint32_t recurrence = 0)
    {
        SetClock(At(2024, 3, 12, 8, 0));
        AddEvent(subject, At(2024, 3, 12, 9, 0), recurrence);
        SetClock(At(2024, 3, 12, 8, 50));
        Due();
        return Reminder(subject);
    }
    // Accept closes the window: it answers.
    void ExpectAnswers(CReminderDlg *window)
    {
        QPointer<CReminderDlg> guard(window);
        ASSERT_TRUE(guard);
        EXPECT_TRUE(WaitUntil([&] { return guard && guard->AcceptButton()->isEnabled(); }));
        DesktopPerson::Activate(guard);
        DesktopPerson::Click(guard->AcceptButton());
        EXPECT_TRUE(Gone(guard));
    }
};

// A dialog of another window while a reminder is up: a modal one (the main window's) takes the
// reminder's input, which shows grey meanwhile; one that runs on its own (from the tray: Options,
// an editor) leaves it its answers. Either way Open is grey meanwhile, the dialog answers, and
// afterwards the reminder answers again.
TEST_F(ReminderDesktopTest, AReminderUnderAnotherWindowsBoxIsGreyAndAnswersAfterIt)
{
    struct Row
    {
        const char *name;
        bool mainWindow;
        std::function<void()> open;
        Step answer;
        // A modal one takes the reminders' input and greys them; one that runs on its own does
        // not, and leaves them their answers, greying only what would open a second editor.
        bool modal;
    };
    const Row rows[] = {
        {"Go to Date from the main window",
         true,
         [this] {
             DesktopPerson::Activate(Window());
             DesktopPerson::Key(QStringLiteral("ctrl+g"));
         },
         {QStringLiteral("CGoToDateDlg"), {}, {}, QStringLiteral("Cancel")},
         true},
        {"Options from the tray",
         false,
         [this] { TrayCommand(QStringLiteral("&Options...")); },
         {QStringLiteral("COptionsDlg"), {}, {}, QStringLiteral("Cancel")},
         false},
        {"New Task from the tray, its editor running on its own",
         false,
         [this] { TrayCommand(QStringLiteral("New &Task")); },
         {QStringLiteral("CEditTaskDlg"), {}, {}, QStringLiteral("Cancel")},
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        StartProgram(row.mainWindow);
        QPointer<CReminderDlg> window = ShowReminder(QString::fromLatin1(row.name));
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->AcceptButton()->isEnabled());
        Step step = row.answer;
        bool looked = false;
        step.meanwhile = [&](QWidget &) {
            looked = true;
            ASSERT_TRUE(window);
            EXPECT_EQ(window->AcceptButton()->isEnabled(), !row.modal) << "Accept";
            EXPECT_EQ(window->SnoozeButton()->isEnabled(), !row.modal) << "Snooze";
            EXPECT_FALSE(window->OpenButton()->isEnabled()) << "Open";
        };
        Answer(row.open, {step});
        EXPECT_TRUE(looked);
        ExpectAnswers(window);
        Stop();
    }
}

// A reminder that comes due while the main window fills the screen shows over it, with the
// default settings, with "always on top" and with "reminders take the focus"; one on top that
// is up already stays in sight when the screen is filled. Each one is still in sight and
// answers once the main window no longer fills the screen.
TEST_F(ReminderDesktopTest, RemindersShowOverTheMainWindowInFullScreen)
{
    struct Row
    {
        const char *name;
        const char *setting; // turned on, or null for the default settings
    };
    const Row rows[] = {
        {"default settings", nullptr}, {"always on top", "AOT"}, {"reminders take the focus", "GTF"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (const char *name : {"AOT", "GTF"})
            WriteProfileInt(QStringLiteral("Common"), QString::fromLatin1(name),
                            row.setting && qstrcmp(row.setting, name) == 0 ? 1 : 0);
        StartProgram(true);
        QPointer<CReminderDlg> before;
        if (row.setting && qstrcmp(row.setting, "AOT") == 0)
            before = ShowReminder(QStringLiteral("Up before"));

        DesktopPerson::Activate(Window());
        DesktopPerson::Key(QStringLiteral("F11"));
        ASSERT_TRUE(WaitUntil([&] { return Window()->isFullScreen(); }));
        DesktopPerson::Settle(300);
        if (before) {
            EXPECT_GT(DesktopPerson::SeenShare(before), 0.9) << "the one on top that was up";
        }

        QPointer<CReminderDlg> window = ShowReminder(QStringLiteral("Due in full screen"));
        ASSERT_TRUE(window);
        EXPECT_GT(DesktopPerson::SeenShare(window), 0.9) << "covered by the full-screen main window";
        DesktopPerson::Screen(QStringLiteral("reminder-full-screen-") +
                              QString::fromLatin1(row.setting ? row.setting : "default"));

        DesktopPerson::Activate(Window());
        DesktopPerson::Key(QStringLiteral("F11"));
        ASSERT_TRUE(WaitUntil([&] { return !Window()->isFullScreen(); }));
        DesktopPerson::Settle(300);
        // The main window has the focus again; each reminder is in sight over it and answers.
        for (QPointer<CReminderDlg> w : {before, window}) {
            if (!w)
                continue;
            DesktopPerson::Activate(w);
            EXPECT_GT(DesktopPerson::SeenShare(w), 0.9) << "after leaving full screen";
            ExpectAnswers(w);
        }
        Stop();
    }
}

// The caption band as a person sees it: the active window's band differs from the others', a
// task's icon carries the task mark, and with right-to-left reading the window lays out from
// the right and the caption's text stands at its right. The renders are kept for a look.
TEST_F(ReminderDesktopTest, TheCaptionShowsActivityTheTaskMarkAndTheReadingOrder)
{
    for (const bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("RTL"), rightToLeft ? 1 : 0);
        StartProgram(true);
        SetClock(At(2024, 3, 12, 8, 0));
        AddEvent(QStringLiteral("Stand-up"), At(2024, 3, 12, 9, 0), Recur::Daily | Recur::ByDate);
        AddTask(QStringLiteral("Send the minutes"), At(2024, 3, 12), At(2024, 3, 12, 8, 30));
        SetClock(At(2024, 3, 12, 8, 50));
        Due();
        CReminderDlg *event = Reminder(QStringLiteral("Stand-up"));
        CReminderDlg *task = Reminder(QStringLiteral("Send the minutes"));
        ASSERT_TRUE(event && task);
        const QString suffix = rightToLeft ? QStringLiteral("-rtl") : QString();

        const QRect band = event->Caption().BandRect(event->width());
        const QPoint inBand(band.left() + band.width() / 2, band.top() + 2);
        // What each window draws (others may cover part of it on the screen), kept as renders.
        auto drawn = [](CReminderDlg *w, const QString &name) {
            DesktopPerson::Settle(100);
            const QImage image = w->grab().toImage();
            DesktopPerson::Shot(w, name);
            return image;
        };
        DesktopPerson::Activate(event);
        const QImage active = drawn(event, QStringLiteral("reminder-event-active") + suffix);
        DesktopPerson::Activate(task);
        const QImage inactive = drawn(event, QStringLiteral("reminder-event-inactive") + suffix);
        EXPECT_NE(active.pixel(inBand), inactive.pixel(inBand)) << "active and inactive captions alike";

        // The task's icon and the event's are the same type's: the task's has the mark over its
        // bottom-right corner.
        const QImage taskShot = drawn(task, QStringLiteral("reminder-task-active") + suffix);
        DesktopPerson::Activate(event);
        const QImage eventShot = drawn(event, QString());
        const CaptionMetrics &m = event->Caption().Metrics();
        const QRect icon(m.frameX + 1, band.top() + (band.height() - m.smallIcon) / 2, m.smallIcon,
                         m.smallIcon);
        int differing = 0;
        for (int y = icon.center().y(); y <= icon.bottom(); ++y)
            for (int x = icon.center().x(); x <= icon.right(); ++x)
                differing += taskShot.pixel(x, y) != eventShot.pixel(x, y);
        EXPECT_GT(differing, 6) << "the task's icon has no task mark";

        // The layout: the answers stand at the right, or read right to left at the left.
        const int accept = event->AcceptButton()->mapTo(event, QPoint(0, 0)).x();
        const int subject = event->SubjectField()->mapTo(event, QPoint(0, 0)).x();
        EXPECT_EQ(accept < subject, rightToLeft) << "Accept at " << accept << ", the subject at " << subject;
        // The caption's text starts after the icon, or read right to left ends before the buttons.
        int inkLeft = event->width(), inkRight = 0;
        const QRgb ground = eventShot.pixel(band.left() + 40, band.top() + 1);
        int buttonsLeft = event->width();
        for (const int button : CReminderCaption::kButtons)
            if (!event->Caption().ButtonRect(button, event->width()).isEmpty())
                buttonsLeft =
                    std::min(buttonsLeft, event->Caption().ButtonRect(button, event->width()).left());
        for (int y = band.top() + 3; y < band.bottom() - 2; ++y)
            for (int x = icon.right() + 3; x < buttonsLeft - 3; ++x)
                if (eventShot.pixel(x, y) != ground) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        ASSERT_LT(inkLeft, inkRight);
        if (rightToLeft)
            EXPECT_GT(inkRight, buttonsLeft - 3 - 12) << "the caption's text does not stand at the right";
        else
            EXPECT_LT(inkLeft, icon.right() + 3 + 12) << "the caption's text does not start at the left";
        Stop();
    }
}

// An open the program refuses closes the calendar for its time, and the reminder windows with
// it: they are back at once, where they were, once the calendar that was open is open again.
TEST_F(ReminderDesktopTest, ARefusedOpenBringsTheRemindersBackAtOnceWhereTheyWere)
{
    StartProgram(true);
    QPointer<CReminderDlg> window =
        ShowReminder(QStringLiteral("Budget meeting"), Recur::Daily | Recur::ByDate);
    ASSERT_TRUE(window);
    DesktopPerson::Activate(window);
    const QRect band = window->Caption().BandRect(window->width());
    // Moved by the person, through the window manager.
    DesktopPerson::Drag(window, QPoint(window->width() / 2, band.center().y()), window,
                        QPoint(window->width() / 2 + 150, band.center().y() + 120));
    DesktopPerson::Settle(300);
    const QRect where = window->geometry();

    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.qv0"));
    CDataFileCommands::Asks asks = CDataFileCommands::DialogAsks(Doc());
    asks.chooseOpenPath = [&](QWidget *, const QString &, QString &path, bool &readOnly) {
        path = missing;
        readOnly = false;
        return true;
    };
    Window()->FileCommands().SetAsks(asks);
    Answer(
        [&] {
            DesktopPerson::Activate(Window());
            DesktopPerson::Key(QStringLiteral("ctrl+o"));
        },
        {{QStringLiteral("missing.qv0"), {}, {}, QStringLiteral("OK")}});
    ASSERT_TRUE(Doc().IsOpen());
    CReminderDlg *back = Reminder(QStringLiteral("Budget meeting"));
    ASSERT_NE(back, nullptr) << "no reminder until the timers' next round";
    EXPECT_EQ(back->geometry(), where);
    ExpectAnswers(back);
}

// After a warning about the span, the person types again at once, without a click: the keys go
// to the snooze field with its text chosen, and Snooze takes the new span. Each warning the
// window raises over its snooze field in turn: a span that is no duration, one too long, one
// that would come back too close to the start.
TEST_F(ReminderDesktopTest, AfterASnoozeWarningTheKeysGoBackToTheSnoozeField)
{
    StartProgram(true);
    QPointer<CReminderDlg> window = ShowReminder(QStringLiteral("Snoozed after warnings"));
    ASSERT_TRUE(window);
    DesktopPerson::Activate(window);
    auto warned = [&](const char *warning) {
        Answer([&] { DesktopPerson::Click(window->SnoozeButton()); },
               {{QString::fromLatin1(warning), {}, {}, QStringLiteral("key:Return")}});
        ASSERT_TRUE(window && window->isVisible());
    };
    TypeSnooze(window, QStringLiteral("zzz"));
    warned("not valid");
    DesktopPerson::Type(QStringLiteral("400 days"));
    warned("shorter duration");
    DesktopPerson::Type(QStringLiteral("10 minutes"));
    DesktopPerson::Click(window->BeforeStartBox());
    ASSERT_TRUE(WaitUntil([&] { return window->BeforeStartBox()->IsChecked(); }));
    TypeSnooze(window, QStringLiteral("10 minutes"));
    warned("before start");
    DesktopPerson::Type(QStringLiteral("5 minutes"));
    DesktopPerson::Click(window->SnoozeButton());
    EXPECT_TRUE(Gone(window)) << "the snooze did not take the span typed after the warning";
}

} // namespace

// A reminder as a person clicks it and sees it: its caption buttons clicked twice in quick
// succession act twice; and, read from the screen's pixels against what the window and its
// pop-up draw, with the main window normal and full screen, a right click in its body opens a
// pop-up that shows and takes the click on its entry (used twice: Select All, then Copy); under
// Options the greyed reminder lies under the dialog, and after OK it shows again in full and
// answers.
TEST_F(ReminderDesktopTest, ItsButtonsTakeQuickClicksAndItsPopUpAndItAfterOptionsShowAsTheyDraw)
{
    StartProgram(true);
    SetClock(At(2024, 3, 12, 8, 0));
    const QString notes = QStringLiteral("Bring the signed lease");
    CEventItem event;
    event.SetSubject(QStringLiteral("Pop-up and Options"));
    event.SetNotes(notes);
    event.SetStart(At(2024, 3, 12, 9, 0));
    event.SetDuration(CDateSpan(0, 1, 0, 0));
    event.SetReminder(true, CDateSpan(0, 0, 15, 0));
    ASSERT_EQ(Doc().StoreEvent(event, true), S_OK);
    SetClock(At(2024, 3, 12, 8, 50));
    Due();
    QPointer<CReminderDlg> window = Reminder(event.GetSubject());
    ASSERT_TRUE(window);
    // The second click of a double click on a caption button is a click of its own.
    DesktopPerson::Activate(window);
    for (const int hit : {HitAlwaysOnTop, HitCollapse}) {
        const QRect button = window->Caption().ButtonRect(hit, window->width());
        const QPoint at = DesktopPerson::OnScreen(window, button.center());
        const bool pinned = window->IsTopmost(), collapsed = window->IsCollapsed();
        DesktopPerson::Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                            QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                            QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
        DesktopPerson::Settle(300);
        EXPECT_TRUE(window->IsTopmost() == pinned && window->IsCollapsed() == collapsed)
            << "caption button " << hit << " took one of two quick clicks";
    }
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "normal");
        if (fullScreen) {
            DesktopPerson::Activate(Window());
            DesktopPerson::Key(QStringLiteral("F11"));
            ASSERT_TRUE(WaitUntil([&] { return Window()->isFullScreen(); }, 10000));
        }
        CReminderTextField *field = window->NotesField();
        field->moveCursor(QTextCursor::Start);
        QApplication::clipboard()->clear();
        for (const char *entry : {"Select All", "Copy"})
            DesktopPerson::ContextMenu(
                field, field->rect().center(), {QString::fromLatin1(entry)}, [&](QMenu &menu) {
                    EXPECT_GT(DesktopPerson::SeenShare(&menu), 0.95) << "the pop-up before " << entry;
                });
        EXPECT_EQ(field->textCursor().selectedText(), notes);
        EXPECT_TRUE(WaitUntil([&] { return QApplication::clipboard()->text() == notes; }));

        Step options{QStringLiteral("COptionsDlg"), {}, {}, QStringLiteral("OK")};
        options.meanwhile = [&](QWidget &dialog) {
            EXPECT_FALSE(window->AcceptButton()->isEnabled()) << "not greyed under the dialog";
            EXPECT_TRUE(WaitUntil([&] { return WindowStacking::Above(&dialog, window); }, 10000))
                << "the dialog under the greyed reminder: "
                << WindowStacking::Describe({Window(), window.data(), &dialog}).toStdString();
        };
        Answer(
            [this] {
                DesktopPerson::Activate(Window());
                Window()->RunCommand(ShellCmd::Options);
            },
            {options});
        ASSERT_TRUE(window);
        EXPECT_TRUE(WaitUntil([&] { return window->AcceptButton()->isEnabled(); }));
        EXPECT_GT(DesktopPerson::SeenShare(window), 0.95) << "the reminder after OK";
        DesktopPerson::Shot(window, fullScreen ? QStringLiteral("reminder-after-options-full-screen")
                                               : QStringLiteral("reminder-after-options"));
    }
    ExpectAnswers(window);
}
