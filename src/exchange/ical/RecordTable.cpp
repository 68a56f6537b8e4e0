// The UID table of an import.
#include "exchange/ical/RecordTable.h"

void CRecordTable::Reserve(std::size_t n)
{
    // Reserves whole blocks of 512, one block more than n fills, and a further block when more
    // than 255 entries remain. n = 1000 gives 1 + 1 + 1 = 3 blocks (1536 entries); n = 100 gives 1
    // block.
    std::size_t blocks = n / 512 + 1;
    if (n % 512 > 255)
        ++blocks;
    m_entries.reserve(blocks * 512);
    m_first.reserve(qsizetype(n));
}

void CRecordTable::Append(std::uint32_t kind, State state, std::uint32_t recordId, const QString &uid)
{
    // The vector grows by 512 entries at a time.
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(m_entries.capacity() + 512);
    m_entries.push_back(Entry{kind, state, recordId, uid});
    // Only a UID's first entry is indexed, so Find gives the earliest one. Entries with an empty
    // UID are stored but never indexed.
    if (!uid.isEmpty() && !m_first.contains(uid))
        m_first.insert(uid, m_entries.size() - 1);
}

const CRecordTable::Entry *CRecordTable::Find(const QString &uid) const
{
    if (uid.isEmpty())
        return nullptr;
    const auto it = m_first.constFind(uid);
    // The pointer goes into m_entries, and an Append that grows the vector invalidates it.
    return it == m_first.constEnd() ? nullptr : &m_entries[*it];
}
