/*
 * Turns a JSON file into an in-memory map of typed values and back. Construction and Reload check
 * the file's outer shape, then take its entries one by one; getters and setters touch only the map
 * until Save writes it out. Text is checked as UTF-8 on the way in, so that stored keys and
 * lookups agree. Reload also sets keptNewer_, which turns Save into a warning until a later Reload
 * clears it.
 */
#include "platform/engine/Preferences.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Logger.h"

namespace engine {

using nlohmann::json;

namespace {

// Plain ASCII passes without building any JSON. The first byte from 0x80 up has the whole text
// dumped once, and the strict dump throws type_error on ill-formed UTF-8.
bool IsUtf8(std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80) {
            try {
                (void)json(std::string(text)).dump();
                return true;
            } catch (const json::type_error&) {
                return false;
            }
        }
    }
    return true;
}

// The text with ill-formed UTF-8 replaced by U+FFFD, through the JSON writer's own check so that
// what is kept in memory is exactly what the file will hold.
std::string ToUtf8(std::string_view text) {
    if (IsUtf8(text)) return std::string(text);
    // The dump also adds quotes and escapes, so the result is parsed back to get the plain text.
    const std::string quoted = json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
    return json::parse(quoted).get<std::string>();
}

// The process id keeps processes apart and the counter keeps saves within one apart: process 41
// gets .tmp-41-0, then .tmp-41-1.
std::string TempName() {
    static std::atomic<unsigned> counter{0};
    return ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) { Reload(); }

void Preferences::Reload() {
    values_.clear();
    // Reset before the read, or a newer file seen earlier would go on blocking Save after it was
    // replaced.
    keptNewer_ = false;
    const auto text = ReadWholeFile(file_);
    if (!text) return;
    const auto bad = [&](const std::string& why) {
        Logger::Error("preferences file " + file_.string() + ": " + why + "; starting empty");
        values_.clear();
    };
    json doc;
    if (IsUtf8(*text)) {
        // The false turns parse exceptions off; a failure comes back as a discarded value, tested
        // below.
        doc = json::parse(*text, nullptr, false);
    } else {
        // Bad bytes can only be inside strings (JSON's syntax is ASCII): one bad text keeps the rest.
        Logger::Error("preferences file " + file_.string() + ": ill-formed UTF-8 read as U+FFFD");
        doc = json::parse(ToUtf8(*text), nullptr, false);
    }
    if (doc.is_discarded()) return bad("not valid JSON");
    const auto format = doc.is_object() ? doc.find("format") : doc.end();
    if (!doc.is_object() || format == doc.end() || *format != "preferences") return bad("not a preferences file");
    const auto version = doc.find("version");
    // Only a whole number above kVersion, such as 2, counts as newer; 0 or the text "2" falls to
    // the next check and starts empty.
    if (version != doc.end() && version->is_number_integer() && *version > kVersion) {
        // A later client's file: what it holds cannot be read here, and saving would lose it.
        Logger::Error("preferences file " + file_.string() + ": version " + version->dump() +
                      " is newer than this client's; the file is kept as it is and nothing is saved to it");
        keptNewer_ = true;
        return;
    }
    if (version == doc.end() || *version != kVersion) return bad("unsupported version");
    const auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) return bad("missing \"values\" object");
    const auto skip = [&](const std::string& key, const std::string& why) {
        Logger::Error("preferences file " + file_.string() + ": value of \"" + key + "\" " + why + "; left out");
    };
    for (const auto& [key, entry] : values->items()) {
        // The single member's key names the type, so an entry with none or several is ambiguous
        // and skipped.
        if (!entry.is_object() || entry.size() != 1) {
            skip(key, "is not {type: value}");
            continue;
        }
        const std::string type = entry.begin().key();
        const json& v = entry.begin().value();
        // Unsigned numbers are tested as unsigned: 18446744073709551615 read as a signed 64-bit
        // number would turn into -1 and pass.
        const bool isInt32 = v.is_number_unsigned() ? v.get<std::uint64_t>() <= INT32_MAX
                             : v.is_number_integer() && v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
        // Written floats are finite floats; a wider number is not one of ours.
        const bool isFloat = v.is_number() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
        // An int entry needs an integer, so {"int": 2.0} is left out, while a float entry takes
        // whole numbers too: {"float": 2} loads as 2.0f.
        if (type == "int" && isInt32) {
            values_[key] = v.get<int>();
        } else if (type == "float" && isFloat) {
            values_[key] = static_cast<float>(v.get<double>());
        } else if (type == "float" && v.is_string() && (v == "nan" || v == "inf" || v == "-inf")) {
            const float inf = std::numeric_limits<float>::infinity();
            values_[key] = v == "nan" ? std::numeric_limits<float>::quiet_NaN() : (v == "inf" ? inf : -inf);
        } else if (type == "string" && v.is_string()) {
            values_[key] = v.get<std::string>();
        } else {
            skip(key, "has a bad type or value");
        }
    }
}

// Looks a key up in the form Put stores it, so a key with bad bytes still finds its entry. The
// map's transparent comparison takes a well-formed key without a copy.
Preferences::Values::const_iterator Preferences::Find(std::string_view key) const {
    if (IsUtf8(key)) return values_.find(key);
    return values_.find(ToUtf8(key));
}

std::string Preferences::CheckedText(std::string_view text, std::string_view what, std::string_view key) const {
    if (IsUtf8(text)) return std::string(text);
    // The key is converted for the message too, since it may itself hold the bad bytes.
    Logger::Error("preferences " + std::string(what) + " \"" + ToUtf8(key) +
                  "\" is not valid UTF-8; its bad bytes are stored as U+FFFD");
    return ToUtf8(text);
}

// Replaces both value and type: SetInt over a stored string leaves an int. Keys that differ only
// in their bad bytes can become the same text and then share one entry.
void Preferences::Put(std::string_view key, Value value) {
    values_.insert_or_assign(CheckedText(key, "key", key), std::move(value));
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const auto it = Find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = Find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null for another type and nothing is converted, so a stored int 2 read here
    // yields the default.
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = Find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { Put(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Put(key, value); }
void Preferences::SetString(std::string_view key, std::string_view value) {
    Put(key, CheckedText(value, "value of", key));
}

bool Preferences::HasKey(std::string_view key) const { return Find(key) != values_.end(); }

void Preferences::DeleteKey(std::string_view key) {
    const auto it = Find(key);
    // Erasing end() is undefined, so a missing key has to be caught first.
    if (it != values_.end()) values_.erase(it);
}

// Clears memory only; a Reload before the next Save brings the file's values back.
void Preferences::DeleteAll() { values_.clear(); }

void Preferences::Save() const {
    if (keptNewer_) {
        Logger::Warning("preferences file " + file_.string() + " is of a newer version: not saved");
        return;
    }
    json values = json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) {
            values[key] = {{"int", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            // JSON has no NaN or infinity; they are written as text so the file stays readable.
            if (std::isnan(*f)) {
                values[key] = {{"float", "nan"}};
            } else if (std::isinf(*f)) {
                values[key] = {{"float", *f > 0 ? "inf" : "-inf"}};
            } else {
                // The float widens to double exactly, so 0.1f is written as 0.10000000149011612
                // and the cast in Reload restores the same float.
                values[key] = {{"float", *f}};
            }
        } else {
            values[key] = {{"string", std::get<std::string>(value)}};
        }
    }
    const json doc = {{"format", "preferences"}, {"version", kVersion}, {"values", values}};
    // Every text was checked when it was set; replacing here only guards the file's format.
    const std::string text = doc.dump(1, ' ', false, json::error_handler_t::replace);

    std::error_code ec;
    // The error code is not looked at here: without the folder the stream below cannot open, and
    // its check throws.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    std::filesystem::path temp = file_;
    // Appending to the full path keeps the temporary file in the target's folder, so the rename
    // stays within one directory.
    temp += TempName();
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered text may fail only when it is pushed out, so the flush comes before the state
        // is tested.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            throw std::runtime_error("cannot write preferences file " + temp.string());
        }
    }
    std::filesystem::rename(temp, file_, ec);
    if (ec) {
        // The message is taken first because the remove below overwrites ec.
        const std::string why = ec.message();
        std::filesystem::remove(temp, ec);
        throw std::runtime_error("cannot replace preferences file " + file_.string() + ": " + why);
    }
}

}  // namespace engine
