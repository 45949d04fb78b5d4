// The battle pass's real-money purchases: the advanced pass with the special advance, and pass
// levels. Each panel pays through its own PurchaseFlow; the flow keeps the one open order with
// the pack and count it was placed for, so the channel is charged and told that count whatever
// the panel shows meanwhile, and the server grants what it priced.

#include <algorithm>
#include <stdexcept>

#include "config/tables/BaseSettingConfig.h"
#include "config/tables/GiftpackConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "net/ApiMessage.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "session/LogManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/pass/WarToken.h"
#include "ui/pass/PassCells.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/TemplateCopy.h"
#include "ui/widgets/UtilsView.h"
#include "ui/bind/NewWarTokenAdvancedNotification.h"
#include "ui/bind/NewWarTokenBuyLevelNotification.h"

namespace ui {

// Drives two payment panels that share one pattern. Show stores the caller's pass state and draws
// the reward cells and buttons. A tap places an order through flow_, locks the buttons through
// onClick_ and starts a restore timer, while flow_->pending() keeps the lock for as long as the
// order is open. The flow answers through OnGranted, which reveals the goods and refreshes the
// pass state, or PayFail, which redraws the buttons. Cells are pooled copies of a hidden template,
// reused on each redraw.
std::string LocalizedEntry(const std::string& rowId, std::size_t index);

namespace {

using core::Utils::GetTranslationSafely;

constexpr int kRevealBox = 200009;

// Expects the pack to have a row. The result is in hundredths, so callers divide by 100 before
// showing it.
int PriceOf(int pack) { return config::GiftpackConfig::Current().Get(pack)->Price; }

// "¥" followed by whole units of hundredths `amount`, then "Buy".
std::string BuyMoneyText(long long amount) { return "¥" + std::to_string(amount / 100) + GetTranslationSafely("Buy"); }

// Changes input and look together, so a button that ignores taps also looks grey.
void SetGrey(engine::Button& button, bool grey) {
    button.interactable = !grey;
    if (grey) {
        core::Utils::SetUIGrey(button.GetGameObject());
    } else {
        core::Utils::SetUINormal(button.GetGameObject());
    }
}

// Both callbacks capture a panel, so the callers wrap them in WhileAlive before handing them over.
// The channel comes from the panel's channelForTesting, which is null unless it has been set.
std::unique_ptr<shop::PurchaseFlow> MakeFlow(std::function<void(const net::S2C_PaymentSuccessful&)> granted, std::function<void()> failed,
                                             std::shared_ptr<sdk::ISDK> channel) {
    shop::PurchaseEnds ends;
    ends.granted = std::move(granted);
    ends.failed = std::move(failed);
    return std::make_unique<shop::PurchaseFlow>(std::move(ends), std::move(channel));
}

// The common and paid reward cells carry the same widgets under their own ids.
struct RewardCell {
    // Borrowed pointers into the cell's bound widgets: the struct owns nothing and is meant for
    // use within one pass over a cell.
    engine::Image *rarity, *bg, *icon, *cardRarity;
    engine::Text *name, *num;
};
// The two overloads turn different binding types into one struct, so CreateCells fills both lists
// with the same code.
RewardCell RewardCellOf(const bind::NewWarTokenAdvancedNotification_CommonRewardItem& c) {
    return {c.wacRar.Get(), c.wacBg.Get(), c.wacIcon.Get(), c.wacCRar.Get(), c.wacName.Get(), c.wacNum.Get()};
}
RewardCell RewardCellOf(const bind::NewWarTokenAdvancedNotification_SpecialRewardItem& c) {
    return {c.wasRar.Get(), c.wasBg.Get(), c.wasIcon.Get(), c.wasCRar.Get(), c.wasName.Get(), c.wasNum.Get()};
}

}  // namespace

// ---- NewWarTokenAdvancedNotification -----------------------------------------------------------

void NewWarTokenAdvancedNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewWarTokenAdvancedNotification w;
    w.Bind(*this);
    closeBtn_ = w.waClose.Get();
    (void)*w.waFree;
    commonRewardItem_ = w.waCommon.Get();
    specialRewardItem_ = w.waSpecial.Get();
    normalBuyBtn_ = w.waNormalBuy.Get();
    specialBuyBtn_ = w.waSpecialBuy.Get();
    specialTxt_ = w.waSpecialTxt.Get();
    masterTxt_ = w.waMasterTxt.Get();
    engine::Popup& popup = social::PopupOf(*this);
    // Data that is already set on the popup is kept.
    if (popup.Data() == nullptr) popup.SetData(this);
    // The templates stay hidden and serve only as sources for copies; CreateCells activates each
    // copy itself.
    commonRewardItem_->SetActive(false);
    specialRewardItem_->SetActive(false);
    normalPriceTxt_ = &FindChild<engine::Text>(normalBuyBtn_->GetGameObject(), "Text");
    specialPriceTxt_ = &FindChild<engine::Text>(specialBuyBtn_->GetGameObject(), "Text");
    OnClick(*closeBtn_, [this] { social::PopupOf(*this).Hide(); });
    OnClick(*normalBuyBtn_, [this] { OnBuy(false); });
    OnClick(*specialBuyBtn_, [this] { OnBuy(true); });
    // The flow is made once here and lives until OnDestroy, so one flow serves each showing of the
    // panel.
    flow_ = MakeFlow(WhileAlive([this](const net::S2C_PaymentSuccessful& r) { OnGranted(r); }), WhileAlive([this] { PayFail(); }),
                     channelForTesting);
}

void NewWarTokenAdvancedNotification::OnDestroy() {
    // The timer goes first because its callback reads flow_ without a null check.
    RemoveTimer();
    flow_.reset();
    BaseUIPanel::OnDestroy();
}

// The fields are stored before the two updates, which read them: the reward list filters by
// seasonIndex_, the buttons depend on btnBuyNum_ and curLevel_.
void NewWarTokenAdvancedNotification::Show(int level, const std::array<int, 3>& buyTimes, int seasonIndex, int isBuy) {
    BaseUIPanel::Show();
    curLevel_ = level;
    btnBuyNum_ = buyTimes;
    seasonIndex_ = seasonIndex;
    isBuy_ = isBuy;
    UpdateRewardList();
    UpdateBuyBtn();
    social::PopupOf(*this).Show();
}

void NewWarTokenAdvancedNotification::OnShow() { BaseUIPanel::OnShow(); }

void NewWarTokenAdvancedNotification::OnHide() {
    // End comes before UpdateBuyBtn, which asks pending() whether the buttons stay locked.
    if (flow_) flow_->End();  // its purchase ends with the panel
    BaseUIPanel::OnHide();
    UpdateBuyBtn();
}

// Rebuilds row_ for the current season, then sizes the two reward lists separately from the same
// rows.
void NewWarTokenAdvancedNotification::UpdateRewardList() {
    row_.clear();
    for (const auto& r : config::WarTokenAdvancedConfig::Current().rowList()) {
        if (r && r->SeasonIndex == seasonIndex_) row_.push_back(r);
    }
    // Counts rows up to the first one whose number is below 1, so a gap ends the list: numbers 5,
    // 3, 0, 2 give 2 cells, and the last row is not shown. The result never exceeds row_.size(),
    // which keeps row_[p] in CreateCells within range.
    auto leading = [this](bool special) {
        std::size_t n = 0;
        while (n < row_.size() && (special ? row_[n]->SpecialNum : row_[n]->CommonNum) >= 1) ++n;
        return n;
    };
    CreateCells(false, leading(false));
    CreateCells(true, leading(true));
}

// Fills the first n cells of the chosen pool from row_, copying the template only when the pool is
// too short. The pool never shrinks; spare cells are hidden.
void NewWarTokenAdvancedNotification::CreateCells(bool special, std::size_t n) {
    auto& clones = special ? specialCloneList_ : commonCloneList_;
    engine::GameObject& templ = special ? *specialRewardItem_ : *commonRewardItem_;
    for (std::size_t p = 0; p < n; ++p) {
        if (p >= clones.size()) {
            engine::GameObject& copy = CopyOfTemplate(templ);
            clones.emplace_back(&copy);
        }
        engine::GameObject& cell = *clones[p];
        cell.SetActive(true);
        const auto& r = *row_[p];
        const int type = special ? r.SpecialType : r.CommonType;
        const std::string& config = special ? r.SpecialConfig : r.CommonConfig;
        const int num = special ? r.SpecialNum : r.CommonNum;
        const RewardCell c = special ? RewardCellOf(CellWidgets<bind::NewWarTokenAdvancedNotification_SpecialRewardItem>(cell))
                                     : RewardCellOf(CellWidgets<bind::NewWarTokenAdvancedNotification_CommonRewardItem>(cell));
        social::SetSprite(*c.rarity, special ? r.SpecialIconUISpritePath : r.CommonIconUISpritePath);
        engine::GameObject& bg = c.bg->GetGameObject();
        engine::Image& icon = *c.icon;
        UIUtils::SetItemIcon(config, type, *c.bg, icon, num, *c.cardRarity, *c.num, 2);
        engine::Transform& t = icon.GetGameObject().GetTransform();
        if (type == -100) t.SetLocalScale({0.7f, 0.7f, 1});
        // Only the icon's height is changed below; x and z are written back as read. Both branches
        // set the height, so a reused cell does not keep the icon height of the reward it showed
        // before.
        const engine::Vector3 at = t.LocalPosition();
        if (type == 9) {
            t.SetLocalPosition({at.x, 0, at.z});
            engine::Transform& b = bg.GetTransform();
            b.SetLocalPosition({at.x, -7.5f, b.LocalPosition().z});
        } else {
            t.SetLocalPosition({at.x, -5.5f, at.z});
        }
        UIUtils::SetItemName(config, type, *c.name, true);
    }
    // Hides what a longer list left behind: with 5 pooled cells and n = 3, cells 3 and 4 go dark.
    for (std::size_t p = n; p < clones.size(); ++p) clones[p]->SetActive(false);
}

std::size_t NewWarTokenAdvancedNotification::shownRewards(bool special) const {
    const auto& clones = special ? specialCloneList_ : commonCloneList_;
    // The pool's size would be too high, as it includes hidden cells, so only active ones count.
    return static_cast<std::size_t>(std::count_if(clones.begin(), clones.end(), [](const auto& c) { return c && c->ActiveSelf(); }));
}

// An id of 0 means no timer is running, so this may be called repeatedly. The timer callback also
// zeroes the id, which keeps a fired timer from being removed later.
void NewWarTokenAdvancedNotification::RemoveTimer() {
    if (timeIndex_ != 0) core::VessaTimerManager::Instance().RemoveTimer(timeIndex_);
    timeIndex_ = 0;
}

// Derives the whole button area from btnBuyNum_, curLevel_ and the flow. For example, {0,0,0} at
// level 30 shows both buttons, the special one at the kSpecialWithoutPass price. {1,0,0} at the
// same level hides the normal button, shows specialTxt_ and prices the special one as
// kSpecialWithPass.
void NewWarTokenAdvancedNotification::UpdateBuyBtn() {
    const auto& b = btnBuyNum_;
    RemoveTimer();
    // An order still open (placed, paid, being confirmed) keeps the buttons locked: only its end
    // frees them.
    onClick_ = !(flow_ && flow_->pending());
    ShowBtn();
    // While an order is open the prices are left alone, since writing them would wipe the
    // "Purchasing" text that ShowBtn has just set.
    if (onClick_) {
        normalPriceTxt_->text = BuyMoneyText(PriceOf(kNormalAdvance));
        specialPriceTxt_->text = BuyMoneyText(PriceOf(b[0] >= 1 ? kSpecialWithPass : kSpecialWithoutPass));
    }
    specialTxt_->text = GetTranslationSafely("WarTokenLevelUp");
    specialTxt_->GetGameObject().SetActive(b[0] > 0 || b[2] > 0);
    // The normal button needs both slot 0 and slot 2 to be below 1, so {0,0,1} hides it although
    // slot 0 is empty.
    normalBuyBtn_->GetGameObject().SetActive(b[0] < 1 && b[2] < 1);
    // From level 60 on the special button is hidden whatever the counts say, and masterTxt_ takes
    // its place, with the text chosen by slot 2.
    if (curLevel_ >= 60) {
        specialBuyBtn_->GetGameObject().SetActive(false);
        masterTxt_->GetGameObject().SetActive(true);
        masterTxt_->text = GetTranslationSafely(b[2] < 1 ? "LevelMax" : "WarTokenLevelUp");
    } else {
        specialBuyBtn_->GetGameObject().SetActive(b[2] < 1 && b[1] < 1);
        masterTxt_->GetGameObject().SetActive(b[2] >= 1 || b[1] > 0);
    }
}

// Both buttons grey out together, but only the one being bought changes its text. productId_ is 0
// until a first order is accepted, and both special packs map to the special button. Unlocking
// does not bring the price back here; UpdateBuyBtn writes it.
void NewWarTokenAdvancedNotification::ShowBtn() {
    for (engine::Button* button : {normalBuyBtn_.Get(), specialBuyBtn_.Get()}) SetGrey(*button, !onClick_);
    if (!onClick_ && productId_ > 0) {
        engine::Text* text = productId_ == kNormalAdvance ? normalPriceTxt_.Get() : specialPriceTxt_.Get();
        text->text = LocalizedEntry("Purchasing", 0);
    }
}

void NewWarTokenAdvancedNotification::OnBuy(bool special) {
    if (!shop::PurchaseFlow::DeviceMayPay()) return;
    // Both checks are needed: onClick_ is the panel's own lock, while pending() covers an order
    // the flow still holds.
    if (!onClick_ || flow_->pending()) return;
    engine::Text* text = special ? specialPriceTxt_.Get() : normalPriceTxt_.Get();
    rememberedPrice_ = text->text;
    const int product = !special ? kNormalAdvance : isBuy_ != 0 ? kSpecialWithPass : kSpecialWithoutPass;
    // The panel's state changes only after the flow has accepted the order, so a refusal leaves
    // the buttons and productId_ as they were.
    if (!flow_->Buy(product, 1)) return;
    productId_ = product;
    onClick_ = false;
    ShowBtn();
    // A fallback that unlocks the buttons if no answer has done so after kRestoreSeconds. The id
    // is kept so that UpdateBuyBtn can cancel it.
    timeIndex_ = core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this] {
            // This timer has already fired, so its id is cleared before UpdateBuyBtn reaches
            // RemoveTimer.
            timeIndex_ = 0;
            // The flow gives up an unanswered order by then; a paid one stays locked.
            if (flow_->pending()) return;
            onClick_ = true;
            ShowBtn();
            UpdateBuyBtn();
        }),
        kRestoreSeconds);
    // The second field is "0" for an order placed; OnGranted logs the same event with "1" and the
    // goods received.
    session::LogManager::Instance().LogEventToServer(30014, nullptr, {"0", "0", std::to_string(productId_)});
}

void NewWarTokenAdvancedNotification::PayFail() {
    // A hidden panel needs no redraw now, because the next Show runs UpdateBuyBtn anyway.
    if (!isShow()) return;
    UpdateBuyBtn();
}

// Works in two stages: the widgets are switched at once according to productId_, then the pass
// state is requested and OnWartokenViewCallBack redraws everything from the server's counts.
void NewWarTokenAdvancedNotification::OnGranted(const net::S2C_PaymentSuccessful& reply) {
    // The store added the goods and gift packs: the reveal shows them.
    UIUtils::NewOpenBox(kRevealBox, reply.typeArray, reply.configArray, reply.numArray, true, true);
    session::LogManager& log = session::LogManager::Instance();
    log.LogEventToServer(30014, nullptr,
                         {"0", "1", std::to_string(productId_), JoinedEntries(reply.typeArray), JoinedEntries(reply.configArray), JoinedEntries(reply.numArray)});
    normalBuyBtn_->GetGameObject().SetActive(false);
    if (productId_ == kNormalAdvance) {
        masterTxt_->GetGameObject().SetActive(true);
        masterTxt_->text = GetTranslationSafely("WarTokenLevelUp");
        // After a normal purchase the special pack is offered at its with-pass price straight
        // away, without waiting for the view reply.
        specialPriceTxt_->text = BuyMoneyText(PriceOf(kSpecialWithPass));
        specialTxt_->GetGameObject().SetActive(false);
    } else {
        specialBuyBtn_->GetGameObject().SetActive(false);
        masterTxt_->text = GetTranslationSafely("WarTokenLevelUp");
        specialTxt_->GetGameObject().SetActive(true);
        specialTxt_->text = GetTranslationSafely("WarTokenLevelUp");
    }
    net::C2S_WartokenView m;
    m.uid = UIUtils::Account().userId();
    UIUtils::Account().net().SendMessage(m, false);
    ListenForReply(&NewWarTokenAdvancedNotification::OnWartokenViewCallBack);
    log.LogByMaterialType(ListOf(reply.typeArray), ListOf(reply.numArray), {12, 12, -1, -1});
}

void NewWarTokenAdvancedNotification::OnWartokenViewCallBack(const net::S2C_WartokenView& m) {
    // On a refused reply the widgets stay as OnGranted set them.
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    isBuy_ = m.special;
    // Cleared first so that a missing or short list leaves zeros rather than old counts: a buyNum
    // of {1} gives {1,0,0}. Extra entries are ignored.
    btnBuyNum_ = {};
    if (m.buyNum) {
        for (std::size_t i = 0; i < btnBuyNum_.size() && i < m.buyNum->size(); ++i) btnBuyNum_[i] = (*m.buyNum)[i];
    }
    seasonIndex_ = m.seasonIndex;
    curLevel_ = m.wartokenLevel;
    UpdateRewardList();
    UpdateBuyBtn();
    EndReply<net::S2C_WartokenView>();
    // The main pass panel, if there is one, asks for its own state again, so its levels and claims
    // follow the purchase.
    if (auto* pass = UIPanelManager::GetPanel<NewWarTokenNotification>()) pass->GetCurLevelFromServe();
    social::PopupOf(*this).Hide();
}

// ---- NewWarTokenBuyLevelNotification -----------------------------------------------------------

void NewWarTokenBuyLevelNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewWarTokenBuyLevelNotification w;
    w.Bind(*this);
    closeBtn_ = w.wlClose.Get();
    topTxt_ = w.wlTop.Get();
    slider_ = w.wlSlider.Get();
    silderTxt_ = w.wlSliderTxt.Get();
    buyBtn_ = w.wlBuy.Get();
    showItem_ = w.wlShow.Get();
    addBtn_ = w.wlAdd.Get();
    reduceBtn_ = w.wlReduce.Get();
    scrollContent_ = w.wlContent.Get();
    engine::Popup& popup = social::PopupOf(*this);
    if (popup.Data() == nullptr) popup.SetData(this);
    showItem_->SetActive(false);
    pricetext_ = &FindChild<engine::Text>(buyBtn_->GetGameObject(), "Text");
    // The level cap is read once here; Show uses it to bound the slider.
    totalLevel_ = config::BaseSettingConfig::Current().Get("PerWarTokenLevelMax")->Value1;
    OnClick(*closeBtn_, [this] { social::PopupOf(*this).Hide(); });
    // The add and reduce buttons only move the slider, one step at a time between 1 and maxValue.
    // The change handler connected below does the rest, so dragging and tapping share one path.
    OnClick(*addBtn_, [this] {
        if (slider_->Value() < slider_->maxValue) slider_->SetValue(slider_->Value() + 1);
    });
    OnClick(*reduceBtn_, [this] {
        if (slider_->Value() > 1) slider_->SetValue(slider_->Value() - 1);
    });
    slider_->onValueChanged.Connect(WhileAlive([this](float v) { OnValueChanged(v); }));
    OnClick(*buyBtn_, &NewWarTokenBuyLevelNotification::OnBuyBtnClick);
    flow_ = MakeFlow(WhileAlive([this](const net::S2C_PaymentSuccessful& r) { OnGranted(r); }), WhileAlive([this] { PayFail(); }),
                     channelForTesting);
}

void NewWarTokenBuyLevelNotification::OnDestroy() {
    // Same order as in the other panel: the restore callback uses flow_, so it must be gone before
    // the flow is.
    RemoveTimer();
    flow_.reset();
    BaseUIPanel::OnDestroy();
}

// Collects the season's rows in table order. GetShowRewardCount uses the position as the level, so
// the row for level 1 has to come first, with no level left out. Without pass data the season is
// taken as 0.
std::vector<SeasonRow> NewWarTokenBuyLevelNotification::SeasonRows() const {
    std::vector<SeasonRow> rows;
    const auto& pass = UIUtils::Account().data().wartokenData;
    const int season = pass ? pass->seasonIndex : 0;
    for (const auto& r : config::SeasonWarTokenConfig::Current().rowList()) {
        if (r && r->SeasonIndex == season) rows.push_back(r);
    }
    return rows;
}

void NewWarTokenBuyLevelNotification::Show(int level, int isBuy) {
    BaseUIPanel::Show();
    curLevel_ = level;
    // Must be set before OnValueChanged runs, because the preview includes paid rewards only when
    // isPay_ is true.
    isPay_ = isBuy > 0;
    slider_->minValue = 1;
    // The most levels that can be chosen: a cap of 60 at level 45 gives 15. The lower bound of 1
    // keeps the maximum from falling below minValue.
    slider_->maxValue = static_cast<float>(std::max(totalLevel_ - curLevel_, 1));
    // The slider is reset silently and the handler called by hand, so the preview is computed
    // once, even if the slider already stood at 1.
    slider_->SetValueWithoutNotify(1);
    OnValueChanged(1);
    UpdateBuyBtn();
    social::PopupOf(*this).Show();
}

void NewWarTokenBuyLevelNotification::OnShow() { BaseUIPanel::OnShow(); }

void NewWarTokenBuyLevelNotification::OnHide() {
    if (flow_) flow_->End();  // its purchase ends with the panel
    BaseUIPanel::OnHide();
    UpdateBuyBtn();
}

// Recomputes everything that depends on the chosen count: target level, preview, texts and price.
// The count and level are set first because the later steps read them.
void NewWarTokenBuyLevelNotification::OnValueChanged(float v) {
    UpdateBuyBtn();
    // The cast drops any fraction, so 3.9 counts as 3, and the result is never below 1. At level
    // 10 a count of 4 gives level_ 14.
    buyNum_ = std::max(static_cast<int>(v), 1);
    level_ = curLevel_ + buyNum_;
    const std::vector<Preview> list = GetShowRewardCount(level_);
    const int createCount = static_cast<int>(list.size());
    topTxt_->text = core::Format(GetTranslationSafely("WarTokenLevelUpTips_01"), level_, createCount);
    silderTxt_->text = core::Format(GetTranslationSafely("WarTokenLevelUpTips_02"), buyNum_, level_);
    CreateShowItems(list);
    if (auto* content = scrollContent_->GetComponent<engine::RectTransform>()) UIUtils::SetGridHeight(5, *content);
    SetPriceText();
}

void NewWarTokenBuyLevelNotification::SetPriceText() {
    // Multiplies before dividing, so only the total is rounded down: 1250 hundredths times 3 gives
    // 37, where rounding each pack would give 36. The wider type keeps the product from
    // overflowing.
    price_ = static_cast<int>(static_cast<long long>(PriceOf(kProductId)) * buyNum_ / 100);
    // A pending order keeps its "Purchasing" text: the choice shown is not what is being bought.
    if (onClick_) pricetext_->text = "¥" + std::to_string(price_) + GetTranslationSafely("Buy");
}

void NewWarTokenBuyLevelNotification::RemoveTimer() {
    if (timeIndex_ != 0) core::VessaTimerManager::Instance().RemoveTimer(timeIndex_);
    timeIndex_ = 0;
}

void NewWarTokenBuyLevelNotification::UpdateBuyBtn() {
    // Moving the slider or hiding does not free a pending order's lock: only the order's end
    // (refused, given up, paid and granted) does.
    if (flow_ && flow_->pending()) return;
    // Cancelling the timer matters here: its callback would put back the price remembered at the
    // tap, over the price of a newer choice.
    RemoveTimer();
    onClick_ = true;
    SetPriceText();
}

// Sorts the rewards of the chosen levels into four groups and joins them, so that gold ones lead.
// Within a group the level order is kept.
std::vector<NewWarTokenBuyLevelNotification::Preview> NewWarTokenBuyLevelNotification::GetShowRewardCount(int target) const {
    const std::vector<SeasonRow> rows = SeasonRows();
    // Rows past the season's end (the level cap above its rows) preview nothing.
    const auto from = static_cast<std::size_t>(std::max(curLevel_, 0));
    // Row i belongs to level i + 1, so going from level 10 to 12 reads indexes 10 and 11. If the
    // current level is already at or past the last row, the loop does not run and the preview is
    // empty.
    const std::size_t to = std::min(static_cast<std::size_t>(std::max(target, 0)), rows.size());
    std::vector<Preview> goldPaid, goldFree, paid, free;
    for (std::size_t i = from; i < to; ++i) {
        const SeasonRow& r = rows[i];
        if (isPay_ && r->SpecialType) {
            for (std::size_t j = 0; j < r->SpecialType->size(); ++j) {
                // A paid reward is gold only if SpecialRewardIndex has a 1 at the same position; a
                // missing or shorter list counts as not gold.
                const bool gold = r->SpecialRewardIndex && j < r->SpecialRewardIndex->size() && (*r->SpecialRewardIndex)[j] == 1;
                (gold ? goldPaid : paid).push_back({r, static_cast<int>(j), gold});
            }
        }
        // Without the pass gold free rewards are not pulled forward, so the list stays in plain
        // level order.
        if (isPay_ && r->CommonRewardIndex == 1) {
            goldFree.push_back({r, -1, false});
        } else {
            free.push_back({r, -1, false});
        }
    }
    std::vector<Preview> out;
    for (auto* group : {&goldPaid, &goldFree, &paid, &free}) out.insert(out.end(), group->begin(), group->end());
    return out;
}

// Shows one pooled cell per entry, adding copies only when the list outgrows the pool.
void NewWarTokenBuyLevelNotification::CreateShowItems(const std::vector<Preview>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i >= cloneList_.size()) cloneList_.emplace_back(&CopyOfTemplate(*showItem_));
        engine::GameObject& cell = *cloneList_[i];
        cell.SetActive(true);
        const Preview& p = list[i];
        const auto& r = *p.row;
        // A free entry has paid = -1; it is raised to 0 so the unsigned cast stays small. The
        // index is not used for such entries, which read the Common fields instead.
        const auto j = static_cast<std::size_t>(std::max(p.paid, 0));
        // Gives 0 when the list is missing or too short, so paid lists of unequal length are read
        // within their bounds.
        auto at = [j](const config::ConfigList<int32_t>& l) { return l && j < l->size() ? (*l)[j] : 0; };
        const int type = p.paid >= 0 ? at(r.SpecialType) : r.CommonType;
        const int num = p.paid >= 0 ? at(r.SpecialNum) : r.CommonNum;
        const int gold = p.paid >= 0 ? at(r.SpecialRewardIndex) : r.CommonRewardIndex;
        const std::string config =
            p.paid >= 0 ? (r.SpecialConfig && j < r.SpecialConfig->size() ? (*r.SpecialConfig)[j] : std::string()) : r.CommonConfig;
        auto& c = CellWidgets<bind::NewWarTokenBuyLevelNotification_ShowItem>(cell);
        engine::Text& numTxt = *c.wliNum;
        numTxt.text = std::to_string(num);
        numTxt.GetGameObject().SetActive(num > 1);
        engine::Image& border = *c.wliBorder;
        // The frame style and its visibility are decided separately: big picks the sprite, gold
        // shows it. A gold free reward has big = false and so gets the low frame.
        social::SetSprite(border, p.big ? "NewWarTokenNotification/battlePassGoalRewardBarGoldFrame"
                                        : "NewWarTokenNotification/battlePassGoalRewardBarGoldFrame_low");
        border.GetGameObject().SetActive(gold == 1);
        c.wliEff->GetGameObject().SetActive(gold == 1);
        UIUtils::SetItemIcon(config, type, *c.wliBg, *c.wliIcon, num, *c.wliRar, numTxt, 2);
        // An empty config is passed as no value at all rather than as an empty string.
        UIUtils::SetItemTipsBtn(*c.wliTips, type,
                                config.empty() ? std::nullopt : std::optional<std::string>(config));
    }
    for (std::size_t i = list.size(); i < cloneList_.size(); ++i) cloneList_[i]->SetActive(false);
}

std::size_t NewWarTokenBuyLevelNotification::shownCells() const {
    return static_cast<std::size_t>(std::count_if(cloneList_.begin(), cloneList_.end(), [](const auto& c) { return c && c->ActiveSelf(); }));
}

void NewWarTokenBuyLevelNotification::OnBuyBtnClick() {
    if (!shop::PurchaseFlow::DeviceMayPay()) return;
    if (!onClick_ || flow_->pending()) return;
    // Taken before the text becomes "Purchasing", so the timer can put this price back.
    const std::string remembered = pricetext_->text;
    const std::string uid = UIUtils::Account().userId();
    // Logged before Buy, so an attempt the flow refuses is recorded too.
    session::LogManager::Instance().LogEventToServer(
        60001, nullptr,
        {"0", "C2S_PlaceAnOrder", core::Format("uid:{0}", uid), core::Format("gifpackID:{0},gifpackNum:{1}", kProductId, buyNum_)});
    if (!flow_->Buy(kProductId, buyNum_)) return;
    onClick_ = false;
    // The slider can still move while the order is open and changes buyNum_ and level_. These
    // copies let OnGranted log what was really ordered.
    orderedNum_ = buyNum_;
    orderedLevel_ = level_;
    pricetext_->text = LocalizedEntry("Purchasing", 0);
    // Gives the button back after kRestoreSeconds if no order is open by then. The callback
    // restores the text itself rather than calling UpdateBuyBtn.
    timeIndex_ = core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this, remembered] {
            timeIndex_ = 0;
            // An order still open is not given back: the flow ends it.
            if (flow_->pending()) return;
            onClick_ = true;
            pricetext_->text = remembered;
        }),
        kRestoreSeconds);
}

// Frees the button only if the flow no longer reports a pending order, as UpdateBuyBtn returns
// early otherwise.
void NewWarTokenBuyLevelNotification::PayFail() { UpdateBuyBtn(); }

// Unlike the advanced panel, this one requests no pass state of its own: it has the main pass
// panel refresh, then closes.
void NewWarTokenBuyLevelNotification::OnGranted(const net::S2C_PaymentSuccessful& reply) {
    UIUtils::NewOpenBox(kRevealBox, reply.typeArray, reply.configArray, reply.numArray, true, true);
    if (auto* pass = UIPanelManager::GetPanel<NewWarTokenNotification>()) pass->GetCurLevelFromServe();
    session::LogManager& log = session::LogManager::Instance();
    log.LogEventToServer(30013, nullptr, {"0", std::to_string(orderedNum_), std::to_string(orderedLevel_)});
    log.LogByMaterialType(ListOf(reply.typeArray), ListOf(reply.numArray), {13, 13, 2, 2});
    UpdateBuyBtn();
    social::PopupOf(*this).Hide();
}

// ---- openers ------------------------------------------------------------------------------------

void ShowNewWarTokenAdvancedNotification(int curLevel, const std::array<int, 3>& buyTimes, int seasonIndex, int isBuy) {
    // The trailing arguments follow the order of the panel's own Show overload, so a change to one
    // must be made in both.
    UINotificationUtil::Open<NewWarTokenAdvancedNotification>(UINotificationUtil::NewWarTokenAdvancedNotification, curLevel, buyTimes,
                                                              seasonIndex, isBuy);
}

void ShowNewWarTokenBuyLevelNotification(int curLevel, int isBuy) {
    UINotificationUtil::Open<NewWarTokenBuyLevelNotification>(UINotificationUtil::NewWarTokenBuyLevelNotification, curLevel, isBuy);
}

}  // namespace ui
