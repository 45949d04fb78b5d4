#pragma once
// The game's lockstep manager. Everything lives in TandemManager (the base the rest of the game
// reaches through its static accessors); this is the component scenes carry.

#include "sim/lockstep/TandemManager.h"

namespace sim {

class MyTandemManager final : public TandemManager {};

}  // namespace sim
