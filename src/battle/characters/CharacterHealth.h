#pragma once
// The health of a character: avoided damage types, dodge, the defender's reduction, the last
// point kept by the one-blood state, the match's credit for hits and kills, healing, maximum
// changes, shape changes (slot 0, the permanent shape, keeps the base shape's HP aside) and the
// HP carried to the next level.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/characters/BaseHealth.h"
#include "battle/characters/CharacterParts.h"
#include "battle/characters/PropertyHolder.h"

namespace battle {

class CharacterHealth : public BaseHealth, public ICharacterHealth, public IPropertyHolderProcess, public ITransform {
public:
    static constexpr int kDodged = -2147483647 - 1;  // hit event amount of a dodge
    static constexpr int kTransformSlots = 3;

    bool isSerialize = false;  // HP came from the carried data
    bool isDontUseLevelManager = false;
    // Per shape-change slot, the HP to restore when that shape ends (in use from the first shape
    // change on; kept inline, so a character's first change takes no block).
    std::array<int, kTransformSlots> hpBeforeTransformCacheArray{};
    bool hpBeforeTransformCacheUsed = false;
    int maxHpDelta = 0;
    int maxShieldDelta = 0;
    int baseMaxHp = 0;
    int baseMaxShield = 0;
    int transformSerializeHp = 0;  // carried HP of the transformed shape; 0 none
    bool isNeedSetCurHpZero = false;
    // At 1 or more the maximum HP is 1 and the rest of it is shield.
    int specialBloodTypeNum = 0;
    bool isNeedCheckSatisfied = false;

    [[nodiscard]] PropertyHolder* propertyHolder() const;

    [[nodiscard]] std::string_view BeHurtEventName() const override;
    void SetCurHP(int value) override;
    void SetCurShield(int value) override;
    int DamageType(DamageParam& param) override;
    [[nodiscard]] int ReduceDamage(const DamageParam& param, int damage) override;
    void DamageHp(int damage) override;
    void OnHPZero(DamageParam& param) override;

    // type 0: v points; else v thousandths of the maximum HP, rounded up.
    void AddHP(int type, int v);
    void ChangeHPMax(int delta);
    void ChangeShieldMax(int delta);
    void SetMaxHp();
    void SetMaxShield();

    // Carried HP; `allowed` filters keys (all when empty).
    void Serialize(PlayerDataMap& map, const std::function<bool(SerializeKey)>& allowed = nullptr) const;
    void DeSerialize(const PlayerDataMap& map);

    // ITransform
    void Transform(const TransformRowData& data, bool isShouldSave) override;
    void TransformReset(int type) override;
    void TransformData(int fromType, int toType) override;

    void ResetObj() override;

    // ICharacterHealth
    void SetInvincible(bool value) override { isInvincible = value; }
    void RestoreFullHealth() override;
    [[nodiscard]] bool IsHealthZero() const override { return curHP() == 0; }
    [[nodiscard]] int LastHurtHolderIndex() const override { return lastHurtHolderIndex; }
    void AddRecoverOneShieldTime(sim::FP delta) override { recoverOneShieldTime += delta; }

    // IPropertyHolderProcess
    void InitAfterPropertyHolderStart() override;
    void InitAfterPropertyHolderStartNextFrame() override {}
    void OnCharacterDead() override {}
    void OnCharacterReborn() override;
    void OnCharacterDestroy() override { isNeedCheckSatisfied = false; }

protected:
    void OnShieldRecovered() override;

private:
    void RaisePlayerStateChange();
    void RaiseAnyStateChange();
    void Refresh(SatisfiedCheckType a, SatisfiedCheckType b);
    void EnsureTransformCache();

    // The event's name and the holder's index in place: every hit asks for it, and the name is
    // longer than a string holds without a block of its own.
    mutable std::array<char, 32> beHurtEventName_{};
    mutable std::size_t beHurtEventNameSize_ = 0;
    mutable int beHurtEventIndex_ = 0;
};

}  // namespace battle
