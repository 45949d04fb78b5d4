/*
 * Gives the route animations their lockstep readings and shared view helpers. Each lockstep
 * reading tries a replaceable function in one process-wide services object first and falls back to
 * the running lockstep or run process, so callers never need to know which one answered. The view
 * helpers keep no state of their own: they write straight into the objects passed in, and the head
 * slots are filled from the same player ids that the services supply.
 */
#include "ui/modes/LongMapPlayback.h"

#include <stdexcept>

#include "battle/match/ProcessManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/BigMapIntroduceConfig.h"
#include "config/tables/SceneConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/render/Animator.h"
#include "platform/tween/Tweens.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::longmap {

// The object is built on the first call and lives for the rest of the process. Callers get a
// mutable reference, so an entry set here stays in force for every later call until it is reset.
LongMapPlaybackServices& Services() {
    static LongMapPlaybackServices services;
    return services;
}

int Ticks() { return Services().ticks ? Services().ticks() : sim::TandemManager::Ticks(); }

// Exactly one route takes the work: the replacement, the lockstep timer, or the warning. In the
// last case the work never runs, so a caller must not wait for it. The timer passes its callback
// an int, which the wrapper discards.
void SetSyncTimer(std::function<void()> work, sim::FP delay) {
    if (Services().setSyncTimer) {
        Services().setSyncTimer(std::move(work), delay);
    } else if (sim::SyncTimer* timer = sim::TandemManager::Timer()) {
        timer->SetTimer([work = std::move(work)](int) { work(); }, delay);
    } else {
        engine::Logger::Warning("long map: no lockstep timer; a timed step of the route animation is dropped");
    }
}

sim::FP StartBeginTime() { return Services().startBeginTime ? Services().startBeginTime() : sim::TandemManager::ServerGameStartBeginTime; }

int LivePlayers() {
    if (Services().livePlayers) return Services().livePlayers();
    return match::ProcessManager::Instance ? match::ProcessManager::Instance->livePlayer : 0;
}

namespace {
// Null players are skipped, so positions in the result count only real players and head slots fill
// without gaps.
std::vector<int> PlayerIds() {
    if (Services().playerIds) return Services().playerIds();
    std::vector<int> out;
    if (const auto* players = sim::TandemManager::Players()) {
        for (const auto& p : *players) {
            if (p) out.push_back(p->Id());
        }
    }
    return out;
}
}  // namespace

void SetPartyHeads(engine::GameObject& marker) {
    engine::GameObject* layout = marker.Find("HeadIconLayOut");
    if (layout == nullptr) return;
    const std::vector<int> ids = PlayerIds();
    const auto& roles = match::RoomCustomDataManager::Instance().playerRoleDataDic;
    // Slots are looked up by number until one is missing, so a gap in the numbering ends the
    // search. With two players and four slots, k = 0 and 1 are shown, 2 and 3 are hidden, and k =
    // 4 finds nothing and stops.
    for (std::size_t k = 0;; ++k) {
        engine::GameObject* slot = layout->Find("HeadBgItem" + std::to_string(k + 1));
        if (slot == nullptr) break;
        const bool shown = k < ids.size();
        slot->SetActive(shown);
        if (!shown || slot->ChildCount() == 0) continue;
        auto* image = slot->Child(0).GetComponent<engine::Image>();
        const auto role = roles.find(ids[k]);
        // A player without role data keeps a visible slot with whatever picture it already had.
        if (image == nullptr || role == roles.end() || !role->second) continue;
        // A template head without a picture names no family: the small heads.
        const std::optional<std::string> family = image->sprite ? std::nullopt : std::optional<std::string>(HeadIconUtil::kSmallHeadFamily);
        HeadIconUtil::SetHeadIcon(*image, role->second->role.value_or(""), role->second->curSkin, "CommonUI", family, false);
    }
}

std::string RouteBigMap(const config::LongBigMapConfig::RowPtr& row, std::size_t i, const char* who) {
    const auto& chosen = match::RoomCustomDataManager::Instance().specialMapIntArray;
    const std::vector<std::string> maps = row && row->BigMap ? *row->BigMap : std::vector<std::string>{};
    // The lookup has two steps: with chosen = {2, 0}, i = 0 gives maps[2]. The negative test has
    // to come before the cast to size_t, which would turn -1 into a huge index.
    if (!chosen || i >= chosen->size() || (*chosen)[i] < 0 || static_cast<std::size_t>((*chosen)[i]) >= maps.size()) {
        throw std::out_of_range(std::string(who) + ": no big map " + std::to_string(i) + " on the long map's route");
    }
    return maps[static_cast<std::size_t>((*chosen)[i])];
}

void SetFinalSceneNameText(engine::Text& text, const std::string& name) {
    text.GetGameObject().SetActive(true);
    for (const auto& row : config::SceneConfig::Current().FindAll_ID(name)) {
        text.text = core::Utils::GetTranslationSafely(config::SceneConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    }
}

void SetCommonSceneNameText(engine::Text& text, const std::string& sceneName) {
    text.GetGameObject().SetActive(true);
    for (const auto& row : config::BigMapIntroduceConfig::Current().FindAll_BigMapSceneName(sceneName)) {
        text.text = core::Utils::GetTranslationSafely(config::BigMapIntroduceConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    }
}

void SetAlpha(engine::Graphic& graphic, float alpha) { graphic.color.a = alpha; }

std::shared_ptr<engine::Tween> FadeTo(engine::Graphic& graphic, float alpha, float seconds) {
    engine::Ref<engine::Graphic> g(&graphic);
    // Both accessors hold a reference and test it before use, so an empty one reads as 0 and is
    // never written through.
    auto tween = engine::Tweens::To<float>([g] { return g ? g->color.a : 0.0f; },
                                           [g](float a) {
                                               if (g) g.Get()->color.a = a;
                                           },
                                           alpha, seconds, [g] { return static_cast<bool>(g); });
    tween->SetEase(engine::Ease::Linear);
    return tween;
}

engine::Animator& AnimatorWithClips(engine::GameObject& go, const std::vector<ClipState>& states) {
    // An animator that already has a controller is returned untouched and the given states are
    // ignored; one without a controller is reused rather than added twice.
    if (auto* a = go.GetComponent<engine::Animator>(); a != nullptr && a->Controller()) return *a;
    auto* animator = go.GetComponent<engine::Animator>();
    if (animator == nullptr) animator = &go.AddComponent<engine::Animator>();
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = go.Name();
    controller->parameters.push_back({"param", engine::AnimatorParameterType::Int, 0.0f, -1, false});
    engine::AnimatorLayer layer;
    for (const ClipState& s : states) {
        engine::AnimatorState state;
        state.name = s.name;
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = s.name;
        clip->length = s.length;
        state.clip = clip;
        for (const ClipState& to : states) {
            // A state gets no transition to itself, so three states yield six transitions. Each
            // condition tests the target's param value, so the values need to differ for the
            // choice to be unambiguous.
            if (to.name == s.name) continue;
            state.transitions.push_back({to.name, {{"param", engine::ConditionMode::Equals, static_cast<float>(to.param)}}, std::nullopt});
        }
        layer.states.push_back(std::move(state));
    }
    controller->layers.push_back(std::move(layer));
    animator->SetController(controller);
    return *animator;
}

}  // namespace ui::longmap
