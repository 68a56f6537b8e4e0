// COpenMending: what a writer's open of a data file makes of the object table and the collections
// as it finds them. It mends only what the file itself proves: a change cut off that the version
// block's record names, an entry whose offset names no block or a block its item cannot own (a
// record of the other kind, a block another item's entry names and owns, the block the last
// change released), a present flag lost beside an offset that still names the item's own record,
// a collection whose slots are lost (the object table tells which ids hold records). Where it
// cannot tell which record an entry meant, it relinks nothing: the item is named as lost and
// every record nothing names is kept. Damage wider than one cut change leaves opens the file
// read-only.
#pragma once

#include "core/storage/ObjectCensus.h"
#include "core/storage/VersionBlock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class COpenMending
{
  public:
    // What the open found.
    struct Facts
    {
        ObjectCensus census;
        // The slots of each collection (events, tasks) in the block its entry names, when that is
        // a block; else the slots still in the free space it names (an older program's cut-off
        // move of the collection), whose first two hold the free block's links.
        std::vector<std::uint32_t> slotValues[2];
        bool salvaged[2] = {false, false};
        // The change record the version block held at open.
        EntryIntent record;
        // Ids a stopped run of deletes of many items had not finished (its note in the file).
        std::vector<std::uint32_t> deletesUnderWay;
        // Fills in the tag and stamp of each block (by data offset).
        std::function<void(std::vector<BlockHead> &)> readHeads;
    };

    struct SlotWrite
    {
        std::uint32_t id = 0;
        std::uint32_t value = 0;
    };

    // What the open does.
    struct Plan
    {
        // Damage wider than what one cut change leaves (several items, items whose entries name
        // one record, tables that do not hold together): the file opens read-only.
        bool readOnly = false;
        // Settling what the record says was cut off (a delete whose slot was not given up): slots
        // to set, on the disk before the record is retired.
        std::vector<SlotWrite> recordSettles;
        // Entries whose offset names what their item cannot own: they name nothing afterwards
        // (nothing is freed by that).
        std::vector<std::uint32_t> clearOffsets;
        // Objects other than items and collections among them (lists): their lists are set back.
        std::vector<std::uint32_t> clearedObjects;
        // Entries of stored items whose present flag was lost: the flag is set again.
        std::vector<std::uint32_t> restoreFlags;
        // Slots set for other reasons (the first two of a collection block found unflagged, the
        // items of a stopped run of deletes).
        std::vector<SlotWrite> slotWrites;
        // A collection whose slots are lost (0 events, 1 tasks): its slots anew, written whole.
        bool rebuild[2] = {false, false};
        std::vector<std::uint32_t> rebuilt[2];
        // Items that cannot be kept: their entries name no record that is surely theirs. Not shown.
        std::vector<std::uint32_t> lost;
        // Items whose records are there but whose collection does not count them: kept as they
        // are, not shown, and their slots not given to new items.
        std::vector<std::uint32_t> hidden;
        // Records of events and tasks that no item can be sure of (data offsets): what may be
        // what is lost. Not the blocks the last change released nor older copies of items kept.
        std::vector<std::uint32_t> unclaimed;
        // Nothing may be freed: a lost item's record may be among the blocks nothing names. Only
        // the block the last change released (its record says whose it was) is freed all the same.
        bool keepUnnamed = false;
        std::uint32_t freeReleased = 0;
        // Ids the calendar does not show or load (lost items, and entries that name records they
        // cannot own while the file is only read).
        std::vector<std::uint32_t> refused;

        // How an open that only reads (a reader, or a writer's open before it writes) reads the file
        // as the writer's open leaves it, writing nothing:
        // Ids it does not show or load: the lost, and every id whose entry names what it cannot own.
        std::vector<std::uint32_t> unshown;
        // Entries it reads as the mending sets them (an offset dropped, a present flag set again),
        // while they read as they were found, by id.
        struct EntryMend
        {
            std::uint32_t id = 0;
            std::uint32_t seenOffset = 0;
            bool seenPresent = false;
            std::uint32_t offset = 0;
            bool present = false;
        };
        std::vector<EntryMend> entryMends;
        // Slots it reads as the mending sets them where the slots could not tell their values (the
        // first two of a collection block found marked free, which may hold the free list's
        // links), each while it reads as it was found.
        struct SlotMend
        {
            std::uint32_t id = 0;
            std::uint32_t seen = 0;
            std::uint32_t value = 0;
            bool operator==(const SlotMend &) const = default;
        };
        std::vector<SlotMend> slotMends;
        // Blocks whose in-use flag was found cleared that an entry surely owns (block starts): read
        // as in use.
        std::vector<std::uint32_t> inUseAgain;
        // Nothing for the writer's tidy-up either (see ObjectCensus::untidy); or, where the census
        // was plain, the blocks in use that nothing names, all the tidy-up has to free.
        bool tidy = false;
        bool plain = false;
        // The block chain is broken (a reader's census): no writer can store anything in the file.
        bool chainBroken = false;
        std::vector<std::uint32_t> unnamed;

        // Whether the plan mends, clears, writes or refuses anything.
        bool Any() const;
        // Whether two plans find the same (a reader takes the census again to be sure of damage).
        bool SameFindings(const Plan &other) const;
    };

    static Plan Decide(const Facts &facts);
};
