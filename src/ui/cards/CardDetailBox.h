#pragma once
// The lobby's card detail box: one card's picture, stars and the effect at each star, the
// material for its next star and the button that activates or raises it through the game
// server (which prices it from its own row), and, while a deck page is edited, the buttons that
// put the card into the edited page or take it out. Paging steps through the list it was opened on.

#include <string>
#include <string_view>
#include <vector>

#include "config/tables/CardComboConfig.h"
#include "platform/engine/Object.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace ui::cards {

class NewCardBoxNotification : public BaseUIPanel {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.NewCardBoxNotification.prefab";

    using BaseUIPanel::Show;
    void Show(const std::string& cardId, int index, std::vector<std::string> cardList);
    void Init();
    void OnClickStarBtn();
    void OnClickUpGradeBtn();
    void OnClickAddBtn();
    void OnClickRemoveBtn();
    void OnClickPrevious();
    void OnClickNext();
    void OnClickCloseBtn();
    void UpdateCardCombin(int index);
    void OnClickCardBtn(int index);
    [[nodiscard]] engine::GameObject* GuideGetAddCardBtn() const;
    void GuideClickAddCardBtn() { OnClickAddBtn(); }

    [[nodiscard]] const std::string& CardID() const { return cardId_; }
    [[nodiscard]] int CurIndex() const { return curIndex_; }
    [[nodiscard]] int clickIndex() const { return clickIndex_; }
    [[nodiscard]] const std::vector<config::CardComboConfig::RowPtr>& rows() const { return rows_; }
    [[nodiscard]] const std::vector<std::string>& CardConfigList() const { return cardConfigList_; }
    // The list the box was opened over (empty: the card alone).
    [[nodiscard]] const std::vector<std::string>& curCardList() const { return curCardList_; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    void UpdateSelectBtnShow();
    void UpdateCardBtnActive();
    void SetStarLevel();
    void SetCardSlider();
    void SetCountTextAnim();
    void UpdateCombos(bool hasPackageRow);
    void HideCombos();

    std::string cardId_;
    std::vector<std::string> curCardList_;
    int curIndex_ = 0;
    int clickIndex_ = 0;
    int maxPageNum_ = 0;
    engine::Ref<engine::Button> closeBtn_, upgradeBtn_, addBtn_, removeBtn_, previousBtn_, nextBtn_, starBtn_;
    engine::Ref<engine::Text> nameText_, cardchip_, cardresult_, fragmenttext_, fullscaletext_, curCountText_, titleTxt_, upgradeText_;
    engine::Ref<engine::Image> rarityImage_, cardImage_, cardfragment_, typeImage_;
    engine::Ref<engine::Slider> fragmentslider_;
    engine::Ref<engine::GameObject> star_, chip_, cardstarlevel_, tableInscription_, cardlock_, risingstar_, cardeffect_,
        countShowObj_, starlevel_, upgradeBackground_;
    std::vector<engine::Ref<engine::GameObject>> highlightstars_, starIcons_, starLights_;
    struct ComboView {
        engine::Ref<engine::GameObject> go, frame;
        engine::Ref<engine::Image> icon;
    };
    struct MemberView {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Image> picture, frame;
        engine::Ref<engine::Text> name;
    };
    std::vector<ComboView> comboCardBtns_;
    std::vector<MemberView> combinationcards_;
    std::vector<engine::Ref<engine::GameObject>> addArray_;
    std::vector<config::CardComboConfig::RowPtr> rows_;
    std::vector<std::string> cardConfigList_;
    int curselectcardindex_ = 0;
    engine::Ref<engine::Text> cardexplain_, rubbingresult_, rubbing_;
    engine::Ref<engine::GameObject> effectimg_;
};

// Opens the box on a card of a list (the list may be empty).
void ShowNewCardBoxNotification(const std::string& cardId, int index, const std::vector<std::string>& cardList);

}  // namespace ui::cards
