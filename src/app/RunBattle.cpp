#include "app/RunBattle.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "battle/bigmap/BigMapManager.h"
#include "player/store/UserDataManager.h"
#include "platform/log/UnfilledHook.h"
#include "battle/bigmap/BigMapMatchManagers.h"
#include "battle/ai/BaseAIController.h"
#include "battle/ai/CampManager.h"
#include "battle/ai/tasks/AiTasks.h"
#include "battle/ai/tree/BehaviorManager.h"
#include "battle/ai/tree/TaskRegistry.h"
#include "battle/ai/tree/TreeAsset.h"
#include "battle/aicharacters/CharacterAIController.h"
#include "battle/aicharacters/CharacterAiWorld.h"
#include "battle/buffs/Bottles.h"
#include "battle/characters/BaseHealth.h"
#include "battle/characters/BaseInputController.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BattleUtils.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/CharacterParts.h"
#include "battle/characters/CharacterRows.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/DeadLayerItemInit.h"
#include "battle/characters/FollowPlayerHolder.h"
#include "battle/characters/PlayerDataSerializeUtil.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/characters/WallHealth.h"
#include "battle/dressing/Variants.h"
#include "battle/equipment/BattleWeaponServices.h"
#include "battle/equipment/EquipmentInputServices.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/characters/InputMessages.h"
#include "battle/input/BotPlayer.h"
#include "battle/input/HeldInputDevice.h"
#include "battle/input/LevelBotEyes.h"
#include "battle/input/ScriptedInputDevice.h"
#include "battle/level/AIBornItem.h"
#include "battle/level/AimToTarget.h"
#include "battle/level/BaseTrigger.h"
#include "battle/buffs/TransformSkill.h"
#include "battle/level/LevelScene.h"
#include "core/audio/AudioClipManager.h"
#include "battle/level/SerializeData.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/level/SimpleTriggers.h"
#include "battle/levelobjects/GoldItem.h"
#include "battle/levelobjects/PickUpController.h"
#include "battle/levelobjects/PickUpManager.h"
#include "battle/levelobjects/SpecialPickUps.h"
#include "battle/skills/BaseSkillController.h"
#include "battle/skills/SkillContainer.h"
#include "battle/skills/SkillHolder.h"
#include "battle/traps/BaseTrap.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/CardConfig.h"
#include "config/items/DropRules.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/LongBigMapConfig.h"
#include "config/tables/PrefabInitConfig.h"
#include "config/tables/PropertyConfig.h"
#include "platform/engine/Logger.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/broadphase/FastPhysicsTrigger.h"
#include "startup/resources/CharacterPrefabInit.h"
#include "view/effects/Effects.h"
#include "view/effects/FollowEffects.h"
#include "battle/aicharacters/ChangeAISprite.h"
#include "battle/aicharacters/OldShieldAI.h"
#include "battle/aicharacters/FollowBombAI.h"
#include "startup/resources/PrefabInit.h"
#include "battle/level/LevelManager.h"
#include "battle/level/LevelServices.h"
#include "battle/level/TriggerManager.h"
#include "battle/match/PredictionManager.h"
#include "battle/prediction/LocalPredictionComponent.h"
#include "platform/physics2d/PredictionWorld.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/GameConsole.h"
#include "battle/match/MatchCharacterServices.h"
#include "battle/match/MatchEquipment.h"
#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/RoomCustomTandemManager.h"
#include "battle/match/RoomKeys.h"
#include "battle/match/SceneChangeSeams.h"
#include "battle/match/SceneChanges.h"
#include "battle/levelobjects/LevelObjectServices.h"
#include "battle/levelobjects/LevelObjectTriggers.h"
#include "startup/bundles/AssetBundleManager.h"
#include "battle/equipment/EquipmentServices.h"
#include "battle/mapeditor/MapEditorPrefabInit.h"
#include "battle/mapeditor/MapEditorServices.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/console/ConsoleInputServices.h"
#include "battle/match/modes/BeginnerGuideCustomTandemManager.h"
#include "battle/match/modes/GuideTriggerManager.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "battle/match/modes/LobbyTriggerManager.h"
#include "app/RunLevelServices.h"
#include "battle/buffs/BuffSkillContainer.h"
#include "app/RunMatchLog.h"
#include "app/RunPrefabRows.h"
#include "app/RunEquipmentEvents.h"
#include "app/RunRoleRows.h"
#include "battle/level/LevelObjects.h"
#include "app/RunSkills.h"
#include "app/RunTalk.h"
#include "battle/match/MatchTalk.h"
#include "battle/match/PropertyLimitManager.h"
#include "battle/tasks/RunTasks.h"
#include "core/timers/VessaTimerManager.h"
#include "core/events/EventName.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/BlockPool.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Roster.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScratchList.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/SpareNames.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/input/TandemInput.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/LegalPosition.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TDPlayer.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/math/TDRandom.h"
#include "platform/engine/Fields.h"
#include "battle/level/SceneFindNode.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/JobPathFindManager.h"
#include "sim/physics/Body.h"
#include "sim/physics/TDPhysics2D.h"
#include "sim/physics/Collider2D.h"
#include "sim/physics/World.h"
#include "ui/common/AutoSetAlpha.h"
#include "ui/common/Popups.h"
#include "ui/factors/DarkFactorNotification.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/framework/UIRoot.h"
#include "ui/modes/BigMapRoutePanels.h"
#include "ui/modes/NewLongMapAnimator.h"

namespace app {

using sim::FP;
using sim::TDVector2;

namespace {

// A services struct of a lower library set through its setter, layered in the battle's hooks
// (empty again once no battle stands).
template <auto SetServices, class P>
void LayerServices(engine::HookScope& hooks, P* services) {
    static const char key = 0;
    hooks.LayerBy(&key, [services] { SetServices(services); }, [] { SetServices(nullptr); });
}
// Long names and hit lists a level keeps ready: more than a crowd of 200 holds at once.
constexpr std::size_t kStockedSpares = 512;
constexpr std::size_t kStockedObjects = 64;

// The hero's seat: a row along the x axis in lockstep id order, the gate ahead of them.
TDVector2 SeatOf(int playerId) { return TDVector2(FP(-3 + 3 * playerId), FP(-4)); }
const FP kGateReach = FP(2);

// The demo levels carry no grid of their own: the monsters walk an open floor around them.
sim::AuthoredGrid OpenFloor() {
    constexpr int kWidth = 48;
    constexpr int kDepth = 36;
    sim::AuthoredGraph graph;
    graph.width = kWidth;
    graph.depth = kDepth;
    graph.walkable.assign(static_cast<std::size_t>(kWidth * kDepth), 1);
    sim::AuthoredGrid grid;
    grid.originThousandths = {-kWidth * 500 + 500, -kDepth * 500 + 500};
    // Graph 1 is the large walkers' (the big slime, the boss): the same open floor.
    grid.graphs.push_back(graph);
    grid.graphs.push_back(std::move(graph));
    return grid;
}

// The NPCs of the lockstep scene that have a talk (busy ones too: the bot waits its turn), in
// the scene's walk order, read from the live talkers rather than a walk over the level.
class TalkerFinder {
public:
    // Their positions, in scene order.
    void Take(std::vector<TDVector2>& found) {
        found.clear();
        npcs_.clear();
        engine::Scene* scene = battle::LockstepScene();
        if (!scene) return;
        engine::Roster<match::NpcTalkerBehaviour>::AppendAll(npcs_);
        order_.Sort(*scene, npcs_, roots_);
        for (match::NpcTalkerBehaviour* npc : npcs_) {
            const battle::talk::NPCTalker* talker = npc->Talker();
            auto* at = npc->GetComponent<sim::TDTransform2D>();
            if (talker && at && talker->behaviorResource && !talker->canNotTalkingAnyMore) found.push_back(at->position());
        }
    }

private:
    engine::SceneOrder order_;
    std::vector<match::NpcTalkerBehaviour*> npcs_;
    std::vector<int> roots_;
};

}  // namespace

// ---- the scene's parts ------------------------------------------------------------------------

// The director of the level: records the state at the start of every tick and opens the gate.
class RunDirector final : public sim::TandemBehaviour {
public:
    RunBattle* battle = nullptr;
    void OnSyncedStart() override {
        if (!battle) return;
        battle->OnSimulationStart();
    }
    void OnPreSyncedUpdate() override {
        if (battle) battle->RecordState();
    }
};

// On every hero: the local one sends its hash trail, the others' trails are compared.
class RunTrail final : public sim::TandemBehaviour {
public:
    RunBattle* battle = nullptr;
    void OnSyncedInput() override {
        if (!battle) return;
        battle->Watch().TakeTrail(trail_);
        if (!trail_.empty()) sim::TandemInput::SetByteArray(RunBattle::kInputTrailKey, trail_);
    }
    void OnSyncedUpdate() override {
        if (!battle || isLocalPlayer() || !owner) return;
        if (const std::vector<std::uint8_t>* trail = sim::TandemInput::GetByteArray(RunBattle::kInputTrailKey)) {
            battle->Watch().Compare(owner->id, *trail);
        }
    }

private:
    std::vector<std::uint8_t> trail_;  // send task
};

std::chrono::nanoseconds ThreadCpuTime() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// Around the lockstep manager's frame update: one probe updates just before it, one just after
// (updates run in creation order).
class SimulationProbe final : public engine::Behaviour {
public:
    RunBattle* battle = nullptr;
    bool opens = true;
    void Update() override;
};

namespace {

// Which battle last took each person's device (battles are made and torn down on the main thread).
std::unordered_map<const battle::IInputDevice*, const RunBattle*>& DeviceHolders() {
    static std::unordered_map<const battle::IInputDevice*, const RunBattle*> holders;
    return holders;
}

// Room for what lies about once the killing starts, so that the first coins take none, and for
// the enemies, the fallen and the talkers the bot sees.
void ReserveSightRoom(battle::BotSight& sight) {
    constexpr std::size_t kItems = 64;
    sight.pickUps.reserve(kItems);
    sight.potions.reserve(kItems);
    sight.enemies.reserve(kItems);
    sight.enemyHealth.reserve(kItems);
    sight.fallen.reserve(kItems);
    sight.talkers.reserve(kItems);
}

// Lists with room, kept on the battle's thread for the walks that take one (a kill's viewers and
// drops, a bullet's timers).
template <class T>
void StockLists(std::size_t count, std::size_t room) {
    engine::ThreadSpares<std::vector<T>>::FillTo(count, [room] {
        std::vector<T> list;
        list.reserve(room);
        return list;
    });
}

}  // namespace

class RunBattle::Parts {
public:
    // What the bot sees, taken on the main thread at the start of every tick; the device's
    // script reads it on the lockstep's send task.
    class Eyes final : public battle::IBotEyes {
    public:
        Eyes() { ReserveSightRoom(sight); }
        battle::BotSight Look() override {
            std::lock_guard lock(mutex);
            return sight;
        }
        // Takes s and hands back the sight it replaces, whose lists the next tick fills again.
        void Swap(battle::BotSight& s) {
            std::lock_guard lock(mutex);
            std::swap(sight, s);
        }
        // Where the hero is shown now: the predicted body moves between ticks, on every
        // prediction step, and the bot steers from where it is, not where it was at the tick.
        void Show(const TDVector2& shown) {
            std::lock_guard lock(mutex);
            sight.shown = shown;
        }
        // Where the bot's last decision wants the path search's way to; the tick searches it.
        void AskWay(const std::optional<TDVector2>& to) override {
            std::lock_guard lock(mutex);
            wayTo = to;
        }
        [[nodiscard]] std::optional<TDVector2> WayTo() {
            std::lock_guard lock(mutex);
            return wayTo;
        }
        void Decided(const battle::BotDoing& d) override {
            std::lock_guard lock(mutex);
            doing = d;
        }
        // Set on the main thread each frame, read on the send task.
        bool GamePaused() override { return paused.load(); }
        std::atomic<bool> paused = false;
        // What the bot's last decision went for, and the sight it last had.
        [[nodiscard]] battle::BotDoing Doing() {
            std::lock_guard lock(mutex);
            return doing;
        }
        [[nodiscard]] battle::BotSight Sight() {
            std::lock_guard lock(mutex);
            return sight;
        }
        // What the bot said on the send task, handed to the main thread at the next tick.
        void Note(const std::string& text) {
            std::lock_guard lock(mutex);
            notes.push_back(text);
        }
        void TakeNotes(std::vector<std::string>& into) {
            std::lock_guard lock(mutex);
            into.swap(notes);
            notes.clear();
        }

    private:
        std::mutex mutex;
        battle::BotSight sight;
        std::optional<TDVector2> wayTo;
        std::vector<std::string> notes;
        battle::BotDoing doing;
    };

    class Scene final : public RunSceneRows {
    public:
        RunBattle* battle = nullptr;
        std::string ActiveSceneName() override { return battle->SceneName(); }
        bool CustomIsConnected() override { return battle->options_.connected && battle->options_.connected(); }
        std::string LocalUserId() override { return battle->options_.localUserId ? battle->options_.localUserId() : std::string(); }
        std::optional<std::string> RoomUserId(int roomPlayerId) override {
            return battle->options_.roomUserId ? battle->options_.roomUserId(roomPlayerId) : std::nullopt;
        }
        std::string AssetVersion() override { return battle->options_.assetVersion ? battle->options_.assetVersion() : std::string(); }
        battle::PropertyRowPtr GetPropertyConfig(const std::string& role, int rowLevel) override {
            return battle::CharacterRows::GetHeroRow(role, rowLevel);
        }
        engine::GameObject* Instantiate(const std::string& path) override { return battle->MakeHero(path); }
        void LoadScene(const std::string& name) override {
            if (battle->options_.loadScene) battle->options_.loadScene(name);
        }
        void Send(const std::shared_ptr<net::BaseProtocol>& message) override {
            if (battle->options_.send) battle->options_.send(message);
        }
        // The match manager wakes before the level file is read: its rules are read again once
        // the scene's data is there (LoadLevelScene).
        void InitPlayerDataSerialize() override {
            if (battle->managerObject_) battle::level::InitPlayerDataSerialize(*battle->managerObject_);
            else battle::PlayerDataSerializeUtil::Init({});
        }
        void CleanPlayerDataSerialize() override { battle::PlayerDataSerializeUtil::Clean(); }
        // A factored run's dark factors are chosen in the synced panel; its choice is the run's.
        void ShowDarkFactorNotification(const std::vector<int32_t>& ids, bool editor) override {
            ui::Popups::ShowDarkFactorNotification(ids, editor);
            auto& panel = ui::UINotificationUtil::PanelOf<ui::DarkFactorNotification>(ui::UINotificationUtil::DarkFactorNotification);
            battle::ScriptedInputDevice* bot = battle->parts_->device.get();
            if (bot && battle->parts_->input.device == bot) GoThroughFactorPanels(engine::Ref<ui::DarkFactorNotification>(&panel));
            const auto shown = battle->options_.factorPanelShown;
            if (!shown) return;
            const std::vector<int32_t> roomLight = match::RoomCustomDataManager::Instance().lightFactor.value_or(std::vector<int32_t>{});
            shown("dark", std::vector<int>(roomLight.begin(), roomLight.end()), std::vector<int>(ids.begin(), ids.end()));
            // Its end opens the contract.
            panel.services.openContract = [shown](const std::vector<int>& light, const std::vector<int>& rewards, const std::vector<int>& dark) {
                ui::Popups::ShowNightPatrolContractNotification(light, rewards, dark);
                shown("contract", light, dark);
            };
        }
        ~Scene() override {
            if (factorTimer_ >= 0) core::VessaTimerManager::Instance().RemoveTimer(factorTimer_);
        }
        std::optional<std::vector<int32_t>> DarkFactorMaterials() override { return ui::Popups::DarkFactorMaterials(); }
        // The level file's scene data (the factor keys).
        std::string SceneData(const std::string& key) override {
            return battle->managerObject_ ? battle::level::SceneDataOf(*battle->managerObject_, key) : std::string();
        }

    private:
        // The bot playing the local hero goes through the factor panels as a quick person would,
        // once it has looked at each: the master starts the game with the factors drawn, and every
        // bot skips the contract (its end then comes by the contract's own rule). Each press is a
        // synced message; the panels' time limits stay for a party that does not press.
        void GoThroughFactorPanels(engine::Ref<ui::DarkFactorNotification> dark) {
            factorTimer_ = core::VessaTimerManager::Instance().SetTimer(
                [this, dark] {
                    factorTimer_ = -1;
                    ui::DarkFactorNotification* d = dark.Get();
                    if (!d) return;
                    const sim::ITandemUISelect* heldSelect = battle->manager_->OwnUISelect();
                    if (!d->isEnd()) {
                        if (heldSelect == d && !startPressed_ && ui::TandemUISelectUtil::IsMasterClient()) {
                            startPressed_ = true;
                            d->OnClickEnterGame();
                        }
                    } else {
                        // The contract opens a moment after the dark panel ends: until it shows,
                        // look again.
                        engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::NightPatrolContractNotification);
                        auto* contract = popup && popup->IsVisible() ? dynamic_cast<ui::NightPatrolContractNotification*>(popup->Data()) : nullptr;
                        if (contract && contract->isEnd()) return;
                        if (contract && heldSelect == contract) {
                            if (SkipsMayCount(*contract)) {
                                contract->OnSkipBtnClick();
                                return;
                            }
                        }
                        if (!contract && ++contractLooks_ > kContractLooks) return;
                    }
                    GoThroughFactorPanels(dark);
                },
                kFactorLookSeconds);
        }
        // The panel reads one message per UI tick over all the records of a step, and a pending
        // skip is cleared by anyone's equal one: two skips stamped alike count once, and the
        // contract runs to its limit. So a bot skips only once the players ahead of it in the
        // list have been counted, on a UI tick past the last one read.
        static bool SkipsMayCount(const ui::NightPatrolContractNotification& contract) {
            const auto* players = sim::TandemManager::Players();
            const auto local = sim::TandemManager::LocalPlayer();
            if (!players || !local) return true;
            int ahead = 0;
            for (const auto& p : *players) {
                if (p && p->id == local->id) break;
                ++ahead;
            }
            return contract.skipNum() >= ahead && sim::TandemManager::uiSelectTick() > contract.oldUiSelectTick();
        }
        static constexpr float kFactorLookSeconds = 0.5f;
        // Looks for a contract not shown yet, before the bot leaves it to its time limit.
        static constexpr int kContractLooks = 20;
        int contractLooks_ = 0;
        int factorTimer_ = -1;
        bool startPressed_ = false;
    };

    // The match's answers, with the dead players' markers counted for the summary.
    class Characters final : public match::MatchCharacterServices {
    public:
        RunFamilies* families = nullptr;
        engine::GameObject* SyncInstantiate(const std::string& path, const TDVector2& position) override {
            engine::GameObject* made = MatchCharacterServices::SyncInstantiate(path, position);
            if (made && families && made->GetComponent<battle::DeadLayerItemInit>()) ++families->deadMarkers;
            return made;
        }
        void SyncReturn(engine::GameObject& object) override {
            if (families && object.GetComponent<battle::DeadLayerItemInit>()) ++families->markersReturned;
            MatchCharacterServices::SyncReturn(object);
        }
        // A hero carried into the level in a permanent shape takes it again from its row.
        bool ParseTransformRow(const std::string& text, battle::TransformRowData& data) override {
            return battle::buffs::TransformSkill::ParseRecord(text, data);
        }
    };

    class Level final : public RunLevelServices {
    public:
        RunBattle* battle = nullptr;
        const engine::GameObject* LoadTemplate(const std::string& name) override {
            if (name == battle::level::TriggerManager::kWarpGateTemplate) return battle->GateTemplate();
            NoteTemplate(name);
            return battle->LevelTemplate(name);
        }
        // A long map's run goes on until the room has crossed its row; any other until its levels end.
        bool RunGoesOn() override {
            auto& room = match::RoomCustomDataManager::Instance();
            if (WalksLongMap()) return !match::SceneChanges(room).IsLongBigMapEnd();
            return !LevelNextScene().empty();
        }
        int BigMapPathIndex() override { return match::RoomCustomDataManager::Instance().bigMapPathIndex; }
        int LongMapsDrawn() override {
            const auto& drawn = match::RoomCustomDataManager::Instance().specialMapIntArray;
            return drawn ? static_cast<int>(drawn->size()) : 0;
        }
        int LongMapCount() override {
            const auto& longMaps = config::LongBigMapConfig::Instance();
            const auto row = longMaps ? longMaps->TryGet(match::RoomCustomDataManager::Instance().specialMapRow.value_or("")) : nullptr;
            return row ? row->Num : -1;
        }
        // The level waits the animation's own length on every peer, shown here or not.
        sim::FP ShowLongMapEndAnimation() override {
            constexpr auto kEndStart = ui::NewLongMapAnimatorPanel::ShowType::EndStart;
            try {
                ui::Popups::ShowNewLongMapAnimatorNotificaion(kEndStart);
            } catch (const std::exception& e) {
                engine::Logger::Error(std::string("battle: the long map's end animation cannot show: ") + e.what());
            }
            return ui::NewLongMapAnimatorPanel::Length(kEndStart);
        }
        // The route panel on every peer, its choices through this battle's input; the decider's
        // choice goes on through the level flow's room write.
        void ShowRoutePanel(std::function<void(const std::string& scene)> enter) override {
            if (const sim::MyDefaultLockstep* lockstep = battle->manager_->Lockstep()) battle->routeOpenedTick_ = lockstep->Ticks();
            ui::NewBigMapNotification& panel =
                ui::Popups::OpenRouteChoice(ui::LiveBigMapRouteServices(std::move(enter)), battle->parts_->input.device);
            if (battle->options_.screenShown) battle->options_.screenShown("route");
            battle::ScriptedInputDevice* bot = battle->parts_->device.get();
            if (bot && battle->parts_->input.device == bot) ChooseRoute(engine::Ref<ui::NewBigMapNotification>(&panel));
        }
        std::string NextScene() override {
            return NextSceneAfterLevel(match::RoomCustomDataManager::Instance(), !battle::bigmap::BigMapManager::Data().pathList.empty(),
                                       LevelNextScene());
        }
        // The way on the level file names; the run's list without a file.
        std::string LevelNextScene() const {
            if (!battle->levelRoots_.empty()) return battle::level::NextSceneOf(*battle->managerObject_);
            return battle->IsLastLevel() ? std::string() : battle->options_.levels[battle->options_.levelIndex + 1];
        }
        void ChangeSceneInGame(const battle::level::LevelChange& change) override {
            HideRewardPanel();  // the level's reward popup goes with the level
            if (battle->options_.changeScene) battle->options_.changeScene(change);
        }
        void SendSettlement() override { battle->OnRunEnded(); }
        void PlayerGameOver() override {
            if (match::ProcessManager* process = match::ProcessManager::Instance) process->PlayerGameOver();
        }
        int BuffCountOf(const battle::PropertyHolder& holder, std::string_view id) override {
            const battle::buffs::BuffWorld& buffs = Parts::BuffWorld();
            const battle::buffs::BuffSkillContainer* container =
                buffs.characters != nullptr ? buffs.characters->Container(holder.index) : nullptr;
            if (container == nullptr) return 0;
            int n = 0;
            for (const auto& data : container->buffSkillDataList) {
                if (data && data->skill != nullptr && data->baseBuffSkillConfig == id) ++n;
            }
            return n;
        }
        int GameType() override { return match::RoomCustomDataManager::Instance().gameType; }

        // Room writes of a new card package chosen from a bottle (the chooser's peer only).
        void SetNewCardPackageMode() override {
            match::RoomCustomDataManager::Instance().SetEditorCustomSetting(match::EditorCustomSetting::NewCardPackge, {1});
        }
        void SetPlayerNewCardPackage(int playerId, const std::vector<int>& rows) override {
            (void)playerId;  // the chooser's own peer writes its own player's property
            match::RoomCustomDataManager::Instance().SetPlayerNewCardPackage(std::vector<std::int32_t>(rows.begin(), rows.end()));
        }
        std::optional<std::vector<int>> NewCardPackage(int playerId) override {
            auto* tandem = match::CustomTandemManager::instance;
            if (!tandem) return std::nullopt;
            return tandem->GetNewCardPackage(playerId);
        }
        // Every peer gives it in its simulation, so the peers' accounts of it compare.
        void PickUpCardPackage(battle::PropertyHolder& holder, const config::CardConfigRow& row) override {
            RunLevelServices::PickUpCardPackage(holder, row);
            if (battle->options_.cardPackageGiven) battle->options_.cardPackageGiven(holder.index, row.ID);
        }
        std::string CardIdWithLevel(const std::string& cardId) override {
            return battle->options_.cardIdWithLevel ? battle->options_.cardIdWithLevel(cardId) : cardId;
        }
        void AddGoldCount(int holderIndex, int amount) override {
            if (match::ProcessManager* process = match::ProcessManager::Instance) process->GetGold(holderIndex, amount);
        }
        void ShowGuideIntroduce(const std::string& guideId) override {
            if (battle->options_.showGuideIntroduce) {
                battle->options_.showGuideIntroduce(guideId);
            } else {
                engine::UnfilledHook::Report("RunOptions.showGuideIntroduce", "the client's run (app::ClientSession)");
            }
        }
        // Where the bot plays the local hero it answers the reward popup as a person would: the
        // first offer, kept on the current weapon, sent with its records by the popup's buttons
        // (straight from the bot when the popup could not open).
        // A peer that did not move the room on still shows the level's reward popup: it goes with
        // the level, as the scene's UI would.
        ~Level() override {
            CancelAnswer();
            if (routeTimer_ >= 0) core::VessaTimerManager::Instance().RemoveTimer(routeTimer_);
            RunLevelServices::HideRewardPanel();
        }
        void ShowCardRewards(const std::string& row,
                             const std::map<int, std::vector<battle::level::RewardItem>>& offers) override {
            device = battle->parts_->input.device;
            CancelAnswer();
            RunLevelServices::ShowCardRewards(row, offers);
            if (rewardPanelShown && battle->options_.screenShown) battle->options_.screenShown("card-reward");
            const auto local = sim::TandemManager::LocalPlayer();
            if (rewardPanelShown && local && battle->options_.rewardShown) battle->options_.rewardShown(OfferText(row, offers, local->id));
            battle::ScriptedInputDevice* bot = battle->parts_->device.get();
            if (!bot || battle->parts_->input.device != bot || !local) return;
            const auto own = offers.find(local->id);
            if (own == offers.end() || own->second.empty()) return;
            if (rewardPanelShown && battle->options_.rewardAnswerDelay > 0) {
                // The bot looks at the offer a while before it chooses, as a person would.
                answerTimer_ = core::VessaTimerManager::Instance().SetTimer(
                    [this] {
                        answerTimer_ = -1;
                        Answer();
                    },
                    static_cast<float>(battle->options_.rewardAnswerDelay));
                return;
            }
            Answer();
        }
        void HideRewardPanel() override {
            CancelAnswer();
            RunLevelServices::HideRewardPanel();
        }

    private:
        void Answer() {
            battle::ScriptedInputDevice* bot = battle->parts_->device.get();
            if (!bot) return;
            if (rewardPanelShown && AnswerCardReward()) return;
            bot->SendOtherMessage(std::max(1, sim::TandemManager::Ticks()),
                                  battle::GetOtherMessage(battle::OtherMessageKeyValue::SelectRewardCard, "0_0_0"));
        }
        void CancelAnswer() {
            if (answerTimer_ >= 0) core::VessaTimerManager::Instance().RemoveTimer(answerTimer_);
            answerTimer_ = -1;
        }
        // The bot as the party's decider takes the route as a person would: the first button of
        // the column to choose in, then, once every peer shows its preview, the begin button. A
        // bot that is not the decider waits (the decider may leave).
        void ChooseRoute(engine::Ref<ui::NewBigMapNotification> panel) {
            routeTimer_ = core::VessaTimerManager::Instance().SetTimer(
                [this, panel] {
                    routeTimer_ = -1;
                    ui::NewBigMapNotification* p = panel.Get();
                    if (!p || p->Committed() || p->isEnd()) return;
                    if (sim::TandemManager::isArbitrationPlayer) {
                        if (!p->mapmsg()) {
                            p->OnClickBtn(p->curPathIndex(), 0);
                        } else {
                            p->OnClikBeginGame();
                            if (p->Committed()) return;
                        }
                    }
                    ChooseRoute(panel);
                },
                kRouteLookSeconds);
        }
        static constexpr float kRouteLookSeconds = 0.5f;
        int answerTimer_ = -1;
        int routeTimer_ = -1;
    };

    // The level objects reach the acting character's equipment; a star's effect comes from the
    // resource manager's pools over the bundles (none without a bundle manager).
    class LevelObjects final : public match::MatchLevelObjectServices {
    public:
        engine::GameObject* InstantiateStarEffect(const std::string& path) override {
            if (!BundleWorks::AssetBundleManager::Instance()) return nullptr;
            return battle::level::ResourceLevelObjectServices().InstantiateStarEffect(path);
        }
        void LogTreasureDropped(int color, int treasureType, int viewer) override {
            if (match::SaveLogDataManager* log = match::SaveLogDataManager::Instance) log->FallTreasure(color, treasureType, viewer);
        }
        void CountRescue(battle::PropertyHolder& rescuer) override {
            if (families) ++families->rescues;
            if (match::ProcessManager* process = match::ProcessManager::Instance) process->Save(rescuer.index);
        }
        RunFamilies* families = nullptr;
    };

    // The hero's buttons: the gate button enters a warp gate within reach; the developer
    // console's commands ride on the local record (developer builds only).
    class Input final : public match::ConsoleInputServices {
    public:
        battle::IInputDevice* device = nullptr;
        battle::IInputDevice* Device() override { return device; }
        // Every peer of the room reads the same room key, so all accept or all refuse a command.
        bool RoomDeveloperMode() override { return match::RoomCustomDataManager::Instance().developerMode; }
        // Says which command ran on which character.
        std::function<void(const std::string&)> onCommandRun;
        void RunConsoleCommand(battle::PropertyHolder& holder, const std::string& text, int& commandIndex) override {
            const int before = commandIndex;
            match::ConsoleInputServices::RunConsoleCommand(holder, text, commandIndex);
            if (onCommandRun && commandIndex != before) onCommandRun("player " + std::to_string(holder.index) + " '" + text + "'");
        }
        void InteractWithExit(battle::PropertyHolder& holder) override {
            battle::level::TriggerManager* triggers = battle::level::TriggerManager::Instance();
            engine::GameObject* gate = triggers ? triggers->warpGate() : nullptr;
            auto* trigger = gate ? gate->GetComponent<battle::level::BaseTrigger>() : nullptr;
            auto* at = gate ? gate->GetComponent<sim::TDTransform2D>() : nullptr;
            if (!trigger || !at || (at->position() - holder.pos()).LengthSquared() > kGateReach * kGateReach) return;
            trigger->Trigger(holder);
        }
        // The interact button and the reach check go to the hero's hand.
        bool PickUp(battle::PropertyHolder& holder) override {
            auto* hand = battle::level::BasePickUpController::Of(holder);
            if (!hand) return false;
            sim::FastPhysicsItem* selected = hand->SelectedItem();
            // The item's name is copied first: the pick-up may destroy it. Both lines keep their
            // storage from one pick-up to the next.
            pickedItem_.assign(selected ? std::string_view(selected->GetGameObject().Name()) : std::string_view());
            if (!hand->PickUp()) return false;
            pickUpLine_.assign("battle: player ")
                .append(std::to_string(holder.index))
                .append(" took ")
                .append(pickedItem_)
                .append(" at tick ")
                .append(std::to_string(sim::TandemManager::Ticks()));
            engine::Logger::Info(pickUpLine_);
            return true;
        }
        void PickUpButtonUp(battle::PropertyHolder& holder) override {
            if (auto* hand = battle::level::BasePickUpController::Of(holder)) hand->OnButtonUp();
        }
        void GoHome(battle::PropertyHolder& holder, bool start) override {
            auto* hand = battle::level::BasePickUpController::Of(holder);
            if (!hand) return;
            if (start) {
                hand->OnGoHomeBtnClick(holder);
            } else {
                hand->OnUpGoHomeBtn();
            }
        }
        void UpdateBeforeInputController(battle::PropertyHolder& holder) override {
            if (auto* hand = battle::level::BasePickUpController::Of(holder)) hand->UpdateBeforeInputController();
        }
        // Counts the reward choices that came with a player's input (the time-out's do not).
        RunFamilies* families = nullptr;
        void PlayerSetRewardIndex(battle::PropertyHolder& holder, int cardIndex, int weaponIndex, int skillHolderIndex) override {
            if (families) ++families->rewardsChosen;
            engine::Logger::Info("battle: player " + std::to_string(holder.index) + " chose reward " + std::to_string(cardIndex) +
                                 " at tick " + std::to_string(sim::TandemManager::Ticks()));
            match::ConsoleInputServices::PlayerSetRewardIndex(holder, cardIndex, weaponIndex, skillHolderIndex);
        }

    private:
        // Made with the battle, with room for any item's name and line from the first pick-up on.
        static std::string WithRoom() {
            std::string text;
            text.reserve(128);
            return text;
        }
        std::string pickedItem_ = WithRoom();
        std::string pickUpLine_ = WithRoom();
    };

    // The match's prediction stepper drives the local hero's prediction component; the component
    // reads the stepper's clock.
    class Prediction final : public match::IPredictionComponent {
    public:
        // A Ref: the lobby's swaps destroy the hero in the middle of the battle.
        engine::Ref<battle::LocalPredictionComponent> component;
        match::PredictionManager* manager = nullptr;
        battle::PredictionClock clock;
        void PredictionUpdate(TDVector2& inputMove) override {
            if (!component.Get() || !manager) return;
            clock.time = manager->time();
            clock.timeF = manager->timeF();
            clock.logicTick = manager->logicTick();
            component->PredictionUpdate(inputMove);
            if (eyes && body) eyes->Show(Shown());
        }
        // The local hero's predicted body as the bot sees it.
        [[nodiscard]] TDVector2 Shown() const {
            const physics2d::Vec2f at = world->Position(*body);
            return TDVector2(FP::FromFloat(at.x), FP::FromFloat(at.y));
        }
        Eyes* eyes = nullptr;
        physics2d::PredictionWorld* world = nullptr;
        std::optional<physics2d::ColliderId> body;
        void ForceReset() override {
            if (component.Get()) component->ForceReset();
        }
    };
    static inline Prediction* current = nullptr;
    static FP PredictionTime() { return current ? current->clock.time : FP::Zero; }

    std::shared_ptr<Eyes> eyes = std::make_shared<Eyes>();
    battle::BotSight sight;  // filled in place each tick, then swapped with the eyes' last one
    TalkerFinder talkers;
    physics2d::PredictionWorld predictionWorld;
    Prediction prediction;
    std::unique_ptr<battle::ScriptedInputDevice> device;
    std::unique_ptr<battle::HeldInputDevice> held;  // over a person's device, when the run holds it
    Scene scene;
    Level level;
    Input input;
    Characters characters;
    RunEquipmentServices equipment;
    LevelObjects levelObjects;
    // The map-editor markers: the match's replacement of their templates, and which pets the
    // account wears (the lobby places the others as its pet characters).
    class MapEditor final : public battle::mapeditor::MapEditorServices {
    public:
        std::string GetCharacterPrefabInitReplace(const std::string& id) override {
            const match::ProcessManager* process = match::ProcessManager::Instance;
            return process ? process->GetCharacterPrefabInitReplace(id) : id;
        }
        bool IsPetWorn(const std::string& petId) override {
            for (const auto& pet : match::LobbyCustomTandemManager::Data().petDataArray) {
                if (pet && pet->iswear && pet->petid.value_or("") == petId) return true;
            }
            return false;
        }
    } mapEditor;
    // What the bottles act in: the simulation's clock and timers. One for the process, as the
    // bottle pools that keep it are.
    static battle::buffs::BuffWorld& BuffWorld() {
        static battle::buffs::BuffWorld world = [] {
            battle::buffs::BuffWorld made;
            made.now = [] { return sim::TandemManager::Time(); };
            made.deltaTime = [] { return sim::TandemManager::DeltaTime(); };
            made.playEffectSound = [](const std::string& sound) { core::AudioClipManager::PlayEffectSound(sound); };
            // Buffs with a display reach the head-up markers and the special-buff grid.
            made.raiseEvent = [](const std::string& name, const battle::buffs::BuffSkillData& data, battle::PropertyHolder& holder) {
                core::EventDispatcher::Instance().Dispatcher(name, &data, &holder);
            };
            return made;
        }();
        return world;
    }
    // The heroes' weapons, their launchers and bullets, from the run's content; a ground stab
    // that strikes pick-ups turns them into the match's gold drops.
    class Weapons final : public battle::equipment::BattleWeaponServices {
    public:
        using BattleWeaponServices::BattleWeaponServices;
        // The skills' and the bullets' sounds (a shot, a swing, a charge, a reload, a flying
        // bullet's loop), on every peer; a record index only ever stops its own sound.
        battle::skills::SkillWorld* SkillWorld() override {
            battle::skills::SkillWorld* world = BattleWeaponServices::SkillWorld();
            if (world && !world->playEffectSound) {
                world->playEffectSound = [](const std::string& sound) { core::AudioClipManager::PlayEffectSound(sound); };
                world->playEffectSoundInTime = [](const std::string& sound, float time) {
                    return core::AudioClipManager::PlayEffectSoundInTime(sound, time);
                };
                world->pauseSound = [](int index) {
                    if (index != -1) core::AudioClipManager::PauseSound(index);
                };
            }
            return world;
        }
        int PlayEffectSound(const std::string& sound, bool loop) override { return core::AudioClipManager::PlayEffectSound(sound, loop); }
        void PauseSound(int index) override {
            if (index != -1) core::AudioClipManager::PauseSound(index);
        }
        void FallGold(const std::string& goldFallId, const TDVector2& position, int holderIndex) override {
            const std::vector<std::string> ids{goldFallId};
            battle::level::DropUtils::FallAction(&ids, nullptr, nullptr, position, holderIndex, holderIndex);
            ++stabGold[{holderIndex, goldFallId}];
        }
        // A summoned character walks and is pushed on the physics world, as a level's spawns are
        // (its colliders join it), and a spawn named by an object-template row is dressed by it.
        engine::GameObject* SyncInstantiate(const std::string& path, const TDVector2& position, FP rotation, FP delay,
                                            battle::CheckNumLimitHelper* cap) override {
            engine::GameObject* go = BattleWeaponServices::SyncInstantiate(path, position, rotation, delay, cap);
            if (!go) return nullptr;
            const bool row = !path.starts_with("Assets") && config::PrefabInitConfig::Current().ContainsKey(path);
            battle::level::DressSpawn(*go, row ? std::string_view(path) : std::string_view(), position, rotation);
            return go;
        }
        // The gold drops the stabs made, by striking holder and gold-fall row, for the summary.
        std::map<std::pair<int, std::string>, int> stabGold;
        // A dropped card's row is named in its builder data; the card leaves the match's table
        // of cards lying on the ground.
        std::optional<int> CardPickUpRarity(engine::GameObject& object) override {
            const auto* data = object.GetComponent<battle::level::BuilderCreateSerializeData>();
            const std::optional<std::string> id = data ? data->FindValue("CardConfig") : std::nullopt;
            const auto row = id ? config::CardConfig::Current().TryGet(*id) : nullptr;
            if (!row) return std::nullopt;
            if (match::ProcessManager* process = match::ProcessManager::Instance) process->triggerObjCardDic.Remove(&object);
            return row->CardRarity;
        }
    };
    std::unique_ptr<Weapons> weapons;
    // The characters' skill controllers and the match's buffs, over the weapons' skill world.
    std::unique_ptr<RunSkills> skills;
    // The monsters' minds: the AI's view of the battle, their trees from the run's content.
    class TreeFiles final : public battle::ai::ITreeAssetSource {
    public:
        RunContent* content = nullptr;
        const battle::ai::TreeAsset* LoadTree(const std::string& path) override {
            auto found = trees.find(path);
            if (found == trees.end()) found = trees.emplace(path, Read(path)).first;
            return found->second ? &*found->second : nullptr;
        }

    private:
        // A tree asset is kept as JSON: "Assets.Resources.AITree.A.B.asset" is "...AITree.A.B.json".
        std::optional<battle::ai::TreeAsset> Read(const std::string& path) const {
            const auto key = TreeAssetKey(path);
            const std::optional<std::string> text = key && content ? content->Text(*key) : std::nullopt;
            if (!text) {
                engine::Logger::Error("AI tree " + path + " 找不到");
                return std::nullopt;
            }
            std::string error;
            auto made = battle::ai::TreeAsset::FromFileText(*key, *text, error);
            if (!made) engine::Logger::Error("AI tree " + path + ": " + error);
            return made;
        }
        std::map<std::string, std::optional<battle::ai::TreeAsset>> trees;
    };
    battle::ai::CharacterAiWorld aiWorld;
    TreeFiles treeFiles;
    battle::ai::BehaviorManager treeRuntime;
    // NPC talk: the trees tick on the same runtime as the minds.
    RunTalkScene talk;
    battle::ai::CharacterAIController::Services minds;
    std::unique_ptr<sim::AstarFindNode> pathNodes;
    std::unique_ptr<sim::AstarPath> pathCore;
    // The traps' skill holders, over the weapons' skill world of this battle.
    std::unique_ptr<battle::skills::SkillHolderManager> skillHolders;
    std::vector<int> dead;  // holder indexes of monsters seen dead and not back with health since, in order
};

void SimulationProbe::Update() {
    if (!battle) return;
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::nanoseconds cpu = ThreadCpuTime();
    if (opens) {
        // A guide lesson's pause holds the bot's decisions until the game goes on.
        battle->parts_->eyes->paused = sim::TandemManager::_IsPauseGame;
        battle->simulationStart_ = now;
        battle->simulationCpuStart_ = cpu;
    } else if (battle->simulationStart_ != std::chrono::steady_clock::time_point{}) {
        battle->simulationTime_ += now - battle->simulationStart_;
        battle->simulationCpu_ += cpu - battle->simulationCpuStart_;
    }
}

// ---- the match process's rules -------------------------------------------------------------

std::string RunProcessServices::SceneData(const std::string& key) {
    const match::ProcessManager* process = match::ProcessManager::Instance;
    return process ? battle::level::SceneDataOf(process->GetGameObject(), key) : std::string();
}
bool RunProcessServices::HasSceneData(const std::string& key) {
    const match::ProcessManager* process = match::ProcessManager::Instance;
    return process && battle::level::HasSceneData(process->GetGameObject(), key);
}

bool RunProcessServices::MakeInvincibleIfAlive(int holderIndex) {
    battle::PropertyHolder* holder = battle::PropertyManager::Instance().GetHolder(holderIndex);
    if (!holder || holder->isDead() || !holder->health()) return false;
    holder->health()->SetInvincible(true);
    return true;
}
void RunProcessServices::ChangeSceneAllPlayerDead() {
    if (battle::level::TriggerManager* triggers = battle::level::TriggerManager::Instance()) {
        triggers->ChangeScene(nullptr, battle::level::ChangeSceneType::AllPlayerDead);
    }
}
void RunProcessServices::PlayMusic(const std::string& name, bool loop) {
    // Asked from inside the tick: a track the content lacks is logged and the tick goes on.
    try {
        core::AudioClipManager::PlayBGM(name, loop);
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("scene music: ") + e.what());
    }
}
void RunProcessServices::PauseMusic() { core::AudioClipManager::PauseBGM(); }
void RunProcessServices::ShowLongMapAnimation(bool begin) {
    // Asked from the level's start inside the tick: a popup that cannot open is logged, the tick goes on.
    using Show = ui::NewLongMapAnimatorPanel::ShowType;
    try {
        ui::Popups::ShowNewLongMapAnimatorNotificaion(begin ? Show::Begin : Show::Middle);
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("battle: the long map's route animation cannot show: ") + e.what());
        return;
    }
    if (introShown) introShown(begin ? "Begin" : "Middle");
    if (screenShown) {
        core::VessaTimerManager::Instance().SetTimer([shown = screenShown] { shown("longmap-intro"); }, kIntroPictureSeconds);
    }
}


// ---- the battle --------------------------------------------------------------------------------

RunBattle::RunBattle(engine::World& world, engine::Scene& scene, sim::LockstepServices services, RunOptions options)
    : world_(world), levelScene_(world, scene, options.nameScene, options.levels.at(options.levelIndex)), scene_(*levelScene_.scene),
      options_(std::move(options)), parts_(std::make_unique<Parts>()),
      watch_(options_.reportPath) {
    stateChecksum_.reserve(sim::kMd5HexLength);
    world_.SetActiveScene(scene_);
    config_ = std::make_shared<sim::TandemConfig>();
    config_->gravity2D = TDVector2(FP::Zero, FP::Zero);
    // The layer rules in force (the start-up's game-logic settings, or the scene before, which
    // took them over) hold in this battle too.
    if (const auto& before = sim::TandemManager::ActiveConfig) {
        config_->physics2DIgnoreMatrix = before->physics2DIgnoreMatrix;
        config_->physics3DIgnoreMatrix = before->physics3DIgnoreMatrix;
    }
    sim::TandemManager::ActiveConfig = config_;

    parts_->scene.battle = this;
    parts_->level.battle = this;
    parts_->characters.families = &parts_->level.families;
    hooks_.Layer(CharacterRowReceiver::onApplied, [this] { ++parts_->level.families.templateRows; });
    battle::ScriptedInputDevice::Script botScript =
        battle::BotPlayer::Script(parts_->eyes, {}, [eyes = parts_->eyes](const std::string& text) { eyes->Note(text); });
    if (options_.inputHeld && !options_.inputDevice) {
        botScript = [play = std::move(botScript), held = options_.inputHeld, eyes = parts_->eyes](int tick) {
            if (!held->load()) return play(tick);
            eyes->Decided({"held still by the scene", std::nullopt, -1});
            return battle::ScriptedInputDevice::IdleRecord();
        };
    }
    parts_->device = std::make_unique<battle::ScriptedInputDevice>(std::move(botScript));
    // The person's device comes from the battle before (the guide stage's to the hall, the hall's
    // to the prologue or the room), which may still stand and may have stepped since: its hero's
    // press counts would be new presses to this hero, counting from 0, and its prediction would put
    // this hero where that one stood. This battle is the device's now; that one leaves it alone.
    if (options_.inputDevice) {
        options_.inputDevice->ForgetBattle();
        DeviceHolders()[options_.inputDevice] = this;
    }
    parts_->input.device = options_.inputDevice ? options_.inputDevice : parts_->device.get();
    if (options_.inputHeld && options_.inputDevice) {
        parts_->held = std::make_unique<battle::HeldInputDevice>(*options_.inputDevice, options_.inputHeld);
        parts_->input.device = parts_->held.get();
    }
    hooks_.Layer(match::CustomTandemManager::services, &parts_->scene);
    LayerServices<&battle::level::LevelServices::Set>(hooks_, &parts_->level);
    parts_->input.onCommandRun = options_.onConsoleCommandRun;
    parts_->input.families = &parts_->level.families;
    parts_->levelObjects.families = &parts_->level.families;
    LayerServices<&battle::InputServices::Set>(hooks_, &parts_->input);
    LayerServices<&battle::CharacterServices::Set>(hooks_, &parts_->characters);
    LayerServices<&battle::equipment::EquipmentServices::Set>(hooks_, &parts_->equipment);
    LayerServices<&battle::level::LevelObjectServices::Set>(hooks_, &parts_->levelObjects);
    LayerServices<&battle::mapeditor::MapEditorServices::Set>(hooks_, &parts_->mapEditor);
    // Chests, shop stands, portals and the other object triggers, and the level's drop hooks.
    battle::level::RegisterLevelObjectTriggers(hooks_);
    // The broadphase knows a scene load, and every character stops once the level's change began.
    match::InstallSceneChangeSeams(hooks_);
    // The template initialiser's camp step: the match's camp table and the full camp move.
    hooks_.Layer(resources::PrefabInitServices::GetLayerByPrefabInitValue14, [this](int value14) {
        return battle::ai::CampManager::GetLayerByPrefabInitValue14(value14, parts_->characters.IsPKMode());
    });
    // The HUD's faders ask between ticks, when the physics task is idle.
    hooks_.Layer(ui::AutoSetAlphaByPhysics2D::overlapBox, [](engine::Vector2 center, engine::Vector2 size, int mask) {
        sim::TDPhysics2D* physics = sim::TDPhysics2D::Instance();
        if (physics == nullptr) return false;
        thread_local std::vector<sim::Collider2D*> found;
        return physics->OverlapBoxAllNow(sim::TDVector2(sim::FP::FromFloat(center.x), sim::FP::FromFloat(center.y)),
                                         sim::TDVector2(sim::FP::FromFloat(size.x), sim::FP::FromFloat(size.y)), sim::FP::Zero,
                                         mask, found);
    });
    hooks_.Layer(resources::PrefabInitServices::SetSelfCamp, [](engine::GameObject& object, int layer, bool) {
        battle::level::SetSelfCamp(object, layer);
    });
    battle::buffs::RegisterBottles(Parts::BuffWorld());
    {
        // The run's task counters, layered like the rest.
        auto before = match::ProcessManager::runTasksFactory;
        battle::tasks::InstallRunTasks();
        auto made = std::exchange(match::ProcessManager::runTasksFactory, std::move(before));
        hooks_.Layer(match::ProcessManager::runTasksFactory, std::move(made));
    }
    parts_->weapons = std::make_unique<Parts::Weapons>([this](const std::string& path) { return LevelTemplate(path); });
    parts_->weapons->Install();
    match::PropertyLimitManager::Init();
    parts_->skills = std::make_unique<RunSkills>(Parts::BuffWorld(), [this] { return parts_->weapons->SkillWorld(); });
    parts_->equipment.characters = &parts_->skills->characters;
    battle::ai::RegisterAiTasks(battle::ai::TaskRegistry::Instance());
    parts_->treeFiles.content = options_.content.get();
    parts_->treeRuntime.externalTreeSource = [this](const std::string& path) { return parts_->treeFiles.LoadTree(path); };
    parts_->minds = {&parts_->aiWorld, &parts_->treeFiles, &battle::ai::DefaultTreeContext(), &parts_->treeRuntime};
    hooks_.Layer(battle::ai::CharacterAIController::services, &parts_->minds);
    parts_->talk.loadTree = [this](const std::string& path) {
        const battle::ai::TreeAsset* tree = parts_->treeFiles.LoadTree(path);
        // Each hero of a party of four may talk to the NPC: their trees are read when the NPC's is
        // named, not at the talk, and a talk again resets the tree its hero holds.
        constexpr int kTalkingHeroes = 4;
        if (tree) tree->Stock(kTalkingHeroes, parts_->treeRuntime);
        return tree;
    };
    parts_->talk.aiWorld = &parts_->aiWorld;
    // Where the bot plays the local hero it answers as a person's panel would, with its records:
    // the first answer (the shop's first goods) until it bought something, then the last (leave).
    parts_->talk.panels.onQuestion = [this](int answers) {
        battle::ScriptedInputDevice* bot = parts_->device.get();
        // A lobby NPC's question waits for a person; the bot answers none.
        if (!bot || parts_->input.device != bot || options_.lobby) return;
        bot->SendUISelect(std::max(1, sim::TandemManager::Ticks()), parts_->talk.localPurchases == 0 ? 0 : answers - 1);
    };
    // The clear-card popup answers through the local device; the bot gives up the first cards
    // it is asked for, pressing the popup's items and its confirm as a person would.
    parts_->talk.panels.device = parts_->input.device;
    parts_->level.device = parts_->input.device;
    parts_->talk.shopShown = [this](const std::string& theme) {
        if (options_.screenShown) options_.screenShown("shop-select");
        if (options_.shopShown) options_.shopShown(theme);
    };
    parts_->talk.panels.onClearCard = [this](int count) {
        if (!parts_->device || parts_->input.device != parts_->device.get()) return;
        RunTalkPanels::AnswerClearCard(count);
    };
    {
        static const char talkKey = 0;
        hooks_.LayerBy(
            &talkKey, [this] { match::MatchTalk::Set(&parts_->talk, &parts_->treeRuntime, [this] { parts_->talk.CountTalk(); }); },
            [] { match::MatchTalk::Set(nullptr, nullptr, {}); });
    }
    {
        const sim::AuthoredGrid floor = OpenFloor();
        parts_->pathNodes = std::make_unique<sim::AstarFindNode>(floor);
        parts_->pathCore = std::make_unique<sim::AstarPath>(floor);
    }
    levelPassListener_ = core::EventDispatcher::Instance().AddListener(
        battle::level::events::kLevelPass, [this](const core::EventArgs&) { OnLevelPassed(); });
    // Where the bot plays the local hero it activates a card of its deck on the activation popup
    // as a person would, once the energy allows one and nothing else waits in its record.
    cardEnergyListener_ = core::EventDispatcher::Instance().AddListener(kCardEnergyEvent, [this](const core::EventArgs&) {
        battle::ScriptedInputDevice* bot = parts_->device.get();
        if (!bot || parts_->input.device != bot || bot->PendingOtherMessageTick() > 0) return;
        RunLevelServices::BotActivateCard();
    });
    // Where the bot plays the local hero and may revive, it buys the HUD's revive offer a second
    // after its hero fell, as a person would: the offer's popup, then its confirm a moment later.
    if (options_.botRevives) {
        localDeadListener_ = core::EventDispatcher::Instance().AddListener(
            core::EventName::GameEvent::OnLocalCharacterDead, [this](const core::EventArgs&) {
                battle::ScriptedInputDevice* bot = parts_->device.get();
                const match::ProcessManager* process = match::ProcessManager::Instance;
                if (!bot || parts_->input.device != bot || !process || !process->IsDelayGameOverTime()) return;
                CancelBotRevive();
                reviveTimer_ = core::VessaTimerManager::Instance().SetTimer(
                    [this] {
                        reviveTimer_ = -1;
                        if (!RunLevelServices::OpenRevive()) return;
                        reviveTimer_ = core::VessaTimerManager::Instance().SetTimer(
                            [this] {
                                reviveTimer_ = -1;
                                if (RunLevelServices::ConfirmRevive() && options_.onBotNote) options_.onBotNote("revive bought");
                            },
                            0.5f);
                    },
                    1.0f);
            });
    }

    RegisterLevelClasses();

    // The warp gate the trigger manager opens: a change-scene trigger.
    engine::GameObject& gate = world_.CreateTemplate("WarpGate");
    gate.AddComponent<sim::TDTransform2D>();
    gate.AddComponent<battle::level::BaseTrigger>().triggerType = battle::level::TriggerType::ChangeScene;
    gateTemplate_ = &gate;

    auto& before = world_.CreateObject("SimulationProbe", scene_).AddComponent<SimulationProbe>();
    before.battle = this;
    engine::GameObject& managerObject = world_.CreateObject("Manager", scene_);
    manager_ = &managerObject.AddComponent<sim::MyTandemManager>();
    auto& after = managerObject.AddComponent<SimulationProbe>();
    after.battle = this;
    after.opens = false;
    // The broadphase, made and destroyed by the lockstep manager (its buckets are set by the
    // match process when it wakes).
    services.broadphase = &sim::FastPhysicsManager::Hooks();
    battle::IInputDevice* device = parts_->input.device;
    physics2d::PredictionWorld* predictionWorld = &parts_->predictionWorld;
    services.makePrediction = [device, predictionWorld]() -> std::unique_ptr<sim::IPredictionManager> {
        auto prediction = std::make_unique<match::PredictionManager>();
        prediction->moveInput = [device] { return device->MoveInput(); };
        prediction->FollowRunningLockstep();
        prediction->stepPhysics = [predictionWorld](float seconds) { predictionWorld->Simulate(seconds); };
        return prediction;
    };
    hooks_.Layer(Parts::current, &parts_->prediction);
    hooks_.Layer(battle::RendererSpeedCalculater::predictionTime, &Parts::PredictionTime);
    manager_->services = std::move(services);
    // The scene manager takes the player factory over from here.
    if (options_.waitingRoom) {
        managerObject.AddComponent<match::RoomInputController>();
        managerObject.AddComponent<match::RoomCustomTandemManager>();
        managerObject.AddComponent<match::RoomTriggerManager>();
        managerObject.AddComponent<match::RoomArbitrationWatch>();
        // The broadphase's trees, set by the match process in a battle.
        sim::FastPhysicsManager::Hooks().treeKeys = match::ProcessManager::BroadphaseTreeKeys(false);
    } else if (options_.guide) {
        // The guide's scene manager adds the in-process communicator as it wakes.
        managerObject.AddComponent<match::BeginnerGuideCustomTandemManager>();
        managerObject.AddComponent<match::GuideTriggerManager>();
        sim::FastPhysicsManager::Hooks().treeKeys = match::ProcessManager::BroadphaseTreeKeys(false);
    } else if (options_.lobby) {
        // The lobby's scene manager adds the in-process communicator as it wakes.
        managerObject.AddComponent<match::LobbyCustomTandemManager>();
        managerObject.AddComponent<match::LobbyTriggerManager>();
        sim::FastPhysicsManager::Hooks().treeKeys = match::ProcessManager::BroadphaseTreeKeys(false);
    } else {
        managerObject.AddComponent<match::CustomTandemManager>();
        auto& process = managerObject.AddComponent<match::ProcessManager>();
        process.SetServices(options_.process ? options_.process : &ownProcess_);
        managerObject.AddComponent<battle::level::TriggerManager>();
        AddMatchLog(managerObject, options_.matchLog, hooks_);
    }
    managerObject.AddComponent<RunDirector>().battle = this;
    managerObject_ = &managerObject;
    try {
        LoadLevelScene();
    } catch (...) {
        // A scene that cannot be read: nothing of the battle outlives the refusal (the scene's
        // managers would reach the parts on their destruction).
        TearDown();
        throw;
    }
}

void RunBattle::SetBuffEffects(battle::buffs::IBuffEffects* effects) { Parts::BuffWorld().effects = effects; }

battle::buffs::IBuffEffects* RunBattle::BuffEffects() { return Parts::BuffWorld().effects; }

void RunBattle::RegisterLevelClasses() {
    // The classes the level's scene file and the hero and monster template files name.
    engine::ComponentRegistry& classes = engine::ComponentRegistry::Global();
    classes.TypeOf<sim::TDTransform2D>();
    classes.TypeOf<sim::TDCircleCollider2D>();
    classes.TypeOf<sim::TDRigidBody2D>();
    classes.TypeOf<sim::TDFollowTransform2D>();
    classes.TypeOf<sim::FastPhysicsItem>();
    classes.TypeOf<sim::FastPhysicsTrigger>();
    classes.TypeOf<battle::BaseStateManager>();
    classes.TypeOf<battle::CharacterHealth>();
    classes.TypeOf<battle::PropertyHolder>();
    classes.TypeOf<battle::DeadLayerItemInit>();
    classes.TypeOf<battle::FollowPlayerHolder>();
    classes.TypeOf<battle::dressing::SpriteRandom>();
    classes.TypeOf<battle::dressing::GameObjectRandom>();
    classes.TypeOf<battle::BasePhysicsController>();
    classes.TypeOf<battle::BaseInputController>();
    classes.TypeOf<battle::equipment::EquipmentManager>();
    classes.TypeOf<battle::level::AIBornItem>();
    classes.TypeOf<battle::level::AimToTarget>();
    classes.TypeOf<battle::level::BaseTrigger>();
    classes.TypeOf<battle::level::OnceTrigger>();
    classes.TypeOf<battle::level::SerializeData>();
    classes.TypeOf<battle::level::BuilderCreateSerializeData>();
    classes.TypeOf<battle::level::SceneSerializeData>();
    classes.TypeOf<battle::level::GoldItem>();
    classes.TypeOf<battle::level::SoulItem>();
    classes.TypeOf<battle::level::StarItem>();
    classes.TypeOf<battle::traps::BaseTrap>();
    // A destructible trap's body.
    classes.TypeOf<battle::WallHealth>();
    classes.TypeOf<battle::ai::CharacterAIController>();
    battle::ai::ChangeAISpriteBehaviour::Register();
    battle::ai::OldShieldAIBehaviour::Register();
    battle::ai::FollowBombAIBehaviour::Register();
    classes.TypeOf<CharacterRowReceiver>();
    // The scenes' map-editor markers (the lobby's pet characters among them).
    classes.TypeOf<battle::mapeditor::MapEditorPrefabInit>();
    // A skill holder the drops lay on the ground.
    classes.TypeOf<match::GroundSkillHolderItem>();
    RunSkills::RegisterClasses();
    match::MatchTalk::RegisterClasses();
    if (!classes.Find("CharacterPrefabInit")) classes.Register<resources::CharacterPrefabInit>("CharacterPrefabInit");
    if (!classes.Find("NPCCharacterPrefabInit")) classes.Register<resources::NPCCharacterPrefabInit>("NPCCharacterPrefabInit");
    if (!classes.Find("NormalPrefabInit")) classes.Register<resources::NormalPrefabInit>("NormalPrefabInit");
    if (!classes.Find("MatrixPrefabInit")) classes.Register<resources::MatrixPrefabInit>("MatrixPrefabInit");
    RegisterLevelObjectClasses();
    if (!classes.Find("AstarFindNode")) classes.Register<level::SceneFindNode>("AstarFindNode");
    // The map scene's managers and walk, for the scenes that name them.
    battle::bigmap::RegisterBigMapManagers();
    // A picked-up star's effect is made on every peer, window or not: its template draws a
    // picture, follows the picker and returns itself to the pool, so every peer must know those
    // render-time classes.
    classes.TypeOf<engine::SpriteRenderer>();
    view::RegisterEffectClasses();
    view::RegisterFollowEffectClasses();
}

void RunBattle::LoadLevelScene() {
    if (!options_.content) return;
    const std::string name = SceneName();
    sceneTemplates_ = engine::BuildSceneObjects(world_, options_.content->SceneText(name), name + ".scene");
    for (engine::GameObject* root : sceneTemplates_) levelRoots_.push_back(&world_.Instantiate(*root));
    battle::level::PrepareLevelScene(levelRoots_, *managerObject_);
    battle::level::InitPlayerDataSerialize(*managerObject_);
    // The match process woke before the file was read: its scene's game mode is read now.
    if (auto* process = managerObject_->GetComponent<match::ProcessManager>()) process->ApplySceneGameMode();
    WatchLevelObjects(levelRoots_, parts_->level.families);
    // The battle's busiest moment takes its long names and triggers' hit lists from these.
    engine::SpareNames::Stock(kStockedSpares);
    sim::FastPhysicsTrigger::StockHitLists(kStockedSpares);
    parts_->dead.reserve(kStockedSpares);
    if (sim::TandemManager* tandem = sim::TandemManager::Instance()) tandem->StockSpares(kStockedSpares);
    world_.ReserveDestroyQueue(kStockedSpares);
    // The first kill's lists: its viewers and drops, the coins' pick-up requests, the walks of a
    // destroy.
    constexpr std::size_t kListRoom = 8;
    constexpr std::size_t kFewLists = 16;
    StockLists<int>(kStockedSpares, kListRoom);
    StockLists<config::DroppedItem>(kFewLists, kListRoom);
    StockLists<engine::Ref<battle::PropertyHolder>>(kStockedObjects, kListRoom);
    StockLists<battle::IPropertyHolderProcess*>(kFewLists, kListRoom);
    // The first dying characters' one-shot skills (their timers' lists are the int lists above).
    StockLists<battle::IOneShotSkill*>(kFewLists, kListRoom);
    // The tags of the first drops made (their ids).
    StockLists<battle::level::SerializeEntry>(kFewLists, kListRoom);
    StockLists<sim::TDCollider2D*>(kFewLists, kListRoom);
    // A drop's flight: the parts it switches off until it lands.
    StockLists<sim::FastPhysicsItem*>(kFewLists, kListRoom);
    StockLists<engine::Ref<sim::TDCollider2D>>(kFewLists, kListRoom);
    StockLists<engine::Ref<sim::FastPhysicsItem>>(kFewLists, kListRoom);
    // A synced destroy's listeners and the objects a destroy frees (first needed mid-battle).
    StockLists<sim::ISyncedDestroyListener*>(kFewLists, kListRoom);
    StockLists<std::unique_ptr<engine::Object>>(kFewLists, kListRoom);
    // A character's first freed buffs: their records and objects wait in lists until the purge.
    StockLists<std::unique_ptr<battle::buffs::BuffSkillData>>(kFewLists, kListRoom);
    StockLists<std::unique_ptr<battle::buffs::DelayActiveBuffSkillData>>(kFewLists, kListRoom);
    StockLists<std::unique_ptr<battle::buffs::BaseBuffSkill>>(kFewLists, kListRoom);
    // A hero's first buffs from a bottle: the weapon modifiers a stat buff makes and hands to the
    // equipment and its weapon; a multi-scene potion's names.
    StockLists<std::unique_ptr<battle::skills::BaseSkillBuff>>(kFewLists, kListRoom);
    StockLists<battle::skills::BaseSkillBuff*>(kFewLists, kListRoom);
    StockLists<std::string>(kFewLists, kListRoom);
    // A tick's delivered paths: their errors and callbacks, a crowd's worth at once.
    engine::StockRoom<std::string>(kFewLists, kStockedObjects);
    StockLists<sim::PathCallBack>(kFewLists, kStockedObjects);
    // A spawned weapon's walk of its user's components.
    constexpr std::size_t kComponentRoom = 32;
    StockLists<engine::Component*>(kFewLists, kComponentRoom);
    // The component lists new objects take (a gone object's list serves the next): with room for
    // a drop's components, a coin made after a smaller object's list was taken does not grow it.
    constexpr std::size_t kObjectComponentRoom = 16;
    engine::StockRoom<std::unique_ptr<engine::Component>>(kStockedSpares, kObjectComponentRoom);
    battle::BattleUtils::StockBottlePools(2);
    // The first chests' draws and the first drops' spot searches.
    constexpr std::size_t kFewDraws = 4;
    battle::level::StockChestDraws(kFewDraws);
    battle::level::DropUtils::StockSpotJobs(kFewDraws);
    // The queued spot searches (the warp gate's, a pushed character's).
    sim::LegalPosition::StockJobs(kFewDraws, kListRoom);
    battle::level::PickUpManager::StockLists(kFewLists);
    battle::level::BasePickUpController::ReserveGotToast();
    // The route map's data is made now, not when the level's end asks for the next scene.
    (void)battle::bigmap::BigMapManager::Data();
    ReserveSightRoom(parts_->sight);
    // The coins a kill drops are read before the first kill: reading a template file at the kill
    // took a tick's worth of blocks. They are made in the template space, out of the simulation;
    // their classes' copies are readied, and a wave of coins' blocks kept.
    engine::pool::Reserve(sizeof(battle::level::GoldItem), kStockedObjects);
    // The slimes' death skill changes their shape: its first uses take no slab.
    engine::pool::Reserve(sizeof(battle::buffs::TransformSkill), kFewLists);
    if (const auto& gold = config::GoldConfig::Instance()) {
        for (const auto& row : gold->rowList()) {
            if (row->PrefabName.empty()) continue;
            if (const engine::GameObject* coin = LevelTemplate(row->PrefabName)) engine::World::PrepareCopies(*coin);
        }
    }
    // So are the bottles a kill or a chest drops.
    if (const auto& bottles = config::BottleConfig::Instance()) {
        for (const auto& row : bottles->rowList()) {
            const engine::GameObject* bottle =
                LevelTemplate(row->PrefabName.empty() ? battle::level::DropUtils::kBottlePrefab : row->PrefabName);
            if (bottle) engine::World::PrepareCopies(*bottle);
        }
    }
    // A pick-up tells of itself in a toast: the toast popup and its items are made now, as a
    // screen preloads its panels, where there is a popup root to show them.
    if (ui::UIRoot::Find() != nullptr) ui::Popups::PrepareToasts();
}

RunBattle::~RunBattle() { TearDown(); }

void RunBattle::CancelBotRevive() {
    if (reviveTimer_ >= 0) core::VessaTimerManager::Instance().RemoveTimer(reviveTimer_);
    reviveTimer_ = -1;
}

RunBattle::LevelScene::LevelScene(engine::World& w, engine::Scene& s, bool ownScene, const std::string& level)
    : world(w), given(s), scene(&s) {
    if (!ownScene || s.Name() == level) return;
    if (world.GetScene(level) != nullptr) {
        engine::Logger::Error("battle: a loaded scene is named " + level + " already; the level plays in scene " + s.Name());
        return;
    }
    const engine::World::SceneSource source = world.GetSceneSource();
    world.SetSceneSource([source, level](std::string_view asked) -> std::optional<std::string> {
        if (asked == level) return std::string(R"({"objects": []})");
        return source ? source(asked) : std::nullopt;
    });
    try {
        scene = &world.LoadScene(level, engine::LoadMode::Additive);
    } catch (...) {
        world.SetSceneSource(source);
        throw;
    }
    world.SetSceneSource(source);
    own = level;
}

RunBattle::LevelScene::~LevelScene() {
    if (own.empty() || world.GetScene(own) != scene) return;
    try {
        if (&world.ActiveScene() == scene) world.SetActiveScene(given);
        world.UnloadScene(own);
    } catch (const std::exception& e) {
        engine::Logger::Error("battle: the scene " + own + " stays: " + e.what());
    }
}

std::vector<std::string> RunBattle::SkillsSummary() const {
    std::vector<std::string> lines = parts_->skills ? parts_->skills->Summary() : std::vector<std::string>{};
    // "stab gold HOLDER:GOLDFALL:COUNT,...".
    std::string gold;
    if (parts_->weapons) {
        for (const auto& [key, n] : parts_->weapons->stabGold) {
            gold += (gold.empty() ? "" : ",") + std::to_string(key.first) + ":" + key.second + ":" + std::to_string(n);
        }
    }
    lines.push_back("stab gold " + (gold.empty() ? std::string("-") : gold));
    // Which players a takeover mind plays, with its tree.
    for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
        const battle::PropertyHolder* h = ref.Get();
        if (!h || !h->isPlayer()) continue;
        const auto* mind = h->GetComponent<battle::ai::CharacterAIController>();
        const bool playing = mind && mind->AIActive() && !mind->aiTree.empty();
        lines.push_back("player " + std::to_string(index) + " mind " + (playing ? mind->aiTree : std::string("-")));
    }
    // "pet INDEX of OWNER ROW at X Y owner at X Y uses N bit MONSTER:HP,...": each pet beside its
    // owner (raw positions), the uses of its own skill and the characters it hurt last, with
    // their health now.
    for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
        battle::PropertyHolder* h = ref.Get();
        battle::PropertyHolder* owner = h && h->isPet() ? h->targetHolder.Get() : nullptr;
        if (!owner) continue;
        const auto at = [](battle::PropertyHolder& p) {
            const TDVector2 v = p.pos();
            return std::to_string(v.x.RawValue()) + " " + std::to_string(v.y.RawValue());
        };
        std::string bit;
        for (const auto& [victimIndex, victimRef] : battle::PropertyManager::Instance().propertyDic()) {
            const battle::PropertyHolder* victim = victimRef.Get();
            const auto* health = victim ? victim->GetComponent<battle::BaseHealth>() : nullptr;
            if (!health || health->lastHurtHolderIndex != index) continue;
            bit += (bit.empty() ? "" : ",") + std::to_string(victimIndex) + ":" + std::to_string(health->curHP());
        }
        lines.push_back("pet " + std::to_string(index) + " of " + std::to_string(owner->index) + " " + h->propertyConfigId + " at " +
                        at(*h) + " owner at " + at(*owner) + " uses " +
                        std::to_string(parts_->skills ? parts_->skills->OwnSkillUses(*h) : 0) + " bit " + (bit.empty() ? "-" : bit));
    }
    return lines;
}

std::vector<std::string> RunBattle::CarriedSummary() const {
    std::vector<std::string> lines;
    const auto& room = match::RoomCustomDataManager::Instance().playerDataDic;
    for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
        battle::PropertyHolder* h = ref.Get();
        if (!h || !h->isPlayer()) continue;
        const auto it = room.find(index);
        battle::PlayerDataMap carried = it != room.end() && it->second ? *it->second : battle::PlayerDataMap{};
        lines.push_back("player " + std::to_string(index) + " " +
                        battle::PlayerDataSerializeUtil::Serialize(h->GetGameObject(), &carried));
    }
    return lines;
}

void RunBattle::TearDown() {
    // The send task reads the heroes' trails on its own thread: it stops before they go.
    manager_->StopSendTask();
    sim::FastPhysicsManager::SetLockstep(nullptr);
    sim::MyDefaultLockstep::WaitAllPhysics();
    // Everything but the manager first, so that the colliders take their bodies out of the
    // manager's world while it still exists; then the manager (its send task and physics go).
    engine::GameObject* managerObject = &manager_->GetGameObject();
    std::vector<engine::GameObject*> roots;
    for (std::size_t i = 0; i < scene_.RootCount(); ++i) roots.push_back(&scene_.Root(i));
    for (engine::GameObject* root : roots) {
        if (root != managerObject) world_.DestroyImmediate(*root);
    }
    world_.DestroyImmediate(*managerObject);
    // The monsters and their trees are gone: nothing waits on a path any more.
    parts_->pathCore.reset();
    parts_->pathNodes.reset();
    world_.DestroyImmediate(*gateTemplate_);
    for (engine::GameObject* root : sceneTemplates_) world_.DestroyImmediate(*root);
    templates_.clear();
    core::EventDispatcher::Instance().RemoveListener(battle::level::events::kLevelPass, levelPassListener_);
    core::EventDispatcher::Instance().RemoveListener(kCardEnergyEvent, cardEnergyListener_);
    if (localDeadListener_) core::EventDispatcher::Instance().RemoveListener(core::EventName::GameEvent::OnLocalCharacterDead, localDeadListener_);
    CancelBotRevive();
    parts_->skillHolders.reset();
    parts_->equipment.characters = nullptr;
    parts_->skills.reset();
    parts_->weapons->Uninstall();
    Parts::BuffWorld().timer = nullptr;
    // The device goes on to the next battle clean, unless a later battle took it already (and
    // may have counted presses of its own since).
    if (options_.inputDevice) {
        auto& holders = DeviceHolders();
        if (auto it = holders.find(options_.inputDevice); it != holders.end() && it->second == this) {
            options_.inputDevice->ForgetBattle();
            holders.erase(it);
        }
    }
    // This battle's hooks go (a battle made after it keeps its own standing).
    hooks_.Clear();
}

match::ProcessManager* RunBattle::Process() const { return match::ProcessManager::Instance; }

bool RunBattle::GameOver() const {
    const match::ProcessManager* process = Process();
    return process && process->isGameOver;
}

RunFamilies RunBattle::Families() const {
    RunFamilies families = parts_->level.families;
    families += parts_->talk.families;
    CountLevelObjects(levelRoots_, families);
    return families;
}

const engine::GameObject* RunBattle::LevelTemplate(const std::string& name) {
    // A spawner names an object-template row; its base template is the character's file.
    const auto row = config::PrefabInitConfig::Current().TryGet(name);
    if (!row) return Template(name);
    const engine::GameObject* made = Template(row->BasePrefabName);
    if (!made || !made->GetComponent<battle::PropertyHolder>()) return made;
    PrepareRowCharacter(const_cast<engine::GameObject&>(*made), *row);
    return made;
}

void RunBattle::PrepareRowCharacter(engine::GameObject& character, const config::PrefabInitConfig::Row& row) {
    // A monster walks by its physics controller and thinks with the tree of its row.
    if (!character.GetComponent<battle::BasePhysicsController>()) character.AddComponent<battle::BasePhysicsController>();
    // A monster whose property row names a weapon attacks with it (its tree's attacks go there).
    const auto property = config::PropertyConfig::Current().TryGet(row.Value1);
    if (property && !property->BaseWeapon.empty() && !character.GetComponent<battle::equipment::EquipmentManager>()) {
        character.AddComponent<battle::equipment::EquipmentManager>();
    }
    RunSkills::PrepareCharacter(character);
    if (!character.GetComponent<battle::ai::CharacterAIController>() && !row.Value5.empty()) {
        auto& mind = character.AddComponent<battle::ai::CharacterAIController>();
        mind.aiTree = row.Value5;
        mind.delayRunAIWhenStart = row.Value11;
    }
    // The row's columns for the holder, health, equipment and mind of each object made from it.
    if (!character.GetComponent<CharacterRowReceiver>()) character.AddComponent<CharacterRowReceiver>();
}

void RunBattle::PrepareHeroTemplate(const engine::GameObject& hero) {
    // Every player character has a hand; the template gets it before the copy, so the holder
    // finds it as it wakes.
    if (!hero.GetComponent<battle::IPickUpController>()) {
        const_cast<engine::GameObject&>(hero).AddComponent<battle::level::BasePickUpController>();
    }
    RunSkills::PrepareCharacter(hero);
    // Every player character talks to NPCs through its own talk controller.
    if (!hero.GetComponent<match::TalkControllerBehaviour>()) {
        const_cast<engine::GameObject&>(hero).AddComponent<match::TalkControllerBehaviour>();
    }
    // The takeover mind of an offline player: no tree until its connection names one.
    if (!hero.GetComponent<battle::ai::CharacterAIController>()) {
        const_cast<engine::GameObject&>(hero).AddComponent<battle::ai::CharacterAIController>();
    }
}

const engine::GameObject* RunBattle::Template(const std::string& prefabPath) {
    auto found = templates_.find(prefabPath);
    if (found != templates_.end()) return found->second ? found->second->Root() : nullptr;
    std::shared_ptr<engine::TemplateAsset> made = options_.content ? options_.content->Template(world_, prefabPath) : nullptr;
    templates_[prefabPath] = made;
    return made ? made->Root() : nullptr;
}

engine::GameObject* RunBattle::MakeHero(const std::string& prefabPath) {
    auto* creating = match::CustomTandemManager::instance ? match::CustomTandemManager::instance->curCreatingPlayer : nullptr;
    const int id = creating ? creating->Id() : 0;
    const battle::PropertyRowPtr row =
        match::CustomTandemManager::instance ? match::CustomTandemManager::instance->GetPlayerProerptyConfig(id) : nullptr;
    // The guide names no row: its hero keeps the one its template names.
    if (!row && !options_.guide) {
        throw std::runtime_error("RunBattle: no hero row for player " + std::to_string(id) + " (" + prefabPath + ")");
    }
    // The guide's and the lobby's lone hero starts at the scene's origin.
    const TDVector2 seat = options_.guide || options_.lobby ? TDVector2(FP::Zero, FP::Zero) : SeatOf(id);
    const engine::Vector3 at{static_cast<float>(seat.x.AsInt()), static_cast<float>(seat.y.AsInt()), 0.0f};
    engine::GameObject* made = nullptr;
    if (const engine::GameObject* hero = Template(prefabPath)) {
        // The hero's template file; its character parts come with it.
        PrepareHeroTemplate(*hero);
        made = &world_.Instantiate(*hero);
        made->GetTransform().SetPosition(at);
    } else {
        // No template file: the character parts the template would carry.
        made = &world_.CreateObject("Hero" + std::to_string(id), scene_);
        made->GetTransform().SetPosition(at);
        made->AddComponent<sim::TDTransform2D>();
        made->AddComponent<sim::TDCircleCollider2D>();
        made->AddComponent<sim::TDRigidBody2D>();
        made->AddComponent<battle::BaseStateManager>();
        made->AddComponent<battle::CharacterHealth>();
        made->AddComponent<battle::equipment::EquipmentManager>();
        made->AddComponent<battle::level::BasePickUpController>();
        made->AddComponent<battle::skills::BaseSkillController>();
        made->AddComponent<battle::skills::SkillControllerHitBuffs>();
        made->AddComponent<RunAreaBuffs>();
        made->AddComponent<battle::PropertyHolder>();
        made->AddComponent<battle::BasePhysicsController>();
        made->AddComponent<battle::BaseInputController>();
        made->AddComponent<battle::ai::CharacterAIController>();
        made->AddComponent<match::TalkControllerBehaviour>();
    }
    engine::GameObject& o = *made;
    auto* t = o.GetComponent<sim::TDTransform2D>();
    auto* statesPart = o.GetComponent<battle::BaseStateManager>();
    auto* holderPart = o.GetComponent<battle::PropertyHolder>();
    auto* physicsPart = o.GetComponent<battle::BasePhysicsController>();
    auto* inputPart = o.GetComponent<battle::BaseInputController>();
    if (!t || !statesPart || !holderPart || !physicsPart || !inputPart) {
        throw std::runtime_error("RunBattle: the hero template " + prefabPath + " lacks a character part");
    }
    t->SetPosition(seat);
    // A template file carries no broadphase size: the box around the hero's circle.
    if (auto* item = o.GetComponent<sim::FastPhysicsItem>()) {
        const auto* circle = o.GetComponent<sim::TDCircleCollider2D>();
        const FP side = (circle ? circle->radius : FP::Half) * FP(2);
        item->SetSize(TDVector2(side, side));
    }
    auto& holder = *holderPart;
    if (row) holder.propertyConfigId = row->ID;
    if (holder.propertyConfigId.empty()) {
        throw std::runtime_error("RunBattle: the hero template " + prefabPath + " names no property row");
    }
    const auto local = sim::TandemManager::LocalPlayer();
    if (local && local->id == id) TakeLocalHero(o, seat);
    o.AddComponent<RunTrail>().battle = this;
    return &o;
}

void RunBattle::TakeLocalHero(engine::GameObject& o, const TDVector2& at) {
    auto* input = o.GetComponent<battle::BaseInputController>();
    auto* states = o.GetComponent<battle::BaseStateManager>();
    auto* physics = o.GetComponent<battle::BasePhysicsController>();
    auto* holder = o.GetComponent<battle::PropertyHolder>();
    if (!input) return;
    input->deviceOverride = parts_->input.device;
    // The local hero moves ahead of the lockstep on the float world; its records carry
    // where it got to, and every peer puts the simulated hero there. A hero made again takes
    // the one body, moved to where it stands.
    auto* prediction = dynamic_cast<match::PredictionManager*>(sim::TandemManager::PredictionManager());
    if (!prediction) return;
    const physics2d::Vec2f where{at.x.AsFloat(), at.y.AsFloat()};
    if (parts_->prediction.body) {
        parts_->predictionWorld.SetPosition(*parts_->prediction.body, where);
        parts_->predictionWorld.SetVelocity(*parts_->prediction.body, {0.0f, 0.0f});
    } else {
        const auto local = sim::TandemManager::LocalPlayer();
        parts_->prediction.body = parts_->predictionWorld.AddBody(where, 0.4f, 1.0f, 8, local ? local->id : 0);
    }
    auto& component = o.AddComponent<battle::LocalPredictionComponent>();
    component.Setup(parts_->predictionWorld, *parts_->prediction.body, parts_->prediction.clock, input, states, physics, holder);
    parts_->prediction.eyes = parts_->eyes.get();
    parts_->prediction.world = &parts_->predictionWorld;
    parts_->prediction.component = engine::Ref<battle::LocalPredictionComponent>(&component);
    if (parts_->prediction.manager != prediction) {
        parts_->prediction.manager = prediction;
        prediction->AddComponent(&parts_->prediction);
    }
}

void RunBattle::AdoptLocalHero(engine::GameObject& hero) {
    auto* t = hero.GetComponent<sim::TDTransform2D>();
    TakeLocalHero(hero, t ? t->position() : TDVector2(FP::Zero, FP::Zero));
}

void RunBattle::OnSimulationStart() {
    Parts::BuffWorld().timer = sim::TandemManager::Timer();
    // The director starts before the level's objects (it was made first), so the traps find it.
    if (!parts_->skillHolders) {
        if (battle::skills::SkillWorld* skills = parts_->weapons->SkillWorld()) {
            parts_->skillHolders = std::make_unique<battle::skills::SkillHolderManager>(
                *skills, [] { return std::make_unique<battle::skills::SkillContainer>(); });
        }
    }
    parts_->skills->OnSimulationStart();
    // The lobby has no match process to start its scene's music: it starts it here.
    if (options_.lobby && managerObject_) {
        const std::string bgm = battle::level::SceneDataOf(*managerObject_, "BGM");
        if (!bgm.empty()) ownProcess_.PlayMusic(bgm, true);
    }
    sim::MyDefaultLockstep* lockstep = manager_->Lockstep();
    if (!lockstep) return;
    lockstep->onChecksumSent = [this](int tick, const std::string& hex) {
        if (onChecksum) onChecksum(tick, hex);
    };
    lockstep->onChecksumMismatch = [this](int tick, const std::string& own, const std::string& theirs) {
        watch_.OnChecksumMismatch(tick, 0, own, theirs);
    };
}

void RunBattle::OnLevelPassed() {
    if (levelPassedTick_ < 0) levelPassedTick_ = sim::TandemManager::Ticks();
}

int RunBattle::RouteHeldTicks() const {
    const sim::MyDefaultLockstep* lockstep = manager_->Lockstep();
    return routeOpenedTick_ < 0 || !lockstep ? -1 : lockstep->Ticks() - routeOpenedTick_;
}

void RunBattle::OnRunEnded() {
    OnLevelPassed();
    runEnded_ = true;
}

void RunBattle::QueueConsoleCommand() {
    const auto local = sim::TandemManager::LocalPlayer();
    battle::PropertyHolder* h = local ? battle::PropertyManager::Instance().GetHolder(local->id) : nullptr;
    auto* input = h ? dynamic_cast<battle::BaseInputController*>(h->inputController()) : nullptr;
    if (!input) {
        engine::Logger::Warning("console: no local character to type the command for");
        return;
    }
    match::GameConsole::SetCommand(options_.console.type, options_.console.argument, input->commandIndex,
                                   match::CustomTandemManager::instance != nullptr);
}

void RunBattle::RecordState() {
    sim::MyDefaultLockstep* lockstep = manager_->Lockstep();
    if (!lockstep) return;
    const int tick = lockstep->Ticks();
    app::BattleState& s = tick >= 0 ? watch_.KeptState(tick) : state_;
    lastState_ = &s;
    s.tick = tick;
    s.time = manager_->GetTime().RawValue();
    s.managerTicks = manager_->GetTicks();
    for (int i = 0; i < sim::kRandomSeedTypeCount; ++i) {
        const sim::TDRandom& stream = sim::TDRandom::Stream(static_cast<sim::RandomSeedType>(i));
        s.randomIndex[static_cast<std::size_t>(i)] = stream.StateIndex();
        s.randomNext[static_cast<std::size_t>(i)] = stream.PeekNext();
    }
    const sim::SyncTimer* timer = manager_->GetTimer();
    s.timerNext = timer ? timer->NextIndex() : 0;
    s.timersLive = 0;
    if (timer) {
        for (const auto& t : timer->Timers()) s.timersLive += t && t->index != 0 ? 1 : 0;
    }

    const sim::World* w = manager_->Physics() ? manager_->Physics()->GetWorld() : nullptr;
    const std::size_t bodyCount = w ? w->GetBodies().size() : 0;
    // The kept records' names keep their storage when the count falls and rises again, so a
    // tick allocates nothing for them.
    const std::size_t hadBodies = s.bodies.size();
    // They go round among the kept states only: the ring holds some for every body of each of its
    // states, so taken from the objects' spare names they would leave none for new objects.
    for (std::size_t i = bodyCount; i < hadBodies; ++i) {
        if (s.bodies[i].name.capacity() < engine::SpareNames::kLeastRoom) continue;
        recordNames_.push_back(std::move(s.bodies[i].name));
    }
    // Room for more, so that each of the kept records grows but rarely (a small level's records
    // start with room for a few dozen bodies: its count climbs slot by slot through the ring).
    constexpr std::size_t kLeastBodyRoom = 64;
    if (bodyCount > s.bodies.capacity()) s.bodies.reserve(std::max(bodyCount + bodyCount / 2, kLeastBodyRoom));
    s.bodies.resize(bodyCount);
    for (std::size_t i = hadBodies; i < bodyCount && !recordNames_.empty(); ++i) {
        s.bodies[i].name = std::move(recordNames_.back());
        recordNames_.pop_back();
    }
    for (std::size_t i = 0; i < bodyCount; ++i) {
        const sim::Body* body = w->GetBodies()[i];
        app::BodyState& b = s.bodies[i];
        const sim::Collider2D* c = body->GetCollider();
        // The name is copied into the kept record's string (read in place where the owner lends
        // it), so a tick allocates nothing for it.
        const sim::IColliderOwner* owner = c ? c->Owner() : nullptr;
        if (const std::string* name = owner ? owner->ObjectNameInPlace() : nullptr) {
            // With room for any usual name, so that the record keeps it and hands it round.
            if (name->size() > b.name.capacity()) b.name.reserve(std::max(name->size(), engine::SpareNames::kLeastRoom));
            b.name = *name;
        } else if (owner) {
            b.name = owner->GetObjectName();
        } else {
            b.name = "body " + std::to_string(body->Id());
        }
        b.type = static_cast<int>(body->GetType());
        b.enabled = body->IsEnabled();
        b.x = body->GetPosition().x.RawValue();
        b.y = body->GetPosition().y.RawValue();
        b.angle = body->GetAngle().RawValue();
        b.vx = body->GetLinearVelocity().x.RawValue();
        b.vy = body->GetLinearVelocity().y.RawValue();
    }

    // The characters: the monsters killed, each player's hero.
    for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
        battle::PropertyHolder* h = ref.Get();
        if (!h || h->isPlayer()) continue;
        if (h->isDead()) {
            if (const auto at = std::lower_bound(parts_->dead.begin(), parts_->dead.end(), index);
                at == parts_->dead.end() || *at != index) {
                parts_->dead.insert(at, index);
                ++kills_;
            }
        } else if (const auto* health = h->GetGameObject().GetComponent<battle::BaseHealth>(); health && health->curHP() > 0) {
            // Back with health (a shape change on death): its next death is a kill of its own. A
            // shape undone at 0 health only ends the character, which is no new kill.
            if (const auto at = std::lower_bound(parts_->dead.begin(), parts_->dead.end(), index);
                at != parts_->dead.end() && *at == index) {
                parts_->dead.erase(at);
            }
        }
    }
    s.heroes.clear();
    for (const auto& player : lockstep->Players()) {
        app::HeroState p;
        p.id = player->Id();
        p.active = s.tick >= sim::TandemManager::RunInFirstTick && player->playerInfo->isActive;
        if (battle::PropertyHolder* h = battle::PropertyManager::Instance().GetHolder(player->Id())) {
            const auto* health = h->GetGameObject().GetComponent<battle::BaseHealth>();
            p.hp = health ? health->curHP() : 0;
            p.throughGate = h->isDisappear;
        }
        p.kills = kills_;
        s.heroes.push_back(p);
    }
    // What the bot sees this tick. The local hero's prediction component claims where it goes,
    // so the bot claims nothing itself.
    if (const auto local = sim::TandemManager::LocalPlayer()) {
        battle::BotSight& sight = parts_->sight;
        battle::SeeLevel(local->id, sight, false);
        sight.step = FP::Zero;
        if (const auto to = parts_->eyes->WayTo(); to && sight.alive) battle::FindWay(sight.position, *to, sight.way);
        // The bot steers as a person does, by where the hero is shown: its predicted body.
        sight.shown.reset();
        if (parts_->prediction.component.Get() && parts_->prediction.body) sight.shown = parts_->prediction.Shown();
        // The waiting room has no gate: the bot walks about, to a spot ahead of its seat and back.
        // The lobby hall's NPCs are a person's to talk to: the bot walks the hall past them.
        if (options_.lobby) {
            sight.talkers.clear();
        } else {
            parts_->talkers.Take(sight.talkers);
        }
        sight.talked = parts_->talk.localPurchases > 0;
        if (options_.waitingRoom) {
            sight.warpGate = SeatOf(local->id) + TDVector2(FP::Zero, (s.tick / 40) % 2 == 0 ? FP(3) : FP::Zero);
            // The stand answers the interaction (the pick-up button) as an item lying there would.
            if (options_.factorToChoose && options_.factorToChoose()) {
                if (const std::optional<TDVector2> stand = FactorStand()) sight.pickUps.push_back(*stand);
            }
        }
        // A guide scene's own gate (the prologue's exit) opens no warp gate: the bot walks into it.
        if (options_.guide && !sight.warpGate) sight.warpGate = SceneGate();
        parts_->eyes->Swap(sight);
        static thread_local std::vector<std::string> notes;
        parts_->eyes->TakeNotes(notes);
        for (const std::string& note : notes) {
            if (options_.onBotNote) options_.onBotNote(note);
        }
        notes.clear();
    }

    const std::uint64_t hash = s.Hash();
    watch_.Record(s, hash);
    lastHash_ = hash;
    if (onTick) onTick(s, hash);
    if (onStateChecksum && (!wantsStateChecksum || wantsStateChecksum(s.tick))) {
        lockstep->GetChecksumForSyncedInfo(stateChecksum_);
        onStateChecksum(s.tick, stateChecksum_);
    }

    if (s.tick == options_.console.tick) QueueConsoleCommand();

    if (s.tick == options_.perturbTick) {
        // Outside the rules, on this peer only: the first hero is nudged half a unit.
        for (const auto& player : lockstep->Players()) {
            battle::PropertyHolder* h = battle::PropertyManager::Instance().GetHolder(player->Id());
            if (!h || !h->tdTransform2D()) continue;
            sim::TDTransform2D* t = h->tdTransform2D();
            t->SetPosition(t->position() + TDVector2(FP::Half, FP::Zero));
            return;
        }
    }
}

std::optional<TDVector2> RunBattle::FactorStand() const {
    for (const std::string& level : options_.levels) {
        const engine::Scene* scene = world_.GetScene(level);
        if (!scene) continue;
        for (battle::level::BaseTrigger* trigger : scene->GetComponents<battle::level::BaseTrigger>(true)) {
            if (trigger->triggerType != battle::level::TriggerType::FactorNotification) continue;
            if (auto* at = trigger->GetGameObject().GetComponent<sim::TDTransform2D>()) return at->position();
        }
    }
    return std::nullopt;
}

std::optional<TDVector2> RunBattle::SceneGate() const {
    for (const std::string& level : options_.levels) {
        const engine::Scene* scene = world_.GetScene(level);
        if (!scene) continue;
        for (battle::level::BaseTrigger* trigger : scene->GetComponents<battle::level::BaseTrigger>(true)) {
            if (trigger->triggerType != battle::level::TriggerType::ChangeScene || !trigger->IsTriggerEnabled()) continue;
            if (auto* at = trigger->GetGameObject().GetComponent<sim::TDTransform2D>()) return at->position();
        }
    }
    return std::nullopt;
}

std::string RunBattle::BotReport() const {
    if (options_.inputDevice) return "a person plays the hero";
    const battle::BotSight sight = parts_->eyes->Sight();
    const auto spot = [](const TDVector2& p) {
        char text[64];
        std::snprintf(text, sizeof text, "(%.2f, %.2f)", p.x.AsFloat(), p.y.AsFloat());
        return std::string(text);
    };
    std::string text = "bot: " + battle::DescribeBotDoing(parts_->eyes->Doing()) + "; it saw ";
    if (!sight.alive) return text + "no character of its own";
    text += "its character at " + spot(sight.position) + " with " + std::to_string(sight.health) + "/" + std::to_string(sight.maxHealth) +
            " hp at tick " + std::to_string(sight.tick) + ", " + std::to_string(sight.enemies.size()) + " enemies";
    for (std::size_t i = 0; i < sight.enemies.size() && i < 3; ++i) {
        text += (i == 0 ? " (" : ", ") + spot(sight.enemies[i]);
        if (i < sight.enemyHealth.size()) text += " " + std::to_string(sight.enemyHealth[i]) + " hp";
        if (i + 1 == std::min<std::size_t>(sight.enemies.size(), 3)) text += sight.enemies.size() > 3 ? ", ...)" : ")";
    }
    text += ", " + std::to_string(sight.pickUps.size()) + " items, " + std::to_string(sight.potions.size()) + " potions, " +
            std::to_string(sight.talkers.size()) + " NPCs, " + (sight.warpGate ? "the gate open at " + spot(*sight.warpGate) : std::string("no open gate"));
    return text;
}

}  // namespace app
