// The General page's values.
#include "shell/options/OptionsGeneralModel.h"

#include "core/dates/WeekRules.h"
#include "core/system/AppSettings.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "shell/app/FirstRunDefaults.h"
#include "shell/tray/HotKeySet.h"
#include "shell/options/HotKeyCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

QString Common()
{
    return GetConstString(ConstName::Common);
}

// Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
// doubled again. For example, a\b"c becomes "a\\b\"c".
QString QuotedExec(const QString &programPath)
{
    QString quoted = programPath;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + quoted + u'"';
}

// The system error of a start-up entry that could not be written.
std::uint32_t AutostartWriteError()
{
    // The folder that would hold the entry is checked so that a non-folder at that path is told
    // apart from a refusal to write.
    const QFileInfo folder(QFileInfo(CFirstRunDefaults::AutostartFilePath()).path());
    if (folder.exists() && !folder.isDir())
        return 3; // the path is not a folder
    return 5;     // the folder or the entry refuses writing
}

} // namespace

const std::array<int, 5> &COptionsGeneralModel::HotKeyOrder()
{
    // This order fixes each shortcut's slot in State::hotKeys and the order in which shortcuts are
    // read, compared and registered.
    static const std::array<int, 5> order = {HotKeyId::Restore, HotKeyId::NewEvent, HotKeyId::NewTask,
                                             HotKeyId::StopSounds, HotKeyId::MinimiseReminders};
    return order;
}

int COptionsGeneralModel::PackWorkDays(const std::array<bool, 7> &days)
{
    int mask = 0;
    // Bit i is set for day i. For example, days 1 to 5 give binary 0111110, which is 62.
    for (int i = 0; i < 7; ++i)
        if (days[std::size_t(i)])
            mask |= 1 << i;
    return mask;
}

std::array<bool, 7> COptionsGeneralModel::UnpackWorkDays(int mask)
{
    std::array<bool, 7> days{};
    // Bits above bit 6 are ignored.
    for (int i = 0; i < 7; ++i)
        days[std::size_t(i)] = (mask & (1 << i)) != 0;
    return days;
}

bool COptionsGeneralModel::AutostartStarts(const QString &programPath)
{
    QFile file(CFirstRunDefaults::AutostartFilePath());
    // An empty path, or an entry that cannot be read, counts as not starting.
    if (programPath.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    // A line must equal this text once trimmed. For example, /usr/bin/app needs the line
    // Exec="/usr/bin/app".
    const QString wanted = QStringLiteral("Exec=") + QuotedExec(programPath);
    while (!in.atEnd())
        if (in.readLine().trimmed() == wanted)
            return true;
    return false;
}

void COptionsGeneralModel::Load(const AppSettings &live, const QString &programPath)
{
    State &s = m_state;
    // Out-of-range values are clamped. For example, a first day of 9 shows as 6.
    s.weekOfYearRule = std::clamp(live.weekOfYearRule, 0, 2);
    s.firstDayOfWeek = std::clamp(live.firstDayOfWeek, 0, 6);
    s.workDays = UnpackWorkDays(live.workDays);
    // The hour is kept in the high 16 bits and the minute in the low 16 bits. For example,
    // 0x0009001E is 9:30.
    s.startHour = live.workStart >> 16;
    s.startMinute = live.workStart & 0xFFFF;
    s.endHour = live.workEnd >> 16;
    s.endMinute = live.workEnd & 0xFFFF;
    // The start-up option is offered only when the program path names an existing file.
    s.startWithSystemAvailable = !programPath.isEmpty() && QFileInfo(programPath).isFile();
    s.startWithSystem = s.startWithSystemAvailable && AutostartStarts(programPath);
    // The stored value is the inverse of the box: 0 means the main window shows.
    s.showMainWindow = GetProfileInt(Common(), GetConstString(ConstName::HMW), 0) == 0;
    // A stored view beyond the list is one the main window opens as the Day view (entry 1): the
    // page shows that, so that OK keeps what the program does.
    const int view = GetProfileInt(Common(), QStringLiteral("SView"), 0);
    // For example, a stored 9 shows as 1, and -3 shows as 0.
    s.startupView = view > 7 ? 1 : std::max(view, 0);
    for (std::size_t i = 0; i < HotKeyOrder().size(); ++i)
        s.hotKeys[i] =
            std::uint16_t(GetProfileInt(Common(), CHotKeySet::ValueName(HotKeyOrder()[i]), 0) & 0xFFFF);
    // m_loaded keeps the shortcuts as read, so Apply registers only the ones that differ.
    m_loaded = s;
}

std::array<bool, 7> COptionsGeneralModel::GetBoxChecks() const
{
    std::array<bool, 7> checks{};
    // Box b shows the day that BoxToDay maps it to for the current first day, so the boxes follow
    // the start of the week.
    for (int box = 0; box < 7; ++box)
        checks[std::size_t(box)] = m_state.workDays[std::size_t(BoxToDay(box, m_state.firstDayOfWeek))];
    return checks;
}

void COptionsGeneralModel::SetBoxChecks(const std::array<bool, 7> &checks)
{
    for (int box = 0; box < 7; ++box)
        m_state.workDays[std::size_t(BoxToDay(box, m_state.firstDayOfWeek))] = checks[std::size_t(box)];
}

// The checks are stored under the old first day before it changes, so each state stays with its
// day, and the boxes come back reordered.
void COptionsGeneralModel::ChangeFirstDay(int firstDayOfWeek, const std::array<bool, 7> &checks)
{
    SetBoxChecks(checks);
    m_state.firstDayOfWeek = std::clamp(firstDayOfWeek, 0, 6);
}

COptionsGeneralModel::TimeCheck COptionsGeneralModel::CheckTimes(bool startRead, int startHour,
                                                                 int startMinute, bool endRead, int endHour,
                                                                 int endMinute)
{
    // An unreadable start is reported first, even when the end is unreadable too.
    if (!startRead)
        return TimeCheck::BadStart;
    if (!endRead)
        return TimeCheck::BadEnd;
    // The times are compared in minutes, and equal times pass. For example, 17:30 to 9:00 gives
    // EndBeforeStart because 1050 is greater than 540.
    if (startHour * 60 + startMinute > endHour * 60 + endMinute)
        return TimeCheck::EndBeforeStart;
    return TimeCheck::Ok;
}

COptionsGeneralModel::ApplyResult COptionsGeneralModel::Apply(AppSettings &live, CHotKeySet *hotKeys,
                                                              const QString &programPath)
{
    ApplyResult result;
    const State &s = m_state;
    const int workDays = PackWorkDays(s.workDays);
    const int start = AppSettings::PackTime(s.startHour, s.startMinute);
    const int end = AppSettings::PackTime(s.endHour, s.endMinute);
    // The values are compared against live before it is overwritten. Any change asks for a refresh
    // and a new layout.
    if (s.weekOfYearRule != live.weekOfYearRule || s.firstDayOfWeek != live.firstDayOfWeek ||
        workDays != live.workDays || start != live.workStart || end != live.workEnd) {
        result.refreshViews = true;
        result.layOutAgain = true;
    }

    live.workDays = workDays;
    live.weekOfYearRule = s.weekOfYearRule;
    live.firstDayOfWeek = s.firstDayOfWeek;
    live.workStart = start;
    live.workEnd = end;
    ApplyCalendarRules(live);
    WriteProfileInt(ConstName::Common, ConstName::WD, workDays);
    WriteProfileInt(ConstName::Common, ConstName::FWOY, s.weekOfYearRule);
    WriteProfileInt(ConstName::Common, ConstName::FDOW, s.firstDayOfWeek);
    WriteProfileInt(ConstName::Common, ConstName::WTS, start);
    WriteProfileInt(ConstName::Common, ConstName::WTE, end);
    // This is the inverse of the box: a hidden main window writes 1.
    WriteProfileInt(ConstName::Common, ConstName::HMW, s.showMainWindow ? 0 : 1);
    WriteProfileInt(Common(), QStringLiteral("SView"), s.startupView);

    // Keys that did not change are held (or were refused) since start-up already.
    if (hotKeys)
        for (std::size_t i = 0; i < HotKeyOrder().size(); ++i) {
            const int id = HotKeyOrder()[i];
            // Unchanged shortcuts are skipped. An accepted shortcut updates m_loaded, so a
            // repeated OK does not register it again. A refused one still differs, so a later OK
            // tries it again.
            if (s.hotKeys[i] == m_loaded.hotKeys[i])
                continue;
            if (hotKeys->ChangeHotKey(id, s.hotKeys[i]))
                m_loaded.hotKeys[i] = s.hotKeys[i];
            else
                result.refusedHotKeys.append(CHotKeyCodec::ToText(s.hotKeys[i]));
        }

    // The entry is either written or removed, so an unavailable or unchecked option removes any
    // entry.
    if (s.startWithSystem && s.startWithSystemAvailable) {
        if (!CFirstRunDefaults::WriteAutostartEntry(programPath)) {
            // The box is turned off in the state, so the page shows the failure, and the next
            // Apply removes the entry instead of writing it.
            m_state.startWithSystem = false;
            result.autostartError = AutostartWriteError();
            result.ok = false;
        }
    } else {
        CFirstRunDefaults::RemoveAutostartEntry();
    }
    // The profile is synced even after a failed start-up entry, so the other values written above
    // are still stored.
    CProfile::Instance().Sync();
    return result;
}
