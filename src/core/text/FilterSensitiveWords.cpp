/*
 * Turns a '|' separated text into an index of folded words and scans folded player text against
 * it. The index is a single function-local static that InitFromText replaces as a whole; the
 * queries only read it, and an empty index matches nothing. Masking strips symbols first, then
 * maps each match in the folded text back to the stripped text. The yes/no check folds the text
 * without stripping, so spaces and symbols between letters count there.
 */
#include "core/text/FilterSensitiveWords.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <vector>

#include "core/text/TextFold.h"
#include "core/utils/AssetLoad.h"
#include "platform/engine/Logger.h"

namespace core {
namespace {
using U16 = std::u16string;

// built says that indexing ran, not that there are words: it is true after an empty list too.
// count is the number of distinct words after folding.
struct WordMap {
    bool built = false;
    std::size_t count = 0;
    std::map<char16_t, std::vector<U16>> byFirst;  // looked up only
};
WordMap& Words() {
    static WordMap w;
    return w;
}

U16 ToU16(std::string_view utf8) {
    const icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return U16(s.getBuffer(), static_cast<std::size_t>(s.length()));
}

std::string ToUtf8(const U16& units) {
    std::string out;
    icu::UnicodeString(units.data(), static_cast<int32_t>(units.size())).toUTF8String(out);
    return out;
}

// Simple case mapping per code point: a pair stays a pair and every length stays the same.
U16 Lower(U16 s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (U16_IS_LEAD(c) && i + 1 < s.size() && U16_IS_TRAIL(s[i + 1])) {
            const UChar32 lower = u_tolower(U16_GET_SUPPLEMENTARY(c, s[i + 1]));
            // The result is written back only if it still needs two units, otherwise the pair
            // stays as it was. This keeps indexes valid.
            if (U_IS_SUPPLEMENTARY(lower)) {
                s[i] = U16_LEAD(lower);
                s[i + 1] = U16_TRAIL(lower);
            }
            ++i;
            continue;
        }
        const UChar32 lower = u_tolower(c);
        if (!U_IS_SUPPLEMENTARY(lower)) s[i] = static_cast<char16_t>(lower);
    }
    return s;
}

bool Removed(char16_t unit) {
    // Each half of a pair is tested separately, so a supplementary character vanishes whole
    // without being decoded, and a lone half goes too.
    if (U16_IS_SURROGATE(unit)) return true;
    const int8_t type = u_charType(unit);
    if (type == U_PRIVATE_USE_CHAR || type == U_UNASSIGNED) return true;
    return unit >= 0x2702 && unit <= 0x27B0;
}

U16 Regex(const U16& s) {
    U16 out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (!Removed(c)) out.push_back(c);
    }
    return out;
}

// The longest listed word that starts at i, or nullptr.
const U16* MatchAt(const U16& s, std::size_t i) {
    // i must be below s.size(): the length test subtracts unsigned values and would wrap past the
    // end.
    const auto it = Words().byFirst.find(s[i]);
    if (it == Words().byFirst.end()) return nullptr;
    // The list is sorted longest first, so the first hit is the longest: with "ab" and "abcd"
    // listed, "abcde" gives "abcd".
    for (const U16& word : it->second) {
        if (word.size() <= s.size() - i && std::equal(word.begin(), word.end(), s.begin() + static_cast<std::ptrdiff_t>(i))) {
            return &word;
        }
    }
    return nullptr;
}
}  // namespace

void FilterSensitiveWords::Init() {
    const auto text = AssetLoad::LoadTextSync(kWordListAsset);
    if (!text) {
        engine::Logger::Error(std::string(kWordListAsset) + " not found: chat is not filtered");
        // Indexing an empty text replaces any earlier list and still makes IsInit true.
        InitFromText({});
        return;
    }
    InitFromText(*text);
}

void FilterSensitiveWords::InitFromText(std::string_view listText) {
    // Filled locally and moved into place at the end, so an exception on the way leaves the
    // previous index whole.
    WordMap map;
    const U16 all = Lower(ToU16(listText));
    std::size_t begin = 0;
    // The test is <= so that the piece after the last '|' is read. For "a|b" begin goes 0, 2, 4
    // and stops; a closing '|' only adds an empty piece, which is dropped.
    while (begin <= all.size()) {
        std::size_t end = all.find(u'|', begin);
        if (end == U16::npos) end = all.size();
        std::size_t b = begin;
        std::size_t e = end;
        while (b < e && all[b] == u'\r') ++b;
        while (e > b && all[e - 1] == u'\r') --e;
        if (e > b) {
            U16 word = FoldedUnits(std::u16string_view(all).substr(b, e - b));
            // A piece made up of characters the fold drops ends up empty, and word[0] below needs
            // a unit.
            if (word.empty()) {
                begin = end + 1;
                continue;
            }
            auto& list = map.byFirst[word[0]];
            // Duplicates are compared after folding, so two spellings of one word are stored and
            // counted once.
            if (std::find(list.begin(), list.end(), word) == list.end()) {
                list.push_back(std::move(word));
                ++map.count;
            }
        }
        begin = end + 1;
    }
    for (auto& [first, list] : map.byFirst) {
        std::stable_sort(list.begin(), list.end(), [](const U16& a, const U16& b) { return a.size() > b.size(); });
    }
    map.built = true;
    Words() = std::move(map);
}

bool FilterSensitiveWords::IsInit() { return Words().built; }

std::size_t FilterSensitiveWords::WordCount() { return Words().count; }

std::string FilterSensitiveWords::IsRegex(std::string_view InputContent) { return ToUtf8(Regex(ToU16(InputContent))); }

std::string FilterSensitiveWords::ChangeToSensitiveWords(std::string_view text) {
    if (text.empty()) return std::string(text);
    U16 s = Lower(ToU16(text));
    // Removed before matching, so "b*a*d" is found as "bad". As '*' itself goes here, each '*' in
    // the result is a mask.
    for (char16_t removed : {u'!', u'@', u'#', u'$', u'%', u'^', u'&', u'\uFF06', u'*', u'-', u' '}) {
        s.erase(std::remove(s.begin(), s.end(), removed), s.end());
    }
    // Direction controls go too: beside a masked word an override would still reorder the line
    // the others are shown.
    s.erase(std::remove_if(s.begin(), s.end(), [](char16_t c) { return u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL) != 0; }),
            s.end());
    // Runs before the fold because folded.from and hidden index this exact string; changing s
    // later would shift the masks.
    s = Regex(s);
    // Words are found in the folded text; each match masks the source characters it came from,
    // the invisible ones between them too. Every listed word met is masked and the masked text is
    // what comes back, whatever the last candidate position was (returning the caller's text
    // there let listed words through).
    const FoldedText folded = FoldForMatching(s);
    std::vector<bool> hidden(s.size(), false);
    for (std::size_t i = 0; i < folded.units.size();) {
        const U16* word = MatchAt(folded.units, i);
        if (!word) {
            ++i;
            continue;
        }
        // The end comes from the source position of the last matched unit, not from the word's
        // length. If "ss" is listed, the single "ß" folds to two units with from {0, 0}, so last
        // is 0, end is 1 and one '*' is written.
        const std::size_t last = folded.from[i + word->size() - 1];
        const std::size_t end = last + (U16_IS_LEAD(s[last]) && last + 1 < s.size() ? 2 : 1);
        std::fill(hidden.begin() + static_cast<std::ptrdiff_t>(folded.from[i]),
                  hidden.begin() + static_cast<std::ptrdiff_t>(end), true);
        // The scan goes on behind the match, so matches do not overlap.
        i += word->size();
    }
    U16 masked = s;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (hidden[i]) masked[i] = u'*';
    }
    return ToUtf8(masked);
}

bool FilterSensitiveWords::IsContainSensitiveWords(std::string_view text) {
    if (text.empty()) return false;
    const U16 s = FoldedUnits(Lower(ToU16(text)));
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (MatchAt(s, i)) return true;
    }
    return false;
}

// Afterwards IsInit is false and nothing matches until a list is indexed again.
void FilterSensitiveWords::ResetForTesting() { Words() = WordMap{}; }

}  // namespace core
