// A data file's bytes as the tests that damage them read them: the block chain, the object table's
// entries and the collections' slots, found without the program's own code; and the check that a
// file holds what it should, each item named by its collection and no block in use unnamed.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

class DataFileMap
{
  public:
    struct Block
    {
        std::uint32_t start = 0, size = 0;
        bool inUse = false;
    };

    explicit DataFileMap(const QByteArray &bytes);

    const QByteArray &Bytes() const { return m_bytes; }
    std::uint32_t U32(std::uint32_t at) const;
    std::uint32_t UsedEnd() const { return U32(68); }
    const std::vector<Block> &Blocks() const { return m_blocks; }
    // The block that starts at a data offset's block start (null: none).
    const Block *BlockOf(std::uint32_t dataOffset) const;

    // The file offset of an object's 6-byte entry (0 when its table does not exist).
    std::uint32_t EntryAt(std::uint32_t id) const;
    // The data offset an object's entry names (0: none), and whether it is present.
    std::uint32_t OffsetOf(std::uint32_t id) const;
    bool Present(std::uint32_t id) const;
    // The file offset of an item's slot in its collection (0 when past its end).
    std::uint32_t SlotAt(std::uint32_t id) const;
    std::uint32_t SlotCount(std::uint32_t collection) const;
    // The items the collections count (every slot that is not free), by record id.
    std::vector<std::uint32_t> CountedItems() const;
    // Every present entry's id and the offset it names.
    std::map<std::uint32_t, std::uint32_t> Named() const;
    // The data offsets of the blocks in use that neither a table nor a present entry names.
    std::vector<std::uint32_t> UnnamedBlocks() const;
    // A free block of the chain, not the last (0 when there is none).
    std::uint32_t SomeFreeBlock() const;

  private:
    QByteArray m_bytes;
    std::vector<Block> m_blocks;
    std::set<std::uint32_t> m_tables;                 // data offsets of the tables
    std::map<std::uint32_t, std::uint32_t> m_entries; // id -> file offset of its entry
};
