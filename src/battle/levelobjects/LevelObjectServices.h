#pragma once
// What the level objects need of the subsystems that hold a character's cards, bottles and
// materials and play sounds, installed by the match with LevelObjectServices::Set. The defaults
// are the neutral answers, so a headless scene runs the objects with nothing installed.
//
// Called from inside the simulation: implementations answer alike on every peer.

#include <string>

#include "config/tables/BottleConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/MaterialFallConfig.h"

namespace battle {
class PropertyHolder;
}

namespace battle::level {

class LevelObjectServices {
public:
    virtual ~LevelObjectServices() = default;

    static LevelObjectServices& Get();
    // nullptr restores the defaults.
    static void Set(LevelObjectServices* services);

    // The holder takes the card into his hand; false when the hand is full.
    virtual bool PickUpCard(PropertyHolder& holder, const config::CardConfigRow& row) {
        (void)holder;
        (void)row;
        return true;
    }
    // The bottle's effect on the holder, once.
    virtual void UseBottleOnce(PropertyHolder& holder, const config::BottleConfigRow& row) {
        (void)holder;
        (void)row;
    }
    // A material drop goes into the holder's run materials.
    virtual void HolderPickUpMaterialFall(PropertyHolder& holder, const config::MaterialFallConfigRow& row) {
        (void)holder;
        (void)row;
    }
    // The shop's buy sound (presentation).
    virtual void PlayShopBuySound(PropertyHolder& holder) { (void)holder; }
};

}  // namespace battle::level
