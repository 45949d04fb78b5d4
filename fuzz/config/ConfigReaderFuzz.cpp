// Reads arbitrary text as table text, then loads it as one declared table (picked by the
// text's length) the way a reload does.
//
// Besides "never crashes, never throws anything but the documented errors" it checks that the
// reader's rows, written back with every cell quoted, read as the same rows (what a table
// editor that saves our rows would produce).
//
// Seeds: with FUZZ_SEED_DIR set, a few table texts are written there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "config/core/ConfigError.h"
#include "config/core/CsvParser.h"
#include "config/tables/ConfigRegistry.h"

namespace {

std::string Quoted(const config::CsvRows& rows) {
    std::string out;
    for (const config::CsvRow& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += '$';
            out += '"';
            for (char ch : row[c]) {
                if (ch == '"') out += '"';
                out += ch;
            }
            out += '"';
        }
        out += '\n';  // after every row, so a last row of zero cells stays a row
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("FUZZ_SEED_DIR");
    if (dir == nullptr) return 0;
    const char* seeds[] = {
        "VitalityMax$$$100$a;b$1;2$$\nVitalityMaxEvent$$$200$c$3$$\n",
        "1$name$\"quoted $ cell\"$1.5$1;2;3$0\r\n2$x$\"two\r\nlines\"$-3$$1\r\n",
        "\xEF\xBB\xBFkey$\"a\"\"b\"$4294967296$1_2\n",
    };
    int n = 0;
    for (const char* seed : seeds) std::ofstream(std::string(dir) + "/table-" + std::to_string(n++)) << seed;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    config::CsvRows rows;
    try {
        rows = config::CsvParser2::Parse(text);
    } catch (const config::ConfigError&) {
        return 0;
    }
    try {
        if (config::CsvParser2::Parse(Quoted(rows)) != rows) {
            std::fprintf(stderr, "rows written back with quotes read differently\n");
            std::abort();
        }
    } catch (const config::ConfigError& e) {
        std::fprintf(stderr, "rows written back with quotes do not read: %s\n", e.what());
        std::abort();
    }

    const auto tables = config::ConfigTableRegistry();
    if (tables.empty()) return 0;
    const config::ConfigTableEntry& table = tables[size % tables.size()];
    try {
        table.reloadInstance(text);
    } catch (const config::ConfigError&) {
    } catch (const std::out_of_range&) {     // a row with fewer cells than columns
    } catch (const std::invalid_argument&) {  // a cell the column type cannot take
    }
    return 0;
}
