/*
 * Runs the card draw from pool choice to reveal, in three windows. SummonCardNotification asks the
 * server for the open pools, keeps their ids, end times and reward counts in lists that share one
 * index, and sends draw and bonus box requests; its reply handlers pass the cards on to
 * SummonCardpoolNotification. That one plays an intro and then fills the card slots, as a chain of
 * one-shot timers in which each step schedules the next, so hiding it must cancel them.
 * SummonrewardNotification lists what the bonus box can give. Balances, ownership and totals are
 * read from the account, which has booked a draw before its reply is shown here.
 */
#include "ui/cards/Summon.h"

#include <algorithm>
#include <map>

#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/NewCardGiveCardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewCardPoolConfig.h"
#include "core/audio/AudioClipManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsCollections.h"
#include "net/ApiMessage.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/SummonCardNotification.h"
#include "ui/bind/SummonCardpoolNotification.h"
#include "ui/bind/SummonrewardNotification.h"
#include "ui/cards/CardDetailBox.h"
#include "ui/cards/CardViews.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"
#include "ui/widgets/Widgets.h"

namespace ui::cards {

namespace {


// The separator goes before each part but the first: a and b with ";" give "a;b", and an empty
// list gives an empty string.
std::string JoinBy(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
    return out;
}

using core::Utils::GetTranslationSafely;

// Switches the direct children and leaves the parent as it is. Showing turns every child on,
// whatever state it had before.
void SetShownChildren(engine::GameObject& parent, bool shown) {
    for (std::size_t i = 0; i < parent.ChildCount(); ++i) parent.Child(i).SetActive(shown);
}

// Replaces the alpha of each graphic and keeps its colour, so differing alphas within the tree
// become the same.
void SetAlphaUnder(engine::GameObject& root, float alpha) {
    for (engine::Graphic* g : root.GetComponentsInChildren<engine::Graphic>(true)) {
        engine::Color c = g->color;
        c.a = alpha;
        g->color = c;
    }
}

}  // namespace

// ---- the summon window ----

void SummonCardNotification::SetData() {
    titleTxt_->text = GetTranslationSafely("卡牌召唤");
    isShowFirstList = false;
    isShowSecondList = false;
    isShowTopTips = false;
    isShowDownTips = false;
    downTipsTxt_->text.clear();
}

// The pool card is a template and is hidden once bound; Init clones it. The three ListenReply
// calls route the server's replies to the handlers below, so the requests sent elsewhere in this
// class need no callback of their own.
void SummonCardNotification::Awake() {
    BaseFullViewNotification::Awake();
    bind::SummonCardNotification w;
    w.Bind(*this);
    poolName_ = w.scPoolName.Get();
    poolPicture_ = w.scPicture.Get();
    introduce_ = w.scIntro.Get();
    ruleBtn_ = w.scRule.Get();
    essenceText_ = w.scEssence.Get();
    stoneText_ = w.scStone.Get();
    tenBtn_ = w.scTen.Get();
    singleBtn_ = w.scSingle.Get();
    shopBtn_ = w.scShop.Get();
    slider_ = w.scSlider.Get();
    sliderText_ = w.scSliderText.Get();
    boxBtn_ = w.scBox.Get();
    explanation_ = w.scExplain.Get();
    container_ = w.scPools.Get();
    poolTemplate_ = w.scPoolCard.Get();
    clockImage_ = w.scClock.Get();
    clockText_ = w.scClockText.Get();
    summonBg_ = w.scArea.Get();
    title_ = w.scTitle.Get();
    // These parts are looked up under objects bound just above, so they must come after the
    // assignments. The box image may be missing, which SetBoxBtn checks for.
    boxImage_ = boxBtn_->GetGameObject().GetComponent<engine::Image>();
    boxGlow_ = &FindChild(boxBtn_->GetGameObject(), "effect");
    totalText_ = &FindChild<engine::Text>(*summonBg_, "TotalNum");
    poolTemplate_->SetActive(false);
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
    auto wire = [this](engine::Button& b, void (SummonCardNotification::*action)()) { OnClick(b, action); };
    wire(*singleBtn_, &SummonCardNotification::OnClickSingleBtn);
    wire(*tenBtn_, &SummonCardNotification::OnClickTenBtn);
    wire(*shopBtn_, &SummonCardNotification::OnClickShopBtn);
    wire(*boxBtn_, &SummonCardNotification::OnClickBoxBtn);
    wire(*ruleBtn_, &SummonCardNotification::OnClickRuleBtn);
    ListenReply(&SummonCardNotification::OnRandomCardPool);
    ListenReply(&SummonCardNotification::OnRandomCardReward);
    ListenReply(&SummonCardNotification::OnRefreshCardPool);
}

// The timer belongs to a shared manager that outlives this window, so it has to be removed here.
void SummonCardNotification::OnDestroy() {
    StopCountdown();
    BaseFullViewNotification::OnDestroy();
}

void SummonCardNotification::Show() {
    ShowElement(*this);
}

// Only the balances and the total are filled here, from what the account knows now. The pools are
// not known until the reply to this request arrives in OnRefreshCardPool, and each showing asks
// for them again.
void SummonCardNotification::OnShow() {
    net::C2S_RefreshCardPool m;
    m.uid = UIUtils::Account().userId();
    UIUtils::Account().net().SendMessage(m, false);
    BaseFullViewNotification::OnShow();
    introduce_->text = core::Format(BaseTerm("SummonForItem"), 10);
    GetMaterialAndCrystal();
    totalText_->text = std::to_string(UIUtils::Account().data().totalRandomCardNum);
}

void SummonCardNotification::OnHide() {
    BaseFullViewNotification::OnHide();
    for (BaseCard& c : basecardarray_) c.go->SetActive(false);
}

// Clearing isRefresh_ stops the per-frame countdown, which would otherwise still move the
// selection when the chosen pool ends. The one-second timer is stopped separately.
void SummonCardNotification::OnCloseBtnClick() {
    isRefresh_ = false;
    StopCountdown();
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
    rewardnumlist_.clear();
}

// An id of -1 means that no timer runs, so this may be called at any time and repeatedly.
void SummonCardNotification::StopCountdown() {
    if (countdownTimer_ >= 0) core::VessaTimerManager::Instance().RemoveTimer(countdownTimer_);
    countdownTimer_ = -1;
}

// The stones shown are the account's newYearMoney balance.
void SummonCardNotification::RefreshSummonStone() { stoneText_->text = std::to_string(UIUtils::Account().newYearMoney()); }

// A material the account has no entry for shows as 0; find is used so that looking does not add an
// entry. The reveal window calls this as well when it is confirmed, to show the balances after the
// draw.
void SummonCardNotification::GetMaterialAndCrystal() {
    const auto& materials = UIUtils::Account().data().materialDic;
    const auto it = materials.find(kEssenceMaterial);
    essenceText_->text = std::to_string(it == materials.end() ? 0 : it->second);
    RefreshSummonStone();
}

void SummonCardNotification::ShowTitle() { title_->SetActive(true); }
void SummonCardNotification::HideTitle() { title_->SetActive(false); }
engine::GameObject& SummonCardNotification::GetTenBtn() const { return tenBtn_->GetGameObject(); }

void SummonCardNotification::SetSummonAreaShown(bool shown) { SetShownChildren(*summonBg_, shown); }

// A failed reply leaves the window with the pools it already shows.
void SummonCardNotification::OnRefreshCardPool(const net::S2C_RefreshCardPool& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    ShowCardPool(m);
}

void SummonCardNotification::ShowCardPool(const net::S2C_RefreshCardPool& m) {
    // A bad server time is only logged; the pools are still read with it.
    if (m.curServerTime <= -1000) engine::Logger::Error("服务器返回时间不对");
    rewardnumlist_.clear();
    myCardIds_.clear();
    overTimes_.clear();
    if (m.refreshCardpoolData) {
        for (const auto& p : *m.refreshCardpoolData) {
            // Keeps pools without an end (-1) and those ending after the server's time. Null
            // entries are skipped as a whole, so that the three lists stay in step.
            if (!p || !(p->overTime == -1 || p->overTime > m.curServerTime)) continue;
            rewardnumlist_.push_back(p->rewardNum);
            myCardIds_.push_back(p->cardpoolCofing.value_or(""));
            // End times arrive in milliseconds and are kept in whole seconds, the unit of
            // curTime_: 90500 becomes 90. Values below 1 are marks, not times, and stay unchanged;
            // dividing would turn -1 into 0.
            overTimes_.push_back(p->overTime >= 1 ? p->overTime / 1000 : p->overTime);
        }
    }
    SetSummonAreaShown(!myCardIds_.empty());
    // Comes after the area is shown, because showing it switches on all its direct children and
    // could undo this level check.
    if (!myCardIds_.empty()) shopBtn_->GetGameObject().SetActive(UIUtils::Account().data().hunterLevel > 3);
    curTime_ = m.curServerTime / 1000;
    // The old timer goes before the new one starts. Two of them running would advance curTime_ by
    // two each second and end the pools early.
    StopCountdown();
    countdownTimer_ = core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this] {
            TickSecond();
        }),
        1.0f, 0, 1.0f);
    Init();
}

// Keeps the server's time going locally between replies. A pool past its end gets its card hidden
// and is marked -2, so later ticks pass it over. With an end of 100 this happens at 101, while
// PoolEnded already counts it as ended at 100.
void SummonCardNotification::TickSecond() {
    ++curTime_;
    for (std::size_t i = 0; i < overTimes_.size(); ++i) {
        if (overTimes_[i] >= 1 && overTimes_[i] < curTime_) {
            if (i < basecardarray_.size()) basecardarray_[i].go->SetActive(false);
            overTimes_[i] = -2;
        }
    }
}

void SummonCardNotification::Init() {
    if (myCardIds_.empty()) {
        // An index of -1 means no pool is chosen; the draw, box and slider methods check for it
        // before they use the lists.
        curCardIndex_ = -1;
        return;
    }
    std::vector<engine::GameObject*> items = core::Utils::FindComponentArray<engine::GameObject>(container_->GetTransform(), "BaseCard", -1);
    // Views of earlier replies are reused and only the missing ones cloned. With 2 present and 4
    // pools, k runs over 1 and 2 and makes BaseCard3 and BaseCard4. The array is then looked up
    // again so that it contains the new ones.
    if (items.size() < myCardIds_.size()) {
        for (engine::GameObject* item : items) item->SetActive(true);
        const std::size_t existing = items.size();
        for (std::size_t k = 1; existing + k - 1 < myCardIds_.size(); ++k) {
            engine::GameObject& made = GetGameObject().GetWorld().Instantiate(*poolTemplate_, container_.Get());
            made.SetName("BaseCard" + std::to_string(existing + k));
            made.SetActive(true);
            core::Utils::SetDark(made);
        }
        items = core::Utils::FindComponentArray<engine::GameObject>(container_->GetTransform(), "BaseCard", -1);
    }
    // Views beyond the number of pools are hidden, not destroyed, and serve again when a later
    // reply has more pools.
    for (std::size_t i = 0; i < items.size(); ++i) items[i]->SetActive(i < myCardIds_.size());
    basecardarray_.clear();
    for (std::size_t i = 0; i < myCardIds_.size(); ++i) {
        BaseCard c;
        c.go = items[i];
        c.index = static_cast<int>(i);
        c.ID = myCardIds_[i];
        c.overTime = overTimes_[i];
        c.icon = &FindChild<engine::Image>(*items[i], "icon");
        c.light = &FindChild(*items[i], "light");
        c.clock = &FindChild(*items[i], "clock");
        c.name = &FindChild<engine::Text>(*items[i], "name");
        c.btn = &FindChild<engine::Button>(*items[i], "frame");
        // A reused button still carries the handler of the previous reply; without clearing it,
        // one click would run both.
        c.btn->onClick.Clear();
        const int index = static_cast<int>(i);
        OnClick(*c.btn, [this, index] { OnClickBaseCard(index); });
        const auto pool = config::NewCardPoolConfig::Current().Get(c.ID);
        c.icon->sprite = SpriteManager::LoadSpriteForce(pool->Icon);
        c.name->text = GetTranslationSafely(config::NewCardPoolConfig::GetI2LocalizeTerm(pool->Name_I2Localize));
        // Pools without an end show no clock.
        c.clock->SetActive(c.overTime != -1);
        basecardarray_.push_back(std::move(c));
    }
    // The first pool is chosen after each reply. If it has ended by now, UpdateInterface moves on
    // to another.
    OnClickBaseCard(0);
}

// An index past the list counts as ended, as does the mark -2. A timed pool ends in the very
// second it names: with an end of 100 it is open at 99 and ended at 100. A pool with -1 fits none
// of the tests and stays open.
bool SummonCardNotification::PoolEnded(std::size_t i) const {
    return i >= overTimes_.size() || overTimes_[i] == -2 || (overTimes_[i] >= 1 && curTime_ >= overTimes_[i]);
}

// Besides a click, Init and MoveOffEndedPool choose a pool through here, so the highlight and the
// details below it change together. An index outside the views is ignored.
void SummonCardNotification::OnClickBaseCard(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= basecardarray_.size()) return;
    curCardIndex_ = index;
    for (BaseCard& c : basecardarray_) {
        const bool selected = c.index == index;
        c.light->SetActive(selected);
        // The chosen card gets its normal look back and the others are faded to 0.6. Both act on
        // the card's whole tree, so the choice is visible without changing any sprite.
        if (selected) core::Utils::SetDarkNormal(*c.go);
        else SetAlphaUnder(*c.go, 0.6f);
    }
    UpdateInterface();
}

// Needs a valid curCardIndex_, which OnClickBaseCard has just set.
void SummonCardNotification::UpdateInterface() {
    const std::size_t i = static_cast<std::size_t>(curCardIndex_);
    // The end time is copied because TickSecond may overwrite the list entry with -2, while the
    // countdown still has to compute with the real time.
    curCardPoolOverTime_ = overTimes_[i];
    if (PoolEnded(i) && curCardPoolOverTime_ != -1) {
        // MoveOffEndedPool chooses another pool through OnClickBaseCard and so comes back here.
        // That ends, because it picks only a pool that is still open, or none at all.
        MoveOffEndedPool();
        return;
    }
    // Only a pool with an end counts down; this flag makes Update refresh the clock text.
    isRefresh_ = curCardPoolOverTime_ != -1;
    clockImage_->GetGameObject().SetActive(isRefresh_);
    const auto pool = config::NewCardPoolConfig::Current().Get(myCardIds_[i]);
    poolName_->text = GetTranslationSafely(config::NewCardPoolConfig::GetI2LocalizeTerm(pool->Name_I2Localize));
    poolPicture_->sprite = SpriteManager::LoadSpriteForce(pool->UISprite);
    // A pool may name a box without a row; the text then shows a count of 0 and no error is
    // raised.
    const auto box = config::NewCardGiveCardConfig::Current().TryGet(pool->NewCardGiveCardConfig);
    explanation_->text = core::Format(BaseTerm("SummonCumulative"), box ? box->GiveCardTriggerTime : 0);
    ShowCosts(*singleBtn_, ListOf(pool->SingleCostType), ListOf(pool->SingleCostNum));
    ShowCosts(*tenBtn_, ListOf(pool->TenCostType), ListOf(pool->TenCostNum));
    UpdateSlider();
}

// Every entry is written to the same icon and text, so the last one is what stays visible: types 1
// and 2 with 5 and 7 show material 2 and the number 7. A type without a row leaves the icon as it
// was, and a missing number shows blank.
void SummonCardNotification::ShowCosts(engine::Button& button, const std::vector<int>& types, const std::vector<int>& nums) {
    auto* icon = FindChild(button.GetGameObject(), "Type").GetComponent<engine::Image>();
    auto* amount = FindChild(button.GetGameObject(), "Typenum").GetComponent<engine::Text>();
    for (std::size_t k = 0; k < types.size(); ++k) {
        if (const auto row = config::MaterialConfig::Current().TryGet(types[k]); row && icon) {
            icon->sprite = SpriteManager::LoadSpriteForce(row->UISpritePathBig);
        }
        if (amount) amount->text = k < nums.size() ? std::to_string(nums[k]) : std::string();
    }
}

// Looks for an open pool after the ended one first, then backwards from it, nearest first: of four
// pools with number 1 ended, the order is 2, 3, 0. The ended pool's card is hidden, and with no
// pool left the whole area is.
void SummonCardNotification::MoveOffEndedPool() {
    const std::size_t from = static_cast<std::size_t>(curCardIndex_);
    if (from < basecardarray_.size()) basecardarray_[from].go->SetActive(false);
    int next = -1;
    for (std::size_t j = from + 1; j < myCardIds_.size() && next < 0; ++j) {
        if (!PoolEnded(j) || overTimes_[j] == -1) next = static_cast<int>(j);
    }
    // The index is lowered in the test, before the body runs. Slot 0 is thus still visited, and
    // starting from 0 the loop does nothing and the unsigned index is not used after wrapping.
    for (std::size_t j = from; j-- > 0 && next < 0;) {
        if (!PoolEnded(j) || overTimes_[j] == -1) next = static_cast<int>(j);
    }
    if (next < 0) {
        isRefresh_ = false;
        curCardIndex_ = -1;
        SetSummonAreaShown(false);
        return;
    }
    OnClickBaseCard(next);
}

void SummonCardNotification::Update() {
    BaseFullViewNotification::Update();
    if (isRefresh_) SetCardPoolCountDown();
}

void SummonCardNotification::SetCardPoolCountDown() {
    const int64_t secs = curCardPoolOverTime_ - curTime_;
    if (secs < 1) {
        // Cleared before moving on, because choosing the next pool sets it again if that one has
        // an end too. Clearing it afterwards would freeze the new pool's clock.
        isRefresh_ = false;
        clockImage_->GetGameObject().SetActive(false);
        MoveOffEndedPool();
        return;
    }
    // Splits the seconds into days, hours and minutes, each from the rest of the larger unit:
    // 93784 gives 1 day, 2 hours and 3 minutes. The last minute reads as 0 minutes until the pool
    // ends.
    clockText_->text = core::Format("<color=#F7C323>{0}" + BaseTerm("Day") + "{1}" + BaseTerm("Hour") + "{2}" + BaseTerm("Minute") + "</color>",
                                    secs / 86400, secs % 86400 / 3600, secs % 3600 / 60);
}

// Fills the bar and also decides the state of the box, so it must run after any change to
// rewardnumlist_. A pool without a count shows 0.
void SummonCardNotification::UpdateSlider() {
    if (curCardIndex_ < 0) return;
    const std::size_t i = static_cast<std::size_t>(curCardIndex_);
    const int count = i < rewardnumlist_.size() ? rewardnumlist_[i] : 0;
    const auto pool = config::NewCardPoolConfig::Current().Get(myCardIds_[i]);
    const auto box = config::NewCardGiveCardConfig::Current().TryGet(pool->NewCardGiveCardConfig);
    const int need = box ? box->GiveCardTriggerTime : 0;
    // Divides as double, since whole numbers would give 0 for anything below the goal: 3 of 10 is
    // 0.3 and leaves the box closed. Without a box row the goal is 0, and the value stays 0
    // instead of dividing by it.
    const double value = need > 0 ? static_cast<double>(count) / need : 0.0;
    slider_->SetValue(static_cast<float>(value));
    sliderText_->text = std::to_string(count) + "/" + std::to_string(need);
    SetBoxBtn(value);
}

// Maps the value to boxbtnstate_: 1 and above is ready to open (1), below 1 is not yet (0), and
// exactly -1 is a box just taken (2).
void SummonCardNotification::SetBoxBtn(double value) {
    const char* sprite = "SummonCardNotification/chestRewardLIcon_yellow_0";
    if (value >= 1) {
        sprite = "SummonCardNotification/chestRewardLIcon_yellow_1";
        boxGlow_->SetActive(true);
        boxbtnstate_ = 1;
    }
    if (value < 1) {
        boxbtnstate_ = 0;
        boxGlow_->SetActive(false);
    }
    // This test has to come last: -1 is also below 1, so the branch above has already set state 0,
    // which is replaced here.
    if (value == -1) {
        boxbtnstate_ = 2;
        sprite = "SummonCardNotification/chestRewardLIcon_yellow_2";
        boxGlow_->SetActive(false);
    }
    if (boxImage_) boxImage_->sprite = SpriteManager::LoadSpriteForce(sprite);
}

// Shared path of the single and ten draw. A pool without cost entries cannot be drawn from, since
// the request is sent only from a cost's confirmation.
void SummonCardNotification::Draw(bool ten) {
    if (curCardIndex_ < 0) return;
    const auto pool = config::NewCardPoolConfig::Current().Get(myCardIds_[static_cast<std::size_t>(curCardIndex_)]);
    const std::vector<int>& types = ListOf(ten ? pool->TenCostType : pool->SingleCostType);
    const std::vector<int>& nums = ListOf(ten ? pool->TenCostNum : pool->SingleCostNum);
    if (types.empty()) return;
    // The counter is shared by the callbacks, which may run after this method has returned. The
    // draw is sent when as many confirmations have come as there are costs: with two, the first
    // brings it to 1 and nothing happens, the second to 2 and the request goes out. A cost that is
    // not confirmed keeps it from being sent.
    auto confirmed = std::make_shared<std::size_t>(0);
    const std::size_t entries = types.size();
    const int num = ten ? 10 : 1;
    for (std::size_t k = 0; k < entries; ++k) {
        UIUtils::ShowToastToBuy(types[k], k < nums.size() ? nums[k] : 0, WhileAlive([this, confirmed, entries, num] {
            if (++*confirmed == entries) SendMessage(num);
        }));
    }
}

// Draws ten without going through ShowToastToBuy. Only the last cost entry is checked, the one
// ShowCosts leaves on the button, and if the account has too little nothing is sent or shown.
void SummonCardNotification::GuideOnClickTenBtn() {
    if (curCardIndex_ < 0) return;
    const auto pool = config::NewCardPoolConfig::Current().Get(myCardIds_[static_cast<std::size_t>(curCardIndex_)]);
    const std::vector<int>& types = ListOf(pool->TenCostType);
    const std::vector<int>& nums = ListOf(pool->TenCostNum);
    if (types.empty() || nums.size() < types.size()) return;
    if (UIUtils::Account().IsMoneyEnough(types.back(), nums[types.size() - 1])) SendMessage(10);
}

// The pool is taken from the current choice when the message is made. Nothing is deducted here;
// the balances change when the account handles the reply.
void SummonCardNotification::SendMessage(int num) {
    if (curCardIndex_ < 0) return;
    net::C2S_RandomCardPool m;
    m.uid = UIUtils::Account().userId();
    m.newCardPoolConfig = myCardIds_[static_cast<std::size_t>(curCardIndex_)];
    m.num = num;
    m.costIndex = 0;
    UIUtils::Account().net().SendMessage(m, false);
}

void SummonCardNotification::OnRandomCardPool(const net::S2C_RandomCardPool& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    // The account store has booked the price, the cards and the materials of this reply.
    if (m.cardPoolData) {
        // The pool is found by the id in the reply, not by curCardIndex_, because another pool may
        // have been chosen since the request went out.
        for (std::size_t i = 0; i < myCardIds_.size(); ++i) {
            if (myCardIds_[i] == m.cardPoolData->newCardPoolConfig.value_or("")) rewardnumlist_[i] = m.cardPoolData->rewardNum;
        }
    }
    std::vector<std::string> cards;
    if (m.newCardPackgeArray) {
        // A null entry becomes an empty id and is not skipped, so that card i still belongs to
        // material i in the reveal.
        for (const auto& c : *m.newCardPackgeArray) cards.push_back(c.value_or(""));
    }
    const std::string poolId = m.cardPoolData ? m.cardPoolData->newCardPoolConfig.value_or("") : std::string();
    if (services.logEvent) {
        // What the draw cost, by the pool's own row: the single list under two cards, else the ten.
        std::vector<std::string> spent;
        if (const auto pool = config::NewCardPoolConfig::Current().TryGet(poolId)) {
            for (int n : ListOf(cards.size() < 2 ? pool->SingleCostNum : pool->TenCostNum)) spent.push_back(std::to_string(n));
        }
        services.logEvent(50004, {"0", "2", JoinBy(spent, ";")});
    }
    // The last argument names the cards this draw added. The account already counts them as owned,
    // so the reveal needs the list to know which ones are new.
    ShowSummonCardpoolNotification(cards, m.materialDataArray, m.materialessenceDataArray, 1, UIUtils::Account().cardsAddedByLastDraw());
    // Comes after the new count was stored, and may turn the box to ready.
    UpdateSlider();
    totalText_->text = std::to_string(UIUtils::Account().data().totalRandomCardNum);
    core::EventDispatcher::Instance().Dispatcher("RedImageEventNewHunter");
    if (services.logEvent) services.logEvent(20005, {"0", cards.size() == 1 ? "1" : "10", JoinBy(cards, ";"), poolId});
}

// An unopened box shows what it can give, a ready one asks the server for it, and a taken one only
// logs.
void SummonCardNotification::OnClickBoxBtn() {
    if (curCardIndex_ < 0) return;
    const auto pool = config::NewCardPoolConfig::Current().Get(myCardIds_[static_cast<std::size_t>(curCardIndex_)]);
    if (boxbtnstate_ == 1) {
        net::C2S_RandomCardReward m;
        m.uid = UIUtils::Account().userId();
        m.newCardPoolConfig = pool->ID;
        UIUtils::Account().net().SendMessage(m, false);
        // The box is marked as taken without waiting for the reply, so a second click does not
        // send a second request. The next UpdateSlider sets it again from the count.
        SetBoxBtn(-1);
    } else if (boxbtnstate_ == 0) {
        ShowSummonrewardNotification(pool->NewCardGiveCardConfig);
    } else {
        engine::Logger::Info("已经抽卡了");
    }
}

// Handled like a draw, with the pool's new count stored first, but the reveal is opened with state
// 0, which selects the box layout. The slider is refreshed at the end, replacing the taken mark by
// what the new count gives.
void SummonCardNotification::OnRandomCardReward(const net::S2C_RandomCardReward& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    if (m.cardPoolData) {
        for (std::size_t i = 0; i < myCardIds_.size(); ++i) {
            if (myCardIds_[i] == m.cardPoolData->newCardPoolConfig.value_or("")) rewardnumlist_[i] = m.cardPoolData->rewardNum;
        }
    }
    std::vector<std::string> cards;
    if (m.newCardPackge) {
        for (const auto& c : *m.newCardPackge) cards.push_back(c.value_or(""));
    }
    ShowSummonCardpoolNotification(cards, m.materialData, m.materialessenceDataArray, 0, UIUtils::Account().cardsAddedByLastDraw());
    if (services.logEvent) {
        services.logEvent(20008, {"0", JoinBy(cards, ";"), m.cardPoolData ? m.cardPoolData->newCardPoolConfig.value_or("") : ""});
    }
    UpdateSlider();
}

void SummonCardNotification::OnClickShopBtn() { Popups::ShowNewStoreNotification("BaseCardShop"); }
void SummonCardNotification::OnClickRuleBtn() { Popups::ShowCommonRuleNotification("SummonCardNotification"); }

}  // namespace ui::cards

namespace ui::cards {

// ---- the reveal ----

namespace {

// The templates carry no animators: each animated object of the reveal gets one when first used.
engine::Animator* AnimatorOf(engine::GameObject* o) {
    if (o == nullptr) return nullptr;
    if (auto* a = o->GetComponent<engine::Animator>()) return a;
    ImageFollowsAnimator::On(*o);
    return &o->AddComponent<engine::Animator>();
}

// The controller by asset path through the client's loader (which logs one it lacks); the reveal
// goes on without it.
void GiveController(engine::GameObject* o, const std::string& path) {
    engine::Animator* a = AnimatorOf(o);
    if (a == nullptr || !UIGoodsItem::controllerLoader) return;
    a->SetController(UIGoodsItem::controllerLoader(path));
    ImageFollowsAnimator::Now(*o);
}

}  // namespace

// Binds in two stages: the window's own parts first, then those of the intro, which are looked up
// under intro_ and so need it bound. Both confirm buttons start hidden and appear when their
// layout has been filled.
void SummonCardpoolNotification::Awake() {
    BaseUIPanel::Awake();
    bind::SummonCardpoolNotification w;
    w.Bind(*this);
    boxLayout_ = w.spBoxLayout.Get();
    drawLayout_ = w.spDrawLayout.Get();
    boxConfirm_ = w.spBoxOk.Get();
    drawConfirm_ = w.spDrawOk.Get();
    singleLayout_ = w.spSingle.Get();
    tenLayout_ = w.spTen.Get();
    essenceTotal_ = w.spEssence.Get();
    boxTypeLabel_ = w.spBoxType.Get();
    boxName_ = w.spBoxName.Get();
    singleSlot_ = w.spSingleSlot.Get();
    boxSlot_ = w.spBoxSlot.Get();
    boxEssence_ = w.spBoxEssence.Get();
    intro_ = w.spIntro.Get();
    mask_ = &w.spMask->GetGameObject();
    cardBg_ = &w.spCardBg->GetGameObject();
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
    OnClick(*boxConfirm_, [this] { OnClickCardpoolDetermineBtn(); });
    OnClick(*drawConfirm_, [this] { OnClickLuckDrawDetermine(); });
    boxConfirm_->GetGameObject().SetActive(false);
    drawConfirm_->GetGameObject().SetActive(false);
    bind::SummonCardpoolNotification_Intro intro;
    intro.Bind(*intro_, TypeName());
    introBg_ = &intro.spIntroBg->GetGameObject();
    introEffect_ = &intro.spIntroFx->GetGameObject();
    introCard_ = &intro.spIntroCard->GetGameObject();
    introMask_ = &intro.spIntroMask->GetGameObject();
    introIcon_ = &FindChild<engine::Image>(*introCard_, "CardIconImage");
    introType_ = &FindChild<engine::Image>(*introCard_, "CardTypeImage");
    introRarity_ = &FindChild<engine::Image>(*introCard_, "CardRarity");
    introName_ = &FindChild<engine::Text>(*introCard_, "NameText");
}

// An id without a package row counts as 0, so it never calls for the special intro.
int SummonCardpoolNotification::RarityOf(const std::string& card) const {
    const auto row = config::NewCardPackageConfig::Current().TryGet(card);
    return row ? row->Rarity : 0;
}

// Cards this draw added are treated as not owned, although the account lists them by now;
// otherwise no card would ever be marked as new. For the rest a level of 0 already means owned.
bool SummonCardpoolNotification::Owns(const std::string& card) const {
    const auto& data = UIUtils::Account().data().newCardPackageData;
    if (std::find(bookedNew_.begin(), bookedNew_.end(), card) != bookedNew_.end()) return false;
    return data && data->GetCardLevel(card) >= 0;
}

// The number of draws for which each needed list has an entry, which is what makes indexing them
// in ShowDraw valid. With 10 cards, 10 materials and 11 essences it is 10. Before BindSlots there
// are no slots and they set no limit. State 10 carries no materials, so only cards and slots count
// there.
std::size_t SummonCardpoolNotification::ReadableDraws() const {
    if (openstate_ == 10) return std::min(cards_.size(), slots_.empty() ? cards_.size() : slots_.size());
    const std::size_t materials = materials_ ? materials_->size() : 0;
    const std::size_t essences = essences_ ? essences_->size() : 0;
    std::size_t n = std::min({cards_.size(), materials, essences});
    if (!slots_.empty()) n = std::min(n, slots_.size());
    return n;
}

// The state steers the whole reveal: callers pass 1 for a draw and 0 for the bonus box, GuideShow
// sets 10, and OnHide resets it to -1 for nothing to show. All fields must be set before
// StartOrShow, since the reveal may start within that call.
void SummonCardpoolNotification::Show(std::vector<std::string> cards, net::RecordArray<net::MaterialData> materials,
                                      net::RecordArray<net::MaterialData> essences, int openstate,
                                      std::vector<std::string> bookedNew) {
    cards_ = std::move(cards);
    bookedNew_ = std::move(bookedNew);
    started_ = false;
    materials_ = std::move(materials);
    essences_ = std::move(essences);
    openstate_ = openstate;
    const std::size_t m = materials_ ? materials_->size() : 0;
    const std::size_t e = essences_ ? essences_->size() : 0;
    // More essence entries than materials are expected and not logged, because the entry after the
    // last draw carries the total.
    if (cards_.size() != m || e < m) {
        engine::Logger::Error("summon reveal: " + std::to_string(cards_.size()) + " cards, " + std::to_string(m) + " materials and " +
                              std::to_string(e) + " essence entries; the draws all of them reach are shown");
    }
    Summarise();
    StartOrShow();
}

// A window already visible gets no further OnShow, so the reveal is started directly. Otherwise
// ShowElement leads to OnShow, which starts it.
void SummonCardpoolNotification::StartOrShow() {
    auto* popup = GetComponent<engine::Popup>();
    if (popup != nullptr && popup->IsVisible()) StartReveal();  // the opener showed it as it made it
    else ShowElement(*this);
}

// Shows given cards without a server reply, so there are no materials or essences. The summaries
// are emptied instead of computed, which means the common intro with rarity 0 plays whatever the
// cards are.
void SummonCardpoolNotification::GuideShow(std::vector<std::string> cards) {
    cards_ = std::move(cards);
    bookedNew_.clear();
    started_ = false;
    materials_.reset();
    essences_.reset();
    openstate_ = 10;
    Isexist_ = false;
    SpecialRarityDic_.clear();
    AllSpecialRarityDic_.clear();
    AllCardName_.clear();
    StartOrShow();
}

// Prepares the reveal order. SpecialRarityDic_ gets the first index of each different rarity,
// AllSpecialRarityDic_ each card above rarity 1, as index and rarity. Rarities 0, 2, 0, 3, 2 give
// (0,0), (1,2), (3,3) and (1,2), (3,3), (4,2). AllCardName_ takes those above 1 that are new,
// repeats included.
void SummonCardpoolNotification::Summarise() {
    SpecialRarityDic_.clear();
    AllSpecialRarityDic_.clear();
    AllCardName_.clear();
    Isexist_ = false;
    for (std::size_t k = 0; k < cards_.size(); ++k) {
        const int r = RarityOf(cards_[k]);
        Isexist_ = Isexist_ || r > 1;
        if (std::none_of(SpecialRarityDic_.begin(), SpecialRarityDic_.end(), [r](const auto& p) { return p.second == r; })) {
            SpecialRarityDic_.emplace_back(static_cast<int>(k), r);
        }
        if (r > 1) {
            AllSpecialRarityDic_.emplace_back(static_cast<int>(k), r);
            if (!Owns(cards_[k])) AllCardName_.push_back(cards_[k]);
        }
    }
}

// Runs a step once after the delay. The id is kept so that CancelSteps can remove it, and
// WhileAlive covers the window being destroyed first.
int SummonCardpoolNotification::After(float seconds, std::function<void()> action) {
    const int id = core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([action = std::move(action)] {
            action();
        }),
        seconds, 1, 0);
    timers_.push_back(id);
    return id;
}

// Since each step schedules the one after it, removing the waiting timers stops the whole rest of
// the reveal.
void SummonCardpoolNotification::CancelSteps() {
    for (int id : timers_) core::VessaTimerManager::Instance().RemoveTimer(id);
    timers_.clear();
}

void SummonCardpoolNotification::OnDestroy() {
    CancelSteps();
    BaseUIPanel::OnDestroy();
}

void SummonCardpoolNotification::OnShow() {
    BaseUIPanel::OnShow();
    // Skipped when there is nothing to show, or when StartOrShow has started this reveal already.
    if (openstate_ != -1 && !started_) StartReveal();
}

void SummonCardpoolNotification::StartReveal() {
    // One sequence at a time: a showing starts the reveal over.
    CancelSteps();
    started_ = true;
    // A single card above rarity 1 makes the intro special, and the highest rarity of the draw
    // picks its animation. Otherwise the common intro tells apart only whether a card of rarity 1
    // is among them.
    if (Isexist_) {
        int top = 0;
        for (const std::string& c : cards_) top = std::max(top, RarityOf(c));
        ShowSpecialEffect(top);
    } else {
        const bool common = std::any_of(SpecialRarityDic_.begin(), SpecialRarityDic_.end(), [](const auto& p) { return p.second == 1; });
        ShowCommonEffect(common ? 1 : 0);
    }
}

void SummonCardpoolNotification::ShowCommonEffect(int rarity) {
    intro_->SetActive(true);
    core::AudioClipManager::PlayEffectSound(kCommonSound);
    GiveController(introBg_.Get(), core::Format(kIntroController, rarity));
    if (introBg_) introBg_->SetActive(true);
    // The draw is laid out when the intro's time is up, not when the animation reports its end, so
    // a missing controller does not hold it up.
    After(kCommonIntro, [this] {
        if (introBg_) introBg_->SetActive(false);
        ShowDrawcard();
    });
}

void SummonCardpoolNotification::ShowSpecialEffect(int rarity) {
    intro_->SetActive(true);
    core::AudioClipManager::PlayEffectSound(kSpecialSound);
    // Each new high-rarity card once, the highest rarity slapped in first.
    std::vector<std::string> rows;
    for (const std::string& c : AllCardName_) {
        if (std::find(rows.begin(), rows.end(), c) == rows.end()) rows.push_back(c);
    }
    // Sorted upwards because PlaySlapAnimation takes cards from the back. A (3), B (2), C (3)
    // become B, A, C and play as C, A, B.
    std::stable_sort(rows.begin(), rows.end(), [this](const std::string& a, const std::string& b) { return RarityOf(a) < RarityOf(b); });
    slapCards_ = rows;
    playNum_ = slapCards_.size();
    GiveController(introBg_.Get(), core::Format(kIntroController, rarity));
    if (introBg_) introBg_->SetActive(true);
    After(kSpecialIntro, [this] {
        // With no new card above rarity 1, for instance when all of them were owned before, the
        // slaps are left out and the draw follows the intro directly.
        if (playNum_ > 0) {
            PlaySlapAnimation();
        } else {
            if (introBg_) introBg_->SetActive(false);
            ShowDrawcard();
        }
    });
}

// Plays one card and calls itself through timers until playNum_, the number of cards still to
// come, reaches 0. The cards lie in slapCards_, and the current one is at playNum_ - 1.
void SummonCardpoolNotification::PlaySlapAnimation() {
    if (playNum_ == 0 || playNum_ > slapCards_.size()) {
        ShowDrawcard();
        return;
    }
    const std::string& card = slapCards_[playNum_ - 1];
    FillBigCard(card, {introIcon_.Get(), introType_.Get(), introRarity_.Get(), introName_.Get()});
    if (introEffect_) introEffect_->SetActive(false);
    if (introMask_) introMask_->SetActive(true);
    if (introCard_) introCard_->SetActive(true);
    if (introBg_) introBg_->SetActive(false);
    if (introCard_) {
        engine::Tweens::Scale(introCard_->GetTransform(), {0.9f, 0.9f, 0.9f}, kSlapIn)->SetEase(engine::Ease::InQuint);
    }
    // The rarity is captured by value, since the card reference must not be used once the list may
    // have changed. Cards here have rarity 2 or more, so the controller number starts at 0: rarity
    // 3 gives 1.
    After(kSlapIn, [this, rarity = RarityOf(card)] {
        GiveController(introEffect_.Get(), core::Format(kSlapController, rarity - 2));
        if (introEffect_) introEffect_->SetActive(true);
        After(kSlapEffect, [this] {
            if (introEffect_) introEffect_->SetActive(false);
            --playNum_;
            if (introCard_) {
                // Set back to double size while hidden ends the slap, so the next card shrinks
                // from 2.0 to 0.9 again and appears to hit the screen.
                introCard_->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
                introCard_->SetActive(false);
            }
            if (introMask_) introMask_->SetActive(false);
            if (playNum_ < 1) ShowDrawcard();
            else PlaySlapAnimation();
        });
    });
}

// Collects the parts of each card place, and slot i later shows draw i. The ten layout holds
// several places found by name, while the single and box layouts are one place themselves.
// Starting from an empty list also drops the shown ids of the last reveal.
void SummonCardpoolNotification::BindSlots(engine::GameObject& layout, bool ten) {
    slots_.clear();
    std::vector<engine::GameObject*> roots;
    if (ten) roots = core::Utils::FindComponentArray<engine::GameObject>(layout.GetTransform(), "rewardcard", -1);
    else roots.push_back(&layout);
    for (engine::GameObject* root : roots) {
        Slot s;
        s.root = root;
        engine::GameObject& card = FindChild(*root, "card");
        engine::GameObject& bg = FindChild(*root, "Bg");
        s.card = &card;
        s.bgObj = &bg;
        s.fragment = &FindChild(*root, "cardfragment");
        s.essence = &FindChild(*root, "essence");
        s.effect = &FindChild(*root, "effect");
        s.icon = &FindChild<engine::Image>(card, "cardimg");
        s.frame = &FindChild<engine::Image>(card, "frame");
        s.colorframe = &FindChild<engine::Image>(card, "color");
        s.name = &FindChild<engine::Text>(card, "name");
        s.newMark = &FindChild(card, "new");
        s.cardeffect = &FindChild(card, "cardeffect");
        s.explain = &FindChild<engine::Text>(bg, "IntroTxt");
        slots_.push_back(std::move(s));
    }
}

void SummonCardpoolNotification::ShowDrawcard() {
    (openstate_ == 0 ? boxLayout_ : drawLayout_)->SetActive(true);
    cardBg_->SetActive(false);
    mask_->SetActive(true);
    if (openstate_ == 0) {
        ShowBoxLayout();
        return;
    }
    // State 10 uses the ten layout even for a single card; for a normal draw the number of cards
    // decides.
    const bool ten = openstate_ == 10 || cards_.size() > 1;
    (ten ? tenLayout_ : singleLayout_)->SetActive(true);
    BindSlots(ten ? *tenLayout_ : *singleSlot_, ten);
    if (cards_.size() > slots_.size()) {
        engine::Logger::Error("summon reveal: " + std::to_string(cards_.size()) + " cards for " + std::to_string(slots_.size()) +
                              " slots; the first are shown");
    }
    // A revealed card opens its detail box: in the ten layout over the whole draw, alone otherwise.
    WireCardDetails(ten);
    // These cards come without materials, so ShowDraw could not read them. They are filled at
    // once, without pop-in or priority, unused places are hidden, and the confirm button appears
    // immediately.
    if (openstate_ == 10) {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            const bool shown = i < cards_.size();
            if (slots_[i].root) slots_[i].root->SetActive(shown);
            if (!shown) continue;
            FillBigCard(cards_[i], {slots_[i].icon.Get(), slots_[i].colorframe.Get(), slots_[i].frame.Get(), slots_[i].name.Get()});
            slots_[i].shown = cards_[i];
            if (slots_[i].card) slots_[i].card->SetActive(true);
        }
        drawConfirm_->GetGameObject().SetActive(true);
        return;
    }
    // In a ten draw the cards above rarity 1 appear first and the rest a step later. With none of
    // them the map is empty and everything appears together.
    PriorityPass(ten ? AllSpecialRarityDic_ : SpecialRarityDic_);
}

// Fills one slot and lets it pop in. An index beyond the readable draws is ignored, which also
// covers missing material or essence lists.
void SummonCardpoolNotification::ShowDraw(std::size_t i, bool withLight) {
    if (i >= ReadableDraws()) return;
    Slot& s = slots_[i];
    const auto& material = (*materials_)[i];
    std::string card = cards_[i];
    // A positive material count means the draw was paid out as material. The slot then shows the
    // card which that material belongs to, found by the material id; with several matches the last
    // row counts, and with none the slot stays empty.
    if (material && material->num > 0) {
        card.clear();
        for (const auto& row : config::NewCardPackageConfig::Current().rowList()) {
            if (row->MaterialConfig == material->id) card = row->ID;
        }
        if (card.empty()) return;
    }
    if (!config::NewCardPackageConfig::Current().TryGet(card) || !config::CardConfig::Current().TryGet(card)) {
        engine::Logger::Error("summon reveal: no card " + card);
        return;
    }
    if (s.newMark) s.newMark->SetActive(!Owns(card));
    if (withLight) {
        // The light follows the card drawn, while picture, name and effect below follow the card
        // shown, which may differ for a material. Below rarity 2 the light is switched off, so a
        // reused slot does not keep an old one.
        const int rarity = RarityOf(cards_[i]);
        if (rarity >= 2) GiveController(s.effect.Get(), core::Format(kLightController, rarity));
        if (s.effect) s.effect->SetActive(rarity >= 2);
    }
    FillBigCard(card, {s.icon.Get(), s.colorframe.Get(), s.frame.Get(), s.name.Get()});
    if (s.cardeffect) s.cardeffect->SetActive(RarityOf(card) == 3);
    if (s.explain) {
        const auto package = config::NewCardPackageConfig::Current().Get(card);
        s.explain->text = GetTranslationSafely(config::NewCardPackageConfig::GetI2LocalizeTerm(package->CardExplanation_I2Localize));
    }
    s.shown = card;
    for (engine::GameObject* o : {s.card.Get(), s.bgObj.Get()}) {
        if (o == nullptr) continue;
        o->SetActive(true);
        // The scale starts at 0 after activation so that the tween has its full way to go. It also
        // makes a slot that was already open pop in anew.
        o->GetTransform().SetLocalScale({0.0f, 0.0f, 0.0f});
        engine::Tweens::Scale(o->GetTransform(), {1.0f, 1.0f, 1.0f}, kPopIn)->SetEase(engine::Ease::OutBack);
    }
}

// Shows the chosen draws ahead of the others, using just the index of each pair. FullPass then
// goes over all draws, these included.
void SummonCardpoolNotification::PriorityPass(const std::vector<std::pair<int, int>>& map) {
    if (map.empty()) {
        FullPass();
        return;
    }
    for (const auto& [index, rarity] : map) ShowDraw(static_cast<std::size_t>(index));
    After(kStep, [this] { FullPass(); });
}

// Walks the essence list, because it reaches one past the draws: with 10 materials and 11
// essences, entries 0 to 9 are draws and entry 10 is the total. An entry past the materials that
// is not the last is ignored.
void SummonCardpoolNotification::FullPass() {
    const std::size_t materials = materials_ ? materials_->size() : 0;
    const std::size_t essences = essences_ ? essences_->size() : 0;
    for (std::size_t i = 0; i < essences; ++i) {
        if (i < materials) {
            ShowDraw(i);
        } else if (i + 1 == essences && (*essences_)[i]) {
            const int total = (*essences_)[i]->num;
            // The total is copied into the step, so it does not depend on the list still being
            // there when the timer fires.
            After(kStep, [this, total] {
                FindChild<engine::Text>(*essenceTotal_, "num").text = "x " + std::to_string(total);
                essenceTotal_->SetActive(true);
            });
        }
    }
    // The confirm button comes after the same delay whether or not there was anything to show, so
    // the window can be left even with empty lists.
    After(kStep, [this] { drawConfirm_->GetGameObject().SetActive(true); });
}

// Old handlers are removed from every slot button, also from those without a card this time. The
// id and the list are captured as copies, so a click does not depend on cards_ staying the same.
// Without a list the detail box gets an empty one.
void SummonCardpoolNotification::WireCardDetails(bool withList) {
    const std::vector<std::string> all = withList ? cards_ : std::vector<std::string>{};
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        auto* button = slots_[i].card ? slots_[i].card->GetComponent<engine::Button>() : nullptr;
        if (button == nullptr) continue;
        button->onClick.Clear();
        if (i >= cards_.size()) continue;
        const std::string card = cards_[i];
        button->onClick.Connect([card, i, all] { ShowNewCardBoxNotification(card, static_cast<int>(i), all); });
    }
}

// Fills the box layout in one go, with no steps or lights. Entries up to the number of materials
// are draws, and those after them with a positive amount are written to the essence line.
void SummonCardpoolNotification::ShowBoxLayout() {
    BindSlots(*boxSlot_, false);
    WireCardDetails(false);
    const std::size_t materials = materials_ ? materials_->size() : 0;
    const std::size_t essences = essences_ ? essences_->size() : 0;
    for (std::size_t i = 0; i < essences; ++i) {
        if (i < materials) {
            if (i >= ReadableDraws()) continue;
            ShowDraw(i, false);
            const auto& material = (*materials_)[i];
            const bool asMaterial = material && material->num > 0;
            // The name line describes only the first card, and only if it came as material or is
            // new. A card owned before and not paid as material gets none.
            if (i == 0 && (asMaterial || !Owns(cards_[0]))) {
                boxName_->text = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(config::CardConfig::Current().Get(cards_[0])->Name_I2Localize));
                // -1 stands for no package row with this material and gives a white name. Rarity 0
                // is valid and has its own colour.
                int rarity = -1;
                if (asMaterial) {
                    for (const auto& row : config::NewCardPackageConfig::Current().rowList()) {
                        if (row->MaterialConfig == material->id) rarity = row->Rarity;
                    }
                } else {
                    rarity = RarityOf(cards_[0]);
                }
                boxName_->color = rarity < 0 ? engine::Color::White() : UIUtils::GetGameItemColor(rarity);
                if (auto* label = boxTypeLabel_->GetComponentInChildren<engine::Text>(true)) label->text = BaseTerm("LegendFragments");
                boxTypeLabel_->SetActive(true);
                boxName_->GetGameObject().SetActive(!boxName_->text.empty());
            }
        } else if ((*essences_)[i] && (*essences_)[i]->num > 0) {
            FindChild<engine::Text>(*boxEssence_, "num").text = std::to_string((*essences_)[i]->num);
            boxEssence_->SetActive(true);
        }
    }
    boxConfirm_->GetGameObject().SetActive(true);
}

std::string SummonCardpoolNotification::SlotCard(std::size_t i) const { return i < slots_.size() ? slots_[i].shown : std::string(); }

bool SummonCardpoolNotification::confirmShown() const {
    return drawConfirm_->GetGameObject().ActiveSelf() || boxConfirm_->GetGameObject().ActiveSelf();
}

// Clearing the shown ids along with the objects makes SlotCard answer with an empty string until
// the next reveal.
void SummonCardpoolNotification::HideSlots() {
    for (Slot& s : slots_) {
        for (engine::GameObject* o : {s.card.Get(), s.bgObj.Get(), s.effect.Get(), s.fragment.Get(), s.essence.Get()}) {
            if (o) o->SetActive(false);
        }
        s.shown.clear();
    }
}

// Confirming also cancels steps still waiting. The guided reveal (10) spent nothing, so it leaves
// the balances alone and only hides; OnHide clears its slots.
void SummonCardpoolNotification::OnClickLuckDrawDetermine() {
    if (openstate_ != 10) {
        CancelSteps();
        HideSlots();
        if (auto* summon = UIPanelManager::GetPanel<SummonCardNotification>()) summon->GetMaterialAndCrystal();
    }
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
}

// These four parts are not among those OnHide switches off, so without this the next box could
// open with the name, amount or button of the last one.
void SummonCardpoolNotification::OnClickCardpoolDetermineBtn() {
    boxTypeLabel_->SetActive(false);
    boxName_->GetGameObject().SetActive(false);
    boxEssence_->SetActive(false);
    boxConfirm_->GetGameObject().SetActive(false);
    if (auto* summon = UIPanelManager::GetPanel<SummonCardNotification>()) summon->GetMaterialAndCrystal();
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
}

// Cancelling comes first, since a waiting step would switch layouts on again in the hidden window.
// The state goes back to -1 so that a later OnShow starts nothing until Show or GuideShow has
// supplied cards.
void SummonCardpoolNotification::OnHide() {
    BaseUIPanel::OnHide();
    CancelSteps();
    HideSlots();
    for (auto* o : {essenceTotal_.Get(), singleLayout_.Get(), tenLayout_.Get(), boxLayout_.Get(), drawLayout_.Get(), cardBg_.Get(),
                    mask_.Get(), &drawConfirm_->GetGameObject()}) {
        if (o) o->SetActive(false);
    }
    openstate_ = -1;
    started_ = false;
}

// ---- the bonus box's cards ----

void SummonrewardNotification::Awake() {
    bind::SummonrewardNotification w;
    w.Bind(*this);
    closebtn_ = w.srClose.Get();
    cardgrid_ = w.srGrid.Get();
    card_ = w.srCard.Get();
    introduce_ = w.srIntro.Get();
    BaseUIPanel::Awake();
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
    card_->SetActive(false);
    OnClick(*closebtn_, [this] { OnClickCloseBtn(); });
}

// The id is stored before showing, because OnShow fills the list from it. If the window is visible
// already no OnShow follows, so the list is filled directly.
void SummonrewardNotification::Show(const std::string& giveCardConfig) {
    cardid_ = giveCardConfig;
    auto* popup = GetComponent<engine::Popup>();
    if (popup != nullptr && popup->IsVisible()) Init();  // the opener showed it as it made it
    else ShowElement(*this);
}

// Without an id there is no box row to read, and the list waits for Show.
void SummonrewardNotification::OnShow() {
    BaseUIPanel::OnShow();
    if (!cardid_.empty()) Init();
}

// Lists the cards of the box row, which must exist, and the number of draws it takes. A row
// without cards hides every view.
void SummonrewardNotification::Init() {
    const auto row = config::NewCardGiveCardConfig::Current().Get(cardid_);
    const std::vector<std::string> ids = row->NewCardPackageConfig ? *row->NewCardPackageConfig : std::vector<std::string>{};
    introduce_->text = core::Format(BaseTerm("SummonCumulative"), row->GiveCardTriggerTime);
    std::vector<engine::GameObject*> items = core::Utils::FindComponentArray<engine::GameObject>(cardgrid_->GetTransform(), "card", -1);
    if (items.size() < ids.size()) {
        for (engine::GameObject* item : items) item->SetActive(true);
        const std::size_t existing = items.size();
        // Clones only what is missing, numbered on from the present views: with 1 there and 3
        // needed it makes card2 and card3. The second lookup brings the new ones into the array.
        for (std::size_t k = 1; existing + k - 1 < ids.size(); ++k) {
            engine::GameObject& made = GetGameObject().GetWorld().Instantiate(*card_, cardgrid_.Get());
            made.SetName("card" + std::to_string(existing + k));
            made.SetActive(true);
        }
        items = core::Utils::FindComponentArray<engine::GameObject>(cardgrid_->GetTransform(), "card", -1);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->SetActive(i < ids.size());
        if (i >= ids.size()) continue;
        const auto card = config::CardConfig::Current().Get(ids[i]);
        engine::Text& name = FindChild<engine::Text>(*items[i], "name");
        name.text = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(card->Name_I2Localize));
        name.color = UIUtils::GetGameItemColor(card->CardRarity);
        FindChild<engine::Image>(*items[i], "icon").sprite = SpriteManager::LoadSpriteForce(card->Icon);
        const int r = card->CardRarity;
        // Rarities 0 and 1 have fixed frames and 2 and 3 a frame that also depends on IsCollect;
        // any other value keeps this default.
        std::string sprite = "NewCardBoxNotiffiction/newCardFrameBig_3";
        if (r == 0 || r == 1) sprite = "NewCardBoxNotiffiction/newCardFrameBig_" + std::to_string(r);
        else if (r == 2 || r == 3) sprite = CardFrameSprite(card->IsCollect, r, r);
        FindChild<engine::Image>(*items[i], "frame").sprite = SpriteManager::LoadSpriteForce(sprite);
    }
}

// Hides the card views but keeps them in the grid, where Init finds them again for the next box.
void SummonrewardNotification::OnClickCloseBtn() {
    for (engine::GameObject* item : core::Utils::FindComponentArray<engine::GameObject>(cardgrid_->GetTransform(), "card", -1)) {
        item->SetActive(false);
    }
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
}

void ShowSummonCardNotification() {
    UINotificationUtil::ShowSummonCardNotification();
}

void ShowSummonCardpoolNotification(std::vector<std::string> cards, net::RecordArray<net::MaterialData> materials,
                                    net::RecordArray<net::MaterialData> essences, int openstate,
                                    std::vector<std::string> bookedNew) {
    // PanelOf may already have made the window visible by the time Show runs, which is the case
    // StartOrShow checks for. The lists are moved, so the reveal has its own.
    UINotificationUtil::PanelOf<SummonCardpoolNotification>(SummonCardpoolNotification::kPath)
        .Show(std::move(cards), std::move(materials), std::move(essences), openstate, std::move(bookedNew));
}

void ShowSummonCardpoolNotification2(std::vector<std::string> cards) {
    UINotificationUtil::PanelOf<SummonCardpoolNotification>(SummonCardpoolNotification::kPath).GuideShow(std::move(cards));
}

void ShowSummonrewardNotification(const std::string& giveCardConfig) {
    UINotificationUtil::Open<SummonrewardNotification>(SummonrewardNotification::kPath, giveCardConfig);
}

}  // namespace ui::cards
