// Item keys.
#include "editing/base/ItemKey.h"

int CItemKeyArray::Add(int kind, std::uint32_t itemId, const CDateTime &occurrence,
                       std::shared_ptr<const CCalendarItem> unsaved)
{
    CItemKey key;
    key.kind = kind;
    key.itemId = itemId;
    key.occurrence = occurrence;
    m_keys.push_back(key);
    // Keys and unsaved items are pushed together, so index i of both vectors always belongs to the
    // same key. RemoveAll clears both for the same reason.
    m_unsaved.push_back(std::move(unsaved));
    return int(m_keys.size()) - 1;
}

void CItemKeyArray::RemoveAll()
{
    m_keys.clear();
    m_unsaved.clear();
}
