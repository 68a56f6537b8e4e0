#include "core/storage/OpenMending.h"

#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/storage/DataFile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

using namespace DataFileLayout;

namespace {

constexpr std::uint32_t kCollections[2] = {EventCollection, TaskCollection};
constexpr std::uint32_t kStoredValue[2] = {SlotEvent, SlotTask};
constexpr std::uint32_t kRecordTag[2] = {CEventItem::RecordTag, CTaskItem::RecordTag};
constexpr std::uint32_t kSlotLimit[2] = {MaxEventSlots, MaxTaskSlots};

// The collection (0 events, 1 tasks) of an item's record id; -1 for any other object.
int KindOf(std::uint32_t id)
{
    for (int c = 0; c < 2; ++c) {
        if (id >= kCollections[c] + FirstSlotOffset && id - kCollections[c] - FirstSlotOffset < kSlotLimit[c])
            return c;
    }
    return -1;
}

std::uint32_t OffsetOf(const std::array<std::uint8_t, 5> &value)
{
    std::uint32_t offset;
    std::memcpy(&offset, value.data(), 4);
    return offset;
}

bool Cleared(const std::array<std::uint8_t, 5> &value)
{
    return value[4] == 0 || OffsetOf(value) == 0;
}

// What a slot says of its id.
enum class Slot
{
    Free,     // 0, or past the end of the collection's slots
    Reserved, // 15: handed out, its save not done
    Stored,   // the collection's stored value
    Other,    // the other collection's stored value, or a value no slot has
    Unknown,  // the slots are lost (or these two held a free block's links)
};

// What an item's entry names.
enum class Names
{
    Nothing,   // no entry, or one without data
    Own,       // a block that is surely its own
    Wrong,     // a place its item cannot own
    Ambiguous, // a record other items' entries name as well, none of them surely its owner
    FlagLost,  // an entry without its present flag whose offset names an unowned record of its kind
};

} // namespace

COpenMending::Plan COpenMending::Decide(const Facts &facts)
{
    Plan plan;
    const ObjectCensus &census = facts.census;
    const EntryIntent &record = facts.record;
    const std::uint32_t released =
        record.active && record.before[4] && record.before != record.after ? OffsetOf(record.before) : 0;

    std::map<std::uint32_t, const CensusEntry *> byId;
    for (const CensusEntry &e : census.entries)
        byId[e.id] = &e;

    // The slots as read, and whether each collection still has them.
    bool arrayLost[2] = {false, false};
    bool firstTwoUnknown[2] = {false, false};
    for (int c = 0; c < 2; ++c) {
        const auto it = byId.find(kCollections[c]);
        const CensusEntry *e = it == byId.end() ? nullptr : it->second;
        if (facts.salvaged[c]) {
            arrayLost[c] = true;
            firstTwoUnknown[c] = true;
        } else if (!e || !e->present || e->dataOffset == 0) {
            // No slots yet (a collection no item was ever saved in): lost only where items'
            // entries name records (below).
        } else if (e->place != CensusPlace::InUse && e->place != CensusPlace::Unflagged) {
            arrayLost[c] = true;
        } else if (e->place == CensusPlace::Unflagged) {
            // A block marked free whose first two slots may hold the free list's links.
            firstTwoUnknown[c] = true;
        }
    }
    const auto slotOf = [&](std::uint32_t id) {
        const int c = KindOf(id);
        const std::uint32_t index = id - kCollections[c] - FirstSlotOffset;
        if ((arrayLost[c] && !facts.salvaged[c]) || (firstTwoUnknown[c] && index < 2))
            return Slot::Unknown;
        if (index >= facts.slotValues[c].size())
            return arrayLost[c] ? Slot::Unknown : Slot::Free;
        const std::uint32_t value = facts.slotValues[c][index];
        if (value == SlotFree)
            return Slot::Free;
        if (value == SlotReserved)
            return Slot::Reserved;
        if (value == kStoredValue[c])
            return Slot::Stored;
        return Slot::Other;
    };
    // How surely an item is there, by its slot: stored, then anything but free, then free.
    const auto standing = [&](std::uint32_t id) {
        switch (slotOf(id)) {
        case Slot::Stored:
            return 3;
        case Slot::Unknown:
        case Slot::Other:
            return 2;
        case Slot::Reserved:
            return 1;
        default:
            return 0;
        }
    };

    // The blocks present entries name, and who names each.
    std::map<std::uint32_t, std::vector<std::uint32_t>> claims;
    std::vector<std::uint32_t> flagLostCandidates;
    for (const CensusEntry &e : census.entries) {
        const bool block = e.place == CensusPlace::InUse || e.place == CensusPlace::Unflagged;
        if (e.present && e.dataOffset != 0 && block)
            claims[e.dataOffset].push_back(e.id);
        else if (!e.present && e.dataOffset != 0 && block && KindOf(e.id) >= 0)
            flagLostCandidates.push_back(e.id);
    }

    // Tags of the blocks whose kind decides something.
    std::map<std::uint32_t, BlockHead> heads;
    {
        std::vector<BlockHead> wanted;
        for (const auto &[offset, ids] : claims) {
            if (ids.size() > 1)
                wanted.push_back({offset, 0, 0, false});
        }
        for (const std::uint32_t id : flagLostCandidates)
            wanted.push_back({byId[id]->dataOffset, 0, 0, false});
        if (!wanted.empty() && facts.readHeads)
            facts.readHeads(wanted);
        for (const BlockHead &h : wanted)
            heads[h.dataOffset] = h;
    }
    // 0 an event's record, 1 a task's, -1 anything else.
    const auto blockKind = [&](std::uint32_t offset) {
        const auto it = heads.find(offset);
        if (it == heads.end() || !it->second.read)
            return -1;
        for (int c = 0; c < 2; ++c) {
            if (it->second.tag == kRecordTag[c])
                return c;
        }
        return -1;
    };

    std::map<std::uint32_t, Names> names; // for every present entry that names something
    std::set<std::uint32_t> owned;        // blocks an entry surely owns
    const auto resolve = [&] {
        names.clear();
        owned.clear();
        for (const auto &[offset, ids] : claims) {
            if (ids.size() == 1) {
                const std::uint32_t id = ids[0];
                // The block the last change released is no other item's.
                if (offset == released && KindOf(id) >= 0 && id != record.id) {
                    names[id] = Names::Wrong;
                } else {
                    names[id] = Names::Own;
                    owned.insert(offset);
                }
                continue;
            }
            const int kind = blockKind(offset);
            // Who may own it: an item of the record's kind, the one whose slot counts it surest;
            // a block that is no item's record, another object first (an item's whose record's
            // tag took damage only when no other object names it).
            int best = -1;
            std::vector<std::uint32_t> first;
            for (const std::uint32_t id : ids) {
                const int idKind = KindOf(id);
                int rank = -1;
                if (offset == released && idKind >= 0 && id != record.id)
                    rank = -1;
                else if (kind >= 0)
                    rank = idKind == kind ? standing(id) : -1;
                else
                    rank = idKind < 0 ? 10 : standing(id);
                names[id] = Names::Wrong;
                if (rank < 0)
                    continue;
                if (rank > best) {
                    best = rank;
                    first.clear();
                }
                if (rank == best)
                    first.push_back(id);
            }
            if (first.size() == 1) {
                names[first[0]] = Names::Own;
                owned.insert(offset);
            } else {
                for (const std::uint32_t id : first)
                    names[id] = Names::Ambiguous;
            }
        }
        for (const std::uint32_t id : flagLostCandidates) {
            const std::uint32_t offset = byId[id]->dataOffset;
            if (!claims.count(offset) && offset != released && blockKind(offset) == KindOf(id)) {
                names[id] = Names::FlagLost;
                owned.insert(offset);
            }
        }
    };
    const auto namesOf = [&](std::uint32_t id) {
        const auto e = byId.find(id);
        if (e == byId.end() || (e->second->dataOffset == 0))
            return Names::Nothing;
        const auto it = names.find(id);
        if (it != names.end())
            return it->second;
        // Present, naming no block (Nowhere), or absent naming what it may not take back.
        return e->second->present ? Names::Wrong : Names::Nothing;
    };
    resolve();
    // A collection whose entry does not surely own its block has lost its slots: the items'
    // standing is then told again without them.
    bool again = false;
    for (int c = 0; c < 2; ++c) {
        const auto it = byId.find(kCollections[c]);
        const bool noData = it == byId.end() || !it->second->present || it->second->dataOffset == 0;
        if (arrayLost[c])
            continue;
        if (!noData && namesOf(kCollections[c]) != Names::Own) {
            arrayLost[c] = true;
            firstTwoUnknown[c] = false;
            again = true;
        } else if (noData) {
            // A collection without slots beside items whose entries name their records: its
            // entry lost its offset.
            for (const auto &[id, n] : names) {
                if (KindOf(id) == c && n == Names::Own) {
                    arrayLost[c] = true;
                    again = true;
                    break;
                }
            }
        }
    }
    if (again)
        resolve();

    // What the record tells of a change it names that was cut off.
    const auto cutDelete = [&](std::uint32_t id) {
        return (record.active && record.id == id && Cleared(record.after)) ||
               (record.pendingActive && record.pendingId == id && Cleared(record.pendingAfter));
    };
    const std::set<std::uint32_t> underWay(facts.deletesUnderWay.begin(), facts.deletesUnderWay.end());

    // Every id a collection or an entry speaks of.
    std::set<std::uint32_t> ids;
    for (int c = 0; c < 2; ++c) {
        if (arrayLost[c] && !facts.salvaged[c])
            continue;
        for (std::uint32_t i = 0; i < facts.slotValues[c].size(); ++i) {
            if (facts.slotValues[c][i] != SlotFree || (firstTwoUnknown[c] && i < 2))
                ids.insert(kCollections[c] + FirstSlotOffset + i);
        }
    }
    for (const CensusEntry &e : census.entries) {
        if (KindOf(e.id) >= 0)
            ids.insert(e.id);
    }

    bool doubleDamage = false;
    // A collection whose slots are lost is written anew: every slot it is to have, as read where
    // the slots are still known and as decided where not.
    for (int c = 0; c < 2; ++c) {
        plan.rebuild[c] = arrayLost[c];
        if (arrayLost[c] && facts.salvaged[c])
            plan.rebuilt[c] = facts.slotValues[c];
    }
    const auto setSlot = [&](std::uint32_t id, std::uint32_t value, bool byRecord) {
        const int c = KindOf(id);
        if (!arrayLost[c]) {
            (byRecord ? plan.recordSettles : plan.slotWrites).push_back({id, value});
            return;
        }
        const std::uint32_t index = id - kCollections[c] - FirstSlotOffset;
        if (index >= plan.rebuilt[c].size()) {
            if (value == SlotFree)
                return;
            plan.rebuilt[c].resize(index + 1, SlotFree);
        }
        plan.rebuilt[c][index] = value;
    };
    for (const std::uint32_t id : ids) {
        const int c = KindOf(id);
        const Slot slot = slotOf(id);
        const Names what = namesOf(id);
        const auto lose = [&] {
            plan.lost.push_back(id);
            if (what == Names::Wrong)
                plan.clearOffsets.push_back(id);
        };
        switch (slot) {
        case Slot::Stored:
            if ((what == Names::FlagLost || what == Names::Nothing) && cutDelete(id))
                setSlot(id, SlotFree, true); // a delete cut off before its slot was given up
            else if (what == Names::FlagLost)
                plan.restoreFlags.push_back(id);
            else if (what != Names::Own)
                lose();
            break;
        case Slot::Reserved:
            // No item yet: its save settles by its record (SettleReservedSlots).
            if (what == Names::Wrong)
                plan.clearOffsets.push_back(id);
            else if (what == Names::Ambiguous)
                lose();
            break;
        case Slot::Other:
            if (what == Names::Wrong || what == Names::Ambiguous) {
                // Both its slot and its entry took damage.
                doubleDamage = true;
                lose();
            }
            break;
        case Slot::Free:
            if (what == Names::Own) {
                if (underWay.count(id))
                    setSlot(id, kStoredValue[c], false); // the stopped run finishes it
                else
                    plan.hidden.push_back(id);
            } else if (what == Names::Wrong) {
                plan.clearOffsets.push_back(id);
            } else if (what == Names::Ambiguous) {
                lose();
            }
            break;
        case Slot::Unknown:
            // The object table tells: an item whose entry names its own record is there.
            if ((what == Names::Own || what == Names::FlagLost) && !cutDelete(id)) {
                if (what == Names::FlagLost)
                    plan.restoreFlags.push_back(id);
                setSlot(id, kStoredValue[c], false);
            } else if (what == Names::Wrong || what == Names::Ambiguous) {
                lose();
                setSlot(id, kStoredValue[c], false); // told as lost again by the next open
            } else {
                setSlot(id, SlotFree, false);
            }
            break;
        }
    }

    // Any entry that is no item's and names a block another object owns, or nothing at all
    // (a list's entry): it names nothing afterwards. Its list is set back when it is read.
    for (const CensusEntry &e : census.entries) {
        const bool collection = e.id == kCollections[0] || e.id == kCollections[1];
        if (KindOf(e.id) < 0 && e.present && e.dataOffset != 0 &&
            (namesOf(e.id) == Names::Wrong || (collection && namesOf(e.id) != Names::Own))) {
            // Before anything writes the object anew (a collection rebuilt, a list set back),
            // which would free the block its entry names.
            plan.clearOffsets.push_back(e.id);
            if (!collection)
                plan.clearedObjects.push_back(e.id);
        }
    }

    std::sort(plan.lost.begin(), plan.lost.end());
    std::sort(plan.hidden.begin(), plan.hidden.end());
    const std::size_t missing = plan.lost.size() + plan.hidden.size();
    // One cut change leaves at most one item in doubt, and that one its record explains; damage
    // to one entry or slot leaves one. More than that, or a record several items name, is read.
    bool ambiguous = false;
    for (const auto &entry : names)
        ambiguous = ambiguous || entry.second == Names::Ambiguous;
    if (missing > 1 || doubleDamage || ambiguous)
        plan.readOnly = true;
    plan.keepUnnamed = missing > 0 || ambiguous || doubleDamage;
    if (plan.keepUnnamed && released != 0 &&
        std::find(census.unnamed.begin(), census.unnamed.end(), released) != census.unnamed.end())
        plan.freeReleased = released;

    // The refused: lost items, and while the file is only read every entry that names what it
    // cannot own (a reader would show another record under its id).
    std::set<std::uint32_t> refused(plan.lost.begin(), plan.lost.end());
    if (plan.readOnly) {
        for (const std::uint32_t id : ids) {
            const Names what = namesOf(id);
            if (what == Names::Wrong || what == Names::Ambiguous)
                refused.insert(id);
        }
    }
    plan.refused.assign(refused.begin(), refused.end());

    // What may be what is lost: records of events and tasks no item surely owns, but the block
    // the last change released.
    if (missing > 0 || ambiguous) {
        std::vector<BlockHead> candidates;
        for (const std::uint32_t offset : census.unnamed) {
            if (offset != released && !owned.count(offset))
                candidates.push_back({offset, 0, 0, false});
        }
        for (const auto &[offset, who] : claims) {
            if (!owned.count(offset) && offset != released)
                candidates.push_back({offset, 0, 0, false});
        }
        // An older copy of an item kept has that item's stamp.
        std::vector<BlockHead> keptItems;
        for (const std::uint32_t offset : owned)
            keptItems.push_back({offset, 0, 0, false});
        if (facts.readHeads) {
            facts.readHeads(candidates);
            facts.readHeads(keptItems);
        }
        std::set<std::uint32_t> keptStamps;
        for (const BlockHead &h : keptItems) {
            if (h.read && (h.tag == kRecordTag[0] || h.tag == kRecordTag[1]))
                keptStamps.insert(h.stamp);
        }
        for (const BlockHead &h : candidates) {
            if (h.read && (h.tag == kRecordTag[0] || h.tag == kRecordTag[1]) && !keptStamps.count(h.stamp))
                plan.unclaimed.push_back(h.dataOffset);
        }
        std::sort(plan.unclaimed.begin(), plan.unclaimed.end());
        plan.unclaimed.erase(std::unique(plan.unclaimed.begin(), plan.unclaimed.end()), plan.unclaimed.end());
    }
    return plan;
}
