#pragma once
// What the long map's two route animations share: the lockstep clock they close on (so every
// peer closes them at the same tick), the party's heads, the scene names' texts, and the tile
// reveals. The reveals, moves and hops themselves run on real time and may differ slightly
// between peers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/LongBigMapConfig.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "sim/math/FP.h"

namespace engine {
class GameObject;
class Animator;
}  // namespace engine

namespace ui {

// The lockstep side of the animations. Unset entries read the running lockstep, its timer and the
// run's process (no timer: the work is logged and dropped).
struct LongMapPlaybackServices {
    std::function<int()> ticks;
    // A simulation-time timer firing once after delay.
    std::function<void(std::function<void()> work, sim::FP delay)> setSyncTimer;
    // The lockstep players' ids, in the lockstep's order.
    std::function<std::vector<int>()> playerIds;
    // Players still alive at the run's end.
    std::function<int()> livePlayers;
    // The synchronised start's offset (MyTandemManager.ServerGameStartBeginTime).
    std::function<sim::FP()> startBeginTime;
};

namespace longmap {

LongMapPlaybackServices& Services();
int Ticks();
void SetSyncTimer(std::function<void()> work, sim::FP delay);
sim::FP StartBeginTime();
int LivePlayers();

// The head slots "HeadBgItem1", ... under the marker's "HeadIconLayOut": slot k shows, on its
// first child's image, the hero and skin of the k-th lockstep player; slots beyond are hidden.
void SetPartyHeads(engine::GameObject& marker);

// The i-th big map the run has crossed (the room's `specialMapIntArray` into the row's `BigMap`);
// std::out_of_range naming `who` when the route has none.
std::string RouteBigMap(const config::LongBigMapConfig::RowPtr& row, std::size_t i, const char* who);

// The text shows the translated name of the last SceneConfig row of that ID (no row: unchanged).
void SetFinalSceneNameText(engine::Text& text, const std::string& name);
// The same from the BigMapIntroduceConfig rows of that big-map scene.
void SetCommonSceneNameText(engine::Text& text, const std::string& sceneName);

// The alpha of a graphic tweened to `alpha` over `seconds` (real time).
std::shared_ptr<engine::Tween> FadeTo(engine::Graphic& graphic, float alpha, float seconds);
void SetAlpha(engine::Graphic& graphic, float alpha);

// A state of an animator made at creation: its clip's name and length, and the value of the
// integer parameter "param" that moves the animator into it (any state to any other).
struct ClipState {
    std::string name;
    float length = 1.0f;
    int param = 0;
};
// The animator on the object, made with the given states when it has none (templates cannot
// author animators).
engine::Animator& AnimatorWithClips(engine::GameObject& go, const std::vector<ClipState>& states);

}  // namespace longmap
}  // namespace ui
