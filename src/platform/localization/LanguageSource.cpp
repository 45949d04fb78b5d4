/*
 * Turns JSON text into a table of terms whose texts are placed by language index, and answers
 * lookups from it. Parsing reads the languages first, because their count bounds each term's list
 * and their positions are the indices that SetTerm and the lookups take. A term's list may be
 * shorter than the language list, so lookups check its length and treat an empty text as absent.
 */
#include "platform/localization/LanguageSource.h"

#include <nlohmann/json.hpp>

namespace localization {

LanguageSource::LanguageSource(std::string name, std::vector<std::string> languages)
    : name_(std::move(name)), languages_(std::move(languages)) {}

// Throws at the first problem, so a half-read source never reaches the caller. The label goes only
// into error messages; the result's name is empty until SetName.
LanguageSource LanguageSource::Parse(std::string_view text, const std::string& label) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw SourceError(label + ": not JSON (" + e.what() + ")");
    }
    if (!doc.is_object()) throw SourceError(label + ": the source is not an object");
    const auto langs = doc.find("languages");
    if (langs == doc.end() || !langs->is_array() || langs->empty()) {
        throw SourceError(label + ": \"languages\" must be a non-empty list of names");
    }
    LanguageSource source;
    for (const auto& l : *langs) {
        if (!l.is_string() || l.get_ref<const std::string&>().empty()) {
            throw SourceError(label + ": every language name must be a non-empty string");
        }
        // Searches the languages added so far: in ["English", "Chinese", "English"] the third
        // finds index 0 and is refused. LanguageIndex returns the first match, so a second column
        // of that name could not be reached by name.
        if (source.LanguageIndex(l.get_ref<const std::string&>()) >= 0) {
            throw SourceError(label + ": language \"" + l.get<std::string>() + "\" is listed twice");
        }
        source.languages_.push_back(l.get<std::string>());
    }
    const auto terms = doc.find("terms");
    // A source with languages and no "terms" is valid and simply has no texts.
    if (terms == doc.end()) return source;
    if (!terms->is_object()) throw SourceError(label + ": \"terms\" must be an object of term lists");
    for (const auto& [term, texts] : terms->items()) {
        if (term.empty()) throw SourceError(label + ": a term is empty");
        // With two languages, lists of zero, one or two texts pass and three are refused. Short
        // lists are stored as they are, without padding.
        if (!texts.is_array() || texts.size() > source.languages_.size()) {
            throw SourceError(label + ": term \"" + term + "\" must be a list of at most " +
                              std::to_string(source.languages_.size()) + " texts");
        }
        std::vector<std::string> list;
        for (const auto& t : texts) {
            if (!t.is_string()) throw SourceError(label + ": term \"" + term + "\" has a text that is not a string");
            list.push_back(t.get<std::string>());
        }
        source.terms_.emplace(term, std::move(list));
    }
    return source;
}

int LanguageSource::LanguageIndex(std::string_view language) const {
    for (std::size_t i = 0; i < languages_.size(); ++i) {
        if (languages_[i] == language) return static_cast<int>(i);
    }
    return -1;
}

void LanguageSource::SetTerm(const std::string& term, int languageIndex, std::string text) {
    if (languageIndex < 0 || static_cast<std::size_t>(languageIndex) >= languages_.size()) {
        throw std::out_of_range("language index " + std::to_string(languageIndex) + " is not in source " + name_);
    }
    // The index is checked before this, since operator[] adds an unknown term and a refused call
    // must not leave an empty one behind.
    auto& texts = terms_[term];
    // Grows only as far as needed: a new term set at index 1 becomes ["", text], and the empty
    // slot 0 reads as no translation.
    if (texts.size() <= static_cast<std::size_t>(languageIndex)) texts.resize(static_cast<std::size_t>(languageIndex) + 1);
    texts[static_cast<std::size_t>(languageIndex)] = std::move(text);
}

std::optional<std::string> LanguageSource::Translation(std::string_view term, int languageIndex) const {
    if (const std::string* text = TranslationText(term, languageIndex)) return *text;
    return std::nullopt;
}

// The pointer leads into the stored list, so it holds only until that term is changed or the
// source is replaced or destroyed.
const std::string* LanguageSource::TranslationText(std::string_view term, int languageIndex) const {
    // LanguageIndex's -1 can be passed straight in and gives no text.
    if (languageIndex < 0) return nullptr;
    const auto it = terms_.find(term);
    if (it == terms_.end() || static_cast<std::size_t>(languageIndex) >= it->second.size()) return nullptr;
    const std::string& text = it->second[static_cast<std::size_t>(languageIndex)];
    return text.empty() ? nullptr : &text;
}

}  // namespace localization
