#pragma once
// What the simulation asks of a scene change.
//
// A character's skill controller asks, in each late update, whether the level's trigger manager
// has begun changing the scene: from then on every character stops (speeds, skills and weapon
// skills) on every tick, and the playing effect sounds are paused. The answer is the trigger
// manager's own simulated flag, so every peer stops its characters on the same tick.
//
// The broadphase asks, when an item is destroyed, whether the application is loading another
// scene (the scene loader's mark): then the whole broadphase goes first instead of item by item.
// The mark only changes between ticks, never inside one, so no tick sees it differently.
//
// Each installer layers its answers into `hooks` until it clears (a battle made while another
// stands keeps the same answers).

#include "platform/log/HookInstall.h"

namespace match {

// The characters' stop at the level's end (the skill controller's two hooks).
void InstallLevelEndStop(engine::HookScope& hooks);
// The broadphase's scene-load query.
void InstallSceneLoadQuery(engine::HookScope& hooks);
// Both.
void InstallSceneChangeSeams(engine::HookScope& hooks);

}  // namespace match
