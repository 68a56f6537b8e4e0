// The iCalendar import of a generated file of 10,000 events through the program's File, Import and
// Export command on its shown main window (the wizard's choices made, the import with its progress
// window, the results box answered, the item types stored, the reminders rescanned and the views
// refreshed), against the import engine alone storing the same file into a data file. Both sides
// start from a new, empty data file; their rounds alternate. TESSIVO_IMPORT_EVENTS and
// TESSIVO_IMPORT_ROUNDS set other counts.
#include "BenchFigures.h"
#include "IcsGenerator.h"
#include "SummaryFloor.h"
#include "core/document/CalendarDocument.h"
#include "core/document/MessagePort.h"
#include "core/storage/DataFile.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "exchange/ical/IcalImport.h"
#include "exchange/wizard/IEFileTypes.h"
#include "exchange/wizard/IESheet.h"
#include "shell/mainwnd/ImportExportCommand.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/tray/MainFrame.h"
#include "toolkit/menus/MenuLookStyle.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kIcalendarType = 5; // "iCalendar File" in the wizard's list

int EnvInt(const char *name, int fallback)
{
    const int n = qEnvironmentVariableIntValue(name);
    return n > 0 ? n : fallback;
}

// Every box answered at once, as a person pressing No would.
class AnsweringPort : public IMessagePort
{
  public:
    int ShowMessageBox(const MessageBoxRequest &request) override
    {
        last = request.text;
        return MessageResult::No;
    }
    void Beep() override {}
    QString last;
};

QString NewDataFile(const QString &path)
{
    QFile::remove(path);
    if (CCalendarDocument::CreateFreshDataFile(path, QStringLiteral("Bench"), QString()) != S_OK)
        std::fprintf(stderr, "%s could not be made\n", qPrintable(path));
    return path;
}

// The engine alone: the file imported into a data file opened for it.
double ImportAlone(const QString &ics, const QString &dataPath, CIcalImportResult &result)
{
    CDataFile file;
    if (file.Open(NewDataFile(dataPath), false) != S_OK || file.Validate() != S_OK)
        std::fprintf(stderr, "open failed\n");
    CIcalImportRequest request;
    request.path = ics;
    request.dataFile = &file;
    request.duplicatesMode = CIcalImportRequest::AllowDuplicates;
    const auto t0 = std::chrono::steady_clock::now();
    const HRESULT hr = ImportIcalFile(request, &result);
    const double ms = MsSince(t0);
    if (hr != S_OK && hr != QV_E_ICAL_FORMAT && hr != QV_E_ICAL_FORMAT2)
        std::fprintf(stderr, "engine import: 0x%08x\n", unsigned(hr));
    file.Close();
    return ms;
}

// The command on the program's main window, from the wizard's Finish to the refreshed views.
double ImportThroughCommand(const QString &ics, const QString &dataPath, AnsweringPort &port, int &stored)
{
    CCalendarDocument doc;
    if (doc.OpenCalendarFile(NewDataFile(dataPath), QString(), nullptr, false) != S_OK)
        std::fprintf(stderr, "open failed\n");
    doc.RegisterAsApplicationDocument();
    // As a minute after start-up: the reminder queue has been built once.
    doc.RescanReminders();
    auto frame = std::make_unique<CMainFrame>(doc);
    frame->Create();
    frame->Restore();
    CMainWnd *window = frame->GetMainWnd();
    window->resize(1280, 800);
    window->show();
    QApplication::processEvents();
    CImportExportCommand::SetAsksProvider([&ics](CCalendarDocument &, QWidget *) {
        CImportExportCommand::Asks asks;
        asks.runSheet = [&ics](CIESheet &sheet) {
            IEChoices &c = sheet.Choices();
            c.importing = true;
            c.typeIndex = kIcalendarType;
            c.importPath = ics;
            c.duplicates = CIcalImportRequest::AllowDuplicates;
            return int(QDialog::Accepted);
        };
        return asks;
    });
    const auto t0 = std::chrono::steady_clock::now();
    window->RunCommand(ShellCmd::ImportExport);
    QApplication::processEvents(); // the refreshed window painted
    const double ms = MsSince(t0);
    CImportExportCommand::SetAsksProvider({});
    doc.GetDataFile().CountItems(1, stored);
    doc.SetTimerPort(nullptr);
    delete window;
    frame.reset();
    doc.CloseCalendarFile();
    (void)port;
    return ms;
}

void Report(const char *name, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::printf("%-34s median %8.1f ms  (range %.1f - %.1f, %zu rounds)\n", name, Median(v), v.front(),
                v.back(), v.size());
}

void BM_ImportCommandAgainstEngine(benchmark::State &state)
{
    QTemporaryDir folder;
    AnsweringPort port;
    SetMessagePort(&port);
    const int events = EnvInt("TESSIVO_IMPORT_EVENTS", 10000);
    const int rounds = EnvInt("TESSIVO_IMPORT_ROUNDS", 7);
    const QString ics = folder.filePath(QStringLiteral("calendar.ics"));
    {
        QFile out(ics);
        out.open(QIODevice::WriteOnly);
        out.write(GenerateIcs(events));
    }
    const QString alonePath = folder.filePath(QStringLiteral("alone.qv0"));
    const QString commandPath = folder.filePath(QStringLiteral("command.qv0"));
    for (auto _ : state) {
        std::vector<double> alone, command;
        CIcalImportResult result;
        int stored = 0;
        for (int round = 0; round < rounds; ++round) {
            // The sides take turns at going first, so neither always meets a warmer cache.
            if (round % 2 == 0) {
                alone.push_back(ImportAlone(ics, alonePath, result));
                command.push_back(ImportThroughCommand(ics, commandPath, port, stored));
            } else {
                command.push_back(ImportThroughCommand(ics, commandPath, port, stored));
                alone.push_back(ImportAlone(ics, alonePath, result));
            }
        }
        std::printf("\n%d events in the file; the engine stored %d events and %d changed occurrences (%d not "
                    "imported); the command's data file holds %d events\n",
                    events, result.eventsImported, result.exceptionsImported, result.notImported, stored);
        std::printf("results box: %s\n",
                    qPrintable(QString(port.last).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        Report("import engine alone (floor)", alone);
        Report("import through the command", command);
        const double ratio = Median(command) / Median(alone);
        std::printf("ratio of the medians %.2fx (goal: within 1.5x)\n", ratio);
        state.counters["ratio"] = ratio;
    }
    SetMessagePort(nullptr);
}
BENCHMARK(BM_ImportCommandAgainstEngine)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Europe/Berlin");
    QApplication app(argc, argv);
    QApplication::setStyle(new CMenuLookStyle);
    QTemporaryDir profile;
    CProfile::UseIniFile(profile.filePath(QStringLiteral("profile.ini")));
    // The Month view with the side pane (Date Navigator and TaskPad) beside it.
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("SView"), 4);
    for (const char *section : {"Day", "MDay", "Week", "Month"})
        WriteProfileInt(QString::fromLatin1(section), QStringLiteral("SSP"), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
