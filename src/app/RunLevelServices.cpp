/*
 * Answers the level flow's questions from the match's process-wide objects and carries its
 * decisions out on characters, popups and music. Rewards reach a character through its equipment
 * manager, its skill controller or the battle utilities, and are counted in families on the way.
 * Offers go to the card reward popup, whose choices go to device; the bot functions press the same
 * popups' buttons. The free functions at the end serve the scene's objects: the classes are
 * registered, WatchLevelObjects connects counters to the objects' signals, and CountLevelObjects
 * reads the traps' progress when it is called.
 */
#include "app/RunLevelServices.h"

#include <memory>
#include <stdexcept>

#include "battle/ai/tree/TaskRegistry.h"
#include "battle/aicharacters/CharacterAIController.h"
#include "battle/buffs/Bottles.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BattleUtils.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "config/tables/DeepDarkMapConfig.h"
#include "battle/level/BigAIBornItem.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/SimpleTriggers.h"
#include "battle/level/WayPointMove.h"
#include "battle/levelobjects/SetPieces.h"
#include "battle/levelobjects/SpecialPickUps.h"
#include "battle/skills/BaseSkillController.h"
#include "battle/talk/TalkTasks.h"
#include "battle/traps/EffectTrapRenderController.h"
#include "battle/traps/MoveTrap.h"
#include "platform/engine/ComponentRegistry.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/weapons/BaseWeapon.h"
#include "core/audio/AudioClipManager.h"
#include "core/text/UtilsText.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TandemManager.h"
#include "platform/ui/Selectable.h"
#include "ui/cards/CardActivation.h"
#include "ui/cards/CardBackpack.h"
#include "ui/cards/CardRunServices.h"
#include "ui/common/Popups.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"

namespace app {

// The result is a copy taken at the time of the call, so later changes to the room do not show in
// it. A room without light factors gives a count of 0.
battle::level::RoomLevel RunLevelServices::Room() {
    const match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
    battle::level::RoomLevel level;
    level.level = room.level;
    level.gameType = room.gameType;
    level.difficulty = room.difficulty;
    level.lightFactorCount = room.lightFactor ? static_cast<int>(room.lightFactor->size()) : 0;
    level.towerCurrent = room.towerCurrent;
    level.deepDarkCurrent = room.deepDarkCurrent;
    return level;
}

// The match process sets the scene's replacement up as it starts; without one the id stands.
std::string RunLevelServices::ReplaceAIBorn(const std::string& id) {
    const match::ProcessManager* process = match::ProcessManager::Instance;
    return process ? process->GetAIBornConfigReplace(id) : id;
}

void RunLevelServices::PreloadTemplate(const std::string& name) {
    // Only a load that succeeded is counted, so the number can be lower than the number of names
    // asked for.
    if (LoadTemplate(name)) ++families.preloaded;
}

std::string RunLevelServices::ReplaceBigAIBorn(const std::string& id) {
    const match::ProcessManager* process = match::ProcessManager::Instance;
    return process ? process->GetBigAIBormConfigReplace(id) : id;
}

std::string RunLevelServices::ReplaceShopRandom(const std::string& id) {
    const match::ProcessManager* process = match::ProcessManager::Instance;
    return process ? process->GetShopRandomConfigReplace(id) : id;
}

std::map<int, std::string>* RunLevelServices::PlayerDataDic(int playerId) {
    // Indexing adds an entry for an unknown player and the next line fills it, so the result is
    // never null and merely asking creates data. The room keeps ownership; the caller gets a plain
    // pointer that is good only while the room holds that entry.
    auto& data = match::RoomCustomDataManager::Instance().playerDataDic[playerId];
    if (!data) data = std::make_shared<battle::PlayerDataMap>();
    return data.get();
}

void RunLevelServices::SetSpawnBaseCards(battle::PropertyHolder& holder, const std::vector<std::string>& cards) {
    // A character without an equipment manager is passed over silently; otherwise the list
    // replaces the one set before.
    if (auto* equipment = holder.GetGameObject().GetComponent<battle::equipment::EquipmentManager>()) {
        equipment->beginBaseCardSerializeList = cards;
    }
}

void RunLevelServices::SetSpawnTree(engine::GameObject& character, const std::string& treePath, const sim::TDVector2& target) {
    if (auto* mind = character.GetComponent<battle::ai::CharacterAIController>()) mind->SetSpawnTree(treePath, target);
}

int RunLevelServices::SyncedSkyBattleIndex() { return match::RoomCustomDataManager::Instance().curskyBattleBoxIndex; }

bool RunLevelServices::IsHandUp(int playerId) {
    match::CustomTandemManager* scene = match::CustomTandemManager::instance;
    // Only the offline hand-up state counts: any other connection state gives false, and so does
    // having no scene.
    return scene && scene->GetPlayerConnection(playerId) == sim::PlayerConnection::OfflineHandUp;
}

int RunLevelServices::ExtraWeaponMaxNum(battle::PropertyHolder& holder) {
    const auto* equipment = holder.GetGameObject().GetComponent<battle::equipment::EquipmentManager>();
    return equipment ? equipment->extraWeaponMaxNum : 0;
}

// No equipment and an empty hand both give an empty string, so the caller cannot tell the two
// apart.
std::string RunLevelServices::WeaponNameOf(battle::PropertyHolder& holder) {
    const auto* equipment = holder.GetGameObject().GetComponent<battle::equipment::EquipmentManager>();
    const battle::weapons::BaseWeapon* weapon = equipment ? equipment->currentWeapon() : nullptr;
    return weapon ? weapon->ToString() : std::string();
}

void RunLevelServices::PlayBGM(const std::string& name) {
    // An empty name is a request for silence, not a track to look up.
    if (name.empty()) {
        core::AudioClipManager::PauseBGM();
        return;
    }
    // Asked from inside the tick: a track the content lacks is logged and the tick goes on.
    try {
        core::AudioClipManager::PlayBGM(name);
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("level music: ") + e.what());
    }
}

int RunLevelServices::ShapeChangeIndex(battle::PropertyHolder& holder) { return holder.curTransformIndex(); }

void RunLevelServices::TranslateInto(const std::string& term, std::string& out) { core::Utils::AppendTranslationSafely(term, out); }

void RunLevelServices::ShowToast(const std::string& text) {
    // Raised from inside the tick: a toast that cannot show is logged and the tick goes on.
    try {
        ui::Popups::ShowToast(text);
    } catch (const std::exception& e) {
        engine::Logger::Error("battle toast \"" + text + "\" not shown: " + e.what());
    }
}

std::string RunLevelServices::OfferText(const std::string& row,
                                       const std::map<int, std::vector<battle::level::RewardItem>>& offers, int playerId) {
    const auto own = offers.find(playerId);
    std::string shown;
    if (own != offers.end()) {
        // Each item brings its own leading space, so the row needs no separator. With row "R",
        // items of type 2 config "A" and type 3 config "B" give "R 2:A 3:B"; a player with no
        // entry or an empty list gives "R none".
        for (const auto& item : own->second) shown += " " + std::to_string(item.type) + ":" + item.config;
    }
    return row + (shown.empty() ? std::string(" none") : shown);
}

std::string RunLevelServices::HookCardRewardRandomConfig() {
    auto* scene = match::CustomTandemManager::instance;
    std::string hook = scene != nullptr ? scene->GetHookCardRewardRandomConfig() : std::string();
    // The room's "$" and a missing scene both end as an empty string, so callers have one value to
    // test for no hook.
    return hook == "$" ? std::string() : hook;
}

// The game type is checked before the map, so types 2 and 5 never return the adventure map even
// when the room names one. For the other types a map name alone is not enough: with bigMapName "M"
// but neither built paths nor levelInfo, the result is still levelNext.
std::string RunLevelServices::NextSceneAfterLevel(const match::RoomCustomDataManager& room, bool mapHasPaths, std::string levelNext) {
    if (room.gameType == 2) return levelNext;
    if (room.gameType == 5) {
        // The dungeon's next level is its table's row after the room's level, else the level's own.
        const auto& rows = config::DeepDarkMapConfig::Instance();
        // With room.level 3 this asks for row 4. When the table is not loaded or has no such row,
        // as after the last level, levelNext is used.
        const auto row = rows ? rows->TryGet(room.level + 1) : nullptr;
        return row ? row->ID : levelNext;
    }
    const std::string map = room.bigMapName.value_or("");
    if (!map.empty() && (mapHasPaths || room.levelInfo.has_value())) return map;
    return levelNext;
}

void RunLevelServices::ShowCardRewards(const std::string& row,
                                       const std::map<int, std::vector<battle::level::RewardItem>>& offers) {
    const auto local = sim::TandemManager::LocalPlayer();
    // Without a local player the lookup counts as no offer, and the log line above the popup uses
    // -1 as the id.
    const auto own = local ? offers.find(local->id) : offers.end();
    engine::Logger::Info("battle: reward offer " + OfferText(row, offers, local ? local->id : -1));
    // The flag is cleared and the card panels are closed before the offer is checked. A player who
    // gets nothing this time would otherwise keep the flag from an earlier offer.
    rewardPanelShown = false;
    CloseCardPanels();
    if (own == offers.end()) return;
    try {
        ui::run::ShowCardRewardNotification(row, own->second, false, device);
        // Set only after the popup call returned, so an exception leaves the flag false and tells
        // that no panel is there for this offer.
        rewardPanelShown = true;
    } catch (const std::exception& e) {
        // A view error stays in the view: the time-out chooses for a player without a panel.
        engine::Logger::Error(std::string("battle: the card reward popup did not open: ") + e.what());
    }
}

// Works like ShowCardRewards, but takes one list instead of a map by player, so it does no lookup
// and shows the list as given. The row is empty, and the third argument is true to mark a bottle
// offer.
void RunLevelServices::ShowBottleCardRewards(const std::vector<battle::level::RewardItem>& offers) {
    rewardPanelShown = false;
    CloseCardPanels();
    try {
        ui::run::ShowCardRewardNotification(std::string(), offers, true, device);
        rewardPanelShown = true;
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("battle: the bottle card popup did not open: ") + e.what());
    }
}

// rewardPanelShown is left as it is: it tells whether the last offer's popup opened, not whether
// the popup is on screen now.
void RunLevelServices::HideRewardPanel() {
    try {
        ui::run::HideCardRewardNotification();
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("battle: the card reward popup did not hide: ") + e.what());
    }
}

// The reward popup opens over the in-level card panels: they close (the reconnection's replay
// shows no reward popup).
void RunLevelServices::CloseCardPanels() {
    if (sim::TandemManager::isReconnectState.load()) return;
    // The activation popup closes through its own close handler when there is an instance; the
    // other two panels are hidden by their paths.
    if (auto* activation = ui::cards::NewCardActivationNotification::Instance) activation->OnClickClose();
    for (std::string_view path : {ui::cards::NewBackPackNotification::kPath, ui::cards::NewCardActiveNotification::kPath}) {
        ui::UINotificationUtil::HideNotification(path);
    }
}

// Presses the popup's real buttons, so the choice takes the same way as a player's. A missing
// popup or path makes the driver throw, which is logged and returned as false; exceptions of other
// types are not caught here.
bool RunLevelServices::AnswerCardReward() {
    try {
        const ui::UIDriver popup = ui::UIDriver::ForPopup(ui::UINotificationUtil::CardRewardNotification);
        // Child 0 of each list is its entry template; the entries follow it.
        engine::GameObject& slots = popup.Get("PackageGrid/WeaponStrip/Content");
        // The slot click is optional: when the strip holds only its template, or the entry has no
        // button, the item is still chosen below.
        if (slots.ChildCount() > 1) {
            if (auto* slot = slots.Child(1).GetComponent<engine::Button>()) slot->onClick.Emit();
        }
        engine::GameObject& items = popup.Get("ScrollView/Content");
        // One child is just the template, so at least two are needed for a first item at index 1.
        if (items.ChildCount() < 2) return false;
        auto* item = items.Child(1).GetComponent<engine::Button>();
        if (!item) return false;
        // The first click only makes the item the candidate and the second one sends it; with a
        // single click the choice would stay open.
        item->onClick.Emit();
        item->onClick.Emit();
        return true;
    } catch (const ui::UIDriverError& e) {
        engine::Logger::Error(std::string("battle: the card reward popup cannot be answered: ") + e.what());
        return false;
    }
}

bool RunLevelServices::OpenRevive() {
    // Saved by a team-mate meanwhile: nothing to buy.
    const battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
    // A missing local player is handled like a living one: nothing is opened and false is
    // returned.
    if (!local || !local->isDead()) return false;
    ui::UINotificationUtil::ShowReviveNotification();
    return true;
}

// Needs the popup that OpenRevive shows. True means that the button was found and clicked, not
// that the revive went through.
bool RunLevelServices::ConfirmRevive() {
    try {
        ui::UIDriver::ForPopup(ui::UINotificationUtil::ReviveNotification).Click("Background/ConfirmBtn");
        return true;
    } catch (const ui::UIDriverError& e) {
        engine::Logger::Error(std::string("battle: the revive popup cannot be answered: ") + e.what());
        return false;
    }
}

bool RunLevelServices::BotActivateCard() {
    ui::cards::CardRunServices& s = ui::cards::CardRunServices::Get();
    // The service's callbacks may be unset, so each is tested before it is called. Without
    // equipment the count becomes 0, and the next check returns before a popup is opened.
    const battle::equipment::EquipmentManager* equipment = s.localEquipment ? s.localEquipment() : nullptr;
    const int available = equipment ? equipment->CardPackageActivatable() : 0;
    if (available < 1 || !s.deck || s.deck().empty()) return false;
    try {
        // The popup has to be shown before the driver is asked for it, since the driver looks up
        // an open popup by its path.
        ui::cards::ShowNewCardActivationNotification(available);
        const ui::UIDriver popup = ui::UIDriver::ForPopup(ui::cards::NewCardActivationNotification::kPath);
        engine::GameObject& button = popup.Get("CardData/ActivateBtn");
        auto* activate = button.GetComponent<engine::Button>();
        // An activate button that is missing or hidden means there is nothing to press. The popup
        // is then closed through its own button, because this function opened it and would
        // otherwise leave it over the battle.
        if (!activate || !button.ActiveInHierarchy()) {
            popup.Get("CloseBtn").GetComponent<engine::Button>()->onClick.Emit();
            return false;
        }
        activate->onClick.Emit();
        engine::Logger::Info("battle: the bot activated a card at tick " + std::to_string(sim::TandemManager::Ticks()));
        return true;
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("battle: the card activation popup cannot be answered: ") + e.what());
        return false;
    }
}

void RunLevelServices::ApplyReward(battle::PropertyHolder& holder, const battle::level::RewardItem& item, int weaponIndex) {
    // The base class applies the reward first; an exception from it leaves the reward uncounted
    // and unlogged.
    LevelServices::ApplyReward(holder, item, weaponIndex);
    ++families.rewards;
    engine::Logger::Info("battle: player " + std::to_string(holder.index) + " took reward " + std::to_string(item.type) +
                         ":" + item.config + " at tick " + std::to_string(sim::TandemManager::Ticks()));
}

void RunLevelServices::UseBottleOnce(battle::PropertyHolder& holder, const config::BottleConfigRow& row) {
    battle::BattleUtils::UseBottleOnce(holder, row, battle::buffs::BaseBottle::kFreshUse);
    // Raised after the use, so a bottle whose use threw is not counted.
    ++families.bottles;
}

namespace {

// Throws for a character without an equipment manager, while the queries above return an empty
// value for it. A reward that has nowhere to go is thus reported instead of being lost without a
// trace.
battle::equipment::EquipmentManager& EquipmentOf(battle::PropertyHolder& holder) {
    auto* equipment = holder.GetGameObject().GetComponent<battle::equipment::EquipmentManager>();
    if (!equipment) throw std::logic_error("RunLevelServices: " + holder.GetGameObject().Name() + " has no equipment manager");
    return *equipment;
}

}  // namespace

void RunLevelServices::SetWeaponHook(battle::PropertyHolder& holder, int weaponIndex, const std::string& weaponName) {
    battle::equipment::EquipmentManager& equipment = EquipmentOf(holder);
    // Index and name belong together and are set in one call. This method only stores them on the
    // equipment; it makes no weapon itself.
    equipment.weaponIndex = weaponIndex;
    equipment.weaponHook = weaponName;
}

void RunLevelServices::PickUpRewardCard(battle::PropertyHolder& holder, const config::CardConfigRow& row) {
    // The row serves only for its ID: the equipment is given the entry that the current card table
    // has under that ID, so the card must be in that table. PickUpCardPackage does the same.
    EquipmentOf(holder).PickUpRewardCard(config::CardConfig::Current().Get(row.ID));
}

void RunLevelServices::SetSkillHolderHook(battle::PropertyHolder& holder, const std::string& skillHolderId) {
    auto* skills = holder.GetGameObject().GetComponent<battle::skills::BaseSkillController>();
    // Throws for the same reason as EquipmentOf: the skill reward would otherwise vanish
    // unnoticed.
    if (!skills) throw std::logic_error("RunLevelServices: " + holder.GetGameObject().Name() + " has no skill controller");
    skills->baseSkillHolderHook = skillHolderId;
}

void RunLevelServices::HolderPickUpMaterialFall(battle::PropertyHolder& holder, const config::MaterialFallConfigRow& row) {
    battle::BattleUtils::HolderPickUpMaterialFall(holder, row);
}

void RunLevelServices::PickUpCardPackage(battle::PropertyHolder& holder, const config::CardConfigRow& row) {
    EquipmentOf(holder).PickUpCardPackage(config::CardConfig::Current().Get(row.ID));
}

}  // namespace app

namespace app {

void RunLevelServices::NoteTemplate(const std::string& name) {
    // Matches anywhere in the name, but with both outer dots: "A.Prefab.Battle.MapItem.Coin" is
    // counted, while a name that ends in "MapItem" or goes on as "MapItems" is not. It counts
    // names passed in, so it should be called once for each item made.
    if (name.find(".Prefab.Battle.MapItem.") != std::string::npos) ++families.drops;
}

}  // namespace app

namespace app {

// TypeOf is called for what it does to the registry; its result is not used. The function may be
// called for every battle, since the part that must not be repeated is guarded below.
void RegisterLevelObjectClasses() {
    engine::ComponentRegistry& classes = engine::ComponentRegistry::Global();
    classes.TypeOf<battle::level::BigAIBornItem>();
    classes.TypeOf<battle::level::SwitchTrigger>();
    classes.TypeOf<battle::level::BossPickUpController>();
    classes.TypeOf<battle::level::NpcPickUpController>();
    classes.TypeOf<battle::level::SizeSerialize>();
    classes.TypeOf<battle::traps::MoveTrap1>();
    classes.TypeOf<battle::traps::CreateEffectTrapRenderController>();  // a moving trap's carpet (view only)
    classes.TypeOf<engine::timeline::PlayableDirector>();
    classes.TypeOf<battle::level::BaseTimelineItem>();
    // Both registries are process-wide and keep the first registration.
    static const bool once = [] {
        // Runs only on the first call, as the initialiser of a local static. If it threw, the
        // static would stay uninitialised and the next call would try again.
        battle::level::RegisterSetPieceClips();
        battle::talk::RegisterTalkTasks(battle::ai::TaskRegistry::Instance());
        return true;
    }();
    (void)once;
}

// Each call connects new handlers, so watching the same roots twice would count every event twice.
// The roots must not be null, and objects added under them later are not watched.
void WatchLevelObjects(const std::vector<engine::GameObject*>& roots, RunFamilies& families) {
    for (const engine::GameObject* root : roots) {
        for (auto* s : root->GetComponentsInChildren<battle::level::SwitchTrigger>(true)) {
            // Only a character that is no player (a boss's hand) sets off such a plate.
            const bool byOthers = s->forHolderType == 2 && s->triggerWay == battle::level::TriggerWay::PlayerInsideAutoTrigger;
            // byOthers is copied into the handler, so it reflects the switch's settings at
            // connection time. One press of such a plate adds 1 to switches and 1 to plates, which
            // makes plates a part of switches and not an addition to them.
            s->onTrigger.Connect([&families, byOthers] {
                ++families.switches;
                if (byOthers) ++families.plates;
            });
        }
        for (auto* piece : root->GetComponentsInChildren<battle::level::BaseTimelineItem>(true)) {
            piece->onPlay.Connect([&families] { ++families.setPieces; });
        }
        for (auto* spawner : root->GetComponentsInChildren<battle::level::BaseBornItem>(true)) {
            // The spawner's kind is settled once here instead of at each spawn. A big spawner's
            // character counts in both spawned and bigSpawned.
            const bool big = dynamic_cast<battle::level::BigAIBornItem*>(spawner) != nullptr;
            engine::Ref<battle::level::BaseBornItem> ref(spawner);
            spawner->addCheckDestroyObj.Connect([&families, ref, big](engine::GameObject& made) {
                // The handler holds a Ref instead of a raw pointer, so a spawner that no longer
                // exists gives null and the spawn is not counted.
                const battle::level::BaseBornItem* s = ref.Get();
                if (!s) return;
                ++families.spawned;
                if (big) ++families.bigSpawned;
                const auto* physics = made.GetComponent<battle::BasePhysicsController>();
                // Counts as turned only when the spawner has a target and the character's
                // direction equals bornRotate exactly. Without the target test, a character that
                // happened to face that way would be counted as aimed.
                if (s->aimToTarget.Get() && physics && physics->direction1RotationZ == s->bornRotate) ++families.spawnsTurned;
                const auto* item = made.GetComponent<sim::FastPhysicsItem>();
                // A lastCampLayer of -1 means no camp was set. The game object and its physics
                // item must both be on the layer: with camp layer 9, an object on 9 whose item is
                // still on 8 is not counted.
                if (s->lastCampLayer != -1 && made.Layer() == s->lastCampLayer && item && item->layer() == s->lastCampLayer) {
                    ++families.spawnCamps;
                }
            });
        }
    }
}

// Adds the state found at the moment of the call, so it should run once per battle, when the traps
// have done their moving; a second call would add the same traps again.
void CountLevelObjects(const std::vector<engine::GameObject*>& roots, RunFamilies& into) {
    for (const engine::GameObject* root : roots) {
        for (const auto* trap : root->GetComponentsInChildren<battle::traps::MoveTrap1>(true)) {
            const int at = trap->path.curTargetPoint;
            // A target of 0 means the trap has not got past its first point, while 2 counts. The
            // finished mark is compared separately, so a finished trap counts whatever value the
            // mark has.
            if (at > 0 || at == battle::level::WayPointMove::kFinished) ++into.trapsMoved;
        }
    }
}

}  // namespace app
