// Timings the benchmarks gather by name and report as medians beside their floors.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Milliseconds by name, for the ratios printed at the end.
inline std::map<std::string, std::vector<double>> &Times()
{
    static std::map<std::string, std::vector<double>> times;
    return times;
}

inline double Median(const std::string &name)
{
    return Median(Times()[name]);
}
