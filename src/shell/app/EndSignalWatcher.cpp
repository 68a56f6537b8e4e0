// The end-of-program signals, brought to the event loop through a pipe.
#include "shell/app/EndSignalWatcher.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The pipe's write end for the handler, which may only make async-signal-safe calls.
volatile sig_atomic_t g_writeEnd = -1;

void OnEndSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    if (g_writeEnd >= 0)
        (void)::write(g_writeEnd, &byte, 1);
    errno = saved;
}
} // namespace

CEndSignalWatcher::CEndSignalWatcher(QObject *parent) : QObject(parent)
{
    if (g_writeEnd >= 0 || ::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // one watcher at a time; without a pipe the signals keep their default
    g_writeEnd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CEndSignalWatcher::OnSignalled);
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], nullptr, &m_previous[i]);
        // A signal its starter had it ignore (a background start ignores Ctrl+C, nohup the
        // terminal's hang-up) stays ignored.
        if (m_previous[i].sa_handler != SIG_IGN)
            ::sigaction(kSignals[i], &action, nullptr);
    }
    m_installed = true;
}

CEndSignalWatcher::~CEndSignalWatcher()
{
    if (!m_installed)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &m_previous[i], nullptr);
    g_writeEnd = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void CEndSignalWatcher::OnSignalled()
{
    char bytes[16];
    while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    emit EndRequested();
}
