// layer_check --build DIR --graph FILE [--forbid RULES]: checks the layering of the project
// configured in DIR (the file API reply there) with the links of FILE (its `cmake --graphviz`
// output; scripts/check-layering.sh makes both): prints every cycle of the target graph, every
// include that crosses it and every link the RULES file forbids, and exits 1 when there is any
// (2 for a bad command line or a missing input).
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "LayerCheck.h"

namespace {
constexpr const char* kUsage = "usage: layer_check --build DIR --graph FILE [--forbid RULES]\n";
}

int main(int argc, char** argv) {
  std::string build, graph, forbid;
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
    } else if (a == "--forbid" && i + 1 < argc) {
      forbid = argv[++i];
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
    const auto forbidden = forbid.empty() ? std::vector<std::string>{}
                                          : layercheck::FindForbiddenLinks(model, layercheck::ReadForbiddenLinks(forbid));
    for (const auto& c : cycles) std::cout << c << "\n";
    for (const auto& c : crossings) std::cout << c << "\n";
    for (const auto& c : forbidden) std::cout << c << "\n";
    if (!cycles.empty() || !crossings.empty() || !forbidden.empty()) {
      std::cout << "layer_check: " << cycles.size() << " cycles, " << crossings.size() << " crossing includes";
      if (!forbidden.empty()) std::cout << ", " << forbidden.size() << " forbidden links";
      std::cout << "\n";
      return 1;
    }
    std::cout << "layer_check: " << model.targets.size() << " targets, no cycle, no crossing include\n";
  } catch (const std::exception& e) {
    std::cerr << "layer_check: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
