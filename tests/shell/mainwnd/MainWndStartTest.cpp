// The program's start: the start view is the one shown, read from the file once, and no other
// view reads its period before it is shown; also when the file comes from the command line.
#include "MainWndFixture.h"

#include "containers/mainbase/MainBaseWnd.h"
#include "core/items/EventItem.h"
#include "shell/mainwnd/ShellCommands.h"

namespace {

class MainWndStartTest : public MainWndFixture
{
  protected:
    int Reloads(int kind) const
    {
        IMainBaseContainer *container = Area()->MainBase()->Container(kind);
        auto *view = container ? dynamic_cast<CViewContainer *>(container->Widget()) : nullptr;
        return view ? view->GetReloadCount() : -1;
    }
    void ExpectOnlyLoaded(int kind) const
    {
        ASSERT_NE(Active(), nullptr);
        EXPECT_EQ(Active()->GetViewKind(), kind);
        for (int k = 1; k <= 8; ++k)
            EXPECT_EQ(Reloads(k), k == kind ? 1 : 0) << "view " << k;
    }
};

TEST_F(MainWndStartTest, EachStartViewIsLoadedOnceAndNoOther)
{
    CEventItem event;
    event.SetSubject(QStringLiteral("Dentist"));
    event.SetStart(CDateTime(m_today.GetYear(), m_today.GetMonth(), m_today.GetDay(), 9, 0, 0));
    event.SetDuration(CDateSpan(1.0 / 24.0));
    ASSERT_EQ(m_doc.StoreEvent(event, false), S_OK);
    for (const int kind : {4, 1, 3, 5}) {
        SCOPED_TRACE(kind);
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("LView"), kind);
        OpenWindow();
        ExpectOnlyLoaded(kind);
        // Switching loads the view switched to, once.
        ASSERT_TRUE(Window()->RunCommand(kind == 3 ? ShellCmd::ViewMonth : ShellCmd::ViewWeek));
        EXPECT_EQ(Reloads(kind == 3 ? 4 : 3), 1);
        delete Window();
        m_frame.reset();
    }
}

TEST_F(MainWndStartTest, FileFromTheCommandLineOpensInTheStartView)
{
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("LView"), 4);
    m_doc.CloseCalendarFile();
    OpenWindow(); // the window comes first, without a file
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
    Window()->RefreshViews(true, false); // as an open request does
    ExpectOnlyLoaded(4);
    EXPECT_FALSE(InfoTitle().isEmpty());
}

} // namespace
