// CArchiveRun: the note a run of Archive keeps in the calendar's own file while items are on
// their way out, so that a run stopped before its deletes were done is finished by the next
// read-write open of the calendar instead of leaving the items in both files.
#pragma once

#include "core/system/ResultCode.h"

#include <QMultiHash>
#include <QString>
#include <cstdint>
#include <vector>

class CCalendarDocument;
class CDataFile;
class CEventItem;
class CTaskItem;

class CArchiveRun
{
  public:
    // One item that moves to the archive.
    struct Item
    {
        int kind = 0; // CCalendarItem::KindEvent or KindTask
        std::uint32_t recordId = 0;
        QString uniqueId;
        bool keepMark = false; // leaves a deleted record behind; not noted, the item tells
    };
    // How many items the deletes took out of the calendar.
    struct Counts
    {
        int events = 0;
        int tasks = 0;
    };

    QString archivePath;
    std::vector<Item> items;

    // Notes the run in the calendar's file and makes the note durable: from then on the
    // archive may hold copies of the items. Only the archive's path and the items are noted;
    // the archive is opened with the calendar's own key.
    HRESULT Record(CDataFile &file) const;
    // The run the file notes; S_FALSE when there is none, QV_E_CORRUPT for a note that does
    // not read.
    static HRESULT Read(CDataFile &file, CArchiveRun &run);
    // Drops the note (the file then has no such object at all).
    static HRESULT Clear(CDataFile &file);
    // The record ids of the items the file's note names (none without a readable note): the
    // items whose deletes a stopped run may have left half done.
    static std::vector<std::uint32_t> NotedIds(CDataFile &file);

    // Deletes moved items from the calendar as Archive does: through the document, one by
    // one in one batch, an item with a keep-deleted mark left as a record marked deleted.
    // Stops at the first error.
    static HRESULT DeleteMoved(CCalendarDocument &document, const std::vector<Item> &items, Counts &counts);

    // Finishes the run the open calendar's file notes, if any: each noted item still there
    // under the same unique id whose copy the archive holds unchanged is deleted as Archive
    // deletes it, and the note is dropped. When the archive is missing, does not open with
    // the calendar's key or cannot be read, nothing is deleted, the note stays for the next
    // Archive and a warning says why. Nothing for a file open for reading.
    static HRESULT FinishStopped(CCalendarDocument &document);

    // The archive's readable items of a kind by unique id (items without one left out).
    static HRESULT CollectCopies(CDataFile &archive, int kind, QMultiHash<QString, std::uint32_t> &copies);
    // Whether the archive's copy is the item as it stands: equal but for the record id and
    // the keep-deleted mark, which the copy never carries.
    static bool IsCopyOf(const CEventItem &copy, const CEventItem &item);
    static bool IsCopyOf(const CTaskItem &copy, const CTaskItem &item);
};
