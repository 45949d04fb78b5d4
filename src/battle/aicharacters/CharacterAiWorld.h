#pragma once
// The AI on the real characters. CharacterAiUnit shows one PropertyHolder to the AI (position,
// camp layer, health, speed, the physics controller's steering, pet flags); CharacterAiWorld
// shows the battle: holders by index from the lockstep manager's registry, box queries on the
// fast physics, paths on the job path finder and the zero-delay timer on the lockstep's timer.
//
// Units are made on first use and kept until the world goes, so a tree's pointer to its unit
// stays valid; a unit whose holder was destroyed reads as dead, index 0.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/ai/AiWorld.h"
#include "platform/engine/Object.h"

namespace battle {
class BaseCloneData;
class PropertyHolder;
}

namespace battle::ai {

class CharacterAiUnit final : public IAiUnit {
public:
    explicit CharacterAiUnit(PropertyHolder& holder);

    [[nodiscard]] PropertyHolder* Holder() const { return holder_.Get(); }
    // The tree host of the character's AI controller (null without one).
    void SetTree(BaseBehaviorTree* tree) { tree_ = tree; }

    [[nodiscard]] int Index() const override;
    [[nodiscard]] const std::string& Name() const override { return name_; }
    [[nodiscard]] sim::TDVector2 Position() const override;
    [[nodiscard]] int Layer() const override;
    void SetLayer(int layer) override;
    [[nodiscard]] bool IsDead() const override;
    // The state manager's answer; a character without one runs its tree.
    [[nodiscard]] bool CanRunAITree() const override;
    [[nodiscard]] bool IsDisappear() const override;
    [[nodiscard]] bool CannotSetAsTarget() const override;
    [[nodiscard]] int Hp() const override;
    [[nodiscard]] int MaxHp() const override;
    void Move(sim::TDVector2 direction) override;
    // The equipment manager's weapon (nothing without an equipment manager).
    [[nodiscard]] bool IsWeaponHasSpecialSkill() const override;
    [[nodiscard]] sim::FP GetWeaponAccumlateTime(int skillIndex) const override;
    void StartWeaponAccumlate(int skillIndex) override;
    void EndWeaponAccumlate(int skillIndex) override;
    void StopWeaponAccumlate(int skillIndex) override;
    // The skill controller's containers (nothing without a skill controller).
    void StartSkillAccumlate(int container) override;
    void EndSkillAccumlate(int container) override;
    void StopSkillAccumlate(int container) override;
    [[nodiscard]] bool HasSkillContainer(int container) const override;
    [[nodiscard]] sim::FP SkillAccumlateTime(int container) const override;
    [[nodiscard]] BaseBehaviorTree* Tree() override { return tree_; }
    [[nodiscard]] sim::FP Speed() const override;
    void SetPosition(sim::TDVector2 position) override;
    [[nodiscard]] std::string RowId() const override;
    void SetPetOf(int ownerIndex) override;
    void SetUseFollowHolderIndexSpeed(bool value) override;
    void MarkTransformNotStatic() override;
    void DestroyProperty() override;
    [[nodiscard]] bool IsPlayer() const override;
    // The character's NPC talker, when it has one (null: none).
    void SetNpcTalker(IAiNpcTalker* talker) { npcTalker_ = talker; }
    [[nodiscard]] bool HasNpcTalker() const override { return npcTalker_ != nullptr; }
    void SetCanNotTalkingAnyMore(bool value) override {
        if (npcTalker_) npcTalker_->SetCanNotTalkingAnyMore(value);
    }
    [[nodiscard]] bool IsNpcTalking() const override { return npcTalker_ && npcTalker_->IsTalking(); }
    bool SetNpcTalkTree(const std::string& path) override {
        if (npcTalker_) npcTalker_->SetTalkTree(path);
        return npcTalker_ != nullptr;
    }
    void SetInvincible(bool value) override;
    void JoinPlayer(int playerHolderIndex) override {
        if (npcTalker_ && Index() != 0) npcTalker_->JoinPlayer(Index(), playerHolderIndex);
    }
    // Every clone-initialised part of the character gets clone data naming that holder.
    void InitCloneWith(int holderIndex) override;

    // The width of the collider's box (the grid for large characters from 2 units); 1 without one.
    [[nodiscard]] sim::FP ColliderWidth() const override;
    void SetBelongPlayerHolderIndex(int holderIndex) override;

private:
    engine::Ref<PropertyHolder> holder_;
    std::string name_;
    BaseBehaviorTree* tree_ = nullptr;
    IAiNpcTalker* npcTalker_ = nullptr;
};

class CharacterAiWorld final : public IAiWorld {
public:
    // The unit of a holder, made on first use.
    CharacterAiUnit& Unit(PropertyHolder& holder);
    // The summoner that clone data names (the holder kinds, with a live holder), for
    // BaseBehaviorTree::InitClone; 0 for clone data that names none.
    [[nodiscard]] static int SummonerIndex(const BaseCloneData& cloneData);

    [[nodiscard]] IAiUnit* Holder(int index) override;
    // Items without a live holder on their object are left out of the answer.
    void BoxCastAll(sim::TDVector2 centre, sim::TDVector2 size, std::int32_t layerMask, BoxAnswer answer,
                    bool forceSync) override;
    void RequestPath(const AiPathRequest& request, PathAnswer answer) override;
    [[nodiscard]] std::uint32_t GetPosArea(sim::TDVector2 pos) const override;
    [[nodiscard]] int Ticks() const override;
    // On the lockstep's timer with zero delay; refused with an error log without a running lockstep.
    void AtEndOfTick(std::function<void()> work) override;
    // On the lockstep's timer; -1 (with an error log) without a running lockstep.
    int SetTimer(sim::FP delay, std::function<void()> work) override;
    void RemoveTimer(int index) override;
    // The bubble set of a TalkSelfConfig row; a missing key throws the table's missing-key error.
    [[nodiscard]] std::optional<TalkSelfRow> TalkSelf(const std::string& key) const override;
    // A term in the language shown (the bubbles of a character talking to itself).
    [[nodiscard]] std::string Translate(const std::string& key) const override;

private:
    std::vector<std::unique_ptr<CharacterAiUnit>> units_;
    std::map<const PropertyHolder*, CharacterAiUnit*> byHolder_;
    // The answers of box queries not yet delivered, in slots reused from tick to tick (the
    // broadphase's callback holds the slot number), and the unit lists handed to them, one per
    // nesting level of answers that ask again at once.
    std::vector<BoxAnswer> pendingAnswers_;
    std::vector<std::size_t> freeAnswers_;
    std::vector<std::vector<IAiUnit*>> answerUnits_;
    std::size_t answerDepth_ = 0;
};

}  // namespace battle::ai
