/*
 * Routes the lobby's trigger firings: most of its own types open a popup, while a hero statue
 * starts a swap of the local character. The swap is a chain of delayed callbacks in which each
 * stage schedules the next, and the spawning, holding and pet removal are done by static helpers
 * of LobbyCustomTandemManager. Objects can disappear between stages, so the callbacks carry
 * engine::Ref handles and test them before use. The statue list filled during registration lets a
 * finished swap find the statue of the hero that was just left.
 */
#include "battle/match/modes/LobbyTriggerManager.h"

#include "battle/characters/BattleUtils.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/SerializeData.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "config/tables/PetConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsMath.h"
#include "platform/log/Logger.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"

namespace match {
namespace {

using battle::PropertyHolder;
using battle::level::BaseTrigger;
using sim::FP;

void After(FP delay, std::function<void()> action) { LobbyCustomTandemManager::After(delay, std::move(action)); }

}  // namespace

// The pointer is read on each call, so popups can be installed or removed at run time; whoever
// sets it must keep the object alive while it is set.
LobbyPopups& LobbyTriggerManager::Popups() {
    static LobbyPopups defaults;
    return popups ? *popups : defaults;
}

LobbyPresentation& LobbyTriggerManager::Presentation() {
    static LobbyPresentation defaults;
    return presentation ? *presentation : defaults;
}

// The cast also gives null when the active trigger manager is of another kind.
LobbyTriggerManager* LobbyTriggerManager::Current() { return dynamic_cast<LobbyTriggerManager*>(TriggerManager::Instance()); }

LobbyTriggerManager::LobbyTriggerManager() : BlueLightTime(core::Utils::ToMilliFP(700)), UnfreezeTime(core::Utils::ToMilliFP(700)) {}

std::string LobbyTriggerManager::StatueHero(BaseTrigger& statue) {
    battle::level::SerializeData* data = statue.serializeData();
    return data ? data->FindValue(kHeroKey).value_or("") : std::string();
}

void LobbyTriggerManager::RegisterTrigger(BaseTrigger& trigger) {
    TriggerManager::RegisterTrigger(trigger);
    if (trigger.triggerType != battle::level::TriggerType::ChooseHero) return;
    chooseHeroTriggerList.emplace_back(&trigger);
    // The chosen hero must be known before the statues register. Its statue stays in the list
    // although disabled, because a later swap away from that hero looks it up there to enable it
    // again.
    if (StatueHero(trigger) == LobbyCustomTandemManager::Lobby().ChosenHero()) {
        Presentation().HideStatueHero(trigger);
        trigger.SetTriggerEnable(false);
    }
}

void LobbyTriggerManager::Trigger(BaseTrigger& trigger, PropertyHolder& holder) {
    using battle::level::TriggerType;
    LobbyPopups& p = Popups();
    switch (trigger.triggerType) {
        case TriggerType::EnterRoom: p.GameTypeChoice(); return;
        case TriggerType::ChooseHero: StatueSwap(trigger, holder); return;
        case TriggerType::CharacterNotification: p.NewCharacter(LobbyCustomTandemManager::Lobby().ChosenHero()); return;
        case TriggerType::TowerNotificationTrigger: p.Tower(true); return;
        case TriggerType::DailyTaskNotificationTrigger: p.HuntingActivity(6, 0); return;
        case TriggerType::MailNotification: p.Mail(); return;
        case TriggerType::SummonCardNotification: p.CardSummon(); return;
        case TriggerType::DeepDarkNotificationTrigger: p.DeepDark(true); return;
        default: TriggerManager::Trigger(trigger, holder); return;
    }
}

// Each firing within the gap renews the time, so a stay can last indefinitely. Firings at 10.0 s
// and 10.4 s are one stay; the next at 11.0 s comes 0.6 s later, so the entry is dropped and the
// firing is handled as a new one. A gap of exactly 0.5 s still continues the stay.
bool LobbyTriggerManager::GoesOnLockedStay(BaseTrigger& statue) {
    const FP now = sim::TandemManager::Time();
    for (auto it = lockedStays_.begin(); it != lockedStays_.end(); ++it) {
        if (it->statue.Get() != &statue) continue;
        if (now - it->lastFired <= core::Utils::ToMilliFP(kStayGapMs)) {
            it->lastFired = now;
            return true;
        }
        lockedStays_.erase(it);
        return false;
    }
    return false;
}

// With the default times the blink starts 1.4 s after the firing, the hero is replaced at 1.9 s,
// the new one is released at 2.4 s and the old hero's statue takes triggers again at 3.6 s.
void LobbyTriggerManager::StatueSwap(BaseTrigger& statue, PropertyHolder& holder) {
    // Must come before the lock test: a hero unlocked during the stay would otherwise be swapped
    // in at the next firing.
    if (GoesOnLockedStay(statue)) return;
    const std::string hero = StatueHero(statue);
    if (LobbyCustomTandemManager::IsRoleLocked(hero)) {
        lockedStays_.push_back({engine::Ref<BaseTrigger>(&statue), sim::TandemManager::Time()});
        Popups().NewCharacter(hero);
        return;
    }
    LobbyCustomTandemManager::HoldCharacter(holder, true);
    Presentation().StatueUnfreeze(statue);
    // Keeps later pick-up checks from starting a second swap while this one waits. It stays
    // disabled afterwards, since its hero is then the chosen one.
    statue.SetTriggerEnable(false);
    engine::Ref<PropertyHolder> character(&holder);
    engine::Ref<LobbyTriggerManager> self(this);
    After(BlueLightTime + UnfreezeTime, [self, character, hero] {
        LobbyTriggerManager* m = self.Get();
        if (!m) return;
        Presentation().Blink(m->CloseEyesTime, m->OpenEyesTime, m->EyeDelayOpenTime);
        After(m->CloseEyesTime, [self, character, hero] {
            LobbyTriggerManager* manager = self.Get();
            PropertyHolder* h = character.Get();
            if (!manager || !h) return;
            // Read before the new choice is stored; the search for the statue to reopen compares
            // against it.
            const std::string oldHero = LobbyCustomTandemManager::Lobby().ChosenHero();
            LobbyCustomTandemManager::Lobby().SetChosenHero(hero);
            if (LobbyCustomTandemManager* lobby = LobbyCustomTandemManager::Current()) lobby->isPlayerChangeCharacter = true;
            // The position and the pets are both reached through the old character, so they are
            // dealt with before it is destroyed.
            const sim::TDVector2 at = h->pos();
            LobbyCustomTandemManager::DestroyPetsOf(*h);
            h->DestroyPropertyImmediately(false, false);
            LobbyCustomTandemManager::SpawnLocalHeroHeld(hero, at, manager->EyeDelayOpenTime);
            const FP reopen = manager->EyeDelayOpenTime + manager->OpenEyesTime;
            for (const auto& ref : manager->chooseHeroTriggerList) {
                BaseTrigger* old = ref.Get();
                if (!old || StatueHero(*old) != oldHero) continue;
                Presentation().StatueFreeze(*old, reopen);
                engine::Ref<BaseTrigger> oldRef(old);
                After(reopen + manager->UnfreezeTime, [oldRef] {
                    if (BaseTrigger* t = oldRef.Get()) t->SetTriggerEnable(true);
                });
                // Only the first statue of the old hero is reopened.
                break;
            }
        });
    });
}

// The local player is looked up when the timer fires, not at the call. Unlike a statue swap, this
// leaves the pets alone and spawns the hero without holding it; the skin event goes out after the
// spawn.
void LobbyTriggerManager::RecreatePlayerPropertyHolder() {
    After(FP::Zero, [] {
        PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
        if (!local) return;
        if (LobbyCustomTandemManager* lobby = LobbyCustomTandemManager::Current()) lobby->isPlayerChangeCharacter = true;
        const sim::TDVector2 at = local->pos();
        local->DestroyPropertyImmediately(false, false);
        Presentation().CameraDontForceCenter();
        LobbyCustomTandemManager::SpawnLocalHero(LobbyCustomTandemManager::Lobby().ChosenHero(), at);
        core::EventDispatcher::Instance().Dispatcher("UserDataEventOnUserChangeSkin");
    });
}

void LobbyTriggerManager::RecreatePlayerPetHolder() {
    After(FP::Zero, [] {
        PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
        if (!local) return;
        LobbyCustomTandemManager::DestroyPetsOf(*local);
        // Existing pets are gone by now, so the worn ones are not doubled. Each is summoned by the
        // local character using the skill in its pet row; one without a row is logged and skipped,
        // and the rest still appear.
        for (const auto& pet : LobbyCustomTandemManager::Data().petDataArray) {
            if (!pet || !pet->iswear) continue;
            const auto row = config::PetConfig::Current().TryGet(pet->petid.value_or(""));
            if (!row) {
                engine::Logger::Error("lobby: worn pet '" + pet->petid.value_or("") + "' has no pet row");
                continue;
            }
            battle::BattleUtils::HolderUseSkillOnce(*local, row->SkillConfig, false);
        }
    });
}

}  // namespace match
