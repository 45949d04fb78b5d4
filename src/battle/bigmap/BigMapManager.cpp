/*
 * Ties the generated map to the room and the scene. StartUp works on one process-wide BigMapData:
 * it clears it if allowed, generates a map when none is left, checks the room's position, then
 * places paths, decorations, levels and fog. The room's hooks reach the same data to clear it or
 * save it to a file, and OpenLevelInfo turns its remaining levels back into the packed form that
 * the next start-up filters by.
 */
#include "battle/bigmap/BigMapManager.h"

#include "battle/bigmap/BigMapRoute.h"
#include "battle/bigmap/BigMapSaveFile.h"
#include "battle/dressing/Variants.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/log/Logger.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::bigmap {

BigMapData& BigMapManager::Data() {
    static BigMapData data;
    return data;
}

// When the guard skips the clearing, StartUp finds the path list still filled and reuses that map
// instead of generating one.
void BigMapManager::ClearMapData() {
    if (match::CustomTandemManager::IsBigMap) return;
    Data().Clear();
}

BigMapRoomInputs BigMapManager::RoomInputs(const match::RoomCustomDataManager& room) {
    BigMapRoomInputs in;
    in.firstRandomSeed = room.firstRandomSeed;
    in.randomSeed = room.randomSeed;
    in.gameType = room.gameType;
    in.difficulty = room.difficulty;
    // A missing row becomes an empty string, which GeneratePath reads as no long map. The optional
    // lists below stay optional, since a missing levelInfo keeps every level and an empty one
    // removes them all.
    in.specialMapRow = room.specialMapRow.value_or("");
    in.playerRoleCount = static_cast<int>(room.playerRoleDataDic.size());
    in.specialMapIntArray = room.specialMapIntArray;
    in.lightFactor = room.lightFactor;
    in.levelInfo = room.levelInfo;
    in.moveNodeInfo = room.bigMapMoveNodeInfo;
    in.pathIndex = room.bigMapPathIndex;
    in.pathPosIndex = room.bigMapPathPosIndex;
    return in;
}

std::vector<Cell> BigMapManager::MoveNodeInfoList(const std::vector<int32_t>& packed) {
    std::vector<Cell> out;
    // Values are taken in pairs and an unpaired last one is dropped: 30, 0, 31, 1, 32 gives (30,
    // 0) and (31, 1).
    for (std::size_t i = 0; i + 1 < packed.size(); i += 2) out.push_back({packed[i], packed[i + 1]});
    return out;
}

BigMapManager::StartResult BigMapManager::StartUp(const BigMapSerializeData& settings, const BigMapRoomInputs& room,
                                                  BigMapCloudManager& cloud, engine::Random& rng, engine::Scene* scene) {
    StartResult r;
    ClearMapData();
    BigMapData& map = Data();
    const std::vector<Cell> moved = MoveNodeInfoList(room.moveNodeInfo.value_or(std::vector<int32_t>{}));
    if (map.pathList.empty()) {
        if (auto error = GenerateMap(map, settings, room, rng)) {
            engine::Logger::Error("big map refused: " + *error);
            r.error = std::move(error);
            return r;
        }
    }
    // This also covers a map kept from an earlier start, because the room's indices may have
    // changed since it was built.
    if (auto error = CheckRoomPosition(map, room)) {
        engine::Logger::Error("big map refused: " + *error);
        map.Clear();
        r.error = std::move(error);
        return r;
    }
    // Passed levels must go before AddLevelObj runs, or they would be placed again.
    RemoveMovePassLevel(map, room);
    r.pieces.AddPathObj(map, moved);
    r.decorations = AddStaticObj(map, settings, room.firstRandomSeed, rng);
    r.levels = AddLevelObj(map, settings, &r.portals);
    r.bounds = SetCamrigBounds(map);
    cloud.GenerateCloud(map, room.firstRandomSeed, rng);
    // Seeding again makes the variants independent of how many draws the earlier steps took. The
    // second seeding below leaves the generator in the same state whether or not a scene was
    // given.
    rng.InitState(room.firstRandomSeed);
    if (scene) PickMapVariants(*scene, rng);
    rng.InitState(room.firstRandomSeed);
    return r;
}

std::vector<int32_t> BigMapManager::OpenLevelInfo() {
    std::vector<int32_t> out;
    for (const auto& [cell, index] : Data().levelDic.Entries()) out.push_back(BigMapUtil::Vector2IntToInt(cell));
    return out;
}

void BigMapManager::InstallRoomHooks(match::RoomCustomDataManager& room) {
    room.hooks.clearBigMapData = [] { ClearMapData(); };
    room.hooks.deleteBigMapData = [](const std::string& roomName) { BigMapSaveFile::DeleteData(roomName); };
    room.hooks.saveBigMapData = [](const std::string& roomName) {
        // A failed save is logged and goes no further, so it cannot break the room code that
        // called the hook.
        try {
            BigMapSaveFile::SaveData(Data(), roomName);
        } catch (const std::exception& e) {
            engine::Logger::Error(std::string("big map file not saved: ") + e.what());
        }
    };
    // The route is drawn on the client that writes it and reaches the others through the room.
    room.hooks.routeCardRewards = [](const match::RoomCustomDataManager& r, int levelType, const std::vector<int32_t>& chosen,
                                     int difficulty) {
        RouteRoom route;
        route.gameType = r.gameType;
        route.difficulty = difficulty;
        // The light factors are those chosen by the player with the smallest active id; without a
        // choice the route's field stays unset.
        const auto own = r.playerSelectLightFactorDic.find(sim::TandemManager::smallestAndActiveId);
        if (own != r.playerSelectLightFactorDic.end() && own->second) {
            route.arbiterLightFactors = std::vector<int32_t>(own->second->begin(), own->second->end());
        }
        if (r.lightFactor) route.lightFactor = std::vector<int32_t>(r.lightFactor->begin(), r.lightFactor->end());
        return NewBigMapNotification::GetConfing(levelType, std::vector<int>(chosen.begin(), chosen.end()), route,
                                                 engine::Random::Engine());
    };
}

void PickMapVariants(engine::Scene& scene, engine::Random& rng) {
    for (engine::GameObject* root : scene.Roots()) {
        for (dressing::BaseRandom* v : root->GetComponentsInChildren<dressing::BaseRandom>(true)) {
            // A skipped component takes no draw, so changing either flag shifts the variants of
            // the components after it.
            if (v->isTandemRandom || v->isBaseOnPosition) continue;
            v->SetSpriteThroughRandomProbabilities([&rng](int min, int max) { return rng.Range(min, max); });
        }
    }
}

}  // namespace battle::bigmap
