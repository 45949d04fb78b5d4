// Real-money orders: the server prices an order, the channel's notice pays it (OrderDesk), and
// the owner's confirmation grants it once. The uid written in a request is not trusted: the
// order belongs to the sender of the frame.

#include "net/messages/AllMessages.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/Rewards.h"

namespace gameserver {

namespace {

void PlaceAnOrder(HandlerContext& c, net::C2S_PlaceAnOrder& m) {
  net::S2C_PlaceAnOrder reply;
  std::optional<std::string> number;
  if (SpeaksForSender(c, m.uid) && MayOrderPassProduct(c.server, c.uid, m.gifpackID, m.gifpackNum) &&
      c.server.MayGrow(GameServer::Growth::Order, c.uid)) {
    number = c.server.orders().Place(c.server.store(), c.uid, m.gifpackID, m.gifpackNum);
  }
  if (number) {
    c.server.Grew(GameServer::Growth::Order, c.uid);
    reply.rtCode = rt::kOk;
    reply.orderNumber = *number;
  } else {
    reply.rtCode = rt::kBadParameters;
    reply.orderNumber = std::string();
  }
  c.Reply(reply);
}

// The goods a pack's rewards grant: each reward box as what it holds, so that the reply names
// what reached the account; none when a box cannot be opened.
std::optional<std::vector<GiftPackReward>> OrderGoods(GameServer& server, const std::vector<GiftPackReward>& gains) {
  std::vector<Reward> rewards;
  for (const GiftPackReward& r : gains) rewards.push_back({r.type, r.config, r.num});
  const std::optional<std::vector<Reward>> opened = server.config().OpenBoxes(rewards);
  if (!opened) return std::nullopt;
  std::vector<GiftPackReward> goods;
  for (const Reward& r : *opened) goods.push_back({r.type, r.config, r.num});
  return goods;
}

// The goods of one paid order, in one transaction, all or none (a balance past 32 bits or a box
// that names no row refuses them). A reward naming a row (a card, hero, skin, look or pet) joins
// its family's rows.
bool GrantOrderGoods(GameServer& server, const std::string& uid, const std::optional<Order>& order,
                     const std::vector<GiftPackReward>& gains) {
  const std::optional<std::vector<GiftPackReward>> goods = OrderGoods(server, gains);
  if (!goods) {
    room::Log(room::LogLevel::Warning, "game server: an order of " + uid + " names a reward box without its row: not granted");
    return false;
  }
  std::vector<Reward> changes;
  std::vector<const GiftPackReward*> cardDays;
  for (const GiftPackReward& r : *goods) {
    if (r.type == kCardDays) {
      cardDays.push_back(&r);
    } else {
      changes.push_back({r.type, r.config, r.num});
    }
  }
  // A pass product the account may no longer have (bought twice, levels past the season) is
  // refused before anything is granted; the order stays paid.
  if (order && !MayOrderPassProduct(server, uid, order->giftPackId, order->num)) return false;
  if (!GrantRewards(server.store(), uid, changes)) return false;
  if (order && !GrantPassProduct(server, uid, order->giftPackId, order->num)) throw StoreError("pass product not granted");
  for (const GiftPackReward* r : cardDays) {
    if (!AddCardDays(server, uid, r->config == "1" ? 1 : 0, r->num)) throw StoreError("bad card days in a gift pack");
  }
  return true;
}

void PaymentSuccessful(HandlerContext& c, net::C2S_PaymentSuccessful& m) {
  net::S2C_PaymentSuccessful reply;
  std::vector<GiftPackReward> rewards;
  const std::string number = m.orderNumber ? std::string(*m.orderNumber) : std::string();
  const std::optional<Order> order = c.server.store().FindOrder(number);
  // The reply carries the goods as a change, which the client adds itself: no balance push.
  auto grant = [&](const std::vector<GiftPackReward>& gains) { return GrantOrderGoods(c.server, c.uid, order, gains); };
  // A confirmation of an order granted already is answered as granted, with its goods: the
  // client whose first reply was lost learns the outcome; nothing is granted again.
  const OrderDesk::Confirm confirmed =
      SpeaksForSender(c, m.uid) ? c.server.orders().ConfirmPaid(c.server.store(), c.uid, number, rewards, grant)
                                : OrderDesk::Confirm::Unknown;
  if (confirmed != OrderDesk::Confirm::Granted && confirmed != OrderDesk::Confirm::AlreadyGranted) {
    reply.rtCode = rt::kBadParameters;
    c.Reply(reply);
    return;
  }
  std::vector<int32_t> types, nums;
  std::vector<net::String> configs;
  const std::optional<std::vector<GiftPackReward>> goods = OrderGoods(c.server, rewards);
  // Granted before, under box rows that have changed since: the reply cannot name what they gave.
  if (!goods) {
    room::Log(room::LogLevel::Warning, "game server: order " + number + " of " + c.uid +
                                           " was granted, but a reward box of it opens no more: the reply lists it unopened");
  }
  for (const GiftPackReward& r : goods.value_or(rewards)) {
    types.push_back(r.type);
    configs.emplace_back(r.config);
    nums.push_back(r.num);
  }
  reply.rtCode = rt::kOk;
  reply.typeArray = std::move(types);
  reply.configArray = std::move(configs);
  reply.numArray = std::move(nums);
  reply.giftpackArray = c.server.GiftPackList(c.uid);
  c.Reply(reply);
}

}  // namespace

int GrantPaidOrders(GameServer& server, const std::string& uid) {
  int granted = 0;
  for (const std::string& number : server.store().PaidUngrantedOrders(uid)) {
    // Each order in a transaction of its own: one that cannot be granted (past its pack's limit,
    // a pass no longer open) stays paid and refused, and keeps none of the others from the player.
    try {
      server.store().InTransaction([&] {
        const std::optional<Order> order = server.store().FindOrder(number);
        std::vector<GiftPackReward> rewards;
        const auto grant = [&](const std::vector<GiftPackReward>& gains) { return GrantOrderGoods(server, uid, order, gains); };
        if (server.orders().ConfirmPaid(server.store(), uid, number, rewards, grant) == OrderDesk::Confirm::Granted) {
          ++granted;
          room::Log(room::LogLevel::Info, "game server: paid order " + number + " of " + uid + " granted at login");
        }
      });
    } catch (const std::exception& e) {
      room::Log(room::LogLevel::Warning, "game server: paid order " + number + " of " + uid + " not granted: " + e.what());
    }
  }
  return granted;
}

void RegisterPaymentHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_PlaceAnOrder>(PlaceAnOrder);
  r.Register<net::C2S_PaymentSuccessful>(PaymentSuccessful);
}

}  // namespace gameserver
