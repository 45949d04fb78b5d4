/*
 * Converts the player data dictionary to text and back, with the two functions agreeing on how "$"
 * is doubled and where a value ends.
 */
#include "battle/characters/PlayerDataText.h"

#include <charconv>

namespace battle {

// {4: "a$b"} becomes "4@a$$b$". A closing "$" is followed by the next key's digit or minus sign,
// or by the end, so it cannot be mistaken for a doubled one.
std::string SerializePlayerData(const PlayerDataMap& dic) {
    std::string out;
    for (const auto& [key, value] : dic) {
        out += std::to_string(key);
        out += '@';
        // Only the part before the first "@" of a value reads back.
        for (char c : std::string_view(value).substr(0, value.find('@'))) {
            out += c;
            if (c == '$') out += '$';
        }
        out += '$';
    }
    return out;
}

bool DeserializePlayerData(std::string_view text, PlayerDataMap& dic, std::string* error) {
    dic.clear();
    std::string entry;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '$') {
            entry += c;
            continue;
        }
        // Pairs are taken from the left: in "4@a$$$" the first two give a literal "$" and the
        // third closes the entry, so the value is "a$".
        if (i + 1 < text.size() && text[i + 1] == '$') {
            entry += '$';
            ++i;
            continue;
        }
        const std::size_t at = entry.find('@');
        int key = 0;
        const char* end = entry.data() + (at == std::string::npos ? 0 : at);
        // The number must fill everything before the "@": "4x@1" fails because ptr stops at the x.
        const auto [ptr, ec] = std::from_chars(entry.data(), end, key);
        if (at == std::string::npos || at == 0 || ec != std::errc() || ptr != end) {
            if (error) *error = "player data entry \"" + entry + "\" is not {key}@{value}";
            return false;
        }
        std::string value = entry.substr(at + 1);
        value = value.substr(0, value.find('@'));
        dic[key] = std::move(value);
        entry.clear();
    }
    return true;
}

}  // namespace battle
