// The master category list's load and its older layout.
#include "core/lists/MasterList.h"

#include "core/storage/ArchiveReader.h"
#include "core/storage/FixedObjectStore.h"

#include <new>

// The base class is given this list's tag and the fixed object id of the master categories.
CMasterList::CMasterList() : CCategoryListBase(kListTag, kFixedMasterCategories, false) {}

HRESULT CMasterList::Load(IFixedObjectStore &store)
{
    bool heldData = false;
    // The data-held flag is dropped, so a missing object and an emptied list both read as an empty
    // list.
    return Load(store, heldData);
}

HRESULT CMasterList::Load(IFixedObjectStore &store, bool &heldData)
{
    // Emptied first, so every failing path below leaves the list empty.
    RemoveAll();
    QByteArray blob;
    const HRESULT hr = ReadObject(store, blob);
    // True only for a successful read of a non-empty object; a failing read returns its result
    // with nothing more done.
    heldData = hr == S_OK && !blob.isEmpty();
    if (!heldData)
        return hr;
    // ReadBlob is told whether the file's format is later than kDataFormat10004.
    return ReadBlob(blob, store.GetFormatVersion() > kDataFormat10004);
}

HRESULT CMasterList::Convert(IFixedObjectStore &store)
{
    RemoveAll();
    QByteArray blob;
    HRESULT hr = ReadObject(store, blob);
    if (hr != S_OK)
        return hr;
    // A missing or empty object is not rewritten.
    if (blob.isEmpty())
        return S_OK;
    hr = ReadOldBlob(blob);
    if (hr != S_OK)
        return hr;
    // Only an old blob read whole is saved in the current layout; any failure before this leaves
    // the stored bytes as they were.
    return Save(store);
}

HRESULT CMasterList::ReadOldBlob(const QByteArray &blob)
{
    try {
        CArchiveReader ar(blob);
        HRESULT hr = ReadHeader(ar);
        if (hr != S_OK)
            return hr;
        std::uint32_t count = 0;
        if (!ar.ReadU32(count))
            return QV_E_INTERNAL;
        // Entries are appended after any already held, so colours are placed relative to this
        // first new index.
        const int first = GetCount();
        for (std::uint32_t i = 0; i < count; ++i) {
            QString name;
            // A failure here returns with the names read so far still appended.
            if (!ar.ReadString(name))
                return QV_E_INTERNAL;
            Append(std::make_unique<CCategory>(name));
        }
        std::uint32_t colours = 0;
        // One word is passed over unread before the colour count.
        if (!ar.Skip(4) || !ar.ReadU32(colours))
            return QV_E_INTERNAL;
        for (std::uint32_t i = 0; i < colours; ++i) {
            std::uint32_t colour = 0;
            if (!ar.ReadU32(colour))
                return QV_E_INTERNAL;
            // Colours beyond the names have no entry to go to.
            if (i < count)
                GetAt(first + int(i))->SetColor(colour);
        }
        if (!ar.Skip(kOldReservedBytes))
            return QV_E_INTERNAL;
    } catch (const std::bad_alloc &) {
        // Entries appended before the allocation failed stay in the list.
        return E_SYSTEM_OUT_OF_MEMORY;
    }
    return S_OK;
}
