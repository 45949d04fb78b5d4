#pragma once
// Gives a character a mind: owns its tree host, loads tree assets into it by path and ticks it
// once per simulation tick from the character's synced update.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/ai/BaseBehaviorTree.h"
#include "battle/ai/TalkSelfController.h"
#include "battle/ai/tree/TreeAsset.h"

namespace battle::ai {

// Tree assets by path ("Assets.Resources.AITree.....asset"); null when none loads.
class ITreeAssetSource {
public:
    virtual ~ITreeAssetSource() = default;
    [[nodiscard]] virtual const TreeAsset* LoadTree(const std::string& path) = 0;
};

class BaseAIController {
public:
    // The pause between two AI runs (zero: every tick).
    static inline sim::FP RunAIDeltaTime;
    // The interval between two thinks: the start-up sets it to the lockstep step plus
    // RunAIDeltaTime.
    static inline sim::FP AITickDeltaTime;
    static constexpr const char* kDefaultWalkAroundPath = "Assets.Resources.AITree.WalkAround.BaseWalkAround.asset";
    // Key of the AI tree path in the player data carried between levels.
    static constexpr int SerializeKey_BaseAIControllerBehaviourTree = 6;

    BaseAIController(IAiUnit& holder, IAiWorld& world, ITreeAssetSource& assets, ITreeContext& context,
                     BehaviorManager& manager);
    virtual ~BaseAIController() = default;
    BaseAIController(const BaseAIController&) = delete;
    BaseAIController& operator=(const BaseAIController&) = delete;

    BaseBehaviorTree behaviorTree;
    std::string srializeAITreeLoadPath;
    sim::FP nextRunAITime;
    bool isSetExternalBehavior = false;
    bool isActive = true;
    bool isDisable = false;
    bool isCallOnFollowTargetDisappear = false;
    bool isWalkAround = false;
    std::string walkAroundAITreePath;
    std::unique_ptr<BaseBehaviorTree> walkAroundTree;
    std::unique_ptr<TalkSelfController> talkSelfController;  // created on first use

    // Gives the character a bubble set; null stops its bubbles.
    void SetTalkSelf(const TalkSelfRow* row);

    // An idle NPC's walk-around tree over the marker points (the default tree when no path is set).
    void StartWalkAround(std::vector<sim::TDVector2> points);
    void SetWalkAround(bool flag) { isWalkAround = flag && walkAroundTree != nullptr; }
    // Player data between levels: the AI tree path under key 6, when allowed.
    void Serialize(std::map<int, std::string>& dic, bool allowed) const;
    void DeSerialize(const std::map<int, std::string>& dic, bool allowed);

    // Replaces the running tree with the asset at path (empty: no tree).
    void SetAITree(const std::string& loadPath);
    void SetDisable(bool flag) { isDisable = flag; }
    // start delay in milliseconds ("DelayRunAIWhenStart"); gameStart: the room's start time.
    virtual void OnSyncedStart(int delayMs, sim::FP gameStart);
    virtual void OnSyncedUpdate();
    // The summoner disappeared: the base makes the character stop; false ends this update.
    virtual bool OnFollowTargetDisappear();
    virtual void ResetObj();

protected:
    ITreeContext& context_;
    IAiUnit& holder_;
    IAiWorld& world_;
    ITreeAssetSource& assets_;
    BehaviorManager& manager_;
};

}  // namespace battle::ai
