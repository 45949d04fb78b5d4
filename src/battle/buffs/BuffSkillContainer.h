#pragma once
// The buffs of one character. Decides whether a requested row is accepted (clearing, refresh,
// replacement, character kind, avoidance, prerequisite types, stacking limit, delayed start),
// keeps the buffs in order of addition, ticks them, ends expired ones and announces buffs with
// a display to the HUD.
//
// Order matters for determinism and for safety while callbacks add and remove buffs: freed
// records stay in place (inert) until the next purge, every walk uses the length taken at its
// start, and records leave the list only in the purges, from the highest position down. A
// freed buff object is kept alive until the purge too, so a buff that removes itself from its
// own callback is never destroyed under its feet.

#include <array>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/buffs/BaseBuffSkill.h"
#include "battle/buffs/BuffRows.h"
#include "battle/buffs/BuffWorld.h"
#include "battle/characters/DamageParam.h"
#include "platform/engine/BlockPool.h"
#include "sim/math/FP.h"

namespace battle {
class PropertyHolder;
}

namespace battle::buffs {

class PropertyBuffSkill2;
class PropertyBuffSkill3;
class PropertyBuffSkill4;
class AddToSummonBuffSkill;

// One active buff (also the payload of the HUD events).
struct BuffSkillData {
    // A character's first buffs take records before any is given back: from the recycled blocks.
    static void* operator new(std::size_t size) { return engine::pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { engine::pool::Free(block, size); }

    int index = -1;
    BaseBuffSkill* skill = nullptr;
    std::string baseBuffSkillConfig;  // the requested row id, before replacement
    int oldIndex = -1;
    sim::FP destroyTime = -sim::FP::One;
    // The row id whose stacking count this buff holds; empty when it holds none.
    std::string countId;
    std::unique_ptr<BaseBuffSkill> owner;  // the object `skill` names

    void Clean();
};

// One accepted buff waiting for its start.
struct DelayActiveBuffSkillData {
    static void* operator new(std::size_t size) { return engine::pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { engine::pool::Free(block, size); }

    int index = -1;
    BuffRowPtr row;
    int addHolderIndex = 0;
    int targetHolderIndex = 0;
    sim::FP actveTime;
    std::string countId;

    void Clean();
};

// Buffs that react when the character gains buffs (counts of buff types on a target).
class ICheckBuffTypeNum {
public:
    virtual ~ICheckBuffTypeNum() = default;
    virtual void Check(PropertyHolder& holder, int checkTargetIndex) = 0;
};

// The character's buff-made state that the character's own hub does not carry. One per
// character, kept with its container.
struct BuffHolderState {
    // buff type -> target kind -> seconds added to buffs of that type.
    std::map<int, std::map<int, sim::FP>> addTimeDic;
    // old row id -> new row ids; the first one replaces.
    std::map<std::string, std::vector<std::string>, std::less<>> replaceBuffSkillDic;
    // Buff-imposed states, one entry per buff, in order of entry.
    std::vector<std::pair<const BaseBuffSkill*, int>> buffSkillAddMoveState;
    std::vector<std::pair<const BaseBuffSkill*, int>> buffSkillUseState;
    std::vector<std::pair<const BaseBuffSkill*, int>> buffSkillDamageState;
    // Combat triggers registered by buffs, in order of registration.
    std::vector<ITriggerSkillController*> attackTriggerSkill, criticalTriggerSkill, beHitTriggerSkill,
        killTriggerSkill, useSkillTriggerSkillList;
    std::vector<PropertyBuffSkill2*> attackTriggerBuffSkill, criticalTriggerBuffSkill, beHitTriggerBuffSkill,
        killTriggerBuffSkill, useSkillTriggerBuffSkillList;
    std::vector<PropertyBuffSkill3*> addBulletNumList;
    std::vector<PropertyBuffSkill4*> reloadTriggerBuffSkillList, reloadTriggerUseSkillList;
    // The damage types the by-buff-type multipliers apply to; none when no multiplier is left.
    std::optional<std::vector<int>> newaddMulBuffDameageTypeList;
    bool hasCheckSelfBuffTypeNumList = false;
    std::vector<ICheckBuffTypeNum*> checkSelfBuffTypeNumList;
    // Checks run on the characters this one hits or heals.
    std::vector<ICheckBuffTypeNum*> checkTargetBuffTypeNumList;
    std::vector<AddToSummonBuffSkill*> addToSummonBuffSkillList;

    void Clear();
};

class BuffSkillContainer {
public:
    static constexpr const char* kStateBarEvent = "GameEventOnBuffSkillUIInit";
    static constexpr const char* kSingleIconEvent = "GameEventOnSingleBuffSkillUIInit";
    static constexpr const char* kGridEvent = "GameEventOnSpecialBuffSkinllUIInit";

    BuffSkillContainer() = default;
    ~BuffSkillContainer();
    BuffSkillContainer(const BuffSkillContainer&) = delete;
    BuffSkillContainer& operator=(const BuffSkillContainer&) = delete;

    void Init(BuffWorld& world, PropertyHolder& carrier, const void* owner, std::string inParentValueName);
    // The buff's index, or -1 when nothing was added.
    int Add(const BuffRowPtr& row, int addHolderIndex, int targetHolderIndex, int delayIndex = -1, int oldIndex = -1);
    void Update(PropertyHolder& carrier);
    void Delete(int index);
    void RefreshBuffSkillReplace();
    void RefreshAvoid();
    void StopAllBuffSkill();
    void Clean();

    // The character's death, rebirth and destruction, forwarded to every live buff.
    void OnCharacterDead();
    void OnCharacterReborn();
    void OnCharacterDestroy();
    // The hit pipeline's calls into the character's buff triggers (each list walked over a copy):
    // a hit it dealt (critical or not), a hit it took, a kill whose last damage it made.
    void OnAttackHit(const DamageParam& param, bool isCritical);
    void OnBeHit(const DamageParam& param);
    void OnKill(const DamageParam& param);
    // The character used a skill container: the after-use skills fire, then each after-use buff
    // draws once for a buff to add to the character.
    void OnSkillUse();
    // Its bullet refills for a hit it dealt.
    void OnAddBulletNum(const DamageParam& param);
    // The weapon finished reloading: the reload buffs, then the reload skills.
    void OnReload();
    // Every live buff re-checks its weapon and skill-holder conditions.
    void CheckAllAddProperty();

    // The id that replaces `id` now; a chain that returns to an id already visited stops there.
    [[nodiscard]] const std::string& GetBuffSkillReplace(const std::string& id) const;
    // The live buff under a buff index (or first index), null when none.
    [[nodiscard]] BaseBuffSkill* Find(int index) const;
    [[nodiscard]] int LiveCount() const;
    [[nodiscard]] PropertyHolder* Holder() const { return holder; }
    [[nodiscard]] BuffWorld& World() const { return *world_; }

    PropertyHolder* holder = nullptr;
    const void* parent = nullptr;
    std::string inParentValueName;
    int index = 0;
    std::vector<std::unique_ptr<BuffSkillData>> buffSkillDataList;
    std::vector<std::unique_ptr<DelayActiveBuffSkillData>> delayActiveBuffSkillDataList;
    std::vector<int> returnPoolDataList;
    std::vector<int> returnPoolDelayDataList;
    std::map<std::string, int, std::less<>> buffNumDic;
    BuffHolderState state;

private:
    int AddRow(const BuffRowPtr& row, int addHolderIndex, int targetHolderIndex, int delayIndex, int oldIndex,
               const std::string& delayCountId);
    bool ClearBy(const BuffRow& row);
    void ClearPotions(const BuffRow& row);
    [[nodiscard]] bool CharacterKindAccepts(const BuffRow& row) const;
    [[nodiscard]] bool Avoids(const BuffRow& row) const;
    [[nodiscard]] bool HasPreBuffType(const BuffRow& row) const;
    void AddDurationBonuses(const BuffRow& row, int addHolderIndex, sim::FP& duration) const;
    void RaiseHudEvents(const BuffRow& row, const BuffSkillData& data);
    void RunBuffCountChecks(int addHolderIndex, int targetHolderIndex);
    void GiveBackCount(const std::string& countId);
    void DeleteBuffSkillDataIndex(int position, bool includeExtraBuffSkills);
    void DeleteDelayActiveBuffSkillDataIndex(int position);
    void AddToReturnPoolDataList(BuffSkillData& data, int position);
    void CheckSkill();
    void Purge();
    void PurgeDelay();
    std::unique_ptr<BuffSkillData> TakeRecord();
    std::unique_ptr<DelayActiveBuffSkillData> TakeDelayRecord();
    // The free lists take a gone character's storage at their first use.
    void Retire(std::unique_ptr<BaseBuffSkill> buff);
    void KeepFree(std::unique_ptr<BuffSkillData> record);
    void KeepFree(std::unique_ptr<DelayActiveBuffSkillData> record);

    BuffWorld* world_ = nullptr;
    // A freed buff object waits here until the purge.
    std::vector<std::unique_ptr<BaseBuffSkill>> retired_;
    std::vector<std::unique_ptr<BuffSkillData>> freeRecords_;
    std::vector<std::unique_ptr<DelayActiveBuffSkillData>> freeDelayRecords_;
    // The HUD's event names for the holder's index they were made with.
    int hudEventsIndex_ = std::numeric_limits<int>::min();
    std::array<std::string, 3> hudEvents_;
};

}  // namespace battle::buffs
