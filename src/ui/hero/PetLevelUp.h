#pragma once
// The pet level-up popup: the pet's head, name, type and stage, the current and next level, the
// price of the next level from the pet's level rows with the amounts held, and the skills the
// pet has after the step. The level cap is 50 and a pet of stage s reaches level 10 x s at most;
// the game server checks both again and charges the price from its own row.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/PetLevelConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/RoleRecords.h"
#include "ui/common/GoodsItem.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Popup;
}

namespace ui {

class NewPetsLevelUpNotification : public BaseUIPanel {
public:
    static constexpr int kMostLevel = 50;
    static constexpr int kLevelsPerStage = 10;
    // The request's kind for a level step (a stage step is 0, the rank-up popup's).
    static constexpr int kLevelStep = 1;

    // What the popup reaches outside the UI. Optional: no analytics without it.
    struct Services {
        std::function<void(int event, const std::vector<std::string>& values)> logEvent;
    };
    static inline Services services;

    struct Item {
        engine::Ref<engine::GameObject> View, loader;
        engine::Ref<engine::Text> numTxt;
        std::unique_ptr<UIGoodsItem> uiGoodsItem;
        player::PetPtr myPetData;
        int Index = 0;
        void UpdateJewelItemInfo(const player::PetPtr& data, int index);
    };
    struct SkillItem {
        engine::Ref<engine::GameObject> View;
        engine::Ref<engine::Image> iconImg;
        engine::Ref<engine::Text> nameTxt, unlockTxt;
        player::PetPtr myPetData;
        int Index = 0;
        void UpdateSkillItemInfo(const player::PetPtr& data, int index);
    };

    using BaseUIPanel::Show;
    void Show(player::PetPtr data);
    void OnUpgradeBtnClick();
    void OnCloseBtnClick();
    void OnUpgradePetCallBack(const net::S2C_UpgradePet& reply);
    // The price row of the pet's level (-1 read as 0); null when there is none.
    [[nodiscard]] static std::shared_ptr<const config::PetLevelConfig::Row> GetPetsUpgradeConfig(const player::MyPetData& data);

    [[nodiscard]] const player::PetPtr& petData() const { return petData_; }
    [[nodiscard]] int curLevel() const { return curLevel_; }
    [[nodiscard]] const std::vector<std::unique_ptr<Item>>& items() const { return itemList_; }
    [[nodiscard]] const std::vector<std::unique_ptr<SkillItem>>& skillItems() const { return skillItemList_; }

protected:
    void Awake() override;
    void OnHide() override;

private:
    void UpdatePetInfo(const player::PetPtr& data);
    void CreateItem(const player::PetPtr& data);
    void CreateSkillItem(const player::PetPtr& data);
    void SetUpgradeBtn();

    engine::Ref<engine::Image> headImg_;
    engine::Ref<engine::Button> closeBtn_, upgradeBtn_;
    engine::Ref<engine::Text> typeTxt_, nameTxt_, classTxt_, levelTxt_, targetTxt_;
    engine::Ref<engine::GameObject> skillTemplate_, itemTemplate_;
    engine::Ref<engine::Popup> notification_;
    std::vector<std::unique_ptr<Item>> itemList_;
    std::vector<std::unique_ptr<SkillItem>> skillItemList_;
    player::PetPtr petData_;
    int curLevel_ = 0;
    // Level-up requests of this popup waiting for their replies.
    int pending_ = 0;
};

// The catalogue's opener: the popup on an owned pet.
void ShowNewPetsLevelUpNotification(player::PetPtr data);

}  // namespace ui
