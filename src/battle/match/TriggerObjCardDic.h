#pragma once
// The cards lying on the ground: a card thrown out of a hand becomes a pick-up object that keeps
// the card itself, with the holders that ever held it, so taking it up again heals nobody twice.
// Entries stay in the order the cards were dropped; one goes when its card is taken, or when the
// trigger of its object is destroyed. Cards still kept when the dictionary ends go back to
// their pool.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"

namespace battle::equipment {
class BaseCard;
}

namespace battle::level {
class BaseTrigger;
}

namespace match {

class TriggerObjCardDic {
 public:
  TriggerObjCardDic();
  ~TriggerObjCardDic();
  TriggerObjCardDic(const TriggerObjCardDic&) = delete;
  TriggerObjCardDic& operator=(const TriggerObjCardDic&) = delete;

  // The object keeps the card; a card it kept before goes back to the pool.
  void Add(engine::GameObject& object, std::unique_ptr<battle::equipment::BaseCard> card);
  // The card the object keeps, handed over; null when it keeps none.
  [[nodiscard]] std::unique_ptr<battle::equipment::BaseCard> Take(const engine::GameObject* object);
  // Forgets the object's card (back to the pool).
  void Remove(const engine::GameObject* object);
  [[nodiscard]] const battle::equipment::BaseCard* Find(const engine::GameObject* object) const;
  [[nodiscard]] std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    engine::Ref<engine::GameObject> object;
    std::unique_ptr<battle::equipment::BaseCard> card;
    engine::Ref<battle::level::BaseTrigger> trigger;
    std::uint64_t connection = 0;
  };
  // The entry leaves the list; its destroy watch is disconnected.
  std::unique_ptr<battle::equipment::BaseCard> Extract(std::size_t at);
  [[nodiscard]] std::ptrdiff_t IndexOf(const engine::GameObject* object) const;

  std::vector<Entry> entries_;
};

}  // namespace match
