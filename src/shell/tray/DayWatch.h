// CDayWatch: tells the program when the date has changed. The program may sit in the tray for
// days, and the views, lists and the Date Navigator must move on to the new day at midnight, and
// after a sleep or a clock change that crossed one. A timer armed for the next local midnight
// (armed again after every look) catches the usual case; a coarse timer and the caller's own
// looks (the frame's timers, the clock-change notice) catch a late or skipped midnight.
#pragma once

#include "core/dates/DateTime.h"

#include <QObject>

class QTimer;

class CDayWatch : public QObject
{
    Q_OBJECT

  public:
    // How often the date is looked at besides the midnight timer. The midnight timer runs on a
    // clock that stands still while the machine sleeps; this catches what it misses.
    static constexpr int kCoarseMs = 60 * 1000;

    explicit CDayWatch(QObject *parent = nullptr);
    ~CDayWatch() override;

    // Takes today's date from the program's clock and arms both timers.
    void Start();
    void Stop();
    // Looks at the clock: emits DayChanged once when the date differs from the one last seen
    // (today's cached date is brought up to date first). Arms the midnight timer again.
    void Check();
    // The milliseconds from `now` to the next local midnight, never below 1.
    static int MillisecondsToMidnight(const CDateTime &now);

  signals:
    void DayChanged();

  private:
    void ArmMidnight();

    CDateTime m_day;
    bool m_started = false;
    QTimer *m_midnight = nullptr;
    QTimer *m_coarse = nullptr;
};
