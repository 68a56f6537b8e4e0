// Settings of the calendar views' Customize dialog.
#include "containers/customize/CalendarViewSettings.h"

#include "core/dates/WeekRules.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"

#include <QCoreApplication>
#include <algorithm>
#include <map>

namespace {
QString Tr(const char *text) { return QCoreApplication::translate("CCalendarViewSettings", text); }

// The values whose change makes the view redraw, with the defaults the views read.
const std::pair<const char *, int> kChangeValues[] = {
    {"OS", 1},  {"WE", 0},   {"SWD", 0}, {"SM", 0}, {"SW", 5}, {"VWD", 1}, {"VWE", 1}, {"STDD", 1},
    {"STC", 1}, {"SI", 0},   {"SS", 1},  {"ST", 0}, {"ET", 0}, {"IT", 0},  {"CG", 0},  {"SN", 0}};
} // namespace

// Any other section index returns false and leaves kind untouched, so a caller must preset kind to
// its fallback before calling; KindOf in the dialog presets Day.
bool CCalendarViewSettings::KindForSection(int sectionIndex, Kind &kind)
{
    switch (sectionIndex) {
    case ConstName::Day: kind = Kind::Day; return true;
    case ConstName::MDay: kind = Kind::MultiDay; return true;
    case ConstName::Week: kind = Kind::Week; return true;
    case ConstName::Month: kind = Kind::Month; return true;
    default: return false;
    }
}

// Day and multi-day views start in multi-line mode (textMode 1), the only mode the other kinds can
// hold; Load later replaces it from "OS".
CCalendarViewSettings::CCalendarViewSettings(Kind kind) : m_kind(kind)
{
    if (kind == Kind::Day || kind == Kind::MultiDay)
        textMode = 1;
}

// Load and Save read and write every value under this section; a Kind outside the four cases gives
// an empty section name.
QString CCalendarViewSettings::Section() const
{
    switch (m_kind) {
    case Kind::Day: return GetConstString(ConstName::Day);
    case Kind::MultiDay: return GetConstString(ConstName::MDay);
    case Kind::Week: return GetConstString(ConstName::Week);
    case Kind::Month: return GetConstString(ConstName::Month);
    }
    return {};
}

QString CCalendarViewSettings::TitleSuffix() const
{
    switch (m_kind) {
    case Kind::Day: return Tr("Day View");
    case Kind::MultiDay: return Tr("Multi-day View");
    case Kind::Week: return Tr("Week View");
    case Kind::Month: return Tr("Month View");
    }
    return {};
}

// The entry index is what timeScale holds: Load defaults to 4 ("30 minutes") and clamps stored
// values into 0..5.
QStringList CCalendarViewSettings::TimeScaleEntries()
{
    return {Tr("5 minutes"), Tr("6 minutes"), Tr("10 minutes"), Tr("15 minutes"), Tr("30 minutes"), Tr("60 minutes")};
}

// For the multi-day view entry i stands for i+2 days, so index 0 is 2 days and index 12 is 14
// days; the work-week entry follows at index 13.
QStringList CCalendarViewSettings::ShowAsEntries() const
{
    if (m_kind != Kind::MultiDay)
        return {Tr("1 day")};
    QStringList entries;
    for (int days = 2; days <= 14; ++days)
        entries << Tr("%1 days").arg(days);
    entries << Tr("Work week");
    return entries;
}

// Index 0 is the full month, and index n from 1 to 10 is n weeks, so monthShowAs equals the stored
// "SW" count directly.
QStringList CCalendarViewSettings::MonthShowAsEntries()
{
    QStringList entries{Tr("Full month")};
    for (int weeks = 1; weeks <= 10; ++weeks)
        entries << Tr("%1 weeks").arg(weeks);
    return entries;
}

QStringList CCalendarViewSettings::DisplayEntries()
{
    return {Tr("All days"), Tr("Weekdays only"), Tr("Weekends only")};
}

QStringList CCalendarViewSettings::TextModeEntries() { return {Tr("Single-line mode"), Tr("Multi-line mode")}; }

// Completed tasks can only be included together with due-date tasks: turning this off also clears
// them, while turning it on leaves them off.
void CCalendarViewSettings::SetIncludeDueTasks(bool on)
{
    includeDueTasks = on;
    if (!on)
        includeCompletedTasks = false;
}

// The end time is shown only with the start time, so clearing the start time clears the end time
// too.
void CCalendarViewSettings::SetShowStartTime(bool on)
{
    showStartTime = on;
    if (!on)
        showEndTime = false;
}

// Kinds without text mode stay in multi-line mode; otherwise an out-of-range index such as -1 is
// clamped into 0..1. Notes exist only in multi-line mode, so any other mode clears showNotes.
void CCalendarViewSettings::SetTextMode(int index)
{
    textMode = UsesTextMode() ? std::clamp(index, 0, 1) : 1;
    if (textMode != 1)
        showNotes = false;
}

void CCalendarViewSettings::Load()
{
    const QString s = Section();
    auto get = [&s](const char *name, int def) { return GetProfileInt(s, QString::fromLatin1(name), def); };
    font.Load(s, m_kind == Kind::Day ? 10 : 8);
    customColors = CCustomColors::Load();
    background = COLORREF(get("CB3", int(kDefaultBackground)));
    // The week's first day as the program uses it: "FDOW" is only stored once Options wrote it,
    // and its default is the locale's.
    m_firstDayOfWeek = GetFirstDayOfWeek();

    // "OS" is stored inverted: its default 1 loads as textMode 0 (single-line), and 0 loads as 1
    // (multi-line).
    textMode = UsesTextMode() ? (get("OS", 1) != 0 ? 0 : 1) : 1;
    if (UsesTimeScale()) {
        timeScale = std::clamp(get("TimeScale", 4), 0, 5);
        workingTimeOnly = get("WTO", 0) != 0;
    }
    if (m_kind == Kind::MultiDay)
        showAs = get("WW", 0) != 0 ? kWorkWeekEntry : std::clamp(get("MDN", 5), 2, 14) - 2;
    if (m_kind == Kind::Week) {
        // With the week's first day at 0 the box loads ticked whatever "WE" holds; Save then
        // leaves "WE" unwritten.
        weekFromMonday = m_firstDayOfWeek == 0 || get("WE", 0) != 0;
        shadeWeekends = get("SWD", 0) != 0;
    }
    if (m_kind == Kind::Month) {
        // "SM" 0 selects the full month (index 0); otherwise "SW", clamped to 1..10, is both the
        // week count and the entry index.
        monthShowAs = get("SM", 0) == 0 ? 0 : std::clamp(get("SW", 5), 1, 10);
        const bool weekdays = get("VWD", 1) != 0, weekends = get("VWE", 1) != 0;
        // Only weekdays gives 1 and only weekends gives 2; both, or neither, load as 0 ("All
        // days").
        display = weekdays && !weekends ? 1 : (weekends && !weekdays ? 2 : 0);
        shadeWeekends = get("SWD", 0) != 0;
    }
    rememberFilter = get("SF", 0) != 0;
    includeDueTasks = get("STDD", 1) != 0;
    // Dependent values load the same way their setters keep them, so a stored "STC" of 1 with
    // "STDD" 0 loads as not included.
    includeCompletedTasks = includeDueTasks && get("STC", 1) != 0;
    showIcons = get("SI", 0) != 0;
    showSymbols = get("SS", 1) != 0;
    showStartTime = get("ST", 0) != 0;
    showEndTime = showStartTime && get("ET", 0) != 0;
    showItemTypes = get("IT", 0) != 0;
    showCategories = get("CG", 0) != 0;
    showNotes = textMode == 1 && get("SN", 0) != 0;
}

// Writes every value back and returns whether the view has to redraw.
bool CCalendarViewSettings::Save()
{
    const QString s = Section();
    // What the view draws with before OK, with the defaults the views read.
    std::map<QString, std::pair<int, int>> before;
    // The snapshot has to be taken before any write, because the comparison at the end needs the
    // values as they were.
    for (const auto &[name, def] : kChangeValues)
        before[QString::fromLatin1(name)] = {GetProfileInt(s, QString::fromLatin1(name), def), def};

    auto put = [&s](const char *name, int value) { WriteProfileInt(s, QString::fromLatin1(name), value); };
    font.Save(s);
    CCustomColors::Save(customColors);
    put("CB3", int(background));
    if (UsesTextMode())
        put("OS", textMode == 0 ? 1 : 0);
    if (UsesTimeScale()) {
        put("TimeScale", std::clamp(timeScale, 0, 5));
        put("WTO", workingTimeOnly ? 1 : 0);
    }
    if (m_kind == Kind::MultiDay) {
        const bool workWeek = showAs == kWorkWeekEntry;
        // The work week is stored as "MDN" 5 plus "WW" 1; otherwise the day count is index+2, so
        // index 3 writes 5.
        put("MDN", workWeek ? 5 : std::clamp(showAs, 0, 12) + 2);
        put("WW", workWeek ? 1 : 0);
    }
    if (m_kind == Kind::Week) {
        // With weeks from Monday the box, ticked and greyed, only shows how the week starts: it
        // is no choice of the person's, and weeks from another day later must not start on Monday.
        if (m_firstDayOfWeek != 0)
            put("WE", weekFromMonday ? 1 : 0);
        put("SWD", shadeWeekends ? 1 : 0);
    }
    if (m_kind == Kind::Month) {
        const bool weeks = monthShowAs != 0;
        put("SM", weeks ? 1 : 0);
        // "SW" is written only when weeks are chosen, so a full-month choice keeps the earlier
        // week count stored.
        if (weeks)
            put("SW", std::clamp(monthShowAs, 1, 10));
        // display 0 writes both values as 1, display 1 writes only "VWD" as 1, and display 2
        // writes only "VWE" as 1.
        put("VWD", display == 0 || display == 1 ? 1 : 0);
        put("VWE", display == 0 || display == 2 ? 1 : 0);
        put("SWD", shadeWeekends ? 1 : 0);
    }
    put("SF", rememberFilter ? 1 : 0);
    put("STDD", includeDueTasks ? 1 : 0);
    // Dependent values are written through their parent, so the profile never holds "STC" 1
    // together with "STDD" 0.
    put("STC", includeDueTasks && includeCompletedTasks ? 1 : 0);
    put("SI", showIcons ? 1 : 0);
    put("SS", showSymbols ? 1 : 0);
    put("ST", showStartTime ? 1 : 0);
    put("ET", showStartTime && showEndTime ? 1 : 0);
    put("IT", showItemTypes ? 1 : 0);
    put("CG", showCategories ? 1 : 0);
    put("SN", textMode == 1 && showNotes ? 1 : 0);

    // Day and multi-day views always report a change. The other views compare only the names in
    // kChangeValues, each read with the same default as in the snapshot, so a value that was
    // absent and is now written equal to its default counts as unchanged.
    if (m_kind == Kind::Day || m_kind == Kind::MultiDay)
        return true;
    for (const auto &[name, stored] : before)
        if (GetProfileInt(s, name, stored.second) != stored.first)
            return true;
    return false;
}
