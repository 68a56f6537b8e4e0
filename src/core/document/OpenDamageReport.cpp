/*
 * Turns a COpenDamageReport into one message for the person. Text() counts which of five things
 * were found: reset lists, unreadable items, lost items, items no longer listed, and read-only. A
 * lone read-only, unreadable or reset-lists finding takes its own string-table message. Anything
 * else is composed from four parts: the file, what is damaged, what the calendar holds now, and
 * what to do. The helpers in the anonymous namespace build the joined lists, counts and named
 * records those parts use.
 */
#include "core/document/OpenDamageReport.h"

#include "core/document/CalendarDocument.h"
#include "core/storage/FixedObjectStore.h"
#include "core/system/StringTable.h"

#include <QDir>
#include <QStringList>

namespace {

// "a", "a and b", "a, b and c".
QString JoinedWithAnd(QStringList parts)
{
    // An empty list gives an empty string, so a clause with nothing in it adds no words.
    if (parts.isEmpty())
        return QString();
    // The last part is taken off so that the rest join with commas and it follows "and": a, b, c
    // gives "a, b" then " and c".
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString ListName(int id)
{
    // Any id but the four fixed lists names the saved filters, which is how an id of 0 in
    // resetLists is named.
    switch (id) {
    case kFixedItemTypes:
        return LoadResString(IDS_LIST_ITEM_TYPES);
    case kFixedMasterCategories:
        return LoadResString(IDS_LIST_MASTER_CATEGORIES);
    case kFixedLocations:
        return LoadResString(IDS_LIST_LOCATIONS);
    case kFixedPrintStyles:
        return LoadResString(IDS_LIST_PRINT_STYLES);
    default:
        return LoadResString(IDS_LIST_FILTERS);
    }
}

QString Counted(int n, const char *one, const char *many)
{
    // One takes the singular and any other count the plural: 1 gives "1 event", 3 gives "3
    // events".
    return n == 1 ? QStringLiteral("1 ") + QLatin1String(one)
                  : QString::number(n) + QLatin1Char(' ') + QLatin1String(many);
}

// The text of a string with the file put in for its first "%s" and `what` for a second.
QString WithFile(int id, const QString &file, const QString &what = QString())
{
    QString text = LoadResString(id);
    // Only the first "%s" takes the file; the replace below then puts `what` for every "%s" left
    // in the text.
    const qsizetype first = text.indexOf(QStringLiteral("%s"));
    if (first >= 0)
        text.replace(first, 2, file);
    return text.replace(QStringLiteral("%s"), what);
}

// " (Read-Only)", as the window's title has it.
constexpr int kReadOnlyMark = 58015;

// At most this many records are named; the rest are counted.
constexpr int kNamedRecords = 5;

QString Listed(const QStringList &records)
{
    // Seven records give the first five and "2 more", joined as "a, b, c, d, e and 2 more".
    QStringList named = records.mid(0, kNamedRecords);
    if (records.size() > kNamedRecords)
        named.append(QStringLiteral("%1 more").arg(records.size() - kNamedRecords));
    return JoinedWithAnd(named);
}

} // namespace

bool COpenDamageReport::IsEmpty() const
{
    // askedReadOnly is not tested here, so a file opened read-only as asked with no damage found
    // makes no report.
    return resetLists.empty() && !unreadableItems && lostEvents == 0 && lostTasks == 0 && hiddenEvents == 0 &&
           hiddenTasks == 0 && !readOnly;
}

QString COpenDamageReport::Text() const
{
    if (IsEmpty())
        return QString();
    // The path is shown with the platform's own separators, such as backslashes on Windows.
    const QString file = QDir::toNativeSeparators(path);
    QStringList lists;
    for (const int id : resetLists)
        lists.append(ListName(id));
    const bool lost = lostEvents + lostTasks > 0;
    const bool left = hiddenEvents + hiddenTasks > 0;
    // Each finding counts once however many lists or items it covers, so three reset lists alone
    // are still one topic and get the short message.
    const int topics = (lists.isEmpty() ? 0 : 1) + (unreadableItems ? 1 : 0) + (lost ? 1 : 0) +
                       (left ? 1 : 0) + (readOnly ? 1 : 0);
    // One thing found: its own message.
    if (topics == 1 && readOnly)
        return WithFile(IDS_DAMAGED_OPENS_READ_ONLY, file);
    if (topics == 1 && unreadableItems)
        return WithFile(IDS_ITEMS_UNREADABLE, file);
    if (topics == 1 && !lists.isEmpty())
        return WithFile(IDS_LISTS_RESET, file, JoinedWithAnd(lists));

    // A lone lost or no-longer-listed finding has no message of its own and comes down to the
    // composed one.
    QStringList found;
    // Reset lists and unreadable items share one clause: Locations with unreadable items reads
    // "Locations and some of its events or tasks could not be read".
    QStringList unread = lists;
    if (unreadableItems)
        unread.append(QStringLiteral("some of its events or tasks"));
    if (!unread.isEmpty())
        found.append(JoinedWithAnd(unread) + QStringLiteral(" could not be read"));
    if (lost) {
        QStringList counts;
        if (lostEvents > 0)
            counts.append(Counted(lostEvents, "event", "events"));
        if (lostTasks > 0)
            counts.append(Counted(lostTasks, "task", "tasks"));
        found.append(JoinedWithAnd(counts) + QStringLiteral(" could not be found in it"));
    }
    if (left) {
        QStringList counts;
        if (hiddenEvents > 0)
            counts.append(Counted(hiddenEvents, "event", "events"));
        if (hiddenTasks > 0)
            counts.append(Counted(hiddenTasks, "task", "tasks"));
        // The verb follows the total: 1 event gives "1 event is", while 1 event and 1 task give "1
        // event and 1 task are".
        found.append(JoinedWithAnd(counts) +
                     (hiddenEvents + hiddenTasks == 1 ? QStringLiteral(" is") : QStringLiteral(" are")) +
                     QStringLiteral(" still in it but no longer listed"));
    }
    if (readOnly)
        found.append(QStringLiteral("no change can be stored in it"));

    // The sentences on what the calendar holds now are joined with spaces. The first is chosen by
    // read-only found, then read-only asked, then neither.
    QStringList now;
    if (readOnly)
        now.append(QStringLiteral("The calendar is open with everything else in it, in read-only mode."));
    else if (askedReadOnly)
        now.append(
            QStringLiteral("The calendar is open with everything else in it%1, and nothing in the file "
                           "was changed.")
                .arg(LoadResString(kReadOnlyMark)));
    else
        now.append(QStringLiteral("The calendar is open with everything else in it."));
    if (!lists.isEmpty())
        now.append(
            QStringLiteral("What could not be read of its lists was set back to what Tessivo starts with: "
                           "set it up again."));
    // A backup made now holds the damaged lists' bytes (and every item that reads), as long as
    // the file takes changes: Back Up needs a writable calendar.
    if (!lists.isEmpty() && !readOnly && !askedReadOnly)
        now.append(
            QStringLiteral("The damaged part is kept in the file, so a backup made now still holds it."));
    if (unreadableItems)
        now.append(QStringLiteral("The views leave out the events and tasks that could not be read."));
    if (lost)
        now.append(QStringLiteral("The events and tasks that could not be found are not shown."));
    if (left)
        now.append(QStringLiteral("What is no longer listed is kept in the file as it is, but not shown: %1.")
                       .arg(Listed(hidden)));
    // The unclaimed records are named only when something is lost. With none to name, the lost
    // items still get the sentence that nothing is freed.
    if (lost && !unclaimed.isEmpty())
        now.append(QStringLiteral("The file still holds records that no event or task can be sure of, one of "
                                  "which may be what is missing: %1. They are kept in the file as they are.")
                       .arg(Listed(unclaimed)));
    else if (lost)
        now.append(QStringLiteral("Nothing the file holds is freed while they are missing."));
    // Read-only is tested first, so a read-only file gets the export-or-restore advice even when
    // items are lost. Otherwise, lost or unlisted items add the export way out after the restore.
    const QString advice =
        readOnly ? QStringLiteral(
                       "To go on changing the calendar, export it to a new data file with File > Import and "
                       "Export and open that one, or bring it back from a backup with File > Restore "
                       "Backup.")
        : lost || left
            ? QStringLiteral(
                  "To get back what is missing, bring the calendar back from a backup with File > "
                  "Restore Backup. To go on without the damage, export the calendar to a new data file "
                  "with File > Import and Export and open that one.")
            : QStringLiteral("To get back what is missing, bring the calendar back from a backup with File > "
                             "Restore Backup.");
    // The multi-argument arg fills %1 to %4 in one pass, so a "%2" inside the file name or an
    // item's text is not filled again.
    return QStringLiteral("Part of the data file '%1' is damaged: %2.\n\n%3\n\n%4")
        .arg(file, JoinedWithAnd(found), now.join(QLatin1Char(' ')), advice);
}
