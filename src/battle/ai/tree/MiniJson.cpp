/*
 * Turns JSON text into a JsonValue tree and back. A Parser holds the text and one cursor;
 * ParseValue picks a reader by the first character, and the object and array readers call
 * ParseValue again for what they contain. A false from a nested reader travels straight up, so
 * JsonDeserialize gives either a value or nullopt. JsonSerialize walks a value recursively and
 * appends to a single string. The lookup functions answer with null instead of throwing when a
 * value is of another kind.
 */
#include "battle/ai/tree/MiniJson.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace battle::ai {

// Null stands both for another kind of value and for an empty shared pointer. The array stays
// owned by this value, so the pointer must not outlive it.
const JsonArray* JsonValue::Array() const {
    auto* p = std::get_if<std::shared_ptr<JsonArray>>(&v);
    return p ? p->get() : nullptr;
}

const JsonObject* JsonValue::Object() const {
    auto* p = std::get_if<std::shared_ptr<JsonObject>>(&v);
    return p ? p->get() : nullptr;
}

// Scans in document order. ParseObject stores a key once, so for parsed objects the first hit is
// the only one.
const JsonValue* JsonValue::Find(std::string_view key) const {
    const JsonObject* o = Object();
    if (!o) return nullptr;
    for (const auto& [k, value] : *o) {
        if (k == key) return &value;
    }
    return nullptr;
}

// Integers beyond 2^53 may be rounded here, as a double cannot hold each of them.
std::optional<double> JsonValue::Number() const {
    if (auto* i = Int()) return static_cast<double>(*i);
    if (auto* d = Double()) return *d;
    return std::nullopt;
}

namespace {

// Holds a view, so the text must outlive the parser. The cursor pos_ only moves forward; each
// reader starts on its first character and leaves the cursor just behind its last.
class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    bool ParseValue(JsonValue& out) {
        SkipSpace();
        if (pos_ >= s_.size()) return false;
        const char c = s_[pos_];
        if (c == '{') return ParseObject(out);
        if (c == '[') return ParseArray(out);
        if (c == '"') {
            std::string str;
            if (!ParseString(str)) return false;
            out.v = std::move(str);
            return true;
        }
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            // "-Infinity" has to be caught before ParseNumber, which accepts any word: it has no
            // full stop, so it would end up as the integer 0.
            const std::string_view word = Word();
            if (word == "-Infinity") {
                out.v = static_cast<double>(-std::numeric_limits<float>::infinity());
                return true;
            }
            return ParseNumber(word, out);
        }
        // Literals must match as whole words with their exact case, so "True" and "nullx" fail. A
        // stray "}" or ":" gives an empty word and fails too.
        const std::string_view word = Word();
        if (word == "true") out.v = true;
        else if (word == "false") out.v = false;
        else if (word == "null") out.v = std::monostate{};
        else if (word == "Infinity") out.v = static_cast<double>(std::numeric_limits<float>::infinity());
        else return false;
        return true;
    }

    void SkipSpace() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    [[nodiscard]] bool AtEnd() const { return pos_ >= s_.size(); }

private:
    // These characters end a word without belonging to it: in "12]" the word is "12" and the
    // bracket is left for ParseArray.
    static bool IsBreak(char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == '{' || c == '}' || c == '[' || c == ']' || c == ',' ||
               c == ':' || c == '"';
    }

    std::string_view Word() {
        const std::size_t start = pos_;
        while (pos_ < s_.size() && !IsBreak(s_[pos_])) ++pos_;
        return s_.substr(start, pos_ - start);
    }

    // The full stop alone picks the type: "5" is stored as an integer, "5.0" as a double. The
    // result is always true, so a bad number does not fail the document.
    static bool ParseNumber(std::string_view word, JsonValue& out) {
        if (word.find('.') == std::string_view::npos) {
            std::int64_t value = 0;
            auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
            // The whole word must be used up. For "1e3" the integer read stops at the "e" with 1,
            // and only this test sends it on to the floating-point read.
            if (ec == std::errc() && p == word.data() + word.size()) {
                out.v = value;
                return true;
            }
            // Exponent forms ("1e3") are integers too; anything unparsable is 0.
            double d = 0.0;
            auto [p2, ec2] = std::from_chars(word.data(), word.data() + word.size(), d);
            // The fraction is cut toward zero: "15e-1" is 1.5 and becomes 1. Infinity is kept out
            // because it has no integer value to convert to.
            out.v = (ec2 == std::errc() && std::isfinite(d)) ? static_cast<std::int64_t>(d) : std::int64_t{0};
            return true;
        }
        double d = 0.0;
        auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), d);
        out.v = ec == std::errc() ? d : 0.0;
        return true;
    }

    // Entered with the cursor on the opening quote. Text is appended to out, so callers pass an
    // empty string.
    bool ParseString(std::string& out) {
        ++pos_;  // opening quote
        while (pos_ < s_.size()) {
            const char c = s_[pos_++];
            if (c == '"') return true;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (pos_ >= s_.size()) return true;
            const char e = s_[pos_++];
            switch (e) {
                case '"': case '\\': case '/': out.push_back(e); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u': {
                    // An escape cut off by the end of the text ends the string, and what was read
                    // so far is kept.
                    if (pos_ + 4 > s_.size()) return true;
                    unsigned code = 0;
                    auto [p, ec] = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, code, 16);
                    pos_ += 4;
                    if (ec != std::errc()) break;
                    AppendUtf8(out, code);
                    break;
                }
                default: break;  // unknown escape: both characters dropped
            }
        }
        return true;  // a string may run to the end of the text
    }

    // Four hexadecimal digits reach at most 0xFFFF, so three bytes are enough. For example 0xE9
    // becomes 0xC3 0xA9.
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    // Commas are skipped wherever a key may stand, so {"a":1,,} is read as one member. Unlike a
    // string, an object must be closed before the text ends.
    bool ParseObject(JsonValue& out) {
        ++pos_;
        auto object = std::make_shared<JsonObject>();
        while (true) {
            SkipSpace();
            if (pos_ >= s_.size()) return false;
            const char c = s_[pos_];
            if (c == '}') {
                ++pos_;
                break;
            }
            if (c == ',') {
                ++pos_;
                continue;
            }
            if (c != '"') return false;
            std::string key;
            if (!ParseString(key)) return false;
            SkipSpace();
            if (pos_ >= s_.size() || s_[pos_] != ':') return false;
            ++pos_;
            JsonValue value;
            if (!ParseValue(value)) return false;
            bool replaced = false;
            for (auto& [k, existing] : *object) {
                if (k == key) {
                    // A repeated key overwrites the value in place and so keeps its first
                    // position: {"a":1,"b":2,"a":3} gives a=3, then b=2.
                    existing = std::move(value);
                    replaced = true;
                    break;
                }
            }
            if (!replaced) object->emplace_back(std::move(key), std::move(value));
        }
        out.v = std::move(object);
        return true;
    }

    // Commas only separate and are not counted: "[1,,2]" and "[1 2]" both give two elements.
    bool ParseArray(JsonValue& out) {
        ++pos_;
        auto array = std::make_shared<JsonArray>();
        while (true) {
            SkipSpace();
            if (pos_ >= s_.size()) return false;
            const char c = s_[pos_];
            if (c == ']') {
                ++pos_;
                break;
            }
            if (c == ',') {
                ++pos_;
                continue;
            }
            JsonValue value;
            if (!ParseValue(value)) return false;
            array->push_back(std::move(value));
        }
        out.v = std::move(array);
        return true;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

void WriteString(std::string& out, const std::string& s) {
    out.push_back('"');
    for (unsigned char c : s) {
        switch (c) {
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (c >= 32 && c <= 126) {
                    out.push_back(static_cast<char>(c));
                } else {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                }
        }
    }
    out.push_back('"');
}

void Write(std::string& out, const JsonValue& value) {
    if (value.IsNull()) out += "null";
    else if (auto* b = value.Bool()) out += *b ? "true" : "false";
    else if (auto* i = value.Int()) out += std::to_string(*i);
    else if (auto* d = value.Double()) {
        char buf[32];
        // Writes the shortest text that reads back to the same finite value, at most 24
        // characters. A double 2.0 comes out as "2" and is later read as an integer, which
        // Number() evens out for callers.
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, *d);
        out.append(buf, p);
    } else if (auto* s = value.String()) WriteString(out, *s);
    else if (auto* a = value.Array()) {
        out.push_back('[');
        for (std::size_t k = 0; k < a->size(); ++k) {
            if (k) out.push_back(',');
            Write(out, (*a)[k]);
        }
        out.push_back(']');
    } else if (auto* o = value.Object()) {
        out.push_back('{');
        for (std::size_t k = 0; k < o->size(); ++k) {
            if (k) out.push_back(',');
            WriteString(out, (*o)[k].first);
            out.push_back(':');
            Write(out, (*o)[k].second);
        }
        out.push_back('}');
    }
}

}  // namespace

// The result owns copies of its strings, so text may go away after the call.
std::optional<JsonValue> JsonDeserialize(std::string_view text) {
    if (text.empty()) return std::nullopt;
    Parser parser(text);
    JsonValue value;
    if (!parser.ParseValue(value)) return std::nullopt;
    return value;
}

std::string JsonSerialize(const JsonValue& value) {
    std::string out;
    Write(out, value);
    return out;
}

}  // namespace battle::ai
