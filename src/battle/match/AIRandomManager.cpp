/*
 * Draws the parts of a computer player's loadout and packs them into one room table. GetAIRoleData
 * fills a fresh role record: hero, level and skin first, then talents on one worn page, then
 * strengthening steps. Weapon, name and card package come from separate calls, and
 * AIPlayerProperties writes all of them under keys that carry the player's id. The random source
 * is passed in as a function, so the sequence of draws decides the result.
 */
#include "battle/match/AIRandomManager.h"

#include <algorithm>
#include <sstream>

#include "config/tables/BaseSettingConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/DollMachineConfig.h"
#include "config/tables/PropertyAdditionConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/PropertyStrengthenConfig.h"
#include "config/tables/SkinConfig.h"
#include "config/tables/TalentConfig.h"
#include "config/tables/TalentPageConfig.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsRandom.h"
#include "net/NetSystemManager.h"
#include "platform/log/Logger.h"
#include "player/rules/TalentUtil.h"

namespace match {

RolePtr AIRandomManager::GetAIRoleData(const player::MyRoleData& cur, const Heroes& heroes, const RandomInt& rnd) {
  auto role = std::make_shared<player::MyRoleData>();
  if (heroes.names.empty()) throw std::runtime_error("AIRandomManager: no heroes");
  const int k = rnd(0, static_cast<int>(heroes.names.size()));
  const std::string& hero = heroes.names[static_cast<size_t>(k)];
  role->role = hero;
  const int maxLevel = heroes.maxLevel ? heroes.maxLevel(k) : 0;
  // The upper bound is exclusive: with a current level of 10 and a highest level of 30 the draw
  // ends at 11, with a highest level of 5 it ends at 5.
  role->roleLevel = rnd(std::min(0, cur.roleLevel), std::min(cur.roleLevel + 2, maxLevel + 1));
  role->curSkin = GetRandomSkin(hero, rnd);
  role->skinArray = std::vector<int32_t>{};
  role->talentArray = std::vector<std::shared_ptr<net::S2C_TalentData>>{};

  // The pages must be in the list before one is drawn below, and AddRandomTalents reads the talent
  // ids from the page's row.
  for (int pageId : role->GetTalentPage()) {
    auto page = std::make_shared<player::MyTalentPageData>();
    page->row = config::TalentPageConfig::Current().Get(pageId);
    role->myTalentPageDataList.push_back(page);
  }
  // Gives 0 or 1, so the hero needs a page at the drawn position; otherwise the throw below names
  // it, counted from 1.
  const int p = rnd(0, 2);
  if (p >= static_cast<int>(role->myTalentPageDataList.size())) {
    throw std::runtime_error("AIRandomManager: hero " + hero + " has no talent page " + std::to_string(p + 1));
  }
  role->myTalentPageDataList[static_cast<size_t>(p)]->isWear = true;

  // Only the first worn page of the current player counts; without one the total stays 0.
  int total = 0;
  for (const auto& page : cur.myTalentPageDataList) {
    if (page && page->isWear) {
      total = page->GetTotalLevel();
      break;
    }
  }
  // The offset runs from -5 to 4. A total of 20 gives 15 to 24 points, and a total of 3 with -5 is
  // raised from -2 to 0.
  const int points = std::max(0, total + rnd(-5, 5));
  role->talentLevel = points;
  AddRandomTalents(*role, p, points, rnd);
  AddRandomStrengthen(*role, k, rnd);
  return role;
}

// The count stops at the first gap in the numbering. With rows hero1 to hero3, n is 3 and the draw
// gives 0 to 3, where 0 selects no skin row.
int AIRandomManager::GetRandomSkin(const std::string& hero, const RandomInt& rnd) {
  int n = 0;
  while (config::SkinConfig::Current().TryGet(hero + std::to_string(n + 1))) ++n;
  return rnd(0, n + 1);
}

// The candidates are gathered anew on each pass, because the points just added can change what
// CanLevelUpTalent allows for this page.
void AIRandomManager::AddRandomTalents(player::MyRoleData& role, int pageIndex, int points, const RandomInt& rnd) {
  const auto& page = role.myTalentPageDataList.at(static_cast<size_t>(pageIndex));
  int emptyDraws = 0;
  while (points > 0) {
    std::vector<player::TalentRow> candidates;
    if (page->row && page->row->TalentID) {
      for (int id : *page->row->TalentID) {
        auto row = config::TalentConfig::Current().TryGet(id);
        std::string reason;
        if (row && player::TalentUtil::CanLevelUpTalent(*row, role, pageIndex, reason) == player::TalentUtil::kCanLevelUp) {
          candidates.push_back(row);
        }
      }
    }
    if (candidates.empty()) {
      engine::Logger::Error("没有能加点的天赋");
      return;
    }
    const auto& pick = candidates[static_cast<size_t>(rnd(0, static_cast<int>(candidates.size())))];
    // One pick takes up to the row's Level in points: with 7 points left and Level 3 it takes 3
    // and leaves 4.
    const int times = std::min(points, pick->Level);
    // Reached when the row's Level is 0 or less. The counter runs over the whole call and is not
    // reset by a draw that does add points.
    if (times < 1) {
      // Every such draw adds nothing: give up after a bounded number of them.
      if (++emptyDraws >= kMaxEmptyTalentDraws) {
        engine::Logger::Error("AIRandomManager: no talent of the page can take a point");
        return;
      }
      continue;
    }
    for (int i = 0; i < times; ++i) player::TalentUtil::AddTalent(role, pageIndex, pick);
    points -= times;
  }
}

std::vector<int> AIRandomManager::GetCanAddStrengthen(const player::MyRoleData& role, int heroIndex, const RandomInt& rnd,
                                                      int& index) {
  // The record's stats with its strengthening applied.
  const auto& property = config::PropertyConfig::Current().Get(role.GetPropertyRowKey());
  int64_t strength = property->Strength, shield = property->Shield, attack = property->Attack;
  int64_t moveSpeed = property->BaseMoveSpeed, dodge = property->DodgeProbability;
  std::vector<player::AdditionRowPtr> taken;
  role.GetStrengthenAdditionList(taken);
  for (const auto& a : taken) {
    strength += a->StrengthAdd;
    shield += a->ShieldAdd;
    attack += a->AttackAdd;
    moveSpeed += a->BaseMoveSpeedAdd;
    dodge += a->DodgeProbabilityAdd;
  }
  // Move speed and dodge are turned into step counts so that the same limit applies to all five: a
  // speed of 6500 gives (6500 - 5500) / 500 = 2, a dodge of 90 gives 3.
  const int64_t current[5] = {strength, shield, attack, (moveSpeed - 5500) / 500, dodge / 30};
  std::vector<int> candidates;
  std::vector<int64_t> gains;
  for (int step = 0; step < 5; ++step) {
    // Each hero has a block of 10000 ids and the five steps follow the order of current: hero 2,
    // step 3 is row 30003.
    const int id = 10000 + 10000 * heroIndex + step;
    const auto& row = config::PropertyStrengthenConfig::Current().Get(id);
    if (!row->PropertyAdditionConfig || row->PropertyAdditionConfig->empty()) {
      throw std::runtime_error("PropertyStrengthenConfig " + std::to_string(id) + " names no addition row");
    }
    const auto& add = config::PropertyAdditionConfig::Current().Get(row->PropertyAdditionConfig->front());
    const int64_t gain[5] = {add->StrengthAdd, add->ShieldAdd, add->AttackAdd, add->BaseMoveSpeedAdd / 500, add->DodgeProbabilityAdd / 30};
    // A stat at 8 can still be raised, one at 9 cannot. The row checks above run for all five
    // steps, so a row without an addition throws even when its stat is full.
    if (current[step] > 8) continue;
    candidates.push_back(id);
    gains.push_back(gain[step]);
  }
  // The index counts within candidates, not within the five stats. Gains of 2, 3 and 3 move it
  // from 0 to 1, and then a coin flip may move it to 2.
  index = 0;
  int64_t best = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (gains[i] == best) {
      if (rnd(0, 2) == 1) index = static_cast<int>(i);
    } else if (gains[i] > best) {
      index = static_cast<int>(i);
      best = gains[i];
    }
  }
  return candidates;
}

void AIRandomManager::AddRandomStrengthen(player::MyRoleData& role, int heroIndex, const RandomInt& rnd) {
  // Every step taken lowers the points left, so the loop is bounded by the points.
  for (int left = role.GetCanAddPropertyNum(); left > 0; --left) {
    int index = 0;
    const std::vector<int> candidates = GetCanAddStrengthen(role, heroIndex, rnd, index);
    if (candidates.empty()) {
      engine::Logger::Error("没有能加的属性点");
      return;
    }
    role.myStrengthenIdList.push_back(candidates[static_cast<size_t>(index)]);
  }
}

std::string AIRandomManager::GetWeaponSerialize(const RandomInt& rnd) {
  const auto row = config::DollMachineConfig::Current().Get("LobbyDollMachine");
  std::vector<int> weights;
  if (row->Probability) weights.assign(row->Probability->begin(), row->Probability->end());
  const int index = core::Utils::CalculateProbability(weights, 1000, rnd);
  std::string item;
  // Without an item list, or with an index past its end, the item stays empty and is still passed
  // to the serializer.
  if (row->ItemId && index < static_cast<int>(row->ItemId->size())) item = (*row->ItemId)[static_cast<size_t>(index)];
  return core::Utils::GetWeaponSerialize(item);
}

std::string AIRandomManager::GetPlayerName(const RandomFloat& rnd) {
  // The float's shortest general form, as the default float text gives it.
  std::ostringstream out;
  // The default stream precision is six significant digits, so 123456.7 is written as 123457.
  out << rnd(0.0f, 1000000.0f);
  return "电脑!" + out.str();
}

std::vector<int32_t> AIRandomManager::GetPlayerNewCardPackage(const net::StringArray& cards,
                                                              const std::vector<std::string>& ownedCards,
                                                              const RandomInt& rnd) {
  const int n = config::BaseSettingConfig::Current().Get("NormalNewCardPackageCardNum")->Value1;
  std::vector<std::string> pool;
  if (cards && static_cast<int>(cards->size()) >= n) {
    // A null entry becomes an empty id rather than being dropped, so the pool keeps the size
    // tested above.
    for (const auto& c : *cards) pool.push_back(c.value_or(""));
  } else {
    if (cards) {
      engine::Logger::Error("AIRandomManager GetPlayerNewCardPackage传进来的参数小于" + std::to_string(n) + " 为" +
                            std::to_string(cards->size()));
    }
    if (static_cast<int>(ownedCards.size()) >= n) {
      pool = ownedCards;
    } else {
      const auto base = config::BaseSettingConfig::Current().TryGet("EditorNewCardPackageBaseCard");
      if (!base) engine::Logger::Error("BaseSettingConfig EditorNewCardPackageBaseCard 找不到: no fallback cards");
      if (base && base->Value2) pool.assign(base->Value2->begin(), base->Value2->end());
    }
  }
  // Equal weights give each card of the pool the same chance.
  std::vector<int> weights(pool.size(), 100);
  std::vector<int> picks;
  core::Utils::CalculateProbability(weights, n, picks, -1, rnd);
  std::vector<int32_t> out;
  // The package travels as positions in the card table, so all peers must read it against the same
  // table.
  for (int i : picks) out.push_back(config::CardConfig::Current().TryGetListIndex(pool[static_cast<size_t>(i)]));
  return out;
}

// Values are stored with explicit types, such as int32_t and std::string, because the table
// carries the type along with the value. Tasks, worn achievement and player data are written empty
// rather than left out, so their keys exist for this id; GetPlayerWearAchievement, for one, throws
// when its entry is absent.
room::Hashtable AIRandomManager::AIPlayerProperties(int id, player::MyRoleData& role, const std::string& weapon,
                                                    const std::string& name, const std::vector<int32_t>& cardPackage) {
  room::Hashtable t;
  t.Set(PlayerKey(keys::PlayerReviveTime, id), int32_t{0});
  t.Set(PlayerKey(keys::PlayerRoleData, id), net::NetSystemManager::GetProtocolBytes(role));
  t.Set(PlayerKey(keys::DailyTask, id), std::vector<int32_t>{});
  t.Set(PlayerKey(keys::AchievemenetTask, id), std::vector<int32_t>{});
  t.Set(PlayerKey(keys::WearAchievementTask, id), std::string());
  t.Set(PlayerKey(keys::PlayerWeapon, id), weapon);
  t.Set(PlayerKey(keys::PlayerName, id), name);
  t.Set(PlayerKey(keys::NewCardPackage, id), cardPackage);
  t.Set(PlayerKey(keys::playerData, id), std::string());
  t.Set(PlayerKey(keys::PlayerConnectionState, id), static_cast<int32_t>(PlayerConnection::AI));
  t.Set(PlayerKey(keys::AIBehaviourTree, id), std::string("NormalPlayerAITree"));
  return t;
}

// Empty names are kept: "a||b" gives "a", "" and "b", and an empty text gives one empty name.
std::vector<std::string> AIRandomManager::ParseAiList(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t bar = text.find('|', from);
    out.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) return out;
    from = bar + 1;
  }
}

}  // namespace match
