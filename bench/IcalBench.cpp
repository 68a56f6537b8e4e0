// The iCalendar import and export of a generated file of 100,000 events (one in five recurring
// with a moved and a deleted occurrence, three zones and floating times, alarms, categories)
// against their floors: the import against libical parsing the same file alone plus the data
// file storing the same items alone; the export against libical writing the same components.
// TESSIVO_ICAL_EVENTS sets another event count (for profiling).
// Also the import's peak memory (in a fresh process of this program) against the file's size.
#include "IcsGenerator.h"
#include "BenchDataFile.h"
#include "PeakChild.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/storage/BulkWrite.h"
#include "core/storage/DataFile.h"
#include "exchange/ical/IcalExport.h"
#include "exchange/ical/IcalImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <libical/ical.h>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// TESSIVO_ICAL_EVENTS sets a smaller count for profiling.
int EventCount()
{
    static const int count = [] {
        const int n = qEnvironmentVariableIntValue("TESSIVO_ICAL_EVENTS");
        return n > 0 ? n : 100000;
    }();
    return count;
}

double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The import's peak memory is measured in a fresh process: this program started again with
// TESSIVO_ICAL_PEAK="<file>\n<data file>\n<descriptor>". A forked copy would bring the
// parent's heap along, whose freed but resident pages the import could reuse unseen.
constexpr const char *kPeakVariable = "TESSIVO_ICAL_PEAK";

// In the fresh process: resets the peak mark, imports, and sends what the peak grew by (kB).
[[noreturn]] void MeasurePeakHere(const QByteArray &job)
{
    const QList<QByteArray> parts = job.split('\n');
    long grown = -1;
    if (parts.size() == 3) {
        CDataFile file;
        NewBenchDataFile(file, QString::fromLocal8Bit(parts[1]));
        CIcalImportRequest request;
        request.path = QString::fromLocal8Bit(parts[0]);
        request.dataFile = &file;
        request.settings = IcalSettings();
        icalerror_set_errors_are_fatal(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly) && clear.write("5") == 1) {
            clear.close();
            const long before = StatusKilobytes("VmRSS:");
            ImportIcalFile(request);
            grown = StatusKilobytes("VmHWM:") - before;
        }
        (void)!write(parts[2].toInt(), &grown, sizeof grown);
    }
    _exit(0);
}

// Peak resident memory of importing the file in a fresh process, above what that process held
// when it started the import; -1 when it could not be measured.
long ImportPeakKilobytes(const QString &icsPath, const QString &dataPath)
{
    return RunPeakChild(kPeakVariable, icsPath.toLocal8Bit() + '\n' + dataPath.toLocal8Bit(),
                        "BM_IcalExchange");
}

void BM_IcalExchange(benchmark::State &state)
{
    if (const char *job = getenv(kPeakVariable))
        MeasurePeakHere(job);
    qputenv("TZ", "Europe/Berlin");
    QTemporaryDir dir;
    const QString icsPath = dir.filePath(QStringLiteral("big.ics"));
    const QByteArray text = GenerateIcs(EventCount());
    {
        QFile f(icsPath);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    icalerror_set_errors_are_fatal(0);
    for (auto _ : state) {
        // Floor 1: libical parses the file alone (the whole calendar into one tree).
        auto t0 = std::chrono::steady_clock::now();
        {
            QFile f(icsPath);
            f.open(QIODevice::ReadOnly);
            const QByteArray data = f.readAll();
            icalcomponent *cal = icalparser_parse_string(data.constData());
            benchmark::DoNotOptimize(cal);
            icalcomponent_free(cal);
        }
        const double parseOnly = Seconds(t0);

        // The import.
        CDataFile target;
        NewBenchDataFile(target, dir.filePath(QStringLiteral("import.qvd")));
        CIcalImportRequest request;
        request.path = icsPath;
        request.dataFile = &target;
        request.settings = IcalSettings();
        CIcalImportResult result;
        t0 = std::chrono::steady_clock::now();
        const HRESULT hr = ImportIcalFile(request, &result);
        const double import = Seconds(t0);

        // Floor 2: the data file stores the same items alone.
        std::vector<CEventItem> events;
        events.reserve(std::size_t(EventCount()));
        t0 = std::chrono::steady_clock::now();
        target.EnumEvents([&](std::uint32_t id) {
            CEventItem e(id);
            target.LoadEvent(e);
            e.SetRecordId(0);
            events.push_back(std::move(e));
            return S_OK;
        });
        const double loadOnly = Seconds(t0);
        CDataFile store;
        NewBenchDataFile(store, dir.filePath(QStringLiteral("store.qvd")));
        t0 = std::chrono::steady_clock::now();
        {
            CBulkWrite batch(store);
            for (CEventItem &e : events)
                store.SaveEvent(e);
            batch.Commit();
        }
        const double storeOnly = Seconds(t0);
        store.Close();

        // The export, and libical writing the same components.
        CIcalExportRequest exportRequest;
        exportRequest.path = dir.filePath(QStringLiteral("export.ics"));
        exportRequest.dataFile = &target;
        exportRequest.settings = IcalSettings();
        CIcalExportResult exportResult;
        t0 = std::chrono::steady_clock::now();
        const HRESULT exportHr = ExportIcalFile(exportRequest, &exportResult);
        const double exportTime = Seconds(t0);
        QFile exported(exportRequest.path);
        exported.open(QIODevice::ReadOnly);
        const QByteArray exportedText = exported.readAll();
        icalcomponent *written = icalparser_parse_string(exportedText.constData());
        t0 = std::chrono::steady_clock::now();
        qsizetype bytes = 0;
        for (icalcomponent *c = icalcomponent_get_first_component(written, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(written, ICAL_ANY_COMPONENT)) {
            char *s = icalcomponent_as_ical_string_r(c);
            bytes += qsizetype(strlen(s));
            free(s);
        }
        const double writeOnly = Seconds(t0);
        icalcomponent_free(written);
        target.Close();

        const long peak = ImportPeakKilobytes(icsPath, dir.filePath(QStringLiteral("memory.qvd")));

        std::printf(
            "file %.1f MB, %d events, %d changed occurrences imported (result 0x%08x, %d not imported)\n",
            double(text.size()) / 1e6, result.eventsImported, result.exceptionsImported, unsigned(hr),
            result.notImported);
        std::printf(
            "import %.2f s; floor: libical parse %.2f s + data file store %.2f s = %.2f s; ratio %.2f\n",
            import, parseOnly, storeOnly, parseOnly + storeOnly, import / (parseOnly + storeOnly));
        std::printf(
            "export %.2f s (result 0x%08x, %d events, %d changes); libical writing the same components "
            "%.2f s (%lld bytes); ratio %.2f\n",
            exportTime, unsigned(exportHr), exportResult.eventsWritten, exportResult.exceptionsWritten,
            writeOnly, static_cast<long long>(bytes), exportTime / writeOnly);
        std::printf("export against libical writing plus the data file loading the same events (%.2f s): "
                    "ratio %.2f\n",
                    loadOnly, exportTime / (writeOnly + loadOnly));
        std::printf(
            "import peak memory (a fresh process, from a reset peak mark) %.1f MB = %.2f x the file's "
            "size\n",
            double(peak) / 1024.0, double(peak) * 1024.0 / double(text.size()));
        state.counters["import_ratio"] = import / (parseOnly + storeOnly);
        state.counters["export_ratio"] = exportTime / writeOnly;
        state.counters["memory_ratio"] = double(peak) * 1024.0 / double(text.size());
    }
}
BENCHMARK(BM_IcalExchange)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
