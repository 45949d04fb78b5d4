#pragma once
// The battle scene of a run in the headless client, made of the game's battle libraries: the
// lockstep manager with the battle-scene manager (CustomTandemManager) on its object, the match
// process (ProcessManager, with the run's task counters), the level's trigger manager and the
// level manager; the players' heroes come from their room role records through the scene
// manager's player factory (the hero's template file, its numbers from the role's property
// row), and the local hero is played by the bot (BotPlayer), on the input-record path only,
// moving ahead of the lockstep through its prediction component.
//
// A run is a chain of levels (RunOptions::levels). Each level is one scene with its own lockstep
// session, read from its scene file in the run's content (RunContent): its objects
// are placed for the simulation before the lockstep starts, its spawners make the monsters of
// their rows (each thinking with its row's tree over an open path grid), and its own triggers
// open the warp gate once the monsters are dead; the heroes stand in a row. A hero that presses the gate button within reach of the gate enters it; once
// every player is in, the trigger manager's reward count-down runs and the level passes: the
// arbitration peer then moves the room on to the scene the level file names (changeScene), and
// after the last level the run ends (its settlement goes out through the match process).
//
// Desync tooling as in every battle of this client: the state at the start of every tick is
// recorded and hashed (app::BattleState, app::DesyncWatch); each local hero sends the hashes
// of the ticks since its last record as a trail in its input record (key 200), and every peer
// compares the trails it hears with its own hashes.
//
// One battle per process: the broadphase, the scene manager and the level flow are process-wide.

#include "config/tables/PrefabInitConfig.h"
#include <chrono>
#include <cstdint>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "platform/log/HookInstall.h"
#include "app/BattleState.h"
#include "app/DesyncWatch.h"
#include "app/RunContent.h"
#include "app/RunFamilies.h"
#include "battle/match/ProcessManager.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/MyTandemManager.h"

namespace engine {
class GameObject;
class Scene;
class World;
}  // namespace engine
namespace battle {
class IInputDevice;
}
namespace battle::level {
struct LevelChange;
}
namespace net {
class BaseProtocol;
}
namespace match {
class MatchLogServices;
class ProcessManager;
class RoomCustomDataManager;
}  // namespace match

namespace battle::buffs {
class IBuffEffects;
}

namespace app {

// The match process's rules that any battle of this client fills, with or without a session:
// the level file's scene data on the process's own object ("GameMode", "BGM",
// "NoSerializeNPC"), the death rules of the scene's game mode (the last survivor of a PK level
// invincible, an all-dead-pass level passed through the trigger manager) and the scene's music.
class RunProcessServices : public match::ProcessServices {
public:
    std::string SceneData(const std::string& key) override;
    bool HasSceneData(const std::string& key) override;
    bool MakeInvincibleIfAlive(int holderIndex) override;
    void ChangeSceneAllPlayerDead() override;
    void PlayMusic(const std::string& name, bool loop) override;
    void PauseMusic() override;
    // A long map's first level of each map opens the route popup (presentation only).
    void ShowLongMapAnimation(bool begin) override;
    // Told the popup's show type ("Begin", "Middle") once it opened.
    std::function<void(const std::string& showType)> introShown;
    // When set, the popup's picture is named once its first tile is revealed ("longmap-intro").
    std::function<void(const std::string& screen)> screenShown;
    // Real seconds from the popup's opening to its picture: past the map clip and the reveal's
    // start, before the popup closes (4.5 s after the synchronised start).
    static constexpr float kIntroPictureSeconds = 4.0f;
};

struct RunOptions {
    // Where the desync report goes; empty: no file.
    std::string reportPath;
    // Developer aid for tests: at this tick the local peer nudges the first hero outside the
    // rules, so that the peers disagree from the next tick on. -1: never.
    int perturbTick = -1;
    // A console command the local player types at a tick (as the developer console would), and
    // what each peer reports when a command runs on a character. tick -1: none.
    struct ConsoleCommand {
        int tick = -1;
        int type = 0;
        std::string argument;
    } console;
    std::function<void(const std::string&)> onConsoleCommandRun;
    // What the local bot says when it gives a behaviour up (a chase, a revive), on the main thread.
    std::function<void(const std::string&)> onBotNote;
    // The run's levels in order and the one this battle plays.
    std::vector<std::string> levels{"Demo_Level1"};
    std::size_t levelIndex = 0;
    // The arbitration peer moves the room on to the next level (from inside the simulation).
    std::function<void(const battle::level::LevelChange&)> changeScene;
    // Where the level's scene file, the templates and the monsters' trees come from (the
    // client's bundles); null: no level objects, and the heroes are made in code with the parts
    // their templates carry.
    std::shared_ptr<RunContent> content;
    // The card id at the level the local account holds it (card packages chosen in the run);
    // unset: the id itself.
    std::function<std::string(const std::string& cardId)> cardIdWithLevel;
    // The match process's view of the client (not owned; must outlive the battle).
    match::ProcessServices* process = nullptr;
    // Local user id and the game-server connection, for the scene manager's requests.
    std::function<std::string()> localUserId;
    // The user id of a room player (none when it is not in the room's player list) and the
    // client's asset version, for the replay records' header.
    std::function<std::optional<std::string>(int roomPlayerId)> roomUserId;
    std::function<std::string()> assetVersion;
    std::function<bool()> connected;
    // What the scene's match log reads of the run (not owned; the defaults when null).
    match::MatchLogServices* matchLog = nullptr;
    // The local hero's device when a person plays it (not owned; it must outlive the battle);
    // null: the bot plays it.
    battle::IInputDevice* inputDevice = nullptr;
    // The battle plays in an empty scene of the level's name, loaded beside the scene given and
    // made active, and unloaded at the battle's end (the scene given active again): the client
    // builds its levels in its own world instead of loading them, and the level's rules and the
    // panels go by the active scene's name (the wave defence's clock and bar, the settings
    // window's forms). When a loaded scene has that name already, the scene given (logged).
    bool nameScene = false;
    // The scene is the waiting room: the room mode manager and the room's trigger manager take the
    // battle-scene and trigger managers' places, and there is no match process and no match log.
    bool waitingRoom = false;
    // In the waiting room, while this answers true the bot walks its hero to the factor stand and
    // presses the interaction (the pick-up button) there: the master's light factors are still to
    // be chosen.
    std::function<bool()> factorToChoose;
    // A factored run's dark factor panel ("dark") or contract ("contract") opened, with the light
    // and dark factors it shows.
    std::function<void(const std::string& panel, const std::vector<int>& light, const std::vector<int>& dark)> factorPanelShown;
    // The scene is a beginner guide stage: the guide's scene and trigger managers, its lockstep
    // run locally (the in-process communicator, the local player alone), no match process and
    // no match log. Its hero is the template's own (the guide names no property row).
    bool guide = false;
    // While set, the hero's player sends idle records (it holds still), the bot or a person: a
    // guide stage whose hero has no controls. Read on the lockstep's send task; null: never held.
    std::shared_ptr<std::atomic<bool>> inputHeld;
    // The scene is the lobby: the lobby's scene and trigger managers, run locally like the
    // guide's; its hero is the account's chosen one.
    bool lobby = false;
    // The scene the battle's managers load (the guide's way on, back to the lobby).
    std::function<void(const std::string&)> loadScene;
    // A request of the scene's managers to the game server.
    std::function<void(const std::shared_ptr<net::BaseProtocol>&)> send;
    // The guide introduction a trigger names opens (presentation).
    std::function<void(const std::string&)> showGuideIntroduce;
    // A screen of the battle shows ("card-reward"), for pictures of the run's screens.
    std::function<void(const std::string&)> screenShown;
    // The card reward popup opened with the local player's offer ("ROW TYPE:CONFIG ..."), also
    // when it opens again as a client back in the match catches up.
    std::function<void(const std::string& offer)> rewardShown;
    // A card package was given to a player's character (an activation, a reward), on this peer.
    std::function<void(int holder, const std::string& card)> cardPackageGiven;
    // The shop's select popup opened with the local player's shop offer: the theme's sprites, or
    // "plain" in a level of no theme.
    std::function<void(const std::string& theme)> shopShown;
    // The bot answers the card reward popup this many seconds after it opened (0: in the frame
    // it opens).
    double rewardAnswerDelay = 0;
    // The bot buys the revive the HUD offers a while after its hero fell (the offer's popup and
    // its confirm, as a person would); otherwise it stays down.
    bool botRevives = false;
};

// The calling thread's CPU time so far (CLOCK_THREAD_CPUTIME_ID).
std::chrono::nanoseconds ThreadCpuTime();

class RunBattle {
public:
    static constexpr int kInputTrailKey = 200;

    // Builds the battle in scene (which becomes the active scene: the simulation instantiates
    // into it); the lockstep manager starts at the world's next frame. services: the room,
    // communicator and clock of the caller (the player factory is the scene manager's). The
    // world must outlive the battle, whose destruction takes every object of the scene with it.
    RunBattle(engine::World& world, engine::Scene& scene, sim::LockstepServices services, RunOptions options);
    ~RunBattle();
    RunBattle(const RunBattle&) = delete;
    RunBattle& operator=(const RunBattle&) = delete;

    [[nodiscard]] sim::MyTandemManager& Manager() const { return *manager_; }
    [[nodiscard]] match::ProcessManager* Process() const;
    [[nodiscard]] app::DesyncWatch& Watch() { return watch_; }
    // The last state recorded (the start of the last tick run), tick -1 before any.
    [[nodiscard]] const app::BattleState& LastState() const { return *lastState_; }
    [[nodiscard]] std::uint64_t LastHash() const { return lastHash_; }
    // What the bot playing the local hero last went for and what it saw then (its character,
    // the enemies, items and gate), for a run that has to say why it is stuck.
    [[nodiscard]] std::string BotReport() const;

    // The tick the level passed at (-1 while it goes on), and whether the run ended with it.
    [[nodiscard]] int LevelPassedTick() const { return levelPassedTick_; }
    [[nodiscard]] bool RunEnded() const { return runEnded_; }
    // A synced panel's choice holds the world (a long map's route panel): no tick runs until it ends.
    [[nodiscard]] bool WorldHeld() const { return manager_->OwnUISelect() != nullptr; }
    // The lockstep's ticks since the level's end opened its route panel (-1: none opened).
    [[nodiscard]] int RouteHeldTicks() const;
    // The match is lost (everybody down past the revive count-down): the run ends with it, its
    // settlement sent by the match process.
    [[nodiscard]] bool GameOver() const;
    [[nodiscard]] int Kills() const { return kills_; }
    // What the level flow, the level objects and talk did in this battle (the run's summary).
    [[nodiscard]] RunFamilies Families() const;
    // What the characters' skills and buffs did so far (RunSkills::Summary), and the takeover
    // mind playing each player ("player N mind TREE", "-" for none).
    [[nodiscard]] std::vector<std::string> SkillsSummary() const;
    // Where the waiting room's factor stand stands (none: no stand in the run's scenes).
    [[nodiscard]] std::optional<sim::TDVector2> FactorStand() const;
    // Where a guide scene's own way out stands, a change-scene trigger it places itself (none:
    // none there, or it fired).
    [[nodiscard]] std::optional<sim::TDVector2> SceneGate() const;
    // What each hero would carry to the next level now: "player N TEXT", the text of its parts
    // over the carried data it came with.
    [[nodiscard]] std::vector<std::string> CarriedSummary() const;
    [[nodiscard]] const std::string& SceneName() const { return options_.levels.at(options_.levelIndex); }
    [[nodiscard]] bool IsLastLevel() const { return options_.levelIndex + 1 >= options_.levels.size(); }

    // Main-thread time spent in the lockstep manager's frame updates (the simulated ticks it ran
    // and what it waits on), since the battle was built.
    [[nodiscard]] std::chrono::steady_clock::duration SimulationTime() const { return simulationTime_; }
    // The main thread's CPU time over the same updates (CLOCK_THREAD_CPUTIME_ID): the ticks'
    // work on this thread without its waits. Work handed to other threads (the physics step,
    // jobs) is not in it.
    [[nodiscard]] std::chrono::nanoseconds SimulationCpu() const { return simulationCpu_; }

    // Main thread: after each tick's state is recorded, and for each checksum this peer sends.
    std::function<void(const app::BattleState&, std::uint64_t hash)> onTick;
    std::function<void(int tick, const std::string& md5)> onChecksum;
    // When set, after each tick's state is recorded: the lockstep's checksum of the world at
    // that tick's start (records and replays check sessions shorter than the checksum interval).
    std::function<void(int tick, const std::string& md5)> onStateChecksum;
    // When set, the ticks onStateChecksum is wanted for (the checksum walks every body): the
    // others skip it.
    std::function<bool(int tick)> wantsStateChecksum;

    // ---- used by the scene's parts ----
    void OnSimulationStart();
    void RecordState();
    void QueueConsoleCommand();
    void OnLevelPassed();
    void OnRunEnded();
    void OnKill() { ++kills_; }
    engine::GameObject* MakeHero(const std::string& prefabPath);
    // The local player's hero made again after the first (the lobby's swaps and re-creations):
    // it takes the person's input and the prediction body, which stands where the hero does.
    void AdoptLocalHero(engine::GameObject& hero);
    // The template of a dotted path (heroes, monsters, their weapons, launchers and bullets), read
    // from the run's content once; null without one.
    const engine::GameObject* Template(const std::string& prefabPath);
    // The template of an object-template row id (the spawners' monsters) or of a dotted path.
    const engine::GameObject* LevelTemplate(const std::string& name);
    [[nodiscard]] const engine::GameObject* GateTemplate() const { return gateTemplate_; }

    class Parts;

    // The classes the level's scene file and the hero and monster template files name.
    static void RegisterLevelClasses();
    // The effect objects the buffs and skills show (presentation only; none on a peer without
    // a view, whose buffs then spawn nothing).
    static void SetBuffEffects(battle::buffs::IBuffEffects* effects);
    [[nodiscard]] static battle::buffs::IBuffEffects* BuffEffects();
    // What a character template a row dresses carries in the run beside its file's parts: the
    // physics controller, the equipment when its property row names a weapon, the skill parts,
    // the mind of its tree and the receiver of the row's columns.
    static void PrepareRowCharacter(engine::GameObject& character, const config::PrefabInitConfig::Row& row);
    // What a player character's template carries beside its file's parts, before a copy is made:
    // a hand, the skill parts, a talk controller (it talks to NPCs) and the takeover mind.
    static void PrepareHeroTemplate(const engine::GameObject& hero);

private:
    // The local hero's own parts: the run's input device and, with a prediction, its body.
    void TakeLocalHero(engine::GameObject& hero, const sim::TDVector2& at);
    engine::World& world_;
    // The scene of the level's name the battle plays in (RunOptions::nameScene), or the given one.
    struct LevelScene {
        LevelScene(engine::World& world, engine::Scene& given, bool own, const std::string& level);
        ~LevelScene();
        LevelScene(const LevelScene&) = delete;
        LevelScene& operator=(const LevelScene&) = delete;
        engine::World& world;
        engine::Scene& given;
        engine::Scene* scene;
        std::string own;  // the name of the scene loaded for the battle; empty: none
    } levelScene_;
    engine::Scene& scene_;
    RunOptions options_;
    void LoadLevelScene();
    // Takes the battle's objects out of the scene and its services out of the process.
    void TearDown();
    std::shared_ptr<sim::TandemConfig> config_;
    sim::MyTandemManager* manager_ = nullptr;
    engine::GameObject* gateTemplate_ = nullptr;
    engine::GameObject* managerObject_ = nullptr;
    // The level file's roots as read, and the level's objects made of them in the scene.
    std::vector<engine::GameObject*> sceneTemplates_;
    std::vector<engine::GameObject*> levelRoots_;
    std::map<std::string, std::shared_ptr<engine::TemplateAsset>> templates_;
    std::unique_ptr<Parts> parts_;
    // The match process's rules when no session gave its own.
    RunProcessServices ownProcess_;
    app::DesyncWatch watch_;
    // The state of a tick is filled in place where the desync watch keeps it (a tick before 0
    // in state_); lastState_ is the last one filled.
    app::BattleState state_;
    // Name storage the kept states' body records hand round (RecordState).
    std::vector<std::string> recordNames_;
    const app::BattleState* lastState_ = &state_;
    std::uint64_t lastHash_ = 0;
    std::string stateChecksum_;  // the last state checksum's hex, its storage kept
    int levelPassedTick_ = -1;
    int routeOpenedTick_ = -1;
    bool runEnded_ = false;
    core::EventHandle levelPassListener_{};
    // The process-wide hooks this battle fills, layered: battles overlap (a screen's battle is
    // made before the one it replaces has gone) and end in either order.
    engine::HookScope hooks_;
    static constexpr const char* kCardEnergyEvent = "GameEventOnCardPackageEnergyChange";
    core::EventHandle cardEnergyListener_{};
    core::EventHandle localDeadListener_{};
    int reviveTimer_ = -1;
    void CancelBotRevive();
    int kills_ = 0;
    std::chrono::steady_clock::time_point simulationStart_;
    std::chrono::steady_clock::duration simulationTime_{};
    std::chrono::nanoseconds simulationCpuStart_{};
    std::chrono::nanoseconds simulationCpu_{};
    friend class SimulationProbe;
};

}  // namespace app
