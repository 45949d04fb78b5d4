#pragma once
// A character's tree host with the AI memory the game's tasks share: whom it targets and
// follows, who hurt it last, who called for help, a shared path and per-task timers.

#include <map>
#include <vector>

#include "battle/ai/AiWorld.h"
#include "battle/ai/tree/Behavior.h"

namespace battle::ai {

class BaseBehaviorTree : public Behavior {
public:
    BaseBehaviorTree();
    // Ends the running tree while this is still a BaseBehaviorTree: the tasks' OnEnd reads it.
    ~BaseBehaviorTree() override;
    BaseBehaviorTree(const BaseBehaviorTree&) = delete;
    BaseBehaviorTree& operator=(const BaseBehaviorTree&) = delete;

    IAiWorld* world = nullptr;
    IAiUnit* propertyHolder = nullptr;
    class BaseAIController* controller = nullptr;  // the controller that owns this host

    sim::TDVector2 startPos;
    int targetIndex = 0;
    sim::TDVector2 targetPosition;
    int followTargetIndex = 0;
    int damageHolderIndex = 0;
    sim::FP damageTime;
    int callHelpHolderIndex = 0;
    sim::FP callHelpTime;
    bool isPlayerCall = false;
    bool cannotRunMoveBehaviour = false;
    std::vector<sim::TDVector2> sharePath;
    int sharePathIndex = 0;
    sim::FP sharePathValidTime;
    std::map<int, int> timeDic;
    // The walk-around points of an idle NPC's walk-around tree.
    std::vector<sim::TDVector2> walkAroundPoints;
    // The lockstep's tick time (movement that acts once per AI run scales by it).
    sim::FP tickTime = sim::FP(1) / 50;

    // A talk tree (a player's dialogue with an NPC) answers with the NPC it talks to.
    [[nodiscard]] virtual bool IsTalkTree() const { return false; }
    [[nodiscard]] virtual IAiUnit* TalkNpcUnit() const { return nullptr; }

    virtual void Init(IAiUnit& holder);
    // The character was made as a summon of the holder with index summonerIndex: it follows the
    // summoner, takes the camp of its template's initial camp value (above 0) or the summoner's,
    // and follows the chain of summoners up to the owner; a player owner makes it the player's
    // call. Nothing without a summoner.
    void InitClone(int summonerIndex, int templateCampValue);
    // The character was hurt by the holder with index source (0: no holder).
    virtual void OnHurt(int sourceIndex);
    void SetCallHelp(int holderIndex);
    void ResetObj();

    [[nodiscard]] sim::FP Now() const { return context->Now(); }
};

}  // namespace battle::ai
