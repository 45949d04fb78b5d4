/*
 * Runs the lobby store: a window with one tab per visible shop, its goods cells and a popup for a
 * single item. Choosing a tab fixes shopRow_ and asks the server for that shop's list; the reply
 * fills shopListData_, which the cells, the countdown, the refresh price and the buying steps
 * read. With no list held, those steps draw or send nothing. A purchase goes from cell to popup,
 * back to the window for confirmation and then to the account store; its reply replaces one record
 * and redraws. Replies are matched by shop ID, so an answer for a tab already left does not
 * overwrite the current one.
 */
#include "ui/store/StorePanel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "net/ApiMessage.h"
#include "config/shops/LobbyShopRules.h"
#include "config/tables/CardConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/SkinConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"
#include "ui/store/StoreText.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/UIRedImageHelper.h"
#include "ui/widgets/UtilsView.h"
#include "ui/bind/NewStoreNotification.h"
#include "ui/bind/NewStoreItemInfoNotification.h"

namespace ui {

namespace {

using core::Utils::GetTranslationSafely;
using store::BaseEntry;
using store::kTipsDownAndTargetUp;
using store::kTipsRightAndTargetLeft;

// The shop whose first slot can be free; its tab and its cell 0 carry the red mark driven by the
// account's IsFreeGoods flag.
constexpr const char* kMagicShop = "MagicShop";
// Goods type codes that Draw looks up by config ID in a table of their own; other types are
// themselves the key into MaterialConfig.
constexpr int kCard = 7;
constexpr int kSkin = 9;

// A price of 0 becomes the translated word for free; 30 stays "30".
std::string PriceText(int costNum) {
    const std::string text = std::to_string(costNum);
    return text == "0" ? GetTranslationSafely("免费") : text;
}

// Puts ";" between entries and none at the ends: {"5", "7"} gives "5;7", and an empty list gives
// an empty string.
std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ";" : "") + parts[i];
    return out;
}

// Turns an optional reply array into log strings. An absent list gives no entries, while an absent
// string inside a list gives an empty entry, so positions still line up with the parallel arrays.
template <class T>
std::vector<std::string> Texts(const std::optional<std::vector<T>>& list) {
    std::vector<std::string> out;
    if (!list) return out;
    for (const auto& v : *list) {
        if constexpr (std::is_same_v<T, int32_t>) out.push_back(std::to_string(v));
        else out.push_back(v.value_or(""));
    }
    return out;
}

}  // namespace

// ---- the store window ----

std::vector<std::shared_ptr<const config::OutsideShopConfig::Row>> NewStoreNotification::VisibleShops() {
    // The filter runs again on each call against the current unlock set, so the result can differ
    // from the tabs made in Awake. Callers use positions in this list as tab indexes and must
    // check them.
    const auto& unlocked = UIUtils::Account().data().unlockItemSet;
    const auto tabs = config::ShopTabs([&unlocked](int unlockItem) { return unlocked.contains(unlockItem); });
    return {tabs.begin(), tabs.end()};
}

void NewStoreNotification::SetData() {
    titleTxt_->text = GetTranslationSafely("巡夜商店");
    isShowFirstList = true;
    isShowSecondList = false;
    isShowDownTips = true;
    isShowTopTips = false;
    downTipsTxt_->text.clear();
}

void NewStoreNotification::Awake() {
    BaseFullViewNotification::Awake();
    ListenReply(&NewStoreNotification::OnShopListCallBack);
    ListenReply(&NewStoreNotification::OnRefreshShopCallBack);
    ListenReply(&NewStoreNotification::OnShopBuyCallBack);
    const std::string me = "NewStoreNotification";
    bind::NewStoreNotification w;
    w.Bind(*this);
    showItem_ = w.GoodsCellT.Get();
    refreshTimeText_ = w.stRefreshTime.Get();
    costImage_ = w.stCostImage.Get();
    costNumText_ = w.stCostNum.Get();
    refreshBtn_ = w.stRefreshBtn.Get();
    leftRefreshText_ = w.stLeftRefresh.Get();
    refreshicon_ = w.stRefreshIcon.Get();
    refreshtext_ = w.stRefreshMoney.Get();
    buyicon_ = w.stBuyIcon.Get();
    buytext_ = w.stBuyMoney.Get();
    refreshtxet_ = w.stRefreshLabel.Get();
    refreshBtnObj_ = &refreshBtn_->GetGameObject();
    // The bound cell is only a template: it stays hidden, and UpdateItems clones it for each slot.
    showItem_->SetActive(false);
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);

    // One snapshot of the shops serves both the tab data and the loop below, which pairs items[i]
    // with shops[i]. The two lists must keep the same order and length.
    const auto shops = VisibleShops();
    std::vector<FirstTabItemData> tabs;
    for (std::size_t i = 0; i < shops.size(); ++i) {
        FirstTabItemData tab;
        tab.Index = static_cast<int>(i);
        tab.Name = GetTranslationSafely(config::OutsideShopConfig::GetI2LocalizeTerm(shops[i]->Name_I2Localize));
        tabs.push_back(std::move(tab));
    }
    CreateFirtTabItem(static_cast<int>(tabs.size()), tabs);
    const auto& items = firstTabItemList();
    for (std::size_t i = 0; i < items.size(); ++i) {
        TabItem& tab = *items[i];
        const int index = static_cast<int>(i);
        OnClick(*tab.button, [this, index] { OnClickFirstTab(index); });
        const bool magic = shops[i]->ID == kMagicShop;
        auto& red = tab.redImg->GetGameObject();
        auto* helper = red.GetComponent<UIRedImageHelper>();
        // A red image that already has a helper keeps it, so one object does not end up with two
        // helpers switching it.
        if (helper == nullptr) helper = &red.AddComponent<UIRedImageHelper>();
        helper->redImageObj = &red;
        // The condition holds magic by value and reads IsFreeGoods anew each time it runs. For
        // tabs other than the magic shop it is false whatever the flag says.
        helper->Init(std::string(core::EventName::RedImageEvent::FreeGoods), [magic] { return magic && UIUtils::Account().data().IsFreeGoods; });
    }
    OnClick(*refreshBtn_, &NewStoreNotification::OnRefreshBtnClick);
}

void NewStoreNotification::Show(const std::string& storeName) {
    // Stored before anything is shown, because OnShow takes the wanted shop from shopname_.
    shopname_ = storeName;
    BaseUIPanel::Show();
    notification_->Show();
}

void NewStoreNotification::OnShow() {
    BaseFullViewNotification::OnShow();
    // Tab 0 is the fallback, both for an empty name and for a shop that is not visible now.
    int index = 0;
    if (!shopname_.empty()) {
        const auto shops = VisibleShops();
        for (std::size_t i = 0; i < shops.size(); ++i) {
            if (shops[i]->ID == shopname_) {
                index = static_cast<int>(i);
                break;
            }
        }
        // The name counts for one opening only; a later show without a name starts at the first
        // tab again.
        shopname_.clear();
    }
    OnClickFirstTab(index);
}

void NewStoreNotification::OnHide() {
    BaseFullViewNotification::OnHide();
    shopListData_.reset();
    nextCheckRefreshTime_ = 0;
    // No tab counts as current while hidden. Without this, OnClickFirstTab would return early for
    // the same tab on the next opening and the list dropped above would not be asked for again.
    curShopindex_ = -1;
}

void NewStoreNotification::OnCloseBtnClick() { notification_->Hide(); }

void NewStoreNotification::UpdateByReconnect() {
    BaseFullViewNotification::UpdateByReconnect();
    // Replies may have been lost with the connection, so the current shop's list is requested
    // afresh. Before a first tab choice there is no shop to ask for.
    if (shopRow_) SendRequestShopListProtocol();
}

// The one clock for both refresh deadlines. It is unscaled, so slowing or pausing game time does
// not stretch the countdown.
float NewStoreNotification::Now() const { return GetWorld().UnscaledTime(); }

void NewStoreNotification::OnClickFirstTab(int index) {
    // Done before the early return, so pressing the current tab still redraws the tab states but
    // sends no second request.
    UpdateFirstTabBtnState(index);
    if (index == curShopindex_) return;
    const auto shops = VisibleShops();
    // Tabs are built once; a shop locked again since has no row to show.
    if (index < 0 || static_cast<std::size_t>(index) >= shops.size()) {
        engine::Logger::Error("NewStoreNotification: no visible shop at tab " + std::to_string(index));
        return;
    }
    curShopindex_ = index;
    shopRow_ = shops[static_cast<std::size_t>(index)];
    SendRequestShopListProtocol();
}

// Switches the countdown and the refresh controls together. They are off while a list or refresh
// reply is awaited, which keeps the player from pressing refresh meanwhile. UpdateCostObj may hide
// some of them again, so it has to run after a call with true.
void NewStoreNotification::ShowRefreshControls(bool on) {
    refreshTimeText_->GetGameObject().SetActive(on);
    costImage_->GetGameObject().SetActive(on);
    costNumText_->GetGameObject().SetActive(on);
    refreshBtnObj_->SetActive(on);
    leftRefreshText_->GetGameObject().SetActive(on);
}

// Needs shopRow_ to be set. The old list goes first: that stops the countdown and makes Record
// return null, so nothing can be bought from the previous shop while the new list is on its way.
void NewStoreNotification::SendRequestShopListProtocol() {
    shopListData_.reset();
    // A null record draws the sold-out look, which the cells keep until the reply is drawn.
    for (auto& item : showItemList_) item->UpdateItem(nullptr);
    UpdateMoney();
    ShowRefreshControls(false);
    net::C2S_ShopList m;
    m.uid = UIUtils::Account().userId();
    m.outsideShopConfig = shopRow_->ID;
    UIUtils::Account().net().SendMessage(m, false);
}

void NewStoreNotification::OnShopListCallBack(const net::S2C_ShopList& m) {
    // After a quick change from tab A to tab B, the reply for A carries another shop ID and is
    // dropped here; only B's reply is drawn.
    if (m.rtCode != net::ApiMessage::kSuccess || !shopRow_ || m.outsideShopConfig.value_or("") != shopRow_->ID) return;
    shopListData_ = m;
    // Both server times are in milliseconds, and only their difference is used, so the device's
    // own date does not matter. With a gap of 90000 and Now() at 10, the deadline is 100 on the
    // local clock. Subtracting before the cast to float keeps the precision that large timestamps
    // would lose.
    nextRefreshTime_ = Now() + static_cast<float>(static_cast<double>(m.nextRefreshTime - m.curServerTime) * 0.001);
    ShowRefreshControls(true);
    UpdateView();
}

// The single way to a slot's record: null for no list, an absent array, an index outside it or an
// empty entry. The pointer belongs to the list, so it must not be kept across a call that replaces
// or resets shopListData_.
const net::ShopData* NewStoreNotification::Record(int index) const {
    if (!shopListData_ || !shopListData_->shopDataArray || index < 0) return nullptr;
    const auto& list = *shopListData_->shopDataArray;
    if (static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

void NewStoreNotification::UpdateView() {
    UpdateItems();
    UpdateMoney();
    UpdateRefreshTime();
    UpdateCostObj();
}

void NewStoreNotification::UpdateItems() {
    // The shop's own table sets the number of cells, not the length of the server's list.
    const std::size_t n = ListOf(shopRow_->OutsideShopItemConfig).size();
    // Runs over whichever is larger, slots or existing cells. Going from a shop with 6 slots to
    // one with 4 updates cells 0 to 3 and hides 4 and 5, which stay in the list for reuse.
    for (std::size_t k = 0; k < std::max(n, showItemList_.size()); ++k) {
        if (k >= showItemList_.size()) {
            engine::GameObject& copy = GetWorld().Instantiate(*showItem_, showItem_->Parent());
            copy.SetActive(true);
            copy.GetTransform().SetLocalScale({1, 1, 1});
            // Each Item lives on the heap because Bind stores its address in a click handler;
            // growing the vector then moves only the pointers.
            auto item = std::make_unique<Item>();
            // Set before Bind, which reaches the widgets and the click registration through panel.
            item->panel = this;
            item->Index = static_cast<int>(k);
            item->Bind(copy);
            showItemList_.push_back(std::move(item));
            cloneList_.emplace_back(&copy);
        }
        Item& item = *showItemList_[k];
        item.go->SetActive(k < n);
        // The server's list may be shorter than the shop's slots: a slot without a record is sold out.
        if (k < n) item.UpdateItem(Record(static_cast<int>(k)));
    }
    if (engine::Canvas* canvas = engine::Canvas::Of(*showItem_)) canvas->RebuildLayout();
}

void NewStoreNotification::UpdateMoney() {
    if (!shopRow_) return;
    auto draw = [](engine::Text& text, engine::Image& icon, int type) {
        text.color = UIUtils::GetMoneyColorNew(type);
        UIUtils::SetMoneySpriteNew(icon, type, 1);
        text.text = std::to_string(UIUtils::Account().GetMoneyNum(type));
    };
    draw(*refreshtext_, *refreshicon_, shopRow_->CostMaterial1);
    draw(*buytext_, *buyicon_, shopRow_->CostMaterial2);
}

void NewStoreNotification::Update() {
    BaseFullViewNotification::Update();
    UpdateRefreshTime();
}

void NewStoreNotification::UpdateRefreshTime() {
    // Without a list there is no deadline to count to. This also keeps the expired branch below
    // from sending a request every frame, since the request resets the list.
    if (!shopListData_) return;
    const float now = Now();
    if (now < nextCheckRefreshTime_) return;
    if (now >= nextRefreshTime_) {
        SendRequestShopListProtocol();
        return;
    }
    // Rounded up, so at least 1 second shows until the deadline: 0.2 s left gives 1, and 59.4 s
    // gives 60, shown as 1 minute 0 seconds.
    const double s = std::ceil(static_cast<double>(nextRefreshTime_ - now));
    const double m = s / 60;
    double first = 0, second = 0;
    std::string unit1, unit2;
    float interval = 1.0f;
    // Shows the two largest fitting units. 125 s gives 2 minutes 5 seconds; 3726 s gives 1 hour 2
    // minutes; 90000 s is 25 hours and gives 1 day 1 hour.
    if (m < 60) {
        first = std::floor(m);
        unit1 = "minute";
        second = std::fmod(s, 60);
        unit2 = "Second";
        // Seconds are visible in this range, so the text is redrawn twice a second; checking just
        // once a second could skip a number.
        interval = 0.5f;
    } else {
        const double h = m / 60;
        if (h < 24) {
            first = std::floor(h);
            unit1 = "hour";
            second = std::floor(std::fmod(m, 60));
            unit2 = "minute";
        } else {
            first = std::floor(h / 24);
            unit1 = "Day";
            second = std::floor(std::fmod(h, 24));
            unit2 = "hour";
        }
    }
    nextCheckRefreshTime_ = now + interval;
    refreshTimeText_->text = core::Format("<color=#B0F4A0>{0}</color>{1}<color=#B0F4A0>{2}</color>{3}",
                                          static_cast<long long>(first), BaseEntry(unit1), static_cast<long long>(second),
                                          BaseEntry(unit2));
}

void NewStoreNotification::UpdateCostObj() {
    if (!shopListData_) return;
    const int left = shopListData_->refreshTimeNumLeft;
    const int total = shopRow_->RefreshTimeNum;
    leftRefreshText_->text = core::Format("{0}/{1}", left, total);
    // No refresh left, so there is no next price to look up. The button, price and counter go,
    // while the countdown to the timed refresh stays as it was.
    if (left == 0) {
        costImage_->GetGameObject().SetActive(false);
        costNumText_->GetGameObject().SetActive(false);
        core::Utils::SetUIGrey(*refreshBtnObj_);
        refreshBtnObj_->SetActive(false);
        leftRefreshText_->GetGameObject().SetActive(false);
        refreshtxet_->GetGameObject().SetActive(false);
        return;
    }
    refreshBtnObj_->SetActive(true);
    costImage_->GetGameObject().SetActive(true);
    costNumText_->GetGameObject().SetActive(true);
    leftRefreshText_->GetGameObject().SetActive(true);
    refreshtxet_->GetGameObject().SetActive(true);
    const auto& types = ListOf(shopRow_->RefreshTimeNumCostType);
    const auto& nums = ListOf(shopRow_->RefreshTimeNumCostNum);
    // Refreshes already used, which is also the index of the next one's price. With a total of 5
    // and 3 left, n is 2 and the third entry of both cost lists applies.
    const int n = total - left;
    // Negative when the server reports more refreshes left than the table's total. The smaller
    // list size is the limit because a price needs both a type and an amount.
    if (n < 0 || static_cast<std::size_t>(n) >= std::min(types.size(), nums.size())) {
        engine::Logger::Error("NewStoreNotification: " + shopRow_->ID + " has no cost for refresh " + std::to_string(n));
        costImage_->GetGameObject().SetActive(false);
        costNumText_->GetGameObject().SetActive(false);
        core::Utils::SetUIGrey(*refreshBtnObj_);
        return;
    }
    const int type = types[static_cast<std::size_t>(n)];
    const int amount = nums[static_cast<std::size_t>(n)];
    UIUtils::SetMoneySpriteNew(*costImage_, type, 0, kTipsDownAndTargetUp, kTipsRightAndTargetLeft);
    costNumText_->text = std::to_string(amount);
    costNumText_->color = UIUtils::GetMoneyColorNew(type);
    // Grey is only a look here: the click handler stays attached, and OnRefreshBtnClick makes its
    // own checks.
    if (UIUtils::Account().IsMoneyEnough(type, amount)) core::Utils::SetUINormal(*refreshBtnObj_);
    else core::Utils::SetUIGrey(*refreshBtnObj_);
}

// Called by the detail popup's buy button. The slot comes from curItemIndex_, which the cell set
// when it opened the popup; a record with a negative num is sold out and is refused.
void NewStoreNotification::OnBuyClick() {
    const net::ShopData* d = Record(curItemIndex_);
    if (d == nullptr || d->num < 0) {
        engine::Logger::Error("物品为空");
        return;
    }
    // Copied so that the confirmation buys the slot it was opened for, even if curItemIndex_
    // changes before the answer.
    const int index = curItemIndex_;
    UIUtils::ShowToastToBuy(d->costType, d->costNum, WhileAlive([this, index] { SendBuy(index); }));
}

void NewStoreNotification::SendBuy(int index) {
    // The list may be asked for again while the confirmation was open: without one there is
    // no period to rest the purchase on, so nothing goes.
    const net::ShopData* d = Record(index);
    if (d == nullptr || !shopRow_) {
        engine::Logger::Error("NewStoreNotification: no list to buy goods " + std::to_string(index) + " from");
        return;
    }
    // A non-null record implies that shopListData_ is filled, so its server time can be read
    // without another check.
    UIUtils::Account().BuyShopGoods(shopRow_->ID, index, shopListData_->curServerTime, d->costType, d->costNum);
}

void NewStoreNotification::OnShopBuyCallBack(const net::S2C_ShopBuy& m) {
    if (m.rtCode != net::ApiMessage::kSuccess || !shopRow_ || m.outsideShopConfig.value_or("") != shopRow_->ID) return;
    const net::ShopData* old = Record(m.index);
    if (old == nullptr || !m.shopData) {
        engine::Logger::Error("S2C_ShopBuy: slot " + std::to_string(m.index) + " is not in the list shown");
        return;
    }
    // The account store has granted the goods and paid the order's price already; the
    // player sees what the order brought before the cell turns sold out.
    UIUtils::NewOpenBox(0, m.type, m.config, m.Num, true, true);
    // Copied before the slot is overwritten below: old points into a record that the assignment
    // may free, and the logging still needs the price that was paid.
    const net::ShopData d = *old;
    (*shopListData_->shopDataArray)[static_cast<std::size_t>(m.index)] = std::make_shared<net::ShopData>(*m.shopData);
    const std::string shop = shopRow_->ID;
    // Uses the price from before the purchase, and an order that cost nothing is not logged.
    if (services.logEvent && d.costType == 4 && d.costNum > 0) services.logEvent(50002, {"0", "1", std::to_string(d.costNum)});
    const std::vector<int32_t> types = m.type.value_or(std::vector<int32_t>{});
    const std::vector<int32_t> nums = m.Num.value_or(std::vector<int32_t>{});
    if (services.logByMaterialType) services.logByMaterialType(types, nums, {9, 9, 5, -1});
    std::vector<std::string> rareTypes, rareNums;
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i] >= 2100 && types[i] <= 2599) {
            rareTypes.push_back(std::to_string(types[i]));
            // The reply's arrays run in parallel, so a type without a matching amount is logged
            // with "0" to keep both lists the same length.
            rareNums.push_back(i < nums.size() ? std::to_string(nums[i]) : "0");
        }
    }
    if (services.logEvent && !rareTypes.empty()) {
        services.logEvent(50005, {"0", "3", std::to_string(d.costType), std::to_string(d.costNum), Joined(rareTypes), Joined(rareNums)});
    }
    if (services.logEvent) {
        services.logEvent(20002, {"0", shop, Joined(Texts(m.type)), Joined(Texts(m.config)), Joined(Texts(m.Num))});
    }
    // Only slot 0 of this shop decides the free flag: it stays true if the new record is still in
    // stock at price 0. The event lets the tab's red mark follow, and the flag has to be set
    // before UpdateView, because cell 0 reads it.
    if (shop == kMagicShop && m.index == 0) {
        UIUtils::Account().mutableData().IsFreeGoods = m.shopData->num >= 1 && m.shopData->costNum == 0;
        core::EventDispatcher::Instance().Dispatcher(core::EventName::RedImageEvent::FreeGoods);
    }
    UpdateView();
}

void NewStoreNotification::OnRefreshBtnClick() {
    if (!shopListData_ || !shopRow_) return;
    const int left = shopListData_->refreshTimeNumLeft;
    if (left == 0) {
        Popups::ShowToast(BaseEntry("NoRefreshTime"));
        return;
    }
    // The same price index as in UpdateCostObj. A missing price returns quietly here, since
    // drawing the controls has already logged it.
    const int n = shopRow_->RefreshTimeNum - left;
    const auto& types = ListOf(shopRow_->RefreshTimeNumCostType);
    const auto& nums = ListOf(shopRow_->RefreshTimeNumCostNum);
    if (n < 0 || static_cast<std::size_t>(n) >= std::min(types.size(), nums.size())) return;
    UIUtils::ShowToastToBuy(types[static_cast<std::size_t>(n)], nums[static_cast<std::size_t>(n)], WhileAlive([this] { SendRefresh(); }));
}

void NewStoreNotification::SendRefresh() {
    if (!shopListData_ || !shopRow_) {
        engine::Logger::Error("NewStoreNotification: no list to refresh");
        return;
    }
    // Unlike a list request, this keeps shopListData_: the reply handler requires it and works out
    // the paid price from its old refresh count.
    net::C2S_RefreshShop m;
    m.uid = UIUtils::Account().userId();
    m.outsideShopConfig = shopRow_->ID;
    m.curServerTime = shopListData_->curServerTime;
    UIUtils::Account().net().SendMessage(m, false);
    ShowRefreshControls(false);
}

void NewStoreNotification::OnRefreshShopCallBack(const net::S2C_RefreshShop& m) {
    const bool ours = shopRow_ && m.outsideShopConfig.value_or("") == shopRow_->ID;
    if (m.rtCode != net::ApiMessage::kSuccess || !ours || !shopListData_) {
        ShowRefreshControls(true);
        Popups::ShowToast(BaseEntry("RefreshFail"));
        return;
    }
    // Must be read before refreshTimeNumLeft is replaced. With a total of 5 and 3 left before the
    // refresh, the price paid was nums[2]; the new count would point at the next one.
    const int n = shopRow_->RefreshTimeNum - shopListData_->refreshTimeNumLeft;
    const auto& nums = ListOf(shopRow_->RefreshTimeNumCostNum);
    if (services.logEvent && n >= 0 && static_cast<std::size_t>(n) < nums.size() && nums[static_cast<std::size_t>(n)] > 0) {
        services.logEvent(50002, {"0", "2", std::to_string(nums[static_cast<std::size_t>(n)])});
    }
    ShowRefreshControls(true);
    // Only the count and the goods change. The list keeps its curServerTime, which later purchases
    // send, and the countdown keeps its deadline.
    shopListData_->refreshTimeNumLeft = m.refreshTimeNumLeft;
    shopListData_->shopDataArray = m.shopDataArray;
    UpdateView();
}

// ---- one goods cell ----

void NewStoreNotification::Item::Bind(engine::GameObject& cell) {
    go = &cell;
    auto& c = panel->CellWidgets<bind::NewStoreNotification_GoodsCell>(cell);
    loader = c.stLoader.Get();
    redImg = &c.stRed->GetGameObject();
    buyBtn = c.stBuy.Get();
    buyTypeImg = c.stBuyType.Get();
    buyNumTxt = c.stBuyNum.Get();
    nameTxt = c.stName.Get();
    overSell = &c.stOver->GetGameObject();
    headFrameImg = c.stHead.Get();
    iconImg = c.stIcon.Get();
    cardRarityImg = c.stRarity.Get();
    numTxt = c.stNum.Get();
    // The handler holds this cell's bare address, so the Item must stay at one address for as long
    // as the button can be pressed.
    Item* self = this;
    panel->OnClick(*buyBtn, [self] { self->OnBuyBtnClick(); });
}

// Draws one slot, on sale or sold out. Null means no record, and a negative num means sold; both
// end in the sold-out look, while a num of 0 still counts as on sale.
void NewStoreNotification::Item::UpdateItem(const net::ShopData* d) {
    if (redImg) {
        // Checks the panel's current shop as well as the index, because cells are reused between
        // tabs and cell 0 also serves other shops.
        const bool red = panel->shopRow_ && panel->shopRow_->ID == kMagicShop && UIUtils::Account().data().IsFreeGoods && Index == 0;
        redImg->SetActive(red);
    }
    if (d != nullptr) {
        UIUtils::SetItemIcon(d->config.value_or(""), d->type, *headFrameImg, *iconImg, d->num, *cardRarityImg, *numTxt, 2);
        UIUtils::SetItemName(d->config.value_or(""), d->type, *nameTxt, true);
    }
    if (d != nullptr && d->num >= 0) {
        IsClick = true;
        loader->SetActive(true);
        buyNumTxt->GetGameObject().SetActive(true);
        buyTypeImg->GetGameObject().SetActive(true);
        overSell->SetActive(false);
        UIUtils::SetMoneySpriteNew(*buyTypeImg, d->costType, 0);
        buyNumTxt->text = PriceText(d->costNum);
        return;
    }
    // The button may still be pressed in this state; IsClick is what makes OnBuyBtnClick refuse
    // it.
    IsClick = false;
    loader->SetActive(false);
    buyNumTxt->GetGameObject().SetActive(false);
    buyTypeImg->GetGameObject().SetActive(false);
    overSell->SetActive(true);
    nameTxt->text.clear();
}

void NewStoreNotification::Item::OnBuyBtnClick() {
    if (!IsClick) {
        engine::Logger::Error("物品为空");
        return;
    }
    // Set before the popup opens, because the popup's buy button calls back into OnBuyClick, which
    // knows the slot only through this field.
    panel->curItemIndex_ = Index;
    if (const net::ShopData* d = panel->Record(Index)) ShowNewStoreItemInfoNotification(*d);
}

// ---- the goods' detail popup ----

void NewStoreItemInfoNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "NewStoreItemInfoNotification";
    bind::NewStoreItemInfoNotification w;
    w.Bind(*this);
    closebtn_ = w.siClose.Get();
    explan_ = w.siExplan.Get();
    caption_ = w.siCaption.Get();
    buybtn_ = w.siBuy.Get();
    costicon_ = w.siCostIcon.Get();
    costnum_ = w.siCostNum.Get();
    headFrameImg_ = w.siHead.Get();
    itemImage_ = w.siIcon.Get();
    cardRarityImg_ = w.siRarity.Get();
    itemNumTxt_ = w.siNum.Get();
    itemTypeTxt_ = w.siType.Get();
    itemNameTxt_ = w.siName.Get();
    overSell_ = &w.siOver->GetGameObject();
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);
    using S = NewStoreItemInfoNotification;
    OnClick(*buybtn_, &S::OnBuyBtnClick);
    OnClick(*closebtn_, &S::OnCloseBtnClick);
    // The store opens this popup, so it is in the same cache by now.
    if (engine::Popup* store = UINotificationUtil::Cached(UINotificationUtil::NewStoreNotification)) {
        engine::Ref<NewStoreNotification> panel(store->DataAs<NewStoreNotification>());
        // The reference is tested when the button is pressed, not only here, so a store panel gone
        // by then is skipped. If no store window was cached, OnBuy stays empty and the button just
        // closes the popup.
        OnBuy = [panel] {
            if (panel) panel->OnBuyClick();
        };
    }
}

void NewStoreItemInfoNotification::Show(const net::ShopData& data) {
    // The popup works on its own copy, so a list replaced in the store does not pull the record
    // away from it. It is stored before showing because OnShow draws from it.
    data_ = data;
    BaseUIPanel::Show();
    notification_->Show();
}

void NewStoreItemInfoNotification::OnShow() {
    BaseUIPanel::OnShow();
    Draw();
}

// Switches between item and sold-out mark; exactly one side is visible after each call.
void NewStoreItemInfoNotification::SetLook(bool onSale) {
    itemImage_->GetGameObject().SetActive(onSale);
    itemNumTxt_->GetGameObject().SetActive(onSale);
    itemNameTxt_->GetGameObject().SetActive(onSale);
    overSell_->SetActive(!onSale);
}

void NewStoreItemInfoNotification::SetPrice() {
    UIUtils::SetMoneySpriteNew(*costicon_, data_.costType, 0);
    costnum_->text = std::to_string(data_.costNum);
}

// Picks the text source by goods type. Each branch leaves through SetLook(false) when num is
// negative, before it writes texts or a price.
void NewStoreItemInfoNotification::Draw() {
    const net::ShopData& d = data_;
    const std::string config = d.config.value_or("");
    UIUtils::SetItemIcon(config, d.type, *headFrameImg_, *itemImage_, d.num, *cardRarityImg_, *itemNumTxt_, 2);
    UIUtils::SetItemName(config, d.type, *itemNameTxt_, true);
    if (d.type == kSkin) {
        const auto row = config::SkinConfig::Current().Get(config);
        const std::string explanation = GetTranslationSafely(config::SkinConfig::GetI2LocalizeTerm(row->TypeExplanation_I2Localize));
        const std::string description = GetTranslationSafely(config::SkinConfig::GetI2LocalizeTerm(row->Introduction_I2Localize));
        if (d.num < 0) return SetLook(false);
        SetLook(true);
        explan_->text = explanation;
        caption_->text = description;
        SetPrice();
    } else if (d.type == kCard) {
        const auto row = config::CardConfig::Current().Get(config);
        const std::string typeText = GetTranslationSafely("卡牌");
        const std::string description = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row->Introduction_I2Localize));
        if (d.num < 0) return SetLook(false);
        SetLook(true);
        // SetItemIcon was handed this same text above, so the card form is written after it: a num
        // of 3 reads "x 3".
        itemNumTxt_->text = "x " + std::to_string(d.num);
        itemTypeTxt_->text = typeText;
        SetPrice();
        // Has to follow SetPrice, which writes the plain number that is compared here.
        if (costnum_->text == "0") costnum_->text = GetTranslationSafely("免费");
        explan_->text = typeText;
        caption_->text = description;
    } else {
        const auto row = config::MaterialConfig::Current().Get(d.type);
        const std::string typeName = GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(row->TypeName_I2Localize));
        const std::string explanation = GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(row->TypeExplanation_I2Localize));
        const std::string description = GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(row->Introduction_I2Localize));
        if (d.num < 0) return SetLook(false);
        SetLook(true);
        itemTypeTxt_->text = typeName;
        explan_->text = explanation;
        caption_->text = description;
        SetPrice();
    }
}

void NewStoreItemInfoNotification::OnBuyBtnClick() {
    // The window's OnBuyClick validates the slot and asks for confirmation; the popup then hides
    // without waiting for the answer.
    if (OnBuy) OnBuy();
    notification_->Hide();
}

void NewStoreItemInfoNotification::OnCloseBtnClick() { notification_->Hide(); }

// storeName is matched against shop IDs when the window shows; an empty or unmatched one leads to
// the first tab.
void ShowNewStoreNotification(const std::string& storeName) {
    UINotificationUtil::Open<NewStoreNotification>(UINotificationUtil::NewStoreNotification, storeName);
}

void ShowNewStoreItemInfoNotification(const net::ShopData& data) {
    UINotificationUtil::Open<NewStoreItemInfoNotification>(UINotificationUtil::NewStoreItemInfoNotification, data);
}

}  // namespace ui
