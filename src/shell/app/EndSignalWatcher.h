// CEndSignalWatcher: the signals that ask the program to end from outside (SIGTERM when the
// session ends or from kill, SIGHUP when the terminal it runs in closes, SIGINT from Ctrl+C there)
// come to the event loop as EndRequested, so that the program ends as Exit does instead of
// stopping wherever it stands. A signal the program was started ignoring stays ignored, and the
// handlers before it come back when it goes.
#pragma once

#include <QObject>
#include <array>
#include <csignal>

class QSocketNotifier;

class CEndSignalWatcher : public QObject
{
    Q_OBJECT

  public:
    explicit CEndSignalWatcher(QObject *parent = nullptr);
    ~CEndSignalWatcher() override;

    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

  signals:
    void EndRequested();

  private:
    void OnSignalled();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    std::array<struct sigaction, kSignals.size()> m_previous{};
    bool m_installed = false;
};
