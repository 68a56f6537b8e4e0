// libFuzzer target for the iCalendar import: each input is imported as an .ics file into a
// temporary data file, then what was imported is exported again. Neither may crash or hang; the
// import must end with success or one of its own error codes.
#include "core/storage/DataFile.h"
#include "core/system/ResultCode.h"
#include "exchange/ical/IcalExport.h"
#include "exchange/ical/IcalImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
struct Fixture
{
    Fixture()
    {
        static int argc = 1;
        static char name[] = "ics_fuzz";
        static char *argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        qputenv("TZ", "Europe/Berlin");
    }
    QCoreApplication *app;
    QTemporaryDir dir;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Fixture fixture;
    const QString ics = fixture.dir.filePath(QStringLiteral("input.ics"));
    const QString out = fixture.dir.filePath(QStringLiteral("output.ics"));
    const QString path = fixture.dir.filePath(QStringLiteral("calendar.qvd"));
    {
        QFile f(ics);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qsizetype(size));
    }
    QFile::remove(path);
    CDataFile file;
    if (file.Create(path, QStringLiteral("Fuzz"), QString()) != S_OK || file.Open(path, false) != S_OK ||
        file.Validate() != S_OK)
        std::abort();
    CIcalImportRequest request;
    request.path = ics;
    request.dataFile = &file;
    request.duplicatesMode = int(size % 3);
    request.settings = IcalSettings();
    CIcalImportResult result;
    const HRESULT hr = ImportIcalFile(request, &result);
    if (hr != S_OK && hr != QV_E_ICAL_FORMAT && hr != QV_E_ICAL_FORMAT2) {
        std::fprintf(stderr, "ics import gave 0x%08x\n", unsigned(hr));
        std::abort();
    }
    CIcalExportRequest exportRequest;
    exportRequest.path = out;
    exportRequest.dataFile = &file;
    exportRequest.settings = IcalSettings();
    if (ExportIcalFile(exportRequest) != S_OK)
        std::abort();
    file.Close();
    return 0;
}
