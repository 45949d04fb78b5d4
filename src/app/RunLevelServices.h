#pragma once
// The level flow's questions to the match in the client's battle: the room's level and factors,
// the scene's id replacement, the players' carried data, the synced sky-battle index, the
// hand-up state, and the reward panel, which the headless client has not: it logs the local
// offer (the battle's bot answers it through its input; without an answer the time-out chooses).
// Every applied reward is counted (the run's summary).

#include <string>
#include <vector>

#include "app/RunFamilies.h"
#include "battle/level/LevelServices.h"

namespace engine {
class GameObject;
}
namespace battle {
class IInputDevice;
}
namespace match {
class RoomCustomDataManager;
}

namespace app {

class RunLevelServices : public battle::level::LevelServices {
public:
    battle::level::RoomLevel Room() override;
    std::string ReplaceAIBorn(const std::string& id) override;
    // A spawner's template loaded (and dressed for the run) as the scene starts; counted.
    void PreloadTemplate(const std::string& name) override;
    std::string ReplaceBigAIBorn(const std::string& id) override;
    std::string ReplaceShopRandom(const std::string& id) override;
    // The room's carried data of the player, made empty when it has none yet.
    std::map<int, std::string>* PlayerDataDic(int playerId) override;
    int SyncedSkyBattleIndex() override;
    void SetSpawnBaseCards(battle::PropertyHolder& holder, const std::vector<std::string>& cards) override;
    void SetSpawnTree(engine::GameObject& character, const std::string& treePath, const sim::TDVector2& target) override;
    bool IsHandUp(int playerId) override;
    // The level's reward keys the adventure map chose when the party entered it (the room's
    // "$" stands for none).
    std::string HookCardRewardRandomConfig() override;
    // The scene after a level: the room's adventure map while the run walks one (its paths are
    // built or the room holds its open levels), else the level's own way on. The long map's
    // route chooses its own; the dungeon takes its table's row after the room's level.
    static std::string NextSceneAfterLevel(const match::RoomCustomDataManager& room, bool mapHasPaths, std::string levelNext);
    int ExtraWeaponMaxNum(battle::PropertyHolder& holder) override;
    // The name of the weapon in the holder's hand (empty without equipment or weapon) and its
    // current shape-change slot (-1 with none), for weapon-bound triggers and the reward's
    // rarity by held weapon.
    std::string WeaponNameOf(battle::PropertyHolder& holder) override;
    // A level object's music (the sound manager's background music).
    void PlayBGM(const std::string& name) override;
    int ShapeChangeIndex(battle::PropertyHolder& holder) override;
    // The level's texts in the client's language, and its toasts (a pick-up's, a refused portal's)
    // on the shared toast panel over the HUD, on this peer only.
    void TranslateInto(const std::string& term, std::string& out) override;
    void ShowToast(const std::string& text) override;
    // The card reward popup with the local player's offer (logged too); a popup that cannot open
    // is logged and the choice is left to the time-out (or to the bot's fallback).
    void ShowCardRewards(const std::string& row,
                         const std::map<int, std::vector<battle::level::RewardItem>>& offers) override;
    void ShowBottleCardRewards(const std::vector<battle::level::RewardItem>& offers) override;
    void HideRewardPanel() override;
    // A bot's answer on the open card reward popup: the current weapon's slot, then the first
    // item twice (candidate, then sent), through the popup's own buttons. False when no popup
    // with an item is open.
    static bool AnswerCardReward();
    // A player's offer as the log and the client print it: "ROW TYPE:CONFIG ..." ("ROW none").
    static std::string OfferText(const std::string& row, const std::map<int, std::vector<battle::level::RewardItem>>& offers,
                                 int playerId);
    // A bot's card activation: the activation popup opened with the local character's count and
    // its activate button pressed for the card it selects (the first not yet activated). False
    // when the deck is empty or no activation is left.
    static bool BotActivateCard();
    // A bot's revive on the HUD's offer: the revive popup opened, then its confirm pressed (the
    // popup buys the revive from the game server and puts it into the record once confirmed).
    // False when the popup is not there to press.
    // False (nothing opened) when the local hero stands again.
    static bool OpenRevive();
    static bool ConfirmRevive();
    static void CloseCardPanels();
    // Where the popup's choices go (not owned).
    battle::IInputDevice* device = nullptr;
    // The popup opened for the last offer.
    bool rewardPanelShown = false;
    void ApplyReward(battle::PropertyHolder& holder, const battle::level::RewardItem& item, int weaponIndex) override;
    // A potion picked up or taken as a reward: a fresh use.
    void UseBottleOnce(battle::PropertyHolder& holder, const config::BottleConfigRow& row) override;
    // Rewards applied to the live character (the keys the scene carries from it): the equipment's
    // and the skill controller's own calls and fields, the materials into the holder.
    void SetWeaponHook(battle::PropertyHolder& holder, int weaponIndex, const std::string& weaponName) override;
    void PickUpRewardCard(battle::PropertyHolder& holder, const config::CardConfigRow& row) override;
    void SetSkillHolderHook(battle::PropertyHolder& holder, const std::string& skillHolderId) override;
    void HolderPickUpMaterialFall(battle::PropertyHolder& holder, const config::MaterialFallConfigRow& row) override;
    void PickUpCardPackage(battle::PropertyHolder& holder, const config::CardConfigRow& row) override;

    // A template the level flow asked for: a map item made inside the battle is a drop.
    void NoteTemplate(const std::string& name);

    // What the level flow did in this battle, on this peer (every peer applies every player's
    // rewards and makes every drop).
    RunFamilies families;
};

// The level-object classes the scene files and templates name beyond the level flow's own: big
// spawners, switches, the bosses' and NPCs' hands, moving traps and their hit boxes, set pieces
// and their timelines; and the set pieces' clip kinds and the talk trees' tasks.
void RegisterLevelObjectClasses();
// Counts each firing of the switches, each set piece played and each character a spawner made
// (turned by its aim, moved into its camp) under roots into families (which must outlive them).
void WatchLevelObjects(const std::vector<engine::GameObject*>& roots, RunFamilies& families);
// The moving traps under roots that got past their first point.
void CountLevelObjects(const std::vector<engine::GameObject*>& roots, RunFamilies& into);

}  // namespace app
