// The item-type list: types, icons, saved filters and their fixed-object blob.
#include "core/lists/ItemTypeList.h"

#include "core/storage/ArchiveReader.h"
#include "core/storage/ArchiveWriter.h"
#include "core/storage/FixedObjectStore.h"
#include "core/lists/ItemTypeArt.h"
#include "core/system/LocaleCollator.h"
#include "core/lists/PredefinedItemTypes.h"
#include "core/system/StringTable.h"

#include <algorithm>
#include <new>

namespace {

// Moves the entries of `array` named by `order` (or all, in array order) into `out`, at most `max`;
// slots out of range or already empty are passed over.
template <typename T>
void TakeEntries(std::vector<std::unique_ptr<T>> &array, const std::vector<int> *order, int max,
                 std::vector<std::unique_ptr<T>> &out)
{
    // With `order`, only the slots it names are visited, in its order; otherwise every slot is
    // visited in array order.
    const std::size_t n = order ? order->size() : array.size();
    for (std::size_t i = 0; i < n && int(out.size()) < max; ++i) {
        // The slot is widened to long long so that negative entries and the comparison with the
        // unsigned size both work without wrapping.
        const long long slot = order ? (*order)[i] : (long long)i;
        // A slot named twice is null the second time, because it was moved out the first time, so
        // duplicates are taken once. For example, order {1,1,0} takes slot 1, then slot 0.
        if (slot < 0 || slot >= (long long)array.size() || !array[std::size_t(slot)])
            continue;
        out.push_back(std::move(array[std::size_t(slot)]));
    }
}
} // namespace

// Both image lists get their icon sizes here, so the list starts sized but empty, with no types.
CItemTypeList::CItemTypeList() : m_undefined(LoadResString(59311))
{
    ResetImageLists();
}

void CItemTypeList::ResetImageLists()
{
    m_small.Create(kSmallIconSize, kSmallIconSize);
    m_large.Create(kLargeIconSize, kLargeIconSize);
}

void CItemTypeList::RemoveAll()
{
    m_types.clear();
    m_filters.clear();
    ResetImageLists();
    // -1 marks "no default event or task type". ResolveDefaults fills these once types exist.
    m_defaultEvent = -1;
    m_defaultTask = -1;
    m_currentFilterName.clear();
    // The revision changes on every reset, letting holders of the old contents notice the change.
    ++m_revision;
}

CItemType *CItemTypeList::GetType(int index) const
{
    if (index < 0 || index >= GetTypeCount())
        return nullptr;
    return m_types[std::size_t(index)].get();
}

// Copies the name, lead and flags of one type. On an out-of-range index it returns false and `out`
// is left untouched.
bool CItemTypeList::GetTypeInfo(int index, ItemTypeInfo &out) const
{
    const CItemType *type = GetType(index);
    if (!type)
        return false;
    out.name = type->GetName();
    out.reminderLead = type->GetReminderLead();
    out.flags = type->GetFlags();
    return true;
}

int CItemTypeList::FindType(const QString &name) const
{
    // Exact, case-sensitive match; the first of equal names wins.
    for (std::size_t i = 0; i < m_types.size(); ++i) {
        if (m_types[i]->GetName() == name)
            return int(i);
    }
    return -1;
}

int CItemTypeList::FindTypeByPrefix(const QString &text) const
{
    for (std::size_t i = 0; i < m_types.size(); ++i) {
        // Case-insensitive prefix match in list order. An empty `text` matches index 0 whenever
        // any type exists.
        if (m_types[i]->GetName().startsWith(text, Qt::CaseInsensitive))
            return int(i);
    }
    return -1;
}

bool CItemTypeList::GetTypeIcons(int index, ImagePixels &large, ImagePixels &small) const
{
    const ImagePixels *l = m_large.GetImage(index);
    const ImagePixels *s = m_small.GetImage(index);
    // The type and both icons must exist; otherwise false, with both outputs unchanged.
    if (!GetType(index) || !l || !s)
        return false;
    large = *l;
    small = *s;
    return true;
}

// Afterwards at most one type carries each default flag, and its index is stored. `lastWins` sets
// the scan direction. With flags on types 0 and 2, false keeps 0 and clears 2, while true keeps 2.
// If no type has the flag, type 0 gets it. An empty list leaves the index at -1.
void CItemTypeList::ResolveDefaults(bool lastWins)
{
    auto resolve = [this, lastWins](std::uint32_t flag, int &index) {
        index = -1;
        const int n = GetTypeCount();
        for (int k = 0; k < n; ++k) {
            const int i = lastWins ? n - 1 - k : k;
            CItemType &type = *m_types[std::size_t(i)];
            if (!type.HasFlag(flag))
                continue;
            if (index < 0)
                index = i;
            else
                type.SetFlags(type.GetFlags() & ~flag);
        }
        if (index < 0 && n > 0) {
            index = 0;
            m_types[0]->SetFlags(m_types[0]->GetFlags() | flag);
        }
    };
    resolve(CItemType::kFlagDefaultEvent, m_defaultEvent);
    resolve(CItemType::kFlagDefaultTask, m_defaultTask);
}

bool CItemTypeList::AddType(const CItemType &type, const ImagePixels &largeIcon, const ImagePixels &smallIcon)
{
    if (GetTypeCount() >= kMaxTypes)
        return false;
    try {
        auto copy = std::make_unique<CItemType>(type);
        // An added type cannot take over a default that is already held; its default flags are
        // dropped when an index is set.
        std::uint32_t flags = copy->GetFlags();
        if (m_defaultEvent >= 0)
            flags &= ~CItemType::kFlagDefaultEvent;
        if (m_defaultTask >= 0)
            flags &= ~CItemType::kFlagDefaultTask;
        copy->SetFlags(flags);

        // The type goes before the first type whose name sorts after it under the locale, so equal
        // names land after existing ones and a sorted list stays sorted.
        const auto at =
            std::find_if(m_types.begin(), m_types.end(), [&](const std::unique_ptr<CItemType> &t) {
                return LocaleCompare(t->GetName(), copy->GetName()) > 0;
            });
        const int index = int(at - m_types.begin());
        // The icons are inserted at the type's index so that image index equals type index. Each
        // later failure undoes the earlier inserts.
        if (!m_small.Insert(index, smallIcon))
            return false;
        if (!m_large.Insert(index, largeIcon)) {
            m_small.Remove(index);
            return false;
        }
        try {
            m_types.insert(at, std::move(copy));
        } catch (const std::bad_alloc &) {
            m_small.Remove(index);
            m_large.Remove(index);
            return false;
        }
        // The defaults stay with their types.
        if (m_defaultEvent >= index)
            ++m_defaultEvent;
        if (m_defaultTask >= index)
            ++m_defaultTask;
        // Only when a default is still unset: ResolveDefaults then picks the first flagged type,
        // or type 0.
        if (m_defaultEvent < 0 || m_defaultTask < 0)
            ResolveDefaults(false);
    } catch (const std::bad_alloc &) {
        return false;
    }
    ++m_revision;
    return true;
}

// Appends deep copies of up to kMaxTypes types and copies both image lists. When memory runs out,
// `types` is trimmed back to its old length.
bool CItemTypeList::CopyTypes(ItemTypeArray &types, CImageList &large, CImageList &small) const
{
    const std::size_t before = types.size();
    try {
        const int n = std::min(GetTypeCount(), kMaxTypes);
        types.reserve(before + std::size_t(n));
        for (int i = 0; i < n; ++i)
            types.push_back(std::make_unique<CItemType>(*m_types[std::size_t(i)]));
        large = m_large;
        small = m_small;
    } catch (const std::bad_alloc &) {
        types.resize(before);
        return false;
    }
    return true;
}

bool CItemTypeList::SetTypes(ItemTypeArray &types, const CImageList &large, const CImageList &small,
                             const std::vector<int> *order)
{
    try {
        ItemTypeArray taken;
        CImageList newSmall(kSmallIconSize, kSmallIconSize);
        CImageList newLarge(kLargeIconSize, kLargeIconSize);
        // Build the new image lists first, so that running out of memory leaves the list as it was.
        const std::size_t n = order ? order->size() : types.size();
        std::vector<int> picked;
        // `picked` keeps each valid, non-null slot once, at most kMaxTypes of them. With three
        // types and order {2,0,2,5}, picked is {2,0}.
        for (std::size_t i = 0; i < n && int(picked.size()) < kMaxTypes; ++i) {
            const long long slot = order ? (*order)[i] : (long long)i;
            if (slot < 0 || slot >= (long long)types.size() || !types[std::size_t(slot)] ||
                std::find(picked.begin(), picked.end(), int(slot)) != picked.end())
                continue;
            picked.push_back(int(slot));
        }
        // The icon is taken from the same slot of the given lists when that list has the expected
        // size; otherwise a blank icon stands in.
        for (int slot : picked) {
            const ImagePixels *s = small.GetImage(slot);
            const ImagePixels *l = large.GetImage(slot);
            if (!newSmall.Add(s && small.GetImageWidth() == kSmallIconSize &&
                                      small.GetImageHeight() == kSmallIconSize
                                  ? *s
                                  : newSmall.BlankImage()) ||
                !newLarge.Add(l && large.GetImageWidth() == kLargeIconSize &&
                                      large.GetImageHeight() == kLargeIconSize
                                  ? *l
                                  : newLarge.BlankImage()))
                return false;
        }
        // Capacity is reserved first, so the pushes below cannot throw. Types leave `types` only
        // after the image lists are complete, and the slots moved out become null.
        taken.reserve(picked.size());
        for (int slot : picked)
            taken.push_back(std::move(types[std::size_t(slot)]));
        for (auto &type : taken)
            type->SetFillColor(type->GetFillColor());
        m_types = std::move(taken);
        m_small = std::move(newSmall);
        m_large = std::move(newLarge);
        // When several types carry a default flag, the last one in the new order keeps it.
        ResolveDefaults(true);
    } catch (const std::bad_alloc &) {
        return false;
    }
    ++m_revision;
    return true;
}

CItemFilter *CItemTypeList::GetFilter(int index) const
{
    if (index < 0 || index >= GetFilterCount())
        return nullptr;
    return m_filters[std::size_t(index)].get();
}

// Unlike FindType, filter names match regardless of case.
int CItemTypeList::FindFilter(const QString &name) const
{
    for (std::size_t i = 0; i < m_filters.size(); ++i) {
        if (m_filters[i]->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

bool CItemTypeList::AddFilter(const CItemFilter &filter)
{
    if (GetFilterCount() >= kMaxFilters)
        return false;
    try {
        // The filter is appended at the end with no check for an existing name; the revision is
        // not changed.
        m_filters.push_back(std::make_unique<CItemFilter>(filter));
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

bool CItemTypeList::CopyFilters(ItemFilterArray &filters) const
{
    const std::size_t before = filters.size();
    try {
        const int n = std::min(GetFilterCount(), kMaxFilters);
        filters.reserve(before + std::size_t(n));
        for (int i = 0; i < n; ++i)
            filters.push_back(std::make_unique<CItemFilter>(*m_filters[std::size_t(i)]));
    } catch (const std::bad_alloc &) {
        filters.resize(before);
        return false;
    }
    return true;
}

// Takes the filters named by `order`, or all in array order, up to kMaxFilters. Duplicates and
// null slots are passed over, and taken slots in `filters` become null.
bool CItemTypeList::SetFilters(ItemFilterArray &filters, const std::vector<int> *order)
{
    try {
        ItemFilterArray taken;
        taken.reserve(std::min<std::size_t>(order ? order->size() : filters.size(), kMaxFilters));
        TakeEntries(filters, order, kMaxFilters, taken);
        m_filters = std::move(taken);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

HRESULT CItemTypeList::CreatePredefinedTypes()
{
    RemoveAll();
    try {
        const auto rows = PredefinedItemTypes();
        const int count = int(rows.size());
        std::vector<ImagePixels> small, large;
        const IItemTypeArt *art = GetItemTypeArt();
        // Missing art, failed art, or an icon count that does not match the rows gives blank icons
        // for every type.
        if (!art || !art->GetPredefinedIcons(kSmallIconSize, small) || int(small.size()) != count)
            small.assign(std::size_t(count), m_small.BlankImage());
        if (!art || !art->GetPredefinedIcons(kLargeIconSize, large) || int(large.size()) != count)
            large.assign(std::size_t(count), m_large.BlankImage());

        // Displays with more than 256 colours get the high-colour variant of each predefined type.
        const bool highColor = GetDisplayColorCount() > 256;
        for (int i = 0; i < count; ++i) {
            // An icon the list refuses, for example one of the wrong size, is replaced by a blank
            // one. If even that fails, the count check below catches it.
            if (!m_small.Add(small[std::size_t(i)]))
                m_small.Add(m_small.BlankImage());
            if (!m_large.Add(large[std::size_t(i)]))
                m_large.Add(m_large.BlankImage());
            m_types.push_back(
                std::make_unique<CItemType>(MakePredefinedItemType(rows[std::size_t(i)], highColor)));
        }
        if (m_small.GetImageCount() != count || m_large.GetImageCount() != count) {
            RemoveAll();
            return E_OUT_OF_MEMORY;
        }
        ResolveDefaults(false);
    } catch (const std::bad_alloc &) {
        RemoveAll();
        return E_OUT_OF_MEMORY;
    }
    ++m_revision;
    return S_OK;
}

// Layout: tag, zero, plain length, tag, zero, type count, small list, large list, types, filter
// count, filters, list format, reserved zeros, an empty string, the current filter's name,
// reserved zeros.
HRESULT CItemTypeList::BuildBlob(QByteArray &blob) const
{
    // The icons are found by type index, so both lists must hold one image per type.
    if (m_small.GetImageCount() != GetTypeCount() || m_large.GetImageCount() != GetTypeCount())
        return QV_E_INTERNAL;
    try {
        QByteArray out;
        CArchiveWriter ar(out);
        ar.WriteU32(kListTag);
        ar.WriteU32(0);
        ar.WriteU32(kPlainLength);
        ar.WriteU32(kListTag);
        ar.WriteU32(0);
        ar.WriteU32(std::uint32_t(GetTypeCount()));
        HRESULT hr = m_small.Write(ar);
        if (hr == S_OK)
            hr = m_large.Write(ar);
        if (hr != S_OK)
            return hr;
        for (const auto &type : m_types)
            type->Write(ar);
        ar.WriteU32(std::uint32_t(GetFilterCount()));
        for (const auto &filter : m_filters)
            filter->Write(ar);
        ar.WriteU32(kListFormat);
        ar.WriteZeros(kReservedAfterFormat);
        ar.WriteString(QString());
        ar.WriteString(m_currentFilterName);
        ar.WriteZeros(kReservedAtEnd);
        // A failure here is reported as running out of memory. `blob` is replaced only on full
        // success.
        if (!ar.FinishFixedObjectBlob(kPlainLength))
            return E_SYSTEM_OUT_OF_MEMORY;
        blob = std::move(out);
    } catch (const std::bad_alloc &) {
        return E_SYSTEM_OUT_OF_MEMORY;
    }
    return S_OK;
}

HRESULT CItemTypeList::Save(IFixedObjectStore &store) const
{
    QByteArray blob;
    const HRESULT hr = BuildBlob(blob);
    if (hr != S_OK)
        return Failed(hr) ? hr : E_SYSTEM_OUT_OF_MEMORY;
    return store.WriteFixedObject(kFixedItemTypes, blob);
}

// The list is emptied first and also after any failure, so a failed read leaves no part of the
// blob.
HRESULT CItemTypeList::ReadBlob(const QByteArray &blob, std::uint32_t dataFormat, bool &needsUpgrade)
{
    RemoveAll();
    needsUpgrade = false;
    m_filtersUnreadable = false;
    HRESULT hr = S_OK;
    try {
        CArchiveReader ar(blob);
        std::uint32_t tag1 = 0, length1 = 0, plain = 0, tag2 = 0, length2 = 0, count = 0;
        // The two tags must match kListTag, the two length fields must agree, and the count must
        // not exceed kMaxTypes before anything is sized by it.
        if (!ar.ReadU32(tag1) || !ar.ReadU32(length1) || !ar.ReadU32(plain) || !ar.ReadU32(tag2) ||
            !ar.ReadU32(length2) || tag1 != kListTag || tag2 != kListTag || length1 != length2 ||
            !ar.ReadU32(count) || count > std::uint32_t(kMaxTypes))
            hr = QV_E_INTERNAL;
        // The icon lists must count one image per type, checked before their bitmaps are decoded.
        if (hr == S_OK)
            hr = m_small.Read(ar, int(count));
        if (hr == S_OK)
            hr = m_large.Read(ar, int(count));
        if (hr == S_OK && (m_small.GetImageCount() != int(count) || m_large.GetImageCount() != int(count)))
            hr = QV_E_INTERNAL;
        for (std::uint32_t i = 0; hr == S_OK && i < count; ++i) {
            auto type = std::make_unique<CItemType>();
            // Type records carry reserved bytes only in data formats after kDataFormat10001.
            hr = type->Read(ar, dataFormat > kDataFormat10001);
            if (hr == S_OK)
                m_types.push_back(std::move(type));
        }
        if (hr == S_OK)
            ResolveDefaults(false);

        // Formats without filters leave listFormat at 0, which is never above
        // kLastFormatBeforeBusyDays, so they are always marked for upgrade.
        std::uint32_t listFormat = 0;
        if (hr == S_OK && dataFormat >= kFirstFormatWithFilters) {
            std::uint32_t filters = 0;
            if (!ar.ReadU32(filters) || filters > std::uint32_t(kMaxFilters))
                hr = QV_E_INTERNAL;
            for (std::uint32_t i = 0; hr == S_OK && i < filters; ++i) {
                auto filter = std::make_unique<CItemFilter>();
                hr = filter->Read(ar);
                if (hr == S_OK)
                    m_filters.push_back(std::move(filter));
            }
            QString unused, currentFilter;
            if (hr == S_OK &&
                (!ar.ReadU32(listFormat) || !ar.Skip(kReservedAfterFormat) || !ar.ReadString(unused) ||
                 !ar.ReadString(currentFilter) || !ar.Skip(kReservedAtEnd)))
                hr = QV_E_INTERNAL;
            if (hr == S_OK)
                m_currentFilterName = currentFilter;
            // The filters come after the types: types that read whole are not lost to a
            // damaged filter.
            if (hr != S_OK && hr != E_SYSTEM_OUT_OF_MEMORY && hr != E_OUT_OF_MEMORY) {
                m_filters.clear();
                m_currentFilterName.clear();
                m_filtersUnreadable = true;
                hr = S_OK;
            }
        }
        // Unreadable filters block the upgrade, so the next save does not also mark busy-day types
        // in a list that has lost its filters.
        needsUpgrade = hr == S_OK && !m_filtersUnreadable && listFormat <= kLastFormatBeforeBusyDays;
    } catch (const std::bad_alloc &) {
        hr = E_SYSTEM_OUT_OF_MEMORY;
    }
    if (hr != S_OK)
        RemoveAll();
    // The revision advances even after a failure, since the list was emptied.
    ++m_revision;
    return hr;
}

// An empty blob is taken as a new store: the predefined types are created and saved. A list that
// needs upgrading gets the busy-days flag on types whose names match predefined types carrying it,
// and is then saved.
HRESULT CItemTypeList::Load(IFixedObjectStore &store)
{
    RemoveAll();
    m_filtersUnreadable = false;
    QByteArray blob;
    HRESULT hr = S_OK;
    try {
        hr = store.ReadFixedObject(kFixedItemTypes, blob);
    } catch (const std::bad_alloc &) {
        return E_SYSTEM_OUT_OF_MEMORY;
    }
    if (hr != S_OK)
        return hr;
    if (blob.isEmpty()) {
        hr = CreatePredefinedTypes();
        return hr == S_OK ? Save(store) : hr;
    }
    bool needsUpgrade = false;
    hr = ReadBlob(blob, store.GetFormatVersion(), needsUpgrade);
    if (hr != S_OK || !needsUpgrade)
        return hr;
    for (const auto &type : m_types) {
        if (IsPredefinedNameWithFlag(type->GetName(), CItemType::kFlagBusyDays))
            type->SetFlags(type->GetFlags() | CItemType::kFlagBusyDays);
    }
    // A file open only for reading refuses the write: its reader keeps the upgraded list in
    // memory, and the next writer stores it.
    const HRESULT saved = Save(store);
    return saved == HresultFromSystem(SystemError::AccessDenied) ? S_OK : saved;
}
