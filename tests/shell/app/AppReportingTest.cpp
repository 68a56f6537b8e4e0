// What the core's reporting asks of the running program: a box shown without an owner of its own
// stands over the main window, and a failure the program cannot go on after ends it.
#include "AppStartFixture.h"
#include "core/system/Messages.h"
#include "shell/app/MessageBoxPort.h"
#include "shell/app/ProgramHelp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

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
    EXPECT_EQ(m_app->ExitCode(), 0);
    QuitWithCode(0x8004050A);
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown[0].icon, MessageIcon::Error);
    EXPECT_FALSE(m_app->Document().IsOpen());
    EXPECT_EQ(Window(), nullptr);
    // The process that ends on it says it failed.
    EXPECT_EQ(m_app->ExitCode(), CCalendarApp::kFailedExitStatus);
}

// The earlier product's holiday file handed to the program (opened from the file manager, or
// given to a later copy) is not opened: the box says to import it and to click Help, and its
// Help, the default button, opens the help page on importing holiday files; the box stays for
// the person's OK, as F1 does. Seen through the recording port and then on the screen.
TEST_F(AppReportingTest, AHolidayFilesBoxHasTheHelpItNamesAndItOpensTheImportTopic)
{
    const QString install = m_dir.filePath(QStringLiteral("install"));
    const QString topic = install + QStringLiteral("/help/html/import_export/import_holiday.htm");
    for (const QString &page : {install + QStringLiteral("/help/index.html"), topic}) {
        QDir().mkpath(QFileInfo(page).absolutePath());
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }
    const QString info = m_dir.filePath(QStringLiteral("install.ini"));
    {
        QFile file(info);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("[Install]\nPath=" + install + "\n").toUtf8());
    }
    SetInstallInfoFile(info);
    QList<QUrl> opened;
    CProgramHelp::SetOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    const QString holidays = m_dir.filePath(QStringLiteral("Holidays 2027.ZAZ"));
    {
        QFile file(holidays);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a data file");
    }

    EXPECT_TRUE(m_app->OnOpenRequest(holidays));
    ASSERT_EQ(m_messages.shown.size(), 1);
    const MessageBoxRequest &box = m_messages.shown[0];
    EXPECT_EQ(box.text, QStringLiteral("You need to import the Holiday file into the program. Click Help."));
    EXPECT_EQ(box.icon, MessageIcon::Information);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
    EXPECT_EQ(box.helpContext, CProgramHelp::HolidayImportTopic);
    EXPECT_EQ(box.defaultButton, 1) << "the second button, Help, is the default";
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(m_app->Document().IsOpen());
    EXPECT_EQ(m_app->Document().GetDataFile().GetPath(), m_path);

    // On the screen: the box's own Help button, the default one, and then its OK.
    CMessageBoxPort screen;
    SetMessagePort(&screen);
    QStringList steps;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QAbstractButton *help = box->button(QMessageBox::Help);
        if (steps.isEmpty()) {
            const QString renders = QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
            QDir().mkpath(renders);
            box->grab().save(renders + QStringLiteral("/shell_holiday_file_box.png"));
            steps << (help && box->defaultButton() == help ? QStringLiteral("help is the default")
                                                            : QStringLiteral("no default help"));
            if (help)
                help->click();
            else
                box->reject();
        } else if (steps.size() == 1) {
            // F1 opens the topic as well; the box stays.
            steps << QStringLiteral("F1");
            QApplication::setActiveWindow(box);
            QTest::keyClick(box, Qt::Key_F1);
        } else {
            steps << QStringLiteral("ok");
            box->button(QMessageBox::Ok)->click();
        }
    });
    driver.start();
    EXPECT_TRUE(m_app->OnOpenRequest(holidays));
    driver.stop();
    SetMessagePort(&m_messages);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("help is the default"), QStringLiteral("F1"), QStringLiteral("ok")}));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(topic), QUrl::fromLocalFile(topic)}));
    EXPECT_TRUE(m_messages.shown.size() == 1) << "nothing else was said, not even on the recording port";
    EXPECT_EQ(m_app->Document().GetDataFile().GetPath(), m_path);

    CProgramHelp::SetOpener({});
    SetInstallInfoFile(QString());
}

} // namespace
