#pragma once
// The buff container inside a character's skill controller, and the characters as buffs see
// them through their skill controllers. The skill library drives the container through its
// IBuffSkillContainer seam; the buffs reach the controller (adding and removing buffs, skill
// holder swaps, skill modifiers) through BuffCharacters.

#include <functional>
#include <memory>

#include "battle/buffs/BuffSkillContainer.h"
#include "battle/buffs/BuffWorld.h"
#include "battle/skills/BaseSkillController.h"

namespace battle::buffs {

// A character's buff container as its skill controller holds it. Registered with the world's
// characters while it lives, under the index the character had when the container was made.
class ControllerBuffSkillContainer final : public skills::IBuffSkillContainer {
public:
    ControllerBuffSkillContainer(BuffWorld& world, PropertyHolder& holder, const skills::BaseSkillController& owner);
    ~ControllerBuffSkillContainer() override;

    int Add(const config::BuffSkillConfigRow& row, int addHolderIndex, int targetHolderIndex, int delayIndex,
            int oldIndex) override;
    void Delete(int buffIndex) override { container.Delete(buffIndex); }
    void StopAllBuffSkill() override { container.StopAllBuffSkill(); }
    void UpdateBuffSkill(int holderIndex) override;
    [[nodiscard]] std::optional<std::vector<std::string>> BuffSkillIds() const override;
    void CheckAddProperty() override { container.CheckAllAddProperty(); }
    void RefreshBuffSkillReplace() override { container.RefreshBuffSkillReplace(); }
    void OnCharacterDead() override { container.OnCharacterDead(); }
    void OnCharacterReborn() override { container.OnCharacterReborn(); }
    void OnCharacterDestroy() override { container.OnCharacterDestroy(); }
    void OnSkillUse() override { container.OnSkillUse(); }
    void Clean() override;

    BuffSkillContainer container;

private:
    BuffWorld& world_;
    int registeredIndex_ = 0;
};

// Gives every skill controller that starts a buff container of the world `worldOf` names for
// its character (none: the controller queues its buffs). Process-wide, like the factory.
void UseControllerBuffSkillContainers(std::function<BuffWorld*(PropertyHolder&)> worldOf);

// The characters with their skill controllers: buffs are added and removed through the
// controller (its own rules first), skill holders and skill modifiers are the controller's.
class SkillControllerCharacters : public BuffCharacters {
public:
    int AddBuffSkill(int holderIndex, const std::string& id, int addHolderIndex, int targetHolderIndex) override;
    void DeleteBuffSkill(int holderIndex, int buffIndex) override;
    void ChangeNewSkill(int holderIndex, const std::string& rowId, bool isNew) override;
    [[nodiscard]] bool HasSkillHolder(int holderIndex) const override;
    [[nodiscard]] const std::vector<int>* SkillHolderType(int holderIndex) const override;
    void AddSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff) override;
    void RemoveSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff) override;

protected:
    [[nodiscard]] skills::BaseSkillController* Controller(int holderIndex) const;
};

}  // namespace battle::buffs
