#pragma once
// The lobby's trigger manager: the lobby's own trigger types open the lobby's services (popups
// of the UI, through LobbyPopups); every other type keeps the level's handling. The hero statues'
// swap belongs to the lobby's presentation and is not run here.

#include <string>

#include "battle/level/TriggerManager.h"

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

class LobbyTriggerManager : public battle::level::TriggerManager {
public:
    // Not owned; the defaults (nothing opens) when null.
    static inline LobbyPopups* popups = nullptr;
    static LobbyPopups& Popups();

    void Trigger(battle::level::BaseTrigger& trigger, battle::PropertyHolder& holder) override;
};

}  // namespace match
