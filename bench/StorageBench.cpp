// Storage engine costs: a read-write open (which checks the block chain and free list) of
// files with many objects, allocation and release, and object lookups; the open of a calendar
// of years and its walk over the records, each with its floor.
#include "BenchFigures.h"
#include "SummaryFloor.h"
#include "common/LargeCalendar.h"
#include "core/items/ItemSummary.h"
#include "core/storage/Cipher.h"
#include "core/storage/DataFile.h"
#include "core/storage/StorageFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {
// A file with n objects of assorted sizes, every fourth deleted again.
QString MakeFile(QTemporaryDir &dir, int n)
{
    // Putting n in the name keeps files of different sizes apart in one folder.
    const QString path = dir.filePath(QStringLiteral("bench-%1.qvd").arg(n));
    CStorageFile file;
    // On a failed create the path is empty.
    if (file.Create(path) != S_OK)
        return {};
    // Fixed seeds give the same sizes and the same file on every run.
    std::mt19937 rng(7);
    std::vector<char> data(4096, 'x');
    // Object ids run from 16 to 16 + n − 1. Each object is opened or created, given a block of 200
    // to 1,699 bytes written from the 4,096-byte buffer, pointed at that block, and released.
    for (int id = 16; id < 16 + n; ++id) {
        std::uint32_t offset = 0, block = 0;
        const std::uint32_t length = 200 + rng() % 1500;
        file.OpenOrCreateObject(static_cast<std::uint32_t>(id), offset);
        file.AllocateBlock(length, block);
        file.WriteAt(block, data.data(), length);
        file.SetObjectOffset(static_cast<std::uint32_t>(id), block);
        file.ReleaseObject(static_cast<std::uint32_t>(id));
    }
    // Deletes ids 16, 20, 24, and so on; for n = 1,000 that removes 250 objects.
    for (int id = 16; id < 16 + n; id += 4)
        file.DeleteObject(static_cast<std::uint32_t>(id));
    return path;
}

void OpenReadWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    // The file is made once, outside the timed loop. Each iteration opens it with a fresh
    // CStorageFile that closes at the end of the iteration.
    const QString path = MakeFile(dir, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CStorageFile file;
        benchmark::DoNotOptimize(file.OpenExisting(path, false));
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(OpenReadWrite)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void AllocateAndFree(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = MakeFile(dir, 2000);
    CStorageFile file;
    file.OpenExisting(path, false);
    std::mt19937 rng(11);
    std::vector<std::uint32_t> live;
    for (auto _ : state) {
        // Allocations alone until 200 blocks are live. After that a coin toss chooses between
        // allocating a block of 0 to 1,999 bytes and freeing a random live one.
        if (live.size() < 200 || rng() % 2) {
            std::uint32_t block = 0;
            file.AllocateBlock(rng() % 2000, block);
            live.push_back(block);
        } else {
            const std::size_t i = rng() % live.size();
            file.FreeBlock(live[i]);
            // The freed slot is filled from the back, so removal takes constant time and order is
            // not kept.
            live[i] = live.back();
            live.pop_back();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AllocateAndFree);

void LookUpObjects(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = MakeFile(dir, 5000);
    CStorageFile file;
    file.OpenExisting(path, true);
    // Cycles through ids 17 to 5,015. Ids 20, 24, … were deleted, so OpenObject fails on them and
    // the release is skipped. After 5,015, the test 5,016 < 5,016 is false, so the next id is 17.
    std::uint32_t id = 17;
    for (auto _ : state) {
        std::uint32_t offset = 0;
        if (file.OpenObject(id, offset) == S_OK)
            file.ReleaseObject(id);
        benchmark::DoNotOptimize(offset);
        id = id + 1 < 16 + 5000 ? id + 1 : 17;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LookUpObjects);

// The open of a calendar of years (the tests' generator: 100,000 events, 2,000 tasks, a 78 MB
// file): a read-write open, which checks the block chain and frees blocks nothing names, against
// reading the file once from the page cache; and the open's walk that tells items without a
// unique id (each summary and its record's last blocks) against reading every summary.
QTemporaryDir &LargeFolder()
{
    static QTemporaryDir folder;
    return folder;
}

const QString &LargePath()
{
    // Made once, on the first call, with the generation time and file size printed to stderr.
    static const QString path = [] {
        const QString p = LargeFolder().filePath(QStringLiteral("large.qvd"));
        const auto t0 = std::chrono::steady_clock::now();
        if (MakeLargeCalendarFile(p) != S_OK)
            std::fprintf(stderr, "the large calendar could not be made\n");
        std::fprintf(stderr, "generated the large calendar in %.1f s (%lld bytes)\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                     static_cast<long long>(QFileInfo(p).size()));
        return p;
    }();
    return path;
}

void BM_ReadLargeFile(benchmark::State &state)
{
    // The file stays open across repetitions. Each one seeks to the start and reads it all in 1
    // MiB chunks, and the total is kept so the reads are not optimised away.
    QFile file(LargePath());
    file.open(QIODevice::ReadOnly);
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        qint64 total = 0;
        file.seek(0);
        for (qint64 n; (n = file.read(buffer.data(), qint64(buffer.size()))) > 0;)
            total += n;
        benchmark::DoNotOptimize(total);
        Times()["read file"].push_back(MsSince(t0));
    }
}
// One iteration and seven repetitions give seven samples under "read file" for the median in main.
BENCHMARK(BM_ReadLargeFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

void BM_OpenLargeReadWrite(benchmark::State &state)
{
    // Called before the loop so generating the file is not timed.
    LargePath();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        CDataFile file;
        benchmark::DoNotOptimize(file.Open(LargePath(), false));
        Times()["open"].push_back(MsSince(t0));
    }
}
BENCHMARK(BM_OpenLargeReadWrite)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

void BM_ReadAllSummaries(benchmark::State &state)
{
    TimeEverySummary(state, LargePath());
}
BENCHMARK(BM_ReadAllSummaries)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

void BM_SummariesAndIdMarks(benchmark::State &state)
{
    // Opening, validating and taking the key happen once, outside the timed walk.
    CDataFile file;
    file.Open(LargePath(), false);
    file.Validate();
    const std::unique_ptr<CCipher> key = file.GetKey();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::size_t known = 0;
        CItemSummary summary;
        QByteArray room;
        // Walks kinds 1 and 2 in batches of 4,096. A record whose load or summary fails is
        // skipped, and every other record whose stored tail shows an id adds one to `known`.
        for (int kind : {1, 2}) {
            file.EnumStoredBatches(kind, 4096, [&](CDataFile::StoredBatch &batch) {
                CDataFile::TakeStored(batch, 0, batch.count, room);
                for (std::size_t i = 0; i < batch.count; ++i) {
                    if (batch.results[i] != S_OK ||
                        CDataFile::SummaryOfStored(kind, batch.ids[i], batch.records[i], summary) != S_OK)
                        continue;
                    known += CDataFile::StoredTailShowsId(batch.records[i], *key) ? 1 : 0;
                }
                return S_OK;
            });
        }
        benchmark::DoNotOptimize(known);
        Times()["id marks"].push_back(MsSince(t0));
    }
}
BENCHMARK(BM_SummariesAndIdMarks)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Medians of the samples each benchmark stored under these names.
    const double read = Median("read file"), open = Median("open");
    const double summaries = Median("summaries"), marks = Median("id marks");
    // Each ratio is printed only when both of its times are positive, so a pair that did not run
    // is left out.
    if (read > 0 && open > 0)
        std::printf("\nread-write open of the large calendar %.1f ms; floor (reading the file once) %.1f ms; "
                    "ratio %.2fx\n",
                    open, read, open / read);
    if (summaries > 0 && marks > 0)
        std::printf("summaries and unique-id marks %.1f ms; floor (all summaries) %.1f ms; ratio %.2fx\n", marks,
                    summaries, marks / summaries);
    benchmark::Shutdown();
    return 0;
}
