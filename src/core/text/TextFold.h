#pragma once
// The form player-written text is matched against word lists in, so that a listed word written
// another way still matches: compatibility forms (full-width letters) and case folded, invisible
// format characters dropped (zero-width space and joiner, soft hyphen, direction overrides),
// combining marks dropped whether the letter came composed or decomposed, and look-alike letters
// of other scripts (a Cyrillic "а" for a Latin "a") mapped to one letter of their set. Both the
// list and the text are folded the same way. Each code point is folded by itself, so every folded
// unit knows the source unit it came from (a match can be masked in the source text).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct FoldedText {
    std::u16string units;
    std::vector<std::size_t> from;  // for each folded unit, the first source unit of its code point
};

FoldedText FoldForMatching(std::u16string_view source);
std::u16string FoldedUnits(std::u16string_view source);
// UTF-8 in and out (invalid sequences read as U+FFFD).
std::string FoldedUtf8(std::string_view source);

}  // namespace core
