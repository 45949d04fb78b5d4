#pragma once
// The skill part of a character: it owns the character's current skill holder, its buff
// container and the container modifiers that apply to every container of the holder. Input,
// the equipment manager and the behaviour trees press and release containers through it;
// buffs, cards, bullets and the damage manager add and remove buffs through it; buffs and
// shape changes swap its holder.
//
// The buff container lives in the buffs library above this one: it plugs itself in through
// SetBuffSkillContainerFactory. Until it does, a character queues the buffs it is given.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/characters/CharacterParts.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/DamageParam.h"
#include "battle/skills/BaseSkill.h"
#include "battle/skills/SkillHolder.h"
#include "config/tables/BuffSkillConfig.h"
#include "core/events/IPoolObj.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace battle {
class PropertyHolder;
struct TransformRowData;
}

namespace battle::skills {

class BaseSkillController;
class BaseSkillBuff;
class SkillHolderItem;
class TriggerSkillController;

// The character's active buffs as the controller drives them.
class IBuffSkillContainer {
public:
    virtual ~IBuffSkillContainer() = default;
    // The new buff's index, or -1 when the container refuses it.
    virtual int Add(const config::BuffSkillConfigRow& row, int addHolderIndex, int targetHolderIndex,
                    int delayIndex, int oldIndex) = 0;
    virtual void Delete(int buffIndex) = 0;
    virtual void StopAllBuffSkill() = 0;
    // The late-update tick of every buff.
    virtual void UpdateBuffSkill(int holderIndex) = 0;
    // The ids of the buff list's entries in list order; nothing when the container has no list.
    [[nodiscard]] virtual std::optional<std::vector<std::string>> BuffSkillIds() const = 0;
    // Every active buff re-checks the property changes it makes.
    virtual void CheckAddProperty() = 0;
    virtual void RefreshBuffSkillReplace() = 0;
    virtual void OnCharacterDead() = 0;
    virtual void OnCharacterReborn() = 0;
    virtual void OnCharacterDestroy() = 0;
    // The character used a skill container: the buffs' own after-use triggers.
    virtual void OnSkillUse() {}
    // Cleans the container before it goes back to its pool.
    virtual void Clean() = 0;
};

// A buff that may add another buff after every skill use of its character.
class IUseSkillTriggerBuff {
public:
    virtual ~IUseSkillTriggerBuff() = default;
    [[nodiscard]] virtual const config::BuffSkillConfigRow& BuffRow() const = 0;
};

using BuffSkillContainerFactory =
    std::function<std::unique_ptr<IBuffSkillContainer>(PropertyHolder& holder, BaseSkillController& controller)>;

// Keys of the player data carried between levels that the controller writes.
enum class SkillControllerSerializeKey : int {
    BaseSkillControllerSkillHolder = 5,
    BaseSkillControllerTransformSkillHolder = 10,
};

class BaseSkillController : public sim::TandemBehaviour,
                            public ICharacterSkills,
                            public IPropertyHolderProcess,
                            public ISerializePart,
                            public core::IPoolObj {
public:
    static constexpr const char* kChangeSkillHolderEvent = "GameEventOnChangeSkillHolder";
    static constexpr const char* kNoBuffListError = "buffSkillDataList==null";

    // Process-wide: the buffs library installs its container once.
    static void SetBuffSkillContainerFactory(BuffSkillContainerFactory factory);

    // ---- settings of the template ----
    bool isHaveBuffSkill = true;

    // ---- state ----
    std::unique_ptr<IBuffSkillContainer> buffSkillContainer;
    std::unique_ptr<SkillHolder> skillHolder;
    std::string baseSkillHolderHook;
    std::string serializeData;
    std::vector<BaseSkillBuff*> skillBuffList;
    std::optional<std::vector<std::string>> skillHolderIdBeforeTransformArray;
    std::string transformSerializeSkillHolderId;
    std::optional<std::vector<std::optional<std::string>>> addBuffSkillBeginList;
    std::optional<std::vector<int>> addBuffSkillAddHolderIndexBeginList;
    // The character's after-use triggers, in the order they fire.
    std::vector<TriggerSkillController*> useSkillTriggerSkillList;
    std::vector<IUseSkillTriggerBuff*> useSkillTriggerBuffSkillList;
    // Holders a swap left without an owner (they are kept, not destroyed).
    std::vector<std::unique_ptr<SkillHolder>> releasedSkillHolders;

    // ---- pressing and releasing containers ----
    void StartSkillAccumlate(int containerIndex, bool isArmour = false);
    void EndSkillAccumlate(int containerIndex, bool isArmour = false);
    void StopSkillAccumlate(int containerIndex);
    // The container a skill button presses: Button3, Button4, Button8 to Button14 give 0 to 8;
    // nothing for the other buttons.
    [[nodiscard]] static std::optional<int> SkillContainerIndexOfButton(int buttonName);

    // ---- ICharacterSkills ----
    void StopAllSkill() override;
    void StopAllSkillContainers() override;

    // ---- buffs ----
    int AddBuffSkill(const std::string& id, int addHolderIndex, int targetHolderIndex);
    void DeleteBuffSkill(int buffIndex);
    void RefreshBuffSkillReplace();
    void ChangeNewSkill(const std::string& buffId, bool isBuffCheck);
    void ChangeHolderSkill(const std::string& skillHolderId);
    void AddSkillBuff(BaseSkillBuff& skillBuff);
    void RemoveSkillBuff(BaseSkillBuff& skillBuff);
    [[nodiscard]] config::ConfigList<int32_t> GetSkillHolderType() const;

    // ---- skill holders on the ground ----
    // An initialised item, not picked up this tick, that the holder may see.
    [[nodiscard]] static bool IsSkillHolder(const SkillHolderItem* item, const PropertyHolder& holder);
    [[nodiscard]] static const config::SkillHolderConfigRow* GetConfigRow(const SkillHolderItem* item);
    // Swaps the character's holder with the item's (or takes it and removes the item).
    void PickUpSkillHolder(SkillHolderItem& item);
    void CheckBuffSkillAddProperty();

    // ---- carried between levels ----
    void Serialize(PlayerDataMap& map, const std::function<bool(SkillControllerSerializeKey)>& allowed = nullptr) const;
    void DeSerialize(const PlayerDataMap& map);
    // The same through the holder, which hands the carried data to its parts.
    void Serialize(std::map<int, std::string>& map, const std::function<bool(int)>& allowed) const override;
    void DeSerialize(const std::map<int, std::string>& map, const std::function<bool(int)>& allowed) override;

    // ---- shape changes ----
    void Transform(const TransformRowData& data, bool isShouldSave);
    void TransformReset(int type);
    void TransformData(int fromType, int toType);

    // ---- life ----
    void OnSyncedLateUpdate() override;
    void InitAfterPropertyHolderStart() override;
    void InitAfterPropertyHolderStartNextFrame() override;
    void OnCharacterDead() override;
    void OnCharacterReborn() override;
    void OnCharacterDestroy() override;
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override;

    // Filled by match::InstallLevelEndStop: whether the level's trigger manager has begun
    // changing the scene, asked in every late update, so it must come from simulated state;
    // and the pause of the playing effect sounds while it does.
    static inline std::function<bool()> isChangingScene;
    static inline std::function<void()> pauseAllEffectSounds;

    [[nodiscard]] PropertyHolder* holder() const;
    // Creates, swaps or clears (empty id) the current holder.
    void CreateSkillHolderSelf(const std::string& skillHolderId);

private:
    void AutoAddBaseSkillHolder();
    void ReplayBuffQueue();
    void JoinHolder();
    void ThrowHolder(SkillHolder& holder);
    void OnSkillUse(bool isAccumlate);
    void RaiseChangeSkillHolder();
    [[nodiscard]] int UserIndex(bool isArmour) const;
    void GiveUser(SkillHolder& holder);
    [[nodiscard]] SkillHolderManager& Manager() const;

    SkillUser user_;
    // Copies of container rows the holder's additions rewrote; they outlive the holder.
    std::vector<std::shared_ptr<const config::SkillContainerConfigRow>> rewrittenContainerRows_;
};

// The buffs a hit adds, as the damage manager finds them on the character's object: forwards to
// the skill controller beside it.
class SkillControllerHitBuffs final : public engine::Component, public IHitBuffs {
public:
    [[nodiscard]] bool isHaveBuffSkill() const override;
    void AddBuffSkill(const std::string& buffId, int addHolderIndex, int targetHolderIndex) override;
};

}  // namespace battle::skills
