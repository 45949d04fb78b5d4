#pragma once
// The pet rank-up popup: the pet's rank (0 to 5) with its pips, the level cap and bonus the next
// rank brings, and the cost of the next rank from the pet's star rows with the amounts held.
// The rank-up needs the pet's level at ten times its rank; the game server checks both again,
// charges the cost from its own row and answers with the pet list.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/PetStarLevelConfig.h"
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

class NewPetsUpgradeNotification : public BaseUIPanel {
public:
    static constexpr int kMostRank = 5;
    static constexpr int kLevelsPerRank = 10;

    // What the popup reaches outside the UI. Optional: no analytics without it.
    struct Services {
        // Analytics: an event number and its values.
        std::function<void(int event, const std::vector<std::string>& values)> logEvent;
    };
    static inline Services services;

    // One cost line: the goods cell and the amount held.
    struct Item {
        engine::Ref<engine::GameObject> View, loader;
        engine::Ref<engine::Text> numTxt;
        std::unique_ptr<UIGoodsItem> uiGoodsItem;
        player::PetPtr myPetData;
        int Index = 0;
        void UpdateJewelItemInfo(const player::PetPtr& data, int index);
    };

    using BaseUIPanel::Show;
    void Show(player::PetPtr data);
    void OnUpgradeBtnClick();
    void OnCloseBtnClick();
    void OnUpgradePetCallBack(const net::S2C_UpgradePet& reply);
    // The star row of the pet's current rank; null when there is none.
    [[nodiscard]] static std::shared_ptr<const config::PetStarLevelConfig::Row> GetPetsUpgradeConfig(const player::MyPetData& pet);

    [[nodiscard]] const player::PetPtr& petData() const { return petData_; }
    [[nodiscard]] int curLevel() const { return curLevel_; }
    [[nodiscard]] const std::vector<Item>& items() const { return itemList_; }

protected:
    void Awake() override;

private:
    void UpdatePetInfo(const player::PetPtr& data);
    void CreateItem(const player::PetPtr& data);
    void SetUpgradeBtn();
    void SendUpgrade();

    engine::Ref<engine::Image> petIcon_;
    engine::Ref<engine::Button> closeBtn_, upgradeBtn_;
    engine::Ref<engine::Text> typeTxt_, nameTxt_, classTxt_, levelTxt_, magicTxt_;
    engine::Ref<engine::GameObject> lightRoot_, itemTemplate_, classRoot_;
    engine::Ref<engine::Popup> notification_;
    std::vector<engine::Ref<engine::GameObject>> classGroup_, lightGroup_;
    std::vector<Item> itemList_;
    player::PetPtr petData_;
    int curLevel_ = 0;
};

// The catalogue's opener: the popup on an owned pet.
void ShowNewPetsUpgradeNotification(player::PetPtr data);

}  // namespace ui
