// Cell texts and sort order of the list views.
#include "views/list/ListEntryRules.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DurationText.h"
#include "core/items/DisplayItemList.h"
#include "core/items/TaskItem.h"
#include "core/system/SystemUtilities.h"
#include "views/list/ListColumns.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

// Builds a new collator on each call, using the default locale at that moment and ignoring case;
// the sorting functions call it once per sort, and DefaultCollator keeps one copy.
QCollator ListCollator()
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

namespace {

using D = CDisplayItem;


bool IsEvent(const D &e)
{
    return e.GetKind() == D::KindEvent;
}

// Gives the entry itself only when it has a dated form, so callers can test and read it in one
// step.
const D *Dated(const D &e)
{
    return e.IsDated() ? &e : nullptr;
}

// Gives the entry itself only when it is in task form; otherwise null.
const D *Task(const D &e)
{
    return e.IsTaskForm() ? &e : nullptr;
}

// The reminder moment, when the entry knows one.
bool ReminderTime(const D &e, CDateTime &out)
{
    // Without the flag there is no reminder time, even for a dated or task entry that could return
    // one.
    if (!e.HasFlag(D::FlagReminderTime))
        return false;
    if (const D *d = Dated(e))
        out = d->GetReminderTime();
    else if (const D *t = Task(e))
        out = t->GetReminderTime();
    else
        return false;
    return true;
}

// The next occurrence; a zero date when the entry has none.
CDateTime NextDate(const D &e)
{
    // Only dated entries have a next occurrence.
    if (const D *d = Dated(e))
        return d->GetNextDate();
    return CDateTime(0.0);
}

CDateTime CompletedDate(const D &e)
{
    const D *t = Task(e);
    // Both the task form and the completed flag are needed; otherwise the zero date stands in, as
    // it does for NextDate.
    return t && e.HasFlag(D::FlagCompleted) ? t->GetCompletedDate() : CDateTime(0.0);
}

int Priority(const D &e)
{
    const D *t = Task(e);
    // Entries that are not tasks count as normal priority.
    return t ? t->GetPriority() : CTaskItem::PriorityNormal;
}

int Status(const D &e)
{
    const D *t = Task(e);
    return t ? t->GetStatus() : 0;
}

int Percent(const D &e)
{
    const D *t = Task(e);
    return t ? t->GetPercentComplete() : 0;
}

double DateKey(const CDateTime &d)
{
    // Every invalid date maps to 0.0, so two invalid dates always compare equal.
    return d.IsValid() ? d.Linear() : 0.0;
}

template <typename T> int Cmp(T a, T b)
{
    // Uses only operator< and returns -1, 0 or 1. Values where neither is less than the other,
    // such as a NaN against anything, compare equal.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CmpDate(const CDateTime &a, const CDateTime &b)
{
    return Cmp(DateKey(a), DateKey(b));
}

// The entry with the flag sorts after.
int CmpFlag(const D &a, const D &b, std::uint32_t bit)
{
    // false is 0 and true is 1, so in an ascending sort the flagged entry comes after the
    // unflagged one.
    return Cmp(int(a.HasFlag(bit)), int(b.HasFlag(bit)));
}

// Recurring entries come first.
int RecurringFirst(const D &a, const D &b)
{
    return -CmpFlag(a, b, D::FlagRecurring);
}

// The lower item number sorts after.
int CmpItemNumber(const D &a, const D &b)
{
    // The arguments are swapped: refs 3 and 7 give Cmp(7, 3) = 1, so item 3 sorts after item 7.
    return Cmp(b.GetItemRef(), a.GetItemRef());
}

// A task date: both set, by date; else the entry that has it sorts after.
int CmpTaskDate(const D &a, const D &b, std::uint32_t bit, const CDateTime &da, const CDateTime &db)
{
    // If only one entry has the flag, that entry sorts after. If neither has it the result is 0,
    // and their dates are not read.
    const bool ha = a.HasFlag(bit), hb = b.HasFlag(bit);
    if (ha && hb)
        return CmpDate(da, db);
    return Cmp(int(ha), int(hb));
}

// Pairs the collator used for texts with the sort column id. It holds the collator by reference,
// so the collator must outlive the Context.
struct Context
{
    const QCollator &collator;
    int sortId;

    int Text(const QString &a, const QString &b) const { return collator.compare(a, b); }

    // The key of one column for two entries of one kind. `decided` is false where the column
    // leaves the order to the tie-breaks.
    int Key(const D &a, const D &b, int id, bool &decided) const
    {
        // Only the reminder column, comparing two events that both lack a reminder time, sets this
        // to false.
        decided = true;
        // Column ids not listed here fall through to the item number.
        switch (id) {
        case 0:
            return Cmp(a.GetItemTypeIndex(), b.GetItemTypeIndex());
        case 1:
            return CmpFlag(a, b, D::FlagRecurring);
        case 2:
            return CmpFlag(a, b, D::FlagReminder);
        case 3:
            return CmpFlag(a, b, D::FlagNotes);
        case 10:
            return CmpFlag(a, b, D::FlagLocked);
        case 4:
            return Text(a.GetSubject(), b.GetSubject());
        case 6:
            return Text(a.GetItemTypeName(), b.GetItemTypeName());
        case 7:
            return Text(a.GetCategories(), b.GetCategories());
        case 20:
            return Text(a.GetLocation(), b.GetLocation());
        case 8:
            return CmpDate(a.GetCreated(), b.GetCreated());
        case 9:
            return CmpDate(a.GetStamp(), b.GetStamp());
        case 16:
            return CmpDate(a.GetStart(), b.GetStart());
        case 17:
            return CmpDate(a.GetEnd(), b.GetEnd());
        case 18:
            return CmpDate(NextDate(a), NextDate(b));
        case 36:
            return CmpDate(CompletedDate(a), CompletedDate(b));
        case 19:
            return Cmp((a.GetEnd() - a.GetStart()).Value(), (b.GetEnd() - b.GetStart()).Value());
        // Both entries have a time: compare the times. Only one has it: that entry sorts after.
        // Neither has it: events return 0 undecided, and tasks fall back to the reminder flag.
        case 5: {
            CDateTime ta, tb;
            const bool ha = ReminderTime(a, ta), hb = ReminderTime(b, tb);
            if (ha && hb)
                return CmpDate(ta, tb);
            if (ha != hb)
                return ha ? 1 : -1;
            if (IsEvent(a)) {
                decided = false;
                return 0;
            }
            return CmpFlag(a, b, D::FlagReminder);
        }
        case 32:
            // Lowest first; a code outside the five (from another writer) before them all.
            return Cmp(PriorityToSortOrder(Priority(a)), PriorityToSortOrder(Priority(b)));
        case 33:
            return CmpFlag(a, b, D::FlagCompleted);
        case 34:
            return CmpTaskDate(a, b, D::FlagHasStart, a.GetStart(), b.GetStart());
        case 35:
            return CmpTaskDate(a, b, D::FlagHasDue, a.GetEnd(), b.GetEnd());
        case 37:
            return Cmp(Status(a), Status(b));
        case 38:
            return Cmp(Percent(a), Percent(b));
        default:
            return CmpItemNumber(a, b);
        }
    }

    // Tries the sort column first, then tie-breaks in a fixed order. A tie-break is skipped when
    // it is the sort column, which was already compared. For example, with sortId 4 the subject is
    // not compared again, so start comes next.
    int Events(const D &a, const D &b) const
    {
        bool decided = true;
        int r = Key(a, b, sortId, decided);
        if (r != 0)
            return r;
        if (sortId != 4 && (r = Text(a.GetSubject(), b.GetSubject())) != 0)
            return r;
        if (sortId != 16 && (r = CmpDate(a.GetStart(), b.GetStart())) != 0)
            return r;
        if (sortId != 0 && (r = Cmp(a.GetItemTypeIndex(), b.GetItemTypeIndex())) != 0)
            return r;
        if (sortId != 1 && (r = RecurringFirst(a, b)) != 0)
            return r;
        // Occurrences of one item share an item ref and are told apart by occurrence date. This
        // check runs only for entries with the same ref.
        if (a.GetItemRef() == b.GetItemRef() &&
            (r = CmpDate(a.GetOccurrenceDate(), b.GetOccurrenceDate())) != 0)
            return r;
        if (sortId != 8 && (r = CmpDate(a.GetCreated(), b.GetCreated())) != 0)
            return r;
        // The item number is the last key, so two entries tie only when their refs are equal.
        return CmpItemNumber(a, b);
    }

    // Task tie-breaks go in this order: due date, start date, priority code, subject, recurring,
    // created date, item number. Each is skipped when it is the sort column.
    int Tasks(const D &a, const D &b) const
    {
        bool decided = true;
        int r = Key(a, b, sortId, decided);
        if (r != 0)
            return r;
        if (sortId != 35 && (r = CmpTaskDate(a, b, D::FlagHasDue, a.GetEnd(), b.GetEnd())) != 0)
            return r;
        if (sortId != 34 && (r = CmpTaskDate(a, b, D::FlagHasStart, a.GetStart(), b.GetStart())) != 0)
            return r;
        // Here the priority code itself: Urgent first.
        if (sortId != 32 && (r = Cmp(Priority(a), Priority(b))) != 0)
            return r;
        if (sortId != 4 && (r = Text(a.GetSubject(), b.GetSubject())) != 0)
            return r;
        if (sortId != 1 && (r = RecurringFirst(a, b)) != 0)
            return r;
        if (sortId != 8 && (r = CmpDate(a.GetCreated(), b.GetCreated())) != 0)
            return r;
        return CmpItemNumber(a, b);
    }

    // Never returns 0. When the type index and the recurring flag both tie, the event sorts after
    // the task.
    int MixedTieBreaks(const D &event, const D &task) const
    {
        int r = 0;
        if (sortId != 0 && (r = Cmp(event.GetItemTypeIndex(), task.GetItemTypeIndex())) != 0)
            return r;
        if (sortId != 1 && (r = RecurringFirst(event, task)) != 0)
            return r;
        return 1;
    }

    // An event against a task.
    int Mixed(const D &event, const D &task) const
    {
        // Columns 0 to 4 and 6 to 10 are compared through Key as for two entries of one kind.
        const int id = sortId;
        if ((id >= 0 && id <= 4) || (id >= 6 && id <= 10)) {
            bool decided = true;
            const int r = Key(event, task, id, decided);
            return r != 0 ? r : MixedTieBreaks(event, task);
        }
        // As in Key, the entry with a reminder time sorts after. Here ht without he gives -1,
        // which puts the event first.
        if (id == 5) {
            CDateTime te, tt;
            const bool he = ReminderTime(event, te), ht = ReminderTime(task, tt);
            if (he && ht) {
                const int r = CmpDate(te, tt);
                return r != 0 ? r : MixedTieBreaks(event, task);
            }
            if (ht != he)
                return ht ? -1 : 1;
            return MixedTieBreaks(event, task);
        }
        // Start, next occurrence, duration and location belong to events only, so the event sorts
        // after the task.
        if (id == 16 || id == 18 || id == 19 || id == 20)
            return 1;
        // Ids 32 to 38 are task columns, so the event sorts before the task.
        if (id >= 32 && id <= 38)
            return -1;
        return MixedTieBreaks(event, task);
    }
};

// Built on first use with the locale current then. Later locale changes are not picked up.
const QCollator &DefaultCollator()
{
    static const QCollator collator = ListCollator();
    return collator;
}

QString WeekdayDateTime(const CDateTime &d)
{
    return FormatDateTimeOrDate(d, false);
}

} // namespace

// Completed is tested first, so a task that is both completed and overdue is struck out, not bold.
ListRowEmphasis ListRowEmphasisOf(const CDisplayItem &entry)
{
    if (entry.HasFlag(CDisplayItem::FlagCompleted))
        return ListRowEmphasis::StruckOut;
    if (entry.HasFlag(CDisplayItem::FlagOverdue))
        return ListRowEmphasis::Bold;
    return ListRowEmphasis::Normal;
}

bool ListCellText(const CDisplayItem &entry, int columnId, QString &text)
{
    const ListColumnInfo *info = FindListColumn(columnId);
    // Returns false for unknown ids and icon columns and leaves `text` untouched in that case.
    if (!info || info->icon)
        return false;
    // Columns that do not apply to this entry yield an empty text and still return true.
    text.clear();
    const bool event = IsEvent(entry);
    // Only entries that are not events are looked at as tasks.
    const D *task = event ? nullptr : Task(entry);
    switch (columnId) {
    case 4:
        text = entry.GetSubject();
        if (event)
            text += FormatAgeSuffix(entry.GetAge());
        break;
    case 5: {
        CDateTime t;
        if (ReminderTime(entry, t))
            text = WeekdayDateTime(t);
        break;
    }
    case 6:
        text = entry.GetItemTypeName();
        break;
    case 7:
        text = entry.GetCategories();
        break;
    case 20:
        if (event)
            text = entry.GetLocation();
        break;
    case 8:
        text = WeekdayDateTime(entry.GetCreated());
        break;
    case 9:
        text = WeekdayDateTime(entry.GetStamp());
        break;
    case 16:
        if (event)
            text = WeekdayDateTime(entry.GetStart());
        break;
    case 17:
        if (event)
            text = WeekdayDateTime(entry.GetEnd());
        break;
    case 18: {
        const CDateTime next = NextDate(entry);
        // Filled only for recurring events whose next date is valid and not zero.
        if (event && entry.HasFlag(D::FlagRecurring) && next.IsValid() && next.Value() != 0.0)
            text = WeekdayDateTime(next);
        break;
    }
    case 19:
        if (event)
            text = FormatDuration(entry.GetEnd() - entry.GetStart());
        break;
    case 34:
        if (task && entry.HasFlag(D::FlagHasStart))
            text = FormatWeekdayDate(entry.GetStart());
        break;
    case 35:
        // The stored end is the day after the due date.
        if (task && entry.HasFlag(D::FlagHasDue))
            text = FormatWeekdayDate(entry.GetEnd() - kOneDay);
        break;
    case 36:
        if (task && entry.HasFlag(D::FlagCompleted))
            text = FormatWeekdayDate(task->GetCompletedDate());
        break;
    case 37:
        if (task)
            text = GetTaskStatusName(task->GetStatus());
        break;
    case 38:
        if (task)
            text = FormatPercent(task->GetPercentComplete());
        break;
    default:
        break;
    }
    return true;
}

QStringList ListColumnSamples(int columnId)
{
    // Date columns that carry a time: reminder, created, stamp, start, end and next occurrence.
    const bool withTime = columnId == 5 || columnId == 8 || columnId == 9 || (columnId >= 16 && columnId <= 18);
    const bool dateOnly = columnId >= 34 && columnId <= 36;
    QStringList samples;
    // The percent column has only this sample. It is neither a time column nor a date-only column,
    // so it returns just below.
    if (columnId == 38)
        samples.append(QStringLiteral("100%"));
    if (!withTime && !dateOnly)
        return samples;
    // A week in a long-named month and one in a short-named month cover every weekday name.
    for (const int month : {9, 5, 12}) {
        for (int day = 21; day <= 27; ++day) {
            // Days 21 to 27 are seven days in a row, so each weekday appears once per month; three
            // months give 21 samples. The hour 22 and minute 58 are two digits wide.
            const CDateTime date(2026, month, day, 22, 58, 0);
            samples.append(withTime ? WeekdayDateTime(date) : FormatWeekdayDate(date));
        }
    }
    return samples;
}

int CompareListEntries(const CDisplayItem &a, const CDisplayItem &b, int sortId, bool ascending,
                       const QCollator *collator)
{
    // A null collator means the cached DefaultCollator.
    const Context context{collator ? *collator : DefaultCollator(), sortId};
    const int ka = a.GetKind(), kb = b.GetKind();
    int r = 0;
    if (ka == D::KindEvent && kb == D::KindEvent)
        r = context.Events(a, b);
    else if (ka == D::KindTask && kb == D::KindTask)
        r = context.Tasks(a, b);
    else if (ka == D::KindEvent && kb == D::KindTask)
        r = context.Mixed(a, b);
    else if (ka == D::KindTask && kb == D::KindEvent)
        r = -context.Mixed(b, a);
    else
        return CmpItemNumber(a, b);
    return ascending ? r : -r;
}

namespace {

// Start, end, next occurrence and duration: the columns a summary entry can be sorted by without
// being completed.
bool IsTimeKey(int sortId)
{
    return sortId == 16 || sortId == 17 || sortId == 18 || sortId == 19;
}

} // namespace

void SortListEntries(CDisplayItemList &entries, int sortId, bool ascending,
                     const std::function<void(CDisplayItem &)> &complete)
{
    // One collator serves every run.
    const QCollator collator = ListCollator();
    // Each run is settled right away, so the list ends fully ordered. Runs do not overlap, so
    // settling one moves no row of another.
    for (const ListEntryRun &run : SortListEntriesLazily(entries, sortId, ascending, complete))
        SettleListEntries(entries, run, sortId, ascending, complete, &collator);
}

std::vector<ListEntryRun> SortListEntriesLazily(CDisplayItemList &entries, int sortId, bool ascending,
                                                const std::function<void(CDisplayItem &)> &complete)
{
    const QCollator collator = ListCollator();
    const auto whole = [&](const auto &a, const auto &b) {
        return CompareListEntries(*a, *b, sortId, ascending, &collator) < 0;
    };
    // Lazy ordering can only be partial when there is a way to complete entries and at least one
    // entry is a summary.
    const bool partial = complete && std::any_of(entries.begin(), entries.end(), [](const auto &e) {
                             return e->HasFlag(D::FlagSummaryOnly);
                         });
    // A summary holds the times exactly as the whole event does; for events the sort column
    // decides first, so a time column orders them without reading them. Anything else (a text
    // column, tasks among the events) needs every entry whole.
    const bool byKey = partial && IsTimeKey(sortId) &&
                       std::all_of(entries.begin(), entries.end(), [](const auto &e) { return IsEvent(*e); });
    // Without lazy ordering, every summary entry is completed before the full sort, and no runs
    // are returned.
    if (!byKey) {
        if (partial)
            for (const auto &e : entries)
                if (e->HasFlag(D::FlagSummaryOnly))
                    complete(*e);
        std::stable_sort(entries.begin(), entries.end(), whole);
        return {};
    }
    const Context context{collator, sortId};
    const auto key = [&](const D &a, const D &b) {
        bool decided = true;
        const int r = context.Key(a, b, sortId, decided);
        return ascending ? r : -r;
    };
    // This first pass compares only the sort column, so summary entries are read only for their
    // times.
    std::stable_sort(entries.begin(), entries.end(), [&](const auto &a, const auto &b) { return key(*a, *b) < 0; });
    // Ties: a run of whole entries is ordered at once, one with a summary entry waits.
    std::vector<ListEntryRun> runs;
    const int n = int(entries.size());
    // After the key sort, entries that tie are next to each other. Each group extends while the
    // next entry ties with its first entry. For example, keys A, A, B where the second A is a
    // summary give the run {0, 2}.
    for (int first = 0; first < n;) {
        int last = first + 1;
        bool summary = entries[std::size_t(first)]->HasFlag(D::FlagSummaryOnly);
        while (last < n && key(*entries[std::size_t(first)], *entries[std::size_t(last)]) == 0) {
            summary = summary || entries[std::size_t(last)]->HasFlag(D::FlagSummaryOnly);
            ++last;
        }
        // A group of one entry is already in place.
        if (last - first > 1) {
            if (summary)
                runs.push_back({first, last});
            else
                std::stable_sort(entries.begin() + first, entries.begin() + last, whole);
        }
        first = last;
    }
    return runs;
}

void SettleListEntries(CDisplayItemList &entries, const ListEntryRun &run, int sortId, bool ascending,
                       const std::function<void(CDisplayItem &)> &complete, const QCollator *collator)
{
    const int n = int(entries.size());
    // The range is clamped into the list, with last never before first, so a run beyond the list's
    // end becomes empty and nothing is sorted.
    const int first = std::clamp(run.first, 0, n), last = std::clamp(run.last, first, n);
    // Summary entries are completed before sorting, because CompareListEntries reads whole
    // entries.
    for (int i = first; i < last; ++i)
        if (complete && entries[std::size_t(i)]->HasFlag(D::FlagSummaryOnly))
            complete(*entries[std::size_t(i)]);
    // The sort is stable and limited to the run, so rows outside it keep their places.
    std::stable_sort(entries.begin() + first, entries.begin() + last, [&](const auto &a, const auto &b) {
        return CompareListEntries(*a, *b, sortId, ascending, collator) < 0;
    });
}
