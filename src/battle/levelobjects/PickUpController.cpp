/*
 * Finds what a player character can interact with, keeps the nearest as its selection and carries
 * the interaction out. A check sends out two box queries: the first answer turns items into
 * candidate records, the nearest of which becomes curData, and the second collects coins and sets
 * the time of the next check. lastData holds what was last made known, so cancel, select and HUD
 * notices go out only when the choice changes. PickUp acts on curData at once, through the pick-up
 * manager, or by starting a timer for a revive or timed interaction. A timer handle of -1 means
 * that nothing runs, and Stop breaks off what does.
 */
#include "battle/levelobjects/PickUpController.h"

#include <algorithm>
#include <limits>
#include <span>

#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/LevelServices.h"
#include "battle/level/SerializeData.h"
#include "battle/levelobjects/GoldItem.h"
#include "battle/levelobjects/LevelObjectServices.h"
#include "battle/levelobjects/ShoppingProtect.h"
#include "config/tables/MaterialFallConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/engine/Scene.h"
#include "platform/log/Logger.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;
using sim::TDVector2;

namespace {

// Pairs an event name with a character's index, so that one event kind is dispatched separately
// per character.
core::EventName::IndexedName Indexed(const char* name, int index) { return {name, index}; }

core::EventDispatcher& Events() { return core::EventDispatcher::Instance(); }

// Leaves out the square root, so whatever it is compared with must be squared too: a difference of
// (3, 4) gives 25, not 5.
FP SquaredDistance(const TDVector2& a, const TDVector2& b) {
    const TDVector2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

// Prefers the simulated transform and falls back to the box centre for items without one. Callers
// use it only to rank items by distance.
TDVector2 PositionOf(sim::FastPhysicsItem& item) {
    if (auto* t = item.GetComponent<sim::TDTransform2D>()) return t->position();
    return BoxOf(item).center;
}

// The item a record names while it is still in the simulation. The lockstep destroys an item
// through the engine at the start of the tick after it went, and the engine frees it at the
// end of the frame: a peer catching up runs many ticks in one frame and would still read it
// where the others find nothing, so an item on its way out counts as gone on every peer.
sim::FastPhysicsItem* LiveItem(const engine::Ref<sim::FastPhysicsItem>& ref) {
    sim::FastPhysicsItem* item = ref.Get();
    return item && !item->IsDestroying() ? item : nullptr;
}

// The configured row of a pick-up trigger's key, or null when the key is missing.
std::optional<std::string> TriggerKey(BaseTrigger& trigger, const char* key) {
    BuilderCreateSerializeData* data = trigger.builderCreateSerializeData();
    return data ? data->FindValue(key) : std::nullopt;
}

}  // namespace

// ---- records ---------------------------------------------------------------------------------

bool PickUpData::IsSimilar(const PickUpData* other) const {
    if (!other) {
        // An item on its way out reads as null here, but its record still carries a dataType and
        // perhaps a row. It therefore does not count as empty, and the next check still gets to
        // cancel it.
        return !LiveItem(collider) && !weaponRow && !skillHolderRow && !cardRow && !bottleRow && !targetHolder.Get() &&
               !npcTalker.Get() && dataType == PickUpDataType::None;
    }
    // Rows are compared as well as the item, so a record whose item has gone differs from a record
    // for another kind of thing even though both items read as null.
    return LiveItem(collider) == LiveItem(other->collider) && weaponRow == other->weaponRow &&
           skillHolderRow == other->skillHolderRow && cardRow == other->cardRow && bottleRow == other->bottleRow &&
           targetHolder.Get() == other->targetHolder.Get() && npcTalker.Get() == other->npcTalker.Get() &&
           dataType == other->dataType;
}

void PickUpData::Set(const PickUpData* other) {
    if (!other) {
        collider.Reset();
        weaponRow.reset();
        skillHolderRow.reset();
        cardRow.reset();
        bottleRow.reset();
        targetHolder.Reset();
        npcTalker.Reset();
        // Dropping the actions also drops what they captured. A cancel action that is still due
        // has to be called before this.
        cancelPickUpAction = nullptr;
        firstSelectAction = nullptr;
        dataType = PickUpDataType::None;
        return;
    }
    collider = other->collider;
    weaponRow = other->weaponRow;
    skillHolderRow = other->skillHolderRow;
    cardRow = other->cardRow;
    bottleRow = other->bottleRow;
    targetHolder = other->targetHolder;
    npcTalker = other->npcTalker;
    // The cancel action travels with the copy because lastData must be able to call it after the
    // source record has been cleared and reused.
    cancelPickUpAction = other->cancelPickUpAction;
    firstSelectAction = other->firstSelectAction;
    dataType = other->dataType;
}

// Set leaves pickUpAction and stopAction alone, so they are emptied here. Without that a pooled
// record would carry the actions of its former item into its next use.
void PickUpData::Clear() {
    Set(nullptr);
    pickUpAction = nullptr;
    stopAction = nullptr;
}

// ---- boxes and queries ---------------------------------------------------------------------

bool ItemBox::Overlaps(const ItemBox& other) const {
    // Two boxes overlap when their centres are no further apart on each axis than half the summed
    // sizes. Touching edges count: widths 3 and 1 give hx = 2, so centres 2 apart overlap and
    // centres 2.5 apart do not.
    const FP hx = (size.x + other.size.x) / FP(2);
    const FP hy = (size.y + other.size.y) / FP(2);
    return FP::Abs(center.x - other.center.x) <= hx && FP::Abs(center.y - other.center.y) <= hy;
}

ItemBox BoxOf(sim::FastPhysicsItem& item) {
    // The offset is added only to a position that comes from the item's getPos callback; pos() is
    // used as it stands.
    const TDVector2 at = item.getPos ? item.getPos() + item.offset : item.pos();
    return {at, item.Size()};
}

void PickUpBoxCastAll(const TDVector2& center, const TDVector2& size, int layerMask, PickUpAnswer callBack) {
    // The callback is moved into the query and must not be used afterwards, hence the return. As
    // the answer may come later, callers capture references rather than bare pointers and check
    // their state again when it arrives.
    if (sim::FastPhysicsManager::IsInitialized()) {
        sim::FastPhysicsManager::BoxCastAllInThread(center, size, std::move(callBack), layerMask);
        return;
    }
    // No broadphase (headless scenes): the running scene's items in scene order, inactive
    // ones too, since whether an object shows is local.
    std::vector<sim::FastPhysicsItem*> found;
    TandemManager* manager = TandemManager::Instance();
    engine::Scene* scene = manager ? manager->GetGameObject().GetScene() : nullptr;
    if (scene) {
        const ItemBox box{center, size};
        for (sim::FastPhysicsItem* item : scene->GetComponents<sim::FastPhysicsItem>(true)) {
            if (item->GetGameObject().IsDestroying() || item->isDisable()) continue;
            const int layer = item->layer();
            // The layer is checked against 0 to 31 before the shift, since shifting an int by a
            // negative amount or by its full width is undefined.
            if (layer < 0 || layer > 31 || (layerMask & (1 << layer)) == 0) continue;
            // An item with no width is passed over; the overlap test alone would still accept it
            // as a point.
            if (item->Size().x == FP::Zero) continue;
            if (box.Overlaps(BoxOf(*item))) found.push_back(item);
        }
    }
    // Called even when nothing was found. The coin callback relies on this, because it sets the
    // time of the next check.
    callBack(found);
}

// ---- the controller ----------------------------------------------------------------------------

BasePickUpController* BasePickUpController::Of(PropertyHolder& holder) {
    return holder.GetComponent<BasePickUpController>();
}

// The flag lives on the downed player's controller, not on the rescuer's, so every would-be
// rescuer reads the same one. A holder without a controller reads as not being saved.
bool BasePickUpController::IsBeingSaved(PropertyHolder& holder) {
    BasePickUpController* c = Of(holder);
    return c && c->isBeingSaved;
}

void BasePickUpController::SetBeingSaved(PropertyHolder& holder, bool value) {
    if (BasePickUpController* c = Of(holder)) c->isBeingSaved = value;
}

PropertyHolder* BasePickUpController::holder() const { return GetComponent<PropertyHolder>(); }

// Reuses the record given back last and allocates only when the pool is empty. Records in the pool
// were cleared by Give, so a caller starts from an empty one either way.
std::unique_ptr<PickUpData> BasePickUpController::Take() {
    if (pool_.empty()) return std::make_unique<Data>();
    std::unique_ptr<Data> d = std::move(pool_.back());
    pool_.pop_back();
    return d;
}

// Accepts null, so callers can pass curData without a test. Passing it with std::move also leaves
// curData null.
void BasePickUpController::Give(std::unique_ptr<Data> data) {
    if (!data) return;
    // Cleared on the way in rather than on reuse, so that an idle record holds no item references
    // or captured actions.
    data->Clear();
    pool_.push_back(std::move(data));
}

void BasePickUpController::OnSyncedStart() {
    PropertyHolder* self = holder();
    // The configured time is in milliseconds: 1500 becomes 1.5 seconds. Zero, a missing row or a
    // missing holder falls back to 2 seconds.
    if (self && self->propertyConfigRow && self->propertyConfigRow->SavePlayerTime != 0) {
        savePlayerTime = FP(self->propertyConfigRow->SavePlayerTime) / FP(1000);
    } else {
        savePlayerTime = FP(2);
    }
    // Room for the items it may stand among, before the first coin falls.
    overlapRefs_.reserve(kOverlapRoom);
    // Tells the HUD at the start that nothing is selected.
    if (self && self->isLocalPlayerHolder) AnnounceLocal(nullptr);
}

void BasePickUpController::AnnounceLocal(const Data* data) { Events().Dispatcher(kPickUpChangeEvent, data); }

// Watches a running revive on every tick and breaks it off when the target is gone or no longer
// down, or when the rescuer has moved out of range. Timed interactions are not watched here.
void BasePickUpController::OnSyncedUpdate() {
    if (saveTimerIndex == -1) return;
    PropertyHolder* target = saveTarget_.Get();
    PropertyHolder* self = holder();
    if (!target || !self || !target->isDead()) {
        Stop();
        return;
    }
    auto* collider = target->GetComponent<sim::TDTransform2D>();
    const TDVector2 at = collider ? collider->position() : target->pos();
    // Both sides are squared. With a radius of 1, a rescuer offset by (1, 0) gives 1 and carries
    // on, while (1, 0.5) gives 1.25 and stops.
    if (SquaredDistance(self->pos(), at) > holdRadiusSqr) Stop();
}

// Withdraws the announced selection in the same order as a change of selection: cancel action,
// trigger notice, emptied record, HUD. An already empty record does nothing, so a dead character
// can call this tick after tick without repeating events.
void BasePickUpController::Deselect(PropertyHolder& self) {
    if (!lastData.IsSimilar(nullptr)) {
        if (lastData.cancelPickUpAction) lastData.cancelPickUpAction();
        if (sim::FastPhysicsItem* c = LiveItem(lastData.collider)) {
            if (auto* t = PickUpOwner<BaseTrigger>(*c)) t->OnPlayerCanTriggerChange(false);
        }
        // Comes after the cancel action and the trigger notice, since both are read from this
        // record.
        lastData.Set(nullptr);
        if (self.isLocalPlayerHolder) AnnounceLocal(nullptr);
    }
}

void BasePickUpController::UpdateBeforeInputController() {
    PropertyHolder* self = holder();
    if (!self) return;
    if (self->isDead()) {
        Give(std::move(curData));
        Deselect(*self);
        return;
    }
    // nextPickUpCheckTime is moved on by the coin answer, not here, so the gate stays open until
    // that answer has arrived.
    if (!canPickUp || TandemManager::Time() < nextPickUpCheckTime) return;
    const bool handUp = LevelServices::Get().IsHandUp(self->index);
    // The query may outlive this controller, so the callbacks hold a reference and do nothing once
    // it is gone.
    engine::Ref<BasePickUpController> ref(this);
    // With the hand up, objects are looked for only when findType names one kind. During a revive
    // they are not looked for at all; coins are queried in both cases.
    if (saveTimerIndex == -1 && (!handUp || findType != DataType::None)) {
        PickUpBoxCastAll(self->pos(), OverlapSize(), self->pickUpLayerMask, [ref](std::span<sim::FastPhysicsItem* const> items) {
            if (BasePickUpController* c = ref.Get()) c->OverlapCircleCallBack(items);
        });
    }
    // The mask has the single bit of the gold layer set, so this wider box returns items of that
    // layer alone.
    PickUpBoxCastAll(self->pos(), OverlapGoldSize(), 1 << kGoldLayer, [ref](std::span<sim::FastPhysicsItem* const> items) {
        if (BasePickUpController* c = ref.Get()) c->OverlapCircleGoldCallBack(items);
    });
}

// Rebuilds the selection from one query answer. Making candidates can already act on items,
// through automatic triggers and pick-ups, so this is more than a search.
void BasePickUpController::OverlapCircleCallBack(std::span<sim::FastPhysicsItem* const> items) {
    PropertyHolder* self = holder();
    // Repeats the tests made when the query was sent, since a revive, an interaction or a death
    // may have come in between. Returning here leaves curData as it was.
    if (!self || saveTimerIndex != -1 || TalkTimerIndex != -1 || self->isDead()) return;
    if (LevelObjectServices::Get().IsInTalk(*self)) return;
    // The old record goes back to the pool before the new search. lastData keeps what is needed to
    // compare with it and to cancel it.
    Give(std::move(curData));
    FP best = FP::MaxValue;
    const TDVector2 at = self->pos();
    // The items may go while a candidate acts (an automatic pick-up): keep references.
    struct Kept {
        std::vector<engine::Ref<sim::FastPhysicsItem>>& home;
        // Takes the member's storage for the length of this call. Should a pick-up lead back into
        // this method, the inner call finds an empty member vector and cannot disturb the list
        // being walked here. This member must stay declared after home, because members are
        // initialised in that order.
        std::vector<engine::Ref<sim::FastPhysicsItem>> refs = std::move(home);
        ~Kept() {
            // Drops the item references but keeps the capacity, which then goes back to the member
            // for the next query.
            refs.clear();
            home = std::move(refs);
        }
    } kept{overlapRefs_};
    std::vector<engine::Ref<sim::FastPhysicsItem>>& refs = kept.refs;
    refs.clear();
    refs.reserve(items.size());
    for (sim::FastPhysicsItem* item : items) refs.emplace_back(*item);
    for (const auto& ref : refs) {
        sim::FastPhysicsItem* item = ref.Get();
        // An earlier candidate in this same loop may have removed the item.
        if (!item) continue;
        std::unique_ptr<Data> candidate = CreateData(*item, *self);
        if (!candidate) continue;
        const FP d = SquaredDistance(at, PositionOf(*item));
        // The comparison is strict, so of two items at equal distance the one that comes first in
        // the answer wins. With squared distances 4, 1 and 1 the second item is chosen.
        if (d < best) {
            best = d;
            Give(std::move(curData));
            curData = std::move(candidate);
        } else {
            Give(std::move(candidate));
        }
    }
    // The same thing is still selected, or still nothing is, so no notices go out. curData is
    // nevertheless a fresh record with fresh actions.
    if (lastData.IsSimilar(curData.get())) return;
    // The old selection is closed before the new one is opened, and before lastData is
    // overwritten, because its cancel action is stored there.
    if (lastData.cancelPickUpAction) lastData.cancelPickUpAction();
    if (sim::FastPhysicsItem* c = LiveItem(lastData.collider)) {
        if (auto* t = PickUpOwner<BaseTrigger>(*c)) t->OnPlayerCanTriggerChange(false);
    }
    lastData.Set(curData.get());
    if (curData) {
        if (curData->firstSelectAction && LiveItem(curData->collider)) curData->firstSelectAction(*LiveItem(curData->collider));
        // The item is looked up again because the first-select action has just run and may have
        // set it on its way out.
        if (sim::FastPhysicsItem* c = LiveItem(curData->collider)) {
            if (auto* t = PickUpOwner<BaseTrigger>(*c)) t->OnPlayerCanTriggerChange(true);
        }
    }
    // Passes null when nothing is in reach any more, which clears the selection on the HUD.
    if (self->isLocalPlayerHolder) AnnounceLocal(curData.get());
}

// Tells whether the item is a downed team-mate whom self may revive now. It is asked when
// candidates are made and again when the revive begins, so its answer must depend on current state
// alone.
bool BasePickUpController::IsSaveCandidate(sim::FastPhysicsItem& item, PropertyHolder& self) {
    auto* other = PickUpOwner<PropertyHolder>(item);
    if (!other || other == &self || !other->isPlayer() || other->index == 0) return false;
    if (!other->GetComponent<sim::TDCollider2D>()) return false;
    // The layer must match the rescuer's own, and a player whom somebody is already reviving is
    // refused, so two rescuers cannot work on one target.
    if (other->layer != self.layer || !other->isDead() || IsBeingSaved(*other)) return false;
    // This range is tighter than the query box, which reaches 1.5 along each axis. A team-mate 1.4
    // away is found by the query but refused here.
    return SquaredDistance(self.pos(), other->pos()) <= SavePlayerReaiusSqr();
}

bool BasePickUpController::CanUseTrigger(BaseTrigger& trigger, PropertyHolder& self) {
    return trigger.IsTouchable() && !trigger.isDestroy &&
           ThrowForSinglePlayerUtils::CanPropertyHolderSee(self, trigger.canSeePlayerIndex);
}

// Tries the kinds in a fixed order (save, trigger, equipment, skill holder, talk) and returns the
// first that fits, or null. Changing the order changes what an item with several roles offers.
std::unique_ptr<PickUpData> BasePickUpController::CreateData(sim::FastPhysicsItem& item, PropertyHolder& self) {
    // The character's own item lies in its own query box and must not become a candidate.
    if (self.GetComponent<sim::FastPhysicsItem>() == &item) return nullptr;
    // A findType of None lets every kind through; any other value lets through that kind alone.
    const auto wants = [this](DataType t) { return findType == DataType::None || findType == t; };
    LevelObjectServices& services = LevelObjectServices::Get();
    engine::Ref<BasePickUpController> ref(this);
    if (wants(DataType::Save) && IsSaveCandidate(item, self)) {
        std::unique_ptr<Data> d = Take();
        d->dataType = DataType::Save;
        d->collider = engine::Ref<sim::FastPhysicsItem>(item);
        d->targetHolder = engine::Ref<PropertyHolder>(*PickUpOwner<PropertyHolder>(item));
        d->pickUpAction = [ref](sim::FastPhysicsItem& c) {
            if (BasePickUpController* p = ref.Get()) p->SavePlayer(c);
        };
        // Works on the record it is given, not on a captured one, so its caller must pass data
        // whose targetHolder is set. It runs both when a revive completes and when it is broken
        // off.
        d->stopAction = [](Data& data) {
            if (PropertyHolder* t = data.targetHolder.Get()) {
                SetBeingSaved(*t, false);
                Events().Dispatcher(Indexed(kStopBeSavedEvent, t->index));
            }
        };
        return d;
    }
    if (wants(DataType::Trigger)) {
        if (auto* trigger = PickUpOwner<BaseTrigger>(item)) {
            // An item with a trigger that cannot be used now yields nothing. It does not fall
            // through to the kinds below.
            if (!CanUseTrigger(*trigger, self)) return nullptr;
            if (trigger->triggerWay == TriggerWay::PlayerInsideAutoTrigger) {
                auto* own = self.GetComponent<sim::FastPhysicsItem>();
                // The query box is larger than the character, so being in the answer is not
                // enough: the trigger fires only when the character's own box touches the item's.
                if (!LevelServices::Get().IsHandUp(self.index) && own && BoxOf(item).Overlaps(BoxOf(*own))) {
                    trigger->Trigger(self);
                }
                // Such a trigger is never offered as a selection, whether or not it fired.
                return nullptr;
            }
            std::unique_ptr<Data> d = Take();
            d->dataType = DataType::Trigger;
            d->collider = engine::Ref<sim::FastPhysicsItem>(item);
            d->pickUpAction = [ref](sim::FastPhysicsItem& c) {
                if (BasePickUpController* p = ref.Get()) p->FireTrigger(c);
            };
            // Ends the interaction for the HUD and gives the character its normal operation state
            // back. It takes nothing from its argument, so it also works with the empty record
            // that Stop passes.
            d->stopAction = [ref](Data&) {
                BasePickUpController* p = ref.Get();
                PropertyHolder* h = p ? p->holder() : nullptr;
                if (!h) return;
                Events().Dispatcher(Indexed(kTalkEndTimeEvent, h->index));
                if (BaseStateManager* s = h->stateManager()) s->ResetBuffSkillOperationState();
            };
            // 1 means taken at once with a toast, 2 taken at once without one; any other value
            // waits for the button. A trigger type not handled below, or a missing key, stays at
            // 0.
            int autoPickUp = 0;
            // The row's own text (the tables keep their rows): a candidate is made tick after tick.
            static const std::string kNoName;
            const std::string* name = &kNoName;
            std::string_view nameTable;
            if (trigger->triggerType == TriggerType::Card) {
                if (auto key = TriggerKey(*trigger, "CardConfig")) {
                    d->cardRow = config::CardConfig::Current().Get(*key);
                    autoPickUp = d->cardRow->IsAutoPickUp;
                    name = &d->cardRow->Name_I2Localize;
                    nameTable = config::CardConfig::Name;
                }
            } else if (trigger->triggerType == TriggerType::Bottle) {
                if (auto key = TriggerKey(*trigger, "BottleConfig")) {
                    d->bottleRow = config::BottleConfig::Current().Get(*key);
                    autoPickUp = d->bottleRow->IsAutoPickUp;
                    name = &d->bottleRow->Name_I2Localize;
                    nameTable = config::BottleConfig::Name;
                }
            } else if (trigger->triggerType == TriggerType::MaterialFall) {
                if (auto key = TriggerKey(*trigger, "ConfigKey")) {
                    const auto& row = config::MaterialFallConfig::Current().Get(*key);
                    autoPickUp = row->IsAutoPickUp;
                    name = &row->Name_I2Localize;
                    nameTable = config::MaterialFallConfig::Name;
                }
            }
            // Runs for each such item in reach, not just the nearest. The record is still returned
            // as a candidate, so an item that could not be taken yet can be selected.
            if (autoPickUp == 1 || autoPickUp == 2) AutoPickUp(*d, *trigger, self, autoPickUp, nameTable, *name);
            return d;
        }
    }
    if (wants(DataType::Equipment)) {
        config::WeaponConfig::RowPtr row;
        // The service both decides and fills in the row, which the record then carries for the HUD
        // and for comparing selections.
        if (services.IsEquipment(self, item, row)) {
            std::unique_ptr<Data> d = Take();
            d->dataType = DataType::Equipment;
            d->collider = engine::Ref<sim::FastPhysicsItem>(item);
            d->weaponRow = row;
            engine::Ref<PropertyHolder> h(self);
            d->pickUpAction = [h](sim::FastPhysicsItem& c) {
                if (PropertyHolder* p = h.Get()) LevelObjectServices::Get().PickUpEquipment(*p, c);
            };
            return d;
        }
    }
    if (wants(DataType::SkillHolder)) {
        config::SkillHolderConfig::RowPtr row;
        if (services.IsSkillHolder(self, item, row)) {
            std::unique_ptr<Data> d = Take();
            d->dataType = DataType::SkillHolder;
            d->collider = engine::Ref<sim::FastPhysicsItem>(item);
            d->skillHolderRow = row;
            engine::Ref<PropertyHolder> h(self);
            d->pickUpAction = [h](sim::FastPhysicsItem& c) {
                if (PropertyHolder* p = h.Get()) LevelObjectServices::Get().PickUpSkillHolder(*p, c);
            };
            return d;
        }
    }
    if (wants(DataType::Talk) && services.IsTalk(self, item)) {
        std::unique_ptr<Data> d = Take();
        d->dataType = DataType::Talk;
        d->collider = engine::Ref<sim::FastPhysicsItem>(item);
        // The talker may lack a PropertyHolder; the record then has no target, and the actions
        // below work from the item alone.
        if (auto* npc = PickUpOwner<PropertyHolder>(item)) {
            d->targetHolder = engine::Ref<PropertyHolder>(*npc);
            d->npcTalker = engine::Ref<engine::Object>(*npc);
        }
        engine::Ref<PropertyHolder> h(self);
        // Talking starts on selection and ends on deselection, so the button has nothing to do.
        // The empty action still lets PickUp report the press as handled.
        d->pickUpAction = [](sim::FastPhysicsItem&) {};
        d->cancelPickUpAction = [h] {
            if (PropertyHolder* p = h.Get()) LevelObjectServices::Get().EndAutoTalk(*p);
        };
        d->firstSelectAction = [h](sim::FastPhysicsItem& c) {
            if (PropertyHolder* p = h.Get()) LevelObjectServices::Get().AutoTalk(*p, c);
        };
        return d;
    }
    return nullptr;
}

// Takes an item without a button press when the character is free to act. It runs the record's
// action directly, without queueing at the pick-up manager as PickUp does for cards and bottles.
void BasePickUpController::AutoPickUp(Data& data, BaseTrigger& trigger, PropertyHolder& self, int isAutoPickUp,
                                      std::string_view nameTable, const std::string& name) {
    if (LevelServices::Get().IsHandUp(self.index)) return;
    LevelServices& level = LevelServices::Get();
    // A full hand leaves the card where it is. Every peer takes this return, but only the player's
    // own peer shows the reason.
    if (trigger.triggerType == TriggerType::Card && !LevelObjectServices::Get().CanPickUpCard(self)) {
        if (self.isLocalPlayerHolder) level.ShowToast(level.Translate(kCardsFullToast));
        return;
    }
    BaseStateManager* state = self.stateManager();
    // Wider than the test in PickUp: a character that is accumulating may also take items this
    // way. No state manager counts as free.
    const bool canAct = !state || state->CanUseSkill() || state->GetisAccumlate();
    if (!canAct || saveTimerIndex != -1) return;
    if (data.pickUpAction && LiveItem(data.collider)) data.pickUpAction(*LiveItem(data.collider));
    if (isAutoPickUp == 1 && self.isLocalPlayerHolder) ShowGotToast(nameTable, name);
}

namespace {
// The got toast's text and its name's term, their storage kept from pick-up to pick-up.
std::string& GotToastText() {
    // One string per thread, so room reserved on one thread does not help a toast built on
    // another.
    thread_local std::string text;
    return text;
}
std::string& GotToastTerm() {
    thread_local std::string term;
    return term;
}
}  // namespace

void BasePickUpController::ReserveGotToast() {
    // A starting capacity, not a limit; a longer text makes the string grow.
    constexpr std::size_t kRoom = 256;
    GotToastText().reserve(kRoom);
    GotToastTerm().reserve(kRoom);
}

void BasePickUpController::ShowGotToast(std::string_view nameTable, const std::string& name) {
    LevelServices& level = LevelServices::Get();
    // Put together in one kept text, its storage reused from pick-up to pick-up.
    static const std::string got(kGotToast);
    std::string& toast = GotToastText();
    std::string& term = GotToastTerm();
    // clear empties the text but keeps its storage, which is what makes the reuse work.
    toast.clear();
    level.TranslateInto(got, toast);
    // With a table name the text is looked up by its full term: table "A" and name "B" give
    // "Config/A/B". Without one the name itself is handed to the translation.
    if (nameTable.empty()) {
        level.TranslateInto(name, toast);
    } else {
        // The name cell's term, as the table forms it.
        term.assign("Config/").append(nameTable).append("/").append(name);
        level.TranslateInto(term, toast);
    }
    level.ShowToast(toast);
}

void BasePickUpController::OverlapCircleGoldCallBack(std::span<sim::FastPhysicsItem* const> items) {
    PropertyHolder* self = holder();
    if (!self) return;
    if (!self->isDead()) {
        for (sim::FastPhysicsItem* item : items) {
            // Whatever on this layer is not a coin gives null and is skipped.
            auto* coin = PickUpOwner<GoldItem>(*item);
            if (coin && ThrowForSinglePlayerUtils::CanPropertyHolderSee(*self, coin->canSeePlayerIndex)) coin->PickUp(*self);
        }
    }
    // Set even when the character has died since the query, so the pace of the checks does not
    // depend on what was found. With an interval of 0.1, an answer at time 5.0 allows the next
    // check from 5.1 on.
    nextPickUpCheckTime = TandemManager::Time() + CheckInterval();
}

// Chooses the route by the kind of the selected thing. A true result means the press was used up,
// even where the work is only queued or the timer has just begun.
bool BasePickUpController::PickUp() {
    PropertyHolder* self = holder();
    // The item may have gone since the last check; curData is not cleared when that happens, so it
    // has to be tested here.
    if (!self || !curData || !LiveItem(curData->collider)) return false;
    BaseStateManager* state = self->stateManager();
    if ((state && !state->CanUseSkill()) || saveTimerIndex != -1) return false;
    sim::FastPhysicsItem& collider = *LiveItem(curData->collider);
    BaseTrigger* trigger = curData->dataType == DataType::Trigger ? PickUpOwner<BaseTrigger>(collider) : nullptr;
    // Scene changes are not started by this button, and the press stays free for other use.
    if (trigger && trigger->triggerType == TriggerType::ChangeScene) return false;
    switch (curData->dataType) {
        case DataType::Equipment:
        case DataType::SkillHolder:
            // Only the controller is queued, not the item. The manager reaches the selection
            // through SelectedItem and RunPickUpAction.
            if (PickUpManager* m = PickUpManager::Instance()) m->AddPickUpController(*this);
            return true;
        case DataType::Trigger:
            // Comes before the InteractTime test, so cards and bottles go to the manager whatever
            // interaction time they carry.
            if (trigger && (trigger->triggerType == TriggerType::Card || trigger->triggerType == TriggerType::Bottle)) {
                if (PickUpManager* m = PickUpManager::Instance()) m->AddPickUpController(*this);
                return true;
            }
            // A positive time makes the interaction run on a timer; zero falls through to the
            // immediate action below.
            if (trigger && trigger->InteractTime > 0) {
                BeginTimedInteraction(*trigger);
                return true;
            }
            if (curData->pickUpAction) curData->pickUpAction(collider);
            return true;
        case DataType::Save:
            // The team-mate was chosen at the last check; the rescuer may have left its reach since.
            return SavePlayer(collider);
        default:
            if (curData->pickUpAction) curData->pickUpAction(collider);
            return true;
    }
}

// Null both when nothing is selected and when the selected item is on its way out.
sim::FastPhysicsItem* BasePickUpController::SelectedItem() { return curData ? LiveItem(curData->collider) : nullptr; }

// Uses the action of whatever is selected at the moment of the call, and does nothing if the
// selection has been dropped since.
void BasePickUpController::RunPickUpAction(sim::FastPhysicsItem& item) {
    if (curData && curData->pickUpAction) curData->pickUpAction(item);
}

void BasePickUpController::FireTrigger(sim::FastPhysicsItem& collider) {
    PropertyHolder* self = holder();
    auto* trigger = PickUpOwner<BaseTrigger>(collider);
    // The trigger is checked again because time may have passed since it was selected, in the
    // manager's queue or on the interaction timer, and it may have been used up or closed
    // meanwhile.
    if (!self || !trigger || !CanUseTrigger(*trigger, *self)) return;
    if (!ShoppingProtectUtil::CanPick(*self, *trigger)) return;
    trigger->Trigger(*self);
}

void BasePickUpController::BeginTimedInteraction(BaseTrigger& trigger) {
    PropertyHolder* self = holder();
    if (!self || !curData) return;
    // Pressing again starts the interaction over. The old timer is removed first, so that only one
    // can complete.
    if (TalkTimerIndex != -1) TandemManager::Timer()->RemoveTimer(TalkTimerIndex);
    // InteractTime is in milliseconds: 2500 gives a timer of 2.5 seconds.
    const FP duration = FP(trigger.InteractTime) / FP(1000);
    Events().Dispatcher(Indexed(kTalkBeginTimeEvent, self->index), duration, trigger.ResetTreasureID);
    if (BaseStateManager* s = self->stateManager()) s->SetBuffSkillOperationState(config::OperationMoveState::SuperArmor);
    timerBeginTime = TandemManager::Time();
    // The running interaction keeps its own copy: the selection may change meanwhile.
    auto running = std::make_shared<Data>();
    running->Set(curData.get());
    // Set does not copy these two actions, so they are carried over by hand. Without them the
    // timer would run out and do nothing.
    running->pickUpAction = curData->pickUpAction;
    running->stopAction = curData->stopAction;
    // Kept apart from the record so that Stop can end the interaction before its timer fires.
    runningStop_ = running->stopAction;
    engine::Ref<BasePickUpController> ref(this);
    TalkTimerIndex = TandemManager::Timer()->SetTimer(
        [ref, running](int) {
            BasePickUpController* p = ref.Get();
            if (!p) return;
            // The handle and the stop action are cleared before anything is run. If the action
            // leads to Stop, it finds nothing running, and the stop action is called once, below.
            p->TalkTimerIndex = -1;
            p->runningStop_ = nullptr;
            // The item may have gone during the wait. The pick-up is then skipped, but the stop
            // action still runs, so the character gets out of its interaction state.
            if (sim::FastPhysicsItem* c = LiveItem(running->collider); c && running->pickUpAction) running->pickUpAction(*c);
            if (running->stopAction) running->stopAction(*running);
        },
        duration);
    // With the announced record empty, the same item counts as a new selection at a later check
    // and is announced again.
    lastData.Set(nullptr);
}

bool BasePickUpController::SavePlayer(sim::FastPhysicsItem& collider) {
    PropertyHolder* self = holder();
    // Checked afresh because the selection can be a check old: the target may have moved off, been
    // revived, or found another rescuer.
    if (!self || !IsSaveCandidate(collider, *self)) return false;
    PropertyHolder* target = PickUpOwner<PropertyHolder>(collider);
    if (saveTimerIndex != -1) TandemManager::Timer()->RemoveTimer(saveTimerIndex);
    // Fixes the range that OnSyncedUpdate holds the rescuer to for the rest of this revive.
    holdRadiusSqr = SavePlayerReaiusSqr();
    timerBeginTime = TandemManager::Time();
    // Raised before the timer starts, so from now on other rescuers are refused this target. The
    // stop action lowers it again, on completion or on a break.
    SetBeingSaved(*target, true);
    saveTarget_ = engine::Ref<PropertyHolder>(*target);
    Events().Dispatcher(Indexed(kBeginBeSavedEvent, target->index), timerBeginTime, savePlayerTime);
    auto running = std::make_shared<Data>();
    running->targetHolder = saveTarget_;
    running->stopAction = curData ? curData->stopAction : nullptr;
    // Stop passes an empty record, but the save stop action reads its target from the record it is
    // given. This wrapper puts the running one in its place.
    runningStop_ = [running](Data&) {
        if (running->stopAction) running->stopAction(*running);
    };
    engine::Ref<BasePickUpController> ref(this);
    saveTimerIndex = TandemManager::Timer()->SetTimer(
        [ref, running](int) {
            BasePickUpController* p = ref.Get();
            if (!p) return;
            PropertyHolder* rescuer = p->holder();
            PropertyHolder* t = running->targetHolder.Get();
            // The revive is marked as over before events go out and the target is brought back, so
            // a call to Stop from there does not end it a second time.
            p->saveTimerIndex = -1;
            p->runningStop_ = nullptr;
            p->saveTarget_.Reset();
            if (rescuer) {
                Events().Dispatcher(kSavePlayerEvent, rescuer);
                if (rescuer->isPlayer()) LevelObjectServices::Get().CountRescue(*rescuer);
            }
            // The target is brought back while its being-saved flag is still up; the stop action
            // lowers the flag afterwards.
            if (t) t->Reborn(true, true);
            if (running->stopAction) running->stopAction(*running);
        },
        savePlayerTime);
    lastData.Set(nullptr);
    AnnounceLocal(nullptr);
    return true;
}

// Breaks off a revive or timed interaction and runs its stop action, but not its completion. It
// does nothing when no timer runs, so button release and death can call it freely.
void BasePickUpController::Stop() {
    // A revive and a timed interaction never run together: one stop action serves both.
    for (int* handle : {&saveTimerIndex, &TalkTimerIndex}) {
        if (*handle == -1) continue;
        TandemManager::Timer()->RemoveTimer(*handle);
        *handle = -1;
        saveTarget_.Reset();
        // Moved out and emptied before the call, so a stop action that leads back here cannot run
        // twice.
        auto stop = std::move(runningStop_);
        runningStop_ = nullptr;
        // The stop action needs a record to refer to, but the running one belongs to the timer;
        // what it needs, it has captured itself.
        Data none;
        if (stop) stop(none);
    }
}

// ---- go home -----------------------------------------------------------------------------------

void BasePickUpController::OnGoHomeBtnClick(PropertyHolder& holder) {
    if (GoHomeTimeIndex != -1) TandemManager::Timer()->RemoveTimer(GoHomeTimeIndex);
    Events().Dispatcher(Indexed(kBeginGoHomeEvent, holder.index), FP::One);
    engine::Ref<PropertyHolder> ref(holder);
    engine::Ref<BasePickUpController> self(this);
    GoHomeTimeIndex = TandemManager::Timer()->SetTimer(
        [ref, self](int) {
            BasePickUpController* c = self.Get();
            PropertyHolder* h = ref.Get();
            // Both the controller and the character must still exist when the time is up.
            if (c && h) c->GoHome(*h);
        },
        FP::One);
}

void BasePickUpController::OnUpGoHomeBtn() {
    // Without a started wait, a release raises no stop event.
    if (GoHomeTimeIndex == -1) return;
    TandemManager::Timer()->RemoveTimer(GoHomeTimeIndex);
    if (PropertyHolder* h = holder()) Events().Dispatcher(Indexed(kStopGoHomeEvent, h->index));
    GoHomeTimeIndex = -1;
}

void BasePickUpController::GoHome(PropertyHolder& holder) {
    LevelObjectServices& services = LevelObjectServices::Get();
    // The teleport works only where the scene's name contains the go-home map's name; elsewhere it
    // ends without a message.
    if (CharacterServices::Get().SceneName().find(kGoHomeScene) == std::string::npos) return;
    if (holder.curTransformIndex() < 2) {
        engine::Logger::Error(kNotTransformedError);
        return;
    }
    // The fractional coordinate is formed from two integers, 68 / 10 = 6.8, which keeps it in
    // fixed-point arithmetic on every peer.
    const TDVector2 target = services.IsShowGoHomeBtn() ? TDVector2(FP(60), FP(25)) : TDVector2(FP(68) / FP(10), FP(-37));
    holder.ConveyorBelt(target);
    std::vector<engine::Ref<PropertyHolder>> followers;
    for (const auto& [index, ref] : PropertyManager::Instance().propertyDic()) {
        PropertyHolder* h = ref.Get();
        // Followers are living non-player characters that belong to this player. The two tests
        // below also require a physics controller and a rigid body, and leave out one holder type.
        if (!h || h->isPlayer() || h->isDead() || h->belongPlayerHolderIndex != holder.index) continue;
        if (!h->physicsController() || !h->GetComponent<sim::TDRigidBody2D>()) continue;
        if (h->propertyConfigRow && h->propertyConfigRow->HolderType == 1) continue;
        followers.push_back(ref);
    }
    if (followers.empty()) return;
    SpotSearch search;
    search.centre = target;
    search.characterSize = TDVector2(FP(2), FP(2));
    search.objectSize = TDVector2(FP(1), FP(1));
    // Asks for one spot per follower around the point the player was sent to.
    search.count = static_cast<int>(followers.size());
    LevelServices::Get().LegalPositions(search, [followers = std::move(followers)](std::span<const TDVector2> spots) {
        // There may be fewer spots than followers: with five followers and three spots, the first
        // three are moved and the others stay where they are.
        for (std::size_t i = 0; i < followers.size() && i < spots.size(); ++i) {
            PropertyHolder* h = followers[i].Get();
            // The answer may come after a follower has died or gone. It is skipped, and its spot
            // stays unused.
            if (!h || h->isDead()) continue;
            // What the follower was doing is stopped before it is moved, so that this does not
            // carry on at the new place.
            h->StopDoingThings();
            if (auto* t = h->GetComponent<sim::TDTransform2D>()) t->SetPosition(spots[i]);
            (void)h->UpdateArea();
            CharacterServices::Get().ShowSprites(*h, false);
            if (h->isPlayer()) {
                h->PlayerShowOffEffect(nullptr, nullptr);
            } else {
                h->ShowShowOutEffect(nullptr, nullptr);
            }
        }
    });
}

}  // namespace battle::level
