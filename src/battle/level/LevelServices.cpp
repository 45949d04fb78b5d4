/*
 * Supplies the fallback behaviour of the level flow's service interface. Get hands out the
 * installed implementation or a shared default object, so callers need no null check. Many
 * defaults report their hook as unfilled and return a neutral value, while others do real work
 * through the player data, the lockstep's spot search or the drop hooks. Those working defaults
 * call virtual members such as PlayerDataDic, so an override of one also changes the others that
 * use it.
 */
#include "battle/level/LevelServices.h"

#include <algorithm>


#include "battle/characters/PlayerDataSerializeUtil.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/level/RewardItems.h"
#include "platform/log/UnfilledHook.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {
namespace {
// Built on first use and kept for the rest of the process.
LevelServices& Defaults() {
    static LevelServices services;
    return services;
}
// A borrowed pointer: nothing here deletes it, so the installer must keep the object alive until
// Set is called with another one or with nullptr.
LevelServices* installed = nullptr;
constexpr const char* kFiller = "the match's level services";
void Unfilled(const char* hook) { engine::UnfilledHook::Report(hook, kFiller); }
}  // namespace

LevelServices& LevelServices::Get() { return installed ? *installed : Defaults(); }
void LevelServices::Set(LevelServices* services) { installed = services; }

// Unlike most defaults below, this one returns null without reporting, so a scene with nothing
// installed can ask for templates quietly.
const engine::GameObject* LevelServices::LoadTemplate(const std::string& name) {
    (void)name;
    return nullptr;
}

std::map<int, std::string>* LevelServices::PlayerDataDic(int playerId) {
    (void)playerId;
    Unfilled("LevelServices.PlayerDataDic");
    return nullptr;
}

void LevelServices::ShowCardRewards(const std::string& row, const std::map<int, std::vector<RewardItem>>& offers) {
    (void)row;
    (void)offers;
    Unfilled("LevelServices.ShowCardRewards");
}

int LevelServices::ExtraWeaponMaxNum(PropertyHolder& holder) {
    (void)holder;
    Unfilled("LevelServices.ExtraWeaponMaxNum");
    return 0;
}

bool LevelServices::IsHandUp(int playerId) {
    (void)playerId;
    Unfilled("LevelServices.IsHandUp");
    return false;
}

// Handing back the same id means that the spawner keeps its own row when no replacement is set up;
// the two functions below work alike.
std::string LevelServices::ReplaceAIBorn(const std::string& id) {
    Unfilled("LevelServices.ReplaceAIBorn");
    return id;
}

std::string LevelServices::ReplaceBigAIBorn(const std::string& id) {
    Unfilled("LevelServices.ReplaceBigAIBorn");
    return id;
}

std::string LevelServices::ReplaceShopRandom(const std::string& id) {
    Unfilled("LevelServices.ReplaceShopRandom");
    return id;
}

// The value-initialised RoomLevel carries that type's own defaults.
RoomLevel LevelServices::Room() {
    Unfilled("LevelServices.Room");
    return {};
}

void LevelServices::AddGoldCount(int holderIndex, int amount) {
    (void)holderIndex;
    (void)amount;
    Unfilled("LevelServices.AddGoldCount");
}

void LevelServices::SetSpawnBaseCards(PropertyHolder& holder, const std::vector<std::string>& cards) {
    (void)holder;
    (void)cards;
    Unfilled("LevelServices.SetSpawnBaseCards");
}

void LevelServices::SetSpawnTree(engine::GameObject& character, const std::string& treePath, const sim::TDVector2& target) {
    (void)character;
    (void)treePath;
    (void)target;
    Unfilled("LevelServices.SetSpawnTree");
}

int LevelServices::SyncedSkyBattleIndex() {
    Unfilled("LevelServices.SyncedSkyBattleIndex");
    return 0;
}

bool LevelServices::IsArbitrationPeer() { return sim::TandemManager::isArbitrationPlayer; }

std::string LevelServices::CarriedDataOf(PropertyHolder& holder) {
    // A copy: the room's dictionary changes only when the room's new text comes back, on every
    // peer alike.
    const std::map<int, std::string>* before = PlayerDataDic(holder.index);
    // A null dictionary counts as an empty one. Serialize gets a pointer to this local copy, so
    // whatever it writes there ends with the call and only the returned text leaves.
    PlayerDataMap carried = before ? *before : PlayerDataMap{};
    return PlayerDataSerializeUtil::Serialize(holder.GetGameObject(), &carried);
}

bool LevelServices::CheckNeedSerialize(int key) { return PlayerDataSerializeUtil::CheckNeedSerialize(key); }

// The dictionary may be null, as it is with the default PlayerDataDic, and is passed on as it is.
void LevelServices::ApplyReward(PropertyHolder& holder, const RewardItem& item, int weaponIndex) {
    ApplyRewardItem(holder, PlayerDataDic(holder.index), item, weaponIndex);
}

void LevelServices::ShowToast(const std::string& text) {
    (void)text;
    Unfilled("LevelServices.ShowToast");
}

void LevelServices::PlayBGM(const std::string& name) {
    (void)name;
    Unfilled("LevelServices.PlayBGM");
}

std::string LevelServices::WeaponNameOf(PropertyHolder& holder) {
    (void)holder;
    Unfilled("LevelServices.WeaponNameOf");
    return {};
}

int LevelServices::ShapeChangeIndex(PropertyHolder& holder) {
    (void)holder;
    Unfilled("LevelServices.ShapeChangeIndex");
    return 0;
}

// Unpacks the search into the positional arguments of the lockstep's search, whose order differs
// from that of the struct's fields. The callback is moved, so ownership passes to that search.
void LevelServices::LegalPositions(const SpotSearch& s, sim::LegalPositionCallBack callBack) {
    sim::LegalPosition::CalculateLegalPosition(s.centre, s.characterSize, s.rotation, s.objectSize, s.count,
                                               std::move(callBack), s.layerMask, s.forceSync, s.canCenter, s.area,
                                               s.fastPhysicsMask);
}

namespace {
// The hooks are a static member, shared by all implementations: replacing the services through Set
// leaves them installed.
DropHooks& Drops() { return LevelServices::dropHooks; }
}  // namespace

// The holder gives only its current position, as the point the chest comes from; without the hook
// the call does nothing.
void LevelServices::CreateTreasure(const std::string& treasureId, const sim::TDVector2& pos, PropertyHolder& from) {
    if (Drops().createTreasure) Drops().createTreasure(treasureId, pos, from.pos());
}

void LevelServices::ItemPositionsFromTreasure(const sim::TDVector2& pos, int itemNum, std::uint32_t area,
                                              sim::LegalPositionCallBack callBack) {
    if (Drops().itemPositionsFromTreasure) {
        Drops().itemPositionsFromTreasure(pos, itemNum, area, std::move(callBack));
        // The callback has been moved into the hook, so the fallback below must not run as well.
        return;
    }
    // Three items at (2, 5) give three spots, all (2, 5). A negative count is raised to 0 before
    // the cast, which would otherwise turn it into a huge size; the callback then still runs, with
    // an empty list.
    const std::vector<sim::TDVector2> spots(static_cast<std::size_t>(std::max(itemNum, 0)), pos);
    if (callBack) callBack(spots);
}

}  // namespace battle::level
