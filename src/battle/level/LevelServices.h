#pragma once
// What the level flow needs of the subsystems above it (the match manager's room state and
// room writes, the resource manager's template loading, the reward panel, path areas, toasts),
// installed by the match with LevelServices::Set. The defaults are the neutral answers, so a
// headless scene runs the flow with nothing installed; the hooks the running game must fill
// (marked "seam") also report themselves unfilled (engine::UnfilledHook) when called so.
//
// Implementations answer alike on every peer, except where a member says it is local: they are
// called from inside the simulation.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/characters/HolderPlacement.h"
#include "battle/level/LevelManager.h"
#include "battle/level/LevelTypes.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/MaterialFallConfig.h"
#include "sim/lockstep/LegalPosition.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace engine {
class GameObject;
}

namespace battle {
class PropertyHolder;
}

namespace battle::level {

// One offered level-end reward: item type, config id, who may see it, card-package flag.
struct RewardItem {
    int type = 0;
    std::string config;
    int canSeeType = 0;
    bool isCardPackage = false;
    bool operator==(const RewardItem&) const = default;
};

// One player moved on by the level change: the holder, its seat and what it carries.
struct CarriedPlayer {
    int playerId = 0;
    int holderIndex = 0;
    std::string carriedData;
    int rewardChoice = -1;
    // The card-table position of a card-package card taken as the reward (-1 none): the room
    // remembers it so that it is not offered again.
    int rewardCardIndex = -1;
};

// The batch the arbitration peer writes into the room to move the party on.
struct LevelChange {
    std::string nextScene;
    std::string specialScene;
    std::vector<CarriedPlayer> players;
};

// One free-spot search: count objects of objectSize around centre, beside a character of
// characterSize facing rotation (degrees). Colliders of layerMask block; fast-physics items of
// fastPhysicsMask are avoided too (0: none); spots stay on area (LookUpArea: the one under centre).
struct SpotSearch {
    sim::TDVector2 centre;
    sim::TDVector2 characterSize;
    sim::FP rotation;
    sim::TDVector2 objectSize;
    int count = 1;
    int layerMask = HolderPlacement::kHolderLayerMask;
    bool forceSync = false;
    bool canCenter = false;
    std::uint32_t area = sim::LegalPositionRequest::LookUpArea;
    int fastPhysicsMask = 0;
};

// What the level-objects library above this one does for the level flow: the drop-spot search
// around a chest and the chest itself. RegisterLevelObjectTriggers installs them for a battle's
// life (LevelServices::dropHooks); without them a chest's spots are its centre and no chest is made.
struct DropHooks {
    std::function<void(const sim::TDVector2& pos, int itemNum, std::uint32_t area, sim::LegalPositionCallBack callBack)>
        itemPositionsFromTreasure;
    std::function<void(const std::string& treasureId, const sim::TDVector2& pos, const sim::TDVector2& from)>
        createTreasure;
};

class LevelServices {
public:
    virtual ~LevelServices() = default;

    static LevelServices& Get();
    // nullptr restores the defaults.
    static void Set(LevelServices* services);

    // The template of a dotted asset path or object-template id; null when it cannot be loaded.
    virtual const engine::GameObject* LoadTemplate(const std::string& name);
    // A spawner's template loaded ahead of its first use (when the scene starts).
    virtual void PreloadTemplate(const std::string& name) { (void)LoadTemplate(name); }

    // Room state read at the level end.
    virtual int GameType() { return 0; }
    // The run goes on after this level (the room's big-map position, paths or forced scene).
    virtual bool RunGoesOn() { return false; }
    // The next scene when the run goes on: the big map's name or the scene's "NextScene".
    virtual std::string NextScene() { return {}; }
    // The long map's route choices still to make, less one (-1: the route is finished).
    virtual int BigMapPathIndex() { return -1; }
    // The long map's big maps drawn so far, and how many its row crosses (-1: the room has no
    // long-map row and plays the run's own levels, whatever its game type).
    virtual int LongMapsDrawn() { return 0; }
    virtual int LongMapCount() { return -1; }
    // A room of the long map's game type that walks a long-map row; one without a row plays the
    // run's own levels as any other room.
    bool WalksLongMap() { return GameType() == 2 && LongMapCount() >= 0; }
    // Opens the long map's end-of-map animation; its length in seconds, the same on every peer.
    virtual sim::FP ShowLongMapEndAnimation() { return sim::FP::Zero; }
    // Opens the long map's route panel as the lockstep's synced choice on this peer; the
    // decider's choice comes back through enter with the chosen level's scene.
    virtual void ShowRoutePanel(std::function<void(const std::string& scene)> enter) { (void)enter; }
    // Whether this peer arbitrates the room (writes what all peers then read).
    virtual bool IsArbitrationPeer();
    // The arbitration peer's one batched room write, sent at once.
    virtual void ChangeSceneInGame(const LevelChange& change) { (void)change; }
    // The run ends here: the settlement goes to the server.
    virtual void SendSettlement() {}

    // The character's data carried into the next level: the text its parts write under the
    // scene's rules over its carried dictionary of the level before.
    virtual std::string CarriedDataOf(PropertyHolder& holder);

    // The hero index of a player's holder for the reward row's character addition (-1 none).
    virtual int CharacterIndexOf(int holderIndex) {
        (void)holderIndex;
        return -1;
    }
    // A chest of a TreasureConfig row dropped at pos, flying there from the holder; the drop
    // hooks' chest by default.
    virtual void CreateTreasure(const std::string& treasureId, const sim::TDVector2& pos, PropertyHolder& from);
    // Spots for itemNum items dropped around pos (area: the path area they keep to, or
    // TandemGetItemPositionFromTreasureExecuteData::NoArea), in order, to the callback; the drop
    // hooks' search by default, else pos itemNum times.
    virtual void ItemPositionsFromTreasure(const sim::TDVector2& pos, int itemNum, std::uint32_t area,
                                           sim::LegalPositionCallBack callBack);
    // The level-objects library's drops, installed through a hook scope.
    static inline DropHooks dropHooks;
    // The reward panel (local presentation): the row shown and every player's offers. Seam.
    virtual void ShowCardRewards(const std::string& row, const std::map<int, std::vector<RewardItem>>& offers);
    // A chosen reward reaches the character or its carried data (equipment, cards, currencies);
    // weaponIndex: the weapon slot chosen. By default through the hooks below, by item type.
    virtual void ApplyReward(PropertyHolder& holder, const RewardItem& item, int weaponIndex);

    // ---- the player data carried between levels and the character parts rewards reach ----
    // The player's carried data (key to text), or null.
    // Seam.
    virtual std::map<int, std::string>* PlayerDataDic(int playerId);
    // Whether the scene carries that part of the live character (the scene's rules); when it
    // does not, a reward goes into the carried data instead.
    virtual bool CheckNeedSerialize(int key);
    // The next level equips the weapon in the slot (0 main, n extra n).
    virtual void SetWeaponHook(PropertyHolder& holder, int weaponIndex, const std::string& weaponName) {
        (void)holder;
        (void)weaponIndex;
        (void)weaponName;
    }
    virtual void PickUpRewardCard(PropertyHolder& holder, const config::CardConfigRow& row) {
        (void)holder;
        (void)row;
    }
    virtual void SetSkillHolderHook(PropertyHolder& holder, const std::string& skillHolderId) {
        (void)holder;
        (void)skillHolderId;
    }
    virtual void UseBottleOnce(PropertyHolder& holder, const config::BottleConfigRow& row) {
        (void)holder;
        (void)row;
    }
    virtual void HolderPickUpMaterialFall(PropertyHolder& holder, const config::MaterialFallConfigRow& row) {
        (void)holder;
        (void)row;
    }
    virtual void PickUpCardPackage(PropertyHolder& holder, const config::CardConfigRow& row) {
        (void)holder;
        (void)row;
    }
    // How many extra weapons the character may carry (the time-out picks slot 1 when not 0). Seam.
    virtual int ExtraWeaponMaxNum(PropertyHolder& holder);
    // ---- room writes of a new card package chosen from a bottle (the chooser's peer only) ----
    // The room's editor setting that switches the run to new card packages.
    virtual void SetNewCardPackageMode() {}
    // The card id at the level the local account holds it (the id itself when not held).
    virtual std::string CardIdWithLevel(const std::string& cardId) { return cardId; }
    // The player's new card packages as card-table positions, into the room.
    virtual void SetPlayerNewCardPackage(int playerId, const std::vector<int>& rows) {
        (void)playerId;
        (void)rows;
    }
    // The match's gold count of the holder grows (coins a player picks up, bottle rewards of
    // gold). Seam.
    virtual void AddGoldCount(int holderIndex, int amount);

    // ---- card packages of the room ----
    // The player's new card packages as CardConfig positions; none: the classic packages.
    virtual std::optional<std::vector<int>> NewCardPackage(int playerId) {
        (void)playerId;
        return std::nullopt;
    }
    // Card ids the player already took from packages this run.
    virtual std::vector<std::string> PlayerSelectCardPackageCards(int playerId) {
        (void)playerId;
        return {};
    }
    // "NewCardPackageSelectNum" of the base settings.
    virtual int NewCardPackageSelectNum() { return 3; }
    // The classic draw mode (-1 one per package, 0 as many as packages, n: n cards) and packages.
    virtual int CardPackageRandomType() { return -1; }
    virtual std::vector<std::string> BaseCardPackage() { return {}; }
    virtual std::vector<std::string> SelectRandomCardPackage(int playerId) {
        (void)playerId;
        return {};
    }
    // The room's "HookCardRewardRandomConfig" (reward keys by change type, split at "%").
    virtual std::string HookCardRewardRandomConfig() { return {}; }
    // The bottle reward panel of the local player (presentation) and the panel's hiding.
    virtual void ShowBottleCardRewards(const std::vector<RewardItem>& offers) { (void)offers; }
    virtual void HideRewardPanel() {}
    // Panels in the way of the reward panel (local presentation): the card activation panel,
    // closed when open, and the settings panel a reconnect opens.
    virtual void CloseCardActivationPanel() {}
    virtual bool HasSettingPanel() { return true; }
    virtual void HideSettingPanel() {}

    // Path-finding area of a position (0: not walkable); one area everywhere by default.
    virtual unsigned PathArea(const sim::TDVector2& pos) {
        (void)pos;
        return 1;
    }
    // Whether the AI plays for the player (handed up). Seam.
    virtual bool IsHandUp(int playerId);

    // The spawner id after the scene's replacement (unchanged until one is set up). Seams.
    virtual std::string ReplaceAIBorn(const std::string& id);
    virtual std::string ReplaceBigAIBorn(const std::string& id);
    // The shop roll id after the scene's replacement. Seam.
    virtual std::string ReplaceShopRandom(const std::string& id);
    // The room's level, game type, difficulty and light factors, read at the level's start. Seam.
    virtual RoomLevel Room();
    // What a spawner gives each character it makes: its base cards (to its equipment) and, when
    // it must walk somewhere or the row names a tree of its own, the tree its mind loads and
    // the point the tree walks it to. Seams.
    virtual void SetSpawnBaseCards(PropertyHolder& holder, const std::vector<std::string>& cards);
    virtual void SetSpawnTree(engine::GameObject& character, const std::string& treePath, const sim::TDVector2& target);

    // The weapon a holder carries (its name) and its shape-change index, for weapon-bound
    // triggers. Seams.
    virtual std::string WeaponNameOf(PropertyHolder& holder);
    virtual int ShapeChangeIndex(PropertyHolder& holder);

    // Free spots for search.count objects, in order, to the callback (at once when forced or
    // while the lockstep steps in order, else after the step); the lockstep's search by default.
    virtual void LegalPositions(const SpotSearch& search, sim::LegalPositionCallBack callBack);

    // The run's sky-battle chest index, as synced to every peer (not the local player's own
    // record, which other peers do not share). Seam.
    virtual int SyncedSkyBattleIndex();
    // The wave clock ran out of a wave's time: the run is lost (the match's game over).
    virtual void PlayerGameOver() {}
    // How many of the character's live buffs were asked for under the row id `id`.
    [[nodiscard]] virtual int BuffCountOf(const PropertyHolder& holder, std::string_view id) {
        (void)holder;
        (void)id;
        return 0;
    }
    // The shown text of a term (the term itself without a translation).
    std::string Translate(const std::string& term) {
        std::string shown;
        TranslateInto(term, shown);
        return shown;
    }
    // Appends the shown text of a term to `out` (a text put together in kept storage).
    virtual void TranslateInto(const std::string& term, std::string& out) { out.append(term); }
    // Background music of the survive phase; empty stops it. Seam.
    virtual void PlayBGM(const std::string& name);

    // Local presentation only: a toast of shown text (translated by the caller). Seam.
    virtual void ShowToast(const std::string& text);
    // Local presentation only: the guide introduction of this id opens and the HUD remembers it.
    virtual void ShowGuideIntroduce(const std::string& guideId) { (void)guideId; }
};

}  // namespace battle::level
