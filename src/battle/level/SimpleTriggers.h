#pragma once
// The two refinements of the base firing: a trigger that fires once until re-armed, and a
// switch that toggles on each firing.

#include "battle/level/BaseTrigger.h"

namespace battle::level {

class OnceTrigger : public BaseTrigger {
public:
    engine::Signal<bool> onTriggerStateChange;

    static void DescribeFields(engine::FieldList<OnceTrigger>& f) { f.Inherit<BaseTrigger>(); }

    bool Trigger(PropertyHolder& holder) override;
    // Turns the trigger off at once and lets it fire again after the delay (seconds).
    void ResetTrigger(sim::FP delayActiveTime);
    // The "Sprite" child's animator shows the first frame of RestAnimatorID and stops there.
    void ResetAnimator();
};

class SwitchTrigger : public BaseTrigger {
public:
    static void DescribeFields(engine::FieldList<SwitchTrigger>& f) { f.Inherit<BaseTrigger>(); }
    // No together-triggers and no gathering: only the toggle and the manager's effect.
    bool Trigger(PropertyHolder& holder) override;
};

}  // namespace battle::level
