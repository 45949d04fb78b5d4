#pragma once
// The lobby's trigger manager: the lobby's own trigger types open the lobby's services (popups
// of the UI, through LobbyPopups); the hero statues swap the player's hero; every other type
// keeps the level's handling. It also re-creates the local character and its pets after the
// account changes them.
//
// A statue swap runs on simulation-time timers: the statue unfreezes (BlueLightTime +
// UnfreezeTime), the screen blinks (CloseEyesTime closing), the character is replaced by the
// statue's hero at its place with its input held until EyeDelayOpenTime has passed, and the old
// hero's statue freezes and takes triggers again after EyeDelayOpenTime + OpenEyesTime +
// UnfreezeTime. The blink and the statue animations are presentation (LobbyPresentation).
//
// A statue fires at every pick-up check its box overlaps the character's. A locked hero's statue
// opens the hero window once a stay: firings no further apart than kStayGap are the same stay,
// in which it neither opens the window again (the person could not use or close it) nor swaps
// in the hero the window unlocked; the next step onto it does.

#include <string>
#include <vector>

#include "battle/level/TriggerManager.h"
#include "sim/math/FP.h"

namespace match {

// The popups the lobby's triggers open (UI).
class LobbyPopups {
public:
    virtual ~LobbyPopups() = default;
    virtual void GameTypeChoice() {}
    virtual void NewCharacter(const std::string& hero) { (void)hero; }
    virtual void Tower(bool mayEnter) { (void)mayEnter; }
    virtual void HuntingActivity(int page, int subPage) { (void)page; (void)subPage; }
    virtual void Mail() {}
    virtual void CardSummon() {}
    virtual void DeepDark(bool mayEnter) { (void)mayEnter; }
};

// The swaps' presentation: the screen blink, the statues' animations, the follow camera.
class LobbyPresentation {
public:
    virtual ~LobbyPresentation() = default;
    virtual void Blink(sim::FP closeEyes, sim::FP openEyes, sim::FP eyeDelayOpen) { (void)closeEyes; (void)openEyes; (void)eyeDelayOpen; }
    virtual void StatueUnfreeze(battle::level::BaseTrigger& statue) { (void)statue; }
    // Back to the default sprite; the statue reopens after reopenAfter.
    virtual void StatueFreeze(battle::level::BaseTrigger& statue, sim::FP reopenAfter) { (void)statue; (void)reopenAfter; }
    // The statue of the chosen hero shows no hero.
    virtual void HideStatueHero(battle::level::BaseTrigger& statue) { (void)statue; }
    virtual void CameraDontForceCenter() {}
};

class LobbyTriggerManager : public battle::level::TriggerManager {
public:
    static constexpr const char* kHeroKey = "Hero";
    // Not owned; the defaults (nothing opens, nothing shows) when null.
    static inline LobbyPopups* popups = nullptr;
    static LobbyPopups& Popups();
    static inline LobbyPresentation* presentation = nullptr;
    static LobbyPresentation& Presentation();
    // The running lobby's manager, or null.
    static LobbyTriggerManager* Current();

    std::vector<engine::Ref<battle::level::BaseTrigger>> chooseHeroTriggerList;
    sim::FP BlueLightTime;
    sim::FP UnfreezeTime;
    sim::FP CloseEyesTime = sim::FP::Half;
    sim::FP EyeDelayOpenTime = sim::FP::Half;
    sim::FP OpenEyesTime = sim::FP::Half;
    // Pick-up checks come every 0.1 s: a longer gap between two firings is a new stay.
    static constexpr int kStayGapMs = 500;

    LobbyTriggerManager();

    void RegisterTrigger(battle::level::BaseTrigger& trigger) override;
    void Trigger(battle::level::BaseTrigger& trigger, battle::PropertyHolder& holder) override;
    // The statue's hero (scene data "Hero"); empty without one.
    [[nodiscard]] static std::string StatueHero(battle::level::BaseTrigger& statue);

    void RecreatePlayerPropertyHolder();
    void RecreatePlayerPetHolder();

private:
    // A stay on a locked hero's statue: the simulation time of its last firing.
    struct LockedStay {
        engine::Ref<battle::level::BaseTrigger> statue;
        sim::FP lastFired;
    };
    std::vector<LockedStay> lockedStays_;

    void StatueSwap(battle::level::BaseTrigger& statue, battle::PropertyHolder& holder);
    // Whether this firing goes on a stay begun on the statue while its hero was locked.
    bool GoesOnLockedStay(battle::level::BaseTrigger& statue);
};

}  // namespace match
