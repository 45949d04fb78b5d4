/*
 * Runs a character's behaviour trees on the simulation clock. SetAITree loads and enables the main
 * tree, StartWalkAround an optional second one, and OnSyncedUpdate ticks both through the shared
 * manager, with the self-talk between them, whenever nextRunAITime is reached. The trees and the
 * talk controller are registered with the state tracker as simulation state.
 */
#include "battle/ai/BaseAIController.h"

#include "battle/ai/tree/BehaviorManager.h"
#include "core/utils/UtilsMath.h"
#include "sim/collections/StateTracker.h"

namespace battle::ai {

BaseAIController::BaseAIController(IAiUnit& holder, IAiWorld& world, ITreeAssetSource& assets, ITreeContext& context,
                                   BehaviorManager& manager)
    : context_(context), holder_(holder), world_(world), assets_(assets), manager_(manager) {
    behaviorTree.context = &context;
    behaviorTree.manager = &manager;
    behaviorTree.world = &world;
    behaviorTree.controller = this;
    behaviorTree.Init(holder);
    // The tree's memory and its tasks' tracked fields are simulation state.
    sim::StateTracker::AddTracking(&behaviorTree, "behaviorTree");
}

void BaseAIController::SetAITree(const std::string& loadPath) {
    if (isSetExternalBehavior) behaviorTree.DisableBehavior();
    if (loadPath.empty()) return;
    srializeAITreeLoadPath = loadPath;
    // Position and timers are renewed before the tree is enabled, so the new tree starts from
    // where the character stands now and inherits no times from the previous one.
    behaviorTree.startPos = holder_.Position();
    behaviorTree.timeDic.clear();
    isSetExternalBehavior = true;
    behaviorTree.mBehaviorSource.behaviorName = loadPath;
    behaviorTree.SetExternalBehavior(assets_.LoadTree(loadPath));
    behaviorTree.EnableBehavior();
}

void BaseAIController::OnSyncedStart(int delayMs, sim::FP gameStart) {
    behaviorTree.Init(holder_);
    // With a delay the first run counts from Now(); with 0 the clock is left out, so after
    // ResetObj it is due at gameStart + EN1.
    if (delayMs != 0) nextRunAITime = behaviorTree.Now() + core::Utils::ToMilliFP(delayMs);
    nextRunAITime = nextRunAITime + (gameStart + sim::FP::EN1);
}

void BaseAIController::SetTalkSelf(const TalkSelfRow* row) {
    // A null row creates no controller, but is passed on to one that already exists.
    if (!row && !talkSelfController) return;
    if (!talkSelfController) {
        talkSelfController = std::make_unique<TalkSelfController>(holder_, world_, context_);
        sim::StateTracker::AddTracking(talkSelfController.get(), "talkSelfController");
    }
    talkSelfController->Init(row);
}

void BaseAIController::OnSyncedUpdate() {
    // These exits leave nextRunAITime alone, so a run that fell due meanwhile happens on the first
    // tick that passes them.
    if (holder_.IsDead() || !isActive || holder_.IsNpcTalking() || !holder_.CanRunAITree()) return;
    if (behaviorTree.isPlayerCall && !isCallOnFollowTargetDisappear) {
        IAiUnit* follow = world_.Holder(behaviorTree.followTargetIndex);
        if (follow && follow->IsDisappear()) {
            // Set before the call, so the disappearance is handled once until ResetObj; a false
            // result also ends this tick.
            isCallOnFollowTargetDisappear = true;
            if (!OnFollowTargetDisappear()) return;
        }
    }
    const sim::FP now = behaviorTree.Now();
    if (now < nextRunAITime || isDisable) return;
    if (isSetExternalBehavior) manager_.Tick(&behaviorTree);
    if (talkSelfController) talkSelfController->Tick();
    if (isWalkAround && walkAroundTree) manager_.Tick(walkAroundTree.get());
    // Counted from now, not from the missed due time: due at 1.0 but run at 1.5, the next is 1.5 +
    // RunAIDeltaTime, with no catch-up runs.
    nextRunAITime = now + RunAIDeltaTime;
}

void BaseAIController::StartWalkAround(std::vector<sim::TDVector2> points) {
    // Built and tracked once; later calls reuse the same tree with new points and path.
    if (!walkAroundTree) {
        walkAroundTree = std::make_unique<BaseBehaviorTree>();
        walkAroundTree->context = &context_;
        walkAroundTree->manager = &manager_;
        walkAroundTree->world = &world_;
        walkAroundTree->controller = this;
        walkAroundTree->Init(holder_);
        sim::StateTracker::AddTracking(walkAroundTree.get(), "walkAroundTree");
    }
    walkAroundTree->walkAroundPoints = std::move(points);
    const std::string path = walkAroundAITreePath.empty() ? kDefaultWalkAroundPath : walkAroundAITreePath;
    walkAroundTree->mBehaviorSource.behaviorName = path;
    walkAroundTree->SetExternalBehavior(assets_.LoadTree(path));
    walkAroundTree->EnableBehavior();
    isWalkAround = true;
}

void BaseAIController::Serialize(std::map<int, std::string>& dic, bool allowed) const {
    if (allowed) dic[SerializeKey_BaseAIControllerBehaviourTree] = srializeAITreeLoadPath;
}

void BaseAIController::DeSerialize(const std::map<int, std::string>& dic, bool allowed) {
    if (!allowed) return;
    auto it = dic.find(SerializeKey_BaseAIControllerBehaviourTree);
    // Only the path is stored, so the tree is loaded and enabled anew rather than resumed.
    if (it != dic.end()) SetAITree(it->second);
}

bool BaseAIController::OnFollowTargetDisappear() {
    // Keeps later ticks from running the trees or the self-talk until ResetObj clears it.
    isDisable = true;
    return false;
}

void BaseAIController::ResetObj() {
    if (isSetExternalBehavior) behaviorTree.DisableBehavior();
    isSetExternalBehavior = false;
    isActive = true;
    isDisable = false;
    isCallOnFollowTargetDisappear = false;
    nextRunAITime = sim::FP();
    if (talkSelfController) talkSelfController->Init(nullptr);
    behaviorTree.ResetObj();
}

}  // namespace battle::ai
