/*
 * Reveals a rich text one visible character at a time. A tween runs a float from zero to the
 * visible character count, and each step turns that number into a byte length, so the target gets
 * a prefix that splits neither a closed tag nor a UTF-8 sequence. Counting and cutting walk the
 * string with the same two helpers, so they agree on what a character is.
 */
#include "ui/guide/TypedText.h"

#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

namespace ui {
namespace {

// The byte after a tag that starts at `at`, or `at` when no tag starts there.
std::size_t SkipTag(const std::string& text, std::size_t at) {
    if (at >= text.size() || text[at] != '<') return at;
    const std::size_t close = text.find('>', at);
    // A '<' with no '>' after it is no tag and counts as an ordinary character.
    return close == std::string::npos ? at : close + 1;
}

std::size_t NextCharacter(const std::string& text, std::size_t at) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}

}  // namespace

std::size_t RichPrefixBytes(const std::string& text, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t n = 0; at < text.size();) {
        const std::size_t after = SkipTag(text, at);
        if (after != at) {
            at = after;
            continue;
        }
        // Tested after the tag skip, so tags right behind the last counted character belong to the
        // prefix: one character of "a</b>c" gives five bytes.
        if (n == characters) break;
        at = NextCharacter(text, at);
        ++n;
    }
    return at;
}

std::size_t RichCharacterCount(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t after = SkipTag(text, at);
        if (after != at) {
            at = after;
            continue;
        }
        at = NextCharacter(text, at);
        ++n;
    }
    return n;
}

std::shared_ptr<engine::Tween> TypeText(const engine::Ref<engine::Text>& target, std::string text, float seconds, float delay) {
    if (!target) return nullptr;
    target->text.clear();
    const auto length = static_cast<float>(RichCharacterCount(text));
    auto tween = engine::Tweens::To<float>(
        [] { return 0.0f; },
        [target, text](float n) {
            if (target) target->text = text.substr(0, RichPrefixBytes(text, static_cast<std::size_t>(n + 0.5f)));
        },
        length, seconds, [target] { return static_cast<bool>(target); });
    tween->OnComplete([target, text] {
        if (target) target->text = text;
    });
    if (delay > 0.0f) tween->SetDelay(delay);
    return tween;
}

}  // namespace ui
