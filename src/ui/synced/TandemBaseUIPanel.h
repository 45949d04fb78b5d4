#pragma once
// The panel base of choices every peer must see at the same simulated moment. While registered
// in the lockstep manager's synced selection slot the simulation is paused; each tick the local
// player's pending UI message ("{type}_{payload}") and its stamp travel in input keys 41 and 40,
// and every step hands each player's new messages to the subclass: the first record's as the
// master client's decision, then every record's as that player's message.
//
// The stamp is the sender's word: a record whose stamp is not above the highest one handled so
// far, or is above the step's own UI tick (at least 1; an honest stamp never is), is ignored.
// Every peer reads the same records in the same order and so ignores the same ones.
//
// Threads: OnSyncedInput runs on the lockstep's send task and only reads the input device's
// mailbox, which locks; everything else runs on the main thread inside the step.

#include <span>
#include <string>

#include "platform/engine/Object.h"
#include "sim/lockstep/LockstepServices.h"
#include "ui/framework/BaseUIPanel.h"

namespace battle {
class IInputDevice;
}
namespace sim {
class TandemManager;
}

namespace ui {

class TandemBaseUIPanel : public BaseUIPanel, public sim::ITandemUISelect {
public:
    [[nodiscard]] int awakeUISelectTick() const { return awakeUISelectTick_; }
    [[nodiscard]] int oldUiSelectTick() const { return oldUiSelectTick_; }
    [[nodiscard]] bool isEnd() const { return isEnd_; }

    // The mailbox the panel reads and clears: the installed input device unless one is given
    // (two peers in one process give each panel its own). Set before the panel is registered.
    void SetInputDevice(battle::IInputDevice* device) { device_ = device; }
    [[nodiscard]] battle::IInputDevice* InputDevice() const;

    void TandemAwake() override;
    void OnStepUpdate(std::span<sim::InputDataBase* const> allInputData) override;
    void OnSyncedInput() override;
    // Ends the selection once: hides the panel, clears the pending message, frees the slot.
    virtual bool TandemEnd();

protected:
    void OnDestroy() override;

    virtual void OnMasterClientUIMessage(int type, const std::string& msg) { (void)type, (void)msg; }
    virtual void OnClientUIMessage(int playerId, int type, const std::string& msg) { (void)playerId, (void)type, (void)msg; }
    virtual void HidePanel() = 0;
    // The selection's clock starts again at the current UI tick (a panel whose countdown a
    // decision restarts).
    void RestartSelectClock();
    // A panel kept between levels opens a new selection: nothing of the last one stays.
    void ResetSelection() {
        awakeUISelectTick_ = oldUiSelectTick_ = 0;
        isEnd_ = false;
    }

private:
    int awakeUISelectTick_ = 0;
    int oldUiSelectTick_ = 0;
    bool isEnd_ = false;
    battle::IInputDevice* device_ = nullptr;
    battle::IInputDevice* awakeDevice_ = nullptr;
    engine::Ref<sim::TandemManager> manager_;
};

class TandemUISelectUtil {
public:
    // The local player is the first of the lockstep manager's players.
    [[nodiscard]] static bool IsMasterClient();
};

}  // namespace ui
