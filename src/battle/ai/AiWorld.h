#pragma once
// What the game's AI reads and steers of the battle. The character library and the fast
// physics fill these seams; until they do, the headless scene (HeadlessAiScene.h) does.
//
// Box queries made during a tick are answered at the start of the next tick, before any synced
// update, in request order, unless the caller asks for an immediate answer.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <stdexcept>

#include "battle/ai/TalkSelfController.h"
#include "sim/collections/InlineFunction.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle::ai {

class BaseBehaviorTree;
class PetMoveTo;

// Grid path requests as the lockstep's job path finder takes them.
enum class AiPathKind : int {
    AB = 0,        // shortest path
    ABRandom = 1,  // randomised A-to-B path, small deviation
    Random = 2,    // random path leaning toward the end, large deviation
    Flee = 3,      // away from `end` over a cost budget of searchLength
};

struct AiPathRequest {
    AiPathKind kind = AiPathKind::AB;
    sim::TDVector2 start;
    sim::TDVector2 end;
    int searchLength = 0;  // Flee only
    int graphMask = 1;     // 1 the normal grid, 2 the grid for large characters
    bool isSync = false;   // answer before the request returns
    int modifier = 0;      // 0 raw nodes, 1 funnel smoothing
};

// The character's pick-up controller as the AI uses it (rescuing a team-mate).
class IAiPickUp {
public:
    // The kinds of interaction it looks for.
    enum class DataType : int { None = 0, Save = 1, Trigger = 2, Equipment = 3, SkillHolder = 4, Talk = 5 };
    virtual ~IAiPickUp() = default;
    // None: every kind is a candidate; another value: only that kind.
    virtual void SetFindType(DataType type) = 0;
    // The kind of the current interaction; None when there is none.
    [[nodiscard]] virtual DataType CurrentKind() const = 0;
    // Acts on the current interaction; false when nothing was done.
    virtual bool PickUp() = 0;
    // A revive is running.
    [[nodiscard]] virtual bool IsSaving() const = 0;
};

// The NPC talker of a character as the AI uses it (the talk library fills it).
class IAiNpcTalker {
public:
    virtual ~IAiNpcTalker() = default;
    [[nodiscard]] virtual bool IsTalking() const = 0;
    virtual void SetCanNotTalkingAnyMore(bool value) = 0;
    // The talk tree at path for the NPC's next talks.
    virtual void SetTalkTree(const std::string& path) = 0;
    // The NPC (holder holderIndex) now belongs to that player: it follows him to the next level
    // unless it is never carried.
    virtual void JoinPlayer(int holderIndex, int playerHolderIndex) = 0;
};

// One character as the AI sees it (a PropertyHolder with its physics and weapon parts).
class IAiUnit {
public:
    virtual ~IAiUnit() = default;
    [[nodiscard]] virtual int Index() const = 0;
    [[nodiscard]] virtual const std::string& Name() const = 0;
    [[nodiscard]] virtual sim::TDVector2 Position() const = 0;
    [[nodiscard]] virtual int Layer() const = 0;
    virtual void SetLayer(int layer) = 0;
    [[nodiscard]] virtual bool IsDead() const = 0;
    // The character's state lets its tree run (not staggered, knocked down or flying).
    [[nodiscard]] virtual bool CanRunAITree() const { return true; }
    [[nodiscard]] virtual bool IsDisappear() const { return false; }
    [[nodiscard]] virtual bool CannotSetAsTarget() const { return false; }
    [[nodiscard]] virtual bool IsBeingSaved() const { return false; }
    [[nodiscard]] virtual int Hp() const = 0;
    [[nodiscard]] virtual int MaxHp() const = 0;
    // A unit direction handed to the physics controller for this tick.
    virtual void Move(sim::TDVector2 direction) = 0;
    // The equipment manager's weapon: charge, release and cancel of a weapon skill container
    // (0 normal, 1 special); a normal attack is a start and a release in one tick.
    [[nodiscard]] virtual bool IsWeaponHasSpecialSkill() const { return false; }
    [[nodiscard]] virtual sim::FP GetWeaponAccumlateTime(int /*skillIndex*/) const { return sim::FP(0); }
    virtual void StartWeaponAccumlate(int skillIndex) = 0;
    virtual void EndWeaponAccumlate(int skillIndex) = 0;
    virtual void StopWeaponAccumlate(int /*skillIndex*/) {}
    // Base cards of the equipment manager, by card row ID; false without an equipment manager.
    [[nodiscard]] virtual bool HasEquipmentManager() const { return false; }
    virtual void PickUpBaseCard(const std::string& /*cardId*/) {}
    // Removes the first base card with that row ID; nothing when there is none.
    virtual void ThrowBaseCard(const std::string& /*cardId*/) {}
    [[nodiscard]] virtual BaseBehaviorTree* Tree() = 0;
    // The state manager's curOperationState (OperationMoveState: Normal 0 .. Dead 4).
    [[nodiscard]] virtual int OperationState() const { return IsDead() ? 4 : 0; }
    // The equipped weapon: -1 none (or no skills), 0 far, 1 close (its first skill is a melee hit).
    [[nodiscard]] virtual int WeaponKind() const { return -1; }
    // The NPC talker of the character, when it has one: its canNotTalkingAnyMore flag.
    [[nodiscard]] virtual bool HasNpcTalker() const { return false; }
    virtual void SetCanNotTalkingAnyMore(bool /*value*/) {}
    // The NPC talker is talking with a player (its AI waits meanwhile).
    [[nodiscard]] virtual bool IsNpcTalking() const { return false; }
    // Gives the character's NPC talker the talk tree at path for its next talks; false without one.
    virtual bool SetNpcTalkTree(const std::string& /*path*/) { return false; }
    virtual void SetInvincible(bool /*value*/) {}
    // Every clone-initialised part of the character takes clone data naming that holder (the
    // character joins him as a summoned ally).
    virtual void InitCloneWith(int /*holderIndex*/) {}
    // The character became a player's summon: an NPC talker follows him between levels.
    virtual void JoinPlayer(int /*playerHolderIndex*/) {}
    // Current move speed, units per second.
    [[nodiscard]] virtual sim::FP Speed() const { return sim::FP(1); }
    // The simulated position set directly (forced moves, leaps, shields following an owner).
    virtual void SetPosition(sim::TDVector2 position) = 0;
    // Facing of the physics controller's first direction (direction1RotationZ), degrees.
    [[nodiscard]] virtual sim::FP FacingDegrees() const { return sim::FP(0); }
    [[nodiscard]] virtual bool HasPhysicsController() const { return true; }
    // The direction of the last move (moveRotationZ), degrees.
    [[nodiscard]] virtual sim::FP MoveRotationZ() const { return sim::FP(0); }
    virtual void RotateDirection1(sim::FP /*degrees*/, bool /*rotateTarget*/) {}
    // The weapon's position, when the character holds one.
    [[nodiscard]] virtual bool WeaponPosition(sim::TDVector2& /*position*/) const { return false; }
    // The skill controller: charge and release of a skill container; its charge time.
    virtual void StartSkillAccumlate(int /*container*/) {}
    virtual void EndSkillAccumlate(int /*container*/) {}
    virtual void StopSkillAccumlate(int /*container*/) {}
    [[nodiscard]] virtual bool HasSkillContainer(int /*container*/) const { return false; }
    [[nodiscard]] virtual sim::FP SkillAccumlateTime(int /*container*/) const { return sim::FP(0); }
    // Removes the character from the battle.
    virtual void DestroyProperty() {}
    // Width (x size) of the character's collider box, units.
    [[nodiscard]] virtual sim::FP ColliderWidth() const { return sim::FP(1); }
    // The PropertyConfig row ID (for logs) and its HolderType.
    [[nodiscard]] virtual std::string RowId() const { return {}; }
    [[nodiscard]] virtual int HolderType() const { return 0; }
    // The state manager's rotation lock: positive locks for that long, negative frees for |time|.
    virtual void SetRotateState(sim::FP /*time*/) {}
    // Sets the physics controller's moveRotationZ.
    virtual void SetMoveRotationZ(sim::FP /*degrees*/) {}
    // Pets: isPet and targetHolder; while useFollowSpeed the speed is that of the holder the
    // character's tree follows.
    virtual void SetPetOf(int /*ownerIndex*/) {}
    virtual void SetUseFollowHolderIndexSpeed(bool /*value*/) {}
    // Moves the transform (and, with withCollider, the collider's own transform) by delta,
    // past the physics controller; MarkTransformNotStatic first.
    virtual void MarkTransformNotStatic() {}
    virtual void MoveTransform(sim::TDVector2 delta, bool /*withCollider*/) { SetPosition(Position() + delta); }

    // Null for a character without one.
    [[nodiscard]] virtual IAiPickUp* PickUpController() { return nullptr; }
    // A player's own character (holder index below the automatic ones).
    [[nodiscard]] virtual bool IsPlayer() const { return false; }
    // The player a summon belongs to (belongPlayerHolderIndex).
    virtual void SetBelongPlayerHolderIndex(int /*holderIndex*/) {}

    // The pets queued behind this character, in join order; created on first use.
    std::optional<std::vector<PetMoveTo*>> petMoveToList;
};

class IAiWorld {
public:
    virtual ~IAiWorld() = default;
    // Null for index 0 or a holder that does not exist.
    [[nodiscard]] virtual IAiUnit* Holder(int index) = 0;
    // Kept inline (no heap block per query): a task's answer holds its tree's life token and a
    // few pointers.
    using BoxAnswer = sim::InlineFunction<void(std::span<IAiUnit* const> items), 64>;
    // Every unit on layerMask whose box overlaps the axis-aligned box (centre, size), in the
    // broadphase's order; answered now when forceSync, else at the start of the next tick.
    virtual void BoxCastAll(sim::TDVector2 centre, sim::TDVector2 size, std::int32_t layerMask, BoxAnswer answer,
                            bool forceSync) = 0;
    // A grid path: the answer gets the path's nodes, start first, or nothing when there is no
    // path. Answered before the call returns with isSync, else at the start of the next tick,
    // before any synced update, in request order. The nodes are valid during the call only; kept
    // inline like the box answers.
    using PathAnswer = sim::InlineFunction<void(const std::optional<std::vector<sim::TDVector2>>& nodes), 64>;
    virtual void RequestPath(const AiPathRequest& request, PathAnswer answer) = 0;
    // Connected-area number of the grid node under pos: 0 where it has no walkable area, all
    // ones where pos lies on no node.
    [[nodiscard]] virtual std::uint32_t GetPosArea(sim::TDVector2 /*pos*/) const { return 1; }
    [[nodiscard]] virtual bool PkMode() const { return false; }
    // The lockstep players in order: each one's holder index, 0 for a player without a holder.
    [[nodiscard]] virtual std::vector<int> PlayerHolders() const { return {}; }
    // The player's character is run by the AI for an absent or idle player.
    [[nodiscard]] virtual bool IsHandUp(int /*holderIndex*/) const { return false; }
    [[nodiscard]] virtual int Ticks() const { return 0; }
    [[nodiscard]] virtual std::string ActiveSceneName() const { return {}; }
    // The translated text of a localization key (the key itself when it has none).
    [[nodiscard]] virtual std::string Translate(const std::string& key) const { return key; }
    [[nodiscard]] virtual bool IsChangingScene() const { return false; }
    // The room's start time that set-ups of the first ticks add to their due times.
    [[nodiscard]] virtual sim::FP ServerGameStartBeginTime() const { return sim::FP(0); }
    // The bubble set of a TalkSelfConfig key; a missing key throws the table's missing-key error.
    [[nodiscard]] virtual std::optional<TalkSelfRow> TalkSelf(const std::string& key) const {
        throw std::out_of_range("TalkSelfConfig " + key + " 找不到");
    }
    // A simulation timer with zero delay: runs at the end of this tick's updates.
    virtual void AtEndOfTick(std::function<void()> work) = 0;
    // A simulation-time timer: work runs in the timer update of the tick in which `delay`
    // seconds of simulation time have passed. Its index removes it; -1 when refused.
    virtual int SetTimer(sim::FP delay, std::function<void()> work) = 0;
    virtual void RemoveTimer(int index) = 0;
};

}  // namespace battle::ai
