// Items made and changed from the main window: saves from the editors show in the open view at
// once, new items take the default item type and reminder of the options, and the filter
// commands narrow the open view.
#include "MainWndFixture.h"

#include "containers/mainbase/MainBasePointers.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/AppSettings.h"
#include "editing/base/NotesEdit.h"
#include "editing/event/EditEventDlg.h"
#include "editing/task/EditTaskDlg.h"
#include "core/items/DisplayItem.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/bars/ItemsStatusBar.h"
#include "toolkit/navigator/DateNavigatorWnd.h"
#include "views/base/CalendarViewCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <algorithm>
#include <map>

namespace {

class MainWndItemsTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        m_settingsBefore = ProgramSettings();
        CEventItem dentist;
        dentist.SetSubject(QStringLiteral("Dentist"));
        dentist.SetStart(CDateTime(2026, 12, 15, 9, 0));
        dentist.SetDuration(CDateSpan(0, 1, 0, 0));
        ASSERT_EQ(m_doc.StoreEvent(dentist, true), S_OK);
    }
    void TearDown() override
    {
        ProgramSettings() = m_settingsBefore;
        MainWndFixture::TearDown();
    }

    static void TypeSubjectAndSave(QDialog &dialog, const QString &subject)
    {
        auto *field = dialog.findChild<CNotesEdit *>(QStringLiteral("subject"));
        ASSERT_NE(field, nullptr);
        field->setPlainText(subject);
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }
    QStringList Subjects() const
    {
        QStringList subjects;
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        for (int i = 0; view && i < view->GetEntryCount(); ++i)
            subjects << view->GetEntry(i)->GetSubject();
        return subjects;
    }
    int StoredCount(int kind)
    {
        int count = 0;
        EXPECT_EQ(m_doc.CountItemsOfKind(kind, count), S_OK);
        return count;
    }

    AppSettings m_settingsBefore;
};

TEST_F(MainWndItemsTest, SavesFromTheEditorsShowInTheOpenViewAtOnce)
{
    OpenWindow();
    // A new event in the Month view.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    Active()->GoToDate(1, m_today);
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::NewEventDefault); },
                                          [](CEditEventDlg &d) { TypeSubjectAndSave(d, QStringLiteral("Concert")); }));
    EXPECT_EQ(StoredCount(1), 2);
    EXPECT_TRUE(Subjects().contains(QStringLiteral("Concert"))) << Subjects().join(", ").toStdString();

    // An event changed in the Event List: the list shows the new subject, and the count stands.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    CCalendarViewCtrl *list = Active()->GetViewCtrl();
    ASSERT_NE(list, nullptr);
    const CDisplayItem *dentist = nullptr;
    for (int i = 0; i < list->GetEntryCount(); ++i)
        if (list->GetEntry(i)->GetSubject() == QStringLiteral("Dentist"))
            dentist = list->GetEntry(i);
    ASSERT_NE(dentist, nullptr);
    const int listed = list->GetEntryCount();
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Active()->OpenItem(*dentist); },
                                          [](CEditEventDlg &d) { TypeSubjectAndSave(d, QStringLiteral("Dentist at 3")); }));
    EXPECT_TRUE(Subjects().contains(QStringLiteral("Dentist at 3")));
    EXPECT_FALSE(Subjects().contains(QStringLiteral("Dentist")));
    EXPECT_EQ(list->GetEntryCount(), listed);

    // A new task in the Tasks view, and the item count that follows it.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
    ASSERT_TRUE(WithDialog<CEditTaskDlg>([&] { Window()->RunCommand(ShellCmd::NewTask); },
                                         [](CEditTaskDlg &d) { TypeSubjectAndSave(d, QStringLiteral("Buy stamps")); }));
    EXPECT_EQ(StoredCount(2), 1);
    EXPECT_TRUE(Subjects().contains(QStringLiteral("Buy stamps")));
    EXPECT_EQ(Window()->StatusBar()->CountPane()->text(), QStringLiteral("1 item"));
}

// The Date Navigator beside the view marks the day of an event saved from the editor at once,
// and lets go of it when the event is deleted, without another view being chosen first.
TEST_F(MainWndItemsTest, TheDateNavigatorMarksTheDaysOfASaveAtOnce)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    const auto busy = [](int day) { return NavigatorMarks(CDateTime(2026, 12, day)); };
    ASSERT_FALSE(busy(m_today.GetDay()));
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::NewEventDefault); },
                                          [](CEditEventDlg &d) { TypeSubjectAndSave(d, QStringLiteral("Concert")); }));
    ASSERT_TRUE(Subjects().contains(QStringLiteral("Concert")));
    EXPECT_TRUE(busy(m_today.GetDay()));

    // Deleted, also when the record stays with its deleted mark, the day is free again.
    std::uint32_t id = 0;
    CCalendarViewCtrl *view = Active()->GetViewCtrl();
    for (int i = 0; i < view->GetEntryCount(); ++i)
        if (view->GetEntry(i)->GetSubject() == QStringLiteral("Concert"))
            id = view->GetEntry(i)->GetItemRef();
    ASSERT_NE(id, 0u);
    ASSERT_EQ(m_doc.DeleteEvent(id, true, true), S_OK);
    EXPECT_FALSE(busy(m_today.GetDay()));
}

// Through views switched one after another (from one without the Date Navigator, to one with it
// and back), a save and a delete, the navigator's busy days are those a fresh walk over the file
// marks for the same months.
TEST_F(MainWndItemsTest, TheDateNavigatorsBusyDaysMatchAFreshWalkAcrossViewSwitches)
{
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 150; ++i) {
        CEventItem event;
        event.SetSubject(QStringLiteral("Item %1").arg(i));
        event.SetStart(CDateTime(2026, 11, 1, 0, 0, 0) + CDateSpan(double((i * 5) % 120)) + CDateSpan(0, 8 + i % 10, 0, 0));
        event.SetDuration(i % 7 == 0 ? CDateSpan(1.5) : CDateSpan(0, 1, 0, 0));
        event.SetItemType(i % m_doc.GetItemTypes().GetTypeCount());
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
        ids.push_back(event.GetRecordId());
    }
    OpenWindow();
    CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator();
    ASSERT_NE(navigator, nullptr);
    // Each shown day's items and occurrences, in order.
    const auto marksOf = [](const CBusyDaysNavigator &engine) {
        std::map<int, std::vector<std::pair<std::uint32_t, double>>> marks;
        for (int i = 0; i < engine.GetMonthCount(); ++i) {
            const CDateTime first = engine.GetMonth(i).firstOfMonth;
            for (int d = 1; d <= CDateTime::DaysInMonth(first.GetYear(), first.GetMonth()); ++d) {
                const CDateTime day(first.GetYear(), first.GetMonth(), d);
                auto &entries = marks[day.GetYear() * 10000 + day.GetMonth() * 100 + d];
                for (const CNavigatorDayEntry &e : engine.GetCell(engine.DateToCell(day))->entries)
                    entries.emplace_back(e.recordId, e.occurrence.Value());
            }
        }
        return marks;
    };
    const auto freshWalk = [&] {
        const CBusyDaysNavigator &shown = navigator->Engine();
        CDateNavigatorWnd walk;
        walk.SetDataFile(&m_doc.GetDataFile());
        walk.Engine().SetGridSize(1, shown.GetMonthCount());
        walk.SetSelection(shown.GetFirstShownDate(), 1, 1);
        walk.SetFilter(shown.GetFilter());
        walk.resize(walk.GetPreferredWidth(), walk.GetPreferredHeight());
        walk.show();
        walk.RebuildBusyDays();
        EXPECT_EQ(walk.Engine().GetFirstShownDate(), shown.GetFirstShownDate());
        return marksOf(walk.Engine());
    };
    struct Step
    {
        int command;
        bool navigatorShown;
    };
    const Step steps[] = {{ShellCmd::ViewTasks, false}, {ShellCmd::ViewDay, true},   {ShellCmd::ViewWeek, true},
                          {ShellCmd::ViewYear, false},  {ShellCmd::ViewMonth, true}, {ShellCmd::ViewEventList, false},
                          {ShellCmd::ViewDay, true}};
    for (const Step &step : steps) {
        ASSERT_TRUE(Window()->RunCommand(step.command)) << step.command;
        QApplication::processEvents();
        ASSERT_EQ(navigator->isVisible(), step.navigatorShown) << step.command;
        if (!step.navigatorShown)
            continue;
        ASSERT_GT(navigator->Engine().GetMonthCount(), 0);
        const auto marks = marksOf(navigator->Engine());
        EXPECT_EQ(marks, freshWalk()) << step.command;
        EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [](const auto &day) { return !day.second.empty(); }));
    }

    // A save moves an item into another day, a delete frees one; then the views are visited again.
    CEventItem moved(ids[10]);
    ASSERT_EQ(m_doc.LoadEvent(moved), S_OK);
    moved.SetStart(CDateTime(2026, 12, 30, 9, 0, 0));
    ASSERT_EQ(m_doc.StoreEvent(moved, true), S_OK);
    ASSERT_EQ(m_doc.DeleteEvent(ids[20], false, true), S_OK);
    EXPECT_EQ(marksOf(navigator->Engine()), freshWalk());
    for (int command : {ShellCmd::ViewTasks, ShellCmd::ViewWeek, ShellCmd::ViewMonth}) {
        ASSERT_TRUE(Window()->RunCommand(command));
        QApplication::processEvents();
    }
    EXPECT_EQ(marksOf(navigator->Engine()), freshWalk());
}

// Every way of making a new item from the main window opens it with the calendar's default item
// type, and with a reminder unless the options say new items come without one.
TEST_F(MainWndItemsTest, NewItemsTakeTheDefaultTypeAndReminder)
{
    OpenWindow();
    CItemTypeList &types = m_doc.GetItemTypes();
    const QString eventType = types.GetType(types.GetDefaultEventType())->GetName();
    const QString taskType = types.GetType(types.GetDefaultTaskType())->GetName();
    struct Case
    {
        const char *name;
        int view;
        int command; // 0: a double click in the view's first cell
        bool task;
    };
    const Case cases[] = {
        {"toolbar New Event in Month", ShellCmd::ViewMonth, ShellCmd::NewEventDefault, false},
        {"toolbar New Event in Day", ShellCmd::ViewDay, ShellCmd::NewEventDefault, false},
        {"double click in Week", ShellCmd::ViewWeek, 0, false},
        {"double click in Month", ShellCmd::ViewMonth, 0, false},
        {"New Task in Tasks", ShellCmd::ViewTasks, ShellCmd::NewTask, true},
        {"New Task in Month", ShellCmd::ViewMonth, ShellCmd::NewTask, true},
    };
    for (const bool withoutReminder : {false, true}) {
        ProgramSettings().newItemsWithoutReminder = withoutReminder ? 1 : 0;
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("NNF"), withoutReminder ? 1 : 0);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withoutReminder ? ", no notify" : ", notify"));
            ASSERT_TRUE(Window()->RunCommand(c.view));
            auto open = [&] {
                if (c.command != 0) {
                    Window()->RunCommand(c.command);
                    return;
                }
                CCalendarViewCtrl *view = Active()->GetViewCtrl();
                view->OnDoubleClick(view->GetCellRect(0, 0).center());
            };
            QString type, title, debugType;
            bool notify = !withoutReminder;
            auto look = [&](QDialog &d) {
                type = d.findChild<QComboBox *>(QStringLiteral("type"))->currentText();
                if (auto *event = dynamic_cast<CEditEventDlg *>(&d))
                    debugType = event->GetModel().GetEvent().GetItemTypeName() + QStringLiteral("/") +
                                QString::number(event->GetModel().GetEvent().GetItemTypeIndex());
                notify = d.findChild<QCheckBox *>(QStringLiteral("notify"))->isChecked();
                title = d.windowTitle();
            };
            const bool opened = c.task ? WithDialog<CEditTaskDlg>(open, look) : WithDialog<CEditEventDlg>(open, look);
            ASSERT_TRUE(opened);
            EXPECT_EQ(type, c.task ? taskType : eventType) << debugType.toStdString();
            EXPECT_EQ(notify, !withoutReminder);
            EXPECT_FALSE(title.contains(QStringLiteral("undefined"))) << title.toStdString();
        }
    }
}

// New Event from the toolbar in the views without a time of their own (no cell chosen, or a
// list) begins at the next half hour of today, the Tasks view's too, with the default length.
TEST_F(MainWndItemsTest, NewEventWithoutAChosenTimeBeginsAtTheNextHalfHour)
{
    const CDateTime now(2026, 12, 12, 10, 10, 0);
    SetNowProvider([now] { return now; });
    UpdateToday();
    ProgramSettings().defaultDurationMinutes = 30;
    OpenWindow();
    for (const int view : {ShellCmd::ViewEventList, ShellCmd::ViewTasks}) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(Window()->RunCommand(view));
        CDateTime start;
        double minutes = 0;
        ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::NewEventDefault); },
                                              [&](CEditEventDlg &d) {
                                                  start = d.GetModel().GetEvent().GetStart();
                                                  minutes =
                                                      d.GetModel().GetEvent().GetDuration().GetTotalMinutes();
                                              }));
        EXPECT_EQ(start, CDateTime(2026, 12, 12, 10, 30, 0));
        EXPECT_NEAR(minutes, 30.0, 1e-6);
    }
}

} // namespace
