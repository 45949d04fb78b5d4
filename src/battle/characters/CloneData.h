#pragma once
// Clone data: the record a spawner fills once and hands to every ICloneObj component of each
// object it instantiates (the same record is reused between instances, with fields changed
// where needed). Each receiver reads the subclass it expects and ignores the others.

#include <memory>

#include "config/tables/SkillConfig.h"
#include "config/tables/SkinConfig.h"
#include "platform/engine/Object.h"

namespace battle {

class PropertyHolder;
class BaseDamage;
class IAttackLayerMask;

namespace skills {
class BaseSkill;
class SkillContainer;
}  // namespace skills
namespace buffs {
class BaseBuffSkill;
}  // namespace buffs

using SkinRowPtr = std::shared_ptr<const config::SkinConfig::Row>;

class BaseCloneData {
public:
    virtual ~BaseCloneData() = default;
    SkinRowPtr skinRow;
};

class PropertyHolderCloneData : public BaseCloneData {
public:
    engine::Ref<PropertyHolder> holder;
};

class SkillCloneData : public PropertyHolderCloneData {
public:
    skills::BaseSkill* skill = nullptr;  // the spawning skill (presentation reads it)
    float scale = 1.0f;  // presentation only
    int targetHolderIndex = 0;
};

class CreatePrefabCloneData : public SkillCloneData {
public:
    BaseDamage* damage = nullptr;
    std::shared_ptr<const config::SkillConfig::Row> skillRow;
    int spreadDegree = 0;
    IAttackLayerMask* attackLayerMask = nullptr;
    bool isDetermineSpreadDegree = false;
};

class SkillContainerCloneData : public PropertyHolderCloneData {
public:
    int effectType = 0;
    skills::SkillContainer* skillContainer = nullptr;
};

class BaseBuffSkillCloneData : public PropertyHolderCloneData {
public:
    buffs::BaseBuffSkill* baseBuffSkill = nullptr;
};

class HitCloneData : public BaseCloneData {
public:
    BaseDamage* damage = nullptr;
};

// Components configured by a spawner right after they are instantiated.
class ICloneObj {
public:
    virtual ~ICloneObj() = default;
    virtual void Init(const BaseCloneData& cloneData) = 0;
};

}  // namespace battle
