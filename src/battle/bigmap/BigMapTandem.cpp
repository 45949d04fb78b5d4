/*
 * Ties the walk to the lockstep: its clock, its players and the messages that steer it. A HUD
 * action or the walk itself puts a message into the local input, OnSyncedInput sends it with its
 * tick, and OnPreSyncedUpdate reads the owner's message back and hands it to the walk. A button
 * press therefore does not move the party directly; it takes the same route as a message from
 * another player.
 */
#include "battle/bigmap/BigMapTandem.h"

#include <algorithm>

#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::bigmap {

void BigMapLocalInput::Set(const std::string& message, int tick) {
    std::lock_guard lock(mutex_);
    message_ = message;
    // The floor of 1 keeps a message set at tick 0 apart from the initial state, where tick_ is 0
    // and nothing has been set.
    tick_ = std::max(1, tick);
}

std::pair<std::string, int> BigMapLocalInput::Get() const {
    std::lock_guard lock(mutex_);
    return {message_, tick_};
}

// The multiplication is done in fixed point before the cut to an integer, so parts of a second
// survive: 1.5 s gives 1500, not 1000.
int64_t SimulationMs() { return (sim::TandemManager::Time() * sim::FP(1000)).AsInt(); }

void RaiseHudEvents(BigMapWalkServices& s, BigMapLocalInput& local) {
    auto& bus = core::EventDispatcher::Instance();
    auto tap = [&local](const std::string& message) {
        // The tick is read when the action runs, not when the button is built. `local` is held by
        // reference and must outlive the actions given to the HUD.
        return std::function<void()>([&local, message] { local.Set(message, sim::TandemManager::Ticks()); });
    };
    if (!s.onHidePathBtn) s.onHidePathBtn = [&bus] { bus.Dispatcher(core::EventName::BigMapEvent::OnHidePathBtn); };
    if (!s.onShowPathBtn) {
        s.onShowPathBtn = [&bus, tap](const std::vector<PathChoice>& choices) {
            std::vector<std::string> objects;
            std::vector<std::function<void()>> actions;
            std::vector<int> directions;
            for (const auto& c : choices) {
                objects.push_back(c.objectName);
                actions.push_back(tap(c.message));
                directions.push_back(c.direction);
            }
            bus.Dispatcher(core::EventName::BigMapEvent::OnShowPathBtn, objects, actions, directions);
        };
    }
    if (!s.onShowLevelInfo) {
        s.onShowLevelInfo = [&bus, tap](const std::string& scene, const std::string& message, const Cell& cell) {
            bus.Dispatcher(core::EventName::BigMapEvent::OnShowLevelInfo, scene, tap(message), cell);
        };
    }
    if (!s.onPlayerSelect) s.onPlayerSelect = [&bus](int index) { bus.Dispatcher(core::EventName::BigMapEvent::OnPlayerSelect, index); };
}

void BigMapProcessBehaviour::OnSyncedStart() {
    if (!watcher.onArbitrationPlayerChange) {
        watcher.onArbitrationPlayerChange = [] { core::EventDispatcher::Instance().Dispatcher(core::EventName::BigMapEvent::OnArbitrationPlayerChange); };
    }
    watcher.OnJoin(sim::TandemManager::isArbitrationPlayer);
}

void BigMapProcessBehaviour::OnSyncedUpdate() { watcher.Tick(sim::TandemManager::isArbitrationPlayer); }

void BigMapTandemWalk::OnSyncedStart() {
    // The services are completed on a copy, so the public member keeps just what the scene set.
    BigMapWalkServices s = services;
    RaiseHudEvents(s, local);
    s.setLocalOtherMessage = [this](const std::string& m) { local.Set(m, sim::TandemManager::Ticks()); };
    s.smallestAndActiveId = [] { return sim::TandemManager::smallestAndActiveId; };
    s.isArbitrationPlayer = [] { return sim::TandemManager::isArbitrationPlayer; };
    s.lockstepPlayers = [] {
        std::vector<int> out;
        if (const auto* players = sim::TandemManager::Players()) {
            for (const auto& p : *players) {
                // Empty player slots are skipped, so the size of this list is the number of
                // players present.
                if (p) out.push_back(p->TrueIndex());
            }
        }
        return out;
    };
    walk_ = std::make_unique<BigMapWalk>(*map, std::move(s), *rng);
    walk_->Begin(start, SimulationMs());
}

void BigMapTandemWalk::OnPreSyncedUpdate() {
    if (walk_) walk_->Tick(SimulationMs());
}

void BigMapCharacterBehaviour::OnSyncedInput() {
    if (!manager) return;
    const auto [message, tick] = manager->local.Get();
    sim::TandemInput::SetString(BigMapCharacter::OtherMessageKey, message);
    sim::TandemInput::SetInt(BigMapCharacter::OtherMessageTickKey, tick);
}

void BigMapCharacterBehaviour::OnPreSyncedUpdate() {
    if (!manager || !manager->Walk() || !owner) return;
    // The walk is brought up to the current time before the message is read, so an arrival due now
    // has already made its offers. Further calls at the same time are harmless, since timers that
    // ran are gone.
    manager->Walk()->Tick(SimulationMs());
    character.Read(*manager->Walk(), owner->Id(), owner->TrueIndex(), sim::TandemInput::GetInt(BigMapCharacter::OtherMessageTickKey),
                   sim::TandemInput::GetString(BigMapCharacter::OtherMessageKey));
}

}  // namespace battle::bigmap
