#pragma once
// The adventure map of the map scene: the process-wide map data (they outlive the scene, so that
// coming back from a level finds the same map), the start-up steps in their fixed order, and the
// room's side of the map (what it reads, the file it keeps).
//
// A map whose layout fails its checks, or a room position that is not on it, is refused: the
// start-up reports the reason and the map stays empty, and the scene ends with that error.

#include <optional>
#include <string>
#include <vector>

#include "battle/bigmap/BigMapData.h"
#include "battle/bigmap/BigMapGeneration.h"
#include "battle/bigmap/BigMapScene.h"
#include "platform/engine/Random.h"

namespace engine {
class Scene;
}
namespace match {
class RoomCustomDataManager;
}

namespace battle::bigmap {

class BigMapManager {
public:
    static BigMapData& Data();
    // Clears the shared map unless a map match manager is alive.
    static void ClearMapData();

    // What the room gives the map.
    static BigMapRoomInputs RoomInputs(const match::RoomCustomDataManager& room);
    // The room's walked cells as cells.
    static std::vector<Cell> MoveNodeInfoList(const std::vector<int32_t>& packed);

    struct StartResult {
        std::optional<std::string> error;  // the map was refused
        BigMapPathPieces pieces;
        std::vector<Placement> decorations;
        std::vector<Placement> levels;
        std::vector<Cell> portals;
        CameraBounds bounds;
    };
    // Steps 1 to 9 of the map scene's start-up over the shared data (the fog is `cloud`'s; the
    // scene's sprite variants are drawn when a scene is given).
    static StartResult StartUp(const BigMapSerializeData& settings, const BigMapRoomInputs& room, BigMapCloudManager& cloud,
                               engine::Random& rng, engine::Scene* scene = nullptr);

    // The open levels as the room keeps them (packed cells), for the level change's write.
    static std::vector<int32_t> OpenLevelInfo();

    // The room's hooks: clearing the map with the room's data, saving and deleting its file,
    // and the card rewards of a long-map route's buttons.
    static void InstallRoomHooks(match::RoomCustomDataManager& room);
};

// Step 8: one draw in [0, 100) for every sprite-variant component of the scene that is neither
// drawn by the lockstep nor fixed by its position, in the engine's hierarchy order.
void PickMapVariants(engine::Scene& scene, engine::Random& rng);

}  // namespace battle::bigmap
