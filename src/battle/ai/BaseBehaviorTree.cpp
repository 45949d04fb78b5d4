#include "battle/ai/BaseBehaviorTree.h"

namespace battle::ai {

BaseBehaviorTree::BaseBehaviorTree() {
    resetValuesOnRestart = false;
    startWhenEnabled = false;
    pauseWhenDisabled = false;
    restartWhenComplete = true;
    logTaskChanges = false;
}

void BaseBehaviorTree::Init(IAiUnit& holder) {
    propertyHolder = &holder;
    objectName = holder.Name();
    startPos = holder.Position();
}

void BaseBehaviorTree::OnHurt(int sourceIndex) {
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
