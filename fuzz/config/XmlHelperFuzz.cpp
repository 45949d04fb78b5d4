// Reads an arbitrary document with the XML key-value helper (the pairs under "Root", as text and
// as int keys, and one pair by path).
//
// Besides "never crashes, throws only ConfigError" it checks that the pairs read, written by
// the helper's writer, read back as the same pairs.
//
// Seeds: with FUZZ_SEED_DIR set, a document in the helper's own shape is written there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/XmlHelper.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("FUZZ_SEED_DIR");
    if (dir == nullptr) return 0;
    std::ofstream(std::string(dir) + "/doc") << "<?xml version=\"1.0\"?>\n<Root>\n  <Node key=\"1\" value=\"a &amp; b\" />\n"
                                                "  <Node key=\"20\" value=\"&#20320;\" />\n</Root>\n";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::map<std::string, std::string> pairs;
    try {
        const config::XmlHelperReader reader(in);
        try {
            (void)reader.ReadElement<std::string, std::string>("Node", "Root");
            (void)reader.ReadElements<int, std::string>("", "Root");
        } catch (const config::ConfigError&) {
        }
        pairs = reader.ReadElements<std::string, std::string>("", "Root");
    } catch (const config::ConfigError&) {
        return 0;
    }

    std::vector<std::string> keys;
    std::vector<std::string> values;
    for (const auto& [key, value] : pairs) {
        // The writer takes C strings: a NUL cannot come out of a parsed document anyway.
        if (key.find('\0') != std::string::npos || value.find('\0') != std::string::npos) return 0;
        keys.push_back(key);
        values.push_back(value);
    }
    config::XmlHelperWriter writer("unused.xml");
    writer.CreateElementsInElement("", keys, values, "Root");
    std::istringstream again(writer.ToString());
    std::map<std::string, std::string> back;
    try {
        back = config::XmlHelperReader(again).ReadElements<std::string, std::string>("", "Root");
    } catch (const config::ConfigError& e) {
        std::fprintf(stderr, "written pairs do not read: %s\n", e.what());
        std::abort();
    }
    if (back != pairs) {
        std::fprintf(stderr, "written pairs read differently\n");
        std::abort();
    }
    return 0;
}
