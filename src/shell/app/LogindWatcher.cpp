// logind session signals.
#include "shell/app/LogindWatcher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");
} // namespace

CLogindWatcher::CLogindWatcher(QDBusConnection bus, QObject *parent) : QObject(parent)
{
    // Without a connection, or below where the session cannot be found, `m_watching` stays false
    // and no signal ever comes.
    if (!bus.isConnected())
        return;
    QDBusInterface manager(kService, QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), bus);
    if (!manager.isValid())
        return;
    // The manager is asked for the object path of the session this process runs in, found by its
    // process id.
    const QDBusReply<QDBusObjectPath> session =
        manager.call(QStringLiteral("GetSessionByPID"), quint32(QCoreApplication::applicationPid()));
    if (!session.isValid())
        return;
    const QString path = session.value().path();
    // `m_watching` records whether the subscription to that session's property changes was made.
    m_watching = bus.connect(kService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                             QStringLiteral("PropertiesChanged"), this,
                             SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
}

void CLogindWatcher::OnPropertiesChanged(const QString &interfaceName, const QVariantMap &changed, const QStringList &)
{
    // Only a change of "Active" on the session interface counts; other interfaces and other
    // properties are ignored.
    if (interfaceName != kSessionInterface || !changed.contains(QStringLiteral("Active")))
        return;
    const bool active = changed.value(QStringLiteral("Active")).toBool();
    // `m_active` starts true, so a first "Active true" emits nothing, and a repeated value is
    // dropped: false, false, true gives one SessionLeft and then one SessionBack.
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        emit SessionBack();
    else
        emit SessionLeft();
}
