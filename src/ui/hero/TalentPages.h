#pragma once
// The hero window's talent tab: the hero's talent pages, one at a time as a tree of 16 nodes, a
// strip of page buttons with their worn marks, and the selected node's detail. Points are planned
// on the shown page's records (the working copy shares them with the window's record) and
// committed with one learning request; a plan not committed is undone from the levels recorded
// when the page was first shown. The tab also resets a page and buys talent levels. Prices and
// results are the game server's; in developer mode the tab edits the given record and sends
// nothing.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/RoleRecords.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class RectTransform;
class Tween;
}  // namespace engine

namespace ui {

class NewCharacterNotification;
class TalentSubPanel;

// One talent node of a page.
class TalentItemView {
public:
    TalentItemView(engine::GameObject& gameObject, TalentSubPanel& panel, int index, bool hasNum);
    TalentItemView(const TalentItemView&) = delete;
    TalentItemView& operator=(const TalentItemView&) = delete;

    void UpdateView();
    void UpdateSelect(bool isSelect, int alphavalue, const std::string& talentlevel);
    void ShowOrHideEffect();
    void OnBtnClick();

    [[nodiscard]] engine::GameObject& gameObject() const { return *gameObject_; }
    [[nodiscard]] int index() const { return index_; }

private:
    engine::Ref<engine::GameObject> gameObject_, effect_;
    engine::Ref<engine::CanvasGroup> group_;
    engine::Ref<engine::Text> talentNum_;
    TalentSubPanel* panel_;
    int index_;
    player::TalentPagePtr pageData_;
    std::shared_ptr<const config::TalentPageConfig::Row> pageRow_;
    player::TalentRow talentRow_;
};

// One page object: its nodes "TalentBtn1".. in order.
class TalentPageView {
public:
    TalentPageView(engine::GameObject& gameObject, TalentSubPanel& panel);
    void Show();
    void Hide();
    [[nodiscard]] engine::GameObject& gameObject() const { return *gameObject_; }
    [[nodiscard]] std::vector<std::unique_ptr<TalentItemView>>& talentItemViewArray() { return talentItemViewArray_; }

private:
    engine::Ref<engine::GameObject> gameObject_;
    std::vector<std::unique_ptr<TalentItemView>> talentItemViewArray_;
};

class TalentSubPanel : public BaseUIPanel {
public:
    static constexpr int kNodes = 16;
    enum class ColorEnum { yellow = 0, white = 1 };

    // The plan's bookkeeping, shared by every instance of the tab.
    struct Simulation {
        // Recorded level by talent id: the level the talent had when its page was first shown.
        static inline std::map<int, int> TalentLeveldic;
        // Node indexes by talent id of the talents found at their maximum (their buttons lock).
        static inline std::map<int, std::vector<int>> MaxIndexdic;
        static int GetAddTalentNum(const player::MyRoleData& data, int pageindex, int talentindex);
        static int GetReduceTalentNum(const player::MyRoleData& data, int pageindex, int talentindex);
        static void AddMaxdic(int ID, int index);
    };

    // Page refreshes (the working copy unless a record is passed).
    void UpdateView(const player::MyRoleData& roleData);
    void UpdateIsWear(const player::MyRoleData& roleData);
    void UpdateDetailPanel(const player::MyRoleData& roleData);
    void ChangedTalentBgSprite(const player::MyRoleData& roleData);
    void UpdateTalentLevel();
    void OnTalentItemBtnClick(int index);
    void OnTalentPageBtnClick(int index);
    void OnWearBtnClick(int index);
    void SetOnClickTanlentLight(engine::GameObject& tf);
    // A node's design position (top-left corner on the 1280 x 720 design screen, y down) as the
    // anchored position of its rect.
    [[nodiscard]] engine::Vector2 PositionToAnchored(const engine::RectTransform& canvasRect, const engine::RectTransform& rect,
                                                     engine::Vector2 axurePos) const;
    void SetStartAnim();
    void SetResetBtn(bool IsActive);
    void OnCloseBtnClick();

    // Planning and learning.
    void UpdateAddAndReduceBtn();
    void SetBtnInteractable(bool IsInter);
    void UpdateBtnShow();
    void OnClickAddBtn();
    void OnClickMaxBtn();
    void OnClickReduceBtn();
    void RefreshTotal();
    void GetTotalTalent() { RefreshTotal(); }
    void OnUpGradeBtnClick();
    void RefreshTalentpoint();
    void RefreshInterface();
    void TaskMyRoData();
    void OnClickRestBtn();
    void OnLearnBtnClick();
    void OnClickRechargeBtn() {}

    // Talent levels.
    void GetTalentPageLevel(const player::MyRoleData& roleData);
    void GetTalentPageType(const player::MyRoleData& roleData);
    void ChangeUpTalentPage(bool IsShow);
    void OnClickTalentpageBtn();
    void OnGuideClickTalentpageBtn();
    [[nodiscard]] bool GetIsSendMessage() const;
    void LevelUpTalentPange(const player::MyRoleData& roleData);
    // The NewTalentLevelConfig key of the level after `talentLevel` for a hero and page type.
    static int TalentLevelKey(int roleIndex, int pageType, int talentLevel);

    void OnWearTalentPageCallBack(const net::S2C_WearTalenPage& reply);
    void OnLearnNewTalentCallBack(const net::S2C_LearnNewTalent& reply);
    void OnResetNewTalentCallBack(const net::S2C_ResetNewTalent& reply);
    void OnLevelUpNewTalentCallBack(const net::S2C_LevelUpNewTalent& reply);

    // The window's record and mode, read on every use.
    [[nodiscard]] player::RolePtr myRoleData() const;
    [[nodiscard]] bool isEditor() const;
    [[nodiscard]] const std::shared_ptr<player::MyRoleData>& temproledata() const { return temproledata_; }
    [[nodiscard]] int curPageIndex() const { return curPageIndex_; }
    // The guide's walkthrough points at these.
    [[nodiscard]] engine::GameObject* uptalentpageBtn() const;
    [[nodiscard]] engine::GameObject* addBtn() const;
    [[nodiscard]] engine::GameObject* upgradeBtn() const;
    [[nodiscard]] int curTalentIndex() const { return curTalentIndex_; }
    [[nodiscard]] int CanLevelUpTotalTalentNum() const { return CanLevelUpTotalTalentNum_; }
    [[nodiscard]] int Totaltalent() const { return Totaltalent_; }
    [[nodiscard]] ColorEnum TalentNumColor() const { return TalentNumColor_; }
    [[nodiscard]] const std::vector<int>& simulationAddTalent() const { return simulationAddTalent_; }
    [[nodiscard]] const std::vector<int>& simulationAddTalentID() const { return simulationAddTalentID_; }
    [[nodiscard]] const std::vector<int>& MoneyNumList() const { return MoneyNumList_; }
    [[nodiscard]] const std::vector<int>& MoneyTypeList() const { return MoneyTypeList_; }
    [[nodiscard]] static const std::map<int, std::array<engine::Vector2, kNodes>>& getTalentBtnPos();

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    friend class TalentItemView;
    // The shown page of the working copy (null without one).
    [[nodiscard]] player::TalentPagePtr ShownPage() const;
    [[nodiscard]] player::TalentRow NodeRow(int node) const;
    [[nodiscard]] int NodeLevel(const player::MyRoleData& roleData, int node) const;
    [[nodiscard]] std::vector<std::unique_ptr<TalentItemView>>* ShownNodes();
    // Records the shown page's levels and full talents from a record (after a commit).
    void RecordCommittedLevels(const player::MyRoleData& roleData);
    [[nodiscard]] std::string Colored(int lv) const;
    [[nodiscard]] player::RolePtr AccountRole(const std::string& role) const;
    void Slide(engine::RectTransform* rect, bool xAxis, float to, float duration);

    engine::Ref<engine::Text> nokText_, introduceText_, talentpagename_, talentName_, leveltext_, talentleveltext_;
    engine::Ref<engine::Button> upgradeBtn_, resetBtn_, rechargeBtn_, reduceBtn_, addBtn_, maxBtn_, uptalentpageBtn_, questionbtn_;
    engine::Ref<engine::Image> flowerImg_, flowerlineImg_, talentIcon_, MoneyTypeImage_;
    engine::Ref<engine::GameObject> allmoney_, fullscale_, onclicktalentlight_, content_, unshowTxt_, downObj_, rightObj_,
        UpgradeDetermine_, iconHolder_;
    engine::Ref<engine::CanvasGroup> talentScrollObj_;
    engine::Ref<NewCharacterNotification> window_;
    float width_ = 1, hight_ = 1, canvasxscale_ = 1, canvasyscasle_ = 1, canvasloscalex_ = 1, canvasloscaley_ = 1;

    std::shared_ptr<player::MyRoleData> temproledata_;
    int curPageIndex_ = 0;
    int curTalentIndex_ = 0;
    int CanLevelUpTotalTalentNum_ = 0;
    int recordTalentLevel_ = 0;
    int recordTalentPageLevel_ = 0;
    std::vector<int> MoneyNumList_, MoneyTypeList_;
    std::vector<engine::Ref<engine::GameObject>> AllMoneyTypelist_;
    std::vector<int> TalentIDList_, GetTalentID_;
    std::vector<std::unique_ptr<TalentPageView>> pageViewArray_;
    std::vector<engine::Ref<engine::Button>> pageBtnArray_, wearBtnArray_;
    std::vector<int> simulationAddTalent_, simulationAddTalentID_;
    int Totaltalent_ = 0;
    ColorEnum TalentNumColor_ = ColorEnum::white;
    std::array<std::array<engine::Vector2, 3>, 2> Talentbookpos_{};
    std::vector<std::shared_ptr<engine::Tween>> startTweens_;
};

}  // namespace ui
