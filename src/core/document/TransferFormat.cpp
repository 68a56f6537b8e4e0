// The private clipboard and drag formats: event copies, text, marker and the checked reader.
#include "core/document/TransferFormat.h"

#include "core/storage/ArchiveException.h"
#include "core/items/EventItem.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/storage/MemoryStream.h"
#include "core/items/TaskItem.h"

#include <new>

// Builds the copy of one shown entry and returns its tag. A deleted occurrence gives TagEmpty. A
// recurring event taken from the event list with no exception for that occurrence returns
// TagSeries before identity and recurrence are touched, so out keeps the whole series; PlaceEvent
// clears its identity on paste. Every other case gives TagEvent: one non-recurring item whose
// start is the entry's start and whose duration is the entry's end minus its start.
std::uint32_t PrepareEventForTransfer(const CEventItem &stored, const CDateTime &occurrenceDate,
                                      const CDateTime &entryStart, const CDateTime &entryEnd,
                                      bool fromEventList, CEventItem &out)
{
    out.Copy(stored);
    if (stored.IsRecurring()) {
        const int index = stored.FindExceptionIndex(occurrenceDate);
        if (index >= 0) {
            const CRecurrenceException &exception = *stored.GetExceptionAt(index);
            if (exception.IsDeleted())
                return Transfer::TagEmpty;
            // The exception's lead is set first and then dropped when the occurrence has no
            // reminder of its own. Only an occurrence with its own reminder keeps one.
            out.SetReminder(true, exception.reminderLead);
            if (!exception.HasOwnReminder())
                out.ClearReminder();
            if (exception.overrideFlags & CRecurrenceException::OverrideSubject)
                out.SetSubject(exception.subject);
            if (exception.overrideFlags & CRecurrenceException::OverrideLocation)
                out.SetLocation(exception.location);
            if (exception.overrideFlags & CRecurrenceException::OverrideNotes)
                out.SetNotes(exception.notes);
        } else if (fromEventList) {
            return Transfer::TagSeries;
        }
    }
    ClearStoredIdentity(out);
    out.RemoveRecurrence();
    out.SetStart(entryStart);
    out.SetDuration(entryEnd - entryStart);
    return Transfer::TagEvent;
}

void ClearStoredIdentity(CCalendarItem &item)
{
    // Zeroes the record id, unique id, file stamp and keep mark, so the copy carries none of its
    // source record's identity.
    item.SetRecordId(0);
    item.SetUniqueId(QString());
    item.SetDataFileStamp(0);
    item.SetKeepMark(0);
}

// The subjects one to a line, as other programs take text: no carriage return, no NUL and no line
// end after the last, so that one subject pastes as one line.
QString SelectionText(const QStringList &subjects)
{
    return subjects.join(QLatin1Char('\n'));
}

bool PastedTextGoesToNotes(const QString &text)
{
    return text.contains(QLatin1Char('\n'));
}

QByteArray MarkerBytes(std::uint32_t selectedCount)
{
    QByteArray bytes;
    // The least significant byte goes first: a count of 5 gives the bytes 05 00 00 00.
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>((selectedCount >> (8 * i)) & 0xFF));
    return bytes;
}

bool ReadMarker(const QByteArray &bytes, std::uint32_t &selectedCount)
{
    // Any size but four is no marker and leaves selectedCount as it was.
    if (bytes.size() != 4)
        return false;
    CMemoryStream stream;
    stream.Attach(bytes.constData(), 4);
    selectedCount = stream.ReadUInt32();
    return true;
}

namespace {
// Moves past one string of the stream form (count with its NUL, then the bytes).
void SkipString(CMemoryStream &stream)
{
    const std::uint32_t length = stream.ReadUInt32();
    // The length is checked against what remains before the skip moves past it.
    stream.RequireBytes(length);
    stream.Skip(length);
}

template <class Item> std::unique_ptr<CCalendarItem> ReadItem(const std::uint8_t *bytes, std::uint32_t length)
{
    auto item = std::make_unique<Item>();
    CMemoryStream stream;
    // The item reads from a stream over its own record's bytes only, so it cannot read into the
    // next record.
    stream.Attach(bytes, length);
    item->Read(stream);
    return item;
}
} // namespace

HRESULT ReadTransferBytes(const QByteArray &bytes, std::uint32_t targetFormatVersion,
                          const IItemTypeCatalog *types, std::vector<TransferRecord> &records)
{
    // Records are read into `read` and moved out only at the end, so a version mismatch or any
    // failure leaves the caller's list empty.
    records.clear();
    std::vector<TransferRecord> read;
    try {
        CMemoryStream stream;
        stream.Attach(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // Another format version is not read at all and gives S_FALSE with no records.
        if (stream.ReadUInt32() != targetFormatVersion)
            return S_FALSE;
        const std::uint32_t count = stream.ReadUInt32();
        // Every record takes at least its four-byte tag.
        stream.RequireBytes(std::uint64_t(count) * 4);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t tag = stream.ReadUInt32();
            if (tag == Transfer::TagEmpty)
                continue;
            const std::uint32_t length = stream.ReadUInt32();
            stream.RequireBytes(length);
            // The item bytes are kept by address and parsed only after the rest of the record's
            // layout has been checked and passed: a string, then a counted run of strings.
            const std::uint8_t *recordBytes =
                reinterpret_cast<const std::uint8_t *>(bytes.constData()) + stream.GetPosition();
            stream.Skip(length);
            SkipString(stream);
            const std::uint32_t textCount = stream.ReadUInt32();
            stream.RequireBytes(std::uint64_t(textCount) * 4);
            for (std::uint32_t t = 0; t < textCount; ++t)
                SkipString(stream);

            // A tag other than event, series or task is passed over after its bytes have been
            // skipped, so later records still read.
            TransferRecord record;
            record.tag = tag;
            if (tag == Transfer::TagEvent || tag == Transfer::TagSeries)
                record.item = ReadItem<CEventItem>(recordBytes, length);
            else if (tag == Transfer::TagTask)
                record.item = ReadItem<CTaskItem>(recordBytes, length);
            else
                continue;
            // Without a catalog, the item keeps the type index it was read with. With one, the
            // index is looked up by type name in the target's catalog.
            if (types)
                record.item->SetItemTypeIndex(types->FindType(record.item->GetItemTypeName()));
            read.push_back(std::move(record));
        }
    } catch (const CArchiveException &) {
        // A CArchiveException from any read gives QV_E_BAD_DATA_TYPE, which Paste turns into the
        // damaged-paste warning.
        return QV_E_BAD_DATA_TYPE;
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
    records = std::move(read);
    return S_OK;
}
