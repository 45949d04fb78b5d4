/*
 * Switches the active scene between its day and night looks. SetDayNight picks one from the local
 * hour, and both forced variants go through TellScene, which calls OnDay or OnNight on the
 * IDayNight components it finds. The camera and animator components look up their target in Awake
 * and only write to it when told. Nothing here polls the clock, so a look stays until one of these
 * calls is made again.
 */
#include "view/effects/DayNight.h"

#include <ctime>

#include "battle/level/SerializeData.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace view {
namespace {

constexpr const char* kDayNightParam = "dayNightParam";

void TellScene(engine::World& world, bool day) {
    for (engine::GameObject* root : world.ActiveScene().Roots()) {
        // The true argument includes inactive objects. DayActiveController and
        // NightActiveController deactivate their own object, so without it they could not be found
        // to switch it back on.
        for (IDayNight* c : root->GetComponentsInChildren<IDayNight>(true)) {
            if (day) {
                c->OnDay();
            } else {
                c->OnNight();
            }
        }
    }
}

}  // namespace

int DayNightManager::CurrentLocalHour() {
    // An installed clock replaces the device's completely, and its result is passed on without a
    // range check.
    if (localHour) return localHour();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own buffer, whereas localtime returns one shared with other
    // callers.
    localtime_r(&now, &local);
    return local.tm_hour;
}

void DayNightManager::SetDayNight(engine::World& world) {
    if (IsDayHour(CurrentLocalHour())) {
        ForceSetDay(world);
    } else {
        ForceSetNight(world);
    }
}

void DayNightManager::ForceSetDay(engine::World& world) { TellScene(world, true); }
void DayNightManager::ForceSetNight(engine::World& world) { TellScene(world, false); }

void DayNightCameraBackGroundColor::DescribeFields(engine::FieldList<DayNightCameraBackGroundColor>& f) {
    f.Add("day", &DayNightCameraBackGroundColor::day).Add("night", &DayNightCameraBackGroundColor::night);
}

void DayNightCameraBackGroundColor::Awake() { curCamera_ = engine::Ref<engine::Camera>(GetComponent<engine::Camera>()); }

void DayNightCameraBackGroundColor::OnDay() {
    // The reference is empty until Awake has found a camera on this object; until then the call
    // changes nothing.
    if (curCamera_) curCamera_->backgroundColor = day;
}

void DayNightCameraBackGroundColor::OnNight() {
    if (curCamera_) curCamera_->backgroundColor = night;
}

void BaseDayNightAnimatorController::DescribeFields(engine::FieldList<BaseDayNightAnimatorController>& f) {
    f.Add("animator", &BaseDayNightAnimatorController::animator);
}

void BaseDayNightAnimatorController::Awake() {
    if (const auto* data = GetComponent<battle::level::SerializeData>()) {
        animator = engine::Ref<engine::Animator>(data->FindObj<engine::Animator>("Animator"));
    }
    if (!animator) animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
}

void BaseDayNightAnimatorController::OnDay() {
    if (animator) animator->SetInteger(kDayNightParam, 1);
}

void BaseDayNightAnimatorController::OnNight() {
    if (animator) animator->SetInteger(kDayNightParam, 2);
}

void RegisterDayNightClasses() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<DayActiveController>();
    registry.Register<NightActiveController>();
    registry.Register<DayNightCameraBackGroundColor>();
    registry.Register<BaseDayNightAnimatorController>();
}

}  // namespace view
