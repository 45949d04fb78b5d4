#include "server/devserver/gameserver/OrderDesk.h"

#include <sodium.h>


namespace gameserver {

std::optional<std::string> OrderDesk::Place(const std::string& uid, int32_t giftPackId, int32_t num) {
  const auto offer = offers_.find(giftPackId);
  if (offer == offers_.end() || num < 1 || num > 1000) return std::nullopt;
  std::lock_guard lock(mutex_);
  // A sequence number and random bytes: order numbers cannot be guessed from one another.
  unsigned char random[6];
  randombytes_buf(random, sizeof random);
  char hex[sizeof random * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, random, sizeof random);
  std::string number = "DEV" + std::to_string(next_++) + hex;
  orders_[number] = Order{uid, giftPackId, num, offer->second.priceFen * num, false, false};
  return number;
}

std::optional<int64_t> OrderDesk::PriceOf(const std::string& orderNumber) const {
  std::lock_guard lock(mutex_);
  const auto it = orders_.find(orderNumber);
  if (it == orders_.end()) return std::nullopt;
  return it->second.priceFen;
}

bool OrderDesk::NotifyPaid(const std::string& orderNumber, int64_t paidFen) {
  std::lock_guard lock(mutex_);
  const auto it = orders_.find(orderNumber);
  if (it == orders_.end() || it->second.paid || paidFen != it->second.priceFen) return false;
  it->second.paid = true;
  return true;
}

OrderDesk::Confirm OrderDesk::ConfirmPaid(const std::string& uid, const std::string& orderNumber,
                                          std::vector<GiftPackReward>& rewards) {
  std::lock_guard lock(mutex_);
  const auto it = orders_.find(orderNumber);
  if (it == orders_.end() || it->second.uid != uid) return Confirm::Unknown;
  if (!it->second.paid) return Confirm::NotPaid;
  if (it->second.granted) return Confirm::AlreadyGranted;
  it->second.granted = true;
  rewards.clear();
  for (GiftPackReward r : offers_.at(it->second.giftPackId).rewards) {
    r.num *= it->second.num;
    rewards.push_back(r);
  }
  return Confirm::Granted;
}

}  // namespace gameserver
