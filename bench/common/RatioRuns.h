#pragma once
// Which reported runs a program's same-run ratios read. Under --benchmark_repetitions the
// library reports every repetition and then the aggregates under the same benchmark: the last
// repetition is one sample and the mean or stddev no time, so the median stands for the
// benchmark and the rest are skipped. Without repetitions the single run stands.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace bench {

// The name the run's figure stands under (the benchmark's own name), or nothing when the run is
// no figure of its own.
inline std::optional<std::string> RatioName(const benchmark::BenchmarkReporter::Run& run) {
    using Run = benchmark::BenchmarkReporter::Run;
    if (run.error_occurred) return std::nullopt;
    if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name != "median") return std::nullopt;
        return run.run_name.str();
    }
    if (run.repetitions > 1 || run.iterations <= 0) return std::nullopt;
    return run.run_name.str();
}

}  // namespace bench
