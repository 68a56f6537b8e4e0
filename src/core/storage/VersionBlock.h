// The data file's version block: 32 bytes at header offset 1024 that carry the format
// version, enciphered with a key the program builds at run time and sealed by a check value.
#pragma once

#include "core/system/ResultCode.h"

#include <array>
#include <cstdint>

using VersionBlock = std::array<std::uint8_t, 32>;

inline constexpr std::uint32_t kCurrentFormatVersion = 0x00020005;

// An object entry being rewritten. A torn write could leave neither its old nor its new value:
// the block carries both until the entry is on the disk, so that an open can mend the entry.
// A change synced once (redo) is finished from here: the next read-write open sets the entry
// to its new value when that names no block or a block whose check value still matches. The
// change before it (pending) wrote its entry after its sync and is redone unconditionally.
struct EntryIntent
{
    std::uint32_t id = 0;
    std::array<std::uint8_t, 5> before{};
    std::array<std::uint8_t, 5> after{};
    bool active = false;
    bool redo = false;
    std::uint32_t check = 0; // of the block after names (see CStorageFile), when redo
    bool pendingActive = false;
    std::uint32_t pendingId = 0;
    std::array<std::uint8_t, 5> pendingAfter{};

    bool Any() const { return active || pendingActive; }
};

// The enciphered block for a format version (and an entry being rewritten, when given);
// false when it cannot be enciphered. idsComplete says that every event and task record in the
// file carries its unique id, so that an open need not look; a block written by a program that
// does not know this mark never has it, and every rewrite that does not pass it clears it.
bool EncodeVersionBlock(std::uint32_t version, VersionBlock &out, const EntryIntent *intent = nullptr,
                        bool idsComplete = false);
// The format version of a block: 0x80040511 when it cannot be deciphered, 0x80040522
// when its check value is wrong (a damaged or foreign block). intent, when given, receives
// the entry the block carries (inactive when none); idsComplete whether the block has the mark.
HRESULT DecodeVersionBlock(const VersionBlock &block, std::uint32_t &version, EntryIntent *intent = nullptr,
                           bool *idsComplete = nullptr);
