#pragma once
// The lobby's card collection: every collectible card with its filters, sort and counters, and
// the strip of deck pages shown while no page is edited. The pages are the account store's; the
// strip only asks the game server to wear or rename one, and redraws when the store says so.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Math.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RecyclingList;
class ScrollRect;
class Slider;
class Text;
}  // namespace engine

namespace ui::cards {

class ScrollPanel;
class NewCardPackageEditorSubPanel;

// Replacements for the deck editor tab under the editor holder (set members are used instead of
// the tab), and the card detail box. Optional, each: the tab and the shared card detail box
// without it (tests set their own).
struct CardCollectionHooks {
    // The edited deck's cards.
    std::function<std::vector<std::string>()> editorCardList;
    // Appends a card to the edited deck and redraws the tab.
    std::function<void(const std::string&)> editorAddCard;
    // A card of the grid dragged while editing: each step's pointer position, then the drop
    // position and the card, which the tab takes or not.
    std::function<void(engine::Vector2)> editorDragStep;
    std::function<void(engine::Vector2, const std::string&)> editorDragEnd;
    // The card detail box over the shown list, at the clicked position.
    std::function<void(const std::string&, int, const std::vector<std::string>&)> showCardBox;
};

class NewCardPackageNotification : public BaseUIPanel {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.NewCardPackageNotification.prefab";
    static constexpr const char* kHiddenCard = "BeginnerGuideBloodMageCard";
    static constexpr int kColumns = 5;
    static constexpr int kGroups = 6;
    static inline CardCollectionHooks hooks;

    NewCardPackageNotification();
    ~NewCardPackageNotification() override;

    void Show() override;
    void UpdateView();
    void UpdateCardScrollView(bool IsSecelt = false);
    void GetShowCard();
    void OnClickCardItem();
    void OnClickClose();
    void OnClickSort();
    void OnClickSelectClose();
    void OnClickReset();
    void OnClickFilterButton(int group, int index);
    void OnCardClick(const std::string& cardId);

    // Read by the editor tab, the page strip, the detail box and the guide.
    int editorIndex = -1;
    [[nodiscard]] const std::vector<std::string>& curCardList() const { return curCardList_; }
    [[nodiscard]] const std::vector<std::string>& CardsName() const { return cardsName_; }
    [[nodiscard]] bool isSelectClick() const { return isSelectClick_; }
    [[nodiscard]] int ChosenIndex(int group) const;
    [[nodiscard]] const std::vector<std::string>& typeList() const { return typeList_; }
    [[nodiscard]] std::pair<int, int> collectionCount() const { return collection_; }
    [[nodiscard]] std::pair<int, int> starCount() const { return stars_; }
    [[nodiscard]] ScrollPanel* scrollPanel() const { return scrollPanel_.Get(); }
    [[nodiscard]] NewCardPackageEditorSubPanel* editorSubPanel() const { return editorSubPanel_.Get(); }
    [[nodiscard]] engine::GameObject* editorModeObj() const { return editorModeObj_.Get(); }
    [[nodiscard]] engine::GameObject* myPageObj() const { return myPageObj_.Get(); }
    [[nodiscard]] engine::GameObject* maskWhenDragObj() const { return maskWhenDragObj_.Get(); }
    [[nodiscard]] engine::GameObject* TempObj() const { return tempObj_.Get(); }

    // Whether the card can level up now: owned level (-1 unowned) below the row's top and the
    // material for the next level held.
    [[nodiscard]] static bool CanLevelUp(const std::string& cardId);

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void UpdateByReconnect() override;

private:
    struct GroupView;
    void BindCell(engine::GameObject& cell, int index);
    void UpdateCounters();
    // Takes the editor tab under the editor holder and fills its host with this panel.
    void LinkEditor();
    [[nodiscard]] std::vector<std::string> EditorCards() const;
    void EditorAdd(const std::string& id);
    void BuildFilterGroups();
    void HighlightGroups();
    [[nodiscard]] std::vector<int> GroupValues(int group) const;
    [[nodiscard]] std::vector<std::string> GroupLabels(int group) const;

    engine::Ref<engine::ScrollRect> cardScrollRect_;
    engine::Ref<engine::RecyclingList> grid_;
    engine::Ref<engine::Button> sortBtn_, closeBtn_, ruleBtn_, combinationBtn_, resetBtn_, selectCloseBtn_;
    engine::Ref<engine::GameObject> myPageObj_, editorModeObj_, maskWhenDragObj_, tempObj_, selectCardObj_, typeItem_;
    engine::Ref<engine::Slider> collectionSlider_, starSlider_;
    engine::Ref<engine::Text> collectionText_, starText_;
    engine::Ref<engine::Image> bgImg_;
    engine::Ref<ScrollPanel> scrollPanel_;
    engine::Ref<NewCardPackageEditorSubPanel> editorSubPanel_;

    int curTypeIndex_ = 0, curRarityIndex_ = 0, curLevelIndex_ = 0, curHaveIndex_ = 0, curUpgradeIndex_ = 0;
    int compareNum_ = 1;
    std::vector<int> cardTypeValueList_;
    std::vector<std::string> typeList_;
    std::map<std::string, std::vector<std::string>> filterDic_;
    std::vector<std::string> curCardList_, cardsName_;
    std::vector<std::unique_ptr<GroupView>> groupViews_;
    bool isSelectClick_ = false;
    std::pair<int, int> collection_{0, 0}, stars_{0, 0};
};

// One deck page entry of the strip.
struct Scroll {
    engine::Ref<engine::GameObject> go, selectbtn, selectObj, isWearTextObj, notEnoughObj, lightImg, wearRendererObj;
    engine::Ref<engine::Text> nameText, notEnoughText;
    engine::Ref<engine::Image> pageTypeImage;
    engine::Ref<engine::Button> Edit, See, Wear, Name;
    ScrollPanel* panel = nullptr;
    int index = 0;
    bool IsMove = false;
    bool IsOnClick = true;
    bool isOn = false;

    void UpdateView();
    void UpdateIsOnView(bool on);
    void OnEditBtnClick();
    void OnSeeBtnClick();
    void OnWearBtnClick();
    void OnNameBtnClick();
};

class ScrollPanel : public BaseUIPanel {
public:
    static constexpr float kShift = 190.0f;
    static constexpr float kMoveTime = 0.5f;
    static constexpr engine::Vector2 kBarOpen{242.0f, 195.0f};
    // Whether a confirmed name passes the client's rule: the pattern (ICU's dialect, searched
    // anywhere in the text) found in it and fewer than ten UTF-16 units. An empty pattern checks
    // the length only; one ICU cannot compile passes nothing.
    [[nodiscard]] static bool NameFollowsRule(const std::string& pattern, const std::string& text);

    ScrollPanel();
    ~ScrollPanel() override;

    void UpdateView();
    void OnClickScrollBtn(int index);
    [[nodiscard]] engine::GameObject* GetCurScrollRect() const;
    [[nodiscard]] int curOpenIndex() const { return curOpenIndex_; }
    [[nodiscard]] std::vector<std::unique_ptr<Scroll>>& Scrolls() { return scrolls_; }
    bool isShowAnimation = false;

protected:
    void Awake() override;
    void OnShow() override;

private:
    friend struct Scroll;
    void Open(int index);
    void ApplySelection(int index);
    void AllowClicks();
    void MoveEntry(Scroll& s, float dy, bool moved);

    std::vector<std::unique_ptr<Scroll>> scrolls_;
    std::vector<float> baseY_;
    int curOpenIndex_ = 0;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
};

// The page's most frequent card type (first met wins a tie), 0 for an empty page.
int DominantCardType(const std::vector<std::string>& cards);

}  // namespace ui::cards
