#pragma once
// Console reporter that also keeps the bytes per second of every run, so a benchmark program can
// print the time ratio of its code to the peer measured in the same run (ours / peer per byte:
// lower is better, 1 is a par).

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class ThroughputReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) bytesPerSecond_[run.benchmark_name()] = it->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Time per byte of `ours` over that of `peer`; nothing when either did not run.
  std::optional<double> TimeRatio(const std::string& ours, const std::string& peer) const {
    const auto a = bytesPerSecond_.find(ours);
    const auto b = bytesPerSecond_.find(peer);
    if (a == bytesPerSecond_.end() || b == bytesPerSecond_.end() || a->second <= 0) return std::nullopt;
    return b->second / a->second;
  }

 private:
  std::map<std::string, double> bytesPerSecond_;
};

}  // namespace bench
