/*
 * Runs the prologue as a small state machine that is polled once a frame. OnSceneEvent sets a
 * flag; AfterFrame lets one more call go by, loads the guide scene and then advances the play
 * until it names the next scene. Whether the pass was reported is learnt by watching the requests
 * that go out. Finish takes the world back to the lobby, and the outcome is left in failure_,
 * which stops all further work, or in back_, which TakeBackInLobby hands out once.
 */
#include "app/PrologueStep.h"

#include <optional>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/World.h"
#include "player/store/UserDataManager.h"
#include "ui/framework/UINotificationUtil.h"

namespace app {

PrologueStep::PrologueStep(engine::World& world, GuideOptions options, player::UserDataManager& account,
                           std::function<void(const std::string&)> log)
    : world_(world), options_(std::move(options)), account_(account), log_(std::move(log)) {
    // The given send is copied before options_.send is replaced, so the wrapper forwards to it and
    // not to itself. The wrapper holds this, so the step must stay at its address.
    const auto send = options_.send;
    options_.send = [this, send](const std::shared_ptr<net::BaseProtocol>& m) {
        if (std::dynamic_pointer_cast<net::C2S_PrologueSuccess>(m)) reported_ = true;
        if (send) send(m);
    };
}

PrologueStep::~PrologueStep() {
    if (play_) Finish();
}

void PrologueStep::OnSceneEvent(const std::string& event) {
    // Dropped while a prologue plays: asked_ would otherwise stay set and start another one as
    // soon as this one ended.
    if (event == kSceneEvent && !play_) asked_ = true;
}

bool PrologueStep::TakeBackInLobby() {
    const bool back = back_;
    back_ = false;
    return back;
}

void PrologueStep::Start() {
    // Reset for each play, because a person may skip the prologue and begin it again.
    asked_ = false;
    reported_ = false;
    frames_ = 0;
    lobbyScene_ = world_.ActiveScene().Name();
    try {
        engine::Scene& scene = LoadEmptyGuideScene(world_, kScene);
        if (log_) log_("prologue: begun from the lobby");
        play_ = std::make_unique<GuideScenePlay>(world_, scene, options_, kScene, presentation_);
    } catch (const std::exception& e) {
        // The scene may already be loaded when the play's constructor throws, so Finish is needed
        // here too, to unload it.
        failure_ = std::string("the prologue could not begin: ") + e.what();
        Finish();
    }
}

void PrologueStep::Finish() {
    // The play goes before the scene it was built on, and the lobby becomes active before that
    // scene is unloaded.
    play_.reset();
    if (engine::Scene* lobby = lobbyScene_.empty() ? nullptr : world_.GetScene(lobbyScene_)) world_.SetActiveScene(*lobby);
    if (world_.GetScene(kScene)) world_.UnloadScene(kScene);
    lobbyScene_.clear();
    // Back in the lobby: the popups kept for the lobby's scene go, as on any scene load.
    ui::UINotificationUtil::BeforeSceneLoad();
}

void PrologueStep::AfterFrame() {
    if (!failure_.empty()) return;
    if (asked_ && !play_) {
        if (!waited_) {
            waited_ = true;
            return;
        }
        waited_ = false;
        Start();
        return;
    }
    if (!play_) return;
    try {
        play_->AfterFrame();
    } catch (const std::exception& e) {
        failure_ = std::string("the prologue failed: ") + e.what();
        Finish();
        return;
    }
    const std::string next = play_->Next();
    const bool person = options_.inputDevice != nullptr;
    if (next.empty()) {
        // The bot's 5000th frame without a next scene still passes; the 5001st fails.
        if (!person && ++frames_ > kMaxFrames) {
            failure_ = "the prologue did not end within " + std::to_string(kMaxFrames) + " frames";
            Finish();
        }
        return;
    }
    const bool heroSeen = play_->HeroSeen();
    // What the hero took in the prologue: its activated card packages.
    if (const battle::PropertyHolder* hero = battle::PropertyManager::Instance().localPlayer.Get(); hero && log_) {
        std::string packages;
        const auto* equipment = hero->GetGameObject().GetComponent<battle::equipment::EquipmentManager>();
        if (equipment && equipment->cardPackageList) {
            for (const auto& card : *equipment->cardPackageList) packages += " " + card->row->ID;
        }
        log_("prologue: the hero's card packages:" + (packages.empty() ? std::string(" none") : packages));
    }
    Finish();
    // For the bot the same ending is no skip and falls through to the failures below.
    if (next == "Lobby" && !reported_ && person) {
        // The person took the intro's skip: the lobby again, the prologue still to play.
        back_ = true;
        if (log_) log_("prologue: skipped, back in the lobby with the prologue still to play");
        return;
    }
    if (next != "Lobby") failure_ = "the prologue left for " + next;
    else if (!heroSeen) failure_ = "the prologue ran without the player's hero";
    else if (!reported_) failure_ = "the prologue ended without reporting its pass";
    if (!failure_.empty()) return;
    // The server records the pass; the next login's reply carries it. Until then the account
    // holds what was reported, so the choice opens past the prologue.
    account_.mutableData().isProloguesuccess = true;
    back_ = true;
    if (log_) log_("prologue: passed, back in the lobby");
}

}  // namespace app
