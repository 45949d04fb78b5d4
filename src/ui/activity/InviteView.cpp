/*
 * Draws the invite page of the activity hub and turns its clicks into requests to the game server.
 * A successful reply stores new task tiers, task states, codes or box values, and the page is
 * redrawn from those copies. A redraw picks the config rows for the current page, hands them to a
 * pool of row objects, then sets the buttons by task state, hunter rank and bound code. Claim
 * clicks only send a message; rows and box change when the reply arrives. The row objects keep a
 * pointer to the page and ask it which page is current, so pageIndex_ must be set before a redraw.
 */
#include "ui/activity/InviteView.h"

#include <algorithm>
#include <stdexcept>

#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SystemShell.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "ui/activity/FireBook.h"
#include "ui/widgets/PanelValues.h"
#include "ui/bind/HuntingActivityNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/social/SocialWidgets.h"

namespace ui {
namespace {

constexpr int kMagicCrystalEvent = 50001, kSummonStoneEvent = 50003, kInviteEvent = 30020;
using core::Utils::GetTranslationSafely;

// An absent code becomes an empty string, which the page treats as "no code bound".
std::string TextOr(const std::optional<std::string>& s) { return s.value_or(""); }

}  // namespace

// ---- task rows -------------------------------------------------------------------------------

InviteView::ShowItem::ShowItem(engine::GameObject& go, InviteView& panel, int index, Row row)
    : panel_(&panel),
      go_(&go),
      index_(index),
      row_(std::move(row)) {
    bind::HuntingActivityNotification_Content_ShowItem w;
    w.Bind(go, "InviteView.ShowItem");
    nameTxt_ = w.ivName;
    unlockTxt_ = w.ivUnlock;
    goBtn_ = w.ivGo;
    getBtn_ = w.ivGet;
    rewardItem_ = w.ivCell;
    // The cell is only a template for CreateRewardItem. Its copies start out inactive as well and
    // are switched on one by one there.
    rewardItem_->SetActive(false);
    unlockTxt_->text = GetTranslationSafely("Unlock");
    // The handlers capture this, so a row must keep its address while its buttons live. The page
    // holds rows by unique_ptr, which lets the row list grow without moving them.
    getBtn_->onClick.Connect([this] { OnGetBtnClick(); });
    goBtn_->onClick.Connect([this] { OnGoBtnClick(); });
}

// Pooled rows are handed a different config row on each redraw, so position, name and reward cells
// are all set again here. The buttons are not touched; the page's UpdateBtnState has to follow.
void InviteView::ShowItem::UpdateShowItemInfo(int index, Row row) {
    index_ = index;
    row_ = std::move(row);
    nameTxt_->text = GetTranslationSafely(config::InviteConfig::GetI2LocalizeTerm(row_->Name_I2Localize));
    const auto box = config::NewTreasureConfig::Current().Get(row_->BoxID);
    CreateRewardItem(box->ForUIType ? static_cast<int>(box->ForUIType->size()) : 0);
}

// Shows the claim button, the go button, or neither with a status text in their place. State 1
// reaches this as (true, false), state 0 as (false, true), and any other state as (false, false),
// which reads "Finished" unless the row is locked.
void InviteView::ShowItem::UpdateBtnState(bool isGet, bool isGo) {
    getBtn_->GetGameObject().SetActive(isGet);
    goBtn_->GetGameObject().SetActive(isGo);
    // The label is set on every call because the same row object serves both pages and its go
    // button does a different thing on each. A button without a "Text" child keeps its look.
    if (engine::GameObject* label = goBtn_->GetGameObject().Find("Text")) {
        if (auto* text = label->GetComponent<engine::Text>()) text->text = GetTranslationSafely(panel_->pageIndex() == 1 ? "前往" : "邀请");
    }
    if (isGet || isGo) {
        SetLockText(false);
        return;
    }
    // Only page 0 has a rank lock. At rank 3 its rows read "Locked"; on page 1 a row without
    // buttons reads "Finished" at every rank.
    const bool locked = panel_->pageIndex() == 0 && HunterLevel() < kUnlockLevel;
    unlockTxt_->text = GetTranslationSafely(locked ? "Locked" : "Finished");
    SetLockText(true);
}

void InviteView::ShowItem::SetLockText(bool isShow) { unlockTxt_->GetGameObject().SetActive(isShow); }

// Reward cells are pooled: missing ones are created, surplus ones hidden. With 2 cells present and
// a count of 3, one cell is added; a later count of 1 leaves 3 cells with only the first active.
void InviteView::ShowItem::CreateRewardItem(int count) {
    const auto box = config::NewTreasureConfig::Current().Get(row_->BoxID);
    const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
    for (std::size_t i = 0; i < std::max(n, cloneList_.size()); ++i) {
        if (i >= cloneList_.size()) {
            engine::GameObject& copy = rewardItem_->GetWorld().Instantiate(*rewardItem_, rewardItem_->Parent());
            copy.GetTransform().SetLocalScale({1.2f, 1.2f, 1.2f});
            engine::GameObject* slot = copy.Find("GoodsItem");
            // The check comes before either list grows, so cloneList_ and rewardItemList_ keep the
            // same length and index i means the same cell in both.
            if (slot == nullptr) throw std::runtime_error("InviteView.ShowItem: the reward cell lacks its \"GoodsItem\"");
            cloneList_.emplace_back(&copy);
            rewardItemList_.push_back(std::make_unique<UIGoodsItem>(*slot));
        }
        cloneList_[i]->SetActive(i < n);
        if (i < n) rewardItemList_[i]->InitGoodsItem(SetItemDataInfo(*box, static_cast<int>(i)), 0);
    }
}

// Type, config and number are parallel columns of the box row and each may be absent or shorter
// than the others. The cell count comes from the type column alone, so a gap in the other two
// yields an empty config or a number of 0.
UIGoodsItemData InviteView::ShowItem::SetItemDataInfo(const config::NewTreasureConfigRow& boxRow, int index) {
    const std::size_t i = static_cast<std::size_t>(index);
    UIGoodsItemData data;
    data.index = index;
    data.type = boxRow.ForUIType && i < boxRow.ForUIType->size() ? (*boxRow.ForUIType)[i] : 0;
    data.config = boxRow.ForUIConfig && i < boxRow.ForUIConfig->size() ? (*boxRow.ForUIConfig)[i] : std::string();
    data.num = boxRow.ForUINum && i < boxRow.ForUINum->size() ? (*boxRow.ForUINum)[i] : 0;
    return data;
}

void InviteView::ShowItem::OnGetBtnClick() {
    if (panel_->pageIndex() == 0 && HunterLevel() < kUnlockLevel) {
        Popups::ShowToast(GetTranslationSafely("InviteUnlock"));
        return;
    }
    net::C2S_InviteGetReward m;
    m.uid = UIUtils::Account().userId();
    m.type = panel_->pageIndex();
    m.getType = 0;
    // The server counts task slots from 1 while rows count from 0, so the third row sends 3. The
    // value -1 is taken by the claim-all request.
    m.index = index_ + 1;
    UIUtils::Account().net().SendMessage(m, false);
}

void InviteView::ShowItem::OnGoBtnClick() {
    if (panel_->pageIndex() == 1) {
        // The hook is filled from elsewhere. When it is empty, RequiredHook reports it and the
        // click does nothing more.
        if (engine::RequiredHook(FireBook::openHunterLevel, "FireBook.openHunterLevel", "the lobby's scopes (app::EnterLobbyScopes)")) FireBook::openHunterLevel();
    } else {
        panel_->CopyInviteText();
    }
}

bool InviteView::ShowItem::getShown() const { return getBtn_->GetGameObject().ActiveSelf(); }
bool InviteView::ShowItem::goShown() const { return goBtn_->GetGameObject().ActiveSelf(); }
// Counts active cells, as the pool also holds hidden ones left from a longer reward list.
std::size_t InviteView::ShowItem::rewardCellsShown() const {
    return static_cast<std::size_t>(std::count_if(cloneList_.begin(), cloneList_.end(), [](const auto& c) { return c->ActiveSelf(); }));
}

// ---- the page --------------------------------------------------------------------------------

InviteView::InviteView(engine::GameObject& page, bool& isTimeStart) : isTimeStart_(&isTimeStart) {
    bind::HuntingActivityNotification_View4 w;
    w.Bind(page, "InviteView");
    posterImg_ = w.ivPoster.Get();
    inviteObj_ = w.ivInvite.Get();
    inviteCodeTxt_ = w.ivCode.Get();
    copyBtn_ = w.ivCopy.Get();
    bindBtn_ = w.ivBind.Get();
    warnText_ = w.ivWarn.Get();
    scrollRect_ = w.ivScroll.Get();
    pageSelectObj_ = w.ivPages.Get();
    showItem_ = &w.ivRow->GetGameObject();
    allGetBtn_ = w.ivAllGet.Get();
    detailBtn_ = w.ivDetail.Get();
    rewardTipsTxt_ = w.ivTips.Get();
    boxBtn_ = w.ivBox.Get();
    getNumTxt_ = w.ivNum.Get();
    bindObj_ = w.ivBound.Get();
    bindCodeTxt_ = w.ivBoundCode.Get();
    downObj_ = w.ivDown.Get();
    boxImg_ = w.ivBoxImg.Get();
    refreshBtn_ = w.ivRefresh.Get();
    // The list's viewport: the parent of the row template's parent.
    engine::GameObject* content = showItem_->Parent();
    // Kept because the two pages give the viewport different heights.
    viewport_ = content ? content->Parent() : nullptr;
    if (!viewport_) throw std::runtime_error("InviteView: the row template has no viewport");
    showItem_->SetActive(false);
    bindBtn_->GetGameObject().SetActive(false);
    // Page buttons are found by name, "PageBtn1" upwards, and the search ends at the first missing
    // number, so the names must run without a gap. Button n opens page n - 1; k is captured by
    // value because the handler outlives the loop step.
    for (int n = 1;; ++n) {
        engine::GameObject* btn = pageSelectObj_->Find("PageBtn" + std::to_string(n));
        if (btn == nullptr) break;
        engine::GameObject* label = btn->Find("Text");
        if (!btn->GetComponent<engine::Button>() || !btn->GetComponent<engine::Image>() || !label || !label->GetComponent<engine::Text>()) {
            throw std::runtime_error("InviteView: page button " + std::to_string(n) + " lacks its button, image or \"Text\"");
        }
        const int k = n - 1;
        btn->GetComponent<engine::Button>()->onClick.Connect([this, k] { OnPageBtnClick(k); });
        pageBtnArray_.emplace_back(btn->GetComponent<engine::Button>());
        pageBtnImageArray_.emplace_back(btn->GetComponent<engine::Image>());
        pageBtnTextArray_.emplace_back(label->GetComponent<engine::Text>());
    }
    // OnPageBtnClick addresses entries 0 and 1 of the button arrays directly, so two buttons are
    // the minimum.
    if (pageBtnArray_.size() < 2) throw std::runtime_error("InviteView: the page selector needs \"PageBtn1\" and \"PageBtn2\"");
    boxBtn_->onClick.Connect([this] { OnBoxBtnClick(); });
    detailBtn_->onClick.Connect([this] { OnDetailBtnClick(); });
    allGetBtn_->onClick.Connect([this] { OnAllGetBtnClick(); });
    copyBtn_->onClick.Connect([this] { OnCopyBtnClick(); });
    refreshBtn_->onClick.Connect([this] { OnRefreshBtnClick(); });
}

// Read from the account at each use and not cached, so a rank gained meanwhile counts at the next
// redraw or click.
int InviteView::HunterLevel() { return UIUtils::Account().data().hunterLevel; }

// All four lists are replaced before the redraw, since rows are chosen by the tiers and their
// buttons by the states; a mix of old and new lists would pair a row with the wrong state.
void InviteView::UpdateView(std::vector<int> eliteTaskLevelArray, std::vector<int> tiroTaskLevelArray, std::vector<int> eliteStateArray,
                            std::vector<int> tiroStateArray) {
    eliteTaskLevelList_ = std::move(eliteTaskLevelArray);
    tiroTaskLevelList_ = std::move(tiroTaskLevelArray);
    eliteStateList_ = std::move(eliteStateArray);
    tiroStateList_ = std::move(tiroStateArray);
    UpdatePageItemInfo(pageIndex_);
}

// Stores the codes without drawing them. The caller has to trigger a redraw afterwards, as the
// refresh reply does through OnPageBtnClick.
void InviteView::UpdateCodeInfo(std::string invite, std::string bind) {
    inviteCode_ = std::move(invite);
    bindCode_ = std::move(bind);
}

void InviteView::UpdatePageItemInfo(int index) {
    // GetPageRow appends to this list, so without the clear each redraw would add the page's rows
    // once more.
    inviteRowList_.clear();
    CreateShowItem(GetPageRow(index));
    if (index != 0) {
        UpdateBlindingInfo();
    } else {
        UpdateInviteInfo();
    }
}

// Picks one tier per task slot: the entry at position i of the tier list selects the row with that
// Level and an Index of i + 1. Tiers {2, 1} give the Level 2 row of slot 1, then the Level 1 row
// of slot 2. Slot order is kept because the states are matched to rows by position. Type 0 uses
// the elite tiers, other types the tiro tiers.
std::vector<InviteView::Row> InviteView::GetPageRow(int type) {
    std::vector<Row> taken;
    for (const auto& row : config::InviteConfig::Current().rowList()) {
        if (row->InviteType == type) taken.push_back(row);
    }
    const std::vector<int>& tiers = type == 0 ? eliteTaskLevelList_ : tiroTaskLevelList_;
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        for (const auto& row : taken) {
            if (row->Level == tiers[i] && row->Index == static_cast<int>(i) + 1) inviteRowList_.push_back(row);
        }
    }
    return inviteRowList_;
}

void InviteView::CreateShowItem(const std::vector<Row>& rows) {
    for (std::size_t i = 0; i < std::max(rows.size(), showItemList_.size()); ++i) {
        // Reached only while i is below rows.size(), because the loop bound is the larger of the
        // two sizes; rows[i] is therefore valid here.
        if (i >= showItemList_.size()) {
            engine::GameObject& copy = showItem_->GetWorld().Instantiate(*showItem_, showItem_->Parent());
            copy.SetActive(true);
            copy.GetTransform().SetLocalScale({1, 1, 1});
            showItemList_.push_back(std::make_unique<ShowItem>(copy, *this, static_cast<int>(i), rows[i]));
        }
        ShowItem& item = *showItemList_[i];
        item.Go().SetActive(i < rows.size());
        if (i < rows.size()) item.UpdateShowItemInfo(static_cast<int>(i), rows[i]);
    }
}

void InviteView::UpdateInviteInfo() {
    if (auto* rect = viewport_->GetComponent<engine::RectTransform>()) rect->sizeDelta = {0, 0};
    downObj_->SetActive(true);
    bindBtn_->GetGameObject().SetActive(false);
    bindObj_->SetActive(false);
    inviteObj_->SetActive(true);
    warnText_->GetGameObject().SetActive(true);
    inviteCodeTxt_->text = inviteCode_;
    social::SetSprite(*posterImg_, "HuntingInfoNotification/inviteCodePoster_1");
    warnText_->text = GetTranslationSafely("InviteWarnTips");
    UpdateBtnState(eliteStateList_, true);
}

void InviteView::UpdateBlindingInfo() {
    // The lower block is hidden on this page, and the viewport is 79 units taller than on page 0.
    if (auto* rect = viewport_->GetComponent<engine::RectTransform>()) rect->sizeDelta = {0, 79};
    downObj_->SetActive(false);
    inviteObj_->SetActive(false);
    social::SetSprite(*posterImg_, "HuntingInfoNotification/inviteCodePoster_2");
    warnText_->text.clear();
    warnText_->GetGameObject().SetActive(false);
    bindObj_->SetActive(!bindCode_.empty());
    bindCodeTxt_->text = bindCode_;
    UpdateBtnState(tiroStateList_, false);
}

// Row i follows state i; the rows and the states are walked together, so a state without a row
// changes nothing and a row without a state keeps no button.
void InviteView::UpdateBtnState(const std::vector<int>& showList, bool tempBool) {
    const bool unlocked = HunterLevel() >= kUnlockLevel;
    const std::size_t rows = std::min(inviteRowList_.size(), showItemList_.size());
    for (std::size_t i = 0; i < rows; ++i) {
        ShowItem& item = *showItemList_[i];
        const bool known = i < showList.size();
        // Below the unlock rank the states of page 0 are ignored, so even a claimable task shows
        // no button.
        if (tempBool && !unlocked) {
            item.UpdateBtnState(false, false);
            continue;
        }
        if (!tempBool && unlocked && bindCode_.empty()) {
            item.UpdateBtnState(false, false);
            continue;
        }
        // At rank 4 on page 0, states {1, 0, 2} give a claim button, a go button and the text
        // "Finished".
        item.UpdateBtnState(known && showList[i] == 1, known && showList[i] == 0);
    }
}

// The state is part of the sprite name, so state 1 loads "ChestTreasure/chestRewardLIcon_2_1". It
// is also kept for OnBoxBtnClick, where 1 sends the claim, 0 answers that there is no reward and
// other values that it was received.
void InviteView::UpdateBoxInfo(int state, int num) {
    boxState_ = state;
    social::SetSprite(*boxImg_, core::Format("ChestTreasure/chestRewardLIcon_2_{0}", state));
    rewardTipsTxt_->text = GetTranslationSafely("InviteCopyTips");
    getNumTxt_->text = core::Format("{0}/30", num);
}

void InviteView::OnPageBtnClick(int index) {
    const auto& view = UIUtils::Account().data().inviteViewInfo;
    // The bound code is taken from the account store's copy of the invite info, not from
    // bindCode_. Without one, a request for page 1 shows a toast and falls back to page 0.
    const bool bound = view && view->bindCode && !view->bindCode->empty();
    if (index == 0) {
        pageBtnTextArray_[0]->color = RgbColour(255, 195, 109);
        pageBtnImageArray_[1]->color.a = 0;
        pageBtnImageArray_[0]->color.a = 1;
        pageBtnTextArray_[1]->color = RgbColour(145, 80, 43);
    } else if (!bound) {
        Popups::ShowToast(GetTranslationSafely("InviteBindError"));
        index = 0;
    } else {
        const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(index), pageBtnTextArray_.size() - 1);
        pageBtnTextArray_[k]->color = RgbColour(255, 195, 109);
        pageBtnImageArray_[1]->color.a = 1;
        pageBtnImageArray_[0]->color.a = 0;
        pageBtnTextArray_[0]->color = RgbColour(145, 80, 43);
    }
    // Set before the redraw because each row reads pageIndex() for its go label and its lock text.
    pageIndex_ = index;
    UpdatePageItemInfo(index);
}

void InviteView::OnBoxBtnClick() {
    if (boxState_ == 1) {
        net::C2S_InviteGetBox m;
        m.uid = UIUtils::Account().userId();
        UIUtils::Account().net().SendMessage(m, false);
    } else if (boxState_ == 0) {
        Popups::ShowToast(GetTranslationSafely("NoReward"));
    } else {
        Popups::ShowToast(GetTranslationSafely("ReceivedReward"));
    }
}

void InviteView::OnAllGetBtnClick() {
    const std::vector<int>* list = &tiroStateList_;
    if (pageIndex_ == 0) {
        if (HunterLevel() < kUnlockLevel) {
            Popups::ShowToast(GetTranslationSafely("InviteUnlock"));
            return;
        }
        list = &eliteStateList_;
    }
    // Nothing is sent unless at least one task of the current page is in state 1.
    if (std::find(list->begin(), list->end(), 1) == list->end()) {
        Popups::ShowToast(GetTranslationSafely("NoReward"));
        return;
    }
    net::C2S_InviteGetReward m;
    m.uid = UIUtils::Account().userId();
    m.type = pageIndex_;
    m.getType = 0;
    m.index = -1;
    UIUtils::Account().net().SendMessage(m, false);
}

void InviteView::OnDetailBtnClick() { Popups::ShowCommonRuleNotification("InviteNotification"); }

void InviteView::CopyInviteText() {
    const std::string text = core::Format(UIUtils::FastGetBaseI2LocalizeConfigLocalize("InviteCopyAndroidContent", 0), inviteCode_);
    engine::SystemShell::SetClipboard(text);
    Popups::ShowToast(GetTranslationSafely("复制成功"));
}

void InviteView::OnCopyBtnClick() { CopyInviteText(); }

void InviteView::OnRefreshBtnClick() {
    time_ = UIUtils::NowUnixSeconds() + 5;
    if (*isTimeStart_ || isRefresh_) {
        Popups::ShowToast(GetTranslationSafely("InviteUpdateTips"));
    } else {
        net::C2S_InviteRefreshView m;
        m.uid = UIUtils::Account().userId();
        UIUtils::Account().net().SendMessage(m, false);
    }
    isRefresh_ = true;
    *isTimeStart_ = true;
}

// ---- replies ---------------------------------------------------------------------------------

void InviteView::OnInviteRefreshViewCallBack(const net::S2C_InviteRefreshView& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    if (isRefresh_) {
        Popups::ShowToast(GetTranslationSafely("UpdateSuccess"));
        isRefresh_ = false;
    }
    UpdateView(ListOf(m.eliteTaskLevelArray), ListOf(m.tiroTaskLevelArray), ListOf(m.eliteTaskStateArray), ListOf(m.tiroTaskStateArray));
    UpdateCodeInfo(TextOr(m.inviteCode), TextOr(m.bindCode));
    UpdateBoxInfo(m.boxState, m.totalGet);
    // The account store keeps the reply as its inviteViewInfo (its own listener).
    if (pageIndex_ == 1) {
        // Selecting the page again redraws it with the codes stored just above; the redraw inside
        // UpdateView still used the old ones.
        OnPageBtnClick(1);
    } else {
        // From page 0, a player below rank 4 with a bound code is taken to page 1, where the tasks
        // are not rank locked. Rank 2 with a code opens page 1; rank 5 stays on page 0.
        OnPageBtnClick(HunterLevel() < kUnlockLevel && m.bindCode && !m.bindCode->empty() ? 1 : 0);
    }
}

void InviteView::OnInviteGetBoxCallBack(const net::S2C_InviteGetBox& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    UpdateBoxInfo(m.boxState, m.totalGet);
    // The account store credits the rewards and keeps the box state; this only reveals them.
    UIUtils::NewOpenBox(0, m.typeArray, m.configArray, m.numArray, true, true);
}

void InviteView::OnInviteGetRewardCallBack(const net::S2C_InviteGetReward& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    UpdateView(ListOf(m.eliteTaskLevelArray), ListOf(m.tiroTaskLevelArray), ListOf(m.eliteTaskStateArray), ListOf(m.tiroTaskStateArray));
    // The new states are already drawn at this point, so a reply without items still updates the
    // rows, and only the reveal and the log events are left out.
    if (!m.itemData) return;
    const auto& box = *m.itemData;
    UIUtils::NewOpenBox(box.boxID, box.typeArray, box.configArray, box.numArray, true, true);
    const std::vector<int> types = ListOf(box.typeArray), nums = ListOf(box.numArray);
    // Adds up the amounts of one reward type, or gives no value when the type is absent, which
    // differs from a sum of 0. Types {4, 1, 4} with amounts {10, 5, 20} give 30 for type 4; a
    // missing amount adds nothing.
    const auto sumOf = [&](int type) {
        int sum = 0;
        bool any = false;
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (types[i] != type) continue;
            any = true;
            if (i < nums.size()) sum += nums[i];
        }
        return any ? std::optional<int>(sum) : std::nullopt;
    };
    session::LogManager& log = session::LogManager::Instance();
    if (const auto crystal = sumOf(4)) {
        log.LogEventToServer(kMagicCrystalEvent, nullptr, {"0", "16", std::to_string(*crystal)});
    } else if (const auto stones = sumOf(1)) {
        log.LogEventToServer(kSummonStoneEvent, nullptr, {"0", "17", std::to_string(*stones)});
    }
    log.LogEventToServer(kInviteEvent, nullptr,
                         {"0", std::to_string(box.boxID), JoinedEntries(box.typeArray), JoinedEntries(box.configArray), JoinedEntries(box.numArray)});
}

void InviteView::OnInviteBindCodeCallBack(const net::S2C_InviteBindCode& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    Popups::ShowToast(GetTranslationSafely("BindSuccess"));
    // Must precede UpdateBlindingInfo, which reads the code to show the bound block and to decide
    // whether a player of rank 4 or above gets task buttons.
    bindCode_ = TextOr(m.bindCode);
    UpdateBlindingInfo();
}

}  // namespace ui
