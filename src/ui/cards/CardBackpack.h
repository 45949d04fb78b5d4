#pragma once
// The in-level card backpack: a grid of the cards the HUD's character carries (the achievement
// slot, the base, reward and picked-up cards, the free pick-up slots). Dragging an unlocked
// picked-up card out of the backpack area throws it: the "5_" message of the local input record
// with its number among the pick-up cards, which every peer applies on the same tick (and ignores
// there alike for a number outside the list, a locked card or a dead character).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/CardConfig.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "ui/common/Popups.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace battle {
class PropertyHolder;
}

namespace ui {
class UIDragItem;
}

namespace ui::cards {

class NewBackPackNotification;

struct CardItemData {
    config::CardConfig::RowPtr row;  // none: an empty slot
    bool isLock = false;
    int type = 0;  // 0 achievement, base and reward part; 1 the pick-up part
};

class BackpackGrid {
public:
    BackpackGrid(NewBackPackNotification& panel, engine::GameObject& go, int point);
    void Updata(const CardItemData& data, int index);
    // A slot past the character's cards: the bare slot, nothing to press or drag.
    void ShowUnused();

    engine::Ref<engine::GameObject> go, lockgrid, itemObj;
    engine::Ref<engine::Image> bg, item, cardlock, cardLevel;
    engine::Ref<engine::Button> btn;
    engine::Ref<UIDragItem> dragItem;
    engine::Ref<engine::GameObject> parent;
    int ItemSiblingIndex = 0;
    int point = 0;
    TipsInit::TipsAndTargetAnchorPoint anchorPoint = TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp;
    TipsInit::Align align = TipsInit::Align::TipsRightAndTargetLeft;

private:
    NewBackPackNotification* panel_;
};

class NewBackPackNotification : public BaseUIPanel {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.NewBackPackNotification.prefab";
    static constexpr int kInitialSlots = 25;
    static constexpr int kColumns = 5;

    using BaseUIPanel::Show;
    void Show(battle::PropertyHolder* holder);
    void RefreshGridData(battle::PropertyHolder* holder);
    void Onclosebtn();
    void SetCanThrowHeightLight(engine::Vector2 worldPos);
    void HideYellow();
    void HideWhite();

    // Drag of slot `index`'s card: start, end (the throw when the last position was outside).
    void OnSlotDragStart(BackpackGrid& grid);
    void OnSlotDragEnd(BackpackGrid& grid);

    [[nodiscard]] const std::vector<CardItemData>& cardItemDataList() const { return cardItemDataList_; }
    [[nodiscard]] const std::vector<std::unique_ptr<BackpackGrid>>& AllGrids() const { return AllGrids_; }
    [[nodiscard]] bool IsCanDiscard() const { return IsCanDiscard_; }
    [[nodiscard]] battle::PropertyHolder* Holder() const { return Holder_.Get(); }

protected:
    void Awake() override;
    void OnHide() override;

private:
    void GetItemCount();
    void RefreshGrid();
    void TakeAreaRect();
    BackpackGrid& AddGrid();

    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::GameObject> grid_, yellow_, parentObj_, white_, point_;
    engine::Ref<engine::RectTransform> scrollContent_;
    engine::Ref<battle::PropertyHolder> Holder_;
    std::vector<CardItemData> cardItemDataList_;
    std::vector<std::unique_ptr<BackpackGrid>> AllGrids_;
    engine::Vector2 areaCentre_{}, areaSize_{};
    bool IsCanDiscard_ = false;
};

void ShowNewBackPackNotification(battle::PropertyHolder* holder);

}  // namespace ui::cards
