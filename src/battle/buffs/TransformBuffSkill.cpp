/*
 * Ties a shape in one of the holder's slots to a buff through a running number. Starting the buff
 * applies a record made by TransformSkill and keeps the number it was given; RefreshState compares
 * that with the number now in the slot and deletes the buff when they differ. Starting or ending a
 * shape makes the character's other shape buffs compare again.
 */
#include "battle/buffs/TransformBuffSkill.h"

#include "battle/buffs/BuffSkillContainer.h"
#include "battle/buffs/TransformSkill.h"
#include "battle/characters/PropertyHolder.h"
#include "platform/log/Logger.h"

namespace battle::buffs {

void BuffSkillRefreshState(BuffSkillContainer& container, const BaseBuffSkill* except) {
    // The size is read once and entries are reached by index, so buffs appended during a refresh
    // are not visited in this pass.
    const std::size_t n = container.buffSkillDataList.size();
    for (std::size_t i = 0; i < n; ++i) {
        BuffSkillData& data = *container.buffSkillDataList[i];
        if (data.index == -1 || data.skill == except) continue;
        if (auto* shape = dynamic_cast<TransformBuffSkill*>(data.skill); shape != nullptr && shape->index != -1) {
            shape->RefreshState();
        }
    }
}

void TransformBuffSkill::Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder, int target,
                              int buffIndex, BuffSkillContainer* container, std::string name) {
    BaseBuffSkill::Init(world, carrier, std::move(buffRow), adder, target, buffIndex, container, std::move(name));
    if (holder->isDead()) {
        engine::Logger::Info(holder->GetGameObject().Name() + "在死亡时使用变身" + row->Id + "无效");
        return;
    }
    if (TransformSkill::RefuseShield(*holder, world_)) return;
    // Record numbers start at 1, so a buff that returned above keeps 0 and matches no applied
    // record.
    transformIndex = TransformSkill::ApplyRecord(*holder, TransformSkill::MakeRecord(*row));
    if (parent != nullptr) BuffSkillRefreshState(*parent, this);
}

void TransformBuffSkill::RefreshState() {
    if (!TransformSkill::IsShapeSlot(row->TransformType)) return;  // refused when added
    const auto& slot = holder->transformRowDataArray[static_cast<std::size_t>(row->TransformType)];
    if (!slot || slot->index != transformIndex) {
        if (world_->characters != nullptr) world_->characters->DeleteBuffSkill(holder->index, index);
        return;
    }
    if (row->TransformType == 0) isStopDuration = holder->transformRowDataArray[1].has_value();
}

void TransformBuffSkill::OnDelete() {
    BuffSkillContainer* container = parent;
    BaseBuffSkill::OnDelete();
    if (!TransformSkill::IsShapeSlot(row->TransformType)) return;
    const auto& slot = holder->transformRowDataArray[static_cast<std::size_t>(row->TransformType)];
    // A shape is undone only while this buff's own record stands: if its slot held number 5 and
    // now holds 6, the buff of 5 leaves it alone.
    if (holder->isDead() || !slot || slot->index != transformIndex) return;
    if (world_->characters != nullptr && world_->characters->IsShield(holder->index)) return;
    const int top = holder->curTransformIndex();
    holder->TransformReset(top);
    holder->transformRowDataArray[static_cast<std::size_t>(top)].reset();
    // The slot must be emptied before this, because the refresh judges the other buffs by what the
    // slots hold.
    if (container != nullptr) BuffSkillRefreshState(*container, this);
}

}  // namespace battle::buffs
