// CKeyIndexArray: record ids an import with duplicates allowed redirected, old id to new id.
#pragma once

#include <cstdint>
#include <unordered_map>

class CKeyIndexArray
{
  public:
    // Adds the pair when the old id has none yet.
    void Add(std::uint32_t oldId, std::uint32_t newId) { m_map.emplace(oldId, newId); }
    // The new id, or 0.
    std::uint32_t Lookup(std::uint32_t oldId) const
    {
        const auto it = m_map.find(oldId);
        return it == m_map.end() ? 0 : it->second;
    }
    std::size_t Size() const { return m_map.size(); }

  private:
    std::unordered_map<std::uint32_t, std::uint32_t> m_map;
};
