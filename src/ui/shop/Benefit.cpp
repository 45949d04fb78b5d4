// The benefit page and its pack views. Every action but the paid refresh holds the page's one
// lock (IsBuy), which every end of the action gives back: a refused order, claim or refresh as
// much as a granted one. Adverts and the channel's buy events are heard only by the page that
// asked for them; a refresh is paid only when the server's slot reply says it was made.

#include <algorithm>
#include <stdexcept>

#include "config/shops/GiftPackRules.h"
#include "config/tables/GiftPackRefreshConfig.h"
#include "config/tables/MaterialConfig.h"
#include "core/audio/AudioClipManager.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsCollections.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "startup/sdk/QVSDKManager.h"
#include "ui/bind/BenefitColumn.h"
#include "ui/bind/BenefitRow.h"
#include "ui/bind/NewGiftPackNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/shop/GiftPack.h"
#include "ui/social/SocialWidgets.h"

namespace ui {

// These are declared outside the unnamed namespace below; inside it they would have internal
// linkage and name different functions.
std::string PurchasingText();
void LogPurchase(int event, std::vector<std::string> values, const net::S2C_PaymentSuccessful& reply, std::vector<int> logTypes);
void RefreshGiftPackWindowCounts();

namespace {

namespace ev = core::EventName;
using core::Utils::GetTranslationSafely;

constexpr int kRevealBox = 200009;
constexpr const char* kAdvertIcon = "NewGiftPackNotification/gameGiftUINew_advIcon";
constexpr const char* kMoneyIcon = "NewGiftPackNotification/gameGiftUINew_rmbIcon";
constexpr const char* kBtnGrey = "NewGiftPackNotification/gameGiftUINew_btn_1_gray";
constexpr const char* kBtnNormal = "NewGiftPackNotification/gameGiftUINew_btn_1";
const engine::Vector3 kTextLeft{-0.6f, 1.9f, 0};
const engine::Vector3 kTextRight{13.4f, 1.9f, 0};

// The slot's index arrives as text. Absent text, text that does not start with a number and a
// number too large for int all give 0; "7" gives 7.
int SlotId(const net::S2C_GiftRefreshView& slot) {
    try {
        return slot.giftpackIndex ? std::stoi(*slot.giftpackIndex) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// Despite the helper's name, a true result is used here as "may be bought": SetBtn greys the
// button on false and OnClickBuyBtn refuses it.
bool Available(const net::S2C_GiftPackData& d) {
    return UIUtils::SetGiftBtnGrey(d.totalbuyNum, d.lavebuyNum, static_cast<int>(d.LaveTime));
}

// The total of refresh steps, shown as the second number in texts such as "(2/5)". A slot without
// a config row counts 0 steps.
int RefreshSteps(const net::S2C_GiftRefreshView& slot) {
    const auto row = config::GiftPackRefreshConfig::Current().TryGet(slot.giftpackIndex.value_or(""));
    return row ? config::RefreshTotal(*row) : 0;
}

}  // namespace

BenefitSubPanel* BenefitSubPanel::SubPanelInstance = nullptr;

// Finds the slot by the pack it currently holds. Null is a normal result and means that the pack
// has no refresh slot.
std::shared_ptr<net::S2C_GiftRefreshView> BenefitSubPanel::SlotOf(int id) {
    for (const auto& slot : UIUtils::Account().data().giftPackRefreshviewArray) {
        if (slot && slot->giftpack && slot->giftpack->gifpackID == id) return slot;
    }
    return nullptr;
}

// Searches the page's own list, which GetGiftPack builds, so the answer is as fresh as the last
// RefreshGiftPackPanel.
std::shared_ptr<net::S2C_GiftPackData> BenefitSubPanel::PageData(int id) const {
    for (const auto& d : giftPackDatalist_) {
        if (d && d->gifpackID == id) return d;
    }
    return nullptr;
}

// Returns the button type and its cost, or nothing when the pack has no slot. Types 0 to 2 cost
// nothing, type 3 takes the pack's price and higher types take the slot's own cost. A Price of 600
// with type 3 gives {3, 6}; type 5 with refreshExpendNum 20 gives {5, 20}.
std::optional<std::array<int, 2>> BenefitSubPanel::GetBuyBtnTypeAndBtnExpendNum(const config::GiftpackConfigRow& row,
                                                                               const net::S2C_GiftRefreshView* slot) {
    if (slot == nullptr) return std::nullopt;
    const int t = slot->refreshType;
    if (t >= 0 && t <= 2) return std::array<int, 2>{t, 0};
    if (t == 3) return std::array<int, 2>{t, row.Price / 100};
    return std::array<int, 2>{t, slot->refreshExpendNum};
}

// ---- creation, show and hide -----------------------------------------------------------------

void BenefitSubPanel::Awake() {
    BaseUIPanel::Awake();
    bind::NewGiftPackNotification_View2 w;
    w.Bind(*this);
    showBtn_ = &w.bShow->GetGameObject();
    allBtn_ = w.bBtns.Get();
    allPanel_ = w.bPanels.Get();
    SubPanelInstance = this;
    const auto panels = core::Utils::FindComponentArray<engine::GameObject>(allPanel_->GetTransform(), "Panel", -1);
    const auto buttons = core::Utils::FindComponentArray<engine::Button>(allBtn_->GetTransform(), "Btn", -1);
    // Buttons, panels and the highlight positions are matched by index alone, so unequal counts,
    // or more panels than positions, stop the page here instead of pairing wrongly.
    if (panels.size() != buttons.size() || panels.size() > kAllBtnPos.size()) {
        throw std::runtime_error(TypeName() + ": one column button per column panel, five at most");
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == nullptr) throw std::runtime_error(TypeName() + ": column button " + std::to_string(i + 1) + " is no button");
        columnBtn_.emplace_back(buttons[i]);
        OnClick(*buttons[i], [this, i] { OnClickColumnBtn(static_cast<int>(i)); });
    }
    // The list must exist before the columns, because BuildColumn picks each column's packs out of
    // it.
    giftPackDatalist_ = GetGiftPack();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        auto c = std::make_unique<Column>();
        BuildColumn(*c, *panels[i], static_cast<int>(i));
        columns_.push_back(std::move(c));
    }
    // Selecting a column checks the index against columns_, so this has to wait until the columns
    // are built.
    OnClickColumnBtn(0);
    qv_ = channelForTesting ? channelForTesting : shop::NewChannelManager();
    // Awake's load counts as the first attempt; OnLoadADFail goes on counting from here up to
    // kMostAdvertLoads.
    ++loadNum_;
    // Only a channel that is a QVSDKManager preloads adverts. For another kind the cast gives null
    // and the load is skipped.
    if (auto* qv = dynamic_cast<sdk::QVSDKManager*>(qv_.get())) qv->LoadAD();
    shop::PurchaseEnds ends;
    ends.granted = WhileAlive([this](const net::S2C_PaymentSuccessful& r) { OnGranted(r); });
    ends.failed = WhileAlive([this] { PayFail(); });
    flow_ = std::make_unique<shop::PurchaseFlow>(std::move(ends), qv_);
    AddListener(ev::GameEvent::OnLoadADFail, [this](const core::EventArgs&) { OnLoadADFail(); });
    AddListener(ev::GameEvent::OnWatchSucces, [this](const core::EventArgs&) { OnWatchSucces(); });
    AddListener(ev::GameEvent::OnPlayADFial, [this](const core::EventArgs&) { OnPlayADFial(); });
    // An advert closed before its end comes as a failed buy; a payment's failure is the flow's.
    AddListener(ev::GameEvent::OnBuyFail, [this](const core::EventArgs&) { OnAdvertClosed(); });
    ListenReply(&BenefitSubPanel::OnRefreshGiftPackCallBack);
    ListenReply(&BenefitSubPanel::OnOpenBoxCallBack);
}

void BenefitSubPanel::Start() {
    BaseUIPanel::Start();
    for (auto& c : columns_) LayOut(*c);
}

void BenefitSubPanel::OnDestroy() {
    // The timers' callbacks hold plain pointers to the pack views, so they are removed before the
    // views go.
    StopCountdowns();
    flow_.reset();
    // A newer page may have registered itself already; clearing without this test would wipe out
    // its entry.
    if (SubPanelInstance == this) SubPanelInstance = nullptr;
    BaseUIPanel::OnDestroy();
}

void BenefitSubPanel::OnShow() {
    BaseUIPanel::OnShow();
    // Hiding stopped the count-downs. Laying out again restarts them from the LaveTime each one
    // last wrote into its pack.
    for (auto& c : columns_) LayOut(*c);
}

void BenefitSubPanel::OnHide() {
    if (flow_) flow_->End();  // its purchase ends with the panel
    StopCountdowns();
    // A hidden page hears no advert result nor reply: its action ends here (what the server
    // grants still reaches the account through the store).
    if (advertWaiting_ || claimWaiting_ || refreshWaiting_) {
        advertWaiting_ = claimWaiting_ = refreshWaiting_ = false;
        // isBuy_ is true while the page is free to start an action and false while one holds it.
        isBuy_ = true;
    }
    BaseUIPanel::OnHide();
}

// An index outside the columns is ignored. Otherwise the highlight moves to that button, and each
// column has its label colour and panel set, so exactly one panel is left active.
void BenefitSubPanel::OnClickColumnBtn(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= columns_.size()) return;
    if (auto* rect = showBtn_->GetComponent<engine::RectTransform>()) {
        rect->anchoredPosition = {kAllBtnPos[static_cast<std::size_t>(index)][0], kAllBtnPos[static_cast<std::size_t>(index)][1]};
    }
    showBtn_->SetActive(true);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const bool on = static_cast<int>(i) == index;
        engine::Color::TryParseHtml(on ? "#FFFFFF" : "#607C95", FindChild<engine::Text>(columnBtn_[i]->GetGameObject(), "Text").color);
        columns_[i]->panel->SetActive(on);
    }
    selectedColumn_ = index;
}

// ---- the page's packs ------------------------------------------------------------------------

std::vector<std::shared_ptr<net::S2C_GiftPackData>> BenefitSubPanel::GetGiftPack() {
    // This edits the account's own pack array as well as building the page's list. A slot's pack
    // takes over the entry at the same column and position: if the account holds pack 40 at column
    // 2, position 3 and the slot there now holds pack 41, then 40 is erased and 41 appended.
    player::UserDataManager& account = UIUtils::Account();
    auto& packs = account.mutableData().giftPackArray;
    const auto& slots = account.data().giftPackRefreshviewArray;
    for (const auto& slot : slots) {
        if (!slot || !slot->giftpack) continue;
        // The comparison is by place and not by id, because a refresh can put a pack with a
        // different id in the same place.
        const auto it = std::find_if(packs.begin(), packs.end(), [&](const auto& p) {
            return p && p->ColumnType == slot->giftpack->ColumnType && p->GiftPackIndex == slot->giftpack->GiftPackIndex;
        });
        // A slot whose place is not in the account's array adds nothing.
        if (it == packs.end()) continue;
        packs.erase(it);
        packs.push_back(slot->giftpack);
    }
    std::vector<std::shared_ptr<net::S2C_GiftPackData>> out;
    for (const auto& p : packs) {
        // Column numbers in the data start at 1, so a pack with a lower number belongs to no
        // column of this page.
        if (!p || p->ColumnType < 1) continue;
        std::shared_ptr<net::S2C_GiftPackData> shown = p;
        // The slot's own object is preferred for the same id, so the page and the slot share one
        // record and a count-down's write to LaveTime is seen by both.
        for (const auto& slot : slots) {
            if (slot && slot->giftpack && slot->giftpack->gifpackID == p->gifpackID) shown = slot->giftpack;
        }
        out.push_back(shown);
    }
    return out;
}

void BenefitSubPanel::BuildColumn(Column& c, engine::GameObject& panel, int index) {
    c.panel = &panel;
    c.index = index;
    // Every column's list by its ids ("b<column>I1", ...); the row stays a template, each copy
    // of it bound on its own.
    bind::BenefitColumn column;
    column.Bind(panel, TypeName());
    c.item1 = column.largeItems.Get();
    c.item2 = column.rowItem.Get();
    c.item2->SetActive(false);
    // Only the first column has the two large packs; in the others that part of the panel stays
    // hidden.
    c.item1->SetActive(index == 0);
    if (index == 0) {
        // The first column's two large packs.
        bind::NewGiftPackNotification_Item1 large;
        large.Bind(*c.item1, TypeName());
        engine::GameObject& firstPack = large.b0c1->GetGameObject();
        bind::NewGiftPackNotification_Child1 first;
        first.Bind(firstPack, TypeName());
        BindLargePack(c.large[0], firstPack, *first.b0c1n, *first.b0c1b, *first.b0c1t, *first.b0c1g);
        engine::GameObject& secondPack = large.b0c2->GetGameObject();
        bind::NewGiftPackNotification_Child2 second;
        second.Bind(secondPack, TypeName());
        BindLargePack(c.large[1], secondPack, *second.b0c2n, *second.b0c2b, *second.b0c2t, *second.b0c2g);
    }
    for (const auto& d : giftPackDatalist_) {
        // Column::index starts at 0 and ColumnType at 1, so the column at index 0 takes the packs
        // with ColumnType 1.
        if (d->ColumnType == index + 1) c.data.push_back(d);
    }
    SortColumn(c);
}

void BenefitSubPanel::BindLargePack(PackView& v, engine::GameObject& pack, engine::Text& name, engine::Button& buy, engine::Text& time,
                                    engine::GameObject& goods) {
    v.large = true;
    v.go = &pack;
    v.name = &name;
    v.buyBtn = &buy;
    v.timeText = &time;
    for (engine::GameObject* g : core::Utils::FindComponentArray<engine::GameObject>(goods.GetTransform(), "goods", -1)) v.goods.emplace_back(g);
    v.buyBtnImage = &FindChild<engine::Image>(buy.GetGameObject(), "Image");
    v.buyBtnText = &FindChild<engine::Text>(buy.GetGameObject(), "Text");
    // The handler keeps this pointer for the life of the page. That works because the view sits
    // inside a Column held by unique_ptr, whose address does not change as columns_ grows.
    PackView* view = &v;
    OnClick(buy, [this, view] {
        // The view's fields are read at the click, so the button acts on whatever UpdatePack last
        // stored. Before the first layout row is null and the click does nothing.
        if (view->row) OnClickBuyBtn(view->buyType, view->row->ID, view->expendNum, view->buyBtn.Get(), view->slot);
    });
}

// Brings c.data up to date with the slots, orders it and rebuilds c.rows to match. Both vectors
// must keep the same order, since rows[k] is the config of data[k].
void BenefitSubPanel::SortColumn(Column& c) {
    for (const auto& slot : UIUtils::Account().data().giftPackRefreshviewArray) {
        if (!slot || !slot->giftpack) continue;
        for (auto& d : c.data) {
            if (d->gifpackID == slot->giftpack->gifpackID) d = slot->giftpack;
        }
    }
    std::stable_sort(c.data.begin(), c.data.end(), [](const auto& a, const auto& b) { return a->GiftPackIndex < b->GiftPackIndex; });
    // Packs with no buys left move behind the rest, and both groups keep their order. Positions 3,
    // 1, 2 with 1 sold out become 1, 2, 3 by the sort and then 2, 3, 1.
    std::stable_partition(c.data.begin(), c.data.end(), [](const auto& d) { return d->lavebuyNum != 0; });
    c.rows.clear();
    for (const auto& d : c.data) c.rows.push_back(config::GiftpackConfig::Current().Get(d->gifpackID));
}

// Writes every pack of the column into a view and creates list rows only when too few exist. It
// can be called repeatedly, and is: at start, on each show and after each refresh of the page.
void BenefitSubPanel::LayOut(Column& c) {
    for (std::size_t k = 0; k < c.rows.size(); ++k) {
        const auto& row = c.rows[k];
        const auto slot = SlotOf(row->ID);
        if (c.index == 0 && k < 2) {
            UpdatePack(c.large[row->GiftPackIndex == 1 ? 0 : 1], row, slot, c);
            continue;
        }
        // The first column's first two entries went to the large packs, so its list starts two
        // later: k = 2 fills row 0.
        const std::size_t r = c.index == 0 ? k - 2 : k;
        while (c.packRows.size() <= r) {
            engine::GameObject& copy = c.item2->GetWorld().Instantiate(*c.item2, c.item2->Parent());
            copy.SetActive(true);
            copy.GetTransform().SetLocalScale({1, 1, 1});
            // Each row is allocated on its own because its handlers keep a pointer to it; stored
            // by value, it would move when packRows grows.
            auto v = std::make_unique<PackView>();
            v->go = &copy;
            bind::BenefitRow w;
            w.Bind(copy, TypeName());
            v->name = w.name;
            v->itemBg = w.itemBg;
            v->giftPackBg = w.giftPackBg;
            for (engine::GameObject* g : core::Utils::FindComponentArray<engine::GameObject>(w.goods->GetTransform(), "goods", -1)) v->goods.emplace_back(g);
            v->checkBtn = w.checkBtn;
            v->buyBtn = w.buyBtn;
            v->arrow = w.arrow;
            v->discount = w.discount;
            v->refreshText = w.refreshText;
            v->refreshGroup = v->refreshText->GetGameObject().Parent();
            v->refreshType = w.refreshType;
            v->refreshNum = w.refreshNum;
            v->timeText = w.timeText;
            v->refreshBtn = w.refreshBtn;
            v->buyBtnImage = &FindChild<engine::Image>(v->buyBtn->GetGameObject(), "Image");
            v->buyBtnText = &FindChild<engine::Text>(v->buyBtn->GetGameObject(), "Text");
            v->discountText = &FindChild<engine::Text>(*v->discount, "Text");
            v->moreBtn = &FindChild<engine::Button>(v->itemBg->GetGameObject(), "Check");
            v->discount->SetActive(false);
            PackView* view = v.get();
            Column* column = &c;
            OnClick(*v->buyBtn, [this, view, column] { OnRowBuy(*view, *column); });
            OnClick(*v->refreshBtn, [this, view] { OnRowRefresh(*view); });
            // One handler serves both the check and the more button. It looks up row, slot and
            // column data when clicked, so a row reused for another pack opens that pack's
            // details.
            const auto detail = WhileAlive([this, view, column] {
                if (!view->row) return;
                ShowNewGiftPackInfoNotification(view->row->ID, PageData(view->row->ID), view->slot, column->data);
            });
            v->checkBtn->onClick.Connect(detail);
            v->moreBtn->onClick.Connect(detail);
            c.packRows.push_back(std::move(v));
        }
        UpdatePack(*c.packRows[r], row, slot, c);
    }
    // The rows scroll in the column's list: its content is as tall as all of them.
    if (engine::GameObject* list = c.item2->Parent()) {
        auto* rows = list->GetComponent<engine::VerticalLayoutGroup>();
        auto* rect = list->GetComponent<engine::RectTransform>();
        if (rows != nullptr && rect != nullptr) rect->sizeDelta.y = rows->PreferredLength(*rect);
    }
}

void BenefitSubPanel::UpdatePack(PackView& v, const config::GiftpackConfig::RowPtr& row,
                                 const std::shared_ptr<net::S2C_GiftRefreshView>& slot, const Column& c) {
    v.row = row;
    v.slot = slot;
    v.name->text = GetTranslationSafely(config::GiftpackConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    const std::size_t kinds = row->Type ? row->Type->size() : 0;
    for (std::size_t i = 0; i < v.goods.size(); ++i) {
        engine::GameObject& cell = *v.goods[i];
        // Cells beyond the pack's reward kinds are hidden, since the view may have shown a pack
        // with more of them.
        cell.SetActive(i < kinds);
        if (i >= kinds) continue;
        const int num = row->Num && i < row->Num->size() ? (*row->Num)[i] : 0;
        const std::string config = row->Config && i < row->Config->size() ? (*row->Config)[i] : std::string();
        const int type = (*row->Type)[i];
        engine::Text& count = FindChild<engine::Text>(cell, "Num");
        count.text = std::to_string(num);
        // Any reward kind (a box, a card, a material), not only a currency, has its picture.
        FindChild(cell, "HeadIconBgImage").GetTransform().SetLocalScale({1.3f, 1.3f, 0});
        // A reward that cannot be drawn is logged and the loop goes on, so the other rewards and
        // the button are still set up.
        try {
            UIUtils::SetItemIcon(config, type, FindChild<engine::Image>(cell, "HeadIconBgImage"), FindChild<engine::Image>(cell, "Icon"), num,
                                 FindChild<engine::Image>(cell, "CardRarity"), count, 0);
            UIUtils::SetRewardItemIcon(config, type, FindChild<engine::Button>(cell, "tipsBtn"));
        } catch (const std::exception& e) {
            engine::Logger::Error(TypeName() + ": pack " + std::to_string(row->ID) + " reward " + std::to_string(i) + ": " + e.what());
        }
    }
    if (!v.large) {
        social::SetSprite(*v.itemBg, row->GiftPackBGPath);
        social::SetSprite(*v.giftPackBg, row->GiftPackIconPath);
        const auto page = PageData(row->ID);
        // The arrow belongs to packs of type 3, the type that OnRowBuy sells in sequence.
        v.arrow->SetActive(page && page->GiftPackType == 3);
        for (const auto& d : c.data) {
            // The last place in the column has nothing after it to point to: with four packs, the
            // one at GiftPackIndex 4 loses its arrow.
            if (d->gifpackID == row->ID && d->GiftPackIndex == static_cast<int>(c.data.size())) v.arrow->SetActive(false);
        }
        if (!row->Discount_I2Localize.empty()) {
            v.discount->SetActive(true);
            if (v.discountText) v.discountText->text = GetTranslationSafely(config::GiftpackConfig::GetI2LocalizeTerm(row->Discount_I2Localize));
        } else {
            // A reused row shows no badge of the pack it held before.
            v.discount->SetActive(false);
        }
    }
    const auto typeAndCost = GetBuyBtnTypeAndBtnExpendNum(*row, slot.get());
    // A pack without a slot is simply bought at its price, which is type 3.
    v.buyType = typeAndCost ? (*typeAndCost)[0] : 3;
    if (typeAndCost) v.expendNum = (*typeAndCost)[1];
    SetBtn(v, v.buyType);
    std::shared_ptr<net::S2C_GiftPackData> data;
    for (const auto& d : c.data) {
        if (d->gifpackID == row->ID) data = d;
    }
    v.timeText->GetGameObject().SetActive(true);
    // A large pack ends here. BindLargePack sets none of the refresh fields used further down, so
    // going on would reach unbound references.
    if (v.large) {
        const std::string suffix = slot ? core::Format("({0}/{1})", slot->refreshNum, RefreshSteps(*slot)) : std::string();
        // LaveTime is in milliseconds and the count-down in seconds, so 90000 starts at 90. A
        // negative value means no count-down runs.
        if (data && data->LaveTime >= 0) StartCountdown(v, data->LaveTime / 1000, suffix, false, data);
        return;
    }
    // The refresh group.
    if (!slot || slot->refreshNum <= 0) {
        if (v.refreshGroup) v.refreshGroup->SetActive(false);
        if (v.moreBtn) v.moreBtn->GetGameObject().SetActive(kinds > 2);
    } else {
        if (v.refreshGroup) v.refreshGroup->SetActive(true);
        v.refreshText->text = core::Format(GetTranslationSafely("GiftPackTip002"), slot->refreshNum, RefreshSteps(*slot));
        if (const auto money = config::MaterialConfig::Current().TryGet(slot->refreshType)) {
            social::SetSprite(*v.refreshType, money->UISpritePathBig);
        }
        v.refreshNum->text = std::to_string(slot->refreshExpendNum);
        if (v.moreBtn) v.moreBtn->GetGameObject().SetActive(false);
    }
    // A row without a slot uses the other time text, chosen by the isRefresh argument.
    if (data && data->LaveTime >= 0) StartCountdown(v, data->LaveTime / 1000, "", !slot, data);
    if (data && data->totalbuyNum >= 1) {
        v.timeText->text = core::Format(GetTranslationSafely("GiftPackTip001"), data->lavebuyNum, data->totalbuyNum);
    }
}

// Sets the label along with the sprite: the sold-out text when grey, otherwise the price, where
// 600 reads "6". A caller that wants another label has to set it after this call.
void BenefitSubPanel::SetBtnGreyAndNormal(PackView& v, bool grey) {
    if (auto* image = v.buyBtn->GetGameObject().GetComponent<engine::Image>()) social::SetSprite(*image, grey ? kBtnGrey : kBtnNormal);
    if (v.buyBtnText) v.buyBtnText->text = grey ? GetTranslationSafely("已售罄") : std::to_string(v.row->Price / 100);
}

// Decides the button's sprite, icon, label and label position in passes, with later steps
// overriding earlier ones. The cases are a slot with refreshes left, a spent slot numbered up to
// kLastSpentSlot, and everything else, which is sold at its price.
void BenefitSubPanel::SetBtn(PackView& v, int type) {
    const auto page = PageData(v.row->ID);
    const bool available = page && Available(*page);
    engine::GameObject* icon = v.buyBtnImage ? &v.buyBtnImage->GetGameObject() : nullptr;
    const auto place = [&](const engine::Vector3& at) {
        if (v.buyBtnText) v.buyBtnText->GetGameObject().GetTransform().SetLocalPosition(at);
    };
    const auto say = [&](const std::string& text) {
        if (v.buyBtnText) v.buyBtnText->text = text;
    };
    if (icon) icon->SetActive(true);
    SetBtnGreyAndNormal(v, !available);
    int t = type;
    const net::S2C_GiftRefreshView* slot = v.slot.get();
    if (slot && slot->refreshNum >= 1) {
        SetBtnGreyAndNormal(v, false);
        // The slot's type replaces the one passed in. Type 0 shows text without an icon, types 1
        // and 2 the advert icon, and type 3 the price. A higher type keeps the label set by the
        // first pass.
        t = slot->refreshType;
        if (icon) icon->SetActive(t != 0);
        if (t == 0) {
            place(kTextLeft);
            say(GetTranslationSafely("GiftPackTip005"));
        } else if (t == 1 || t == 2) {
            place(kTextRight);
            if (v.buyBtnImage) social::SetSprite(*v.buyBtnImage, kAdvertIcon);
            say(GetTranslationSafely(t == 1 ? "GiftPackTip003" : "GiftPackTip006"));
        } else if (t == 3) {
            place(kTextRight);
            if (v.buyBtnImage) social::SetSprite(*v.buyBtnImage, kMoneyIcon);
            say(std::to_string(v.row->Price / 100));
        }
    } else if (slot && slot->refreshNum == 0 && SlotId(*slot) <= kLastSpentSlot) {
        if (icon) icon->SetActive(false);
        SetBtnGreyAndNormal(v, true);
        place(kTextLeft);
        say(GetTranslationSafely("GiftPackTip004"));
    } else {
        if (v.buyBtnImage) social::SetSprite(*v.buyBtnImage, kMoneyIcon);
        say(std::to_string(v.row->Price / 100));
        // Both a pack without a slot and a spent slot above kLastSpentSlot are treated as type 3
        // from here on.
        t = 3;
    }
    if (!available) {
        if (icon) icon->SetActive(false);
        place(kTextLeft);
    } else {
        // The label moves right to make room for the icon; only the free type, which hides its
        // icon, keeps it on the left.
        place(slot && slot->refreshNum >= 1 && slot->refreshType == 0 ? kTextLeft : kTextRight);
    }
    // A spent slot of the first twelve keeps its grey face whatever type the row held before.
    const bool spent = slot && slot->refreshNum == 0 && SlotId(*slot) <= kLastSpentSlot;
    // Free and advert buttons are left out because this call would replace their label with a
    // price. A spent slot is left out so that the text set for it above stays.
    if (t >= 3 && !spent) SetBtnGreyAndNormal(v, !available);
}

// ---- count-downs -----------------------------------------------------------------------------

void BenefitSubPanel::StartCountdown(PackView& v, int64_t seconds, const std::string& suffix, bool isRefresh,
                                     const std::shared_ptr<net::S2C_GiftPackData>& data) {
    // A view runs one timer at a time. Without this removal, two timers would write to the same
    // text after a second layout.
    if (v.countdown != 0) core::VessaTimerManager::Instance().RemoveTimer(v.countdown);
    // The count is shared so that it carries over from one tick to the next inside the stored
    // callback.
    auto left = std::make_shared<int64_t>(seconds);
    engine::Ref<engine::Text> text = v.timeText;
    PackView* view = &v;
    const int id = core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([view, left, text, suffix, isRefresh, data] {
            // The test comes before the decrement, so the timer runs slightly past zero. Starting
            // at 1, the first tick gives 0, the second gives -1 but still shows 0, and the third
            // removes the timer.
            if (*left < 0) {
                core::VessaTimerManager::Instance().RemoveTimer(view->countdown);
                view->countdown = 0;
                return;
            }
            *left -= 1;
            // Writing the time back lets a later layout resume from here. The last value written
            // is -1000, which UpdatePack reads as no count-down.
            if (data) data->LaveTime = *left * 1000;
            const int64_t t = std::max<int64_t>(*left, 0);
            if (text) {
                // The text takes days, hours and minutes: 93784 seconds give 1, 2 and 3, and the
                // remaining 4 seconds are not shown.
                text->text = core::Format(GetTranslationSafely(isRefresh ? "GiftPackTip007" : "GiftPackTime"), t / 86400,
                                          t % 86400 / 3600, t % 3600 / 60) + suffix;
            }
        }),
        1.0f, -1, 1.0f);
    v.countdown = id;
    countdowns_.push_back(id);
}

// Clears the ids kept in the views as well, so that StartCountdown does not try to remove a timer
// that is already gone.
void BenefitSubPanel::StopCountdowns() {
    for (const int id : countdowns_) core::VessaTimerManager::Instance().RemoveTimer(id);
    countdowns_.clear();
    for (auto& c : columns_) {
        for (auto& v : c->large) v.countdown = 0;
        for (auto& v : c->packRows) v->countdown = 0;
    }
}

void BenefitSubPanel::RefreshGiftPackPanel() {
    // Timers stop first, because the rows are about to be given other packs and an old tick would
    // write the former pack's time into them.
    StopCountdowns();
    giftPackDatalist_ = GetGiftPack();
    for (auto& c : columns_) {
        c->data.clear();
        for (const auto& d : giftPackDatalist_) {
            if (d->ColumnType == c->index + 1) c->data.push_back(d);
        }
        SortColumn(*c);
        LayOut(*c);
    }
}

// ---- actions ---------------------------------------------------------------------------------

void BenefitSubPanel::OnRowBuy(PackView& v, const Column& c) {
    if (!v.row) return;
    // The search starts at 1 because the first pack has none before it. A type 3 pack is refused
    // while the pack just before it still has buys left: if data[1] has lavebuyNum 1, a type 3
    // pack at data[2] only brings up the toast.
    for (std::size_t k = 1; k < c.data.size(); ++k) {
        if (c.data[k]->gifpackID != v.row->ID) continue;
        if (c.data[k]->GiftPackType == 3 && c.data[k - 1]->lavebuyNum > 0) {
            Popups::ShowToast(GetTranslationSafely("BenefitToast"));
            return;
        }
    }
    // A row's buy button takes the payment path whatever type the layout stored; the refresh has
    // its own button, handled by OnRowRefresh.
    v.buyType = 3;
    OnClickBuyBtn(3, v.row->ID, v.expendNum, v.buyBtn.Get(), v.slot);
}

void BenefitSubPanel::OnRowRefresh(PackView& v) {
    if (!v.slot || !v.row) return;
    const int type = v.slot->refreshType;
    const int cost = v.slot->refreshExpendNum;
    if (!UIUtils::Account().IsMoneyEnough(type, cost)) {
        UIUtils::ShowToastMoneyNotEnough(type);
        return;
    }
    PackView* view = &v;
    UIUtils::ShowToastToBuy(type, cost, WhileAlive([this, view] {
        // The row is read again after the confirmation, so the refresh applies to the pack and
        // slot the view holds at that moment.
        if (view->row) OnRefrshBtnCilck(view->row->ID, view->expendNum, view->buyBtn.Get(), view->slot);
    }));
}

void BenefitSubPanel::OnClickBuyBtn(int buyType, int id, int expendNum, engine::Button* btn,
                                    const std::shared_ptr<net::S2C_GiftRefreshView>& slot) {
    // Stored before the checks, because the advert and server replies arrive later and use these
    // fields to decide what to claim, refresh or release.
    buyType_ = buyType;
    buyId_ = id;
    buyExpendNum_ = expendNum;
    refreshData_ = slot;
    if (!shop::PurchaseFlow::DeviceMayPay()) return;
    const auto page = PageData(id);
    if (!page || !Available(*page)) return;
    // A spent slot is refused here too, matching the grey face SetBtn gives it.
    if (slot && SlotId(*slot) <= kLastSpentSlot && slot->refreshNum == 0) return;
    player::UserDataManager& account = UIUtils::Account();
    // Type 4, the paid refresh, neither takes the lock nor changes the label. That is why the
    // failure paths further down skip PayFail for it.
    if (buyType != 4) {
        if (!isBuy_) return;
        // A price button whose label sits deeper ("PriceObj/Text") keeps its price.
        engine::GameObject* label = btn != nullptr ? btn->GetGameObject().Find("Text") : nullptr;
        if (auto* text = label != nullptr ? label->GetComponent<engine::Text>() : nullptr) text->text = PurchasingText();
        isBuy_ = false;
        if (buyType == 0) {
            // The flag is true only if the request went out. If it did not, no reply will come, so
            // the lock is given back at once.
            claimWaiting_ = account.ClaimGiftPackForFree(id, 0);
            if (!claimWaiting_) PayFail();
            return;
        }
        if (buyType == 1 || buyType == 2) {
            // A month card skips the advert and goes straight to its success step. advertWaiting_
            // must be set first, or OnWatchSucces would ignore the call.
            if (account.data().monthCardDay >= 1) {
                advertWaiting_ = true;
                OnWatchSucces();
                return;
            }
            core::AudioClipManager::PauseBGM();
            // Set before the advert opens, so that a result arriving during the call is already
            // accepted. The paused music comes back through RestPlayAudio.
            advertWaiting_ = true;
            qv_->OpenMoment();
            return;
        }
    }
    if (buyType == 3) {
        // When the purchase starts, the lock stays held until the flow reports granted or failed;
        // when it cannot start, it is released here.
        if (!flow_->Buy(id, 1)) PayFail();
        return;
    }
    // Type 4 and above: the slot's refresh, paid (by the store) only once the server made it.
    if (!slot) {
        if (buyType != 4) PayFail();
        return;
    }
    // A request that could not be sent leaves the flag false, so a refresh reply is then ignored
    // by this page.
    refreshWaiting_ = account.RefreshGiftPack(SlotId(*slot));
    if (!refreshWaiting_ && buyType != 4) PayFail();
}

void BenefitSubPanel::OnRefrshBtnCilck(int id, int expendNum, engine::Button* btn,
                                       const std::shared_ptr<net::S2C_GiftRefreshView>& slot) {
    OnClickBuyBtn(4, id, expendNum, btn, slot);
    session::LogManager::Instance().LogEventToServer(50002, nullptr, {"0", "7", std::to_string(expendNum)});
}

void BenefitSubPanel::OnWatchSucces() {
    if (!advertWaiting_) return;
    // Cleared at once so that one advert yields one claim or refresh, even if the event comes
    // again.
    advertWaiting_ = false;
    player::UserDataManager& account = UIUtils::Account();
    // With a month card the music was not paused, so it is not restarted.
    if (account.data().monthCardDay < 1) RestPlayAudio();
    // Type 1 claims the pack and type 2 refreshes its slot. In both cases the lock passes from the
    // advert to the server's reply, or is released if the request could not be sent.
    if (buyType_ == 1) {
        claimWaiting_ = account.ClaimGiftPackForFree(buyId_, 1);
        if (!claimWaiting_) PayFail();
    } else if (buyType_ == 2 && refreshData_) {
        refreshWaiting_ = account.RefreshGiftPack(SlotId(*refreshData_));
        if (!refreshWaiting_) PayFail();
    }
}

void BenefitSubPanel::OnLoadADFail() {
    // Bounds the retries: a load that keeps failing is given up once kMostAdvertLoads attempts
    // have been made.
    if (loadNum_ >= kMostAdvertLoads) return;
    ++loadNum_;
    if (auto* qv = dynamic_cast<sdk::QVSDKManager*>(qv_.get())) qv->LoadAD();
}

void BenefitSubPanel::OnPlayADFial() {
    if (!advertWaiting_) return;
    advertWaiting_ = false;
    Popups::ShowToast(GetTranslationSafely("PlayADFail"));
    PayFail();
}

// Closing an advert early ends the action without a toast, unlike a playback failure. A failed-buy
// event that arrives while no advert is awaited is ignored.
void BenefitSubPanel::OnAdvertClosed() {
    if (!advertWaiting_) return;
    advertWaiting_ = false;
    PayFail();
}

// The common end of an action, called after successes as well as failures. Releasing the lock
// comes with a redraw, which replaces the purchasing text OnClickBuyBtn put on the button, and
// with the scene music.
void BenefitSubPanel::PayFail() {
    isBuy_ = true;
    RefreshGiftPackPanel();
    RestPlayAudio();
}

void BenefitSubPanel::RestPlayAudio() {
    // Without the hook, or when it names no track, the music is left as it is.
    const std::string bgm = sceneBgm ? sceneBgm() : std::string();
    if (!bgm.empty()) core::AudioClipManager::PlayBGM(bgm, true);
}

void BenefitSubPanel::OnGranted(const net::S2C_PaymentSuccessful& reply) {
    LogPurchase(0, {}, reply, {buyType_ < 3 ? 16 : buyType_ == 3 ? 8 : 0, 8, -1, -1});
    std::vector<std::string> types, nums;
    if (reply.typeArray && reply.numArray) {
        for (std::size_t i = 0; i < reply.typeArray->size() && i < reply.numArray->size(); ++i) {
            const int t = (*reply.typeArray)[i];
            // Only reward types 2100 to 2599 go into this log entry. Types {2100, 7, 2300} with
            // amounts {1, 2, 3} are logged as "2100;2300" and "1;3", and no entry is sent when
            // none qualifies.
            if (t < 2100 || t > 2599) continue;
            types.push_back(std::to_string(t));
            nums.push_back(std::to_string((*reply.numArray)[i]));
        }
    }
    if (!types.empty()) {
        const auto join = [](const std::vector<std::string>& v) {
            std::string s;
            for (const auto& x : v) s += (s.empty() ? "" : ";") + x;
            return s;
        };
        session::LogManager::Instance().LogEventToServer(50005, nullptr, {"0", "4", "0", "0", join(types), join(nums)});
    }
    // The purchase succeeded; this frees the page and redraws it before the rewards are revealed.
    PayFail();
    RefreshGiftPackWindowCounts();
    UIUtils::NewOpenBox(kRevealBox, reply.typeArray, reply.configArray, reply.numArray, true, true);
}

void BenefitSubPanel::OnOpenBoxCallBack(const net::S2C_OpenBox& m) {
    // Only the bundle of this page's own claim: another panel's box is not this page's.
    if (!claimWaiting_) return;
    claimWaiting_ = false;
    // The claim ended either way: the page is usable again.
    PayFail();
    if (m.rtCode != net::ApiMessage::kSuccess) {
        Popups::ShowToast(core::Utils::GetApiMessageTranslation(m.rtCode));
        return;
    }
    RefreshGiftPackWindowCounts();
    UIUtils::NewOpenBox(kRevealBox, m.typeArray, m.configArray, m.numArray, true, true);
}

void BenefitSubPanel::OnRefreshGiftPackCallBack(const net::S2C_RefreshGiftPack& m) {
    if (!refreshWaiting_) return;
    refreshWaiting_ = false;
    if (m.rtCode != net::ApiMessage::kSuccess) {
        Popups::ShowToast(m.dgMessage ? std::string(*m.dgMessage) : std::string());
        // A refused refresh gives the page back (and cost nothing).
        if (buyType_ != 4) PayFail();
        return;
    }
    // The lock is released directly and not through PayFail, because the music needs no restart
    // here: after an advert OnWatchSucces has already seen to it.
    isBuy_ = true;
    RefreshGiftPackPanel();
    // Tells the listeners of the gift pack's red mark, after the page's data has been rebuilt.
    core::EventDispatcher::Instance().Dispatcher(ev::RedImageEvent::Giftpack);
}

}  // namespace ui
