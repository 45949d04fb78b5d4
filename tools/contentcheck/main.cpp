// content_check --assets DIR: prints every dangling reference of the config tables under DIR, every
// term without a text and every row a panel reads that is missing, and exits 1 when there is any
// (2 for a bad command line). content_check --layout --assets DIR [--template FILE]: the layout
// check of the UI templates under DIR (or of the one file) on every shipped screen, the same way.
// --content DIR (the built content) also checks every picture and sound the rows, the templates, the
// scenes and the code name.
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>

#include "ContentCheck.h"
#include "LayoutCheck.h"
#include "PictureCheck.h"

namespace {
constexpr const char* kUsage = "usage: content_check [--layout] --assets DIR [--template FILE] [--content DIR]\n";
}

int main(int argc, char** argv) {
  std::string assets;
  std::string only;
  std::string content;
  bool layout = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else if (a == "--content" && i + 1 < argc) {
      content = argv[++i];
    } else if (a == "--layout") {
      layout = true;
    } else if (a == "--template" && i + 1 < argc) {
      only = argv[++i];
    } else {
      assets.clear();
      break;
    }
  }
  if (assets.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  if (!only.empty() && !layout) {
    std::cerr << kUsage;
    return 2;
  }
  if (layout) {
    try {
      const auto findings = layoutcheck::CheckTemplates(assets, only);
      for (const auto& finding : findings) std::cout << layoutcheck::Describe(finding) << "\n";
      if (!findings.empty()) {
        std::cout << "content_check: " << findings.size() << " layout findings\n";
        return 1;
      }
      std::cout << "content_check: every template fits every screen\n";
    } catch (const std::exception& e) {
      std::cerr << "content_check: " << e.what() << "\n";
      return 2;
    }
    return 0;
  }
  try {
    auto findings = contentcheck::CheckContent(assets, contentcheck::GameReferences());
    for (auto& finding : contentcheck::CheckTerms(assets, contentcheck::GameCodeTerms())) findings.push_back(std::move(finding));
    for (auto& finding : contentcheck::CheckPlaceholders(assets)) findings.push_back(std::move(finding));
    for (auto& finding : contentcheck::CheckFiles(assets)) findings.push_back(std::move(finding));
    for (auto& finding : contentcheck::CheckControllers(assets)) findings.push_back(std::move(finding));
    if (!content.empty()) {
      for (auto& finding : contentcheck::CheckPictures(assets, content)) findings.push_back(std::move(finding));
      for (auto& finding : contentcheck::CheckTemplatePictures(assets, content)) findings.push_back(std::move(finding));
      for (auto& finding : contentcheck::CheckHeadPictures(assets, content)) findings.push_back(std::move(finding));
      for (auto& finding : contentcheck::CheckSounds(assets, content)) findings.push_back(std::move(finding));
    }
    // The picture checks each load the sheets and looks: a file that does not load is named by both.
    std::set<std::string> lines;
    for (const auto& finding : findings) {
      std::string line = contentcheck::Describe(finding);
      if (lines.insert(line).second) std::cout << line << "\n";
    }
    if (!lines.empty()) {
      std::cout << "content_check: " << lines.size() << " findings\n";
      return 1;
    }
    std::cout << "content_check: every reference resolves, every term has a text\n";
  } catch (const std::exception& e) {
    std::cerr << "content_check: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
