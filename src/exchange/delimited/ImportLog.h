// CImportLog: the records an import did not take, each with its number in the file and why.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class CImportLog
{
  public:
    // Reasons besides the field ids of the columns that failed (CImportFields).
    static constexpr int DuplicateSkipped = 0xD0;
    static constexpr int DuplicateReplaced = 0xE0;
    static constexpr int FieldTooLong = 0xF0; // a field past CDelimitedFile::kMaxFieldLength
    // A record of an occurrence of a stored series that the occurrence cannot take.
    static constexpr int OccurrenceOverlaps = 0xF1;
    static constexpr int SeriesOccurrence = 0xF2;
    static constexpr int EmptyRecord = 255;

    struct Entry
    {
        int reason = 0;
        long long record = 0; // 1 the first record of the file, the header line included
    };

    void Clear() { m_entries.clear(); }
    void Add(int reason, long long record) { m_entries.push_back({reason, record}); }
    const std::vector<Entry> &Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    int Count() const { return int(m_entries.size()); }

    // "The record 3 is not imported. Reason: invalid date."
    static QString EntryText(const Entry &entry);
    static QString ReasonText(int reason);
    QStringList Lines() const;

  private:
    std::vector<Entry> m_entries;
};
