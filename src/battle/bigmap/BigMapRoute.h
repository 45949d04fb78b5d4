#pragma once
// The long-map route's contents: the card-reward configuration of a level button when the route
// is generated, and the scene of a chosen button. The route texts live in the room's properties:
// level config entries and scene config entries "{column}|{button}|{text}".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Random.h"

namespace battle::bigmap {

struct RouteRoom {
    int gameType = 0;
    int difficulty = 0;
    // The light factors of the route's big map: the arbitration player's choice when one big map
    // was chosen so far, the room's otherwise.
    std::optional<std::vector<int32_t>> arbiterLightFactors;
    std::optional<std::vector<int32_t>> lightFactor;
    std::vector<std::string> enteredScenes;
    std::optional<std::vector<std::string>> randomSceneConfig;
    int lockstepPlayers = 1;
};

class NewBigMapNotification {
public:
    // The id of a level button of type `level`; allnodelist: the big maps chosen so far.
    static int ConfigId(int level, const std::vector<int>& allnodelist, const RouteRoom& room);
    // Three reward picks joined by "%", drawn from the engine generator.
    static std::string GetConfing(int level, const std::vector<int>& allnodelist, const RouteRoom& room, engine::Random& rng);
    static std::string GetCardRewardRandomConfig(int id, engine::Random& rng);
    // The stored scene of a button; empty when none.
    static std::string GetRoomCustomScene(const RouteRoom& room, int pathindex, int btnindex);
    // A weighted draw of the row's scenes from the synced Normal stream (range: in tests). A row
    // whose candidates were all removed gives its first scene, logged, on every peer alike; a
    // missing row throws.
    static std::string GetGoToScene(const std::string& id, const RouteRoom& room,
                                    const std::function<int(int, int)>& range = nullptr);
};

}  // namespace battle::bigmap
