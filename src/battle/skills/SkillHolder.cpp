/*
 * Turns a holder row into an array of containers and passes calls on to them in row order.
 * SkillHolderManager numbers each new holder and runs its Init, which looks up the rows, lets the
 * additions change them and builds the containers. Uses travel down from holder to container,
 * while onSkillUse travels back up.
 */
#include "battle/skills/SkillHolder.h"

#include "platform/engine/ScratchList.h"

namespace battle::skills {

void SkillHolder::Init(int newIndex, const std::string& id, const void* newParent,
                       std::string newInParentValueName, const SkillContainerAdditions& additionList) {
    const config::SkillHolderConfigRow& holderRow = *config::SkillHolderConfig::Current().Get(id);
    engine::ScratchList<const config::SkillContainerConfigRow*> scratch;
    std::vector<const config::SkillContainerConfigRow*>& rows = scratch.list;
    if (holderRow.SkillContainerName) {
        for (const std::string& name : *holderRow.SkillContainerName) {
            rows.push_back(&*config::SkillContainerConfig::Current().Get(name));
        }
    }
    if (additionList) additionList(rows);

    // Built aside first, so a row that cannot be built leaves the holder untouched.
    std::vector<std::unique_ptr<ISkillContainer>> containers;
    engine::BorrowRoom(containers);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto container = containerFactory_();
        container->Init(*rows[i], *this, "SkillContainer" + std::to_string(i));
        // Reads the holder's own callback at the time of the call, so it can be set or replaced
        // after Init.
        container->onSkillUse = [this](bool isAccumlate) {
            if (onSkillUse) onSkillUse(isAccumlate);
        };
        containers.push_back(std::move(container));
    }
    index = newIndex;
    parent = newParent;
    inParentValueName = std::move(newInParentValueName);
    row = &holderRow;
    // The old array gives back its storage before the new one takes its place.
    engine::ReturnRoom(skillContainerArray);
    skillContainerArray = std::move(containers);
}

SkillHolder::~SkillHolder() { engine::ReturnRoom(skillContainerArray); }

void SkillHolder::InitUseObj(const SkillUser* user) {
    for (auto& c : skillContainerArray) c->InitUseObj(user);
}
void SkillHolder::AddTracking() {
    for (auto& c : skillContainerArray) c->AddTracking();
}
void SkillHolder::ChangeStateAttackObj(const void* newParent) {
    for (auto& c : skillContainerArray) c->ChangeStateAttackObj(newParent);
}
void SkillHolder::SetPropertyHolder(PropertyHolder* holder) {
    for (auto& c : skillContainerArray) c->SetPropertyHolder(holder);
}
void SkillHolder::Destroy() {
    for (auto& c : skillContainerArray) c->Destroy();
}
void SkillHolder::UseAll(int holderIndex) {
    for (auto& c : skillContainerArray) c->Use(holderIndex);
}
// Ends running charges only; Stop also stops the skills themselves.
void SkillHolder::StopAllSkillContainer(int holderIndex) {
    for (auto& c : skillContainerArray) c->StopAccumlate(holderIndex);
}
void SkillHolder::Stop(int holderIndex) {
    for (auto& c : skillContainerArray) c->Stop(holderIndex);
}
std::string SkillHolder::ToString() const {
    return std::string("SkillHolder") + (row ? row->Id : std::string()) + std::to_string(index);
}

SkillHolderManager::SkillHolderManager(SkillWorld& world, SkillHolder::ContainerFactory containerFactory)
    : world_(&world), containerFactory_(std::move(containerFactory)) {
    // The manager made last is the one Instance returns.
    instance_ = this;
}

SkillHolderManager::~SkillHolderManager() {
    // An older manager that goes later must not clear the pointer to a newer one.
    if (instance_ == this) instance_ = nullptr;
}

std::unique_ptr<SkillHolder> SkillHolderManager::CreateSkillHolder(const std::string& id,
                                                                   const SkillContainerAdditions& additionRowList,
                                                                   const void* addTrackingObj) {
    // The number is used up even if Init throws, so numbers can have gaps but do not repeat within
    // one manager.
    const int number = holderIndex++;
    auto holder = std::make_unique<SkillHolder>(*world_, containerFactory_);
    // Without a tracking object the manager itself becomes the parent. Number 3 is named
    // "SkillHolder3".
    holder->Init(number, id, addTrackingObj != nullptr ? addTrackingObj : this, "SkillHolder" + std::to_string(number),
                 additionRowList);
    return holder;
}

}  // namespace battle::skills
