#pragma once
// The lobby's hero window: a money bar, a strip of tab buttons and, on tab 0, the strengthen
// tab: the hero list, the star row with its power-up, the card slots, the worn talent page, the
// five property views with their spend and reset, and the showcase with the hero's unlock and
// its skins. Every price shown is read from the rows the game server prices by; every change is
// the server's answer (in developer mode the tab edits the given local record instead).

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/RoleRecords.h"
#include "ui/framework/BaseUIPanel.h"

namespace config {
struct PropertyConfigRow;
struct PropertyStrengthenConfigRow;
}  // namespace config
namespace engine {
class Popup;
class Sequence;
class Tween;
}  // namespace engine

namespace ui {

class StrengthenSubPanel;

// What the window reaches outside the UI. Unset entries fall back to sending the request
// straight from the account (power-up, unlock) or doing nothing.
struct CharacterWindowServices {
    // The lobby front end's power-up and unlock of the hero at an index.
    std::function<void(int characterIndex)> powerUpRole;
    std::function<void(int characterIndex)> unlockRole;
    // Whether the current match manager is the lobby's.
    std::function<bool()> inLobby;
    // Rebuilds the lobby's own pet and hero (pet first).
    std::function<void()> rebuildLobbyHero;
    // Analytics: an event number and its values.
    std::function<void(int event, const std::vector<std::string>& values)> logEvent;
};
void SetCharacterWindowServices(CharacterWindowServices services);
CharacterWindowServices& CharacterServices();

class NewCharacterNotification : public BaseUIPanel {
public:
    static constexpr int kContentTabs = 2;

    using BaseUIPanel::Show;
    void Show(player::RolePtr myRoleData, bool isEditor, int showPanelIndex, std::function<void()> onClose);
    void OnTapBtnClick(int index, bool isAnimation);
    void OnCloseBtnClick();
    void GuideShowInfo(bool isShow);
    void GuideAutoClickClose();
    void SetNeedMaterial();

    [[nodiscard]] const player::RolePtr& myRoleData() const { return myRoleData_; }
    void SetMyRoleData(player::RolePtr role) { myRoleData_ = std::move(role); }
    [[nodiscard]] bool isEditor() const { return isEditor_; }
    [[nodiscard]] int curTapIndex() const { return curTapIndex_; }
    [[nodiscard]] StrengthenSubPanel* strengthen() const;
    // The guide's walkthrough points at these.
    [[nodiscard]] engine::GameObject* tapBtn(int index) const;
    [[nodiscard]] engine::GameObject* talentObj() const { return talentObj_.Get(); }
    [[nodiscard]] engine::GameObject* closeBtn() const;

    // Handlers the tabs add; run on close.
    std::vector<std::function<void()>> onCloseBtnClick;

protected:
    void Awake() override;
    void OnShow() override;

private:
    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::GameObject> tweenRect_, characterObj_, talentObj_;
    engine::Ref<engine::Text> materialTxt_, crystalTxt_, starTxt_;
    engine::Ref<engine::Popup> notification_;
    std::vector<engine::Ref<engine::GameObject>> panelObjList_;
    std::vector<engine::Ref<engine::CanvasGroup>> panelCanvasGroupArray_;
    std::vector<engine::Ref<engine::Button>> tapBtnArray_;
    std::array<engine::Vector2, 4> tweenObjPos_{{{470, 0}, {0, 0}, {0, 0}, {0, 0}}};
    int curTapIndex_ = 0;
    player::RolePtr myRoleData_;
    std::function<void()> onClose_;
    bool isEditor_ = false;
    std::shared_ptr<engine::Sequence> tapViewMoveSeq_;
};

// One of the five property views of the strengthen tab.
class PropertyView {
public:
    virtual ~PropertyView() = default;
    [[nodiscard]] virtual int index() const = 0;
    [[nodiscard]] virtual int GetCurNum(const config::PropertyConfigRow& row) const = 0;
    [[nodiscard]] virtual int GetAddNum(const config::PropertyStrengthenConfigRow& row) const = 0;

    void Init(engine::GameObject& gameObject, StrengthenSubPanel& panel);
    void UpdateView(const player::RolePtr& roleData, const config::PropertyConfigRow& curRow, int canAddNum);
    void OnAddBtnClick();
    void ShowAnimation(int lastNum);
    void SetObjActive(bool isActive);
    void SetAddBtnAcitve(bool isActive);
    void SetLineSprite(engine::Image& image, int num) const;
    [[nodiscard]] std::shared_ptr<config::PropertyStrengthenConfigRow> GetRow(const player::MyRoleData& roleData) const;
    void OnHide();

    [[nodiscard]] int curNum() const { return curNum_; }
    [[nodiscard]] int lastNum() const { return lastNum_; }
    [[nodiscard]] engine::GameObject& gameObject() const { return *gameObject_; }

private:
    engine::Ref<engine::GameObject> gameObject_, effectObj_;
    engine::Ref<engine::Text> numText_, addText_;
    engine::Ref<engine::Button> tipsBtn_, addBtn_;
    engine::Ref<engine::Image> baseLineImage_, nextLineImage_;
    engine::Vector2 addTextBasePos_{};
    StrengthenSubPanel* subPanel_ = nullptr;
    player::RolePtr roleData_;
    std::shared_ptr<config::PropertyStrengthenConfigRow> strengthenRow_;
    int curNum_ = 0;
    int lastNum_ = -1;
    bool nextLineImageActive_ = false;
    std::shared_ptr<engine::Tween> tween_;
};

// The hero's current property row: its level's row with every spent point's additions.
std::shared_ptr<config::PropertyConfigRow> GetPropertyRowWithStrengthen(const player::MyRoleData& role);

// One entry of the hero list.
struct CharacterItem {
    engine::Ref<engine::Image> headImg, headFrameImg;
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::GameObject> game;
    int Index = 0;
    std::string CharacterName;
    void UpdateCharacterItemInfo(int index);
    void ShowItem(bool isShow) const;
};

class StrengthenSubPanel : public BaseUIPanel {
public:
    static constexpr int kPropertyViews = 5;

    void OnSelectCharacter(int clickIndex);
    void ClickCharacterItem(int index);
    void UpdateView();
    void UpdateCharacterProperty();
    void UpdateStar();
    void UpdateCardGrid();
    void UpdateStarLevelUpBtn();
    void UpdateTalentInfo(const player::MyRoleData& data);
    void UpdateProperty();
    void UpdateResetBtn();
    void SetAddBtnActive(bool isActive);
    void ShowOrHideUnlockCardAnimator(engine::GameObject& go);
    void OnStartLevelUpBtnClick();
    void OnResetPropertyBtnClick();
    void GuideStartLevelUpBtnClick();
    void GuideShowStrengInfo(bool isShow);

    // The showcase.
    void UpdateCharacter();
    void OnLeftCharacterBtnClick();
    void OnRightCharacterBtnClick();
    void SetSkinRowShow(bool IsReduce);
    void OnUseSkinBtnClick();
    void OnUnlockSkinBtnClick();
    void OnUnlockCharacterBtnClick();
    void ShowUnLockAnimator();
    // The image takes its sprite's rectangle size.
    static void SetSkinImageSize(engine::Image& image);

    // The requests this tab sent and waits for, by hero: a reply acts here only for one of them,
    // once (the account store and the lobby front end apply every reply).
    enum class Request { Powerup, UnlockRole, UseSkin, UnlockSkin, AddPoint, ResetPoints, Count };
    void NotePending(Request kind, const std::string& hero);
    // Sends the power-up of the hero at an index (through the lobby front end when it is set).
    void PowerUpRole(int index);

    void OnPowerupBack(const net::S2C_Powerup& reply);
    void OnUnlockRoleBack(const net::S2C_UnlockRole& reply);
    void OnUseSkinCallBack(const net::S2C_UseSkin& reply);
    void OnUnlockSkinBack(const net::S2C_UnlockSkin& reply);
    void OnAddPropertyPointCallBack(const net::S2C_AddPropertyPoint& reply);
    void OnResetPropertyPointCallBack(const net::S2C_ResetPropertyPoint& reply);

    // The window's hero and mode, read on every use.
    [[nodiscard]] player::RolePtr myRoleData() const;
    [[nodiscard]] bool isEditor() const;
    [[nodiscard]] int curSkin() const { return curSkin_; }
    [[nodiscard]] int heroIndex() const;
    [[nodiscard]] engine::GameObject* starLevelUpBtnObj() const { return starLevelUpBtnObj_.Get(); }
    [[nodiscard]] PropertyView& propertyView(int i) const { return *propertyViewArray_.at(static_cast<std::size_t>(i)); }
    [[nodiscard]] const std::vector<CharacterItem>& characterItems() const { return characterItemList_; }
    // Skin counts by hero index, built once per process.
    static const std::vector<int>& characterSkinNum();
    static void ResetSkinCountsForTesting();

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    bool TakePending(Request kind, const std::string& hero);
    // The talent area for one page: its emblem, book, name, introduction and spent points.
    void ShowTalentPage(const config::TalentPageConfig::Row& page, int free, int talentLevel);
    void SetCostArea(int moneyType, int price, engine::Button& unlockBtn);

    std::vector<engine::Ref<engine::GameObject>> w_;
    engine::Ref<engine::Text> cardNumText_, starText_, propertyText_, bloodlineText_, characterName_, costText_, rolenameText_,
        charactername_, roleintroduction_, talentNameTxt_, talentNumTxt_, talentIntroTxt_;
    engine::Ref<engine::Button> resetPropertyBtn_, cardTipsBtn_, propertyTipsBtn_, starTipsBtn_, starLevelUpBtn_,
        leftCharacterBtn_, rightCharacterBtn_, unlockCharacterBtn_, unlockSkinBtn_, useSkinBtn_;
    engine::Ref<engine::Image> characterImage_, characterLightImage_, costImage_, bookBgImg_, flowerImg_, smallHeadIcon_;
    engine::Ref<engine::GameObject> starParentRect_, cardGridRect_, starLevelUpBtnObj_, needUnlockObj_, characterScrollView_,
        usingSkinTextObj_, roleunlock_, starunlock_, headItem_, newStarObj_, characterScrollRect_, rightObj_, topObj_;
    std::vector<engine::Ref<engine::GameObject>> starObjArray_, newStarObjArray_;
    std::vector<engine::Ref<engine::Image>> lockCardItemImageArray_;
    std::vector<engine::Ref<engine::GameObject>> unlockCardItemImageArray_;
    std::vector<std::unique_ptr<PropertyView>> propertyViewArray_;
    std::vector<engine::Ref<engine::GameObject>> cloneList_;
    std::vector<CharacterItem> characterItemList_;
    int curSkin_ = 0;
    std::array<std::multiset<std::string>, static_cast<std::size_t>(Request::Count)> pending_;
};

// Opens the hero window from the scene's popup cache.
void ShowNewCharacterNotification(player::RolePtr myRoledata, bool isEditor, int showPanel, std::function<void()> onClose);

}  // namespace ui
