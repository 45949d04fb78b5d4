/*
 * Connects skill controllers with buff containers in both directions.
 * UseControllerBuffSkillContainers installs a factory that gives a controller its container, which
 * enters itself with the world's characters under the holder's index. SkillControllerCharacters
 * takes a holder index, finds the controller on that character's object and hands buff and skill
 * changes to it. Adding and deleting fall back to BuffCharacters when there is no controller; the
 * other changes are dropped. The world must outlive the containers, which keep a reference to it.
 */
#include "battle/buffs/SkillControllerBuffs.h"

#include "battle/characters/PropertyHolder.h"
#include "platform/engine/GameObject.h"

namespace battle::buffs {

// The index is stored because leaving the registry must use the one from construction, and the
// holder may no longer be there to ask by then.
ControllerBuffSkillContainer::ControllerBuffSkillContainer(BuffWorld& world, PropertyHolder& holder,
                                                           const skills::BaseSkillController& owner)
    : world_(world), registeredIndex_(holder.index) {
    container.Init(world, holder, &owner, "buffSkillContainer");
    if (world.characters != nullptr) world.characters->Register(holder, &container);
}

ControllerBuffSkillContainer::~ControllerBuffSkillContainer() {
    // Another container may have been registered under this index since; without the comparison,
    // destroying the old one would remove its successor.
    if (world_.characters != nullptr && world_.characters->Container(registeredIndex_) == &container) {
        world_.characters->Unregister(registeredIndex_);
    }
}

int ControllerBuffSkillContainer::Add(const config::BuffSkillConfigRow& row, int addHolderIndex, int targetHolderIndex,
                                      int delayIndex, int oldIndex) {
    // The match's view of the row, amendments included.
    return container.Add(world_.rows.Get(row.Id), addHolderIndex, targetHolderIndex, delayIndex, oldIndex);
}

void ControllerBuffSkillContainer::UpdateBuffSkill(int holderIndex) {
    (void)holderIndex;
    // The container updates with its own holder; the index passed in is not used, and a container
    // without a holder is left alone.
    if (container.holder != nullptr) container.Update(*container.holder);
}

std::optional<std::vector<std::string>> ControllerBuffSkillContainer::BuffSkillIds() const {
    std::vector<std::string> ids;
    for (const auto& data : container.buffSkillDataList) {
        // Entries with index -1 or without a skill are skipped. The optional is filled in either
        // case, so a character without buffs gives an empty list, not nullopt.
        if (data->index != -1 && data->skill != nullptr) ids.push_back(data->skill->row->Id);
    }
    return ids;
}

void ControllerBuffSkillContainer::Clean() {
    container.Clean();
    if (world_.characters != nullptr && world_.characters->Container(registeredIndex_) == &container) {
        world_.characters->Unregister(registeredIndex_);
    }
}

void UseControllerBuffSkillContainers(std::function<BuffWorld*(PropertyHolder&)> worldOf) {
    // An empty worldOf uninstalls the factory; containers already made stay with their
    // controllers.
    if (!worldOf) {
        skills::BaseSkillController::SetBuffSkillContainerFactory(nullptr);
        return;
    }
    skills::BaseSkillController::SetBuffSkillContainerFactory(
        [worldOf = std::move(worldOf)](PropertyHolder& holder,
                                       skills::BaseSkillController& controller) -> std::unique_ptr<skills::IBuffSkillContainer> {
            BuffWorld* world = worldOf(holder);
            if (world == nullptr) return nullptr;
            return std::make_unique<ControllerBuffSkillContainer>(*world, holder, controller);
        });
}

// Null for an unknown index as well as for an object without a controller, so callers have a
// single case to test.
skills::BaseSkillController* SkillControllerCharacters::Controller(int holderIndex) const {
    PropertyHolder* holder = Holder(holderIndex);
    return holder != nullptr ? holder->GetGameObject().GetComponent<skills::BaseSkillController>() : nullptr;
}

// Adding and deleting must take the same route, since the index returned here is what
// DeleteBuffSkill gets later.
int SkillControllerCharacters::AddBuffSkill(int holderIndex, const std::string& id, int addHolderIndex,
                                            int targetHolderIndex) {
    skills::BaseSkillController* controller = Controller(holderIndex);
    if (controller == nullptr) return BuffCharacters::AddBuffSkill(holderIndex, id, addHolderIndex, targetHolderIndex);
    return controller->AddBuffSkill(id, addHolderIndex, targetHolderIndex);
}

void SkillControllerCharacters::DeleteBuffSkill(int holderIndex, int buffIndex) {
    skills::BaseSkillController* controller = Controller(holderIndex);
    if (controller == nullptr) {
        BuffCharacters::DeleteBuffSkill(holderIndex, buffIndex);
        return;
    }
    controller->DeleteBuffSkill(buffIndex);
}

void SkillControllerCharacters::ChangeNewSkill(int holderIndex, const std::string& rowId, bool isNew) {
    if (skills::BaseSkillController* controller = Controller(holderIndex)) controller->ChangeNewSkill(rowId, isNew);
}

bool SkillControllerCharacters::HasSkillHolder(int holderIndex) const {
    const skills::BaseSkillController* controller = Controller(holderIndex);
    return controller != nullptr && controller->skillHolder != nullptr;
}

const std::vector<int>* SkillControllerCharacters::SkillHolderType(int holderIndex) const {
    const skills::BaseSkillController* controller = Controller(holderIndex);
    if (controller == nullptr) return nullptr;
    // The list belongs to the holder's config row, which outlives the call.
    return controller->GetSkillHolderType().get();
}

void SkillControllerCharacters::AddSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff) {
    if (skills::BaseSkillController* controller = Controller(holderIndex)) controller->AddSkillBuff(skillBuff);
}

void SkillControllerCharacters::RemoveSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff) {
    if (skills::BaseSkillController* controller = Controller(holderIndex)) controller->RemoveSkillBuff(skillBuff);
}

}  // namespace battle::buffs
