/*
 * Tests how AppSettings loads from a temporary profile and how the loaded values reach the rest of
 * the program. Each case writes integers under the "Common" group, loads them together with an
 * AppSettingsEnvironment that carries the locale week info and start-up switches, and reads back
 * the fields. Covered are built-in defaults, limits on stored values, rules that tie one setting
 * to another, and the mapping of locale week info to defaults. The last tests call
 * ApplyCalendarRules, which changes process-wide date rules and item defaults, so they save that
 * state first and restore it at the end.
 */
#include "core/system/AppSettings.h"
#include "common/TempProfile.h"
#include "core/dates/WeekRules.h"
#include "core/items/EventItem.h"
#include "core/items/ItemDefaults.h"
#include "core/items/TaskItem.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
// Sets only the locale week fields. A value of 0 for both gives day 0 and rule 0 when nothing is
// stored (see LocaleWeekDefaults).
AppSettingsEnvironment Environment(std::optional<int> firstDay = 0, std::optional<int> firstWeek = 0)
{
    AppSettingsEnvironment env;
    env.locale.firstDayOfWeek = firstDay;
    env.locale.firstWeekOfYear = firstWeek;
    return env;
}

// Starts from a default-constructed AppSettings, so any field the profile leaves unset or rejects
// keeps its built-in value.
AppSettings LoadFresh(const CProfile &profile, const AppSettingsEnvironment &env = Environment())
{
    AppSettings s;
    s.Load(profile, env);
    return s;
}

void Store(CProfile &p, const char *name, int value)
{
    // Every setting in these tests lives in the "Common" group and is stored as an integer.
    p.WriteInt(QStringLiteral("Common"), QString::fromLatin1(name), value);
}
} // namespace

TEST(AppSettingsTest, DefaultsOfAnEmptyProfile)
{
    TempProfile temp;
    // The locale gives day 3, and FDOW takes it unchanged. The locale gives week value 2, which
    // DefaultWeekOfYearRule maps to rule 1, so FWOY is expected as 1 and not 2.
    const AppSettings s = LoadFresh(temp.Profile(), Environment(3, 2));
    const struct
    {
        const char *name;
        int actual;
        int expected;
    } cases[] = {
        {"SoundE", s.soundOn, 1},
        {"WD", s.workDays, 127},
        {"FWOY", s.weekOfYearRule, 1},
        {"FDOW", s.firstDayOfWeek, 3},
        {"MWHM", s.hideWhenMinimised, 0},
        {"MWMX", s.exitOnClose, 0},
        {"HDB", s.hideDeleteForRecurring, 0},
        {"AOT", s.remindersTopmost, 0},
        {"GTF", s.remindersTakeFocus, 0},
        {"BTT", s.bringRemindersToTop, 1},
        {"ASQO", s.askOccurrenceOnOpen, 1},
        {"ASQOT", s.askOccurrenceOnOpenTask, 0},
        {"ASQM", s.confirmMove, 0},
        {"ASQD", s.confirmDelete, 1},
        {"SMR", s.skipMinimisedReminders, 1},
        {"NEAD", s.newEventsAllDay, 0},
        {"NNF", s.newItemsWithoutReminder, 0},
        {"UFUS", s.followSessionChanges, 1},
        {"OTI", s.alternateTrayIcons, 0},
        {"WTS", s.workStart, 8 * 65536},
        {"WTE", s.workEnd, 17 * 65536},
        {"ALA", s.timeRangeTexts, 1},
        {"SN", s.detailedItems, 1},
        {"nohide", s.noHide, 0},
        {"OROA", s.openReadOnly, 0},
        {"STB", s.subjectInCaption, 1},
        {"USB", s.stopSoundAllowed, 1},
        {"UAM", s.itemTypeMenusFirst, 0},
        {"STSD", s.tasksOverStartToDue, 1},
        {"DD", s.defaultDurationMinutes, 30},
        {"DS", s.defaultLeadMinutes, 15},
        {"UWITC", s.nonWorkDayTextColour, 0},
        {"UWSHC", s.nonWorkDayShadow, 0},
        {"U3L", s.typePrefixShortcut, 0},
        {"UCLW", s.eventListFlag, 1},
        {"RWCX", s.reminderCascadeX, 38},
        {"RWCY", s.reminderCascadeY, 19},
        {"RWCM", s.remindersOnOtherMonitor, 0},
        {"RWCN", s.reminderMonitor, 1},
    };
    // The setting's name goes into the failure message so that a failing row can be found among
    // the many.
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(AppSettingsTest, StoredValuesAreLimitedOnLoad)
{
    const struct
    {
        const char *name;
        int stored;
        // A pointer to member lets one table check several int fields through s.*field.
        int AppSettings::*field;
        int expected;
    } cases[] = {
        {"DD", 0, &AppSettings::defaultDurationMinutes, 1},
        {"DD", 1000, &AppSettings::defaultDurationMinutes, 720},
        {"DD", 720, &AppSettings::defaultDurationMinutes, 720},
        {"DD", -1, &AppSettings::defaultDurationMinutes, 720},
        {"DS", 0, &AppSettings::defaultLeadMinutes, 1},
        {"DS", 600000, &AppSettings::defaultLeadMinutes, 527040},
        {"DS", 527040, &AppSettings::defaultLeadMinutes, 527040},
        {"RWCX", 2, &AppSettings::reminderCascadeX, 4},
        {"RWCX", 100, &AppSettings::reminderCascadeX, 62},
        {"RWCX", -3, &AppSettings::reminderCascadeX, 4},
        {"RWCY", 1, &AppSettings::reminderCascadeY, 4},
        {"RWCY", 63, &AppSettings::reminderCascadeY, 62},
        {"WD", 0x1FE, &AppSettings::workDays, 0x7E},
        {"FDOW", 7, &AppSettings::firstDayOfWeek, 6},
        {"FDOW", -1, &AppSettings::firstDayOfWeek, 6},
        {"FDOW", 0, &AppSettings::firstDayOfWeek, 0},
        {"FWOY", 3, &AppSettings::weekOfYearRule, 2},
        {"FWOY", -1, &AppSettings::weekOfYearRule, 2},
        {"FWOY", 0, &AppSettings::weekOfYearRule, 0},
    };
    for (const auto &c : cases) {
        TempProfile temp;
        Store(temp.Profile(), c.name, c.stored);
        // The locale here gives day 4 and week value 1. An out-of-range FDOW then comes out as 6,
        // not 4, and an out-of-range FWOY as 2. This shows they are limited to the range and do
        // not fall back to the locale default. WD keeps only its low seven bits: 0x1FE & 0x7F =
        // 0x7E.
        const AppSettings s = LoadFresh(temp.Profile(), Environment(4, 1));
        EXPECT_EQ(s.*c.field, c.expected) << c.name << " stored as " << c.stored;
    }
}

TEST(AppSettingsTest, WorkTimeIsTakenOnlyAsAValidPair)
{
    // A work time holds the hour times 65536 plus the minute. 18 * h + 30 is therefore 18:30.
    const int h = 65536;
    const struct
    {
        int start;
        int end;
        bool taken;
    } cases[] = {
        {9 * h, 18 * h + 30, true},  // an ordinary day
        {9 * h, 9 * h, true},        // start equal to end is allowed
        {18 * h, 9 * h, false},      // end before start
        {8 * h + 60, 17 * h, false}, // minute 60
        {8 * h, 17 * h + 75, false}, // minute 75
        {8 * h, 24 * h, false},      // hour 24
        {-1, 17 * h, false},         // negative start
    };
    for (const auto &c : cases) {
        TempProfile temp;
        Store(temp.Profile(), "WTS", c.start);
        Store(temp.Profile(), "WTE", c.end);
        const AppSettings s = LoadFresh(temp.Profile());
        // A rejected pair leaves both fields at the constructor's 8:00 and 17:00. Neither half is
        // taken on its own.
        EXPECT_EQ(s.workStart, c.taken ? c.start : 8 * h) << c.start << "-" << c.end;
        EXPECT_EQ(s.workEnd, c.taken ? c.end : 17 * h) << c.start << "-" << c.end;
    }

    // A rejected pair leaves the previous values, not the built-in ones.
    TempProfile temp;
    // These fields are set before Load so that a rejected pair can be told apart from the built-in
    // values.
    AppSettings s;
    s.workStart = 7 * h;
    s.workEnd = 15 * h;
    Store(temp.Profile(), "WTS", 18 * h);
    Store(temp.Profile(), "WTE", 9 * h);
    s.Load(temp.Profile(), Environment());
    EXPECT_EQ(s.workStart, 7 * h);
    EXPECT_EQ(s.workEnd, 15 * h);
}

TEST(AppSettingsTest, FocusTakingRemindersAreNeverBroughtToTop)
{
    TempProfile temp;
    Store(temp.Profile(), "BTT", 1);
    Store(temp.Profile(), "GTF", 1);
    // With GTF stored as 1, BTT reads as 0 even though 1 is stored.
    EXPECT_EQ(LoadFresh(temp.Profile()).bringRemindersToTop, 0);
    Store(temp.Profile(), "GTF", 0);
    Store(temp.Profile(), "BTT", 0);
    EXPECT_EQ(LoadFresh(temp.Profile()).bringRemindersToTop, 0);
}

TEST(AppSettingsTest, NoHideSwitchWinsOverTheStoredValue)
{
    TempProfile temp;
    Store(temp.Profile(), "nohide", 0);
    AppSettingsEnvironment env = Environment();
    env.noHideSwitch = true;
    // The switch forces noHide to 1 over a stored 0. Without the switch, the stored value is used
    // both ways.
    EXPECT_EQ(LoadFresh(temp.Profile(), env).noHide, 1);
    env.noHideSwitch = false;
    EXPECT_EQ(LoadFresh(temp.Profile(), env).noHide, 0);
    Store(temp.Profile(), "nohide", 1);
    EXPECT_EQ(LoadFresh(temp.Profile(), env).noHide, 1);
}

TEST(AppSettingsTest, CaptionDefaultFollowsComposition)
{
    TempProfile temp;
    AppSettingsEnvironment env = Environment();
    env.compositionOn = true;
    AppSettings s = LoadFresh(temp.Profile(), env);
    // With composition on and no STB stored, the default is 0. Without composition,
    // DefaultsOfAnEmptyProfile gets 1.
    EXPECT_EQ(s.subjectInCaption, 0);
    // Called with false, an unset STB falls back to 1 again. A stored 0 is read as it stands.
    s.ReloadCaptionSetting(temp.Profile(), false);
    EXPECT_EQ(s.subjectInCaption, 1);
    Store(temp.Profile(), "STB", 0);
    s.ReloadCaptionSetting(temp.Profile(), false);
    EXPECT_EQ(s.subjectInCaption, 0);
}

TEST(AppSettingsTest, LocaleWeekDefaults)
{
    const struct
    {
        std::optional<int> day;
        int expectedDay;
    } days[] = {{std::nullopt, 0}, {-2, 0}, {0, 0}, {6, 6}, {9, 6}};
    for (const auto &c : days) {
        LocaleWeekInfo info;
        info.firstDayOfWeek = c.day;
        // A missing or negative day becomes 0, and a day above 6 becomes 6.
        EXPECT_EQ(DefaultFirstDayOfWeek(info), c.expectedDay) << c.day.value_or(-99);
    }

    const struct
    {
        std::optional<int> week;
        int expectedRule;
    } weeks[] = {{std::nullopt, 0}, {-1, 0}, {0, 0}, {1, 2}, {2, 1}, {5, 1}};
    for (const auto &c : weeks) {
        LocaleWeekInfo info;
        info.firstWeekOfYear = c.week;
        // A missing, negative or zero value gives rule 0. A value of 1 gives rule 2, and 2 or more
        // gives rule 1.
        EXPECT_EQ(DefaultWeekOfYearRule(info), c.expectedRule) << c.week.value_or(-99);
    }

    // Qt's weekday numbering starts at Monday 1; ours at Monday 0. Germany counts weeks by the
    // four-day rule, the United States from the week of 1 January.
    const LocaleWeekInfo german = LocaleWeekInfo::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.firstDayOfWeek, 0);
    EXPECT_EQ(german.firstWeekOfYear, 2);
    const LocaleWeekInfo us = LocaleWeekInfo::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.firstDayOfWeek, 6);
    EXPECT_EQ(us.firstWeekOfYear, 0);
}

TEST(AppSettingsCalendarRules, LoadedValuesReachTheDateRules)
{
    // The global date rules are saved because ApplyCalendarRules overwrites them for the whole
    // process.
    const int mask = GetWorkWeekMask(), first = GetFirstDayOfWeek(), rule = GetWeekOfYearRule();
    AppSettings settings;
    settings.workDays = 0x3E; // Monday..Friday
    settings.firstDayOfWeek = 6;
    settings.weekOfYearRule = 2;
    ApplyCalendarRules(settings);
    // 0x3E has five bits set, one for each working day.
    EXPECT_EQ(CountWorkDays(), 5);
    EXPECT_EQ(GetFirstDayOfWeek(), 6);
    EXPECT_EQ(GetWeekOfYearRule(), 2);
    EXPECT_FALSE(IsWorkDayByIndex(0)); // Sunday leads the week
    // The saved rules are restored so that later tests see the state they started with.
    SetWorkWeekMask(mask);
    SetFirstDayOfWeek(first);
    SetWeekOfYearRule(rule);
}

// "DS" as the program starts with it: loaded, handed over, and taken by every new event and task
// (the reminder window offers the item's snooze interval).
TEST(AppSettingsCalendarRules, StoredSnoozeMinutesReachNewItems)
{
    const ItemDefaults saved = GetItemDefaults();
    const int mask = GetWorkWeekMask(), first = GetFirstDayOfWeek(), rule = GetWeekOfYearRule();
    TempProfile temp;
    const struct
    {
        int stored;
        long minutes;
    } cases[] = {{5, 5}, {0, 1}, {600000, 527040}};
    // The same profile serves every case. Each Store overwrites DS, so each load sees only that
    // case's value. The 0 and 600000 rows follow the DS limits checked in
    // StoredValuesAreLimitedOnLoad.
    for (const auto &c : cases) {
        Store(temp.Profile(), "DS", c.stored);
        ApplyCalendarRules(LoadFresh(temp.Profile()));
        const CDateSpan want(0, 0, int(c.minutes), 0);
        EXPECT_EQ(CEventItem().GetSnoozeInterval(), want) << c.stored;
        EXPECT_EQ(CTaskItem().GetSnoozeInterval(), want) << c.stored;
    }
    // ApplyCalendarRules also replaced the item defaults that new items read, so these are put
    // back together with the date rules.
    GetItemDefaults() = saved;
    SetWorkWeekMask(mask);
    SetFirstDayOfWeek(first);
    SetWeekOfYearRule(rule);
}
