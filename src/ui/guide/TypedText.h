#pragma once
// The dialogue boxes type their lines a character at a time: the shown part of a UTF-8 line
// always ends on a whole character.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/engine/Object.h"

namespace engine {
class Text;
class Tween;
}  // namespace engine

namespace ui {

// Byte length of the first `characters` characters of a UTF-8 text.
inline std::size_t PrefixBytes(const std::string& text, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < characters && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

inline std::size_t CharacterCount(const std::string& text) {
    std::size_t n = 0;
    for (const char ch : text) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// The first `characters` visible characters of a rich text: a tag ("<color=#fff>", "</color>")
// counts for nothing and is never cut, so a typed line shows no half tag.
std::size_t RichPrefixBytes(const std::string& text, std::size_t characters);
std::size_t RichCharacterCount(const std::string& text);

// Empties target and types text into it over seconds, a whole character at a time, tags
// honoured; the tween ends with the whole text. After delay seconds when given.
std::shared_ptr<engine::Tween> TypeText(const engine::Ref<engine::Text>& target, std::string text, float seconds, float delay = 0.0f);

}  // namespace ui
