/*
 * Runs a character's AI from its synced start to its destruction. Calls that arrive before the
 * start are kept in fields, and OnSyncedStart replays them onto the controller it makes; once the
 * controller exists, the same calls go straight to it. OnSyncedUpdate ticks the controller, and
 * Release takes it down in a fixed order. The setters may therefore come before or after the
 * start.
 */
#include "battle/aicharacters/CharacterAIController.h"

#include "battle/ai/BaseAIController.h"
#include "battle/ai/tree/BehaviorManager.h"
#include "battle/aicharacters/CharacterAiWorld.h"
#include "battle/characters/PropertyHolder.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::ai {

// Defined here because the header only forward-declares BaseAIController, and the unique_ptr to it
// needs the full type.
CharacterAIController::CharacterAIController() = default;

CharacterAIController::~CharacterAIController() { Release(); }

void CharacterAIController::DescribeFields(engine::FieldList<CharacterAIController>& f) {
    f.Add("AITree", &CharacterAIController::aiTree).Add("DelayRunAIWhenStart", &CharacterAIController::delayRunAIWhenStart);
}

// Does nothing if a controller already exists, or if a service or the PropertyHolder is missing.
// The component then stays without a mind, and the other methods allow for that.
void CharacterAIController::OnSyncedStart() {
    if (controller_ || !services || !services->world || !services->trees || !services->context || !services->manager) return;
    PropertyHolder* holder = GetGameObject().GetComponent<PropertyHolder>();
    if (!holder) return;
    unit_ = &services->world->Unit(*holder);
    controller_ = MakeController(*unit_, *services);
    // The unit gets a bare pointer into the controller, so Release has to clear it before the
    // controller goes.
    unit_->SetTree(&controller_->behaviorTree);
    controller_->walkAroundAITreePath = walkAroundAITreePath;
    // Before the tree loads: its tasks read whom they follow as they wake.
    if (pendingSummonerIndex_ != 0) {
        controller_->behaviorTree.InitClone(pendingSummonerIndex_, templateCampValue);
        pendingSummonerIndex_ = 0;
    }
    if (!talkSelfId.empty()) {
        const std::optional<TalkSelfRow> bubbles = services->world->TalkSelf(talkSelfId);
        if (bubbles) controller_->SetTalkSelf(&*bubbles);
    }
    // A player's takeover mind has no tree until the takeover names one.
    if (!aiTree.empty()) controller_->SetAITree(aiTree);
    // The tree first, then its target, in the same order as SetSpawnTree.
    if (spawnTarget_) controller_->behaviorTree.targetPosition = *spawnTarget_;
    controller_->OnSyncedStart(delayRunAIWhenStart, sim::TandemManager::ServerGameStartBeginTime);
    controller_->isActive = active_;
    // Replays a pause that the holder asked for before the controller was made.
    if (!enabled_) controller_->SetDisable(true);
    OnControllerStarted();
}

// An index of 0 means the data names no summoner, and the character stays as it is.
void CharacterAIController::Init(const BaseCloneData& cloneData) {
    const int summoner = CharacterAiWorld::SummonerIndex(cloneData);
    if (summoner == 0) return;
    if (controller_) {
        controller_->behaviorTree.InitClone(summoner, templateCampValue);
    } else {
        pendingSummonerIndex_ = summoner;
    }
}

// Dereferences the services unchecked: OnSyncedStart has already made sure that all four are set.
std::unique_ptr<BaseAIController> CharacterAIController::MakeController(CharacterAiUnit& unit, Services& shared) {
    return std::make_unique<BaseAIController>(unit, *shared.world, *shared.trees, *shared.context, *shared.manager);
}

void CharacterAIController::SetAIEnabled(bool enabled) {
    enabled_ = enabled;
    if (controller_) controller_->SetDisable(!enabled);
}

int CharacterAIController::TreeTargetIndex() const { return controller_ ? controller_->behaviorTree.targetIndex : 0; }

// The path is kept even while a controller runs. Before the start it is what OnSyncedStart loads
// and Serialize writes.
void CharacterAIController::SetAITree(const std::string& assetPath) {
    aiTree = assetPath;
    if (controller_) controller_->SetAITree(assetPath);
}

// An empty filter lets the key through.
void CharacterAIController::Serialize(std::map<int, std::string>& map, const std::function<bool(int)>& allowed) const {
    const int key = BaseAIController::SerializeKey_BaseAIControllerBehaviourTree;
    if (allowed && !allowed(key)) return;
    if (controller_) {
        controller_->Serialize(map, true);
        return;
    }
    // Not started yet: the tree it will load.
    map[key] = aiTree;
}

void CharacterAIController::DeSerialize(const std::map<int, std::string>& map, const std::function<bool(int)>& allowed) {
    const int key = BaseAIController::SerializeKey_BaseAIControllerBehaviourTree;
    if (allowed && !allowed(key)) return;
    const auto it = map.find(key);
    // An empty path would only drop the tree the template gives.
    if (it != map.end() && !it->second.empty()) SetAITree(it->second);
}

void CharacterAIController::SetAIActive(bool active) {
    active_ = active;
    if (controller_) controller_->isActive = active;
}

void CharacterAIController::SetSpawnTree(const std::string& path, const sim::TDVector2& target) {
    aiTree = path;
    spawnTarget_ = target;
    if (!controller_) return;
    controller_->SetAITree(path);
    controller_->behaviorTree.targetPosition = target;
}

void CharacterAIController::OnSyncedUpdate() {
    if (controller_) controller_->OnSyncedUpdate();
}

void CharacterAIController::OnDestroy() { Release(); }

// Called from both OnDestroy and the destructor; the second call finds no controller and returns.
// The tree is disabled while its controller still exists, and only then is the controller
// destroyed.
void CharacterAIController::Release() {
    if (!controller_) return;
    // The unit outlives the character (trees may still read it): it must not keep this tree.
    if (unit_) unit_->SetTree(nullptr);
    if (controller_->isSetExternalBehavior) controller_->behaviorTree.DisableBehavior();
    controller_.reset();
    unit_ = nullptr;
    pendingSummonerIndex_ = 0;
}

}  // namespace battle::ai
