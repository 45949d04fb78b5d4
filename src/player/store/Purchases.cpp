// Real-money purchases: order (167 -> 168), the channel's payment, confirmation (169 -> 170).
// Neither reply names its product, and any reply may be a late or repeated one: the store keeps
// the one open purchase and applies a reply only in the stage that waits for it. A refused
// confirmation changes nothing and is asked again, five times at most, a second apart; one that
// is never answered is not asked again. The purchase ends with its panel, a lost connection and a
// new login: a payment whose confirmation was lost is the server's to grant, at the next login.

#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "net/ApiMessage.h"
#include "platform/engine/Logger.h"
#include "player/store/UserDataManager.h"

namespace player {

namespace {

constexpr int kMostResends = 5;
constexpr double kResendSeconds = 1.0;

}  // namespace

bool UserDataManager::PlaceOrder(int giftPackId, int num, PurchaseOwner* owner) {
  // A purchase whose panel went only waits for its confirmation's reply: a new order ends it.
  if ((purchase_ && !purchase_->released) || num < 1) return false;
  const std::string uid = UserId();
  if (uid.empty()) return false;
  net::C2S_PlaceAnOrder m;
  m.uid = uid;
  m.gifpackID = giftPackId;
  m.gifpackNum = num;
  if (net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  purchase_ = Purchase{Purchase::Stage::Placing, giftPackId, num, {}, 0, owner, false};
  return true;
}

void UserDataManager::ReleasePurchaseOwner(const PurchaseOwner* owner) {
  if (!purchase_ || purchase_->released || purchase_->owner != owner) return;
  purchase_->owner = nullptr;
  // The owner is going away (it is not told). An unanswered order is given up; a payment is
  // asked about (at once, if its confirmation was still to come) and its reply still applied,
  // but the purchase no longer holds the next one.
  if (purchase_->stage == Purchase::Stage::Placing) {
    purchase_.reset();
    return;
  }
  if (purchase_->stage == Purchase::Stage::Paying) ConfirmPayment();
  purchase_->released = true;
}

void UserDataManager::EndOpenPurchase() {
  if (purchase_) EndPurchase();
}

bool UserDataManager::WithdrawOrder(const PurchaseOwner* owner) {
  if (!purchase_ || purchase_->owner != owner || purchase_->stage != Purchase::Stage::Placing) return false;
  purchase_.reset();
  return true;
}

void UserDataManager::EndPurchase() {
  PurchaseOwner* owner = purchase_ ? purchase_->owner : nullptr;
  purchase_.reset();
  if (owner) owner->OnPurchaseEnded();
}

void UserDataManager::OnPlaceAnOrderCallBack(const net::S2C_PlaceAnOrder& m) {
  if (!purchase_ || purchase_->stage != Purchase::Stage::Placing) return;
  if (m.rtCode != net::ApiMessage::kSuccess || !m.orderNumber || m.orderNumber->empty()) {
    EndPurchase();
    return;
  }
  purchase_->stage = Purchase::Stage::Paying;
  purchase_->orderNumber = *m.orderNumber;
  if (PurchaseOwner* owner = purchase_->owner) {
    owner->OnOrderPlaced(purchase_->orderNumber);
    return;
  }
  if (!services_.startPayment) {
    purchase_.reset();
    return;
  }
  services_.startPayment(purchase_->orderNumber, purchase_->giftPackId, purchase_->num);
}

bool UserDataManager::ConfirmPayment() {
  if (!purchase_ || purchase_->stage != Purchase::Stage::Paying) return false;
  purchase_->stage = Purchase::Stage::Confirming;
  SendPaymentConfirmation();
  return true;
}

void UserDataManager::AbandonPayment() {
  if (purchase_ && purchase_->stage == Purchase::Stage::Paying) purchase_.reset();
}

void UserDataManager::SendPaymentConfirmation() {
  net::C2S_PaymentSuccessful m;
  m.uid = UserId();
  m.orderNumber = purchase_->orderNumber;
  net_.SendMessage(m, false);
}

void UserDataManager::OnPaymentSuccessfulCallBack(const net::S2C_PaymentSuccessful& m) {
  if (!purchase_ || purchase_->stage != Purchase::Stage::Confirming) return;
  if (m.rtCode != net::ApiMessage::kSuccess) {
    if (purchase_->resends >= kMostResends || !services_.runLater) {
      engine::Logger::Error("payment of order " + purchase_->orderNumber + " not confirmed (" +
                            std::to_string(m.rtCode) + ")");
      EndPurchase();
      return;
    }
    ++purchase_->resends;
    const std::string order = purchase_->orderNumber;
    services_.runLater(kResendSeconds, [this, order] {
      if (purchase_ && purchase_->stage == Purchase::Stage::Confirming && purchase_->orderNumber == order) {
        SendPaymentConfirmation();
      }
    });
    return;
  }
  PurchaseOwner* owner = purchase_->owner;
  purchase_.reset();
  // The goods are a change; the gift packs the complete list.
  AddRewardLists(m.typeArray, m.configArray, m.numArray, "S2C_PaymentSuccessful");
  data_->giftPackArray.clear();
  if (m.giftpackArray) {
    for (const auto& pack : *m.giftpackArray) {
      if (pack) data_->giftPackArray.push_back(pack);
    }
  }
  core::EventDispatcher::Instance().Dispatcher(core::EventName::RedImageEvent::Giftpack);
  if (owner) owner->OnPurchaseGranted(m);
}

}  // namespace player
