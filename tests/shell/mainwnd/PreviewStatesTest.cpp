// Commands and full screen while the print preview stands in the real main window: the keys reach
// the preview, never the view it hides, and full screen entered or left around the preview gives
// the bars back as the person had them, also at the next start.
#include "MainWndFixture.h"

#include "core/items/EventItem.h"
#include "core/system/AppSettings.h"
#include "output/print/PrintPreviewBar.h"
#include "output/print/PrintPreviewView.h"
#include "shell/mainwnd/PrintPreviewMode.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/bars/ItemsStatusBar.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/menus/MenuBarEx.h"

#include <QClipboard>
#include <QTest>

namespace {

class PreviewStatesTest : public MainWndFixture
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
    CPrintPreviewMode &Mode() const { return Window()->PreviewMode(); }
    // A key as a person presses it: on whatever holds the keyboard in the active main window.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QApplication::setActiveWindow(Window());
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : Window();
        QTest::keyClick(target, Qt::Key(key), modifiers);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    int EventsCalled(const QString &subject)
    {
        int n = 0;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (m_doc.LoadEvent(e) == S_OK && e.GetSubject() == subject)
                ++n;
            return S_OK;
        });
        return n;
    }
    // The Day view of today with the event chosen by a click and the keyboard in the view.
    void SelectDentist()
    {
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
        Active()->GoToDate(1, m_today);
        QApplication::processEvents();
        ASSERT_TRUE(ClickEntry(*Active()->GetViewCtrl(), [](const QString &s) { return s == "Dentist"; }));
        QApplication::setActiveWindow(Window());
        Active()->GetViewCtrl()->GetHost()->TakeFocus();
        QApplication::processEvents();
    }
    struct Bars
    {
        bool menu = false, toolbar = false, info = false, status = false;
        bool operator==(const Bars &) const = default;
    };
    Bars Shown() const
    {
        CMainWnd *w = Window();
        return {w->MenuBar()->isVisibleTo(w),
                w->findChild<QWidget *>(QStringLiteral("reBar"))->isVisibleTo(w),
                w->InfoBar()->isVisibleTo(w), w->StatusBar()->isVisibleTo(w)};
    }
    Bars Stored() const
    {
        const QString common = QStringLiteral("Common");
        return {true, GetProfileInt(common, QStringLiteral("Toolbar"), -1) == 1,
                GetProfileInt(common, QStringLiteral("Infobar"), -1) == 1,
                GetProfileInt(common, QStringLiteral("Statusbar"), -1) == 1};
    }

    AppSettings m_settingsBefore;
};

// Delete (asking first or not) and Cut pressed while the preview shows the Day view's page: the
// event the page shows stays in the calendar, nothing is asked, and the view's commands are grey
// while the preview's own still run.
TEST_F(PreviewStatesTest, DeleteAndCutWhileThePreviewShowsLeaveTheHiddenItemAlone)
{
    CEventItem dentist;
    dentist.SetSubject(QStringLiteral("Dentist"));
    dentist.SetStart(CDateTime(2026, 12, 12, 10, 15));
    dentist.SetDuration(CDateSpan::FromMinutes(30));
    ASSERT_EQ(m_doc.StoreEvent(dentist, true), S_OK);
    OpenWindow();
    m_messages.answer = MessageResult::Yes;
    struct Case
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool ask;
    } cases[] = {
        {"Delete, asking first", Qt::Key_Delete, Qt::NoModifier, true},
        {"Delete, without asking", Qt::Key_Delete, Qt::NoModifier, false},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, true},
    };
    CCommandRouter &router = CCommandTable::Instance().Router();
    // A window a command opens from behind the preview is counted and closed.
    int dialogs = 0;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&dialogs] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ++dialogs;
            modal->close();
        }
    });
    closer.start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSettings().confirmDelete = c.ask ? 1 : 0;
        SelectDentist();
        ASSERT_TRUE(router.Update(ShellCmd::Delete).enabled);
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::PrintPreview));
        QApplication::processEvents();
        ASSERT_TRUE(Mode().IsActive());
        m_messages.shown.clear();

        Press(c.key, c.modifiers);
        EXPECT_EQ(EventsCalled(QStringLiteral("Dentist")), 1);
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
        EXPECT_TRUE(Mode().IsActive());
        for (int id : {ShellCmd::Delete, ShellCmd::Cut, ShellCmd::Copy, ShellCmd::Paste, ShellCmd::OpenItem,
                       ShellCmd::ConvertToTask, ShellCmd::Lock, ShellCmd::GoToDate, ShellCmd::ViewMonth}) {
            EXPECT_FALSE(router.Update(id).enabled) << id;
            EXPECT_FALSE(router.Execute(id)) << id;
        }
        EXPECT_EQ(EventsCalled(QStringLiteral("Dentist")), 1);
        EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
        EXPECT_EQ(dialogs, 0);
        // The preview's own commands still run from the same route.
        EXPECT_TRUE(router.Update(ShellCmd::Print).enabled);
        EXPECT_TRUE(router.Update(CPrintPreviewBar::CmdClose).enabled);

        Press(Qt::Key_Escape);
        ASSERT_FALSE(Mode().IsActive());
        // Back in the view, the same key does what it says on what the person sees.
        EXPECT_TRUE(router.Update(ShellCmd::Delete).enabled);
    }
}

// Full screen switched on or off while the preview shows, in each order: once both are over the
// menu bar, toolbar, information bar and status bar are back, and the layout stored for the next
// start shows them.
TEST_F(PreviewStatesTest, FullScreenAroundThePreviewGivesEveryBarBack)
{
    OpenWindow();
    const Bars before = Shown();
    ASSERT_TRUE(before.menu && before.toolbar && before.info && before.status);
    const auto preview = [this] {
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::PrintPreview));
        QApplication::processEvents();
        ASSERT_TRUE(Mode().IsActive());
    };
    const auto f11 = [this] {
        const bool was = Window()->IsFullScreenOn();
        Press(Qt::Key_F11);
        EXPECT_NE(Window()->IsFullScreenOn(), was) << "F11 did nothing";
    };
    const auto escape = [this] {
        Press(Qt::Key_Escape);
        EXPECT_FALSE(Mode().IsActive());
    };
    struct Case
    {
        const char *name;
        std::vector<std::function<void()>> steps;
    } cases[] = {
        {"preview, F11, Escape, F11", {preview, f11, escape, f11}},
        {"preview, F11, F11, Escape", {preview, f11, f11, escape}},
        {"F11, preview, F11, Escape", {f11, preview, f11, escape}},
        {"F11, preview, Escape, F11", {f11, preview, escape, f11}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &step : c.steps) {
            step();
            // The preview keeps the window to itself whatever full screen does: the small
            // full-screen bar would cover its Print and Setup.
            const QWidget *small = Window()->findChild<QWidget *>(QStringLiteral("fullScreenBar"));
            if (Mode().IsActive()) {
                const Bars during = Shown();
                EXPECT_FALSE(during.menu || during.toolbar || during.info);
                EXPECT_FALSE(small && small->isVisible());
            } else {
                EXPECT_EQ(small && small->isVisible(), Window()->IsFullScreenOn());
            }
        }
        EXPECT_FALSE(Window()->IsFullScreenOn());
        EXPECT_EQ(Shown(), before);
        Window()->SaveLayout();
        EXPECT_EQ(Stored(), before);
    }
    // The next start shows them too.
    m_doc.SetTimerPort(nullptr);
    delete Window();
    m_frame.reset();
    OpenWindow();
    EXPECT_EQ(Shown(), before);
}

} // namespace
