#pragma once
// The activity hub: first-level tabs (one per row of the sort table) with their second-level
// buttons, each showing one page; the money bar and rule button of the current page; the
// sign-in pages, the fire book and the rewarded advert of the make-up sign-in.
//
// What the hub sends is decided by the game server: a make-up sign-in is granted only against
// the server's own record of a watched advert, and for the day the server picks. Advert load
// and play failures are retried a bounded number of times, and the music paused for an advert
// plays again however the advert ends.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/shop/ActivityExchange.h"

namespace player {
struct UserData;
}
namespace config {
struct HuntingActivitySortConfigRow;
}
namespace engine {
class Popup;
}
namespace sdk {
class QVSDKManager;
}

namespace ui {
namespace shop {
class TransferRewardViews;
}

class HuntingActivityNotification;
class DailySign;
class InviteView;
class FireBook;
class FollowRewardView;
class NightPatrolBounty;
class TwentyEightDaysSign;
class UIRedImageHelper;

// One second-level button.
struct SecondItem {
    engine::Ref<engine::GameObject> go;
    int Index = 0;
    int Type = 0;
    int viewIndex = 0;
    int currentId = 0;
    engine::Ref<engine::Image> selectImage;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> redImage;
    bool isShowRed = false;
    engine::Ref<UIRedImageHelper> redHelper;
};

// One first-level tab button and its second-level buttons.
struct BtnItem {
    engine::Ref<engine::GameObject> go;
    int Index = 0;
    std::shared_ptr<const config::HuntingActivitySortConfigRow> row;
    engine::Ref<engine::GameObject> secondTemplate;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::GameObject> redImage;
    engine::Ref<engine::Button> firstBtn;
    engine::Ref<engine::Image> firstImage;
    engine::Ref<UIRedImageHelper> redHelper;
    std::vector<std::unique_ptr<SecondItem>> seconds;
};

// The outside event's sign-up page: GAME_OUTSIDE_EVENT_URL when set, else none (the page's
// button then opens nothing).
struct OutsideEventSettings {
    std::string address;
    static OutsideEventSettings& Current();
};

// Page 15: one button that opens the outside event's sign-up page in the system browser.
class TabRewardView {
public:
    explicit TabRewardView(engine::GameObject& page);
    void OnBtnClick();
};

class HuntingActivityNotification : public BaseUIPanel {
public:
    static constexpr int kPages = 17;
    // How often a failed advert load or play is tried again before the hub gives up.
    static constexpr int kMaxAdvertRetries = 3;
    static constexpr const char* kSelectSprite = "AnniversaryCelebration/normalLeftBigTagBarBot_select";
    static constexpr const char* kNoneSprite = "AnniversaryCelebration/normalLeftBigTagBarBot_none";

    // The system browser of the outside event and follow pages; the client's desktop hooks
    // install it. Required: called empty it reports itself unfilled.
    static inline std::function<void(const std::string& url)> openUrl;

    // The hub last created (never cleared, as the popup cache keeps it).
    static HuntingActivityNotification* Instance;

    using BaseUIPanel::Show;
    void Show(int page, int secondPage);
    void OnClickBtn(int index);
    void OnClickActivityBtn();
    void SetFirstBtnHighLight(int index);
    void SetViewShowByIndex(int titleIndex, int viewIndex, int index);
    void SetMoneyObjShowOrHide(int index);
    // [tab, position] of the first sort row listing the view; empty when none does.
    [[nodiscard]] std::vector<int> GetBtnAndSecondBtnIndex(int viewIndex) const;

    // Recomputes the daily-task badge (a finished unclaimed task, or a reached box not opened).
    void ShowTaskRedImg();
    // The second-level button of a view (none when no sort row lists it).
    [[nodiscard]] SecondItem* SecondOf(int viewIndex) const;

    // The make-up sign-in's advert: pauses the music and shows the rewarded video.
    void ShowMakeUpAdvert();

    void OnDailySignCallBack(const net::S2C_DailySign& protocol);
    void OnTwentyEightDaysSignRefreshViewCallBack(const net::S2C_TwentyEightDaysSignRefreshView& protocol);
    void OnTwentyEightDaysSignCallBack(const net::S2C_TwentyEightDaysSign& protocol);
    void OnFireBookRefreshViewCallBack(const net::S2C_FireBookRefreshView& protocol);
    void OnFireBookGetRewardCallBack(const net::S2C_FireBookGetReward& protocol);
    void OnFireBookGetBoxCallBack(const net::S2C_FireBookGetBox& protocol);
    void OnOpenTaskViewCallBack(const net::S2C_OpenTaskView& protocol);
    void OnReceiveDailyTaskCallBack(const net::S2C_ReceiveDailyTask& protocol);
    void OnOpenActiveBoxCallBack(const net::S2C_OpenActiveBox& protocol);
    void OnInviteRefreshViewCallBack(const net::S2C_InviteRefreshView& protocol);
    void OnInviteGetBoxCallBack(const net::S2C_InviteGetBox& protocol);
    void OnInviteGetRewardCallBack(const net::S2C_InviteGetReward& protocol);
    void OnInviteBindCodeCallBack(const net::S2C_InviteBindCode& protocol);
    void OnTransferRewardViewCallBack(const net::S2C_TransferRewardView& protocol);
    void OnTransferOpenBoxCallBack(const net::S2C_TransferRewardOpenBox& protocol);
    void OnTransferRewardExchangeCallBack(const net::S2C_TransferRewardExchange& protocol);

    [[nodiscard]] int curpageindex() const { return curpageindex_; }
    [[nodiscard]] int curSecondBtnIndex() const { return curSecondBtnIndex_; }
    [[nodiscard]] const std::vector<int>& activityID() const { return activityID_; }
    [[nodiscard]] const std::vector<std::unique_ptr<BtnItem>>& btnItemList() const { return btnItemList_; }
    [[nodiscard]] engine::GameObject* Page(int viewIndex) const;
    [[nodiscard]] DailySign* dailySign() const { return dailySign_.get(); }
    [[nodiscard]] TwentyEightDaysSign* twentyEightDaysSign() const { return twentyEightDaysSign_.get(); }
    [[nodiscard]] FireBook* fireBook() const { return fireBook_.get(); }
    [[nodiscard]] FollowRewardView* followRewardView() const { return followRewardView_.get(); }
    [[nodiscard]] NightPatrolBounty* nightPatrolBounty() const { return nightPatrolBounty_.get(); }
    [[nodiscard]] InviteView* inviteView() const { return inviteView_.get(); }
    [[nodiscard]] shop::TransferRewardViews* transferViews() const { return transferViews_.get(); }
    [[nodiscard]] ActivityInfoNotification* activityInfo() const { return activityInfo_.Get(); }
    [[nodiscard]] bool isTimeStart() const { return isTimeStart_; }
    [[nodiscard]] bool transferCountdownRunning() const { return transferCountdown_ != 0; }
    [[nodiscard]] int activevalue() const { return activevalue_; }
    [[nodiscard]] const std::vector<int32_t>& activeboxstate() const { return activeboxstate_; }
    [[nodiscard]] int signType() const { return signType_; }
    void setSignType(int type) { signType_ = type; }
    [[nodiscard]] bool isAnniversaryOpen() const { return isAnniversaryOpen_; }
    [[nodiscard]] const std::string& commonRuleID() const { return commonRuleID_; }

    HuntingActivityNotification();
    ~HuntingActivityNotification() override;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    void Update() override;

private:
    void CreateBtnItem();
    void PlaceExchangePages();
    void StartTransferCountdown();
    void StopTransferCountdown();
    void UpdateBtnItemInfo(BtnItem& item, int k);
    void UpdateSecondItemInfo(BtnItem& item, SecondItem& second, int p);
    void OnFirstBtnClick(int tab);
    void OnSecondBtnClick(int tab, int position);
    void SetSecondImageShow(BtnItem& item, int position);
    void SetSecondVisibility(BtnItem& item, bool selected);
    void OnRuleBtnClick();
    void SetRedImageShow(int viewIndex);
    void LoadAD();
    void OnAdvertLoadFailed();
    void OnAdvertWatched();
    void OnAdvertPlayFailed();
    void OnAdvertClosed();
    void EndAdvert();
    [[nodiscard]] int ActivityCount() const { return static_cast<int>(activityID_.size()); }

    int curpageindex_ = 0;
    int curSecondBtnIndex_ = 0;
    std::vector<int> activityID_;
    std::vector<std::unique_ptr<BtnItem>> btnItemList_;
    bool isAnniversaryOpen_ = false;
    std::string commonRuleID_;
    int signType_ = 0;

    engine::Ref<engine::GameObject> tabContainer_, pageContainer_, otherObj_, tabTemplate_, moneyBar_;
    engine::Ref<engine::Button> closeBtn_, ruleBtn_;
    engine::Ref<engine::Text> titleText_;
    struct MoneySlot {
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> num;
    };
    std::vector<MoneySlot> moneySlots_;
    std::vector<engine::Ref<engine::GameObject>> pages_;
    engine::Ref<engine::Popup> notification_;
    std::unique_ptr<DailySign> dailySign_;
    std::unique_ptr<TwentyEightDaysSign> twentyEightDaysSign_;
    std::unique_ptr<FireBook> fireBook_;
    std::unique_ptr<TabRewardView> tabRewardView_;
    std::unique_ptr<FollowRewardView> followRewardView_;
    std::unique_ptr<NightPatrolBounty> nightPatrolBounty_;
    std::unique_ptr<InviteView> inviteView_;
    std::unique_ptr<shop::TransferRewardViews> transferViews_;
    engine::Ref<ActivityInfoNotification> activityInfo_;
    bool isTimeStart_ = false;  // the invite page's refresh cool-down
    int transferCountdown_ = 0;
    int activevalue_ = 0;
    std::vector<int32_t> activeboxstate_ = std::vector<int32_t>(5, 0);

    std::shared_ptr<sdk::QVSDKManager> sdkManager_;
    int loadRetries_ = 0;
    int playRetries_ = 0;
    bool advertShowing_ = false;  // the music is paused for an advert not yet ended
};

// Opens the hub on a page (a negative page: the page shown last) and, for page 0, a position
// of the activity tab.
void ShowHuntingActivityNotification(int page, int secondPage);

}  // namespace ui
