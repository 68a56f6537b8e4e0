// What a later copy asks while the running one shows a box: the request waits for the box and is
// carried out after it, in the order the copies asked, instead of being lost under it.
#include "AppStartFixture.h"

#include "shell/app/SingleInstance.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>

namespace {

class LaterCopyRequestTest : public AppStartFixture
{
  protected:
    // The server name of the copy Start made: its instance key is the fixture's.
    QString ServerName() const
    {
        const CSingleInstance probe(
            QStringLiteral("app-start-%1-%2").arg(QCoreApplication::applicationPid()).arg(m_starts));
        return probe.ServerName();
    }

    // A later copy's lines, sent while `box` runs modally; the box closes after a while.
    void SendUnderABox(const QByteArray &lines)
    {
        QDialog box;
        box.setModal(true);
        QLocalSocket peer;
        QTimer::singleShot(0, &box, [&] {
            peer.connectToServer(ServerName());
            ASSERT_TRUE(peer.waitForConnected(3000));
            peer.write(lines);
            peer.flush();
            QTimer::singleShot(600, &box, &QDialog::accept);
        });
        box.exec();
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

TEST_F(LaterCopyRequestTest, AQuitUnderABoxEndsTheProgramAfterIt)
{
    Start({});
    ASSERT_TRUE(m_app->Document().IsOpen());
    SendUnderABox(QByteArray(CSingleInstance::kQuit) + '\n');
    EXPECT_TRUE(SpinUntil([&] { return !m_app->Document().IsOpen(); }));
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
