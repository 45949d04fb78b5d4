/*
 * Gives the run's card panels one shared, replaceable set of callbacks into the running match, and
 * sends card activations through it. The set is built on first use; Get hands out a reference to
 * it, so a member assigned there serves later callers until Reset assigns the match's set again.
 * The defaults capture nothing and look their sources up at each call, so they keep no pointer
 * between calls.
 */
#include "ui/cards/CardRunServices.h"

#include <algorithm>

#include "battle/characters/InputMessages.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/match/CustomTandemManager.h"
#include "config/CardComboSearch.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/hud/UIPlayerInfo.h"

namespace ui::cards {

namespace {

CardRunServices MatchServices() {
    CardRunServices s;
    // A missing scene, local player or deck each gives an empty list, so a caller can't tell these
    // cases apart. Otherwise the stored positions are copied to int32_t and turned into card ids.
    s.deck = [] {
        auto* scene = match::CustomTandemManager::instance;
        const auto local = sim::TandemManager::LocalPlayer();
        if (scene == nullptr || !local) return std::vector<std::string>{};
        const auto positions = scene->GetNewCardPackage(local->id);
        if (!positions) return std::vector<std::string>{};
        return config::CardIdsAtPositions(std::vector<int32_t>(positions->begin(), positions->end()), "the run's deck");
    };
    s.localEquipment = []() -> battle::equipment::EquipmentManager* {
        const auto local = sim::TandemManager::LocalPlayer();
        battle::PropertyHolder* holder = local ? battle::PropertyManager::Instance().GetHolder(local->id) : nullptr;
        return holder ? holder->GetGameObject().GetComponent<battle::equipment::EquipmentManager>() : nullptr;
    };
    s.statusHolder = []() -> battle::PropertyHolder* {
        auto* info = UIPanelManager::GetPanel<UIPlayerInfo>();
        return info ? info->GetHolder() : nullptr;
    };
    s.wornAchievement = [](int ownerPlayerId) {
        auto* scene = match::CustomTandemManager::instance;
        const auto row = scene ? scene->GetPlayerWearAchievement(ownerPlayerId) : nullptr;
        return row ? row->ID : std::string();
    };
    s.device = [] { return battle::InputServices::Get().Device(); };
    s.sceneName = [] { return engine::World::Current().ActiveScene().Name(); };
    s.pauseSinglePlayer = [](bool stop) {
        if (auto* manager = sim::TandemManager::Instance()) manager->IsStopInSinglePlayerMode(stop);
    };
    s.tick = [] { return sim::TandemManager::Ticks(); };
    return s;
}

// Reset assigns into this same static object, so a reference kept from Get stays valid and sees
// the restored services.
CardRunServices& Slot() {
    static CardRunServices services = MatchServices();
    return services;
}

}  // namespace

CardRunServices& CardRunServices::Get() { return Slot(); }
void CardRunServices::Reset() { Slot() = MatchServices(); }

void SendCardActivation(const std::string& cardId) {
    CardRunServices& s = CardRunServices::Get();
    // An unset device callback and one that returns null end the same way: the error is logged and
    // the activation is dropped, not queued.
    battle::IInputDevice* device = s.device ? s.device() : nullptr;
    if (device == nullptr) {
        engine::Logger::Error("card activation: no local input device");
        return;
    }
    // The stamp is at least 1: tick 0 or an unset tick callback gives 1, while tick 250 stays 250.
    device->SetOtherMessage(std::max(1, s.tick ? s.tick() : 1),
                            battle::GetOtherMessage(battle::OtherMessageKeyValue::EquipmentManagerCardPackage, cardId));
}

}  // namespace ui::cards
