// Laying out and painting a month of 500, 5,000 and 50,000 occurrences (most from daily series,
// expanded by the core's occurrence search) to an offscreen image, next to the floor of expanding
// the same items over the same days and sorting the occurrences by the view's key (day, all-day
// first, start, the longer first), with no display items and no paint. Also, at 5,000, the floor
// of painting what the view paints as plain rectangles. After one untimed round, the view and its
// floors are timed in turn, round by round; the figures are medians with their ranges and the
// ratio of each round, and the time per occurrence at each size shows how the view grows.
#include "ImageViewHost.h"
#include "RoundFigures.h"
#include "core/dates/DateRules.h"
#include "core/dates/WeekRules.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/Occurrence.h"
#include "core/items/RecurrenceBits.h"
#include "views/base/ViewPorts.h"
#include "views/month/MonthViewCtrl.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kGridDays = 42; // September 2024's six-week grid
const CDateTime kGridStart(2024, 8, 26);
const QSize kImageSize(1400, 1000);

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "MonthViewBench";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv); // lives for the whole run
    }
}

// One daily series for every 50 occurrences (42 days each in the grid) and single events for the
// rest, so that each size has the same mix: about 84 % of the occurrences come from series.
std::vector<CEventItem> MakeCalendar(int occurrences)
{
    std::mt19937 rng(2024);
    std::vector<CEventItem> events;
    const int series = occurrences / 50;
    for (int i = 0; i < series; ++i) {
        CEventItem e;
        const CDateTime start(2024, 8, 1, 6 + i % 14, int(rng() % 4) * 15, 0);
        e.SetSubject(QStringLiteral("Daily %1").arg(i));
        e.SetStart(start);
        e.SetDuration(CDateSpan(0, 0, 30, 0));
        e.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, start, CDateTime());
        events.push_back(e);
    }
    const int singles = occurrences - series * kGridDays;
    for (int i = 0; i < singles; ++i) {
        CEventItem e;
        CDateTime start = kGridStart;
        AddDays(start, long(rng() % kGridDays));
        const bool allDay = rng() % 8 == 0;
        start = CDateTime(start.GetYear(), start.GetMonth(), start.GetDay(), allDay ? 0 : 7 + int(rng() % 12),
                          0, 0);
        e.SetSubject(QStringLiteral("Event %1").arg(i));
        e.SetStart(start);
        e.SetDuration(allDay ? CDateSpan(double(1 + rng() % 3)) : CDateSpan(0, 1, 0, 0));
        events.push_back(e);
    }
    return events;
}

// The items as the container hands them to the view, made once outside the timed loops.
std::vector<CItemRef> MakeRefs(const std::vector<CEventItem> &events)
{
    std::vector<CItemRef> refs;
    refs.reserve(events.size());
    std::uint32_t id = 1;
    for (const CEventItem &e : events) {
        CItemRef ref;
        auto item = std::make_unique<CEventItem>(e);
        item->SetRecordId(id); // as the data file loads it
        ref.SetItem(std::move(item));
        ref.SetRecordId(id++);
        refs.push_back(std::move(ref));
    }
    return refs;
}

std::vector<CItemRef> &RefsFor(int occurrences)
{
    static std::map<int, std::vector<CItemRef>> made;
    auto it = made.find(occurrences);
    if (it == made.end())
        it = made.emplace(occurrences, MakeRefs(MakeCalendar(occurrences))).first;
    return it->second;
}

// The view over the month, with every occurrence placed.
void ShowMonth(CMonthViewCtrl &view, ImageViewHost &host, std::vector<CItemRef> &refs)
{
    view.SetHost(&host);
    view.m_optionOS = 0; // stack single-day items: the costlier layout
    QFont font;
    font.setPixelSize(12);
    view.ApplyFont(font);
    view.SetDate(CDateTime(2024, 9, 12));
    for (CItemRef &ref : refs)
        view.AddItem(ref);
    view.Refresh(true);
}

// One pass of the view: made, every occurrence placed, laid out and painted.
long MonthViewPass(std::vector<CItemRef> &refs, ImageViewHost &host, QImage &image)
{
    CMonthViewCtrl view;
    ShowMonth(view, host, refs);
    QPainter painter(&image);
    view.Draw(painter, image.rect());
    painter.end();
    return view.GetEntryCount();
}

// The occurrences alone: the same search over the same days, each occurrence reduced to its
// day, its all-day mark and its times, sorted as the view orders a day.
struct FloorOcc
{
    int day;
    bool allDay;
    double start, end;
    std::uint32_t record;
};

std::size_t ExpandAndSortPass(const std::vector<CItemRef> &refs, std::vector<FloorOcc> &occs)
{
    const double gridStart = kGridStart.Linear();
    occs.clear();
    for (const CItemRef &ref : refs) {
        CEventItem *event = ref.GetEvent();
        COccurrence o;
        for (bool more = event->FindFirstOccurrenceInRange(kGridStart, kGridDays, &o); more;
             more = event->FindNextOccurrenceInRange(&o)) {
            const double start = o.start.Linear(), end = o.End().Linear();
            occs.push_back({int(std::floor(start - gridStart)), o.duration.GetTotalDays() >= 1.0, start, end,
                            ref.GetRecordId()});
        }
    }
    std::sort(occs.begin(), occs.end(), [](const FloorOcc &a, const FloorOcc &b) {
        return std::tie(a.day, b.allDay, a.start, b.end, a.record) <
               std::tie(b.day, a.allDay, b.start, a.end, b.record);
    });
    benchmark::DoNotOptimize(occs.data());
    return occs.size();
}

// What the view paints, as plain rectangles and texts.
struct MonthScene
{
    struct Piece
    {
        QRect rect;
        QColor fill;
        QString text;
        int flags = 0;
    };
    std::vector<Piece> cells, boxes;
};

MonthScene CaptureScene(int occurrences)
{
    SetFirstDayOfWeek(0);
    ImageViewHost host(kImageSize);
    CMonthViewCtrl view;
    ShowMonth(view, host, RefsFor(occurrences));
    MonthScene scene;
    const QRect client(QPoint(0, 0), kImageSize);
    for (int cell = 0; cell < view.GetDayCount(); ++cell)
        scene.cells.push_back({view.GetCellRect(cell, CMonthGridModel::PartCell), QColor(0xFF, 0xFF, 0xF0),
                               QString::number(view.GetDayDate(cell).GetDay()),
                               Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine});
    for (const auto &e : view.GetEntries()) {
        if (e->GetRect().height() <= 0)
            continue;
        const QRect box = e->GetRect().adjusted(3, 1, -3, -1);
        if (box.isEmpty() || !box.intersects(client))
            continue;
        const bool oneLine = 2 * view.m_rowHeight >= box.height();
        scene.boxes.push_back({box, QColor(0xFF, 0xF8, 0xE0),
                               e->GetTimeRangeText(view.m_showStartTime, view.m_showEndTime, view.m_showItemType,
                                                   view.m_showCategories, false, false),
                               Qt::AlignLeft | (oneLine ? Qt::AlignVCenter | Qt::TextSingleLine
                                                        : Qt::AlignTop | Qt::TextWordWrap)});
    }
    return scene;
}

void PlainRectanglePass(const MonthScene &scene, QImage &image)
{
    QFont font;
    font.setPixelSize(12);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const auto *pieces : {&scene.cells, &scene.boxes}) {
        for (const MonthScene::Piece &p : *pieces) {
            painter.fillRect(p.rect, p.fill);
            painter.drawText(p.rect.adjusted(2, 1, -2, -1), p.flags, p.text);
        }
    }
}

RoundTimes g_rounds;
constexpr int kSizes[] = {500, 5000, 50000};

// Passes per timing at a size, so that each timing is long enough for the clock.
int PassesAt(int size)
{
    return size <= 500 ? 20 : size <= 5000 ? 5 : 2;
}

// Round by round, at each size: the view, then the floor of expanding and sorting; at 5,000 also
// the floor of painting the same scene as plain rectangles.
void BM_MonthRounds(benchmark::State &state)
{
    EnsureApplication();
    SetFirstDayOfWeek(0);
    ImageViewHost host(kImageSize);
    QImage image(kImageSize, QImage::Format_RGB32);
    std::vector<FloorOcc> occs;
    const MonthScene scene5000 = CaptureScene(5000);
    for (const int size : kSizes)
        RefsFor(size);
    // A first round, untimed: what a process pays once (fresh pages for the entries' storage and
    // the heap's growth, the shaped texts, the glyphs) falls on whichever rounds come first and
    // would count in some rounds only.
    for (const int size : kSizes) {
        std::vector<CItemRef> &refs = RefsFor(size);
        for (int pass = 0; pass < PassesAt(size); ++pass) {
            MonthViewPass(refs, host, image);
            ExpandAndSortPass(refs, occs);
        }
    }
    PlainRectanglePass(scene5000, image);
    for (auto _ : state) {
        for (int round = 0; round < BenchRounds(); ++round) {
            for (const int size : kSizes) {
                std::vector<CItemRef> &refs = RefsFor(size);
                const std::string n = std::to_string(size);
                long entries = 0;
                std::size_t found = 0;
                TimePasses(g_rounds, "view " + n, PassesAt(size),
                           [&] { entries = MonthViewPass(refs, host, image); });
                TimePasses(g_rounds, "expand " + n, PassesAt(size),
                           [&] { found = ExpandAndSortPass(refs, occs); });
                if (size == 5000)
                    TimePasses(g_rounds, "plain " + n, PassesAt(size),
                               [&] { PlainRectanglePass(scene5000, image); });
                state.counters["entries " + n] = double(entries);
                state.counters["occurrences " + n] = double(found);
            }
        }
    }
}
BENCHMARK(BM_MonthRounds)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // With --render=<folder> the program first writes the month of 5,000 as the view paints it,
    // so that two builds can be compared pixel by pixel.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind("--render=", 0) == 0) {
            const QString folder = QString::fromLocal8Bit(argv[i] + 9);
            for (int j = i; j < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            EnsureApplication();
            SetFirstDayOfWeek(0);
            ImageViewHost host(kImageSize);
            for (const int size : {5000, 50000}) {
                CMonthViewCtrl view;
                ShowMonth(view, host, RefsFor(size));
                QImage image(kImageSize, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                view.Draw(painter, image.rect());
                painter.end();
                image.save(folder + QStringLiteral("/month-bench-%1.png").arg(size));
            }
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // On a loaded machine the wall clock counts the waits for a processor; the processor time
    // does not. Both are medians of the rounds with their ranges.
    std::printf("\nMonth view against expanding and sorting its occurrences alone, %zu rounds:\n",
                g_rounds.Series("view 500").size());
    for (const int size : kSizes) {
        const std::string n = std::to_string(size);
        const char *goal = size == 50000 ? "1.5x" : "-";
        const std::string label = n + " occurrences";
        PrintPair(g_rounds, label.c_str(), "view " + n, {"expand " + n}, "expanding and sorting", goal);
        PrintPair(g_rounds, (label + ", processor time").c_str(), "view " + n, {"expand " + n},
                  "expanding and sorting", goal, " cpu");
        std::printf("  per occurrence (processor time): month view %.0f ns, expanding and sorting %.0f ns\n",
                    g_rounds.Of("view " + n + " cpu").median * 1e6 / size,
                    g_rounds.Of("expand " + n + " cpu").median * 1e6 / size);
    }
    // The time per occurrence at 500 is mostly the grid's own paint; what each added occurrence
    // costs between two sizes shows whether the rest grows linearly.
    const auto added = [](const std::string &what, int from, int to) {
        return (g_rounds.Of(what + std::to_string(to) + " cpu").median -
                g_rounds.Of(what + std::to_string(from) + " cpu").median) *
               1e6 / (to - from);
    };
    std::printf(
        "processor time per added occurrence, 500 to 5,000: month view %.0f ns, expanding and sorting "
        "%.0f ns; 5,000 to 50,000: month view %.0f ns, expanding and sorting %.0f ns\n",
        added("view ", 500, 5000), added("expand ", 500, 5000), added("view ", 5000, 50000),
        added("expand ", 5000, 50000));
    PrintPair(g_rounds, "5000 occurrences against the same cells, boxes and texts as plain rectangles",
              "view 5000", {"plain 5000"}, "plain rectangles", "-");
    return 0;
}
