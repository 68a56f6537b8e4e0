// Operating-system class, unique ids and the percent text.
#include "core/system/SystemUtilities.h"

#include <QDateTime>
#include <QSysInfo>
#include <QUuid>

namespace {
int g_uniqueIdCounter = 0;
} // namespace

int GetOsVersionCode()
{
    // The class is fixed at 8, so IsVistaOrLater always returns true.
    return 8;
}
bool IsVistaOrLater()
{
    return GetOsVersionCode() == 8;
}

QString MakeUniqueId()
{
    const QUuid id = QUuid::createUuid();
    // A null uuid means no id could be made, so the current local time becomes the id.
    if (id.isNull())
        return MakeTimeBasedId(QDateTime::currentDateTime());
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString MakeTimeBasedId(const QDateTime &localTime)
{
    // The counter goes up on every call, so two ids made within the same second still differ.
    return localTime.toString(QStringLiteral("yyyyMMdd'T'HHmmss")) +
           QStringLiteral("-%1@%2").arg(g_uniqueIdCounter++).arg(QSysInfo::machineHostName());
}

QString FormatPercent(int n)
{
    return QStringLiteral("%1%").arg(n);
}
