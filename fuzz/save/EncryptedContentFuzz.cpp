// Decodes arbitrary bytes as the encrypted store's content (the part that only an authentic file
// reaches). Besides "never crashes, never allocates without bound" it checks that whatever
// decodes encodes to bytes that decode to the same entries again (encode is a fixed point).
//
// Seeds: with FUZZ_SEED_DIR set, one content with a value of each type is written there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/save/EncryptedStoreContent.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("FUZZ_SEED_DIR");
    if (dir == nullptr) return 0;
    save::detail::StoredEntries seed;
    seed["LastLoginUid"] = std::string("10086");
    seed["JoystickType"] = std::int32_t{2};
    seed["BGMVolume"] = 0.5f;
    std::vector<std::uint8_t> bytes = save::detail::EncodeContent(seed);
    std::ofstream(std::string(dir) + "/content", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    save::detail::StoredEntries entries;
    try {
        entries = save::detail::DecodeContent({data, size}, "fuzz");
    } catch (const save::SaveError&) {
        return 0;
    }
    std::vector<std::uint8_t> once = save::detail::EncodeContent(entries);
    std::vector<std::uint8_t> twice;
    try {
        twice = save::detail::EncodeContent(save::detail::DecodeContent(once, "fuzz"));
    } catch (const save::SaveError& e) {
        std::fprintf(stderr, "encoded content does not decode: %s\n", e.what());
        std::abort();
    }
    if (once != twice) {
        std::fprintf(stderr, "encoding is not a fixed point\n");
        std::abort();
    }
    return 0;
}
