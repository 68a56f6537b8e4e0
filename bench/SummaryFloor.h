// What the large-calendar benchmarks measure against: every summary of a file read once.
#pragma once

#include "BenchFigures.h"
#include "core/items/ItemSummary.h"
#include "core/storage/DataFile.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>

inline double MsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Every event's and task's summary of the open file read once.
inline void ReadEverySummary(CDataFile &file)
{
    std::size_t n = 0;
    for (int kind : {1, 2})
        file.EnumSummaries(kind, [&n](const CItemSummary &) {
            ++n;
            return S_OK;
        });
    benchmark::DoNotOptimize(n);
}

// Each repetition reads every summary of the file and keeps its time under "summaries".
inline void TimeEverySummary(benchmark::State &state, const QString &path)
{
    CDataFile file;
    file.Open(path, true);
    file.Validate();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ReadEverySummary(file);
        Times()["summaries"].push_back(MsSince(t0));
    }
}
