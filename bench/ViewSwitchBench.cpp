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
// Each figure and its floor are timed in turn, round by round, and printed as medians with their
// ranges and the ratio of each round, in wall and in processor time.
#include "PeakChild.h"
#include "RoundFigures.h"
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

RoundTimes &Rounds()
{
    static RoundTimes times;
    return times;
}

void StartUp(const QString &path)
{
    Program program(path);
    program.Paint();
}

// Round by round: the start on the large file, then its floor, the start on the small one and
// every summary of the large one read.
void BM_StartUp(benchmark::State &state)
{
    LargePath();
    SmallPath();
    CDataFile file;
    file.Open(LargePath(), true);
    file.Validate();
    // What a first start pays once (fonts, styles) is paid outside the rounds, and the large file
    // is opened as it is after its first open with this program.
    StartUp(SmallPath());
    StartUp(LargePath());
    for (auto _ : state) {
        for (int round = 0; round < BenchRounds(); ++round) {
            TimeRound(Rounds(), "start large", [] { StartUp(LargePath()); });
            TimeRound(Rounds(), "start small", [] { StartUp(SmallPath()); });
            TimeRound(Rounds(), "start summaries", [&file] { ReadEverySummary(file); });
        }
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(1);

// The Event List's floor: every summary read, one entry each in a list, sorted as it shows.
void ListFromSummaries(CDataFile &file)
{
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
}

// Round by round, for each view in turn: its floor's reading (every summary, or the list's fill
// and sort), then the switch to it (the view shown and the window painted), then a second paint
// of the window (the floor's paint).
void BM_SwitchViews(benchmark::State &state)
{
    Program program(LargePath());
    CDataFile file;
    file.Open(LargePath(), true);
    file.Validate();
    for (auto _ : state) {
        for (int round = 0; round < BenchRounds(); ++round) {
            for (const ViewStep &step : kSteps) {
                const std::string name(step.name);
                if (step.kind == ViewKind::EventList)
                    TimeRound(Rounds(), "list floor", [&file] { ListFromSummaries(file); });
                else
                    TimeRound(Rounds(), "summaries " + name, [&file] { ReadEverySummary(file); });
                TimeRound(Rounds(), "switch " + name, [&] {
                    program.Show(step);
                    program.Paint();
                });
                TimeRound(Rounds(), "paint " + name, [&] { program.Paint(); });
            }
        }
    }
}
BENCHMARK(BM_SwitchViews)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    RoundTimes &t = Rounds();
    for (const char *suffix : {"", " cpu"}) {
        std::printf("\n%s, medians of %zu rounds with their ranges, Release build:\n",
                    *suffix ? "Processor time" : "Wall time", t.Series("start large").size());
        PrintPair(t, "start-up to the painted Month view", "start large", {"start small", "start summaries"},
                  "small start + all summaries", "1.2x", suffix);
        for (const ViewStep &step : kSteps) {
            const std::string name(step.name);
            const bool list = step.kind == ViewKind::EventList;
            const std::string label = "switch to " + name;
            PrintPair(t, label.c_str(), "switch " + name,
                      {list ? "list floor" : "summaries " + name, "paint " + name},
                      list ? "summaries, fill and sort + paint" : "all summaries + paint", "1.2x", suffix);
        }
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
        // Fresh processes in turn, the large file and the small one.
        RoundTimes peaks;
        for (int round = 0; round < 5; ++round) {
            peaks.Add("large", double(PeakKilobytes(LargePath())) / 1024.0);
            peaks.Add("small", double(PeakKilobytes(SmallPath())) / 1024.0);
        }
        const std::vector<double> &large = peaks.Series("large"), &small = peaks.Series("small");
        std::printf("\npeak memory after visiting every view, 5 rounds: large %s; floor (small) %s; ratio %s "
                    "(goal: within 1.3x)\n",
                    SpreadText(SpreadOf(large), "MB").c_str(), SpreadText(SpreadOf(small), "MB").c_str(),
                    RatioText(SpreadOf(RoundTimes::Ratios(large, small))).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
