#pragma once
// The level-end card reward popup (and the random-card bottle's, one choice at a time): the
// local player's offer, the weapon slot and skill-holder slot the reward goes to, two taps to
// send the choice in the local input record, and then only what the simulation reports back:
// the local player's final choice, a marker per reported choice and, with two or more players,
// the seconds left before the time-out chooses. It never changes simulated state itself.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/level/LevelServices.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardRewardConfig.h"
#include "config/tables/PropertyConfig.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "config/tables/WeaponConfig.h"
#include "ui/common/WeaponItems.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/run/SimpleEquipmentManager.h"

namespace engine {
class Sequence;
}

namespace battle {
class IInputDevice;
class PropertyHolder;
}  // namespace battle

namespace ui::run {

class CardRewardNotification : public BaseUIPanel {
public:
    static constexpr const char* kSelectEvent = "GameEventOnPlayerSelectReward";
    static constexpr const char* kFirstClickEvent = "BeginnerGuideEventOnRewardNotificationClickFirst";
    // Chosen items whose id starts so get no choice marker.
    static constexpr const char* kRewardNotificationShield = "Resources_AtlantisMap";
    // Closes the in-level panels the reward replaces when it is shown (outside dream drama and
    // test scenes); set by the library of those panels. Optional: those panels stay under the
    // reward without it.
    static inline std::function<void()> closeReplacedPanels;

    // One offered item of the list.
    struct CardItem {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::Button> itemBtn;
        engine::Ref<engine::Image> cardImage, rarityImage, unknownRarityImage;
        engine::Ref<engine::Text> nameText, introduceText, rarityText;
        engine::Ref<engine::GameObject> heightLightImageObj, confirmObj, selectImageObj, lightObj;
        // The weapon comparison rows and the weapon kind's mark (normal or charge).
        engine::Ref<engine::GameObject> weaponItemRect, normalImageObj, accumlateImageObj;
        // The flourishes shown for a moment when the choice is confirmed.
        engine::Ref<engine::GameObject> chooseleft, chooseright;
        WeaponItems weaponItemArray;
        config::WeaponConfig::RowPtr weaponRow;  // the offered weapon; none unless a weapon
        int index = 0;
        battle::level::RewardItem data;
        std::string nameStr, introduceStr;  // a hidden item's real texts, shown once chosen
        bool big = false, dark = false;
        // The candidate highlight's flashing while the item is enlarged.
        std::shared_ptr<engine::Sequence> tween;
        // A card's combo preview, best first: (combo, suitNum); suitNum kActive the combo is on,
        // kCompletes this card completes it, else the copies the player would then hold (+1
        // when the weapon condition holds).
        std::vector<std::pair<config::CardComboConfig::RowPtr, int>> combos;
    };
    static constexpr int kActive = 2147483647;
    static constexpr int kCompletes = 2147483646;
    // One weapon or skill-holder slot of a strip.
    struct PackageItem {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::GameObject> yellowImageObj, redImageObj, warningTextObj, itemImageObj;
        engine::Ref<engine::Text> nameText;
        int type = 1;  // 1 weapon slot, 4 skill-holder slot
        int index = 0;
        std::string data;
    };

    using BaseUIPanel::Show;
    // Fills and shows the panel for the local player's offer (no row: placeholder texts).
    void Show(config::CardRewardConfig::RowPtr cardRewardRow, const std::vector<battle::level::RewardItem>& dataList,
              bool isBottleCard);
    // Hides the panel and clears the showing: markers destroyed newest first, highlights off.
    void OnHideNotification();
    void OnHideSet();
    // A choice the simulation accepted.
    void OnPlayerSelectReward(battle::PropertyHolder& holder, int index);
    void SetHighLightFirst(int index);
    // type 1: the weapon slot; any other: the skill-holder slot.
    void OnPackageItemSelect(int type, int index);
    // A tap on an item: the first makes it the candidate, a tap on the candidate sends it.
    void OnItemClick(int index);

    // Where the choice goes (not owned; the local player's input device).
    battle::IInputDevice* device = nullptr;

    [[nodiscard]] int weaponIndex() const { return weaponIndex_; }
    [[nodiscard]] int skillHolderIndex() const { return skillHolderIndex_; }
    [[nodiscard]] int activeItemIndex() const { return activeItemIndex_; }
    [[nodiscard]] bool isCardItemClick() const { return isCardItemClick_; }
    [[nodiscard]] float endTime() const { return endTime_; }
    [[nodiscard]] const std::vector<std::string>& weaponSlots() const { return weaponSlots_; }
    [[nodiscard]] const std::vector<CardItem>& items() const { return items_; }
    [[nodiscard]] std::size_t markerCount() const { return cloneObjlist_.size(); }
    [[nodiscard]] const SimpleEquipmentManager& equipmentManager() const { return equipmentManager_; }
    static constexpr float kFlourishSeconds = 0.3f;

    // The live weapon slots of a character: entry 0 its weapon, then its extra weapons, then
    // empty slots up to 1 + its extra-weapon maximum; emptyIndex is the first empty slot or -1.
    static std::vector<std::string> LiveWeaponSlots(battle::PropertyHolder& holder, int& emptyIndex);

    // What a scene that does not carry the live character knows of the local player: the data
    // carried from the level before and the character's settings in the room.
    struct StoredCharacter {
        const std::map<int, std::string>* carried = nullptr;
        std::shared_ptr<const config::PropertyConfig::Row> row;
        std::string skinId;         // the skin row's id; empty without a skin
        std::string weaponSetting;  // the player's weapons, '$'-joined
        config::CardConfig::RowPtr wearAchievement;
    };
    // The slots from the carried data: the current weapon (key 1, else the weapon setting's
    // first, else the base weapon in the skin), the extra weapons (key 3, else the setting's
    // others) over the slot count (key 20, else the character's); emptyIndex as above.
    static std::vector<std::string> StoredWeaponSlots(const StoredCharacter& c, int& emptyIndex);
    // The weapon setting's entries, the base-weapon marker "1^" made the base weapon in the skin.
    static std::vector<std::string> GetPlayerWeapon(const std::string& setting, const config::PropertyConfig::Row* row,
                                                    const std::string& skinId);
    static std::string NormalizePlayerWeapon(const std::string& str, const config::PropertyConfig::Row* row,
                                             const std::string& skinId);
    // Counts every '%'-joined card id of the text once (extra cards as their origin card).
    static void SerializeStrToCardNumDic(const std::string& serializeStr, SimpleEquipmentManager& into);
    // The stored form's source. Optional: the room's and the room manager's settings without it.
    static inline std::function<StoredCharacter(battle::PropertyHolder& local)> storedCharacter;
    // The skin's number: its id without the character's name (0 when none is left).
    static int SkinNumber(std::string skinId, const std::string& characterName);

protected:
    void Awake() override;
    void OnShow() override;
    void Update() override;

private:
    void FillItems(const std::vector<battle::level::RewardItem>& dataList);
    void FillItem(CardItem& item);
    void FillStrip(engine::GameObject& strip, std::vector<PackageItem>& into, const std::vector<std::string>& slots, int type);
    void SetSlotHighLight(PackageItem& slot, bool isActive);
    void SetItemHighLightFirst(CardItem& item, bool isActive);
    void SetItemBig(CardItem& item, bool big);
    void ShowChosen(CardItem& item);
    void AddMarker(battle::PropertyHolder& holder, const battle::level::RewardItem& item);
    static void SetMarkerHead(engine::Image& head, battle::PropertyHolder& holder);
    void SendChoice(int index);
    void RebuildTally(battle::PropertyHolder* local);
    std::string SkillHolderSlot(battle::PropertyHolder* local);
    void FillCombos(CardItem& item);
    // The offered weapon against the one in the selected slot.
    void RefreshWeaponItem(CardItem& item);
    void RevealGold(CardItem& item);

    engine::Ref<engine::GameObject> countObj_;
    engine::Ref<engine::Text> timeText_;
    engine::Ref<engine::GameObject> scrollRect_;
    engine::Ref<engine::Text> introduceText_;
    engine::Ref<engine::Text> titleText_;
    engine::Ref<engine::GameObject> playerSelectRect_;
    engine::Ref<engine::GameObject> packageGrid_;
    engine::Ref<engine::GameObject> weaponStrip_, skillHolderStrip_;
    engine::Ref<engine::GameObject> playerSelectItemClone_;

    // The local player's cards and weapon, for the combo previews.
    SimpleEquipmentManager equipmentManager_;
    std::vector<CardItem> items_;
    std::vector<PackageItem> weaponItems_, skillHolderItems_;
    std::vector<std::string> weaponSlots_, skillHolderSlots_;
    std::vector<engine::Ref<engine::GameObject>> cloneObjlist_;
    float endTime_ = 0.0f;
    int weaponIndex_ = -1;
    int skillHolderIndex_ = 0;
    bool isCardItemClick_ = false;
    int activeItemIndex_ = -1;
    bool isCardBottle_ = false;
    // The lockstep the panel was opened under: reports from another are not this panel's.
    const void* shownIn_ = nullptr;
};

void RegisterRunPanels();

// Opens the card reward popup for the local player's offer; a row id the table lacks shows the
// placeholder texts.
void ShowCardRewardNotification(const std::string& cardRewardRow, const std::vector<battle::level::RewardItem>& dataList,
                                bool isBottleCard, battle::IInputDevice* device);
// Hides it when it is open.
void HideCardRewardNotification();

}  // namespace ui::run
