// The per-run settings and the time-zone conversions of the iCalendar exchange.
#include "exchange/ical/IcalContext.h"

#include "core/dates/TimeZoneRules.h"
#include "core/system/Profile.h"

namespace {
SYSTEMTIME ToSystemTime(const CDateTime &t)
{
    SYSTEMTIME st;
    CDateTime::Parts p;
    t.GetParts(p);
    st.wYear = std::uint16_t(p.year);
    st.wMonth = std::uint16_t(p.month);
    st.wDay = std::uint16_t(p.day);
    st.wHour = std::uint16_t(p.hour);
    st.wMinute = std::uint16_t(p.minute);
    st.wSecond = std::uint16_t(p.second);
    return st;
}

CDateTime FromSystemTime(const SYSTEMTIME &st)
{
    return CDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}
} // namespace

void LoadIcalSettings(IcalSettings &settings)
{
    const QString section = QStringLiteral("ImpExp");
    settings.oneMinuteTriggerIsZero = GetProfileInt(section, QStringLiteral("IC01"), 0) != 0;
    settings.untilForm = GetProfileInt(section, QStringLiteral("ICRU"), 1);
}

CIcalContext::CIcalContext() : m_local(QTimeZone::systemTimeZone()) {}

CIcalContext::CIcalContext(const QTimeZone &local) : m_local(local) {}

bool CIcalContext::UtcToLocal(const CDateTime &utc, CDateTime &local) const
{
    if (!utc.IsValid() || utc.GetYear() < 1601)
        return false;
    SYSTEMTIME out;
    if (!UtcToLocalInZone(m_local, ToSystemTime(utc), out))
        return false;
    local = FromSystemTime(out);
    return local.IsValid();
}

bool CIcalContext::LocalToUtc(const CDateTime &local, CDateTime &utc) const
{
    if (!local.IsValid())
        return false;
    if (m_lastLocal.IsValid() && local == m_lastLocal) {
        utc = m_lastUtc;
        return true;
    }
    if (local.GetYear() < 1601)
        return false;
    SYSTEMTIME out;
    if (!LocalToUtcInZone(m_local, ToSystemTime(local), out))
        return false;
    utc = FromSystemTime(out);
    if (!utc.IsValid())
        return false;
    m_lastLocal = local;
    m_lastUtc = utc;
    return true;
}

bool CIcalContext::ZoneToLocal(const QTimeZone &zone, const CDateTime &wall, CDateTime &local) const
{
    if (!wall.IsValid() || wall.GetYear() < 1601)
        return false;
    SYSTEMTIME utc;
    if (!LocalToUtcInZone(zone, ToSystemTime(wall), utc))
        return false;
    return UtcToLocal(FromSystemTime(utc), local);
}

const QTimeZone *CIcalContext::FindSystemZone(const QByteArray &tzid)
{
    auto it = m_zones.find(tzid);
    if (it == m_zones.end()) {
        QByteArray id = tzid.trimmed();
        if (id.startsWith('"') && id.endsWith('"') && id.size() >= 2)
            id = id.mid(1, id.size() - 2);
        QTimeZone zone;
        if (QTimeZone::isTimeZoneIdAvailable(id))
            zone = QTimeZone(id);
        if (!zone.isValid()) {
            const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(id);
            if (!iana.isEmpty())
                zone = QTimeZone(iana);
        }
        if (!zone.isValid() && id.startsWith('/')) {
            // Path-like ids end in the IANA name: try the last two parts, then the last three.
            const QList<QByteArray> parts = id.split('/');
            for (int n = 2; n <= 3 && !zone.isValid() && parts.size() > n; ++n) {
                QByteArray tail;
                for (qsizetype i = parts.size() - n; i < parts.size(); ++i)
                    tail += (tail.isEmpty() ? "" : "/") + parts[i];
                if (QTimeZone::isTimeZoneIdAvailable(tail))
                    zone = QTimeZone(tail);
            }
        }
        it = m_zones.insert(tzid, zone);
    }
    return it->isValid() ? &*it : nullptr;
}
