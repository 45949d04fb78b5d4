#pragma once
// Utils, the game-wide helpers, is one namespace split by area (docs/conventions.md, "Utils"):
// this header gathers the members of core_utils; the text and time members are in
// core/text/UtilsText.h.

#include "core/utils/UtilsCollections.h"
#include "core/utils/UtilsMath.h"
#include "core/utils/UtilsRandom.h"
