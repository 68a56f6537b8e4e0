// The first copy's socket: requests of later copies arrive; a peer that sends without end is cut
// off instead of filling the first copy's memory.
#include "shell/app/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

QString TestKey()
{
    return QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// Runs the event loop until `done` or a few seconds have passed.
template <class Done> bool SpinUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

TEST(SingleInstanceTest, RequestsOfALaterCopyArrive)
{
    CSingleInstance first(TestKey());
    ASSERT_TRUE(first.BecomeFirst());
    QStringList received;
    QObject::connect(&first, &CSingleInstance::RequestReceived, [&](const QString &r) { received << r; });
    QLocalSocket peer;
    peer.connectToServer(first.ServerName());
    ASSERT_TRUE(peer.waitForConnected(3000));
    peer.write("open /tmp/a file.qv0\nrestore\n");
    peer.flush();
    ASSERT_TRUE(SpinUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList{QStringLiteral("open /tmp/a file.qv0"), QStringLiteral("restore")}));
}

TEST(SingleInstanceTest, AnEndlessRequestIsCutOff)
{
    CSingleInstance first(TestKey());
    ASSERT_TRUE(first.BecomeFirst());
    int received = 0;
    QObject::connect(&first, &CSingleInstance::RequestReceived, [&](const QString &) { ++received; });
    QLocalSocket peer;
    peer.connectToServer(first.ServerName());
    ASSERT_TRUE(peer.waitForConnected(3000));
    const QByteArray chunk(4096, 'x'); // never a line end
    bool cut = false;
    for (int i = 0; i < 4096 && !cut; ++i) { // up to 16 MB
        if (peer.state() != QLocalSocket::ConnectedState || peer.write(chunk) < 0) {
            cut = true;
            break;
        }
        peer.flush();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    EXPECT_TRUE(cut || SpinUntil([&] {
                    peer.waitForBytesWritten(10);
                    return peer.state() != QLocalSocket::ConnectedState;
                }))
        << "the first copy kept reading a request without end";
    EXPECT_EQ(received, 0);
}
