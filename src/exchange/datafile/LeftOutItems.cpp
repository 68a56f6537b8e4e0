// CLeftOutItems: what a copy of a damaged calendar could not read, noted and named.
#include "exchange/datafile/LeftOutItems.h"

#include "core/dates/DateFormats.h"
#include "core/document/CalendarDocument.h"
#include "core/items/CalendarItem.h"
#include "core/items/ItemSummary.h"
#include "core/storage/DataFile.h"

#include <QDir>
#include <QStringList>

namespace {

// The most items a message names; the rest are counted.
constexpr int kNamedAtMost = 10;

// A date the plain part gives that a person could have entered (damage reads as anything).
bool IsCalendarDate(const CDateTime &date)
{
    return date.IsValid() && date.Value() != 0.0 && !(date < DateRange::Min()) && !(DateRange::Max() < date);
}

} // namespace

HRESULT CLeftOutItems::PassOver(CDataFile &file, int kind, std::uint32_t recordId, HRESULT load)
{
    if (load == S_OK || !CCalendarDocument::IsUnreadableRecord(load))
        return load;
    Note(file, kind, recordId, true);
    return S_OK;
}

void CLeftOutItems::NoteLeftByOpen(CDataFile &file)
{
    const OpenFindings &found = file.GetOpenFindings();
    const auto kindOf = [](std::uint32_t id) {
        return id >= DataFileLayout::TaskCollection ? CCalendarItem::KindTask : CCalendarItem::KindEvent;
    };
    // The entry of a lost item names no record that is surely its own: what it names would
    // name another item.
    for (const std::uint32_t id : found.lost)
        Note(file, kindOf(id), id, false);
    for (const std::uint32_t id : found.hidden)
        Note(file, kindOf(id), id, true);
}

void CLeftOutItems::Note(CDataFile &file, int kind, std::uint32_t recordId, bool readSummary)
{
    if (!m_noted.insert({kind, recordId}).second)
        return;
    Item item;
    item.kind = kind;
    CItemSummary summary;
    if (readSummary && file.LoadSummary(kind, recordId, summary) == S_OK) {
        // A record kept only as a deletion mark was no item the person had.
        if (summary.HasFlag(CCalendarItem::FlagDeleted))
            return;
        item.series = kind == CCalendarItem::KindEvent && summary.IsRecurring();
        item.when = kind == CCalendarItem::KindEvent ? summary.GetStart() : summary.GetDueDate();
        // A task may have no due date; an event always has its start.
        item.named = kind == CCalendarItem::KindTask || IsCalendarDate(item.when);
    }
    m_items.push_back(item);
}

void CLeftOutItems::Clear()
{
    m_items.clear();
    m_noted.clear();
}

QString CLeftOutItems::NameOf(const Item &item)
{
    const QString day = FormatShortDate(item.when);
    if (item.kind == CCalendarItem::KindTask)
        return IsCalendarDate(item.when) ? QStringLiteral("the task due %1").arg(day)
                                         : QStringLiteral("a task without a due date");
    if (item.series)
        return QStringLiteral("the series from %1").arg(day);
    return QStringLiteral("the event of %1 at %2").arg(day, FormatTime(item.when));
}

QString CLeftOutItems::UnnamedOf(int kind, int count)
{
    const bool event = kind == CCalendarItem::KindEvent;
    if (count == 1)
        return event ? QStringLiteral("an event whose dates could not be read either")
                     : QStringLiteral("a task whose due date could not be read either");
    return event ? QStringLiteral("%1 events whose dates could not be read either").arg(count)
                 : QStringLiteral("%1 tasks whose due dates could not be read either").arg(count);
}

QString CLeftOutItems::Which() const
{
    QStringList names;
    int unnamedEvents = 0, unnamedTasks = 0, named = 0;
    for (const Item &item : m_items) {
        if (!item.named)
            ++(item.kind == CCalendarItem::KindEvent ? unnamedEvents : unnamedTasks);
        else if (++named <= kNamedAtMost)
            names << NameOf(item);
    }
    if (named > kNamedAtMost)
        names << QStringLiteral("%1 more").arg(named - kNamedAtMost);
    if (unnamedEvents > 0)
        names << UnnamedOf(CCalendarItem::KindEvent, unnamedEvents);
    if (unnamedTasks > 0)
        names << UnnamedOf(CCalendarItem::KindTask, unnamedTasks);
    if (names.isEmpty())
        return QString();
    QString which = names.takeLast();
    if (!names.isEmpty())
        which = names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + which;
    return which;
}

QString CLeftOutItems::Report(const QString &made, const QString &path) const
{
    if (IsEmpty())
        return QString();
    return QStringLiteral("%1 '%2' holds everything of the calendar that could be read. %3 of its events and "
                          "tasks could not be read and %4 left out: %5.")
        .arg(made, QDir::toNativeSeparators(path))
        .arg(Count())
        .arg(Count() == 1 ? QStringLiteral("was") : QStringLiteral("were"), Which());
}
