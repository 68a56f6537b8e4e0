// Task record: size, writer, readers of the whole record and of its plain block, and the
// reader of the older layout.
#include "core/storage/ArchiveException.h"
#include "core/items/ItemRecord.h"
#include "core/storage/MemoryStream.h"
#include "core/items/TaskItem.h"

using ItemRecord::CRecordReader;

namespace {
// The record with its six strings empty.
constexpr std::uint64_t kFixedContent = 360;
} // namespace

std::uint32_t CTaskItem::GetContentSize() const
{
    // 360 bytes cover the fixed fields, the zero runs and the six empty strings. The text bytes
    // are added to this in 64 bits, and the sum is returned as 32 bits.
    const std::uint64_t size = kFixedContent + ItemRecord::StoredTextsBytes(*this);
    return static_cast<std::uint32_t>(size);
}

std::uint32_t CTaskItem::GetStreamSize(std::uint32_t *plainLength) const
{
    // The plain length is the same for every task, whatever its texts.
    if (plainLength)
        *plainLength = ItemRecord::PlainBlockSize;
    return ItemRecord::PaddedSize(GetContentSize());
}

void CTaskItem::Write(CMemoryStream &s) const
{
    // Both block heads carry the total, so it is computed before anything is written.
    const std::uint32_t total = GetStreamSize();
    const CRecurrencePattern &pattern = GetPattern();

    // Plain block.
    ItemRecord::WritePlainHead(s, RecordTag, total, *this);
    // The fields of this block must stay in the order that ReadPlainFields reads them, since the
    // reader takes them back field by field.
    s.WriteDate(m_dueDate);
    s.WriteDate(m_startDate);
    s.WriteDate(m_completedDate);
    s.WriteUInt32(static_cast<std::uint32_t>(m_status));
    s.WriteUInt32(pattern.GetWord());
    s.WriteUInt16(pattern.GetInterval());
    s.WriteUInt16(pattern.GetDayNumber());
    s.WriteDate(pattern.GetStart());
    s.WriteDate(pattern.GetEnd());
    s.WriteDate(m_reminderTime);
    ItemRecord::WriteReminderState(s, *this);
    // These zeros match the reader's Skip(44) after the reminder state.
    s.WriteZeros(44);

    // Second block.
    ItemRecord::WriteSecondHead(s, RecordTag, total, *this);
    s.WriteUInt32(static_cast<std::uint32_t>(m_priority));
    s.WriteUInt32(static_cast<std::uint32_t>(m_percentComplete));
    ItemRecord::WriteSound(s, GetReminderSound());
    s.WriteDate(GetReminderLead());
    s.WriteUInt32(GetReminderWindowSize());
    s.WriteUInt32(GetEditorWindowSize());
    // The 64 zero bytes match the reader's Skip(64) in the current layout. The older layout has
    // none here, and skips 59 bytes instead of 50 after the texts.
    s.WriteZeros(64);
    ItemRecord::WriteStoredTexts(s, *this);
    s.WriteZeros(50);
}

void CTaskItem::ReadPlainFields(CMemoryStream &s, bool oldLayout)
{
    ItemRecord::ReadPlainHead(s, *this, !oldLayout);
    s.ReadDate(m_dueDate);
    s.ReadDate(m_startDate);
    s.ReadDate(m_completedDate);
    m_status = static_cast<std::int32_t>(s.ReadUInt32());

    CRecurrencePattern pattern;
    pattern.SetWord(s.ReadUInt32());
    pattern.SetInterval(s.ReadUInt16());
    pattern.SetDayNumber(s.ReadUInt16());
    CDateTime when;
    s.ReadDate(when);
    pattern.SetStart(when);
    s.ReadDate(when);
    pattern.SetEnd(when);
    SetPattern(pattern);
    // The older layout has 4 more bytes after the pattern end, which are skipped unread.
    if (oldLayout)
        s.Skip(4);

    s.ReadDate(m_reminderTime);
    ItemRecord::ReadReminderState(s, *this);
    s.Skip(44);
}

void CTaskItem::ReadSummary(CMemoryStream &stream)
{
    // Bounded to the plain block, so a summary reads only its fixed fields and never sees
    // priority, sound or texts.
    CRecordReader record(stream, RecordTag, ItemRecord::Bound::PlainBlock);
    ReadPlainFields(record.Stream(), false);
    record.Done();
}

void CTaskItem::Read(CMemoryStream &stream)
{
    CRecordReader record(stream, RecordTag, ItemRecord::Bound::Record);
    ReadBody(record, false);
    // Only the full read checks where the content ends; the old-layout reader does not.
    record.CheckContentEnd();
    record.Done();
}

void CTaskItem::ReadOldRecord(CMemoryStream &stream)
{
    CRecordReader record(stream, RecordTag, ItemRecord::Bound::Buffer);
    ReadBody(record, true);
    record.Done();

    // Older files had no closed series: a completed recurring task was the end of its series.
    if (IsRecurring() && IsCompleted())
        SetFlag(TF_SERIES_CLOSED, true);
    ItemRecord::RepairOldRecord(*this);
}

void CTaskItem::ReadBody(ItemRecord::CRecordReader &record, bool oldLayout)
{
    CMemoryStream &s = record.Stream();
    ReadPlainFields(s, oldLayout);
    // The second head must carry the same tag before the rest of the record is read.
    record.CheckSecondHeader(RecordTag);
    ItemRecord::ReadCreatedModified(s, *this);
    m_priority = static_cast<std::int32_t>(s.ReadUInt32());
    m_percentComplete = static_cast<std::int32_t>(s.ReadUInt32());
    ItemRecord::ReadSound(s, ReminderSoundRecord());
    CDateSpan lead;
    s.ReadDate(lead);
    SetReminderLead(lead);
    SetReminderWindowSizeValue(s.ReadUInt32());
    SetEditorWindowSizeValue(s.ReadUInt32());
    if (!oldLayout)
        s.Skip(64);
    ItemRecord::ReadStoredTexts(s, *this);
    // The skipped length depends on the layout and must match the trailing zeros that were
    // written: 50 for the current layout, 59 for the older one.
    s.Skip(oldLayout ? 59 : 50);
}
