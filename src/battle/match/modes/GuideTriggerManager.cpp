/*
 * Wraps the base trigger handling with guide events and analytics, and decides how a guide level
 * ends. ChangeScene runs once per level and waits on the lockstep timer, after which EndLevel
 * picks the exit by the active scene's name. MasterClientChangeToNextScene is the other way out:
 * it stores the local player's state in the static PlayerDataDic for the next scene's manager to
 * read.
 */
#include "battle/match/modes/GuideTriggerManager.h"

#include <memory>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/match/modes/BeginnerGuideCustomTandemManager.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsMath.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "session/LogManager.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"

namespace match {
namespace {

using battle::level::BaseTrigger;
using battle::level::TriggerType;

void Raise(const char* eventName, BaseTrigger& trigger) {
    core::EventDispatcher::Instance().Dispatcher(eventName, &trigger);
}

void Analytics(int event, const char* value) {
    session::LogManager::Instance().LogEventToServer(event, nullptr, {"0", value});
}

}  // namespace

void GuideTriggerManager::RegisterTrigger(BaseTrigger& trigger) {
    // Listeners hear of the trigger before the base class has registered it.
    if (trigger.triggerType == TriggerType::ChangeScene) Raise("BeginnerGuideEventOnChangeSceneTriggerRegister", trigger);
    if (trigger.triggerType == TriggerType::Treasure) Raise("BeginnerGuideEventOnTreasureTriggerRegister", trigger);
    TriggerManager::RegisterTrigger(trigger);
}

void GuideTriggerManager::Trigger(BaseTrigger& trigger, battle::PropertyHolder& holder) {
    switch (trigger.triggerType) {
        case TriggerType::Active: Raise("BeginnerGuideEventOnActiveTriggerTrigger", trigger); break;
        case TriggerType::Shop: Analytics(kGuideProcessEvent, "5"); break;
        case TriggerType::Treasure: Raise("BeginnerGuideEventOnTreasureTriggerOpen", trigger); break;
        default: break;
    }
    // The base handling may destroy the trigger, so it is looked up again through the Ref before
    // GetGuideKeyValue uses it.
    engine::Ref<BaseTrigger> alive(&trigger);
    TriggerManager::Trigger(trigger, holder);
    if (BaseTrigger* still = alive.Get()) GetGuideKeyValue(*still);
}

void GuideTriggerManager::ChangeScene(BaseTrigger* trigger, battle::level::ChangeSceneType) {
    // Later calls stop here; otherwise each would schedule another EndLevel and the prologue could
    // report its success twice.
    if (IsChangeScene()) return;
    SetChangeScene();
    core::EventDispatcher::Instance().Dispatcher("GameEventOnCountDown", false);
    if (sim::SyncTimer* timer = sim::TandemManager::Timer()) {
        timer->SetTimer([this](int) { EndLevel(); }, core::Utils::ToMilliFP(kChangeSceneDelayMs));
    }
    // Without a trigger only the animation is skipped; the level still ends.
    if (trigger) BeginnerGuideCustomTandemManager::Guide().WarpGateDisappear(trigger->GetGameObject());
}

void GuideTriggerManager::EndLevel() {
    BattleSceneServices& s = CustomTandemManager::Services();
    // Only the first stage and the prologue end here; in another scene, kStage2 included, the call
    // does nothing.
    const std::string scene = s.ActiveSceneName();
    if (scene == kStage1) {
        // Dropping the record makes GetPlayerDataDic answer null when a guide scene is next
        // entered.
        BeginnerGuideCustomTandemManager::PlayerDataDic.reset();
        s.LoadScene("Lobby");
    } else if (scene == kPrologue) {
        auto done = std::make_shared<net::C2S_PrologueSuccess>();
        done->uid = s.LocalUserId();
        done->isProloguesuccess = true;
        done->materialId = 2;
        done->num = 0;
        s.Send(done);
        BeginnerGuideCustomTandemManager::PlayerDataDic.reset();
        s.LoadScene("Lobby");
        Analytics(kPrologueEvent, "9");
    }
}

void GuideTriggerManager::MasterClientChangeToNextScene(bool) {
    battle::PlayerDataMap carried;
    // Without a local player an empty map is stored, so the next scene gets a pointer to an empty
    // map and not null.
    if (battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get()) local->Serialize(carried);
    BeginnerGuideCustomTandemManager::PlayerDataDic = std::move(carried);
    CustomTandemManager::Services().LoadScene(kStage2);
}

}  // namespace match
