#pragma once
// The adventure-map tables: big-map scene candidates (BigMapConfig), the chooser's maps
// (BigMapIntroduceConfig), long maps (LongBigMapConfig) and their routes (NewBigMapConfig).
//
// The draws themselves belong to their consumers, which use different random sources (the
// re-seeded engine generator on the hex map, the lockstep stream on the route panel, the engine
// generator when a long map moves on); these functions give what is drawn from. A weighted walk
// over `weights` with a draw in [0, total) picks the first entry whose weight exceeds what is
// left of the draw, and entry 0 when none does.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/BigMapConfig.h"
#include "config/tables/BigMapIntroduceConfig.h"
#include "config/tables/LongBigMapConfig.h"
#include "config/tables/NewBigMapConfig.h"

namespace config {

// The route panel's label of a level type; empty for values without one.
std::string_view LevelTypeLabel(int32_t levelType);

// Scene name followed by the level type in decimal ("BigMapGrass3").
std::string BigMapConfigKey(std::string_view bigMapScene, int32_t levelType);

struct WeightedNames {
  std::vector<std::string> names;
  std::vector<int32_t> weights;
  int32_t total = 0;
};

// Who draws: the hex map and the route panel of a one-player run leave out "PKMode" scenes;
// the route panel then also the first "DragonBoat" scene.
enum class BigMapDrawer { HexMap, RoutePanel, LongMapStart };

// The candidates of a row over a total of 1000, less the scenes entered in this run (the first
// equal candidate of each, in order) and the one-player exclusions, each taking its weight off
// the total. A Probability list shorter than SceneName is a data error (std::out_of_range).
WeightedNames BigMapSceneCandidates(const BigMapConfigRow& row, const std::vector<std::string>& enteredScenes,
                                    BigMapDrawer drawer, int32_t players);

// "BigMapFirst" becomes "BigMap" and every "Difficult_" goes: the name the chooser rows carry.
std::string BaseBigMapScene(std::string_view sceneName);
// The chooser row whose BigMapSceneName is that scene's base name; none when no row has it.
BigMapIntroduceConfig::RowPtr BigMapIntroduceOf(std::string_view sceneName);

// The long-map row the entry panel starts: "LongMap" at difficulty 0, "LongMapDifficulty" at 1,
// "LongMapDifficultyDP" at 2, the last two followed by the light factors chosen when not 0.
std::string LongMapEntryKey(int32_t difficulty, int32_t lightFactorCount);

// Positions [begin, end) of BigMap that may be the (k + 1)-th big map of the run (k from 0).
struct PositionRange {
  int32_t begin = 0;
  int32_t end = 0;
  bool operator==(const PositionRange&) const = default;
};
PositionRange LongMapCandidateRange(const LongBigMapConfigRow& row, int32_t k);

// The big-map positions the next draw walks, in order, over a total of 1000 less the weights of
// positions already drawn (which leave the walk).
struct WeightedPositions {
  std::vector<int32_t> positions;
  std::vector<int32_t> weights;
  int32_t total = 0;
};
WeightedPositions LongMapBigMapCandidates(const LongBigMapConfigRow& row, const std::vector<int32_t>& drawn);

// The after-route scenes of the k-th big map (k from 1): positions [begin, end) of SceneName;
// none past the end of AfterBigMapSceneNum.
std::optional<PositionRange> LongMapAfterRouteScenes(const LongBigMapConfigRow& row, int32_t k);

// The next-scene step of a long-map run, from the big maps drawn so far and the after-route
// scenes played since the current route ended.
struct LongMapStep {
  enum Kind { AfterRouteScene, End, NextBigMap } kind = End;
  std::string scene;  // AfterRouteScene: the scene to play
};
LongMapStep LongMapNextStep(const LongBigMapConfigRow& row, const std::vector<int32_t>& drawn,
                            int32_t specialMapInt);
// True once every big map is drawn and no after-route scene is left; false before the first.
bool IsLongBigMapEnd(const LongBigMapConfigRow& row, const std::vector<int32_t>& drawn, int32_t specialMapInt);

// Routes that may serve the big map at `position` (from 1), in file order: game type 2,
// PathMapping holds the position, UseType 0 at difficulty 0 or UseType 1 above it.
std::vector<NewBigMapConfig::RowPtr> EligibleRoutes(int32_t gameType, int32_t position, int32_t difficulty);

// The steps of a route: Level1 to Level5, and Level6 above difficulty 0. A step of more than
// three buttons is a data error (ConfigError); an absent step list is empty.
std::vector<std::vector<int32_t>> RouteSteps(const NewBigMapConfigRow& row, int32_t difficulty);
// The route choices still to make, less one, when a route starts: 4 for UseType 1, 3 otherwise.
int32_t RouteStartPathIndex(const NewBigMapConfigRow& row);

}  // namespace config
