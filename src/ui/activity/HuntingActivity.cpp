/*
 * Runs the activity hub: tabs and second buttons built from the sort table, pages of which at most
 * one shows, a money bar, a rule button and the advert for a make-up sign-in. Awake binds the
 * widgets and makes the buttons before the badges, which look their buttons up. Clicks and Show
 * both lead to SetViewShowByIndex, which stores curpageindex_ and curSecondBtnIndex_, and then to
 * SetMoneyObjShowOrHide, which reads them. Server replies enter through the callbacks and are
 * passed to the page objects. In tab 1 the account's activities come before the table's views, so
 * positions there are shifted by ActivityCount().
 */
#include "ui/activity/HuntingActivity.h"

#include "platform/log/UnfilledHook.h"
#include "ui/widgets/PanelValues.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "config/meta/ChannelRules.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/HuntingActivitySortConfig.h"
#include "config/tables/TaskConfig.h"
#include "core/audio/AudioClipManager.h"
#include "core/timers/VessaTimerManager.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "player/rules/TaskRules.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "startup/sdk/QVSDKManager.h"
#include "ui/activity/FireBook.h"
#include "ui/activity/FollowRewardView.h"
#include "ui/activity/InviteView.h"
#include "ui/activity/NightPatrolBounty.h"
#include "ui/activity/SignPages.h"
#include "ui/bind/HuntingActivityNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/shop/ExchangeSubPanel.h"
#include "ui/shop/TransferViews.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/TemplateCopy.h"
#include "ui/widgets/UIRedImageHelper.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;

std::string SortTerm(const std::string& value) {
    return GetTranslationSafely(config::HuntingActivitySortConfig::GetI2LocalizeTerm(value));
}

// A task id without a config row gives an empty name instead of an error.
std::string ActivityName(int taskId) {
    const auto row = config::TaskConfig::Current().TryGet(taskId);
    return row ? GetTranslationSafely(config::TaskConfig::GetI2LocalizeTerm(row->ActivityName_I2Localize)) : std::string();
}

// Position of v in a row's ViewIndex, or -1.
int PositionIn(const config::HuntingActivitySortConfigRow& row, int v) {
    // A row without a view list is treated like a view that is not found. SetViewShowByIndex hands
    // the -1 on to ListEntry and keeps the old title if that yields nothing.
    if (!row.ViewIndex) return -1;
    const auto it = std::find(row.ViewIndex->begin(), row.ViewIndex->end(), v);
    return it == row.ViewIndex->end() ? -1 : static_cast<int>(it - row.ViewIndex->begin());
}

// Event ids for LogEventToServer, one for each kind of reward logged by the reply handlers below.
constexpr int kDailySignEvent = 30011;
constexpr int kTwentyEightDaysSignEvent = 30019;
constexpr int kFireBookEvent = 30020;

}  // namespace

// The settings are made once, on the first call, and the environment is read only then; a later
// change of the variable has no effect. The reference is not const, so a caller can still replace
// the address.
OutsideEventSettings& OutsideEventSettings::Current() {
    static OutsideEventSettings settings = [] {
        OutsideEventSettings s;
        if (const char* url = std::getenv("GAME_OUTSIDE_EVENT_URL")) s.address = url;
        return s;
    }();
    return settings;
}

TabRewardView::TabRewardView(engine::GameObject& page) {
    bind::HuntingActivityNotification_View16 w;
    w.Bind(page, "TabRewardView");
    w.ovBtn->onClick.Connect([this] { OnBtnClick(); });
}

void TabRewardView::OnBtnClick() {
    const std::string& address = OutsideEventSettings::Current().address;
    // The address is tested before the hook, so a hub without an address does nothing and does not
    // report the hook as unfilled.
    if (address.empty() || !engine::RequiredHook(HuntingActivityNotification::openUrl, "HuntingActivityNotification.openUrl", "the client's desktop hooks (app::UseDesktopForPanels)")) return;
    HuntingActivityNotification::openUrl(address);
}

HuntingActivityNotification* HuntingActivityNotification::Instance = nullptr;

HuntingActivityNotification::HuntingActivityNotification() = default;
HuntingActivityNotification::~HuntingActivityNotification() = default;

// ---- creation --------------------------------------------------------------------------------

void HuntingActivityNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "HuntingActivityNotification";
    bind::HuntingActivityNotification w;
    w.Bind(*this);
    tabContainer_ = w.hTabs;
    pageContainer_ = w.hPages;
    otherObj_ = w.hOther;
    closeBtn_ = w.hClose;
    tabTemplate_ = w.tTpl;
    moneyBar_ = w.hMoney;
    ruleBtn_ = w.hRule;
    titleText_ = w.hTitle;
    // Before the pages are built: a page that fails to build leaves the replies heard.
    ListenReply(&HuntingActivityNotification::OnTwentyEightDaysSignRefreshViewCallBack);
    ListenReply(&HuntingActivityNotification::OnTwentyEightDaysSignCallBack);
    ListenReply(&HuntingActivityNotification::OnDailySignCallBack);
    ListenReply(&HuntingActivityNotification::OnFireBookRefreshViewCallBack);
    ListenReply(&HuntingActivityNotification::OnFireBookGetRewardCallBack);
    ListenReply(&HuntingActivityNotification::OnFireBookGetBoxCallBack);
    ListenReply(&HuntingActivityNotification::OnOpenTaskViewCallBack);
    ListenReply(&HuntingActivityNotification::OnReceiveDailyTaskCallBack);
    ListenReply(&HuntingActivityNotification::OnOpenActiveBoxCallBack);
    ListenReply(&HuntingActivityNotification::OnInviteRefreshViewCallBack);
    ListenReply(&HuntingActivityNotification::OnInviteGetBoxCallBack);
    ListenReply(&HuntingActivityNotification::OnInviteGetRewardCallBack);
    ListenReply(&HuntingActivityNotification::OnInviteBindCodeCallBack);
    ListenReply(&HuntingActivityNotification::OnTransferRewardViewCallBack);
    ListenReply(&HuntingActivityNotification::OnTransferOpenBoxCallBack);
    ListenReply(&HuntingActivityNotification::OnTransferRewardExchangeCallBack);
    // From here on only copies of the tab template are shown.
    tabTemplate_->SetActive(false);
    closeBtn_->onClick.Connect([] { UINotificationUtil::HideNotification(UINotificationUtil::HuntingActivityNotification); });
    // Slots are found by name, money1, money2 and so on, until one is missing. A slot without its
    // icon or number stops the build, because SetMoneyObjShowOrHide writes to both without
    // checking.
    for (int n = 1;; ++n) {
        engine::GameObject* slot = moneyBar_->Find("money" + std::to_string(n));
        if (slot == nullptr) break;
        engine::GameObject* icon = slot->Find("Image");
        engine::GameObject* num = slot->Find("Num");
        if (icon == nullptr || num == nullptr || !icon->GetComponent<engine::Image>() || !num->GetComponent<engine::Text>()) {
            throw std::runtime_error(me + ": money slot " + std::to_string(n) + " lacks its \"Image\" or \"Num\"");
        }
        moneySlots_.push_back({icon->GetComponent<engine::Image>(), num->GetComponent<engine::Text>()});
    }
    // The children are named from 1 but stored from 0, so view index v is the child "View" + (v +
    // 1): view 4, the fire book, is View5. A gap in the names ends the list, and the views after
    // it count as absent.
    for (int n = 1;; ++n) {
        engine::GameObject* page = pageContainer_->Find("View" + std::to_string(n));
        if (page == nullptr) break;
        pages_.emplace_back(page);
    }

    player::UserDataManager& account = UIUtils::Account();
    // Only tasks with a CheckType of 1 get a button in the activity tab. The list has to be
    // complete before CreateBtnItem, which adds its length to that tab's button count.
    for (int id : account.data().TaskIds) {
        if (config::TaskConfig::Current().Get(id)->CheckType == 1) activityID_.push_back(id);
    }
    CreateBtnItem();
    // Each page object is made only if its page exists. The pointers may therefore stay null, and
    // every later use tests them.
    if (engine::GameObject* page = Page(1)) dailySign_ = std::make_unique<DailySign>(*page, *this);
    if (engine::GameObject* page = Page(2)) twentyEightDaysSign_ = std::make_unique<TwentyEightDaysSign>(*page, *this);
    if (engine::GameObject* page = Page(4)) fireBook_ = std::make_unique<FireBook>(*page);
    if (engine::GameObject* page = Page(6)) {
        bind::HuntingActivityNotification_View7 bounty;
        bounty.Bind(*page, "NightPatrolBounty");
        // The bounty page gets pointers to the hub's own active value and box state and a callback
        // for the badge, so both sides work on the same numbers. They stay valid because the hub
        // owns the page object.
        nightPatrolBounty_ = std::make_unique<NightPatrolBounty>(
            NightPatrolBounty::Widgets{bounty.tbTop.Get(), bounty.tbActive.Get(), bounty.tbSlider.Get(), bounty.tbBoxes.Get(), bounty.tbRow.Get(),
                                      [](engine::GameObject& copy) {
                                          bind::HuntingActivityNotification_TaskItem r;
                                          r.Bind(copy, "NightPatrolBounty.TaskItem");
                                          return NightPatrolBounty::RowWidgets{r.tbRDiff.Get(), r.tbRName.Get(), r.tbRActive.Get(),
                                                                              r.tbRReward.Get(), r.tbRSchedule.Get(), r.tbRGet.Get(),
                                                                              r.tbRGo.Get(), &r.tbRDone->GetGameObject(), r.tbRMoney.Get()};
                                      }},
            BountyOwner{&activevalue_, &activeboxstate_, [this] { ShowTaskRedImg(); }, true});
    }
    if (engine::GameObject* page = Page(3)) inviteView_ = std::make_unique<InviteView>(*page, isTimeStart_);
    // One of the three transfer pages is enough to create the shared object; the others are passed
    // as null. The callback goes through WhileAlive so that it does not run on a destroyed hub.
    if (Page(7) || Page(8) || Page(9)) {
        transferViews_ = std::make_unique<shop::TransferRewardViews>(Page(7), Page(8), Page(9), me, WhileAlive([this] {
            StartTransferCountdown();
        }));
    }
    PlaceExchangePages();
    if (engine::GameObject* page = Page(15)) tabRewardView_ = std::make_unique<TabRewardView>(*page);
    if (engine::GameObject* page = Page(16)) followRewardView_ = std::make_unique<FollowRewardView>(*page);
    // Runs through all pages, though only the views in the badge table of SetRedImageShow have
    // something to bind. It needs the second buttons made by CreateBtnItem.
    for (std::size_t v = 0; v < pages_.size(); ++v) SetRedImageShow(static_cast<int>(v));
    // The transfer tab's mark of a pending sign-in or invite, bound once (not once per page).
    if (btnItemList_.size() > 3 && btnItemList_[3]->redHelper) {
        btnItemList_[3]->redHelper->Init("RedImageEventNightWatchProcess", [store = &account] {
            // The mark stays until both are finished: a completed sign-in with an open invite
            // still shows it.
            return !store->data().isFinishInviteTask || !store->data().isFinishDailySign;
        });
    }

    const auto open = config::BaseSettingConfig::Current().TryGet("AnniversaryIsOpen");
    // A missing setting counts as closed, the same as a value of 0. OnShow uses the flag to show
    // or hide the first tab.
    isAnniversaryOpen_ = open && open->Value1 != 0;
    notification_ = &social::PopupOf(*this);
    if (notification_->Data() == nullptr) notification_->SetData(this);
    // The daily sign-in page is drawn at once, without a reply; OnDailySignCallBack draws it again
    // after a claim.
    if (dailySign_) dailySign_->UpdateView();
    social::OnClick(*ruleBtn_, *this, &HuntingActivityNotification::OnRuleBtnClick);

    sdkManager_ = std::make_shared<sdk::QVSDKManager>();
    // An advert is requested as soon as the hub is made, ahead of ShowMakeUpAdvert asking for one
    // to be shown.
    LoadAD();
    AddListener("GameEventOnLoadADFail", [this](const core::EventArgs&) { OnAdvertLoadFailed(); });
    AddListener("GameEventOnWatchSucces", [this](const core::EventArgs&) { OnAdvertWatched(); });
    AddListener("GameEventOnPlayADFial", [this](const core::EventArgs&) { OnAdvertPlayFailed(); });
    // The channel's answer to a closed advert.
    AddListener("GameEventOnBuyFail", [this](const core::EventArgs&) { OnAdvertClosed(); });
    // The account store raises it after every progress report: the list follows the server.
    AddListener(NightPatrolBounty::kRefreshEvent, [this](const core::EventArgs&) {
        if (isAddEvent() && nightPatrolBounty_) nightPatrolBounty_->OnTaskRefreh();
    });
    // Set last, so that a build that throws on a missing widget does not publish a half-made hub.
    Instance = this;
}

// Finds the second button that opens a view, or null when the sort table does not list the view or
// the button has not been made.
SecondItem* HuntingActivityNotification::SecondOf(int viewIndex) const {
    const std::vector<int> spot = GetBtnAndSecondBtnIndex(viewIndex);
    if (spot.empty() || static_cast<std::size_t>(spot[0]) >= btnItemList_.size()) return nullptr;
    const BtnItem& item = *btnItemList_[static_cast<std::size_t>(spot[0])];
    // The activity tab lists its activities first.
    const int position = spot[0] == 1 ? spot[1] + ActivityCount() : spot[1];
    return static_cast<std::size_t>(position) < item.seconds.size() ? item.seconds[static_cast<std::size_t>(position)].get() : nullptr;
}

void HuntingActivityNotification::SetRedImageShow(int viewIndex) {
    // A pointer, so that the lambdas below copy it. They are stored in the badge helpers and
    // outlive this call; capturing a local reference by reference would leave them dangling.
    player::UserDataManager* account = &UIUtils::Account();
    struct Badge {
        int view;
        const char* event;
        bool follows;  // the tab button's badge follows the button's
        std::function<bool()> shown;
    };
    const Badge badges[] = {
        {1, "RedImageEventDailySign", false, [account] { return !account->data().isFinishDailySign; }},
        {3, "RedImageEventInvite", false, [account] { return !account->data().isFinishInviteTask; }},
        {5, "RedImageEventFirstRecharge", true, [account] { return !account->data().isGetFirtRecharge; }},
        {12, "RedImageEventAnniversarySign", true, [account] { return !account->data().isFinishAnniversarySign; }},
    };
    // Views outside the table match nothing and return without a change, which is why Awake can
    // call this for each page.
    for (const Badge& b : badges) {
        if (b.view != viewIndex) continue;
        // A view the sort table does not list has no button to mark.
        SecondItem* second = SecondOf(viewIndex);
        if (second == nullptr || !second->redHelper) continue;
        second->redHelper->Init(b.event, b.shown);
        const std::vector<int> spot = GetBtnAndSecondBtnIndex(viewIndex);
        BtnItem& tab = *btnItemList_[static_cast<std::size_t>(spot[0])];
        // For the views marked so, the tab's helper is tied to the button's, and the tab needs no
        // condition of its own.
        if (b.follows && tab.redHelper) second->redHelper->AddSameFuncHelper(*tab.redHelper);
    }
}

// Marks the bounty's second button and its tab from the same test of the account data, so the two
// cannot disagree. It is called when the hub is shown and by the bounty page through its owner
// callback.
void HuntingActivityNotification::ShowTaskRedImg() {
    const bool red = player::DailyTaskRedDot(UIUtils::Account().data());
    SecondItem* second = SecondOf(6);
    if (second == nullptr) return;
    second->isShowRed = red;
    second->redImage->SetActive(red);
    const std::vector<int> spot = GetBtnAndSecondBtnIndex(6);
    // SecondOf has already found a button for view 6, so the spot is not empty and its tab index
    // is in range.
    btnItemList_[static_cast<std::size_t>(spot[0])]->redImage->SetActive(red);
}

void HuntingActivityNotification::OnDestroy() {
    StopTransferCountdown();
    // Cleared only if it still points here; a newer hub that has taken over the pointer keeps it.
    if (Instance == this) Instance = nullptr;
    BaseUIPanel::OnDestroy();
}

// Null stands for a view without a page, and callers test for it instead of checking the range
// themselves.
engine::GameObject* HuntingActivityNotification::Page(int viewIndex) const {
    return viewIndex >= 0 && static_cast<std::size_t>(viewIndex) < pages_.size() ? pages_[static_cast<std::size_t>(viewIndex)].Get()
                                                                                  : nullptr;
}

// ---- tabs ------------------------------------------------------------------------------------

void HuntingActivityNotification::CreateBtnItem() {
    // Makes one tab per row of the sort table. Tabs already made are refilled, so a second run
    // adds no duplicate buttons or click handlers.
    const auto& rows = config::HuntingActivitySortConfig::Current().rowList();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k < btnItemList_.size()) {
            btnItemList_[k]->go->SetActive(true);
            UpdateBtnItemInfo(*btnItemList_[k], static_cast<int>(k));
            continue;
        }
        auto item = std::make_unique<BtnItem>();
        engine::GameObject& go = CopyOfTemplate(*tabTemplate_, true);
        item->go = &go;
        auto& c = CellWidgets<bind::HuntingActivityNotification_TabItem>(go);
        item->secondTemplate = c.tSecondTpl;
        item->nameText = c.tName;
        item->redImage = &c.tRed->GetGameObject();
        item->firstBtn = c.tFirst;
        item->firstImage = item->firstBtn->GetGameObject().GetComponent<engine::Image>();
        item->redHelper = item->firstBtn->GetGameObject().GetComponent<UIRedImageHelper>();
        item->secondTemplate->SetActive(false);
        // The position is copied into the handler. Capturing the loop variable by reference would
        // leave the handler with a dangling reference after the loop.
        const int tab = static_cast<int>(k);
        OnClick(*item->firstBtn, [this, tab] { OnFirstBtnClick(tab); });
        btnItemList_.push_back(std::move(item));
        UpdateBtnItemInfo(*btnItemList_.back(), tab);
    }
    // Tabs beyond the table's rows are hidden and kept.
    for (std::size_t k = rows.size(); k < btnItemList_.size(); ++k) btnItemList_[k]->go->SetActive(false);
}

void HuntingActivityNotification::UpdateBtnItemInfo(BtnItem& item, int k) {
    item.Index = k;
    item.row = config::HuntingActivitySortConfig::Current().rowList().at(static_cast<std::size_t>(k));
    item.nameText->text = SortTerm(item.row->Title_I2Localize);
    int count = item.row->ViewIndex ? static_cast<int>(item.row->ViewIndex->size()) : 0;
    // With two activities and four table views, tab 1 gets six second buttons: positions 0 and 1
    // are the activities, positions 2 to 5 the views.
    if (k == 1) count += ActivityCount();
    for (int p = 0; p < count; ++p) {
        if (static_cast<std::size_t>(p) >= item.seconds.size()) {
            auto second = std::make_unique<SecondItem>();
            engine::GameObject& go = CopyOfTemplate(*item.secondTemplate, false);
            second->go = &go;
            auto& c = CellWidgets<bind::HuntingActivityNotification_SecondItem>(go);
            second->selectImage = c.sSel;
            second->nameText = c.sName;
            second->button = c.sBtn;
            second->redImage = &c.sRed->GetGameObject();
            second->redHelper = second->button->GetGameObject().GetComponent<UIRedImageHelper>();
            // The handler holds the tab and position, not the view. UpdateSecondItemInfo can
            // therefore give the button another view later, and the click reads whatever viewIndex
            // is current.
            OnClick(*second->button, [this, k, p] { OnSecondBtnClick(k, p); });
            item.seconds.push_back(std::move(second));
        }
        UpdateSecondItemInfo(item, *item.seconds[static_cast<std::size_t>(p)], p);
    }
    for (std::size_t p = static_cast<std::size_t>(count); p < item.seconds.size(); ++p) item.seconds[p]->go->SetActive(false);
    SetSecondImageShow(item, curSecondBtnIndex_);
}

// Decides what a second button opens. In tab 1 the first positions are activities: they all share
// view 0 and are told apart by currentId.
void HuntingActivityNotification::UpdateSecondItemInfo(BtnItem& item, SecondItem& second, int p) {
    second.Index = p;
    second.Type = item.Index;
    const auto& row = *item.row;
    if (item.Index == 1 && p < ActivityCount()) {
        second.viewIndex = 0;
        second.currentId = activityID_[static_cast<std::size_t>(p)];
        second.nameText->text = GetTranslationSafely(config::TaskConfig::GetI2LocalizeTerm(
            config::TaskConfig::Current().Get(second.currentId)->ActivityName_I2Localize));
        return;
    }
    // Removes the shift before reading the table: with two activities, position 2 is the table's
    // entry 0. The same entry number is used for the view and its name, so the two lists must be
    // in the same order.
    const int q = item.Index == 1 ? p - ActivityCount() : p;
    second.viewIndex = row.ViewIndex->at(static_cast<std::size_t>(q));
    second.nameText->text = SortTerm(ListEntry(row.Name_I2Localize, q));
}

void HuntingActivityNotification::OnFirstBtnClick(int tab) {
    // The tab is switched first because that shows its second buttons; then the first one is
    // opened, which also moves the highlight to position 0.
    SetFirstBtnHighLight(tab);
    OnSecondBtnClick(tab, 0);
}

void HuntingActivityNotification::OnSecondBtnClick(int tab, int position) {
    // A tab or position without a button is ignored, so the page on screen stays as it is.
    if (tab < 0 || static_cast<std::size_t>(tab) >= btnItemList_.size()) return;
    BtnItem& item = *btnItemList_[static_cast<std::size_t>(tab)];
    if (position < 0 || static_cast<std::size_t>(position) >= item.seconds.size()) return;
    SetSecondImageShow(item, position);
    // Must run before the money bar call, which takes the page and second position from the
    // members stored here.
    SetViewShowByIndex(tab, item.seconds[static_cast<std::size_t>(position)]->viewIndex, position);
    SetMoneyObjShowOrHide(tab);
}

void HuntingActivityNotification::SetSecondImageShow(BtnItem& item, int position) {
    // Every button of the tab is redrawn, so the earlier selection is cleared in the same pass. A
    // position that matches no button leaves none selected.
    for (std::size_t p = 0; p < item.seconds.size(); ++p) {
        social::SetSprite(*item.seconds[p]->selectImage, static_cast<int>(p) == position ? kSelectSprite : kNoneSprite);
    }
}

// Shows the second buttons of the selected tab and hides those of the others. Some of them depend
// on account state, which is read again at each call, so a change appears the next time the tab is
// highlighted.
void HuntingActivityNotification::SetSecondVisibility(BtnItem& item, bool selected) {
    player::UserDataManager& account = UIUtils::Account();
    int count = item.row->ViewIndex ? static_cast<int>(item.row->ViewIndex->size()) : 0;
    if (item.Index == 1) count += ActivityCount();
    const auto& transfer = account.data().transferData;
    // Without transfer data the value is 0, and the three transfer pages stay hidden.
    const int transferPlayer = transfer ? transfer->transferPlayer : 0;
    const config::ChannelPageButtons channel = config::ChannelPageButtonsOf(account.data().appid_Id);
    for (int p = 0; p < count && static_cast<std::size_t>(p) < item.seconds.size(); ++p) {
        SecondItem& second = *item.seconds[static_cast<std::size_t>(p)];
        if (!selected) {
            second.go->SetActive(false);
            continue;
        }
        // Starts from the button's present state. The community and follow pages keep that state
        // when the channel rules do not touch them; the other branches overwrite it.
        bool shown = second.go->ActiveSelf();
        const int v = second.viewIndex;
        if (item.Index == 3 && (v == 7 || v == 8 || v == 9)) {
            // A value of 2 shows views 7, 8 and 9, a value of 1 shows only view 8, and another
            // value shows none of them.
            shown = transferPlayer == 2 || (transferPlayer == 1 && v == 8);
        } else if (item.Index == 1 && p >= ActivityCount()) {
            if (v == 14) {
                // The exchange plan's button is there only while its count-down is above zero.
                shown = account.activetimeDataManager().CuntDownTime > 0;
            } else if (v == config::kCommunityPage && channel.touched) {
                shown = !channel.hideCommunity;
            } else if (v == config::kFollowRewardPage && channel.touched) {
                shown = !channel.hideFollowReward;
            } else if (v != config::kCommunityPage && v != config::kFollowRewardPage) {
                shown = true;
            }
        } else {
            shown = true;
        }
        second.go->SetActive(shown);
    }
}

void HuntingActivityNotification::SetFirstBtnHighLight(int index) {
    for (auto& item : btnItemList_) {
        // The highlight is a matter of alpha alone; the tab's image object stays active whether it
        // is selected or not.
        if (item->firstImage) item->firstImage->color.a = item->Index == index ? 1.0f : 0.0f;
        SetSecondVisibility(*item, item->Index == index);
        SetSecondImageShow(*item, curSecondBtnIndex_);
    }
}

// Returns {tab, button} as the sort table counts them, without the shift for activities, or an
// empty list for a view the table lacks. Callers must test for empty before reading either entry.
std::vector<int> HuntingActivityNotification::GetBtnAndSecondBtnIndex(int viewIndex) const {
    const std::optional<config::ActivityPageSpot> spot = config::FindActivityPage(viewIndex);
    if (!spot) return {};
    return {spot->tab, spot->button};
}

// Opens a view by its number instead of by a click, working out the tab and button that belong to
// it. A view missing from the sort table is opened under tab 1.
void HuntingActivityNotification::OnClickBtn(int index) {
    curpageindex_ = index;
    int tab = 1;
    if (const std::optional<config::ActivityPageSpot> spot = config::FindActivityPage(index)) {
        tab = spot->tab;
        curSecondBtnIndex_ = spot->button;
    }
    // Turns the table's button into the position on screen: button 2 of tab 1 becomes 5 when there
    // are three activities. View 0 is left alone because it is the activities' own view, and their
    // positions come first.
    if (index > 0 && tab == 1 && ActivityCount() > 0) curSecondBtnIndex_ += ActivityCount();
    SetFirstBtnHighLight(tab);
    SetViewShowByIndex(tab, index, curSecondBtnIndex_);
    SetMoneyObjShowOrHide(tab);
}

void HuntingActivityNotification::OnClickActivityBtn() {
    // Takes the page and position from the members, so the caller has to set both beforehand, as
    // Show does.
    SetFirstBtnHighLight(1);
    SetViewShowByIndex(1, curpageindex_, curSecondBtnIndex_);
    SetMoneyObjShowOrHide(1);
}

void HuntingActivityNotification::SetViewShowByIndex(int titleIndex, int viewIndex, int index) {
    // Stored before anything is drawn, because the money bar, the rule button and later highlights
    // all read these two.
    curpageindex_ = viewIndex;
    curSecondBtnIndex_ = index;
    const auto& rows = config::HuntingActivitySortConfig::Current().rowList();
    if (titleIndex == 1) {
        if (index < ActivityCount()) {
            const std::string name = ActivityName(activityID_[static_cast<std::size_t>(index)]);
            // The title changes only if the task still has a config row; otherwise the earlier
            // title stays.
            if (config::TaskConfig::Current().TryGet(activityID_[static_cast<std::size_t>(index)])) titleText_->text = name;
        } else if (rows.size() > 1) {
            titleText_->text = SortTerm(ListEntry(rows[1]->Name_I2Localize, index - ActivityCount()));
        }
    } else if (titleIndex >= 0 && static_cast<std::size_t>(titleIndex) < rows.size()) {
        const auto& row = *rows[static_cast<std::size_t>(titleIndex)];
        const std::string entry = ListEntry(row.Name_I2Localize, PositionIn(row, viewIndex));
        // A view without a name in the row keeps the earlier title instead of blanking it.
        if (!entry.empty()) titleText_->text = SortTerm(entry);
    }
    // Switching on the wanted page and switching off all others in one pass keeps two pages from
    // showing together. A view number without a page hides them all.
    for (std::size_t v = 0; v < pages_.size(); ++v) {
        if (pages_[v]) pages_[v]->SetActive(static_cast<int>(v) == viewIndex);
    }
    // The bounty list is drawn from the tasks the account already holds, so it does not wait for
    // the reply to the request sent by Show.
    if (viewIndex == 6 && nightPatrolBounty_) nightPatrolBounty_->UpdateTaskItem(UIUtils::Account().data().dailyTaskDataArray);
    // All activities share this page, so it has to be told which task to show each time. With the
    // position past the activities nothing is passed on.
    if (viewIndex == 0 && titleIndex == 1 && activityInfo_ && index >= 0 && index < ActivityCount()) {
        activityInfo_->IsShow(activityID_[static_cast<std::size_t>(index)]);
    }
    static const std::pair<int, const char*> kEmbedded[] = {
        {10, "AnniversaryCelebrationSubPanel"}, {11, "AnniversaryLotteryNotification"},
        {12, "AnniversarySignNotification"},     {13, "AnniversaryMemoirsNotification"},
        {14, "ActiveExchangeSubPanel"},          {5, "NewFirstRechargeLoginPushNotification"}};
    for (const auto& [view, name] : kEmbedded) {
        // An embedded panel opens only under its own tab: views 10 to 13 under tab 0, views 14 and
        // 5 under tab 1. The same view number under another tab opens none.
        const bool inTab = (titleIndex == 0 && view >= 10 && view <= 13) || (titleIndex == 1 && (view == 14 || view == 5));
        if (view != viewIndex || !inTab) continue;
        // A panel that has not registered itself is skipped; its page shows without it.
        if (BaseUIPanel* panel = UIPanelManager::GetPanel(name)) {
            panel->Show();
        } else if (view == 5 && engine::ComponentRegistry::Global().Find(std::string_view(name)) != nullptr) {
            // The first-recharge offer has a template of its own, made on its first opening.
            UINotificationUtil::ShowNewFirstRechargeLoginPushNotification();
        }
    }
}

// ---- money bar and rules ---------------------------------------------------------------------

void HuntingActivityNotification::SetMoneyObjShowOrHide(int index) {
    // Chooses the currencies of the bar and the visibility of the rule button from the tab and the
    // stored page, so SetViewShowByIndex has to come first.
    const int page = curpageindex_;
    bool ruleShown = false;
    std::optional<std::vector<int>> types;  // none: the bar hidden; empty: shown, slots unchanged
    if (index == 0) {
        const auto lottery = config::BaseSettingConfig::Current().Get("AnniversaryLotteryNum");
        ruleShown = page == 11;
        if (page == 11) {
            // The middle currency comes from the lottery setting, with 0 used when its list is
            // missing. Among the pages of this tab, 12 and 13 match neither branch, and the bar is
            // hidden for them.
            types = std::vector<int>{4, lottery->Value3 ? lottery->Value3->at(0) : 0, 1201};
        } else if (page != 12 && page != 13) {
            types = std::vector<int>{4, 1, 0};
        }
    } else if (index == 1) {
        ruleShown = page == 0 || page == 10 || page == 14;
        if (page == 14) {
            types = std::vector<int>{0, 4, 2096};
        } else if (page == 0 && curSecondBtnIndex_ < ActivityCount()) {
            const auto row = config::TaskConfig::Current().Get(activityID_[static_cast<std::size_t>(curSecondBtnIndex_)]);
            // An activity without currencies of its own leaves types unset, which hides the bar.
            if (row->MoneyType && !row->MoneyType->empty()) types = ListOf(row->MoneyType);
        } else if (page == 0) {
            types = std::vector<int>{};
        }
    } else {
        // The remaining tabs have no money bar, and only the invite page, view 3 of tab 3, has
        // rules to show.
        ruleShown = index == 3 && page == 3;
    }
    ruleBtn_->GetGameObject().SetActive(ruleShown);
    moneyBar_->SetActive(types.has_value());
    if (!types) return;
    // Checked before a slot is written, so a list that is too long fails without leaving the bar
    // half redrawn.
    if (types->size() > moneySlots_.size()) throw std::runtime_error("HuntingActivityNotification: more money types than slots");
    for (std::size_t i = 0; i < types->size(); ++i) {
        UIUtils::SetMoneySpriteNew(*moneySlots_[i].icon, (*types)[i], 0);
        moneySlots_[i].num->text = std::to_string(UIUtils::Account().GetMoneyNum((*types)[i]));
    }
}

void HuntingActivityNotification::OnRuleBtnClick() {
    const int page = curpageindex_;
    // Activities carry their rule id in the task table; the other pages have fixed ids. A page not
    // named here leaves commonRuleID_ as it was, so a new page with a rule button needs its own
    // branch.
    if (page == 0 && curSecondBtnIndex_ < ActivityCount()) {
        commonRuleID_ = config::TaskConfig::Current().Get(activityID_[static_cast<std::size_t>(curSecondBtnIndex_)])->CommonRuleId;
    } else if (page == 3) {
        commonRuleID_ = "InviteNotification";
    } else if (page == 10) {
        commonRuleID_ = "ActiveSideRule";
    } else if (page == 11) {
        commonRuleID_ = "AnniversaryPoolRule";
    } else if (page == 14) {
        commonRuleID_ = "ExchangePlanRule";
    }
    Popups::ShowCommonRuleNotification(commonRuleID_);
}

// ---- opening, showing, hiding ----------------------------------------------------------------

void HuntingActivityNotification::Show(int page, int secondPage) {
    // Asks the server for the sign-in, invite and task state at each opening; the pages redraw
    // when the replies reach the callbacks. The hub shows at once, with what it already has.
    BaseUIPanel::Show();
    player::UserDataManager& account = UIUtils::Account();
    net::C2S_TwentyEightDaysSignRefreshView refresh;
    refresh.uid = account.userId();
    account.net().SendMessage(refresh, false);
    net::C2S_InviteRefreshView invite;
    invite.uid = account.userId();
    account.net().SendMessage(invite, false);
    net::C2S_OpenTaskView tasks;
    tasks.uid = account.userId();
    tasks.taskType = 1;
    account.net().SendMessage(tasks, false);
    const auto& transfer = account.data().transferData;
    // The transfer view is requested only for accounts that take part, those with a transferPlayer
    // of 1 or more.
    if (transfer && transfer->transferPlayer >= 1) {
        net::C2S_TransferRewardView m;
        m.uid = account.userId();
        account.net().SendMessage(m, false);
    }
    notification_->Show();
    // A negative page reopens the one shown last.
    if (page >= 0) {
        curpageindex_ = page;
        // Page 0 with a position of 1 or more goes straight to that activity. Position 0 takes the
        // ordinary path through OnClickBtn, which works out the tab itself.
        if (page == 0 && secondPage >= 1) {
            curSecondBtnIndex_ = secondPage;
            OnClickActivityBtn();
            return;
        }
    }
    OnClickBtn(curpageindex_);
}

void HuntingActivityNotification::OnShow() {
    BaseUIPanel::OnShow();
    // The first tab follows the anniversary setting as read in Awake; a later change of the
    // setting is not seen by this hub.
    if (!btnItemList_.empty()) btnItemList_[0]->go->SetActive(isAnniversaryOpen_);
    ShowTaskRedImg();
    if (inviteView_) inviteView_->UpdatePageItemInfo(inviteView_->pageIndex());
}

void HuntingActivityNotification::OnHide() {
    // The count-down runs on the shared timer manager, so it would go on after hiding if it were
    // not removed here.
    StopTransferCountdown();
    BaseUIPanel::OnHide();
}

// ---- replies ---------------------------------------------------------------------------------

void HuntingActivityNotification::OnDailySignCallBack(const net::S2C_DailySign& protocol) {
    // A refused claim changes nothing and shows no message, unlike the 28-day sign-in below.
    if (protocol.rtCode != net::ApiMessage::kSuccess) return;
    if (dailySign_) {
        dailySign_->UpdateView();
        dailySign_->UpdateItem();
    }
    // The reward window and the log need the item data. A success without it still redraws the
    // page.
    if (protocol.itemData) {
        const auto& box = *protocol.itemData;
        UIUtils::NewOpenBox(box.boxID, box.typeArray, box.configArray, box.numArray, true, true);
        session::LogManager& log = session::LogManager::Instance();
        log.LogByMaterialType(ListOf(box.typeArray), ListOf(box.numArray), {1, 1, -1, -1});
        log.LogEventToServer(kDailySignEvent, nullptr,
                             {"0", std::to_string(box.boxID), JoinedEntries(box.typeArray), JoinedEntries(box.configArray), JoinedEntries(box.numArray)});
    }
}

void HuntingActivityNotification::OnTwentyEightDaysSignRefreshViewCallBack(const net::S2C_TwentyEightDaysSignRefreshView& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess || !twentyEightDaysSign_) return;
    twentyEightDaysSign_->UpdateView(ListOf(protocol.refreshState), protocol.day, protocol.signDay, protocol.isSigned);
}

void HuntingActivityNotification::OnTwentyEightDaysSignCallBack(const net::S2C_TwentyEightDaysSign& protocol) {
    // The player is told of a failed sign-in and the page is left as it was.
    if (protocol.rtCode != net::ApiMessage::kSuccess) {
        Popups::ShowToast(GetTranslationSafely("SignFail"));
        return;
    }
    // The reward is shown even when the hub has no 28-day page to redraw. The reply names no box,
    // so 0 is passed for its id.
    UIUtils::NewOpenBox(0, protocol.typeArray, protocol.configArray, protocol.numArray, true, true);
    if (twentyEightDaysSign_) {
        twentyEightDaysSign_->UpdateView(ListOf(protocol.refreshState), protocol.day, protocol.signDay, protocol.isSigned);
    }
    session::LogManager& log = session::LogManager::Instance();
    log.LogByMaterialType(ListOf(protocol.typeArray), ListOf(protocol.numArray), {17, 16, -1, -1});
    // The second value is signType_, where the daily sign-in log has the box id, and the day
    // signed is added at the end. Readers of the log depend on this order.
    log.LogEventToServer(kTwentyEightDaysSignEvent, nullptr,
                         {"0", std::to_string(signType_), JoinedEntries(protocol.typeArray), JoinedEntries(protocol.configArray),
                          JoinedEntries(protocol.numArray), std::to_string(protocol.signDay)});
}

void HuntingActivityNotification::OnFireBookRefreshViewCallBack(const net::S2C_FireBookRefreshView& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess) return;
    if (fireBook_) {
        fireBook_->UpdateView(ListOf(protocol.taskLevelArray), ListOf(protocol.taskStateArray), ListOf(protocol.boxStateArray),
                              ListOf(protocol.taskProcessArray), protocol.curExp);
    }
    // Stores a copy of the whole reply for the rest of the client, whether or not this hub has a
    // fire book page.
    UIUtils::Account().mutableData().fireBookInfo = std::make_shared<net::S2C_FireBookRefreshView>(protocol);
}

// The account store keeps fireBookInfo and credits the rewards of the claims (its own listeners).
void HuntingActivityNotification::OnFireBookGetRewardCallBack(const net::S2C_FireBookGetReward& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess) return;
    if (fireBook_) {
        // The reply carries the full state of the book, so the page is redrawn from it before the
        // reward window opens.
        fireBook_->UpdateView(ListOf(protocol.taskLevelArray), ListOf(protocol.taskStateArray), ListOf(protocol.boxStateArray),
                              ListOf(protocol.taskProcessArray), protocol.curExp);
    }
    if (!protocol.itemData) return;
    const auto& box = *protocol.itemData;
    UIUtils::NewOpenBox(box.boxID, box.typeArray, box.configArray, box.numArray, true, true);
    session::LogManager::Instance().LogEventToServer(
        kFireBookEvent, nullptr, {"0", std::to_string(box.boxID), JoinedEntries(box.typeArray), JoinedEntries(box.configArray), JoinedEntries(box.numArray)});
}

void HuntingActivityNotification::OnFireBookGetBoxCallBack(const net::S2C_FireBookGetBox& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess) return;
    // Opening a box changes only the box states; the rows and the points bar keep their values.
    if (fireBook_) fireBook_->UpdateBoxInfo(ListOf(protocol.boxStateArray));
    UIUtils::NewOpenBox(0, protocol.typeArray, protocol.configArray, protocol.numArray, true, true);
}

void HuntingActivityNotification::OnOpenTaskViewCallBack(const net::S2C_OpenTaskView& protocol) {
    // The bounty, invite and transfer replies are passed on without looking at rtCode, so judging
    // a failed reply is left to the page object.
    if (nightPatrolBounty_) nightPatrolBounty_->OnOpenViewCallBack(protocol);
}

void HuntingActivityNotification::OnReceiveDailyTaskCallBack(const net::S2C_ReceiveDailyTask& protocol) {
    if (nightPatrolBounty_) nightPatrolBounty_->OnReceiveDailyTaskCallBack(protocol);
}

void HuntingActivityNotification::OnOpenActiveBoxCallBack(const net::S2C_OpenActiveBox& protocol) {
    if (nightPatrolBounty_) nightPatrolBounty_->OnOpenBoxCallBack(protocol);
}

void HuntingActivityNotification::OnInviteRefreshViewCallBack(const net::S2C_InviteRefreshView& protocol) {
    if (inviteView_) inviteView_->OnInviteRefreshViewCallBack(protocol);
}

void HuntingActivityNotification::OnInviteGetBoxCallBack(const net::S2C_InviteGetBox& protocol) {
    if (inviteView_) inviteView_->OnInviteGetBoxCallBack(protocol);
}

void HuntingActivityNotification::OnInviteGetRewardCallBack(const net::S2C_InviteGetReward& protocol) {
    if (inviteView_) inviteView_->OnInviteGetRewardCallBack(protocol);
}

void HuntingActivityNotification::OnInviteBindCodeCallBack(const net::S2C_InviteBindCode& protocol) {
    if (inviteView_) inviteView_->OnInviteBindCodeCallBack(protocol);
}

void HuntingActivityNotification::OnTransferRewardViewCallBack(const net::S2C_TransferRewardView& protocol) {
    if (transferViews_) transferViews_->OnTransferRewardViewCallBack(protocol);
}

void HuntingActivityNotification::OnTransferOpenBoxCallBack(const net::S2C_TransferRewardOpenBox& protocol) {
    if (transferViews_) transferViews_->OnTransferOpenBoxCallBack(protocol);
}

void HuntingActivityNotification::OnTransferRewardExchangeCallBack(const net::S2C_TransferRewardExchange& protocol) {
    if (transferViews_) transferViews_->OnTransferRewardExchangeCallBack(protocol);
}

// One count-down at a time: a new view reply replaces the running one; hiding stops it.
void HuntingActivityNotification::StartTransferCountdown() {
    // The running timer is removed first; two of them would take two seconds off for each one that
    // passes.
    StopTransferCountdown();
    transferCountdown_ = core::VessaTimerManager::Instance().SetTimer(WhileAlive([this] {
        // The time stops at 0 and does not go negative. The timer itself keeps running until it is
        // removed, and WhileAlive guards against a hub destroyed in between.
        if (transferViews_ && transferViews_->state().remainTime > 0) --transferViews_->state().remainTime;
    }), 1.0f, -1, 1.0f);
}

void HuntingActivityNotification::StopTransferCountdown() {
    // An id of 0 means that no timer runs, so the method may be called repeatedly, as it is when
    // the hub is hidden and then destroyed.
    if (transferCountdown_ > 0) core::VessaTimerManager::Instance().RemoveTimer(transferCountdown_);
    transferCountdown_ = 0;
}

void HuntingActivityNotification::Update() {
    // A hidden hub skips the per-frame work.
    if (!GetGameObject().ActiveInHierarchy()) return;
    // Once the check reports true the flag is cleared, and the invite time is no longer checked in
    // the frames that follow.
    if (isTimeStart_ && inviteView_ && UIUtils::CheckSecondTime(inviteView_->time())) isTimeStart_ = false;
    if (transferViews_) transferViews_->ShowRemainTime();
}

// The activity shop (view 0) and the exchange plan (view 14) are panels of their own templates,
// made inside their pages.
void HuntingActivityNotification::PlaceExchangePages() {
    const std::pair<int, const char*> pages[] = {{0, "Assets.Resources.Prefab.UI.Activity.ActivityInfoNotification.prefab"},
                                                 {14, "Assets.Resources.Prefab.UI.Activity.ActiveExchangeSubPanel.prefab"}};
    for (const auto& [view, path] : pages) {
        engine::GameObject* page = Page(view);
        if (page == nullptr) continue;
        const auto loaded = UINotificationUtil::DefaultTemplateSource(path);
        // A missing template stops the build with its path in the message. A missing page, tested
        // above, only skips the panel.
        if (loaded.root == nullptr) throw std::runtime_error("HuntingActivityNotification: no template " + std::string(path));
        engine::GameObject& made = page->GetWorld().Instantiate(*loaded.root, page);
        // Only the activity shop is kept, since SetViewShowByIndex passes it a task id. The
        // exchange panel is found there by its registered name.
        if (view == 0) activityInfo_ = made.GetComponent<ActivityInfoNotification>();
    }
}

// ---- the make-up sign-in's advert ------------------------------------------------------------

void HuntingActivityNotification::LoadAD() {
    if (sdkManager_) sdkManager_->LoadAD();
}

void HuntingActivityNotification::ShowMakeUpAdvert() {
    core::AudioClipManager::PauseBGM();
    // Set before the advert is requested, so that an answer arriving during the call is already
    // taken as belonging to this hub. Both retry counts start anew for each advert.
    advertShowing_ = true;
    playRetries_ = 0;
    loadRetries_ = 0;
    if (sdkManager_) sdkManager_->OpenMoment();
}

void HuntingActivityNotification::OnAdvertLoadFailed() {
    // Up to kMaxAdvertRetries failures each lead to another load; the next one gives up. The music
    // is resumed only if an advert was being waited for, as a failed early load has paused
    // nothing.
    if (loadRetries_ >= kMaxAdvertRetries) {
        // Given up: an advert waiting for the load ends here.
        if (advertShowing_) EndAdvert();
        return;
    }
    ++loadRetries_;
    LoadAD();
}

void HuntingActivityNotification::OnAdvertWatched() {
    // Reset for any watched advert, even one shown elsewhere, so later loads get their full number
    // of retries.
    loadRetries_ = 0;
    if (!advertShowing_) return;  // not an advert this hub showed
    // Ends the advert before claiming: the flag is then down, and a repeated event returns above
    // without a second request.
    EndAdvert();
    // The server grants the make-up only when the channel told it of the advert.
    if (twentyEightDaysSign_) twentyEightDaysSign_->SendGetRewardMessage();
}

void HuntingActivityNotification::OnAdvertPlayFailed() {
    if (!advertShowing_) return;
    // Play failures have their own count, separate from load failures. When the retries are used
    // up the advert ends without a claim, and the music comes back.
    if (playRetries_ >= kMaxAdvertRetries) {
        EndAdvert();
        return;
    }
    ++playRetries_;
    if (sdkManager_) sdkManager_->OpenMoment();
}

void HuntingActivityNotification::OnAdvertClosed() {
    // The event is ignored unless this hub has an advert open. Closing ends the advert without
    // asking for the make-up reward.
    if (advertShowing_) EndAdvert();
}

void HuntingActivityNotification::EndAdvert() {
    // Every way out of an advert comes through here, which pairs the PauseBGM of ShowMakeUpAdvert
    // with one resume. A new exit has to call it too, or the music stays paused.
    advertShowing_ = false;
    core::AudioClipManager::ResumeBGM();
}

void ShowHuntingActivityNotification(int page, int secondPage) {
    // The two numbers are those of Show: a negative page keeps the last one, and secondPage
    // matters only together with page 0.
    UINotificationUtil::Open<HuntingActivityNotification>(UINotificationUtil::HuntingActivityNotification, page, secondPage);
}

}  // namespace ui
