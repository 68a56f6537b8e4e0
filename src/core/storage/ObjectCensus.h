// What a writer's open finds the object table naming (CStorageFile::TakeCensus): each entry with
// the place its offset leads to, the blocks in use that nothing names, and whether the tables
// themselves hold together.
#pragma once

#include <cstdint>
#include <vector>

// Where an entry's offset leads.
enum class CensusPlace : std::uint8_t
{
    NoData,    // offset 0
    InUse,     // the start of a block of the chain that is in use
    Unflagged, // a block whose in-use flag was found cleared though the free list does not reach it
               // and an entry names it: the writer's open marks it in use again
    Nowhere,   // no block starts there, a free block of the list starts there, or it lies past the
               // end of the used space
};

struct CensusEntry
{
    std::uint32_t id = 0;
    std::uint32_t dataOffset = 0;
    bool present = false;
    CensusPlace place = CensusPlace::NoData;
};

struct ObjectCensus
{
    // Every entry that is present or still holds an offset, by id.
    std::vector<CensusEntry> entries;
    // The indexes (into entries) of the entries whose offset names a block (InUse or Unflagged),
    // in the order of those offsets, the entries of one block by id: the decisions of the open go
    // through them block by block without sorting them again.
    std::vector<std::uint32_t> byBlock;
    // The usable size of the block each collection's entry names (events, tasks), when a block.
    std::uint32_t collectionUsable[2] = {0, 0};
    // The data offsets of the blocks in use that neither a table nor a present entry names.
    std::vector<std::uint32_t> unnamed;
    // Every table named by its parent is a block large enough for it.
    bool tablesWhole = true;
    // A reader's walk met a broken chain: past the break, each place is what the header there
    // says, and the blocks nothing names are not known.
    bool chainBroken = false;
    // Every present entry that holds an offset names a block in use that nothing else names, no
    // entry without its present flag keeps an offset, and the tables hold together.
    bool plain = true;
    // Whether the tidy-up of a writer's open finds anything to do: the census is not plain, or a
    // block in use is named by nothing.
    bool untidy = false;
};

// The first bytes of a block's data, as far as it has them: its record's tag and its stamp.
struct BlockHead
{
    std::uint32_t dataOffset = 0;
    std::uint32_t tag = 0;
    std::uint32_t stamp = 0;
    bool read = false; // false: the block is too small for them or could not be read
};
