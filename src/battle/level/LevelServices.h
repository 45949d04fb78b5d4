#pragma once
// What the level flow needs of the subsystems above it (the match manager's room state and
// room writes, the resource manager's template loading, the reward panel, path areas, toasts),
// installed by the match with LevelServices::Set. The defaults are the neutral answers, so a
// headless scene runs the flow with nothing installed.
//
// Implementations answer alike on every peer, except where a member says it is local: they are
// called from inside the simulation.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/level/LevelManager.h"
#include "battle/level/LevelTypes.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace engine {
class GameObject;
}

namespace battle {
class PropertyHolder;
}

namespace battle::level {

// One player moved on by the level change: the holder, its seat and what it carries.
struct CarriedPlayer {
    int playerId = 0;
    int holderIndex = 0;
    std::string carriedData;
    int rewardChoice = -1;
};

// The batch the arbitration peer writes into the room to move the party on.
struct LevelChange {
    std::string nextScene;
    std::string specialScene;
    std::vector<CarriedPlayer> players;
};

class LevelServices {
public:
    virtual ~LevelServices() = default;

    static LevelServices& Get();
    // nullptr restores the defaults.
    static void Set(LevelServices* services);

    // The template of a dotted asset path or object-template id; null when it cannot be loaded.
    virtual const engine::GameObject* LoadTemplate(const std::string& name);

    // Room state read at the level end.
    virtual int GameType() { return 0; }
    // The run goes on after this level (the room's big-map position, paths or forced scene).
    virtual bool RunGoesOn() { return false; }
    // The next scene when the run goes on: the big map's name or the scene's "NextScene".
    virtual std::string NextScene() { return {}; }
    // Whether this peer arbitrates the room (writes what all peers then read).
    virtual bool IsArbitrationPeer();
    // The arbitration peer's one batched room write, sent at once.
    virtual void ChangeSceneInGame(const LevelChange& change) { (void)change; }
    // The run ends here: the settlement goes to the server.
    virtual void SendSettlement() {}

    // The character's data carried into the next level.
    virtual std::string CarriedDataOf(PropertyHolder& holder);

    // The level-end rewards are offered for the change type; `done` must be called once, on
    // every peer alike (when every choice has come in or the count-down ends).
    virtual void OfferLevelEndRewards(ChangeSceneType type, std::function<void()> done) {
        (void)type;
        done();
    }

    // Path-finding area of a position (0: not walkable); one area everywhere by default.
    virtual unsigned PathArea(const sim::TDVector2& pos) {
        (void)pos;
        return 1;
    }
    // Whether the AI plays for the player (handed up).
    virtual bool IsHandUp(int playerId) {
        (void)playerId;
        return false;
    }

    // The spawner id after the scene's replacement (unchanged until one is set up).
    virtual std::string ReplaceAIBorn(const std::string& id) { return id; }
    virtual std::string ReplaceBigAIBorn(const std::string& id) { return id; }
    // The room's level, game type, difficulty and light factors, read at the level's start.
    virtual RoomLevel Room() { return {}; }

    // The weapon a holder carries (its name) and its shape-change index, for weapon-bound triggers.
    virtual std::string WeaponNameOf(PropertyHolder& holder);
    virtual int ShapeChangeIndex(PropertyHolder& holder);

    // Free spots around centre for count objects, in order; the centre repeated by default.
    virtual std::vector<sim::TDVector2> LegalPositions(const sim::TDVector2& centre, int count);

    // The run's sky-battle chest index, as synced to every peer (not the local player's own
    // record, which other peers do not share).
    virtual int SyncedSkyBattleIndex() { return 0; }
    // The shown text of a term (the term itself without a translation).
    virtual std::string Translate(const std::string& term) { return term; }
    // Background music of the survive phase; empty stops it.
    virtual void PlayBGM(const std::string& name) { (void)name; }

    // Local presentation only.
    virtual void ShowToast(const std::string& term) { (void)term; }
};

}  // namespace battle::level
