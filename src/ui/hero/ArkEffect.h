#pragma once
// The lobby's cosmetics popup. Tab 0 dresses the lobby ship: a ship effect lists one decoration
// per slot, a preview writes one decoration into the preview list, and an install sends the whole
// list; the game server installs only the decorations owned and names the others back. Tab 1
// chooses the birth and revive effect: owned or lent effects are made current, effects for sale
// are bought; the server prices and checks both, the store books the replies once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "player/store/UserDataManager.h"
#include "ui/framework/BaseUIPanel.h"

namespace config {
struct ShipEffectConfigRow;
}

namespace engine {
class Image;
class Popup;
class Text;
}  // namespace engine

namespace net {
class S2C_EquipEffect;
class S2C_BirthAndReliveEffectBuy;
}  // namespace net

namespace ui {

class NewArkEffectNotification : public BaseUIPanel {
public:
    static constexpr int kCells = 4;
    using ShipRow = std::shared_ptr<const config::ShipEffectConfigRow>;

    // The widgets of one of the four decoration cells.
    struct DecorateCell {
        engine::Ref<engine::GameObject> Go, card, lockImg, clickImg;
        engine::Ref<engine::Image> icon, titleImg;
        engine::Ref<engine::Text> nameTxt, typeTxt;
        engine::Ref<engine::Button> btn;
    };
    struct ShipItem;
    // A cell bound to a ship effect: the slot it shows.
    struct DecorateItem {
        int Index = 0, curIndex = 0, Type = 0;
        std::string BodyID;
        ShipRow shipList;
        ShipItem* ShipPanel = nullptr;
        DecorateCell* cell = nullptr;
        void UpdateDecorateItem(int slot, const ShipRow& row, bool inPreview);
        void OnClickDecorateItem();
    };
    // One ship effect of the list.
    struct ShipItem {
        NewArkEffectNotification* View = nullptr;
        int Index = 0, ClickIndex = -1;
        ShipRow row;
        std::string ID;
        std::vector<DecorateItem> decorateItem;
        int indexArray[kCells] = {0, 0, 0, 0};
        std::vector<bool> equipArray;
        engine::Ref<engine::GameObject> Go, highlight, lock;
        engine::Ref<engine::Image> icon, rarityBar;
        engine::Ref<engine::Text> nameTxt;
        engine::Ref<engine::Button> btn;
        void OnClickShipEffectItem();
        // 0: the first page, 1: the second, any other value: a refresh.
        void UpdateDecorateItem(int type);
        void RecomputeEquip();
    };
    // One birth-and-revive effect of tab 1.
    struct EffectItem {
        NewArkEffectNotification* View = nullptr;
        int Index = 0;
        std::string ID;
        bool isClick = false;
        engine::Ref<engine::GameObject> Go, highlight, lockImg, limitedImg;
        engine::Ref<engine::Image> icon, rarityBar;
        engine::Ref<engine::Text> nameTxt, limitTxt;
        engine::Ref<engine::Button> btn;
        // The loan's countdown: seconds left, running while counting.
        std::int64_t remaining = 0;
        bool counting = false;
        double tick = 0;
        void UpdateEffectItem(const std::vector<std::string>& owned);
        void OnClickEffectItem();
    };

    void Show(player::RolePtr roleData);
    // Takes the hero and skin, draws the birth-side hero and starts the preview of the selection.
    void UpdateCharacterInfo(const player::RolePtr& roleData);
    void OnModeBtnClick(int index);
    void ChooseBirthEffectPage() { OnModeBtnClick(1); }
    [[nodiscard]] bool GetPanelState() const;
    void ClosePanel();
    void OnPrevewBtnClick();
    void OnEquipBtnClick();
    void OnClickEquipBtn() { OnEquipBtnClick(); }
    void OnRecoverBtnClick();
    void OnClickNextBtn();
    void OnClickLastBtn();
    void OnChangeBtnClick();
    void OnBuyBtnClick();

    [[nodiscard]] const std::vector<std::string>& equipID() const { return equipID_; }
    [[nodiscard]] const std::vector<std::string>& preEquipID() const { return preEquipID_; }
    [[nodiscard]] int clickBodyIndex() const { return clickBodyIndex_; }
    [[nodiscard]] int shipClickIndex() const { return shipClickIndex_; }
    [[nodiscard]] int clickIndex() const { return clickIndex_; }
    // The guide's walkthrough points at these.
    [[nodiscard]] engine::GameObject* previewBtn() const { return previewBtn_ ? &previewBtn_->GetGameObject() : nullptr; }
    [[nodiscard]] engine::GameObject* previewEquipBtn() const { return previewEquipBtn_ ? &previewEquipBtn_->GetGameObject() : nullptr; }
    [[nodiscard]] const std::vector<std::unique_ptr<ShipItem>>& shipItemArray() const { return shipItemArray_; }
    [[nodiscard]] const std::vector<std::unique_ptr<EffectItem>>& EffectItemArray() const { return effectItems_; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Animate(engine::GameObject& layer, const std::string& controllerPath);
    using BaseUIPanel::Show;
    void CreateShipItems();
    void UpdateShipBodyShow(const std::string& decoration);
    void UpdateLeftStateShow();
    void UpdateShipPreviewItem(const ShipRow& row, int slot);
    void SetPreviewBar(bool installed, bool previewed);
    void SelectCell(int cell);
    void ShowEffects();
    void SelectEffect(int index);
    void SetTipTextOrBtn(int index);
    void SetEffectPreview(int index);
    void DrawEffectItems();
    // The hero's look on the image (the skin's first sprite, or the base look's first frame).
    void SetCharacterSprite(engine::Image& image);
    void CancelPreviewTimers();
    [[nodiscard]] const net::S2C_LimitedInfoData* LentOf(const std::string& id) const;
    void OnEquipEffectCallBack(const net::S2C_EquipEffect& m);
    void OnBirthAndReliveEffectBuyCallBack(const net::S2C_BirthAndReliveEffectBuy& m);

    player::RolePtr myRoleData_;
    std::string characterStr_;
    int curSkin_ = 0;
    // Tab 0.
    std::vector<engine::Ref<engine::GameObject>> modeBtns_;
    engine::Ref<engine::GameObject> shipContent_, effectContent_, shipRoot_, previewDownObj_, previewItem_, downGroupBg_;
    engine::Ref<engine::GameObject> shipItemTemplate_;
    engine::Ref<engine::Image> stateIcon_;
    engine::Ref<engine::Text> stateTxt_;
    engine::Ref<engine::Button> recoverBtn_, previewEquipBtn_, previewBtn_, nextBtn_, lastBtn_;
    DecorateCell cells_[kCells];
    std::vector<std::unique_ptr<ShipItem>> shipItemArray_;
    std::vector<std::string> equipID_, preEquipID_;
    int shipClickIndex_ = 0, clickBodyIndex_ = 0;
    ShipRow bodyRow_;
    // Tab 1.
    engine::Ref<engine::GameObject> effectTemplate_, limitedImg_;
    engine::Ref<engine::Button> changeBtn_, buyBtn_;
    engine::Ref<engine::Text> tipTxt_;
    engine::Ref<engine::Image> birthEffectImg_, reviveEffectImg_, birthHeroImg_, reviveHeroImg_;
    int effectTimerIndex_ = -1, heroTimerIndex_ = -1;
    std::vector<std::unique_ptr<EffectItem>> effectItems_;
    std::vector<std::string> outEffectArray_;
    int clickIndex_ = 0;
    // The panel's own requests still waiting for their replies.
    int pendingShip_ = 0, pendingChange_ = 0, pendingBuy_ = 0;
    engine::Ref<engine::Popup> notification_;
};

// Opens the cosmetics popup for the hero the player has chosen.
void ShowNewArkEffectNotification(player::RolePtr roleData);

}  // namespace ui
