// terrain_build --scene FILE [--out FILE]: the level editor's mountain step over a scene file:
// ranks its mountain builders and writes their levels and height zones (in place without --out).
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "TerrainBuilders.h"

namespace {
constexpr const char* kUsage = "usage: terrain_build --scene FILE [--out FILE]\n";
}

int main(int argc, char** argv) {
    std::string scenePath, outPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--scene" && i + 1 < argc) {
            scenePath = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            outPath = argv[++i];
        } else if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (scenePath.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    if (outPath.empty()) outPath = scenePath;
    try {
        std::ifstream in(scenePath, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + scenePath);
        std::stringstream text;
        text << in.rdbuf();
        const nlohmann::json built = contentbuild::terrain::BuildMountainLevels(nlohmann::json::parse(text.str()));
        std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
        out << built.dump(2) << "\n";
        if (!out) throw std::runtime_error("cannot write " + outPath);
    } catch (const std::exception& e) {
        std::cerr << "terrain_build: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
