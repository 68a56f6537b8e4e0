// The editors and dialogs of items on a desktop, opened and closed by a person who changes
// nothing: ended by Cancel, Escape or the window manager's close, each asks no question and
// stores nothing, also after each of its drop-downs was opened and cancelled (Escape, Tab or a
// click elsewhere), and an item whose notes fill the field asks nothing however often it is
// opened.
#include "shell/app/DesktopAppFixture.h"

#include "common/DialogWalk.h"
#include "common/desktop/DropDownProbe.h"
#include "containers/base/ViewContainer.h"
#include "core/dates/DateFormats.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/system/AppSettings.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/navigator/DropButton.h"
#include "views/base/CalendarViewCtrl.h"

#include <QComboBox>
#include <QTabWidget>

namespace {

using DP = DesktopPerson;
using Probe = DropDownProbe;

enum class Ending
{
    Cancel,
    Escape,
    CloseBox,
};
constexpr Ending kEndings[] = {Ending::Cancel, Ending::Escape, Ending::CloseBox};

QString NameOf(Ending ending)
{
    switch (ending) {
    case Ending::Cancel:
        return QStringLiteral("Cancel");
    case Ending::Escape:
        return QStringLiteral("Escape");
    case Ending::CloseBox:
        return QStringLiteral("the close box");
    }
    return {};
}

class UntouchedEditorDesktopTest : public DesktopAppFixture
{
  protected:
    CViewContainer *Active() const
    {
        auto *area = dynamic_cast<CMainBaseArea *>(&Window()->CentralArea());
        return area ? area->ActiveContainer() : nullptr;
    }

    void TearDown() override
    {
        DesktopAppFixture::TearDown();
        BuildLocaleFormats();
    }

    // What a person may have chosen, another for each way of ending: a 12-hour clock and the
    // week from Sunday with the drop-downs, a 24-hour clock with the day first and the week from
    // Monday, and the desktop's own formats.
    static void UseChoicesOf(Ending ending)
    {
        LocaleDateData data;
        switch (ending) {
        case Ending::Cancel:
            data.clock24 = false;
            ProgramSettings().firstDayOfWeek = 6;
            BuildLocaleFormats(data);
            break;
        case Ending::Escape:
            data.clock24 = true;
            data.hourLeadingZero = true;
            data.dateOrder = 1;
            data.shortDatePicture = QStringLiteral("dd.MM.yyyy");
            ProgramSettings().firstDayOfWeek = 0;
            BuildLocaleFormats(data);
            break;
        case Ending::CloseBox:
            BuildLocaleFormats();
            break;
        }
    }

    // Everything the file holds, to tell that nothing was stored.
    QStringList Stored()
    {
        QStringList items;
        m_app->Document().EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (m_app->Document().LoadEvent(e) == S_OK)
                items << QStringLiteral("event %1 %2 %3 %4")
                             .arg(id)
                             .arg(e.GetModified().Value(), 0, 'f', 8)
                             .arg(e.GetFlags())
                             .arg(e.GetSubject());
            return S_OK;
        });
        m_app->Document().EnumAllTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            if (m_app->Document().LoadTask(t) == S_OK)
                items << QStringLiteral("task %1 %2 %3 %4")
                             .arg(id)
                             .arg(t.GetModified().Value(), 0, 'f', 8)
                             .arg(t.GetFlags())
                             .arg(t.GetSubject());
            return S_OK;
        });
        return items;
    }

    // Ends the window as a person does; the boxes that came up meanwhile (each answered No, so
    // that nothing is stored).
    static QStringList End(QWidget &window, Ending ending)
    {
        QStringList boxes = DP::BoxesDuring(
            [&] {
                switch (ending) {
                case Ending::Cancel:
                    // A window that changes nothing itself closes by its Close.
                    if (QAbstractButton *cancel = DP::Button(window, QStringLiteral("Cancel"));
                        cancel && cancel->isVisible())
                        DP::Click(cancel);
                    else
                        DP::Click(DP::Button(window, QStringLiteral("Close")));
                    break;
                case Ending::Escape:
                    DP::Key(QStringLiteral("Escape"));
                    break;
                case Ending::CloseBox:
                    DP::Key(QStringLiteral("alt+F4"));
                    break;
                }
                DP::Settle(100);
            },
            QStringLiteral("No"));
        EXPECT_FALSE(window.isVisible()) << NameOf(ending).toStdString() << " left the window up";
        return boxes;
    }

    // Opens each drop-down of the window (of each page of its tabs) and cancels it, the ways of
    // cancelling taken in turn; what went wrong.
    static QStringList CancelEachDropDown(QWidget &window)
    {
        static constexpr Probe::Closing cancels[] = {Probe::Closing::Escape, Probe::Closing::Tab,
                                                     Probe::Closing::ClickElsewhere};
        QStringList faults;
        int turn = 0;
        const auto page = [&](const QString &where) {
            for (QWidget *w : window.findChildren<QWidget *>()) {
                if (w->window() != &window || !w->isVisible() || !w->isEnabled() ||
                    DialogWalk::IsPartOfAnother(w))
                    continue;
                const Probe::Closing cancel = cancels[turn % 3];
                QStringList found;
                if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->count() > 0)
                    found = Probe::Use(combo, Probe::Opening::Click, cancel);
                else if (auto *picker = qobject_cast<CDatePickerCtrl *>(w);
                         picker && picker->Button()->isEnabled())
                    found = Probe::Use(picker, Probe::Opening::Click, cancel);
                else
                    continue;
                ++turn;
                for (const QString &fault : found)
                    faults << QStringLiteral("%1 > %2: %3").arg(where, DialogWalk::NameOf(w, window), fault);
            }
        };
        QTabWidget *tabs = window.findChild<QTabWidget *>();
        if (!tabs || tabs->window() != &window) {
            page(window.windowTitle());
            return faults;
        }
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            DP::Settle(50);
            page(window.windowTitle() + QStringLiteral(" > ") + DialogWalk::Plain(tabs->tabText(i)));
        }
        tabs->setCurrentIndex(0);
        return faults;
    }

    // An entry of the view of this kind that is no occurrence of a series (the one of that
    // subject, when one is named), opened with a double click.
    void OpenEntry(int viewCommand, int kind, const QString &subject = {})
    {
        ASSERT_TRUE(Window()->RunCommand(viewCommand));
        DP::Settle(100);
        CCalendarViewCtrl *view = Active() ? Active()->GetViewCtrl() : nullptr;
        ASSERT_NE(view, nullptr);
        for (int i = 0; i < view->GetEntryCount(); ++i) {
            const CDisplayItem *entry = view->GetEntry(i);
            const QRect r = view->GetEntryRect(i);
            if (!entry || entry->GetKind() != kind || entry->HasFlag(CDisplayItem::FlagRecurring) ||
                r.isEmpty() || (!subject.isEmpty() && entry->GetSubject() != subject))
                continue;
            DP::Click(dynamic_cast<QWidget *>(view->GetHost()), r.center(), 1, true);
            return;
        }
        ADD_FAILURE() << "no entry of kind " << kind << " to open";
    }
};

// Each editor and dialog of an item, opened by its command, its button or a double click:
// closed each way untouched, it asks nothing and stores nothing; the first time its drop-downs
// are opened and cancelled before.
TEST_F(UntouchedEditorDesktopTest, AnEditorClosedUntouchedAsksNothing)
{
    struct Case
    {
        const char *what;
        std::function<void()> open;   // opens the window (returns once it closed)
        const char *button = nullptr; // a button of the window opened that opens the one tested
    };
    const Case cases[] = {
        {"New Event", [this] { Window()->RunCommand(ShellCmd::NewEventDefault); }},
        {"an event", [this] { OpenEntry(ShellCmd::ViewDay, CDisplayItem::KindEvent); }},
        {"New Task", [this] { Window()->RunCommand(ShellCmd::NewTask); }},
        {"a task", [this] { OpenEntry(ShellCmd::ViewTasks, CDisplayItem::KindTask); }},
        {"Event Recurrence", [this] { Window()->RunCommand(ShellCmd::NewEventDefault); }, "Recurrence..."},
        {"Task Recurrence", [this] { Window()->RunCommand(ShellCmd::NewTask); }, "Recurrence..."},
        {"Categories", [this] { Window()->RunCommand(ShellCmd::NewEventDefault); }, "Categories..."},
        {"Properties",
         [this] {
             ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
             CCalendarViewCtrl *view = Active()->GetViewCtrl();
             for (int i = 0; i < view->GetEntryCount(); ++i)
                 if (!view->GetEntryRect(i).isEmpty()) {
                     DP::Click(dynamic_cast<QWidget *>(view->GetHost()), view->GetEntryRect(i).center());
                     break;
                 }
             Window()->RunCommand(ShellCmd::ItemProperties);
         }},
        {"Options", [this] { Window()->RunCommand(ShellCmd::Options); }},
        {"Edit Item Type", [this] { Window()->RunCommand(ShellCmd::Options); }, "Edit..."},
        {"Go To Date", [this] { Window()->RunCommand(ShellCmd::GoToDate); }},
    };
    const QStringList before = Stored();
    // The window tested, ended one way; the first way after its drop-downs were cancelled.
    const auto test = [&](QWidget &window, Ending ending) {
        SCOPED_TRACE("ended by " + NameOf(ending).toStdString());
        if (ending == Ending::Cancel) {
            const QStringList faults = CancelEachDropDown(window);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(End(window, ending).join(QStringLiteral(" | ")).toStdString(), "");
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.button) {
            for (const Ending ending : kEndings) {
                UseChoicesOf(ending);
                EXPECT_EQ(DP::WhenModal(c.open,
                                        [&](QWidget &window) {
                                            test(window, ending);
                                            return false;
                                        }),
                          1);
            }
            continue;
        }
        // Opened from a button of another window, each way in turn; that window is then
        // cancelled untouched as well.
        const int seen = DP::WhenModal(c.open, [&](QWidget &window) {
            const QString text = QString::fromLatin1(c.button);
            if (QTabWidget *tabs = window.findChild<QTabWidget *>())
                for (int i = 0; i < tabs->count() && !DP::Button(window, text); ++i)
                    tabs->setCurrentIndex(i);
            for (const Ending ending : kEndings) {
                UseChoicesOf(ending);
                QAbstractButton *button = DP::Button(window, text);
                EXPECT_NE(button, nullptr);
                EXPECT_EQ(DP::WhenModal([&] { DP::Click(button); },
                                        [&](QWidget &opened) {
                                            test(opened, ending);
                                            return false;
                                        }),
                          1);
            }
            EXPECT_EQ(End(window, Ending::Cancel).join(QStringLiteral(" | ")).toStdString(), "")
                << "the window under it asks";
            return false;
        });
        EXPECT_EQ(seen, 1);
    }
    EXPECT_EQ(Stored(), before);
}

// An event and a task whose notes were pasted until the field was full and saved: opened again
// and closed untouched, again and again, they ask nothing (the closing line break the file keeps
// after the notes is no change).
TEST_F(UntouchedEditorDesktopTest, AnItemWithItsNotesFullAsksNothing)
{
    QString lines;
    for (int line = 0; lines.size() < 40000; ++line)
        lines += QStringLiteral("Line %1 of the notes, café and \U0001F600.\n").arg(line);
    struct Case
    {
        const char *what;
        int newCommand;
        int viewCommand;
        int kind;
    };
    const Case cases[] = {
        {"event", ShellCmd::NewEventDefault, ShellCmd::ViewDay, CDisplayItem::KindEvent},
        {"task", ShellCmd::NewTask, ShellCmd::ViewTasks, CDisplayItem::KindTask},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString subject = QStringLiteral("Full notes of a %1").arg(QLatin1String(c.what));
        InDialog(c.newCommand, [&](QWidget &editor) {
            DP::Click(Field<QWidget>(editor, "subject"));
            DP::Type(subject);
            DP::Click(Field<QWidget>(editor, "notes"));
            DP::Paste(lines);
            EXPECT_EQ(
                FieldTyping::Press(editor, QStringLiteral("OK")).join(QStringLiteral(" | ")).toStdString(),
                "");
        });
        ASSERT_TRUE(Window()->RunCommand(c.viewCommand));
        Window()->RefreshViews(true, true);
        const QStringList before = Stored();
        for (const Ending ending : kEndings) {
            SCOPED_TRACE(NameOf(ending).toStdString());
            UseChoicesOf(ending);
            const int seen = DP::WhenModal(
                [&] { OpenEntry(c.viewCommand, c.kind, subject); },
                [&](QWidget &editor) {
                    EXPECT_EQ(End(editor, ending).join(QStringLiteral(" | ")).toStdString(), "");
                    return false;
                });
            EXPECT_EQ(seen, 1);
        }
        EXPECT_EQ(Stored(), before);
    }
}

} // namespace
