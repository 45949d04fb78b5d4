/*
 * Tracks whether the owner is present and switches the AI on or off to match. UpdateConnection
 * moves the state by adding up absent time, and UpdateHandUp turns the resulting state into a
 * takeover. Automatic and command takeover have separate flags, which isHandUp combines, so ending
 * one need not stop the AI. IdleTest adjusts the command side from the owner's input.
 */
#include "battle/characters/PlayerConnection.h"

#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/engine/Logger.h"

namespace battle {

using sim::FP;

const FP PlayerConnectionController::OfflineTime = FP(1);
const FP PlayerConnectionController::OfflineAsHandUpTime = FP(5);
const FP PlayerConnectionController::NoInputTolerateTime = FP(1);

PlayerConnectionController::PlayerConnectionController(ITakeoverAI* ai, PropertyHolder* holder, std::string ownerTree,
                                                       bool isLocalPlayer)
    : ai_(ai), holder_(holder), ownerTree_(std::move(ownerTree)), isLocalPlayer_(isLocalPlayer) {}

std::string PlayerConnectionController::TreeAssetPath(const std::string& tree) {
    return "Assets.Resources.AITree.PlayerAITree." + tree + ".asset";
}

void PlayerConnectionController::RaiseStateEvent() {
    core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnUpdateConnectSteate, holder_);
}

// The state is stored before the event goes out. In UpdateConnection the event also precedes
// UpdateHandUp, so at that moment the takeover flags still have their earlier values.
void PlayerConnectionController::SetState(PlayerConnection state) {
    playerConnectionState = state;
    RaiseStateEvent();
}

// Uses ai_ unchecked; both callers return early when it is null.
void PlayerConnectionController::StartAI(const std::string& tree) {
    if (isLocalPlayer_) core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnAim, static_cast<PropertyHolder*>(nullptr));
    const std::string path = TreeAssetPath(tree);
    engine::Logger::Info("AI takeover: " + path);
    ai_->SetAITree(path);
    ai_->SetAIActive(true);
}

void PlayerConnectionController::Start(PlayerConnection initial) {
    if (ai_) ai_->SetAIActive(false);
    disconnectTotalTime = FP(0);
    playerConnectionState = initial;
    RaiseStateEvent();
    UpdateHandUp();
}

// The absent time runs on from Normal into Offline, so both limits count from the same start. With
// ticks of 0.5, the third absent tick (1.5 > 1) gives Offline and the eleventh (5.5 > 5) gives
// OfflineHandUp. KickOut, HandUp and AI are not left through here.
void PlayerConnectionController::UpdateConnection(bool ownerActive, FP deltaTime) {
    switch (playerConnectionState) {
        case PlayerConnection::Normal:
            if (ownerActive) {
                disconnectTotalTime = FP(0);
            } else if ((disconnectTotalTime += deltaTime) > OfflineTime) {
                SetState(PlayerConnection::Offline);
            }
            break;
        case PlayerConnection::Offline:
            if (ownerActive) {
                disconnectTotalTime = FP(0);
                SetState(PlayerConnection::Normal);
            } else if ((disconnectTotalTime += deltaTime) > OfflineAsHandUpTime) {
                SetState(PlayerConnection::OfflineHandUp);
                UpdateHandUp();
            }
            break;
        case PlayerConnection::OfflineHandUp:
            if (ownerActive) {
                disconnectTotalTime = FP(0);
                // The state must be Normal before UpdateHandUp runs, since that is the case which
                // ends the automatic takeover.
                SetState(PlayerConnection::Normal);
                UpdateHandUp();
            }
            break;
        default:
            break;
    }
}

void PlayerConnectionController::IdleTest(const PlayerInputRecord& r, int uiSelectTickKey, int otherMessageTickKey, FP now) {
    constexpr int kAbsent = 2147483647;
    // A move whose x is FP::MaxValue does not count as input, and neither does a zero move.
    bool input = r.move.x != FP::MaxValue && !(r.move.x == FP(0) && r.move.y == FP(0));
    for (const ButtonKeys& k : ButtonKeyTable()) input = input || r.buttonState[static_cast<int>(k.name)] == 2;
    // A tick counts as input when it is newer than the caller's key, so a record repeating an old
    // selection does not keep the owner active.
    input = input || (r.uiSelectTick != kAbsent && r.uiSelectTick > uiSelectTickKey);
    input = input || (r.otherMessageTick != kAbsent && r.otherMessageTick > otherMessageTickKey);
    if (input) {
        isLongTimeNoInput = false;
        lastInputTime = now;
    } else if (now - lastInputTime >= NoInputTolerateTime) {
        isLongTimeNoInput = true;
    }
    if (ai_) ai_->SetAIActive(isHandUp());
}

void PlayerConnectionController::UpdateHandUp() {
    switch (playerConnectionState) {
        case PlayerConnection::HandUp:
        case PlayerConnection::AI: SetCommandHandUpMode(true, {}); break;
        case PlayerConnection::Normal:
        case PlayerConnection::Offline:
            // The flag check avoids setting the tree again when nothing changes. A command
            // takeover is left alone here.
            if (isAutoHandUp) SetAutoHandUp(false);
            break;
        case PlayerConnection::OfflineHandUp:
        case PlayerConnection::KickOut:
            if (!isAutoHandUp) SetAutoHandUp(true);
            break;
    }
}

void PlayerConnectionController::SetCommandHandUpMode(bool on, const std::string& tree) {
    if (!ai_) return;
    isCommandHandUp = on;
    if (playerConnectionState != PlayerConnection::AI) {
        // Marks the owner idle at once, so the AI starts now instead of after NoInputTolerateTime.
        // In the AI state this flag and the state itself are left as they are.
        if (on) isLongTimeNoInput = true;
        SetState(on ? PlayerConnection::HandUp : PlayerConnection::Normal);
    }
    // Switching the command off still gets past this check while isAutoHandUp is set; the AI then
    // continues, on the given tree or the owner's.
    if (!isHandUp()) {
        ai_->SetAIActive(false);
        return;
    }
    commandHandUpAI = tree;
    StartAI(tree.empty() ? ownerTree_ : tree);
}

void PlayerConnectionController::SetAutoHandUp(bool on) {
    // Without an AI the flag stays false, although playerConnectionState still changes.
    if (!ai_) return;
    isAutoHandUp = on;
    if (isHandUp())
        StartAI(ownerTree_);
    else
        ai_->SetAIActive(false);
}

void PlayerConnectionController::KickOut() {
    SetState(PlayerConnection::KickOut);
    SetAutoHandUp(true);
}

}  // namespace battle
