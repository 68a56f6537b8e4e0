// The iCalendar import of files of many time zones: each zone is within its own limits, the
// file is not. Two files of about 1 MB each:
// - "distinct": some 400 VTIMEZONEs just under the limits of one zone (observances from year 1,
//   every one of them worked out by libical at its first use), each used by one event;
// - "repeated": about 1,000 calendars, each the same invitation with the same zone, as a file of
//   collected invitations gives them.
// Each import is timed against its floor, libical parsing the same file alone (medians of the
// rounds with their range), and its peak memory is measured in a fresh process of this program.
// Goal: each import under 5 s and 200 MB.
#include "BenchDataFile.h"
#include "PeakChild.h"
#include "RoundFigures.h"
#include "core/storage/DataFile.h"
#include "exchange/ical/IcalImport.h"
#include "exchange/ical/IcalLimits.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libical/ical.h>
#include <unistd.h>

namespace {
constexpr qsizetype kFileBytes = 1024 * 1024;

// A zone of `observances` yearly rules from year 1: some 2,040 changes of offset each.
QByteArray HeavyZone(int index, int observances)
{
    QByteArray z = "BEGIN:VTIMEZONE\r\nTZID:Heavy-" + QByteArray::number(index) + "\r\n";
    for (int i = 0; i < observances; ++i) {
        const char *kind = i % 2 ? "DAYLIGHT" : "STANDARD";
        z += QByteArray("BEGIN:") + kind + "\r\nDTSTART:0001" + QByteArray::number(10 + i % 3) +
             "01T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=" + QByteArray::number(1 + i % 12) +
             ";BYDAY=" + QByteArray::number(1 + i % 4) + "SU\r\nTZOFFSETFROM:+0" + QByteArray::number(i % 9) +
             "00\r\nTZOFFSETTO:+0" + QByteArray::number((i + 1) % 9) + "00\r\nEND:" + kind + "\r\n";
    }
    return z + "END:VTIMEZONE\r\n";
}

QByteArray DistinctZonesFile()
{
    // Just under the limits of one zone: each observance counts some 2,040 changes to 2040.
    const int observances = int(IcalLimits::kMaxZoneChanges / 2100);
    QByteArray zones, events;
    for (int i = 0; zones.size() + events.size() < kFileBytes; ++i) {
        zones += HeavyZone(i, observances);
        events += "BEGIN:VEVENT\r\nUID:heavy-" + QByteArray::number(i) + "\r\nSUMMARY:Call " +
                  QByteArray::number(i) + "\r\nDTSTART;TZID=Heavy-" + QByteArray::number(i) +
                  ":20240115T090000\r\nDURATION:PT1H\r\nEND:VEVENT\r\n";
    }
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//Zones//EN\r\n" + zones + events +
           "END:VCALENDAR\r\n";
}

QByteArray RepeatedZoneFile()
{
    const QByteArray zone = "BEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\n"
                            "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\n"
                            "TZOFFSETTO:+0100\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
                            "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\n"
                            "TZOFFSETTO:+0200\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n"
                            "END:VTIMEZONE\r\n";
    QByteArray text;
    for (int i = 0; text.size() < kFileBytes; ++i)
        text += "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:REQUEST\r\nPRODID:-//Bench//Invite//EN\r\n" + zone +
                "BEGIN:VEVENT\r\nUID:invite-" + QByteArray::number(i) + "\r\nSUMMARY:Invitation " +
                QByteArray::number(i) + "\r\nDTSTART;TZID=W. Europe Standard Time:2024" +
                QByteArray::number(1001 + i % 28) + "T090000\r\nDTEND;TZID=W. Europe Standard Time:2024" +
                QByteArray::number(1001 + i % 28) + "T100000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    return text;
}

HRESULT Import(const QString &icsPath, const QString &dataPath, CIcalImportResult &result)
{
    CDataFile file;
    HRESULT hr = NewBenchDataFile(file, dataPath);
    if (hr != S_OK)
        return hr;
    CIcalImportRequest request;
    request.path = icsPath;
    request.dataFile = &file;
    request.settings = IcalSettings();
    return ImportIcalFile(request, &result);
}

constexpr const char *kPeakVariable = "TESSIVO_ICAL_ZONES_PEAK";

// In the fresh process: resets the peak mark, imports, and sends what the peak grew by (kB).
[[noreturn]] void MeasurePeakHere(const QByteArray &job)
{
    const QList<QByteArray> parts = job.split('\n');
    long grown = -1;
    if (parts.size() == 3) {
        icalerror_set_errors_are_fatal(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly) && clear.write("5") == 1) {
            clear.close();
            const long before = StatusKilobytes("VmRSS:");
            CIcalImportResult result;
            Import(QString::fromLocal8Bit(parts[0]), QString::fromLocal8Bit(parts[1]), result);
            grown = StatusKilobytes("VmHWM:") - before;
        }
        (void)!write(parts[2].toInt(), &grown, sizeof grown);
    }
    _exit(0);
}

void BM_IcalManyZones(benchmark::State &state)
{
    if (const char *job = getenv(kPeakVariable))
        MeasurePeakHere(job);
    qputenv("TZ", "Europe/Berlin");
    icalerror_set_errors_are_fatal(0);
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        QByteArray text;
    } files[] = {{"distinct", DistinctZonesFile()}, {"repeated", RepeatedZoneFile()}};
    RoundTimes times;
    const int rounds = BenchRounds(5);
    for (auto _ : state) {
        for (const auto &f : files) {
            const QString path = dir.filePath(QString::fromLatin1(f.name) + QStringLiteral(".ics"));
            {
                QFile out(path);
                out.open(QIODevice::WriteOnly);
                out.write(f.text);
            }
            CIcalImportResult result;
            HRESULT hr = S_OK;
            for (int round = 0; round < rounds; ++round) {
                TimeRound(times, std::string(f.name) + " parse", [&] {
                    QFile in(path);
                    in.open(QIODevice::ReadOnly);
                    const QByteArray data = in.readAll();
                    icalcomponent *cal = icalparser_parse_string(data.constData());
                    benchmark::DoNotOptimize(cal);
                    icalcomponent_free(cal);
                });
                TimeRound(times, std::string(f.name) + " import", [&] {
                    result = CIcalImportResult();
                    hr = Import(path, dir.filePath(QStringLiteral("import.qvd")), result);
                });
            }
            const long peak = RunPeakChild(kPeakVariable,
                                           path.toLocal8Bit() + '\n' +
                                               dir.filePath(QStringLiteral("memory.qvd")).toLocal8Bit(),
                                           "BM_IcalManyZones");
            std::printf("%s: file %.2f MB, result 0x%08x, %d events, %d calendars, %d zones set aside, %d "
                        "items imported with changes\n",
                        f.name, double(f.text.size()) / 1e6, unsigned(hr), result.eventsImported,
                        result.calendarsRead, result.zonesSetAside, result.importedWithChanges);
            const std::string label = std::string(f.name) + " import";
            PrintPair(times, label.c_str(), label, {std::string(f.name) + " parse"}, "libical parsing the file",
                      "5 s in all");
            std::printf("%s import peak memory (a fresh process, from a reset peak mark) %.1f MB (goal: under "
                        "200 MB)\n",
                        f.name, double(peak) / 1024.0);
            state.counters[std::string(f.name) + "_import_s"] = times.Of(label).median / 1000.0;
            state.counters[std::string(f.name) + "_peak_mb"] = double(peak) / 1024.0;
        }
    }
}
BENCHMARK(BM_IcalManyZones)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
