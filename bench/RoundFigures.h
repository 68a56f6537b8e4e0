// Figures measured in rounds: each round times a piece of work and its floor one after the
// other (A, B, A, B, ...), so that a machine busy with other work slows both sides alike. The
// report gives each side's median with its range, and the median and range of the ratios of
// the rounds.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

// Rounds a benchmark program runs: TESSIVO_BENCH_ROUNDS, or `fallback`; never fewer than 5.
inline int BenchRounds(int fallback = 7)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("TESSIVO_BENCH_ROUNDS", &ok);
    return std::max(5, ok ? asked : fallback);
}

// Whether a named timing runs: all of them, or with TESSIVO_BENCH_ONLY set (for a profiler) only
// those whose names hold its text.
inline bool BenchWanted(const std::string &name)
{
    static const QByteArray only = qgetenv("TESSIVO_BENCH_ONLY");
    return only.isEmpty() || name.find(only.constData()) != std::string::npos;
}

struct Spread
{
    double median = 0.0;
    double low = 0.0;
    double high = 0.0;
};

inline Spread SpreadOf(std::vector<double> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    s.low = values.front();
    s.high = values.back();
    return s;
}

// One series of timings in milliseconds per name, one value a round.
class RoundTimes
{
  public:
    void Add(const std::string &name, double ms) { m_series[name].push_back(ms); }
    const std::vector<double> &Series(const std::string &name) { return m_series[name]; }
    Spread Of(const std::string &name) { return SpreadOf(Series(name)); }
    // Round by round, the sum of the named series (a floor made of parts timed in the same round).
    std::vector<double> Sum(const std::vector<std::string> &names)
    {
        std::vector<double> total;
        for (const std::string &name : names) {
            const std::vector<double> &s = Series(name);
            if (total.empty())
                total.assign(s.size(), 0.0);
            for (std::size_t i = 0; i < s.size() && i < total.size(); ++i)
                total[i] += s[i];
            total.resize(std::min(total.size(), s.size()));
        }
        return total;
    }
    // Round by round, the work's time over its floor's.
    static std::vector<double> Ratios(const std::vector<double> &work, const std::vector<double> &floor)
    {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < work.size() && i < floor.size(); ++i)
            if (floor[i] > 0.0)
                ratios.push_back(work[i] / floor[i]);
        return ratios;
    }

  private:
    std::map<std::string, std::vector<double>> m_series;
};

// "12.3 ms (11.9-13.0)"
inline std::string SpreadText(const Spread &s, const char *unit = "ms")
{
    char text[96];
    std::snprintf(text, sizeof text, "%.1f %s (%.1f-%.1f)", s.median, unit, s.low, s.high);
    return text;
}

// "1.12x (1.05-1.20)"
inline std::string RatioText(const Spread &s)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2fx (%.2f-%.2f)", s.median, s.low, s.high);
    return text;
}

inline double WallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Processor time of every thread of the program, and of the calling thread alone.
inline double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Times `passes` runs of `work` under `name`, per pass, in wall and in this thread's processor
// time (`name` + " cpu"); nothing when the run leaves `name` out.
template <typename F> void TimePasses(RoundTimes &times, const std::string &name, int passes, F &&work)
{
    if (!BenchWanted(name))
        return;
    const double w0 = WallMs(), c0 = ThreadCpuMs();
    for (int i = 0; i < passes; ++i)
        work();
    const double c1 = ThreadCpuMs(), w1 = WallMs();
    times.Add(name, (w1 - w0) / passes);
    times.Add(name + " cpu", (c1 - c0) / passes);
}

// Times `work` once under `name` (wall clock) and `name` + " cpu" (the program's processor time);
// nothing when the run leaves `name` out.
template <typename F> void TimeRound(RoundTimes &times, const std::string &name, F &&work)
{
    if (!BenchWanted(name))
        return;
    const double w0 = WallMs(), c0 = ProcessCpuMs();
    work();
    const double c1 = ProcessCpuMs(), w1 = WallMs();
    times.Add(name, w1 - w0);
    times.Add(name + " cpu", c1 - c0);
}

// One line: the work, its floor and their ratio, each a median with its range.
inline void PrintPair(RoundTimes &times, const char *label, const std::string &work,
                      const std::vector<std::string> &floorParts, const char *floorText, const char *goal,
                      const char *suffix = "")
{
    std::vector<std::string> parts;
    for (const std::string &p : floorParts)
        parts.push_back(p + suffix);
    const std::vector<double> floor = times.Sum(parts);
    const std::vector<double> &mine = times.Series(work + suffix);
    std::printf("%s: %s; floor (%s) %s; ratio %s (goal: within %s)\n", label,
                SpreadText(SpreadOf(mine)).c_str(), floorText, SpreadText(SpreadOf(floor)).c_str(),
                RatioText(SpreadOf(RoundTimes::Ratios(mine, floor))).c_str(), goal);
}
