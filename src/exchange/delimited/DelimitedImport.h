// CDelimitedImport: reads a CSV or TSV file record by record and stores each record as a new
// event or task in a data file, following the column mapping; finds duplicates of the stored
// items, logs the records it rejects and counts what it did.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"
#include "exchange/delimited/DelimitedFile.h"
#include "exchange/delimited/ImportLog.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class CDataFile;
class CItemTypeList;
struct ItemFingerprint;
struct LocaleDateData;

class CDelimitedImport
{
  public:
    enum DuplicateMode
    {
        SkipDuplicates = 0,
        ReplaceDuplicates = 1,
        AllowDuplicates = 2,
    };

    struct Request
    {
        QString path;
        CDelimitedFile::Variant variant = CDelimitedFile::Variant::Windows;
        int oemCodePage = 0; // 0 the system's
        QChar delimiter = QLatin1Char(',');
        bool header = true; // the first record names the columns
        int dateOrder = 0;  // CDelimitedValues::DateOrder
        int duplicates = AllowDuplicates;
        int kind = 1;       // CImportFields::Kind
        QByteArray mapping; // one field id per column, 255 for a column not imported
        CDateTime now;      // new items start here when their record gives no start
        int defaultDurationMinutes = 30;
        // Bytes in place of the file (tests, fuzzing).
        const QByteArray *bytes = nullptr;
        // Reads of those bytes fail from this offset on: a disk that fails mid-file (tests).
        qsizetype failReadsFrom = -1;
        // Told the records read so far, after each one.
        std::function<void(long long records)> progress;
        // Asked after each record is told: true stops the import, which takes back every item it
        // stored and every record it replaced, and gives QV_E_CANCELLED.
        std::function<bool()> cancelled;
    };

    struct Counts
    {
        long long read = 0; // data records: no header, no blank records
        long long added = 0;
        long long replaced = 0;
        long long skipped = 0;
    };

    // Runs the whole import into an open, writable data file. Rejected records go to the log
    // and never change the result: 0 once every record was read, or the error that ended the
    // import (the file could not be read, a save failed); what was saved before stays. A
    // cancelled import leaves the data file as it was.
    HRESULT Run(const Request &request, CDataFile &file, CItemTypeList &types, const LocaleDateData &locale);

    const Counts &GetCounts() const { return m_counts; }
    const CImportLog &GetLog() const { return m_log; }

    // The duplicate fingerprint of a subject and a date, as the data file computes it.
    static std::uint32_t Fingerprint(const QString &subject, const CDateTime &date);

  private:
    Counts m_counts;
    CImportLog m_log;
};
