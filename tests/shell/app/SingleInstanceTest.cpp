// The first copy's socket: requests of later copies arrive; a peer that sends without end is cut
// off instead of filling the first copy's memory; an ending copy takes none, and the later copy
// takes its place.
#include "shell/app/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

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

// A first copy that is ending answers no request, neither on a connection made before nor one
// tried after; the later copy runs as the first copy once the ending one has let go of the lock.
TEST(SingleInstanceTest, AnEndingFirstCopyRefusesAndTheLaterOneTakesItsPlace)
{
    const QString key = TestKey();
    auto first = std::make_unique<CSingleInstance>(key);
    ASSERT_TRUE(first->BecomeFirst());
    int received = 0;
    QObject::connect(first.get(), &CSingleInstance::RequestReceived, [&](const QString &) { ++received; });
    QLocalSocket early;
    early.connectToServer(first->ServerName());
    ASSERT_TRUE(early.waitForConnected(3000));
    first->StopListening();
    early.write("restore\n");
    early.flush();
    EXPECT_TRUE(SpinUntil([&] {
        early.waitForReadyRead(10);
        return early.state() != QLocalSocket::ConnectedState || early.canReadLine();
    }));
    EXPECT_FALSE(early.canReadLine()) << "the ending copy answered";

    CSingleInstance later(key);
    EXPECT_EQ(later.HandOver(QStringLiteral("restore"), 300), CSingleInstance::Handover::Unreachable);
    first.reset(); // the first copy has ended
    EXPECT_EQ(later.HandOver(QStringLiteral("restore"), 3000), CSingleInstance::Handover::First);
    EXPECT_EQ(received, 0);
}

// Process numbers wrap: a copy that died may have left a lock naming the number this copy now
// has, which the lock's own check takes for a live copy. This copy takes it over and starts.
TEST(SingleInstanceTest, ALockLeftUnderThisProcesssNumberIsTakenOver)
{
    const QString key = TestKey();
    QByteArray left;
    QString path;
    {
        CSingleInstance dead(key);
        ASSERT_TRUE(dead.BecomeFirst());
        path = dead.LockPath();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        left = file.readAll();
    }
    // What the copy that died left: its lock, naming this process.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(left), left.size());
    file.close();
    ASSERT_TRUE(left.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));

    CSingleInstance starting(key);
    EXPECT_TRUE(starting.BecomeFirst());
    // A copy in this process that holds its lock keeps it.
    CSingleInstance second(key);
    EXPECT_FALSE(second.BecomeFirst());
}
