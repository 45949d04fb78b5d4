#pragma once
// Whether a player's owner is still there, and the AI takeover of its character while the owner
// is away (automatic) or while a takeover mode is on and the owner gives no input (command).
// Runs inside the lockstep on every peer; the owner's activity comes from the lockstep's player
// record, the idle test from the owner's input record.

#include <string>

#include "battle/characters/InputRecord.h"
#include "sim/math/FP.h"

namespace battle {

class PropertyHolder;

enum class PlayerConnection : int { Normal = 0, Offline = 1, OfflineHandUp = 2, KickOut = 3, HandUp = 4, AI = 5 };

// The character's behaviour tree as a takeover drives it.
class ITakeoverAI {
public:
    virtual ~ITakeoverAI() = default;
    virtual void SetAITree(const std::string& assetPath) = 0;
    virtual void SetAIActive(bool active) = 0;
};

class PlayerConnectionController {
public:
    static const sim::FP OfflineTime;
    static const sim::FP OfflineAsHandUpTime;
    static const sim::FP NoInputTolerateTime;

    PlayerConnection playerConnectionState = PlayerConnection::Normal;
    sim::FP disconnectTotalTime;
    bool isAutoHandUp = false;
    bool isCommandHandUp = false;
    std::string commandHandUpAI;
    bool isLongTimeNoInput = true;
    sim::FP lastInputTime;

    // ai may be null (no takeover possible). holder is the event argument (may be null);
    // ownerTree is the match manager's tree name for the owner.
    PlayerConnectionController(ITakeoverAI* ai, PropertyHolder* holder, std::string ownerTree, bool isLocalPlayer);

    [[nodiscard]] bool isHandUp() const { return (isCommandHandUp && isLongTimeNoInput) || isAutoHandUp; }
    [[nodiscard]] static std::string TreeAssetPath(const std::string& tree);

    void Start(PlayerConnection initial);
    // Start of every tick: the owner's activity flag and the tick's length.
    void UpdateConnection(bool ownerActive, sim::FP deltaTime);
    // Only while isCommandHandUp, with the owner's record and the last applied tick keys.
    void IdleTest(const PlayerInputRecord& record, int uiSelectTickKey, int otherMessageTickKey, sim::FP now);
    void UpdateHandUp();
    void SetCommandHandUpMode(bool on, const std::string& tree);
    void SetAutoHandUp(bool on);
    void KickOut();

private:
    void SetState(PlayerConnection state);
    void RaiseStateEvent();
    void StartAI(const std::string& tree);

    ITakeoverAI* ai_;
    PropertyHolder* holder_;
    std::string ownerTree_;
    bool isLocalPlayer_;
};

}  // namespace battle
