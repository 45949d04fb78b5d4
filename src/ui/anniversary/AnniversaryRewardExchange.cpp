// The reward exchange popup: the anniversary rewards bought with the crystal, those still in the
// pool first, and a strip of display-only rewards that are never exchanged.

#include <stdexcept>

#include "config/tables/CardConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/SkinConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "ui/anniversary/Anniversary.h"
#include "ui/anniversary/AnniversaryCommon.h"
#include "ui/bind/AnniversaryRewardNotification.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/social/CellList.h"
#include "ui/social/SocialWidgets.h"
#include "ui/framework/FindChild.h"
#include "ui/widgets/PanelValues.h"

namespace ui {
namespace {

using namespace anniversary;
using core::Utils::GetTranslationSafely;

// Type 3 is not in the set. In an entry's Refresh these types get a different slot argument and
// the smallest scale, 2.0.
bool IsMoney(int type) { return type == 0 || type == 1 || type == 2 || type == 4; }

// The holder must have a child named "GoodsItem". The caller owns the returned wrapper; the
// entries and the popup's details area each keep their own.
std::unique_ptr<UIGoodsItem> SlotUnder(engine::GameObject& holder, const char* owner) {
    return std::make_unique<UIGoodsItem>(ui::FindChild(owner, holder, "GoodsItem"));
}

}  // namespace

// ---- one entry -------------------------------------------------------------------------------------

AnniversaryRewardEntry::AnniversaryRewardEntry(AnniversaryRewardNotification& view, engine::GameObject& go, bool display)
    : view_(&view),
      display_(display),
      go_(&go),
      canvasGroup_(&Ensure<engine::CanvasGroup>(go)) {
    // The strip's cells and the list's carry the same six widgets under their own ids.
    if (display) {
        bind::AnniversaryRewardNotification_ShowItem w;
        w.Bind(go, "AnniversaryRewardEntry");
        loader_ = w.xsLoader;
        highLightImg_ = w.xsHigh;
        typeTxt_ = w.xsType;
        name_ = w.xsName;
        numTxt_ = w.xsNum;
        btn_ = w.xsBtn;
    } else {
        bind::AnniversaryRewardNotification_RewardItem w;
        w.Bind(go, "AnniversaryRewardEntry");
        loader_ = w.xrLoader;
        highLightImg_ = w.xrHigh;
        typeTxt_ = w.xrType;
        name_ = w.xrName;
        numTxt_ = w.xrNum;
        btn_ = w.xrBtn;
    }
    goods_ = SlotUnder(*loader_, "AnniversaryRewardEntry");
    // Connected once per entry, though the entry is refilled many times: index_ is read at the
    // click, so the press selects whatever position the last Refresh gave. The handler captures
    // this, so the entry must not move in memory, and the popup's lists hold entries by
    // unique_ptr.
    btn_->onClick.Connect([this] { view_->Select(display_, index_); });
}

AnniversaryRewardEntry::~AnniversaryRewardEntry() = default;

// The index is the entry's position in its own list, which Select expects back. It is not the
// row's ID, which goes into the goods slot below.
void AnniversaryRewardEntry::Refresh(int index, std::shared_ptr<const config::AnniversaryRewardConfigRow> row, int exchangeable) {
    index_ = index;
    row_ = std::move(row);
    const int type = row_->ForUIType;
    UIUtils::SetItemName(row_->ForUIConfig, type, *name_, false);
    UIUtils::SetMaterialColorByRarity(row_->ForUIConfig, type, *typeTxt_);
    numTxt_->GetGameObject().SetActive(row_->ForUINum > 1);
    numTxt_->text = "x" + std::to_string(row_->ForUINum);
    UIGoodsItemData slot;
    slot.index = row_->ID;
    slot.type = type;
    slot.config = row_->ForUIConfig;
    goods_->InitGoodsItem(slot, IsMoney(type) ? 2 : 0);
    goods_->SetGoodsItemBgImg(false);
    // Type 9 takes 3.0 in the strip and 2.5 in the list, money types take 2.0 in both, and the
    // rest keep 3.5. Type 9 is not a money type, so the two tests don't compete.
    float scale = 3.5f;
    if (type == 9) scale = display_ ? 3.0f : 2.5f;
    if (IsMoney(type)) scale = 2.0f;
    loader_->GetTransform().SetLocalScale({scale, scale, 1});
    // Exchangeable rows come first, so comparing positions is enough: with 4 exchangeable, entries
    // 0 to 3 are opaque and entry 4 onwards is dimmed to 0.6. Strip entries skip this, so the
    // count passed for them has no effect.
    if (!display_) canvasGroup_->alpha = index < exchangeable ? 1.0f : 0.6f;
}

void AnniversaryRewardEntry::SetHighlight(bool on) { highLightImg_->GetGameObject().SetActive(on); }

float AnniversaryRewardEntry::alpha() const { return canvasGroup_->alpha; }

// ---- the popup -----------------------------------------------------------------------------------

void AnniversaryRewardNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "AnniversaryRewardNotification";
    bind::AnniversaryRewardNotification w;
    w.Bind(*this);
    closeBtn_ = w.xClose;
    rLoader_ = w.xLoader;
    nameTxt_ = w.xName;
    introTxt_ = w.xIntro;
    exchangeBtn_ = w.xExchange;
    rewardItem_ = w.xReward;
    tipsTxt_ = w.xTips;
    exchangeNumTxt_ = w.xPrice;
    exchangeIcon_ = w.xPriceIcon;
    showItem_ = w.xShow;
    scrollRect_ = w.xScroll;
    moneyNum_ = w.xMoney;
    tipTxt_ = w.xTip;
    itemNumTxt_ = w.xItemNum;
    notification_ = &social::PopupOf(*this);
    uiGoodsItem_ = SlotUnder(*rLoader_, me.c_str());
    // Both are templates for FillCells, so they stay hidden themselves.
    rewardItem_->SetActive(false);
    showItem_->SetActive(false);
    tipTxt_->text = GetTranslationSafely("AnniversaryRewardTips");
    OnClick(*closeBtn_, [this] { notification_->Hide(); });
    OnClick(*exchangeBtn_, &AnniversaryRewardNotification::OnExchangeBtnClick);
    ListenReply(&AnniversaryRewardNotification::OnViewCallBack);
    ListenReply(&AnniversaryRewardNotification::OnExchangeCallBack);
}

// Clearing the pending exchange also lets the button send a new one when the popup is shown again.
void AnniversaryRewardNotification::OnHide() {
    // A reply that comes while hidden is the store's alone.
    pending_.reset();
    BaseUIPanel::OnHide();
}

// Only empties the lists and asks the server. The entries, the balance and the selection are
// filled by OnViewCallBack when the answer arrives.
void AnniversaryRewardNotification::Show() {
    notification_->Show();
    rewardExchangeList_.clear();
    noneExchangeList_.clear();
    secondShowList_.clear();
    net::C2S_OpenAnniversaryRewardView m;
    m.uid = UIUtils::Account().userId();
    UIUtils::Account().net().SendMessage(m, false);
}

// Joins the exchangeable rows and then the closed ones, which sets the rule other methods rely on:
// a position below rewardExchangeList_.size() can be exchanged. With 3 open and 2 closed rows,
// positions 0 to 2 are open and 3 and 4 are closed.
void AnniversaryRewardNotification::BuildRewardItems() {
    std::vector<RowPtr> rows = rewardExchangeList_;
    rows.insert(rows.end(), noneExchangeList_.begin(), noneExchangeList_.end());
    const auto cells = social::FillCells(*rewardItem_, cloneList_, rows.size());
    // The pool only grows: entries from an earlier, longer list are kept, and the loop below
    // refreshes just the first rows.size() of them.
    while (rewardItemList_.size() < cells.size()) {
        rewardItemList_.push_back(std::make_unique<AnniversaryRewardEntry>(*this, *cells[rewardItemList_.size()], false));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rewardItemList_[i]->Refresh(static_cast<int>(i), rows[i], static_cast<int>(rewardExchangeList_.size()));
    }
}

void AnniversaryRewardNotification::SetBalance(int crystals) {
    moneyNum_->text = core::Format(GetTranslationSafely("HaveAnniversaryCrystal"), crystals);
}

// Rows of the reward list by their server state; display-only rows stay in the strip.
static void SortRows(const std::optional<std::vector<int32_t>>& states, std::vector<AnniversaryRewardNotification::RowPtr>& open,
                     std::vector<AnniversaryRewardNotification::RowPtr>& closed) {
    const auto& rows = config::AnniversaryRewardConfig::Current().rowList();
    // Without states both lists stay as passed in. Rows are appended, so callers clear the lists
    // first.
    if (!states) return;
    // State i belongs to row i of the table, so the server's array must follow the table's order.
    // Whichever of the two is longer has its extra entries ignored.
    for (std::size_t i = 0; i < states->size() && i < rows.size(); ++i) {
        // A skipped row still uses up its state. With states 0, 1, 0 and BigIndex 1 on the third
        // row, the first row is open, the second closed and the third in neither list. Any state
        // other than 1 counts as open.
        if (rows[i]->BigIndex != 0) continue;
        ((*states)[i] == 1 ? closed : open).push_back(rows[i]);
    }
}

// A failed reply changes nothing, so the lists stay empty as Show left them.
void AnniversaryRewardNotification::OnViewCallBack(const net::S2C_OpenAnniversaryRewardView& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    rewardExchangeList_.clear();
    noneExchangeList_.clear();
    secondShowList_.clear();
    SortRows(m.rewardStateArray, rewardExchangeList_, noneExchangeList_);
    for (const auto& row : config::AnniversaryRewardConfig::Current().rowList()) {
        // Rows with BigIndex 0 were sorted above and those with 1 go to the strip; a row with any
        // other value appears in neither.
        if (row->BigIndex == 1) secondShowList_.push_back(row);
    }
    BuildRewardItems();
    const auto cells = social::FillCells(*showItem_, cloneList1_, secondShowList_.size());
    while (showItemList_.size() < cells.size()) {
        showItemList_.push_back(std::make_unique<AnniversaryRewardEntry>(*this, *cells[showItemList_.size()], true));
    }
    for (std::size_t i = 0; i < secondShowList_.size(); ++i) showItemList_[i]->Refresh(static_cast<int>(i), secondShowList_[i], 0);
    SetBalance(m.anniversCystalNum);
    // Needs the entries built above, as Select reads the row from the entry. The test on the lists
    // matters because the pool may still hold old entries, and position 0 would then pass Select's
    // range check with a stale row.
    if (!rewardExchangeList_.empty() || !noneExchangeList_.empty()) Select(false, 0);
}

// A position outside the pool is ignored. Both lists are walked so that one entry at most is lit
// across them: choosing position 2 in the list lights that entry and darkens the whole strip.
void AnniversaryRewardNotification::Select(bool display, int position) {
    auto& own = display ? showItemList_ : rewardItemList_;
    if (position < 0 || static_cast<std::size_t>(position) >= own.size()) return;
    for (std::size_t i = 0; i < rewardItemList_.size(); ++i) rewardItemList_[i]->SetHighlight(!display && static_cast<int>(i) == position);
    for (std::size_t i = 0; i < showItemList_.size(); ++i) showItemList_[i]->SetHighlight(display && static_cast<int>(i) == position);
    FillDetails(own[static_cast<std::size_t>(position)]->row(), position, display ? 1 : 0);
}

// Besides filling the widgets, this records the selection that OnExchangeBtnClick later acts on:
// the row's ID, its price and its currency. Type is 1 for the strip and 0 for the exchange list.
void AnniversaryRewardNotification::FillDetails(const RowPtr& row, int position, int type) {
    curType_ = type;
    clickIndex_ = position;
    curIndex_ = row->ID;
    itemNumTxt_->GetGameObject().SetActive(row->ForUINum > 1);
    itemNumTxt_->text = "x" + std::to_string(row->ForUINum);
    UIGoodsItemData slot;
    slot.index = row->ID;
    slot.type = row->ForUIType;
    slot.config = row->ForUIConfig;
    uiGoodsItem_->InitGoodsItem(slot, 0);
    uiGoodsItem_->SetGoodsItemBgImg(false);
    UIUtils::SetItemName(row->ForUIConfig, row->ForUIType, *nameTxt_, false);
    // Set on every call, so the 3.0 given to a type 9 reward below doesn't carry over to the next
    // selection.
    rLoader_->GetTransform().SetLocalScale({4, 4, 1});
    if (row->ForUIType == 7) {
        introTxt_->text = GetTranslationSafely(
            config::CardConfig::GetI2LocalizeTerm(config::CardConfig::Current().Get(row->ForUIConfig)->Introduction_I2Localize));
    } else if (row->ForUIType == 9) {
        introTxt_->text = GetTranslationSafely(
            config::SkinConfig::GetI2LocalizeTerm(config::SkinConfig::Current().Get(row->ForUIConfig)->Introduction_I2Localize));
        rLoader_->GetTransform().SetLocalScale({3, 3, 1});
    } else {
        // Other rewards are described by their type, not their config, so ForUIType is the key
        // into MaterialConfig.
        introTxt_->text = GetTranslationSafely(
            config::MaterialConfig::GetI2LocalizeTerm(config::MaterialConfig::Current().Get(row->ForUIType)->Introduction_I2Localize));
    }
    if (type == 1) {
        exchangeBtn_->GetGameObject().SetActive(false);
        tipsTxt_->GetGameObject().SetActive(true);
        tipsTxt_->text = GetTranslationSafely("该奖品不可兑换");
    } else {
        social::SetSprite(*exchangeIcon_, config::MaterialConfig::Current().Get(row->MoneyType)->UISpritePathSmall);
        exchangeNumTxt_->text = std::to_string(row->MoneyNum);
        // Uses the order made by BuildRewardItems. With 3 exchangeable rows, position 2 shows the
        // button, while position 3 hides it and shows the limit message.
        const bool open = position < static_cast<int>(rewardExchangeList_.size());
        exchangeBtn_->GetGameObject().SetActive(open);
        tipsTxt_->GetGameObject().SetActive(!open);
        tipsTxt_->text = open ? std::string() : GetTranslationSafely("该奖品到达获取上限，已退出奖池");
    }
    curCostNum_ = row->MoneyNum;
    costMoneyType_ = row->MoneyType;
}

// The price is checked before anything else, so a short balance gives its toast even while another
// exchange is waiting.
void AnniversaryRewardNotification::OnExchangeBtnClick() {
    if (!UIUtils::Account().IsMoneyEnough(costMoneyType_, curCostNum_)) {
        UIUtils::ShowToastMoneyNotEnough(costMoneyType_);
        return;
    }
    // One exchange waits for its answer at a time, with the row and the price it was sent for.
    if (pending_ || curType_ != 0) return;
    // Copied, because the selection can change before the purchase is confirmed; the confirmation
    // then still buys the row and price that were asked about.
    const Pending asked{curIndex_, costMoneyType_, curCostNum_};
    UIUtils::ShowToastToBuy(asked.type, asked.num, WhileAlive([this, asked] {
                                // Tested again, since another confirmation may have sent an
                                // exchange after this prompt opened. The request is marked pending
                                // only if the call returns true, so a refused one leaves the
                                // button usable.
                                if (pending_) return;
                                if (UIUtils::Account().ExchangeAnniversaryReward(asked.rewardId)) pending_ = asked;
                            }));
}

void AnniversaryRewardNotification::OnExchangeCallBack(const net::S2C_AnniversaryExchangeReward& m) {
    if (!pending_) return;
    // Copied and cleared before the result is looked at, so a failed exchange also makes room for
    // the next one.
    const Pending asked = *pending_;
    pending_.reset();
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    // The store has credited the items and charged the row's own price.
    if (m.itemData) {
        const auto& box = *m.itemData;
        UIUtils::NewOpenBox(box.boxID, box.typeArray, box.configArray, box.numArray, true, true);
    }
    // SortRows appends, so the old rows must go first or they would appear twice.
    rewardExchangeList_.clear();
    noneExchangeList_.clear();
    SortRows(m.rewardStateArray, rewardExchangeList_, noneExchangeList_);
    BuildRewardItems();
    std::vector<RowPtr> joined = rewardExchangeList_;
    joined.insert(joined.end(), noneExchangeList_.begin(), noneExchangeList_.end());
    // The selection is kept by position, not by row. If A, B and C are open and A at position 0
    // reaches its limit, A moves behind the open rows and the details now show B. A selection in
    // the strip is left alone.
    if (curType_ == 0 && clickIndex_ >= 0 && static_cast<std::size_t>(clickIndex_) < joined.size()) {
        FillDetails(joined[static_cast<std::size_t>(clickIndex_)], clickIndex_, curType_);
    }
    SetBalance(m.anniversCystalNum);
    Popups::ShowToast(GetTranslationSafely("兑换成功"));
    if (m.itemData) {
        const auto& box = *m.itemData;
        // Logs the price stored when the exchange was asked for, because the FillDetails call
        // above may already have replaced curCostNum_ with another row's price.
        session::LogManager::Instance().LogEventToServer(
            kCrystalUseEvent, nullptr,
            {"0", "0", std::to_string(box.boxID), JoinedEntries(box.typeArray), JoinedEntries(box.configArray), JoinedEntries(box.numArray),
             std::to_string(asked.num)});
    }
}

// The pool can hold more entries than the last fill used, so only those whose object is active are
// returned. The pointers are borrowed; the popup keeps ownership.
std::vector<AnniversaryRewardEntry*> AnniversaryRewardNotification::RewardItems() const {
    std::vector<AnniversaryRewardEntry*> out;
    for (const auto& item : rewardItemList_) {
        if (item->go().ActiveSelf()) out.push_back(item.get());
    }
    return out;
}

// Applies the same filter to the strip's own pool.
std::vector<AnniversaryRewardEntry*> AnniversaryRewardNotification::ShowItems() const {
    std::vector<AnniversaryRewardEntry*> out;
    for (const auto& item : showItemList_) {
        if (item->go().ActiveSelf()) out.push_back(item.get());
    }
    return out;
}

}  // namespace ui
