/*
 * Forwards equipment events to the event bus, choosing by name which arguments go along, since
 * listeners of different events take different ones. Names it does not know are dropped with one
 * warning each, remembered in unknown_.
 */
#include "app/RunEquipmentEvents.h"

#include "config/tables/WeaponConfig.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/Logger.h"

namespace app {

void RunEquipmentServices::RaiseEvent(const std::string& name, battle::PropertyHolder* holder, const std::string& argument) {
    core::EventDispatcher& bus = core::EventDispatcher::Instance();
    if (name == "DailyTaskEventOnPickUpWeapon") {
        // The weapon counters read the weapon's row (its rarity).
        const std::shared_ptr<const config::WeaponConfig::Row> row = config::WeaponConfig::Current().Find_WeaponName(argument);
        // Sends the row found for the weapon name in place of the name itself.
        bus.Dispatcher(name, holder, row);
    } else if (name == "DailyTaskEventOnPlayerPickUpCard" || name == "DailyTaskEventOnActiveCard" ||
               name == "DailyTaskEventOnActiveCardCombo") {
        bus.Dispatcher(name, holder, argument);
    } else if (name == "GameEventOnPlayerStateChange" || name == "GameEventOnCardPackageEnergyChange") {
        // These events are about the holder, so without one nothing is sent and nothing is logged.
        if (holder != nullptr) bus.Dispatcher(name, holder);
    } else if (name == "GameEventOnCardComboChange") {
        // Sent bare: holder and argument are dropped.
        bus.Dispatcher(name);
    } else if (name != "GameEventOnWeaponChange" && unknown_.insert(name).second) {
        // The weapon change reaches the head-up panels through their own weapon view.
        engine::Logger::Warning("equipment event without a listener form: " + name);
    }
}

}  // namespace app
