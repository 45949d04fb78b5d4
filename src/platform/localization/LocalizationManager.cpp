/*
 * Holds bundle sources, loaded sources and the current language in one process-wide state and
 * answers term lookups from it. UpdateSources fetches each global name from the bundles, parses it
 * and stores it through Put, as AddSource does, so a name stands in the list once. Lookups walk
 * that list in order through FindTranslation, and the forms that fall back to the term also record
 * the miss. Bundles must be registered before UpdateSources for it to find them.
 */
#include "platform/localization/LocalizationManager.h"

#include <algorithm>
#include <set>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Logger.h"

namespace localization {
namespace {
struct State {
    std::vector<std::unique_ptr<IResourceManagerBundle>> bundles;
    std::vector<std::string> globalNames{std::string(LocalizationManager::kDefaultSourceName)};
    std::vector<LanguageSource> sources;
    std::string language;
    std::set<std::string, std::less<>> missed;
};

// Enough for every key the panels ask for; a stream of made-up terms stops being recorded there.
constexpr std::size_t kMissedCap = 4096;
// Built on first use, so a call from another file's static initializer finds the state ready.
State& S() {
    static State state;
    return state;
}

// A source of a known name is replaced in its place and keeps its rank: reloading B in A, B, C
// still lets A answer before it and C after.
void Put(LanguageSource source) {
    auto& sources = S().sources;
    auto same = [&](const LanguageSource& s) { return s.Name() == source.Name(); };
    if (auto it = std::find_if(sources.begin(), sources.end(), same); it != sources.end()) {
        *it = std::move(source);
    } else {
        sources.push_back(std::move(source));
    }
}
}  // namespace

std::string AssetStoreBundle::AssetPathOf(std::string_view path) {
    return "Assets.Resources." + std::string(path) + ".asset";
}

// A refused path counts as "not here", so UpdateSources goes on to the next bundle; other
// exceptions pass through.
std::optional<std::string> AssetStoreBundle::LoadFromBundle(std::string_view path) {
    try {
        return store_.LoadText(AssetPathOf(path));
    } catch (const engine::AssetPathError&) {
        return std::nullopt;  // a name that makes no asset path is not in this bundle
    }
}

void LocalizationManager::AddBundleSource(std::unique_ptr<IResourceManagerBundle> bundle) {
    // Null is dropped here because UpdateSources calls every stored bundle without a check.
    if (bundle) S().bundles.push_back(std::move(bundle));
}

std::size_t LocalizationManager::BundleSourceCount() { return S().bundles.size(); }

// Takes effect at the next UpdateSources; sources already loaded under other names stay and keep
// answering.
void LocalizationManager::SetGlobalSourceNames(std::vector<std::string> names) { S().globalNames = std::move(names); }

const std::vector<std::string>& LocalizationManager::GlobalSourceNames() { return S().globalNames; }

// A name that is not found or does not parse leaves any source loaded earlier under that name in
// place, and the loop goes on with the rest.
int LocalizationManager::UpdateSources() {
    int loaded = 0;
    for (const std::string& name : S().globalNames) {
        std::optional<std::string> text;
        for (const auto& bundle : S().bundles) {
            text = bundle->LoadFromBundle(name);
            // The first bundle with the text settles it: if that text fails to parse, later
            // bundles are not tried.
            if (text) break;
        }
        if (!text) {
            engine::Logger::Warning("language source " + name + " is in no bundle source");
            continue;
        }
        try {
            LanguageSource source = LanguageSource::Parse(*text, name);
            // Must come before Put, which matches by name: Parse leaves the name empty, and
            // unnamed sources would replace one another.
            source.SetName(name);
            Put(std::move(source));
            ++loaded;
        } catch (const SourceError& e) {
            engine::Logger::Error(e.what());
        }
    }
    return loaded;
}

void LocalizationManager::AddSource(LanguageSource source) { Put(std::move(source)); }

const std::vector<LanguageSource>& LocalizationManager::Sources() { return S().sources; }

const std::string& LocalizationManager::CurrentLanguage() { return S().language; }

void LocalizationManager::SetCurrentLanguage(std::string language) { S().language = std::move(language); }

namespace {

const std::string* FindTranslation(std::string_view term) {
    const std::string& language = S().language;
    for (const LanguageSource& source : S().sources) {
        // Worked out per source, since "English" may be index 1 in one and 0 in another. A source
        // without the language gives -1, hence no text, and the next one is asked.
        const int index = language.empty() ? 0 : source.LanguageIndex(language);
        if (const std::string* text = source.TranslationText(term, index)) return text;
    }
    return nullptr;
}

void NoteMissed(std::string_view term) {
    auto& missed = S().missed;
    // Looked up first: a label asking every frame for a missing term makes no node each time.
    if (!term.empty() && missed.size() < kMissedCap && missed.find(term) == missed.end()) missed.emplace(term);
}

}  // namespace

std::optional<std::string> LocalizationManager::TryGetTranslation(std::string_view term) {
    if (const std::string* text = FindTranslation(term)) return *text;
    return std::nullopt;
}

std::string LocalizationManager::GetTranslationOrTerm(std::string_view term) {
    if (const std::string* text = FindTranslation(term)) return *text;
    NoteMissed(term);
    return std::string(term);
}

void LocalizationManager::AppendTranslationOrTerm(std::string_view term, std::string& out) {
    if (const std::string* text = FindTranslation(term)) {
        out += *text;
        return;
    }
    NoteMissed(term);
    out += term;
}

// TryGetTranslation records nothing. A recorded miss stays even if a source loaded later has the
// term; ResetForTesting clears it.
bool LocalizationManager::WasMissed(std::string_view term) {
    const auto& missed = S().missed;
    return missed.find(term) != missed.end();
}

void LocalizationManager::ResetForTesting() { S() = State{}; }

}  // namespace localization
