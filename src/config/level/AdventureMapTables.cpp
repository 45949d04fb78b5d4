/*
 * Works out what an adventure run may enter next, from table rows and the run's progress passed in
 * by the caller; it keeps no state and makes no draw. For single big maps it builds a weighted
 * candidate list. For long maps the size of the drawn list is the number of big maps so far, and
 * it selects both the candidate range and the after-route scenes, so callers must append each
 * drawn position exactly once. Route functions then filter and unpack the rows that serve a big
 * map.
 */
#include "config/level/AdventureMapTables.h"

#include <algorithm>
#include <stdexcept>

#include "config/core/ConfigError.h"
#include "config/level/ListEntry.h"

namespace config {

namespace {

using level_detail::ListEntry;
using level_detail::ReplaceAll;

size_t SizeOf(const ConfigList<int32_t>& list) { return list ? list->size() : 0; }

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Names and weights are parallel lists, so both lose the same index. The weight leaves the total
// first, while index i still refers to it.
void RemoveAt(WeightedNames& c, size_t i) {
  c.total -= c.weights[i];
  c.names.erase(c.names.begin() + static_cast<std::ptrdiff_t>(i));
  c.weights.erase(c.weights.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace

std::string_view LevelTypeLabel(int32_t levelType) {
  switch (levelType) {
    case 0: return "战斗关";
    case 1: return "城镇关";
    case 2: case 7: return "特派关";
    case 3: case 6: return "精英关";
    case 4: return "头领关";
    case 5: return "类型5关卡";
    default: return "";
  }
}

std::string BigMapConfigKey(std::string_view bigMapScene, int32_t levelType) {
  return std::string(bigMapScene) + std::to_string(levelType);
}

WeightedNames BigMapSceneCandidates(const BigMapConfigRow& row, const std::vector<std::string>& enteredScenes,
                                    BigMapDrawer drawer, int32_t players) {
  WeightedNames c;
  // The total starts at 1000 whatever the weights add up to. Weights summing to 900 leave 100 draw
  // values past the last entry.
  c.total = 1000;
  if (row.SceneName) {
    for (size_t i = 0; i < row.SceneName->size(); ++i) {
      c.names.push_back((*row.SceneName)[i]);
      c.weights.push_back(ListEntry(row.Probability, static_cast<int32_t>(i), "BigMapConfig Probability"));
    }
  }
  // Each entered name removes one equal candidate, so a scene entered twice removes two if the row
  // lists it twice. Names that are not candidates change nothing.
  for (const std::string& entered : enteredScenes) {
    const auto it = std::find(c.names.begin(), c.names.end(), entered);
    if (it != c.names.end()) RemoveAt(c, static_cast<size_t>(it - c.names.begin()));
  }
  // A long map's start keeps these scenes even with one player.
  if (players == 1 && drawer != BigMapDrawer::LongMapStart) {
    // Walks backwards so that an erase shifts only entries already checked.
    for (size_t i = c.names.size(); i-- > 0;) {
      if (Contains(c.names[i], "PKMode")) RemoveAt(c, i);
    }
    if (drawer == BigMapDrawer::RoutePanel) {
      for (size_t i = 0; i < c.names.size(); ++i) {
        if (Contains(c.names[i], "DragonBoat")) {
          RemoveAt(c, i);
          break;
        }
      }
    }
  }
  return c;
}

std::string BaseBigMapScene(std::string_view sceneName) {
  // The prefix goes first so that "Difficult_BigMapFirst" becomes "BigMapFirst" and then "BigMap".
  // In the other order the whole-name comparison would miss it.
  std::string name = ReplaceAll(sceneName, "Difficult_", "");
  if (name == "BigMapFirst") name = "BigMap";
  return name;
}

BigMapIntroduceConfig::RowPtr BigMapIntroduceOf(std::string_view sceneName) {
  return BigMapIntroduceConfig::Current().Find_BigMapSceneName(BaseBigMapScene(sceneName));
}

std::string LongMapEntryKey(int32_t difficulty, int32_t lightFactorCount) {
  // Any difficulty other than 1 or 2 takes the plain key, and the light factor count is then
  // ignored. Difficulty 2 with 3 light factors gives "LongMapDifficultyDP3".
  if (difficulty != 1 && difficulty != 2) return "LongMap";
  std::string key = difficulty == 1 ? "LongMapDifficulty" : "LongMapDifficultyDP";
  if (lightFactorCount != 0) key += std::to_string(lightFactorCount);
  return key;
}

PositionRange LongMapCandidateRange(const LongBigMapConfigRow& row, int32_t k) {
  // LengthNum holds running ends, not lengths: with 3, 7 the first big map comes from positions 0
  // to 2 and the second from 3 to 6.
  const int32_t end = ListEntry(row.LengthNum, k, "LengthNum");
  const int32_t begin = k == 0 ? 0 : ListEntry(row.LengthNum, k - 1, "LengthNum");
  return {begin, end};
}

WeightedPositions LongMapBigMapCandidates(const LongBigMapConfigRow& row, const std::vector<int32_t>& drawn) {
  // The number of maps already drawn is the zero-based index of the next one.
  const PositionRange range = LongMapCandidateRange(row, static_cast<int32_t>(drawn.size()));
  WeightedPositions c;
  c.total = 1000;
  for (int32_t p = range.begin; p < range.end; ++p) {
    const int32_t weight = ListEntry(row.Probability, p, "LongBigMapConfig Probability");
    // Only drawn positions inside this range reduce the total; those from other ranges are never
    // met by the loop. If position 4 weighs 300 and was drawn, 700 is left to draw from.
    if (std::find(drawn.begin(), drawn.end(), p) != drawn.end()) {
      c.total -= weight;
      continue;
    }
    c.positions.push_back(p);
    c.weights.push_back(weight);
  }
  return c;
}

std::optional<PositionRange> LongMapAfterRouteScenes(const LongBigMapConfigRow& row, int32_t k) {
  // Before the first big map k is 0 and there are no after-route scenes. The check also keeps both
  // list reads below in bounds.
  if (k < 1 || static_cast<size_t>(k) > SizeOf(row.AfterBigMapSceneNum)) return std::nullopt;
  // Running ends again: with 2, 3 the first big map is followed by scenes 0 and 1, the second by
  // scene 2 alone.
  const int32_t end = (*row.AfterBigMapSceneNum)[static_cast<size_t>(k - 1)];
  const int32_t begin = k == 1 ? 0 : (*row.AfterBigMapSceneNum)[static_cast<size_t>(k - 2)];
  return PositionRange{begin, end};
}

LongMapStep LongMapNextStep(const LongBigMapConfigRow& row, const std::vector<int32_t>& drawn,
                            int32_t specialMapInt) {
  const int32_t k = static_cast<int32_t>(drawn.size());
  // Checked before the end of the run, so the last big map's scenes still play. For a range of 2
  // to 3, specialMapInt 0 plays scene 2, and 1 finds the range used up and moves on.
  if (const auto after = LongMapAfterRouteScenes(row, k); after && specialMapInt < after->end - after->begin) {
    const int32_t at = after->begin + specialMapInt;
    return {LongMapStep::AfterRouteScene, ListEntry(row.SceneName, at, "LongBigMapConfig SceneName")};
  }
  if (k == row.Num) return {LongMapStep::End, {}};
  return {LongMapStep::NextBigMap, {}};
}

bool IsLongBigMapEnd(const LongBigMapConfigRow& row, const std::vector<int32_t>& drawn, int32_t specialMapInt) {
  // With nothing drawn the run has not begun, so even a row whose Num is 0 does not count as ended
  // here.
  if (drawn.empty()) return false;
  return LongMapNextStep(row, drawn, specialMapInt).kind == LongMapStep::End;
}

std::vector<NewBigMapConfig::RowPtr> EligibleRoutes(int32_t gameType, int32_t position, int32_t difficulty) {
  std::vector<NewBigMapConfig::RowPtr> routes;
  if (gameType != 2) return routes;
  for (const auto& row : NewBigMapConfig::Current().rowList()) {
    // A row without a PathMapping list serves no position.
    if (!row->PathMapping ||
        std::find(row->PathMapping->begin(), row->PathMapping->end(), position) == row->PathMapping->end()) {
      continue;
    }
    // Other UseType values never qualify, and a negative difficulty matches neither half.
    if ((row->UseType == 0 && difficulty == 0) || (row->UseType == 1 && difficulty > 0)) routes.push_back(row);
  }
  return routes;
}

std::vector<std::vector<int32_t>> RouteSteps(const NewBigMapConfigRow& row, int32_t difficulty) {
  std::vector<const ConfigList<int32_t>*> lists = {&row.Level1, &row.Level2, &row.Level3, &row.Level4, &row.Level5};
  if (difficulty > 0) lists.push_back(&row.Level6);
  std::vector<std::vector<int32_t>> steps;
  for (const ConfigList<int32_t>* list : lists) {
    // An absent list still adds an empty step, so index i stays Level i + 1.
    steps.push_back(*list ? **list : std::vector<int32_t>{});
    // The step is already appended, so steps.size() in the message counts from 1 and matches the
    // Level column's number.
    if (steps.back().size() > 3) {
      throw ConfigError("NewBigMapConfig " + row.ID + " step " + std::to_string(steps.size()) +
                        " has more than three buttons");
    }
  }
  return steps;
}

int32_t RouteStartPathIndex(const NewBigMapConfigRow& row) { return row.UseType == 1 ? 4 : 3; }

}  // namespace config
