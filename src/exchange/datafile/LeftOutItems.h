// CLeftOutItems: the events and tasks a backup, an export or an import of a damaged calendar could
// not read and so left out, while it copied everything else. Each is named by what its record's plain part
// still tells (an event's start, a series' first day, a task's due date), so that the person
// knows what to enter again or look for in an earlier backup.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"

#include <QString>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class CDataFile;

class CLeftOutItems
{
  public:
    // What a failed load of an item (kind 1 event, 2 task) means for the walk: a record that
    // cannot be read is noted and passed over (S_OK); any other failure (the disk, memory) is
    // given back to end the walk. A record met again (a second walk) is noted once.
    HRESULT PassOver(CDataFile &file, int kind, std::uint32_t recordId, HRESULT load);
    // The items the open of a damaged file left out (its findings): an item whose record is no
    // longer listed is named by what the record tells; one whose record could not be found is
    // counted. A walk that meets them again does not note them twice.
    void NoteLeftByOpen(CDataFile &file);

    bool IsEmpty() const { return m_items.empty(); }
    int Count() const { return int(m_items.size()); }
    void Clear();

    // The message after `made` ("The backup", "The file") was written to `path` with items left
    // out: that it holds everything that could be read, how many were left out and which.
    QString Report(const QString &made, const QString &path) const;
    // The items named one by one (at most ten, the rest counted): "the event of 5/1/2025 at
    // 8:00 PM and the task due 5/9/2025".
    QString Which() const;

  private:
    struct Item
    {
        int kind = 0;
        bool named = false; // its plain part reads: the fields below tell what it was
        bool series = false;
        CDateTime when;
    };
    // Notes the item by its summary, when the record reads that far.
    void Note(CDataFile &file, int kind, std::uint32_t recordId, bool readSummary);
    // "the event of 5/1/2025 at 8:00 PM", "the series from 5/1/2025", "the task due 5/1/2025",
    // "a task without a due date".
    static QString NameOf(const Item &item);
    // "an event whose dates could not be read either", "2 tasks whose ...".
    static QString UnnamedOf(int kind, int count);

    std::vector<Item> m_items;
    std::set<std::pair<int, std::uint32_t>> m_noted;
};
