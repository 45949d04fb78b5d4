#pragma once
// The deck order editor: the cards of one deck page as a numbered grid (5 a row), dragged into the
// order in which they auto-activate in a level, with the combos the page completes. Saving hands
// the order back to the deck editor, which sends the page; the editor itself stores nothing. Read
// only (another player's ranking deck) it shows ten cards, the rest as hidden backs, no combos.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "ui/cards/CardViews.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/run/SimpleEquipmentManager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace ui {
class UIDragItem;
}

namespace ui::cards {

namespace deckorder {
inline constexpr float kCellPitch = 147.0f;
inline constexpr int kPerRow = 5;
inline constexpr int kShownReadOnly = 10;
// The slot a card of slot `own` lands on when dragged by offset (canvas units): whole cells
// each way, truncated toward zero; a drag upward goes toward the start of the list.
[[nodiscard]] int Target(engine::Vector2 offset, int own);
// The list with the first `id` taken out and put at target (0 <= target < size, else unchanged).
[[nodiscard]] std::vector<std::string> Moved(const std::vector<std::string>& list, const std::string& id, int target);
}  // namespace deckorder

// What saving needs of the deck editor tab (set by it while it edits a page; unset: saving only
// closes).
struct DeckOrderLink {
    std::function<void(std::vector<std::string> cards)> setCardList;
};

class NewCardPackageEditorSortNotification : public BaseUIPanel {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.NewCardPackageEditorSortNotification.prefab";

    using BaseUIPanel::Show;
    // Empty texts take the default title and explanation.
    void Show(const std::vector<std::string>& sortCardList, const std::string& titleText, const std::string& contentText, bool needDrag);
    void OnClickSaveBtn();
    void OnClickClose();
    void OnClikComboCard(int index);

    [[nodiscard]] const std::vector<std::string>& CardList() const { return CardList_; }
    [[nodiscard]] const std::vector<std::string>& ComboCardList() const { return ComboCardList_; }
    [[nodiscard]] const std::vector<std::string>& combinationcards() const { return combinationcards_; }
    [[nodiscard]] bool IsNeedDrag() const { return IsNeedDrag_; }
    // The ids the slots show now (a drag shows its tentative order).
    [[nodiscard]] std::vector<std::string> ShownIds() const;

    // Set by the deck editor tab while it edits a page. Optional: saving only closes without it.
    static inline DeckOrderLink deckEditor;

protected:
    void Awake() override;

private:
    struct CardItem {
        engine::Ref<engine::GameObject> tf, cardlight, numBg, cardbtnObj;
        engine::Ref<engine::Image> cardImage, cardframe;
        engine::Ref<engine::Text> cardName, sortNum;
        engine::Ref<engine::RectTransform> rect;
        engine::Ref<UIDragItem> dragItem;
        int index = 0;
        std::string cardId;
        engine::Vector2 beginPos{};
    };
    void SetTitleInfo(const std::string& title, const std::string& content);
    void GetAllCard();
    void UpdateView();
    void InitCardItem();
    void SeekComboCard();
    void InitComboCard();
    CardItem& MakeCardItem(int slot);
    void FillCard(CardItem& item, const std::string& id, bool isClone);
    void DrawPicture(const std::string& id, engine::Image& picture, engine::Image& frame, engine::Text* name, bool sized, int slot);
    void HideLight();
    void OnBeginDrag(CardItem& item, engine::Vector2 pos);
    void OnDragMove(CardItem& item, engine::Vector2 pos);
    void OnEndDrag(CardItem& item, engine::Vector2 pos);
    void UpdateCardItem();

    engine::Ref<engine::Button> closeBtn_, saveBtn_;
    engine::Ref<engine::GameObject> card_, combocard_, downBg_, cloneCard_;
    engine::Ref<engine::Text> titleTxt_, contentTxt_;
    std::vector<std::string> CardList_, ComboCardList_, combinationcards_;
    std::vector<std::unique_ptr<CardItem>> AllCardItemArray_;
    std::vector<std::unique_ptr<ComboCardItem>> AllComboCardItemArray_;
    bool built_ = false;  // views exist (cleared by closing)
    bool IsNeedDrag_ = true;
    run::SimpleEquipmentManager tally_;  // the shown deck, for the combo tips
};

// The catalogue's opener.
void ShowNewCardPackageEditorSortNotification(const std::vector<std::string>& cards, const std::string& title,
                                              const std::string& content, bool needDrag);

}  // namespace ui::cards
