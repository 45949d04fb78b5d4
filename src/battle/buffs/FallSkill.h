#pragma once
// The drop skill: when it fires it runs the row's drop tables and throws a random choice of the
// row's own items around a point, for everyone, for one owner or once per player. Drop
// positions are computed by the physics step and answered later; each request keeps its own
// picks, so a drop started before an earlier answer arrives does not change what that answer
// creates.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/skills/BaseSkill.h"
#include "battle/characters/BaseDamage.h"
#include "sim/math/TDVector2.h"

namespace battle::buffs {

// What a drop needs of the match: conversations, positions, drop tables, players, pick-ups.
class IFallWorld {
public:
    virtual ~IFallWorld() = default;
    // The NPC a character talks to; none when it is not in a conversation.
    [[nodiscard]] virtual std::optional<sim::TDVector2> TalkingNpcPosition(int holderIndex) = 0;
    // A character's simulated position; none when it does not exist.
    [[nodiscard]] virtual std::optional<sim::TDVector2> HolderPosition(int holderIndex) = 0;
    // The user's own position (a bullet or a trap); none for other users.
    [[nodiscard]] virtual std::optional<sim::TDVector2> UserPosition(const skills::SkillUser& user) = 0;
    // The player a hit character stands for: itself when a player, else the player it belongs
    // to when that one exists; 0 when neither.
    [[nodiscard]] virtual int OwningPlayer(int holderIndex) = 0;
    [[nodiscard]] virtual bool HolderExists(int holderIndex) = 0;
    virtual void FallAction(const config::ConfigList<std::string>& goldFall, const config::ConfigList<std::string>& treasureFall,
                            const config::ConfigList<std::string>& fallDirectly, const sim::TDVector2& position,
                            int owner) = 0;
    // The level's gold drop ratio applied to a count.
    [[nodiscard]] virtual int CalculateFallGoldNum(int count) = 0;
    // The match's players (their seats), in match order.
    [[nodiscard]] virtual std::vector<int> PlayerOrder() = 0;
    // Asks for `count` drop positions around a point; `done` runs later, in the simulation.
    virtual void RequestDropPositions(const sim::TDVector2& around, int count,
                                      std::function<void(const std::vector<sim::TDVector2>&)> done) = 0;
    // Makes a pick-up flying in from `from`; reserved for `owner` unless 0; seen by
    // canSeePlayerIndex (-1: everyone).
    virtual void CreateItem(int itemType, const std::string& itemId, const sim::TDVector2& position,
                            int canSeePlayerIndex, const sim::TDVector2& from, int owner) = 0;
};

class FallSkill final : public skills::BaseSkill {
public:
    static constexpr const char* kNoProbability = "<color=yellow>skillRow.Probability 为空！！！！！！</color>";

    // The drop services of one simulation's skills; null removes them.
    static void SetFallWorld(const skills::SkillWorld& world, IFallWorld* fallWorld);
    // Puts the class into the skill registry (the buff library's skills join on request).
    static void Register();

    void Init(skills::SkillWorld& world, const std::string& name, skills::ISkillContainerInfo* container,
              const void* parent, std::string inParentValueName) override;
    void UseSkill(int holderIndex) override;
    [[nodiscard]] sim::FP GetLastTime() const override { return baseDamage.damageParam.damageDelayTime + BaseSkill::GetLastTime(); }
    [[nodiscard]] std::optional<sim::FP> DamageDelayTime() const override { return baseDamage.damageParam.damageDelayTime; }
    void Fall(const sim::TDVector2& startPos, int holderIndex);

    BaseDamage baseDamage;
    std::vector<int> createIndexList;  // the picks of the last drop

private:
    [[nodiscard]] IFallWorld* FallWorld() const;
    void Pick();
};

}  // namespace battle::buffs
