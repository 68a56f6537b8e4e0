// The crash dialog of the real program, started as the crash handler starts it, on the desktop:
// the caption the window manager shows names the product once, as "Tessivo - Application
// Error", not with the product's name added again after it.
#include "common/desktop/DesktopPerson.h"
#include "core/system/ConstStrings.h"

#include "TestPaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What xdotool says, its output trimmed; empty when it fails.
QString Xdotool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(20000) || xdotool.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
}

TEST(CrashCaptionDesktopTest, TheCrashDialogNamesTheProductOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString report = dir.filePath(QStringLiteral("zs_bug_report-1.txt"));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Exception code: 0000000B SIGSEGV\r\nBugReport generated!\r\n");
    file.close();

    QProcess dialog;
    dialog.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dialog.start(QStringLiteral(TESSIVO_PROGRAM),
                 {QStringLiteral("--crash-report"), report, QStringLiteral("0000000B")});
    ASSERT_TRUE(dialog.waitForStarted(20000));
    // Its window, once the window manager shows it.
    QString shown;
    QElapsedTimer waited;
    waited.start();
    while (shown.isEmpty() && dialog.state() == QProcess::Running &&
           waited.elapsed() < DesktopPerson::kLongWaitMs) {
        const QString windows = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(dialog.processId())});
        for (const QString &id : windows.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (const QString name = Xdotool({QStringLiteral("getwindowname"), id});
                name.contains(QStringLiteral("Application Error")))
                shown = name;
        if (shown.isEmpty())
            dialog.waitForFinished(100);
    }
    dialog.kill();
    dialog.waitForFinished(20000);
    EXPECT_EQ(shown, GetConstString(ConstName::ProgramName) + QStringLiteral(" - Application Error"));
}

} // namespace
