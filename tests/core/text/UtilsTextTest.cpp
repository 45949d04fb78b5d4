/*
 * Checks the text helpers in Utils against tables of inputs and exact outputs, then its
 * translation and time helpers, which depend on process-wide state. The translation tests run on a
 * fixture that loads a small set of terms and clears it afterwards. The time test changes the TZ
 * variable and puts it back before it ends.
 */
#include "core/text/UtilsText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "config/ConfigHelper.h"
#include "platform/localization/LocalizationManager.h"

namespace core {
namespace {
using localization::LanguageSource;
using localization::LocalizationManager;

// Part seconds round up: 3725.2 counts as 3726, which is 1 h 2 min 6 s. Without the hour field the
// minutes run past 59 (62:06), and a negative time shows as zero.
TEST(UtilsText, Countdowns) {
    const struct {
        float seconds;
        bool showHour;
        const char* text;
    } cases[] = {
        {3725.2f, true, "01:02:06"}, {3725.2f, false, "62:06"}, {0.01f, false, "00:01"}, {0, false, "00:00"},
        {-5, true, "00:00:00"},      {59, false, "00:59"},      {60, true, "00:01:00"},  {360000, true, "100:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::DeltaTimeCountdown(c.seconds, c.showHour), c.text) << c.seconds;
}

TEST(UtilsText, Numbers) {
    const struct {
        int in, out;
    } rounds[] = {{1499, 1}, {1500, 2}, {999, 1}, {499, 0}, {-1500, -1}, {-1999, -1}, {0, 0}};
    // The results match adding 500 and dividing with truncation toward zero: 1499 + 500 = 1999
    // gives 1, and -1999 + 500 = -1499 gives -1.
    for (const auto& c : rounds) EXPECT_EQ(Utils::Get1000NumRound(c.in), c.out) << c.in;
    const struct {
        int in, digits;
    } sizes[] = {{0, 1}, {9, 1}, {10, 2}, {99999, 5}, {100000, 6}, {2147483647, 10}, {-5, 1}, {-2147483647 - 1, 1}};
    // Negative numbers count as one digit. The smallest int is written as a subtraction because
    // 2147483648 does not fit in an int literal.
    for (const auto& c : sizes) EXPECT_EQ(Utils::SizeOfInt(c.in), c.digits) << c.in;
    const struct {
        float pass, total;
        int count, step;
    } steps[] = {{9.9f, 10, 5, 4}, {10, 10, 5, 4}, {0, 10, 5, 0}, {3.9f, 10, 5, 1}, {25, 10, 5, 4}};
    // The step is pass / (total / count), truncated and capped at count - 1: 3.9 / (10 / 5) = 1.95
    // gives 1, and 25 / 2 = 12.5 is capped at 4.
    for (const auto& c : steps) EXPECT_EQ(Utils::CalculateProgess(c.pass, c.total, c.count), c.step) << c.pass;
    // Degenerate inputs follow float arithmetic: x / (t / 0) is 0, capped at count - 1; a zero
    // total gives an infinite quotient, which converts to int.MinValue.
    EXPECT_EQ(Utils::CalculateProgess(5, 10, 0), -1);
    EXPECT_EQ(Utils::CalculateProgess(5, 0, 5), std::numeric_limits<int>::min());
}

TEST(UtilsText, ChineseNumerals) {
    const struct {
        int in;
        const char* out;
    } cases[] = {{25, "二十五"}, {10, "一十零"}, {105, "一百五"}, {0, "零"}, {7, "七"}, {1000, "一千零"},
                 {12345, "一万二千三百四十五"}, {-5, "零十五"}, {99999999, "九九百九十九万九千九百九十九"}};
    for (const auto& c : cases) EXPECT_EQ(Utils::NumberToChinese(c.in), c.out) << c.in;
    // The smallest int has no positive counterpart in int, so it cannot be negated first.
    EXPECT_THROW(Utils::NumberToChinese(std::numeric_limits<int>::min()), std::overflow_error);
}

TEST(UtilsText, NamesLevelsAndWeaponStrings) {
    const struct {
        const char* in;
        const char* base;
        int level;
    } cases[] = {{"Sword12", "Sword", 12}, {"42", "", 42}, {"Sword", "Sword", 0}, {"", "", 0}, {"A1B2", "A1B", 2}, {"Hero007", "Hero", 7}};
    for (const auto& c : cases) {
        // No case expects "?" or -1, so an output left unwritten fails the test.
        std::string base = "?";
        int level = -1;
        // Only the digits at the very end form the level: "A1B2" splits into "A1B" and 2. Leading
        // zeros are lost, so "Hero007" gives 7.
        Utils::GetBaseStrAndLevel(c.in, base, level);
        EXPECT_EQ(base, c.base) << c.in;
        EXPECT_EQ(level, c.level) << c.in;
    }
    // An empty slot is written as 1 once the other slot is filled, but two empty slots give an
    // empty string. The one-argument form writes 1 even for an empty name.
    EXPECT_EQ(Utils::GetWeaponSerialize("", ""), "");
    EXPECT_EQ(Utils::GetWeaponSerialize("W1", ""), "W1^$1^");
    EXPECT_EQ(Utils::GetWeaponSerialize("", "W2"), "1^$W2^");
    EXPECT_EQ(Utils::GetWeaponSerialize("W1", "W2"), "W1^$W2^");
    EXPECT_EQ(Utils::GetWeaponSerialize(""), "1^");
}

// GetWhyUnlockItemLockStr accepts this local row type, so it relies on the names of these two
// fields and not on a particular config class.
struct UnlockRow {
    std::string NOKIntroduce_I2Localize;
    std::string Name_I2Localize;
};

class Translations : public ::testing::Test {
protected:
    // The sources are shared by the whole process, so terms left by an earlier test are dropped
    // before the new ones go in.
    Translations() {
        LocalizationManager::ResetForTesting();
        LanguageSource source("Languages", {"Chinese"});
        source.SetTerm("ApiMessage/2001", 0, "成功");
        source.SetTerm("未解锁巡夜信物不足", 0, "缺少{0}");
        source.SetTerm("Config/UnlockItemConfig/Lamp", 0, "灯笼");
        source.SetTerm("Config/UnlockItemConfig/Why", 0, "还没到时候");
        LocalizationManager::AddSource(std::move(source));
    }
    ~Translations() override {
        LocalizationManager::ResetForTesting();
        // Undoes ConnectConfigTranslation, which would otherwise stay in force for later tests.
        config::ConfigHelper::SetTranslator(nullptr);
    }
};

TEST_F(Translations, MissingTermsShowAsTheirKeys) {
    EXPECT_EQ(Utils::GetApiMessageTranslation(2001), "成功");
    EXPECT_EQ(Utils::GetApiMessageTranslation(4038), "ApiMessage/4038");
    EXPECT_EQ(Utils::GetTranslationSafely("Nope"), "Nope");
    EXPECT_EQ(Utils::GetTranslationDontDebug("ApiMessage/2001"), "成功");
    EXPECT_EQ(Utils::GetTranslationSafely(""), "");
}

TEST_F(Translations, LockedItemReasons) {
    // The row's own reason wins. Without one, the item's translated name fills {0} of the general
    // message, and a name without a term appears as its full key.
    EXPECT_EQ(Utils::GetWhyUnlockItemLockStr(UnlockRow{"Why", "Lamp"}), "还没到时候");
    EXPECT_EQ(Utils::GetWhyUnlockItemLockStr(UnlockRow{"", "Lamp"}), "缺少灯笼");
    EXPECT_EQ(Utils::GetWhyUnlockItemLockStr(UnlockRow{"", "Kite"}), "缺少Config/UnlockItemConfig/Kite");
}

TEST_F(Translations, ConfigTablesTranslateThroughTheSameLookup) {
    Utils::ConnectConfigTranslation();
    EXPECT_EQ(config::ConfigHelper::ToI2Localize("Config/UnlockItemConfig/Lamp"), "灯笼");
    EXPECT_EQ(config::ConfigHelper::ToI2Localize("Config/X/Y"), "Config/X/Y");
}

TEST(UtilsTime, StampsAndLocalTimes) {
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    const std::int64_t stamp = Utils::GetCurrentTimeStamp();
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_GE(stamp, before);
    // One millisecond of slack also admits a stamp that was rounded up.
    EXPECT_LE(stamp, after + 1);

    const char* oldTz = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = oldTz ? oldTz : "";
    ::setenv("TZ", "CST-8", 1);  // eight hours east of UTC, no daylight saving
    ::tzset();
    using namespace std::chrono;
    EXPECT_EQ(Utils::GetCurrentTime(0), local_days(1970y / 1 / 1) + hours(8));
    // 1718000000 is 06:13:20 UTC on that day, so 14:13:20 in the zone set above.
    EXPECT_EQ(Utils::GetCurrentTime(1718000000), local_days(2024y / 6 / 10) + hours(14) + minutes(13) + seconds(20));
    if (oldTz) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace core
