// CRecordTable: the items of the data file and those an import creates, by iCalendar UID, so
// that a second import of the same file finds the items the first one made.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

class CRecordTable
{
  public:
    enum State : std::uint8_t
    {
        StoredSingle = 0,
        StoredRecurring = 1,
        CreatedSingle = 3,
        CreatedRecurring = 4,
    };
    struct Entry
    {
        std::uint32_t kind = 0; // 1 event, 2 task
        State state = StoredSingle;
        std::uint32_t recordId = 0;
        QString uid;
    };

    // Room for n entries, in steps of 512.
    void Reserve(std::size_t n);
    void Append(std::uint32_t kind, State state, std::uint32_t recordId, const QString &uid);
    // The first entry with exactly this UID; null for none or an empty UID.
    const Entry *Find(const QString &uid) const;
    std::size_t Size() const { return m_entries.size(); }
    std::size_t Capacity() const { return m_entries.capacity(); }

  private:
    std::vector<Entry> m_entries;
    QHash<QString, std::size_t> m_first; // UID -> index of its first entry
};
