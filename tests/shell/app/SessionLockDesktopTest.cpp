// The screen locked and unlocked, and the session switched away and back, as logind tells them
// on the system bus: a lock keeps the calendar open (its reminders come due under the lock);
// only another session taking the seat lends the file out until this one comes back. logind
// is the outside world here: a small stand-in on the desktop's own system bus says what it says.
#include "AppStartFixture.h"

#include "common/desktop/DesktopPerson.h"
#include "shell/app/LogindWatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QThread>

namespace {

const QString kLogin1 = QStringLiteral("org.freedesktop.login1");
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_31");
const QString kFakeLogind = QStringLiteral("fake-logind");

// logind's manager as far as the program asks it: the session of a process.
class FakeLoginManager : public QDBusVirtualObject
{
  public:
    QString introspect(const QString &) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.login1.Manager\">"
                              "<method name=\"GetSessionByPID\"><arg type=\"u\" direction=\"in\"/>"
                              "<arg type=\"o\" direction=\"out\"/></method></interface>");
    }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("GetSessionByPID"))
            return false;
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(kSessionPath))));
        return true;
    }
};

class SessionLockDesktopTest : public AppStartFixture
{
  protected:
    // logind's name on the desktop's stand-in for the system bus, answered on a thread of its
    // own: the program asks it with a call that waits.
    static void SetUpTestSuite()
    {
        s_thread = new QThread;
        s_thread->start();
        s_manager = new FakeLoginManager;
        s_manager->moveToThread(s_thread);
        bool registered = false;
        QMetaObject::invokeMethod(
            s_manager,
            [&] {
                QDBusConnection logind = QDBusConnection::connectToBus(QDBusConnection::SystemBus, kFakeLogind);
                registered = logind.isConnected() && logind.registerService(kLogin1) &&
                             logind.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), s_manager);
            },
            Qt::BlockingQueuedConnection);
        ASSERT_TRUE(registered);
    }
    static void TearDownTestSuite()
    {
        QMetaObject::invokeMethod(
            s_manager,
            [] {
                QDBusConnection::disconnectFromBus(kFakeLogind);
                delete s_manager;
            },
            Qt::BlockingQueuedConnection);
        s_thread->quit();
        s_thread->wait();
        delete s_thread;
    }

    void SetUp() override
    {
        AppStartFixture::SetUp();
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("UFUS"), 1);
        m_realBoxes = true;
        Start({QStringLiteral("-nohide")});
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
        auto *watcher = m_app->findChild<CLogindWatcher *>();
        ASSERT_NE(watcher, nullptr);
        ASSERT_TRUE(watcher->IsWatching());
    }

    // What logind sends on the session's own object.
    static void Send(QDBusMessage message)
    {
        ASSERT_TRUE(QDBusConnection(kFakeLogind).send(message));
        DesktopPerson::Settle(300);
    }
    static QDBusMessage SessionSignal(const char *member)
    {
        return QDBusMessage::createSignal(kSessionPath, QStringLiteral("org.freedesktop.login1.Session"),
                                          QString::fromLatin1(member));
    }
    static QDBusMessage PropertiesChanged(const QVariantMap &changed)
    {
        QDBusMessage m = QDBusMessage::createSignal(kSessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("PropertiesChanged"));
        m << QStringLiteral("org.freedesktop.login1.Session") << changed << QStringList();
        return m;
    }

    static QThread *s_thread;
    static FakeLoginManager *s_manager;
};
QThread *SessionLockDesktopTest::s_thread = nullptr;
FakeLoginManager *SessionLockDesktopTest::s_manager = nullptr;

TEST_F(SessionLockDesktopTest, ALockedScreenKeepsTheCalendarOpenAndAnotherSessionLendsIt)
{
    // The lock: logind's Lock signal and the hints it changes with it.
    Send(SessionSignal("Lock"));
    Send(PropertiesChanged({{QStringLiteral("LockedHint"), true}, {QStringLiteral("IdleHint"), true}}));
    EXPECT_TRUE(m_app->Document().IsOpen()) << "the lock closed the calendar";
    ASSERT_NE(Window(), nullptr);
    Send(SessionSignal("Unlock"));
    Send(PropertiesChanged({{QStringLiteral("LockedHint"), false}, {QStringLiteral("IdleHint"), false}}));
    EXPECT_TRUE(m_app->Document().IsOpen());

    // Another session takes the seat, then this one comes back.
    Send(PropertiesChanged({{QStringLiteral("Active"), false}}));
    EXPECT_FALSE(m_app->Document().IsOpen()) << "the file stayed open under another session";
    Send(PropertiesChanged({{QStringLiteral("Active"), true}}));
    EXPECT_TRUE(m_app->Document().IsOpen());
}

} // namespace
