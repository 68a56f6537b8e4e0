// One fuzz input for the delimited text import, shared by the fuzz target and the test that
// replays the inputs kept under tests/data/fuzz-csv: the first byte chooses the options
// (delimiter, code page, header, date order, kind, duplicates), the second the number of mapped
// columns and the bytes after it their fields; the rest is the file. The import runs into a
// scratch data file; whatever the file holds, every record read must be accounted for.
#pragma once

#include "core/dates/DateFormats.h"
#include "core/document/CalendarDocument.h"
#include "core/storage/DataFile.h"
#include "exchange/delimited/DelimitedImport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unistd.h>

namespace CsvFuzz {

inline QByteArray Seed()
{
    QByteArray input;
    input.append(char(0x04 | 0x80)); // comma, Windows, header, month-day-year, events, allow
    input.append(char(5));
    for (const int field : {16, 21, 22, 23, 24})
        input.append(char(field - 16));
    input.append("Subject,Start Date,Start Time,End Date,End Time\r\n"
                 "\"Quoted, \"\"one\"\"\",1/2/2025,9:30 AM,1/2/2025,1030\r\n"
                 "bad,31/31/2025,,,\r\n\r\nlast,2025-1-1,,,");
    return input;
}

// The scratch calendar, made again now and then so that it stays small.
class Scratch
{
  public:
    CDataFile &File()
    {
        if (!m_document || ++m_uses > 200) {
            m_document.reset();
            QFile::remove(Path());
            if (CCalendarDocument::CreateFreshDataFile(Path(), QStringLiteral("Fuzz"), QString()) != S_OK)
                return m_unopened;
            m_document = std::make_unique<CCalendarDocument>();
            m_document->OpenCalendarFile(Path(), QString(), nullptr, false);
            m_uses = 0;
        }
        return m_document->GetDataFile();
    }
    CItemTypeList &Types() { return m_document->GetItemTypes(); }
    ~Scratch()
    {
        m_document.reset();
        QFile::remove(Path());
    }

  private:
    static QString Path()
    {
        return QDir::temp().filePath(QStringLiteral("tessivo-csv-fuzz-%1.qv0").arg(::getpid()));
    }
    std::unique_ptr<CCalendarDocument> m_document;
    CDataFile m_unopened;
    int m_uses = 0;
};

inline const char *RunInput(const std::uint8_t *data, std::size_t size)
{
    static Scratch scratch;
    if (size < 2)
        return nullptr;
    const std::uint8_t flags = data[0];
    const std::size_t columns = std::min<std::size_t>(data[1], 16);
    if (size < 2 + columns)
        return nullptr;
    CDelimitedImport::Request request;
    request.delimiter = (flags & 0x01) ? QLatin1Char('\t') : QLatin1Char(',');
    request.variant = (flags & 0x02) ? CDelimitedFile::Variant::Dos : CDelimitedFile::Variant::Windows;
    request.oemCodePage = (flags & 0x02) && (flags & 0x40) ? 437 : 850;
    request.header = (flags & 0x04) != 0;
    request.dateOrder = (flags >> 3) % 3;
    request.kind = (flags & 0x20) ? 2 : 1;
    request.duplicates = (flags >> 6) % 3;
    for (std::size_t i = 0; i < columns; ++i) {
        const int pick = data[2 + i] % 13;
        request.mapping.append(char(pick == 12 ? 255 : 16 + pick));
    }
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2 + columns), qsizetype(size - 2 - columns));
    request.bytes = &bytes;
    request.now = CDateTime(2026, 6, 1, 12, 0);
    CDataFile &file = scratch.File();
    if (!file.IsOpen())
        return "the scratch data file does not open";
    int before = 0;
    file.CountItems(request.kind, before);
    CDelimitedImport import;
    const HRESULT hr = import.Run(request, file, scratch.Types(), LocaleDateData());
    if (hr != S_OK)
        return "an import from memory failed";
    const CDelimitedImport::Counts &counts = import.GetCounts();
    const long long rejected = import.GetLog().Count() - counts.skipped;
    if (counts.read != counts.added + counts.replaced + counts.skipped + rejected)
        return "a record read is not accounted for";
    int after = 0;
    file.CountItems(request.kind, after);
    if (after != before + counts.added)
        return "the file holds another number of items than were added";
    return nullptr;
}

} // namespace CsvFuzz
