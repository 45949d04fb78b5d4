/*
 * Holds one owned card per game object in a list searched from the front, and ties an entry to the
 * object's trigger, if it has one, so that the trigger's onDestroy gives the card back. Every
 * removal goes through Extract: Take hands the card to the caller, while Remove and the destructor
 * pass it to BaseCard::Return.
 */
#include "battle/match/TriggerObjCardDic.h"

#include "battle/equipment/BaseCard.h"
#include "battle/level/BaseTrigger.h"

namespace match {

using battle::equipment::BaseCard;

TriggerObjCardDic::TriggerObjCardDic() = default;

TriggerObjCardDic::~TriggerObjCardDic() {
  while (!entries_.empty()) BaseCard::Return(Extract(entries_.size() - 1));
}

std::ptrdiff_t TriggerObjCardDic::IndexOf(const engine::GameObject* object) const {
  if (!object) return -1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].object.Get() == object) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

std::unique_ptr<BaseCard> TriggerObjCardDic::Extract(std::size_t at) {
  Entry entry = std::move(entries_[at]);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
  // The listener captures this, so one left connected could call into a dictionary that no longer
  // exists.
  if (battle::level::BaseTrigger* trigger = entry.trigger.Get()) trigger->onDestroy.Disconnect(entry.connection);
  return std::move(entry.card);
}

void TriggerObjCardDic::Add(engine::GameObject& object, std::unique_ptr<BaseCard> card) {
  // A card already held for the object is returned first, which keeps one entry per object. Adding
  // a null card therefore just clears the entry.
  Remove(&object);
  if (!card) return;
  Entry entry;
  entry.object = engine::Ref<engine::GameObject>(object);
  entry.card = std::move(card);
  if (auto* trigger = object.GetComponent<battle::level::BaseTrigger>()) {
    entry.trigger = engine::Ref<battle::level::BaseTrigger>(trigger);
    const engine::GameObject* key = &object;
    entry.connection = trigger->onDestroy.Connect([this, key] { Remove(key); });
  }
  entries_.push_back(std::move(entry));
}

std::unique_ptr<BaseCard> TriggerObjCardDic::Take(const engine::GameObject* object) {
  const std::ptrdiff_t at = IndexOf(object);
  return at < 0 ? nullptr : Extract(static_cast<std::size_t>(at));
}

void TriggerObjCardDic::Remove(const engine::GameObject* object) {
  if (std::unique_ptr<BaseCard> card = Take(object)) BaseCard::Return(std::move(card));
}

const BaseCard* TriggerObjCardDic::Find(const engine::GameObject* object) const {
  const std::ptrdiff_t at = IndexOf(object);
  return at < 0 ? nullptr : entries_[static_cast<std::size_t>(at)].card.get();
}

}  // namespace match
