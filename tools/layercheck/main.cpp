// layer_check --build DIR --graph FILE: checks the layering of the project configured in DIR (the
// file API reply there) with the links of FILE (its `cmake --graphviz` output; scripts/
// check-layering.sh makes both): prints every cycle of the target graph and every include that
// crosses it, and exits 1 when there is any (2 for a bad command line or a missing input).
#include <iostream>
#include <stdexcept>
#include <string>

#include "LayerCheck.h"

namespace {
constexpr const char* kUsage = "usage: layer_check --build DIR --graph FILE\n";
}

int main(int argc, char** argv) {
  std::string build, graph;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--build" && i + 1 < argc) {
      build = argv[++i];
    } else if (a == "--graph" && i + 1 < argc) {
      graph = argv[++i];
    } else {
      build.clear();
      break;
    }
  }
  if (build.empty() || graph.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    auto model = layercheck::ReadCodeModel(build);
    layercheck::ReadGraphviz(model, graph);
    const auto cycles = layercheck::FindCycles(model);
    const auto crossings = layercheck::FindCrossingIncludes(model);
    for (const auto& c : cycles) std::cout << c << "\n";
    for (const auto& c : crossings) std::cout << c << "\n";
    if (!cycles.empty() || !crossings.empty()) {
      std::cout << "layer_check: " << cycles.size() << " cycles, " << crossings.size() << " crossing includes\n";
      return 1;
    }
    std::cout << "layer_check: " << model.targets.size() << " targets, no cycle, no crossing include\n";
  } catch (const std::exception& e) {
    std::cerr << "layer_check: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
