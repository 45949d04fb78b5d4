/*
 * Builds the tabbed popup from its template and keeps its pages fed from the account store and the
 * server's replies. Awake binds the widgets, collects tabs and pages by numbered name, then hands
 * the page objects to the transfer views and the bounty page, which do the work of their own
 * pages. Show sends the view requests and selects a page through the same OnClickBtn that a tap
 * uses. Replies arrive in the callbacks, which mostly pass them on to those two helpers. The
 * bounty page shares the popup's activeness fields, while the tab's red dot is worked out from the
 * account's data.
 */
#include "ui/daily/HuntingInfo.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "config/tables/TaskConfig.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "net/ApiMessage.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/activity/NightPatrolBounty.h"
#include "ui/bind/HuntingInfoNotification.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/shop/TransferViews.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"

namespace ui {
namespace {


// "True" or "False" in any case, as the flags were stored.
bool ParseFlag(const std::string& key, const std::string& text) {
    // Case is ignored, so "TRUE" and "true" both give true; other text throws and names the key.
    // The cast to unsigned char is needed because std::tolower is undefined for negative values.
    std::string lower;
    for (char ch : text) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    if (lower == "true") return true;
    if (lower == "false") return false;
    throw std::invalid_argument("HuntingInfoNotification: the stored flag " + key + " is \"" + text + "\", not True or False");
}

// The gift packs in id order, and the gift-pack tabs' seen flags in step with the stored ones.
void SyncGiftPacks() {
    player::UserDataManager& account = UIUtils::Account();
    player::UserData& data = account.mutableData();
    // Sorts a copy and then stores it back. A null pack counts as id 0, and the stable sort keeps
    // packs of equal id in their former order.
    auto sorted = data.giftPackArray;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return (a ? a->gifpackID : 0) < (b ? b->gifpackID : 0);
    });
    data.giftPackArray = sorted;
    engine::Preferences& prefs = core::PlayerPrefsManager::Store();
    // A stored flag wins over the account's; with nothing stored, the account's flag is written as
    // the first value. The key joins the index and the user id, so tab 0 of user "77" uses
    // "GiftPack077" and accounts on one device keep separate flags.
    for (std::size_t i = 0; i < data.OpenGiftPackView.size(); ++i) {
        const std::string key = "GiftPack" + std::to_string(i) + account.userId();
        const std::string stored = prefs.GetString(key, "");
        if (stored.empty()) {
            prefs.SetString(key, data.OpenGiftPackView[i] ? "True" : "False");
            prefs.Save();
        } else {
            data.OpenGiftPackView[i] = ParseFlag(key, stored);
        }
    }
}

engine::Color Html(const char* text) {
    engine::Color c;
    engine::Color::TryParseHtml(text, c);
    return c;
}

}  // namespace

void HuntingInfoNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "HuntingInfoNotification";
    bind::HuntingInfoNotification w;
    w.Bind(*this);
    closeBtn_ = w.iClose;
    tabContainer_ = w.iTabs;
    pageContainer_ = w.iViews;
    // Before the pages are built: a page that fails to build leaves the transfer replies heard.
    ListenReply(&HuntingInfoNotification::OnTransferOpenBoxCallBack);
    ListenReply(&HuntingInfoNotification::OnTransferRewardExchangeCallBack);
    ListenReply(&HuntingInfoNotification::OnReceiveDailyTaskCallBack);
    ListenReply(&HuntingInfoNotification::OnOpenActiveBoxCallBack);
    notification_ = &social::PopupOf(*this);
    // Names count from 1 and indexes from 0: "Btn3" becomes tab 2, the bounty tab. The search ends
    // at the first missing number, so a gap in the names leaves out the tabs after it.
    for (int i = 0;; ++i) {
        engine::GameObject* tab = tabContainer_->Find("Btn" + std::to_string(i + 1));
        if (tab == nullptr) break;
        auto* btn = tab->GetComponent<engine::Button>();
        auto* image = tab->GetComponent<engine::Image>();
        engine::GameObject* label = tab->Find("Text");
        auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
        // Tested before anything is stored, so the three tab lists keep the same length;
        // OnClickBtn indexes the images and texts by the count of buttons.
        if (btn == nullptr || image == nullptr || text == nullptr) {
            throw std::runtime_error(me + ": tab \"" + tab->Name() + "\" needs a button, an image and a \"Text\"");
        }
        tabs_.emplace_back(btn);
        tabImages_.emplace_back(image);
        tabTexts_.emplace_back(text);
        OnClick(*btn, [this, i] { OnClickBtn(i); });
    }
    // Pages are counted apart from tabs, so the two counts may differ. Code that needs a certain
    // page tests pages_.size() first.
    for (int i = 1;; ++i) {
        engine::GameObject* page = pageContainer_->Find("View" + std::to_string(i));
        if (page == nullptr) break;
        pages_.emplace_back(page);
    }
    OnClick(*closeBtn_, [] { UINotificationUtil::HideNotification(UINotificationUtil::HuntingInfoNotification); });
    SyncGiftPacks();
    // The transfer pages behave as the hub's, with this popup as their owner.
    const auto page = [this](std::size_t i) { return i < pages_.size() ? pages_[i].Get() : nullptr; };
    // The lambda gives null for a page the template lacks, so a short template does not index past
    // pages_. The last argument lets the views start this popup's countdown, which needs the
    // panel's own routines.
    transferViews_ = std::make_unique<shop::TransferRewardViews>(page(kFirstTransferTab), page(kSkinTab), page(kSkinTab + 1), me,
                                                                 WhileAlive([this] { StartCountdown(); }));
    if (pages_.size() > kBountyTab) {
        // The older popup logs no materials for an opened box.
        bind::HuntingInfoNotification_View3 bounty;
        // Bound with its own widget set because the page lies inside this popup's template. Rows
        // are bound later, one by one, as the bounty page hands each copy to the lambda.
        bounty.Bind(*pages_[kBountyTab], "NightPatrolBounty");
        nightPatrolBounty_ = std::make_unique<NightPatrolBounty>(
            NightPatrolBounty::Widgets{bounty.ibTop.Get(), bounty.ibActive.Get(), bounty.ibSlider.Get(), bounty.ibBoxes.Get(), bounty.ibRow.Get(),
                                      [](engine::GameObject& copy) {
                                          bind::HuntingInfoNotification_TaskItem r;
                                          r.Bind(copy, "NightPatrolBounty.TaskItem");
                                          return NightPatrolBounty::RowWidgets{r.ibRDiff.Get(), r.ibRName.Get(), r.ibRActive.Get(),
                                                                              r.ibRReward.Get(), r.ibRSchedule.Get(), r.ibRGet.Get(),
                                                                              r.ibRGo.Get(), &r.ibRDone->GetGameObject(), r.ibRMoney.Get()};
                                      }},
            BountyOwner{&activevalue_, &activeboxstate_, [this] { ShowTaskRedImg(); }, false});
    }
    // Registered even when the template has no bounty page, hence the test inside the handler.
    AddListener(NightPatrolBounty::kRefreshEvent, [this](const core::EventArgs&) {
        if (nightPatrolBounty_) nightPatrolBounty_->OnTaskRefreh();
    });
}

// The constructor and destructor are defined here because the header only forward-declares the
// types held by unique_ptr, and destroying those needs the complete types included above.
HuntingInfoNotification::HuntingInfoNotification() = default;
HuntingInfoNotification::~HuntingInfoNotification() = default;

// Listens for the task view reply before OpenView sends the request. The transfer view is
// requested only for an account marked as a transfer player, so for others no transfer reply is
// awaited here.
void HuntingInfoNotification::Show(int page) {
    player::UserDataManager& account = UIUtils::Account();
    // The views' answers until the popup hides, one registration each however often it is asked to show.
    ListenForReply(&HuntingInfoNotification::OnOpenTaskViewCallBack);
    OpenView();
    const auto& transfer = account.data().transferData;
    if (transfer && transfer->transferPlayer > 0) {
        net::C2S_TransferRewardView m;
        m.uid = account.userId();
        account.net().SendMessage(m, false);
        ListenForReply(&HuntingInfoNotification::OnTransferRewardViewCallBack);
    }
    notification_->Show();
    // A negative page leaves the index as the last tap or Show set it; before either it is 0.
    if (page >= 0) curpageindex_ = page;
    OnClickBtn(curpageindex_);
    // Fills the task rows at once from the tasks the account already holds, without waiting for
    // the reply to OpenView.
    if (curpageindex_ == kBountyTab && nightPatrolBounty_) nightPatrolBounty_->UpdateTaskItem(account.data().dailyTaskDataArray);
}

void HuntingInfoNotification::OpenView() {
    net::C2S_OpenTaskView m;
    m.uid = UIUtils::Account().userId();
    m.taskType = 1;
    UIUtils::Account().net().SendMessage(m, false);
}

// Tab visibility and the red dot are worked out again at each show, since the account data behind
// them can change while the popup is hidden.
void HuntingInfoNotification::OnShow() {
    BaseUIPanel::OnShow();
    SetTabVisibility();
    ShowTaskRedImg();
}

void HuntingInfoNotification::OnHide() { StopCountdown(); }

// Kind 2 shows all transfer tabs, kind 1 just the skin tab, and other values, or no transfer data,
// none. With six tabs and kind 1, tab 4 is shown while 3 and 5 are hidden. Tabs 0 to 2 are left
// alone.
void HuntingInfoNotification::SetTabVisibility() {
    const auto& transfer = UIUtils::Account().data().transferData;
    const int kind = transfer ? transfer->transferPlayer : 0;
    for (std::size_t i = kFirstTransferTab; i < tabs_.size(); ++i) {
        const bool shown = kind == 2 || (kind == 1 && i == kSkinTab);
        tabs_[i]->GetGameObject().SetActive(shown);
    }
}

// Remembers the index for the next Show with a negative page, then sets each page and tab by
// comparing it with the index. An index without a page hides all pages.
void HuntingInfoNotification::OnClickBtn(int index) {
    curpageindex_ = index;
    for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->SetActive(static_cast<int>(i) == index);
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        const bool selected = static_cast<int>(i) == index;
        social::SetSprite(*tabImages_[i], selected ? "HuntingInfoNotification/navWoodenBarMid_select"
                                                   : "HuntingInfoNotification/navWoodenBarMid");
        tabTexts_[i]->color = Html(selected ? "#FFFFFF" : "#FFA983");
    }
}

// The dot lights for a finished task whose reward is not taken, or for a box in state 1 whose
// threshold is reached. With activeValue 50, states {0, 1, 1} and thresholds {30, 50, 80}, box 1
// lights it and box 2 does not.
void HuntingInfoNotification::ShowTaskRedImg() {
    if (tabs_.size() <= kBountyTab) return;
    const auto& data = UIUtils::Account().data();
    bool red = false;
    for (const auto& task : data.dailyTaskDataArray) {
        if (task && task->isFinish && !task->isReceive) red = true;
    }
    const auto row = config::TaskConfig::Current().Get(1);
    if (row->ActiveValue) {
        // Bounded by the shorter list, because the states and the thresholds come from different
        // sources and may differ in length.
        for (std::size_t i = 0; i < data.activeBoxState.size() && i < row->ActiveValue->size(); ++i) {
            if (data.activeBoxState[i] == 1 && data.activeValue >= (*row->ActiveValue)[i]) red = true;
        }
    }
    if (engine::GameObject* dot = tabs_[kBountyTab]->GetGameObject().Find("redimg")) dot->SetActive(red);
}

// A failed reply changes nothing. With a bounty page the whole reply is its to handle; without
// one, the values go into the popup's fields and also into the account, which is where
// ShowTaskRedImg reads them.
void HuntingInfoNotification::OnOpenTaskViewCallBack(const net::S2C_OpenTaskView& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess) return;
    if (nightPatrolBounty_) {
        nightPatrolBounty_->OnOpenViewCallBack(protocol);
        return;
    }
    activevalue_ = protocol.activeValue;
    activeboxstate_ = ListOf(protocol.activeBoxState);
    player::UserData& data = UIUtils::Account().mutableData();
    data.activeValue = activevalue_;
    data.activeBoxState = activeboxstate_;
}

// Without a bounty page the reply is dropped, as it is for an opened box below.
void HuntingInfoNotification::OnReceiveDailyTaskCallBack(const net::S2C_ReceiveDailyTask& protocol) {
    if (nightPatrolBounty_) nightPatrolBounty_->OnReceiveDailyTaskCallBack(protocol);
}

void HuntingInfoNotification::OnOpenActiveBoxCallBack(const net::S2C_OpenActiveBox& protocol) {
    if (nightPatrolBounty_) nightPatrolBounty_->OnOpenBoxCallBack(protocol);
}

void HuntingInfoNotification::OnTransferRewardViewCallBack(const net::S2C_TransferRewardView& protocol) {
    transferViews_->OnTransferRewardViewCallBack(protocol);
}

void HuntingInfoNotification::OnTransferOpenBoxCallBack(const net::S2C_TransferRewardOpenBox& protocol) {
    transferViews_->OnTransferOpenBoxCallBack(protocol);
}

void HuntingInfoNotification::OnTransferRewardExchangeCallBack(const net::S2C_TransferRewardExchange& protocol) {
    transferViews_->OnTransferRewardExchangeCallBack(protocol);
}

void HuntingInfoNotification::UpdateCardPageInfo(int orangeCardNum, int purpleCardNum, const std::vector<int>& orangeCounts,
                                                 const std::vector<int>& purpleCounts, int type) {
    transferViews_->UpdateCardPageInfo(orangeCardNum, purpleCardNum, orangeCounts, purpleCounts, type);
}

// Redraws the time left on each frame while visible; the number itself changes in Countdown. The
// null test covers the time before Awake has built the views.
void HuntingInfoNotification::Update() {
    if (transferViews_ && GetGameObject().ActiveInHierarchy()) transferViews_->ShowRemainTime();
}

// The getters below read the transfer views' live state and hold no copy. They dereference
// transferViews_, so they may be called only after Awake has built it.
const shop::TransferState& HuntingInfoNotification::transfer() const { return transferViews_->state(); }
int HuntingInfoNotification::day() const { return transfer().day; }
int64_t HuntingInfoNotification::remainTime() const { return transfer().remainTime; }
const std::vector<int32_t>& HuntingInfoNotification::isGetBoxArray() const { return transfer().isGetBoxArray; }
const std::map<int, std::vector<int32_t>>& HuntingInfoNotification::transferRewardDic() const { return transfer().transferRewardDic; }
int HuntingInfoNotification::skinNum() const { return transfer().skinNum; }
const std::vector<std::string>& HuntingInfoNotification::skinIdArray() const { return transfer().skinIdArray; }
int HuntingInfoNotification::orangeCardExchangeNum() const { return transfer().orangeCardExchangeNum; }
int HuntingInfoNotification::purpleCardExchangeNum() const { return transfer().purpleCardExchangeNum; }
const std::vector<std::string>& HuntingInfoNotification::orangeCardList() const { return transfer().orangeCardList; }
const std::vector<std::string>& HuntingInfoNotification::purpleCardList() const { return transfer().purpleCardList; }

// A new start replaces the running countdown: two replies while shown still count one a second.
void HuntingInfoNotification::StartCountdown() {
    StopCountdown();
    countdown_ = StartRoutine(Countdown());
    counting_ = true;
}

void HuntingInfoNotification::StopCountdown() {
    // counting_ tells whether countdown_ names a started routine, so a second stop, or a hide
    // before any start, does not pass on a stale or default handle.
    if (counting_) StopRoutine(countdown_);
    counting_ = false;
}

engine::Routine HuntingInfoNotification::Countdown() {
    // Waits before it subtracts, so a time of 3 reads 2, 1 and 0 after one, two and three seconds.
    // At 0 the loop keeps running without going negative, and it picks up a larger value if one is
    // stored later. It has no end of its own: StopCountdown must end it.
    for (;;) {
        co_await engine::WaitSeconds{1.0f};
        if (transferViews_->state().remainTime > 0) --transferViews_->state().remainTime;
    }
}

void ShowHuntingInfoNotification(int page) {
    UINotificationUtil::Open<HuntingInfoNotification>(UINotificationUtil::HuntingInfoNotification, page);
}

}  // namespace ui
