// The lobby shops (list 124 -> 125, buy 126 -> 127, manual refresh 128 -> 129) and the crystal
// to stone pair (228 -> 229). Each account's list of a shop is a set of rows drawn from the
// server's shop rows, renewed at the start of each UTC day with the manual refreshes; an offer
// bought is sold out until the list is drawn again. Prices come from the stored offer, never
// from the request. A buy or refresh must rest on a list of the current period (the
// `curServerTime` the client got with it). A shop the window hides until an unlock (the forging
// shop until its rank, ...) answers nothing before the account holds it, whatever the client
// shows.

#include "config/shops/LobbyShopRules.h"
#include "net/messages/AllMessages.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

constexpr int64_t kDayMs = 86400 * 1000;

int64_t NowMs() { return PlayerClockSeconds() * 1000; }

struct ShopList {
  int64_t periodStart = 0, periodEnd = 0;
  int refreshesLeft = 0;
  std::vector<ShopOffer> offers;
};

class ShopRows {
 public:
  ShopRows(AccountStore& store, std::string uid, std::string shop)
      : db_(store.Handle()), uid_(std::move(uid)), shop_(std::move(shop)) {}

  std::optional<ShopList> Load() {
    SqlQuery q(db_, "SELECT period_start, period_end, refreshes_left FROM shop_lists WHERE uid = ?1 AND shop = ?2;");
    q.Bind(1, uid_).Bind(2, shop_);
    if (!q.Row()) return std::nullopt;
    ShopList list;
    list.periodStart = q.Int(0);
    list.periodEnd = q.Int(1);
    list.refreshesLeft = static_cast<int>(q.Int(2));
    SqlQuery o(db_,
               "SELECT type, config, num, cost_type, cost_num FROM shop_offers WHERE uid = ?1 AND shop = ?2"
               " ORDER BY idx;");
    o.Bind(1, uid_).Bind(2, shop_);
    while (o.Row()) {
      list.offers.push_back({static_cast<int>(o.Int(0)), o.Text(1), static_cast<int>(o.Int(2)),
                             static_cast<int>(o.Int(3)), static_cast<int>(o.Int(4))});
    }
    return list;
  }
  void Save(const ShopList& list) {
    SqlQuery l(db_,
               "INSERT INTO shop_lists (uid, shop, period_start, period_end, refreshes_left) VALUES (?1, ?2, ?3, ?4, ?5)"
               " ON CONFLICT (uid, shop) DO UPDATE SET period_start = ?3, period_end = ?4, refreshes_left = ?5;");
    l.Bind(1, uid_).Bind(2, shop_).Bind(3, list.periodStart).Bind(4, list.periodEnd).Bind(5, list.refreshesLeft).Row();
    SqlQuery d(db_, "DELETE FROM shop_offers WHERE uid = ?1 AND shop = ?2;");
    d.Bind(1, uid_).Bind(2, shop_).Row();
    for (size_t i = 0; i < list.offers.size(); ++i) {
      const ShopOffer& o = list.offers[i];
      SqlQuery a(db_,
                 "INSERT INTO shop_offers (uid, shop, idx, type, config, num, cost_type, cost_num)"
                 " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8);");
      a.Bind(1, uid_).Bind(2, shop_).Bind(3, static_cast<int64_t>(i)).Bind(4, o.type).Bind(5, o.config);
      a.Bind(6, o.num).Bind(7, o.costType).Bind(8, o.costNum).Row();
    }
  }
  void SetOffer(size_t index, const ShopOffer& o) {
    SqlQuery u(db_, "UPDATE shop_offers SET num = ?4 WHERE uid = ?1 AND shop = ?2 AND idx = ?3;");
    u.Bind(1, uid_).Bind(2, shop_).Bind(3, static_cast<int64_t>(index)).Bind(4, o.num).Row();
  }

 private:
  sqlite3* db_;
  std::string uid_, shop_;
};

// Whether the account holds the shop's unlock: from its rank's rows or earned outside them.
bool ShopOpen(HandlerContext& c, const std::string& shop) {
  const int item = config::ShopUnlockItem(shop);
  return item == 0 || c.server.HoldsUnlock(c.uid, item);
}

// The account's list of the shop for the current period: drawn anew (with every manual refresh
// back) when it has none or its period is over. None for a shop the rows do not hold or the
// account has not opened.
std::optional<ShopList> CurrentList(HandlerContext& c, ShopRows& rows, const std::string& shop, int64_t now) {
  const auto row = c.server.config().Shop(shop);
  if (!row || !ShopOpen(c, shop)) return std::nullopt;
  std::optional<ShopList> list = rows.Load();
  if (list && now >= list->periodStart && now < list->periodEnd) return list;
  ShopList fresh;
  fresh.periodStart = now - now % kDayMs;
  fresh.periodEnd = fresh.periodStart + kDayMs;
  fresh.refreshesLeft = std::max(row->RefreshTimeNum, 0);
  fresh.offers = *c.server.config().DrawShop(shop, DrawBelow);
  rows.Save(fresh);
  return fresh;
}

std::shared_ptr<net::ShopData> Record(const ShopOffer& o) {
  auto d = std::make_shared<net::ShopData>();
  d->type = o.type;
  d->config = o.config;
  d->num = o.num;
  d->costType = o.costType;
  d->costNum = o.costNum;
  return d;
}

net::RecordArray<net::ShopData> Records(const std::vector<ShopOffer>& offers) {
  net::RecordArray<net::ShopData> out;
  out.emplace();
  for (const ShopOffer& o : offers) out->push_back(Record(o));
  return out;
}

void ListShop(HandlerContext& c, net::C2S_ShopList& m) {
  net::S2C_ShopList reply;
  const std::string shop = m.outsideShopConfig.value_or("");
  reply.outsideShopConfig = shop;
  reply.curServerTime = NowMs();
  reply.shopDataArray.emplace();
  ShopRows rows(c.server.store(), c.uid, shop);
  const std::optional<ShopList> list = SpeaksForSender(c, m.uid) ? CurrentList(c, rows, shop, reply.curServerTime) : std::nullopt;
  if (!list) {
    reply.rtCode = rt::kBadParameters;
  } else {
    reply.rtCode = rt::kOk;
    reply.refreshTimeNumLeft = list->refreshesLeft;
    reply.nextRefreshTime = list->periodEnd;
    reply.shopDataArray = Records(list->offers);
  }
  c.Reply(reply);
}

// A request made from a list of another period (renewed since, or never handed out) is refused.
bool RestsOn(const ShopList& list, int64_t curServerTime) {
  return curServerTime >= list.periodStart && curServerTime < list.periodEnd;
}

void BuyOffer(HandlerContext& c, net::C2S_ShopBuy& m) {
  net::S2C_ShopBuy reply;
  const std::string shop = m.outsideShopConfig.value_or("");
  reply.outsideShopConfig = shop;
  reply.index = m.index;
  reply.type.emplace();
  reply.config.emplace();
  reply.Num.emplace();
  reply.shopData = std::make_shared<net::ShopData>();
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    c.Reply(reply);
  };
  ShopRows rows(c.server.store(), c.uid, shop);
  const std::optional<ShopList> list = SpeaksForSender(c, m.uid) ? CurrentList(c, rows, shop, NowMs()) : std::nullopt;
  if (!list || !RestsOn(*list, m.curServerTime) || m.index < 0 || static_cast<size_t>(m.index) >= list->offers.size()) {
    return answer(rt::kBadParameters);
  }
  ShopOffer offer = list->offers[static_cast<size_t>(m.index)];
  *reply.shopData = *Record(offer);
  if (offer.num < 1) return answer(rt::kAlreadyClaimed);
  // The payment and the goods go together: a grant that cannot be made (a balance past 32
  // bits, a box without its row) takes the payment back with it. A box offered is told as what
  // it holds, which the client adds.
  std::vector<Reward> gains;
  enum class Refused { Short, Grant };
  try {
    c.server.store().InTransaction([&] {
      if (offer.costNum > 0 && !PlayerLedger(c.server.store()).Spend(c.uid, {{offer.costType, offer.costNum}})) {
        throw Refused::Short;
      }
      const std::optional<std::vector<Reward>> goods =
          GrantOpened(c.server.store(), c.server.config(), c.uid, {{offer.type, offer.config, offer.num}});
      if (!goods) throw Refused::Grant;
      gains = *goods;
    });
  } catch (Refused why) {
    return answer(why == Refused::Short ? rt::kNotEnough : rt::kBadParameters);
  }
  offer.num = -offer.num;
  rows.SetOffer(static_cast<size_t>(m.index), offer);
  RewardLists lists = ToLists(gains);
  reply.type = std::move(lists.types);
  reply.config = std::move(lists.configs);
  reply.Num = std::move(lists.nums);
  *reply.shopData = *Record(offer);
  answer(rt::kOk);
}

void RefreshOffers(HandlerContext& c, net::C2S_RefreshShop& m) {
  net::S2C_RefreshShop reply;
  const std::string shop = m.outsideShopConfig.value_or("");
  reply.outsideShopConfig = shop;
  reply.shopDataArray.emplace();
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    c.Reply(reply);
  };
  ShopRows rows(c.server.store(), c.uid, shop);
  std::optional<ShopList> list = SpeaksForSender(c, m.uid) ? CurrentList(c, rows, shop, NowMs()) : std::nullopt;
  if (!list || !RestsOn(*list, m.curServerTime)) return answer(rt::kBadParameters);
  reply.refreshTimeNumLeft = list->refreshesLeft;
  reply.shopDataArray = Records(list->offers);
  const std::optional<Amount> price = c.server.config().ShopRefreshPrice(shop, list->refreshesLeft);
  if (!price) return answer(rt::kAlreadyClaimed);
  if (price->num > 0 && !PlayerLedger(c.server.store()).Spend(c.uid, {{price->type, static_cast<int>(price->num)}})) {
    return answer(rt::kNotEnough);
  }
  list->refreshesLeft -= 1;
  list->offers = *c.server.config().DrawShop(shop, DrawBelow);
  rows.Save(*list);
  reply.refreshTimeNumLeft = list->refreshesLeft;
  reply.shopDataArray = Records(list->offers);
  answer(rt::kOk);
}

// Nothing in the game sends it and the rows price no stones: the server sells none.
void CrystalToStone(HandlerContext& c, net::C2S_CrystalToStone& m) {
  net::S2C_CrystalToStone reply;
  reply.rtCode = rt::kBadParameters;
  reply.dgMessage = std::string();
  reply.gainNum = 0;
  reply.num = SpeaksForSender(c, m.uid) ? PlayerLedger(c.server.store()).Balance(c.uid, 4) : 0;
  c.Reply(reply);
}

}  // namespace

void RegisterShopHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_ShopList>(ListShop);
  r.Register<net::C2S_ShopBuy>(BuyOffer);
  r.Register<net::C2S_RefreshShop>(RefreshOffers);
  r.Register<net::C2S_CrystalToStone>(CrystalToStone);
}

}  // namespace gameserver
