// A window of another program: xmessage, of the X utilities the desktop tests need anyway.
#include "common/desktop/OtherProgram.h"

#include "common/desktop/DesktopPerson.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

namespace {
int g_started = 0;
}

OtherProgram::OtherProgram()
{
    // A title of its own, so that the window found is this one.
    const QString title = QStringLiteral("Another program %1-%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(++g_started);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("xmessage"),
                    {QStringLiteral("-title"), title, QStringLiteral("-geometry"), QStringLiteral("+40+40"),
                     QStringLiteral("A program other than the calendar")});
    if (!m_process.waitForStarted(DesktopPerson::kLongWaitMs))
        return;
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                             QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title});
    if (!search.waitForFinished(DesktopPerson::kLongWaitMs) || search.exitCode() != 0)
        return;
    m_window = QString::fromLocal8Bit(search.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

OtherProgram::~OtherProgram()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

bool OtherProgram::Activate()
{
    if (!IsUp())
        return false;
    DesktopPerson::Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
    // The program hears of it from the X server, late on a loaded machine.
    QElapsedTimer waited;
    waited.start();
    while (QGuiApplication::applicationState() == Qt::ApplicationActive &&
           waited.elapsed() < DesktopPerson::kLongWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    DesktopPerson::Settle(10);
    return QGuiApplication::applicationState() != Qt::ApplicationActive;
}
