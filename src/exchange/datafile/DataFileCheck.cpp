// CDataFileCheck: the open, validation and whole read of another data file.
#include "exchange/datafile/DataFileCheck.h"

#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/CategoryList.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/MasterList.h"
#include "core/storage/DataFile.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

// Older formats whose records the data file still reads.
constexpr std::uint32_t kReadableOldFormats[] = {kDataFormat10001, kDataFormat10004};

// Ends an enumeration whatever the file's mode: a reader's walk goes on over quiet codes.
constexpr HRESULT kStopWalk = QV_E_INTERNAL;

// A fixed object's blob as its owner reads it; nothing stored is no fault.
HRESULT ReadList(CDataFile &file, int id)
{
    QByteArray blob;
    HRESULT hr = file.ReadFixedObject(id, blob);
    if (hr == QV_E_ITEM_LOAD || hr == QV_E_NO_ENTRY || (hr == S_OK && blob.isEmpty()))
        return S_OK;
    if (hr != S_OK)
        return hr;
    const std::uint32_t version = file.GetFormatVersion();
    switch (id) {
    case kFixedItemTypes: {
        CItemTypeList types;
        bool olderList = false;
        return types.ReadBlob(blob, version, olderList);
    }
    case kFixedMasterCategories: {
        CMasterList names;
        return version <= kDataFormat10004 ? names.ReadOldBlob(blob) : names.ReadBlob(blob, true);
    }
    case kFixedLocations: {
        CCategoryList locations;
        return locations.ReadBlob(blob, version > kDataFormat10004);
    }
    default:
        return S_OK; // the publishing options and print styles belong to their owners: readable is enough
    }
}

} // namespace

HRESULT CDataFileCheck::OpenForReading(CDataFile &file, const QString &path)
{
    HRESULT hr = file.Open(path, true);
    if (hr == S_OK)
        hr = Validate(file);
    if (hr != S_OK && file.IsOpen())
        file.Close();
    return hr;
}

HRESULT CDataFileCheck::Validate(CDataFile &file)
{
    const HRESULT hr = file.Validate();
    if (hr == QV_E_BAD_VERSION && std::find(std::begin(kReadableOldFormats), std::end(kReadableOldFormats),
                                            file.GetFormatVersion()) != std::end(kReadableOldFormats))
        return S_OK;
    return hr;
}

HRESULT CDataFileCheck::CheckLength(CDataFile &file)
{
    StorageFileInformation info;
    CStorageFile &storage = file.GetStorageFile();
    HRESULT hr = storage.GetFileInformation(info);
    if (hr == S_OK && info.size < storage.StatedUsedEnd())
        hr = kTruncated;
    return hr;
}

CDataFileCheck::Finding CDataFileCheck::ReadEverything(CDataFile &file)
{
    Finding finding;
    try {
        // Blocks past the end would only show as collections with fewer items.
        if ((finding.result = CheckLength(file)) != S_OK)
            return finding;

        const auto note = [&finding](int what, std::uint32_t recordId, HRESULT result) -> HRESULT {
            if (result == S_OK)
                return S_OK;
            finding = {result, what, recordId};
            return kStopWalk;
        };
        HRESULT hr = file.EnumEvents([&](std::uint32_t recordId) {
            CEventItem event(recordId);
            return note(CCalendarItem::KindEvent, recordId, file.LoadEvent(event));
        });
        if (finding.result == S_OK && hr == S_OK)
            hr = file.EnumTasks([&](std::uint32_t recordId) {
                CTaskItem task(recordId);
                return note(CCalendarItem::KindTask, recordId, file.LoadTask(task));
            });
        if (finding.result != S_OK)
            return finding;
        if (hr != S_OK)
            return {hr, 0, 0};
        for (int id = kFixedItemTypes; id <= kFixedPrintStyles; ++id)
            if (note(-id, 0, ReadList(file, id)) != S_OK)
                return finding;
    } catch (const std::bad_alloc &) {
        finding = {E_OUT_OF_MEMORY, 0, 0};
    }
    return finding;
}
