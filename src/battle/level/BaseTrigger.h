#pragma once
// A map trigger: every interactive spot of a level (crystals, the warp gate, chests, stands,
// banners...). A character touching it calls Trigger(holder); the trigger decides whether that
// character may fire it now, runs the rules shared by every trigger (together-triggers, the
// delay, gathering the players) and hands the effect to the scene's TriggerManager.
//
// Simulated: everything happens in the synced callbacks or on the simulation-time timer, so
// every peer fires the same triggers on the same tick.

#include <functional>
#include <string>
#include <vector>

#include "battle/level/LevelObjects.h"
#include "battle/level/LevelTypes.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Roster.h"
#include "platform/engine/Signal.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {
class PropertyHolder;
}

namespace battle::level {

class BuilderCreateSerializeData;
class SerializeData;

class BaseTrigger : public sim::TandemBehaviour {
public:
    static constexpr const char* kInsideRadiusMissing = "没有设置所有玩家进入的范围，请设置{0}的InsideRadius";
    static constexpr const char* kAllPlayersNearToast = "必须所有玩家到附近才能开启";

    static void DescribeFields(engine::FieldList<BaseTrigger>& f);

    // Designer settings.
    TriggerType triggerType = TriggerType::CreateWarpGate;
    TriggerWay triggerWay = TriggerWay::PlayerTrigger;
    sim::FP triggerDelayTime;        // seconds; 0: the effect runs in the firing tick
    sim::FP triggerDelayActiveTime;  // seconds after the start during which it cannot fire
    int forHolderType = 0;           // 0 anyone, 1 players, 2 non-players, 3 listed weapons
    std::vector<std::string> forHolderId;
    bool isDestroy = false;
    std::vector<engine::Ref<BaseTrigger>> dependTrigger;
    // Where the HUD's pick-up hint sits over this trigger (none: over its collider).
    engine::Ref<engine::GameObject> pickUpShowPos;
    // The gathering box: when set, firing the trigger brings every other player (and the
    // players' pets and summons) standing outside it next to the one who fired it. Without one
    // set, the first child named "ForcePutPlayerTogether..." that has a box.
    engine::Ref<SizeSerialize> forecePutPlayerTogetherSizeSerialize;
    int AutoDestoryTime = 0;  // ms; above 0 the trigger ends this long after its start
    bool IsTimeLevelCountDown = false;
    int canSeePlayerIndex = -1;
    // A chest that comes back: when its chest id equals ResetTreasureID it closes again
    // RestTreasureTime ms after opening.
    std::string ResetTreasureID;
    int RestTreasureTime = 0;
    // The animator state whose first frame such a chest shows when it closes again.
    std::string RestAnimatorID;
    // ms; above 0 the pick-up controller fires it only after this long an interaction.
    int InteractTime = 0;
    // Its minimap marker (a sprite name; none: not drawn) and how the minimap shows it (0 always,
    // 1 inside the mask only, 2 never). Presentation only.
    std::string miniMapItemSpritePath;
    int serializeMiniMapShowType = 0;
    int miniMapShowType = 0;
    // Reserved for one holder until shoppingProtectTime (simulation time); 0: for nobody.
    int protectHolderIndex = 0;
    sim::FP shoppingProtectTime;

    // Run-time state.
    bool isOn = false;
    int triggerTick = -1;
    sim::FP canTriggerTime;
    sim::FP insideRadiusSqr;
    std::vector<engine::Ref<BaseTrigger>> triggerTogetherTrigger;

    engine::Signal<> onSyncedStart;
    engine::Signal<> onTrigger;
    engine::Signal<> onDestroy;
    engine::Signal<bool> onSetTriggerEnable;
    engine::Signal<bool> onPlayerCanTriggerChange;

    // Presentation: called on a peer that draws when a trigger object is made. Optional: the
    // trigger goes undrawn without it (a headless peer).
    static inline std::function<void(BaseTrigger&)> onCreatedForView;

    [[nodiscard]] std::string ToString() const;
    void Awake() override;
    void OnSyncedStart() override;

    virtual bool CanTrigger(PropertyHolder& holder);
    virtual bool Trigger(PropertyHolder& holder);
    virtual void PutPlayerTogetherWhenTrigger(PropertyHolder& holder);
    virtual void Destroy();
    void SetTriggerEnable(bool enable);
    void OnPlayerCanTriggerChange(bool can) { onPlayerCanTriggerChange.Emit(can); }

    [[nodiscard]] bool IsTriggerEnabled() const { return itemEnabled_; }
    // Whether a character's pick-up controller can touch it: enabled and in the broadphase (a
    // trigger that depends on others is fired only through them).
    [[nodiscard]] bool IsTouchable() const { return itemEnabled_ && inBroadphase_; }
    [[nodiscard]] sim::TDVector2 Position();

    // The level-editor data (looked up once, then cached) and the object's own data; null when
    // the object has none.
    BuilderCreateSerializeData* builderCreateSerializeData();
    SerializeData* serializeData();

protected:
    // The creation step: data read, together-lists built. Runs once, before the start.
    void Create();
    void RunEffect(PropertyHolder& holder);
    // The manager's effect now, or after triggerDelayTime (blocking new firings until then);
    // gather: the players are gathered first.
    void ScheduleEffect(PropertyHolder& holder, bool gather);
    bool itemEnabled_ = true;
    bool inBroadphase_ = true;

private:
    bool created_ = false;
    engine::Ref<BuilderCreateSerializeData> builderData_;
    bool builderLookedUp_ = false;
    engine::Roster<BaseTrigger> roster_{*this};  // the bot's sight reads triggers without a walk
};

}  // namespace battle::level
