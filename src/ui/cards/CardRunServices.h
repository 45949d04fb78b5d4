#pragma once
// What the in-level card panels read of the run and where they send: the local player's in-run
// deck, the local character and its equipment, the local input device, the active scene and the
// single-player pause. The defaults are the running match's; tests set their own.

#include <functional>
#include <string>
#include <vector>

namespace battle {
class IInputDevice;
class PropertyHolder;
namespace equipment {
class EquipmentManager;
}
}  // namespace battle

namespace ui::cards {

// What the run's card panels read of the match; the client's battle fills them. Optional, each:
// the running match's own without it (Reset puts those back).
struct CardRunServices {
    // The local player's in-run deck as CardConfig ids, in deck order (empty: no deck).
    std::function<std::vector<std::string>()> deck;
    std::function<battle::equipment::EquipmentManager*()> localEquipment;
    // The character whose status the HUD shows (the backpack's character).
    std::function<battle::PropertyHolder*()> statusHolder;
    // The achievement card the holder's player wears ("" none).
    std::function<std::string(int ownerPlayerId)> wornAchievement;
    std::function<battle::IInputDevice*()> device;
    std::function<std::string()> sceneName;
    std::function<void(bool stop)> pauseSinglePlayer;
    std::function<int()> tick;

    static CardRunServices& Get();
    // Back to the running match's services.
    static void Reset();
};

// The card activation message of the local input ("9_" and the id), stamped with the tick.
void SendCardActivation(const std::string& cardId);

}  // namespace ui::cards
