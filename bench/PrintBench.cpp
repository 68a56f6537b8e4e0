// Printing into PDF: pages per second of the Table style (2,000 rows), Details (a month of a
// busy calendar) and Memo (500 items with notes), counting pass and printing pass together.
// The screen-painting figures of the same kinds of items are in EventListBench and
// MonthViewBench. A Day page of a busy day is measured beside the day view's own paint of the
// same day. A Month page and a Week page of the busy month, each from its items to the
// finished PDF, run beside the Month and Week views laying out and painting the same period
// into an image; the ratios of their medians are printed at the end.
#include "ImageViewHost.h"
#include "core/dates/WeekRules.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "output/print/PageHeaderFooter.h"
#include "output/print/PrintJob.h"
#include "output/renderers/CalendarPrintPages.h"
#include "output/renderers/DayPrintPages.h"
#include "output/renderers/DetailsPrintCtrl.h"
#include "output/renderers/EntryPrintPages.h"
#include "output/renderers/MonthPrintCtrl.h"
#include "output/renderers/TablePrintCtrl.h"
#include "output/renderers/WeekPrintView.h"
#include "views/month/MonthViewCtrl.h"
#include "views/month/WeekGridCtrl.h"
#include "views/timegrid/DayViewCtrl.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
// Filled by RatioReporter::ReportRuns, keyed by benchmark function name, but only for runs that
// report a median aggregate. In this file those are the benchmarks registered with Repetitions(3).
// Reading a missing name with operator[] in main inserts 0.0, so a benchmark left out by the
// filter reads as zero.
std::map<std::string, double> g_times, g_cpuTimes; // medians per benchmark, in ms

// The function-local static is initialised once, so every benchmark can call this and they all
// share one QApplication. The application object is never deleted and lives until the program
// exits.
void EnsureApplication()
{
    static QApplication *app = [] {
        // The offscreen platform is chosen only when no platform is set, so the program runs
        // without a display while an explicit choice from the environment still wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QApplication keeps references to argc and argv, which must stay valid for
        // its whole lifetime.
        static int argc = 1;
        static char name[] = "PrintBench";
        static char *argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

// Words indexes this table modulo 13, so that number must change if a word is added or removed.
const char *const kWords[] = {"quarterly", "planning", "review", "with",   "the", "regional", "sales",
                              "team",      "about",    "budget", "travel", "and", "hiring"};

// Picks `count` words, each followed by a space, so the text ends in a space. With seed 2, i = 0
// gives (14 + 0) % 13 = 1, "planning"; i = 1 gives 17 % 13 = 4, "the".
QString Words(int seed, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString::fromLatin1(kWords[(seed * 7 + i * 3) % 13]) + QLatin1Char(' ');
    return text;
}

// Builds `count` one-hour events from 1 May 2024, perDay to a day, with perDay = count / days but
// at least 1. For 2,000 over 31 that is 64 a day. Times of day run from 7:00 to 21:30 in half-hour
// steps.
std::vector<std::unique_ptr<CDisplayItem>> Items(int count, int days, bool notes)
{
    std::vector<std::unique_ptr<CDisplayItem>> items;
    const double first = CDateTime(2024, 5, 1, 0, 0).Value();
    const int perDay = std::max(1, count / days);
    for (int i = 0; i < count; ++i) {
        // Values are in days, so i / perDay (integer division) picks the day and the hour term is
        // divided by 24. Example: i = 130 gives day 2, slot 130 % 64 % 30 = 2, so 7:00 + 1 h =
        // 8:00.
        const double start = first + i / perDay + (7.0 + (i % perDay % 30) * 0.5) / 24.0;
        auto e = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, 0, QStringLiteral("Meeting"),
                                                CDateTime(start), CDateSpan(1.0 / 24));
        e->SetSubject(QStringLiteral("Ev%1 ").arg(i, 4, 10, QLatin1Char('0')) + Words(i, 8));
        e->SetCategories(QStringLiteral("Business, Ideas"));
        // Notes run from 20 to 59 words, varying with i.
        if (notes)
            e->SetNotes(Words(i + 1, 20 + i % 40));
        items.push_back(std::move(e));
    }
    return items;
}

// Every print benchmark uses the same header and footer: bracketed field texts left in the header
// and centred in the footer, an 8-point font for both, and "Busy Calendar" as the first field.
CPageHeaderFooter HeaderFooter()
{
    CPageHeaderFooter hf;
    CPrintStyle texts;
    texts.headerLeft = QStringLiteral("[Current Calendar]");
    texts.footerCenter = QStringLiteral("Page [Page #]");
    hf.SetTexts(texts);
    QFont font;
    font.setPointSize(8);
    hf.SetFonts(font, font);
    hf.SetFields(HeaderFooterFields{QStringLiteral("Busy Calendar"), {}, {}, {}});
    return hf;
}

// `pages` is built once by the caller and reused across iterations. Each iteration gets a fresh
// QPrinter and CPrintJob and rewrites the same PDF in a temporary folder that is removed when the
// function returns.
void RunJob(benchmark::State &state, IPrintPages &pages)
{
    QTemporaryDir dir;
    const CPageHeaderFooter hf = HeaderFooter();
    std::int64_t printed = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        printer.setOutputFileName(dir.filePath(QStringLiteral("bench.pdf")));
        CPrintJob job(printer, pages, hf);
        job.Run();
        printed += job.PrintedPages();
    }
    // Average pages per iteration: for example, 200 pages printed over 5 iterations gives 40.
    // "pages/s" is the same total divided by the elapsed time, because it is a rate counter.
    state.counters["pages"] = double(printed) / double(state.iterations());
    state.counters["pages/s"] = benchmark::Counter(double(printed), benchmark::Counter::kIsRate);
}

void BM_TableIntoPdf(benchmark::State &state)
{
    EnsureApplication();
    // `items` owns the events while `rows` holds plain pointers into it, so `items` must outlive
    // `table` and RunJob.
    const auto items = Items(2000, 31, false);
    std::vector<const CDisplayItem *> rows;
    for (const auto &e : items)
        rows.push_back(e.get());
    CTablePrintCtrl table(rows, 6);
    table.SetPrintColumns({{330, 4}, {120, 16}, {120, 17}, {150, 20}, {150, 7}});
    RunJob(state, table);
}
BENCHMARK(BM_TableIntoPdf)->Unit(benchmark::kMillisecond);

// Differs from BM_MemoIntoPdf in its style id, its 2,000 items and the range set for May. The view
// is filled the same way in both.
void BM_DetailsOfAMonthIntoPdf(benchmark::State &state)
{
    EnsureApplication();
    CDetailsPrintCtrl view;
    view.SetRange(CDateTime(2024, 5, 1, 0, 0), CDateTime(2024, 5, 31, 0, 0));
    // The items are moved into the view, which owns them from here on.
    for (auto &e : Items(2000, 31, true))
        view.AddEntry(std::move(e));
    CPrintSession session;
    session.styleId = 32;
    CEntryPrintPages pages(view, session);
    RunJob(state, pages);
}
BENCHMARK(BM_DetailsOfAMonthIntoPdf)->Unit(benchmark::kMillisecond);

// Sets no range, so only the 500 items and style id 64 tell this run apart.
void BM_MemoIntoPdf(benchmark::State &state)
{
    EnsureApplication();
    CDetailsPrintCtrl view;
    for (auto &e : Items(500, 31, true))
        view.AddEntry(std::move(e));
    CPrintSession session;
    session.styleId = 64;
    CEntryPrintPages pages(view, session);
    RunJob(state, pages);
}
BENCHMARK(BM_MemoIntoPdf)->Unit(benchmark::kMillisecond);

// One day of the busy test calendar: 65 events from 7:00 in half-hour steps, half an hour to an
// hour and a half long, every tenth from 22:30 into the next day, and a few tasks due that day.
const CDateTime kBusyDay(2024, 5, 1, 0, 0);
// Record ids run from 1 to 65. Example: i = 12 starts at 7:00 + 12 × 0.5 h = 13:00 and lasts half
// an hour. i = 9 starts at 22:30 and lasts three hours, ending at 1:30 the next day. i = 30 to 59
// reuse the start slots of 0 to 29, so events overlap.
std::vector<std::unique_ptr<CEventItem>> BusyDayEvents()
{
    std::vector<std::unique_ptr<CEventItem>> events;
    for (int i = 0; i < 65; ++i) {
        auto event = std::make_unique<CEventItem>(std::uint32_t(i + 1));
        event->SetSubject(QStringLiteral("Ev%1 ").arg(i, 4, 10, QLatin1Char('0')) + Words(i, 8));
        const double start = kBusyDay.Value() + (7.0 + (i % 30) * 0.5) / 24.0;
        event->SetStart(CDateTime(i % 10 == 9 ? kBusyDay.Value() + 22.5 / 24.0 : start));
        event->SetDuration(CDateSpan(i % 10 == 9 ? 3.0 / 24.0 : (1 + i % 3) * 0.5 / 24.0));
        event->SetLocation(QStringLiteral("Room %1").arg(100 + i % 40));
        events.push_back(std::move(event));
    }
    return events;
}

// The busy month as stored events: 2,000 events over May 2024 with long subjects.
std::vector<CEventItem> BusyEvents()
{
    std::vector<CEventItem> events;
    // Only subject, categories, start and duration are copied, so the stored events carry no
    // notes. The vector returned by Items lives until the loop ends.
    for (const auto &item : Items(2000, 31, false)) {
        CEventItem e;
        e.SetSubject(item->GetSubject());
        e.SetCategories(item->GetCategories());
        e.SetStart(item->GetStart());
        e.SetDuration(item->GetEnd() - item->GetStart());
        events.push_back(e);
    }
    return events;
}

// The pages, and the 65 events and 7 tasks in them, are built once outside the timed loop. RunJob
// then prints the same pages on every iteration.
void BM_BusyDayPageIntoPdf(benchmark::State &state)
{
    EnsureApplication();
    CDayPrintPages pages(CDayPrintPages::kStyleDay, nullptr, nullptr);
    pages.LoadPrintOptions();
    pages.CreatePrintViews();
    pages.SetRange(kBusyDay, kBusyDay);
    for (auto &event : BusyDayEvents()) {
        CItemRef ref;
        // The record id is read before the event is moved into the ref, because `event` is empty
        // after the move.
        ref.SetRecordId(event->GetRecordId());
        ref.SetItem(std::move(event));
        pages.AddItem(std::move(ref));
    }
    for (int i = 0; i < 7; ++i) {
        // Task ids start at 1000, clear of the event ids 1 to 65. Every task is due at 17:00 on
        // the busy day.
        auto task = std::make_unique<CTaskItem>(std::uint32_t(1000 + i));
        task->SetSubject(QStringLiteral("Tk%1 ").arg(i, 4, 10, QLatin1Char('0')) + Words(i + 5, 6));
        task->SetDueDate(CDateTime(kBusyDay.Value() + 17.0 / 24.0));
        CItemRef ref;
        ref.SetRecordId(std::uint32_t(1000 + i));
        ref.SetItem(std::move(task));
        pages.AddItem(std::move(ref));
    }
    RunJob(state, pages);
}
// Three repetitions reported as aggregates give the median that RatioReporter stores and main
// compares with the day view's paint.
BENCHMARK(BM_BusyDayPageIntoPdf)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Only the events are built outside the loop. Every pass clears the view, finds each event's
// occurrences on the busy day, lays them out and paints the view into a 1400 × 1000 image.
void BM_BusyDayViewPaint(benchmark::State &state)
{
    EnsureApplication();
    const QSize size(1400, 1000);
    ImageViewHost host(size);
    CDayViewCtrl view;
    view.SetHost(&host);
    view.Create();
    view.SetGridDays(1, false);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    auto events = BusyDayEvents();
    int drawn = 0;
    for (auto _ : state) {
        // Without this, entries from earlier passes would pile up in the view.
        view.RemoveAllEntries();
        view.SetDate(false, true, kBusyDay);
        for (auto &event : events) {
            std::unique_ptr<CDisplayItem> entry;
            // Yields occurrences one by one until `more` is false. A null entry is skipped, and
            // the pointer is reset before each next search.
            bool more = event->FindFirstOccurrenceInRange(kBusyDay, 1, 1, entry);
            while (more) {
                if (entry)
                    view.AddEntry(std::move(entry));
                entry.reset();
                more = event->FindNextOccurrenceInRange(1, entry);
            }
        }
        view.Refresh(true);
        view.ScrollToRow(14);
        QPainter painter(&image);
        view.Draw(painter, image.rect());
        painter.end();
        // Holds the entry count of the last pass, which becomes the "entries" counter.
        drawn = view.GetEntryCount();
    }
    state.counters["entries"] = drawn;
}
BENCHMARK(BM_BusyDayViewPaint)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Each event is copied into a fresh CEventItem owned by the ref, and every ref gets record id 1.
void AddEvents(CCalendarViewCtrl &view, const std::vector<CEventItem> &events)
{
    for (const CEventItem &e : events) {
        CItemRef ref;
        ref.SetItem(std::make_unique<CEventItem>(e));
        ref.SetRecordId(1);
        view.AddItem(ref);
    }
}

// One page of the style: the pages are made anew each pass, so every pass places, lays out and
// draws the items and writes the file.
void CalendarPageIntoPdf(benchmark::State &state, int style, const CDateTime &date)
{
    EnsureApplication();
    // ViewPaint sets the same first day of week, so the page and the view divide the period alike.
    SetFirstDayOfWeek(0);
    // Only building the events stays outside the timed loop.
    const std::vector<CEventItem> events = BusyEvents();
    QTemporaryDir dir;
    const CPageHeaderFooter hf = HeaderFooter();
    QFont font;
    font.setPointSize(8);
    std::int64_t printed = 0;
    for (auto _ : state) {
        CCalendarPrintPages pages(style, CCalendarPrintPages::MakePrinter(style));
        // Every option keeps its given value except the one named "MO", which is read as 0.
        pages.LoadOptions([](const QString &name, int value) { return name == QLatin1String("MO") ? 0 : value; },
                          font);
        pages.SetRange(date, date, date);
        for (const CEventItem &e : events) {
            auto ref = std::make_unique<CItemRef>();
            ref->SetItem(std::make_unique<CEventItem>(e));
            ref->SetRecordId(1);
            pages.AddItem(std::move(ref));
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        // Unlike RunJob, these pages are printed in landscape.
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
        CPrintJob job(printer, pages, hf);
        job.Run();
        printed += job.PrintedPages();
    }
    state.counters["pages"] = double(printed) / double(state.iterations());
}

void BM_MonthPageIntoPdf(benchmark::State &state)
{
    // Prints the month of 1 May, while BM_MonthViewPaint shows the same month from 15 May.
    CalendarPageIntoPdf(state, CMonthPrintCtrl::kStyle, CDateTime(2024, 5, 1, 0, 0));
}
BENCHMARK(BM_MonthPageIntoPdf)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_WeekPageIntoPdf(benchmark::State &state)
{
    CalendarPageIntoPdf(state, CWeekPrintView::kStyle, CDateTime(2024, 5, 13, 0, 0));
}
BENCHMARK(BM_WeekPageIntoPdf)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The view of the same period laid out and painted into an image the size of a large window.
template <class View>
void ViewPaint(benchmark::State &state, const CDateTime &date)
{
    EnsureApplication();
    SetFirstDayOfWeek(0);
    const std::vector<CEventItem> events = BusyEvents();
    const QSize size(1400, 1000);
    ImageViewHost host(size);
    QImage image(size, QImage::Format_RGB32);
    QFont font;
    font.setPixelSize(12);
    long entries = 0;
    for (auto _ : state) {
        // A new view each pass, so layout starts from nothing while the host and the image are
        // shared across passes.
        View view;
        view.SetHost(&host);
        // Only the month view takes the 12-pixel font; any other view loads its own fonts. The
        // discarded branch is not instantiated, so each View type needs only the call in its own
        // branch.
        if constexpr (std::is_same_v<View, CMonthViewCtrl>)
            view.ApplyFont(font);
        else
            view.LoadFonts(false);
        view.SetDate(date);
        AddEvents(view, events);
        view.Refresh(true);
        QPainter painter(&image);
        view.Draw(painter, image.rect());
        painter.end();
        entries = view.GetEntryCount();
    }
    state.counters["entries"] = double(entries);
}

void BM_MonthViewPaint(benchmark::State &state)
{
    ViewPaint<CMonthViewCtrl>(state, CDateTime(2024, 5, 15, 0, 0));
}
BENCHMARK(BM_MonthViewPaint)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_WeekViewPaint(benchmark::State &state)
{
    ViewPaint<CWeekGridCtrl>(state, CDateTime(2024, 5, 15, 0, 0));
}
BENCHMARK(BM_WeekViewPaint)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Keeps the median of each run to print the page-to-view ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
  public:
    // Passes the runs to the console reporter first, so the normal output is unchanged. Then, for
    // each median aggregate, it records the real and CPU time in the benchmark's display unit,
    // which is milliseconds for every benchmark registered here.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
                g_times[run.run_name.function_name] = run.GetAdjustedRealTime();
                g_cpuTimes[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
    }
    // Real-time medians by function name, read by main's ratio lambda.
    std::map<std::string, double> medians;
};
} // namespace

// The page-to-view ratios and the busy-day line are printed only after all benchmarks have run and
// the reporter has collected their medians.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto ratio = [&](const char *page, const char *view) {
        const auto p = reporter.medians.find(page), v = reporter.medians.find(view);
        // Prints only when both medians exist and the view's is positive, so a filtered-out pair
        // prints nothing and no division by zero happens.
        if (p != reporter.medians.end() && v != reporter.medians.end() && v->second > 0)
            std::printf("%s / %s: %.2f (goal for the Month page: under 3)\n", page, view, p->second / v->second);
    };
    ratio("BM_MonthPageIntoPdf", "BM_MonthViewPaint");
    ratio("BM_WeekPageIntoPdf", "BM_WeekViewPaint");
    const double page = g_times["BM_BusyDayPageIntoPdf"], paint = g_times["BM_BusyDayViewPaint"];
    const double pageCpu = g_cpuTimes["BM_BusyDayPageIntoPdf"], paintCpu = g_cpuTimes["BM_BusyDayViewPaint"];
    // Both values are zero when either benchmark did not run, because operator[] above inserted
    // defaults.
    if (page > 0 && paint > 0)
        std::printf("\nA busy day, medians of 3: Day page into PDF %.2f ms (CPU %.2f ms), the day view's paint of "
                    "the same day %.2f ms (CPU %.2f ms), ratio %.2f (CPU %.2f)\n",
                    page, pageCpu, paint, paintCpu, page / paint, paintCpu > 0 ? pageCpu / paintCpu : 0.0);
    return 0;
}
