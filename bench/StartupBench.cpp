// Opening a calendar of years: 100,000 events (a fifth recurring, 12,000 exceptions) and 2,000
// tasks made by the generator into a temporary file, against its floors in the same run: the
// open of a 13-item calendar and reading every summary of the large one. The open as it was
// (two walks that load every item whole, one for the unique ids and one for the reminders) is
// timed beside it for comparison, and so is the same open with no helper threads, because the
// processor time of work shared out over several threads is more than the same work costs on
// one. The open and its floor are timed in turn, round by round, and printed as medians with
// their ranges and the ratio of each round, in processor time (every thread of the program)
// and in wall time.
#include "RoundFigures.h"
#include "SummaryFloor.h"
#include "common/LargeCalendar.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/ItemSummary.h"
#include "core/items/TaskItem.h"
#include "core/storage/DataFile.h"
#include "core/system/WorkerGroup.h"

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

void OpenAndClose(const QString &path)
{
    CCalendarDocument document;
    if (document.OpenCalendarFile(path, QString(), nullptr, false) != S_OK)
        std::fprintf(stderr, "open failed\n");
    document.CloseCalendarFile();
}

RoundTimes &Rounds()
{
    static RoundTimes times;
    return times;
}

// Round by round: the open of the large calendar, then its floor (the open of the small one and
// every summary of the large one read), then the file's own checks at a read-write open.
void BM_OpenRounds(benchmark::State &state)
{
    LargePath();
    SmallPath();
    CDataFile file;
    file.Open(LargePath(), true);
    file.Validate();
    // What a first open pays once is paid outside the rounds, and the large file is opened as
    // it is after its first open with this program.
    OpenAndClose(SmallPath());
    OpenAndClose(LargePath());
    for (auto _ : state) {
        for (int round = 0; round < BenchRounds(); ++round) {
            TimeRound(Rounds(), "open large", [] { OpenAndClose(LargePath()); });
            TimeRound(Rounds(), "open small", [] { OpenAndClose(SmallPath()); });
            CWorkerGroup::LimitHelpers(0);
            TimeRound(Rounds(), "open large, one thread", [] { OpenAndClose(LargePath()); });
            CWorkerGroup::LimitHelpers(~0u); // back to as many as the machine has
            TimeRound(Rounds(), "summaries", [&file] { ReadEverySummary(file); });
            TimeRound(Rounds(), "file open only", [] {
                CDataFile f;
                f.Open(LargePath(), false);
                f.Validate();
                f.Close();
            });
        }
    }
}
BENCHMARK(BM_OpenRounds)->Unit(benchmark::kMillisecond)->Iterations(1);

// The work of the open as it was: every item loaded whole twice (for comparison only).
void BM_TwoWholeWalks(benchmark::State &state)
{
    CDataFile file;
    file.Open(LargePath(), true);
    file.Validate();
    for (auto _ : state) {
        TimeRound(Rounds(), "two whole walks", [&file] {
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
}
BENCHMARK(BM_TwoWholeWalks)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void PrintRatios()
{
    RoundTimes &t = Rounds();
    for (const char *suffix : {" cpu", ""}) {
        const std::string s(suffix);
        std::printf("\n%s, medians of %zu rounds with their ranges:\n",
                    *suffix ? "Processor time" : "Wall time", t.Series("open large").size());
        PrintPair(t, "open of the large calendar", "open large", {"open small", "summaries"},
                  "open of the small one + all summaries", "1.5x", suffix);
        PrintPair(t, "  the same open on one thread", "open large, one thread", {"open small", "summaries"},
                  "the same", "1.5x", suffix);
        const Spread floor = SpreadOf(t.Sum({"open small" + s, "summaries" + s}));
        const Spread before = t.Of("two whole walks" + s);
        std::printf("  the open as it was (every item loaded whole twice): %s, %.2fx the floor's median\n",
                    SpreadText(before).c_str(), before.median / floor.median);
        std::printf("  of the open, the data file's own checks at a read-write open: %s\n",
                    SpreadText(t.Of("file open only" + s)).c_str());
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
