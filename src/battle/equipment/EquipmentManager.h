#pragma once
// The equipment of one simulated character, beside its PropertyHolder: the current weapon and
// a bounded queue of extra weapons, the weapon skill buffs that follow whichever weapon is
// current, the card lists with their counts and the active card combos, potions that last
// over several levels, the carried text of all of it, the loadouts saved before shape changes
// and card merging.
//
// Everything here changes only inside the lockstep tick (synced callbacks and simulation-time
// timers), so every peer changes equipment identically; sounds and HUD events are raised only
// on the local player's peer and never change simulated state. The manager drives weapons only
// through BaseWeapon's operations, in the orders BaseWeapon documents.
//
// The parts live in four files: weapons and the life with the holder (EquipmentManager.cpp),
// cards and combos (EquipmentCards.cpp), the carried text (EquipmentSerialize.cpp), shape
// changes (EquipmentTransform.cpp) and card merging (CardMerge.cpp).

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "battle/buffs/BuffWorld.h"
#include "battle/characters/CharacterParts.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/BaseCard.h"
#include "battle/weapons/BaseWeapon.h"
#include "config/tables/ReplacerRewardConfig.h"
#include "core/events/IPoolObj.h"
#include "platform/engine/Fields.h"
#include "sim/collections/StateTracker.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/TDVector2.h"
#include "view/skin/SkinControllers.h"

namespace battle::skills {
class BaseSkillBuff;
}

namespace battle::equipment {

// The skin a weapon wears (its id travels in the weapon's entry): the skin family's weapon class.
using view::WeaponSkinController;

using CardList = std::vector<std::unique_ptr<BaseCard>>;

// The base cards a weapon brings, on the weapon's object: made from the weapon row's BaseCard
// column when the weapon first becomes current, held by the carrier while it stays current
// (their buffs only: they are not counted, so combos do not see them), and kept with the
// weapon when it is put away or thrown, so a carrier who takes it again does not heal twice.
class WeaponBaseCards final : public engine::Behaviour, public weapons::IWeaponBaseCards {
public:
    CardList cardList;
    ~WeaponBaseCards() override;
    // The weapon's cards when its row brings any (made on first call); null otherwise.
    static WeaponBaseCards* For(weapons::BaseWeapon& weapon);
    void OnWeaponActive(PropertyHolder& holder) override;
    void OnWeaponDisactive(PropertyHolder& holder) override;
    void ReturnCards() override;

private:
    bool held_ = false;
};

// Keys of the carried player data that the manager writes.
enum class EquipmentSerializeKey : int {
    EquipmentManagerWeapon = 1,
    EquipmentManagerPickUpCard = 2,
    EquipmentManagerExtraWeapon = 3,
    EquipmentManagerRewardCard = 14,
    EquipmentManagerBottleUse = 15,
    EquipmentManagerExtraWeaponMaxNum = 20,
    EquipmentManagerCardPackage = 23,
    EquipmentManagerForginBottle = 24,
};

// A carried text that cannot be read (an extra-weapon entry without '^', a bad potion entry).
class EquipmentTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EquipmentManager : public sim::TandemBehaviour,
                         public sim::IAddTrackingObj,
                         public ISerializePart,
                         public IPropertyHolderProcess,
                         public core::IPoolObj,
                         public ITransformPart,
                         public IEquipmentManager,
                         public ICharacterEquipment {
public:
    static void DescribeFields(engine::FieldList<EquipmentManager>& f) {
        f.Add("isDontUseLevelManager", &EquipmentManager::isDontUseLevelManager);
    }
    EquipmentManager();
    ~EquipmentManager() override;

    // ---- fields ----
    bool isHaveBuffSkil = false;
    std::optional<std::vector<std::string>> beginBaseCardSerializeList;
    int weaponIndex = -1;
    std::string weaponHook;
    bool isDontUseLevelManager = false;
    std::optional<std::array<std::string, 3>> serializeData;
    std::optional<std::string> rewardCardSerialize;
    std::optional<std::string> cardPackgeSerialize;
    engine::Ref<weapons::BaseWeapon> weapon;
    std::optional<std::vector<engine::Ref<weapons::BaseWeapon>>> extraWeaponList;
    int extraWeaponMaxNum = 0;
    // Weapons made for the character that neither the current slot nor the extra queue took
    // (more carried entries than the limit, a switch under a negative limit): held inactive
    // and destroyed with the others, so none outlives its holder.
    std::vector<engine::Ref<weapons::BaseWeapon>> orphanWeaponList;
    std::optional<CardList> talentCardList, baseCardList, rewardCardList, cardPackageList, pickUpCardList;
    std::vector<skills::BaseSkillBuff*> weaponSkillBuffList;
    std::optional<CardList> PetCardList;
    config::CardConfig::RowPtr curReadingCard;
    std::vector<std::function<void()>> onPickUpWeapon;
    engine::Ref<engine::GameObject> autoAddWeapon;
    bool isAutoAddCard = false;
    int equipSoundIndex = -1;
    // One saved loadout per shape-change type: entry 0 the main weapon, then the extras.
    std::optional<std::array<std::vector<std::string>, 3>> weaponRowListBeforeTransformList;
    bool isPickUpSameCard = false;
    std::optional<std::vector<std::unique_ptr<BaseCardCombo>>> holderCardComboList;
    std::optional<std::vector<config::CardComboConfig::RowPtr>> cardSuitableList;
    std::optional<std::set<std::string>> holderHadCardComboSet;
    // Copies held per card id.
    std::optional<std::map<std::string, int>> cardNumDic;
    // Potions that last over several levels: bottleLeftTimesList (levels left) beside
    // bottleLeftList (potion ids), made together on first use; the potions write them.
    std::optional<buffs::PotionSlots> bottleSlots;
    std::optional<std::string> bottleUseSerialize;
    std::optional<std::string> ForginbottlrUseSerialize;
    bool isPickUpCardMaxNumChanging = false;
    sim::TDVector2 throwCardHolderPos;
    std::optional<std::vector<sim::TDVector2>> throwCardPosArray;
    int throwCardIndex = 0;
    // Talent card ids given by shape changes and still held: a shape's talent cards are given
    // once, not again by each later change into it.
    std::vector<std::string> transformTalentCardList;
    bool IsCompositeSucces = false;
    bool IsReconnect = false;

    [[nodiscard]] PropertyHolder* propertyHolder() const { return GetComponent<PropertyHolder>(); }

    // ---- weapons ----
    void PickUpEquipment(weapons::IEquipment& equipment, bool dispatchDaliyTask);
    // The pick-up action of a weapon lying in reach.
    void PickUpEquipment(sim::FastPhysicsItem* col);
    [[nodiscard]] bool IsEquipment(const sim::FastPhysicsItem& col) const;
    [[nodiscard]] static std::shared_ptr<const config::WeaponConfig::Row> GetConfigRow(const sim::FastPhysicsItem& col);
    void ChangeWeapon() override;
    void ChangeEquipmentWeapon(weapons::IEquipment& equipment);
    void ChangeActiveWeapon();
    void ThrowEquipment(weapons::IEquipment& equipment);
    void ThrowAllWeapon(weapons::BaseWeapon& w);
    void ThrowCurrentWeapon();
    void DestroyAllWeapon(bool callCharacterDead);
    bool AddWeaponToExtraList(weapons::BaseWeapon& w);
    void ChangeExtraWeaponMaxNum(int changeValue);
    [[nodiscard]] int GetExtraWeaponNum() const;
    void AddSkillBuff(skills::BaseSkillBuff& buff);
    void RemoveSkillBuff(skills::BaseSkillBuff& buff);
    void StartWeaponAccumlate(int skillIndex);
    void EndWeaponAccumlate(int skillIndex);
    void StopWeaponAccumlate(int skillIndex);
    void StopAllWeaponAccumlate() override;
    void StopAllWeaponSkill() override;
    void Reload();
    [[nodiscard]] sim::FP GetWeaponAccumlateTime(int skillIndex) const;
    [[nodiscard]] bool IsWeaponHasSpecialSkill() const;
    [[nodiscard]] const config::SkillConfigRow* GetCurWeaponSkillRow() const;
    [[nodiscard]] weapons::BaseWeapon* currentWeapon() const { return weapon.Get(); }

    // ---- IEquipmentManager ----
    [[nodiscard]] std::shared_ptr<const config::WeaponConfig::Row> weaponRow() const override;
    [[nodiscard]] std::optional<std::vector<int>> weaponDamageTypeSet() const override;
    [[nodiscard]] int GetCardNum(const config::CardConfig::RowPtr& row) const override;
    [[nodiscard]] bool HaveCardCombo(const config::CardComboConfig::RowPtr& row) const override;

    // ---- cards and combos (EquipmentCards.cpp) ----
    bool PickUpCard();
    void PickUpCard(const config::CardConfig::RowPtr& cardRow, std::optional<CardList>& cardList, bool isCheckCardAdd,
                    bool isActive);
    void PickUpBaseCard(const config::CardConfig::RowPtr& row);
    void PickUpRewardCard(const config::CardConfig::RowPtr& row);
    void PickUpTalentdCard(const config::CardConfig::RowPtr& row);
    void PickUpPetdCard(const config::CardConfig::RowPtr& row);
    void PickUpPetCard(const std::string& cardId) override;
    [[nodiscard]] bool HasTalentCard(const std::string& cardId) const override;
    void EnsureTalentCardList() override;
    void PickUpCardPackage(const config::CardConfig::RowPtr& row);
    [[nodiscard]] bool CanPickUpCard() const;
    [[nodiscard]] int PickUpCardMaxNum() const;
    void PickUpCardMaxNumChange() override;
    [[nodiscard]] int PickUpCardNum() const { return pickUpCardList ? static_cast<int>(pickUpCardList->size()) : 0; }
    [[nodiscard]] int BaseCardNum() const { return baseCardList ? static_cast<int>(baseCardList->size()) : 0; }
    [[nodiscard]] int RewardCardNum() const { return rewardCardList ? static_cast<int>(rewardCardList->size()) : 0; }
    [[nodiscard]] int CardPackageNum() const { return cardPackageList ? static_cast<int>(cardPackageList->size()) : 0; }
    // Card packages the character's energy allows beyond those it holds (may be 0 or less).
    [[nodiscard]] int CardPackageActivatable() const;
    void ThrowPickUpCard(int index, bool isThrow);
    void ThrowBaseCard(int index);
    void ThrowTalentCard(int index);
    void TrowPetCard(const std::string& cardId);
    void CheckCardAdd(std::string cardId, std::set<std::string>* checkedSet, bool isTriggerEvent);
    void CheckCardThrow(std::string cardId, bool isTriggerEvent);
    void CheckWeaponChange();
    void AddCardCombo(const config::CardComboConfig::RowPtr& combo, bool isTriggerEvent);
    void RemoveCardCombo(const config::CardComboConfig::RowPtr& combo, bool isTriggerEvent);
    void RefreshAllCardCombo();
    void AutoAddBaseCard();
    // The local player's new card package of the match as card ids (the match keeps indices
    // into CardConfig's rows in file order); empty without one. An index past the table is
    // logged and skipped.
    [[nodiscard]] static std::vector<std::string> EquipCardArray();

    // ---- the carried text (EquipmentSerialize.cpp) ----
    void Serialize(std::map<int, std::string>& map, const std::function<bool(int)>& allowed) const override;
    // A text that cannot be read throws EquipmentTextError before anything is stored.
    void DeSerialize(const std::map<int, std::string>& map, const std::function<bool(int)>& allowed) override;
    // "<WeaponName>^<skin id>"
    [[nodiscard]] static std::string GetWeaponSerialize(const weapons::BaseWeapon& w);
    [[nodiscard]] static std::string GetCardListSerialize(const std::optional<CardList>& list);
    void AutoUseBottle();
    void AutoUseForGinBottle();
    // A potion records itself (levels left, potion id).
    void RecordBottle(int levelsLeft, const std::string& bottleId);

    // ---- shape changes (EquipmentTransform.cpp) ----
    void Transform(const TransformRowData& shape, bool isShouldSave) override;
    void TransformReset(int type) override;
    void TransformData(int fromType, int toType) override;
    void ThrowBaseCard(const TransformRowData& shape);
    void ThrowTalentCard(const TransformRowData& shape);
    [[nodiscard]] weapons::BaseWeapon* GetWeaponObj(const std::string& entry);

    // ---- card merging (CardMerge.cpp) ----
    void MixtureCard();

    // ---- life with the holder ----
    void InitAfterPropertyHolderStart() override;
    void InitAfterPropertyHolderStartNextFrame() override;
    void OnCharacterDead() override;
    void OnCharacterReborn() override;
    void OnCharacterDestroy() override;
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override;
    void OnSyncedLateUpdate() override {}
    // The object-start step: the display weapon, before the lockstep game begins.
    void Start() override;

    // The weapon of a template path made in sync at a position and dressed in a skin id
    // (empty: its own look); null when nothing was made.
    [[nodiscard]] weapons::BaseWeapon* MakeWeapon(const std::string& weaponName, const std::string& skinId,
                                                  const sim::TDVector2& at, bool onlyWithWeaponSprite = false);

private:
    void ActiveWeapon();
    void AutoAddBaseWeapon();
    void AutoAddExtraWeapon();
    void DestroyOneWeapon(weapons::BaseWeapon& w);
    void RemoveBuffsFrom(weapons::BaseWeapon& w);
    void KeepOrphan(weapons::BaseWeapon& w);
    void ThrowShapeCards(const TransformRowData& shape, bool talent);
    [[nodiscard]] bool IsLocalPlayer() const;
    // The strings are made only for the local player's events: a monster's weapon change names none.
    void LocalEvent(std::string_view name, PropertyHolder* holder, std::string_view argument = {}) const;
    void Refresh(SatisfiedCheckType type) const;
    void ChangeCount(const config::CardConfig::RowPtr& row, int delta);
    void RemoveCardAt(std::optional<CardList>& list, int index, bool raiseStateEvent);
    void DropThrownCard(std::unique_ptr<BaseCard> card);
    void AddMergedCard(const std::string& id, bool automatic);
    void RemoveMergedCards(const std::vector<int>& positions);
    void Merge(const config::ReplacerRewardConfig::Row& recipe, const std::vector<int>& positions);
    [[nodiscard]] std::string MainWeaponName(const std::string& name) const;
    [[nodiscard]] std::string OwnSkinId() const;
};

// The damage range a character panel shows for the holder's current weapon: the holder's attack,
// its damage bonus and the bonus of the weapon's damage type (the last listed type with a bonus;
// bonuses of several types are not summed) added to the weapon skill's damage entries 1 and 2.
// Two zeros without a weapon.
[[nodiscard]] std::array<int, 2> GetDamageValue(const PropertyHolder& holder);

}  // namespace battle::equipment
