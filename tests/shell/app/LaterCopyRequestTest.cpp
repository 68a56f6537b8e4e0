// What a later copy asks while the running one shows a box: -quit closes the box as Cancel and
// ends the program at once, also while it starts; any other request waits for the box and is
// carried out after it, in the order the copies asked, instead of being lost under it, and no
// window opens under the box meanwhile.
#include "AppStartFixture.h"

#include "editing/base/DialogEx.h"
#include "shell/app/SingleInstance.h"
#include "shell/tray/HotKeySet.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QLocalSocket>
#include <QMessageBox>
#include <QTimer>

namespace {

class LaterCopyRequestTest : public AppStartFixture
{
  protected:
    // The server name of the copy Start made: its instance key is the fixture's.
    QString ServerName() const
    {
        const CSingleInstance probe(InstanceKey());
        return probe.ServerName();
    }

    // A later copy's lines, sent while a box runs modally; the person answers the box (OK)
    // after a while, and `whileUp` runs just before. The box's result.
    int SendUnderABox(const QByteArray &lines, const std::function<void()> &whileUp = {})
    {
        QDialog box;
        box.setModal(true);
        QLocalSocket peer;
        QTimer::singleShot(0, &box, [&] {
            peer.connectToServer(ServerName());
            ASSERT_TRUE(peer.waitForConnected(3000));
            peer.write(lines);
            peer.flush();
            QTimer::singleShot(600, &box, [&] {
                if (whileUp)
                    whileUp();
                box.accept();
            });
        });
        return box.exec();
    }

    // A later copy's lines, sent while nothing holds the program's loop.
    void Send(const QByteArray &lines)
    {
        QLocalSocket peer;
        peer.connectToServer(ServerName());
        ASSERT_TRUE(peer.waitForConnected(3000));
        peer.write(lines);
        ASSERT_TRUE(peer.waitForBytesWritten(3000));
        for (int i = 0; i < 20; ++i) // it arrives
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    static bool SpinUntil(const std::function<bool()> &done)
    {
        QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
};

TEST_F(LaterCopyRequestTest, AnOpenRequestWaitsForTheBoxAndIsCarriedOutAfter)
{
    Start({});
    ASSERT_TRUE(m_app->Document().IsOpen());
    const QString other = m_dir.filePath(QStringLiteral("other.qv0"));
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(other, QStringLiteral("Other"), QString()), S_OK);

    SendUnderABox(QByteArray(CSingleInstance::kOpenPrefix) + other.toUtf8() + '\n');
    EXPECT_TRUE(SpinUntil([&] { return m_app->Document().GetDataFile().GetPath() == other; }))
        << m_app->Document().GetDataFile().GetPath().toStdString();
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}

TEST_F(LaterCopyRequestTest, AQuitUnderABoxClosesItAsCancelAndEndsTheProgram)
{
    Start({});
    ASSERT_TRUE(m_app->Document().IsOpen());
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(SendUnderABox(QByteArray(CSingleInstance::kQuit) + '\n'), QDialog::Rejected);
    EXPECT_TRUE(m_app->Frame().IsClosing());
    EXPECT_FALSE(m_app->Document().IsOpen());
    EXPECT_EQ(Window(), nullptr);
}

TEST_F(LaterCopyRequestTest, ARestoreUnderABoxOpensTheWindowOnlyAfterIt)
{
    // The program runs in the tray alone.
    CMainFrame::SetTrayHostProbe([] { return true; });
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("HMW"), 1);
    Start({});
    ASSERT_EQ(Window(), nullptr);
    bool windowUnderTheBox = true;
    EXPECT_EQ(SendUnderABox(QByteArray(CSingleInstance::kRestore) + '\n',
                            [&] { windowUnderTheBox = Window() != nullptr; }),
              QDialog::Accepted);
    EXPECT_FALSE(windowUnderTheBox);
    EXPECT_TRUE(SpinUntil([&] { return Window() && Window()->isVisible(); }));
    CMainFrame::SetTrayHostProbe({});
}

// An editor opened from the tray runs without the main window: a file another copy hands over
// waits for it, rather than opening under it (its OK would go to the other file), and no window
// opens meanwhile.
TEST_F(LaterCopyRequestTest, AnOpenRequestWaitsForAnEditorOpenedFromTheTray)
{
    CMainFrame::SetTrayHostProbe([] { return true; });
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("HMW"), 1);
    Start({});
    ASSERT_TRUE(m_app->Document().IsOpen());
    ASSERT_EQ(Window(), nullptr);
    const QString first = m_app->Document().GetDataFile().GetPath();
    const QString other = m_dir.filePath(QStringLiteral("other.qv0"));
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(other, QStringLiteral("Other"), QString()), S_OK);
    m_app->Frame().OnHotKey(HotKeyId::NewEvent);
    QPointer<QDialog> editor = CDialogEx::GetCurrentDialog();
    ASSERT_TRUE(editor && editor->isVisible());

    Send(QByteArray(CSingleInstance::kOpenPrefix) + other.toUtf8() + '\n');
    EXPECT_EQ(m_app->Document().GetDataFile().GetPath(), first);
    EXPECT_EQ(Window(), nullptr);
    editor->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // as the loop would
    EXPECT_TRUE(SpinUntil([&] { return m_app->Document().GetDataFile().GetPath() == other; }));
    EXPECT_NE(Window(), nullptr);
    CMainFrame::SetTrayHostProbe({});
}

// The program named a file on its command line that is not there; while the box that says so
// waits (the desktop's own box, its own loop) another copy asks it to end: the box closes as
// Cancel, the start ends there, and nothing touches the window that went with it.
TEST_F(LaterCopyRequestTest, AQuitWhileTheStartsBoxWaitsEndsTheStart)
{
    const QString key = QStringLiteral("app-start-box-%1").arg(QCoreApplication::applicationPid());
    auto app = std::make_unique<CCalendarApp>(key);
    SetMessagePort(nullptr); // the program's own boxes
    QLocalSocket peer;
    bool answeredByThePerson = false;
    bool sent = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (!sent) {
            sent = true;
            peer.connectToServer(CSingleInstance(key).ServerName());
            ASSERT_TRUE(peer.waitForConnected(3000));
            peer.write(QByteArray(CSingleInstance::kQuit) + '\n');
            peer.flush();
            // Had the request not ended it, the person answers after a while.
            QTimer::singleShot(3000, box, [&answeredByThePerson, box] {
                answeredByThePerson = true;
                box->done(QMessageBox::Ok);
            });
        }
    });
    poll.start();
    const bool runs = app->InitInstance({m_dir.filePath(QStringLiteral("not there.qv0"))});
    poll.stop();
    EXPECT_FALSE(runs);
    EXPECT_TRUE(sent);
    EXPECT_FALSE(answeredByThePerson);
    EXPECT_EQ(app->ExitCode(), 0);
    EXPECT_FALSE(app->Document().IsOpen());
    EXPECT_EQ(app->Frame().GetMainWnd(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    app.reset();
    SetMessagePort(&m_messages);
}

// A later copy hands over a file that is refused and goes away while the running copy's box is
// up: the box's own event loop lets the connection go, and the request handling after the box
// touches nothing of it. The calendar that was open stays open.
TEST_F(LaterCopyRequestTest, ARefusedFileHandedOverKeepsTheCalendarAndTheProgram)
{
    Start({});
    ASSERT_TRUE(m_app->Document().IsOpen());
    const QString open = m_app->Document().GetDataFile().GetPath();
    const QString notes = m_dir.filePath(QStringLiteral("notes.qv0"));
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("Shopping: bread, milk\n").repeated(100));
    }
    QLocalSocket peer;
    m_messages.onShow = [&](const MessageBoxRequest &) {
        // The person reads the box while the other copy ends.
        peer.disconnectFromServer();
        QDeadlineTimer deadline(300);
        while (!deadline.hasExpired()) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    peer.connectToServer(ServerName());
    ASSERT_TRUE(peer.waitForConnected(3000));
    peer.write(QByteArray(CSingleInstance::kOpenPrefix) + notes.toUtf8() + '\n');
    peer.flush();
    EXPECT_TRUE(SpinUntil([&] { return !m_messages.shown.isEmpty(); }));
    // What the handling does after the box.
    for (QDeadlineTimer after(300); !after.hasExpired();)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    m_messages.onShow = nullptr;
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].text.contains(QLatin1String("is not a Tessivo data file")))
        << qPrintable(m_messages.shown[0].text);
    EXPECT_TRUE(m_app->Document().IsOpen());
    EXPECT_EQ(m_app->Document().GetDataFile().GetPath(), open);
}

} // namespace
