// The per-user lock and local socket between copies of the program.
#include "shell/app/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

namespace {

QString RuntimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

// The locks this process holds: a lock that names this process and is not among them was left by
// a copy that died with the same process number (numbers wrap), which QLockFile takes for us.
QMutex g_heldMutex;
QSet<QString> &HeldLocks()
{
    static QSet<QString> held;
    return held;
}

} // namespace

CSingleInstance::CSingleInstance(const QString &key, QObject *parent) : QObject(parent)
{
    // The program's instance name, made per user so that each user runs one copy.
    const QString base =
        QStringLiteral("m_tessvo32-%1%2").arg(getuid()).arg(key.isEmpty() ? QString() : u'-' + key);
    m_serverName = RuntimeFolder() + u'/' + base + QStringLiteral(".sock");
    m_lockPath = RuntimeFolder() + u'/' + base + QStringLiteral(".lock");
}

CSingleInstance::~CSingleInstance()
{
    if (m_lock) {
        QMutexLocker held(&g_heldMutex);
        HeldLocks().remove(m_lockPath);
    }
    if (m_server)
        m_server->close();
}

bool CSingleInstance::BecomeFirst()
{
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // A lock left by a copy that died is taken over by QLockFile (it checks the process).
    m_lock->setStaleLockTime(0);
    bool locked = m_lock->tryLock(0);
    if (!locked && m_lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, app;
        QMutexLocker held(&g_heldMutex);
        if (m_lock->getLockInfo(&pid, &host, &app) && pid == QCoreApplication::applicationPid() &&
            !HeldLocks().contains(m_lockPath) && m_lock->removeStaleLockFile())
            locked = m_lock->tryLock(0);
    }
    if (!locked) {
        m_lock.reset();
        return false;
    }
    {
        QMutexLocker held(&g_heldMutex);
        HeldLocks().insert(m_lockPath);
    }
    // Holding the lock, any socket file left behind is stale.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName))
        return true; // still the only copy; later copies simply cannot reach it
    connect(m_server, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    return true;
}

void CSingleInstance::StopListening()
{
    m_stopped = true;
    // The socket file goes with the server: a later copy's connect fails at once.
    if (m_server)
        m_server->close();
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Any process of the user can connect: a request longer than any path is dropped with
        // its connection rather than buffered without end.
        socket->setReadBufferSize(kMaxRequestBytes + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (m_stopped) {
                // Ending: no "ok", so that the later copy runs in this one's place.
                socket->abort();
                socket->deleteLater();
                return;
            }
            QStringList requests;
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(kMaxRequestBytes + 1);
                if (!line.endsWith('\n')) {
                    socket->abort();
                    socket->deleteLater();
                    return;
                }
                socket->write("ok\n");
                socket->flush();
                requests << QString::fromUtf8(line).chopped(1);
            }
            if (socket->bytesAvailable() >= kMaxRequestBytes) {
                socket->abort();
                socket->deleteLater();
            }
            if (requests.isEmpty())
                return;
            // The requests run once the connection's own signal has returned: one may show a box,
            // whose event loop lets the other copy's leaving delete the socket (or end this
            // object), and nothing may return into the socket after that.
            QMetaObject::invokeMethod(
                this,
                [this, requests] {
                    const QPointer<CSingleInstance> self(this);
                    for (const QString &request : requests) {
                        if (!self)
                            return;
                        emit RequestReceived(request);
                    }
                },
                Qt::QueuedConnection);
        });
    }
}

CSingleInstance::Handover CSingleInstance::HandOver(const QString &request, int timeoutMs)
{
    // The first copy may still be starting (not listening yet) or be ending (listening no more):
    // its request is tried, and the lock, until the deadline.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (TrySend(request, deadline))
            return Handover::Taken;
        if (BecomeFirst())
            return Handover::First;
        if (deadline.hasExpired())
            return Handover::Unreachable;
        QThread::msleep(50);
    }
}

bool CSingleInstance::TrySend(const QString &request, const QDeadlineTimer &deadline) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(int(std::max<qint64>(1, std::min<qint64>(deadline.remainingTime(), 500)))))
        return false;
    QByteArray line = request.toUtf8();
    line.replace('\n', ' ');
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
    return socket.readLine().startsWith("ok");
}
