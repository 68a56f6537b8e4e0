// CSingleInstance: one running copy per user. The first copy holds a lock file and listens on a
// per-user local socket; a later copy finds the lock taken and hands its request to the first
// over the socket instead of starting. A first copy that is ending takes no more requests: the
// later copy then waits for it to let go of the lock and runs as the first copy itself.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QDeadlineTimer;
class QLocalServer;

class CSingleInstance : public QObject
{
    Q_OBJECT

  public:
    // Requests a second copy sends, one line each.
    static constexpr const char *kRestore = "restore";
    static constexpr const char *kQuit = "quit";
    static constexpr const char *kOpenPrefix = "open "; // followed by the path
    // The longest request line taken, its line end included: a prefix and a path.
    static constexpr qint64 kMaxRequestBytes = 16 * 1024;

    // The socket and lock names belong to the user; `key` keeps tests apart.
    explicit CSingleInstance(const QString &key = QString(), QObject *parent = nullptr);
    ~CSingleInstance() override;

    // True when this is the first copy: it then holds the lock and listens. False when
    // another copy runs (or the lock cannot be taken).
    bool BecomeFirst();
    // What became of a later copy's request.
    enum class Handover
    {
        Taken,      // the first copy took it
        First,      // the first copy ended meanwhile: this one is the first copy now
        Unreachable // no copy answered in time, nor let go of the lock
    };
    // A later copy's request, handed to the first copy; or, when the first copy is ending and
    // refuses it, this becomes the first copy once that one has let go of the lock.
    Handover HandOver(const QString &request, int timeoutMs = 10000);
    // The program is ending: requests are refused from now on, those that arrive as well as
    // those already waiting, so that a later copy does not hand its request to a program that
    // is going away.
    void StopListening();

    QString ServerName() const { return m_serverName; }
    QString LockPath() const { return m_lockPath; }

  signals:
    void RequestReceived(const QString &request);

  private:
    void OnNewConnection();
    // One try at handing the request over: true when the first copy answered that it took it.
    bool TrySend(const QString &request, const QDeadlineTimer &deadline) const;

    QString m_serverName;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_stopped = false;
};
