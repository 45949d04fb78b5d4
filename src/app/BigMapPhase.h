#pragma once
// The adventure map between two levels: the map scene with its settings, the map generated from
// the room, the walk in its own lockstep session, one map figure per player, the map's HUD, and
// the bot that chooses by pressing the HUD's buttons as a person would. Every peer walks the same
// party from the deciding player's messages; the deciding client enters the chosen level.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/bigmap/BigMapData.h"
#include "battle/bigmap/BigMapManager.h"
#include "battle/bigmap/BigMapManagers.h"
#include "battle/bigmap/BigMapScene.h"
#include "battle/bigmap/BigMapTandem.h"
#include "battle/bigmap/BigMapWalk.h"
#include "battle/characters/InputServices.h"
#include "net/core/WireTypes.h"
#include "battle/match/CustomTandemManager.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/lockstep/LockstepServices.h"

namespace engine {
class GameObject;
class Scene;
class TemplateAsset;
class World;
}  // namespace engine
namespace match {
class RoomCustomDataManager;
}
namespace sim {
class MyTandemManager;
}
namespace ui {
class UIBigMap;
class UIDriver;
}  // namespace ui

namespace app {

class RunContent;

struct BigMapPhaseOptions {
    // The scene the room's map is ("BigMapGrass").
    std::string sceneName = "BigMapGrass";
    // The map's HUD on this process's bus (one peer per process has it).
    bool hud = true;
    // A second peer in the same process keeps its own copy of the map (the map data are the
    // process's otherwise).
    bool ownMap = false;
    // Opens the long map's intro and gives its length in seconds; unset: the intro popup on the
    // client with the HUD, none elsewhere.
    std::function<double(bool middle)> longMapIntro;
    // The deciding client enters the chosen level (writes the room and changes the scene).
    std::function<void(const battle::bigmap::BigMapLevelEntry&)> enterLevel;
    // A client that draws: the map's scene objects (path pieces, decorations, levels, the camera's
    // box and the fog), following the walk in view time.
    bool drawn = false;
};

// How the room's map goes on: where the party stands, what it walked, whether a level was passed,
// the long map's intro and the card package already chosen.
battle::bigmap::BigMapStart StartFromRoom(const match::RoomCustomDataManager& room, const BigMapPhaseOptions& options);

// Whether a room that names mapName is on the map's walk now: its scene is the map, or its scene
// is one the map has not entered yet (the level the run started from, before the first choice).
bool RoomOnMapWalk(const match::RoomCustomDataManager& room, const std::string& mapName);

// The run's levels of a client back in a room that names mapName: the levels the map entered so
// far follow the run's own, in the order the room entered them, as a client that stayed in the
// room added them (a level's index in the run counts its ticks).
void AddLevelsTheMapEntered(std::vector<std::string>& levels, const match::RoomCustomDataManager& room,
                            const std::string& mapName);

class BigMapPhase {
public:
    // Builds the map in scene (which becomes the active scene) from the room's data; the lockstep
    // manager starts at the world's next frame. std::runtime_error when the scene has no map
    // settings or the map is refused.
    BigMapPhase(engine::World& world, engine::Scene& scene, std::shared_ptr<RunContent> content, sim::LockstepServices services,
                const match::RoomCustomDataManager& room, BigMapPhaseOptions options);
    ~BigMapPhase();
    BigMapPhase(const BigMapPhase&) = delete;
    BigMapPhase& operator=(const BigMapPhase&) = delete;

    [[nodiscard]] sim::MyTandemManager& Manager() const { return *manager_; }
    [[nodiscard]] battle::bigmap::BigMapTandemWalk& Walk() const { return *walk_; }
    [[nodiscard]] ui::UIBigMap* Hud() const;
    [[nodiscard]] const battle::bigmap::BigMapData& Map() const { return *map_; }

    // The bot's look at the HUD: the card package confirmed (ConfirmCardPackage), else presses the
    // first path button shown, else the enter button when it is shown and not yet used. True when
    // it pressed one.
    bool BotPress();
    // The bot pulls the lever of the card-package reels the walk opened, through the UI driver
    // as a person would (a peer without the reels pulls through its input). True when it pulled
    // now. A person at the window pulls it himself.
    bool ConfirmCardPackage();
    // The card-package reels were opened on this client and still show.
    [[nodiscard]] bool CardPackageShows() const;
    // What the peers compare: the map's digest and the walk's state.
    [[nodiscard]] std::string Checksum() const;
    // The scenes of the level infos the walk showed, in order.
    [[nodiscard]] const std::vector<std::string>& ShownLevels() const { return shownLevels_; }
    // The level this client entered (the deciding client only).
    [[nodiscard]] const std::optional<battle::bigmap::BigMapLevelEntry>& Entered() const { return entered_; }
    // The checksums of the ticks that are multiples of every since the last call.
    std::vector<std::pair<int, std::string>> TakeChecksums(int every);
    // The deciding client's room writes for the entry: where the party comes back to, the walked
    // cells, the open levels, and the move to the level's scene.
    void EnterThroughRoom(match::RoomCustomDataManager& room, const battle::bigmap::BigMapLevelEntry& entry) const;
    void RecordTick(int tick);
    // The drawn map follows the walk: seconds since the map began, in view time.
    void UpdateView(double seconds);
    [[nodiscard]] const battle::bigmap::BigMapCloudManager& Cloud() const { return cloud_; }
    [[nodiscard]] const battle::bigmap::BigMapPathPieces& Pieces() const { return pieces_; }
    // The drawn map's camera: dragged by the player between walks, on the party while it walks;
    // the main camera while the map lives.
    [[nodiscard]] const battle::bigmap::BigMapCameraMove& CameraMove() const { return cameraMove_; }
    [[nodiscard]] const engine::Camera* MapCamera() const { return camera_.Get(); }
    // Told each tick's checksum as it is taken (the run's record keeps them).
    std::function<void(int tick, const std::string& checksum)> onChecksum;

private:
    // What the map's match manager makes goes through these: its HUD and the players' figures.
    struct MapSceneServices final : match::BattleSceneServices {
        BigMapPhase* phase = nullptr;
        engine::GameObject* Instantiate(const std::string& path) override;
    };
    // The manager's services are this map's while it makes something.
    class ManagerServicesScope {
    public:
        explicit ManagerServicesScope(match::BattleSceneServices& services);
        ~ManagerServicesScope();
        ManagerServicesScope(const ManagerServicesScope&) = delete;
        ManagerServicesScope& operator=(const ManagerServicesScope&) = delete;

    private:
        match::BattleSceneServices* previous_;
    };
    engine::GameObject* InstantiateForManager(const std::string& path);

    engine::World& world_;
    engine::Scene& scene_;
    MapSceneServices sceneServices_;
    BigMapPhaseOptions options_;
    std::unique_ptr<battle::bigmap::BigMapData> ownMap_;
    battle::bigmap::BigMapData* map_ = nullptr;
    engine::Random rng_;
    std::vector<engine::GameObject*> sceneTemplates_;
    std::vector<engine::Ref<engine::GameObject>> roots_;
    engine::Ref<engine::GameObject> managerObject_;
    engine::Ref<engine::GameObject> hudCanvas_;
    std::unique_ptr<ui::UIDriver> driver_;
    sim::MyTandemManager* manager_ = nullptr;
    battle::bigmap::BigMapTandemWalk* walk_ = nullptr;
    std::vector<std::string> shownLevels_;
    std::vector<std::pair<int, std::string>> checksums_;
    bool cardPackageOpen_ = false;
    bool cardPackageConfirmed_ = false;
    bool cardPackageShown_ = false;
    // The local player's pulls go into the map's local input.
    class MapLeverInput final : public battle::IInputDevice {
    public:
        explicit MapLeverInput(battle::bigmap::BigMapLocalInput& local) : local_(local) {}
        battle::PlayerInputRecord SampleRecord() override { return {}; }
        void SetButtonIndex(battle::ButtonName, std::uint8_t) override {}
        [[nodiscard]] std::int32_t PendingOtherMessageTick() const override { return local_.Get().second; }
        void SetOtherMessage(std::int32_t tick, const std::string& message) override { local_.Set(message, tick); }
        void SetUISelectKey(std::int32_t, int) override {}

    private:
        battle::bigmap::BigMapLocalInput& local_;
    };
    std::unique_ptr<MapLeverInput> lever_;
    std::map<int, net::IntArray> selectedCardPackages_, totalCardPackages_;
    void OpenCardPackageReels(double delay);
    std::optional<battle::bigmap::BigMapLevelEntry> entered_;

    // The drawn map: what the scene shows of the map data and the renderers that show it.
    void BuildDrawnMap(const battle::bigmap::BigMapManager::StartResult& started);
    void SyncDrawnMap(double dt = 0.0);
    // The box the "Bround" object stands for (its position the centre, its scale the size).
    [[nodiscard]] battle::bigmap::CameraBounds BroundBox() const;
    void AddPieceViews();
    battle::bigmap::BigMapCloudManager cloud_;
    battle::bigmap::BigMapPathPieces pieces_;
    engine::Random viewRandom_;
    std::unique_ptr<battle::bigmap::BigMapWalkPlayer> walkPlayer_;
    std::vector<std::string> cloudSprites_;
    struct PieceView {
        engine::Ref<engine::SpriteRenderer> renderer;
        battle::bigmap::Cell cell;
        std::size_t index = 0;  // into the cell's pieces
    };
    std::vector<PieceView> pieceViews_;
    std::shared_ptr<RunContent> content_;
    std::map<std::string, std::shared_ptr<engine::TemplateAsset>> pieceTemplates_;
    int roomSeed_ = 0;
    std::map<battle::bigmap::Cell, std::size_t> pieceViewCount_;
    engine::Ref<engine::GameObject> pathObject_;
    std::vector<std::pair<engine::Ref<engine::SpriteRenderer>, battle::bigmap::Cell>> cloudViews_;
    engine::Ref<engine::GameObject> partyObject_;
    engine::Ref<engine::Camera> camera_;
    // The cameras that were main before the map's camera took the tag.
    std::vector<engine::Ref<engine::GameObject>> lentMainCameras_;
    battle::bigmap::CameraBounds bounds_;
    engine::Ref<engine::GameObject> broundObject_;
    battle::bigmap::BigMapCameraMove cameraMove_;
    // The drag moves the view this many units a second at a full push.
    static constexpr float kCameraDragSpeed = 12.0f;
    double viewSeconds_ = 0.0;
};

}  // namespace app
