#pragma once
// The health of a character: avoided damage types, dodge, the defender's reduction, the last
// point kept by the one-blood state, healing and the hand-over to the holder at death.

#include <string>

#include "battle/characters/BaseHealth.h"
#include "battle/characters/CharacterParts.h"

namespace battle {

class CharacterHealth : public BaseHealth, public ICharacterHealth, public IPropertyHolderProcess {
public:
    static constexpr int kDodged = -2147483647 - 1;  // hit event amount of a dodge

    bool isDontUseLevelManager = false;
    int maxHpDelta = 0;
    int maxShieldDelta = 0;
    int baseMaxHp = 0;
    int baseMaxShield = 0;

    [[nodiscard]] PropertyHolder* propertyHolder() const;

    [[nodiscard]] std::string BeHurtEventName() const override;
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
    void OnCharacterDestroy() override {}

protected:
    void OnShieldRecovered() override;

private:
    void RaisePlayerStateChange();
};

}  // namespace battle
