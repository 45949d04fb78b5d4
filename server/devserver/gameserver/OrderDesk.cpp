/*
 * Takes a gift-pack order from placing through payment to a single grant, and keeps the advert
 * credits. The order row carries the state: Place writes it unpaid, NotifyPaid marks it paid, and
 * ConfirmPaid marks it granted or refused. The pack limit is checked against paid packs when
 * placing and against granted packs when confirming. Methods that take a store work on the
 * caller's connection, the others on store_, which is used only under mutex_.
 */
#include "server/devserver/gameserver/OrderDesk.h"

#include <sodium.h>

#include "server/devserver/GameServerHook.h"
#include "server/devserver/gameserver/AccountStore.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {

OrderDesk::OrderDesk(std::map<int32_t, GiftPackOffer> offers, const std::string& databasePath)
    : offers_(std::move(offers)), store_(std::make_unique<AccountStore>(databasePath)) {}

// Defined here because the header only declares AccountStore, and destroying the unique_ptr needs
// the full type.
OrderDesk::~OrderDesk() = default;

std::optional<std::string> OrderDesk::Place(AccountStore& store, const std::string& uid, int32_t giftPackId,
                                            int32_t num) {
  const auto offer = offers_.find(giftPackId);
  if (offer == offers_.end() || num < 1 || num > 1000) return std::nullopt;
  // With a limit of 5 and 3 packs paid, an order of 2 passes and one of 3 does not. Unpaid orders
  // do not count.
  if (offer->second.limit > 0 && Bought(store, uid, giftPackId) + num > offer->second.limit) return std::nullopt;
  std::lock_guard lock(mutex_);
  // 128 random bits: order numbers cannot be guessed from one another, nor across restarts.
  unsigned char random[16];
  randombytes_buf(random, sizeof random);
  // Two hex digits per byte and the terminator: 33 characters for 16 bytes.
  char hex[sizeof random * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, random, sizeof random);
  Order order;
  order.number = std::string("DEV") + hex;
  order.uid = uid;
  order.giftPackId = giftPackId;
  order.num = num;
  // Fixed at placing: 3 packs at 600 make 1800, the sum the notice must match even if the offer
  // changes later.
  order.priceFen = offer->second.priceFen * num;
  if (!store.AddOrder(order, devserver::UnixSeconds())) return std::nullopt;
  return order.number;
}

int OrderDesk::Bought(AccountStore& store, const std::string& uid, int32_t giftPackId) {
  SqlQuery q(store.Handle(), "SELECT COALESCE(SUM(num), 0) FROM orders WHERE uid = ?1 AND gift_pack_id = ?2 AND paid = 1;");
  q.Bind(1, uid).Bind(2, giftPackId);
  return q.Row() ? static_cast<int>(q.Int(0)) : 0;
}

// Leaves out paid orders still waiting for their grant. ConfirmPaid depends on that: counting by
// Bought would include the order being confirmed, and a single pack with limit 1 would be refused
// as 1 + 1.
int OrderDesk::Granted(AccountStore& store, const std::string& uid, int32_t giftPackId) {
  SqlQuery q(store.Handle(), "SELECT COALESCE(SUM(num), 0) FROM orders WHERE uid = ?1 AND gift_pack_id = ?2 AND granted = 1;");
  q.Bind(1, uid).Bind(2, giftPackId);
  return q.Row() ? static_cast<int>(q.Int(0)) : 0;
}

std::optional<int64_t> OrderDesk::PriceOf(const std::string& orderNumber) const {
  std::lock_guard lock(mutex_);
  const std::optional<Order> order = store_->FindOrder(orderNumber);
  if (!order) return std::nullopt;
  return order->priceFen;
}

bool OrderDesk::NotifyPaid(const std::string& orderNumber, int64_t paidFen) {
  std::lock_guard lock(mutex_);
  return store_->MarkPaid(orderNumber, paidFen);
}

bool OrderDesk::NotifyAdvert(int loginType, const std::string& cid) {
  if (cid.empty()) return false;
  std::lock_guard lock(mutex_);
  SqlQuery q(store_->Handle(),
             "INSERT INTO adverts (uid, credits) SELECT uid, 1 FROM accounts WHERE login_type = ?1 AND cid = ?2"
             " ON CONFLICT (uid) DO UPDATE SET credits = MIN(credits + 1, ?3);");
  q.Bind(1, loginType).Bind(2, cid).Bind(3, kMostAdverts).Row();
  // No matching account means no row selected and so no change; an account already at the cap
  // still counts as changed and gives true.
  return q.Changes() > 0;
}

void OrderDesk::GiveAdvert(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(),
             "INSERT INTO adverts (uid, credits) VALUES (?1, 1) ON CONFLICT (uid) DO UPDATE SET credits = MIN(credits + 1, ?2);");
  q.Bind(1, uid).Bind(2, kMostAdverts).Row();
}

bool OrderDesk::TakeAdvert(AccountStore& store, const std::string& uid) {
  // Test and decrement are one statement, so the credits cannot fall below 0.
  SqlQuery q(store.Handle(), "UPDATE adverts SET credits = credits - 1 WHERE uid = ?1 AND credits > 0;");
  q.Bind(1, uid).Row();
  return q.Changes() > 0;
}

OrderDesk::Confirm OrderDesk::ConfirmPaid(AccountStore& store, const std::string& uid, const std::string& orderNumber,
                                          std::vector<GiftPackReward>& rewards,
                                          const std::function<bool(const std::vector<GiftPackReward>&)>& grant) {
  std::lock_guard lock(mutex_);
  const std::optional<Order> order = store.FindOrder(orderNumber);
  // Someone else's order answers like one that does not exist.
  if (!order || order->uid != uid) return Confirm::Unknown;
  if (!order->paid) return Confirm::NotPaid;
  const auto offer = offers_.find(order->giftPackId);
  // Filled before the granted check, because AlreadyGranted has to name the goods as well.
  rewards.clear();
  if (offer != offers_.end()) {
    for (GiftPackReward r : offer->second.rewards) {
      r.num *= order->num;
      rewards.push_back(r);
    }
  }
  // A repeated confirmation (its first reply lost) names the goods again; nothing is granted twice.
  if (order->granted) return Confirm::AlreadyGranted;
  if (order->refused || offer == offers_.end()) return Confirm::Refused;
  // The limit holds at the grant too: two orders placed before either was paid both pass the
  // check at placing; the one granted second stays paid and is refused, for good.
  if (offer->second.limit > 0 && Granted(store, uid, order->giftPackId) + order->num > offer->second.limit) {
    store.MarkRefused(uid, orderNumber);
    return Confirm::Refused;
  }
  // Runs with mutex_ held, so `grant` must not call Place, PriceOf or another locking method of
  // this desk: the mutex is not recursive.
  if (!grant(rewards)) return Confirm::Refused;
  return store.MarkGranted(uid, orderNumber) ? Confirm::Granted : Confirm::AlreadyGranted;
}

}  // namespace gameserver
