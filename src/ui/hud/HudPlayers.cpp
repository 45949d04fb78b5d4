/*
 * Answers each question about the players from the matching source function if one is set, and
 * from TandemManager otherwise. The four sources are independent, so setting one leaves the other
 * three answers with the lockstep.
 */
#include "ui/hud/HudPlayers.h"

#include "sim/lockstep/TandemManager.h"

namespace ui {
namespace {

HudPlayer Of(const sim::TDPlayerInfo& p) { return {p.id, p.trueIndex, p.name, p.roomIndex, p.isActive, p.playerType}; }

}  // namespace

std::vector<HudPlayer> HudPlayers::List() {
    if (source) return source();
    std::vector<HudPlayer> out;
    // No player list gives an empty result, and null entries are skipped, so positions here can
    // differ from the lockstep's.
    if (const auto* list = sim::TandemManager::Players()) {
        for (const auto& p : *list) {
            if (p) out.push_back(Of(*p));
        }
    }
    return out;
}

std::optional<HudPlayer> HudPlayers::Local() {
    if (localSource) return localSource();
    if (const auto p = sim::TandemManager::LocalPlayer()) return Of(*p);
    return std::nullopt;
}

int HudPlayers::SmallestAndActiveId() {
    return smallestAndActiveIdSource ? smallestAndActiveIdSource() : sim::TandemManager::smallestAndActiveId;
}

bool HudPlayers::IsArbitrationPlayer() {
    return isArbitrationSource ? isArbitrationSource() : sim::TandemManager::isArbitrationPlayer;
}

}  // namespace ui
