#pragma once
// The scene texts (SceneConfig) and the per-scene id replacement (SceneReplaceConfig,
// SceneReplaceItemConfig).
//
// A scene played at a difficulty with light factors swaps the ids its spawners, big spawners,
// placed objects and shops name. The key is difficulty * 100 + light factors * 100000 (no level
// and no game type: one row serves every level of its scene); key 0 sets nothing up. The match
// manager decides whether a scene replaces at all (not in the lobby, not on the adventure map)
// and keeps the result for the scene; until then every lookup gives its id back unchanged.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "config/tables/SceneConfig.h"

namespace config {

int32_t SceneReplaceKey(int32_t difficulty, int32_t lightFactorCount);

class SceneReplacement {
 public:
  using Map = std::map<std::string, std::string, std::less<>>;
  enum class Kind { BigAIBorn, AIBorn, CharacterPrefabInit, ShopRandom };

  // Sets up the replacement of the scene for the key: none when the key is 0, the scene has no
  // SceneReplaceConfig row or its ReplaceID lacks the key (the first position holding it wins).
  // A missing SceneReplaceItemConfig row throws its missing-key error; a list too short or an id
  // repeated in one Old list is a data error, and `into` keeps the maps filled so far.
  static bool SetUp(std::string_view sceneName, int32_t key, SceneReplacement& into);

  bool IsSetUp() const { return setUp_; }
  const Map& Of(Kind kind) const { return maps_[static_cast<size_t>(kind)]; }

  // The id to use: the mapped id, or the id itself (also before any set-up). An empty id is
  // the absent one and comes back unchanged without a look.
  std::string Replace(Kind kind, std::string_view id) const;

 private:
  bool setUp_ = false;
  Map maps_[4];
};

// The localisation terms of a scene's three texts ("Config/SceneConfig/" + cell); none when the
// scene has no row.
struct SceneTextTerms {
  std::string name, introduction, mission;
};
std::optional<SceneTextTerms> SceneTexts(std::string_view sceneName);

}  // namespace config
