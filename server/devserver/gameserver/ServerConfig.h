#pragma once
// The game server's own copy of the config rows the client ships (assets/Config/<Name>.txt):
// end-of-run rewards, revive prices, ticketed-mode entries, the vitality costs, the prices of
// hero levels and the hunter ranks' requirements. What the
// client writes in a request never sets a price or a reward; these rows do. A table whose file
// is missing or does not load is empty: what it would price is refused.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/AchievementConfig.h"
#include "config/tables/AnniversaryPoolConfig.h"
#include "config/tables/AnniversaryRewardConfig.h"
#include "config/tables/AnniversarySignConfig.h"
#include "config/tables/ForgingConfig.h"
#include "config/tables/LogInPosterConfig.h"
#include "config/tables/AffixationConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/BigMapIntroduceConfig.h"
#include "config/tables/BirthAndEesurrectionEffectConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/CardPackageConfig.h"
#include "config/tables/CountConfig.h"
#include "config/tables/DailySignConfig.h"
#include "config/tables/DailyTaskConfig.h"
#include "config/tables/DollMachineConfig.h"
#include "config/tables/FactorConfig.h"
#include "config/tables/FireBookConfig.h"
#include "config/tables/InviteConfig.h"
#include "config/tables/GiftPackRefreshConfig.h"
#include "config/tables/GiftpackConfig.h"
#include "config/tables/GiftpackRebateConfig.h"
#include "config/tables/NewDeepDarkConfig.h"
#include "config/tables/NewTowerConfig.h"
#include "config/tables/NewTreasureConfig.h"
#include "config/tables/OpenTreasureConfig.h"
#include "config/tables/OpenTreasureItemConfig.h"
#include "config/tables/PlayerLevelConfig.h"
#include "config/tables/TaskConfig.h"
#include "config/tables/TwentyEightDaysSignConfig.h"
#include "config/tables/NewHunterConfig.h"
#include "config/tables/NewHunterItemConfig.h"
#include "config/tables/NewCardGiveCardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewCardPoolConfig.h"
#include "config/tables/NewTalentLevelConfig.h"
#include "config/tables/PlayerHeadConfig.h"
#include "config/tables/PlayerHeadFrameConfig.h"
#include "config/tables/OutsideShopConfig.h"
#include "config/tables/OutsideShopItemConfig.h"
#include "config/tables/PetConfig.h"
#include "config/tables/PetLevelConfig.h"
#include "config/tables/PetSigilConfig.h"
#include "config/tables/PetStarLevelConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/PropertyStrengthenConfig.h"
#include "config/tables/ReviveConfig.h"
#include "config/tables/ShipEffectConfig.h"
#include "config/tables/SkinConfig.h"
#include "config/tables/WeaponConfig.h"
#include "config/tables/BuffSkillConfig.h"
#include "config/tables/TalentConfig.h"
#include "config/tables/TalentLevelConfig.h"
#include "config/tables/TalentPageConfig.h"
#include "config/tables/SeasonWarTokenConfig.h"
#include "server/devserver/gameserver/AccountStore.h"
#include "server/devserver/gameserver/OrderDesk.h"

namespace gameserver {

// One offer of a lobby shop: what it gives and what it costs.
struct ShopOffer {
  int type = 0;
  std::string config;
  int num = 0;
  int costType = 0;
  int costNum = 0;
};

// The goods type of a reward box: its config names a NewTreasureConfig row.
inline constexpr int kRewardBoxType = 30;

class ServerConfig {
 public:
  // Loads the tables from `directory`; an empty directory loads none.
  explicit ServerConfig(const std::string& directory);

  // The most a run of `players` can earn by the count row `rowId`, first pass included: the
  // largest draw and the player-count addition. Without that row, the most any row gives.
  struct CountBound {
    int64_t diamond = 0, crystal = 0;
  };
  CountBound MostEarned(const std::string& rowId, int players) const;
  // What a count row credits a run of `players` players: each amount its base, its random
  // addition (`draw(low, high)`, both included; none when a currency's high bound is 0) and its
  // addition for the players, with the row's first-pass bonus when `firstPass`. None without the
  // row.
  struct CountReward {
    int64_t diamond = 0, exp = 0, certificates = 0, coin = 0, crystal = 0, summonStone = 0;
  };
  std::optional<CountReward> CountRewardOf(const std::string& rowId, int players, bool firstPass,
                                           const std::function<int64_t(int64_t, int64_t)>& draw) const;
  // Whether the count row `rowId` exists and a run of `levels` levels can be paid by it: a row of
  // a level count ("Tower-3") needs that many, a graded row ("BigMapGrass-b") the levels its
  // grade stands for, a row of neither (a dream drama's) one.
  bool CountRowReachable(const std::string& rowId, int64_t levels) const;


  // The diamonds of the revive after `revivesUsed` in a game of the row key `gameType`; none
  // when no such revive is sold.
  std::optional<int64_t> RevivePrice(int32_t gameType, int32_t revivesUsed) const;

  // What entering the ticketed mode `affixationId` costs an account holding `tickets` of its
  // first free type: the free entry with a ticket, else the paid one ("ActivitySpecial" has no
  // paid entry: nothing without a ticket). None for an unknown mode.
  std::optional<std::vector<Amount>> EntryCost(const std::string& affixationId, int64_t tickets) const;
  // The first free type of a mode (the ticket's material id); none for an unknown mode.
  std::optional<int> TicketType(const std::string& affixationId) const;
  // Whether the rows hold the ticketed mode `affixationId`.
  bool HasAffixation(const std::string& affixationId) const { return affixation_.TryGet(affixationId) != nullptr; }
  // The adventure kingdom whose scene this is: its position in the map chooser's rows, and
  // whether it is the nightmare scene ("Difficult_" before the kingdom's); none for another scene.
  struct KingdomScene {
    int position = 0;
    bool nightmare = false;
  };
  std::optional<KingdomScene> KingdomOfScene(const std::string& scene) const;

  // Whether `num` is a vitality cost the rows allow for a charge of `type` (0 a long-map level:
  // one of the listed costs; 1 a dark factor: up to the dearest of them). Without the cost rows
  // any positive cost passes here and the balance alone bounds it.
  bool IsVitalityCost(int type, int64_t num) const;
  // What the long map charges for reaching level `level` (1 = the entry) at a room difficulty:
  // "CostVitality" below the third chapter, "CostAbyssVitality" for it; none past the list.
  std::optional<int64_t> LongMapLevelCost(int difficulty, int level) const;

  // The price of a hero at `level` (0: unlocking it, n: the power-up to star n) from its
  // PropertyConfig row; none when the row is missing (no such level is sold).
  std::optional<Amount> HeroLevelPrice(const std::string& hero, int level) const;

  // The hunter ranks the rank rows define (NewHunterConfig: rank k is row k); 0 when the
  // content ships none, so that no rank can be reached.
  int HunterRanks() const { return static_cast<int>(rank_.rowList().size()); }
  // The requirement rows of rank `rank`, in the row's order; none without that rank row. A key
  // without a requirement row stands as a null entry, which is never met.
  std::optional<std::vector<config::NewHunterItemConfig::RowPtr>> RankRequirements(int rank) const;
  // The reward box (a NewTreasureConfig key) opened when rank `rank` is reached; none without
  // that rank row.
  std::optional<int> RankBox(int rank) const;
  // Whether a rank at or below `hunterLevel` unlocks the item (an `UnlockItemConfig` entry), as
  // the client counts its unlocked items.
  bool RankUnlocks(int hunterLevel, int item) const;
  // The features the rank row itself unlocks (none without a row).
  std::vector<int32_t> RankUnlockItems(int rank) const;

  // The price a base-setting row names: the first money type of `Value3` and the first amount of
  // `Value4`; none without the row or either value.
  std::optional<Amount> SettingPrice(const std::string& id) const;
  // `Value3` of a base-setting row; empty without the row.
  std::vector<int> SettingInts(const std::string& id) const;

  // `Value2` of a base-setting row; empty without the row.
  std::vector<std::string> SettingTexts(const std::string& id) const;

  const config::CardPackageConfig& cardPackages() const { return cardPackage_; }
  const config::NewCardPackageConfig& newCards() const { return newCard_; }
  const config::CardConfig& cardRows() const { return card_; }
  const config::NewCardPoolConfig& cardPools() const { return cardPool_; }
  const config::NewCardGiveCardConfig& cardPoolBoxes() const { return cardPoolBox_; }

  const config::SkinConfig& skins() const { return skin_; }
  const config::WeaponConfig& weapons() const { return weapon_; }
  // The most extra weapons a character can carry: the largest ExtraWeapon of the character rows
  // and every AddExtraWeapon a buff row can add on top.
  int MostExtraWeapons() const;
  const config::PlayerHeadConfig& heads() const { return head_; }
  const config::PlayerHeadFrameConfig& headFrames() const { return headFrame_; }
  const config::BirthAndEesurrectionEffectConfig& outEffects() const { return outEffect_; }
  const config::ShipEffectConfig& ships() const { return ship_; }

  // The hero and talent rows, read whole by the handlers of those families.
  const config::TalentConfig& talents() const { return talent_; }
  const config::TalentPageConfig& talentPages() const { return talentPage_; }
  const config::TalentLevelConfig& talentLevels() const { return talentLevel_; }
  const config::NewTalentLevelConfig& talentPointPrices() const { return talentPointPrice_; }
  const config::PropertyStrengthenConfig& strengthens() const { return strengthen_; }

  // The pet rows: pets with their prices and slot kinds, the prices of level and star steps,
  // and the sigils.
  // The factors (a light factor is also a material) and the forging recipes.
  const config::FactorConfig& factors() const { return factor_; }
  const config::ForgingConfig& forging() const { return forging_; }
  const config::PetConfig& pets() const { return pet_; }
  const config::PetLevelConfig& petLevels() const { return petLevel_; }
  const config::PetStarLevelConfig& petStars() const { return petStar_; }
  const config::PetSigilConfig& sigils() const { return sigil_; }
  // `Value4` of a base-setting row; empty without the row.
  std::vector<int> SettingAmounts(const std::string& id) const;

  // A lobby shop's row (OutsideShopConfig); null for a shop the rows do not hold.
  config::OutsideShopConfig::RowPtr Shop(const std::string& id) const { return shop_.TryGet(id); }
  // A fresh list of the shop: one offer per goods slot of its row, each slot's alternative
  // drawn by its weights (`pick(total)` answers a number in [0, total)). A slot without a row,
  // weights or goods is left out. None for an unknown shop.
  std::optional<std::vector<ShopOffer>> DrawShop(const std::string& id, const std::function<int(int)>& pick) const;
  // The price of the shop's next manual refresh with `left` of them left; none when none is
  // left or the row prices none.
  std::optional<Amount> ShopRefreshPrice(const std::string& id, int left) const;

  // `Value1` of a BaseSettingConfig row; none without the row.
  std::optional<int> BaseValue(const std::string& key) const;
  // The daily sign-in reward of day `day` (from 1): the contents its treasure row lists; none
  // without a row for that day.
  std::optional<std::vector<MailItem>> DailySignReward(int day, int& boxId) const;
  // The invitation task rows.
  const config::InviteConfig& inviteTasks() const { return invite_; }
  const std::vector<config::FireBookConfig::RowPtr>& FireBook() const { return fireBook_.rowList(); }
  // The 28-day sign-in rows in file order.
  const std::vector<config::TwentyEightDaysSignConfig::RowPtr>& TwentyEightDays() const { return days28_.rowList(); }
  // A doll-machine prize of the row `rowId` drawn by its weights (`pick(total)` in [0, total)):
  // its type and item id (empty: nothing caught); none without the row.
  std::optional<std::pair<int, std::string>> DrawDollPrize(const std::string& rowId,
                                                           const std::function<int(int)>& pick) const;

  // A climbing mode's current season (the highest row of NewTowerConfig for the tower, of
  // NewDeepDarkConfig for the deep dark) and its level boxes in the row's order: the floor that
  // opens each and its NewTreasureConfig id (the common part of the two lists). None for
  // another mode or without a row.
  struct LevelBox {
    int floor = 0, treasure = 0;
  };
  struct ClimbSeason {
    int season = 0;
    std::vector<LevelBox> boxes;
  };
  std::optional<ClimbSeason> CurrentClimbSeason(int gameType) const;

  // The contents a NewTreasureConfig box lists (its entries of a positive count); none without
  // the row.
  std::optional<std::vector<MailItem>> TreasureContents(int boxId) const;
  // The rewards with each reward box (type 30, its NewTreasureConfig id in decimal) opened: in
  // its place what the box lists, its count times over (a box inside a box opened too). None when
  // a box id is not decimal or names no row, the boxes nest past a few levels, or a count passes
  // 32 bits.
  std::optional<std::vector<MailItem>> OpenBoxes(const std::vector<MailItem>& rewards) const;
  // Daily tasks, achievements, the level road and the activity rows; null without the row.
  config::DailyTaskConfig::RowPtr DailyTask(int id) const { return dailyTask_.TryGet(id); }
  config::AchievementConfig::RowPtr Achievement(int id) const { return achievement_.TryGet(id); }
  config::PlayerLevelConfig::RowPtr PlayerLevel(int id) const { return playerLevel_.TryGet(id); }
  const std::vector<config::PlayerLevelConfig::RowPtr>& PlayerLevels() const { return playerLevel_.rowList(); }
  config::TaskConfig::RowPtr Task(int id) const { return task_.TryGet(id); }
  const std::vector<config::TaskConfig::RowPtr>& Tasks() const { return task_.rowList(); }
  // A BaseSettingConfig row; null without it.
  config::BaseSettingConfig::RowPtr BaseRow(const std::string& key) const { return baseSetting_.TryGet(key); }
  // The real-money packs of the gift-pack rows: price `Price`, rewards the parallel `Type`,
  // `Config` and `Num` lists, limit `PayNum` (0: unlimited). A row without a price, without
  // rewards or with lists of unequal length is not offered (logged when the rows are read).
  std::map<int32_t, GiftPackOffer> GiftPackOffers() const;
  // The login posters of the rows, in file order: every login lists them all.
  std::vector<std::string> LoginPosterIds() const;
  // Gift packs and the refreshable slots (in file order).
  config::GiftpackConfig::RowPtr GiftPack(int id) const { return giftPack_.TryGet(id); }
  const std::vector<config::GiftPackRefreshConfig::RowPtr>& GiftSlots() const { return giftSlot_.rowList(); }
  // The rebate packs in file order.
  const std::vector<config::GiftpackRebateConfig::RowPtr>& Rebates() const { return rebate_.rowList(); }
  config::GiftpackRebateConfig::RowPtr Rebate(int id) const { return rebate_.TryGet(id); }
  // The war token's level rows in file order.
  const std::vector<config::SeasonWarTokenConfig::RowPtr>& WarTokens() const { return warToken_.rowList(); }
  config::OpenTreasureConfig::RowPtr OpenTreasure(int id) const { return openTreasure_.TryGet(id); }
  config::OpenTreasureItemConfig::RowPtr OpenTreasureItem(const std::string& id) const {
    return openTreasureItem_.TryGet(id);
  }
  // The anniversary: sign-in days in day order, the exchange rewards in file order (the order
  // of the state lists), the draw pools, the forging rows (the dragon's potions).
  const std::vector<config::AnniversarySignConfig::RowPtr>& AnniversaryDays() const { return anniversarySign_.rowList(); }
  const std::vector<config::AnniversaryRewardConfig::RowPtr>& AnniversaryRewards() const {
    return anniversaryReward_.rowList();
  }
  config::AnniversaryRewardConfig::RowPtr AnniversaryReward(int id) const { return anniversaryReward_.TryGet(id); }
  const std::vector<config::AnniversaryPoolConfig::RowPtr>& AnniversaryPools() const { return anniversaryPool_.rowList(); }
  const std::vector<config::ForgingConfig::RowPtr>& Forgings() const { return forging_.rowList(); }

 private:
  config::AnniversarySignConfig anniversarySign_;
  config::AnniversaryRewardConfig anniversaryReward_;
  config::AnniversaryPoolConfig anniversaryPool_;
  config::ForgingConfig forging_;
  config::CountConfig count_;
  config::ReviveConfig revive_;
  config::AffixationConfig affixation_;
  config::BigMapIntroduceConfig kingdoms_;
  config::BaseSettingConfig baseSetting_;
  config::PropertyConfig property_;
  config::NewHunterConfig rank_;
  config::NewHunterItemConfig rankItem_;
  config::TalentConfig talent_;
  config::TalentPageConfig talentPage_;
  config::TalentLevelConfig talentLevel_;
  config::NewTalentLevelConfig talentPointPrice_;
  config::PropertyStrengthenConfig strengthen_;
  config::CardPackageConfig cardPackage_;
  config::NewCardPackageConfig newCard_;
  config::CardConfig card_;
  config::NewCardPoolConfig cardPool_;
  config::NewCardGiveCardConfig cardPoolBox_;
  config::SkinConfig skin_;
  config::WeaponConfig weapon_;
  config::BuffSkillConfig buffSkill_;
  config::PlayerHeadConfig head_;
  config::PlayerHeadFrameConfig headFrame_;
  config::BirthAndEesurrectionEffectConfig outEffect_;
  config::ShipEffectConfig ship_;
  config::OutsideShopConfig shop_;
  config::OutsideShopItemConfig shopItem_;
  config::DailySignConfig dailySign_;
  config::NewTreasureConfig treasure_;
  config::NewTowerConfig tower_;
  config::NewDeepDarkConfig deepDark_;
  config::TwentyEightDaysSignConfig days28_;
  config::DollMachineConfig doll_;
  config::InviteConfig invite_;
  config::FireBookConfig fireBook_;
  config::DailyTaskConfig dailyTask_;
  config::AchievementConfig achievement_;
  config::PlayerLevelConfig playerLevel_;
  config::TaskConfig task_;
  config::OpenTreasureConfig openTreasure_;
  config::OpenTreasureItemConfig openTreasureItem_;
  config::SeasonWarTokenConfig warToken_;
  config::GiftpackConfig giftPack_;
  config::LogInPosterConfig loginPoster_;
  config::GiftPackRefreshConfig giftSlot_;
  config::GiftpackRebateConfig rebate_;
  config::PetConfig pet_;
  config::FactorConfig factor_;
  config::PetLevelConfig petLevel_;
  config::PetStarLevelConfig petStar_;
  config::PetSigilConfig sigil_;
};

}  // namespace gameserver
