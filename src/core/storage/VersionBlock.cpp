// Version block layout (before enciphering, little-endian):
//   0  u32 format version
//   4  u32 marker 0x56465154
//   8  u32 an entry being rewritten: its object id + 1 (0: none)
//  12  5 bytes the entry's value before, 17 5 bytes after
//  22  u8  0xA7 when every item record carries its unique id, else 0
//  23  5 bytes zero (room for later use)
//  28  u32 CRC-32 (start 0) of bytes 0..27
// With an entry being rewritten, bytes 4..5 hold 0x4E54, byte 6 its flags and bits 56..222 its
// fields (see EncodeVersionBlock); bit 223 (the top bit of byte 27) is the unique-id mark.
// Earlier programs read neither mark and write the block without it.
// The whole block is enciphered as two Twofish-128 ECB blocks.
#include "core/storage/VersionBlock.h"

#include "core/storage/Cipher.h"
#include "core/storage/Crc32.h"

#include <cstring>

namespace {
constexpr std::uint32_t kMarker = 0x56465154;
constexpr std::uint16_t kIntentMarker = 0x4E54;
constexpr std::uint32_t kIntentAt = 8;
constexpr std::uint8_t kFlagCurrent = 1;
constexpr std::uint8_t kFlagRedo = 2;
constexpr std::uint8_t kFlagPending = 4;
constexpr unsigned kFirstBit = 7 * 8;
constexpr std::uint32_t kIdsMarkAt = 22;
constexpr std::uint8_t kIdsMark = 0xA7;
constexpr std::uint32_t kIntentIdsMarkAt = 27;
constexpr std::uint8_t kIntentIdsMark = 0x80;

void PutBits(std::uint8_t *plain, unsigned &bit, std::uint64_t value, unsigned width)
{
    for (unsigned i = 0; i < width; ++i, ++bit) {
        if ((value >> i) & 1)
            plain[bit / 8] |= std::uint8_t(1u << (bit % 8));
    }
}

std::uint64_t GetBits(const std::uint8_t *plain, unsigned &bit, unsigned width)
{
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i, ++bit) {
        if ((plain[bit / 8] >> (bit % 8)) & 1)
            value |= std::uint64_t(1) << i;
    }
    return value;
}

std::uint32_t PackEntry(const std::array<std::uint8_t, 5> &entry)
{
    std::uint32_t offset;
    std::memcpy(&offset, entry.data(), 4);
    std::uint32_t code = 0;
    if (offset != 0)
        code = offset >= 2057 && (offset - 9) % 16 == 0 ? (offset - 9) / 16 : 1;
    return code | (entry[4] ? 1u << 28 : 0u);
}

std::array<std::uint8_t, 5> UnpackEntry(std::uint32_t packed)
{
    const std::uint32_t code = packed & 0x0FFFFFFF;
    const std::uint32_t offset = code == 0 ? 0 : code == 1 ? 1 : code * 16 + 9;
    std::array<std::uint8_t, 5> entry{};
    std::memcpy(entry.data(), &offset, 4);
    entry[4] = (packed >> 28) & 1;
    return entry;
}

const CCipher *VersionCipher()
{
    // The key is derived at run time rather than kept as bytes in the program, once: a durable
    // save writes the block each time.
    static const char phrase[] = "Tessivo data file format block";
    static const std::unique_ptr<CCipher> cipher = CreateCipher(Md5Digest(phrase, sizeof phrase - 1));
    return cipher.get();
}

std::uint32_t Get32(const std::uint8_t *p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
} // namespace

bool EncodeVersionBlock(std::uint32_t version, VersionBlock &out, const EntryIntent *intent, bool idsComplete)
{
    const auto cipher = VersionCipher();
    if (!cipher)
        return false;
    VersionBlock plain{};
    std::memcpy(plain.data(), &version, 4);
    if (intent && intent->Any()) {
        std::memcpy(plain.data() + 4, &kIntentMarker, 2);
        plain[6] = std::uint8_t((intent->active ? kFlagCurrent : 0) | (intent->active && intent->redo ? kFlagRedo : 0) |
                                (intent->pendingActive ? kFlagPending : 0));
        unsigned bit = kFirstBit;
        PutBits(plain.data(), bit, intent->active ? intent->id & 0xFFFFFF : 0, 24);
        PutBits(plain.data(), bit, intent->active ? PackEntry(intent->before) : 0, 29);
        PutBits(plain.data(), bit, intent->active ? PackEntry(intent->after) : 0, 29);
        PutBits(plain.data(), bit, intent->active && intent->redo ? intent->check : 0, 32);
        PutBits(plain.data(), bit, intent->pendingActive ? intent->pendingId & 0xFFFFFF : 0, 24);
        PutBits(plain.data(), bit, intent->pendingActive ? PackEntry(intent->pendingAfter) : 0, 29);
        if (idsComplete)
            plain[kIntentIdsMarkAt] |= kIntentIdsMark;
    } else {
        std::memcpy(plain.data() + 4, &kMarker, 4);
        if (idsComplete)
            plain[kIdsMarkAt] = kIdsMark;
    }
    std::uint32_t check = 0;
    Crc32Update(plain.data(), 28, check);
    std::memcpy(plain.data() + 28, &check, 4);
    if (!cipher->Encrypt(plain.data(), plain.size()))
        return false;
    out = plain;
    return true;
}

HRESULT DecodeVersionBlock(const VersionBlock &block, std::uint32_t &version, EntryIntent *intent,
                           bool *idsComplete)
{
    const auto cipher = VersionCipher();
    VersionBlock plain = block;
    if (!cipher || !cipher->Decrypt(plain.data(), plain.size()))
        return QV_E_DECIPHER_CHECK;
    std::uint32_t check = 0;
    Crc32Update(plain.data(), 28, check);
    if (Get32(plain.data() + 28) != check)
        return QV_E_CORRUPT_CONTACT;
    std::uint16_t marker2;
    std::memcpy(&marker2, plain.data() + 4, 2);
    if (Get32(plain.data() + 4) != kMarker) {
        if (marker2 != kIntentMarker || (plain[6] & ~(kFlagCurrent | kFlagRedo | kFlagPending)) != 0)
            return QV_E_CORRUPT_CONTACT;
        version = Get32(plain.data());
        if (idsComplete)
            *idsComplete = (plain[kIntentIdsMarkAt] & kIntentIdsMark) != 0;
        if (intent) {
            *intent = EntryIntent();
            const std::uint8_t flags = plain[6];
            unsigned bit = kFirstBit;
            intent->id = std::uint32_t(GetBits(plain.data(), bit, 24));
            intent->before = UnpackEntry(std::uint32_t(GetBits(plain.data(), bit, 29)));
            intent->after = UnpackEntry(std::uint32_t(GetBits(plain.data(), bit, 29)));
            intent->check = std::uint32_t(GetBits(plain.data(), bit, 32));
            intent->pendingId = std::uint32_t(GetBits(plain.data(), bit, 24));
            intent->pendingAfter = UnpackEntry(std::uint32_t(GetBits(plain.data(), bit, 29)));
            intent->active = flags & kFlagCurrent;
            intent->redo = intent->active && (flags & kFlagRedo);
            intent->pendingActive = flags & kFlagPending;
        }
        return S_OK;
    }
    version = Get32(plain.data());
    if (idsComplete)
        *idsComplete = plain[kIdsMarkAt] == kIdsMark;
    if (intent) {
        *intent = EntryIntent();
        const std::uint32_t tag = Get32(plain.data() + kIntentAt);
        if (tag != 0) {
            intent->active = true;
            intent->id = tag - 1;
            std::memcpy(intent->before.data(), plain.data() + kIntentAt + 4, 5);
            std::memcpy(intent->after.data(), plain.data() + kIntentAt + 9, 5);
        }
    }
    return S_OK;
}
