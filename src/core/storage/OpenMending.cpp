#include "core/storage/OpenMending.h"

#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/storage/DataFile.h"
#include "core/storage/StorageFile.h"

#include <algorithm>
#include <cstring>
#include <functional>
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
    Unset,     // no claim decided it: the entry itself tells
    Nothing,   // no entry, or one without data
    Own,       // a block that is surely its own
    Wrong,     // a place its item cannot own
    Ambiguous, // a record other items' entries name as well, none of them surely its owner
    FlagLost,  // an entry without its present flag whose offset names an unowned record of its kind
};

// The usual file, which leaves nothing to decide: every entry names a block in use of its own
// (and no item's the block the last change released), every stored slot of a collection in use
// has its item's entry naming such a block, every other slot is free with no block named for its
// id, and no salvaged slots or stopped run of deletes are to be thought of. One pass.
bool NothingToDecide(const COpenMending::Facts &facts, std::uint32_t released)
{
    const ObjectCensus &census = facts.census;
    if (!census.plain || facts.salvaged[0] || facts.salvaged[1] || !facts.deletesUnderWay.empty())
        return false;
    const std::vector<CensusEntry> &entries = census.entries;
    std::size_t e = 0;
    for (int c = 0; c < 2; ++c) {
        // The collection itself: its slots are read from a block in use (or it has none yet).
        while (e < entries.size() && entries[e].id < kCollections[c])
            ++e;
        const bool hasArray = e < entries.size() && entries[e].id == kCollections[c] && entries[e].present &&
                              entries[e].dataOffset != 0;
        if (hasArray && entries[e].place != CensusPlace::InUse)
            return false;
        const std::vector<std::uint32_t> &values = facts.slotValues[c];
        const std::uint32_t first = kCollections[c] + FirstSlotOffset;
        const std::uint32_t last = first + kSlotLimit[c]; // past the last id of the kind
        std::uint32_t next = first;                       // the first id not yet looked at
        const auto slotsFreeUpTo = [&](std::uint32_t id) {
            for (; next < id; ++next) {
                if (next - first < values.size() && values[next - first] != SlotFree)
                    return false;
            }
            return true;
        };
        for (; e < entries.size() && entries[e].id < last; ++e) {
            const CensusEntry &entry = entries[e];
            if (entry.id < first)
                continue; // another object of the collection's range (none but the collection)
            if (!slotsFreeUpTo(entry.id))
                return false;
            ++next;
            const std::uint32_t index = entry.id - first;
            const bool stored = index < values.size() && values[index] == kStoredValue[c];
            const bool named = entry.present && entry.dataOffset != 0;
            if (named != stored || (named && entry.dataOffset == released) ||
                (!stored && index < values.size() && values[index] != SlotFree))
                return false;
        }
        if (!slotsFreeUpTo(first + std::uint32_t(values.size())))
            return false;
    }
    return true;
}

} // namespace

COpenMending::Plan COpenMending::Decide(const Facts &facts)
{
    Plan plan;
    const ObjectCensus &census = facts.census;
    const EntryIntent &record = facts.record;
    const std::uint32_t released =
        record.active && record.before[4] && record.before != record.after ? OffsetOf(record.before) : 0;
    plan.plain = census.plain;
    plan.chainBroken = census.chainBroken;
    plan.tidy = !census.untidy;
    if (census.plain)
        plan.unnamed = census.unnamed;
    if (NothingToDecide(facts, released))
        return plan;

    // The census lists its entries by id.
    const std::vector<CensusEntry> &entries = census.entries;
    const auto indexOf = [&](std::uint32_t id) {
        const auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                         [](const CensusEntry &e, std::uint32_t at) { return e.id < at; });
        return it != entries.end() && it->id == id ? std::size_t(it - entries.begin()) : entries.size();
    };
    const auto entryOf = [&](std::uint32_t id) -> const CensusEntry * {
        const std::size_t i = indexOf(id);
        return i < entries.size() ? &entries[i] : nullptr;
    };

    // The slots as read, and whether each collection still has them.
    bool arrayLost[2] = {false, false};
    bool firstTwoUnknown[2] = {false, false};
    for (int c = 0; c < 2; ++c) {
        const CensusEntry *e = entryOf(kCollections[c]);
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

    // The blocks present entries name, and who names each: (data offset, entry index), by offset
    // (the census gives them in that order).
    std::vector<std::pair<std::uint32_t, std::size_t>> claims;
    std::vector<std::size_t> flagLostCandidates;
    claims.reserve(census.byBlock.size());
    for (const std::uint32_t i : census.byBlock) {
        const CensusEntry &e = entries[i];
        const bool block = e.place == CensusPlace::InUse || e.place == CensusPlace::Unflagged;
        if (e.present && e.dataOffset != 0 && block)
            claims.emplace_back(e.dataOffset, i);
        else if (!e.present && e.dataOffset != 0 && block && KindOf(e.id) >= 0)
            flagLostCandidates.push_back(i);
    }
    const auto claimed = [&](std::uint32_t offset) {
        return std::binary_search(claims.begin(), claims.end(), std::pair(offset, std::size_t(0)),
                                  [](const auto &a, const auto &b) { return a.first < b.first; });
    };
    // Each group of claims of one block, in turn.
    const auto forEachBlock = [&](const auto &use) {
        for (std::size_t begin = 0; begin < claims.size();) {
            std::size_t end = begin + 1;
            while (end < claims.size() && claims[end].first == claims[begin].first)
                ++end;
            use(claims[begin].first, begin, end);
            begin = end;
        }
    };

    // Tags of the blocks whose kind decides something.
    std::map<std::uint32_t, BlockHead> heads;
    {
        std::vector<BlockHead> wanted;
        forEachBlock([&](std::uint32_t offset, std::size_t begin, std::size_t end) {
            if (end - begin > 1)
                wanted.push_back({offset, 0, 0, false});
        });
        for (const std::size_t i : flagLostCandidates)
            wanted.push_back({entries[i].dataOffset, 0, 0, false});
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

    std::vector<Names> names(entries.size(), Names::Unset); // by entry index
    std::vector<std::uint32_t> owned;                       // blocks an entry surely owns
    const auto resolve = [&] {
        std::fill(names.begin(), names.end(), Names::Unset);
        owned.clear();
        forEachBlock([&](std::uint32_t offset, std::size_t begin, std::size_t end) {
            if (end - begin == 1) {
                const std::size_t i = claims[begin].second;
                // The block the last change released is no other item's.
                if (offset == released && KindOf(entries[i].id) >= 0 && entries[i].id != record.id) {
                    names[i] = Names::Wrong;
                } else {
                    names[i] = Names::Own;
                    owned.push_back(offset);
                }
                return;
            }
            const int kind = blockKind(offset);
            // Who may own it: an item of the record's kind, the one whose slot counts it surest;
            // a block that is no item's record, another object first (an item's whose record's
            // tag took damage only when no other object names it).
            int best = -1;
            std::vector<std::size_t> first;
            for (std::size_t k = begin; k < end; ++k) {
                const std::size_t i = claims[k].second;
                const std::uint32_t id = entries[i].id;
                const int idKind = KindOf(id);
                int rank = -1;
                if (offset == released && idKind >= 0 && id != record.id)
                    rank = -1;
                else if (kind >= 0)
                    rank = idKind == kind ? standing(id) : -1;
                else
                    rank = idKind < 0 ? 10 : standing(id);
                names[i] = Names::Wrong;
                if (rank < 0)
                    continue;
                if (rank > best) {
                    best = rank;
                    first.clear();
                }
                if (rank == best)
                    first.push_back(i);
            }
            if (first.size() == 1) {
                names[first[0]] = Names::Own;
                owned.push_back(offset);
            } else {
                for (const std::size_t i : first)
                    names[i] = Names::Ambiguous;
            }
        });
        // Built in the order of the blocks; the blocks of entries without their flag join them.
        const std::size_t inOrder = owned.size();
        for (const std::size_t i : flagLostCandidates) {
            const std::uint32_t offset = entries[i].dataOffset;
            if (!claimed(offset) && offset != released && blockKind(offset) == KindOf(entries[i].id)) {
                names[i] = Names::FlagLost;
                owned.push_back(offset);
            }
        }
        if (owned.size() > inOrder)
            std::sort(owned.begin(), owned.end());
    };
    const auto isOwned = [&](std::uint32_t offset) {
        return std::binary_search(owned.begin(), owned.end(), offset);
    };
    // What the entry at an index (entries.size(): none) names.
    const auto namesAt = [&](std::size_t i) {
        if (i >= entries.size() || entries[i].dataOffset == 0)
            return Names::Nothing;
        if (names[i] != Names::Unset)
            return names[i];
        // Present, naming no block (Nowhere), or absent naming what it may not take back.
        return entries[i].present ? Names::Wrong : Names::Nothing;
    };
    const auto namesOf = [&](std::uint32_t id) { return namesAt(indexOf(id)); };
    resolve();
    // A collection whose entry does not surely own its block has lost its slots: the items'
    // standing is then told again without them.
    bool again = false;
    for (int c = 0; c < 2; ++c) {
        const CensusEntry *e = entryOf(kCollections[c]);
        const bool noData = !e || !e->present || e->dataOffset == 0;
        if (arrayLost[c])
            continue;
        if (!noData && namesOf(kCollections[c]) != Names::Own) {
            arrayLost[c] = true;
            firstTwoUnknown[c] = false;
            again = true;
        } else if (noData) {
            // A collection without slots beside items whose entries name their records: its
            // entry lost its offset.
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (KindOf(entries[i].id) == c && names[i] == Names::Own) {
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
    std::vector<std::uint32_t> underWay = facts.deletesUnderWay;
    std::sort(underWay.begin(), underWay.end());

    // Every id a collection or an entry speaks of, in order, with the index of its entry
    // (entries.size(): none): the slots and the entries both come in the order of their ids and
    // are merged.
    const auto forEachId = [&](const auto &visit) {
        constexpr std::uint32_t kNone = 0xFFFFFFFF;
        int c = 0;
        std::uint32_t i = 0;
        const auto nextSlot = [&]() -> std::uint32_t {
            for (; c < 2; ++c, i = 0) {
                if (arrayLost[c] && !facts.salvaged[c])
                    continue;
                const std::vector<std::uint32_t> &values = facts.slotValues[c];
                for (; i < values.size(); ++i) {
                    if (values[i] != SlotFree || (firstTwoUnknown[c] && i < 2))
                        return kCollections[c] + FirstSlotOffset + i;
                }
            }
            return kNone;
        };
        std::uint32_t slotId = nextSlot();
        std::size_t e = 0;
        for (;;) {
            while (e < entries.size() && KindOf(entries[e].id) < 0)
                ++e;
            const std::uint32_t entryId = e < entries.size() ? entries[e].id : kNone;
            if (slotId == kNone && entryId == kNone)
                break;
            const std::uint32_t id = std::min(slotId, entryId);
            visit(id, entryId == id ? e : entries.size());
            if (slotId == id) {
                ++i;
                slotId = nextSlot();
            }
            if (entryId == id)
                ++e;
        }
    };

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
        const std::uint32_t index = id - kCollections[c] - FirstSlotOffset;
        if (!arrayLost[c]) {
            (byRecord ? plan.recordSettles : plan.slotWrites).push_back({id, value});
            // A slot whose value the block could not tell reads to an open that only reads as the
            // writer's open sets it.
            if (!byRecord && slotOf(id) == Slot::Unknown) {
                const std::vector<std::uint32_t> &values = facts.slotValues[c];
                plan.slotMends.push_back({id, index < values.size() ? values[index] : SlotFree, value});
            }
            return;
        }
        if (index >= plan.rebuilt[c].size()) {
            if (value == SlotFree)
                return;
            plan.rebuilt[c].resize(index + 1, SlotFree);
        }
        plan.rebuilt[c][index] = value;
    };
    forEachId([&](std::uint32_t id, std::size_t entryIndex) {
        const int c = KindOf(id);
        const Slot slot = slotOf(id);
        const Names what = namesAt(entryIndex);
        // A reader shows no id whose entry names what it cannot own.
        if (what == Names::Wrong || what == Names::Ambiguous)
            plan.unshown.push_back(id);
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
                if (std::binary_search(underWay.begin(), underWay.end(), id))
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
    });

    // Any entry that is no item's and names a block another object owns, or nothing at all
    // (a list's entry): it names nothing afterwards. Its list is set back when it is read.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CensusEntry &e = entries[i];
        const bool collection = e.id == kCollections[0] || e.id == kCollections[1];
        if (KindOf(e.id) < 0 && e.present && e.dataOffset != 0 &&
            (namesAt(i) == Names::Wrong || (collection && namesAt(i) != Names::Own))) {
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
    const bool ambiguous = std::find(names.begin(), names.end(), Names::Ambiguous) != names.end();
    if (missing > 1 || doubleDamage || ambiguous)
        plan.readOnly = true;
    plan.keepUnnamed = missing > 0 || ambiguous || doubleDamage;
    if (plan.keepUnnamed && released != 0 &&
        std::find(census.unnamed.begin(), census.unnamed.end(), released) != census.unnamed.end())
        plan.freeReleased = released;

    // The refused: lost items, and while the file is only read every entry that names what it
    // cannot own (a reader would show another record under its id).
    plan.unshown.insert(plan.unshown.end(), plan.lost.begin(), plan.lost.end());
    std::sort(plan.unshown.begin(), plan.unshown.end());
    plan.unshown.erase(std::unique(plan.unshown.begin(), plan.unshown.end()), plan.unshown.end());
    plan.refused = plan.readOnly ? plan.unshown : plan.lost;

    // What may be what is lost: records of events and tasks no item surely owns, but the block
    // the last change released.
    if (missing > 0 || ambiguous) {
        std::vector<BlockHead> candidates;
        for (const std::uint32_t offset : census.unnamed) {
            if (offset != released && !isOwned(offset))
                candidates.push_back({offset, 0, 0, false});
        }
        forEachBlock([&](std::uint32_t offset, std::size_t, std::size_t) {
            if (!isOwned(offset) && offset != released)
                candidates.push_back({offset, 0, 0, false});
        });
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

    // What an open that only reads makes of the same: it reads the entries and blocks the
    // writer's open mends as mended (and shows nothing of plan.unshown).
    for (const std::uint32_t id : plan.clearOffsets) {
        if (const CensusEntry *e = entryOf(id))
            plan.entryMends.push_back({id, e->dataOffset, e->present, 0, e->present});
    }
    for (const std::uint32_t id : plan.restoreFlags) {
        if (const CensusEntry *e = entryOf(id))
            plan.entryMends.push_back({id, e->dataOffset, false, e->dataOffset, true});
    }
    std::sort(plan.entryMends.begin(), plan.entryMends.end(),
              [](const Plan::EntryMend &a, const Plan::EntryMend &b) { return a.id < b.id; });
    for (std::size_t i = 0; census.untidy && i < entries.size(); ++i) {
        if (entries[i].place == CensusPlace::Unflagged &&
            (names[i] == Names::Own || names[i] == Names::FlagLost))
            plan.inUseAgain.push_back(entries[i].dataOffset - StorageLayout::BlockHeaderSize);
    }
    std::sort(plan.inUseAgain.begin(), plan.inUseAgain.end());
    plan.inUseAgain.erase(std::unique(plan.inUseAgain.begin(), plan.inUseAgain.end()), plan.inUseAgain.end());
    return plan;
}

bool COpenMending::Plan::Any() const
{
    return readOnly || chainBroken || !recordSettles.empty() || !clearOffsets.empty() ||
           !clearedObjects.empty() || !restoreFlags.empty() || !slotWrites.empty() || rebuild[0] ||
           rebuild[1] || !lost.empty() || !hidden.empty() || !unshown.empty() || !inUseAgain.empty();
}

bool COpenMending::Plan::SameFindings(const Plan &other) const
{
    const auto sameMends = [](const std::vector<EntryMend> &a, const std::vector<EntryMend> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const EntryMend &x, const EntryMend &y) {
            return x.id == y.id && x.seenOffset == y.seenOffset && x.seenPresent == y.seenPresent &&
                   x.offset == y.offset && x.present == y.present;
        });
    };
    return readOnly == other.readOnly && chainBroken == other.chainBroken && lost == other.lost &&
           hidden == other.hidden && unshown == other.unshown && clearedObjects == other.clearedObjects &&
           rebuild[0] == other.rebuild[0] && rebuild[1] == other.rebuild[1] &&
           rebuilt[0] == other.rebuilt[0] && rebuilt[1] == other.rebuilt[1] &&
           inUseAgain == other.inUseAgain && sameMends(entryMends, other.entryMends) &&
           slotMends == other.slotMends;
}
