// CLogindWatcher: tells when this desktop session stops being the active one (another session
// took the seat) and when it comes back, from logind over the system bus. A locked screen is
// still this person's session: the calendar stays open and its reminders come due under the
// lock. Where there is no logind the watcher stays silent.
#pragma once

#include <QDBusConnection>
#include <QObject>

class CLogindWatcher : public QObject
{
    Q_OBJECT

  public:
    // Watches this process's session on `bus` (the system bus in the program).
    explicit CLogindWatcher(QDBusConnection bus, QObject *parent = nullptr);
    bool IsWatching() const { return m_watching; }

  signals:
    void SessionLeft();
    void SessionBack();

  private slots:
    void OnPropertiesChanged(const QString &interfaceName, const QVariantMap &changed, const QStringList &invalidated);

  private:
    bool m_watching = false;
    bool m_active = true;
};
