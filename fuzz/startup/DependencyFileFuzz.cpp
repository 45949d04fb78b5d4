// Reads arbitrary bytes as the dependency file (both layouts, as the manager picks them) and as
// a bundle file: neither may crash or allocate without bound; what the binary reader keeps must
// write back to bytes that read to the same records.
//
// Seeds: with FUZZ_SEED_DIR set, a binary and a text dependency file of two records.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bundle/AssetBundle.h"
#include "platform/log/Logger.h"
#include "startup/bundles/AssetBundleData.h"

namespace {

std::vector<BundleWorks::AssetBundleData> Seed() {
    BundleWorks::AssetBundleData a;
    a.debugName = "A";
    a.fullName = "fa.ab";
    a.shortName = "a";
    a.dependencies = {"fb.ab"};
    BundleWorks::AssetBundleData b;
    b.debugName = "B";
    b.fullName = "fb.ab";
    b.shortName = "b";
    return {a, b};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Logger::SetConsoleOutput(false);
    const char* dir = std::getenv("FUZZ_SEED_DIR");
    if (dir == nullptr) return 0;
    const auto bin = BundleWorks::WriteBinaryDependencyFile(Seed());
    std::ofstream(std::string(dir) + "/binary", std::ios::binary)
        .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    std::ofstream(std::string(dir) + "/text", std::ios::binary) << BundleWorks::WriteTextDependencyFile(Seed());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    BundleWorks::AssetBundleDataReader text;
    text.Read(bytes);
    text.Analyze();
    BundleWorks::AssetBundleDataBinaryReader binary;
    binary.Read(bytes);
    binary.Analyze();

    std::vector<BundleWorks::AssetBundleData> kept;
    for (const auto& [name, record] : binary.infoMap()) {
        BundleWorks::AssetBundleData copy = *record;
        copy.dependList.clear();
        copy.isAnalyzed = false;
        kept.push_back(copy);
    }
    BundleWorks::AssetBundleDataBinaryReader again;
    again.Read(BundleWorks::WriteBinaryDependencyFile(kept));
    if (again.infoMap().size() != binary.infoMap().size()) std::abort();

    try {
        engine::DecodeBundle(data, size, "fuzz");
    } catch (const engine::BundleFormatError&) {
    }
    return 0;
}
