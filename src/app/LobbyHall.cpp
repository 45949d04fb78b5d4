/*
 * Builds a lobby battle inside a world that someone else runs and undoes its changes to shared
 * state on the way out. The constructor sets up in layers: saved lockstep statics, play clock,
 * services, scopes, scene, battle; the destructor takes them down in reverse. The services reach
 * the battle through battle_, which they check because they exist before it. After construction
 * the owner calls AfterFrame, which waits for physics, opens requested guides, runs the frame hook
 * and then presses prompts.
 */
#include "app/LobbyHall.h"

#include <stdexcept>

#include "app/LocalPlayClock.h"
#include "app/RunBattle.h"
#include "app/RunContent.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "net/NetSystemManager.h"
#include "net/core/BaseProtocol.h"
#include "platform/engine/Logger.h"
#include "platform/room/NetworkingPeer.h"
#include "platform/ui/EventSystem.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/roomlink/RoomLockstepState.h"
#include "ui/cards/Summon.h"
#include "ui/framework/UIDriver.h"
#include "ui/guide/GuideNotification.h"

namespace app {
namespace {

const battle::PropertyHolder* LocalPlayerHolder() { return battle::PropertyManager::Instance().localPlayer.Get(); }

}  // namespace

// Both statics are copied in the initializer list, before the play clock or the battle is made, so
// the destructor can put back what the owner had.
LobbyHall::LobbyHall(engine::World& world, const LobbyOptions& options, SetUp setUp)
    : world_(world),
      options_(options),
      shown_(setUp.shown ? setUp.shown : &ownShown_),
      previousActive_(&world.ActiveScene()),
      realTime_(sim::TandemManager::realTimeMs),
      newServer_(sim::TandemManager::IsNewServer) {
    if (!options_.content) throw std::invalid_argument("the lobby has no content to play");
    if (setUp.frameClock) playClock_ = std::make_unique<LocalPlayClock>(*setUp.frameClock);
    // The template lookup reads battle_ when called, so a request made before the battle is
    // assigned gets null.
    services_ = std::make_unique<ClientLobbyServices>(
        options_.peer, player::UserDataManager::Instance(),
        [this](const std::string& name) { return battle_ ? battle_->LevelTemplate(name) : nullptr; }, *shown_);
    scopes_ = EnterLobbyScopes(options_, *services_, *shown_);
    scene_ = previousActive_;
    if (setUp.ownScene) {
        // An empty scene of the hall's name, through the world's load: the level's objects are
        // the battle's to build in it.
        const engine::World::SceneSource previous = world_.GetSceneSource();
        const std::string name = options_.scene;
        // Answers for the hall's own name and hands other names to the earlier source. The source
        // belongs to the world, so it is put back whether the load returns or throws.
        world_.SetSceneSource([name, previous](std::string_view asked) -> std::optional<std::string> {
            if (asked == name) return std::string(R"({"objects": []})");
            return previous ? previous(asked) : std::nullopt;
        });
        try {
            scene_ = &world_.LoadScene(name, engine::LoadMode::Additive);
        } catch (...) {
            world_.SetSceneSource(previous);
            throw;
        }
        world_.SetSceneSource(previous);
        ownScene_ = true;
    }
    RunOptions run;
    run.levels = {options_.scene};
    run.lobby = true;
    run.content = options_.content;
    run.connected = options_.connected ? options_.connected : [] { return false; };
    run.localUserId = options_.localUserId;
    run.send = options_.send;
    run.inputDevice = options_.inputDevice;
    // A constructor that throws gets no destructor call, so the scene and the statics are undone
    // in the catch; the smart-pointer members release themselves.
    try {
        battle_ = std::make_unique<RunBattle>(world_, *scene_, sim::LockstepServices{}, std::move(run));
        services_->heroMade = [this](engine::GameObject& hero) {
            if (battle_) battle_->AdoptLocalHero(hero);
        };
    } catch (...) {
        if (ownScene_) {
            world_.SetActiveScene(*previousActive_);
            world_.UnloadScene(options_.scene);
        }
        sim::TandemManager::realTimeMs = realTime_;
        sim::TandemManager::IsNewServer = newServer_;
        throw;
    }
}

LobbyHall::~LobbyHall() {
    // The battle goes while its scene and services still exist. Further down, scopes_ goes before
    // services_ because it was made from a reference to them.
    battle_.reset();
    if (ownScene_) {
        world_.SetActiveScene(*previousActive_);
        // Unloading goes by name, so the pointer check confirms that the name still stands for the
        // hall's own scene.
        if (world_.GetScene(options_.scene) == scene_) world_.UnloadScene(options_.scene);
    }
    scopes_.reset();
    services_.reset();
    playClock_.reset();
    sim::TandemManager::realTimeMs = realTime_;
    // The hall's local lockstep switched the lockstep to its in-process server; a room joined
    // meanwhile has its own say, which stands.
    sim::TandemManager::IsNewServer = newServer_;
    room::Room* joined = options_.peer && options_.peer->inRoom() ? options_.peer->room() : nullptr;
    // The restored value stands unless the joined room's property is present and true: a saved
    // false becomes true for such a room, and stays false when the property is missing or false.
    if (const room::Value* v = joined ? joined->CustomProperties.Find(std::string(sim::RoomLockstepState::kIsNewServer)) : nullptr;
        v && v->As<bool>()) {
        sim::TandemManager::IsNewServer = *v->As<bool>();
    }
}

void LobbyHall::AfterFrame() {
    const int frame = frames_++;
    if (sim::MyDefaultLockstep* lockstep = battle_->Manager().Lockstep()) lockstep->WaitPhysics();
    if (options_.openGuides) services_->OpenPendingGuides();
    if (options_.onFrame) options_.onFrame(frame);
    if (options_.tapGuide) PressGuide();
    heroSeen_ = heroSeen_ || LocalPlayerHolder() != nullptr;
}

void LobbyHall::PressGuide() {
    // The headless player's thumb: one tap on the frame after the guide asks for it.
    const ui::GuideNotification* overlay = ui::GuideNotification::Instance();
    // A touch still present makes this call clear it instead, so while the overlay keeps asking, a
    // Began is followed by an empty frame and the taps stay separate.
    if (overlay && overlay->canClick() && engine::Input::Touches().empty()) {
        engine::Input::SetTouches({engine::Touch{0, {640, 360}, engine::TouchPhase::Began}});
    } else {
        engine::Input::SetTouches({});
    }
    PressGuideReveal();
}

void LobbyHall::PressGuideReveal() {
    // The first tour's card reveal closes only on its confirm, shown with the cards in the guide;
    // the thumb looks at the cards for some frames first, as a person does (and a picture can).
    const auto* reveal = ui::UIPanelManager::GetPanel<ui::cards::SummonCardpoolNotification>();
    if (reveal == nullptr || !reveal->isShow() || !reveal->confirmShown()) {
        revealLookedAt_ = 0;
        return;
    }
    // With a limit of 30, calls 1 to 29 in a row return and the 30th presses; a call that finds
    // the confirm not shown restarts the count.
    if (++revealLookedAt_ < kRevealLookFrames) return;
    // Reset before the click, so one that throws is tried again after another full count, not on
    // the next call.
    revealLookedAt_ = 0;
    try {
        ui::UIDriver::ForPopup(ui::cards::SummonCardpoolNotification::kPath).Click("DrawLayout/DrawConfirm");
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("lobby: the guide's card reveal could not be confirmed: ") + e.what());
    }
}

std::string LobbyHall::LocalHero() const {
    const battle::PropertyHolder* local = LocalPlayerHolder();
    return local ? local->propertyConfigId : std::string();
}

std::unique_ptr<LobbyHall> OpenClientLobbyHall(engine::World& world, std::shared_ptr<RunContent> content,
                                               room::NetworkingPeer& peer, net::NetSystemManager& net,
                                               battle::IInputDevice* person, bool bot) {
    LobbyOptions options;
    options.inputDevice = person;
    options.content = std::move(content);
    options.scene = LobbyHall::kClientScene;
    options.peer = &peer;
    // These callbacks hold peer and net by reference, so both must outlive the hall.
    options.localUserId = [&peer] { return peer.player() ? peer.player()->UserId : std::string(); };
    options.connected = [&peer] { return peer.connected(); };
    options.send = [&net](const std::shared_ptr<net::BaseProtocol>& message) {
        if (message) net.SendMessage(*message, false);
    };
    // The guide's tours open over the hall: a new account's first tour, the unlock tours.
    options.tapGuide = bot;
    options.openGuides = true;
    LobbyHall::SetUp setUp;
    setUp.ownScene = true;
    try {
        return std::make_unique<LobbyHall>(world, options, setUp);
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("client: no lobby hall: ") + e.what());
        return nullptr;
    }
}

}  // namespace app
