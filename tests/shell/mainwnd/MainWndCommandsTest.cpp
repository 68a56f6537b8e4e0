// The main window's commands as a person reaches them: the filters, the search bar, the states
// of the bars after a pane changes, New Task in the tray menu, a read-only file, Enter in a
// subject, full screen and the About box.
#include "MainWndFixture.h"

#include "containers/lists/SearchContainer.h"
#include "containers/mainbase/MainBasePointers.h"
#include "containers/preview/PreviewPane.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/Category.h"
#include "core/lists/MasterList.h"
#include "editing/base/NotesEdit.h"
#include "editing/event/EditEventDlg.h"
#include "editing/filters/FilterListDlg.h"
#include "editing/task/EditTaskDlg.h"
#include "shell/app/AboutDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "views/base/ViewPorts.h"
#include "toolkit/bars/CaptionBar.h"
#include "toolkit/bars/FindBar.h"
#include "toolkit/bars/ItemsStatusBar.h"
#include "toolkit/bars/ToolBarEx.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/menus/MenuEx.h"
#include "toolkit/navigator/DateNavigatorBar.h"
#include "toolkit/navigator/DateNavigatorWnd.h"
#include "containers/mainbase/MainBaseWnd.h"
#include "views/base/CalendarViewCtrl.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class MainWndCommandsTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        CItemTypeList &types = m_doc.GetItemTypes();
        ASSERT_GE(types.GetTypeCount(), 2);
        m_typeA = types.GetType(0)->GetName();
        m_typeB = types.GetType(1)->GetName();
        CMasterList &master = m_doc.GetMasterList();
        if (master.GetCount() == 0) {
            ASSERT_TRUE(master.Add(CCategory(QStringLiteral("Projects"))));
        }
        ASSERT_GT(master.GetCount(), 0);
        m_category = master.GetAt(0)->GetName();
        AddEvent("Dentist", 0, CDateTime(2026, 12, 15, 9, 0), QString());
        AddEvent("Board meeting", 1, CDateTime(2026, 12, 16, 14, 0), m_category);
    }
    void AddEvent(const char *subject, int type, const CDateTime &start, const QString &categories)
    {
        CEventItem event;
        event.SetSubject(QString::fromUtf8(subject));
        event.SetStart(start);
        event.SetDuration(CDateSpan(0, 1, 0, 0));
        event.SetItemType(type);
        event.SetCategories(categories);
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    }
    QStringList Subjects() const
    {
        QStringList subjects;
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        for (int i = 0; view && i < view->GetEntryCount(); ++i)
            subjects << view->GetEntry(i)->GetSubject();
        subjects.sort();
        return subjects;
    }
    static void Press(QWidget *target, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    void Activate()
    {
        QApplication::setActiveWindow(Window());
        QApplication::processEvents();
    }

    QString m_typeA, m_typeB, m_category;
};

// The filter entries narrow the open view by item type, category and saved filter, Show ALL
// brings every item back, and the info bar's filter button names the filter.
TEST_F(MainWndCommandsTest, FiltersNarrowTheOpenView)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    Active()->GoToDate(1, m_today);
    CMenuEx *view = Window()->TopMenu(QStringLiteral("&View"));
    Window()->PrepareMenu(view);
    for (int id : {ShellCmd::FilterTypeFirst, ShellCmd::FilterTypeFirst + 1, ShellCmd::FilterCategoryFirst,
                   ShellCmd::ShowAll, ShellCmd::DefineFilters, ShellCmd::CustomizeView, ShellCmd::GoToToday})
        EXPECT_TRUE(Window()->CommandState(id).enabled) << id;
    EXPECT_TRUE(Window()->InfoBar()->FilterButton()->isEnabled());
    const QStringList both = {QStringLiteral("Board meeting"), QStringLiteral("Dentist")};
    EXPECT_EQ(Subjects(), both);

    struct Case
    {
        int command;
        QStringList shown;
    };
    const Case cases[] = {
        {ShellCmd::FilterTypeFirst, {QStringLiteral("Dentist")}},
        {ShellCmd::FilterTypeFirst + 1, {QStringLiteral("Board meeting")}},
        {ShellCmd::FilterCategoryFirst, {QStringLiteral("Board meeting")}},
        {ShellCmd::ShowAll, both},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(Window()->RunCommand(c.command));
        EXPECT_EQ(Subjects(), c.shown);
    }
    // The checked entry and the button text follow the filter.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::FilterTypeFirst + 1));
    Window()->PrepareMenu(view);
    EXPECT_TRUE(Window()->CommandState(ShellCmd::FilterTypeFirst + 1).checked);
    EXPECT_FALSE(Window()->CommandState(ShellCmd::FilterTypeFirst).checked);
    EXPECT_TRUE(Window()->InfoBar()->FilterButton()->text().contains(m_typeB))
        << Window()->InfoBar()->FilterButton()->text().toStdString();

    // Define Filters opens its dialog over the open file.
    EXPECT_TRUE(WithDialog<CFilterListDlg>([&] { Window()->RunCommand(ShellCmd::DefineFilters); },
                                           [](CFilterListDlg &) {}));
    EXPECT_EQ(Subjects(), QStringList({QStringLiteral("Board meeting")})); // the filter stands
}

// Search: the text field has the focus, Enter searches, Close goes back to the view before.
TEST_F(MainWndCommandsTest, TheSearchBarSearchesOnEnterAndClosesBack)
{
    OpenWindow();
    Activate();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Find));
    QApplication::processEvents();
    auto *search = dynamic_cast<CSearchContainer *>(Active());
    ASSERT_NE(search, nullptr);
    CFindBar *bar = search->findChild<CFindBar *>(QStringLiteral("findBar"));
    ASSERT_NE(bar, nullptr);
    QLineEdit *text = bar->SearchCombo()->lineEdit();
    EXPECT_TRUE(QApplication::focusWidget() == text || QApplication::focusWidget() == bar->SearchCombo());

    text->setText(QStringLiteral("dentist"));
    Press(text, Qt::Key_Return);
    EXPECT_EQ(Subjects(), QStringList({QStringLiteral("Dentist")}));

    // The found item in the details pane, then Close: back to the Week view.
    CCalendarViewCtrl *list = search->GetViewCtrl();
    list->OnKeyDown(Qt::Key_Down, 0);
    bar->CloseButton()->click();
    EXPECT_EQ(Window()->CentralArea().ActiveViewKind(), 3);

    // Searching again starts empty, with nothing of the last search in the bar or the details
    // pane.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Find));
    EXPECT_TRUE(Subjects().isEmpty());
    EXPECT_TRUE(text->text().isEmpty()) << text->text().toStdString();
    CPreviewPane *pane = CMainBasePointers::PreviewPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->IsShowingItem());
}

// Find again while the results show, with the focus in the list: the search text takes the
// focus back and the results stay.
TEST_F(MainWndCommandsTest, FindInTheSearchViewGoesBackToTheSearchText)
{
    OpenWindow();
    Activate();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Find));
    auto *search = dynamic_cast<CSearchContainer *>(Active());
    ASSERT_NE(search, nullptr);
    CFindBar *bar = search->findChild<CFindBar *>(QStringLiteral("findBar"));
    ASSERT_NE(bar, nullptr);
    QLineEdit *text = bar->SearchCombo()->lineEdit();
    text->setText(QStringLiteral("dentist"));
    Press(text, Qt::Key_Return);
    ASSERT_EQ(Subjects(), QStringList({QStringLiteral("Dentist")}));
    search->GetViewCtrl()->GetHost()->TakeFocus();
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), text);

    // Ctrl+F, through the route from the focused list.
    ASSERT_TRUE(CCommandTable::Instance().Router().Execute(ShellCmd::Find));
    QApplication::processEvents();
    EXPECT_TRUE(QApplication::focusWidget() == text || QApplication::focusWidget() == bar->SearchCombo());
    EXPECT_EQ(Window()->CentralArea().ActiveViewKind(), 8);
    EXPECT_EQ(Subjects(), QStringList({QStringLiteral("Dentist")}));
}

// A pane switched on or off, or the focus moving to a pane, leaves the view's commands enabled.
TEST_F(MainWndCommandsTest, CommandStatesFollowThePanesAndTheFocus)
{
    OpenWindow();
    Activate();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::NavigatorBar)); // F4
        QApplication::processEvents();
        if (CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator(); navigator && navigator->isVisible())
            navigator->setFocus();
        QApplication::processEvents();
        CCommandTable::Instance().Router().UpdateBars();
        EXPECT_TRUE(Window()->ToolBar()->Button(ShellCmd::NewTask)->isEnabled());
        for (int id : {ShellCmd::Previous, ShellCmd::GoToToday, ShellCmd::Next})
            EXPECT_TRUE(Window()->InfoBar()->ViewToolbar()->Button(id)->isEnabled()) << id;
    }
}

// F4 hides or shows the Date Navigator for the view shown; each view keeps its own choice, also
// in the next main window after a restart.
TEST_F(MainWndCommandsTest, TheDateNavigatorKeepsItsStatePerViewAcrossARestart)
{
    const auto barShown = [this] { return Area()->MainBase()->Bar()->isVisible(); };
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    ASSERT_TRUE(barShown());
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::NavigatorBar));
    ASSERT_FALSE(barShown());
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    EXPECT_TRUE(barShown());
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    EXPECT_FALSE(barShown());
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    EXPECT_TRUE(barShown());

    Window()->SaveLayout();
    delete Window();
    m_frame.reset();
    OpenWindow();
    for (const auto &[view, shown] : {std::pair{ShellCmd::ViewWeek, false}, std::pair{ShellCmd::ViewMonth, true},
                                      std::pair{ShellCmd::ViewWeek, false}, std::pair{ShellCmd::ViewDay, true}}) {
        ASSERT_TRUE(Window()->RunCommand(view));
        EXPECT_EQ(barShown(), shown) << view;
    }
    // And back on for the week, which the next start keeps as well.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::NavigatorBar));
    delete Window();
    m_frame.reset();
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    EXPECT_TRUE(barShown());
}

// The start view shows the Date Navigator as it was left, though the window is laid out before
// it has its size (as under a window manager, which sizes it afterwards): a bar without room at
// that moment comes back once the window has the room, the view's choice standing.
TEST_F(MainWndCommandsTest, TheStartViewShowsItsDateNavigatorOnceTheWindowHasItsSize)
{
    const auto barShown = [this] { return Area()->MainBase()->Bar()->isVisible(); };
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    ASSERT_TRUE(barShown());
    Window()->SaveLayout();
    delete Window();
    m_frame.reset();

    m_frame = std::make_unique<CMainFrame>(m_doc);
    m_frame->Create();
    m_frame->Restore();
    ASSERT_NE(Window(), nullptr);
    ASSERT_EQ(Window()->CentralArea().ActiveViewKind(), 3);
    Window()->resize(1280, 800);
    Window()->show();
    QApplication::processEvents();
    EXPECT_TRUE(barShown());
    EXPECT_EQ(GetProfileInt(QStringLiteral("Week"), QStringLiteral("SSP"), 0), 1);
    // The count pane adds the TaskPad's tasks as soon as the TaskPad shows.
    EXPECT_TRUE(Window()->StatusBar()->CountPane()->text().contains(QLatin1Char('(')))
        << Window()->StatusBar()->CountPane()->text().toStdString();
}

// The tray menu's New Task opens a task of the default task type, and the saved task shows.
TEST_F(MainWndCommandsTest, TheTrayMenuMakesANewTask)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
    m_frame->PrepareTrayMenu();
    ASSERT_TRUE(m_frame->CommandState(ShellCmd::NewTask).enabled);
    CItemTypeList &types = m_doc.GetItemTypes();
    QString type;
    ASSERT_TRUE(WithDialog<CEditTaskDlg>([&] { m_frame->RunCommand(ShellCmd::NewTask); },
                                         [&](CEditTaskDlg &d) {
                                             type = d.findChild<QComboBox *>(QStringLiteral("type"))->currentText();
                                             d.findChild<CNotesEdit *>(QStringLiteral("subject"))
                                                 ->setPlainText(QStringLiteral("Renew passport"));
                                             d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                                         }));
    EXPECT_EQ(type, types.GetType(types.GetDefaultTaskType())->GetName());
    EXPECT_TRUE(Subjects().contains(QStringLiteral("Renew passport")));
}

// On a read-only file nothing offers to make an item that could not be saved.
TEST_F(MainWndCommandsTest, AReadOnlyFileOffersNoNewItems)
{
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false, true), S_OK);
    ASSERT_TRUE(m_doc.IsReadOnly());
    OpenWindow();
    for (int view : {ShellCmd::ViewDay, ShellCmd::ViewMonth, ShellCmd::ViewTasks, ShellCmd::ViewEventList}) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(Window()->RunCommand(view));
        CCommandTable::Instance().Router().UpdateBars();
        for (int id : {ShellCmd::NewEventDefault, ShellCmd::NewEventFirst, ShellCmd::NewTask, ShellCmd::DefineFilters})
            EXPECT_FALSE(Window()->CommandState(id).enabled) << id;
        EXPECT_FALSE(Window()->ToolBar()->Button(ShellCmd::NewEventDefault)->isEnabled());
        EXPECT_FALSE(Window()->ToolBar()->Button(ShellCmd::NewTask)->isEnabled());
        EXPECT_TRUE(Window()->CommandState(ShellCmd::FilterTypeFirst).enabled); // reading still filters
    }
    EXPECT_FALSE(m_frame->CommandState(ShellCmd::NewTask).enabled);
}

// Enter in the subject saves the event as OK does; the subject stays one line.
TEST_F(MainWndCommandsTest, EnterInTheSubjectPressesOk)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    Active()->GoToDate(1, m_today);
    bool closed = false;
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::NewEventDefault); },
                                          [&](CEditEventDlg &d) {
                                              auto *subject = d.findChild<CNotesEdit *>(QStringLiteral("subject"));
                                              subject->setFocus();
                                              subject->setPlainText(QStringLiteral("Choir"));
                                              subject->moveCursor(QTextCursor::End);
                                              Press(subject, Qt::Key_Return);
                                              QApplication::processEvents();
                                              closed = !d.isVisible();
                                          }));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Subjects().contains(QStringLiteral("Choir"))) << Subjects().join(", ").toStdString();
}

// Full screen on and off gives the toolbar back its own large images.
TEST_F(MainWndCommandsTest, FullScreenLeavesTheToolbarImagesAlone)
{
    OpenWindow();
    auto sizes = [&] { return Window()->ToolBar()->Button(ShellCmd::ViewMonth)->icon().availableSizes(); };
    const QList<QSize> before = sizes();
    ASSERT_FALSE(before.isEmpty());
    Window()->SetFullScreen(true);
    Window()->SetFullScreen(false);
    EXPECT_EQ(sizes(), before);
    EXPECT_EQ(Window()->ToolBar()->Button(ShellCmd::ViewDay)->icon().availableSizes(), before);
}

// The About box states the program's one version, the build's, and its web link sends the same
// version (with the release mark the web site's addresses carry).
TEST_F(MainWndCommandsTest, AboutStatesTheBuildVersion)
{
    CAboutDlg about;
    EXPECT_EQ(about.findChild<QLabel *>(QStringLiteral("version"))->text(), QStringLiteral("Version " TESSIVO_VERSION));
    const QString link = CAboutDlg::LinkAddress();
    const qsizetype at = link.indexOf(QStringLiteral("version="));
    ASSERT_GE(at, 0) << link.toStdString();
    EXPECT_EQ(link.mid(at + 8), QStringLiteral(TESSIVO_VERSION "r")) << link.toStdString();
}

} // namespace
