#pragma once
// The in-level card activation popup: the deck the local player brought into the run, the combos
// it forms (an extra card counted as its origin card), which cards and combos are active, and the
// activate action while activations are left. An activation leaves only as the "9_" message of the
// local input record; every peer's simulation gives the card at that tick, and the count falls
// when the local character has received it (OnActiveViewClose).
//
// Beside it the single card view opened from the in-level magic box, which activates its one card
// the same way.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "platform/engine/Object.h"
#include "platform/tween/Sequence.h"
#include "ui/cards/CardViews.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace battle {
class PropertyHolder;
}

namespace ui::cards {

class NewCardActivationNotification;

// One card entry, placed on a card object of a combo row or of the card area.
class ActivationCard {
public:
    ActivationCard(NewCardActivationNotification& panel, const std::string& id, engine::GameObject& object);
    void UpdateCardActiation();
    void SetLight(bool on);

    std::string cardid;
    engine::Ref<engine::GameObject> cardobject, cardLigth, cardinfo;
    engine::Ref<engine::CanvasGroup> group;

private:
    void SetCardEffect(bool stop);
    NewCardActivationNotification* panel_;
    std::shared_ptr<engine::Sequence> tween_;
};

class NewCardActivationNotification : public BaseUIPanel {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.NewCardActivationNotification.prefab";
    static constexpr int kComboRowHeight = 150;
    static constexpr int kCardRowHeight = 85;
    static constexpr int kCardAreaExtra = 120;
    static constexpr int kCardsPerRow = 4;

    using BaseUIPanel::Show;
    void Show(int num);
    void OnClickClose();
    void OnActiveViewClose(battle::PropertyHolder* holder);
    void UpdateCardAction(int num);
    [[nodiscard]] bool ContainCard(const std::string& cardId) const;
    [[nodiscard]] bool ContainCardCombo(const std::string& cardComboId) const;
    void OnClickCard(const std::string& id, int type);
    void GetAllCardBtn(ActivationCard* data) { CardClassesList.push_back(data); }
    void SetCard(const std::string& id, engine::Image& cardicon, engine::Image* cardframe, bool isInfo) const;
    void SetCardCombo(const config::CardComboConfig::Row& row, engine::Image& cardicon, engine::Image* cardframe) const;
    // The detail's activate button.
    void OnClickActivateBtn();

    [[nodiscard]] int CanActivationNum() const { return CanActivationNum_; }
    [[nodiscard]] const std::vector<std::string>& CardList() const { return CardList_; }
    [[nodiscard]] const std::vector<std::string>& AllInitialCardList() const { return AllInitialCardList_; }
    [[nodiscard]] const std::vector<std::string>& combinationcards() const { return combinationcards_; }
    [[nodiscard]] const std::map<std::string, std::vector<std::string>>& AllDetailDic() const { return AllDetailDic_; }
    [[nodiscard]] const std::string& shownCardId() const { return detailCardId_; }
    [[nodiscard]] float contentHeight() const;

    static NewCardActivationNotification* Instance;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    struct ComboRow {
        engine::Ref<engine::GameObject> GO, Light, ActivationText;
        engine::Ref<engine::Image> ComboCardIcon;
        engine::Ref<engine::Text> ComboCardName;
        engine::Ref<engine::Button> ComboCardBtn;
        std::vector<engine::GameObject*> CardArray, AddArray;
        std::string Combocardid;
        std::vector<std::string> cardlist;
    };
    void GetAllCard();
    void GetAllCardCombo();
    void AddComboCard();
    void CloneCardItem1();
    void ShowCardItem2();
    void ComputeContentHight();
    void SetCardOnClick();
    void UpdataCardItem(ComboRow& row, const std::string& combocardid, const std::vector<std::string>& comboCards);
    void UpdataCardInfo(const std::string& cardId, int type);
    void ShowOrHideObj();
    ComboRow MakeRow(engine::GameObject& go);

    engine::Ref<engine::GameObject> CardItem1_, CardItem2_, CardData_;
    engine::Ref<engine::Text> CardNum_;
    engine::Ref<engine::Button> CloseBtn_;
    engine::Ref<engine::RectTransform> Conten_;
    CardDetailWidgets detail_;
    bool IsShowBtn_ = false;
    std::string detailCardId_;
    int detailType_ = 0;
    // The card area.
    engine::Ref<engine::GameObject> cardTemplate_;
    std::vector<engine::Ref<engine::GameObject>> areaCards_;

    std::vector<std::string> AllInitialCardList_, CardList_, combinationcards_;
    std::map<std::string, std::vector<std::string>> AllDetailDic_;
    std::vector<ComboRow> CardItem1List_;
    std::vector<std::unique_ptr<ActivationCard>> cards_;
    std::vector<ActivationCard*> CardClassesList;
    int CanActivationNum_ = 0;
    bool paused_ = false;
};

// The single card view of the in-level magic box: one card of the deck large, its state (0
// activated, 1 can be activated, 2 cannot) and the activate action.
class NewCardActiveNotification : public BaseUIPanel {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.NewCardActiveNotification.prefab";
    static constexpr float kCloseDelay = 0.3f;

    using BaseUIPanel::Show;
    void Show(const std::string& cardId, int num);
    void OnActiveBtnClick();
    void OnCloseBtnClick();
    void OnActiveViewClose(battle::PropertyHolder* holder);
    void OverrideOnActiveViewClose() { OnActiveViewClose(nullptr); }
    void UpdateView();
    void ShowEffect(bool isshow);

    [[nodiscard]] int cardActiveState() const { return cardActiveState_; }
    [[nodiscard]] int canActive() const { return canActive_; }

    // The magic box's hooks (it is built elsewhere): its count after an activation here, and its
    // close when this view activates (set by the card panels' registration). Optional: no magic
    // box to tell without them.
    static inline std::function<void(int count)> onMagicBoxCount;
    static inline std::function<void()> closeMagicBox;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Image> cardIconImage_, cardTypeImage_, cardRarityImage_;
    engine::Ref<engine::Text> nameText_, introduceText_, activeText_;
    engine::Ref<engine::GameObject> levelParent_, beforeeffect_, activeeffect_, aftereffect_, finger_;
    engine::Ref<engine::Button> activeBtn_, closeBtn_;
    config::CardConfig::RowPtr cardRow_;
    std::string CardID_;
    int canActive_ = 0;
    int cardActiveState_ = -1;
};

// Opens the activation popup with the activations the chat bar last received.
void ShowNewCardActivationNotification(int num);
// Opens the single card view for a card of the magic box and its count of activations.
void ShowNewCardActiveNotification(const std::string& cardId, int num);

}  // namespace ui::cards
