// Config loading speed: the start-up load of every table of the demo content against reading the
// same bytes from the asset store (the time ratio is printed after the run), and the table text
// reader on a generated 10 MB table against a plain getline-and-split peer in the same run. The
// reader should take at most twice the peer's time per byte.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ThroughputReporter.h"
#include "config/AssetStoreConfigSource.h"
#include "config/ConfigManager.h"
#include "config/core/CsvParser.h"
#include "config/tables/ConfigRegistry.h"
#include "config/tables/ConfigTables.h"
#include "common/TreePaths.h"

namespace {

namespace fs = std::filesystem;

// A table text of about `bytes` bytes: 24 cells a row, numbers, names and lists, a quoted cell
// now and then, as the real tables look.
const std::string& GeneratedTable() {
  static const std::string text = [] {
    const size_t bytes = 10u << 20;
    std::string out;
    out.reserve(bytes + 512);
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int row = 0; out.size() < bytes; ++row) {
      out += "Row_" + std::to_string(row);
      for (int c = 1; c < 24; ++c) {
        out += '$';
        switch (c % 6) {
          case 0: out += std::to_string(next() % 100000); break;
          case 1: out += "Assets.Resources.Prefab.Battle.Item" + std::to_string(next() % 50); break;
          case 2:  // piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on string + string
            out += std::to_string(next() % 10);
            out += ';';
            out += std::to_string(next() % 1000);
            out += ';';
            out += std::to_string(next() % 7);
            break;
          case 3: break;  // empty cell
          case 4: out += (row % 50 == 0) ? "\"quoted $ cell\"" : "Name_I2Localize_" + std::to_string(c); break;
          default: out += std::to_string(next() % 3); break;
        }
      }
      out += "\r\n";
    }
    return out;
  }();
  return text;
}

// The peer: getline per line and split at every '$', no quoting.
std::vector<std::vector<std::string>> GetlineSplit(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
      const size_t end = line.find('$', start);
      if (end == std::string::npos) {
        cells.push_back(line.substr(start));
        break;
      }
      cells.push_back(line.substr(start, end - start));
      start = end + 1;
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

void BM_CsvParser(benchmark::State& state) {
  const std::string& text = GeneratedTable();
  for (auto _ : state) {
    config::CsvRows rows = config::CsvParser2::Parse(text);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CsvParser)->Unit(benchmark::kMillisecond);

void BM_GetlineSplitPeer(benchmark::State& state) {
  const std::string& text = GeneratedTable();
  for (auto _ : state) {
    auto rows = GetlineSplit(text);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GetlineSplitPeer)->Unit(benchmark::kMillisecond);

// Parse plus typed rows: a generated skill-container table of about 10 MB.
void BM_TableLoad(benchmark::State& state) {
  static const std::string text = [] {
    std::string out;
    for (int row = 0; out.size() < (10u << 20); ++row) {
      // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on "literal" + string&&.
      out += 'C';
      out += std::to_string(row);
      out += "$Cond_A;Cond_B$Skill_1;Skill_2;Skill_3$300;300$1200$Charge_1$500$Sound_Charge$1;0"
             "$Assets.Resources.Prefab.Effect.A.prefab;Assets.Resources.Prefab.Effect.B.prefab"
             "$Sprite_Skill$Skill_Name$Skill_Introduce\n";
    }
    return out;
  }();
  for (auto _ : state) {
    config::SkillContainerConfig::LoadInstance(text);
    benchmark::DoNotOptimize(config::SkillContainerConfig::Instance().get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TableLoad)->Unit(benchmark::kMillisecond);

fs::path SourceDir() {
  return tree_paths::SourceDir();
}

// The demo content's asset root: a temporary folder whose Assets/Resources/Config is the sample
// folder, removed at exit.
class SampleAssets {
 public:
  SampleAssets() : root_(fs::temp_directory_path() / ("config_bench_assets_" + std::to_string(::getpid()))) {
    fs::create_directories(root_ / "Assets" / "Resources");
    fs::create_directory_symlink(SourceDir() / "assets" / "Config", root_ / "Assets" / "Resources" / "Config");
    store_ = std::make_shared<engine::AssetStore>(root_);
  }
  ~SampleAssets() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::shared_ptr<engine::AssetStore>& store() const { return store_; }

  // The bytes of every declared table's text.
  int64_t TotalBytes() const {
    int64_t bytes = 0;
    for (const config::ConfigTableEntry& entry : config::ConfigTableRegistry()) {
      if (auto text = store_->LoadText(config::ConfigAssetPath(entry.name))) bytes += static_cast<int64_t>(text->size());
    }
    return bytes;
  }

 private:
  fs::path root_;
  std::shared_ptr<engine::AssetStore> store_;
};

const SampleAssets& Assets() {
  static const SampleAssets assets;
  return assets;
}

// Start-up: every declared table read, parsed into rows and registered, then the indexes built.
void BM_LoadAllSampleTables(benchmark::State& state) {
  config::AssetStoreConfigSource source(Assets().store());
  for (auto _ : state) {
    config::ConfigManager::ResetForTesting();
    config::ConfigManager::Init(source, false);
  }
  if (!config::ConfigManager::isInit()) state.SkipWithError("sample tables did not load");
  state.SetBytesProcessed(state.iterations() * Assets().TotalBytes());
}
BENCHMARK(BM_LoadAllSampleTables)->Unit(benchmark::kMicrosecond);

// The peer: reading the same table texts through the same asset store, nothing more.
void BM_ReadAllSampleBytesPeer(benchmark::State& state) {
  const auto& store = Assets().store();
  for (auto _ : state) {
    for (const config::ConfigTableEntry& entry : config::ConfigTableRegistry()) {
      auto text = store->LoadText(config::ConfigAssetPath(entry.name));
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetBytesProcessed(state.iterations() * Assets().TotalBytes());
}
BENCHMARK(BM_ReadAllSampleBytesPeer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::ThroughputReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const auto ratio = reporter.TimeRatio("BM_CsvParser", "BM_GetlineSplitPeer")) {
    std::cout << "CsvParser / getline-and-split, time per byte: " << *ratio << " (target <= 2)\n";
  }
  if (const auto ratio = reporter.TimeRatio("BM_LoadAllSampleTables", "BM_ReadAllSampleBytesPeer")) {
    std::cout << "Start-up load of all tables / reading their bytes, time: " << *ratio << "\n";
  }
  benchmark::Shutdown();
  return 0;
}
