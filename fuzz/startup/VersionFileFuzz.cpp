// Reads arbitrary bytes as the content server's version file and plans the packages from a
// local build: a bad file is refused with VersionFileError only (nothing else may be thrown), and
// a plan lists one size and one hash path per address.
//
// Seeds: with FUZZ_SEED_DIR set, a file of two incremental packages, a full one and their hashes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "startup/boot/VersionFile.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("FUZZ_SEED_DIR");
    if (dir == nullptr) return 0;
    const std::string hash(64, 'a');
    std::ofstream(std::string(dir) + "/plan") << "3.16.2\n100\n200\n2F250\n\nsha256 3.0.0/3.16.0/3.16.1.zip " << hash
                                              << "\nsha256 3.0.0/3.16.0/3.16.2Full.zip " << hash << "\n";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    boot::ServerVersionFile file;
    try {
        file = boot::ServerVersionFile::Parse(text);
    } catch (const boot::VersionFileError&) {
        return 0;
    }
    // Plans that walk at most the size lines the file has (the planner stops at the first missing one).
    for (const int build : {0, 1, 7}) {
        BundleWorks::AssetBundleVersion local = file.version;
        local.build = build;
        try {
            const boot::PackagePlan plan = boot::PlanPackages(local, file, "http://cdn", "Android");
            if (plan.urls.size() != plan.relativePaths.size() || plan.urls.size() != plan.sizes.size()) {
                Fail("a plan whose lists differ in length");
            }
        } catch (const boot::VersionFileError&) {
        }
    }
    return 0;
}
