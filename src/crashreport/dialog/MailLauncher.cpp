// Mail through xdg-email: it exits with 0 once a composer has the message, and with an error
// when the desktop has no mail handler.
#include "crashreport/dialog/MailLauncher.h"

#include <QProcess>
#include <QStandardPaths>

bool CXdgMailLauncher::Send(const CrashMailMessage &message)
{
    if (message.address.isEmpty())
        return false;
    const QString program =
        m_program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-email")) : m_program;
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, CCrashMail::XdgEmailArguments(message));
    if (!process.waitForStarted())
        return false;
    // Some composers keep xdg-email waiting until they close; no window of ours is up by then.
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
