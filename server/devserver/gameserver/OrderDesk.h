#pragma once
// Real-money orders of the game server, and the adverts the channel saw watched. The server prices every order from its own gift-pack
// list when the client asks for one; the channel's payment notice says how much was paid for
// an order, and only a notice of exactly the order's price makes it paid; the client's
// confirmation then grants a paid order once. Nothing the client writes decides a price or a
// payment. Thread-safe: payment notices arrive on the channel endpoint's thread, so the desk
// keeps its orders through a database connection of its own, under its lock.
//
// Orders are rows of the game server's database: a restarted server still knows them. Placing
// and confirming run on the caller's store (the handler's transaction, so that a grant and its
// order's mark commit together); the channel's notice on the desk's own connection.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace gameserver {

class AccountStore;

struct GiftPackReward {
  int type = 0;          // money type or material id
  std::string config;    // reward config id
  int num = 0;
};

struct GiftPackOffer {
  int64_t priceFen = 0;  // hundredths of the currency unit, for one pack
  std::vector<GiftPackReward> rewards;
  int limit = 0;         // packs an account may buy; 0: unlimited
};

class OrderDesk {
 public:
  enum class Confirm : uint8_t { Granted, NotPaid, AlreadyGranted, Unknown, Refused };

  // Opens its own connection to the database at `databasePath` (migrated by its opener); with
  // ":memory:" that is a database of its own, which knows no order placed through a store.
  OrderDesk(std::map<int32_t, GiftPackOffer> offers, const std::string& databasePath);
  ~OrderDesk();

  // A new order of `num` packs for `uid`; nothing for an unknown pack, a count below 1 or one
  // past the pack's limit (the packs of the account's paid orders count).
  std::optional<std::string> Place(AccountStore& store, const std::string& uid, int32_t giftPackId, int32_t num);
  // The packs of `giftPackId` in the account's paid orders (granted or not).
  static int Bought(AccountStore& store, const std::string& uid, int32_t giftPackId);
  // The packs of `giftPackId` granted to the account.
  static int Granted(AccountStore& store, const std::string& uid, int32_t giftPackId);
  const std::map<int32_t, GiftPackOffer>& offers() const { return offers_; }
  std::optional<int64_t> PriceOf(const std::string& orderNumber) const;
  // The channel's notice: true when the order exists, is not paid yet and `paidFen` is its price.
  bool NotifyPaid(const std::string& orderNumber, int64_t paidFen);
  // The channel's notice that its account `cid` (of login type `loginType`) watched a rewarded
  // advert: one advert credit for the game account of that channel account (at most kMostAdverts
  // kept unused); false when no game account belongs to it.
  bool NotifyAdvert(int loginType, const std::string& cid);
  // Uses one of the account's advert credits; false when it has none.
  static bool TakeAdvert(AccountStore& store, const std::string& uid);
  // Gives one back (a claim that failed after taking it), up to kMostAdverts.
  static void GiveAdvert(AccountStore& store, const std::string& uid);
  static constexpr int kMostAdverts = 10;
  // The owner's confirmation of a paid order: `grant` applies the rewards to the account; only
  // when it succeeds is the order marked granted (Granted, `rewards` what it granted). When it
  // refuses, the order stays paid and can be confirmed again; when the grant would pass the pack's
  // limit, it stays paid and is marked refused, and every later confirmation is Refused. An order
  // granted before
  // answers AlreadyGranted with `rewards` the goods it granted then.
  Confirm ConfirmPaid(AccountStore& store, const std::string& uid, const std::string& orderNumber,
                      std::vector<GiftPackReward>& rewards,
                      const std::function<bool(const std::vector<GiftPackReward>&)>& grant);

 private:
  std::map<int32_t, GiftPackOffer> offers_;
  mutable std::mutex mutex_;
  std::unique_ptr<AccountStore> store_;
};

}  // namespace gameserver
