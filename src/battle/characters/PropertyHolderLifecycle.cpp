// The life of a property holder: start-up, entrance, death, revival, removal, shape changes,
// disappearance, relocation and the pool hooks.
//
// Order matters: every peer runs these steps in the same order inside the synced callbacks and
// on SyncTimer timers, so the registry, the processes' notifications, the timers (fired in
// creation order) and the random draws of the born and dead skills line up tick for tick.
// Timer callbacks hold the holder by Ref and do nothing once the object is gone. What is only
// shown (effects, sounds, sprites) goes through CharacterServices and never feeds back.
#include <algorithm>
#include <utility>

#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/PlayerDataSerializeUtil.h"
#include "battle/characters/PlayerNPCPropertyHolder.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "config/tables/PetSigilConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/utils/UtilsMath.h"
#include "core/utils/UtilsRandom.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScratchList.h"
#include "platform/log/Logger.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/physics/Body.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDMath.h"

namespace battle {

using sim::FP;
using GameEvent = core::EventName::GameEvent;

namespace {

constexpr int kEntranceDelayTicks = 5;

// Row times are whole milliseconds, while the timers here wait in FP seconds. A row value of 1500
// is one and a half seconds.
FP Seconds(int milliseconds) { return core::Utils::ToMilliFP(milliseconds); }

using core::EventName::IndexedName;

// Without a running lockstep there is no simulation clock to wait on: nothing is scheduled.
// The callback goes into the timer's own room: a kill sets several.
template <class F>
int SetTimer(F&& f, FP delay) {
    // Without a timer the result is -1, the same value the index fields hold when nothing is
    // pending, so callers can store it without a check.
    sim::SyncTimer* timer = sim::TandemManager::Timer();
    if (!timer) {
        engine::Logger::Error("PropertyHolder: a timer was asked for without a running lockstep");
        return -1;
    }
    // The timer hands its callback an int that the callbacks here have no use for, so the wrapper
    // drops it. The returned index is what RemoveTimer needs to cancel.
    return timer->SetTimer([f = std::forward<F>(f)](int) { f(); }, delay);
}

// The index is taken by reference and set back to -1, so the field that held it no longer names a
// timer that is gone. Callers do not test the field first: it may already be -1.
void RemoveTimer(int& timerIndex) {
    if (sim::SyncTimer* timer = sim::TandemManager::Timer()) timer->RemoveTimer(timerIndex);
    timerIndex = -1;
}

// The effect name goes in twice, once for the folder and once for the file: "X" gives a path
// ending in "NewShowOutEffect_X.NewShowOutEffect_X_Controller.controller".
std::string OutEffectAnimator(const std::string& outEffect) {
    return "Assets.Resources.Animation.Effect.NewShowOutEffect_" + outEffect + ".NewShowOutEffect_" + outEffect +
           "_Controller.controller";
}

void Dispatch(std::string_view name, PropertyHolder* holder) { core::EventDispatcher::Instance().Dispatcher(name, holder); }

// The holder's index becomes part of the event name and there is no payload, so a listener
// registers for one character and does not have to filter.
void DispatchIndexed(std::string_view name, int index) {
    core::EventDispatcher::Instance().Dispatcher(IndexedName(name, index));
}

}  // namespace

// 0 means that no player owns the holder. An owner whose TrueIndex is 0 counts as none too, and
// callers compare the result with 0 before asking for player data.
int PropertyHolder::OwnerPlayerId() const {
    return owner && owner->TrueIndex() != 0 ? static_cast<int>(owner->Id()) : 0;
}

// The entrance waits for the match start while the tick count is below 5 (ticks 0 to 4).
FP PropertyHolder::EntranceDelay() {
    if (sim::TandemManager::Ticks() < kEntranceDelayTicks) {
        // The delay covers the wait for the match to begin plus half a second. From tick 5 on it
        // is zero, though the entrance still runs from a timer.
        return sim::TandemManager::ServerGameStartBeginTime + FP(1) / FP(2);
    }
    return FP::Zero;
}

// Each step feeds later ones: the index names the camp and the registry entry, the row decides
// stats and life time, and the entrance comes near the end because it overrides input, physics and
// the kinematic flag set up before it.
void PropertyHolder::OnSyncedStart() {
    CharacterServices& services = CharacterServices::Get();
    PropertyManager& registry = PropertyManager::Instance();
    // 1. Index: the owner's seat, a fixed index, or the scene's running counter.
    if (owner && owner->TrueIndex() != 0) {
        // The seat wins over customIndex, so a player's index equals its seat number.
        index = owner->TrueIndex();
    } else if (customIndex != 0) {
        index = customIndex;
    } else {
        // The counter moves on in this branch alone, so seated and fixed holders use up no number.
        // A counter at 7 gives this holder 7 and stands at 8 afterwards.
        index = registry.index++;
    }
    if (hasPickUp_) moneyData.emplace();
    // 3-6. The row in force.
    PropertyRowPtr row = config::PropertyConfig::Current().Get(propertyConfigId);
    const int playerId = OwnerPlayerId();
    // A hook row beats everything that depends on the player: when one is named, both the player's
    // substitute row and the talents are left out.
    const std::string hook = services.GetHookRowId(row->ID);
    if (!hook.empty()) {
        row = config::PropertyConfig::Current().Get(hook);
    } else if (playerId != 0) {
        // A null substitute keeps the row of propertyConfigId.
        if (PropertyRowPtr substitute = services.GetPlayerPropertyConfig(playerId)) row = substitute;
    }
    if (hook.empty() && playerId != 0) {
        // Talents are applied on top of the substitute, so this has to come after it. The
        // additions go into additionRowList, which GetPetAddStats passes on again later.
        row = services.GetTalent(row, playerId, additionRowList);
        hasAdditionRowList = true;
    }
    // This is the base row. RowInForce falls back to it whenever no shape slot supplies a row of
    // its own.
    propertyConfigRow = row;
    // 7. Skin.
    if (isPlayer()) skinRow_ = services.GetPlayerSkin(playerId);
    // The skin goes into the clone data before the skin controller reads it. The dead marker is
    // given the same clone data in MakeDeadLayer.
    holderCloneData.skinRow = skinRow_;
    if (ISkinController* skin = GetGameObject().GetComponent<ISkinController>()) skin->Init(holderCloneData);
    // 8-10.
    miniMapShowType = isPlayer() || row->CharacterType == 2 ? MiniMapShowType::AlwaysShow
                                                             : static_cast<MiniMapShowType>(row->MiniMapShowType);
    CalculateProperty(row);
    if (isPlayer()) {
        // The keys the scene reads, before the health's start, so that a carried HP stays.
        PlayerDataSerializeUtil::Deserialize(GetGameObject(), services.GetPlayerDataDic(playerId));
    }
    // 11-13.
    if (const auto* item = GetGameObject().GetComponent<sim::FastPhysicsItem>()) itemSize = item->size;
    // A circle fills colliderRadius and a box fills colliderSize. Another collider shape leaves
    // both as they were.
    if (sim::TDCollider2D* collider = tdCollider2D()) {
        if (auto* circle = dynamic_cast<sim::TDCircleCollider2D*>(collider)) colliderRadius = circle->radius;
        else if (auto* box = dynamic_cast<sim::TDBoxCollider2D*>(collider)) colliderSize = box->size;
    }
    // The additions are already set here if Init copied them from a creator. With both at zero
    // there is nothing to recompute.
    if (addBulletScaleMul != FP::Zero || addScaleMul != FP::Zero) RefreshScale();
    if (sim::TDTransform2D* t = tdTransform2D()) t->isStatic = IsStaticHolder();
    if (isPlayer()) {
        sim::TDVector2 bornPosition;
        FP bornRotation;
        sim::TDTransform2D* t = tdTransform2D();
        // Without a born point for the seat the player stays where it was created, and the lock on
        // walkable places is not set here.
        if (t && owner && services.GetPlayerBornPoint(owner->TrueIndex(), bornPosition, bornRotation)) {
            t->SetPosition(bornPosition);
            t->SetRotation(bornRotation);
            t->SetMapLogicPositionPower(sim::MapLogicPositionPower::IsOnlyAtMovingAblePlace);
        }
        if (isLocalPlayer()) {
            registry.localPlayer = this;
            isLocalPlayerHolder = true;
            services.FollowLocalPlayer(*this);
        }
        // In PK mode the camp is built from the index, so index 3 becomes "Camp_3" and players
        // with different indexes stand on different sides.
        if (services.IsPKMode()) services.SetSelfCamp(*this, "Camp_" + std::to_string(index));
    }
    // 15-19.
    lastRightArea = UpdateArea();
    // The flag is false when a static holder takes its place in the path graph and true when it
    // dies.
    if (IsStaticHolder()) services.UpdatePathFinderGraph(*this, false);
    registry.Register(index, *this);
    // A LiveTime of 0 means no time limit. Otherwise the wait is the row's time plus addLiveTime:
    // 5000 with an addition of 2 ends the holder after 7 seconds.
    if (row->LiveTime != 0) {
        engine::Ref<PropertyHolder> self(this);
        autoDestroyTimerIndex = SetTimer(
            [self] {
                PropertyHolder* h = self.Get();
                if (!h) return;
                // The timer has fired, so its index is forgotten first. The destroy methods cancel
                // autoDestroyTimerIndex and would otherwise pass on the index of a finished timer.
                h->autoDestroyTimerIndex = -1;
                if (h->isDontPlayAnimationOnDead) {
                    h->DestroyPropertyImmediately(true, true);
                } else {
                    h->DestroyProperty(true, true);
                }
                // An expired armour must let go of its wearer as well, because the destroy methods
                // do not touch the links between the two.
                h->SetArmourholdrDestroy();
            },
            Seconds(row->LiveTime) + addLiveTime);
    }
    // 20-21.
    for (IPropertyHolderProcess* p : processList_) p->InitAfterPropertyHolderStart();
    {
        // The second notice comes one hundredth of a second later, when the rest of this method
        // has run, so the processes can rely on the registry entry, the collider registration and
        // the layer mask.
        engine::Ref<PropertyHolder> self(this);
        SetTimer(
            [self] {
                PropertyHolder* h = self.Get();
                if (!h) return;
                for (IPropertyHolderProcess* p : h->processList_) p->InitAfterPropertyHolderStartNextFrame();
                if (h->serializeTransformSkillRow.empty()) return;
                // The carried permanent shape: applied one tick after start, which plays the entrance.
                TransformRowData data;
                // The type has to be 0, 1 or 2, the shape slots a carried shape may go into.
                if (CharacterServices::Get().ParseTransformRow(h->serializeTransformSkillRow, data) && data.type >= 0 &&
                    data.type < 3) {
                    h->Transform(data, true);
                }
                h->serializeTransformSkillRow.clear();
            },
            FP(1) / FP(100));
    }
    // This must come before the entrance: InvincibleState makes the body kinematic for its
    // duration, and setting the default afterwards would undo that.
    if (sim::TDRigidBody2D* body = tdRigidBody2D()) body->_isKinematic = isKinematicDefault;
    // 27-28.
    RefreshLayerMask();
    if (sim::TDCollider2D* collider = tdCollider2D()) registry.RegisterCollider(*collider, *this);
    // 29. Entrance.
    if (!serializeTransformSkillRow.empty()) {
        // A carried shape keeps the holder inert until the timer above calls Transform. Input or
        // AI, physics item and invincibility are given back by the FinishEntrance of the entrance
        // that Transform starts.
        if (input_) input_->SetCanBaseOperationInput(false);
        else if (ai_) ai_->SetAIEnabled(false);
        SetFastPhysicsItemEnabled(false);
        InvincibleState(true);
    } else if (isPlayer()) {
        PlayerShowOffEffect(row, nullptr);
    } else if (!GetDontShowShowOutEffect(false)) {
        ShowShowOutEffect(row, nullptr);
    } else {
        // No entrance is played on this path, so FinishEntrance will not run. Its visible part and
        // the born skills are done here at once.
        services.ShowSprites(*this, true);
        isFinishShowOffEffect = true;
        FireBornSkills(row);
    }
    // 31-34.
    Dispatch(GameEvent::OnCharacterCreate, this);
    if (isPlayer()) {
        if (sim::TDTransform2D* t = tdTransform2D()) {
            engine::Ref<PropertyHolder> self(this);
            // The transform keeps this callback, so it holds the player by Ref and does nothing
            // when the player is gone. A rectified position then goes through the full Relocate.
            t->onPositionRectify = [self](const sim::TDVector2& p) {
                if (PropertyHolder* h = self.Get()) h->Relocate(p);
            };
        }
    }
    sim::StateTracker::AddTracking(this);
    if (isLocalPlayerHolder) Dispatch(GameEvent::OnCardPackageEnergyChange, this);
}

// Returns the largest value among the skills used, not their sum, because they are started
// together: 1.5 and 0.8 give 1.5. Without a skill list the result is zero. DeadSkills uses it as
// the time that removal has to wait.
FP PropertyHolder::UseSkill(int surelyNum, const config::ConfigList<int32_t>& probabilityList,
                            const config::ConfigList<std::string>& skillList, bool isDeadSkill) {
    if (!skillList) return FP::Zero;
    // A dying character's skills can kill others in turn: each call has its own scratch list.
    engine::ScratchList<int> scratch;
    std::vector<int>& chosen = scratch.list;
    // No probability list means that each skill is used. With a list, the draw puts the chosen
    // positions into the scratch list, and those are positions in the skill list.
    if (!probabilityList) {
        for (int i = 0; i < static_cast<int>(skillList->size()); ++i) chosen.push_back(i);
    } else {
        core::Utils::CalculateProbability(*probabilityList, surelyNum, chosen, 1000);
    }
    FP longest = FP::Zero;
    CharacterServices& services = CharacterServices::Get();
    for (int i : chosen) {
        // The probability list may be longer than the skill list, so a drawn position without a
        // skill is skipped.
        if (i < 0 || i >= static_cast<int>(skillList->size())) continue;
        longest = sim::TDMath::Max(longest, services.UseSkillOnce(*this, (*skillList)[static_cast<std::size_t>(i)], isDeadSkill));
    }
    return longest;
}

// A null row means no born skills. Relocate, ConveyorBelt and TransformReset count on this: they
// replay the entrance with a null row, and the skills do not fire a second time.
void PropertyHolder::FireBornSkills(const PropertyRowPtr& row) {
    if (!row) return;
    (void)UseSkill(row->AutoUseSkillOnBornSurelyNum, row->AutoUseSkillOnBornProbability, row->AutoUseSkillOnBorn, false);
}

FP PropertyHolder::DeadSkills(const config::PropertyConfig::Row& row) {
    FP d = UseSkill(row.AutoUseSkillOnDeadSurelyNum, row.AutoUseSkillOnDeadProbability, row.AutoUseSkillOnDead, true);
    // The extra dead skills are added one after the other to the longest table skill: 1.2 followed
    // by 0.5 and 0.3 gives 2.0. The size is read again on each pass, so an entry appended
    // meanwhile is run too.
    for (std::size_t i = 0; i < useDeadSkillList.size(); ++i) d += useDeadSkillList[i]->UseDeadSkill(*this);
    return d;
}

// Runs in three steps: control, physics item and vulnerability are taken away now, the effect
// plays after EntranceDelay, and FinishEntrance gives everything back 0.3 seconds later. A null
// effects pointer selects the usual show-out effect.
void PropertyHolder::PlayerShowOffEffect(const PropertyRowPtr& row, const std::shared_ptr<std::vector<std::string>>& effects) {
    if (input_) input_->SetCanBaseOperationInput(false);
    canBaseOperationInput = false;
    SetFastPhysicsItemEnabled(false);
    InvincibleState(true);
    engine::Ref<PropertyHolder> self(this);
    SetTimer(
        [self, row, effects] {
            PropertyHolder* h = self.Get();
            if (!h) return;
            CharacterServices& services = CharacterServices::Get();
            // A list that is present replaces the usual effect even if it is empty, in which case
            // nothing is played and the timing stays the same.
            if (effects) {
                for (const std::string& path : *effects) services.PlayEffect(*h, path);
            } else if (!services.IsPKMode() || h->isPlayer()) {
                services.PlayEffect(*h, "Assets.Resources.Prefab.Battle.CommonEffect.ShowOutEffect.ShowOutBlueEffect.prefab",
                                    OutEffectAnimator(services.GetPlayerOutEffect(h->OwnerPlayerId())));
            } else {
                services.PlayEffect(*h, "Assets.Resources.Prefab.Battle.CommonEffect.ShowOutEffect.ShowOutRedEffect.prefab");
            }
            // The sprites wait 0.3 seconds so that the effect is already on screen when the
            // character appears.
            SetTimer(
                [self, row] {
                    if (PropertyHolder* h2 = self.Get()) h2->FinishEntrance(row, true);
                },
                FP(3) / FP(10));
        },
        EntranceDelay());
}

// The same three steps for holders that are not players, with the AI held back in place of the
// input. The default colour follows the camp.
void PropertyHolder::ShowShowOutEffect(const PropertyRowPtr& row, const std::shared_ptr<std::vector<std::string>>& effects) {
    if (ai_) ai_->SetAIEnabled(false);
    SetFastPhysicsItemEnabled(false);
    InvincibleState(true);
    engine::Ref<PropertyHolder> self(this);
    SetTimer(
        [self, row, effects] {
            PropertyHolder* h = self.Get();
            // A holder killed during the wait drops out of its entrance, so a corpse neither gets
            // its AI back nor fires born skills. The inner callback checks this again, since death
            // may also come within the 0.3 seconds.
            if (!h || h->_isDead) return;
            CharacterServices& services = CharacterServices::Get();
            if (effects) {
                for (const std::string& path : *effects) services.PlayEffect(*h, path);
            } else if (services.GetCampName(*h) == "Camp_1") {
                // The paths are made once: a monster's entrance names them without the heap.
                static const std::string blue = "Assets.Resources.Prefab.Battle.CommonEffect.ShowOutEffect.ShowOutBlueEffect.prefab";
                // A camp shown in blue uses the local player's chosen effect. Without a local
                // owner the id is 0.
                const int localId = h->localOwner ? static_cast<int>(h->localOwner->Id()) : 0;
                services.PlayEffect(*h, blue, OutEffectAnimator(services.GetPlayerOutEffect(localId)));
            } else {
                static const std::string red = "Assets.Resources.Prefab.Battle.CommonEffect.ShowOutEffect.ShowOutRedEffect.prefab";
                services.PlayEffect(*h, red);
            }
            SetTimer(
                [self, row] {
                    PropertyHolder* h2 = self.Get();
                    if (h2 && !h2->_isDead) h2->FinishEntrance(row, false);
                },
                FP(3) / FP(10));
        },
        EntranceDelay());
}

// Gives back what the two entrance methods took away. The born skills come last, when the holder
// is visible, vulnerable and present in physics again.
void PropertyHolder::FinishEntrance(const PropertyRowPtr& row, bool isPlayerEntrance) {
    CharacterServices& services = CharacterServices::Get();
    if (isPlayerEntrance) {
        if (input_) input_->SetCanBaseOperationInput(true);
        canBaseOperationInput = true;
        services.ShowSprites(*this, true);
        isFinishShowOffEffect = true;
        SetFastPhysicsItemEnabled(true);
        InvincibleState(false);
    } else {
        if (ai_) ai_->SetAIEnabled(true);
        SetFastPhysicsItemEnabled(true);
        InvincibleState(false);
        services.ShowSprites(*this, true);
        isFinishShowOffEffect = true;
    }
    FireBornSkills(row);
}

// The answer is cached in _dontShowShowOutEffect: 0 is undecided, 1 plays the entrance, 2 skips
// it. Once decided it no longer follows a change of camp; ResetObj sets it back to 0.
bool PropertyHolder::GetDontShowShowOutEffect(bool isRendererNeed) {
    CharacterServices& services = CharacterServices::Get();
    const std::string camp = services.GetCampName(*this);
    const bool shownCamp = camp == "Camp_1" || camp == "Camp_2" || services.IsPKMode();
    // This variant reads a decision that was already made but does not store one, so asking early
    // does not fix the answer.
    if (isRendererNeed) {
        if (_dontShowShowOutEffect != 0) return _dontShowShowOutEffect == 2;
        if (dontShowShowOutEffectMark) return true;
        return !shownCamp;
    }
    if (_dontShowShowOutEffect != 0) return _dontShowShowOutEffect == 2;
    // Outside the shown camps the 1 is overwritten below: without the mark, "Camp_3" outside PK
    // mode stores 2 and returns true, while "Camp_1" keeps 1 and returns false.
    _dontShowShowOutEffect = dontShowShowOutEffectMark ? 2 : 1;
    if (shownCamp) return _dontShowShowOutEffect == 2;
    _dontShowShowOutEffect = 2;
    return true;
}

// A plain switch, not a count: a single leave ends invincibility however many enters came before.
// A body that is kinematic by default is left alone, or leaving would make it dynamic.
void PropertyHolder::InvincibleState(bool isEnter) {
    if (health_) health_->SetInvincible(isEnter);
    if (!isKinematicDefault) {
        if (sim::TDRigidBody2D* body = tdRigidBody2D()) body->_isKinematic = isEnter;
    }
    isInvincible = isEnter;
}

void PropertyHolder::StopDoingThings() {
    if (physics_) physics_->RemoveAllSpeed();
    if (skills_) skills_->StopAllSkill();
    if (equipment_) equipment_->StopAllWeaponSkill();
}

// Ends the one-shot skills still running for this character. It does not set _isDead; the callers
// do that, and a death that merely costs a shape comes through here as well.
void PropertyHolder::Dead() {
    for (std::size_t i = 0; i < useSkillList.size(); ++i) {
        IOneShotSkill* skill = useSkillList[i];
        if (!skill) continue;
        skill->Stop(index);
        skill->Destroy();
        // The timer at position i belongs to the skill at position i. It is cancelled because the
        // skill has just been destroyed here. The timer list may be shorter than the skill list.
        if (i < useSkillDestroyTimerIndexList.size()) RemoveTimer(useSkillDestroyTimerIndexList[i]);
    }
    useSkillList.clear();
    useSkillDestroyTimerIndexList.clear();
}

// Slots 0 and 1 supply their shape's row. Slot 2 does so just on request:
// DestroyPropertyImmediately asks for it, while DestroyProperty takes the base row's dead skills,
// loot and sounds in that case.
PropertyRowPtr PropertyHolder::RowInForce(bool includeSlot2) const {
    const int slot = curTransformIndex();
    if (slot == 0 || slot == 1 || (includeSlot2 && slot == 2)) {
        return transformRowDataArray[static_cast<std::size_t>(slot)]->propertyRow;
    }
    return propertyConfigRow;
}

void PropertyHolder::SetColliderBodyEnabled(bool enabled) {
    sim::TDCollider2D* collider = tdCollider2D();
    // BodyIfCreated keeps this from creating a body merely to switch it off.
    if (sim::Body* body = collider ? collider->BodyIfCreated() : nullptr) body->SetEnabled(enabled);
}

// A death with slot 0 or 1 in force costs the shape and not the character, unless
// isTransformOnDead is set. In other cases the holder dies: a player stays in place with a marker,
// another holder is removed by timer.
void PropertyHolder::DestroyProperty(bool useDeadSkill, bool drop) {
    if (isDead()) return;
    const PropertyRowPtr row = RowInForce(false);
    Dead();
    FP d = FP::Zero;
    // The dead skills run first because their duration d sets the delays further down.
    if (useDeadSkill && row) d = DeadSkills(*row);
    const int slot = curTransformIndex();
    engine::Ref<PropertyHolder> self(this);
    if ((slot == 0 || slot == 1) && !isTransformOnDead) {
        // Slot 1 is emptied at once and the death is run again for whatever shape is then in
        // force. The slot has to be reset before the nested call, or that call would come back to
        // this branch.
        if (slot == 1) {
            Reborn(false, true);
            ResetTransform(1);
            DestroyProperty(useDeadSkill, true);
            return;
        }
        // Slot 0 lies dead for at least 2 seconds, or longer if the dead skills need it: d of 0.5
        // waits 2, d of 3.5 waits 3.5. There is no return here, so the sounds, notices and _isDead
        // below still apply, and Reborn then finds a dead holder to bring back.
        SetTimer(
            [self] {
                PropertyHolder* h = self.Get();
                if (!h) return;
                h->Reborn(false, true);
                h->ResetTransform(0);
                SetTimer(
                    [self] {
                        PropertyHolder* h2 = self.Get();
                        // If the health is still zero 0.3 seconds after the shape was dropped, the
                        // character dies for good. The dead skills have had their turn, so false
                        // is passed.
                        if (h2 && h2->health_ && h2->health_->IsHealthZero()) h2->DestroyProperty(false, true);
                    },
                    FP(3) / FP(10));
            },
            sim::TDMath::Max(FP(2), d));
    }
    CharacterServices& services = CharacterServices::Get();
    if (isPlayer() && services.SceneName().find("DreamDramaMap") != std::string::npos) {
        // The countdown shown is 5, to match the 5 second timer below. The death itself goes on as
        // usual, and Reborn clears it up.
        core::EventDispatcher::Instance().Dispatcher(GameEvent::OnNewReviveTimeCountDown, 5, this);
        SetTimer(
            [self] {
                if (PropertyHolder* h = self.Get()) h->Reborn(true, true);
            },
            FP(5));
    }
    if (row) {
        if (!row->DeadSound.empty()) services.PlaySound(*this, row->DeadSound);
        if (row->DestroyEffect) {
            for (const std::string& path : *row->DestroyEffect) services.PlayEffect(*this, path);
        }
    }
    // Death ends the life time too; the expiry timer must not fire on a holder that is already
    // dead.
    RemoveTimer(autoDestroyTimerIndex);
    // The processes hear of the death while _isDead is still false. DestroyPropertyImmediately
    // does it the other way round.
    for (IPropertyHolderProcess* p : processList_) p->OnCharacterDead();
    _isDead = true;
    // The body keeps its collisions for one second after death. The index is kept so that Reborn
    // can cancel the switch-off.
    disableTDColliderTimerIndex = SetTimer(
        [self] {
            if (PropertyHolder* h = self.Get()) {
                h->disableTDColliderTimerIndex = -1;
                h->SetColliderBodyEnabled(false);
            }
        },
        FP(1));
    // The end for a lost shape or a holder with isTransformOnDead: no loot, no marker, no removal
    // timers and no death events, because the character itself goes on.
    if (slot == 0 || slot == 1 || isTransformOnDead) return;
    if (IsStaticHolder()) services.UpdatePathFinderGraph(*this, true);
    if (drop && row) services.FallAction(*this, *row, health_ ? health_->LastHurtHolderIndex() : 0);
    // No removal timer is set for a player: the object stays, so that Reborn can bring it back.
    if (isPlayer()) {
        MakeDeadLayer();
        services.PlayerDead(*this);
        Dispatch(core::EventName::DailyTaskEvent::OnPlayerDead, this);
    } else {
        // The onDestroy callback waits for the dead skills. From the moment it has run,
        // isOnDestroyCalled makes Reborn refuse.
        onDestroyTimerIndex = SetTimer(
            [self] {
                if (PropertyHolder* h = self.Get()) {
                    h->onDestroyTimerIndex = -1;
                    h->isOnDestroyCalled = true;
                    if (h->onDestroy) h->onDestroy();
                }
            },
            sim::TDMath::Max(FP::Zero, d));
        Dispatch(GameEvent::OnClearMonsterPt, this);
        // Puppets go as soon as their dead skills end, others after 3 seconds at the earliest.
        // With d at 1.2, onDestroy fires at 1.2 and removal follows at 3, or also at 1.2 for a
        // puppet, after onDestroy because its timer was created first.
        const FP removal = layer == Layer::Puppet ? sim::TDMath::Max(FP::Zero, d) : sim::TDMath::Max(FP(3), d);
        destroyTimerIndex = SetTimer(
            [self] {
                if (PropertyHolder* h = self.Get()) {
                    h->destroyTimerIndex = -1;
                    h->Destroy();
                    h->_isarmourholdr = false;
                }
            },
            removal);
    }
    DispatchIndexed(GameEvent::OnCharacterDead, index);
    Dispatch(GameEvent::OnMonsterCharacterDead, this);
    if (isLocalPlayerHolder) core::EventDispatcher::Instance().Dispatcher(GameEvent::OnLocalCharacterDead);
}

// isRevive refills the health and is for true revivals; the shape changes pass false.
// isAddLivePlayer allows the visible part, meaning effect, player notice and reborn events.
void PropertyHolder::Reborn(bool isRevive, bool isAddLivePlayer) {
    // Once onDestroy has fired, others have been told that the holder is gone, so a late revival
    // is logged and refused.
    if (isOnDestroyCalled) {
        engine::Logger::Error(GetGameObject().Name() + " " + propertyConfigId + "超出死亡时间复活");
        return;
    }
    if (!isDead()) return;
    // Both removal timers are stopped before anything else is restored, or the revived character
    // would still be removed.
    RemoveTimer(destroyTimerIndex);
    RemoveTimer(onDestroyTimerIndex);
    ReturnDeadLayer();
    const int slot = curTransformIndex();
    // With slot 0 or 1 in force the revival stays quiet: the ResetTransform that follows plays an
    // entrance of its own.
    const bool visible = (slot == -1 || slot == 2) && isAddLivePlayer;
    CharacterServices& services = CharacterServices::Get();
    if (visible) {
        // The local player gets the green effect in every mode. Others get red in PK mode or
        // outside "Camp_1", and green otherwise.
        const bool red = services.GetCampName(*this) != "Camp_1" || services.IsPKMode();
        services.PlayEffect(*this, red && !isLocalPlayerHolder
                                       ? "Assets.Resources.Prefab.Battle.CommonEffect.ShowOutEffect.ShowOutRedEffect.prefab"
                                       : "Assets.Resources.Prefab.Battle.CommonEffect.ShowOutEffect.ShowOutGreenEffect.prefab");
        if (input_) {
            input_->SetCanBaseOperationInput(false);
            engine::Ref<PropertyHolder> self(this);
            SetTimer(
                [self] {
                    if (PropertyHolder* h = self.Get(); h && h->input_) h->input_->SetCanBaseOperationInput(true);
                },
                FP(3) / FP(10));
        }
    }
    _isDead = false;
    // The processes are told after _isDead is cleared, so they find a living holder.
    for (IPropertyHolderProcess* p : processList_) p->OnCharacterReborn();
    if (isRevive) {
        if (health_) health_->RestoreFullHealth();
        if (isPlayer()) Dispatch(GameEvent::OnPlayerStateChange, this);
    }
    // A revival half a second after death would otherwise lose its collisions half a second later,
    // when the timer from DestroyProperty fires. If that timer has already fired, the next line
    // turns the body back on.
    RemoveTimer(disableTDColliderTimerIndex);
    SetColliderBodyEnabled(true);
    if (visible) {
        if (isPlayer()) services.PlayerReborn(*this);
        DispatchIndexed(GameEvent::OnCharcterReborn, index);
        if (isLocalPlayerHolder) core::EventDispatcher::Instance().Dispatcher(GameEvent::OnLocalCharcterReborn);
    }
    if (physics_) physics_->ClearLongTimeNoMove();
}

// Removal without the waiting time of DestroyProperty. With isGameDead false the holder is just
// taken away: no dead skills, loot, sounds or marker, and a shape in force does not save it.
void PropertyHolder::DestroyPropertyImmediately(bool isGameDead, bool isUseDeadSkill) {
    if (isDead()) return;
    FP delay = FP::Zero;
    Dead();
    const PropertyRowPtr row = RowInForce(true);
    if (isGameDead && isUseDeadSkill && row) delay = DeadSkills(*row);
    const int slot = curTransformIndex();
    engine::Ref<PropertyHolder> self(this);
    // Slot 2 counts here as well, unlike in DestroyProperty. Slot 1 is dropped at once and the
    // death repeated; slots 0 and 2 wait for the dead skills, at least half a second.
    if (isGameDead && slot != -1) {
        if (isTransformOnDead) return;
        if (slot == 1) {
            Reborn(false, true);
            ResetTransform(1);
            DestroyPropertyImmediately(true, isUseDeadSkill);
            return;
        }
        SetTimer(
            [self, slot] {
                PropertyHolder* h = self.Get();
                if (!h) return;
                h->Reborn(false, true);
                h->ResetTransform(slot);
                SetTimer(
                    [self] {
                        PropertyHolder* h2 = self.Get();
                        // One second after the shape is gone the health decides. The dead skills
                        // were used before, so the final call leaves them out.
                        if (h2 && h2->health_ && h2->health_->IsHealthZero()) h2->DestroyPropertyImmediately(true, false);
                    },
                    FP(1));
            },
            sim::TDMath::Max(FP(1) / FP(2), delay));
        return;
    }
    if (isTransformOnDead) return;
    _isDead = true;
    RemoveTimer(autoDestroyTimerIndex);
    CharacterServices& services = CharacterServices::Get();
    if (isGameDead && isPlayer()) MakeDeadLayer();
    if (isGameDead && row) {
        services.FallAction(*this, *row, health_ ? health_->LastHurtHolderIndex() : 0);
        if (!row->DeadSound.empty()) services.PlaySound(*this, row->DeadSound);
        if (row->DestroyEffect) {
            for (const std::string& path : *row->DestroyEffect) services.PlayEffect(*this, path);
        }
    }
    for (IPropertyHolderProcess* p : processList_) p->OnCharacterDead();
    // The body is switched off right away and the sprites are hidden, with no second of lingering
    // as in DestroyProperty.
    SetColliderBodyEnabled(false);
    if (IsStaticHolder()) services.UpdatePathFinderGraph(*this, true);
    services.ShowSprites(*this, false);
    Dispatch(GameEvent::OnClearMonsterPt, this);
    // Even a zero delay goes through the timer, so the object is not destroyed in the middle of
    // the caller's work. onDestroy runs just before Destroy in the same callback.
    destroyTimerIndex = SetTimer(
        [self] {
            PropertyHolder* h = self.Get();
            if (!h) return;
            h->destroyTimerIndex = -1;
            h->isOnDestroyCalled = true;
            if (h->onDestroy) h->onDestroy();
            h->Destroy();
        },
        delay);
}

void PropertyHolder::Destroy() {
    // Several paths can lead here, so the flag makes the second call do nothing. PoolStart clears
    // it when the object is used again.
    if (isDestroied) return;
    isDestroied = true;
    ReturnDeadLayer();
    // A process may leave processList_ while it handles the notice, so the loop runs over a copy.
    engine::ScratchList<IPropertyHolderProcess*> snapshot;
    snapshot.list.assign(processList_.begin(), processList_.end());
    for (IPropertyHolderProcess* p : snapshot.list) p->OnCharacterDestroy();
    core::EventDispatcher::Instance().Dispatcher(GameEvent::OnCharacterDestroy, index);
    PropertyManager& registry = PropertyManager::Instance();
    registry.Unregister(index, *this);
    if (sim::TDCollider2D* collider = tdCollider2D()) registry.UnregisterCollider(collider);
    // A destroyed one-shot skill may serve another character: the list lets go of it.
    for (IOneShotSkill*& skill : useSkillList) {
        if (!skill) continue;
        // The entry is emptied before Destroy is called, so code that walks the list from inside
        // that call no longer meets this skill.
        IOneShotSkill* gone = std::exchange(skill, nullptr);
        gone->Destroy();
    }
    followObjSet.clear();
    // Last of all, since the steps above still need the components and the index.
    if (sim::TandemManager* manager = sim::TandemManager::Instance()) manager->SyncedDestroy(GetGameObject());
}

void PropertyHolder::SetFastPhysicsItemEnabled(bool value) {
    // The wish is remembered even when the object has no physics item. The item's own switch has
    // the opposite sense.
    fastPhysicsItemEnabled = value;
    if (auto* item = GetComponent<sim::FastPhysicsItem>()) item->SetIsDisable(!value);
}

void PropertyHolder::SetDisappear(bool value) {
    // A repeated call with the same value ends here, so the event goes out on real changes alone.
    if (isDisappear == value) return;
    isDisappear = value;
    SetColliderBodyEnabled(!value);
    SetFastPhysicsItemEnabled(!value);
    if (value) {
        if (input_) input_->SetCanBaseOperationInput(false);
        canBaseOperationInput = false;
    } else {
        if (input_) input_->SetCanBaseOperationInput(true);
        canBaseOperationInput = true;
    }
    CharacterServices::Get().ShowSprites(*this, !value);
    core::EventDispatcher::Instance().Dispatcher(IndexedName(GameEvent::OnCharacterDisappear, index), value);
}

// The lock on walkable places comes back after one second of simulation time (a SyncTimer),
// so that every peer rectifies the position again at the same tick.
void PropertyHolder::Relocate(const sim::TDVector2& position) {
    sim::TDTransform2D* t = tdTransform2D();
    if (!t) return;
    sim::TDVector2 legal;
    // The legal spot serves as a yes or no in this method: the player is put exactly at the
    // position asked for. ConveyorBelt uses the spot itself.
    if (!CharacterServices::Get().CalculateLegalPosition(position, itemSize, legal)) return;
    // The lock is lifted before the move, because the requested point need not be a walkable one.
    t->SetMapLogicPositionPower(sim::MapLogicPositionPower::None);
    StopDoingThings();
    t->SetPosition(position);
    (void)UpdateArea();
    // A second relocation replaces the pending timer, so the lock returns one second after the
    // latest move: moves at 0 and 0.6 restore it at 1.6, not at 1.0.
    RemoveTimer(relocationTimerIndex);
    engine::Ref<PropertyHolder> self(this);
    relocationTimerIndex = SetTimer(
        [self] {
            PropertyHolder* h = self.Get();
            if (!h) return;
            h->relocationTimerIndex = -1;
            if (sim::TDTransform2D* tt = h->tdTransform2D()) {
                tt->SetMapLogicPositionPower(sim::MapLogicPositionPower::IsOnlyAtMovingAblePlace);
            }
        },
        FP(1));
    // The sprites stay hidden until the entrance shows them. The null row keeps the born skills
    // from firing again.
    CharacterServices::Get().ShowSprites(*this, false);
    PlayerShowOffEffect(nullptr, nullptr);
    // What belongs to the player comes along, in index order, each to a free spot near it.
    std::vector<PropertyHolder*> followers;
    // The followers are collected first and moved afterwards, so nothing that happens during a
    // move can disturb the walk through the registry.
    for (const auto& [i, ref] : PropertyManager::Instance().propertyDic()) {
        PropertyHolder* h = ref.Get();
        // Taken along is what is alive, able to move and belongs to this player's index. Static
        // holders and those without a rigid body stay behind.
        if (h && h != this && h->belongPlayerHolderIndex == index && !h->isPlayer() && !h->isDead() &&
            h->physics_ && h->tdRigidBody2D() && !h->IsStaticHolder()) {
            followers.push_back(h);
        }
    }
    // Read back from the transform after the move, so the followers gather where the player really
    // stands.
    const sim::TDVector2 around = t->position();
    for (PropertyHolder* h : followers) {
        sim::TDVector2 spot;
        // Life is checked again because the list was made before the earlier followers were moved.
        // A follower for which no free spot of 1 by 1 is found stays where it is.
        if (h->isDead() || !CharacterServices::Get().CalculateLegalPosition(around, sim::TDVector2(FP(1), FP(1)), spot)) {
            continue;
        }
        h->StopDoingThings();
        if (sim::TDTransform2D* ft = h->tdTransform2D()) ft->SetPosition(spot);
        (void)h->UpdateArea();
        CharacterServices::Get().ShowSprites(*h, false);
        if (h->isPlayer()) h->PlayerShowOffEffect(nullptr, nullptr);
        else h->ShowShowOutEffect(nullptr, nullptr);
    }
}

// A lighter move than Relocate: it goes to the legal spot, brings no followers and sets no timer,
// so the walkable lock is off when it returns. Nothing happens when there is no legal spot.
void PropertyHolder::ConveyorBelt(const sim::TDVector2& point) {
    sim::TDTransform2D* t = tdTransform2D();
    if (!t) return;
    sim::TDVector2 legal;
    if (!CharacterServices::Get().CalculateLegalPosition(point, itemSize, legal)) return;
    StopDoingThings();
    t->SetPosition(legal);
    t->SetMapLogicPositionPower(sim::MapLogicPositionPower::None);
    if (isPlayer()) PlayerShowOffEffect(nullptr, nullptr);
}

// ---- shape changes (the holder's own part) ------------------------------------------------------

// The other parts that follow a shape change: on the object and its children, leaving out
// armours worn by the character. Found each time: children come and go with followers.
void PropertyHolder::TransformComponents(std::vector<ITransform*>& out) const {
    GetGameObject().VisitHierarchy([this, &out](engine::GameObject& go) {
        const PropertyHolder* worn = go.GetComponent<PropertyHolder>();
        // The comparison with this matters: an armour that changes its own shape must still reach
        // its own components.
        if (worn && worn != this && worn->_isarmourholdr) return;
        go.AppendComponents(out);
    });
}

// A slot outside the array is refused before anything changes. After that the parts on the object
// go first, then the stats, the entrance and the event, and the followers in the hierarchy come
// last.
void PropertyHolder::Transform(const TransformRowData& data, bool isShouldSave) {
    if (data.type < 0 || data.type >= static_cast<int>(transformRowDataArray.size())) {
        engine::Logger::Error(GetGameObject().Name() + ": shape slot " + std::to_string(data.type) + " does not exist");
        return;
    }
    // The parts see the slots of earlier shape changes: this one is stored after them.
    engine::ScratchList<ITransformPart*> parts;
    GetGameObject().AppendComponents(parts.list);
    for (ITransformPart* part : parts.list) part->Transform(data, isShouldSave);
    if (!propertyRowCacheArray) propertyRowCacheArray.emplace();
    // The row before the change is saved under the slot, and TransformReset returns to it. This
    // has to precede CalculateProperty, which works out the new shape's values.
    if (isShouldSave) (*propertyRowCacheArray)[static_cast<std::size_t>(data.type)] = curCalculatePropertyRow;
    transformRowDataArray[static_cast<std::size_t>(data.type)] = data;
    CalculateProperty(data.propertyRow);
    CharacterServices::Get().ShowSprites(*this, false);
    // The shape's row is passed along, so its born skills fire at the end of this entrance.
    // Without a transformEffect list the usual effect is played.
    if (isPlayer()) PlayerShowOffEffect(data.propertyRow, data.transformEffect);
    else ShowShowOutEffect(data.propertyRow, data.transformEffect);
    RefreshLayerMask();
    if (isPlayer()) {
        // Listeners get a pointer into the slot itself. It holds until ResetTransform empties that
        // slot, so it must not be kept.
        const TransformRowData* slotData = &*transformRowDataArray[static_cast<std::size_t>(data.type)];
        core::EventDispatcher::Instance().Dispatcher(GameEvent::OnPlayerTransform, this, slotData, isShouldSave);
    }
    engine::ScratchList<ITransform*> followers;
    TransformComponents(followers.list);
    for (ITransform* t : followers.list) t->Transform(data, isShouldSave);
}

void PropertyHolder::TransformReset(int type) {
    engine::ScratchList<ITransformPart*> parts;
    GetGameObject().AppendComponents(parts.list);
    for (ITransformPart* part : parts.list) part->TransformReset(type);
    // A shape taken on without isShouldSave may have no saved row under its slot, and then the
    // stats stay as they are.
    if (propertyRowCacheArray && (*propertyRowCacheArray)[static_cast<std::size_t>(type)]) {
        CalculateProperty((*propertyRowCacheArray)[static_cast<std::size_t>(type)]);
    }
    CharacterServices::Get().ShowSprites(*this, false);
    // The null row plays the entrance without born skills: falling back to an earlier shape is not
    // a new birth.
    if (isPlayer()) PlayerShowOffEffect(nullptr, nullptr);
    else ShowShowOutEffect(nullptr, nullptr);
    if (isPlayer()) core::EventDispatcher::Instance().Dispatcher(GameEvent::OnPlayerTransformReset, this, type);
    engine::ScratchList<ITransform*> followers;
    TransformComponents(followers.list);
    for (ITransform* t : followers.list) t->TransformReset(type);
}

// Copies the stats saved under one slot to another, so that a reset of the target slot finds them;
// from 0 to 1, both hold the same row afterwards. The shape data in transformRowDataArray is not
// moved here.
void PropertyHolder::TransformData(int from, int to) {
    engine::ScratchList<ITransformPart*> parts;
    GetGameObject().AppendComponents(parts.list);
    for (ITransformPart* part : parts.list) part->TransformData(from, to);
    if (!propertyRowCacheArray) propertyRowCacheArray.emplace();
    (*propertyRowCacheArray)[static_cast<std::size_t>(to)] = (*propertyRowCacheArray)[static_cast<std::size_t>(from)];
    if (isPlayer()) core::EventDispatcher::Instance().Dispatcher(GameEvent::OnPlayerTransformData, this, from, to);
    engine::ScratchList<ITransform*> followers;
    TransformComponents(followers.list);
    for (ITransform* t : followers.list) t->TransformData(from, to);
}

// The order counts: the parts still see the slot's shape data during TransformReset, and the slot
// is emptied afterwards. Its timer is cancelled so that it cannot end a later shape in the same
// slot.
void PropertyHolder::ResetTransform(int slot) {
    TransformReset(slot);
    transformRowDataArray[static_cast<std::size_t>(slot)].reset();
    RemoveTimer(transformTimerIndexArray[static_cast<std::size_t>(slot)]);
    RefreshLayerMask();
}

// The marker stands where the player fell until it revives; it hears the holder's clone data.
void PropertyHolder::MakeDeadLayer() {
    engine::GameObject* marker = CharacterServices::Get().SyncInstantiate(
        "Assets.Resources.Prefab.Battle.Character.Player.DeadLayer.prefab", pos());
    if (!marker) return;
    // Kept so that ReturnDeadLayer can give the marker back on revival or removal.
    deadLayerObj = marker;
    for (ICloneObj* clone : marker->GetComponentsInChildren<ICloneObj>(true)) clone->Init(holderCloneData);
}

// Fine to call without a marker. Forgetting the reference keeps the same marker from being
// returned twice, since both Reborn and Destroy come through here.
void PropertyHolder::ReturnDeadLayer() {
    if (engine::GameObject* marker = deadLayerObj.Get()) CharacterServices::Get().SyncReturn(*marker);
    deadLayerObj = nullptr;
}

// ---- armour, physics switches, mini-map ------------------------------------------------------

void PropertyHolder::SetArmourholdrDestroy() {
    // Does nothing for a holder that has no part in an armour pairing, which is why the expiry
    // timer can call it for whatever holder runs out.
    if (!_isarmourholdr && !IsHaveArmour) return;
    PropertyHolder* wearer = ArmourtargetHolder.Get();
    if (!wearer) return;
    // Cleared before the call below, because SetArmourholdStateShowOrHide picks its holder by this
    // flag.
    wearer->IsHaveArmour = false;
    if (!IsHaveArmour) wearer->SetArmourholdStateShowOrHide(true);
    if (BaseStateManager* s = wearer->stateManager()) s->SetIsAccumlate(false);
    // Both directions of the link are cut, so neither holder keeps pointing at the other.
    wearer->ArmourHolder = nullptr;
    ArmourtargetHolder = nullptr;
}

void PropertyHolder::SetArmourholdStateShowOrHide(bool isShow) {
    // A holder with armour on is shown or hidden itself; otherwise the call goes to its
    // ArmourtargetHolder. With neither, nothing happens.
    PropertyHolder* shown = IsHaveArmour ? this : ArmourtargetHolder.Get();
    if (shown) CharacterServices::Get().SetArmourShown(*shown, isShow);
}

// Writes the same body flag as InvincibleState, so the later call wins. Bodies that are kinematic
// by default are not changed.
void PropertyHolder::SetKinematic(bool isEnter) {
    if (isKinematicDefault) return;
    if (sim::TDRigidBody2D* body = tdRigidBody2D()) body->_isKinematic = isEnter;
}

void PropertyHolder::SetTDColliderDisable(bool isDisable) {
    if (!tdCollider2D()) return;
    SetColliderBodyEnabled(!isDisable);
    // The transform is made to update by force for as long as the body is off.
    if (sim::TDTransform2D* t = tdTransform2D()) t->forceUpdate = isDisable;
}

PropertyHolder* PropertyHolder::GetTarget() const {
    PropertyManager& registry = PropertyManager::Instance();
    // A touch that is held down decides first. With the hand up the AI's target counts, and
    // without an AI there is no target.
    if (input_ && input_->IsTouchController() && !input_->IsHandUp()) return registry.GetHolder(input_->TargetIndex());
    if (!ai_) return nullptr;
    // A pet aims at what its owner aims at. The owner's hand is not asked about here, so the last
    // touch target still counts after the finger is lifted; an owner without touch control leaves
    // the pet to its own AI.
    if (_isPet) {
        const PropertyHolder* ownerHolder = targetHolder.Get();
        if (ownerHolder && ownerHolder->input_ && ownerHolder->input_->IsTouchController()) {
            return registry.GetHolder(ownerHolder->input_->TargetIndex());
        }
    }
    return registry.GetHolder(ai_->TreeTargetIndex());
}

// ---- pet additions ----------------------------------------------------------------------------

void PropertyHolder::GetPetAddStats() {
    PropertyHolder* master = _isPet ? targetHolder.Get() : nullptr;
    if (!master) return;
    // Both sides receive cards, so both need equipment. The check comes before the rows are
    // touched, so a failure leaves owner and pet unchanged.
    if (!equipment_ || !master->equipment_) {
        engine::Logger::Error(ToString() + " GetPetAddStats: the pet or its owner has no equipment");
        return;
    }
    CharacterServices& services = CharacterServices::Get();
    const int ownerId = master->OwnerPlayerId();
    ICharacterEquipment& ownerEquipment = *master->equipment_;
    // For either receiver the cards are compared with those of the owner: a card the owner already
    // has is not given to the pet.
    const auto give = [&ownerEquipment](ICharacterEquipment& to, const PropertyRowPtr& row) {
        if (!row || !row->TalentCard) return;
        for (const std::string& id : *row->TalentCard) {
            if (!ownerEquipment.HasTalentCard(id)) to.PickUpPetCard(id);
        }
    };
    if (master->propertyConfigRow) {
        // The row is replaced, not just read, so later deaths and the mini-map use the version
        // with the pet's additions. The flag is false for the owner's row and true for the pet's.
        master->propertyConfigRow = services.GetPet(master->propertyConfigRow, false, ownerId, master->additionRowList);
        master->hasAdditionRowList = true;
    }
    give(ownerEquipment, master->propertyConfigRow);
    if (propertyConfigRow) {
        propertyConfigRow = services.GetPet(propertyConfigRow, true, ownerId, additionRowList);
        hasAdditionRowList = true;
    }
    // The pet's card list has to exist before cards are handed over.
    equipment_->EnsureTalentCardList();
    give(*equipment_, propertyConfigRow);
}

void PropertyHolder::GetPetSigiAddStats(const std::vector<int>& gems) {
    PropertyHolder* master = _isPet ? targetHolder.Get() : nullptr;
    if (!master) return;
    const config::PetSigilConfig& table = config::PetSigilConfig::Current();
    for (const int gem : gems) {
        // Zero and negative entries hold no gem. The same gem listed twice gives its cards twice,
        // as nothing here compares them with cards already held.
        if (gem <= 0) continue;
        const auto row = table.Get(gem);
        AddSigiStats(*master, row->PlayerCard.get());
        AddSigiStats(*this, row->PetCard.get());
    }
}

void PropertyHolder::AddSigiStats(PropertyHolder& holder, const std::vector<std::string>* cardIds) {
    // No cards is a normal case and ends quietly before the equipment check, so the error is
    // logged just when there was a list to give.
    if (!cardIds) return;
    if (!holder.equipment_) {
        engine::Logger::Error(holder.ToString() + " AddSigiStats: no equipment to take the cards");
        return;
    }
    for (const std::string& id : *cardIds) holder.equipment_->PickUpPetCard(id);
}

std::string PropertyHolder::GetMiniMapSprite() const {
    // A player's icon follows the seat, so seat 2 gives "CommonUI/gps_2"; without an owner the
    // index stands in.
    if (isPlayer()) return "CommonUI/gps_" + std::to_string(owner ? owner->TrueIndex() : index);
    return propertyConfigRow ? propertyConfigRow->MiniMapItemSpritePath : std::string();
}

// ---- pool hooks and clone data ---------------------------------------------------------------

void PropertyHolder::PoolStart() {
    // ResetObj does not touch these two flags, so an object in the pool still counts as dead and
    // destroyed until it is taken out again.
    _isDead = false;
    isDestroied = false;
}

// Puts the object back to a state in which Init and OnSyncedStart can fill it anew. A field that
// one character changes and the next must not inherit belongs here. The timer indexes are just set
// to -1; no timer is cancelled.
void PropertyHolder::ResetObj() {
    index = 0;
    belongPlayerHolderIndex = 0;
    addSpeed = FP::Zero;
    addDamage = 0;
    addDodgeProbaility = 0;
    addAttackSpeed = FP::Zero;
    addGoldFallProbability = 0;
    addTreasureFallProbability = 0;
    addCriticalChange = 0;
    addReduceDamagePercent = FP::Zero;
    isInvincible = false;
    isDisappear = false;
    onDestroy = nullptr;
    onMoneyChange = nullptr;
    disableTDColliderTimerIndex = -1;
    avoidDamageDic.clear();
    autoDestroyTimerIndex = -1;
    addDamageByDamageTypeDic.clear();
    addCriticalDamageByDamageType.clear();
    addCriticalDamageMulByDamageType.clear();
    additionRowList.clear();
    hasAdditionRowList = false;
    addShieldRecoverTime = FP::Zero;
    addCriticalDamge = 0;
    addCriticalDamageMul = 0;
    addBulletSpeed = FP::Zero;
    _dontShowShowOutEffect = 0;
    addBulletScaleMul = FP::Zero;
    addScaleMul = FP::Zero;
    // Multipliers rest at 1 and additions at 0. RefreshScale comes after them, so the size left by
    // the previous character is replaced by the neutral one.
    bulletScaleMul = FP(1);
    scaleMul = FP(1);
    RefreshScale();
    isTransformOnDead = false;
    isLocalPlayerHolder = false;
    curBuffTypeDic.clear();
    addDamageByBuffTypeDic.clear();
    addCriticalChanceByDamageType.clear();
    addCriticalChanceByBuffType.clear();
    addCriticalDamageByBuffType.clear();
    addCriticalDamageMulByBuffType.clear();
    customIndex = 0;
    skinRow_ = nullptr;
    cloneScaleMul = FP::Zero;
    isSerialized = false;
    cloneBulletScaleMul = FP::Zero;
    addSummonTimeList.clear();
    serializeTransformSkillRow.clear();
    addLiveTime = FP::Zero;
    avoidBuffTypeDic.clear();
    addDamgeMul = 0;
    addDamageMulDamageTypeDic.clear();
    addDamageMulBuffTypeDic.clear();
    // OnSyncedStart makes this again for holders with hasPickUp_; for the others it stays empty.
    moneyData.reset();
    useDeadSkillList.clear();
    destroyTimerIndex = -1;
    onDestroyTimerIndex = -1;
    isOnDestroyCalled = false;
    addDamageByFollowHolderMin = -1;
    addDamageByFollowHolderMax = -1;
    bloodMaxAddDamgeMul = 0;
    shieldMaxAddDamageMul = 0;
    if (materialDic) materialDic->clear();
    addProbabilityForFallDirectlyDic.clear();
    addNumForFallDirectlyDic.clear();
    addPickUpCardMaxNum = 0;
    satisfiedList.clear();
    cheapReduce0List.clear();
    cheapReduce1List.clear();
    reduceDamagePercentDic.clear();
    isUseFollowHolderIndexSpeed = false;
    useSkillList.clear();
    useSkillDestroyTimerIndexList.clear();
}

// Clone data of another kind, or a creator that is gone by now, leaves the holder as it is.
void PropertyHolder::Init(const BaseCloneData& cloneData) {
    const auto* data = dynamic_cast<const PropertyHolderCloneData*>(&cloneData);
    if (!data) return;
    PropertyHolder* creator = data->holder.Get();
    if (!creator) return;
    // A holder with isSerialized set keeps its own scales. Otherwise the creator's multiplier is
    // turned into an addition: 1.5 gives 0.5, which OnSyncedStart then applies through
    // RefreshScale. The clone fields remember the inherited share.
    if (!isSerialized) {
        addScaleMul = creator->scaleMul - FP(1);
        addBulletScaleMul = creator->bulletScaleMul - FP(1);
        cloneScaleMul = addScaleMul;
        cloneBulletScaleMul = addBulletScaleMul;
    }
    for (std::size_t i = 0; i < creator->addSummonTimeList.size(); ++i) creator->addSummonTimeList[i]->AddSummonTime(*this);
}

}  // namespace battle
