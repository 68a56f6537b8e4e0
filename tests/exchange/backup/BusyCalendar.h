// A calendar with every kind of item backup, restore and archive must carry: old and future
// single events, series with and without an end, locked, deleted-marked and keep-marked items,
// completed and open tasks, categories, locations, item types, publishing options and print
// styles; and a reader that lists a file's items for comparisons. Shared by the tests and the
// child process the kill test stops.
#pragma once

#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/lists/CategoryList.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/MasterList.h"
#include "core/lists/PrintStyleSet.h"
#include "core/storage/DataFile.h"
#include "core/storage/MemoryStream.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <cstring>

namespace BusyCalendar {

// Every item's subject starts with this and a number, so that a lost item is named.
inline QString Subject(int index)
{
    return QStringLiteral("Item %1").arg(index, 5, 10, QLatin1Char('0'));
}

// What kind of item index `i` becomes; the archive tests read the same table.
enum class Kind
{
    OldSingle,      // ended long before the cut-off: archived
    FutureSingle,   // stays
    EndedSeries,    // weekly, ended last year: archived
    OpenSeries,     // weekly without end: stays
    LockedOld,      // old and locked: stays unless locked items are archived
    DeletedOld,     // old and marked deleted: stays as it is
    KeptDeletedOld, // old, with a keep-deleted mark: archived, leaves a deleted record
    CompletedTask,  // completed long ago: archived
    OpenTask,       // not completed: stays
    Count
};

inline Kind KindOf(int index)
{
    return Kind(index % int(Kind::Count));
}

// Whether a kind moves in an archive run with the tests' cut-off and locked items left.
inline bool MovesToArchive(Kind kind)
{
    return kind == Kind::OldSingle || kind == Kind::EndedSeries || kind == Kind::KeptDeletedOld ||
           kind == Kind::CompletedTask;
}

// How Records and LiveCounts name item `index`.
inline QString Key(int index)
{
    const Kind kind = KindOf(index);
    return (kind == Kind::CompletedTask || kind == Kind::OpenTask ? QStringLiteral("T:")
                                                                  : QStringLiteral("E:")) +
           Subject(index);
}

// The items are dated around 2024-06-15; the archive tests cut off at 2024-06-01. Indexes
// start at `first`, so that two calendars can hold different items.
inline HRESULT Fill(CDataFile &file, int items, int first = 0)
{
    const CDateTime base(2024, 6, 15, 9, 0);
    for (int i = first; i < first + items; ++i) {
        const Kind kind = KindOf(i);
        HRESULT hr = S_OK;
        if (kind == Kind::CompletedTask || kind == Kind::OpenTask) {
            CTaskItem task;
            task.SetSubject(Subject(i));
            task.SetCategories(QStringLiteral("Home"));
            task.SetDueDate(CDateTime(2023, 3, 1 + i % 28));
            if (kind == Kind::CompletedTask)
                task.MarkCompleted(CDateTime(2023, 3, 2 + i % 27));
            hr = file.SaveTask(task);
        } else {
            CEventItem event;
            event.SetSubject(Subject(i));
            event.SetCategories(QStringLiteral("Work"));
            event.SetLocation(QStringLiteral("Room %1").arg(i % 7));
            const bool future = kind == Kind::FutureSingle || kind == Kind::OpenSeries;
            event.SetStart(future ? base + CDateSpan(30 + i % 100, 0, 0, 0)
                                  : CDateTime(2023, 1, 1 + i % 28, 10, 0));
            event.SetDuration(CDateSpan(0, 1, 30, 0));
            if (kind == Kind::EndedSeries)
                event.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Monday | Recur::HasEndDate, 1, 0,
                                    event.GetStart(), CDateTime(2023, 9, 30));
            if (kind == Kind::OpenSeries)
                event.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Tuesday, 1, 0, event.GetStart(),
                                    CDateTime());
            if (kind == Kind::LockedOld)
                event.SetFlag(CCalendarItem::FlagLocked, true);
            if (kind == Kind::DeletedOld)
                event.SetFlag(CCalendarItem::FlagDeleted, true);
            if (kind == Kind::KeptDeletedOld)
                event.SetKeepMark(1);
            hr = file.SaveEvent(event);
        }
        if (hr != S_OK)
            return hr;
    }
    return S_OK;
}

// A stored object as the data file keeps it: tag, used length, 12 plain bytes, then a body
// enciphered in whole 16-byte blocks.
inline QByteArray FixedObject(std::uint32_t tag, char fill)
{
    QByteArray blob(12 + 96, fill);
    const std::uint32_t header[3] = {tag, std::uint32_t(blob.size()), 12};
    std::memcpy(blob.data(), header, sizeof header);
    return blob;
}

// Lists, publishing options and print styles as a file of a real user carries them.
inline HRESULT FillObjects(CDataFile &file)
{
    CItemTypeList types;
    HRESULT hr = types.CreatePredefinedTypes();
    if (hr == S_OK)
        hr = types.Save(file);
    CMasterList master;
    master.Add(CCategory(QStringLiteral("Work"), 0x0000FF));
    master.Add(CCategory(QStringLiteral("Home"), 0x00FF00));
    if (hr == S_OK)
        hr = master.Save(file);
    CCategoryList locations;
    locations.Add(CCategory(QStringLiteral("Room 1")));
    if (hr == S_OK)
        hr = locations.Save(file);
    if (hr == S_OK)
        hr = file.WriteFixedObject(kFixedWebPublishOptions, FixedObject(0xFF574542, 'w'));
    if (hr == S_OK) {
        CPrintStyleSet styles;
        styles.StartAfresh();
        CPrintStyle texts;
        texts.headerLeft = QStringLiteral("[Current Calendar]");
        texts.footerRight = QStringLiteral("Page [Page #]");
        for (int slot = 0; slot < CPrintStyleSet::kStyleCount; ++slot)
            styles.SetStyle(CPrintStyleSet::StyleIdOfSlot(slot), texts);
        hr = styles.Save(file);
    }
    return hr;
}

// Creates the file with `items` items and its objects.
inline HRESULT Create(const QString &path, const QString &password, int items, int first = 0)
{
    CDataFile file;
    HRESULT hr = file.Create(path, QStringLiteral("Busy Calendar"), password);
    if (hr == S_OK)
        hr = file.Open(path, false);
    if (hr == S_OK)
        hr = file.Validate();
    if (hr == S_OK)
        hr = file.CheckPassword(password);
    if (hr == S_OK) {
        file.SetWriteThrough(false);
        hr = Fill(file, items, first);
    }
    if (hr == S_OK)
        hr = FillObjects(file);
    if (hr == S_OK)
        hr = file.Flush();
    if (file.IsOpen())
        file.Close();
    return hr;
}

// Each item's record without its id, keyed "E:" / "T:" + subject: equal maps mean the same items
// with the same contents.
inline QMap<QString, QByteArray> Records(CDataFile &file)
{
    QMap<QString, QByteArray> records;
    file.EnumEvents([&](std::uint32_t id) {
        CEventItem event(id);
        if (file.LoadEvent(event) != S_OK) {
            records.insert(QStringLiteral("unreadable event %1").arg(id), {});
            return S_OK;
        }
        event.SetRecordId(0);
        CMemoryStream stream;
        event.Write(stream);
        records.insert(
            QStringLiteral("E:") + event.GetSubject(),
            QByteArray(reinterpret_cast<const char *>(stream.GetBuffer()), int(stream.GetPosition())));
        return S_OK;
    });
    file.EnumTasks([&](std::uint32_t id) {
        CTaskItem task(id);
        if (file.LoadTask(task) != S_OK) {
            records.insert(QStringLiteral("unreadable task %1").arg(id), {});
            return S_OK;
        }
        task.SetRecordId(0);
        CMemoryStream stream;
        task.Write(stream);
        records.insert(
            QStringLiteral("T:") + task.GetSubject(),
            QByteArray(reinterpret_cast<const char *>(stream.GetBuffer()), int(stream.GetPosition())));
        return S_OK;
    });
    return records;
}

// How many records each item has, keyed as Records keys them; records marked deleted are left
// out (they are what a keep-deleted item leaves behind).
inline QMap<QString, int> LiveCounts(CDataFile &file)
{
    QMap<QString, int> counts;
    const auto count = [&](const auto &item, HRESULT loaded, const QString &prefix) {
        if (loaded != S_OK)
            ++counts[QStringLiteral("unreadable ") + prefix + QString::number(item.GetRecordId())];
        else if (!item.HasFlag(CCalendarItem::FlagDeleted))
            ++counts[prefix + item.GetSubject()];
        return S_OK;
    };
    file.EnumEvents([&](std::uint32_t id) {
        CEventItem event(id);
        const HRESULT loaded = file.LoadEvent(event);
        return count(event, loaded, QStringLiteral("E:"));
    });
    file.EnumTasks([&](std::uint32_t id) {
        CTaskItem task(id);
        const HRESULT loaded = file.LoadTask(task);
        return count(task, loaded, QStringLiteral("T:"));
    });
    return counts;
}

// What a finished archive run leaves of the items `first` .. `first + items - 1`, as LiveCounts
// counts them: the items that move once in the archive, the others once in the calendar (an
// item marked deleted, and the record a keep-deleted item leaves behind, are no live item).
inline void AfterArchive(int items, int first, QMap<QString, int> &kept, QMap<QString, int> &archived)
{
    for (int i = first; i < first + items; ++i) {
        const Kind kind = KindOf(i);
        if (MovesToArchive(kind))
            archived[Key(i)] = 1;
        else if (kind != Kind::DeletedOld)
            kept[Key(i)] = 1;
    }
}

// Opens a file as the program does (read-only here) and lists its items; `opened` false when it
// does not open or its password is not `password`.
inline QMap<QString, QByteArray> OpenAndRead(const QString &path, const QString &password, bool &opened)
{
    CDataFile file;
    opened = file.Open(path, true) == S_OK && file.Validate() == S_OK && file.CheckPassword(password) == S_OK;
    if (!opened)
        return {};
    return Records(file);
}

} // namespace BusyCalendar
