#pragma once
// A coin on the ground. Dropped by the drop routines and by chests, collected by the characters'
// pick-up controllers, which ask every coin they find and may see. Every decision (who gets the
// coin, when it pays, when it goes) is taken on simulation time inside the tick; the flight of
// the sprite to the collector is presentation and decides nothing.
//
// Life: dropping (not collectable until it has landed) -> lying -> requested (the requesters of
// that one tick compete; one Normal draw picks the winner) -> flying (0.5 s) -> gone, then paid.

#include <string>
#include <vector>

#include "battle/levelobjects/ShoppingProtect.h"
#include "config/tables/GoldConfig.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Roster.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace sim {
class FastPhysicsItem;
}

namespace battle::level {

class GoldItem : public sim::TandemBehaviour, public IShoppingProtect {
public:
    static constexpr const char* kPickUpGoldEvent = "GameEventOnPickUpGold";  // + holder index
    static sim::FP PickUpTimeFP() { return sim::FP::Half; }
    static sim::FP SpeedFP() { return sim::FP::One; }

    static void DescribeFields(engine::FieldList<GoldItem>& f);

    std::string goldId;  // GoldConfig key; the object's "GoldId" data when not set
    int pickUpTick = 0;  // tick of the first request; 0: none yet
    std::vector<engine::Ref<PropertyHolder>> pickUpHolderList;
    engine::Ref<PropertyHolder> targetHolder;  // the collector while the coin flies

    ~GoldItem() override;
    void Awake() override;

    // Places a freshly dropped coin at end (shown flying from start); returns the drop time,
    // during which nobody can collect it.
    sim::FP SetPosition(const sim::TDVector2& start, const sim::TDVector2& end);
    // A request of a character that found the coin.
    void PickUp(PropertyHolder& holder);
    // The flight to the chosen collector; the coin goes after PickUpTimeFP.
    void SetPropertyHolder(PropertyHolder& holder);
    // Pays the coin (star and soul coins pay otherwise).
    virtual void HolderPickUp(const config::GoldConfigRow& row, PropertyHolder& holder);
    // The ordinary payment: the row's Money to the holder's gold, announced when not 0.
    static void PayMoney(const config::GoldConfigRow& row, PropertyHolder& holder);
    void OnComplete();
    // Whether characters can collect it now.
    [[nodiscard]] bool IsCollectable() const { return collectable_; }

private:
    void SetCollectable(bool on);
    sim::FastPhysicsItem* fastPhysicsItem_ = nullptr;
    bool collectable_ = true;
    engine::Roster<GoldItem> roster_{*this};  // the bot's sight reads coins without a walk
};

}  // namespace battle::level
