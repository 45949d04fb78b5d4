// The global settings' keyed readers on a table of values, a replacement pass seen by the readers
// that fetch each time and not by held values, and the term lists.
#include <gtest/gtest.h>

#include <memory>

#include "common/LogCapture.h"
#include "config/ChangeConfigValueManager.h"
#include "config/ConfigHelper.h"
#include "config/ConfigTestSupport.h"
#include "config/meta/SettingReaders.h"
#include "config/tables/ChangeBaseSettingConfig.h"
#include "core/utils/UtilsMath.h"

namespace config {
namespace {

// After the ID and two numbers come Value1, then the lists Value2 (text), Value3 and Value4
// (numbers) and one more number list. Entries are split by semicolons, so a row with a missing
// dollar sign would shift its values into the wrong column. The last literal keeps its newline
// because further rows are appended to it.
const std::string kSettings =
    "VitalityMax$1500$2000$120$$$$\n"
    "VitalityMaxMonthCard$0$0$150$$$$\n"
    "VitalityMaxEvent$0$0$200$$$$\n"
    "CostVitality$0$0$0$$5;5;10$$\n"
    "CostAbyssVitality$0$0$0$$$$\n"
    "LockConsumption$0$0$0$$0;5;10$$\n"
    "ResetPropertyPoint$0$0$0$$0$100$\n"
    "ExtralSigil$0$0$0$$0;4$100$\n"
    "ExchangePanelB$0$0$0$$3001;3002$5;10$3002;3003\n"
    "AnniversaryCrystalExchange$0$0$0$$100;7$$\n"
    "BeHitDeltaTime$0$0$200$$$$\n"
    "MoveSpeedLimit$0$0$6500$$$$\n"
    "RebateButtonOpen$0$0$0$$$$\n"
    "AnniversaryIsOpen$0$0$1$$$$\n"
    "ExchangeEndTime$0$0$1000$$$$\n"
    "loadingPicSet$0$0$0$a;b;c;d$$$\n"
    "TileNotChangSprite$0$0$0$Water$$$\n"
    "PickUpGoldSoundEffect$0$0$0$Gold$$$\n"
    "OpenUITreasureSoundEffect$0$0$0$$$$\n"
    "ShopBuySoundEffect$0$0$0$$$$\n"
    "PickUpStarSoundEffect$0$0$0$Star$$$\n"
    "ForgeIconTypeScope$0$0$0$$300;200$$\n"
    "DrawingIconTypeScope$0$0$0$$201;202$$\n"
    "MoneyIconTypeScope$0$0$0$$0;6$$\n"
    "ActivityIconTypeScope$0$0$0$$1000;1999$$\n"
    "BadgeIconTypeScope$0$0$0$$2000;2097$$\n"
    "CardFrageIconTypeScope$0$0$0$$101;199$$\n"
    "FactorIconTypeScope$0$0$0$$200;299$$\n"
    "MaterialTypeForUIScope$0$0$0$$3000;3999$$\n"
    "SigilIconTypeScope$0$0$0$$500;599$$\n"
    "RenameCardTypeScope$0$0$0$$301;301$$\n" +
    test::kCardPackageSettingRows;

// The rows hour and Hour differ only in case and hold different terms, so a lookup that ignored
// case would confuse them.
const std::string kTerms =
    "SortingUp$Up0;Up1\n"
    "hour$h\n"
    "Hour$H\n"
    "SeasonName$S1;S2;S3\n"
    "ShortcutStatement$A0;A1\n"
    "DreamDramaShortcutStatement$D0;D1\n"
    "GiftPackTalkContent$T0;T1\n"
    "FactorStar1$F1\n"
    "FactorStar3$F3\n"
    "FactorStar5$F5\n"
    "FactorStar6$F6";

class SettingReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tables are global, so state from an earlier test has to go before Init. The texts must
    // be put into the source before Init as well, since that is when the tables are filled from
    // it.
    ConfigManager::ResetForTesting();
    source = std::make_shared<test::MapConfigSource>(test::MinimalSourceForAllTables());
    source->texts["BaseSettingConfig"] = kSettings;
    source->texts["BaseI2LocalizeConfig"] = kTerms;
    // Both rules aim at the row VitalityMax and name VitalityMaxEvent as the row to take values
    // from.
    source->texts["ChangeBaseSettingConfig"] =
        "VitalityEvent$BaseSettingConfig$0$VitalityMax$VitalityMaxEvent$0$0$0\n"
        "VitalityInt$BaseSettingConfig$1$VitalityMax$VitalityMaxEvent$1$2$0";
    ConfigManager::Init(*source, false);
    ASSERT_TRUE(ConfigManager::isInit());
  }
  void TearDown() override {
    // The translator is set apart from the tables, so it is cleared separately; otherwise the "T:"
    // prefix would carry over into later tests.
    ConfigHelper::SetTranslator(nullptr);
    ConfigManager::ResetForTesting();
  }

  // Kept as a member because the replacement test hands the same source to the manager, which
  // reads the table from it again.
  std::shared_ptr<test::MapConfigSource> source;
};

TEST_F(SettingReadersTest, ValuesAndElements) {
  EXPECT_EQ(VitalityMaxFor(0), 120);
  EXPECT_EQ(VitalityMaxFor(1), 150);
  // The entry cost is the sum of the stage list, 5 + 5 + 10 = 20. Stages count from 1, so stage 3
  // reads element 2, which is 10.
  EXPECT_EQ(VitalityEntryCost(false), 20);
  EXPECT_EQ(VitalityStageCost(false, 2), 5);
  EXPECT_EQ(VitalityStageCost(false, 3), 10);
  // An empty cost list sums to 0 here, while asking it for a single stage is an error.
  EXPECT_EQ(VitalityEntryCost(true), 0);
  EXPECT_EQ(LockConsumptionPrice(2), 10);
  // A price pairs the same position of two lists: Value3 gives the 0 and Value4 the 100.
  EXPECT_EQ(SettingPriceAt("ResetPropertyPoint", 0), (SettingPrice{0, 100}));
  EXPECT_EQ(SettingThirdNumber("ExchangePanelB", 1), 3003);
  EXPECT_EQ(SettingName("loadingPicSet", 3), "d");
  EXPECT_EQ(SettingThousandths("MoveSpeedLimit"), core::Utils::ToMilliFP(6500));
  EXPECT_EQ(BeHitDeltaTime(), core::Utils::ToMilliFP(200));
}

TEST_F(SettingReadersTest, ShortListsFailTheReadingCleanly) {
  // Each message names the row, the column, the zero-based element and the list length. Stage 4 is
  // therefore reported as element 3. ExtralSigil has two entries in Value3 but one in Value4, so
  // position 1 fails on the second list.
  const struct {
    std::function<void()> read;
    std::string message;
  } cases[] = {
      {[] { SettingNumber("AnniversaryCrystalExchange", 2); },
       "BaseSettingConfig AnniversaryCrystalExchange Value3 has no element 2 (2 entries)"},
      {[] { VitalityStageCost(false, 4); }, "BaseSettingConfig CostVitality Value3 has no element 3 (3 entries)"},
      {[] { VitalityStageCost(true, 1); }, "BaseSettingConfig CostAbyssVitality Value3 has no element 0 (0 entries)"},
      {[] { SettingPriceAt("ExtralSigil", 1); }, "BaseSettingConfig ExtralSigil Value4 has no element 1 (1 entries)"},
      {[] { LockConsumptionPrice(5); }, "BaseSettingConfig LockConsumption Value3 has no element 5 (3 entries)"},
      {[] { PlayedSoundName("ShopBuySoundEffect"); },
       "BaseSettingConfig ShopBuySoundEffect Value2 has no element 0 (0 entries)"},
      {[] { SettingValue1("NoSuchSetting"); }, "BaseSettingConfig NoSuchSetting 找不到"},
  };
  for (const auto& c : cases) EXPECT_EQ(test::ErrorOf(c.read), c.message);
}

TEST_F(SettingReadersTest, FallbacksOfTheTryGetReaders) {
  EXPECT_FALSE(SettingSwitchOn("RebateButtonOpen"));  // present with 0: as if missing
  EXPECT_FALSE(SettingSwitchOn("ExchangeButtonOpen"));
  EXPECT_TRUE(SettingSwitchOn("AnniversaryIsOpen"));
  EXPECT_EQ(HeldSoundName("PickUpGoldSoundEffect"), "Gold");
  // The two sound readers treat an empty list differently: HeldSoundName gives no name,
  // PlayedSoundName raises an error. PlayedSoundName gives no name only when the row itself is
  // missing.
  EXPECT_EQ(HeldSoundName("OpenUITreasureSoundEffect"), std::nullopt);
  EXPECT_EQ(PlayedSoundName("PickUpStarSoundEffect"), "Star");
  EXPECT_EQ(PlayedSoundName("NoSound"), std::nullopt);
  // The end time is 1000, so at 400 there are 600 left. The end moment itself still counts, with 0
  // left; one later there is no countdown.
  EXPECT_EQ(ExchangeCountdown(400), 600);
  EXPECT_EQ(ExchangeCountdown(1000), 0);
  EXPECT_EQ(ExchangeCountdown(1001), std::nullopt);
}

TEST_F(SettingReadersTest, LoadingPictureDrawsOneToTheCount) {
  int asked = 0;
  // The callback receives the number of entries and must return a number from 1 up to it. That
  // number goes into the path, not the text of the entry: a draw of 4 gives loadingChange_4, not
  // d.
  EXPECT_EQ(LoadingPicture([&](int count) { return asked = count; }),
            "Assets.Resources.BigPicture_UI.loadingChange_4.png");
  EXPECT_EQ(asked, 4);
  // Loading replaces the whole table, so loadingPicSet is gone and the default picture is used.
  BaseSettingConfig::LoadInstance(test::kCardPackageSettingRows);
  EXPECT_EQ(LoadingPicture([](int) { return 1; }), kDefaultLoadingPicture);
}

TEST_F(SettingReadersTest, WritesInPlaceLastAsLongAsTheRow) {
  constexpr std::string_view builtIn[] = {"Lava", "Water"};
  // Only Lava is appended, as Water is already in the row. The stored list itself grows, and the
  // second call adds nothing more.
  EXPECT_EQ(TileNotChangSprites(builtIn), (std::vector<std::string>{"Water", "Lava"}));
  EXPECT_EQ(*BaseSettingConfig::Current().Get("TileNotChangSprite")->Value2, (std::vector<std::string>{"Water", "Lava"}));
  EXPECT_EQ(TileNotChangSprites(builtIn).size(), 2u);

  // The reversed forge range is negated on first use and then never matches.
  EXPECT_EQ(ItemIconCategory(250), (IconCategory{"FactorIconTypeScope", 0}));
  EXPECT_EQ(*BaseSettingConfig::Current().Get("ForgeIconTypeScope")->Value3, (std::vector<int32_t>{-300, -200}));
  // 201 lies in both the drawing range 201 to 202 and the factor range 200 to 299. The drawing
  // range has to be tried first, so the order of the checks matters.
  EXPECT_EQ(ItemIconCategory(201), (IconCategory{"DrawingIconTypeScope", 0}));
  // 23 and 2098 lie in none of the ranges and come back with an empty name and their own number; a
  // range match gives the range name and 0.
  EXPECT_EQ(ItemIconCategory(23), (IconCategory{"", 23}));
  EXPECT_EQ(ItemIconCategory(2098), (IconCategory{"", 2098}));
  EXPECT_EQ(ItemIconCategory(301), (IconCategory{"RenameCardTypeScope", 0}));
  // -250 lies between the negated forge bounds -300 and -200, yet it must not match.
  EXPECT_EQ(ItemIconCategory(-250), std::nullopt);
  EXPECT_EQ(ItemIconCategory(9000), std::nullopt);
}

TEST_F(SettingReadersTest, ReplacementReachesFetchingReadersNotHeldValues) {
  // The held setting and the plain integer are both taken before the replacement, so they keep 120
  // while a new read sees 200.
  const HeldSetting held("VitalityMax");
  const int32_t startUp = VitalityMaxFor(0);
  const ConfigReplacement active[] = {{"VitalityEvent", 1000}, {"VitalityInt", 1000}};
  ChangeConfigValueManager manager;
  manager.SetNewLoadConfig(source);
  manager.ChangeConfig(1000, active);  // equal to the server time: active
  EXPECT_EQ(VitalityMaxFor(0), 200);
  // The replacement brings in the other row's value but leaves the ID alone, so lookups by the old
  // key keep working.
  EXPECT_EQ(BaseSettingConfig::Current().Get("VitalityMax")->ID, "VitalityMax");
  EXPECT_EQ(SettingValue1("VitalityMaxEvent"), 200);
  EXPECT_EQ(held.Value1(), 120);
  EXPECT_EQ(startUp, 120);

  // 999 is before the server time 1000, and the second rule is no longer listed, so neither
  // applies and 120 returns.
  const ConfigReplacement over[] = {{"VitalityEvent", 999}};
  manager.ChangeConfig(1000, over);  // run out: the table is read again from its asset
  EXPECT_EQ(VitalityMaxFor(0), 120);
  EXPECT_EQ(held.Value1(), 120);
}

TEST_F(SettingReadersTest, TermListsAreCaseSensitiveAndChecked) {
  // The prefix shows which readers translate: TermListText carries it, while TermListTerm returns
  // the bare term path.
  ConfigHelper::SetTranslator([](std::string_view term) { return "T:" + std::string(term); });
  EXPECT_EQ(TermListText("SortingUp", 0), "T:Config/BaseI2LocalizeConfig/Up0");
  EXPECT_EQ(TermListTerm("hour", 0), "Config/BaseI2LocalizeConfig/h");
  EXPECT_EQ(TermListTerm("Hour", 0), "Config/BaseI2LocalizeConfig/H");
  EXPECT_EQ(test::ErrorOf([] { TermListTerm("sortingup", 0); }), "BaseI2LocalizeConfig sortingup 找不到");
  EXPECT_EQ(test::ErrorOf([] { TermListTerm("SortingUp", 2); }),
            "BaseI2LocalizeConfig SortingUp value1_I2Localize has no element 2 (2 entries)");
  EXPECT_EQ(TermListTexts("SortingUp").size(), 2u);

  // Seasons count from 1, so season 2 reads element 1 and season 4 fails on element 3. Season 0
  // must fail too, not read before the start.
  EXPECT_EQ(SeasonNameText(2), "T:Config/BaseI2LocalizeConfig/S2");
  EXPECT_NE(test::ErrorOf([] { SeasonNameText(4); }).find("has no element 3"), std::string::npos);
  EXPECT_NE(test::ErrorOf([] { SeasonNameText(0); }).find("has no element"), std::string::npos);
  EXPECT_EQ(DreamDramaBannerText(1), std::nullopt);  // no row

  // The map name selects the list: DreamDramaMap reads the D phrases, while Lobby reads the A
  // phrases.
  EXPECT_EQ(ShortcutPhraseText(0, "DreamDramaMap"), "T:Config/BaseI2LocalizeConfig/D0");
  EXPECT_EQ(ShortcutPhraseText(0, "Lobby"), "T:Config/BaseI2LocalizeConfig/A0");
  EXPECT_NE(test::ErrorOf([] { ShortcutPhraseText(2, "Lobby"); }).find("has no element 2"), std::string::npos);

  EXPECT_EQ(FactorFilterCaption("FactorStar1"), "T:Config/BaseI2LocalizeConfig/F1");
  EXPECT_EQ(FactorFilterCaption("FactorStar3"), "<color=#43CFFF>T:Config/BaseI2LocalizeConfig/F3</color>");
  EXPECT_EQ(FactorFilterCaption("FactorStar5"), "<color=#FE5DFF>T:Config/BaseI2LocalizeConfig/F5</color>");
  EXPECT_EQ(FactorFilterCaption("FactorStar6"), "<color=#F7C323>T:Config/BaseI2LocalizeConfig/F6</color>");
}

TEST_F(SettingReadersTest, TalkLinesAlternate) {
  // A draw equal to the last line is drawn again. The first call takes 0; the second skips two
  // zeros and takes 1; the third skips 1 and takes 0, which uses up the six draws.
  std::vector<int> draws = {0, 0, 0, 1, 1, 0};
  size_t next = 0;
  const auto pick = [&](int) { return draws[next++]; };
  std::optional<size_t> line;
  std::vector<size_t> shown;
  for (int i = 0; i < 3; ++i) shown.push_back(*(line = NextTalkLine(line, pick)));
  EXPECT_EQ(shown, (std::vector<size_t>{0, 1, 0}));
  BaseI2LocalizeConfig::LoadInstance("GiftPackTalkContent$Only");
  // With a single line the repeat must be accepted, since redrawing could never find another. The
  // draws are used up by now, so a further pick would index past the vector.
  EXPECT_EQ(NextTalkLine(0, pick), 0u);
}

}  // namespace
}  // namespace config
