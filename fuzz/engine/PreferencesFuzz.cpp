// Opens arbitrary bytes as a stored-preferences file, saves the store and opens the result.
//
// Besides "never crashes, never throws" (a bad file or entry is logged and left out) it checks
// that whatever was kept saves, and that saving what was read back gives the same file again.
//
// Seeds: with FUZZ_SEED_DIR set, a file with a value of each type is written there.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/engine/Logger.h"
#include "platform/engine/Preferences.h"

namespace {

std::filesystem::path folder;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Logger::SetConsoleOutput(false);
    // Memory-backed when there is such a folder: replacing files on a disk costs milliseconds each.
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (base / "fuzz_prefs_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    if (const char* dir = std::getenv("FUZZ_SEED_DIR")) {
        std::ofstream(std::string(dir) + "/prefs")
            << R"({"format": "preferences", "version": 1, "values": {"BGMVolume": {"float": 0.5},)"
               R"( "JoystickType": {"int": 2}, "LastJoinRoomName": {"string": "房间-1"}, "Odd": {"float": "-inf"}}})";
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto first = folder / "first.json";
    const auto second = folder / "second.json";
    // Plain writes rather than copy_file: the kernel copy can be cut short by the fuzzer's timer signal.
    WriteFile(first, data, size);
    try {
        engine::Preferences kept(first);
        kept.Save();
        const std::string saved = ReadFile(first);
        WriteFile(second, reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size());
        engine::Preferences again(second);
        again.Save();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "preferences threw: %s\n", e.what());
        std::abort();
    }
    if (ReadFile(first) != ReadFile(second)) {
        std::fprintf(stderr, "saving what was read back changed the file\n");
        std::abort();
    }
    return 0;
}
