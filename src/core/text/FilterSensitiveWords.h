#pragma once
// The word filter of player-written text: chat lines are masked before they are sent, chosen
// names are refused when they contain a listed word.
//
// The list is the text asset "Assets.Resources.filter.txt": lower-cased, split at '|', each piece
// trimmed of carriage returns, empty pieces dropped. Words are grouped by their first character,
// longest first (equal lengths keep file order), so a scan position costs one lookup and, only at
// candidate positions, a walk of that character's list. Text is handled as UTF-16 code units, as
// the game counts it (characters outside the BMP are two units); lower-casing is the simple
// per-character mapping, which keeps every length. Words and text are compared in their matching
// fold (core/text/TextFold.h), so a word written with invisible characters, full-width or
// decomposed letters, combining marks or look-alikes of another script is still found. Main
// thread only.

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

class FilterSensitiveWords {
public:
    static constexpr std::string_view kWordListAsset = "Assets.Resources.filter.txt";

    // Loads the list through AssetLoad; a missing asset is logged as an error and leaves an empty
    // list (nothing is masked).
    static void Init();
    // Indexes a list from its text (what Init does with the asset's text).
    static void InitFromText(std::string_view listText);
    static bool IsInit();
    static std::size_t WordCount();

    // The cleaned text (lower-cased; "!@#$%^&＆*-", spaces and direction controls removed; IsRegex
    // applied) with every
    // listed word found replaced by one '*' per UTF-16 unit, the longest word first at each
    // position. Empty text comes back as it is.
    static std::string ChangeToSensitiveWords(std::string_view text);
    // Whether the lower-cased text (nothing removed) contains a listed word.
    static bool IsContainSensitiveWords(std::string_view text);
    // The text without surrogate units (every character outside the BMP, emoji among them),
    // private-use characters, unassigned code points and the dingbats U+2702 to U+27B0.
    static std::string IsRegex(std::string_view InputContent);

    static void ResetForTesting();
};

}  // namespace core
