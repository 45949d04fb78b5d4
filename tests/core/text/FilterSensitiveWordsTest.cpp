#include "core/text/FilterSensitiveWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utils/AssetLoad.h"
#include "platform/engine/Logger.h"

namespace core {
namespace {

class Filter : public ::testing::Test {
protected:
    Filter() {
        engine::Logger::SetConsoleOutput(false);
        // "\r" alone adds nothing; "Bad" is lower-cased; "ab" and "abc" share a start; "bad"
        // twice is one word; a CJK word; a word starting with a letter that is upper case in
        // the text.
        FilterSensitiveWords::InitFromText("Bad|\r|ab|abc|\rfoo\r|bad||坏蛋|ÄRGER|");
    }
    ~Filter() override { FilterSensitiveWords::ResetForTesting(); }
};

TEST_F(Filter, ListIsLowerCasedTrimmedAndDeduplicated) {
    EXPECT_TRUE(FilterSensitiveWords::IsInit());
    EXPECT_EQ(FilterSensitiveWords::WordCount(), 6u);  // bad, ab, abc, foo, 坏蛋, ärger
}

TEST_F(Filter, MasksEveryListedWordOfTheCleanedText) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"You are BAD!", "youare***"},          // upper case inside a line; spaces and '!' removed
        {"xabcx", "x***x"},                     // the longer word wins where both start
        {"xabx", "x**x"},
        {"b-a d", "***"},                       // symbols and spaces between letters are joined
        {"b＆a@d#$%^&*", "***"},                // the full-width ampersand too
        {"坏 蛋来了", "**来了"},                  // one '*' per UTF-16 unit
        {"Ärger", "*****"},                     // non-ASCII letters are lower-cased too
        {"hello", "hello"},                     // no listed word: the cleaned text
        {"Hello World", "helloworld"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FilterSensitiveWords::ChangeToSensitiveWords(c.in), c.out) << c.in;
}

// Regression: the masked text was handed back only when the last candidate position (a
// character that starts some listed word) had been masked; otherwise the caller's own text went
// to chat with the listed word in it.
TEST_F(Filter, ListedWordBeforeAnUnmaskedCandidateIsStillMasked) {
    EXPECT_EQ(FilterSensitiveWords::ChangeToSensitiveWords("Bad boy"), "***boy");  // 'b' of boy starts no match
    EXPECT_EQ(FilterSensitiveWords::ChangeToSensitiveWords("foo and a"), "***anda");
    EXPECT_EQ(FilterSensitiveWords::ChangeToSensitiveWords("abc, ab, a"), "***,**,a");
}

// Regression: a listed word written with an invisible character, full-width or decomposed
// letters, a combining mark, a look-alike of another script or a direction override went through
// both the mask and the name check (8 of 8).
TEST_F(Filter, AListedWordWrittenAnotherWayIsStillFound) {
    const struct {
        const char* name;
        std::string in;
        const char* masked;  // one '*' per UTF-16 unit of the word as written
    } cases[] = {
        {"zero-width space", "b\u200Bad", "****"},
        {"zero-width joiner", "ba\u200Dd", "****"},
        {"soft hyphen", "b\u00ADad", "****"},
        {"combining mark", "ba\u0301d", "****"},
        {"full-width letters", "\uFF22\uFF21\uFF24", "***"},
        {"Cyrillic look-alike", "b\u0430d", "***"},
        {"decomposed letter", "A\u0308rger", "******"},
        {"right-to-left override", "\u202Ebad\u202C", "***"},
        {"around other text", "x\uFF42\u200Bad y", "x****y"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(FilterSensitiveWords::IsContainSensitiveWords(c.in)) << c.name;
        EXPECT_EQ(FilterSensitiveWords::ChangeToSensitiveWords(c.in), c.masked) << c.name;
    }
    EXPECT_FALSE(FilterSensitiveWords::IsContainSensitiveWords("b\u0430g")) << "a look-alike of no listed word";
    EXPECT_EQ(FilterSensitiveWords::ChangeToSensitiveWords("\u5982\u679C"), "\u5982\u679C") << "other ideographs stay";
}

// Regression: an override beside a masked word stayed in the line sent, and reordered the line
// the others were shown. Every direction control is cleaned away, the line's own text stays.
TEST_F(Filter, DirectionControlsAreCleanedFromTheLine) {
    const struct {
        const char* name;
        std::string in;
        const char* sent;
    } cases[] = {
        {"an override before a masked word", "ok \u202Ebad yes", "ok***yes"},
        {"an override and its pop around a word", "x\u202Dbad\u202Cy", "x***y"},
        {"isolates and marks in a clean line", "\u2067hi\u2069\u200F\u200E\u061C", "hi"},
        {"an embedding in a clean line", "\u202Ano\u202Bway\u202C", "noway"},
    };
    for (const auto& c : cases) EXPECT_EQ(FilterSensitiveWords::ChangeToSensitiveWords(c.in), c.sent) << c.name;
}

TEST_F(Filter, ContainsChecksTheLowerCasedTextWithoutCleaning) {
    EXPECT_TRUE(FilterSensitiveWords::IsContainSensitiveWords("My BADge"));
    EXPECT_TRUE(FilterSensitiveWords::IsContainSensitiveWords("坏蛋"));
    EXPECT_FALSE(FilterSensitiveWords::IsContainSensitiveWords("b a d"));  // spaces are not removed here
    EXPECT_FALSE(FilterSensitiveWords::IsContainSensitiveWords("b-ad"));
    EXPECT_FALSE(FilterSensitiveWords::IsContainSensitiveWords(""));
    EXPECT_FALSE(FilterSensitiveWords::IsContainSensitiveWords("a"));  // a word never runs past the end
}

TEST_F(Filter, EmojiPrivateUseAndDingbatsNeverReachTheServer) {
    const std::string emoji = "\xF0\x9F\x98\x80";   // U+1F600, a surrogate pair
    const std::string privateUse = "\xEE\x80\x80";  // U+E000
    const std::string dingbat = "\xE2\x9C\x82";     // U+2702 scissors
    const std::string lastDingbat = "\xE2\x9E\xB0"; // U+27B0
    const std::string afterDingbats = "\xE2\x9E\xB1"; // U+27B1: kept
    const std::string unassigned = "\xCD\xB8";      // U+0378
    EXPECT_EQ(FilterSensitiveWords::IsRegex("a" + emoji + "b" + privateUse + dingbat + lastDingbat + unassigned + "c"), "abc");
    EXPECT_EQ(FilterSensitiveWords::IsRegex(afterDingbats), afterDingbats);
    EXPECT_EQ(FilterSensitiveWords::ChangeToSensitiveWords("b" + emoji + "ad" + privateUse + "!"), "***");
}

TEST(FilterInit, ReadsTheWordListAssetAndLogsWhenItIsMissing) {
    engine::Logger::SetConsoleOutput(false);
    std::string asked;
    AssetLoad::SetTextLoader([&](std::string_view path) -> std::optional<std::string> {
        asked = std::string(path);
        return std::string("spam|eggs");
    });
    FilterSensitiveWords::Init();
    EXPECT_EQ(asked, "Assets.Resources.filter.txt");
    EXPECT_EQ(FilterSensitiveWords::ChangeToSensitiveWords("Spam and eggs"), "****and****");

    std::vector<std::string> errors;
    const auto hook = engine::Logger::AddHook([&](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error) errors.push_back(m);
    });
    AssetLoad::SetTextLoader([](std::string_view) { return std::optional<std::string>(); });
    FilterSensitiveWords::Init();
    engine::Logger::RemoveHook(hook);
    AssetLoad::SetTextLoader(nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{"Assets.Resources.filter.txt not found: chat is not filtered"}));
    EXPECT_EQ(FilterSensitiveWords::WordCount(), 0u);
    EXPECT_EQ(FilterSensitiveWords::ChangeToSensitiveWords("Spam"), "spam");
    FilterSensitiveWords::ResetForTesting();
}

}  // namespace
}  // namespace core
