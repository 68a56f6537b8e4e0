// The content of a reminder window.
#include "shell/reminders/ReminderContent.h"

#include "core/dates/DateFormats.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemType.h"
#include "core/system/AppSettings.h"

#include <cmath>

namespace {
// Half a second expressed in days, the unit in which CDateTime values are subtracted here (86400
// seconds per day).
constexpr double kHalfSecondDays = 0.5 / 86400.0;
constexpr double kLookBackDays = 80.0 / 86400.0; // 1 minute 20 seconds
} // namespace

// Every switch is read as "nonzero is on"; the cascade offsets and the monitor number are copied
// unchanged.
ReminderSettings ReminderSettings::FromProgram()
{
    const AppSettings &app = ProgramSettings();
    ReminderSettings s;
    s.subjectInCaption = app.subjectInCaption != 0;
    s.hideDeleteForRecurring = app.hideDeleteForRecurring != 0;
    s.soundOn = app.soundOn != 0;
    s.stopSoundAllowed = app.stopSoundAllowed != 0;
    s.takeFocus = app.remindersTakeFocus != 0;
    s.alwaysOnTop = app.remindersTopmost != 0;
    s.bringToTop = app.bringRemindersToTop != 0;
    s.skipMinimised = app.skipMinimisedReminders != 0;
    s.cascadeX = app.reminderCascadeX;
    s.cascadeY = app.reminderCascadeY;
    s.otherMonitor = app.remindersOnOtherMonitor != 0;
    s.monitorNumber = app.reminderMonitor;
    return s;
}

COLORREF CReminderContent::HighlightOf(COLORREF background)
{
    return LightenHlsHalfway(background);
}

COLORREF CReminderContent::ShadowOf(COLORREF background)
{
    return DarkenHlsTwoThirds(background);
}

// Both outputs are zeroed first so that every return leaves them defined. Worked example: now
// 10:00 and start tomorrow 09:00 gives a span of 23 h 01 min 20 s. wholeDays is 0, the 23 h
// fraction carries past midnight, so days becomes 1 and the result is DaysMore ("1 day more"). A
// start today at 10:05 gives a span of 6 min 20 s, minutes 6 and days 0, so the result is None.
ReminderMark CReminderContent::MarkFor(const CDateTime &start, const CDateTime &end, const CDateTime &now,
                                       int &days, int &minutesToStart)
{
    days = 0;
    minutesToStart = 0;
    // An occurrence whose end has passed is overdue whatever its start. One that has started but
    // not yet ended gets minutes of 0 or less below and no mark.
    if (end < now)
        return ReminderMark::Overdue;
    // The span runs from 80 seconds before now. A start exactly now gives a span of 80 s and
    // minutesToStart 1. A start 80 s ago gives a span of 0, so minutesToStart is 0 and the result
    // is None.
    const double span = start.Value() - (now.Value() - kLookBackDays);
    // Whole minutes of the span, rounded half a second up so that a span a hair under a whole
    // minute (date arithmetic in days) counts as that minute.
    minutesToStart = int(std::floor((span + kHalfSecondDays) * 1440.0));
    if (minutesToStart <= 0)
        return ReminderMark::None;
    // days counts calendar days crossed, not 24-hour periods. It is the span's whole days, plus
    // one when the leftover fraction added to now reaches another date.
    const double wholeDays = std::floor(span);
    days = int(wholeDays);
    const CDateTime later(now.Value() + (span - wholeDays));
    if (later.GetYear() != now.GetYear() || later.GetMonth() != now.GetMonth() ||
        later.GetDay() != now.GetDay())
        ++days;
    // A positive minutesToStart with days 0 (the start is later today) shows no mark.
    return days > 0 ? ReminderMark::DaysMore : ReminderMark::None;
}

QString CReminderContent::MarkText(ReminderMark mark, int days)
{
    switch (mark) {
    case ReminderMark::Overdue:
        return QStringLiteral(" [ overdue ]");
    case ReminderMark::DaysMore:
        // The singular text is used only for exactly one day.
        return days == 1 ? QStringLiteral(" [ %1 day more ]").arg(days)
                         : QStringLiteral(" [ %1 days more ]").arg(days);
    case ReminderMark::None:
        break;
    }
    return {};
}

ReminderMark CReminderContent::TaskMarkFor(const CDateTime &due, const CDateTime &now)
{
    // An invalid due date or a zero value counts as no due date. Only the date parts are compared,
    // so a task due earlier today is not yet overdue; one due yesterday is.
    return due.IsValid() && due.Value() != 0.0 && due.DatePart() < now.DatePart() ? ReminderMark::Overdue
                                                                                  : ReminderMark::None;
}

// The base caption is found by cutting off the length of the current mark's text. This relies on
// captionText still ending with MarkText(mark, daysMore) for the stored mark and daysMore.
// Changing either field without rebuilding the caption would cut the wrong number of characters.
bool CReminderContent::UpdateMark(const CDateTime &now, QString &old)
{
    old = captionText;
    const QString base = old.chopped(MarkText(mark, daysMore).size());
    if (kind == CCalendarItem::KindEvent) {
        int minutes = 0;
        mark = MarkFor(occurrenceStart, occurrenceEnd, now, daysMore, minutes);
    } else {
        mark = TaskMarkFor(taskDue, now);
        daysMore = 0;
    }
    captionText = base + MarkText(mark, daysMore);
    if (captionText == old)
        return false;
    // The title follows the caption only when it showed the caption; a title showing the subject
    // line is left alone.
    if (windowTitle == old)
        windowTitle = captionText;
    return true;
}

bool CReminderContent::Build(const CCalendarItem &item, const CItemType *type, const CDateTime &now,
                             const ReminderSettings &settings)
{
    kind = int(item.GetKind());
    if (kind != CCalendarItem::KindEvent && kind != CCalendarItem::KindTask)
        return false;
    recordId = item.GetRecordId();
    typeName = type ? type->GetName() : item.GetItemTypeName();
    // The next-reminder occurrence is used when valid. An invalid or zero one is replaced below by
    // the event's start or by the task's reminder time.
    occurrenceDate = item.GetNextReminderOccurrence();

    if (kind == CCalendarItem::KindEvent) {
        const auto &event = static_cast<const CEventItem &>(item);
        subject = event.GetSubject();
        location = event.GetLocation();
        notes = event.GetNotes();
        if (!occurrenceDate.IsValid() || occurrenceDate.Value() == 0.0)
            occurrenceDate = event.GetStart();
        // When the occurrence has an exception record, its start, end and any overridden subject,
        // location or notes replace the series' values for this window.
        const int index = event.FindExceptionIndex(occurrenceDate);
        if (const CRecurrenceException *exception = index >= 0 ? event.GetExceptionAt(index) : nullptr) {
            occurrenceStart = exception->newStart;
            occurrenceEnd = exception->GetEnd();
            if (exception->overrideFlags & CRecurrenceException::OverrideSubject)
                subject = exception->subject;
            if (exception->overrideFlags & CRecurrenceException::OverrideLocation)
                location = exception->location;
            if (exception->overrideFlags & CRecurrenceException::OverrideNotes)
                notes = exception->notes;
        } else {
            event.GetOccurrenceEnd(occurrenceDate, occurrenceStart, occurrenceEnd);
        }
        subjectLine = subject;
        // The age suffix appears only on yearly recurring events that carry the calculate-age
        // flag. A negative result from GetAgeAt adds nothing.
        if (event.IsRecurring() && (event.GetRecurrenceFlags() & Recur::PeriodMask) == Recur::Yearly &&
            event.HasFlag(CCalendarItem::FlagCalculateAge)) {
            const int age = event.GetAgeAt(occurrenceStart);
            if (age >= 0)
                subjectLine += QStringLiteral(" (%1 years)").arg(age);
        }
        if (!location.isEmpty())
            subjectLine += QStringLiteral(" (%1)").arg(location);

        // The caption holds the type name, the occurrence start and its mark; the mark is appended
        // last so that UpdateMark can cut it off again.
        captionText = typeName + QStringLiteral(" - ") + FormatDateTimeOrDate(occurrenceStart, true);
        int minutes = 0;
        mark = MarkFor(occurrenceStart, occurrenceEnd, now, daysMore, minutes);
        captionText += MarkText(mark, daysMore);
        // "before start" needs strictly more than kBeforeStartMinutes to the start: 8 minutes
        // qualifies, 7 does not. An overdue occurrence never qualifies.
        beforeStartAllowed = mark != ReminderMark::Overdue && minutes > kBeforeStartMinutes;
        acceptText = QStringLiteral("&Accept");
        convertText = QStringLiteral("Convert &Event to Task");
        recurring = event.IsRecurring();
        // Only events can close on their own: those flagged not to show after their time and not
        // currently snoozed.
        mayAutoDismiss =
            event.HasFlag(CCalendarItem::FlagNoWindowAfterTime) && !event.HasFlag(CCalendarItem::FlagSnoozed);
    } else {
        const auto &task = static_cast<const CTaskItem &>(item);
        subject = task.GetSubject();
        notes = task.GetNotes();
        subjectLine = subject;
        const CDateTime when = task.GetReminderTime();
        if (!occurrenceDate.IsValid() || occurrenceDate.Value() == 0.0)
            occurrenceDate = when;
        occurrenceStart = when;
        occurrenceEnd = when;
        captionText = typeName + QStringLiteral(" - ") + FormatDateTimeOrDate(when, true);
        // Without a due date taskDue is null, so TaskMarkFor returns None and the task is never
        // marked overdue.
        taskDue = task.HasDueDate() ? task.GetDueDate() : CDateTime::Null();
        mark = TaskMarkFor(taskDue, now);
        daysMore = 0;
        captionText += MarkText(mark, 0);
        beforeStartAllowed = false;
        acceptText = QStringLiteral("Com&plete");
        convertText = QStringLiteral("Convert Task to &Event");
        // A task whose series is closed counts as not recurring. Delete then asks no scope
        // question, and the caption band draws no recurrence mark.
        recurring = task.IsRecurring() && !task.HasFlag(CTaskItem::TF_SERIES_CLOSED);
        mayAutoDismiss = false;
    }
    windowTitle = settings.subjectInCaption ? subjectLine : captionText;

    locked = item.HasFlag(CCalendarItem::FlagLocked);
    // Delete is hidden for a locked item, and for a recurring one when the hide-for-recurring
    // setting is on. UpdateMenu and RunCommandNow apply the same rule to the menu entry.
    deleteVisible = !locked && !(recurring && settings.hideDeleteForRecurring);
    itemTopmost = item.HasFlag(0x1000);

    ownFont = type && type->HasFlag(CItemType::kFlagOwnFont);
    if (ownFont) {
        const LogFont &font = type->GetFont();
        fontFace = font.FaceName();
        // The font height's magnitude is converted with 72/96: a height of -16 gives 16*72/96 = 12
        // points. A height of 0 gives 0, which Fill keeps at the standard size. Only a weight of
        // exactly 700 counts as bold.
        fontPoints = std::abs(font.height) * 72 / 96;
        fontBold = font.weight == 700;
        fontItalic = font.italic != 0;
    }
    ownColors = type && type->HasFlag(CItemType::kFlagOwnColors);
    if (ownColors) {
        // Both colours are snapped to the nearest screen colour first; highlight and shadow are
        // then derived from the snapped background.
        textColor = GetNearestScreenColor(type->GetTextColor());
        backColor = GetNearestScreenColor(type->GetFillColor());
        highlightColor = HighlightOf(backColor);
        shadowColor = ShadowOf(backColor);
    }

    keepSize = item.HasFlag(CCalendarItem::FlagReminderWindowSize);
    // One value packs both sizes, width in the low 16 bits and height in the high 16: 0x00FA01CC
    // gives a width of 460 and a height of 250.
    storedWidth = int(item.GetReminderWindowSize() & 0xFFFF);
    storedHeight = int(item.GetReminderWindowSize() >> 16);

    // The item's own sound takes precedence, then the type's sound, then a default-constructed
    // CReminderSound when there is no type.
    if (item.HasFlag(CCalendarItem::FlagOwnSound))
        sound = item.GetReminderSound();
    else if (type)
        sound = type->GetSound();
    else
        sound = CReminderSound();
    const int mode = sound.GetMode();
    // Only the default-beep and sound-file modes play, and only with the program's sound switch
    // on.
    playSound =
        settings.soundOn && (mode == CReminderSound::DefaultBeep || mode == CReminderSound::SoundFile);
    // The repeat interval in milliseconds: 2 minutes 30 seconds gives 150000. It is 0 when the
    // sound does not repeat.
    soundIntervalMs = sound.GetRepeat() ? std::uint32_t(sound.GetRepeatMinutes()) * 60000u +
                                              std::uint32_t(sound.GetRepeatSeconds()) * 1000u
                                        : 0u;
    stopSoundEntry = sound.GetRepeat();
    stopSoundPossible = sound.GetRepeat() && settings.soundOn && settings.stopSoundAllowed;
    return true;
}
