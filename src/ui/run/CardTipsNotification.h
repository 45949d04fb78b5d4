#pragma once
// The tips bubble of a card or a card combo: the card's name and introduction, and for each
// combo concerned what it requires and how far a card tally is from it, best first. The combo
// list is a panel of its own so that other cards (the ground pick-up preview) can show it over
// their own widgets.

#include <memory>
#include <string>
#include <vector>

#include "battle/equipment/BaseCard.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/common/HudLinks.h"
#include "ui/common/Notifications.h"
#include "ui/widgets/ListComponents.h"

namespace engine {
class Image;
class PopupElement;
}

namespace ui {
class UIElementBuilder;
}

namespace ui::run {

// One combo row of the bubble.
struct CardComboUIData {
    static constexpr int kHave = 2147483647;
    static constexpr int kAllMet = 2147483646;
    // One requirement line: type 0 a weapon or damage type, 1 a card; isSuitable 0 not met, 1 met
    // only thanks to the added card, 2 met.
    struct NeedItemData {
        int type = 0;
        std::string itemName;
        int needNum = 0;
        int isSuitable = 0;
    };
    config::CardComboConfig::RowPtr cardComboRow;
    int suitableNum = 0;
    bool isAlreadyHave = false;
    bool isEnd = false;
    // Taken from and given back to the scene's object pools.
    std::vector<std::unique_ptr<NeedItemData>> needItemDataList;

    void Init(config::CardComboConfig::RowPtr row, const battle::equipment::IEquipmentManager& tally,
              const config::CardConfig::RowPtr& addCardRow);
};

using CardComboRowList = std::vector<std::unique_ptr<CardComboUIData>>;

// The rows of a card's combos (an extra card as its origin, the added card too), best first and
// the last one marked; none when the card has no combo. Rows come from the scene's pools.
[[nodiscard]] CardComboRowList CardComboRows(const config::CardConfig::RowPtr& card,
                                             const battle::equipment::IEquipmentManager& tally,
                                             const config::CardConfig::RowPtr& addCardRow);
// Gives rows and their lines back to the pools and empties the list.
void ReturnCardComboRows(CardComboRowList& rows);
// The requirement line's text as the bubble shows it.
[[nodiscard]] std::string NeedItemText(const CardComboUIData::NeedItemData& line);

// The scrolling list of combo rows inside a given area. Rows are the scroll content's
// GridLayoutGroupInit clones; each row's requirement lines are its own grid's clones.
class CardTipsPanel : public CardComboList {
public:
    // One row widget: name, introduction, the grid of lines and the separator, grown or shrunk
    // by the introduction's height and the number of lines.
    class CardComboItem : public IGridLayoutGroupItemInit {
    public:
        // One requirement line widget: its text and the card or weapon icon.
        class GridItem : public IGridLayoutGroupItemInit {
        public:
            void Init(engine::GameObject& go) override;
            void Update(const std::any& objectData, int index) override;
            engine::Ref<engine::Text> nameText;
            engine::Ref<engine::Image> typeImage;
        };

        void Init(engine::GameObject& go) override;
        void Update(const std::any& objectData, int index) override;

        engine::Ref<engine::Text> nameText, contentText;
        engine::Ref<engine::RectTransform> gridRect, lineImageRect, rect, contentTextRect;
        engine::Ref<engine::GameObject> gameObject;
        engine::Ref<GridLayoutGroupInit> gridInit;

        // Measured once per process on the first row widget bound.
        static inline engine::Vector2 baseItemObjSize{};
        static inline float baseContentTextHeight = 0;
        static inline float singleGridItemHeight = 0;
        static inline engine::Vector2 baseGridPos{};
        static inline engine::Vector2 baseLineImagePos{};
        static inline float contentTextBaseWidth = 0;
    };

    CardTipsPanel() = default;
    CardTipsPanel(const CardTipsPanel&) = delete;
    CardTipsPanel& operator=(const CardTipsPanel&) = delete;
    // Rows still shown die with the panel: the pools may be gone with the scene by then.
    ~CardTipsPanel() override = default;

    // The element (none for a panel outside a popup) takes the scroll view's input; the sizes
    // of the view and the area are measured here. std::invalid_argument without a row list.
    void Init(engine::PopupElement* uiElement, engine::ScrollRect& scrollRect, engine::GameObject& cardComboObj);
    // A card's combos with the local player's progress, counting addCardRow (may be none) once
    // more; a card without combos hides the area and leaves the list as it was.
    void Show(const config::CardConfig::RowPtr& row, const config::CardConfig::RowPtr& addCardRow) override;
    // One combo with the local player's progress.
    void Show(const config::CardComboConfig::RowPtr& row);
    // One combo with the tally's progress, counting addCardRow (may be none) once more.
    void Show(const config::CardComboConfig::RowPtr& row, const config::CardConfig::RowPtr& addCardRow,
              const battle::equipment::IEquipmentManager& tally);
    void Show(const config::CardComboConfig::RowPtr& row, const battle::equipment::IEquipmentManager& tally);
    // Fewer rows than fill the view: no scrolling and the area shrinks by the unused height;
    // otherwise scrolling at the full height.
    void SetCardComboRectSize() override;
    // The list back at its top.
    void ResetContentPos();

    [[nodiscard]] const CardComboRowList& rows() const { return cardComboUIDataList_; }
    [[nodiscard]] engine::RectTransform& cardComboRect() const { return *cardComboRect_; }
    [[nodiscard]] engine::Vector2 baseCardComboGroundSize() const { return baseCardComboGroundSize_; }
    [[nodiscard]] engine::ScrollRect& scrollRect() const { return *cardScrollRect_; }
    [[nodiscard]] GridLayoutGroupInit& grid() const { return *gridLayoutGroupInit_; }

private:
    void ShowOne(const config::CardComboConfig::RowPtr& row, const config::CardConfig::RowPtr& addCardRow,
                 const battle::equipment::IEquipmentManager& tally);
    void Refresh();

    engine::Ref<engine::ScrollRect> cardScrollRect_;
    engine::Ref<engine::GameObject> cardComboObj_;
    engine::Ref<engine::RectTransform> cardComboRect_;
    engine::Ref<GridLayoutGroupInit> gridLayoutGroupInit_;
    float baseScrollRectSizeY_ = 0;
    engine::Vector2 baseCardComboGroundSize_{};
    CardComboRowList cardComboUIDataList_;
};

// The popup: the shared tips bubble with a description block and the combo area. A card's
// bubble sizes to its texts; a combo's bubble takes the combo area's size, and both the bubble
// and the area keep it open on a touch.
class CardTipsNotification : public TipsNotification {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.CardTipsNotification.prefab";

    // A card: its texts and every combo it is in, with the local player's progress.
    void Show(engine::GameObject& uiCardObj, const config::CardConfig::RowPtr& row, TipsInit::TipsAndTargetAnchorPoint anchorPoint,
              TipsInit::Align align);
    // One combo with the local player's progress, above the target and left of its centre.
    void Show(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& row);
    // One combo with the given tally's progress, counting addCardRow (may be none) once more.
    void Show(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& row, const config::CardConfig::RowPtr& addCardRow,
              const battle::equipment::IEquipmentManager& tally, TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align);
    void Show(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& row,
              const battle::equipment::IEquipmentManager& tally, TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align);

    [[nodiscard]] const CardComboRowList& rows() const { return cardTipsPanel_.rows(); }
    [[nodiscard]] CardTipsPanel& cardTipsPanel() { return cardTipsPanel_; }
    [[nodiscard]] engine::GameObject& tipsObj() const { return *tipsObj_; }

protected:
    void Awake() override;
    void BindWidgets() override;
    void CreateRectArray() override;
    void OnInAnimationsStart() override;

private:
    void ShowCombo(engine::GameObject& uiCardObj, TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align);

    engine::Ref<engine::ScrollRect> cardScrollRect_;
    engine::Ref<engine::GameObject> cardComboObj_, tipsObj_;
    engine::Ref<engine::Image> bgImage_;
    CardTipsPanel cardTipsPanel_;
};

// Below a widget in the upper half of the screen, above one in the lower half (a widget off any
// canvas counts as lower).
[[nodiscard]] TipsInit::TipsAndTargetAnchorPoint AnchorByScreenHalf(const engine::GameObject& target);

// The openers, one per bubble overload.
void ShowCardTipsNotification(engine::GameObject& uiCardObj, const config::CardConfig::RowPtr& cardRow,
                              TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align);
void ShowCardTipsNotification(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& comboRow);
void ShowCardTipsNotification(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& row,
                              const config::CardConfig::RowPtr& addCardRow, const battle::equipment::IEquipmentManager& equipmentManager,
                              TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align);
void ShowCardTipsNotification(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& row,
                              const battle::equipment::IEquipmentManager& equipmentManager,
                              TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align);

}  // namespace ui::run
