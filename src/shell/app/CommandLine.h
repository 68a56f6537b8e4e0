// What the command line asks for: one of the switches "quit", "uninstall" and "nohide" (after
// "-", "--" or "/", any case, as the only argument), a data file to open, or the crash dialog
// ("crash-report" followed by the report's path and the crash code).
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine
{
    enum class Switch
    {
        None,
        Quit,
        Uninstall,
        NoHide,
        CrashReport,
    };
    Switch switchGiven = Switch::None;
    // The data file a desktop or a second copy hands over; empty for none.
    QString openPath;
    // Texts that were neither a switch nor taken as the file (reported, not acted on).
    QStringList ignored;
    // With the crash-report switch: the report to show and the crash code (hexadecimal).
    QString crashReportPath;
    QString crashCode;

    // The arguments after the program name.
    static CommandLine Parse(const QStringList &arguments);
};
