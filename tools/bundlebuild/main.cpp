// bundle_build --assets DIR --out DIR [--text] [--release]: builds the asset bundles and the
// dependency file; --release leaves out the developer screens' templates; --art packs the atlases
// of an art mapping (art/atlases.json) from the installed art packages beside assets/; --sounds
// makes the sounds of art/sounds.json with sox.
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "ArtBuilder.h"
#include "ContentBuilder.h"
#include "SoundBuilder.h"

namespace {
constexpr const char* kUsage = "usage: bundle_build --assets DIR --out DIR [--text] [--release] [--art FILE] [--sounds FILE]\n";
}

int main(int argc, char** argv) {
    std::string assets, out, art, sounds;
    bool text = false;
    bool release = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--sounds" && i + 1 < argc) {
            sounds = argv[++i];
        } else if (a == "--art" && i + 1 < argc) {
            art = argv[++i];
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
        std::vector<std::filesystem::path> generated;
        if (!art.empty()) {
            const std::filesystem::path dir = std::filesystem::path(out) / "art";
            std::filesystem::remove_all(dir);
            contentbuild::BuildArt(art, dir);
            generated.push_back(dir);
        }
        if (!sounds.empty()) {
            const std::filesystem::path dir = std::filesystem::path(out) / "sounds";
            std::filesystem::remove_all(dir);
            contentbuild::BuildSounds(sounds, dir);
            generated.push_back(dir);
        }
        const auto built = contentbuild::BuildContent(assets, out, text, !release, generated);
        std::cout << "bundle_build: " << built.size() << " bundles in " << out << "/AssetBundles\n";
    } catch (const std::exception& e) {
        std::cerr << "bundle_build: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
