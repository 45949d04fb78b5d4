#pragma once
// One language source: the languages it covers and, per term, one text per language.
//
// Text form (JSON; docs/content.md "Localization sources"):
//   { "languages": ["Chinese", "English"],
//     "terms": { "ApiMessage/4038": ["请先进行实名认证", "Verify your real name first"] } }
// Entry i of a term's list is its text in language i; a missing or empty entry is no
// translation. Anything else is refused with SourceError("<label>: <problem>").

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace localization {

class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LanguageSource {
public:
    // label names the source in errors (its file or asset path).
    static LanguageSource Parse(std::string_view text, const std::string& label);

    LanguageSource() = default;
    LanguageSource(std::string name, std::vector<std::string> languages);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::vector<std::string>& Languages() const { return languages_; }
    // Index of a language by name; -1 when the source does not have it.
    int LanguageIndex(std::string_view language) const;

    // Sets the term's text in one language (the language must be one of the source's).
    void SetTerm(const std::string& term, int languageIndex, std::string text);
    bool HasTerm(std::string_view term) const { return terms_.find(term) != terms_.end(); }
    std::size_t TermCount() const { return terms_.size(); }
    // The term's text in that language; nothing when the term, the language or the text is absent.
    std::optional<std::string> Translation(std::string_view term, int languageIndex) const;
    // The same in place: null when there is none.
    const std::string* TranslationText(std::string_view term, int languageIndex) const;

private:
    std::string name_;
    std::vector<std::string> languages_;
    std::map<std::string, std::vector<std::string>, std::less<>> terms_;
};

}  // namespace localization
