// The per-run settings and the time-zone conversions of the iCalendar exchange.
#include "exchange/ical/IcalContext.h"

#include "core/dates/TimeZoneRules.h"
#include "core/system/Profile.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Where the system keeps its zone files; TZDIR first, as the C library and Qt read it.
QStringList ZoneDirectories()
{
    QStringList dirs;
    const QByteArray tzdir = qgetenv("TZDIR");
    if (!tzdir.isEmpty())
        dirs << QString::fromLocal8Bit(tzdir);
    dirs << QStringLiteral("/usr/share/zoneinfo") << QStringLiteral("/usr/lib/zoneinfo")
         << QStringLiteral("/usr/share/lib/zoneinfo");
    return dirs;
}

// The links of the zone database ("L Target Alias"), alias to target: old names such as
// US/Pacific or Asia/Calcutta, which a system without their files still knows by this list.
const QHash<QByteArray, QByteArray> &ZoneLinks()
{
    static const QHash<QByteArray, QByteArray> links = [] {
        QHash<QByteArray, QByteArray> out;
        for (const QString &dir : ZoneDirectories()) {
            QFile list(dir + QStringLiteral("/tzdata.zi"));
            if (!list.open(QIODevice::ReadOnly))
                continue;
            while (!list.atEnd()) {
                const QByteArray line = list.readLine().trimmed();
                if (!line.startsWith("L "))
                    continue;
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() == 3)
                    out.insert(parts[2], parts[1]);
            }
            break;
        }
        return out;
    }();
    return links;
}

// Whether a TZID can name a zone file: letters, digits and "_-+" in parts joined by '/', none
// of them "." or "..". Anything else is no name of the zone database.
bool LooksLikeZoneName(const QByteArray &id)
{
    if (id.isEmpty() || id.size() > 64 || id.startsWith('/') || id.endsWith('/'))
        return false;
    for (const QByteArray &part : id.split('/')) {
        if (part.isEmpty() || part == "." || part == "..")
            return false;
        for (char c : part)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '+'))
                return false;
    }
    return true;
}

// The system's zone of a name of the zone database, its old names (links) included: Qt lists
// only the names the system calls canonical, yet opens the others. A name that is no file of
// the database is not handed to Qt, which would read it as a POSIX rule ("Custom1" as UTC-1).
QTimeZone ZoneByName(const QByteArray &id)
{
    if (QTimeZone::isTimeZoneIdAvailable(id))
        return QTimeZone(id);
    if (!LooksLikeZoneName(id))
        return QTimeZone();
    for (const QString &dir : ZoneDirectories()) {
        const QFileInfo file(dir + QLatin1Char('/') + QString::fromLatin1(id));
        if (file.isFile()) {
            const QTimeZone zone(id);
            if (zone.isValid())
                return zone;
            break;
        }
    }
    const QByteArray target = ZoneLinks().value(id);
    if (!target.isEmpty() && QTimeZone::isTimeZoneIdAvailable(target))
        return QTimeZone(target);
    return QTimeZone();
}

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
        QTimeZone zone = ZoneByName(id);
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
                zone = ZoneByName(tail);
            }
        }
        it = m_zones.insert(tzid, zone);
    }
    return it->isValid() ? &*it : nullptr;
}

IcalZoneVerdict CIcalContext::UseZone(icaltimezone *zone, const QByteArray &tzid, int year, int &cyclesBack)
{
    using namespace IcalZoneWork;
    cyclesBack = 0;
    while (year > kLastYear - kExtraYears) {
        year -= kCycleYears;
        ++cyclesBack;
    }
    // A zone of the file keeps what libical worked out; one an item holds on its own is read
    // with the item and worked out afresh.
    ZoneWork fresh;
    auto it = m_zoneWork.find(zone);
    ZoneWork &work = it != m_zoneWork.end() ? *it : fresh;
    if (it == m_zoneWork.end()) {
        icalcomponent *vtimezone = icaltimezone_get_component(zone);
        const IcalZoneVerdict verdict =
            vtimezone ? CheckIcalTimeZone(vtimezone, &work.rules) : IcalZoneVerdict::NoObservance;
        if (verdict != IcalZoneVerdict::Usable && verdict != IcalZoneVerdict::Incomplete)
            return verdict; // screened before: cannot happen
    }
    if (work.workedOutTo >= year)
        return IcalZoneVerdict::Usable;
    // The span that holds the year, and never less than libical works out from today.
    static const int thisYear = icaltime_today().year;
    int end = kFirstSpanEnd;
    while (end < year)
        end += kSpanYears;
    end = std::min(std::max(end, thisYear + kExtraYears), kLastYear);
    const long long changes = IcalZoneChangesUpTo(work.rules, end);
    if (changes > IcalLimits::kMaxZoneChanges)
        return IcalZoneVerdict::TooManyChanges;
    if (m_zoneChanges + changes > IcalLimits::kMaxZoneChangesPerFile) {
        m_pastChanges.insert(tzid);
        return IcalZoneVerdict::PastFileChanges;
    }
    m_zoneChanges += changes;
    // Worked out now, up to the span's end: a time of that span's years does not do it again.
    icaltimetype probe = icaltime_null_time();
    probe.year = end - kExtraYears;
    probe.month = 1;
    probe.day = 1;
    probe.zone = zone;
    icaltime_convert_to_zone(probe, icaltimezone_get_utc_timezone());
    work.workedOutTo = end;
    return IcalZoneVerdict::Usable;
}
