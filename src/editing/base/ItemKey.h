// CItemKey names one item or one occurrence of a recurring item by value (kind, record id and
// occurrence date); CItemKeyArray is a selection of them for the print job. An item that exists
// only in memory (an editor's unsaved copy) travels beside its key, never inside it. The array
// is handed over as it is: nothing writes keys out.
#pragma once

#include "core/dates/DateTime.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCalendarItem;

struct CItemKey
{
    std::int32_t kind = 0;     // 1 event, 2 task
    std::uint32_t itemId = 0;  // 0 for an unsaved item
    CDateTime occurrence{0.0}; // zero when no occurrence is named

    bool operator==(const CItemKey &o) const
    {
        return kind == o.kind && itemId == o.itemId && occurrence == o.occurrence;
    }
};

class CItemKeyArray
{
  public:
    // Appends a key; returns its index. `unsaved` is the in-memory item of a key with id 0: the
    // array shares it so that it lives as long as the selection does.
    int Add(int kind, std::uint32_t itemId, const CDateTime &occurrence,
            std::shared_ptr<const CCalendarItem> unsaved = nullptr);

    int GetSize() const { return int(m_keys.size()); }
    const CItemKey &GetAt(int index) const { return m_keys.at(std::size_t(index)); }
    // The in-memory item given with the key; null for stored items.
    const CCalendarItem *GetUnsavedItem(int index) const { return m_unsaved.at(std::size_t(index)).get(); }
    void RemoveAll();

  private:
    std::vector<CItemKey> m_keys;
    std::vector<std::shared_ptr<const CCalendarItem>> m_unsaved;
};
