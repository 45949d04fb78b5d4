#pragma once
// What a player character's input controller needs beyond the characters: the local input
// device (sampled on the owner's peer only) and the actions of the record's buttons, dialogue
// choices, console commands and other messages, which the weapons, skills, level, dialogue and
// match libraries carry out. Those install one InputServices with InputServices::Set; the
// defaults do nothing, and those a running match must answer report themselves unfilled
// (engine::UnfilledHook). Every action runs inside the tick on every peer and must act alike.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/characters/InputRecord.h"
#include "battle/characters/PlayerConnection.h"
#include "platform/log/UnfilledHook.h"

namespace battle {

class PropertyHolder;

// The local input device as the record writer and the reconnect step see it.
class IInputDevice {
public:
    virtual ~IInputDevice() = default;
    // The record this peer sends for its player this tick (the console command aside).
    [[nodiscard]] virtual PlayerInputRecord SampleRecord() = 0;
    // After a reconnect the device counts presses on from the values the record carried.
    virtual void SetButtonIndex(ButtonName button, std::uint8_t index) = 0;
    [[nodiscard]] virtual std::int32_t PendingOtherMessageTick() const = 0;
    virtual void SetOtherMessage(std::int32_t tick, const std::string& message) = 0;
    // A panel's answer (keys 10 and 11), sent with the following records stamped with tick:
    // every device a person answers panels on must carry it, so none may drop it.
    virtual void SetUISelectKey(std::int32_t tick, int key) = 0;
    // What the local prediction hands over each step (keys 27, 28 and 42, and the aim of keys
    // 29 and 30); a device that does not predict ignores them.
    virtual void SetPredictionPosAndVelocity(const sim::TDVector2& position, std::vector<std::uint8_t> speedBytes,
                                             std::int32_t tick) {
        (void)position; (void)speedBytes; (void)tick;
    }
    virtual void SetRotateAngleAndTargetIndex(sim::FP angle, std::int32_t targetIndex) { (void)angle; (void)targetIndex; }
    // A battle takes the device: the new hero's controller counts presses from 0 and knows no
    // prediction or aim yet, so every press count (Button16's too, which has no setter) goes
    // back to 0 and the prediction and aim to none.
    virtual void ForgetBattle() {}
    // The stick as the device sampled it last frame (the prediction's drawn movement reads it).
    [[nodiscard]] virtual sim::TDVector2 MoveInput() const { return {}; }

    // What the device-specific controllers add to the record. None from a device without a
    // pointer (or without an aim): the record keeps what the device itself wrote there.
    // The pointer minus a position (key 4).
    [[nodiscard]] virtual std::optional<sim::TDVector2> Direction1(const sim::TDVector2& from) const {
        (void)from;
        return std::nullopt;
    }
    // The pointer's primary button went down last frame, and the pointer (keys 2 and 3).
    [[nodiscard]] virtual std::optional<std::pair<bool, sim::TDVector2>> ClickScreen() const { return std::nullopt; }
    // The synced UI panel's pending message and its tick key (keys 40 and 41, written by the
    // panel); a device without a panel mailbox has none.
    [[nodiscard]] virtual std::optional<std::pair<std::int32_t, std::string>> UIOtherMessage() const { return std::nullopt; }
    virtual void SetUIOtherMessage(int type, const std::string& message) { (void)type, (void)message; }
    virtual void ResetUIOtherMessage(std::int32_t tick, const std::string& message) { (void)tick, (void)message; }
    // The aim angle in degrees and the aimed holder index, 0 for none (keys 29 and 30).
    [[nodiscard]] virtual std::optional<std::pair<sim::FP, std::int32_t>> RotateAngleAndTargetIndex() const {
        return std::nullopt;
    }
};

class InputServices {
public:
    virtual ~InputServices() = default;
    static InputServices& Get();
    // nullptr restores the defaults. The caller keeps ownership.
    static void Set(InputServices* services);

    // The local device, or null (headless peers without a player).
    [[nodiscard]] virtual IInputDevice* Device() { return nullptr; }
    // The console's pending command of this peer (sent in key 9), and the handler that runs a
    // received one; commandIndex is the character's next accepted command number.
    [[nodiscard]] virtual std::string PendingConsoleCommand() { return {}; }
    virtual void RunConsoleCommand(PropertyHolder& holder, const std::string& text, int& commandIndex) {
        (void)holder; (void)text; (void)commandIndex;
    }
    // The room agreed to developer mode for this match.
    [[nodiscard]] virtual bool RoomDeveloperMode() { return false; }
    [[nodiscard]] virtual bool IsMatchOver() { return false; }
    // The match manager's start state and takeover tree for an owner.
    [[nodiscard]] virtual PlayerConnection InitialConnection(int ownerId) { Unfilled("InitialConnection"); (void)ownerId; return PlayerConnection::Normal; }
    [[nodiscard]] virtual std::string PlayerAITree(int ownerId) { Unfilled("PlayerAITree"); (void)ownerId; return "OfflinePlayerAITree"; }
    // The lobby after a reconnect: the active scene is "Lobby" and the account store's reconnect
    // login is complete; FinishLobbyReconnect marks it handled (the store's marker 2, flag cleared).
    [[nodiscard]] virtual bool IsLobbyReconnectLoginComplete() { return false; }
    virtual void FinishLobbyReconnect() {}
    // The lockstep id of the smallest active player.
    [[nodiscard]] virtual int SmallestActivePlayerId() { Unfilled("SmallestActivePlayerId"); return -1; }

    // ---- buttons ----
    virtual void WeaponAccumulate(PropertyHolder& holder, int slot, bool start) { (void)holder; (void)slot; (void)start; }
    virtual void SkillAccumulate(PropertyHolder& holder, int slot, bool start) { Unfilled("SkillAccumulate"); (void)holder; (void)slot; (void)start; }
    virtual void Reload(PropertyHolder& holder) { (void)holder; }
    virtual void ChangeActiveWeapon(PropertyHolder& holder) { (void)holder; }
    // The pick-up controller's actions; PickUp is false when nothing was taken.
    [[nodiscard]] virtual bool PickUp(PropertyHolder& holder) { (void)holder; return false; }
    virtual void PickUpButtonUp(PropertyHolder& holder) { (void)holder; }
    virtual void GoHome(PropertyHolder& holder, bool start) { (void)holder; (void)start; }
    // Button15: the level exit in front of the character, when there is one.
    virtual void InteractWithExit(PropertyHolder& holder) { (void)holder; }
    virtual void UpdateBeforeInputController(PropertyHolder& holder) { (void)holder; }

    // ---- dialogue choices and other messages ----
    virtual void SetTalkSelect(PropertyHolder& holder, int value) { Unfilled("SetTalkSelect"); (void)holder; (void)value; }
    virtual void PickUpCard(PropertyHolder& holder) { (void)holder; }
    virtual void SetTalkOtherMessage(PropertyHolder& holder, const std::string& data) { Unfilled("SetTalkOtherMessage"); (void)holder; (void)data; }
    // A revive applied in the tick (every peer, every player's); the buyer's own peer reports it.
    virtual void SendRevive(PropertyHolder& holder) { (void)holder; }
    // How many revives the run still allows the owner in this level (its revives of earlier
    // levels taken off); every peer answers alike from the room. Unbounded without a match.
    [[nodiscard]] virtual int RevivesAllowedInLevel(int ownerId) { (void)ownerId; return std::numeric_limits<int>::max(); }
    virtual void ThrowPickUpCard(PropertyHolder& holder, int index) { (void)holder; (void)index; }
    // The weapon slots a reward choice may name: the main one and the extra ones up to the limit.
    [[nodiscard]] virtual int WeaponSlotCount(PropertyHolder& holder) { Unfilled("WeaponSlotCount"); (void)holder; return 0; }
    virtual void PlayerSetRewardIndex(PropertyHolder& holder, int cardIndex, int weaponIndex, int skillHolderIndex) {
        (void)holder; (void)cardIndex; (void)weaponIndex; (void)skillHolderIndex;
    }
    virtual void DreamPlayerSetRewardIndex(PropertyHolder& holder, int cardIndex, int weaponIndex, int skillHolderIndex) {
        (void)holder; (void)cardIndex; (void)weaponIndex; (void)skillHolderIndex;
    }
    virtual void RemoveHolderIndex(PropertyHolder& holder) { (void)holder; }
    virtual void PlayerEquipmentManagerCardPackage(PropertyHolder& holder, const std::string& id) { (void)holder; (void)id; }

protected:
    // A hook the match must fill was asked with nothing installed.
    static void Unfilled(std::string_view hook) {
        engine::UnfilledHook::Report(std::string("InputServices.").append(hook), "match::MatchInputServices");
    }
};

}  // namespace battle
