/*
 * Takes a scene object from its config row to its removal. The synced start loads the row, which
 * fills HP and shield and may start a life timer; when that timer fires, AutoDestroy leads into
 * OnHPZero, which starts a second timer, and FinishDestroy does the removal. Both timers are kept
 * as indices in fields, where -1 means none, and their callbacks hold this, so ResetObj has to
 * stop them before the object is used again.
 */
#include "battle/characters/WallHealth.h"

#include <utility>

#include "battle/characters/CharacterServices.h"
#include "battle/characters/HolderPlacement.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle {

using sim::FP;

namespace {

int StartTimer(std::function<void()> f, int milliseconds) {
    sim::SyncTimer* timer = sim::TandemManager::Timer();
    if (!timer) {
        engine::Logger::Error("WallHealth: a timer was asked for without a running lockstep");
        return -1;
    }
    return timer->SetTimer([f = std::move(f)](int) { f(); }, core::Utils::ToMilliFP(milliseconds));
}

// Takes the index by reference and leaves it at -1, so stopping the same timer twice does nothing
// the second time.
void StopTimer(int& timerIndex) {
    if (sim::SyncTimer* timer = sim::TandemManager::Timer(); timer && timerIndex != -1) timer->RemoveTimer(timerIndex);
    timerIndex = -1;
}

}  // namespace

void WallHealth::OnSyncedStart() {
    BaseHealth::OnSyncedStart();
    const std::string id = CharacterServices::Get().GetObjectDataValue(GetGameObject(), kRowKey);
    // Without an id the row stays null: SetProperty is not reached, and OnHPZero takes its short
    // way out.
    if (!id.empty()) InitRow(id);
    sim::StateTracker::AddTracking(this);
}

void WallHealth::InitRow(const std::string& rowStr) {
    row = config::StaticSceneObjConfig::Instance()->Get(rowStr);
    SetProperty();
}

void WallHealth::SetProperty() {
    if (!row) return;
    maxHP = row->MaxHp;
    SetCurHP(maxHP);
    maxShield = row->MaxShied;
    SetCurShield(maxShield);
    hurtType = row->HurtType;
    boxRenderController = GetGameObject().GetComponent<IBrokenBoxView>();
    if (row->LiveTime != -1) {
        // InitRow can run again on the same object; an earlier life timer must not break it under
        // the new row.
        StopTimer(autoDestroyTimerIndex);
        autoDestroyTimerIndex = StartTimer([this] { AutoDestroy(autoDestroyTimerIndex); }, row->LiveTime);
    }
}

void WallHealth::Init(const BaseCloneData& cloneData) {
    // A wall raised by a character's skill blocks the path grid under it.
    if (!dynamic_cast<const PropertyHolderCloneData*>(&cloneData)) return;
    if (sim::TDCollider2D* collider = tdCollider2D()) HolderPlacement::UpdatePathFinderGraph(collider, false);
}

int WallHealth::DamageType(DamageParam& param) {
    if (hurtType == 0) return BaseHealth::DamageType(param);
    // The shield is not touched on this path. HP stops at zero: 3 becomes 2, 1 becomes 0, and 0
    // stays 0.
    SetCurHP(curHP() - 1 < 1 ? 0 : curHP() - 1);
    if (boxRenderController) boxRenderController->SetSprite(curHP(), maxHP);
    return 1;
}

void WallHealth::AutoDestroy(int timerIndex) {
    (void)timerIndex;
    // This timer has just fired, so its index is dropped before OnHPZero tries to stop it.
    autoDestroyTimerIndex = -1;
    // With no HP and no shield left the object has broken already, and breaking it again would
    // repeat the callbacks.
    if (curHP() + curShield() == 0) return;
    // OnHPZero does not call these callbacks itself, so they are run here first.
    for (auto& f : onHpZero) f();
    DamageParam none;
    OnHPZero(none);
}

void WallHealth::OnHPZero(DamageParam& param) {
    (void)param;
    if (!row) {
        CharacterServices::Get().SyncReturn(GetGameObject());
        return;
    }
    if (!row->DestroySound.empty()) CharacterServices::Get().PlayEffectSound(row->DestroySound);
    // An object broken early must not have its life time run out during the DestroyLastTime wait.
    StopTimer(autoDestroyTimerIndex);
    destroyTimerIndex_ = StartTimer([this] { FinishDestroy(); }, row->DestroyLastTime);
    // No timer could be started, so the break finishes now instead of leaving the object standing.
    if (destroyTimerIndex_ == -1) FinishDestroy();
}

void WallHealth::FinishDestroy() {
    destroyTimerIndex_ = -1;
    CharacterServices& services = CharacterServices::Get();
    if (sim::TDCollider2D* collider = tdCollider2D()) HolderPlacement::UpdatePathFinderGraph(collider, true);
    sim::TDVector2 position;
    if (sim::TDTransform2D* t = tdTransform2D()) position = t->position();
    if (row->DestroyEffect)
        for (const std::string& effect : *row->DestroyEffect) services.SpawnLocalEffect(effect, position);
    services.WallFall(*row, position, lastHurtHolderIndex);
    if (customDestroy) customDestroy();
    else services.SyncReturn(GetGameObject());
}

void WallHealth::ResetObj() {
    StopTimer(autoDestroyTimerIndex);
    StopTimer(destroyTimerIndex_);
    BaseHealth::ResetObj();
}

void BaseWall::Awake() {
    const std::string id = CharacterServices::Get().GetObjectDataValue(GetGameObject(), WallHealth::kRowKey);
    if (id.empty()) return;
    if (auto table = config::StaticSceneObjConfig::Instance(); table) {
        // The row holds thousandths: 1500 gives a factor of 1.5. TryGet leaves reboundParam as it
        // was for an unknown id, where InitRow would throw.
        if (auto r = table->TryGet(id)) reboundParam = FP(r->ReboundParam) / FP(1000);
    }
}

}  // namespace battle
