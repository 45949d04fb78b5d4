// The helpers every panel shows items, rarities, money and times with: rarity colours and names,
// icon scopes of material ids, Chinese numerals, durations, the UTC+8 date of a Unix time in any
// device zone, elapsed-time checks, skin prices, gift buttons, the reward bundle check and the
// kind and amount texts of run items.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "config/tables/BaseSettingConfig.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/OpenTreasureItemConfig.h"
#include "config/tables/SkinConfig.h"
#include "platform/localization/LocalizationManager.h"
#include "player/rules/RoleRecords.h"
#include "ui/common/CommonFixture.h"

namespace ui::test {
namespace {

// Checks the UIUtils helpers mostly through lists of inputs and expected results. Tests that read
// configuration use this fixture, whose tables also collect logged errors; the others are plain
// tests. Bad input is handled in two ways, and the tests keep them apart: some helpers log and
// return a fallback, others throw. The clock, the device time zone and the localization sources
// are process-wide, so tests that change them also undo the change.
class UIUtilsTables : public ::testing::Test {
protected:
    CommonTables tables;
};

TEST_F(UIUtilsTables, RaritiesHaveOneColourAndNameAndOthersAreLoggedAsBlack) {
    const std::pair<int, std::uint32_t> colours[] = {
        {0, 0xFFFFFFFFu}, {1, 0x43CFFFFFu}, {2, 0xFE5DFFFFu}, {3, 0xF7C323FFu}, {4, 0xD22527FFu}};
    const char* names[] = {"普通", "稀有", "史诗", "传说", "绝世"};
    for (const auto& [rarity, rgba] : colours) {
        EXPECT_EQ(UIUtils::GetGameItemColor(rarity).ToRgba8(), rgba) << rarity;
        EXPECT_EQ(UIUtils::GetGameItemColorStr(rarity), names[rarity]);
    }
    // Checked before the bad rarities are tried, so that the list compared at the end holds their
    // messages alone.
    EXPECT_TRUE(tables.errors.empty());
    EXPECT_EQ(UIUtils::GetGameItemColor(5), engine::Color::Black());
    EXPECT_EQ(UIUtils::GetGameItemColorStr(5), "错误");
    std::string name;
    // One call fills in both the colour and the name, so a bad rarity is logged once here, while
    // the two separate helpers above log one message each. The expected list follows the order of
    // the calls.
    EXPECT_EQ(UIUtils::GetOpenTreasureItemColor(-1, name), engine::Color::Black());
    EXPECT_EQ(name, "错误");
    EXPECT_EQ(tables.errors, (std::vector<std::string>{"GetCardColor没有Rarity：5", "GetGameItemColorStr没有Rarity：5",
                                                       "GetOpenTreasureItemColor没有Rarity：-1"}));
}

TEST_F(UIUtilsTables, MaterialIdsFallInTheFirstScopeInValueOrderAndReversedBoundsAreReadNegated) {
    using S = UIUtils::BaseSettingEnum;
    const std::pair<int, S> cases[] = {
        {150, S::ForgeIconTypeScope},       // also in the drawing range: the first member wins
        {250, S::DrawingIconTypeScope},     {3, S::MoneyIconTypeScope},
        {350, S::ActivityIconTypeScope},    // written -301;-399: read as 301..399
        {3000, S::Null},                    {23, S::RenameCardTypeScope},
        {120, S::ForgeIconTypeScope},       {100, S::FactorFrageIconTypeScope},
        {2098, S::PetBakeLevelIconTypeScope},
        {-7, S::Null},                      {850, S::SigilIconTypeScope},
    };
    // Value order decides overlaps, so reordering the enum's members would change the answer for
    // ids such as 150. An id outside every range gives Null, as 3000 and -7 do.
    for (const auto& [id, scope] : cases) EXPECT_EQ(UIUtils::GetBaseSetting(id), scope) << id;
    // The badge range 5;1 reads as -5..-1 and matches no id; the loaded rows stay as written.
    EXPECT_EQ(UIUtils::GetBaseSetting(2), S::MoneyIconTypeScope);
    // The lookups above have already read this row with its bounds negated. It must still hold
    // 5;1, because the loaded table is shared and the negation belongs to the lookup alone.
    const auto& badge = *config::BaseSettingConfig::Current().Get("BadgeIconTypeScope");
    EXPECT_EQ(*badge.Value3, (std::vector<int32_t>{5, 1}));
    const auto& activity = *config::BaseSettingConfig::Current().Get("ActivityIconTypeScope");
    EXPECT_EQ(*activity.Value3, (std::vector<int32_t>{-301, -399}));
    EXPECT_EQ(UIUtils::GetBaseSetting(350), S::ActivityIconTypeScope) << "same answer on the second call";
}

TEST_F(UIUtilsTables, KindLabelsAndNamesOfItemsByTypeCode) {
    struct Case {
        int type;
        const char* config;
        std::string text;
        std::uint32_t rgba;
    };
    // No translation is loaded, so a label comes back as its own key and the expected texts are
    // built from keys.
    const std::string l = "Config/BaseI2LocalizeConfig/k";
    const Case cases[] = {
        {9, "Scat3", "史诗" + l + "11", 0xFE5DFFFFu},  // a skin of rarity 2
        {30, "5", l + "0", 0x43CFFFFFu},             // a box: its first display item, diamonds
        {0, "", l + "0", 0x43CFFFFFu},               // money colours by money type
        {150, "", l + "1", 0xF7C323FFu},             // a forge material, in its rarity's colour
    };
    for (const auto& c : cases) {
        engine::Text text;
        UIUtils::SetMaterialColorByRarity(c.config, c.type, text);
        EXPECT_EQ(text.text, c.text) << c.type;
        EXPECT_EQ(text.color.ToRgba8(), c.rgba) << c.type;
    }
    // A box's config must be a numeric id. When it cannot be read as one, the helper returns
    // without touching the text, so the earlier content stays.
    engine::Text untouched;
    untouched.text = "kept";
    UIUtils::SetMaterialColorByRarity("not a number", 30, untouched);
    EXPECT_EQ(untouched.text, "kept");
    engine::Text name;
    // The last argument asks for the rarity colour as well as the name; rarity 2 gives the same
    // colour as the skin's kind label above.
    UIUtils::SetItemName("Scat3", 9, name, true);
    EXPECT_EQ(name.text, "Config/SkinConfig/Scat3_Name");
    EXPECT_EQ(name.color.ToRgba8(), 0xFE5DFFFFu);
    EXPECT_EQ(UIUtils::GetMaterialRarity(30, "5"), 1) << "the rarity of the box's first display item";
    EXPECT_THROW(UIUtils::GetMaterialRarity(9, "Nobody1"), std::exception);
}

TEST(UIUtilsChinese, NumeralsReadAsWritten) {
    // Digits are read in groups of four. A run of zeros inside the number is read once, as in
    // 1005, and trailing zeros are silent. A leading ten drops its one, so 110000 is 11
    // ten-thousands and starts with 十, but 110 keeps it. 105000000 splits into 1, 0500 and 0000,
    // and the empty thousands place of the middle group brings in the 零. A negative number gets a
    // plain minus sign in front.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "零"},           {10, "十"},           {15, "十五"},           {20, "二十"},
        {101, "一百零一"},   {110, "一百一十"},    {1005, "一千零五"},     {10000, "一万"},
        {10500, "一万零五百"}, {110000, "十一万"}, {100050000, "一亿零五万"}, {105000000, "一亿零五百万"},
        {-3, "-三"},         {9, "九"},            {2024, "二千零二十四"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(UIUtils::ConvertToChinese(n), text) << n;
}

TEST_F(UIUtilsTables, RunItemKindsAndGoldAmountsInTheirMoneysColour) {
    // Only the first four rows have a type the helper can name; the last is there to make it
    // throw. Load has to run before the rows are fetched through Current.
    tables.Table("GoldConfig", {{"coins", {{"Type", "0"}, {"Money", "12"}}},
                                {"souls", {{"Type", "1"}, {"Money", "3"}}},
                                {"books", {{"Type", "4"}, {"Money", "3"}}},
                                {"fluorite", {{"Type", "6"}, {"Money", "40"}}},
                                {"odd", {{"Type", "7"}, {"Money", "1"}}}});
    tables.Load();
    const struct {
        const char* id;
        const char* expected;
    } golds[] = {{"coins", "<color=#F7C323>金币*12</color>"},
                 {"souls", "<color=#43CFFF>灵魂*3</color>"},
                 {"books", "<color=#F7C323>经验*3</color>"},
                 {"fluorite", "<color=#FE5DFF>萤石*40</color>"}};
    for (const auto& g : golds) {
        EXPECT_EQ(UIUtils::GetGoldNameNum(*config::GoldConfig::Current().Get(g.id)), g.expected) << g.id;
    }
    const std::pair<int, const char*> kinds[] = {{1, "武器"}, {3, "卡牌"}, {4, "技能2"}, {5, "药瓶"}};
    for (const auto& [type, name] : kinds) EXPECT_EQ(UIUtils::GetGameItemTypeName(type, "any"), name) << type;
    // Type 2 is a gold row, so its name depends on the config id: the souls row has money type 1.
    // The other types ignore the id, which is why any text does above.
    EXPECT_EQ(UIUtils::GetGameItemTypeName(2, "souls"), "灵魂");
    // Caught by hand because the message is checked too: it must name the row and its type.
    // ADD_FAILURE does not end the test, so the second case still runs if the first one fails to
    // throw.
    try {
        (void)UIUtils::GetGoldNameNum(*config::GoldConfig::Current().Get("odd"));
        ADD_FAILURE() << "a gold row of another kind";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "goldRow:odd没有type:7");
    }
    try {
        (void)UIUtils::GetGameItemTypeName(8, "x");
        ADD_FAILURE() << "an item type outside the run's";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "没有此类型的type：8 configId：x");
    }
}

TEST_F(UIUtilsTables, DurationsShowTheAskedUnitsInGold) {
    const auto g = [](int n, const char* unit) { return "<color=#F7C323>" + std::to_string(n) + "</color>" + unit; };
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit. The second argument says how many units to
    // show, starting from days. Smaller units are cut off, not rounded, so 59 seconds shown in
    // three units reads as three zeros, and zero units are still printed.
    const std::tuple<std::int64_t, int, std::string> cases[] = {
        {90061, 4, g(1, "Config/BaseI2LocalizeConfig/天") + g(1, "Config/BaseI2LocalizeConfig/时") +
                       g(1, "Config/BaseI2LocalizeConfig/分") + g(1, "Config/BaseI2LocalizeConfig/秒")},
        {90061, 1, g(1, "Config/BaseI2LocalizeConfig/天")},
        {3 * 86400 + 2 * 3600, 2, g(3, "Config/BaseI2LocalizeConfig/天") + g(2, "Config/BaseI2LocalizeConfig/时")},
        {59, 3, g(0, "Config/BaseI2LocalizeConfig/天") + g(0, "Config/BaseI2LocalizeConfig/时") +
                    g(0, "Config/BaseI2LocalizeConfig/分")},
    };
    for (const auto& [t, num, text] : cases) EXPECT_EQ(UIUtils::ConventLongTimeToString(t, num), text) << t << " " << num;
}

// Sets the device zone for one test and puts the previous one back.
class DeviceZone {
public:
    explicit DeviceZone(const char* tz) {
        // The old value is copied into a string, since the pointer from getenv may not survive the
        // setenv that follows.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        // Makes the C library read TZ again; the destructor needs the same call for the restored
        // zone to take effect.
        tzset();
    }
    ~DeviceZone() {
        if (old_) setenv("TZ", old_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all, which the destructor restores by removing the variable. An
    // empty TZ would be a different setting.
    std::optional<std::string> old_;
};

TEST(UIUtilsDates, AUnixTimeReadsAsTheServersUtcPlus8DayInEveryDeviceZone) {
    using D = UIUtils::DateTime;
    // Each result is the UTC time plus 8 hours: second 0 reads as 08:00, and 1700000000, which is
    // 22:13:20 on 14 November in UTC, falls on the 15th. The last row is the final second of a
    // leap day.
    const std::pair<std::int64_t, D> cases[] = {
        {0, D{1970, 1, 1, 8, 0, 0}},
        {1700000000, D{2023, 11, 15, 6, 13, 20}},
        {1709308800, D{2024, 3, 2, 0, 0, 0}},  // midnight of 2 March in UTC+8
        {951782400 + 16 * 3600 - 1, D{2000, 2, 29, 23, 59, 59}},
    };
    for (const char* tz : {"UTC", "America/Los_Angeles", "Asia/Shanghai", "Pacific/Kiritimati"}) {
        // Lives for one pass of the loop, so the previous zone is back before the next one is set.
        DeviceZone zone(tz);
        for (const auto& [t, date] : cases) EXPECT_EQ(UIUtils::ConvertLongToDateTime(t), date) << tz << " " << t;
    }
}

TEST(UIUtilsDates, ElapsedDaysAndSecondsAreMeasuredFromTheDeviceClock) {
    constexpr std::int64_t now = 1700000000;
    // A fixed clock makes the limits exact to the second. A day counts as passed at exactly 86400
    // seconds, but the seconds check needs more than 120: 120 fails and 121 passes.
    UIUtils::SetClock([] { return now; });
    EXPECT_FALSE(UIUtils::CheckDayTime(now - 86399, 1));
    EXPECT_TRUE(UIUtils::CheckDayTime(now - 86400, 1));
    EXPECT_FALSE(UIUtils::CheckSecondTime(now - 120));
    EXPECT_TRUE(UIUtils::CheckSecondTime(now - 121));
    DeviceZone zone("Asia/Tokyo");
    // This direction reads the fields in the device's zone, not in UTC+8. Tokyo is UTC+9, so
    // 07:13:20 there is the instant that ConvertLongToDateTime shows as 06:13:20. The two
    // functions undo each other only on a device at UTC+8.
    EXPECT_EQ(UIUtils::ConvertDateTimeToLong({2023, 11, 15, 7, 13, 20}), now);
    // The override is shared by all later UIUtils calls, so it must not outlast the test.
    UIUtils::SetClock(nullptr);
}

std::shared_ptr<player::MyRoleData> Role(const std::string& name, std::vector<int> skins) {
    auto r = std::make_shared<player::MyRoleData>();
    r->role = name;
    r->skinArray = std::move(skins);
    return r;
}

TEST_F(UIUtilsTables, SkinPricesStepWithTheOtherCharactersOwningThatSkinNumber) {
    const auto& row = *config::SkinConfig::Current().Get("Bowman2");
    // The price depends on how many other characters own skin 2: none gives 100, one gives 200 and
    // two give 300. `next` is the price after one more owner, or 0 when there is no further step.
    // In the second case Scat owns only skin 1 and does not count.
    struct Case {
        std::vector<std::shared_ptr<player::MyRoleData>> roles;
        int price, next;
    };
    const Case cases[] = {
        {{Role("Bowman", {0, 2}), Role("Mage", {0})}, 100, 200},  // the character's own skin 2 is not counted
        {{Role("Mage", {0, 2}), Role("Scat", {1})}, 200, 300},
        {{Role("Mage", {2}), Role("Scat", {0, 2})}, 300, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value the function is not expected to give, so an expected 0 proves that it
        // was written.
        int next = -1;
        EXPECT_EQ(UIUtils::GetSkinPrice(c.roles, row, next), c.price);
        EXPECT_EQ(next, c.next);
    }
    EXPECT_EQ(UIUtils::GetSkinPriceText(cases[0].roles, row), "皮肤萤石耗费");
    int next = -1;
    EXPECT_EQ(UIUtils::GetSkinPrice({}, *config::SkinConfig::Current().Get("Mage1"), next), 50);
    EXPECT_EQ(next, 0);
}

TEST(UIUtilsChecks, GiftButtonsAndBigMapThemes) {
    // The result is true when the button is active, despite the function's name. With a total of
    // -1 a left count of -1 keeps it active and 0 does not; with a total of 5 the left count must
    // be positive, so -1 turns it off.
    const std::tuple<int, int, bool> gifts[] = {{-1, 0, false}, {-1, -1, true}, {5, 2, true}, {5, -1, false}};
    for (const auto& [total, left, active] : gifts) EXPECT_EQ(UIUtils::SetGiftBtnGrey(total, left, 0), active);
    EXPECT_EQ(UIUtils::BigMapSceneToBaseBigMap("BigMapFirst"), "BigMap");
    EXPECT_EQ(UIUtils::BigMapSceneToBaseBigMap("Difficult_BigMapBlood"), "BigMapBlood");
}

TEST_F(UIUtilsTables, RewardBundlesWithAbsentOrUnequalListsAreRefusedAndRowsFollowTheGrant) {
    using Ints = std::optional<std::vector<int32_t>>;
    using Strs = std::optional<std::vector<std::optional<std::string>>>;
    // The three lists are read side by side, one entry per reward, so each must be present and of
    // equal length. An absent list and a short one are refused alike.
    const std::tuple<const char*, Ints, Strs, Ints> bad[] = {
        {"no counts", Ints{{0, 4}}, Strs{{"", ""}}, std::nullopt},
        {"short counts", Ints{{0, 4}}, Strs{{"", ""}}, Ints{{100}}},
        {"short configs", Ints{{0, 4}}, Strs{{""}}, Ints{{100, 5}}},
        {"no configs", Ints{{0}}, std::nullopt, Ints{{1}}},
    };
    for (const auto& [name, t, c, n] : bad) {
        // Errors pile up across cases, so the list is emptied to show that each bad bundle logs
        // exactly one.
        tables.errors.clear();
        EXPECT_FALSE(UIUtils::RewardRows(t, c, n).has_value()) << name;
        EXPECT_EQ(tables.errors.size(), 1u) << name;
        EXPECT_FALSE(UIUtils::NewOpenBox(0, t, c, n, true, false)) << name;
    }
    // Material ids become row types: 0 stays 0, 4 becomes 6, and 19 becomes the general type 11
    // with the id kept in itemId. A count of 0 is accepted. The unknown 777 still takes its place,
    // so row positions match the input lists.
    const auto rows = UIUtils::RewardRows(Ints{{0, 4, 19, 777}}, Strs{{"", "", "", ""}}, Ints{{100, 5, 0, 1}});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 4u);
    EXPECT_EQ((*rows)[0]->Type, 0);
    EXPECT_EQ((*rows)[1]->Type, 6);
    EXPECT_EQ((*rows)[2]->Type, 11);
    EXPECT_EQ((*rows)[2]->itemId, "19");
    EXPECT_EQ((*(*rows)[0]->RangeNum)[0], 100);
    EXPECT_FALSE((*rows)[3]->RangeNum) << "an unknown material stays an empty row";
    std::string kind;
    EXPECT_EQ(UIUtils::GetOpenTreasureItemName(*(*rows)[2], kind, -1), "Config/MaterialConfig/gem 提升");
    // A material's name is its term translated (a key without a term stays the key, above).
    localization::LocalizationManager::ResetForTesting();
    localization::LanguageSource source("Languages", {"Chinese"});
    source.SetTerm("Config/MaterialConfig/gem", 0, "宝石");
    localization::LocalizationManager::AddSource(std::move(source));
    EXPECT_EQ(UIUtils::GetOpenTreasureItemName(*(*rows)[2], kind, -1), "宝石 提升");
    localization::LocalizationManager::ResetForTesting();
    // For diamonds the name carries the amount, 100 from the bundle's first count, and the kind
    // goes into the second argument.
    EXPECT_EQ(UIUtils::GetOpenTreasureItemName(*(*rows)[0], kind, -1), "100枚");
    EXPECT_EQ(kind, "钻石");
    // Granting is the account store's: the bundle check leaves the balances alone.
    EXPECT_EQ(tables.store.diamond(), 0);
    EXPECT_EQ(tables.store.crystal(), 0);
}

}  // namespace
}  // namespace ui::test
