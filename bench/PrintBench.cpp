// Printing into PDF: pages per second of the Table style (2,000 rows), Details (a month of a
// busy calendar) and Memo (500 items with notes), counting pass and printing pass together.
// The screen-painting figures of the same kinds of items are in EventListBench and
// MonthViewBench.
#include "core/items/DisplayItem.h"
#include "output/print/PageHeaderFooter.h"
#include "output/print/PrintJob.h"
#include "output/renderers/DetailsPrintCtrl.h"
#include "output/renderers/EntryPrintPages.h"
#include "output/renderers/TablePrintCtrl.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
void EnsureApplication()
{
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "PrintBench";
        static char *argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

const char *const kWords[] = {"quarterly", "planning", "review", "with",   "the", "regional", "sales",
                              "team",      "about",    "budget", "travel", "and", "hiring"};

QString Words(int seed, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString::fromLatin1(kWords[(seed * 7 + i * 3) % 13]) + QLatin1Char(' ');
    return text;
}

std::vector<std::unique_ptr<CDisplayItem>> Items(int count, int days, bool notes)
{
    std::vector<std::unique_ptr<CDisplayItem>> items;
    const double first = CDateTime(2024, 5, 1, 0, 0).Value();
    const int perDay = std::max(1, count / days);
    for (int i = 0; i < count; ++i) {
        const double start = first + i / perDay + (7.0 + (i % perDay % 30) * 0.5) / 24.0;
        auto e = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, 0, QStringLiteral("Meeting"),
                                                CDateTime(start), CDateSpan(1.0 / 24));
        e->SetSubject(QStringLiteral("Ev%1 ").arg(i, 4, 10, QLatin1Char('0')) + Words(i, 8));
        e->SetCategories(QStringLiteral("Business, Ideas"));
        if (notes)
            e->SetNotes(Words(i + 1, 20 + i % 40));
        items.push_back(std::move(e));
    }
    return items;
}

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
    state.counters["pages"] = double(printed) / double(state.iterations());
    state.counters["pages/s"] = benchmark::Counter(double(printed), benchmark::Counter::kIsRate);
}

void BM_TableIntoPdf(benchmark::State &state)
{
    EnsureApplication();
    const auto items = Items(2000, 31, false);
    std::vector<const CDisplayItem *> rows;
    for (const auto &e : items)
        rows.push_back(e.get());
    CTablePrintCtrl table(rows, 6);
    table.SetPrintColumns({{330, 4}, {120, 16}, {120, 17}, {150, 20}, {150, 7}});
    RunJob(state, table);
}
BENCHMARK(BM_TableIntoPdf)->Unit(benchmark::kMillisecond);

void BM_DetailsOfAMonthIntoPdf(benchmark::State &state)
{
    EnsureApplication();
    CDetailsPrintCtrl view;
    view.SetRange(CDateTime(2024, 5, 1, 0, 0), CDateTime(2024, 5, 31, 0, 0));
    for (auto &e : Items(2000, 31, true))
        view.AddEntry(std::move(e));
    CPrintSession session;
    session.styleId = 32;
    CEntryPrintPages pages(view, session);
    RunJob(state, pages);
}
BENCHMARK(BM_DetailsOfAMonthIntoPdf)->Unit(benchmark::kMillisecond);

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
} // namespace
