/*
 * Reads a directory of config text tables into memory once, in the constructor, and from then on
 * answers price, reward and unlock questions from those rows without changing them. The helpers in
 * the unnamed namespaces load a table, read optional lists without running past their end, and
 * pick the newest season. The methods look a row up by key, check its parallel lists and turn it
 * into plain values. Most return nullopt when the key has no row, which callers must tell apart
 * from an empty or zero answer. Random results take their randomness from a callback passed in by
 * the caller, so no generator state is kept here.
 */
#include "server/devserver/gameserver/ServerConfig.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/level/CountRewards.h"
#include "platform/room/RoomLog.h"

namespace gameserver {
namespace {

// A failure here never stops start-up when it is a missing file or a std::exception from parsing:
// it is logged and the table is left empty, so lookups in it find nothing.
template <class Table>
void LoadTable(Table& table, const std::string& directory) {
  if (directory.empty()) return;
  // The file name comes from the table type itself, so a table needs only its `Name` to be found.
  const std::filesystem::path path = std::filesystem::path(directory) / (std::string(Table::Name) + ".txt");
  // Binary mode hands the parser the file's bytes as they are, with no newline translation on
  // platforms that do one.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    room::Log(room::LogLevel::Warning, "game server: no config table " + path.string() + ": what it prices is refused");
    return;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    table.Load(text.str());
  } catch (const std::exception& e) {
    room::Log(room::LogLevel::Error, "game server: config table " + path.string() + " does not load: " + e.what());
    // Load may have thrown with part of the rows already in place; a fresh table makes sure a
    // half-read one is never used for prices.
    table = Table();
  }
}

// Reads a list that may be absent or shorter than its siblings: either case counts as 0. The
// 64-bit result also makes the sums built on it 64-bit, so adding several int32 columns does not
// overflow.
int64_t Entry(const config::ConfigList<int32_t>& list, size_t i) {
  return list && i < list->size() ? (*list)[i] : 0;
}

// The largest entry, but never below 0; an absent or empty list gives 0, so as an upper bound it
// admits no positive amount.
int64_t Largest(const config::ConfigList<int32_t>& list) {
  return list && !list->empty() ? std::max<int64_t>(0, *std::max_element(list->begin(), list->end())) : 0;
}

// The upper limit of what CountRewardOf can draw for these two currencies: it takes the high end
// of the random range and always adds the first-pass bonus. With base 10, AddRange {1, 5},
// PlayerNumAdd {0, 4}, a first-pass bonus of 20 and two players, the diamond bound is 10 + 5 + 4 +
// 20 = 39.
ServerConfig::CountBound RowBound(const config::CountConfigRow& row, int players) {
  // The player additions are indexed from one player: 3 players read entry 2. A count of 0 or less
  // is taken as 1, as the subtraction would otherwise wrap to a huge index.
  const size_t p = static_cast<size_t>(std::max(players, 1) - 1);
  ServerConfig::CountBound b;
  b.diamond = row.DiamondBaseNum + Entry(row.AddRange, 1) + Entry(row.PlayerNumAdd, p) + row.DiamondFirstPass;
  b.crystal = row.CrystalBaseNum + Entry(row.CrystalAddRange, 1) + Entry(row.CrystalPlayerNumAdd, p) +
              row.CrystalFirstPass;
  b.diamond = std::max<int64_t>(b.diamond, 0);
  b.crystal = std::max<int64_t>(b.crystal, 0);
  return b;
}

}  // namespace

// Each table loads on its own, so one bad file leaves the others usable. A table added to the
// class must also be loaded here, or it stays empty and everything looked up in it is refused.
ServerConfig::ServerConfig(const std::string& directory) {
  LoadTable(count_, directory);
  LoadTable(anniversarySign_, directory);
  LoadTable(anniversaryReward_, directory);
  LoadTable(anniversaryPool_, directory);
  LoadTable(forging_, directory);
  LoadTable(revive_, directory);
  LoadTable(affixation_, directory);
  LoadTable(kingdoms_, directory);
  LoadTable(baseSetting_, directory);
  LoadTable(property_, directory);
  LoadTable(rank_, directory);
  LoadTable(rankItem_, directory);
  LoadTable(talent_, directory);
  LoadTable(talentPage_, directory);
  LoadTable(talentLevel_, directory);
  LoadTable(talentPointPrice_, directory);
  LoadTable(strengthen_, directory);
  LoadTable(cardPackage_, directory);
  LoadTable(newCard_, directory);
  LoadTable(card_, directory);
  LoadTable(cardPool_, directory);
  LoadTable(cardPoolBox_, directory);
  LoadTable(skin_, directory);
  LoadTable(weapon_, directory);
  LoadTable(buffSkill_, directory);
  LoadTable(head_, directory);
  LoadTable(headFrame_, directory);
  LoadTable(outEffect_, directory);
  LoadTable(ship_, directory);
  LoadTable(shop_, directory);
  LoadTable(shopItem_, directory);
  LoadTable(dailySign_, directory);
  LoadTable(treasure_, directory);
  LoadTable(days28_, directory);
  LoadTable(doll_, directory);
  LoadTable(dailyTask_, directory);
  LoadTable(achievement_, directory);
  LoadTable(playerLevel_, directory);
  LoadTable(task_, directory);
  LoadTable(openTreasure_, directory);
  LoadTable(openTreasureItem_, directory);
  LoadTable(warToken_, directory);
  LoadTable(giftPack_, directory);
  LoadTable(loginPoster_, directory);
  LoadTable(giftSlot_, directory);
  LoadTable(rebate_, directory);
  LoadTable(invite_, directory);
  LoadTable(fireBook_, directory);
  LoadTable(pet_, directory);
  LoadTable(factor_, directory);
  LoadTable(petLevel_, directory);
  LoadTable(petStar_, directory);
  LoadTable(sigil_, directory);
  LoadTable(tower_, directory);
  LoadTable(deepDark_, directory);
}

namespace {

// Works for both climbing modes: their rows share `ID` and `NewTreasureConfig` but name the floor
// list differently, so the caller passes that field as a member pointer.
template <class Row>
std::optional<ServerConfig::ClimbSeason> LatestSeason(const std::vector<std::shared_ptr<Row>>& rows,
                                                     config::ConfigList<int32_t> Row::*floors) {
  std::shared_ptr<Row> latest;
  for (const auto& row : rows) {
    // The season is chosen by the highest ID, not by file position, so the rows may stand in any
    // order; on equal IDs the earlier row stays.
    if (row && (!latest || row->ID > latest->ID)) latest = row;
  }
  if (!latest) return std::nullopt;
  ServerConfig::ClimbSeason out;
  out.season = latest->ID;
  const auto& levels = (*latest).*floors;
  const auto& boxes = latest->NewTreasureConfig;
  if (levels && boxes) {
    // Pairs the lists by position and stops at the shorter one: 3 floors with 2 boxes give 2 level
    // boxes.
    for (size_t i = 0; i < levels->size() && i < boxes->size(); ++i) out.boxes.push_back({(*levels)[i], (*boxes)[i]});
  }
  return out;
}

}  // namespace

std::vector<std::string> ServerConfig::LoginPosterIds() const {
  std::vector<std::string> ids;
  for (const auto& row : loginPoster_.rowList()) {
    if (row && !row->ID.empty()) ids.push_back(row->ID);
  }
  return ids;
}

// Builds the map anew on each call, so the warnings about malformed rows are logged each time too.
std::map<int32_t, GiftPackOffer> ServerConfig::GiftPackOffers() const {
  std::map<int32_t, GiftPackOffer> offers;
  for (const auto& row : giftPack_.rowList()) {
    if (!row || row->Price <= 0) continue;
    const size_t types = row->Type ? row->Type->size() : 0, nums = row->Num ? row->Num->size() : 0;
    const size_t configs = row->Config ? row->Config->size() : 0;
    // A crystal pack: one money type, its amount and a bonus (the crystal page shows both).
    const bool withBonus = types == 1 && configs == 0 && nums == 2;
    // Refused are rows with no reward type, with a count list that does not match the types
    // (unless it is the bonus form), or with a config list that is neither empty nor as long as
    // the types. The loop below relies on this to index all three lists without further checks.
    if (types == 0 || (types != nums && !withBonus) || (configs != 0 && configs != types)) {
      room::Log(room::LogLevel::Warning, "game server: gift pack " + std::to_string(row->ID) + " has reward lists of " +
                                             std::to_string(types) + ", " + std::to_string(configs) + " and " +
                                             std::to_string(nums) + " entries: not offered");
      continue;
    }
    GiftPackOffer offer;
    offer.priceFen = row->Price;
    // A negative limit becomes 0, which means unlimited.
    offer.limit = std::max(row->PayNum, 0);
    for (size_t i = 0; i < types; ++i) {
      offer.rewards.push_back({(*row->Type)[i], configs ? (*row->Config)[i] : std::string(), (*row->Num)[i]});
    }
    // The bonus is folded into the single reward: counts {100, 20} are offered as 120.
    if (withBonus) offer.rewards[0].num += (*row->Num)[1];
    // emplace keeps the first row when an ID appears twice; a later duplicate is dropped.
    offers.emplace(row->ID, std::move(offer));
  }
  return offers;
}

// Game type 1 reads the tower rows and 5 the deep-dark rows.
std::optional<ServerConfig::ClimbSeason> ServerConfig::CurrentClimbSeason(int gameType) const {
  if (gameType == 1) return LatestSeason(tower_.rowList(), &config::NewTowerConfigRow::TowerLevel);
  if (gameType == 5) return LatestSeason(deepDark_.rowList(), &config::NewDeepDarkConfigRow::DeepDarkLevel);
  return std::nullopt;
}

// A row without the list and a missing row look the same here: both give an empty vector.
// SettingInts and SettingAmounts behave alike for their columns; BaseRow tells the two cases
// apart.
std::vector<std::string> ServerConfig::SettingTexts(const std::string& id) const {
  const auto row = baseSetting_.TryGet(id);
  if (!row || !row->Value2) return {};
  return std::vector<std::string>(row->Value2->begin(), row->Value2->end());
}

std::optional<int> ServerConfig::BaseValue(const std::string& key) const {
  const auto row = baseSetting_.TryGet(key);
  if (!row) return std::nullopt;
  return row->Value1;
}

// The two halves of the price sit in different columns, so both lists need at least one entry. A
// price of 0 is accepted, a negative one is not.
std::optional<Amount> ServerConfig::SettingPrice(const std::string& id) const {
  const auto row = baseSetting_.TryGet(id);
  if (!row || !row->Value3 || row->Value3->empty() || !row->Value4 || row->Value4->empty()) return std::nullopt;
  if ((*row->Value4)[0] < 0) return std::nullopt;
  return Amount{(*row->Value3)[0], (*row->Value4)[0]};
}

std::vector<int> ServerConfig::SettingInts(const std::string& id) const {
  const auto row = baseSetting_.TryGet(id);
  if (!row || !row->Value3) return {};
  return std::vector<int>(row->Value3->begin(), row->Value3->end());
}

std::vector<int> ServerConfig::SettingAmounts(const std::string& id) const {
  const auto row = baseSetting_.TryGet(id);
  if (!row || !row->Value4) return {};
  return std::vector<int>(row->Value4->begin(), row->Value4->end());
}

// `boxId` is written only when the day has a row; on nullopt the caller's variable keeps its old
// value.
std::optional<std::vector<MailItem>> ServerConfig::DailySignReward(int day, int& boxId) const {
  const auto row = dailySign_.TryGet(day);
  if (!row) return std::nullopt;
  boxId = row->RewardItemStr;
  // A day whose box has no treasure row still counts as a valid day with an empty reward, so
  // nullopt means only that the day is unknown.
  return TreasureContents(row->RewardItemStr).value_or(std::vector<MailItem>{});
}

// `ForUIType` sets the number of entries. A missing config leaves the item's default and a missing
// count reads as 0, which drops the item. A box without a type list exists but is empty, which is
// not the same as nullopt.
std::optional<std::vector<MailItem>> ServerConfig::TreasureContents(int boxId) const {
  const auto box = treasure_.TryGet(boxId);
  if (!box) return std::nullopt;
  std::vector<MailItem> out;
  if (!box->ForUIType) return out;
  for (size_t i = 0; i < box->ForUIType->size(); ++i) {
    MailItem item;
    item.type = (*box->ForUIType)[i];
    if (box->ForUIConfig && i < box->ForUIConfig->size()) item.config = (*box->ForUIConfig)[i];
    item.num = static_cast<int>(Entry(box->ForUINum, i));
    if (item.num > 0) out.push_back(std::move(item));
  }
  return out;
}

// Works in rounds: each pass copies plain rewards through and replaces each box with its contents,
// until a pass finds no box left. Any failure refuses the whole list, never part of it.
std::optional<std::vector<MailItem>> ServerConfig::OpenBoxes(const std::vector<MailItem>& rewards) const {
  constexpr int kDeepest = 4;
  std::vector<MailItem> open = rewards;
  // The limit also ends boxes that contain themselves. Four nested layers are opened in rounds 0
  // to 3 and pass the check in round 4; a fifth layer is opened in round 4 but never checked, so
  // the result is nullopt.
  for (int depth = 0; depth <= kDeepest; ++depth) {
    if (std::none_of(open.begin(), open.end(), [](const MailItem& r) { return r.type == kRewardBoxType; })) return open;
    std::vector<MailItem> next;
    for (MailItem& r : open) {
      if (r.type != kRewardBoxType) {
        next.push_back(std::move(r));
        continue;
      }
      int id = 0;
      const char* end = r.config.data() + r.config.size();
      const auto [at, error] = std::from_chars(r.config.data(), end, id);
      // The whole text must be a number: from_chars stops at the first character it cannot use, so
      // "12x" parses as 12 but leaves `at` short of the end and is refused.
      if (r.config.empty() || error != std::errc() || at != end) return std::nullopt;
      const std::optional<std::vector<MailItem>> contents = TreasureContents(id);
      if (!contents) return std::nullopt;
      for (const MailItem& item : *contents) {
        // Multiplied in 64 bits so that the limit can be tested before narrowing: 50000 boxes of
        // 50000 items make 2500000000, past INT32_MAX, and are refused.
        const int64_t num = int64_t{item.num} * r.num;
        if (num > INT32_MAX) return std::nullopt;
        next.push_back({item.type, item.config, static_cast<int>(num)});
      }
    }
    open = std::move(next);
  }
  return std::nullopt;
}

// An unknown row, or one without weights or types, gives nullopt; a known row that yields no prize
// gives type 0 with an empty item.
std::optional<std::pair<int, std::string>> ServerConfig::DrawDollPrize(const std::string& rowId,
                                                                       const std::function<int(int)>& pick) const {
  const auto row = doll_.TryGet(rowId);
  if (!row || !row->Probability || !row->Type) return std::nullopt;
  int64_t total = 0;
  // Negative weights count as 0, here and in the walk below; both must treat them alike or the
  // draw would not match the total.
  for (int32_t w : *row->Probability) total += std::max(w, 0);
  if (total <= 0 || total > INT32_MAX) return std::pair<int, std::string>{0, ""};
  // Walks the weights, subtracting each until the draw goes below 0. With weights {2, 3, 5} and a
  // pick of 4: 4 - 2 = 2, then 2 - 3 = -1, so entry 1 wins. An entry of weight 0 can never be the
  // one that crosses.
  int64_t at = pick(static_cast<int>(total));
  for (size_t i = 0; i < row->Probability->size(); ++i) {
    at -= std::max((*row->Probability)[i], 0);
    if (at >= 0) continue;
    // A weight without a matching type is a blank: drawing it catches nothing.
    if (i >= row->Type->size()) break;
    std::string item = row->ItemId && i < row->ItemId->size() ? (*row->ItemId)[i] : std::string();
    return std::pair<int, std::string>{(*row->Type)[i], std::move(item)};
  }
  return std::pair<int, std::string>{0, ""};
}

// Offers follow the order of the row's slot list, but skipped slots leave no gap, so an offer's
// position is not always its slot's position. A shop without a slot list gives an empty list, not
// nullopt.
std::optional<std::vector<ShopOffer>> ServerConfig::DrawShop(const std::string& id,
                                                             const std::function<int(int)>& pick) const {
  const auto row = shop_.TryGet(id);
  if (!row) return std::nullopt;
  std::vector<ShopOffer> offers;
  if (!row->OutsideShopItemConfig) return offers;
  for (int32_t slotId : *row->OutsideShopItemConfig) {
    const auto slot = shopItem_.TryGet(slotId);
    if (!slot || !slot->Probability || !slot->GetType) continue;
    const std::vector<int32_t>& weights = *slot->Probability;
    int64_t total = 0;
    for (int32_t w : weights) total += std::max(w, 0);
    // `pick` takes an int and needs a positive total, so a slot whose weights sum to 0 or past
    // INT32_MAX is skipped before drawing.
    if (total <= 0 || total > INT32_MAX) continue;
    int64_t at = pick(static_cast<int>(total));
    size_t chosen = 0;
    // The same weighted walk as in DrawDollPrize. The index found then reads every parallel list
    // of the slot, so the goods, count and price belong to one alternative.
    for (; chosen < weights.size(); ++chosen) {
      at -= std::max(weights[chosen], 0);
      if (at < 0) break;
    }
    if (chosen >= slot->GetType->size()) continue;
    ShopOffer offer;
    offer.type = (*slot->GetType)[chosen];
    if (slot->GetConfig && chosen < slot->GetConfig->size()) offer.config = (*slot->GetConfig)[chosen];
    offer.num = static_cast<int>(Entry(slot->GetNum, chosen));
    offer.costType = static_cast<int>(Entry(slot->CostType, chosen));
    offer.costNum = static_cast<int>(Entry(slot->CostNum, chosen));
    // A row that gives nothing or asks a negative price offers nothing.
    if (offer.num < 1 || offer.costNum < 0) continue;
    offers.push_back(std::move(offer));
  }
  return offers;
}

// Prices are listed by how many refreshes were already used: with `RefreshTimeNum` 5, `left` 5
// reads entry 0 and `left` 3 reads entry 2.
std::optional<Amount> ServerConfig::ShopRefreshPrice(const std::string& id, int left) const {
  const auto row = shop_.TryGet(id);
  // The range check on `left` must come before the subtraction, which would otherwise go negative
  // and wrap when cast to size_t.
  if (!row || left < 1 || left > row->RefreshTimeNum) return std::nullopt;
  const size_t used = static_cast<size_t>(row->RefreshTimeNum - left);
  if (!row->RefreshTimeNumCostType || used >= row->RefreshTimeNumCostType->size()) return std::nullopt;
  // A missing amount reads as 0, so a refresh with a cost type but no amount is free.
  const int64_t price = Entry(row->RefreshTimeNumCostNum, used);
  if (price < 0) return std::nullopt;
  return Amount{(*row->RefreshTimeNumCostType)[used], price};
}

std::optional<std::vector<config::NewHunterItemConfig::RowPtr>> ServerConfig::RankRequirements(int rank) const {
  const auto row = rank_.TryGet(rank);
  if (!row) return std::nullopt;
  std::vector<config::NewHunterItemConfig::RowPtr> out;
  // A rank row without a requirement list gives an empty vector; only an unknown rank gives
  // nullopt.
  if (row->NewHunterItemConfig) {
    for (const std::string& key : *row->NewHunterItemConfig) out.push_back(rankItem_.TryGet(key));
  }
  return out;
}

// The maximum over the character rows must be complete before the buffs are added. With characters
// at 1 and 2 and two buffs of 1 each, the result is 2 + 1 + 1 = 4. Negative buffs are ignored.
int ServerConfig::MostExtraWeapons() const {
  int most = 0;
  for (const auto& row : property_.rowList()) most = std::max(most, row->ExtraWeapon);
  for (const auto& row : buffSkill_.rowList()) most += std::max(row->AddExtraWeapon, 0);
  return most;
}

// Unlocks are cumulative over ranks, unlike RankUnlockItems, which reads a single row. Higher
// ranks are skipped instead of ending the loop, so the rows need not be sorted by ID.
bool ServerConfig::RankUnlocks(int hunterLevel, int item) const {
  for (const auto& row : rank_.rowList()) {
    if (row->ID > hunterLevel || !row->UnlockItemConfig) continue;
    const auto& items = *row->UnlockItemConfig;
    if (std::find(items.begin(), items.end(), item) != items.end()) return true;
  }
  return false;
}

std::vector<int32_t> ServerConfig::RankUnlockItems(int rank) const {
  const auto row = rank_.TryGet(rank);
  if (!row || !row->UnlockItemConfig) return {};
  return std::vector<int32_t>(row->UnlockItemConfig->begin(), row->UnlockItemConfig->end());
}

std::optional<int> ServerConfig::RankBox(int rank) const {
  const auto row = rank_.TryGet(rank);
  if (!row) return std::nullopt;
  return row->NewTreasureConfig;
}

std::optional<Amount> ServerConfig::HeroLevelPrice(const std::string& hero, int level) const {
  if (hero.empty() || level < 0) return std::nullopt;
  // Level 0 uses the bare hero key and higher levels append their number: level 2 of a hero "X" is
  // looked up as "X2".
  const auto row = property_.TryGet(level < 1 ? hero : hero + std::to_string(level));
  if (!row || row->moneyType < 0 || row->UnlockNeedDiamond < 0) return std::nullopt;
  return Amount{row->moneyType, row->UnlockNeedDiamond};
}

ServerConfig::CountBound ServerConfig::MostEarned(const std::string& rowId, int players) const {
  // Without a row of its own a run earns nothing by rows: the largest row is no one's bound.
  const auto row = rowId.empty() ? nullptr : count_.TryGet(rowId);
  return row ? RowBound(*row, players) : CountBound{};
}

// Each currency is base plus random part plus player part plus first-pass bonus, with certificates
// having no random or player part. `draw` is called at most four times, in the order shared, coin,
// crystal, summon stone; changing that order changes the results of a seeded generator.
std::optional<ServerConfig::CountReward> ServerConfig::CountRewardOf(
    const std::string& rowId, int players, bool firstPass, const std::function<int64_t(int64_t, int64_t)>& draw) const {
  const auto row = rowId.empty() ? nullptr : count_.TryGet(rowId);
  if (!row) return std::nullopt;
  const size_t p = static_cast<size_t>(std::max(players, 1) - 1);
  // `always` marks the range that is drawn even when its high bound is 0. If the high bound lies
  // below the low one nothing is drawn: an `always` range then gives its low bound (at least 0),
  // the others give 0.
  auto drawn = [&](const config::ConfigList<int32_t>& range, bool always) -> int64_t {
    const int64_t low = Entry(range, 0), high = Entry(range, 1);
    if ((!always && high == 0) || high < low) return always ? std::max<int64_t>(low, 0) : 0;
    return draw(low, high);
  };
  auto first = [&](int32_t bonus) -> int64_t { return firstPass ? bonus : 0; };
  CountReward r;
  // Drawn once and added to both diamonds and experience, so the two move together in a run.
  const int64_t shared = drawn(row->AddRange, true) + Entry(row->PlayerNumAdd, p);
  r.diamond = row->DiamondBaseNum + shared + first(row->DiamondFirstPass);
  r.exp = row->ExpBaseNum + shared + first(row->ExpFirstPass);
  r.certificates = row->CertificateBaseNum + first(row->FirstPassCertificateNum);
  r.coin = row->DollMachineCoinBaseNum + drawn(row->DollMachineCoinAddRange, false) +
           Entry(row->DollMachineCoinPlayerNumAdd, p) + first(row->DollMachineFirstPass);
  r.crystal = row->CrystalBaseNum + drawn(row->CrystalAddRange, false) + Entry(row->CrystalPlayerNumAdd, p) +
              first(row->CrystalFirstPass);
  r.summonStone = row->SummonStoneBaseNum + drawn(row->SummonStoneAddRange, false) +
                  Entry(row->SummonStonePlayerNumAdd, p) + first(row->SummonStoneFirstPass);
  // Negative columns cannot take anything away from the player, and a sum past INT32_MAX is capped
  // there.
  for (int64_t* v : {&r.diamond, &r.exp, &r.certificates, &r.coin, &r.crystal, &r.summonStone}) *v = std::clamp<int64_t>(*v, 0, INT32_MAX);
  return r;
}

// Judges only the text after the last dash, so a name may hold earlier dashes. A tail that is
// neither a number nor a grade counts as no tail: one level is enough.
bool ServerConfig::CountRowReachable(const std::string& rowId, int64_t levels) const {
  if (rowId.empty() || !count_.TryGet(rowId)) return false;
  const size_t dash = rowId.rfind('-');
  if (dash == std::string::npos) return levels >= 1;
  const std::string tail = rowId.substr(dash + 1);
  // At most three digits, so std::stoi cannot overflow or throw; a longer number falls through to
  // the one-level rule.
  if (!tail.empty() && tail.size() <= 3 && std::all_of(tail.begin(), tail.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
    return levels >= std::stoi(tail);
  }
  // The grades from "-e" (no level passed) up: each needs one level more, the last three five.
  static const std::vector<std::string> kGrades = {"e", "d", "c", "b", "a", "s", "ss", "sss"};
  const auto grade = std::find(kGrades.begin(), kGrades.end(), tail);
  if (grade == kGrades.end()) return levels >= 1;
  // The position in the list is the number of levels needed, capped at 5: "b" is at 3 and needs 3
  // levels, while "s", "ss" and "sss" at 5, 6 and 7 all need 5.
  return levels >= std::min<int64_t>(grade - kGrades.begin(), 5);
}

// A negative price means the revive is not sold, while a price of 0 passes as a free one.
std::optional<int64_t> ServerConfig::RevivePrice(int32_t gameType, int32_t revivesUsed) const {
  const auto row = revive_.TryGet(gameType);
  if (!row) return std::nullopt;
  const std::optional<int32_t> price = config::RevivePrice(*row, revivesUsed);
  if (!price || *price < 0) return std::nullopt;
  return *price;
}

// A known mode without a free type also gives nullopt; HasAffixation tells that apart from an
// unknown mode.
std::optional<int> ServerConfig::TicketType(const std::string& affixationId) const {
  const auto row = affixation_.TryGet(affixationId);
  if (!row) return std::nullopt;
  return row->FreeType && !row->FreeType->empty() ? std::optional<int>((*row->FreeType)[0]) : std::nullopt;
}

// The position is the row's index in the file, not its ID, so reordering the rows changes the
// answers.
std::optional<ServerConfig::KingdomScene> ServerConfig::KingdomOfScene(const std::string& scene) const {
  static const std::string kNightmare = "Difficult_";
  // rfind with start position 0 can only match at the very beginning, which makes this a prefix
  // test.
  const bool nightmare = scene.rfind(kNightmare, 0) == 0;
  std::string name = nightmare ? scene.substr(kNightmare.size()) : scene;
  // A first run of the map "BigMap" plays it as "BigMapFirst".
  if (!nightmare && name == "BigMapFirst") name = "BigMap";
  const auto& rows = kingdoms_.rowList();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i]->BigMapSceneName == name) return KingdomScene{static_cast<int>(i), nightmare};
  }
  return std::nullopt;
}

// The cost is a list because an entry may take several currencies. Each type is paired with the
// amount at the same position, and a missing amount reads as 0.
std::optional<std::vector<Amount>> ServerConfig::EntryCost(const std::string& affixationId, int64_t tickets) const {
  const auto row = affixation_.TryGet(affixationId);
  if (!row) return std::nullopt;
  auto pairs = [](const config::ConfigList<int32_t>& types, const config::ConfigList<int32_t>& nums) {
    std::vector<Amount> out;
    if (!types) return out;
    for (size_t i = 0; i < types->size(); ++i) out.push_back({(*types)[i], Entry(nums, i)});
    return out;
  };
  if (tickets > 0) return pairs(row->FreeType, row->FreeNum);
  if (affixationId == "ActivitySpecial") return std::vector<Amount>{};
  return pairs(row->PayType, row->PayNum);
}

bool ServerConfig::IsVitalityCost(int type, int64_t num) const {
  if (num <= 0 || (type != 0 && type != 1)) return false;
  const auto level = baseSetting_.TryGet("CostVitality");
  const auto abyss = baseSetting_.TryGet("CostAbyssVitality");
  // Content without the cost rows leaves the charge to the balance alone.
  if (!level && !abyss) return true;
  auto listed = [&](const auto& row) {
    return row && row->Value3 && std::find(row->Value3->begin(), row->Value3->end(), num) != row->Value3->end();
  };
  // A long-map charge must match a listed cost exactly, in either list. With costs {10, 20} and
  // {30}, 15 is refused here, but the fallback for type 1 at the end accepts anything up to 30.
  if (type == 0) return listed(level) || listed(abyss);
  // A dark-factor redraw costs what "LockConsumption" asks for its number of locks; content
  // without that row bounds it by the dearest level.
  if (const auto lock = baseSetting_.TryGet("LockConsumption")) return listed(lock);
  return num <= std::max(level ? Largest(level->Value3) : 0, abyss ? Largest(abyss->Value3) : 0);
}

// Costs are listed from level 1, so level 3 reads entry 2. Unlike IsVitalityCost, a missing row
// gives no answer here instead of letting the charge through.
std::optional<int64_t> ServerConfig::LongMapLevelCost(int difficulty, int level) const {
  const auto row = baseSetting_.TryGet(difficulty < 2 ? "CostVitality" : "CostAbyssVitality");
  if (!row || !row->Value3 || level < 1 || static_cast<size_t>(level) > row->Value3->size()) return std::nullopt;
  return (*row->Value3)[static_cast<size_t>(level - 1)];
}

}  // namespace gameserver
