#pragma once
// The input controller of a player character. On the owner's peer it writes the owner's record
// from the local device (OnSyncedInput, on the lockstep's send task); on every peer it applies
// that record inside the tick: console command, takeover idle test, predicted state, movement,
// buttons, dialogue choices and other messages (OnPreSyncedUpdate), then the connection update
// and the button edges and actions (OnSyncedUpdate).
//
// A record comes from another machine. Nothing read from it may throw inside the tick (a throw
// there stops every peer): numbers are parsed without exceptions, and a bad payload is ignored
// with one log line. Console commands run only in a developer build of a room that agreed to
// developer mode, and a revive acts only on the sender's own character.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "battle/characters/CharacterParts.h"
#include "battle/characters/InputMessages.h"
#include "battle/characters/InputRecord.h"
#include "battle/characters/PlayerConnection.h"
#include "sim/collections/StateTracker.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace battle {

class BasePhysicsController;
class IInputDevice;
class PropertyHolder;

class BaseInputController : public sim::TandemBehaviour,
                            public sim::IAddTrackingObj,
                            public IPropertyHolderProcess,
                            public ICharacterInput {
public:
    template <class T>
    using PerButton = std::array<T, kButtonCount>;

    PerButton<bool> curButtonClickArray{};
    PerButton<bool> lastTickButtonClickArray{};
    PerButton<std::uint8_t> lastButtonIndexArray{};
    PerButton<bool> needButtonClickArray{};
    bool canBaseOperationInput = true;
    int uiSelectTickKey = 0;
    int otherMessageTickKey = 0;
    int commandIndex = 1;
    int reviveTime = 0;
    int ClickIndex = 0;
    bool IsNeedButton = false;
    // The owner's own source of records (a bot, a headless player); else the services' device.
    IInputDevice* deviceOverride = nullptr;
    // Present once the controller has started.
    std::optional<PlayerConnectionController> connection;

    // ---- lockstep ----
    void OnSyncedStart() override;
    void OnPreSyncedUpdate() override;
    void OnSyncedUpdate() override;
    void OnSyncedInput() override;

    // The apply step on a record already read (OnPreSyncedUpdate reads the owner's).
    void ApplyRecord(const PlayerInputRecord& record);

    // ---- buttons ----
    virtual void OnButtonDown(ButtonName name);
    virtual void OnButton(ButtonName name);
    virtual void OnButtonUp(ButtonName name);
    void SetCurButtonClick(ButtonName name, std::uint8_t state, std::uint8_t index);
    void SetCurButtonClick(ButtonName name, std::uint8_t state);

    // ---- ICharacterInput ----
    void SetCanBaseOperationInput(bool can) override { canBaseOperationInput = can; }
    [[nodiscard]] bool CanBaseOperationInput() const override { return canBaseOperationInput; }
    [[nodiscard]] bool IsHandUp() const override { return connection && connection->isHandUp(); }

    // ---- holder ----
    void InitAfterPropertyHolderStart() override {}
    void InitAfterPropertyHolderStartNextFrame() override {}
    void OnCharacterDead() override {}
    void OnCharacterReborn() override {}
    void OnCharacterDestroy() override {}

protected:
    void Awake() override;
    [[nodiscard]] PropertyHolder* holder() const;
    [[nodiscard]] BasePhysicsController* physics() const;
    // The device this peer samples for the character: the override, else the services' device.
    [[nodiscard]] IInputDevice* device() const;
    // A device-specific controller's keys, added to the sampled record before it is written.
    virtual void AddDeviceKeys(PlayerInputRecord& record, const IInputDevice& device) { (void)record, (void)device; }

private:
    PlayerInputRecord read_;  // the tick's record, read into the same storage every tick
    void ApplyConsole(const std::string& text);
    void ApplyButtons(const PlayerInputRecord& record);
    void ApplyUISelect(const PlayerInputRecord& record);
    void ApplyOtherMessage(const PlayerInputRecord& record);
    void RunOtherMessage(const OtherMessage& message);
    void ButtonEdges();

    engine::Ref<PropertyHolder> holder_;
    engine::Ref<BasePhysicsController> physics_;
    std::string lastRefusedCommand_;
};

}  // namespace battle
