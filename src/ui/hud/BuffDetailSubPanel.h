#pragma once
// The card strip of the local status block: the run's cards in slots (an empty achievement slot,
// base cards, reward cards, picked-up cards, empty pick-up slots), one row of seven or all rows,
// and under it the icons of the completed card combos. A picked-up card that is not locked can
// be dragged onto a trash can shown during the drag; dropping it there puts the throw-card
// message into the next input record, so the card goes on the same tick on every peer.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/widgets/ListComponents.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine
namespace battle {
class PropertyHolder;
}

namespace ui {

class UIDragItem;

class BuffDetailSubPanel : public BaseUIPanel {
public:
    static constexpr int kRowLength = 7;
    static constexpr const char* kComboChangeEvent = "GameEventOnCardComboChange";

    // One slot. type 0: achievement, base or reward slot; 1: pick-up slot. No row: empty.
    struct CardItemData {
        config::CardConfig::RowPtr row;
        bool isLock = false;
        int type = 0;
        void CleanUp() {
            row = nullptr;
            isLock = false;
            type = 0;
        }
    };

    // Whether the holder's player wears an achievement card. Optional: the match's without it.
    static inline std::function<bool(const battle::PropertyHolder&)> wearsAchievement;

    void InitState(battle::PropertyHolder& holder);
    void UpdateState(battle::PropertyHolder& holder, bool force);
    void UpdateCardGrid();
    void OnCardTapBtnClick();
    void SetTrashCanHeightLight(engine::Vector2 worldPos);
    void OnCardComboChange();

    // Read by the beginner guide's throwing lesson, and by tests.
    [[nodiscard]] const std::vector<CardItemData*>& cardItemDataList() const { return cardItemDataList_; }
    [[nodiscard]] const std::vector<CardItemData*>& showCardItemDataList() const { return showCardItemDataList_; }
    [[nodiscard]] engine::GameObject* trashCanObj() const { return trashCanObj_.Get(); }
    [[nodiscard]] engine::GameObject* trashCanHeightLightObj() const { return trashCanHeightLightObj_.Get(); }
    [[nodiscard]] GridLayoutGroupInit* cardGrid() const { return cardGridInit_.Get(); }
    [[nodiscard]] engine::RectTransform* comboGridRect() const { return comboGridRect_.Get(); }
    [[nodiscard]] engine::Vector2 baseCardComboGridPos() const { return baseCardComboGridPos_; }
    [[nodiscard]] engine::Vector2 cardTapBtnAddPosY() const { return cardTapBtnAddPosY_; }
    [[nodiscard]] bool isOpen() const { return isOpen_; }
    [[nodiscard]] battle::PropertyHolder* holder() const { return holder_.Get(); }
    [[nodiscard]] GridLayoutGroupInit* comboGrid() const { return cardComboGridInit_.Get(); }

    // The drag callbacks of a card's icon (slot index in cardItemDataList).
    void OnCardBeginDrag();
    void OnCardEndDrag(int slotIndex);

protected:
    void Awake() override;
    void Update() override;

private:
    CardItemData* Take(config::CardConfig::RowPtr row, bool isLock, int type);

    engine::Ref<engine::GameObject> buffDetailGridObj_, trashCanObj_, trashCanHeightLightObj_;
    engine::Ref<engine::RectTransform> comboGridRect_, trashCanRect_;
    engine::Ref<GridLayoutGroupInit> cardGridInit_, cardComboGridInit_;
    std::vector<std::unique_ptr<CardItemData>> owned_;
    std::vector<CardItemData*> itemDataPool_;
    engine::Vector2 cardTapBtnAddPosY_{};
    engine::Rect trashCanWorldRect_{};
    bool isOpen_ = false;
    std::vector<CardItemData*> cardItemDataList_;
    std::vector<CardItemData*> showCardItemDataList_;
    int lastTotalCardNum_ = -1, lastPickUpMaxNum_ = -1;
    engine::Vector2 baseCardComboGridPos_{};
    engine::Ref<battle::PropertyHolder> holder_;
};

}  // namespace ui
