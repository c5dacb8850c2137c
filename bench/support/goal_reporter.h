#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// The console output as usual, and each benchmark's times remembered (the
// median of its repetitions) so that every figure can be printed beside its
// bound from the same run: with its goal and whether it is met, or as given
// for scale only. Every bench prints its figures through these lines.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            Times& times = times_[Key(run)];
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times.median = true;
                times.real = {Seconds(run.GetAdjustedRealTime(), run)};
                times.cpu = {Seconds(run.GetAdjustedCPUTime(), run)};
                times.counters = run.counters;
            } else if (run.run_type == Run::RT_Iteration && !times.median) {
                times.real.push_back(Seconds(run.GetAdjustedRealTime(), run));
                times.cpu.push_back(Seconds(run.GetAdjustedCPUTime(), run));
                times.counters = run.counters;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Median seconds of the named benchmark ("BM_Name" or "BM_Name/args",
    // without the repetition and time suffixes), wall or CPU; -1 if not run.
    double Seconds(const std::string& name, bool cpu = false) const
    {
        const auto it = times_.find(name);
        if (it == times_.end())
            return -1.0;
        std::vector<double> values = cpu ? it->second.cpu : it->second.real;
        if (values.empty())
            return -1.0;
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    }

    // A counter of the named benchmark (its median when it repeated); -1 if not run.
    double Counter(const std::string& name, const std::string& counter) const
    {
        const auto it = times_.find(name);
        if (it == times_.end())
            return -1.0;
        const auto c = it->second.counters.find(counter);
        return c == it->second.counters.end() ? -1.0 : double(c->second.value);
    }

    // "what: 1.53x bound (goal: within 2x): met"; false when not met or not measured.
    bool Ratio(const std::string& what, const std::string& name, const std::string& boundWhat,
               const std::string& bound, double goal, bool cpu = false) const
    {
        const double a = Seconds(name, cpu), b = Seconds(bound, cpu);
        if (a < 0 || b <= 0)
            return NotMeasured(what);
        return Within(what, a / b, "x", boundWhat, goal);
    }

    // The same ratio, given for scale only.
    void ForScale(const std::string& what, const std::string& name, const std::string& boundWhat,
                  const std::string& bound, bool cpu = false) const
    {
        const double a = Seconds(name, cpu), b = Seconds(bound, cpu);
        ForScaleLine(what, a < 0 || b <= 0 ? "not measured in this run" : Figure(a / b, "x", boundWhat));
    }

    // A figure against a goal it must not exceed, in the figure's own unit.
    static bool Within(const std::string& what, double figure, const std::string& unit, const std::string& boundWhat,
                       double goal)
    {
        return Verdict(what, Figure(figure, unit, boundWhat), "within " + Number(goal) + unit, figure <= goal);
    }

    // The one line of a goal: "  what: figure (goal: goal): met" or "NOT MET".
    static bool Verdict(const std::string& what, const std::string& figure, const std::string& goal, bool met)
    {
        std::printf("  %s: %s (goal: %s): %s\n", what.c_str(), figure.c_str(), goal.c_str(), met ? "met" : "NOT MET");
        return met;
    }

    // The one line of a figure without a goal.
    static void ForScaleLine(const std::string& what, const std::string& figure)
    {
        std::printf("  %s: %s (for scale, no goal)\n", what.c_str(), figure.c_str());
    }

    static bool NotMeasured(const std::string& what)
    {
        std::printf("  %s: not measured in this run: NOT MET\n", what.c_str());
        return false;
    }

    // "1.53x bound", "12.40 ms"
    static std::string Figure(double figure, const std::string& unit, const std::string& boundWhat = "")
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", figure);
        return text + unit + (boundWhat.empty() ? "" : " " + boundWhat);
    }

private:
    struct Times {
        bool median = false;
        std::vector<double> real, cpu;
        benchmark::UserCounters counters;
    };

    static std::string Key(const Run& run)
    {
        const std::string& args = run.run_name.args;
        return run.run_name.function_name + (args.empty() ? "" : "/" + args);
    }

    static double Seconds(double adjusted, const Run& run)
    {
        return adjusted / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }

    static std::string Number(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }

    std::map<std::string, Times> times_;
};
