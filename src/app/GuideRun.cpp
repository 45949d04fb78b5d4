/*
 * Plays guide scenes one after another, each in a fresh world on a manual clock, until one leads
 * to a name that is not a guide scene or an error stops the run. PlayGuide owns that loop;
 * GuideScenePlay builds the battle of one scene and does the guide's work after each frame. While
 * a scene plays, two scopes replace the static guide services and overlay hooks, then put them
 * back. The battle and the overlay's lobby hooks share next_: the first name written there ends
 * the scene and picks what follows.
 */
#include "app/GuideRun.h"

#include <cstdlib>
#include <optional>

#include "app/LocalPlayClock.h"
#include "app/RunBattle.h"
#include "app/RunContent.h"
#include "battle/characters/PropertyManager.h"
#include "battle/match/modes/GuideTriggerManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Popup.h"
#include "platform/room/NetworkingPeer.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "session/LogManager.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/guide/GuideNotification.h"
#include "ui/settings/Settings.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/TandemManager.h"

namespace app {
namespace {

using match::GuideTriggerManager;

// The guide's services, set for its scenes, put back afterwards.
class GuideScope {
public:
    // The old pointer is saved in the initializer list, before the body overwrites it. Only the
    // address of `services` is kept, so the object must outlive this scope.
    explicit GuideScope(match::GuideServices& services) : services_(match::BeginnerGuideCustomTandemManager::guideServices) {
        match::BeginnerGuideCustomTandemManager::guideServices = &services;
    }
    ~GuideScope() { match::BeginnerGuideCustomTandemManager::guideServices = services_; }
    // A copy would put the old pointer back a second time, perhaps over the services of a newer
    // scope.
    GuideScope(const GuideScope&) = delete;
    GuideScope& operator=(const GuideScope&) = delete;

private:
    match::GuideServices* services_;
};

// The guide overlay's reach for one guide scene, put back afterwards: its analytics, its requests
// and the lobby its skip buttons load.
class OverlayScope {
public:
    // The previous hooks are saved by value before the body edits them in place. The new ones hold
    // `next` and `presentation` by reference, so both must outlive this scope.
    OverlayScope(const GuideOptions& options, std::string& next, GuidePresentation& presentation)
        : hooks_(ui::GuideNotification::Hooks()), skip_(ui::SkipBootNotification::services) {
        ui::GuideHooks& hooks = ui::GuideNotification::Hooks();
        // Starts from default hooks, so that nothing set earlier stays active in this scene.
        hooks = ui::GuideHooks{};
        hooks.send = options.send;
        hooks.localUserId = options.localUserId;
        hooks.logEvent = [&presentation](int event, const std::vector<std::string>& values) {
            // The second value is the step number: a text of "7" adds 7 to the steps, and text
            // that is not a number adds 0. The event is logged in either case.
            if (event == ui::GuideNotification::kNewGuideProcessRecordEvent && values.size() == 2) {
                presentation.steps.push_back(std::atoi(values[1].c_str()));
            }
            session::LogManager::Instance().LogEventToServer(event, nullptr, values);
        };
        const auto lobby = [&next] {
            // Keeps a way on that is already chosen: a skip pressed after the scene asked for its
            // next load changes nothing.
            if (next.empty()) next = "Lobby";
        };
        hooks.loadLobby = lobby;
        ui::SkipBootNotification::services.loadLobby = lobby;
    }
    ~OverlayScope() {
        ui::GuideNotification::Hooks() = hooks_;
        ui::SkipBootNotification::services = skip_;
    }
    OverlayScope(const OverlayScope&) = delete;
    OverlayScope& operator=(const OverlayScope&) = delete;

private:
    ui::GuideHooks hooks_;
    ui::SkipBootNotification::Services skip_;
};


}  // namespace

// The headless player's thumb on the guide overlay: the film skipped, the prologue entered, and
// one tap on the frame after the overlay asks for it.
void PressForTheGuide() {
    const ui::GuideNotification* overlay = ui::GuideNotification::Instance();
    if (overlay == nullptr) return;
    // Emit runs the button's handlers directly, so whether the button is on show has to be checked
    // here.
    if (overlay->pvPassBtn().GetGameObject().ActiveInHierarchy()) overlay->pvPassBtn().onClick.Emit();
    if (engine::Popup* skip = ui::UINotificationUtil::Cached(ui::UINotificationUtil::SkipBootNotification); skip && skip->IsVisible()) {
        auto& popup = ui::UINotificationUtil::PanelOf<ui::SkipBootNotification>(ui::UINotificationUtil::SkipBootNotification);
        if (popup.IsSkip) popup.OnEnter();
    }
    // A tap lasts one call: the next call finds the touch still set and clears it. While the
    // overlay keeps waiting, calls alternate between Began and no touch, so each tap is a new one.
    if (overlay->canClick() && engine::Input::Touches().empty()) {
        engine::Input::SetTouches({engine::Touch{0, {640, 360}, engine::TouchPhase::Began}});
    } else {
        engine::Input::SetTouches({});
    }
}

void ClientGuideServices::OpenPendingGuides() {
    std::vector<std::vector<int>> pending;
    // Empties the member before anything opens, so a guide queued meanwhile waits for the next
    // call and cannot disturb the loop.
    pending.swap(pending_);
    for (const std::vector<int>& steps : pending) {
        try {
            // Each guide has its own try, so one that fails is noted in the presentation's errors
            // and the rest still open.
            ui::Popups::ShowGuideNotification(steps);
        } catch (const std::exception& e) {
            presentation_.errors.push_back(std::string("guide: ") + e.what());
            engine::Logger::Error("guide: the overlay did not open: " + std::string(e.what()));
        }
    }
}

// PlayGuide loops on this test, so a name outside these three ends the run and becomes its
// endScene.
bool IsGuideScene(const std::string& scene) {
    return scene == GuideTriggerManager::kStage1 || scene == GuideTriggerManager::kStage2 || scene == GuideTriggerManager::kPrologue;
}

void ClientGuideServices::RefreshActors() {
    if (peer_) peer_->RefreshActors();
}

std::string ClientGuideServices::LocalPlayerName() {
    return peer_ && peer_->player() ? peer_->player()->NickName : std::string();
}

// Keeps the name rather than the object, so the record stays valid once the gate is gone.
void ClientGuideServices::WarpGateDisappear(engine::GameObject& gate) { presentation_.disappearedGates.push_back(gate.Name()); }

// Members are built in declaration order and destroyed in reverse: the guide services go in first
// and come out last.
struct GuideScenePlay::Scopes {
    Scopes(match::GuideServices& services, const GuideOptions& options, std::string& next, GuidePresentation& presentation)
        : guide(services), overlay(options, next, presentation) {}
    GuideScope guide;
    OverlayScope overlay;
};

// Wraps the world's scene source for a single load. The given name is answered with a scene
// without objects; other names go to the previous source, or to nullopt if there was none.
engine::Scene& LoadEmptyGuideScene(engine::World& world, const char* name) {
    const engine::World::SceneSource source = world.GetSceneSource();
    world.SetSceneSource([source, name](std::string_view asked) -> std::optional<std::string> {
        if (asked == name) return std::string(R"({"objects": []})");
        return source ? source(asked) : std::nullopt;
    });
    try {
        engine::Scene& scene = world.LoadScene(name, engine::LoadMode::Additive);
        world.SetSceneSource(source);
        return scene;
    } catch (...) {
        // The wrapper holds `name` as a bare pointer, so it must not stay installed past this
        // call, even when the load throws.
        world.SetSceneSource(source);
        throw;
    }
}

// An input device marks a person at the controls, for whom AfterFrame leaves out the scripted
// presses. The scopes are in place before the body builds the battle, which can therefore use the
// guide's services from its start. The callbacks capture `this`, so the object must stay where it
// is.
GuideScenePlay::GuideScenePlay(engine::World& world, engine::Scene& scene, const GuideOptions& options,
                               const std::string& guideScene, GuidePresentation& presentation)
    : person_(options.inputDevice != nullptr), services_(options.peer, presentation),
      scopes_(std::make_unique<Scopes>(services_, options, next_, presentation)), presentation_(presentation) {
    RunOptions run;
    run.inputDevice = options.inputDevice;
    run.levels = {guideScene};
    run.guide = true;
    // The first stage's hero has no controls until the intro hands the stage to its triggers,
    // nor in its ending: the bot and a person's keys stand still meanwhile, as the hidden
    // on-screen controls leave a thumb nothing to press.
    if (guideScene == GuideTriggerManager::kStage1) {
        // The battle and this object share the flag. It starts true, so the hero is held from the
        // first frame; in the other scenes held_ stays null and AfterFrame skips it.
        held_ = std::make_shared<std::atomic<bool>>(true);
        run.inputHeld = held_;
    }
    run.content = options.content;
    // The battle is told that there is no connection even when options.peer is set.
    run.connected = [] { return false; };
    run.localUserId = options.localUserId;
    run.send = options.send;
    // The first load asked for is the scene's way on; the managers ask once per scene.
    run.loadScene = [this](const std::string& name) {
        if (next_.empty()) next_ = name;
    };
    run.showGuideIntroduce = [&presentation](const std::string& id) { presentation.introductions.push_back(id); };
    battle_ = std::make_unique<RunBattle>(world, scene, sim::LockstepServices{}, std::move(run));
}

GuideScenePlay::~GuideScenePlay() {
    // The battle goes while the scopes and next_ still exist, so its teardown can still reach the
    // guide services and the loadScene callback.
    battle_.reset();
    // Touches are static input state; a tap begun in the last frame would otherwise carry over
    // into the next scene.
    engine::Input::SetTouches({});
}

// Call once after each World::RunFrame. The order matters: pending guides open first, so that the
// press can already act on them, and the held flag is then taken from the overlay as those steps
// left it.
void GuideScenePlay::AfterFrame() {
    // A frame finds the step's physics done: the guide's pace is the frames'.
    if (sim::MyDefaultLockstep* lockstep = battle_->Manager().Lockstep()) lockstep->WaitPhysics();
    services_.OpenPendingGuides();
    if (!person_) PressForTheGuide();
    if (held_) {
        const ui::GuideNotification* overlay = ui::GuideNotification::Instance();
        // Worked out anew each frame, so the hero is held again when control is withdrawn for the
        // ending. Without an overlay the hero stays held.
        held_->store(overlay == nullptr || !overlay->prologueHeroControlled());
    }
    // Once true it stays true, so a hero that is gone by the end of the scene still counts as
    // seen.
    heroSeen_ = heroSeen_ || battle::PropertyManager::Instance().localPlayer.Get() != nullptr;
}

// Presses even when a person plays; the check of person_ is made only in AfterFrame.
void GuideScenePlay::PressForGuide() { PressForTheGuide(); }

const BattleState& GuideScenePlay::State() const { return battle_->LastState(); }

std::string GuideScenePlay::Describe() const {
    std::string text = "tick " + std::to_string(sim::TandemManager::Ticks()) + (sim::TandemManager::IsPauseGame() ? ", paused" : ", running");
    if (held_) text += held_->load() ? ", the hero held still" : ", the hero free";
    text += "; steps reached:";
    if (presentation_.steps.empty()) text += " none";
    for (const int step : presentation_.steps) text += " " + std::to_string(step);
    const ui::GuideNotification* overlay = ui::GuideNotification::Instance();
    if (overlay == nullptr) {
        text += "; no guide overlay";
    } else {
        text += "; overlay flows:";
        for (const int flow : overlay->startedFlows()) text += " " + std::to_string(flow);
        text += overlay->isShowing() ? ", showing" : ", hidden";
        if (overlay->pvObj().ActiveInHierarchy()) text += ", the film shown";
        if (engine::Popup* skip = ui::UINotificationUtil::Cached(ui::UINotificationUtil::SkipBootNotification); skip && skip->IsVisible()) {
            text += ", the skip popup shown";
        }
        // Two flags give three phases: not hooked is the intro, hooked with the hero controlled is
        // normal play, and hooked without control is the ending.
        text += overlay->prologueStageHooked() ? ", the stage handed over" : ", the intro running";
        if (overlay->prologueStageHooked() && !overlay->prologueHeroControlled()) text += ", the ending running";
        if (overlay->canClick()) text += ", waiting for a tap";
        if (!overlay->highlightCaption().empty()) text += ", caption \"" + overlay->highlightCaption() + "\"";
        for (const ui::GuideNotification::AliceTalkItem& item : overlay->talkItems()) {
            if (item.isShow && item.text) text += ", talk \"" + item.text->text + "\"";
        }
    }
    return text + "; " + battle_->BotReport();
}

// A std::exception thrown while a scene is set up or played comes back as result.error, with the
// scenes started so far still listed.
GuideResult PlayGuide(const GuideOptions& options) {
    GuideResult result;
    if (!options.content) {
        result.error = "the guide has no content to play";
        return result;
    }
    std::string scene = options.firstScene;
    // A firstScene that is not a guide scene plays nothing and comes back as endScene without an
    // error.
    while (result.error.empty() && IsGuideScene(scene)) {
        result.scenes.push_back(scene);
        // Declared before the world and the play clock, which are built on it, so it is destroyed
        // after them. Each scene starts with a new one.
        engine::ManualClock clock;
        // The world's scene carries the guide scene's name: the overlay's flow goes by it.
        engine::World::Options named;
        named.firstSceneName = scene;
        engine::World world(clock, named);
        LocalPlayClock playClock(clock);
        std::string next;
        // A scene whose hero could not be made (its engine frame logs why) has not been played.
        bool heroSeen = false;
        std::string stuck;  // where a scene that did not end stood
        try {
            GuideScenePlay play(world, world.ActiveScene(), options, scene, result.presentation);
            // The way on is checked before each frame, so no further frame runs once it is known.
            // With a limit of 0 no frame runs at all, and the scene is reported as being without a
            // hero.
            for (int frame = 0; play.Next().empty() && frame < options.maxFramesPerScene; ++frame) {
                clock.Advance(LocalPlayClock::kFrameSeconds);
                world.RunFrame();
                play.AfterFrame();
                if (options.afterFrame) options.afterFrame(scene);
            }
            // Copied out here because `play` is destroyed at the end of the try block, and the
            // stuck text needs its live battle and overlay.
            heroSeen = play.HeroSeen();
            next = play.Next();
            if (next.empty()) stuck = play.Describe();
        } catch (const std::exception& e) {
            result.error = "the guide scene " + scene + " failed: " + e.what();
            break;
        }
        // Tested before the way on, so a scene that leads on without ever having had a hero still
        // fails.
        if (!heroSeen) {
            result.error = "the guide scene " + scene + " ran without the player's hero";
            break;
        }
        if (next.empty()) {
            result.error = "the guide scene " + scene + " did not end within " + std::to_string(options.maxFramesPerScene) + " frames: " + stuck;
            break;
        }
        engine::Logger::Info("guide: " + scene + " -> " + next);
        scene = next;
    }
    if (result.error.empty()) result.endScene = scene;
    return result;
}

}  // namespace app
