#pragma once
// What each family of the battle libraries did in a run, counted on this peer, so that the run's
// summary shows an empty family at a glance: one line per family, "family <name> <what> <n> ...".

#include <string>
#include <vector>

namespace app {

struct RunFamilies {
    // The level flow: level-end rewards applied (every player's), items dropped in the level
    // (coins, chests, cards, bottles made by the drop code), chests opened.
    int rewards = 0;
    // Reward choices that came with a player's input (the rest the time-out made).
    int rewardsChosen = 0;
    int drops = 0;
    // Potions used (picked up or taken as a reward), every player's.
    int bottles = 0;
    // Level objects: switch triggers pressed, moving traps that moved, set pieces played.
    int switches = 0;
    int trapsMoved = 0;
    int setPieces = 0;
    // Plates only characters other than players set off (the boss's hand), of those switches.
    int plates = 0;
    // Spawners: characters made (big spawners' among them), those turned by the spawner's aim
    // and those moved into the spawner's camp.
    int spawned = 0;
    int bigSpawned = 0;
    int spawnsTurned = 0;
    int spawnCamps = 0;
    // Templates the spawners loaded ahead as the level's scene started.
    int preloaded = 0;
    // Talk: NPC talks begun, shop purchases.
    int talks = 0;
    int purchases = 0;
    // Characters: dead players' markers made and taken back (revived or gone), players revived by
    // a team-mate, and object-template rows the row receivers applied to characters made from them.
    int deadMarkers = 0;
    int markersReturned = 0;
    int rescues = 0;
    int templateRows = 0;

    RunFamilies& operator+=(const RunFamilies& o);
    // The summary's lines, in a fixed order.
    [[nodiscard]] std::vector<std::string> Lines() const;
};

}  // namespace app
