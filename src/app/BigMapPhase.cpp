#include "app/BigMapPhase.h"

#include <algorithm>
#include <stdexcept>

#include "app/RunContent.h"
#include "battle/bigmap/BigMapManager.h"
#include "battle/bigmap/BigMapMatchManagers.h"
#include "battle/bigmap/BigMapManagers.h"
#include "battle/bigmap/BigMapScene.h"
#include "battle/bigmap/BigMapSettings.h"
#include "battle/bigmap/BigMapUtil.h"
#include "battle/level/SerializeData.h"
#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SceneChanges.h"
#include "battle/characters/InputMessages.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/bundle/Asset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/log/Logger.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/JoystickAxes.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/MyTandemManager.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/lockstep/TDPlayer.h"
#include "ui/framework/UIDriver.h"
#include "ui/hud/UIBigMap.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/run/CardPackageRandomNotification.h"
#include "ui/modes/NewLongMapAnimator.h"

namespace app {

namespace {
using battle::bigmap::BigMapLevelEntry;
using battle::bigmap::Cell;
using battle::bigmap::PathChoice;

constexpr const char* kPathButtons[] = {"UIBigMap/PathFollowObj1/PathBtn", "UIBigMap/PathFollowObj2/PathBtn",
                                        "UIBigMap/PathFollowObj3/PathBtn"};
constexpr const char* kEnterButton = "UIBigMap/LevelInfoObj/EnterBtn";
// The card-package reels' lever.
constexpr const char* kLeverButton = "ScrollBtn";
// Half the drawn map's height in world units: a few cells around the party.
constexpr float kMapCameraSize = 9.0f;
constexpr const char* kMainCameraTag = "MainCamera";
// The path pieces' templates, by piece name ("-1to0", "2to1", ...).
constexpr const char* kPathPieceTemplate = "Assets.Resources.Prefab.Battle.AutoCreate.BigMap.";

// The HUD hears the walk inside the tick: what goes wrong in the HUD stays there, so that every
// peer's walk goes on alike.
template <class F, class R>
void Guarded(F&& call, const R& raise) {
    if (!raise) return;
    try {
        call();
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("big map HUD: ") + e.what());
    }
}
// Keeps the map's checksum of every tick for the peers' comparison.
class BigMapChecksumProbe : public sim::TandemBehaviour {
public:
    BigMapPhase* phase = nullptr;
    void OnSyncedInput() override {}
    void OnSyncedUpdate() override {
        if (phase) phase->RecordTick(sim::TandemManager::Ticks());
    }
};
}  // namespace

battle::bigmap::BigMapStart StartFromRoom(const match::RoomCustomDataManager& room, const BigMapPhaseOptions& options) {
    battle::bigmap::BigMapStart s;
    s.pathIndex = room.bigMapPathIndex;
    s.pathPosIndex = room.bigMapPathPosIndex;
    s.moveNodeInfo = room.bigMapMoveNodeInfo.value_or(std::vector<int32_t>{});
    s.levelPassed = room.levelInfo && !room.levelInfo->empty();
    s.randomSeed = room.randomSeed;
    // The long map's intro plays at its first arrival, before the card package.
    if (!s.levelPassed && room.specialMapRow && !room.specialMapRow->empty() && options.longMapIntro) {
        const std::size_t maps = room.specialMapIntArray ? room.specialMapIntArray->size() : 1;
        s.longMap = true;
        s.longMapIntroSeconds = options.longMapIntro(maps != 1);
    }
    // The first player's new card package is in the room already: no card-package step.
    if (!room.playerRoleDataDic.empty()) {
        const auto it = room.playerNewCardPackageDic.find(room.playerRoleDataDic.begin()->first);
        s.newCardPackageChosen = it != room.playerNewCardPackageDic.end() && it->second.has_value();
    }
    return s;
}

bool RoomOnMapWalk(const match::RoomCustomDataManager& room, const std::string& mapName) {
    const std::string at = room.curScene.value_or("");
    if (at == mapName) return true;
    if (room.bigMapName.value_or("") != mapName) return false;
    if (room.bigMapEnterSceneNameInfo) {
        for (const auto& entered : *room.bigMapEnterSceneNameInfo) {
            if (entered.value_or("") == at) return false;
        }
    }
    return true;
}

void AddLevelsTheMapEntered(std::vector<std::string>& levels, const match::RoomCustomDataManager& room,
                            const std::string& mapName) {
    if (room.bigMapName.value_or("") != mapName || !room.bigMapEnterSceneNameInfo) return;
    for (const auto& entered : *room.bigMapEnterSceneNameInfo) {
        const std::string scene = entered.value_or("");
        if (!scene.empty() && std::find(levels.begin(), levels.end(), scene) == levels.end()) levels.push_back(scene);
    }
}

BigMapPhase::BigMapPhase(engine::World& world, engine::Scene& scene, std::shared_ptr<RunContent> content, sim::LockstepServices services,
                         const match::RoomCustomDataManager& room, BigMapPhaseOptions options)
    : world_(world), scene_(scene), options_(std::move(options)) {
    if (!content) throw std::runtime_error("the adventure map needs the run's content");
    content_ = content;
    roomSeed_ = room.randomSeed;
    // The client showing the HUD plays the long map's intro popup; its length is the walk's wait.
    if (!options_.longMapIntro && options_.hud) {
        options_.longMapIntro = [](bool middle) {
            using Show = ui::NewLongMapAnimatorPanel::ShowType;
            return ui::Popups::ShowNewLongMapAnimatorNotificaion(middle ? Show::Middle : Show::Begin).AsDouble();
        };
    }
    battle::bigmap::RegisterBigMapManagers();
    engine::ComponentRegistry::Global().TypeOf<battle::level::SceneSerializeData>();
    world_.SetActiveScene(scene_);
    const std::string& name = options_.sceneName;
    sceneTemplates_ = engine::BuildSceneObjects(world_, content->SceneText(name), name + ".scene");
    battle::bigmap::BigMapSettings* settingsComponent = nullptr;
    for (engine::GameObject* root : sceneTemplates_) {
        engine::GameObject& made = world_.Instantiate(*root);
        roots_.emplace_back(&made);
        if (!settingsComponent) settingsComponent = made.GetComponentInChildren<battle::bigmap::BigMapSettings>(true);
    }
    if (!settingsComponent) throw std::runtime_error(name + ": no map settings (BigMapSerializeData)");
    std::string why;
    const auto settings = settingsComponent->Settings([&content](const std::string& key) { return content->Text(key); }, &why);
    if (!settings) throw std::runtime_error(name + ": " + why);

    const auto started =
        battle::bigmap::BigMapManager::StartUp(*settings, battle::bigmap::BigMapManager::RoomInputs(room), cloud_, rng_, &scene_);
    if (started.error) throw std::runtime_error(name + ": the map is refused: " + *started.error);
    pieces_ = started.pieces;
    if (options_.ownMap) {
        ownMap_ = std::make_unique<battle::bigmap::BigMapData>(battle::bigmap::BigMapManager::Data());
        map_ = ownMap_.get();
    } else {
        map_ = &battle::bigmap::BigMapManager::Data();
    }

    // One scene object per path cell, named by its cell, where the map draws it: the HUD's path
    // buttons and level markers follow them.
    engine::GameObject& cells = world_.CreateObject("BigMapCells", scene_);
    roots_.emplace_back(&cells);
    for (const auto& path : map_->pathList) {
        for (const Cell& cell : path) {
            const std::string cellName = battle::bigmap::CellText(cell);
            if (cells.Find(cellName)) continue;
            engine::GameObject& o = world_.CreateObject(cellName, scene_);
            o.SetParent(&cells, false);
            o.GetTransform().SetPosition(battle::bigmap::BigMapUtil::HexagonIndexPosToWorldPos(cell));
        }
    }

    engine::GameObject& mapObject = world_.CreateObject("BigMap", scene_);
    roots_.emplace_back(&mapObject);
    walk_ = &mapObject.AddComponent<battle::bigmap::BigMapTandemWalk>();
    mapObject.AddComponent<battle::bigmap::BigMapProcessBehaviour>();
    walk_->map = map_;
    walk_->rng = &rng_;
    walk_->start = StartFromRoom(room, options_);
    mapObject.AddComponent<BigMapChecksumProbe>().phase = this;

    // The HUD's events: on this process's bus for the peer that shows the HUD, nowhere for another
    // one; the level infos are kept for the report either way.
    battle::bigmap::BigMapWalkServices bus;
    if (options_.hud) battle::bigmap::RaiseHudEvents(bus, walk_->local);
    auto& s = walk_->services;
    s.onShowPathBtn = [raise = bus.onShowPathBtn](const std::vector<PathChoice>& choices) { Guarded([&] { raise(choices); }, raise); };
    s.onHidePathBtn = [raise = bus.onHidePathBtn] { Guarded([&] { raise(); }, raise); };
    s.onPlayerSelect = [raise = bus.onPlayerSelect](int index) { Guarded([&] { raise(index); }, raise); };
    s.onShowLevelInfo = [this, raise = bus.onShowLevelInfo](const std::string& sceneName, const std::string& message, const Cell& cell) {
        shownLevels_.push_back(sceneName);
        Guarded([&] { raise(sceneName, message, cell); }, raise);
    };
    if (options_.drawn) {
        BuildDrawnMap(started);
        // The walk's sequences play in view time; they shape nothing of the walk itself.
        s.playSequence = [this](const battle::bigmap::WalkSequence& sequence) { walkPlayer_->Play(sequence, viewSeconds_); };
        s.completeSequence = [this] { walkPlayer_->Complete(); };
        s.placeParty = [this](const Cell& cell) { walkPlayer_->Place(cell); };
        // The walk leads the camera while the party moves and hands it to the drag on arrival.
        s.setCameraFree = [this](bool free) { cameraMove_.SetIsFreeMove(free, BroundBox()); };
    }
    s.activeSceneName = [name] { return name; };
    std::vector<std::string> entered;
    if (room.bigMapEnterSceneNameInfo) {
        for (const auto& done : *room.bigMapEnterSceneNameInfo) entered.push_back(done.value_or(""));
    }
    s.enteredScenes = [entered] { return entered; };
    // The card-package step: the client with the HUD opens the reels with the local player's
    // dealt packages and pool from the room; their lever sends the pull (message "7") in the
    // map's local input. The map hides them once every player has pulled.
    selectedCardPackages_ = room.playerSelectRandomCardPackageDic;
    totalCardPackages_ = room.playerTotalRandomCardPackageDic;
    lever_ = std::make_unique<MapLeverInput>(walk_->local);
    s.showCardPackage = [this](double delay) {
        cardPackageOpen_ = true;
        if (!options_.hud) return;
        Guarded([&] { OpenCardPackageReels(delay); }, true);
    };
    s.hideCardPackage = [this] {
        cardPackageOpen_ = false;
        if (!options_.hud) return;
        Guarded(
            [] {
                if (auto* reels = ui::UIPanelManager::GetPanel<ui::run::CardPackageRandomNotification>()) reels->Hide();
            },
            true);
    };
    s.enterLevel = [this](const BigMapLevelEntry& entry) {
        entered_ = entry;
        if (options_.enterLevel) options_.enterLevel(entry);
    };

    engine::GameObject& managerObject = world_.CreateObject("Manager", scene_);
    managerObject_ = &managerObject;
    manager_ = &managerObject.AddComponent<sim::MyTandemManager>();
    manager_->services = std::move(services);
    // The map's match manager makes the HUD and the players' figures, through this map's
    // services (a second peer in the same process has its own); while it lives the shared map
    // data stay through the map scene's clearing.
    sceneServices_.phase = this;
    {
        const ManagerServicesScope scope(sceneServices_);
        managerObject.AddComponent<battle::bigmap::BigMapCustomTandemManager>();
    }
    {
        auto made = manager_->services.getInstantiatePlayerObject;
        if (!made) throw std::runtime_error(name + ": the map's match manager makes no figures");
        manager_->services.getInstantiatePlayerObject = [this, made](sim::TDPlayer& player) {
            const ManagerServicesScope scope(sceneServices_);
            return made(player);
        };
    }

    if (options_.hud) {
        if (!hudCanvas_.Get()) throw std::runtime_error(std::string("no map HUD ") + ui::UIBigMap::kTemplate);
        // A marker over every open level, as the map places its level objects.
        for (const battle::bigmap::Placement& level : started.levels) {
            const auto show = [&level] {
                core::EventDispatcher::Instance().Dispatcher(core::EventName::BigMapEvent::OnShowLevelType,
                                                             battle::bigmap::CellText(level.cell), level.cell);
            };
            Guarded(show, true);
        }
    }
}

engine::GameObject* BigMapPhase::MapSceneServices::Instantiate(const std::string& path) {
    return phase ? phase->InstantiateForManager(path) : nullptr;
}

BigMapPhase::ManagerServicesScope::ManagerServicesScope(match::BattleSceneServices& services)
    : previous_(match::CustomTandemManager::services) {
    match::CustomTandemManager::services = &services;
}

BigMapPhase::ManagerServicesScope::~ManagerServicesScope() { match::CustomTandemManager::services = previous_; }

engine::GameObject* BigMapPhase::InstantiateForManager(const std::string& path) {
    if (path == battle::bigmap::kBigMapCanvas) {
        // One peer per process shows the HUD.
        if (!options_.hud || hudCanvas_.Get()) return nullptr;
        const auto hud = content_->Template(world_, ui::UIBigMap::kTemplate);
        if (!hud || !hud->Root()) return nullptr;
        engine::GameObject& canvas = world_.Instantiate(*hud->Root());
        hudCanvas_ = &canvas;
        driver_ = std::make_unique<ui::UIDriver>(canvas);
        return &canvas;
    }
    // The content ships no hero's own map figure: every player gets the stand-in figure, made in
    // this map's scene.
    if (path != battle::bigmap::kFallbackFigure) return nullptr;
    return &world_.CreateObject("MapFigure", scene_);
}

BigMapPhase::~BigMapPhase() {
    // At once, as a battle goes: the next session's manager may be made before the frame ends.
    // Everything but the manager first, then the manager (its send task goes with it).
    // The figures before the map: the send task reads the walk's local input through them
    // until they are gone.
    sim::MyDefaultLockstep::WaitAllPhysics();
    // The reels may outlive the map in the scene's popup cache: their lever goes with it.
    if (auto* reels = ui::UIPanelManager::GetPanel<ui::run::CardPackageRandomNotification>(); reels && reels->device == lever_.get()) {
        reels->device = nullptr;
    }
    driver_.reset();
    if (engine::GameObject* o = hudCanvas_.Get()) world_.DestroyImmediate(*o);
    std::vector<engine::GameObject*> figures;
    for (std::size_t i = 0; i < scene_.RootCount(); ++i) {
        engine::GameObject& o = scene_.Root(i);
        if (o.GetComponent<battle::bigmap::BigMapCharacterBehaviour>()) figures.push_back(&o);
    }
    for (engine::GameObject* o : figures) world_.DestroyImmediate(*o);
    for (const auto& root : roots_) {
        if (engine::GameObject* o = root.Get()) world_.DestroyImmediate(*o);
    }
    if (engine::GameObject* o = managerObject_.Get()) {
        const ManagerServicesScope scope(sceneServices_);
        world_.DestroyImmediate(*o);
    }
    for (engine::GameObject* root : sceneTemplates_) world_.DestroyImmediate(*root);
    // The map's camera is gone: the battle's is main again.
    for (const auto& lent : lentMainCameras_) {
        if (engine::GameObject* o = lent.Get()) o->SetTag(kMainCameraTag);
    }
}

void BigMapPhase::BuildDrawnMap(const battle::bigmap::BigMapManager::StartResult& started) {
    using battle::bigmap::BigMapBoard;
    walkPlayer_ = std::make_unique<battle::bigmap::BigMapWalkPlayer>(pieces_, cloud_, viewRandom_);
    // The path pieces' templates name their renderer.
    engine::ComponentRegistry::Global().TypeOf<engine::SpriteRenderer>();
    // The fog's sprites come with the map scene ("CloudSpriteArray": full clouds 0-3, thinned
    // 4-7, dissolve frames 8-11).
    for (const auto& root : roots_) {
        const engine::GameObject* made = root.Get();
        const auto* data = made ? made->GetComponentInChildren<battle::level::SceneSerializeData>(true) : nullptr;
        const auto list = data ? data->FindValue("CloudSpriteArray") : std::nullopt;
        if (!list) continue;
        std::string::size_type from = 0;
        while (from <= list->size()) {
            const auto end = std::min(list->find(';', from), list->size());
            cloudSprites_.push_back(list->substr(from, end - from));
            from = end + 1;
        }
        break;
    }
    const auto placeSprite = [this](engine::GameObject& parent, const std::string& name, const engine::Vector3& at,
                                    const std::string& sprite, int order) -> engine::SpriteRenderer& {
        engine::GameObject& o = world_.CreateObject(name, scene_);
        o.SetParent(&parent, false);
        o.GetTransform().SetPosition(at);
        auto& r = o.AddComponent<engine::SpriteRenderer>();
        r.sprite = engine::SpriteLibrary::Find(sprite);
        r.sortingOrder = order;
        return r;
    };
    engine::GameObject& path = world_.CreateObject("Path", scene_);
    roots_.emplace_back(&path);
    pathObject_ = &path;
    AddPieceViews();
    engine::GameObject& decorations = world_.CreateObject("StaticDecoration", scene_);
    roots_.emplace_back(&decorations);
    for (const battle::bigmap::Placement& d : started.decorations) placeSprite(decorations, d.object, d.position, "BigMap/" + d.object, -1);
    engine::GameObject& levels = world_.CreateObject("Level", scene_);
    roots_.emplace_back(&levels);
    for (const battle::bigmap::Placement& l : started.levels) placeSprite(levels, l.object, l.position, "BigMap/" + l.object, 2);
    // The box the camera keeps within.
    engine::GameObject& bounds = world_.CreateObject("Bround", scene_);
    roots_.emplace_back(&bounds);
    bounds.GetTransform().SetPosition(started.bounds.Center());
    bounds.GetTransform().SetLocalScale(started.bounds.Size());
    broundObject_ = &bounds;
    cameraMove_.speed = kCameraDragSpeed;
    // One cloud per board cell, over everything else.
    engine::GameObject& clouds = world_.CreateObject("CloudParent", scene_);
    roots_.emplace_back(&clouds);
    for (int x = BigMapBoard::MinX; x <= BigMapBoard::MaxX; ++x) {
        for (int y = BigMapBoard::PathMaxY; y >= -BigMapBoard::PathMaxY; --y) {
            const Cell cell{x, y};
            auto& r = placeSprite(clouds, "Cloud" + battle::bigmap::CellText(cell), battle::bigmap::BigMapUtil::HexagonIndexPosToWorldPos(cell),
                                  std::string(), 30);
            cloudViews_.emplace_back(engine::Ref<engine::SpriteRenderer>(&r), cell);
        }
    }
    // The map's own camera over the party, kept within the box; above any camera of a level.
    // While the map shows it is the main camera, so that the HUD's path buttons and level markers
    // follow the map through it: any other main camera (the battle's) lends it the tag and takes
    // it back when the map goes.
    for (engine::Camera* other : world_.FindComponents<engine::Camera>(true)) {
        engine::GameObject& o = other->GetGameObject();
        if (!o.CompareTag(kMainCameraTag)) continue;
        o.SetTag("Untagged");
        lentMainCameras_.emplace_back(&o);
    }
    engine::GameObject& camera = world_.CreateObject("BigMapCamera", scene_);
    camera.SetTag(kMainCameraTag);
    roots_.emplace_back(&camera);
    auto& lens = camera.AddComponent<engine::Camera>();
    lens.orthographicSize = kMapCameraSize;
    lens.depth = 10.0f;
    lens.backgroundColor = engine::Color{0.16f, 0.30f, 0.15f, 1.0f};
    camera_ = &lens;
    bounds_ = started.bounds;
    engine::GameObject& party = world_.CreateObject("Party", scene_);
    roots_.emplace_back(&party);
    partyObject_ = &party;
    party.AddComponent<engine::SpriteRenderer>().sprite = engine::SpriteLibrary::Find("BigMapCommon/Party");
    party.GetComponent<engine::SpriteRenderer>()->sortingOrder = 20;
    SyncDrawnMap();
}

void BigMapPhase::AddPieceViews() {
    engine::GameObject* path = pathObject_.Get();
    if (!path) return;
    // A walked cell's piece for other neighbours is made as the walk colours it.
    for (const auto& [cell, pieces] : pieces_.Pieces().Entries()) {
        std::size_t& shown = pieceViewCount_[cell];
        for (; shown < pieces.size(); ++shown) {
            // Each piece is an instance of its own template; a piece that cannot be loaded is left out.
            const std::string& name = pieces[shown].name;
            // Loaded once per name and kept while the map is drawn.
            const auto known = pieceTemplates_.find(name);
            std::shared_ptr<engine::TemplateAsset> piece;
            if (known != pieceTemplates_.end()) {
                piece = known->second;
            } else {
                try {
                    piece = content_->Template(world_, std::string(kPathPieceTemplate) + name + ".prefab");
                } catch (const std::exception& e) {
                    engine::Logger::Error(std::string("map: ") + e.what());
                }
                pieceTemplates_.emplace(name, piece);
            }
            if (!piece || !piece->Root()) {
                engine::Logger::Error("map: no path piece " + name + " (seed " + std::to_string(roomSeed_) + ")");
                continue;
            }
            engine::GameObject& o = world_.Instantiate(*piece->Root(), path);
            o.SetName(name);
            o.GetTransform().SetPosition(pieces[shown].position);
            auto* r = o.GetComponentInChildren<engine::SpriteRenderer>(true);
            if (r) pieceViews_.push_back({engine::Ref<engine::SpriteRenderer>(r), cell, shown});
        }
    }
}

battle::bigmap::CameraBounds BigMapPhase::BroundBox() const {
    const engine::GameObject* bround = broundObject_.Get();
    if (!bround) return bounds_;
    const engine::Vector3 centre = bround->GetTransform().Position();
    const engine::Vector3 half = bround->GetTransform().LocalScale() * 0.5f;
    return {centre - half, centre + half};
}

void BigMapPhase::SyncDrawnMap(double dt) {
    AddPieceViews();
    for (const PieceView& v : pieceViews_) {
        engine::SpriteRenderer* r = v.renderer.Get();
        const auto* pieces = pieces_.Pieces().Find(v.cell);
        if (!r || !pieces || v.index >= pieces->size()) continue;
        const battle::bigmap::PathPiece& piece = (*pieces)[v.index];
        r->sprite = engine::SpriteLibrary::Find("BigMapCommon/" + piece.name + (piece.yellow ? "_Yellow" : ""));
        r->sortingOrder = piece.sortingOrder;
    }
    for (const auto& [renderer, cell] : cloudViews_) {
        engine::SpriteRenderer* r = renderer.Get();
        if (!r) continue;
        const int shown = cloud_.Shown(cell);
        r->sprite = shown >= 0 && static_cast<std::size_t>(shown) < cloudSprites_.size() ? engine::SpriteLibrary::Find(cloudSprites_[static_cast<std::size_t>(shown)])
                                                                                          : nullptr;
        r->visible = shown >= 0;
    }
    if (!walkPlayer_) return;
    const engine::Vector3 at = walkPlayer_->PartyPosition();
    if (engine::GameObject* party = partyObject_.Get()) party->GetTransform().SetPosition(at);
    if (engine::Camera* camera = camera_.Get(); camera && cameraMove_.IsFreeMove()) {
        // Between walks the player's drag moves the view, never past the box.
        engine::Transform& t = camera->GetGameObject().GetTransform();
        t.SetPosition(cameraMove_.LateUpdate(t.Position(), camera->orthographicSize, camera->Aspect(), 1.0f,
                                             engine::GetJoystickAxis(world_, "Horizontal"), engine::GetJoystickAxis(world_, "Vertical"),
                                             static_cast<float>(dt)));
    } else if (camera) {
        // Centred on the party as far as the box allows.
        const float halfHeight = camera->orthographicSize;
        const float halfWidth = halfHeight * camera->Aspect();
        const auto within = [](float v, float lo, float hi) { return lo > hi ? (lo + hi) * 0.5f : std::clamp(v, lo, hi); };
        const float x = within(at.x, bounds_.min.x + halfWidth, bounds_.max.x - halfWidth);
        const float y = within(at.y, bounds_.min.y + halfHeight, bounds_.max.y - halfHeight);
        camera->GetGameObject().GetTransform().SetPosition({x, y, -10.0f});
    }
}

void BigMapPhase::UpdateView(double seconds) {
    if (!walkPlayer_) return;
    const double dt = std::max(0.0, seconds - viewSeconds_);
    viewSeconds_ = seconds;
    walkPlayer_->Update(seconds);
    cloud_.Update(seconds);
    SyncDrawnMap(dt);
}

ui::UIBigMap* BigMapPhase::Hud() const {
    engine::GameObject* canvas = hudCanvas_.Get();
    return canvas ? canvas->GetComponentInChildren<ui::UIBigMap>(true) : nullptr;
}

void BigMapPhase::OpenCardPackageReels(double delay) {
    const auto local = sim::TandemManager::LocalPlayer();
    const int id = local ? local->Id() : 0;
    const auto entry = [id](const std::map<int, net::IntArray>& table) -> const std::vector<int32_t>* {
        const auto it = table.find(id);
        return it != table.end() && it->second ? &*it->second : nullptr;
    };
    const std::vector<int32_t>* dealt = entry(selectedCardPackages_);
    const std::vector<int32_t>* pool = entry(totalCardPackages_);
    const std::vector<int> dealtPositions = dealt ? std::vector<int>(dealt->begin(), dealt->end()) : std::vector<int>{};
    const std::vector<int> poolPositions = pool ? std::vector<int>(pool->begin(), pool->end()) : std::vector<int>{};
    ui::run::ShowCardPackageRandomNotification(dealt ? &dealtPositions : nullptr, poolPositions, static_cast<float>(delay), lever_.get());
    cardPackageShown_ = true;
}

bool BigMapPhase::CardPackageShows() const {
    if (!cardPackageShown_) return false;
    const auto* reels = ui::UIPanelManager::GetPanel<ui::run::CardPackageRandomNotification>();
    return reels && reels->GetGameObject().ActiveInHierarchy();
}

bool BigMapPhase::ConfirmCardPackage() {
    if (!cardPackageOpen_ || cardPackageConfirmed_ || !walk_->Walk()) return false;
    if (!cardPackageShown_) {
        // A peer without the reels (no HUD in this process) pulls straight through its input.
        cardPackageConfirmed_ = true;
        lever_->SetOtherMessage(std::max(1, sim::TandemManager::Ticks()),
                                battle::GetOtherMessage(battle::OtherMessageKeyValue::BigMapCardPackageBtn, ""));
        return true;
    }
    // The reels show: the lever is pressed as a person would, once it is there to press.
    try {
        const ui::UIDriver reels = ui::UIDriver::ForPopup(ui::UINotificationUtil::CardPackageRandomNotification);
        const ui::WidgetState lever = reels.State(kLeverButton);
        if (!lever.active || !lever.interactable) return false;
        reels.Click(kLeverButton);
    } catch (const ui::UIDriverError& e) {
        engine::Logger::Info(std::string("map: the bot waits for the reels: ") + e.what());
        return false;
    }
    cardPackageConfirmed_ = true;
    return true;
}

bool BigMapPhase::BotPress() {
    if (ConfirmCardPackage()) return true;
    ui::UIBigMap* hud = Hud();
    if (!driver_ || !hud) return false;
    if (auto* canvas = hudCanvas_->GetComponent<engine::Canvas>()) canvas->RebuildLayout();
    engine::Canvas::ForceUpdateCanvases();
    // A popup of the level before may still be closing over the map: the bot waits for it, as a
    // person would.
    try {
        // The way off the current path when there is one (the last button shown).
        for (std::size_t i = std::size(kPathButtons); i-- > 0;) {
            if (!driver_->State(kPathButtons[i]).active) continue;
            driver_->Click(kPathButtons[i]);
            return true;
        }
        if (driver_->State(kEnterButton).active && !hud->isEnterBtnClick()) {
            driver_->Click(kEnterButton);
            return true;
        }
    } catch (const ui::UIDriverError& e) {
        engine::Logger::Info(std::string("map: the bot waits: ") + e.what());
    }
    return false;
}

std::string BigMapPhase::Checksum() const {
    const battle::bigmap::BigMapWalk* walk = walk_ ? walk_->Walk() : nullptr;
    return map_->Digest() + " " + (walk ? walk->StateText() : std::string("-"));
}

}  // namespace app

namespace app {

void BigMapPhase::RecordTick(int tick) {
    checksums_.emplace_back(tick, Checksum());
    if (onChecksum) onChecksum(tick, checksums_.back().second);
}

std::vector<std::pair<int, std::string>> BigMapPhase::TakeChecksums(int every) {
    std::vector<std::pair<int, std::string>> out;
    for (auto& entry : checksums_) {
        if (every > 0 && entry.first % every == 0) out.push_back(std::move(entry));
    }
    checksums_.clear();
    return out;
}

void BigMapPhase::EnterThroughRoom(match::RoomCustomDataManager& room, const BigMapLevelEntry& entry) const {
    if (const battle::bigmap::BigMapWalk* walk = walk_->Walk()) room.bigMapMoveNodeInfoCopy = walk->MoveNodeInfoCopy();
    room.SetBigMapPos(entry.target.x, entry.target.y, entry.reward);
    match::NextLevel next;
    next.scene = entry.sceneName;
    next.adventureMapActive = true;
    for (const auto& [cell, index] : map_->levelDic.Entries()) next.bigMapLevelInfo.push_back(battle::bigmap::BigMapUtil::Vector2IntToInt(cell));
    next.trueTicks = sim::TandemManager::TrueTicks();
    next.lockstepTicks = sim::TandemManager::Ticks();
    match::SceneChanges(room).ChangeSceneInGame(next);
}

}  // namespace app
