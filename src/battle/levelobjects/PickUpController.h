#pragma once
// A player character's hand: every 0.1 s of simulation time it looks at what lies within reach,
// keeps the nearest thing it can act on as the selection, and acts on it when the interact
// button goes down (or at once for cards, bottles and materials that are picked up by
// themselves). It also asks every coin in a wider box to come to the character, runs revives of
// downed team-mates and timed interactions on simulation-time timers, and carries the go-home
// teleport of the dream-drama map.
//
// Simulation code: the checks read only simulated state and run from the input controller's
// pre-update on every peer, so every peer makes the same choices; only the HUD events
// ("GameEventOnPickUpChange") and toasts are raised on the player's own peer.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "battle/characters/CharacterParts.h"
#include "battle/levelobjects/PickUpManager.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "config/tables/WeaponConfig.h"
#include "platform/engine/GameObject.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/collections/InlineFunction.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {
class PropertyHolder;
}

namespace battle::level {

class BaseTrigger;

enum class PickUpDataType : int { None = 0, Save = 1, Trigger = 2, Equipment = 3, SkillHolder = 4, Talk = 5 };

// One candidate interaction.
struct PickUpData {
    PickUpDataType dataType = PickUpDataType::None;
    engine::Ref<sim::FastPhysicsItem> collider;
    // Kept inline: a candidate is made for each item in reach, tick after tick.
    sim::InlineFunction<void(sim::FastPhysicsItem&), 48, true> pickUpAction;
    sim::InlineFunction<void(), 48, true> cancelPickUpAction;
    sim::InlineFunction<void(sim::FastPhysicsItem&), 48, true> firstSelectAction;
    sim::InlineFunction<void(PickUpData&), 48, true> stopAction;
    config::WeaponConfig::RowPtr weaponRow;
    config::SkillHolderConfig::RowPtr skillHolderRow;
    config::CardConfig::RowPtr cardRow;
    engine::Ref<PropertyHolder> targetHolder;
    config::BottleConfig::RowPtr bottleRow;
    engine::Ref<engine::Object> npcTalker;

    // Null other: whether this record is empty. Otherwise whether both name the same thing (the
    // actions are not compared).
    [[nodiscard]] bool IsSimilar(const PickUpData* other) const;
    // Copies what names the thing and the selection actions (not pickUpAction or stopAction);
    // null empties those.
    void Set(const PickUpData* other);
    void Clear();
};

// The owner of a broadphase item: its custom data as T, else a T on the item's object.
template <class T>
T* PickUpOwner(sim::FastPhysicsItem& item);

// Centre and size of an item's box from its simulated position (also without a broadphase).
struct ItemBox {
    sim::TDVector2 center;
    sim::TDVector2 size;
    [[nodiscard]] bool Overlaps(const ItemBox& other) const;
};
ItemBox BoxOf(sim::FastPhysicsItem& item);

// The box queries of the hands: the broadphase's threaded all-cast when a broadphase runs; in a
// scene without one, the scene's items are walked in scene order and the answer comes at once.
// The answer is kept inline (no heap block per query for small captures).
using PickUpAnswer = sim::InlineFunction<void(std::span<sim::FastPhysicsItem* const>)>;
void PickUpBoxCastAll(const sim::TDVector2& center, const sim::TDVector2& size, int layerMask, PickUpAnswer callBack);

class BasePickUpController : public sim::TandemBehaviour,
                             public IPropertyHolderProcess,
                             public IPickUpController,
                             public IPickUpRequester {
public:
    using DataType = PickUpDataType;
    using Data = PickUpData;

    static constexpr const char* kPickUpChangeEvent = "GameEventOnPickUpChange";
    static constexpr const char* kBeginBeSavedEvent = "GameEventOnBeginBeSaved";  // + target index
    static constexpr const char* kStopBeSavedEvent = "GameEventOnStopBeSaved";    // + target index
    static constexpr const char* kSavePlayerEvent = "DailyTaskEventOnSavePlayer";
    static constexpr const char* kTalkBeginTimeEvent = "GameEventOnNewTalkBeginTime";  // + player index
    static constexpr const char* kTalkEndTimeEvent = "GameEventOnNewTalkEndTime";      // + player index
    static constexpr const char* kBeginGoHomeEvent = "GameEventOnBeginGoHome";         // + player index
    static constexpr const char* kStopGoHomeEvent = "GameEventOnStopGoHome";           // + player index
    static constexpr const char* kCardsFullToast = "卡牌已满";
    static constexpr const char* kGotToast = "获取";
    static constexpr const char* kNotTransformedError = "未变身不能传送";
    static constexpr const char* kGoHomeScene = "DreamDramaMap";
    static constexpr int kGoldLayer = 22;

    // The toast of an item taken on touch: "got" and the item's name, shown on this peer.
    // nameTable: the table whose term the name cell is (empty: the name is shown as it is).
    static void ShowGotToast(std::string_view nameTable, const std::string& name);
    // Room for the got toast's text on this thread (a level's loading, before its first pick-up).
    static void ReserveGotToast();

    static sim::TDVector2 OverlapSize() { return {sim::FP(3), sim::FP(3)}; }
    static sim::TDVector2 OverlapGoldSize() { return {sim::FP(10), sim::FP(10)}; }
    static sim::FP SavePlayerReaiusSqr() { return sim::FP::One; }
    static sim::FP CheckInterval() { return sim::FP(1) / sim::FP(10); }

    // The controller of a holder's object, or null.
    static BasePickUpController* Of(PropertyHolder& holder);
    // Whether somebody revives this downed player (kept on the player's own hand).
    static bool IsBeingSaved(PropertyHolder& holder);
    static void SetBeingSaved(PropertyHolder& holder, bool value);

    sim::FP savePlayerTime = sim::FP(2);
    std::unique_ptr<Data> curData;
    Data lastData;
    int saveTimerIndex = -1;
    int TalkTimerIndex = -1;
    sim::FP timerBeginTime;
    sim::FP holdRadiusSqr;
    sim::FP nextPickUpCheckTime;
    bool canPickUp = true;
    DataType findType = DataType::None;
    int GoHomeTimeIndex = -1;
    bool isBeingSaved = false;

    void OnSyncedStart() override;
    void OnSyncedUpdate() override;
    void InitAfterPropertyHolderStart() override {}
    void InitAfterPropertyHolderStartNextFrame() override {}
    void OnCharacterDead() override { Stop(); }
    void OnCharacterReborn() override {}
    void OnCharacterDestroy() override {}

    // The check; called at the start of the input controller's pre-update every tick.
    void UpdateBeforeInputController();
    void OverlapCircleCallBack(std::span<sim::FastPhysicsItem* const> items);
    void OverlapCircleGoldCallBack(std::span<sim::FastPhysicsItem* const> items);
    // The interact button went down; false when nothing was acted on (the weapon switches then).
    bool PickUp();
    void OnButtonUp() { Stop(); }
    // Breaks a running revive or timed interaction.
    void Stop();
    [[nodiscard]] bool isSaving() const { return saveTimerIndex != -1; }
    void OnGoHomeBtnClick(PropertyHolder& holder);
    void OnUpGoHomeBtn();

    // IPickUpRequester: the pick-up manager's view of the selection.
    sim::FastPhysicsItem* SelectedItem() override;
    void RunPickUpAction(sim::FastPhysicsItem& item) override;

    [[nodiscard]] PropertyHolder* holder() const;

private:
    std::unique_ptr<Data> Take();
    void Give(std::unique_ptr<Data> data);
    // The candidate record of a query result, or null.
    std::unique_ptr<Data> CreateData(sim::FastPhysicsItem& item, PropertyHolder& self);
    bool IsSaveCandidate(sim::FastPhysicsItem& item, PropertyHolder& self);
    bool CanUseTrigger(BaseTrigger& trigger, PropertyHolder& self);
    void AutoPickUp(Data& data, BaseTrigger& trigger, PropertyHolder& self, int isAutoPickUp, std::string_view nameTable,
                    const std::string& name);
    // Begins the revive of the downed player of this collider; false when it is no candidate now.
    bool SavePlayer(sim::FastPhysicsItem& collider);
    void FireTrigger(sim::FastPhysicsItem& collider);
    void BeginTimedInteraction(BaseTrigger& trigger);
    void Deselect(PropertyHolder& self);
    void AnnounceLocal(const Data* data);
    void GoHome(PropertyHolder& holder);

    std::vector<std::unique_ptr<Data>> pool_;
    // The references of a query's items, kept from query to query (a nested query takes its own).
    static constexpr std::size_t kOverlapRoom = 32;
    std::vector<engine::Ref<sim::FastPhysicsItem>> overlapRefs_;
    std::function<void(Data&)> runningStop_;
    engine::Ref<PropertyHolder> saveTarget_;
};

template <class T>
T* PickUpOwner(sim::FastPhysicsItem& item) {
    if (T* t = dynamic_cast<T*>(item.customData.Get())) return t;
    return item.GetGameObject().template GetComponent<T>();
}

}  // namespace battle::level
