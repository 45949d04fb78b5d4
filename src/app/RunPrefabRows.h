#pragma once
// The object-template row's columns that the simulated parts of a character take: the holder's
// flags, additions and skin, the health's and the equipment's level-scaling flags, the mind's
// tree, start delay, speech bubbles and walk-around tree, the weapon pivot's height, and for an
// NPC its trigger hands and whether it is recorded as its player's. The run
// puts one on every character template a row dresses (RunBattle::LevelTemplate); the template
// initialiser hands it each row an object is made for. Every column is assigned, so a pooled
// object reused for another row shows only that row.

#include <functional>

#include "platform/engine/Component.h"
#include "sim/math/TDVector2.h"
#include "startup/resources/CharacterPrefabInit.h"

namespace app {

class CharacterRowReceiver final : public engine::Behaviour, public resources::IPrefabRowReceiver {
public:
    void ApplyPrefabRow(const config::PrefabInitConfig::Row& row, resources::PrefabKind kind) override;
    // Told of every row applied (the run's summary counts them); empty outside a run.
    static inline std::function<void()> onApplied;

protected:
    void Awake() override;

private:
    bool havePivot_ = false;
    sim::TDVector2 pivotDefault_;
};

}  // namespace app
