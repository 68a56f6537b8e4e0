// RunCrashDialog: what the crash dialog process does with a report: read it, ask the person
// (CCrashDlg), and compose the mail, or name the report's file when no mail could be composed.
#pragma once

#include <QString>
#include <functional>

class CCrashDlg;
class IMailLauncher;

struct CrashDialogRequest
{
    QString productName;
    QString supportAddress;
    QString subject;
    QString reportPath;
};

// The largest report read into the dialog; the file itself keeps everything.
inline constexpr qint64 kMaxCrashReportBytes = 16 * 1024 * 1024;

// `exec` runs the dialog modally and returns its result (tests answer for the person). A
// report that cannot be read leads straight to the mail, as if "Send Report..." was chosen.
// Returns 1.
int RunCrashDialog(const CrashDialogRequest &request, IMailLauncher &mail,
                   const std::function<int(CCrashDlg &)> &exec = {});

// The request for a report path and the code on the crash switch (8 hex digits), with the
// program's own name, support address and version.
CrashDialogRequest MakeCrashDialogRequest(const QString &reportPath, const QString &code);
