/*
 * Works out what a button on the long-map route offers and which scene it leads to. GetConfing
 * builds a numeric key with ConfigId and uses it and two offsets of it for three reward draws. For
 * scenes, GetRoomCustomScene looks up a text already stored in the room, while GetGoToScene draws
 * one by weight from the config row. Draws advance a shared random sequence, so their number and
 * order must stay the same on every peer.
 */
#include "battle/bigmap/BigMapRoute.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "battle/bigmap/BigMapGeneration.h"
#include "config/cards/BigMapCardReward.h"
#include "config/level/AdventureMapTables.h"
#include "config/tables/BigMapConfig.h"
#include "core/utils/UtilsRandom.h"
#include "platform/log/Logger.h"

namespace battle::bigmap {

int NewBigMapNotification::ConfigId(int level, const std::vector<int>& allnodelist, const RouteRoom& room) {
    // The cap sits one above the maximum: a list of any length fits an int, yet an over-long one
    // still differs from a full one.
    int n = static_cast<int>(std::min<std::size_t>(allnodelist.size(), config::kMaxBigMapSpecialMaps + 1));
    if (room.gameType == 2 && n == 0) {
        engine::Logger::Error("GenerateLevel中的specialMapIntArray的length为0，当作1处理");
        n = 1;
    }
    // The room's values are written by any member: past their bounds no id, on every peer alike.
    if (!config::BigMapRewardValuesFit(level, room.gameType, room.difficulty, room.gameType == 2 ? n : 0)) {
        return config::kNoBigMapRewardKey;
    }
    // The key is a sum of decimal places. Level 3, gameType 2, difficulty 1, two chosen maps and
    // four light factors give 3 + 2000 + 100 + 200000 + 10 = 202113. The last term is 0 below
    // three light factors, 10 for three or four and 20 from five up; other game types stop at the
    // first three terms.
    int id = level + room.gameType * 1000 + room.difficulty * 100;
    if (room.gameType != 2) return id;
    const auto& lights = allnodelist.size() == 1 ? room.arbiterLightFactors : room.lightFactor;
    const std::size_t count = lights ? lights->size() : 0;
    const int bucket = count < 3 ? 0 : count < 5 ? 10 : 20;
    return id + n * 100000 + bucket;
}

std::string NewBigMapNotification::GetCardRewardRandomConfig(int id, engine::Random& rng) {
    return bigmap::GetCardRewardRandomConfig(id, rng);
}

std::string NewBigMapNotification::GetConfing(int level, const std::vector<int>& allnodelist, const RouteRoom& room,
                                              engine::Random& rng) {
    const int id = ConfigId(level, allnodelist, room);
    // Two bare separators keep the three-field shape with every field empty, and nothing is drawn
    // from rng.
    if (id == config::kNoBigMapRewardKey) return "%%";
    // Separate statements fix the order of the three draws; joining them in one expression could
    // leave that order to the compiler.
    std::string out = GetCardRewardRandomConfig(id, rng);
    out += '%';
    out += GetCardRewardRandomConfig(id + 10000, rng);
    out += '%';
    out += GetCardRewardRandomConfig(id + 20000, rng);
    return out;
}

namespace {
// Accepts a text only if all of it is a number: "12" gives 12, while "12a", " 12" and an empty
// text give nothing.
std::optional<int> Whole(std::string_view s) {
    int v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}
}  // namespace

std::string NewBigMapNotification::GetRoomCustomScene(const RouteRoom& room, int pathindex, int btnindex) {
    if (!room.randomSceneConfig) return {};
    for (const std::string& entry : *room.randomSceneConfig) {
        const auto a = entry.find('|');
        const auto b = a == std::string::npos ? a : entry.find('|', a + 1);
        // Entries with fewer than two bars are skipped.
        if (b == std::string::npos) continue;
        const std::string_view e(entry);
        // A field that is no number never equals an index. The first matching entry wins, and its
        // text may hold bars itself: "2|1|a|b" yields "a|b" for column 2, button 1.
        if (Whole(e.substr(0, a)) == pathindex && Whole(e.substr(a + 1, b - a - 1)) == btnindex) return entry.substr(b + 1);
    }
    return {};
}

std::string NewBigMapNotification::GetGoToScene(const std::string& id, const RouteRoom& room,
                                                const std::function<int(int, int)>& range) {
    const auto row = config::BigMapConfig::Current().TryGet(id);
    if (!row) throw std::out_of_range("BigMapConfig has no row " + id);
    const config::WeightedNames c =
        config::BigMapSceneCandidates(*row, room.enteredScenes, config::BigMapDrawer::RoutePanel, room.lockstepPlayers);
    if (c.names.empty()) {
        // A row that lists no scene at all throws, unlike one whose scenes were merely filtered
        // out.
        if (!row->SceneName || row->SceneName->empty()) throw std::out_of_range("BigMapConfig " + id + " lists no scene");
        engine::Logger::Error("big map route: every scene of " + id + " is used up; " + row->SceneName->front() + " again");
        return row->SceneName->front();
    }
    const int k = core::Utils::CalculateProbability(c.weights, c.total, range);
    // The clamp keeps the index inside names whatever the draw returns.
    return c.names[static_cast<std::size_t>(std::clamp(k, 0, static_cast<int>(c.names.size()) - 1))];
}

}  // namespace battle::bigmap
