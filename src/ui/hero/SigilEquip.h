#pragma once
// The sigil panel of one owned pet: the pet's slots with a description of each, the sigils held
// with a type filter, and two tabs: equip, where a sigil is dragged onto an accepting slot and a
// slot's sigil off onto the unequip zone, and forge, where three of a sigil make its forge
// target. The game server checks every equip, unequip and forge against its own counts; the
// panel acts only on the replies to the requests it (or the forge-all preview it opened) sent.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/engine/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/RoleRecords.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Animator;
class Popup;
}

namespace ui {

class MyDropdown;
class UIDragItem;
class NewPetsGemEquipNotification;

// The hit rules of dragging a sigil.
namespace sigildrag {
inline constexpr int kSlotStep = 80;
inline constexpr float kZoneHalfWidth = 240.0f;
inline constexpr float kZoneHalfHeight = 250.0f;
// The hit radius around a slot marker: the width divided by (width / 80), both in integers;
// 80 when the width is below 80 (the quotient would be 0).
[[nodiscard]] int Radius(int screenWidth);
// One flag per centre: whether point lies inside the ellipse of radii x and y around it.
[[nodiscard]] std::vector<bool> inOval(engine::Vector2 point, const std::vector<engine::Vector2>& centerPoint, float x, float y);
// Whether point lies within X to either side and Y above and below centerPoint.
[[nodiscard]] bool inSquare(engine::Vector2 point, engine::Vector2 centerPoint, float X, float Y);
}  // namespace sigildrag

class NewPetsGemEquipNotification : public BaseUIPanel {
public:
    static constexpr int kForgeCount = 3;
    static constexpr int kForgeTopRarity = 3;

    // Optional: no analytics without it.
    struct Services {
        std::function<void(int event, const std::vector<std::string>& values)> logEvent;
    };
    static inline Services services;

    // One sigil held, in the list.
    struct Item {
        NewPetsGemEquipNotification* View = nullptr;
        engine::Ref<engine::GameObject> Go, highLight;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Text> numTxt;
        engine::Ref<UIDragItem> dragItem;
        engine::Vector2 beginPos{};
        int Index = 0;
        int ID = 0;
        void UpdateJewelItemInfo(int id, int index);
        void OnClickBtn();
        void OnAddDrag();
        void OnRemoveDrag();
        void OnBeginDrag(engine::Vector2 worldPos);
        void OnDrag(engine::Vector2 worldPos);
        void OnEndDrag(engine::Vector2 worldPos);
        void SetHighLightShowOrHide(bool isShow);
    };
    // One slot of the pet.
    struct SigilItem {
        NewPetsGemEquipNotification* View = nullptr;
        engine::Ref<engine::GameObject> Go;
        engine::Ref<engine::Image> bgImg, stateImg, lightImg, icon;
        engine::Ref<engine::Button> button;
        engine::Ref<UIDragItem> dragItem;
        engine::Vector2 beginPos{};
        player::PetPtr petData;
        int Index = 0;
        int ID = 0;
        void UpdateSigilItemInfo(const player::PetPtr& data, int index);
        void OnClickBtn();
        void OnAddDrag();
        void OnRemoveDrag();
        void OnBeginDrag(engine::Vector2 worldPos);
        void OnDrag(engine::Vector2 worldPos);
        void OnEndDrag(engine::Vector2 worldPos);
        void SetBgScale(engine::Vector2 size);
        void SetLightImg(bool isShow, const std::string& path);
    };

    using BaseUIPanel::Show;
    void Show(player::PetPtr data);
    void GetClickIndex(int type) { clickIndex_ = type; }
    void OnCloseBtnClick();
    // The guide's walkthrough points at the first.
    [[nodiscard]] engine::GameObject* clone(std::size_t i) const { return i < cloneList_.size() ? cloneList_[i].Get() : nullptr; }
    void OnModeBtnClick(int index);
    void GetJewelList(int index);
    void OnDropDown(int index);
    void UpdateDropDown(int index);
    void OnCraftBtnClick();
    void OnAllCraftBtnClick();
    void OnCollectBtnClick();
    void OnForgePetSigilCallBack(const net::S2C_ForgePetSigil& reply);
    void OnEquipPetSigilCallBack(const net::S2C_EquipPetSigil& reply);

    // Dragging (the equip tab only).
    void OnAddAllDrag();
    void OnRemoveAllDrag();
    void SetSigilLightEffect(int id);
    void SetBgScale(engine::Vector2 size, int index);
    void SetLightImg(bool isShow, const std::string& path, int index);
    void SetRightLightImage(bool isShow, const std::string& path);
    void SetItemLightShow(int index);
    void CanlculateRound(const std::vector<engine::Vector2>& itemPosList);
    void CloneMoveItem(engine::GameObject& item, engine::Vector2 pos, engine::GameObject& trans);
    void DeleteCloneItem();
    void OnEndItemDragMove();
    // The position the zone light is at (the unequip zone's centre).
    [[nodiscard]] engine::Vector2 ZoneCentre() const;

    [[nodiscard]] const player::PetPtr& petData() const { return petData_; }
    [[nodiscard]] int curType() const { return curType_; }
    [[nodiscard]] int curShowJewelType() const { return curShowJewelType_; }
    [[nodiscard]] int curId() const { return curId_; }
    [[nodiscard]] int clickIndex() const { return clickIndex_; }
    [[nodiscard]] const std::vector<int>& jewelidList() const { return jewelidList_; }
    [[nodiscard]] const std::vector<int>& indexList() const { return indexList_; }
    [[nodiscard]] const std::vector<engine::Vector2>& equipCenterList() const { return equipCenterList_; }
    [[nodiscard]] float radius() const { return radius_; }
    [[nodiscard]] const std::vector<std::unique_ptr<Item>>& itemList() const { return itemList_; }
    [[nodiscard]] const std::vector<std::unique_ptr<SigilItem>>& sigilItemList() const { return sigilItemList_; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    struct IntroGroup {
        engine::Ref<engine::Image> smallBar, frame, frameIcon;
        engine::Ref<engine::Text> nameTxt, introTxt, tipsTxt, titleTxt;
        engine::Ref<engine::GameObject> introObj, tipsObj, titleObj;
    };
    struct Tab {
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Text> text;
        engine::Ref<engine::Image> icon, image;
    };
    void UpdateEquipInfo(const player::PetPtr& data);
    void CreateSigilItem(const player::PetPtr& data);
    void UpdateIntroduceInfo(const player::PetPtr& data);
    void UpdateJewelItem();
    void CreateItem(const std::vector<int>& jewelList);
    void UpdateCraftBtnState();
    void UpdateChooseItemInfo(int id);
    void UpdateCraftInfo(int id);
    void LogMaterialID(const net::S2C_ForgePetSigil& reply);
    void Equip(int sigilId, int index, int type);
    [[nodiscard]] bool AnyForgeable() const;
    [[nodiscard]] std::string TypeName(int kind) const;

    engine::Ref<engine::Image> iconImg_, topIcon_, jewelRariety_, craftIconImg_, craftInfoIconImg_, lightImg_;
    engine::Ref<engine::Animator> petAnim_;
    engine::Ref<engine::Button> closeBtn_, craftBtn_, allCraftBtn_, collectBtn_;
    engine::Ref<engine::GameObject> jewelItem_, sigilItem_, sigilList_, topObj_, equipObj_, craftObj_, infoObj_, cloneObj_, itemMask_;
    engine::Ref<engine::Text> topName_, topIntro_, craftInfoNameTxt_, craftInfoIntroTxt_;
    engine::Ref<MyDropdown> dropdown_;
    engine::Ref<engine::Popup> notification_;
    engine::Ref<engine::GameObject> cloneItem_;
    std::vector<engine::Ref<engine::GameObject>> posGroup_, cloneList_, sigCloneList_, craftEffects_;
    std::vector<engine::Ref<engine::Image>> craftIcons_;
    std::vector<IntroGroup> introGroups_;
    std::vector<Tab> tabs_;
    std::vector<std::unique_ptr<Item>> itemList_;
    std::vector<std::unique_ptr<SigilItem>> sigilItemList_;
    std::vector<std::string> jewelTypeNameList_;
    std::vector<int> petSigilArray_, jewelidList_, indexList_, sigilIDList_, sigilNumList_;
    std::vector<engine::Vector2> equipCenterList_;
    player::PetPtr petData_;
    float radius_ = 0;
    int curType_ = 0, curShowJewelType_ = 0, curId_ = 0, clickIndex_ = 0;
    // Requests of this panel (and of the forge-all preview it opened) waiting for replies.
    int pendingForges_ = 0, pendingEquips_ = 0;
    bool dragging_ = false;
};

// The catalogue's opener: the panel on an owned pet.
void ShowNewPetsGemEquipNotification(player::PetPtr data);

}  // namespace ui
