// What the core's reporting asks of the running program: a box shown without an owner of its own
// stands over the main window, and a failure the program cannot go on after ends it.
#include "AppStartFixture.h"
#include "core/system/Messages.h"

namespace {

class AppReportingTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_path = m_dir.filePath(QStringLiteral("calendar.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, QStringLiteral("Home"), QString()), S_OK);
        Start({m_path});
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(m_app->Document().IsOpen());
        m_messages.shown.clear();
    }
    QString m_path;
};

TEST_F(AppReportingTest, AQuestionWithoutOwnerStandsOverTheMainWindow)
{
    ASSERT_TRUE(Window()->isVisible());
    AskQuestion(QStringLiteral("Go on?"));
    ReportError(HresultFromSystem(SystemError::DiskFull));
    ASSERT_EQ(m_messages.shown.size(), 2);
    for (const MessageBoxRequest &box : m_messages.shown)
        EXPECT_EQ(box.owner, Window()) << qPrintable(box.text);

    // From the tray (no main window) a box stands alone.
    Window()->close();
    delete Window();
    m_messages.shown.clear();
    AskQuestion(QStringLiteral("Go on?"));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown[0].owner, nullptr);
}

TEST_F(AppReportingTest, AFailureThatEndsTheProgramClosesTheFileAndTheWindow)
{
    QuitWithCode(0x8004050A);
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown[0].icon, MessageIcon::Error);
    EXPECT_FALSE(m_app->Document().IsOpen());
    EXPECT_EQ(Window(), nullptr);
    // The process does not end as if all went well.
    EXPECT_EQ(m_app->ExitInstance(), 1);
}

} // namespace
