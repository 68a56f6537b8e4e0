// The program's main window on a calendar of years (100,000 events, a fifth recurring, 12,000
// exceptions, 2,000 tasks, made by the generator into a temporary file), against floors measured
// in the same run:
// - start-up: the document opened, the main window made and shown in the Month view and painted
//   offscreen, against the same start on a 13-item calendar plus reading every summary;
// - a switch to each view (the view shown and the window painted), against reading every summary
//   (what a period's range test reads) plus painting the view once more; for the Event List
//   against reading every summary, filling a list with one entry each and sorting it, plus the
//   paint;
// - peak resident memory of a fresh process that starts on the file and visits every view,
//   against the same on the small calendar.
// Each figure is printed with its floor as a ratio.
#include "PeakChild.h"
#include "BenchFigures.h"
#include "SummaryFloor.h"
#include "common/LargeCalendar.h"
#include "containers/base/ViewContainer.h"
#include "containers/base/ViewKinds.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/ItemSummary.h"
#include "core/storage/DataFile.h"
#include "core/system/Profile.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/tray/MainFrame.h"
#include "toolkit/menus/MenuLookStyle.h"
#include "views/list/EventListWnd.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ViewStep
{
    int kind;
    const char *name;
};
// Visited in this order from the Month view, ending on it again.
const ViewStep kSteps[] = {{ViewKind::Day, "Day"},         {ViewKind::MultiDay, "Multi-day"},
                           {ViewKind::Week, "Week"},       {ViewKind::Year, "Year"},
                           {ViewKind::EventList, "Event List"}, {ViewKind::Tasks, "Tasks"},
                           {ViewKind::Month, "Month"}};

constexpr const char *kPeakVariable = "TESSIVO_VIEWS_PEAK";

QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

void UseOwnProfile()
{
    static const bool once = [] {
        CProfile::UseIniFile(Folder().filePath(QStringLiteral("profile.ini")));
        // The Month view is the start view; the side pane stands beside the calendar views.
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("SView"), ViewKind::Month);
        return true;
    }();
    (void)once;
}

QString MakeCalendar(const QString &name, const LargeCalendarShape &shape)
{
    const QString path = Folder().filePath(name);
    const auto t0 = std::chrono::steady_clock::now();
    if (MakeLargeCalendarFile(path, shape) != S_OK)
        std::fprintf(stderr, "%s could not be made\n", qPrintable(name));
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "generated %s in %.1f s (%lld bytes)\n", qPrintable(name), s,
                 static_cast<long long>(QFileInfo(path).size()));
    return path;
}

LargeCalendarShape Shape(bool large)
{
    LargeCalendarShape shape;
    const CDateTime now = GetNow();
    shape.remindersFrom = CDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0);
    if (!large) {
        shape.years = 1;
        shape.events = 11;
        shape.exceptions = 2;
        shape.tasks = 2;
    }
    return shape;
}

const QString &LargePath()
{
    static const QString path = MakeCalendar(QStringLiteral("large.qvd"), Shape(true));
    return path;
}

const QString &SmallPath()
{
    static const QString path = MakeCalendar(QStringLiteral("small.qvd"), Shape(false));
    return path;
}

// The program as it stands after start-up: the open document and its main window.
class Program
{
  public:
    explicit Program(const QString &path)
    {
        UseOwnProfile();
        if (m_doc.OpenCalendarFile(path, QString(), nullptr, false) != S_OK)
            std::fprintf(stderr, "open failed\n");
        m_doc.RegisterAsApplicationDocument();
        m_frame = std::make_unique<CMainFrame>(m_doc);
        m_frame->Create();
        m_frame->Restore();
        if (CMainWnd *w = Window()) {
            w->resize(1280, 800);
            w->show();
        }
        QApplication::processEvents();
    }
    ~Program()
    {
        m_doc.SetTimerPort(nullptr);
        delete Window();
        m_frame.reset();
        m_doc.CloseCalendarFile();
    }
    CMainWnd *Window() const { return m_frame ? m_frame->GetMainWnd() : nullptr; }
    CMainBaseArea *Area() const { return Window() ? dynamic_cast<CMainBaseArea *>(&Window()->CentralArea()) : nullptr; }
    int ActiveItems() const
    {
        const CViewContainer *c = Area() ? Area()->ActiveContainer() : nullptr;
        return c ? c->GetItemCount() : -1;
    }
    // The whole window painted offscreen.
    void Paint() const
    {
        if (CMainWnd *w = Window()) {
            const QPixmap pixmap = w->grab();
            benchmark::DoNotOptimize(pixmap.cacheKey());
        }
    }
    void Show(const ViewStep &step) const
    {
        if (CMainBaseArea *area = Area())
            area->ShowView(step.kind, 5, false);
        QApplication::processEvents();
    }
    CCalendarDocument &Document() { return m_doc; }

  private:
    CCalendarDocument m_doc;
    std::unique_ptr<CMainFrame> m_frame;
};

void StartUp(const QString &path, const char *name)
{
    const auto t0 = std::chrono::steady_clock::now();
    {
        Program program(path);
        program.Paint();
        Times()[name].push_back(MsSince(t0));
    }
}

void BM_StartLarge(benchmark::State &state)
{
    LargePath();
    for (auto _ : state)
        StartUp(LargePath(), "start large");
}
BENCHMARK(BM_StartLarge)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_StartSmall(benchmark::State &state)
{
    SmallPath();
    for (auto _ : state)
        StartUp(SmallPath(), "start small");
}
BENCHMARK(BM_StartSmall)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ReadAllSummaries(benchmark::State &state)
{
    TimeEverySummary(state, LargePath());
}
BENCHMARK(BM_ReadAllSummaries)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The Event List's floor: every summary read, one entry each in a list, sorted as it shows.
void BM_ListFromSummaries(benchmark::State &state)
{
    CDataFile file;
    file.Open(LargePath(), true);
    file.Validate();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        CEventListWnd list;
        list.LoadDefaultLayout();
        list.SetRange(CDateTime::Null(), CDateTime::Null());
        file.EnumSummaries(CCalendarItem::KindEvent, [&list](const CItemSummary &summary) {
            if (!summary.HasFlag(CCalendarItem::FlagDeleted)) {
                CEventItem event = summary.ToEvent();
                list.AddSummaryEntry(event);
            }
            return S_OK;
        });
        list.SortDisplayItems();
        benchmark::DoNotOptimize(list.GetEntryCount());
        Times()["list floor"].push_back(MsSince(t0));
    }
}
BENCHMARK(BM_ListFromSummaries)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// Each switch, and a second paint of the view it shows (the paint floor).
void BM_SwitchViews(benchmark::State &state)
{
    Program program(LargePath());
    for (auto _ : state) {
        for (const ViewStep &step : kSteps) {
            const auto t0 = std::chrono::steady_clock::now();
            program.Show(step);
            program.Paint();
            Times()[std::string("switch ") + step.name].push_back(MsSince(t0));
            const auto t1 = std::chrono::steady_clock::now();
            program.Paint();
            Times()[std::string("paint ") + step.name].push_back(MsSince(t1));
        }
    }
}
BENCHMARK(BM_SwitchViews)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// In a fresh process: start on the file, visit every view, send the peak resident size (kB).
[[noreturn]] void MeasurePeakHere(const QByteArray &job)
{
    const QList<QByteArray> parts = job.split('\n');
    long peak = -1;
    if (parts.size() == 2) {
        {
            Program program(QString::fromLocal8Bit(parts[0]));
            program.Paint();
            for (const ViewStep &step : kSteps) {
                program.Show(step);
                program.Paint();
            }
            peak = StatusKilobytes("VmHWM:");
        }
        (void)!write(parts[1].toInt(), &peak, sizeof peak);
    }
    Folder().remove();
    _exit(0);
}

long PeakKilobytes(const QString &path)
{
    return RunPeakChild(kPeakVariable, path.toLocal8Bit(), "NONE");
}

void PrintRatios()
{
    const double summaries = Median("summaries");
    const double large = Median("start large"), small = Median("start small");
    std::printf("\nWall-time medians, Release build:\n");
    std::printf("start-up to the painted Month view: large %.1f ms; floor (small %.1f ms + all summaries "
                "%.1f ms) %.1f ms; ratio %.2fx (goal: within 2x)\n",
                large, small, summaries, small + summaries, large / (small + summaries));
    for (const ViewStep &step : kSteps) {
        const std::string name(step.name);
        const double sw = Median("switch " + name), paint = Median("paint " + name);
        const bool list = step.kind == ViewKind::EventList;
        const double floor = (list ? Median("list floor") : summaries) + paint;
        std::printf("switch to %-10s %7.1f ms; floor (%s %.1f ms + paint %.1f ms) %.1f ms; ratio %.2fx "
                    "(goal: within %s)\n",
                    step.name, sw, list ? "summaries, fill and sort" : "all summaries",
                    list ? Median("list floor") : summaries, paint, floor, sw / floor, list ? "1.5x" : "2x");
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new CMenuLookStyle);
    if (const char *job = getenv(kPeakVariable)) {
        UseOwnProfile();
        MeasurePeakHere(job);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios();
    if (qEnvironmentVariableIsEmpty("TESSIVO_NO_PEAK")) {
        const long large = PeakKilobytes(LargePath()), small = PeakKilobytes(SmallPath());
        std::printf("peak memory after visiting every view: large %.1f MB; floor (small) %.1f MB; ratio %.2fx "
                    "(goal: under 2x)\n",
                    double(large) / 1024.0, double(small) / 1024.0, double(large) / double(small));
    }
    benchmark::Shutdown();
    return 0;
}
