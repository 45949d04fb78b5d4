#pragma once
// Runs a program's benchmarks with a console reporter that keeps the real time per iteration of
// the last run, in seconds, for programs that compare one tick against a time budget.

#include <benchmark/benchmark.h>

#include <vector>

namespace bench {

class TickTimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations > 0) secondsPerIteration = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double secondsPerIteration = 0;
};

// Initialises, runs and shuts the library down; the seconds per iteration of the last run.
inline double RunForTickTime(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TickTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.secondsPerIteration;
}

}  // namespace bench
