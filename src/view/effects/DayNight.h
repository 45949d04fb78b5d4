#pragma once
// Day and night, chosen once per scene start from the device's local hour: 06:00 to 17:59 is
// day. Each peer reads its own clock, so what these components switch must carry nothing
// simulated (the content builder refuses such a template).

#include <chrono>
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"

namespace view {

class IDayNight {
public:
    virtual ~IDayNight() = default;
    virtual void OnDay() = 0;
    virtual void OnNight() = 0;
};

class DayNightManager {
public:
    // The local hour 0..23; tests put their own clock here.
    static inline std::function<int()> localHour;
    [[nodiscard]] static int CurrentLocalHour();
    [[nodiscard]] static bool IsDayHour(int hour) { return hour >= 6 && hour <= 17; }
    static void SetDayNight(engine::World& world);
    // Every IDayNight under the active scene's roots, inactive objects included, in order.
    static void ForceSetDay(engine::World& world);
    static void ForceSetNight(engine::World& world);
};

class DayActiveController : public engine::Behaviour, public IDayNight {
private:
    void OnDay() override { GetGameObject().SetActive(true); }
    void OnNight() override { GetGameObject().SetActive(false); }
};

class NightActiveController : public engine::Behaviour, public IDayNight {
private:
    void OnDay() override { GetGameObject().SetActive(false); }
    void OnNight() override { GetGameObject().SetActive(true); }
};

class DayNightCameraBackGroundColor : public engine::Behaviour, public IDayNight {
public:
    static void DescribeFields(engine::FieldList<DayNightCameraBackGroundColor>& f);
    engine::Color day{0, 0, 0, 0};
    engine::Color night{0, 0, 0, 0};
    void Awake() override;

private:
    void OnDay() override;
    void OnNight() override;
    engine::Ref<engine::Camera> curCamera_;
};

// Drives "dayNightParam": 1 by day, 2 by night. The animator is the one stored under "Animator"
// of the object's key-value data, else the scene's setting, else the object's own.
class BaseDayNightAnimatorController : public engine::Behaviour, public IDayNight {
public:
    static void DescribeFields(engine::FieldList<BaseDayNightAnimatorController>& f);
    engine::Ref<engine::Animator> animator;
    void Awake() override;

private:
    void OnDay() override;
    void OnNight() override;
};

void RegisterDayNightClasses();

}  // namespace view
