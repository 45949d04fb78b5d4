// bundle_build --assets DIR --out DIR [--text] [--release]: builds the asset bundles and the
// dependency file; --release leaves out the developer screens' templates.
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "ContentBuilder.h"

namespace {
constexpr const char* kUsage = "usage: bundle_build --assets DIR --out DIR [--text] [--release]\n";
}

int main(int argc, char** argv) {
    std::string assets, out;
    bool text = false;
    bool release = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--text") {
            text = true;
        } else if (a == "--release") {
            release = true;
        } else if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (assets.empty() || out.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        const auto built = contentbuild::BuildContent(assets, out, text, !release);
        std::cout << "bundle_build: " << built.size() << " bundles in " << out << "/AssetBundles\n";
    } catch (const std::exception& e) {
        std::cerr << "bundle_build: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
