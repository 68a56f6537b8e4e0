// The print-style set's blob: a plain header, the eight records of six counted strings each, the
// reserved blocks and the trailer, padded to whole cipher blocks.
#include "core/lists/PrintStyleSet.h"

#include "core/storage/ArchiveReader.h"
#include "core/storage/ArchiveWriter.h"
#include "core/storage/FixedObjectStore.h"
#include "core/system/Profile.h"

#include <array>
#include <new>

namespace {
// The slot order of the stored records: slot i holds the style whose id is kSlotIds[i]; for
// example SlotOf(32) is 6 and StyleIdOfSlot(7) is 64.
constexpr std::array<int, CPrintStyleSet::kStyleCount> kSlotIds = {257, 258, 259, 260, 261, 262, 32, 64};
// Zero bytes written after each record, and after all eight, which the reader skips without
// looking at them.
constexpr qsizetype kRecordReserved = 32 + 20;
constexpr qsizetype kSetReserved = 256 + 50;

QString *Field(CPrintStyle &style, int index)
{
    // The index must be 0 to 5, in the order the texts are stored; it is not checked.
    QString *fields[] = {&style.headerLeft, &style.headerCenter, &style.headerRight,
                         &style.footerLeft, &style.footerCenter, &style.footerRight};
    return fields[index];
}
} // namespace

int CPrintStyleSet::SlotOf(int styleId)
{
    for (int slot = 0; slot < kStyleCount; ++slot)
        if (kSlotIds[std::size_t(slot)] == styleId)
            return slot;
    return -1;
}

int CPrintStyleSet::StyleIdOfSlot(int slot)
{
    return slot >= 0 && slot < kStyleCount ? kSlotIds[std::size_t(slot)] : -1;
}

const CPrintStyle *CPrintStyleSet::GetStyle(int styleId) const
{
    const int slot = SlotOf(styleId);
    // The set can hold fewer than eight records (after RemoveAll), so a known id may still have no
    // slot.
    if (slot < 0 || slot >= GetCount())
        return nullptr;
    return m_styles[std::size_t(slot)].get();
}

void CPrintStyleSet::SetStyle(int styleId, const CPrintStyle &style)
{
    const int slot = SlotOf(styleId);
    // Unknown ids and slots the set does not hold are ignored without a result.
    if (slot < 0 || slot >= GetCount())
        return;
    *m_styles[std::size_t(slot)] = style;
}

void CPrintStyleSet::MakeEmptyRecords()
{
    // Any existing records are dropped before the eight blank ones are made.
    m_styles.clear();
    for (int i = 0; i < kStyleCount; ++i)
        m_styles.push_back(std::make_unique<CPrintStyle>());
}

void CPrintStyleSet::SetDefaults()
{
    // Profile keys in the same order as Field, so kNames[f] fills field f.
    static const char *const kNames[] = {"HL", "HC", "HR", "FL", "FC", "FR"};
    // Only slots the set holds are filled, so after RemoveAll nothing changes.
    for (int slot = 0; slot < GetCount() && slot < kStyleCount; ++slot) {
        // Each slot reads the printing section of its own style id.
        const QString section = GetPrintingSection(StyleIdOfSlot(slot));
        for (int f = 0; f < 6; ++f)
            *Field(*m_styles[std::size_t(slot)], f) =
                GetProfileString(section, QString::fromLatin1(kNames[f]));
    }
}

HRESULT CPrintStyleSet::Load(IFixedObjectStore &file, bool readOnly)
{
    // Cleared first, so every failure below leaves IsLoaded false with eight empty records.
    m_loaded = false;
    MakeEmptyRecords();
    QByteArray blob;
    const HRESULT hr = file.ReadFixedObject(kFixedPrintStyles, blob);
    // QV_E_ITEM_LOAD counts as no object yet and falls through to the defaults.
    if (hr != S_OK && hr != QV_E_ITEM_LOAD)
        return hr;
    if (hr == S_OK && !blob.isEmpty()) {
        const HRESULT parsed = FromBlob(blob);
        // A failed parse can still have filled the records read before it stopped, but the set is
        // then not counted as loaded.
        m_loaded = parsed == S_OK;
        return parsed;
    }
    SetDefaults();
    m_loaded = true;
    // The defaults count as loaded either way; only a writable file gets them stored, and that
    // save's result is returned.
    return readOnly ? S_OK : Save(file);
}

HRESULT CPrintStyleSet::LoadOrStartAfresh(IFixedObjectStore &file, bool readOnly)
{
    const HRESULT hr = Load(file, readOnly);
    // A disk or memory failure is returned as it is; only bytes that are not print styles are
    // replaced by defaults.
    if (!IsUnreadableResult(hr))
        return hr;
    // m_loaded stays false from the failed Load, so this fresh start is never saved over the
    // file's bytes.
    StartAfresh();
    return S_OK;
}

void CPrintStyleSet::StartAfresh()
{
    MakeEmptyRecords();
    SetDefaults();
}

HRESULT CPrintStyleSet::CheckStored(IFixedObjectStore &file)
{
    QByteArray blob;
    const HRESULT hr = file.ReadFixedObject(kFixedPrintStyles, blob);
    if (hr == QV_E_ITEM_LOAD || (hr == S_OK && blob.isEmpty()))
        return S_OK; // nothing stored yet
    if (hr != S_OK)
        return hr;
    // Parsed into a throwaway set so that no caller's records change.
    CPrintStyleSet set;
    return set.FromBlob(blob);
}

bool CPrintStyleSet::IsUnreadableResult(HRESULT hr)
{
    return IsUnreadableObjectResult(hr);
}

HRESULT CPrintStyleSet::FromBlob(const QByteArray &blob)
{
    // Makes sure all eight slots exist before the loop writes into them by index.
    if (GetCount() != kStyleCount)
        MakeEmptyRecords();
    try {
        CArchiveReader ar(blob);
        std::uint32_t magic = 0, length = 0, headerLength = 0, magic2 = 0, length2 = 0, version = 0,
                      count = 0;
        if (!ar.ReadU32(magic) || !ar.ReadU32(length) || !ar.ReadU32(headerLength) || !ar.ReadU32(magic2) ||
            !ar.ReadU32(length2) || !ar.ReadU32(version) || !ar.ReadU32(count))
            return QV_E_INTERNAL;
        // The header length and version words are read but not checked; both tags, the two length
        // fields and a count of eight must match.
        if (magic != kMagic || magic2 != kMagic || length != length2 || count != std::uint32_t(kStyleCount))
            return QV_E_INTERNAL;
        for (int slot = 0; slot < kStyleCount; ++slot) {
            // Texts are read into a local record, so a record cut off part way leaves that slot's
            // earlier texts.
            CPrintStyle style;
            for (int f = 0; f < 6; ++f)
                if (!ar.ReadString(*Field(style, f)))
                    return QV_E_INTERNAL;
            // Each record's texts count as soon as the record is read, even if a later one is cut.
            *m_styles[std::size_t(slot)] = style;
            if (!ar.Skip(kRecordReserved))
                return QV_E_INTERNAL;
        }
        std::uint32_t trailer = 0;
        // After the set's reserved bytes the trailer must repeat the tag.
        if (!ar.Skip(kSetReserved) || !ar.ReadU32(trailer) || trailer != kMagic)
            return QV_E_INTERNAL;
        return S_OK;
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
}

QByteArray CPrintStyleSet::ToBlob() const
{
    QByteArray blob;
    CArchiveWriter ar(blob);
    // Header: tag, total length, the plain length 12, tag, total length again, version, record
    // count.
    ar.WriteU32(kMagic);
    ar.WriteU32(0); // total length, patched once padded
    ar.WriteU32(12);
    ar.WriteU32(kMagic);
    ar.WriteU32(0);
    ar.WriteU32(kVersion);
    // The count is the number of records held, which FromBlob accepts only when it is eight.
    ar.WriteU32(std::uint32_t(m_styles.size()));
    for (const auto &style : m_styles) {
        for (int f = 0; f < 6; ++f)
            ar.WriteString(*Field(*style, f));
        ar.WriteZeros(kRecordReserved);
    }
    ar.WriteZeros(kSetReserved);
    ar.WriteU32(kMagic);
    // Pads past the 12-byte plain header and patches both length words at offsets 4 and 16; an
    // empty blob means too large.
    if (!ar.FinishFixedObjectBlob(12))
        return {};
    return blob;
}

HRESULT CPrintStyleSet::Save(IFixedObjectStore &file) const
{
    QByteArray blob;
    try {
        blob = ToBlob();
    } catch (const std::bad_alloc &) {
        // A blob that could not be built gives S_FALSE and nothing is written.
        return S_FALSE;
    }
    if (blob.isEmpty())
        return S_FALSE;
    return file.WriteFixedObject(kFixedPrintStyles, blob);
}
