// The HUD panel's developer labels (developer builds only): the local player's state, the level
// manager's stage and every player's money and cards, each in the framework's debug label popup.
#include "core/DevBuild.h"
#if GAME_DEV_BUILD

#include <string>
#include <vector>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/BaseCard.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/level/LevelManager.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "battle/skills/BaseSkillController.h"
#include "battle/weapons/BaseWeapon.h"
#include "config/tables/CardConfig.h"
#include "core/text/StringFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "sim/lockstep/AbstractLockstep.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/physics/TDPhysics2D.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hud/UIGame.h"

namespace ui {
namespace {

using Cards = std::optional<battle::equipment::CardList>;

// The separator goes before each element except the first, so an empty list gives an empty string
// and a single id stands alone: {"a", "b"} with two spaces gives "a  b".
std::string Join(const std::vector<std::string>& ids, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) out += separator;
        out += ids[i];
    }
    return out;
}

// T has to be a type std::to_string accepts. The numbers become text first and then pass through
// Join, so the separator rule is the same as for ids.
template <class T>
std::string JoinNumbers(const std::vector<T>& values, const char* separator) {
    std::vector<std::string> texts;
    for (const T& v : values) texts.push_back(std::to_string(v));
    return Join(texts, separator);
}

// An absent list and an empty one both give an empty string. Null cards and cards without a config
// row are skipped, so the text can name fewer cards than the list holds.
std::string CardIds(const Cards& cards, const char* separator) {
    std::vector<std::string> ids;
    if (cards) {
        for (const auto& card : *cards) {
            if (card && card->row) ids.push_back(card->row->ID);
        }
    }
    return Join(ids, separator);
}

// Rows can be any range of pointer-like entries whose target has a string ID. Null entries are
// skipped, and the separator is fixed at two spaces.
template <class Rows>
std::string RowIds(const Rows& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows) {
        if (row) ids.push_back(row->ID);
    }
    return Join(ids, "  ");
}

// The equipment manager is looked up as a component on the holder's own game object. The result
// can be null, and callers test it before reading a list.
battle::equipment::EquipmentManager* EquipmentOfHolder(const battle::PropertyHolder& holder) {
    return holder.GetGameObject().GetComponent<battle::equipment::EquipmentManager>();
}

}  // namespace

// Each piece is gathered into a string that starts empty, so a missing component or manager blanks
// its own fields and leaves the rest of the text intact. The final Format call puts the pieces
// together.
std::string UIGame::DebugHolderText() {
    battle::PropertyHolder* holder = battle::PropertyManager::Instance().localPlayer.Get();
    // Without a local player the text is empty; OnDebugBtnClick still opens the popup, with only
    // its title filled.
    if (holder == nullptr) return {};
    const battle::equipment::EquipmentManager* equipment = EquipmentOfHolder(*holder);
    const auto& room = match::RoomCustomDataManager::Instance();
    match::CustomTandemManager* manager = match::CustomTandemManager::instance;
    const int id = holder->OwnerPlayerId();

    std::string weapon;
    std::string suitable;
    std::string combos;
    std::string potions;
    std::string potionLevels;
    // Without an equipment manager the five strings above stay empty. Inside, each optional list
    // is tested on its own, so one absent list does not hide the others.
    if (equipment != nullptr) {
        if (const auto* w = equipment->weapon.Get()) weapon = w->weaponConfig;
        if (equipment->cardSuitableList) suitable = RowIds(*equipment->cardSuitableList);
        if (equipment->holderCardComboList) {
            // A combo keeps its id one level down, in its row, so RowIds, which reads ID from the
            // entry itself, cannot be used here.
            std::vector<std::string> ids;
            for (const auto& combo : *equipment->holderCardComboList) {
                if (combo && combo->row) ids.push_back(combo->row->ID);
            }
            combos = Join(ids, "  ");
        }
        if (equipment->bottleSlots) {
            potions = Join(equipment->bottleSlots->bottleLeftList, "  ");
            potionLevels = JoinNumbers(equipment->bottleSlots->bottleLeftTimesList, "  ");
        }
    }
    // Taking a pointer to member lets one lambda read whichever optional card list is named in the
    // Format call, with the null test for the equipment kept in one place.
    const auto cards = [equipment](const Cards battle::equipment::EquipmentManager::*list) {
        return equipment != nullptr ? CardIds(equipment->*list, "  ") : std::string();
    };
    std::string skill;
    std::string buffs;
    // Skill and buffs are tested separately: a controller that holds no skill can still list its
    // buffs.
    if (const auto* controller = holder->GetGameObject().GetComponent<battle::skills::BaseSkillController>()) {
        if (controller->skillHolder && controller->skillHolder->row) skill = controller->skillHolder->row->Id;
        if (controller->buffSkillContainer) {
            if (const auto ids = controller->buffSkillContainer->BuffSkillIds()) buffs = Join(*ids, " ");
        }
    }
    // The last pet's own cards among all holders.
    std::string lastPetCards;
    // The string is assigned, not appended, so the pet met last in the dictionary's iteration
    // order decides it. If that pet has no equipment manager, the cards of an earlier pet are
    // cleared again. The local player's own PetCardList is a separate argument of the Format call.
    for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
        if (const battle::PropertyHolder* pet = ref.Get(); pet != nullptr && pet->isPet()) {
            const auto* petEquipment = EquipmentOfHolder(*pet);
            lastPetCards = petEquipment != nullptr ? CardIds(petEquipment->PetCardList, "  ") : std::string();
        }
    }
    std::string randomType, basePackages, randomPackages, selectedPackages, selectedCards;
    // Without a tandem manager the five strings stay empty. The base packages are asked for
    // without a player, while the random and selected ones are looked up by the local player's id.
    if (manager != nullptr) {
        randomType = std::to_string(manager->GetRandomType());
        basePackages = RowIds(manager->GetBaseCardPackage());
        randomPackages = RowIds(manager->GetRandomCardPackage(id));
        selectedPackages = RowIds(manager->GetSelectRandomCardPackage(id));
        // Positions in the card table's row order.
        std::vector<std::string> ids;
        const auto& rows = config::CardConfig::Current().rowList();
        if (const net::IntArray positions = manager->GetPlayerSelectCardPackageCard(id)) {
            for (const int p : *positions) {
                // The sign is tested before the cast to an unsigned type. With three filled rows,
                // positions {0, 3, -1} give only the first row's ID: 3 fails the size test and -1
                // the sign test.
                if (p >= 0 && static_cast<std::size_t>(p) < rows.size() && rows[static_cast<std::size_t>(p)]) {
                    ids.push_back(rows[static_cast<std::size_t>(p)]->ID);
                }
            }
        }
        selectedCards = Join(ids, "  ");
    }
    // The room's factor arrays can be null, which prints as an empty field.
    const auto factors = [](const net::IntArray& list) { return list ? JoinNumbers(*list, "  ") : std::string(); };
    const std::string level = core::Format("Level：{0} Name：{1}", room.level, GetGameObject().GetWorld().ActiveScene().Name());
    const std::string counts = match::ProcessManager::Instance != nullptr ? match::ProcessManager::Instance->GetDebugCountDic() : std::string();
    const sim::TandemManager* lockstep = sim::TandemManager::Instance();
    // The arguments are matched to the format by position, so adding or moving one here means
    // changing kDebugHolderFormat with it. A false for the lockstep's async flag has two readings:
    // the manager is updating synchronously, or there is no manager.
    return core::Format(kDebugHolderFormat, weapon, skill, holder->money(), holder->star(), cards(&battle::equipment::EquipmentManager::talentCardList),
                        cards(&battle::equipment::EquipmentManager::baseCardList), cards(&battle::equipment::EquipmentManager::pickUpCardList), level,
                        counts, match::CustomTandemManager::IsSingleMode, lockstep != nullptr && lockstep->IsAsyncUpdate(),
                        sim::TDPhysics2D::IsTandemAsync.load(), sim::MyDefaultLockstep::IsUseTwoThread, suitable, combos, randomType,
                        basePackages, randomPackages, selectedPackages, selectedCards, factors(room.lightFactor), factors(room.darkFactor),
                        cards(&battle::equipment::EquipmentManager::cardPackageList), cards(&battle::equipment::EquipmentManager::PetCardList),
                        lastPetCards, potions, potionLevels, buffs);
}

// The text is built once per press, so the popup gets the values of that moment.
void UIGame::OnDebugBtnClick() { UINotificationUtil::ShowDebugLabelNotification(kDebugHolderTitle, DebugHolderText()); }

void UIGame::OnDebugBossBtnClick() {
    const auto& levels = battle::level::LevelManager::Instance();
    const auto& rows = levels.TimeLevelRows;
    // The index is checked against both ends and the row against null before its ID is read. With
    // four rows, an Index of -1 or 4 leaves the id empty while the level is still printed.
    const std::string current =
        levels.Index >= 0 && static_cast<std::size_t>(levels.Index) < rows.size() && rows[static_cast<std::size_t>(levels.Index)]
            ? rows[static_cast<std::size_t>(levels.Index)]->ID
            : std::string();
    UINotificationUtil::ShowDebugLabelNotification("LevelManagerInfo", core::Format("当前游戏等级:{0},\n当前读取TimeLevelConfig:{1}", levels.level, current));
}

// Walks the same dictionary as the pet search in DebugHolderText, but appends a block for each
// player instead of keeping the last match.
void UIGame::OnDebugHolderBtnClick() {
    std::string text;
    match::CustomTandemManager* manager = match::CustomTandemManager::instance;
    for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
        const battle::PropertyHolder* holder = ref.Get();
        // Expired references and holders that are not players, such as pets, add nothing to the
        // text.
        if (holder == nullptr || !holder->isPlayer()) continue;
        const battle::equipment::EquipmentManager* equipment = EquipmentOfHolder(*holder);
        const auto cards = [equipment](const Cards battle::equipment::EquipmentManager::*list) {
            return equipment != nullptr ? CardIds(equipment->*list, " ") : std::string();
        };
        // The name is optional twice over: there may be no manager, or the manager may return no
        // name. Both end as an empty name through value_or below, and the player's money and cards
        // are still listed.
        const net::String name = manager != nullptr ? manager->GetPlayerName(holder->OwnerPlayerId()) : net::String();
        text += core::Format("角色名字：{0}\r\n角色金币：{1}\r\n角色基础卡牌:{2}\r\n角色拥有卡牌:{3}\r\n角色奖励卡牌:{4}", name.value_or(""), holder->money(),
                             cards(&battle::equipment::EquipmentManager::baseCardList), cards(&battle::equipment::EquipmentManager::pickUpCardList),
                             cards(&battle::equipment::EquipmentManager::rewardCardList));
    }
    UINotificationUtil::ShowDebugLabelNotification("所有玩家金币背包信息", text);
}

}  // namespace ui

#endif
