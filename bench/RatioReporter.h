#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console report, keeping each benchmark's time per iteration (in seconds, by its name
// with the capture's, e.g. "BM_Tecla/nome") for the figures printed after the runs.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                seconds[r.run_name.function_name] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
    std::map<std::string, double> seconds;

    // The same times in another unit: 1000 for milliseconds, 1e6 for microseconds.
    std::map<std::string, double> in(double perSecond) const
    {
        std::map<std::string, double> m;
        for (const auto &[name, s] : seconds)
            m[name] = s * perSecond;
        return m;
    }
};
