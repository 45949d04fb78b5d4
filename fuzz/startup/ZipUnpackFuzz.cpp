// Unpacks arbitrary bytes as an update package, twice in one unpacking (two packages), with small
// bounds: nothing may crash or throw out of the unpacking thread, what lands in the target stays
// within the byte bound and below the target folder, and an error leaves the target empty.
//
// Seeds: with FUZZ_SEED_DIR set, a package of two bundles and a small bomb (a mebibyte of zeros).

#include <zip.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "startup/boot/DecompressZips.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kMaxBytes = 4 << 20;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzz_unpack_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) Fail("no temp folder");
        return fs::path(pattern);
    }();
    return folder;
}

void WriteZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return;
    for (const auto& [name, content] : entries) {
        zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
        zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    }
    zip_close(z);
}

std::uintmax_t BytesBelow(const fs::path& root) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
        if (e.is_regular_file(ec)) total += e.file_size(ec);
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("FUZZ_SEED_DIR");
    if (dir == nullptr) return 0;
    WriteZip(fs::path(dir) / "bundles.zip", {{"AssetBundles/a.ab", "first"}, {"AssetBundles/sub/b.ab", "second"}});
    WriteZip(fs::path(dir) / "bomb.zip", {{"AssetBundles/zeros.ab", std::string(1 << 20, '\0')}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path zip = Folder() / "package.zip";
    const fs::path out = Folder() / "out";
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out);
    std::ofstream(zip, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        boot::DecompressZips unpack({zip.string(), zip.string()}, out, {.maxEntries = 64, .maxBytes = kMaxBytes});
        while (!unpack.isDone()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (!unpack.error().empty() && !fs::is_empty(out, ec)) Fail("a failed unpacking moved files in");
    }
    if (BytesBelow(out) > static_cast<std::uintmax_t>(kMaxBytes)) Fail("more bytes unpacked than the bound");
    for (const auto& e : fs::directory_iterator(Folder(), ec)) {
        const std::string name = e.path().filename().string();
        if (name != "out" && name != "package.zip") Fail("something was written beside the target");
    }
    return 0;
}
