// What the lists need of the open data file: its fixed objects as whole blobs, and its format.
#pragma once

#include "core/system/ResultCode.h"

#include <QByteArray>
#include <cstdint>

// Fixed objects of a data file.
enum FixedObjectId : int
{
    kFixedItemTypes = 1,
    kFixedMasterCategories = 2,
    kFixedLocations = 3,
    kFixedWebPublishOptions = 4,
    kFixedPrintStyles = 5,
    // A run of Archive whose deletes are not done yet (see CArchiveRun). Only while such a run
    // is pending does a file have this object; copies of the file never take it along.
    kFixedArchiveRun = 6,
    // The stored bytes of a list that could not be read (item types, master categories,
    // locations), kept as they were when the list was set back: a backup takes them along, so
    // that what is left of the list is not lost with the file.
    kFixedKeptItemTypes = 9,
    kFixedKeptMasterCategories = 10,
    kFixedKeptLocations = 11,
    // The same for the print styles' header and footer texts.
    kFixedKeptPrintStyles = 13,
};

// Where the unreadable bytes of a fixed object are kept; 0 for an object without such a place.
constexpr int KeptObjectIdOf(int fixedId)
{
    return (fixedId >= kFixedItemTypes && fixedId <= kFixedLocations) || fixedId == kFixedPrintStyles
               ? fixedId + 8
               : 0;
}

// Results of reading a fixed object whose stored bytes say nothing readable, as against a
// failing disk or lack of memory (which leave the file as good as it was).
constexpr bool IsUnreadableObjectResult(HRESULT hr)
{
    switch (hr) {
    case QV_E_INTERNAL:
    case QV_E_BAD_DATA_TYPE:
    case QV_E_DECIPHER_CHECK:
    case QV_E_CORRUPT:
    case QV_E_BAD_BLOCK:
    case QV_E_2A:
    case QV_E_29:
    case QV_E_NO_ENTRY:
    case QV_E_UNEXPECTED_DATA_FORMAT:
        return true;
    default:
        return false;
    }
}

// Data file formats the lists tell apart.
inline constexpr std::uint32_t kDataFormat10001 = 0x00010001;
inline constexpr std::uint32_t kDataFormat10004 = 0x00010004;
inline constexpr std::uint32_t kDataFormatCurrent = 0x00020005;

class IFixedObjectStore
{
  public:
    virtual ~IFixedObjectStore() = default;
    // The whole deciphered object. A missing or empty object gives S_OK and an empty blob in a
    // writable file (0x80040509 in a read-only one); other failures are the file's codes.
    virtual HRESULT ReadFixedObject(int id, QByteArray &data) = 0;
    // Replaces the object's content (flushed when write-through is on).
    virtual HRESULT WriteFixedObject(int id, const QByteArray &data) = 0;
    // The open file's format version (0x00020005 for the current format).
    virtual std::uint32_t GetFormatVersion() const = 0;
};
