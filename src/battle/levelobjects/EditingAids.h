#pragma once
// Aids the level designer places beside triggers: they mark, in the editor's scene view, the
// objects a trigger acts on, or hold data for the editor's tools. They do nothing in the game:
// the editor calls DrawGizmos on the aids of the scene it shows (see Gizmos).

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "battle/level/Gizmos.h"
#include "sim/lockstep/Drawing.h"

namespace battle::level {

class TriggerHelperUtil {
public:
    // A sphere around each object, radius half its width: its solid simulated box, else its
    // map-editor size, else 1.
    static void GizmosDrawWireSphere(const std::vector<engine::GameObject*>& objects, const sim::DrawColor& color);
    [[nodiscard]] static float WidthOf(const engine::GameObject& object);
};

// Marks the objects listed under "Active" of the trigger's BuilderCreateSerializeData.
class ActiveTriggerHelper final : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<ActiveTriggerHelper>& f);
    engine::Ref<engine::GameObject> ActiveTriggerObj;
    void DrawGizmos() const;
};

// Marks the objects a DelayTrigger activates.
class DelayTriggerHelper final : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<DelayTriggerHelper>& f);
    engine::Ref<engine::GameObject> delayTriggerObj;
    void DrawGizmos() const;
};

// The helpers that only hold the trigger they belong to for the editor's tools.
class ITriggerHelper {
public:
    virtual ~ITriggerHelper() = default;
    [[nodiscard]] virtual engine::GameObject* TriggerObj() const = 0;
};

class CheckObjDestroyTriggerHelper final : public engine::Behaviour, public ITriggerHelper {
public:
    static void DescribeFields(engine::FieldList<CheckObjDestroyTriggerHelper>& f);
    engine::Ref<engine::GameObject> triggerObj;
    [[nodiscard]] engine::GameObject* TriggerObj() const override { return triggerObj.Get(); }
};

class CreateWarpGateByCleanTriggerHelper final : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<CreateWarpGateByCleanTriggerHelper>& f);
    engine::Ref<engine::GameObject> targetTrigger;
    bool isLockPosition = false;
};

class BannerTriggerHelper final : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<BannerTriggerHelper>& f);
    engine::Ref<engine::GameObject> bannerTriggerObj;
    std::string bannerTextStr;
    std::string bannerSoundEffectStr;
    sim::DrawColor bannerColor;
};

}  // namespace battle::level
