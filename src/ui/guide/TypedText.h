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

// The first `characters` visible characters of a rich text: a tag ("<color=#fff>", "</color>")
// counts for nothing and is never cut, so a typed line shows no half tag.
std::size_t RichPrefixBytes(const std::string& text, std::size_t characters);
std::size_t RichCharacterCount(const std::string& text);

// Empties target and types text into it over seconds, a whole character at a time, tags
// honoured; the tween ends with the whole text. After delay seconds when given.
std::shared_ptr<engine::Tween> TypeText(const engine::Ref<engine::Text>& target, std::string text, float seconds, float delay = 0.0f);

}  // namespace ui
