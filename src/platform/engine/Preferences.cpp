#include "platform/engine/Preferences.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Logger.h"

namespace engine {

using nlohmann::json;

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) { Reload(); }

void Preferences::Reload() {
    values_.clear();
    const auto text = ReadWholeFile(file_);
    if (!text) return;
    const auto bad = [&](const std::string& why) {
        Logger::Error("preferences file " + file_.string() + ": " + why + "; starting empty");
        values_.clear();
    };
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded()) return bad("not valid JSON");
    if (!doc.is_object() || doc.value("format", "") != "preferences") return bad("not a preferences file");
    if (!doc.contains("version") || doc["version"] != 1) return bad("unsupported version");
    const auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) return bad("missing \"values\" object");
    for (const auto& [key, entry] : values->items()) {
        if (!entry.is_object() || entry.size() != 1) return bad("value of \"" + key + "\" is not {type: value}");
        const std::string type = entry.begin().key();
        const json& v = entry.begin().value();
        if (type == "int" && v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX) {
            values_[key] = v.get<int>();
        } else if (type == "float" && v.is_number()) {
            values_[key] = v.get<float>();
        } else if (type == "float" && v.is_string() && (v == "nan" || v == "inf" || v == "-inf")) {
            const float inf = std::numeric_limits<float>::infinity();
            values_[key] = v == "nan" ? std::numeric_limits<float>::quiet_NaN() : (v == "inf" ? inf : -inf);
        } else if (type == "string" && v.is_string()) {
            values_[key] = v.get<std::string>();
        } else {
            return bad("value of \"" + key + "\" has a bad type or value");
        }
    }
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { values_.insert_or_assign(std::string(key), value); }
void Preferences::SetFloat(std::string_view key, float value) { values_.insert_or_assign(std::string(key), value); }
void Preferences::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void Preferences::DeleteAll() { values_.clear(); }

void Preferences::Save() const {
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
                values[key] = {{"float", *f}};
            }
        } else {
            values[key] = {{"string", std::get<std::string>(value)}};
        }
    }
    const json doc = {{"format", "preferences"}, {"version", 1}, {"values", values}};
    const std::string text = doc.dump(1);

    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    std::filesystem::path temp = file_;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) throw std::runtime_error("cannot write preferences file " + temp.string());
    }
    std::filesystem::rename(temp, file_, ec);
    if (ec) throw std::runtime_error("cannot replace preferences file " + file_.string() + ": " + ec.message());
}

}  // namespace engine
