// The crash reporter's set-up from the program's names and folders.
#include "crashreport/CrashSetup.h"

#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"

#include <QDir>
#include <QStandardPaths>

// Turns every name and folder into std::string ahead of time, so the crash handler needs no Qt
// when it runs.
CrashReporterSetup MakeProgramCrashSetup()
{
    CrashReporterSetup setup;
    const QString product = GetConstString(ConstName::ProgramName);
    setup.productName = product.toStdString();
    setup.supportAddress = GetConstString(ConstName::SupportAddress).toStdString();
    // The program name, a space and the version text.
    setup.productVersion =
        (product + QLatin1Char(' ') + GetConstString(ConstName::VersionText)).toStdString();
    // cleanPath removes redundant separators and "." parts from the folder path.
    setup.reportFolder =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).toStdString();
    setup.fallbackFolder = QDir::cleanPath(QDir::homePath()).toStdString();
    setup.settingsFile = CProfile::Instance().FileName().toStdString();
    return setup;
}

bool InstallProgramCrashReporter()
{
    return CCrashReporter::Install(MakeProgramCrashSetup());
}
