#pragma once
// What the equipment manager needs of the match around it: weapon objects made and taken back
// in sync, simulation-time timers, the character buffs (cards and combos are buffs), the scene's
// name, the match manager's per-player data, the level's extra cards, potions, dropped cards
// and the local player's sounds and HUD events. The match installs one implementation
// (EquipmentServices::Set); the default makes weapons through WeaponServices, times on the
// running lockstep's timer and answers "none" for the match data: those defaults are the real
// behaviour of a peer without the match's data; the hooks a running match must fill (the
// character buffs, the events) report themselves unfilled.
//
// Every call but the sounds and events comes from the simulation and must answer alike on
// every peer; sounds and events are asked only on the local player's peer.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/log/UnfilledHook.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {
class PropertyHolder;
}

namespace battle::buffs {
class BuffCharacters;
}

namespace battle::weapons {
class BaseWeapon;
}

namespace battle::equipment {

class BaseCard;

class EquipmentServices {
public:
    virtual ~EquipmentServices() = default;
    [[nodiscard]] static EquipmentServices& Get();
    // nullptr restores the default. The caller keeps ownership.
    static void Set(EquipmentServices* services);

    // ---- simulated objects and timers ----
    // A simulated object of a template path at a position (rotation 0), or null.
    virtual engine::GameObject* SyncInstantiate(const std::string& path, const sim::TDVector2& position);
    virtual void SyncDestroy(engine::GameObject& object);
    // The simulation clock.
    [[nodiscard]] virtual sim::FP Now();
    // A simulation-time timer; its handle, -1 when no timer runs.
    virtual int SetTimer(std::function<void()> callback, sim::FP delay);

    // ---- buffs of the characters ----
    // The characters' buff seams (AddBuffSkill, DeleteBuffSkill, their containers); null: cards
    // add no buffs.
    [[nodiscard]] virtual buffs::BuffCharacters* Characters() {
        if (!characters) engine::UnfilledHook::Report("EquipmentServices.characters", "the match's buff characters (app::RunSkills)");
        return characters;
    }
    buffs::BuffCharacters* characters = nullptr;

    // ---- the match ----
    [[nodiscard]] virtual std::string SceneName();
    [[nodiscard]] virtual int LocalPlayerHolderIndex();
    // The room's game type (1 and 5 are the tower modes).
    [[nodiscard]] virtual int GameType() { return 0; }
    [[nodiscard]] virtual bool IsPKMode();
    // The achievement card a player wears; empty for none.
    [[nodiscard]] virtual std::string GetPlayerWearAchievement(int playerId) { (void)playerId; return {}; }
    [[nodiscard]] virtual std::vector<std::string> GetPlayerFactorCardList(int playerId) { (void)playerId; return {}; }
    [[nodiscard]] virtual std::vector<std::string> GetEnemyFactorCardList() { return {}; }
    [[nodiscard]] virtual std::vector<std::string> GetEnemyStaticFactorCardList() { return {}; }
    // The player's weapon setting of the match ("main$extra%extra"); empty for none.
    [[nodiscard]] virtual std::string GetPlayerWeapon(int playerId) { (void)playerId; return {}; }
    // The player's forged potions ("id%id"); empty for none.
    [[nodiscard]] virtual std::string GetPlayerForginBottle(int playerId) { (void)playerId; return {}; }
    // The signed-in account's weapon setting ("main$extra%extra").
    [[nodiscard]] virtual std::string AccountWeaponSerialize() { return {}; }
    // The account's current potions; none outside a signed-in account.
    [[nodiscard]] virtual std::optional<std::vector<std::string>> CurPotion();
    // The level manager applies to this character and its extra base cards (and the tower's
    // player cards).
    [[nodiscard]] virtual bool IsUseLevelManager(bool isDontUseLevelManager, const PropertyHolder& holder) {
        (void)holder; return !isDontUseLevelManager;
    }
    [[nodiscard]] virtual std::vector<std::string> GetAddBaseCard() { return {}; }
    [[nodiscard]] virtual std::vector<std::string> GetAddBaseCardTowerPlayer() { return {}; }
    // The camp's name of a holder ("Camp_2" the enemies).
    [[nodiscard]] virtual std::string GetCampName(const PropertyHolder& holder);
    // The pet's share at level start (its skill used once, its cards and gem stats).
    virtual void ApplyPet(PropertyHolder& holder) { (void)holder; }
    // Whether the scene's data holds a key ("NoSerializePet"), whatever its value.
    [[nodiscard]] virtual bool SceneHasData(const std::string& key) { (void)key; return false; }
    // The local player's new card package of the match: indices into CardConfig's rows in file
    // order; none without one.
    [[nodiscard]] virtual std::optional<std::vector<int>> LocalNewCardPackage() { return std::nullopt; }

    // ---- potions ----
    // One use of a BottleConfig row on the holder; false when the id is not in the table.
    virtual bool UseBottleOnce(PropertyHolder& holder, const std::string& bottleId, int times, bool mustExist);

    // ---- dropped cards ----
    // A card the holder's current trigger holds (a card dropped earlier), handed over; null
    // when the trigger holds none.
    virtual std::unique_ptr<BaseCard> TakeTriggerCard(PropertyHolder& holder);
    // Drop spots around a position; the answer may come on a later tick (an empty answer:
    // none found).
    virtual void RequestDropSpots(const sim::TDVector2& position, int count,
                                  std::function<void(std::vector<sim::TDVector2>)> answer) {
        (void)position; (void)count; answer({});
    }
    // A thrown card becomes a pick-up at a spot, flying there from `from`; the pick-up keeps
    // the card object (taking it again reuses it). The default keeps nothing and frees it.
    virtual void DropCard(PropertyHolder& holder, std::unique_ptr<BaseCard> card, const sim::TDVector2& at,
                          const sim::TDVector2& from);

    // ---- the display weapon ----
    // A holder whose object starts before the lockstep game has begun shows its base weapon (the
    // template prefabPath) at its weapon position: made locally by the weapon render layer, its
    // sprites shown as the holder's out-effect rule says, and kept inactive until its synced
    // activation. Null: none (the default, without that layer).
    virtual engine::GameObject* MakeDisplayWeapon(PropertyHolder& holder, const std::string& prefabPath) {
        (void)holder; (void)prefabPath; return nullptr;
    }
    // The display weapon's synced activation at level start; its weapon, or null when it has none.
    virtual weapons::BaseWeapon* ActivateDisplayWeapon(engine::GameObject& object);

    // ---- the local player's peer only (presentation) ----
    virtual int PlayEffectSound(const std::string& sound) { (void)sound; return -1; }
    // A card that activates (a card package's card) closes the card activation panel when it is
    // open; the UI layer fills it.
    virtual void CloseCardActivationView(PropertyHolder& holder) { (void)holder; }
    virtual void PauseSound(int index) { (void)index; }
    // A HUD or task event by name, with the holder it is about (may be null) and a text
    // argument (card or combo id, weapon name; empty for none).
    // The task counters hear these, so the running client must fill it.
    virtual void RaiseEvent(const std::string& name, PropertyHolder* holder, const std::string& argument) {
        (void)name; (void)holder; (void)argument;
        engine::UnfilledHook::Report("EquipmentServices.RaiseEvent", "app::RunEquipmentServices");
    }
    // An event every peer raises (a merge result): name and argument.
    virtual void RaiseSyncedEvent(const std::string& name, const std::string& argument) { (void)name; (void)argument; }
};

}  // namespace battle::equipment
