// Publishing twelve months of a busy calendar with details (layout, page text, files) next to
// only laying out the same twelve months in the hidden web month view. Each runs three times;
// the ratio is of the medians.
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/system/Profile.h"
#include "output/web/HtmlCalendarWriter.h"
#include "output/web/WebPublishOptions.h"
#include "output/web/WebPublisher.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// The year of every generated item; Publish starts on 1 January of it, and the layout benchmark
// walks its months 1 to 12.
constexpr int kYear = 2026;

void EnsureApplication()
{
    // Static, because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "WebPublishBench";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        // Set before the application exists, so no display is needed; the test mode keeps standard
        // paths apart from the user's.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        new QApplication(argc, argv); // lives for the whole run
    }
}

// About twenty items a day: daily and weekly series, single timed and all-day events, tasks.
struct BusyCalendar
{
    // Holds both the data file and the published site folder.
    QTemporaryDir dir;
    CCalendarDocument doc;
    QString site;

    BusyCalendar()
    {
        const QString path = dir.filePath("busy.qv0");
        CCalendarDocument::CreateFreshDataFile(path, "Busy", "");
        doc.OpenCalendarFile(path, "", nullptr, false);
        // Twelve daily series starting at 7:00 to 18:00, with minutes cycling 0, 15, 30, 45: for
        // example, i = 5 starts at 12:15.
        for (int i = 0; i < 12; ++i) {
            CEventItem e;
            const CDateTime start(kYear, 1, 1, 7 + i, 15 * (i % 4));
            e.SetSubject(QStringLiteral("Daily %1 see www.example.org/%1").arg(i));
            e.SetLocation(QStringLiteral("Room %1").arg(i));
            e.SetNotes(QStringLiteral("Notes of %1\r\nsecond line").arg(i));
            e.SetStart(start);
            e.SetDuration(CDateSpan(0, 0, 45, 0));
            e.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, start, CDateTime());
            doc.StoreEvent(e, true);
        }
        for (int i = 0; i < 5; ++i) {
            CEventItem e;
            const CDateTime start(kYear, 1, 2 + i, 18, 0);
            e.SetSubject(QStringLiteral("Weekly %1").arg(i));
            e.SetStart(start);
            e.SetDuration(CDateSpan(0, 2, 0, 0));
            // Each weekly series gets its own day bit by shifting Monday's by i, and starts on 2
            // to 6 January.
            e.SetRecurrence(Recur::Weekly | (Recur::Monday << i), 1, 0, start, CDateTime());
            doc.StoreEvent(e, true);
        }
        for (int d = 0; d < 365; ++d) {
            CDateTime day(kYear, 1, 1);
            AddDays(day, d);
            CEventItem e;
            // All-day only when d % 3 is 0, so 1 + d % 3 is always 1 and every all-day event lasts
            // one day.
            const bool allDay = d % 3 == 0;
            e.SetSubject(QStringLiteral("Single <%1> & co").arg(d));
            e.SetStart(allDay ? day : CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 10, 30));
            e.SetDuration(allDay ? CDateSpan(double(1 + d % 3)) : CDateSpan(0, 1, 30, 0));
            doc.StoreEvent(e, true);
            // A task on days 0, 4, …, 364, which makes 92 tasks.
            if (d % 4 == 0) {
                CTaskItem t;
                t.SetSubject(QStringLiteral("Task %1").arg(d));
                t.SetDueDate(day);
                doc.StoreTask(t, true);
            }
        }
        // Stored in the data file, where Publish reads the web options from the document.
        CWebPublishOptions o;
        o.futureMonths = 11;
        o.saveNotes = 1;
        o.saveLegend = 1;
        o.SaveToDataFile(doc.GetDataFile());
        site = dir.filePath("site");
        QDir().mkpath(site);
        // The opener returns true and opens nothing, so publishing launches no browser.
        SetWebPageOpener([](const QUrl &) { return true; });
    }
};

BusyCalendar &Calendar()
{
    // Made on the heap once, on first use by either benchmark, after the application exists, and
    // never destroyed.
    static BusyCalendar *calendar = [] {
        EnsureApplication();
        return new BusyCalendar;
    }();
    return *calendar;
}

void BM_PublishTwelveMonths(benchmark::State &state)
{
    BusyCalendar &c = Calendar();
    for (auto _ : state) {
        // Every iteration writes the whole site again into the same folder.
        const bool ok = CWebPublisher::Publish(c.doc, CProfile::Instance(), c.site + "/calendar.html",
                                               CDateTime(kYear, 1, 1), false);
        benchmark::DoNotOptimize(ok);
    }
}

void BM_LayOutTwelveMonths(benchmark::State &state)
{
    BusyCalendar &c = Calendar();
    CHtmlCalendarWriter writer(c.doc);
    writer.LoadSettings(CProfile::Instance());
    std::size_t entries = 0;
    for (auto _ : state) {
        for (int m = 1; m <= 12; ++m) {
            WebMonthLayout layout;
            writer.LayOutMonth(CDateTime(kYear, m, 1), false, layout);
            entries += layout.entries.size();
        }
    }
    // Entries summed over all iterations, divided by the iteration count: the entries of one pass
    // over twelve months.
    state.counters["entries"] = double(entries) / double(state.iterations());
}

// Three repetitions each, reporting only the aggregates (such as mean and median) rather than
// every run.
BENCHMARK(BM_PublishTwelveMonths)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_LayOutTwelveMonths)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
