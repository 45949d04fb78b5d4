#pragma once
// The deck editor tab of the card collection: one deck page's cards as a grid (each with a delete
// button), the count against the page size, the combos the deck completes and those it could
// still complete, and a drop area for cards dragged out of the collection. Finishing sends the
// page to the game server, which checks it again (ownership, size, exclusions, the worn page) and
// alone stores it. The tab lives on an object of the collection panel and counts as shown while
// that object is active.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/CardComboConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Sequence.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/run/SimpleEquipmentManager.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace ui::cards {

// The page title (also drawn by the page strip).
struct TitleItem {
    engine::Ref<engine::GameObject> gameObject, isWearTextObj, lightImg;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Image> pageTypeImage, selectImg;
    engine::Ref<engine::Text> nameText;
    void Init(engine::GameObject& object);
    void UpdateView(const net::NewCardPageData& page, const std::vector<std::string>& cards);
    void SetByTitle(const TitleItem& other);
};

// What the tab needs of the collection panel that holds it (unset entries do nothing).
struct DeckEditorHost {
    std::function<int()> editorIndex;                        // the page being edited
    std::function<void()> endEditing;                        // editorIndex -1, the strip's show animation, redraw
    std::function<void()> updateCardScrollView;              // the collection grid
    std::function<engine::RectTransform*()> curScrollRect;   // the strip's open page (the title starts there)
    // The card detail box on a deck card (its position and the deck).
    std::function<void(const std::string& cardId, int index, const std::vector<std::string>& cards)> showNewCardBox;
};

class NewCardPackageEditorSubPanel : public BaseUIPanel {
public:
    static constexpr std::string_view kTemplate = "Assets.Resources.Prefab.UI.Cards.NewCardPackageEditorSubPanel.prefab";
    static constexpr int kShownComboImages = 6;
    // Set by the collection panel that holds the tab. Optional: see DeckEditorHost.
    static inline DeckEditorHost host;

    void UpdateView();
    // True when the card may not join: its own exclusion list names a deck card (kept in
    // MutuallyCardName).
    bool IsAddCardEditor(const std::string& card);
    void AddCardList(const std::vector<std::string>& cards);
    bool UpdateCardPutInLightImage(engine::Vector2 worldPosition, bool isNeedSetRed);
    void OnNewCardPackageCardItemEndDrag(engine::Vector2 worldPosition, const std::string& card);
    void OnFinishBtnClick();
    void OnSortBtnClick();
    void OnComboGridClick();
    void Close();
    void OnChangeNewCardPage(const net::S2C_ChangeNewCardPage& reply);
    // A cell's delete button: the first copy of the card leaves.
    void RemoveCard(const std::string& cardId);

    std::vector<std::string> cardList;
    int maxPageNum = 0;
    std::vector<config::CardComboConfig::RowPtr> possibleCarComboList;
    std::string MutuallyCardName;
    TitleItem titleItem;
    [[nodiscard]] net::NewCardPageData* newCardPageData() const;
    [[nodiscard]] const run::SimpleEquipmentManager& simpleEquipmentManager() const { return simpleEquipmentManager_; }
    // The combos the grid shows (complete first) and which of its images flash.
    [[nodiscard]] const std::vector<config::CardComboConfig::RowPtr>& shownComboList() const { return shownComboList_; }
    [[nodiscard]] std::vector<bool> FlashingImages() const;
    [[nodiscard]] engine::GameObject* finishBtn() const;
    [[nodiscard]] engine::Image* cardPutInLightImage() const { return cardPutInLightImage_.Get(); }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    void UpdateByReconnect() override;

private:
    struct CardItem {
        engine::Ref<engine::GameObject> go, fill, starLevelParent;
        engine::Ref<engine::Image> cardRarityImage, cardTypeImage, nameTypeImg;
        engine::Ref<engine::Text> nameText;
        std::string cardId;
        int curIndex = 0;
    };
    void UpdateComboGrid();
    void RefreshGrid();
    CardItem& Cell(std::size_t i);
    void FillCell(CardItem& cell, const std::string& id, int index);
    void CardToast(const std::string& card);
    // Appends the card unless a deck card excludes it (the toast then).
    bool TryAppend(const std::string& card);
    void StopFlashes();
    [[nodiscard]] int DeckCount(const std::string& baseCard) const;
    [[nodiscard]] bool InDropArea(engine::Vector2 p) const;

    engine::Ref<engine::GameObject> moveRect_, cardScrollRect_, cardComboGridRect_, cardComboGridLightImage_, cellTemplate_;
    engine::Ref<engine::RectTransform> titleRect_;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    engine::Ref<engine::Image> cardPutInLightImage_;
    engine::Ref<engine::Text> cardPageNumText_;
    engine::Ref<engine::Button> finishBtn_, sortBtn_;
    std::vector<engine::Ref<engine::Image>> cardComboImageArray_;
    std::vector<std::shared_ptr<engine::Sequence>> tweenList_, comboImageTweenList_;
    std::vector<bool> flashing_;
    std::vector<std::unique_ptr<CardItem>> cells_;
    std::vector<config::CardComboConfig::RowPtr> shownComboList_;
    run::SimpleEquipmentManager simpleEquipmentManager_, allSimpleEquipmentManager_;
    engine::Vector2 titleBasePos_{};
};

}  // namespace ui::cards
