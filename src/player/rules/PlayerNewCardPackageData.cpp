/*
 * Keeps the player's cards, their levels and the card pages, and filters and sorts card id lists
 * for display. SetProtocol replaces the whole state from server records; after that AddCard and
 * SetCardLevel make single changes, re-sort the owned list and raise the panel update event. A
 * level read through GetCardLevel doubles as the ownership test, because -1 stands for a card that
 * is not in the map. Both sorts rely on that and on the config tables, so the tables must have a
 * row for each id that is compared.
 */
#include "player/rules/PlayerNewCardPackageData.h"

#include <algorithm>
#include <stdexcept>

#include "config/tables/BaseSettingConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/engine/Logger.h"

namespace player {
namespace {

void RaiseUpdate() { core::EventDispatcher::Instance().Dispatcher(core::EventName::UserDataEvent::OnNewPackageAllPanelUpdate); }

int Rarity(const std::string& id) { return config::CardConfig::Current().Get(id)->CardRarity; }
bool Collect(const std::string& id) { return config::CardConfig::Current().Get(id)->IsCollect; }
int TypeOf(const std::string& id) { return config::NewCardPackageConfig::Current().Get(id)->NewCardTypeConfig; }
// Reduces a difference to -1, 0 or 1, so that multiplying by compareNum can only keep or flip the
// order.
int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

int PlayerNewCardPackageData::MaxPageCardNum() {
  // Read from the config once, at the first call; a table loaded later does not change the value.
  static const int value = config::BaseSettingConfig::Current().Get("NormalNewCardPackageCardNum")->Value1;
  return value;
}

void PlayerNewCardPackageData::SetProtocol(const net::RecordArray<net::NewCardData>& cardDataArray,
                                           const net::RecordArray<net::NewCardPageData>& pageDataArray) {
  // The new state is built in locals first, so a repeated id throws before any member has changed.
  std::map<std::string, int> cards;
  std::vector<std::string> owned;
  if (cardDataArray) {
    for (const auto& c : *cardDataArray) {
      const std::string id = c->newCardPackageConfig.value_or("");
      if (!cards.emplace(id, c->level).second) throw std::invalid_argument("repeated card " + id);
      owned.push_back(id);
    }
  }
  // The map has to be in place before the sort below, which looks levels up in it.
  playerCardDic = std::move(cards);
  allPlayerHaveCardList_ = std::move(owned);
  SortPageCardList(allPlayerHaveCardList_);
  newCardPageDataList.clear();
  if (pageDataArray && !pageDataArray->empty()) {
    newCardPageDataList.assign(pageDataArray->begin(), pageDataArray->end());
  } else {
    // Without server pages the player gets five empty ones with the first worn, so a worn page
    // exists from the start.
    for (int i = 0; i < 5; ++i) {
      auto page = std::make_shared<net::NewCardPageData>();
      page->name = std::string();
      page->newCardPackageConfig.emplace();
      page->isWear = i == 0;
      newCardPageDataList.push_back(page);
    }
  }
}

void PlayerNewCardPackageData::AddCard(const std::string& id) {
  if (playerCardDic.count(id)) {
    engine::Logger::Error("AddCard已经存在卡牌" + id);
    return;
  }
  // Level 0 means owned but never raised, which differs from the -1 that GetCardLevel gives for a
  // card not owned.
  playerCardDic[id] = 0;
  allPlayerHaveCardList_.push_back(id);
  SortPageCardList(allPlayerHaveCardList_);
  RaiseUpdate();
}

void PlayerNewCardPackageData::SetCardLevel(const std::string& id, int level) {
  const auto it = playerCardDic.find(id);
  if (it == playerCardDic.end()) {
    engine::Logger::Error("SetCardLevel不存在卡牌" + id);
    return;
  }
  // Levels only go up: from 2, a call with 3 is stored, while 2 or 1 is logged and dropped. Level
  // is a sort key, so the owned list is sorted again before the event goes out.
  if (it->second < level) {
    it->second = level;
    SortPageCardList(allPlayerHaveCardList_);
    RaiseUpdate();
    return;
  }
  engine::Logger::Error("SetCardLevel oldLevel大于或者等于新level " + std::to_string(it->second) + " " + std::to_string(level));
}

int PlayerNewCardPackageData::GetCardLevel(const std::string& cardId) const {
  const auto it = playerCardDic.find(cardId);
  return it == playerCardDic.end() ? -1 : it->second;
}

std::string PlayerNewCardPackageData::GetCardIdWithLevel(const std::string& cardId) const {
  const int level = GetCardLevel(cardId);
  // Level 0 and not owned both give the plain id; card "A" at level 3 gives "A3".
  return level < 1 ? cardId : cardId + std::to_string(level);
}

std::vector<std::string> PlayerNewCardPackageData::GetAllCardList() {
  std::vector<std::string> out;
  for (const auto& row : config::NewCardPackageConfig::Current().rowList()) out.push_back(row->ID);
  return out;
}

net::NewCardPageData& PlayerNewCardPackageData::GetPageData(int index) {
  // A negative index turns into a huge size_t, so at() throws for it just as for one past the end.
  return *newCardPageDataList.at(static_cast<size_t>(index));
}

int PlayerNewCardPackageData::GetCurWearingPage() const {
  for (size_t i = 0; i < newCardPageDataList.size(); ++i) {
    if (newCardPageDataList[i]->isWear) return static_cast<int>(i);
  }
  return -1;
}

void PlayerNewCardPackageData::ChangeWearingPage(int index) {
  // Sets the flag on each page, so at most one stays worn. An index outside the list takes it off
  // them all, and GetCurWearingPage then returns -1.
  for (size_t i = 0; i < newCardPageDataList.size(); ++i) newCardPageDataList[i]->isWear = static_cast<int>(i) == index;
}

void PlayerNewCardPackageData::SortPageCardList(std::vector<std::string>& cardList) const {
  // Higher rarity first, then lower type number, then higher level. Cards not owned count as level
  // -1 and so come after owned ones of equal rarity and type.
  std::sort(cardList.begin(), cardList.end(), [this](const std::string& a, const std::string& b) {
    if (Rarity(a) != Rarity(b)) return Rarity(a) > Rarity(b);
    if (TypeOf(a) != TypeOf(b)) return TypeOf(a) < TypeOf(b);
    return GetCardLevel(a) > GetCardLevel(b);
  });
}

void PlayerNewCardPackageData::SortCardList(std::vector<std::string>& cardList, int cardType, int cardRarity,
                                            int cardLevel, int state, int compareNum, int IsCollection) const {
  // The "no filter" value is -2 because -1 is a real choice for level and state: it selects cards
  // not owned.
  constexpr int kAny = -2;
  if (cardType != kAny || cardRarity != kAny || cardLevel != kAny || state != kAny) {
    std::erase_if(cardList, [&](const std::string& id) {
      const int level = GetCardLevel(id);
      // A card is dropped as soon as one active filter disagrees. State only separates owned from
      // not owned: -1 keeps the cards without a level, and other values except -2 keep the owned
      // ones, whatever their level.
      return (cardType != kAny && cardType != TypeOf(id)) || (cardRarity != kAny && cardRarity != Rarity(id)) ||
             (cardLevel != kAny && cardLevel != level) || (state != kAny && (level == -1) != (state == -1));
    });
  }
  // 1 keeps only cards flagged IsCollect in CardConfig, -1 keeps only the others, and other values
  // leave the list as it is.
  if (IsCollection == 1) std::erase_if(cardList, [](const std::string& id) { return !Collect(id); });
  if (IsCollection == -1) std::erase_if(cardList, [](const std::string& id) { return Collect(id); });
  if (cardList.empty()) return;
  std::sort(cardList.begin(), cardList.end(), [&](const std::string& a, const std::string& b) {
    if (TypeOf(a) != TypeOf(b)) return TypeOf(a) < TypeOf(b);
    // compareNum sets the direction: with rarities 4 and 2, the value 1 gives 1 and puts the 4
    // last, while -1 gives -1 and puts it first. Type order and the collect flag ignore it.
    const int rarity = Sign(Rarity(a) - Rarity(b)) * compareNum;
    if (rarity != 0) return rarity < 0;
    const bool ca = config::NewCardPackageConfig::Current().Get(a)->IsCollect;
    const bool cb = config::NewCardPackageConfig::Current().Get(b)->IsCollect;
    if (ca != cb) return ca;
    return Sign(GetCardLevel(a) - GetCardLevel(b)) * compareNum < 0;
  });
  if (IsCollection == 1) {
    // The collection view is ordered by rarity and level alone, so types are mixed here.
    std::sort(cardList.begin(), cardList.end(), [&](const std::string& a, const std::string& b) {
      const int rarity = Sign(Rarity(a) - Rarity(b)) * compareNum;
      if (rarity != 0) return rarity < 0;
      return Sign(GetCardLevel(a) - GetCardLevel(b)) * compareNum < 0;
    });
  }
}

}  // namespace player
