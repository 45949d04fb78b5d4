/*
 * Carries device-only input through the lockstep record: what a controller's device gives on its
 * own machine is put into the record, and the simulated tick reads it back from there to turn the
 * character. The pointer and touch controllers fill their fields in AddDeviceKeys and act on them
 * in OnSyncedUpdate, which never asks the device, so each peer turns the character from the same
 * values. The click controller bypasses that record and writes its two keys directly.
 */
#include "battle/characters/InputControllers.h"

#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "sim/input/TandemInput.h"
#include "sim/replay/ReplayRecord.h"

namespace battle {

using sim::TandemInput;

// ---- pointer ----

void PCInputController::AddDeviceKeys(PlayerInputRecord& record, const IInputDevice& device) {
    PropertyHolder* h = holder();
    if (!h) return;
    // Without a holder or a pointer reading, direction1 keeps the value it came with; by default
    // that is the absence mark, which WriteInputRecord leaves out.
    if (const auto direction = device.Direction1(h->pos())) record.direction1 = *direction;
}

void PCInputController::OnSyncedUpdate() {
    BaseInputController::OnSyncedUpdate();
    // Every tick, whatever the character's state: the movement controller decides whether it turns
    // (an absent key keeps the last direction).
    if (BasePhysicsController* p = physics()) p->RotateDirection1(ReadDirection1());
}

// ---- touch ----

void MoblieInputController::AddDeviceKeys(PlayerInputRecord& record, const IInputDevice& device) {
    if (const auto aim = device.RotateAngleAndTargetIndex()) {
        record.rotateAngle = aim->first;
        record.targetIndex = aim->second;
    }
}

void MoblieInputController::OnSyncedUpdate() {
    PropertyHolder* h = holder();
    const BaseStateManager* states = h ? h->stateManager() : nullptr;
    if (h && !IsHandUp() && !(states && states->IsDead()) && canBaseOperationInput) {
        targetIndex = TandemInput::GetInt(InputKey::TargetIndex);
        if (BasePhysicsController* p = physics()) {
            // Index 0 means no target, so the character faces along its movement. An absent key
            // reads as the int maximum, not 0, and so takes the ReadRotateAngle branch, which
            // yields FP::MaxValue when key 29 is absent too.
            const sim::FP angle = targetIndex != 0 ? ReadRotateAngle() : p->moveRotationZ;
            p->RotateDirection1(angle, false, false);
        }
        // A replay shows the recorded player's aim as the player saw it.
        if (sim::ReplayRecord::replayMode == sim::ReplayMode::LOAD_REPLAY && isLocalPlayer()) {
            core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnAim,
                                                         PropertyManager::Instance().GetHolder(targetIndex));
        }
    }
    BaseInputController::OnSyncedUpdate();
}

void MoblieInputController::OnCharacterDead() {
    if (isLocalPlayer()) {
        core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnAim, static_cast<PropertyHolder*>(nullptr));
    }
}

// ---- click test ----

void AstarTestInputController::OnSyncedStart() { sim::StateTracker::AddTracking(this); }

// A click sample of false is still written together with its position; only a missing device or an
// empty sample writes nothing.
void AstarTestInputController::OnSyncedInput() {
    IInputDevice* source = device();
    if (!source) return;
    if (const auto click = source->ClickScreen()) WriteClickRecord(click->first, click->second);
}

}  // namespace battle
