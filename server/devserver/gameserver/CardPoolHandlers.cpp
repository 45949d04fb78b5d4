// The card pool family: the open pools with the account's counts, draws of one or ten cards at
// the pool's price, and the bonus box claimed once per full count. The server draws: a pool's
// cards are its `OnlyNewCardPackageConfig` list, or every collectible card, weighted by
// `BaseRarityProbability` at the card's rarity; a card the account owns already comes as
// `GiveMaterialCardAlreadyHave` (at its rarity, at least one) of its fragment material. Each card
// drawn counts one toward the box; a claim takes `GiveCardTriggerTime` of the count.

#include <sodium.h>

#include <algorithm>

#include "server/devserver/gameserver/CardRecords.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

int PoolCount(AccountStore& store, const std::string& uid, const std::string& pool) {
  SqlQuery q(store.Handle(), "SELECT num FROM card_pool_counts WHERE uid = ?1 AND pool = ?2;");
  q.Bind(1, uid).Bind(2, pool);
  return q.Row() ? static_cast<int>(q.Int(0)) : 0;
}

void SetPoolCount(AccountStore& store, const std::string& uid, const std::string& pool, int num) {
  SqlQuery q(store.Handle(),
             "INSERT INTO card_pool_counts (uid, pool, num) VALUES (?1, ?2, ?3)"
             " ON CONFLICT(uid, pool) DO UPDATE SET num = ?3;");
  q.Bind(1, uid).Bind(2, pool).Bind(3, num);
  q.Row();
}

int64_t NowMs(HandlerContext& c) {
  devserver::ServerApi* api = c.server.serverApi();
  return api ? api->NowMs() : 0;
}

// The pool's end in milliseconds, or -1 when it stays open.
int64_t PoolEnd(HandlerContext& c, const std::string& pool) {
  const auto& ends = c.server.settings().cardPoolEnds;
  const auto it = ends.find(pool);
  return it == ends.end() ? -1 : it->second;
}

bool PoolOpen(HandlerContext& c, const std::string& pool) {
  const int64_t end = PoolEnd(c, pool);
  return end < 0 || end > NowMs(c);
}

int Entry(const config::ConfigList<int32_t>& list, size_t i, int fallback) {
  return list && i < list->size() ? (*list)[i] : fallback;
}

// One of `ids` by weight; the first when every weight is 0.
std::string Pick(const std::vector<std::string>& ids, const std::vector<int>& weights) {
  int64_t total = 0;
  for (int w : weights) total += std::max(w, 0);
  if (total <= 0) return ids.front();
  int64_t roll = static_cast<int64_t>(randombytes_uniform(static_cast<uint32_t>(std::min<int64_t>(total, UINT32_MAX))));
  for (size_t i = 0; i < ids.size(); ++i) {
    roll -= std::max(weights[i], 0);
    if (roll < 0) return ids[i];
  }
  return ids.back();
}

struct Drawn {
  std::vector<net::String> cards;
  net::RecordArray<net::MaterialData> materials;
};

// Gives `card` to the account: the card itself when new, else its fragments.
void Give(HandlerContext& c, const config::NewCardPoolConfig::Row* pool, const std::string& card, Drawn& out) {
  CardRecords records(c.server.store());
  const auto row = c.server.config().newCards().TryGet(card);
  auto material = std::make_shared<net::MaterialData>();
  material->id = row ? row->MaterialConfig : 0;
  material->num = 0;
  if (records.Cards(c.uid).count(card)) {
    const size_t rarity = row ? static_cast<size_t>(std::max(row->Rarity, 0)) : 0;
    material->num = std::max(pool ? Entry(pool->GiveMaterialCardAlreadyHave, rarity, 1) : 1, 1);
    if (!PlayerLedger(c.server.store()).Add(c.uid, material->id, material->num)) throw StoreError("fragments past 32 bits");
  } else {
    records.SetCardLevel(c.uid, card, 0);
  }
  out.cards.emplace_back(card);
  out.materials->push_back(material);
}

void RandomCardPool(HandlerContext& c, net::C2S_RandomCardPool& m) {
  net::S2C_RandomCardPool reply;
  reply.newCardPackgeArray = std::vector<net::String>{};
  reply.materialDataArray.emplace();
  reply.materialessenceDataArray.emplace();
  reply.cardPoolData = std::make_shared<net::CardPoolData>();
  const std::string id = TextOf(m.newCardPoolConfig);
  reply.cardPoolData->newCardPoolConfig = id;
  const auto pool = SpeaksForSender(c, m.uid) && PoolOpen(c, id) ? c.server.config().cardPools().TryGet(id) : nullptr;
  reply.cardPoolData->rewardNum = pool ? PoolCount(c.server.store(), c.uid, id) : 0;
  // The candidates and their weights.
  std::vector<std::string> ids;
  std::vector<int> weights;
  if (pool) {
    for (const auto& row : c.server.config().newCards().rowList()) {
      const auto& only = pool->OnlyNewCardPackageConfig;
      const bool listed = only && !only->empty() ? std::find(only->begin(), only->end(), row->ID) != only->end()
                                                 : row->IsCollect;
      if (!listed) continue;
      ids.push_back(row->ID);
      weights.push_back(Entry(pool->BaseRarityProbability, static_cast<size_t>(std::max(row->Rarity, 0)), 1));
    }
  }
  std::vector<std::pair<int, int>> price;
  if (pool && (m.num == 1 || m.num == 10)) {
    const auto& types = m.num == 1 ? pool->SingleCostType : pool->TenCostType;
    const auto& nums = m.num == 1 ? pool->SingleCostNum : pool->TenCostNum;
    for (size_t i = 0; types && i < types->size(); ++i) price.emplace_back((*types)[i], Entry(nums, i, -1));
  }
  PlayerLedger ledger(c.server.store());
  // The price is the row's for `num`, whatever cost index the client names.
  if (!pool || ids.empty() || price.empty() ||
      std::any_of(price.begin(), price.end(), [](const auto& p) { return p.second < 0; })) {
    reply.rtCode = rt::kBadParameters;
  } else if (!ledger.Spend(c.uid, price)) {
    reply.rtCode = rt::kNotEnough;
  } else {
    Drawn drawn;
    drawn.materials.emplace();
    for (int i = 0; i < m.num; ++i) Give(c, pool.get(), Pick(ids, weights), drawn);
    reply.rtCode = rt::kOk;
    reply.newCardPackgeArray = std::move(drawn.cards);
    reply.materialDataArray = std::move(drawn.materials);
    // The essence array is the draw's length: the values shown on each card, none credited.
    for (const auto& mat : *reply.materialDataArray) reply.materialessenceDataArray->push_back(mat);
    reply.cardPoolData->rewardNum += m.num;
    SetPoolCount(c.server.store(), c.uid, id, reply.cardPoolData->rewardNum);
    ledger.AddCardsDrawn(c.uid, m.num);
  }
  c.Reply(reply);
}

void RandomCardReward(HandlerContext& c, net::C2S_RandomCardReward& m) {
  net::S2C_RandomCardReward reply;
  reply.newCardPackge = std::vector<net::String>{};
  reply.materialData.emplace();
  reply.materialessenceDataArray.emplace();
  reply.cardPoolData = std::make_shared<net::CardPoolData>();
  const std::string id = TextOf(m.newCardPoolConfig);
  reply.cardPoolData->newCardPoolConfig = id;
  const auto pool = SpeaksForSender(c, m.uid) && PoolOpen(c, id) ? c.server.config().cardPools().TryGet(id) : nullptr;
  const auto box = pool ? c.server.config().cardPoolBoxes().TryGet(pool->NewCardGiveCardConfig) : nullptr;
  const int count = pool ? PoolCount(c.server.store(), c.uid, id) : 0;
  reply.cardPoolData->rewardNum = count;
  const bool hasCards = box && box->NewCardPackageConfig && !box->NewCardPackageConfig->empty();
  if (!box || !hasCards || box->GiveCardTriggerTime <= 0 || count < box->GiveCardTriggerTime) {
    reply.rtCode = rt::kBadParameters;  // not full: a claim replayed is refused
  } else {
    std::vector<std::string> cards(box->NewCardPackageConfig->begin(), box->NewCardPackageConfig->end());
    std::vector<int> weights;
    for (size_t i = 0; i < cards.size(); ++i) weights.push_back(Entry(box->Probability, i, 1));
    Drawn drawn;
    drawn.materials.emplace();
    Give(c, pool.get(), Pick(cards, weights), drawn);
    reply.rtCode = rt::kOk;
    reply.newCardPackge = std::move(drawn.cards);
    reply.materialData = std::move(drawn.materials);
    for (const auto& mat : *reply.materialData) reply.materialessenceDataArray->push_back(mat);
    reply.cardPoolData->rewardNum = count - box->GiveCardTriggerTime;
    SetPoolCount(c.server.store(), c.uid, id, reply.cardPoolData->rewardNum);
  }
  c.Reply(reply);
}

// Every open pool of the rows, in table order, with its end when it has one.
void RefreshCardPool(HandlerContext& c, net::C2S_RefreshCardPool& m) {
  net::S2C_RefreshCardPool reply;
  reply.refreshCardpoolData.emplace();
  reply.curServerTime = NowMs(c);
  if (!SpeaksForSender(c, m.uid)) {
    reply.rtCode = rt::kBadParameters;
  } else {
    for (const auto& row : c.server.config().cardPools().rowList()) {
      if (!PoolOpen(c, row->ID)) continue;
      auto p = std::make_shared<net::RefreshCardPoolData>();
      p->cardpoolCofing = row->ID;
      p->rewardNum = PoolCount(c.server.store(), c.uid, row->ID);
      p->overTime = PoolEnd(c, row->ID);
      reply.refreshCardpoolData->push_back(std::move(p));
    }
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

}  // namespace

void RegisterCardPoolHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_RandomCardPool>(RandomCardPool);
  r.Register<net::C2S_RandomCardReward>(RandomCardReward);
  r.Register<net::C2S_RefreshCardPool>(RefreshCardPool);
}

}  // namespace gameserver
