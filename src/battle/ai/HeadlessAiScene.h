#pragma once
// A small battle without engine objects: units with a position, a camp layer, health and a
// speed, their AI controllers, box queries and path requests answered at the start of the next
// tick, straight-line paths (or the job path finder's) and a melee hit for Attack. It stands in for the characters, fast physics and path
// finder in tests, benchmarks and tools until those parts drive the AI.
//
// One Tick: the clock advances by the tick time; queued box queries, then queued path requests
// are answered in request order; every controller runs in unit order; moves and hits are
// applied. A stand-in path is [start, end]; a flight runs searchLength thousandths straight away.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "battle/ai/AiWorld.h"
#include "battle/ai/BaseAIController.h"
#include "battle/ai/tree/BehaviorManager.h"

namespace battle::ai {

class HeadlessAiUnit final : public IAiUnit {
public:
    int index = 0;
    std::string name;
    sim::TDVector2 pos;
    int layer = 10;
    int hp = 100;
    int maxHp = 100;
    sim::FP speed = sim::FP(3);         // units per second
    sim::FP attackRange = sim::FP(2);   // a hit lands within this distance of the target
    int attackDamage = 5;
    int attacks = 0;  // weapon and skill uses
    int lastSkillIndex = -1;
    int weaponCharging = -1;
    bool hasSpecialSkill = false;
    sim::FP weaponAccumlateTime;
    std::vector<std::string> cards;
    int skillContainers = 1;
    sim::TDVector2 moveDirection;
    BaseBehaviorTree* tree = nullptr;

    [[nodiscard]] int Index() const override { return index; }
    [[nodiscard]] const std::string& Name() const override { return name; }
    [[nodiscard]] sim::TDVector2 Position() const override { return pos; }
    [[nodiscard]] int Layer() const override { return layer; }
    void SetLayer(int l) override { layer = l; }
    [[nodiscard]] bool IsDead() const override { return hp <= 0 || destroyed; }
    [[nodiscard]] int Hp() const override { return hp; }
    [[nodiscard]] int MaxHp() const override { return maxHp; }
    void Move(sim::TDVector2 direction) override { moveDirection = direction; }
    [[nodiscard]] bool IsWeaponHasSpecialSkill() const override { return hasSpecialSkill; }
    [[nodiscard]] sim::FP GetWeaponAccumlateTime(int) const override { return weaponAccumlateTime; }
    void StartWeaponAccumlate(int skillIndex) override { weaponCharging = skillIndex; }
    void EndWeaponAccumlate(int skillIndex) override;
    void StopWeaponAccumlate(int) override { weaponCharging = -1; }
    [[nodiscard]] bool HasEquipmentManager() const override { return true; }
    void PickUpBaseCard(const std::string& cardId) override { cards.push_back(cardId); }
    void ThrowBaseCard(const std::string& cardId) override {
        auto it = std::find(cards.begin(), cards.end(), cardId);
        if (it != cards.end()) cards.erase(it);
    }
    [[nodiscard]] bool HasSkillContainer(int container) const override { return container < skillContainers; }
    [[nodiscard]] BaseBehaviorTree* Tree() override { return tree; }
    [[nodiscard]] int OperationState() const override { return IsDead() ? 4 : operationState; }
    [[nodiscard]] int WeaponKind() const override { return weaponKind; }
    void SetPosition(sim::TDVector2 p) override { pos = p; }
    [[nodiscard]] sim::FP Speed() const override;
    [[nodiscard]] sim::FP FacingDegrees() const override { return facing; }
    void RotateDirection1(sim::FP degrees, bool) override { facing = degrees; }
    void StartSkillAccumlate(int) override { charging = true; }
    void EndSkillAccumlate(int) override;
    [[nodiscard]] sim::FP SkillAccumlateTime(int) const override { return accumlateTime; }
    void DestroyProperty() override { destroyed = true; }
    [[nodiscard]] sim::FP ColliderWidth() const override { return colliderWidth; }
    [[nodiscard]] std::string RowId() const override { return rowId; }
    [[nodiscard]] int HolderType() const override { return holderType; }
    void SetRotateState(sim::FP time) override { rotateStates.push_back(time); }
    [[nodiscard]] sim::FP MoveRotationZ() const override { return moveRotationZ; }
    void SetMoveRotationZ(sim::FP degrees) override { moveRotationZ = degrees; }
    void SetPetOf(int ownerIndex) override {
        isPet = true;
        petOwner = ownerIndex;
    }
    void SetUseFollowHolderIndexSpeed(bool value) override { useFollowSpeed = value; }
    void MarkTransformNotStatic() override { transformStatic = false; }
    void MoveTransform(sim::TDVector2 delta, bool withCollider) override {
        pos = pos + delta;
        if (withCollider) colliderOffsetMoves = colliderOffsetMoves + delta;
    }

    [[nodiscard]] IAiPickUp* PickUpController() override { return pickUp; }
    [[nodiscard]] bool IsPlayer() const override;
    void SetBelongPlayerHolderIndex(int holderIndex) override { belongPlayerHolderIndex = holderIndex; }
    int belongPlayerHolderIndex = 0;
    IAiPickUp* pickUp = nullptr;
    sim::FP colliderWidth = sim::FP(1);
    std::string rowId;
    int holderType = 0;
    std::vector<sim::FP> rotateStates;
    sim::FP moveRotationZ;
    bool isPet = false;
    int petOwner = 0;
    bool useFollowSpeed = false;
    bool invincible = false;
    bool npcTalking = false;
    int cloneOwner = 0;
    bool hasNpcTalker = false;
    bool canNotTalkingAnyMore = false;
    std::string npcTalkTree;
    [[nodiscard]] bool HasNpcTalker() const override { return hasNpcTalker; }
    void SetCanNotTalkingAnyMore(bool value) override { canNotTalkingAnyMore = value; }
    bool SetNpcTalkTree(const std::string& path) override {
        npcTalkTree = path;
        return hasNpcTalker;
    }
    [[nodiscard]] bool IsNpcTalking() const override { return npcTalking; }
    bool canRunAITree = true;
    [[nodiscard]] bool CanRunAITree() const override { return canRunAITree; }
    void SetInvincible(bool value) override { invincible = value; }
    void InitCloneWith(int holderIndex) override { cloneOwner = holderIndex; }
    bool transformStatic = true;
    sim::TDVector2 colliderOffsetMoves;

    sim::FP facing;
    bool charging = false;
    sim::FP accumlateTime = sim::FP(1);
    bool destroyed = false;
    std::string skillRowId;

    int operationState = 0;
    int weaponKind = 1;  // a melee weapon

    class HeadlessAiScene* scene = nullptr;
};

class HeadlessAiScene final : public IAiWorld, public ITreeAssetSource {
public:
    static constexpr const char* kTreePrefix = "Assets.Resources.AITree.";

    explicit HeadlessAiScene(int seed);
    ~HeadlessAiScene() override;

    // Registers a tree under its asset path.
    void AddTreeAsset(const std::string& path, TreeAsset asset);
    // Every "*.json" under dir as "Assets.Resources.AITree.<dotted relative path>.asset".
    // False with error on the first file that does not read.
    bool LoadTreeDirectory(const std::string& dir, std::string& error);

    HeadlessAiUnit& AddUnit(const std::string& name, sim::TDVector2 pos, int layer);
    BaseAIController& AddController(HeadlessAiUnit& unit, const std::string& treePath);
    // A controller of a special kind, made for unit by the caller; ticked like the others.
    BaseAIController& AdoptController(HeadlessAiUnit& unit, std::unique_ptr<BaseAIController> controller,
                                      const std::string& treePath);

    void Tick();
    [[nodiscard]] std::uint64_t Checksum() const;

    [[nodiscard]] IAiUnit* Holder(int index) override;
    void BoxCastAll(sim::TDVector2 centre, sim::TDVector2 size, std::int32_t layerMask, BoxAnswer answer,
                    bool forceSync) override;
    void RequestPath(const AiPathRequest& request, PathAnswer answer) override;
    [[nodiscard]] std::uint32_t GetPosArea(sim::TDVector2 pos) const override;
    // Grid cells (floor of x and y) that report area 0 to the stand-in.
    std::set<std::pair<int, int>> blockedCells;
    // Paths and areas from the lockstep's job path finder (set up by the caller) instead of the
    // stand-in: its answers are delivered at the start of a tick and its jobs run at the end.
    bool useJobPathFinder = false;
    std::vector<AiPathRequest> pathRequests;  // every request, in order (tests)
    // Replaces the stand-in's paths when set (tests script answers with it).
    std::function<std::optional<std::vector<sim::TDVector2>>(const AiPathRequest&)> pathAnswerer;
    [[nodiscard]] const TreeAsset* LoadTree(const std::string& path) override;

    void Hit(HeadlessAiUnit& attacker);
    [[nodiscard]] std::vector<int> PlayerHolders() const override { return players; }
    [[nodiscard]] bool IsHandUp(int holderIndex) const override {
        return std::find(handUp.begin(), handUp.end(), holderIndex) != handUp.end();
    }
    [[nodiscard]] int Ticks() const override { return ticks; }
    [[nodiscard]] std::string ActiveSceneName() const override { return sceneName; }

    void AtEndOfTick(std::function<void()> work) override { endOfTick_.push_back(std::move(work)); }
    // Timers run after the end-of-tick work, earliest first (then in the order they were set).
    int SetTimer(sim::FP delay, std::function<void()> work) override;
    void RemoveTimer(int index) override;

    [[nodiscard]] sim::FP ServerGameStartBeginTime() const override { return gameStartTime; }
    [[nodiscard]] std::optional<TalkSelfRow> TalkSelf(const std::string& key) const override {
        auto it = talkSelfRows.find(key);
        if (it == talkSelfRows.end()) return IAiWorld::TalkSelf(key);
        return it->second;
    }

    std::map<std::string, TalkSelfRow> talkSelfRows;
    sim::FP gameStartTime;
    std::vector<int> players;  // holder index per lockstep player
    std::vector<int> handUp;
    int ticks = 0;
    std::string sceneName = "Level";

    sim::FP tickTime = sim::FP(1) / 50;
    StreamTreeContext context;
    BehaviorManager manager;
    std::vector<std::unique_ptr<HeadlessAiUnit>> units;
    std::vector<std::unique_ptr<BaseAIController>> controllers;  // in unit order

private:
    struct Query {
        sim::TDVector2 centre, size;
        std::int32_t mask;
        BoxAnswer answer;
    };
    void Answer(Query& q);
    struct PathQuery {
        AiPathRequest request;
        PathAnswer answer;
    };
    void AnswerPath(const PathQuery& q) const;
    std::vector<PathQuery> paths_;
    std::vector<PathQuery> answeringPaths_;
    std::vector<Query> queries_;
    std::vector<Query> answering_;
    std::vector<std::function<void()>> endOfTick_;
    struct Timer {
        int index;
        sim::FP due;
        std::function<void()> work;
    };
    void RunTimers();
    std::vector<Timer> timers_;
    int nextTimer_ = 0;
    std::vector<IAiUnit*> scratch_;
    std::map<std::string, TreeAsset> trees_;
};

}  // namespace battle::ai
