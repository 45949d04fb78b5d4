#pragma once
// The lobby's card combo view: the combos a card set (a deck page) completes and, opened from the
// deck editor, the combos it could complete; each with its member cards, those missing from the
// set dimmed. A combo not complete offers to add its missing cards to the edited page (through
// the deck editor, which refuses a page over its size or a mutually exclusive card).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/CardComboConfig.h"
#include "platform/engine/Object.h"
#include "platform/tween/Sequence.h"
#include "ui/cards/CardViews.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace ui::cards {

// What the view needs of the deck editor tab (built with the deck editor; unset: no completion).
struct DeckEditorLink {
    std::function<void(const std::vector<std::string>& cards)> addCardList;
    std::function<std::vector<std::string>()> cardList;
    std::function<std::vector<config::CardComboConfig::RowPtr>()> possibleCarComboList;
};

class CardcombinationNotification : public BaseUIPanel {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.CardcombinationNotification.prefab";

    using BaseUIPanel::Show;
    void Show(std::vector<std::string> cards, std::vector<config::CardComboConfig::RowPtr> mayBeCardComboList);
    void OnClickCloseBtn();
    void OnClickCompleteBtn();
    void OnClickCard(const std::string& id, int type);
    [[nodiscard]] bool ContainCard(const std::string& cardId) const;
    [[nodiscard]] bool ContainCardCombo(const std::string& combineId) const;

    [[nodiscard]] const std::vector<std::string>& cardslist() const { return cardslist_; }
    [[nodiscard]] const std::vector<std::string>& combineCardList() const { return combineCardList_; }
    [[nodiscard]] int curCardIndex() const { return curCardIndex_; }
    [[nodiscard]] const std::string& detailId() const { return detailId_; }

    // Set by the deck editor tab. Optional: no completion without it.
    static inline DeckEditorLink deckEditor;
    static CardcombinationNotification* Instance;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    struct Item {
        engine::Ref<engine::GameObject> GO, Light;
        engine::Ref<engine::Image> ComboCardIcon;
        engine::Ref<engine::Text> ComboCardName;
        engine::Ref<engine::Button> ComboCardBtn;
        engine::Ref<engine::CanvasGroup> group;
        std::shared_ptr<engine::Sequence> tween;
        std::vector<engine::GameObject*> CardArray, AddArray;
        std::string Combocardid;
        std::vector<std::string> cardlist;
    };
    struct Entry {
        std::string cardid;
        engine::Ref<engine::GameObject> cardLigth;
    };
    void UpdateView();
    void ShowCombinationBtn();
    void ThrowCard();
    void CreateCombineItem(std::size_t count);
    void UpdataCardItem(Item& item, const std::string& id, const std::vector<std::string>& cards);
    void SetCardInfo();
    void UpdataCardInfo(const std::string& id, int type);
    void SetComplete(bool shown);
    Item MakeItem(engine::GameObject& go);

    engine::Ref<engine::GameObject> two_, three_, four_, combination_, showItem_, cardData_;
    engine::Ref<engine::Text> comboName_, comboIntro_, completeText_;
    engine::Ref<engine::Button> closeBtn_, completeBtn_;
    CardDetailWidgets detail_;
    std::string detailId_;

    std::vector<std::string> cardsnames_;
    std::vector<config::CardComboConfig::RowPtr> mayBeCardComboRows_;
    std::vector<std::string> cardslist_, combineCardList_, mayBeCardConfigList_;
    std::map<std::string, std::vector<std::string>> cardCombineDic_;
    std::vector<Item> items_;
    std::vector<Entry> CardClassesList_;
    int curCardIndex_ = 0;
    std::string recordcardname_;
};

void ShowCardcombinationNotification(std::vector<std::string> cards, std::vector<config::CardComboConfig::RowPtr> mayBeCardComboList);

}  // namespace ui::cards
