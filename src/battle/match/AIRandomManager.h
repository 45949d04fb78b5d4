#pragma once
// The loadout of a computer player added to a room by the master's room tool: hero with level,
// skin and talents, weapon, name and card package. Drawn with the engine's unseeded random
// functions, once, on the master: the results reach the other peers as room properties.

#include <functional>
#include <string>
#include <vector>

#include "battle/match/RoomCustomDataManager.h"
#include "net/core/WireTypes.h"

namespace match {

class AIRandomManager {
 public:
  // (min, max) -> min <= r < max.
  using RandomInt = std::function<int(int min, int max)>;
  using RandomFloat = std::function<float(float min, float max)>;

  // What the account knows of the heroes: names by hero index, and per hero index the highest
  // level that has a property row.
  struct Heroes {
    std::vector<std::string> names;
    std::function<int(int heroIndex)> maxLevel;
  };

  // The talent loop gives up after this many draws that add nothing.
  static constexpr int kMaxEmptyTalentDraws = 64;

  static RolePtr GetAIRoleData(const player::MyRoleData& cur, const Heroes& heroes, const RandomInt& rnd);
  // Skins named hero + 1, hero + 2, ... in a row; curSkin is drawn from 0 to that count.
  static int GetRandomSkin(const std::string& hero, const RandomInt& rnd);
  // Levels the worn page p with points, picking among the talents the rules allow.
  static void AddRandomTalents(player::MyRoleData& role, int pageIndex, int points, const RandomInt& rnd);
  // Spends every strengthening point the record can still spend (hero index: the hero's number
  // in the account's hero table).
  static void AddRandomStrengthen(player::MyRoleData& role, int heroIndex, const RandomInt& rnd);
  // The strengthening steps whose stat is still at most 8, and the one to take (the largest
  // gain; a coin flip between equal gains). Empty when none.
  static std::vector<int> GetCanAddStrengthen(const player::MyRoleData& role, int heroIndex, const RandomInt& rnd, int& index);
  static std::string GetWeaponSerialize(const RandomInt& rnd);
  static std::string GetPlayerName(const RandomFloat& rnd);
  // Positions in the card table of n distinct cards drawn from cards (the master's owned cards
  // when null or too short, then the settings' base cards).
  static std::vector<int32_t> GetPlayerNewCardPackage(const net::StringArray& cards, const std::vector<std::string>& ownedCards,
                                                      const RandomInt& rnd);

  // The AI list file ("Assets.Resources.AITree.PlayerAITree.List.txt"): tree names split at
  // every "|", kept as they are, in file order.
  static constexpr const char* kAiListPath = "Assets.Resources.AITree.PlayerAITree.List.txt";
  static std::vector<std::string> ParseAiList(const std::string& text);

  // The room write of the room tool for computer player id (one table).
  static room::Hashtable AIPlayerProperties(int id, player::MyRoleData& role, const std::string& weapon,
                                            const std::string& name, const std::vector<int32_t>& cardPackage);
};

}  // namespace match
