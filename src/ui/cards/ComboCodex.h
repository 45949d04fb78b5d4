#pragma once
// The card combo codex: the game's combos one card type a page, read from the tables only (every
// player sees the same codex whatever he owns). A page shows the type's name, icons, three star
// ratings and three texts, one button per combo holding a card of the type, and the combo view
// with the selected combo's member cards. Opened from the card collection's combination button.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/CardComboConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace ui::cards {

class NewCombinationDrawingNotification;

// One combo button (a copy of the button template); its index is fixed when made.
class NewCardScroll {
public:
    NewCardScroll(NewCombinationDrawingNotification& view, engine::GameObject& game, int index,
                  config::CardComboConfig::RowPtr row);
    void UpdatanBtn(config::CardComboConfig::RowPtr row);
    void OnClickBtn();

    NewCombinationDrawingNotification* view = nullptr;
    config::CardComboConfig::RowPtr Row;
    engine::Ref<engine::GameObject> game;
    engine::Ref<engine::Button> cardbtn;
    int index = 0;
};

// The combo view: the combo's own button, then its member cards with plus signs between them.
class CombinationCard {
public:
    void Init(engine::GameObject& go);
    void UpDataCard(const config::CardComboConfig::RowPtr& row);
    // -1: the combo's own text; k: card slot k's.
    void ShowLight(int k);

    engine::Ref<engine::Button> combtn;
    std::vector<engine::GameObject*> addbtnAry, cardAry;
    std::vector<engine::Button*> cardBtnAry;
    NewCombinationDrawingNotification* panel = nullptr;
    config::CardComboConfig::RowPtr GetRow;
    std::map<int, engine::Vector2> cardpoint;
    engine::Ref<engine::GameObject> Go;
};

class NewCombinationDrawingNotification : public BaseUIPanel {
public:
    static constexpr std::string_view kPath = "Assets.Resources.Prefab.UI.Notification.NewCombinationDrawingNotification.prefab";
    static constexpr const char* kHiddenCard = "BeginnerGuideBloodMageCard";

    // Shows the page built or last turned to; nothing is rebuilt.
    void Show() override;
    void OnClickCloseBtn();
    void OnClickLeftBtn();
    void OnClickRightBtn();
    void OnMoveBtnClick();
    void RefreshView(int index, const config::CardComboConfig::RowPtr& row);

    [[nodiscard]] const std::vector<int>& CardType() const { return CardType_; }
    [[nodiscard]] int Pageindex() const { return Pageindex_; }
    [[nodiscard]] const std::vector<config::CardComboConfig::RowPtr>& CardComborows() const { return CardComborows_; }
    [[nodiscard]] const std::vector<config::NewCardPackageConfig::RowPtr>& newcardpacklist() const { return newcardpacklist_; }
    [[nodiscard]] const std::vector<std::unique_ptr<NewCardScroll>>& GetCardGameObjects() const { return GetCardGameObjects_; }
    [[nodiscard]] const CombinationCard& comCard() const { return comCard_; }

    // The combo view writes the selected combo's or card's texts here.
    engine::Ref<engine::Text> cardname, cardintroduce;

protected:
    void Awake() override;

private:
    void GetCard(int index);
    void SetBtnShow();
    void GetCombinationCardList();
    void GetCombCardName(int index);
    void ShowStar(int index);
    void ShowGenre(const std::vector<std::string>& ids);
    void BuildPage();

    engine::Ref<engine::Button> closebtn_, leftbtn_, rightbtn_, movebtn_;
    engine::Ref<engine::Text> conbinationname_, explain_, play_, introduce_;
    engine::Ref<engine::GameObject> singlelevel_, grouplevel_, assistlevel_, scrollview_, comcard_, conbinationcard_;
    engine::Ref<engine::Image> lefticon_, righticon_;
    std::vector<engine::GameObject*> singlestararry_, groupstararry_, assiststararry_;

    std::vector<int> CardType_;
    int Pageindex_ = 0;
    std::vector<config::CardComboConfig::RowPtr> CardComborows_;
    std::vector<config::NewCardPackageConfig::RowPtr> newcardpacklist_;
    std::vector<std::unique_ptr<NewCardScroll>> GetCardGameObjects_;
    CombinationCard comCard_;
};

}  // namespace ui::cards
