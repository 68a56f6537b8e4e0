// Shared pieces of the item records: sizes, bounded record reads, sound fields, older-layout repairs.
#include "core/items/ItemRecord.h"

#include "core/storage/ArchiveException.h"
#include "core/items/CalendarItem.h"
#include "core/dates/DateRules.h"
#include "core/items/ReminderSound.h"
#include "core/storage/StoredText.h"

#include <cmath>

namespace ItemRecord {

std::uint32_t TextBytes(const QString &text)
{
    // Counts the encoded bytes, not QString characters, so a character outside ASCII adds more
    // than one.
    return static_cast<std::uint32_t>(EncodeStoredText(text).size());
}

std::uint32_t PaddedSize(std::uint64_t contentSize)
{
    if (contentSize <= PlainBlockSize)
        return PlainBlockSize;
    const std::uint64_t rest = contentSize - PlainBlockSize;
    // Only the part past the plain block is rounded up: content of 170 bytes leaves 6, padded to
    // 16, giving 180; any content of 164 or less gives 164.
    return static_cast<std::uint32_t>(PlainBlockSize + (rest + 15) / 16 * 16);
}

CDateTime WholeSeconds(const CDateTime &t)
{
    CDateTime::Parts p;
    if (!t.GetParts(p))
        return t;
    // The parts hold no fraction of a second, so the rebuilt value lands on a whole second.
    const CDateTime rebuilt(p.year, p.month, p.day, p.hour, p.minute, p.second);
    return rebuilt.IsValid() ? rebuilt : t; // the last half second of 9999 rounds past the calendar
}

CDateSpan StoredDuration(const CDateSpan &span)
{
    // Whole minutes, as the length is counted everywhere else; a comparison of doubles keeps
    // a wild stored value from reaching an integer conversion.
    const double minutes = span.Value() * 1440.0 + 5.787037037037037e-6;
    // Truncation goes toward zero: a span of -0.0005 days (-0.72 minutes) stays as it is, while
    // -0.001 days (-1.44 minutes, truncated to -1) becomes 0.
    if (std::trunc(minutes) < 0)
        return CDateSpan(0.0);
    return span;
}

void WriteSound(CMemoryStream &stream, const CReminderSound &sound)
{
    // ReadSound splits this word the same way and reads the fields in this order.
    stream.WriteUInt16(static_cast<std::uint16_t>(sound.GetFlags() | (sound.GetSpare() << 8)));
    stream.WriteUInt8(sound.GetRepeatMinutes());
    stream.WriteUInt8(sound.GetRepeatSeconds());
    stream.WriteString(sound.GetPath());
}

void WritePlainHead(CMemoryStream &stream, std::uint32_t tag, std::uint32_t total, const CCalendarItem &item)
{
    stream.WriteUInt32(tag);
    stream.WriteUInt32(total);
    // The plain-block length written is always PlainBlockSize; CRecordReader reads it back and
    // checks it only under Bound::PlainBlock.
    stream.WriteUInt32(PlainBlockSize);
    stream.WriteUInt32(item.GetFlags());
    stream.WriteUInt32(item.GetReservedValue());
    stream.WriteUInt32(item.GetDataFileStamp());
}

// Starts after the three header words that CRecordReader consumed; with withReserved false the
// item's reserved value is left as it was.
void ReadPlainHead(CMemoryStream &stream, CCalendarItem &item, bool withReserved)
{
    item.SetFlags(stream.ReadUInt32());
    if (withReserved)
        item.SetReservedValue(stream.ReadUInt32());
    item.SetDataFileStamp(stream.ReadUInt32());
}

void WriteReminderState(CMemoryStream &stream, const CCalendarItem &item)
{
    // The field order must match ReadReminderState exactly, as no field carries a tag of its own.
    stream.WriteDate(item.GetSnoozeInterval());
    stream.WriteDate(item.GetSnoozedUntil());
    stream.WriteDate(item.GetSnoozedOccurrence());
    stream.WriteDate(item.GetHandledUpTo());
    stream.WriteUInt32(item.GetKeepMark());
}

void ReadReminderState(CMemoryStream &stream, CCalendarItem &item)
{
    CDateSpan span;
    stream.ReadDate(span);
    item.SetSnoozeInterval(span);
    CDateTime when;
    // One CDateTime is reused for the three times; each ReadDate overwrites it before its setter
    // takes it.
    stream.ReadDate(when);
    item.SetSnoozedUntil(when);
    stream.ReadDate(when);
    item.SetSnoozedOccurrence(when);
    stream.ReadDate(when);
    item.SetHandledUpTo(when);
    item.SetKeepMark(stream.ReadUInt32());
}

void WriteSecondHead(CMemoryStream &stream, std::uint32_t tag, std::uint32_t total, const CCalendarItem &item)
{
    stream.WriteUInt32(tag);
    stream.WriteUInt32(total);
    stream.WriteDate(item.GetCreatedTime());
    stream.WriteDate(item.GetModified());
}

void ReadCreatedModified(CMemoryStream &stream, CCalendarItem &item)
{
    CDateTime t;
    stream.ReadDate(t);
    item.SetCreatedTime(t);
    stream.ReadDate(t);
    item.SetModified(t);
}

void WriteStoredTexts(CMemoryStream &stream, const CCalendarItem &item, const QString *location)
{
    stream.WriteString(item.GetSubject());
    // Without a location nothing is written, so reader and writer must agree on passing one, or
    // every later text shifts.
    if (location)
        stream.WriteString(*location);
    stream.WriteString(item.GetNotes());
    stream.WriteString(item.GetItemTypeName());
    stream.WriteString(item.GetCategories());
    stream.WriteString(item.GetUniqueId());
}

std::uint64_t StoredTextsBytes(const CCalendarItem &item, const QString *location)
{
    // Summed in 64 bits so long texts cannot wrap; the sound path counts here though WriteSound
    // writes it.
    return std::uint64_t(TextBytes(item.GetReminderSound().GetPath())) + TextBytes(item.GetSubject()) +
           (location ? TextBytes(*location) : 0) + TextBytes(item.GetNotes()) +
           TextBytes(item.GetItemTypeName()) + TextBytes(item.GetCategories()) +
           TextBytes(item.GetUniqueId());
}

void ReadStoredTexts(CMemoryStream &stream, CCalendarItem &item, QString *location)
{
    QString subject, notes, typeName, categories, uniqueId;
    stream.ReadString(subject);
    if (location)
        stream.ReadString(*location);
    stream.ReadString(notes);
    stream.ReadString(typeName);
    stream.ReadString(categories);
    stream.ReadString(uniqueId);
    // The texts are set only after every read returns, so a read that throws leaves them
    // unchanged; the location is written directly.
    item.SetStoredTexts(subject, notes, typeName, categories, uniqueId);
}

void ReadSound(CMemoryStream &stream, CReminderSound &sound)
{
    const std::uint16_t modeAndSpare = stream.ReadUInt16();
    const std::uint8_t minutes = stream.ReadUInt8();
    const std::uint8_t seconds = stream.ReadUInt8();
    QString path;
    stream.ReadString(path);
    sound.SetFlags(static_cast<std::uint8_t>(modeAndSpare & 0xFF));
    sound.SetSpare(static_cast<std::uint8_t>(modeAndSpare >> 8));
    sound.SetRepeatDelay(minutes, seconds);
    sound.SetPath(path);
}

CRecordReader::CRecordReader(CMemoryStream &outer, std::uint32_t tag, Bound bound) : m_outer(outer)
{
    const std::uint8_t *start = outer.GetBuffer() + outer.GetPosition();
    const std::size_t available = outer.GetRemaining();
    m_record.Attach(start, available);
    if (m_record.ReadUInt32() != tag)
        throw CArchiveException(CArchiveException::badClass);
    m_declaredSize = m_record.ReadUInt32();
    // Example: with 500 bytes left, a declared size of 600 throws here under Record or Buffer;
    // Prefix and PlainBlock skip this check.
    if ((bound == Bound::Record || bound == Bound::Buffer) && m_declaredSize > available)
        throw CArchiveException(CArchiveException::genericException);
    m_plainLength = m_record.ReadUInt32();
    if (bound == Bound::PlainBlock && m_plainLength > available)
        throw CArchiveException(CArchiveException::genericException);
    if (bound == Bound::Record) {
        // Bytes past the declared size are not the record's (a data-file block keeps whatever
        // was there before after it): nothing may be read from them.
        if (m_declaredSize < 12)
            throw CArchiveException(CArchiveException::endOfFile);
        // Re-attaching narrows the view to the declared size, so later reads stop there; Skip puts
        // the position back after the three words.
        m_record.Attach(start, m_declaredSize);
        m_record.Skip(12);
    }
}

void CRecordReader::CheckSecondHeader(std::uint32_t tag)
{
    if (m_record.ReadUInt32() != tag)
        throw CArchiveException(CArchiveException::badClass);
    if (m_record.ReadUInt32() != m_declaredSize)
        throw CArchiveException(CArchiveException::genericException);
}

void CRecordReader::CheckContentEnd() const
{
    // The position counts from the tag: 170 pads to 180 and passes when 180 was declared; 190 pads
    // to 192 and throws.
    if (PaddedSize(m_record.GetPosition()) != m_declaredSize)
        throw CArchiveException(CArchiveException::genericException);
}

void CRecordReader::Done()
{
    // The outer stream advances by exactly the bytes read from the tag on; padding left unread
    // after the last field is not skipped.
    m_outer.Skip(m_record.GetPosition());
}

bool IsMissingStamp(const CDateTime &t)
{
    CDateTime::Parts p;
    return !t.IsValid() || t.Value() == 0.0 || !t.GetParts(p);
}

void RepairOldRecord(CCalendarItem &item)
{
    if (item.GetPattern().HasEndDate()) {
        CDateTime::Parts p;
        // An end that does not decompose stays as it is; an end at 10:30:00 becomes 23:59:59 on
        // the same day.
        if (item.GetPatternEnd().GetParts(p) && !(p.hour == 23 && p.minute == 59 && p.second == 59))
            item.SetPatternEnd(CDateTime(p.year, p.month, p.day, 23, 59, 59));
    }
    const bool noCreated = IsMissingStamp(item.GetCreatedTime());
    const bool noModified = IsMissingStamp(item.GetModified());
    if (noCreated && noModified) {
        const CDateTime now = GetNow();
        item.SetCreatedTime(now);
        item.SetModified(now);
    } else if (noCreated) {
        item.SetCreatedTime(item.GetModified());
    } else if (noModified) {
        item.SetModified(item.GetCreatedTime());
    }
    // The locked flag is cleared in every case, whatever the stamps held.
    item.SetFlag(CCalendarItem::FlagLocked, false);
}

bool TailShowsUniqueId(const std::uint8_t *tail, std::size_t length)
{
    // After the unique id: its NUL, 50 zero bytes, then up to 15 bytes of padding.
    constexpr std::size_t kMinZeros = 1 + 50;
    constexpr std::size_t kMaxZeros = kMinZeros + 15;
    std::size_t last = length;
    // last ends up just past the final non-zero byte; an all-zero tail returns false.
    while (last > 0 && tail[last - 1] == 0)
        --last;
    if (last == 0)
        return false;
    const std::size_t zeros = length - last;
    if (zeros < kMinZeros || zeros > kMaxZeros)
        return false;
    const std::size_t p = last - 1; // the id's last byte
    std::size_t q = p;
    // q walks back to the first byte after the nearest zero, taken as the start of the text.
    while (q > 0 && tail[q - 1] != 0)
        --q;
    if (q == 0)
        return false; // the text's start is not in the bytes given
    const std::size_t zeroAt = q - 1;
    // The length word ends at the zero found or at one of the non-zero bytes after it (its
    // higher bytes may be non-zero); it counts the text and its NUL.
    for (std::size_t end = zeroAt; end < p && end <= zeroAt + 3; ++end) {
        if (end < 3)
            continue;
        const std::uint32_t word = std::uint32_t(tail[end - 3]) | std::uint32_t(tail[end - 2]) << 8 |
                                   std::uint32_t(tail[end - 1]) << 16 | std::uint32_t(tail[end]) << 24;
        // Example: text "ab" at offsets 10 and 11 with the word 3 at offsets 6 to 9: zeroAt is 9,
        // end 9 reads 3, and 11 - 9 + 1 is 3.
        if (word == p - end + 1)
            return true;
    }
    return false;
}

} // namespace ItemRecord
