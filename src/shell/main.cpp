// The program's entry point.
#include "core/system/ConstStrings.h"
#include "core/system/Messages.h"
#include "crashreport/CrashSetup.h"
#include "crashreport/dialog/CrashDialogRun.h"
#include "crashreport/dialog/CrashMail.h"
#include "crashreport/dialog/MailLauncher.h"
#include "shell/app/CalendarApp.h"
#include "shell/app/MessageBoxPort.h"
#include "shell/tray/TrayArt.h"

#include <QApplication>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
// A build with the sanitizers looks for leaks at the end. On a desktop the session bus library
// and GLib keep state of their own for the life of the process: theirs, not ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libglib-2.0.so\n";
}
#endif

namespace {

// The crash dialog process: no tray, no single-instance lock, no data file, no crash handler
// of its own (a crash here must not start another dialog).
int RunCrashDialogProcess(const CommandLine &line)
{
    const CrashDialogRequest request = MakeCrashDialogRequest(line.crashReportPath, line.crashCode);
    QApplication::setWindowIcon(MakeProgramIcon());
    // Its windows name the product in their own captions ("Tessivo - Application Error"): a
    // display name would be added after each of them and name it twice.
    CMessageBoxPort messages;
    SetMessagePort(&messages);
    CXdgMailLauncher mail;
    const int rc = RunCrashDialog(request, mail);
    SetMessagePort(nullptr);
    return rc == 1 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = CommandLine::Parse(arguments);
    if (!HasDisplay()) {
        if (line.switchGiven == CommandLine::Switch::CrashReport) {
            const CrashDialogRequest request = MakeCrashDialogRequest(line.crashReportPath, line.crashCode);
            std::fprintf(
                stderr, "%s\n",
                qUtf8Printable(CCrashMail::FallbackMessage(request.reportPath, request.supportAddress)
                                   .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
            return 1;
        }
        std::fprintf(stderr,
                     "tessivo: no display to show windows on (DISPLAY and WAYLAND_DISPLAY are not set).\n");
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(GetConstString(ConstName::ProgramName));
    QApplication::setOrganizationName(GetConstString(ConstName::CompanyKey));
    QApplication::setDesktopFileName(QStringLiteral("tessivo"));
    if (line.switchGiven == CommandLine::Switch::CrashReport)
        return RunCrashDialogProcess(line);
    InstallProgramCrashReporter();
    int rc = 0;
    {
        CCalendarApp app;
        if (!app.InitInstance(QApplication::arguments().mid(1)))
            return app.ExitCode();
        rc = app.Run();
    }
    return rc;
}
