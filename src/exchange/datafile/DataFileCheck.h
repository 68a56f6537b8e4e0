// CDataFileCheck: whether another data file can be read before anything is taken from it: the
// open and validation the import from another data file accepts, and a read of everything in
// it (every event and task whole, the item types and category lists, the publishing options and
// print styles), so that a restore never puts a file in place that the calendar cannot open.
#pragma once

#include "core/system/ResultCode.h"

#include <QString>
#include <cstdint>

class CDataFile;

class CDataFileCheck
{
  public:
    // The file is not as long as its own allocator says: it was cut short.
    static constexpr HRESULT kTruncated = HresultFromSystem(SystemError::HandleEof);

    // Opens the file read-only and validates it (see Validate). On failure the file is closed.
    static HRESULT OpenForReading(CDataFile &file, const QString &path);
    // Validates an open file; besides the current format, the two older ones whose records are
    // still read (0x10001, 0x10004) are accepted.
    static HRESULT Validate(CDataFile &file);

    // kTruncated when the file is shorter than its used space, which needs no key to tell.
    static HRESULT CheckLength(CDataFile &file);

    // What ReadEverything found.
    struct Finding
    {
        HRESULT result = S_OK;
        // What could not be read: 1 an event, 2 a task, or a fixed object's id negated (-1 the
        // item types ... -5 the print styles); 0 for the file as a whole.
        int what = 0;
        std::uint32_t recordId = 0;
    };
    // With the file open (and its key given when it is protected): kTruncated for a file that
    // ends before its data, else the first read that fails. Every failure counts, also an item
    // a reader would pass over as vanished: nobody else writes a file that is being checked.
    static Finding ReadEverything(CDataFile &file);
};
