// Opening a calendar of years: 100,000 events (a fifth recurring, 12,000 exceptions) and 2,000
// tasks made by the generator into a temporary file, against its floors in the same run: the
// open of a 13-item calendar and reading every summary of the large one. The open as it was
// (two walks that load every item whole, one for the unique ids and one for the reminders) is
// timed beside it for comparison. Each figure is printed with its floor as a ratio.
#include "BenchFigures.h"
#include "SummaryFloor.h"
#include "common/LargeCalendar.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/ItemSummary.h"
#include "core/items/TaskItem.h"
#include "core/storage/DataFile.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <ctime>
#include <vector>

namespace {

QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

const QString &LargePath()
{
    static const QString path = [] {
        const QString p = Folder().filePath(QStringLiteral("large.qvd"));
        const auto t0 = std::chrono::steady_clock::now();
        LargeCalendarShape shape;
        const CDateTime now = GetNow();
        shape.remindersFrom = CDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0);
        if (MakeLargeCalendarFile(p, shape) != S_OK)
            std::fprintf(stderr, "the large calendar could not be made\n");
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::fprintf(stderr, "generated %s in %.1f s (%lld bytes)\n", qPrintable(p), s,
                     static_cast<long long>(QFileInfo(p).size()));
        return p;
    }();
    return path;
}

const QString &SmallPath()
{
    static const QString path = [] {
        const QString p = Folder().filePath(QStringLiteral("small.qvd"));
        LargeCalendarShape shape;
        shape.years = 1;
        shape.events = 11;
        shape.exceptions = 2;
        shape.tasks = 2;
        MakeLargeCalendarFile(p, shape);
        return p;
    }();
    return path;
}

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Wall time under the name, processor time under the name with " cpu" (a busy machine makes
// the wall time of the file's reads and syncs vary).
template <typename F>
void Timed(benchmark::State &state, const char *name, F &&work)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = CpuMs();
        work();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        Times()[name].push_back(ms);
        Times()[std::string(name) + " cpu"].push_back(CpuMs() - c0);
    }
}

void OpenAndClose(const QString &path)
{
    CCalendarDocument document;
    if (document.OpenCalendarFile(path, QString(), nullptr, false) != S_OK)
        std::fprintf(stderr, "open failed\n");
    document.CloseCalendarFile();
}

void BM_OpenLarge(benchmark::State &state)
{
    LargePath();
    Timed(state, "open large", [] { OpenAndClose(LargePath()); });
}
BENCHMARK(BM_OpenLarge)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_OpenSmall(benchmark::State &state)
{
    SmallPath();
    Timed(state, "open small", [] { OpenAndClose(SmallPath()); });
}
BENCHMARK(BM_OpenSmall)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ReadAllSummaries(benchmark::State &state)
{
    CDataFile file;
    file.Open(LargePath(), true);
    file.Validate();
    Timed(state, "summaries", [&file] { ReadEverySummary(file); });
}
BENCHMARK(BM_ReadAllSummaries)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// What the open costs before any item is read: the file's own checks of a read-write open.
void BM_OpenFileOnly(benchmark::State &state)
{
    LargePath();
    Timed(state, "file open only", [] {
        CDataFile file;
        file.Open(LargePath(), false);
        file.Validate();
        file.Close();
    });
}
BENCHMARK(BM_OpenFileOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The work of the open as it was: every item loaded whole twice.
void BM_TwoWholeWalks(benchmark::State &state)
{
    CDataFile file;
    file.Open(LargePath(), true);
    file.Validate();
    Timed(state, "two whole walks", [&file] {
        for (int pass = 0; pass < 2; ++pass) {
            file.EnumEvents([&file](std::uint32_t id) {
                CEventItem event(id);
                file.LoadEvent(event);
                return S_OK;
            });
            file.EnumTasks([&file](std::uint32_t id) {
                CTaskItem task(id);
                file.LoadTask(task);
                return S_OK;
            });
        }
    });
}
BENCHMARK(BM_TwoWholeWalks)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void PrintRatios()
{
    for (const char *suffix : {"", " cpu"}) {
        const std::string s(suffix);
        const double large = Median("open large" + s), small = Median("open small" + s);
        const double summaries = Median("summaries" + s), before = Median("two whole walks" + s);
        std::printf("\n%s medians: open of the large calendar %.1f ms; floor (open of the small one %.1f ms + "
                    "all summaries %.1f ms) %.1f ms; ratio %.2fx (goal: within 2x)\n",
                    *suffix ? "Processor time" : "Wall time", large, small, summaries, small + summaries,
                    large / (small + summaries));
        std::printf("  the open as it was (every item loaded whole twice): %.1f ms, %.2fx the floor\n", before,
                    before / (small + summaries));
        const double fileOnly = Median("file open only" + s);
        std::printf("  of the open, the data file's own checks at a read-write open: %.1f ms; the rest %.2fx "
                    "the floor\n",
                    fileOnly, (large - fileOnly) / (small + summaries));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios();
    benchmark::Shutdown();
    return 0;
}
