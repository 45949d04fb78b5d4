// content_check --assets DIR: prints every dangling reference of the config tables under DIR, every
// term without a text and every row a panel reads that is missing, and exits 1 when there is any
// (2 for a bad command line).
#include <iostream>
#include <stdexcept>
#include <string>

#include "ContentCheck.h"

namespace {
constexpr const char* kUsage = "usage: content_check --assets DIR\n";
}

int main(int argc, char** argv) {
  std::string assets;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else {
      assets.clear();
      break;
    }
  }
  if (assets.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    auto findings = contentcheck::CheckContent(assets, contentcheck::GameReferences());
    for (auto& finding : contentcheck::CheckTerms(assets, contentcheck::GameCodeTerms())) findings.push_back(std::move(finding));
    for (auto& finding : contentcheck::CheckFiles(assets)) findings.push_back(std::move(finding));
    for (const auto& finding : findings) std::cout << contentcheck::Describe(finding) << "\n";
    if (!findings.empty()) {
      std::cout << "content_check: " << findings.size() << " findings\n";
      return 1;
    }
    std::cout << "content_check: every reference resolves, every term has a text\n";
  } catch (const std::exception& e) {
    std::cerr << "content_check: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
