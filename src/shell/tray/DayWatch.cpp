// The day-change watch of the program.
#include "shell/tray/DayWatch.h"

#include "core/dates/DateRules.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
// A midnight timer may run a little early by the wall clock; the look then finds the old day and
// arms again for the rest. A small margin keeps that rare.
constexpr int kMidnightMarginMs = 200;
} // namespace

CDayWatch::CDayWatch(QObject *parent) : QObject(parent)
{
    m_midnight = new QTimer(this);
    m_midnight->setSingleShot(true);
    m_midnight->setTimerType(Qt::PreciseTimer);
    connect(m_midnight, &QTimer::timeout, this, &CDayWatch::Check);
    m_coarse = new QTimer(this);
    m_coarse->setInterval(kCoarseMs);
    connect(m_coarse, &QTimer::timeout, this, &CDayWatch::Check);
}

CDayWatch::~CDayWatch() = default;

void CDayWatch::Start()
{
    m_day = DateOnly(GetNow());
    m_started = true;
    m_coarse->start();
    ArmMidnight();
}

void CDayWatch::Stop()
{
    m_started = false;
    m_midnight->stop();
    m_coarse->stop();
}

void CDayWatch::Check()
{
    if (!m_started)
        return;
    const CDateTime day = DateOnly(GetNow());
    const bool changed = day != m_day;
    m_day = day;
    ArmMidnight();
    if (changed) {
        UpdateToday();
        emit DayChanged();
    }
}

int CDayWatch::MillisecondsToMidnight(const CDateTime &now)
{
    CDateTime next = DateOnly(now);
    AddDays(next, 1);
    const double ms = std::round((next - now).GetTotalSeconds() * 1000.0);
    return int(std::clamp(ms, 1.0, 24.0 * 3600 * 1000 + 3600 * 1000));
}

void CDayWatch::ArmMidnight()
{
    m_midnight->start(MillisecondsToMidnight(GetNow()) + kMidnightMarginMs);
}
