// Durable writes into an existing data file: saves per second in write-through mode (each save
// on the disk when it returns), and a 10,000-event import through a bulk-write batch against
// the same import with write-through off and no barriers (fast, but a power loss during it may
// cost items that were there before). Each run works on its own copy of a file that already
// holds 2,000 events; the medians of three runs are printed.
#include "BenchFigures.h"
#include "core/items/EventItem.h"
#include "core/storage/BulkWrite.h"
#include "core/storage/DataFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
constexpr int kExisting = 2000;
constexpr int kDurableSaves = 300;
constexpr int kImported = 10000;
constexpr int kRuns = 3;

CEventItem MakeEvent(int i)
{
    CEventItem e;
    e.SetStart(CDateTime(46000.0 + i % 700 + (i % 24) / 24.0));
    e.SetDuration(CDateSpan(1.0 / 24));
    e.SetSubject(QStringLiteral("Imported event %1").arg(i));
    e.SetLocation(QStringLiteral("Room %1").arg(i % 40));
    e.SetNotes(QStringLiteral("Agenda, minutes and follow-up. ").repeated(1 + i % 9));
    return e;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A file holding kExisting events, synced and closed.
bool MakeExisting(const QString &path)
{
    if (CDataFile().Create(path, QStringLiteral("Bench"), QString()) != S_OK)
        return false;
    CDataFile file;
    if (file.Open(path, false) != S_OK || file.Validate() != S_OK)
        return false;
    file.SetWriteThrough(false);
    for (int i = 0; i < kExisting; ++i) {
        CEventItem e = MakeEvent(i);
        if (file.SaveEvent(e) != S_OK)
            return false;
    }
    return file.Flush() == S_OK && file.Close() == S_OK;
}

bool OpenCopy(const QString &base, const QString &path, CDataFile &file)
{
    QFile::remove(path);
    return QFile::copy(base, path) && file.Open(path, false) == S_OK && file.Validate() == S_OK;
}

// Seconds per durable save: new events and updates of existing ones in turn.
double DurableSaves(const QString &base, const QString &path)
{
    CDataFile file;
    if (!OpenCopy(base, path, file))
        return 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kDurableSaves; ++i) {
        CEventItem e = MakeEvent(100000 + i);
        if (i % 2) {
            e.SetRecordId(std::uint32_t(16 + i * 5 % kExisting));
            e.SetUniqueId(QStringLiteral("kept"));
        }
        if (file.SaveEvent(e) != S_OK)
            return 0;
    }
    return Since(start) / kDurableSaves;
}

// Seconds for the import, batched or in the fast mode, until it is on the disk.
double Import(const QString &base, const QString &path, bool batched)
{
    CDataFile file;
    if (!OpenCopy(base, path, file))
        return 0;
    const auto start = std::chrono::steady_clock::now();
    HRESULT hr = S_OK;
    if (batched) {
        CBulkWrite bulk(file);
        for (int i = 0; hr == S_OK && i < kImported; ++i) {
            CEventItem e = MakeEvent(200000 + i);
            hr = file.SaveEvent(e);
        }
        if (hr == S_OK)
            hr = bulk.Commit();
    } else {
        file.SetWriteThrough(false);
        for (int i = 0; hr == S_OK && i < kImported; ++i) {
            CEventItem e = MakeEvent(200000 + i);
            hr = file.SaveEvent(e);
        }
        if (hr == S_OK)
            hr = file.Flush();
    }
    return hr == S_OK ? Since(start) : 0;
}

void DurableWrites(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("existing.qvd"));
        const QString work = dir.filePath(QStringLiteral("work.qvd"));
        if (!MakeExisting(base)) {
            state.SkipWithError("cannot make the file");
            return;
        }
        std::vector<double> save, batched, fast, ratios;
        for (int run = 0; run < kRuns; ++run) {
            save.push_back(DurableSaves(base, work));
            batched.push_back(Import(base, work, true));
            fast.push_back(Import(base, work, false));
            ratios.push_back(fast.back() > 0 ? batched.back() / fast.back() : 0);
        }
        const double perSave = Median(save);
        std::printf("\n%-52s %10.0f /s (%.2f ms each)\n", "durable saves into a file of 2,000 events",
                    perSave > 0 ? 1 / perSave : 0, perSave * 1e3);
        std::printf("%-52s %9.3fs\n", "import of 10,000 events, batched", Median(batched));
        std::printf("%-52s %9.3fs\n", "the same in the fast mode (no barriers)", Median(fast));
        std::printf("%-52s %9.2fx\n", "batched over fast", Median(ratios));
        std::fflush(stdout);
        state.counters["durable_saves_per_s"] = perSave > 0 ? 1 / perSave : 0;
        state.counters["batched_import_s"] = Median(batched);
        state.counters["fast_import_s"] = Median(fast);
        state.counters["batched_over_fast"] = Median(ratios);
    }
}
BENCHMARK(DurableWrites)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
