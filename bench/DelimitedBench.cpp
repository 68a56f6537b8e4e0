// The delimited text import and export of 100,000 rows, against their floor: reading the file's
// fields alone plus storing the same items alone.
#include "core/dates/DateFormats.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/storage/BulkWrite.h"
#include "core/storage/DataFile.h"
#include "core/system/Profile.h"
#include "exchange/delimited/DelimitedExport.h"
#include "exchange/delimited/DelimitedFile.h"
#include "exchange/delimited/DelimitedImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kRows = 100000;

// The folder lives for the whole program, and its lambda runs once, on the first call: it points
// the profile at an ini file inside the folder and builds the locale date formats before any
// calendar is opened.
QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    static const bool profile = [] {
        CProfile::UseIniFile(dir.filePath(QStringLiteral("profile.ini")));
        BuildLocaleFormats(LocaleDateData());
        return true;
    }();
    (void)profile;
    return dir;
}

const QByteArray &Csv()
{
    // The file is built once, on the first call, and shared by every benchmark that reads or
    // imports it.
    static const QByteArray bytes = [] {
        QByteArray csv = "Subject,Location,Start Date,Start Time,End Date,End Time,Categories,Notes\r\n";
        for (int i = 0; i < kRows; ++i) {
            // Days stay within 1 to 28 so every date is valid in every month, and the month moves
            // on every 28 rows: row 30 gives day 3 of month 2.
            const int day = 1 + i % 28, month = 1 + (i / 28) % 12;
            // The subject is quoted because it holds a comma, and the notes double their inner
            // quotes. Minutes are padded to two digits, so row 5 starts at 9:05 AM.
            csv += QStringLiteral("\"Meeting %1, room %2\",Hall %3,%4/%5/2025,9:%6 AM,%4/%5/2025,10:%6 AM,"
                                  "Work;Planning,\"Notes for \"\"%1\"\"\"\r\n")
                       .arg(i)
                       .arg(i % 40)
                       .arg(i % 7)
                       .arg(month)
                       .arg(day)
                       .arg(i % 60, 2, 10, QLatin1Char('0'))
                       .toUtf8();
        }
        return csv;
    }();
    return bytes;
}

QByteArray Mapping()
{
    return QByteArray("\x10\x19\x15\x16\x17\x18\x12\x13", 8);
}

// A fresh, empty calendar for one run.
std::unique_ptr<CCalendarDocument> FreshCalendar()
{
    // Removing the old file first means each run creates and opens an empty calendar at the same
    // path.
    const QString path = Folder().filePath(QStringLiteral("bench.qv0"));
    QFile::remove(path);
    CCalendarDocument::CreateFreshDataFile(path, QStringLiteral("Bench"), QString());
    auto document = std::make_unique<CCalendarDocument>();
    document->OpenCalendarFile(path, QString(), nullptr, false);
    return document;
}

void ReadFieldsOnly(benchmark::State &state)
{
    // Only the field splitting is timed. The loop ends at the end of the file, and the count goes
    // to DoNotOptimize so the reads are kept.
    for (auto _ : state) {
        CDelimitedFile file;
        file.OpenReadMemory(Csv(), CDelimitedFile::Variant::Windows);
        QString field;
        bool eor = false, eof = false;
        long long fields = 0;
        while (!eof) {
            file.ReadField(QLatin1Char(','), field, eor, eof);
            ++fields;
        }
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(ReadFieldsOnly)->Unit(benchmark::kMillisecond);

void StoreItemsOnly(benchmark::State &state)
{
    // The items are built outside the timed loop with the same values as the CSV rows: a start at
    // 9 with the row's minutes, and a duration of one twenty-fourth of a day, which is one hour.
    std::vector<CEventItem> events(kRows);
    for (int i = 0; i < kRows; ++i) {
        events[std::size_t(i)].SetSubject(QStringLiteral("Meeting %1, room %2").arg(i).arg(i % 40));
        events[std::size_t(i)].SetLocation(QStringLiteral("Hall %1").arg(i % 7));
        events[std::size_t(i)].SetStart(CDateTime(2025, 1 + (i / 28) % 12, 1 + i % 28, 9, i % 60));
        events[std::size_t(i)].SetDuration(CDateSpan(1.0 / 24));
        events[std::size_t(i)].SetCategories(QStringLiteral("Planning, Work"));
        events[std::size_t(i)].SetNotes(QStringLiteral("Notes for \"%1\"").arg(i));
    }
    for (auto _ : state) {
        // Creating and opening the calendar is left out of the timing.
        state.PauseTiming();
        auto document = FreshCalendar();
        state.ResumeTiming();
        CDataFile &file = document->GetDataFile();
        // All saves run inside one bulk write, which is committed once at the end.
        CBulkWrite batch(file);
        // The loop takes each item by value, so every save gets a copy and the vector stays as
        // built for the next iteration.
        for (CEventItem event : events)
            file.SaveEvent(event);
        batch.Commit();
    }
}
BENCHMARK(StoreItemsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void Import(benchmark::State &state)
{
    const QByteArray &csv = Csv();
    for (auto _ : state) {
        state.PauseTiming();
        auto document = FreshCalendar();
        state.ResumeTiming();
        CDelimitedImport::Request request;
        request.bytes = &csv;
        request.mapping = Mapping();
        // A fixed current time keeps every run the same.
        request.now = CDateTime(2026, 1, 1);
        CDelimitedImport import;
        import.Run(request, document->GetDataFile(), document->GetItemTypes(), LocaleDateData());
        // A short count marks the run as failed rather than reporting a faster time.
        if (import.GetCounts().added != kRows)
            state.SkipWithError("rows were not imported");
    }
}
BENCHMARK(Import)->Unit(benchmark::kMillisecond)->Iterations(3);

void Export(benchmark::State &state)
{
    // The calendar is filled by one import before the timed loop; each iteration then writes
    // export.csv over the same path.
    auto document = FreshCalendar();
    const QByteArray &csv = Csv();
    CDelimitedImport::Request request;
    request.bytes = &csv;
    request.mapping = Mapping();
    request.now = CDateTime(2026, 1, 1);
    CDelimitedImport import;
    import.Run(request, document->GetDataFile(), document->GetItemTypes(), LocaleDateData());
    for (auto _ : state) {
        CDelimitedFile out;
        out.OpenWrite(Folder().filePath(QStringLiteral("export.csv")), CDelimitedFile::Variant::Windows);
        CDelimitedExport::Request range;
        // All rows fall between 1 January and 28 December 2025, so this range holds every one of
        // them.
        range.rangeStart = CDateTime(2025, 1, 1);
        range.rangeEnd = CDateTime(2025, 12, 31);
        CDelimitedExport exporter;
        exporter.Run(range, out, document->GetDataFile(), document->GetItemTypes(), nullptr);
        out.Commit();
        // Every imported row is expected in the export.
        if (exporter.RowsWritten() != kRows)
            state.SkipWithError("rows were not exported");
    }
}
BENCHMARK(Export)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
