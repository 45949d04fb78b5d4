/*
 * Checks how language sources are parsed from JSON and how LocalizationManager looks terms up in
 * them. The manager's state is static, so the Manager fixture resets it around each test. Files
 * put down by Write reach the manager through an AssetStoreBundle when UpdateSources runs, while
 * AddSource hands it a finished source directly. Warnings are collected in logged, so tests can
 * check both what was reported and that nothing was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Logger.h"
#include "platform/localization/LocalizationManager.h"

namespace localization {
namespace {

// A term's texts follow the order of the languages, so index 0 is Chinese and 1 is English. The
// terms cover a full list, one that is too short and one with an empty text.
constexpr const char* kSource = R"({
  "languages": ["Chinese", "English"],
  "terms": {
    "ApiMessage/2001": ["成功", "Success"],
    "ApiMessage/4038": ["请实名认证"],
    "Only/English": ["", "Hello"]
  }
})";

TEST(LanguageSource, ReadsTermsPerLanguage) {
    const LanguageSource s = LanguageSource::Parse(kSource, "test");
    EXPECT_EQ(s.Languages(), (std::vector<std::string>{"Chinese", "English"}));
    EXPECT_EQ(s.TermCount(), 3u);
    EXPECT_EQ(s.Translation("ApiMessage/2001", 1), "Success");
    EXPECT_EQ(s.Translation("ApiMessage/4038", 0), "请实名认证");
    EXPECT_FALSE(s.Translation("ApiMessage/4038", 1));  // shorter list: no English text
    EXPECT_FALSE(s.Translation("Only/English", 0));     // empty text: no translation
    EXPECT_FALSE(s.Translation("Missing", 0));
    EXPECT_EQ(s.LanguageIndex("English"), 1);
    EXPECT_EQ(s.LanguageIndex("French"), -1);
}

TEST(LanguageSource, RefusesMalformedSourcesNamingThem) {
    // The problem is a fragment the error message must contain. With the single language "A", for
    // example, the texts ["x", "y"] are one too many, and the message says "at most 1".
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"{", "not JSON"},
        {"[]", "not an object"},
        {R"({"terms": {}})", "\"languages\""},
        {R"({"languages": []})", "\"languages\""},
        {R"({"languages": ["A", "A"]})", "listed twice"},
        {R"({"languages": ["A", 3]})", "non-empty string"},
        {R"({"languages": ["A"], "terms": []})", "\"terms\""},
        {R"({"languages": ["A"], "terms": {"t": ["x", "y"]}})", "at most 1"},
        {R"({"languages": ["A"], "terms": {"t": [1]}})", "not a string"},
        {R"({"languages": ["A"], "terms": {"": ["x"]}})", "term is empty"},
    };
    for (const auto& c : cases) {
        try {
            LanguageSource::Parse(c.text, "Languages.asset");
            // Reached only when Parse did not throw; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const SourceError& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(what.rfind("Languages.asset: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << c.text << " -> " << what;
        }
    }
}

class Manager : public ::testing::Test {
protected:
    Manager() {
        engine::Logger::SetConsoleOutput(false);
        // Also done before the test, as other code in the same process may have left sources or a
        // language behind.
        LocalizationManager::ResetForTesting();
        std::filesystem::create_directories(root / "Assets" / "Resources");
        store = std::make_unique<engine::AssetStore>(root);
        // The hook captures this fixture, so it must be removed before logged is destroyed.
        hook = engine::Logger::AddHook([this](const std::string& m, const std::string&, engine::LogType t) {
            // Compares enum values, so what is kept depends on the order in which LogType declares
            // them.
            if (t >= engine::LogType::Warning) logged.push_back(m);
        });
    }
    ~Manager() override {
        engine::Logger::RemoveHook(hook);
        // The destructor body runs before the members are destroyed, so the store given to a
        // bundle still exists during this reset.
        LocalizationManager::ResetForTesting();
    }
    // Takes the bare source name: "Languages" becomes Assets/Resources/Languages.asset.
    void Write(const std::string& name, const std::string& text) {
        folder.Write("Assets/Resources/" + name + ".asset", text);
    }
    testcommon::TempFolder folder{"loc_test"};
    // Refers into folder, so it must be declared after it; members are initialised in declaration
    // order.
    const std::filesystem::path& root = folder.Path();
    std::unique_ptr<engine::AssetStore> store;
    std::uint64_t hook = 0;
    std::vector<std::string> logged;
};

TEST_F(Manager, SourcesFromTheAssetStoreAnswerBothLookupForms) {
    Write("Languages", kSource);
    LocalizationManager::AddBundleSource(std::make_unique<AssetStoreBundle>(*store));
    // Finds the file without any names being set, so "Languages" is among the names looked for by
    // default.
    EXPECT_EQ(LocalizationManager::UpdateSources(), 1);
    // No language chosen: the source's first language.
    EXPECT_EQ(LocalizationManager::TryGetTranslation("ApiMessage/2001"), "成功");
    LocalizationManager::SetCurrentLanguage("English");
    EXPECT_EQ(LocalizationManager::GetTranslationOrTerm("ApiMessage/2001"), "Success");
    EXPECT_FALSE(LocalizationManager::TryGetTranslation("ApiMessage/4038"));
    EXPECT_EQ(LocalizationManager::GetTranslationOrTerm("ApiMessage/4038"), "ApiMessage/4038");
    // A chosen language that no source has gives no translation; the fallback to the first
    // language applies only while none is chosen.
    LocalizationManager::SetCurrentLanguage("French");
    EXPECT_FALSE(LocalizationManager::TryGetTranslation("ApiMessage/2001"));

    // Reloading replaces the source of that name instead of adding a second one.
    Write("Languages", R"({"languages": ["Chinese"], "terms": {"ApiMessage/2001": ["好"]}})");
    LocalizationManager::SetCurrentLanguage("Chinese");
    EXPECT_EQ(LocalizationManager::UpdateSources(), 1);
    EXPECT_EQ(LocalizationManager::Sources().size(), 1u);
    EXPECT_EQ(LocalizationManager::TryGetTranslation("ApiMessage/2001"), "好");
    // The lookups that found nothing must not have logged a warning either.
    EXPECT_TRUE(logged.empty());
}

TEST_F(Manager, MissingAndMalformedSourcesAreLoggedAndLeftOut) {
    // Each name fails in its own way: broken JSON, no such file, and a path leading out of the
    // resource folder. The messages are expected in this order.
    LocalizationManager::SetGlobalSourceNames({"Languages", "Extra", "../escape"});
    Write("Languages", "{ broken");
    LocalizationManager::AddBundleSource(std::make_unique<AssetStoreBundle>(*store));
    EXPECT_EQ(LocalizationManager::UpdateSources(), 0);
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0].rfind("Languages: not JSON", 0), 0u);
    EXPECT_EQ(logged[1], "language source Extra is in no bundle source");
    EXPECT_EQ(logged[2], "language source ../escape is in no bundle source");
    EXPECT_TRUE(LocalizationManager::Sources().empty());
    // Even with no source at all the lookup answers with the term itself.
    EXPECT_EQ(LocalizationManager::GetTranslationOrTerm("x"), "x");
}

// The appending form adds what GetTranslationOrTerm gives and notes a missing term alike.
TEST_F(Manager, AppendingATranslationAddsWhatTheLookupGives) {
    LocalizationManager::AddSource(LanguageSource::Parse(kSource, "test"));
    LocalizationManager::SetCurrentLanguage("English");
    // The last column tells whether the term must be noted as missing; an empty term yields an
    // empty text and does not count as missed.
    const struct {
        const char* term;
        const char* added;
        bool missed;
    } cases[] = {
        {"ApiMessage/2001", "Success", false},
        {"ApiMessage/4038", "ApiMessage/4038", true},  // no English text
        {"Only/English", "Hello", false},
        {"A/term/that/no/source/has/at/all", "A/term/that/no/source/has/at/all", true},
        {"", "", false},
    };
    for (const auto& c : cases) {
        // The text already there shows that the call appends rather than overwrites; its four
        // characters are what substr(4) skips below.
        std::string out = "got ";
        LocalizationManager::AppendTranslationOrTerm(c.term, out);
        EXPECT_EQ(out, std::string("got ") + c.added) << c.term;
        // Checked before GetTranslationOrTerm is called for the same term, since that lookup notes
        // misses too and would hide one the appending form failed to note.
        EXPECT_EQ(LocalizationManager::WasMissed(c.term), c.missed) << c.term;
        EXPECT_EQ(out.substr(4), LocalizationManager::GetTranslationOrTerm(c.term)) << c.term;
    }
}

TEST_F(Manager, EarlierSourcesAndBundlesWin) {
    // Gives the same answer for whatever name is asked; without a text it stands for a bundle that
    // lacks the source.
    struct Fixed : IResourceManagerBundle {
        std::optional<std::string> text;
        std::optional<std::string> LoadFromBundle(std::string_view) override { return text; }
    };
    auto empty = std::make_unique<Fixed>();
    auto full = std::make_unique<Fixed>();
    full->text = R"({"languages": ["Chinese"], "terms": {"a": ["from bundle"]}})";
    // The empty bundle comes first, so loading one source proves that the search goes on to the
    // next bundle.
    LocalizationManager::AddBundleSource(std::move(empty));
    LocalizationManager::AddBundleSource(std::move(full));
    EXPECT_EQ(LocalizationManager::UpdateSources(), 1);

    // Shares the term "a" with the bundle's source but is added later, so it loses there and
    // answers only for "b".
    LanguageSource added("Added", {"Chinese"});
    added.SetTerm("a", 0, "from added");
    added.SetTerm("b", 0, "only added");
    LocalizationManager::AddSource(std::move(added));
    EXPECT_EQ(LocalizationManager::TryGetTranslation("a"), "from bundle");
    EXPECT_EQ(LocalizationManager::TryGetTranslation("b"), "only added");
    // With one language only index 0 is valid.
    EXPECT_THROW(LanguageSource("X", {"Chinese"}).SetTerm("a", 1, "?"), std::out_of_range);
}

}  // namespace
}  // namespace localization
