/*
 * Holds the AI memory that a character's tasks share and keeps it consistent when the character
 * spawns, is summoned, is hurt or is reset. Init has to run before InitClone, which gives up when
 * propertyHolder or the summoner is null. OnHurt and SetCallHelp stamp their holder index with the
 * context's clock, so a reader can judge how old the event is.
 */
#include "battle/ai/BaseBehaviorTree.h"

#include <set>

#include "battle/ai/CampManager.h"
#include "battle/ai/tree/BehaviorManager.h"

namespace battle::ai {

BaseBehaviorTree::BaseBehaviorTree() {
    resetValuesOnRestart = false;
    startWhenEnabled = false;
    pauseWhenDisabled = false;
    restartWhenComplete = true;
    logTaskChanges = false;
}

// A host that was never given a manager falls back to the shared instance here.
BaseBehaviorTree::~BaseBehaviorTree() { (manager ? *manager : BehaviorManager::Instance()).DestroyBehavior(*this); }

void BaseBehaviorTree::Init(IAiUnit& holder) {
    propertyHolder = &holder;
    objectName = holder.Name();
    startPos = holder.Position();
}

void BaseBehaviorTree::InitClone(int summonerIndex, int templateCampValue) {
    IAiUnit* summoner = world ? world->Holder(summonerIndex) : nullptr;
    if (!summoner || !propertyHolder) return;
    followTargetIndex = summoner->Index();
    propertyHolder->SetLayer(templateCampValue > 0 ? CampManager::GetLayerByPrefabInitValue14(templateCampValue, world->PkMode())
                                                   : summoner->Layer());
    // Up the chain of summoners to the owner; a loop in the chain stops at its first repeat.
    IAiUnit* owner = summoner;
    // Each hop overwrites followTargetIndex. If unit 7 is summoned by 5, whose tree follows player
    // 2, it goes 5, then 2. The layer set above still comes from the template value or the direct
    // summoner.
    std::set<int> visited{owner->Index()};
    while (!owner->IsPlayer()) {
        BaseBehaviorTree* tree = owner->Tree();
        IAiUnit* next = tree ? world->Holder(tree->followTargetIndex) : nullptr;
        if (!next || !visited.insert(next->Index()).second) break;
        followTargetIndex = next->Index();
        owner = next;
    }
    if (owner->IsPlayer()) {
        propertyHolder->SetBelongPlayerHolderIndex(followTargetIndex);
        isPlayerCall = true;
        propertyHolder->JoinPlayer(followTargetIndex);
    }
}

void BaseBehaviorTree::OnHurt(int sourceIndex) {
    // An unknown source, such as index 0, leaves the last attacker and its time as they were.
    if (!world || !world->Holder(sourceIndex)) return;
    damageHolderIndex = sourceIndex;
    damageTime = Now();
}

void BaseBehaviorTree::SetCallHelp(int holderIndex) {
    callHelpHolderIndex = holderIndex;
    callHelpTime = Now();
}

void BaseBehaviorTree::ResetObj() {
    targetIndex = followTargetIndex = damageHolderIndex = callHelpHolderIndex = 0;
    damageTime = callHelpTime = sharePathValidTime = sim::FP();
    isPlayerCall = cannotRunMoveBehaviour = false;
    sharePath.clear();
    sharePathIndex = 0;
    timeDic.clear();
}

}  // namespace battle::ai
