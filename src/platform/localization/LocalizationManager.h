#pragma once
// The localization package: language sources, the current language and term lookup.
//
// Sources come from bundle sources registered by the game (the start-up registers one that
// reads asset bundles) through UpdateSources(), or are added directly. A term is looked up in the
// current language in every source in order; the first text found wins. Two lookup forms:
// TryGetTranslation gives nothing for a missing term, GetTranslationOrTerm gives the term itself.
// Main thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/localization/LanguageSource.h"

namespace engine {
class AssetStore;
}

namespace localization {

// A place the package loads a named source from.
class IResourceManagerBundle {
public:
    virtual ~IResourceManagerBundle() = default;
    // The source's text, or nothing when this bundle source does not have it.
    virtual std::optional<std::string> LoadFromBundle(std::string_view path) = 0;
};

// Reads the source named N from the asset "Assets.Resources.N.asset" of an asset store.
class AssetStoreBundle final : public IResourceManagerBundle {
public:
    explicit AssetStoreBundle(const engine::AssetStore& store) : store_(store) {}
    std::optional<std::string> LoadFromBundle(std::string_view path) override;
    static std::string AssetPathOf(std::string_view path);

private:
    const engine::AssetStore& store_;
};

class LocalizationManager {
public:
    static constexpr std::string_view kDefaultSourceName = "Languages";

    // Bundle sources are asked in registration order; the package owns them.
    static void AddBundleSource(std::unique_ptr<IResourceManagerBundle> bundle);
    static std::size_t BundleSourceCount();

    // The sources UpdateSources loads by name; {"Languages"} unless changed.
    static void SetGlobalSourceNames(std::vector<std::string> names);
    static const std::vector<std::string>& GlobalSourceNames();

    // Loads every global source anew from the first bundle source that has it, replacing the
    // loaded source of that name. A source no bundle has is left out (warning); a malformed one
    // is logged as an error naming it and left out. Returns the number of sources loaded.
    static int UpdateSources();

    // Adds a source (replacing one of the same name) after the others.
    static void AddSource(LanguageSource source);
    static const std::vector<LanguageSource>& Sources();

    // Empty until set: every source then answers in its own first language.
    static const std::string& CurrentLanguage();
    static void SetCurrentLanguage(std::string language);

    static std::optional<std::string> TryGetTranslation(std::string_view term);
    static std::string GetTranslationOrTerm(std::string_view term);
    // GetTranslationOrTerm's text added to the end of out (no text of its own made).
    static void AppendTranslationOrTerm(std::string_view term, std::string& out);
    // Whether GetTranslationOrTerm was asked for the term and gave the term itself back: a text
    // shown as it stands because no source has it (the screen check names such labels).
    static bool WasMissed(std::string_view term);

    // Drops sources, bundle sources, the language and the names (tests).
    static void ResetForTesting();
};

}  // namespace localization
