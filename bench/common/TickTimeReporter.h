#pragma once
// Runs a program's benchmarks with a console reporter that keeps the real time per iteration of
// the last benchmark, in seconds, for programs that compare one tick against a time budget.
// Under --benchmark_repetitions the figure is the mean of that benchmark's runs: the aggregates
// the library adds (mean, median, stddev, cv) are rows of their own, not runs, and are skipped.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

namespace bench {

// The mean of a value over the runs of the last benchmark reported, aggregates left out. Under
// --benchmark_report_aggregates_only the runs are not reported: then the library's own "mean"
// aggregate of them stands in.
class RunMean {
public:
    void Add(const benchmark::BenchmarkReporter::Run& run, double value) {
        // The runs and the aggregates of one benchmark share this name.
        if (run.run_name.str() != name_) {
            name_ = run.run_name.str();
            sum_ = 0;
            count_ = 0;
            aggregateMean_.reset();
        }
        if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate) {
            if (run.aggregate_name == "mean") aggregateMean_ = value;
            return;
        }
        if (run.iterations <= 0) return;
        sum_ += value;
        ++count_;
    }
    [[nodiscard]] double Mean() const { return count_ > 0 ? sum_ / count_ : aggregateMean_.value_or(0); }

private:
    std::string name_;
    double sum_ = 0;
    int count_ = 0;
    std::optional<double> aggregateMean_;
};

class TickTimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            mean_.Add(run, run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
        }
        secondsPerIteration = mean_.Mean();
        ConsoleReporter::ReportRuns(runs);
    }
    double secondsPerIteration = 0;

private:
    RunMean mean_;
};

// Initialises, runs and shuts the library down; the seconds per iteration of the last benchmark.
inline double RunForTickTime(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TickTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.secondsPerIteration;
}

}  // namespace bench
