/*
 * Builds the tabs and pages of the recharge popup once, refreshes them from the account's gift
 * packs and sends its purchases through a single PurchaseFlow. Awake collects the buttons and
 * views first, because the page builders index into them, and creates the flow last. A buy click
 * takes a lock, replaces the price label with a waiting text and calls Buy; the grant and failure
 * callbacks refresh the buttons, and pack pages and crystal cells also have a timer that frees
 * them. Ordinary tab numbers are positions in the button and view arrays, while numbers from 100
 * select the Christmas views.
 */
#include "ui/shop/Recharge.h"

#include <algorithm>
#include <stdexcept>

#include "config/tables/GiftpackConfig.h"
#include "core/events/EventName.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsCollections.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/NewRechargeNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/FindChild.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/shop/GiftPack.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/UtilsView.h"

namespace ui {

std::string PurchasingText();
std::string LocalizedEntry(const std::string& rowId, std::size_t index);
void LogPurchase(int event, std::vector<std::string> values, const net::S2C_PaymentSuccessful& reply, std::vector<int> logTypes);

namespace {

namespace ev = core::EventName;

constexpr int kRechargeRevealBox = 200009;
// Tabs of the pages that sell one pack, with the pack a page's price is read from (pages 1 to 3
// sell the pack at their place of the sorted list, 6 and 7 the pack of their id).
constexpr std::array<std::pair<int, int>, 5> kPackTabs = {{{1, 1000000}, {2, 1000001}, {3, 1000002}, {6, 1000017}, {7, 1000018}}};
// This number and the next are positions in both btnarray_ and viewarray_, so reordering the tabs
// or views in the scene means changing them too.
constexpr int kCrystalTab = 4;
constexpr int kLimitedTab = 5;
constexpr std::string_view kMe = "NewRechargeNotification";

// Integer division drops the part below one yuan: 600 gives ¥6 and 1299 gives ¥12. The text is for
// display only.
std::string Yuan(int priceFen) { return "¥" + std::to_string(priceFen / 100); }

// The price comes from the pack table, not from the account's data, so a page can show one even
// when the account does not list the pack.
int GiftPrice(int id) { return config::GiftpackConfig::Current().Get(id)->Price; }

// Returns the first entry with this id, or null. Null entries are skipped because some callers
// pass the account's list directly, without the cleaning that SortGiftDataArray does.
std::shared_ptr<net::S2C_GiftPackData> PackOf(const NewRechargeNotification::PackList& list, int id) {
    for (const auto& p : list) {
        if (p && p->gifpackID == id) return p;
    }
    return nullptr;
}

// The handle is taken by reference and reset to -1, so a second call does nothing. Only positive
// handles count as running timers; 0 and -1 both mean none.
void RemoveTimer(int& handle) {
    if (handle > 0) core::VessaTimerManager::Instance().RemoveTimer(handle);
    handle = -1;
}

}  // namespace

// Set near the end of Awake and cleared in OnDestroy, so it is null while no panel has been
// created.
NewRechargeNotification* NewRechargeNotification::Instance = nullptr;

// Zero buys left means not on sale, even for a pack without a limit. A negative count is accepted
// only together with a total of -1: left -1 and total -1 is on sale, left -1 and total 5 is not.
bool NewRechargeNotification::Available(const net::S2C_GiftPackData& p) {
    return p.lavebuyNum != 0 && (p.lavebuyNum > 0 || p.totalbuyNum == -1);
}

// Works on a copy of the list, but the entries are shared pointers, so the packs themselves are
// still the account's. Nulls must be erased before sorting because the comparison dereferences
// both sides. The stable sort keeps packs with equal ids in their received order.
NewRechargeNotification::PackList NewRechargeNotification::SortGiftDataArray() {
    PackList sorted = UIUtils::Account().data().giftPackArray;
    std::erase(sorted, nullptr);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->gifpackID < b->gifpackID; });
    return sorted;
}

// The limited page lives outside packs_, so tab 5 is redirected. A number outside 0 to 7 makes
// at() throw, and an unused slot such as 0 or 4 returns a page with default values.
const NewRechargeNotification::PackPage& NewRechargeNotification::packPage(int tab) const {
    if (tab == kLimitedTab) return limited_;
    return packs_.at(static_cast<std::size_t>(tab));
}

// Gives null for a tab that does not sell exactly one pack, for example 0 or 4, so callers must
// test the result. Handlers keep the tab number and look the page up here when they run.
NewRechargeNotification::PackPage* NewRechargeNotification::PageOfTab(int tab) {
    if (tab == kLimitedTab) return &limited_;
    for (const auto& [t, id] : kPackTabs) {
        if (t == tab) return &packs_[static_cast<std::size_t>(t)];
    }
    return nullptr;
}

// ---- creation --------------------------------------------------------------------------------

void NewRechargeNotification::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&NewRechargeNotification::OnTransferOpenBoxCallBack);
    ListenReply(&NewRechargeNotification::OnTransferRewardExchangeCallBack);
    bind::NewRechargeNotification w;
    w.Bind(*this);
    closebtn_ = w.gClose.Get();
    engine::GameObject& allbtn = (*w.gTabs);
    engine::GameObject& allview = (*w.gViews);
    const std::array<engine::Button*, 6> christmasTabs = {w.gXB1.Get(), w.gXB2.Get(), w.gXB3.Get(), w.gXB4.Get(), w.gXB5.Get(), w.gXB6.Get()};
    const std::array<engine::GameObject*, 6> christmasViews = {w.gXV1.Get(), w.gXV2.Get(), w.gXV3.Get(), w.gXV4.Get(), w.gXV5.Get(), w.gXV6.Get()};
    // Button k and view k belong together, and k is also the position of the pack in
    // kChristmasPacks, so the three lists must keep the same order.
    for (std::size_t k = 0; k < christmas_.size() && k < christmasTabs.size(); ++k) {
        christmas_[k].tab = christmasTabs[k];
        christmas_[k].view = christmasViews[k];
    }
    engine::Popup& popup = social::PopupOf(*this);
    // Data that is already set on the popup is kept.
    if (popup.Data() == nullptr) popup.SetData(this);

    for (engine::Button* b : core::Utils::FindComponentArray<engine::Button>(allbtn.GetTransform(), "Btn", -1)) {
        if (b == nullptr) throw std::runtime_error(TypeName() + ": a tab is no button");
        // The index is taken before the button is appended, so it equals the button's position.
        // The handler captures it by value and OnClickBtn uses it to pick the view at the same
        // position.
        const int index = static_cast<int>(btnarray_.size());
        btnarray_.emplace_back(b);
        OnClick(*b, [this, index] { OnClickBtn(index); });
    }
    for (engine::GameObject* v : core::Utils::FindComponentArray<engine::GameObject>(allview.GetTransform(), "View", -1)) {
        viewarray_.emplace_back(v);
    }
    // Later code indexes viewarray_ with fixed tab numbers and no range check, so a scene with too
    // few pages has to fail here. Extra buttons without a page are accepted.
    if (viewarray_.size() < 11 || btnarray_.size() < viewarray_.size()) throw std::runtime_error(TypeName() + ": eleven pages and a tab for each are needed");

    const PackList sorted = SortGiftDataArray();
    // The sorted list without nulls is written back to the account, so other readers of
    // giftPackArray see the packs in id order from here on.
    UIUtils::Account().mutableData().giftPackArray = sorted;
    BuildPackPages(sorted);
    BuildTransferPages();

    AddListener(ev::UserDataEvent::OnCrystalChange, [this](const core::EventArgs&) { OnCrystalChangeText(); });
    OnClick(*closebtn_, &NewRechargeNotification::OnCloseBtnClick);
    Instance = this;
    for (std::size_t k = 0; k < christmas_.size(); ++k) {
        ChristmasView& c = christmas_[k];
        c.buyBtn = &ui::FindChild<engine::Button>(kMe, *c.view, "BuyBtn");
        c.buyText = &ui::FindChild<engine::Text>(kMe, *c.view, "BuyBtn/Text");
        const int id = kChristmasPacks[k];
        OnClick(*c.buyBtn, [this, id] { OnClickChristmasBuyBtn(id); });
        // Christmas tabs are numbered 100 to 105, which keeps them apart from the positions of the
        // ordinary tabs, so OnClickChristmasBtn can tell the two kinds apart by value.
        const int tab = 100 + static_cast<int>(k);
        OnClick(*c.tab, [this, tab] { OnClickChristmasBtn(tab); });
    }
    shop::PurchaseEnds ends;
    // Both outcomes use this panel, and an answer can arrive long after the click, hence the
    // WhileAlive wrapper around each callback.
    ends.granted = WhileAlive([this](const net::S2C_PaymentSuccessful& r) { OnGranted(r); });
    ends.failed = WhileAlive([this] { PayFail(); });
    flow_ = std::make_unique<shop::PurchaseFlow>(std::move(ends), channelForTesting);
}

// Called once from Awake, after viewarray_ is filled. It looks up the widgets of pages 1 to 7 and
// keeps references to them, so the refresh methods can work without searching the scene again.
void NewRechargeNotification::BuildPackPages(const PackList& sorted) {
    for (const auto& [tab, priceId] : kPackTabs) {
        PackPage& page = packs_[static_cast<std::size_t>(tab)];
        engine::GameObject& view = *viewarray_[static_cast<std::size_t>(tab)];
        page.buybtn = &ui::FindChild<engine::Button>(kMe, view, "BuyBtn");
        page.pricetext = &ui::FindChild<engine::Text>(kMe, view, "BuyBtn/Text");
        std::shared_ptr<net::S2C_GiftPackData> data;
        // These three pages get no price here; their labels are written by UpdateBuyBtn, which
        // OnShow runs.
        if (tab <= 3) {
            // The pack at the page's place of the sorted list.
            if (static_cast<std::size_t>(tab - 1) < sorted.size()) data = sorted[static_cast<std::size_t>(tab - 1)];
        } else {
            data = PackOf(sorted, priceId);
            SetBuyMoney(page, GiftPrice(priceId));
        }
        // Without a matching pack the page still gets an id, while ShowBtn below leaves its button
        // grey and without a handler. OnGranted later searches by this id, so a pack that appears
        // after a payment can enable the button.
        page.boxid = data ? data->gifpackID : priceId;
        ShowBtn(page, tab, data.get());
    }

    // The crystal store: one cell per crystal pack of the account, in id order.
    engine::GameObject& crystalView = *viewarray_[kCrystalTab];
    crystalStore_.crystal = &ui::FindChild<engine::Text>(kMe, crystalView, "Crystal");
    engine::GameObject& content = ui::FindChild(kMe, crystalView, "Content");
    std::vector<int> ids;
    for (const auto& p : sorted) {
        // Both ends are included, so at most six different ids, 1000003 to 1000008, qualify.
        if (p->gifpackID >= kFirstCrystal && p->gifpackID <= kLastCrystal) ids.push_back(p->gifpackID);
    }
    const auto cells = core::Utils::FindComponentArray<engine::GameObject>(content.GetTransform(), "Item", -1);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        engine::GameObject& go = *cells[i];
        // Cells without a pack are hidden. With six cells and four ids, cells 4 and 5 go dark; if
        // there were more ids than cells, the surplus ids would get no cell.
        if (i >= ids.size()) {
            go.SetActive(false);
            continue;
        }
        const auto row = config::GiftpackConfig::Current().Get(ids[i]);
        CrystalCell cell;
        cell.go = &go;
        cell.boxid = ids[i];
        cell.pricetext = &ui::FindChild<engine::Text>(kMe, go, "BuyBtn/Text");
        cell.pricetext->text = Yuan(row->Price);
        const auto& nums = row->Num;
        // The first number is the amount sold and the second, when there is one, the bonus. A row
        // with 60 and 10 shows x60 and a bonus line with 10; a row without numbers shows x0 and
        // hides the bonus line.
        ui::FindChild<engine::Text>(kMe, go, "num").text = "x" + std::to_string(nums && !nums->empty() ? (*nums)[0] : 0);
        engine::Text& extra = ui::FindChild<engine::Text>(kMe, go, "extra");
        const bool bonus = nums && nums->size() >= 2;
        extra.GetGameObject().SetActive(bonus);
        if (bonus) extra.text = core::Format(LocalizedEntry("ExtraGainCrystal", 0), (*nums)[1]);
        // The handler gets the position and not a pointer, because itemarray is still growing and
        // may move its cells in memory.
        const int index = static_cast<int>(crystalStore_.itemarray.size());
        OnClick(ui::FindChild<engine::Button>(kMe, go, "BuyBtn"), [this, index] { OnCrystalBuy(index); });
        crystalStore_.itemarray.push_back(std::move(cell));
    }
    OnCrystalChangeText();

    // The limited-time pack: the first pack of the list with time left.
    engine::GameObject& limitedView = *viewarray_[kLimitedTab];
    limited_.buybtn = &ui::FindChild<engine::Button>(kMe, limitedView, "BuyBtn");
    limited_.pricetext = &ui::FindChild<engine::Text>(kMe, limitedView, "BuyBtn/Text");
    limited_.pack = &ui::FindChild(kMe, limitedView, "Pack");
    limited_.card = &ui::FindChild(kMe, limitedView, "Card");
    limited_.TimeText = &ui::FindChild<engine::Text>(kMe, limitedView, "TimeText");
    limited_.LimtitedTimeGift.clear();
    for (const auto& p : sorted) {
        // A negative LaveTime marks a pack without a time limit. Zero still counts as timed, so
        // such a pack gets the page but no running countdown.
        if (p->LaveTime < 0) continue;
        limited_.LimtitedTimeGift.push_back(p->gifpackID);
        limited_.boxid = p->gifpackID;
        ShowBtn(limited_, kLimitedTab, p.get());
        SetBuyMoney(limited_, GiftPrice(p->gifpackID));
        // The remaining time is divided down to whole seconds: 90500 becomes 90. With 999 or less
        // the result is 0 and the timer is not started.
        limited_.LaveTime = p->LaveTime / 1000;
        if (p->LaveTime > 999) StartLimitedCountdown();
        // Only the first timed pack is used, so LimtitedTimeGift holds one id or none, and the
        // readers below look only at its first element.
        break;
    }
    FillLimitedPackage();
}

// Draws the contents of the chosen pack, one cell per entry of the type list. That list decides
// the count; a missing config becomes an empty string and a missing number becomes 0, so shorter
// lists do not break the loop.
void NewRechargeNotification::FillLimitedPackage() {
    if (limited_.LimtitedTimeGift.empty()) return;
    const auto row = config::GiftpackConfig::Current().Get(limited_.LimtitedTimeGift[0]);
    const std::vector<int32_t> types = row->Type ? *row->Type : std::vector<int32_t>{};
    const std::vector<int32_t> nums = row->Num ? *row->Num : std::vector<int32_t>{};
    const std::vector<std::string> configs = row->Config ? *row->Config : std::vector<std::string>{};
    limited_.card->SetActive(false);
    limited_.pack->SetActive(true);
    auto cells = core::Utils::FindComponentArray<engine::GameObject>(limited_.pack->GetTransform(), "Item", -1);
    if (cells.empty()) return;
    // Copies of the first cell until there is one per entry, numbered on.
    for (std::size_t n = cells.size(); n < types.size(); ++n) {
        // With two cells in the scene and four entries, n runs over 2 and 3 and the copies are
        // named Item3 and Item4. The Item prefix matters, since the search below finds cells by
        // it.
        engine::GameObject& copy = GetGameObject().GetWorld().Instantiate(*cells[0], limited_.pack.Get());
        copy.SetName("Item" + std::to_string(n + 1));
    }
    // Collected again because the first result does not contain the copies just made.
    cells = core::Utils::FindComponentArray<engine::GameObject>(limited_.pack->GetTransform(), "Item", -1);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        engine::GameObject& cell = *cells[i];
        cell.SetActive(i < types.size());
        if (i >= types.size()) continue;
        const std::string config = i < configs.size() ? configs[i] : std::string();
        const int num = i < nums.size() ? nums[i] : 0;
        // The goods slot's drawing: frame, icon, rarity and name of the item by type and id.
        UIUtils::SetItemIcon(config, types[i], ui::FindChild<engine::Image>(kMe, cell, "bg"), ui::FindChild<engine::Image>(kMe, cell, "icon"), num,
                             ui::FindChild<engine::Image>(kMe, cell, "rarity"), ui::FindChild<engine::Text>(kMe, cell, "count"), 0);
        UIUtils::SetItemName(config, types[i], ui::FindChild<engine::Text>(kMe, cell, "name"), true);
        ui::FindChild<engine::Text>(kMe, cell, "num").text = "x " + std::to_string(num);
    }
}

// Timers go first, then the flow, and the base class last, so nothing of this panel is still
// scheduled when it is torn down.
void NewRechargeNotification::OnDestroy() {
    StopLimitedCountdown();
    StopTransferCountdown();
    for (const auto& [tab, id] : kPackTabs) RemoveTimer(packs_[static_cast<std::size_t>(tab)].TimeIndex);
    RemoveTimer(limited_.TimeIndex);
    RemoveTimer(crystalStore_.TimeIndex);
    flow_.reset();
    // A newer panel may already have registered itself, and its pointer must survive the
    // destruction of this one.
    if (Instance == this) Instance = nullptr;
    BaseUIPanel::OnDestroy();
}

// ---- showing and tabs ------------------------------------------------------------------------

void NewRechargeNotification::Show(int page) {
    // curPage_ keeps the request as it came, even when negative, while curpageIndex_ holds the tab
    // really shown. After tab 4, Show(-1) stores -1 in the first and opens tab 4 from the second.
    curPage_ = page;
    const auto& transfer = UIUtils::Account().data().transferData;
    if (transfer && transfer->transferPlayer > 0) GetTransferInfoFromServe();
    if (page >= 0) {
        curpageIndex_ = page;
    } else {
        page = curpageIndex_;
    }
    // The tab is selected before the popup appears, so the page shown before is not visible first.
    OnClickBtn(page);
    social::PopupOf(*this).Show();
}

void NewRechargeNotification::OnShow() {
    BaseUIPanel::OnShow();
    UpdataBtn();
    UpdateChristmasBtn();
    UpdateBuyBtn();
}

void NewRechargeNotification::OnHide() {
    // The flow exists only between the end of Awake and OnDestroy, hence the test.
    if (flow_) flow_->End();  // its purchase ends with the panel
    BaseUIPanel::OnHide();
    StopLimitedCountdown();
    // Unlocks a page or crystal cell still waiting for its payment and removes its restore timer,
    // so the waiting text is gone when the panel opens again.
    UpdateBuyBtn();
}

// The sprite is changed only when the button has an Image, and the colour only when the string
// parses. The Text child is looked up on each call.
void NewRechargeNotification::SetTabLook(engine::Button& tab, bool selected) {
    if (auto* image = tab.GetGameObject().GetComponent<engine::Image>()) social::SetSprite(*image, selected ? kTabOn : kTabOff);
    engine::Color c;
    if (engine::Color::TryParseHtml(selected ? kTextOn : kTextOff, c)) FindChild<engine::Text>(tab.GetGameObject(), "Text").color = c;
}

void NewRechargeNotification::OnClickBtn(int index) {
    // For an index below 100 this hides the Christmas views and dims their tabs, so the two kinds
    // of page are never open together.
    OnClickChristmasBtn(index);
    curpageIndex_ = index;
    for (std::size_t i = 0; i < viewarray_.size(); ++i) viewarray_[i]->SetActive(static_cast<int>(i) == index);
    if (index == kCrystalTab) OnCrystalChangeText();
    for (std::size_t i = 0; i < btnarray_.size(); ++i) SetTabLook(*btnarray_[i], static_cast<int>(i) == index);
    // The first tab is the card panel, when one is registered; it pays through its own flow.
    if (index == 0) {
        if (BaseUIPanel* cards = UIPanelManager::GetPanel("MonthCardNotification")) cards->Show();
    }
    // Only tabs 1 to 3 have a seen flag. Flag k belongs to tab k + 1, so opening tab 2 sets flag
    // 1, the one UpdataBtn reads for the dot on tab 2.
    if (index < 1 || index > 3) return;
    const int k = index - 1;
    player::UserDataManager& account = UIUtils::Account();
    bool& seen = account.mutableData().OpenGiftPackView[static_cast<std::size_t>(k)];
    if (!seen) {
        seen = true;
        engine::Preferences& prefs = core::PlayerPrefsManager::Store();
        // The key joins the flag's number and the user id, so accounts on one device keep separate
        // flags. Tab 2 of user 77 is stored as GiftPack177.
        prefs.SetString("GiftPack" + std::to_string(k) + account.userId(), "True");
        prefs.Save();
    }
    // Runs after the flag is set, so the dot of the opened tab disappears at once.
    UpdataBtn();
    core::EventDispatcher::Instance().Dispatcher(ev::RedImageEvent::Giftpack);
}

// Numbers from 100 open a Christmas view and switch the ordinary tabs and views off; smaller ones
// only close the Christmas side. curpageIndex_ is not changed here, so after a click on a
// Christmas tab the panel reopens at the last tab set through OnClickBtn.
void NewRechargeNotification::OnClickChristmasBtn(int index) {
    for (std::size_t k = 0; k < christmas_.size(); ++k) {
        const bool on = index == 100 + static_cast<int>(k);
        christmas_[k].view->SetActive(on);
        SetTabLook(*christmas_[k].tab, on);
    }
    if (index < 100) return;
    for (auto& tab : btnarray_) SetTabLook(*tab, false);
    for (auto& view : viewarray_) view->SetActive(false);
}

void NewRechargeNotification::UpdataBtn() {
    player::UserDataManager& account = UIUtils::Account();
    auto& seen = account.mutableData().OpenGiftPackView;
    const int level = account.data().hunterLevel;
    // Everything is hidden first and then shown again by level, so a tab that no longer qualifies
    // disappears. At level 5 tabs 0 to 4 are visible, plus tab 5 when a timed pack exists; 6 and 7
    // follow at those levels.
    for (auto& tab : btnarray_) tab->GetGameObject().SetActive(false);
    seen[0] = true;
    const auto show = [&](std::size_t tab, bool on = true) {
        if (tab < btnarray_.size()) btnarray_[tab]->GetGameObject().SetActive(on);
    };
    const auto dot = [&](std::size_t tab, bool on) {
        if (tab >= btnarray_.size()) return;
        FindChild(btnarray_[tab]->GetGameObject(), "redimg").SetActive(on);
    };
    show(1);
    if (level >= 2) {
        dot(1, !seen[0]);
        show(4);
    }
    if (level >= 3) {
        dot(2, !seen[1]);
        show(2);
        show(0);
    }
    if (level >= 5) {
        dot(3, !seen[2]);
        show(3);
    }
    if (level >= 6) show(6);
    if (level >= 7) show(7);
    const auto& packs = account.data().giftPackArray;
    // Reads the account's current list, which may hold nulls again after an update, and uses the
    // same test for a timed pack as BuildPackPages.
    const bool timed = std::any_of(packs.begin(), packs.end(), [](const auto& p) { return p && p->LaveTime >= 0; });
    show(kLimitedTab, level >= 2 && timed);
    const auto& transfer = account.data().transferData;
    const int status = transfer ? transfer->transferPlayer : 0;
    // Status 2 shows the tabs from 8 upward, status 1 only tab 9, and other values none of them.
    for (std::size_t tab = 8; tab < btnarray_.size(); ++tab) show(tab, status == 2 || (status == 1 && tab == 9));
}

// ---- buying ----------------------------------------------------------------------------------

void NewRechargeNotification::ShowBtn(PackPage& page, int pageTab, const net::S2C_GiftPackData* data) {
    // This method runs again on each refresh, so the old handler has to go first or handlers would
    // pile up on the button. A missing or sold-out pack then stays grey with no handler at all.
    page.buybtn->onClick.Clear();
    if (data != nullptr && Available(*data)) {
        core::Utils::SetUINormal(page.buybtn->GetGameObject());
        OnClick(*page.buybtn, [this, pageTab] { OnPackBuy(pageTab); });
    } else {
        core::Utils::SetUIGrey(page.buybtn->GetGameObject());
    }
}

void NewRechargeNotification::SetBuyMoney(PackPage& page, int priceFen) {
    page.price = priceFen / 100;
    page.pricetext->text = Yuan(priceFen);
}

void NewRechargeNotification::OnPackBuy(int pageTab) {
    PackPage* page = PageOfTab(pageTab);
    if (page == nullptr) return;
    if (!shop::PurchaseFlow::DeviceMayPay()) return;
    if (!page->onClick) return;
    // The limited page takes its id from the list built at creation. An empty list gives 0, which
    // the next line treats as nothing to sell.
    const int id = pageTab == kLimitedTab ? (limited_.LimtitedTimeGift.empty() ? 0 : limited_.LimtitedTimeGift[0]) : page->boxid;
    if (id == 0) return;
    // The lock blocks a second click while a purchase is open. The label must be saved before the
    // waiting text replaces it, because RestorePage puts the saved text back.
    page->onClick = false;
    page->restoreText = page->pricetext->text;
    page->pricetext->text = PurchasingText();
    // The flow charges the pack's price in hundredths, never rounded to whole yuan.
    if (!flow_->Buy(id, 1)) {
        // No purchase was started, so no callback can be relied on to free the page and it is done
        // here.
        RestorePage(*page);
        return;
    }
    RemoveTimer(page->TimeIndex);
    // Frees the page after 60 seconds if no outcome has done so. It resets only the label and the
    // lock and does not end the purchase in the flow.
    page->TimeIndex = core::VessaTimerManager::Instance().SetTimer(WhileAlive([this, pageTab] {
        if (PackPage* p = PageOfTab(pageTab)) {
            // The timer has just fired, so its handle is forgotten before RestorePage, which would
            // otherwise try to remove it.
            p->TimeIndex = -1;
            RestorePage(*p);
        }
    }), kPackRestoreSeconds);
}

void NewRechargeNotification::RestorePage(PackPage& page) {
    RemoveTimer(page.TimeIndex);
    // The saved text is written only for a locked page. On a free page it may be empty or out of
    // date and would overwrite a correct price.
    if (!page.onClick) page.pricetext->text = page.restoreText;
    page.onClick = true;
}

void NewRechargeNotification::OnCrystalBuy(int cell) {
    if (cell < 0 || static_cast<std::size_t>(cell) >= crystalStore_.itemarray.size()) return;
    if (!shop::PurchaseFlow::DeviceMayPay()) return;
    // One lock covers the whole store: while one cell waits for its payment, clicks on the others
    // are ignored too.
    if (!crystalStore_.onClick) return;
    CrystalCell& c = crystalStore_.itemarray[static_cast<std::size_t>(cell)];
    crystalStore_.onClick = false;
    // RestoreCrystal needs this to know which label to put back, since the saved text is shared by
    // the cells.
    crystalStore_.pendingCell = cell;
    crystalStore_.restoreText = c.pricetext->text;
    c.pricetext->text = PurchasingText();
    if (!flow_->Buy(c.boxid, 1)) {
        RestoreCrystal();
        return;
    }
    RemoveTimer(crystalStore_.TimeIndex);
    crystalStore_.TimeIndex = core::VessaTimerManager::Instance().SetTimer(WhileAlive([this] {
        crystalStore_.TimeIndex = -1;
        RestoreCrystal();
    }), kCrystalRestoreSeconds);
}

void NewRechargeNotification::RestoreCrystal() {
    RemoveTimer(crystalStore_.TimeIndex);
    const int cell = crystalStore_.pendingCell;
    // With no purchase pending the cell is -1 and no label is touched, so calling this twice does
    // no harm.
    if (cell >= 0 && static_cast<std::size_t>(cell) < crystalStore_.itemarray.size()) {
        crystalStore_.itemarray[static_cast<std::size_t>(cell)].pricetext->text = crystalStore_.restoreText;
    }
    crystalStore_.pendingCell = -1;
    crystalStore_.onClick = true;
}

void NewRechargeNotification::OnClickChristmasBuyBtn(int id) {
    // The device check of every other pack.
    if (!shop::PurchaseFlow::DeviceMayPay()) return;
    config::GiftpackConfig::Current().Get(id);  // a pack the table lacks fails the click
    for (std::size_t k = 0; k < christmas_.size(); ++k) {
        if (kChristmasPacks[k] != id) continue;
        // The button's interactable state serves as the lock here. No timer backs it up;
        // UpdateChristmasBtn sets it again after a refused start, a grant, a failure or the next
        // opening of the panel.
        if (!christmas_[k].buyBtn->interactable) return;
        christmas_[k].buyText->text = PurchasingText();
        christmas_[k].buyBtn->interactable = false;
    }
    if (!flow_->Buy(id, 1)) UpdateChristmasBtn();
}

void NewRechargeNotification::UpdateChristmasBtn() {
    for (std::size_t k = 0; k < christmas_.size(); ++k) {
        ChristmasView& c = christmas_[k];
        const auto pack = PackOf(UIUtils::Account().data().giftPackArray, kChristmasPacks[k]);
        // A pack the account does not list leaves its view as it was.
        if (!pack) continue;
        const bool on = Available(*pack);
        c.buyBtn->interactable = on;
        if (on) {
            core::Utils::SetUINormal(c.buyBtn->GetGameObject());
        } else {
            core::Utils::SetUIGrey(c.buyBtn->GetGameObject());
        }
        c.buyText->text = Yuan(GiftPrice(kChristmasPacks[k]));
    }
}

void NewRechargeNotification::UpdateBuyBtn() {
    // Restoring comes before the prices are set at the end: RestorePage may write back an older
    // label, which SetBuyMoney then replaces with the price from the table.
    for (const auto& [tab, id] : kPackTabs) RestorePage(packs_[static_cast<std::size_t>(tab)]);
    RestorePage(limited_);
    if (!crystalStore_.onClick) RestoreCrystal();
    RefreshLimited();
    for (const auto& [tab, id] : kPackTabs) SetBuyMoney(packs_[static_cast<std::size_t>(tab)], GiftPrice(id));
}

// The pack chosen at creation is kept, but its state is read again from the account. If it has
// left the list, the null passed to ShowBtn turns the button grey.
void NewRechargeNotification::RefreshLimited() {
    if (limited_.LimtitedTimeGift.empty()) return;
    const int id = limited_.LimtitedTimeGift[0];
    const auto pack = PackOf(UIUtils::Account().data().giftPackArray, id);
    ShowBtn(limited_, kLimitedTab, pack.get());
    SetBuyMoney(limited_, GiftPrice(id));
}

void NewRechargeNotification::OnGranted(const net::S2C_PaymentSuccessful& reply) {
    UIUtils::NewOpenBox(kRechargeRevealBox, reply.typeArray, reply.configArray, reply.numArray, true, true);
    // The store already holds the new gift packs; the pages follow them, each by its pack's id.
    const PackList sorted = SortGiftDataArray();
    for (const auto& [tab, priceId] : kPackTabs) {
        PackPage& page = packs_[static_cast<std::size_t>(tab)];
        // The shared pointer returned by PackOf lives until the end of this statement, which is
        // enough because ShowBtn does not store the raw pointer.
        ShowBtn(page, tab, PackOf(sorted, page.boxid).get());
    }
    UpdateBuyBtn();
    UpdateChristmasBtn();
    // The bought product is taken from the flow, as the pages have already been reset and no
    // longer tell which one was waiting.
    LogPurchase(20001, {"0", std::to_string(flow_->productId())}, reply, {8, 8, -1, -1});
}

// The same refresh as after a grant, without the reward reveal and the purchase log.
void NewRechargeNotification::PayFail() {
    UpdateBuyBtn();
    UpdateChristmasBtn();
}

void NewRechargeNotification::OnCrystalChangeText() {
    if (crystalStore_.crystal) crystalStore_.crystal->text = std::to_string(UIUtils::Account().crystal());
}

void NewRechargeNotification::OnCloseBtnClick() {
    StopTransferCountdown();
    social::PopupOf(*this).Hide();
}

// ---- the limited pack's count-down -----------------------------------------------------------

void NewRechargeNotification::StartLimitedCountdown() {
    // Two timers on the same counter would make it run twice as fast, so an earlier one is stopped
    // first.
    StopLimitedCountdown();
    limited_.countdown = core::VessaTimerManager::Instance().SetTimer(WhileAlive([this] {
        LimitedTimePackage& l = limited_;
        // Tested before counting down: at 1 the tick shows zero time left, and the next tick
        // clears the handler and greys the button.
        if (l.LaveTime < 1) {
            l.buybtn->onClick.Clear();
            core::Utils::SetUIGrey(l.buybtn->GetGameObject());
            return;
        }
        --l.LaveTime;
        if (l.TimeText) {
            // Splits the seconds into days, hours and minutes and drops the rest: 93784 gives 1, 2
            // and 3.
            l.TimeText->text = core::Format(LocalizedEntry("LimitedTime", 0), l.LaveTime / 86400, (l.LaveTime % 86400) / 3600,
                                            (l.LaveTime % 3600) / 60);
        }
    }), 1.0f, -1, 1.0f);
}

void NewRechargeNotification::StopLimitedCountdown() {
    if (limited_.countdown > 0) core::VessaTimerManager::Instance().RemoveTimer(limited_.countdown);
    // This handle uses 0 for no timer, where the TimeIndex fields use -1; the test for a positive
    // value covers both.
    limited_.countdown = 0;
}

// ---- registration and opener -----------------------------------------------------------------

void ShowNewRechargeNotification(int page) {
    UINotificationUtil::Open<NewRechargeNotification>(UINotificationUtil::NewRechargeNotification, page);
}

}  // namespace ui
