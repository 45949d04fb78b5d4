/*
 * Draws red wire spheres around the objects a trigger acts on, and describes the fields of the
 * designer's aids to the engine. Two helpers follow a stored reference to an object, read the
 * targets from a component on it and hand them to MarkEach; an unset reference or an absent
 * component draws nothing. The other helpers only describe fields here. TriggerHelperUtil is a
 * separate path, where the sphere follows each object's width.
 */
#include "battle/levelobjects/EditingAids.h"

#include "battle/level/SerializeData.h"
#include "battle/levelobjects/ScriptedObjects.h"
#include "battle/mapeditor/MapEditorPrefabInit.h"
#include "platform/engine/Transform.h"
#include "sim/lockstep/TDCollider2D.h"

namespace battle::level {
namespace {
// A fixed radius, whatever the object's size; it equals half of WidthOf's fallback width.
constexpr float kMarkRadius = 0.5f;

void MarkEach(const std::vector<engine::GameObject*>& objects) {
    for (engine::GameObject* o : objects) {
        if (o) Gizmos::DrawWireSphere(o->GetTransform().Position(), kMarkRadius, Gizmos::kRed);
    }
}
}  // namespace

// The first box that is not a trigger decides, so a trigger area never sets the width. A box 3
// wide returns 3, which GizmosDrawWireSphere halves to a radius of 1.5.
float TriggerHelperUtil::WidthOf(const engine::GameObject& object) {
    for (const auto* box : object.GetComponents<sim::TDBoxCollider2D>()) {
        if (!box->isTrigger) return box->size.x.AsFloat();
    }
    if (const auto* init = object.GetComponent<mapeditor::MapEditorPrefabInit>()) return init->size.x.AsFloat();
    return 1.0f;
}

void TriggerHelperUtil::GizmosDrawWireSphere(const std::vector<engine::GameObject*>& objects,
                                             const sim::DrawColor& color) {
    for (engine::GameObject* o : objects) {
        if (o) Gizmos::DrawWireSphere(o->GetTransform().Position(), WidthOf(*o) / 2.0f, color);
    }
}

void ActiveTriggerHelper::DescribeFields(engine::FieldList<ActiveTriggerHelper>& f) {
    f.Add("ActiveTriggerObj", &ActiveTriggerHelper::ActiveTriggerObj);
}

void ActiveTriggerHelper::DrawGizmos() const {
    const engine::GameObject* trigger = ActiveTriggerObj.Get();
    const auto* data = trigger ? trigger->GetComponent<BuilderCreateSerializeData>() : nullptr;
    if (!data) return;
    // The lookup may yield no list, and then nothing is drawn; null entries in a found list are
    // skipped by MarkEach.
    if (const auto active = data->FindObjs("Active")) MarkEach(*active);
}

void DelayTriggerHelper::DescribeFields(engine::FieldList<DelayTriggerHelper>& f) {
    f.Add("delayTriggerObj", &DelayTriggerHelper::delayTriggerObj);
}

void DelayTriggerHelper::DrawGizmos() const {
    const engine::GameObject* holder = delayTriggerObj.Get();
    const auto* delay = holder ? holder->GetComponent<DelayTrigger>() : nullptr;
    if (!delay) return;
    std::vector<engine::GameObject*> objects;
    // A reference that resolves to nothing goes in as null, which MarkEach passes over.
    for (const auto& ref : delay->objectArray) objects.push_back(ref.Get());
    MarkEach(objects);
}

// The reference described here is the one TriggerObj() hands out through ITriggerHelper.
void CheckObjDestroyTriggerHelper::DescribeFields(engine::FieldList<CheckObjDestroyTriggerHelper>& f) {
    f.Add("triggerObj", &CheckObjDestroyTriggerHelper::triggerObj);
}

void CreateWarpGateByCleanTriggerHelper::DescribeFields(engine::FieldList<CreateWarpGateByCleanTriggerHelper>& f) {
    f.Add("targetTrigger", &CreateWarpGateByCleanTriggerHelper::targetTrigger)
        .Add("isLockPosition", &CreateWarpGateByCleanTriggerHelper::isLockPosition);
}

void BannerTriggerHelper::DescribeFields(engine::FieldList<BannerTriggerHelper>& f) {
    f.Add("bannerTriggerObj", &BannerTriggerHelper::bannerTriggerObj)
        .Add("bannerTextStr", &BannerTriggerHelper::bannerTextStr)
        .Add("bannerSoundEffectStr", &BannerTriggerHelper::bannerSoundEffectStr);
}

}  // namespace battle::level
