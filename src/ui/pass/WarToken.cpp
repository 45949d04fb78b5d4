// The battle pass panel and its rows. The track shows the server's view reply; a claim goes
// through the account store, which grants the reply's rewards once, and the panel redraws the
// claim flags of that reply.

#include "ui/pass/WarToken.h"

#include <algorithm>
#include <stdexcept>

#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "net/ApiMessage.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Popup.h"
#include "session/LogManager.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/pass/PassCells.h"
#include "ui/social/SocialWidgets.h"
#include "ui/bind/NewWarTokenNotification.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/TemplateCopy.h"

namespace ui {

// The shop's translated entry of a BaseI2LocalizeConfig row.
std::string LocalizedEntry(const std::string& rowId, std::size_t index);

namespace {

using core::Utils::GetTranslationSafely;
using pass::ImageOf;


void Toast(const char* key) { Popups::ShowToast(GetTranslationSafely(key)); }

// Throws instead of returning null, so the cells can keep the result as a plain pointer and use it
// without a check.
engine::CanvasGroup& GroupOf(engine::GameObject& go) {
    auto* group = go.GetComponent<engine::CanvasGroup>();
    if (group == nullptr) throw std::runtime_error("battle pass: " + go.Name() + " has no canvas group");
    return *group;
}

// An empty config string in the table means the reward has none, and the tips call takes that as
// an absent optional, not as an empty string.
std::optional<std::string> ConfigOf(const std::string& config) {
    return config.empty() ? std::nullopt : std::optional<std::string>(config);
}

// The config list may be absent or shorter than the type list. Either case gives an empty string,
// which ConfigOf then turns into no config.
std::string PaidConfig(const config::SeasonWarTokenConfigRow& row, std::size_t k) {
    return row.SpecialConfig && k < row.SpecialConfig->size() ? (*row.SpecialConfig)[k] : std::string();
}
// The type list decides how many paid rewards a row has; the row's other paid lists are read at
// the same positions. Without a type list the row has no paid cells.
std::size_t PaidCount(const config::SeasonWarTokenConfigRow& row) { return row.SpecialType ? row.SpecialType->size() : 0; }

void SetIcon(const std::string& config, int type, engine::GameObject& bg, engine::Image& icon, int num, engine::Image& rarity,
             engine::Text& numTxt) {
    UIUtils::SetItemIcon(config, type, ImageOf(bg), icon, num, rarity, numTxt, 2);
}

bool ActiveInHierarchy(const engine::GameObject& go) { return go.ActiveInHierarchy(); }

}  // namespace

// Starts or ends the pulse that marks a reward as ready to claim. The caller owns the sequence
// through the pulse reference, and calls this only for a reward whose level is reached (and, for a
// paid one, with the pass held).
void SetCanGainEffect(bool claimed, engine::CanvasGroup& group, std::shared_ptr<engine::Sequence>& pulse) {
    if (claimed) {
        if (pulse) pulse->Kill(true);
        pulse.reset();
        // Set after the kill, so that whatever alpha the pulse stopped at is overwritten and a
        // claimed cell is drawn opaque.
        group.alpha = 1.0f;
        group.SetEnabled(false);
        return;
    }
    group.SetEnabled(true);
    // The flags are redrawn on every view and claim reply, so a pulse may already be running here.
    // Without the kill two sequences would drive the same group, and only the newer one could
    // still be reached through the handle.
    if (pulse) pulse->Kill(true);
    pulse = UIGoodsItem::ImageClolorAnimation(group);
}

// ---- WarTokenItem ------------------------------------------------------------------------------

WarTokenItem::WarTokenItem(engine::GameObject& go, NewWarTokenNotification& panel, int index)
    : go_(&go), panel_(&panel), index_(index) {
    auto& cw = panel.CellWidgets<bind::NewWarTokenNotification_WarTokenItem>(go);
    commonIconImg_ = cw.wtrIcon.Get();
    getImg_ = &cw.wtrGet->GetGameObject();
    numTxt_ = cw.wtrNum.Get();
    borderImg_ = &cw.wtrBorder->GetGameObject();
    comEffect_ = &cw.wtrEff->GetGameObject();
    comBtn_ = cw.wtrBtn.Get();
    specialTokenItem_ = cw.wtrSpecial.Get();
    levelTxt_ = cw.wtrLevel.Get();
    headIconBg_ = &cw.wtrBg->GetGameObject();
    darkImg_ = &cw.wtrDark->GetGameObject();
    comGroup_ = &GroupOf(*cw.wtrGroup);
    comCardRarity_ = cw.wtrRar.Get();
    getImg_->SetActive(false);
    specialTokenItem_->SetActive(false);
    const auto& rows = panel.row();
    // The panel's season rows must be filled before a cell is made, which is why the view reply
    // collects them ahead of CreateWarTokenItem.
    if (index_ < 0 || static_cast<std::size_t>(index_) >= rows.size()) throw std::out_of_range("WarTokenItem: no season row");
    const SeasonRow& row = rows[static_cast<std::size_t>(index_)];
    // One paid cell for each entry of the row's type list: three types give cells 0, 1 and 2. Each
    // cell takes the SeasonRow by value, so it does not point into the panel's row list, which the
    // next view reply clears.
    for (std::size_t k = 0; k < PaidCount(*row); ++k) {
        specialItem_.push_back(std::make_unique<SpecialTokenItem>(CopyOfTemplate(*specialTokenItem_), *this, static_cast<int>(k), row));
    }
    UpdateWarTokenItemInfo(index_);
    // The raw pointer stays valid when the panel's list grows, because the list holds its cells
    // through unique_ptr and only the pointers move.
    WarTokenItem* self = this;
    panel.OnClick(*comBtn_, [self] { self->OnCommonBtnClick(); });
    UIUtils::SetItemTipsBtn(*comBtn_, row->CommonType, ConfigOf(row->CommonConfig));
}

WarTokenItem::~WarTokenItem() {
    // The sequence works on this cell's canvas group, so it is stopped before the cell goes away.
    if (tween_) tween_->Kill(false);
}

// Redraws the free reward from the season row at this position; a position past the rows throws
// through at(). The claim marks are not touched here, they follow in SetWarTokenItemCondition. The
// amount is shown only above 1, so a single item carries no number.
void WarTokenItem::UpdateWarTokenItemInfo(int index) {
    const SeasonRow& row = panel_->row().at(static_cast<std::size_t>(index));
    levelTxt_->text = core::Format(GetTranslationSafely("WarTokenLevel"), row->Level);
    numTxt_->text = std::to_string(row->CommonNum);
    numTxt_->GetGameObject().SetActive(row->CommonNum > 1);
    SetIcon(row->CommonConfig, row->CommonType, *headIconBg_, *commonIconImg_, row->CommonNum, *comCardRarity_, *numTxt_);
    borderImg_->SetActive(row->CommonRewardIndex == 1);
    comEffect_->SetActive(row->CommonRewardIndex == 1);
}

// Takes over the server's state for one level and keeps what the click handler needs. Note the
// sense of isCurLock_: here it is true once the level is reached, while the field of the same name
// in SpecialTokenItem is true as long as it is not.
void WarTokenItem::SetWarTokenItemCondition(bool freeClaimed, bool paidClaimed, bool reached, bool passHeld) {
    isCurLock_ = reached;
    isCurGet_ = freeClaimed;
    getImg_->SetActive(freeClaimed);
    // Only an effect that is showing is changed, so a row whose CommonRewardIndex is not 1 does
    // not gain one here. Once a claim has switched it off, UpdateWarTokenItemInfo is what brings
    // it back.
    if (ActiveInHierarchy(*comEffect_)) comEffect_->SetActive(!freeClaimed);
    darkImg_->SetActive(!reached);
    if (reached) SetCanGainEffect(freeClaimed, *comGroup_, tween_);
    // The server sends one paid flag per level, so all paid cells of the row get the same claimed
    // state.
    for (auto& cell : specialItem_) cell->SetCondition(paidClaimed, reached, passHeld, freeClaimed);
}

void WarTokenItem::ShowOrHide(bool show) { go_->SetActive(show); }

bool WarTokenItem::pulsing() const { return tween_ && tween_->IsActive(); }

// The checks run from the level to the claim to the season: not reached, already claimed, claim
// time over. Only then is a request sent. It carries the zero-based position of the row, so the
// fifth row sends 4.
void WarTokenItem::OnCommonBtnClick() {
    if (!isCurLock_) return Toast("WarTokenTips_04");
    if (isCurGet_) return Toast("WarTokenTips_01");
    if (panel_->lastGainTime() <= 0) return Toast("WarTokenTips_02");
    panel_->SendGain(index_, false);
}

// ---- SpecialTokenItem --------------------------------------------------------------------------

SpecialTokenItem::SpecialTokenItem(engine::GameObject& go, WarTokenItem& view, int index, SeasonRow row)
    : go_(&go), view_(&view), index_(index), row_(std::move(row)) {
    auto& cw = view.panel().CellWidgets<bind::NewWarTokenNotification_SpecialTokenItem>(go);
    specialIconImg_ = cw.wtsIcon.Get();
    specialGetImg_ = &cw.wtsGet->GetGameObject();
    specialNumTxt_ = cw.wtsNum.Get();
    goldBorderImg_ = cw.wtsGold.Get();
    SpecialEffect_ = &cw.wtsEff->GetGameObject();
    lockImg_ = &cw.wtsLock->GetGameObject();
    specialBtn_ = cw.wtsBtn.Get();
    headIconBg_ = &cw.wtsBg->GetGameObject();
    darkImg_ = &cw.wtsDark->GetGameObject();
    group_ = &GroupOf(*cw.wtsGroup);
    specialCardRarity_ = cw.wtsRar.Get();
    lockImg_->SetActive(true);
    UpdateSpecialTokenInfo(index_);
    SpecialTokenItem* self = this;
    // Capturing the raw pointer is sound for the same reason as in WarTokenItem: the row holds its
    // paid cells through unique_ptr, so they do not move.
    view.panel().OnClick(*specialBtn_, [self] { self->OnSpecialTokenBtnClick(); });
    const auto k = static_cast<std::size_t>(index_);
    UIUtils::SetItemTipsBtn(*specialBtn_, ListEntry(row_->SpecialType, k), ConfigOf(PaidConfig(*row_, k)));
}

SpecialTokenItem::~SpecialTokenItem() {
    if (tween_) tween_->Kill(false);
}

// Draws one paid reward, whose type, amount, config and highlight lie at the same position k of
// the row's parallel lists. The claimed mark starts hidden and is set by SetCondition once the
// flags are applied.
void SpecialTokenItem::UpdateSpecialTokenInfo(int index) {
    const auto k = static_cast<std::size_t>(index);
    const int num = ListEntry(row_->SpecialNum, k);
    specialNumTxt_->text = std::to_string(num);
    specialNumTxt_->GetGameObject().SetActive(num > 1);
    specialGetImg_->SetActive(false);
    const bool gold = ListEntry(row_->SpecialRewardIndex, k) == 1;
    goldBorderImg_->GetGameObject().SetActive(gold);
    SpecialEffect_->SetActive(gold);
    // The view reply stores isBuy before it creates or redraws rows, so the lock already reflects
    // that reply here.
    lockImg_->SetActive(view_->panel().isBuy() == 0);
    SetIcon(PaidConfig(*row_, k), ListEntry(row_->SpecialType, k), *headIconBg_, *specialIconImg_, num, *specialCardRarity_,
            *specialNumTxt_);
}

void SpecialTokenItem::SetCondition(bool paidClaimed, bool reached, bool passHeld, bool freeClaimed) {
    specialGetImg_->SetActive(paidClaimed);
    isCurGet_ = paidClaimed;
    lockImg_->SetActive(!passHeld);
    darkImg_->SetActive(!reached);
    // True while the level is not reached, the opposite of the field of the same name in
    // WarTokenItem.
    isCurLock_ = !reached;
    if (paidClaimed && SpecialEffect_->ActiveSelf()) SpecialEffect_->SetActive(!freeClaimed);
    // A paid reward pulses only when the level is reached and the pass is held; otherwise the
    // group and any running pulse are left alone.
    if (reached && passHeld) SetCanGainEffect(paidClaimed, *group_, tween_);
}

bool SpecialTokenItem::pulsing() const { return tween_ && tween_->IsActive(); }

void SpecialTokenItem::OnSpecialTokenBtnClick() {
    NewWarTokenNotification& panel = view_->panel();
    const bool held = panel.isBuy() == 1;
    // For a level not yet reached the message depends on the pass: a holder is told about the
    // level, anyone else gets the same message as for a missing pass.
    if (isCurLock_) return Toast(held ? "WarTokenTips_04" : "WarTokenTips_03");
    if (isCurGet_) return Toast("WarTokenTips_01");
    if (!held) return Toast("WarTokenTips_03");
    if (panel.lastGainTime() <= 0) return Toast("WarTokenTips_02");
    // Sends the position of the level row, not this cell's own index. One paid claim therefore
    // stands for all paid cells of that level, matching the single paid flag.
    panel.SendGain(view_->index(), true);
}

// ---- BigRewardItem -----------------------------------------------------------------------------

BigRewardItem::BigRewardItem(engine::GameObject& go, NewWarTokenNotification& panel, int index, const SeasonRow& row)
    : go_(&go), panel_(&panel), index_(index), row_(row) {
    // A preview cell: its button gets the item tips but no claim handler, so the reward itself is
    // claimed from its level row.
    auto& cw = panel.CellWidgets<bind::NewWarTokenNotification_BigRewardTokenItem>(go);
    headIconBgImg_ = &cw.wtbBg->GetGameObject();
    iconImg_ = cw.wtbIcon.Get();
    getImg_ = &cw.wtbGet->GetGameObject();
    numTxt_ = cw.wtbNum.Get();
    goldBorder_ = &cw.wtbGold->GetGameObject();
    effect_ = &cw.wtbEff->GetGameObject();
    lockImg_ = &cw.wtbLock->GetGameObject();
    specialBigRewardBtn_ = cw.wtbBtn.Get();
    specialCardRarity_ = cw.wtbRar.Get();
    lockImg_->SetActive(true);
    UpdateSpecialBigRewardTokenInfo(index, row);
}

void BigRewardItem::UpdateSpecialBigRewardTokenInfo(int index, const SeasonRow& row) {
    index_ = index;
    row_ = row;
    const auto k = static_cast<std::size_t>(index);
    const int num = ListEntry(row->SpecialNum, k);
    numTxt_->text = std::to_string(num);
    numTxt_->GetGameObject().SetActive(num > 1);
    getImg_->SetActive(false);
    const bool gold = ListEntry(row->SpecialRewardIndex, k) == 1;
    goldBorder_->SetActive(gold);
    effect_->SetActive(gold);
    lockImg_->SetActive(panel_->isBuy() == 0);
    SetIcon(PaidConfig(*row, k), ListEntry(row->SpecialType, k), *headIconBgImg_, *iconImg_, num, *specialCardRarity_, *numTxt_);
    // Bound here and not in the constructor, because the cell is reused for another row when the
    // milestone moves, and its tips have to follow the new item.
    UIUtils::SetItemTipsBtn(*specialBigRewardBtn_, ListEntry(row->SpecialType, k), ConfigOf(PaidConfig(*row, k)));
}

// ---- NewWarTokenNotification -------------------------------------------------------------------

void NewWarTokenNotification::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&NewWarTokenNotification::OnWartokenGainCallBack);
    bind::NewWarTokenNotification w;
    w.Bind(*this);
    const std::string me = "NewWarTokenNotification";
    closeBtn_ = w.wtClose.Get();
    seasonNameTxt_ = w.wtSeasonName.Get();
    curLevelTxt_ = w.wtCurLevel.Get();
    curExpTxt_ = w.wtCurExp.Get();
    buyLevelBtn_ = w.wtBuyLevel.Get();
    (void)w.wtScroll->GetGameObject();
    bigRewardLevelTxt_ = w.wtBigLevel.Get();
    normalIconImg_ = w.wtNIcon.Get();
    normalGetImg_ = &w.wtNGet->GetGameObject();
    normalBorder_ = &w.wtNBorder->GetGameObject();
    normalEffect_ = &w.wtNEffect->GetGameObject();
    bigRewardTokenItem_ = w.wtBig.Get();
    lastTimeTxt_ = w.wtLastTime.Get();
    allGetBtn_ = w.wtAllGet.Get();
    levelUpTokenBtn_ = w.wtLevelUp.Get();
    normalBtn_ = w.wtNBtn.Get();
    warTokenItem_ = w.wtRow.Get();
    expProgressSlider_ = w.wtExp.Get();
    normalHeadIconBg_ = &w.wtNBg->GetGameObject();
    lockIconImg_ = &w.wtLock->GetGameObject();
    normalNumTxt_ = w.wtNNum.Get();
    detailBtn_ = w.wtDetail.Get();
    normalCardRarity_ = w.wtNRar.Get();
    seasonTopBg_ = w.wtTopBg.Get();
    engine::Popup& popup = social::PopupOf(*this);
    // Data that was set on the popup before this point is kept; the panel names itself only when
    // there is none.
    if (popup.Data() == nullptr) popup.SetData(this);
    warTokenItem_->SetActive(false);
    bigRewardTokenItem_->SetActive(false);
    seasonNameTxt_->text = LocalizedEntry("SeasonName", 0);
    // Both setting rows must exist, as the lookups are dereferenced at once. One experience total
    // serves every level, so the slider's maximum does not depend on the current level.
    maxLevel_ = config::BaseSettingConfig::Current().Get("PerWarTokenLevelMax")->Value1;
    totalExp_ = config::BaseSettingConfig::Current().Get("PerWarTokenExp")->Value1;
    normalGetImg_->SetActive(false);
    // The big reward's free slot has no picture until a view reply names its milestone's row.
    normalBtn_->GetGameObject().SetActive(false);
    OnClick(*closeBtn_, &NewWarTokenNotification::OnCloseBtnClick);
    OnClick(*buyLevelBtn_, &NewWarTokenNotification::OnBuyLevelBtnClick);
    OnClick(*levelUpTokenBtn_, &NewWarTokenNotification::OnLevelUpTokenBtnClick);
    OnClick(*allGetBtn_, &NewWarTokenNotification::OnAllGetBtnClick);
    // Connected directly, as the handler captures nothing of the panel.
    detailBtn_->onClick.Connect([] { Popups::ShowCommonRuleNotification("WarTokenNotification"); });
}

// The panel opens with whatever it last drew; the level, flags and times change when the reply to
// this request arrives.
void NewWarTokenNotification::Show() {
    BaseUIPanel::Show();
    social::PopupOf(*this).Show();
    GetCurLevelFromServe();
}


void NewWarTokenNotification::OnDestroy() {
    StopCountDown();
    BaseUIPanel::OnDestroy();
}

void NewWarTokenNotification::GetCurLevelFromServe() {
    net::C2S_WartokenView m;
    m.uid = UIUtils::Account().userId();
    UIUtils::Account().net().SendMessage(m, false);
    // Heard until the panel hides: a later view reply (the advance purchase's) redraws it too.
    ListenForReply(&NewWarTokenNotification::OnWartokenViewCallBack);
}

// Usable only after a successful view reply has created at least one level row; before that it
// throws.
std::array<engine::GameObject*, 3> NewWarTokenNotification::GetHeightLightItem() const {
    if (warTokenItemsList_.empty()) throw std::logic_error("NewWarTokenNotification: no level row yet");
    // The first level row (its rewards), the level purchase and the pass upgrade.
    return {&warTokenItemsList_.front()->go(), &buyLevelBtn_->GetGameObject(), &levelUpTokenBtn_->GetGameObject()};
}

// The countdown ends with the popup. The next Show asks for a new view reply, which starts it
// again with the server's times.
void NewWarTokenNotification::OnCloseBtnClick() {
    StopCountDown();
    social::PopupOf(*this).Hide();
}

void NewWarTokenNotification::OnBuyLevelBtnClick() {
    if (curLevel_ < maxLevel_) {
        ShowNewWarTokenBuyLevelNotification(curLevel_, isBuy_);
    } else {
        // The text is itself the translation key, like the other arguments of Toast.
        Toast("当前等级已满");
    }
}

void NewWarTokenNotification::OnLevelUpTokenBtnClick() {
    ShowNewWarTokenAdvancedNotification(curLevel_, btnBuyNum_, seasonIndex_, isBuy_);
}

void NewWarTokenNotification::OnWartokenViewCallBack(const net::S2C_WartokenView& m) {
    // A refused request leaves the earlier rows, flags and countdown in place.
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    row_.clear();
    isBuy_ = m.special;
    // Reset first, so a reply with a short list or none does not leave numbers of an earlier reply
    // behind. Entries beyond the array's size are dropped.
    btnBuyNum_ = {};
    if (m.buyNum) {
        for (std::size_t i = 0; i < btnBuyNum_.size() && i < m.buyNum->size(); ++i) btnBuyNum_[i] = (*m.buyNum)[i];
    }
    seasonIndex_ = m.seasonIndex;
    curLevel_ = m.wartokenLevel;
    curExp_ = m.wartokenExp;
    curCommonItemUnlockArray_ = ListOf(m.wartokenItem);
    curSpecialItemUnlockArray_ = ListOf(m.wartokenSpecialItem);
    // The rows keep the table's order, and from here on a position stands for a level:
    // UpdateWarItemInfo takes position i as reached when i is below the current level. The
    // season's rows must therefore be listed by rising level, starting at 1.
    for (const auto& r : config::SeasonWarTokenConfig::Current().rowList()) {
        if (r && r->SeasonIndex == seasonIndex_) row_.push_back(r);
    }
    if (!row_.empty()) {
        // The order matters: the cells must exist before UpdateWarItemInfo sets their flags, and
        // UpdateBigReward computes num_, which the tips at the end of this method need.
        CreateWarTokenItem(row_.size());
        UpdateLevelAndExp();
        UpdateBigReward();
        UpdateWarItemInfo();
        lockIconImg_->SetActive(isBuy_ == 0);
    }
    // Seasons count from 1 and the lists from 0: season 3 reads entry 2. The max keeps a season
    // index of 0 from wrapping to a huge unsigned number.
    const std::size_t s = static_cast<std::size_t>(std::max(seasonIndex_ - 1, 0));
    seasonNameTxt_->text = LocalizedEntry("SeasonName", s);
    const auto bg = config::BaseSettingConfig::Current().Get("SeasonBgPath");
    // When the list has no entry for this season, the picture already shown stays.
    if (bg->Value2 && s < bg->Value2->size()) social::SetSprite(*seasonTopBg_, (*bg->Value2)[s]);
    lastBuyTime_ = m.surplusBuyTime;
    lastGainTime_ = m.surplusGainTime;
    ReduceCurTime();
    // num_ is a level, so milestone 10 takes its tips from position 9. With no rows the upper
    // bound fails, which also covers a num_ left from an earlier reply.
    if (num_ >= 1 && static_cast<std::size_t>(num_) <= row_.size()) {
        const SeasonRow& tip = row_[static_cast<std::size_t>(num_ - 1)];
        UIUtils::SetItemTipsBtn(*normalBtn_, tip->CommonType, ConfigOf(tip->CommonConfig));
    }
}

// Cells are pooled and never destroyed here. With 50 cells and a season of 30 rows, the first 30
// are redrawn and shown and the other 20 hidden; a longer season later shows them again before
// adding copies. A new cell needs no redraw, since its constructor draws it.
void NewWarTokenNotification::CreateWarTokenItem(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (i < warTokenItemsList_.size()) {
            warTokenItemsList_[i]->UpdateWarTokenItemInfo(static_cast<int>(i));
            warTokenItemsList_[i]->ShowOrHide(true);
        } else {
            warTokenItemsList_.push_back(std::make_unique<WarTokenItem>(CopyOfTemplate(*warTokenItem_), *this, static_cast<int>(i)));
        }
    }
    for (std::size_t i = count; i < warTokenItemsList_.size(); ++i) warTokenItemsList_[i]->ShowOrHide(false);
}

void NewWarTokenNotification::UpdateLevelAndExp() {
    // The maximum is set before the value, so that the value is measured against the right scale.
    expProgressSlider_->maxValue = static_cast<float>(totalExp_);
    curLevelTxt_->text = std::to_string(curLevel_);
    if (curLevel_ < maxLevel_) {
        curExpTxt_->text = std::to_string(curExp_) + "/" + std::to_string(totalExp_);
        expProgressSlider_->SetValue(static_cast<float>(curExp_));
    } else {
        curExpTxt_->text = GetTranslationSafely("已满级");
        // At the top level the experience no longer counts, so the bar is simply shown full.
        expProgressSlider_->SetValue(static_cast<float>(totalExp_));
    }
}

void NewWarTokenNotification::UpdateBigReward() {
    // The next multiple of five above the current level, by integer division: level 7 gives 7 / 5
    // * 5 + 5 = 10, and level 10 gives 15, so a milestone just reached makes way for the next one.
    // At the maximum level the preview stays on that level.
    num_ = curLevel_ < maxLevel_ ? curLevel_ / 5 * 5 + 5 : curLevel_;
    bigRewardLevelTxt_->text = core::Format(GetTranslationSafely("WarTokenLevel_01"), num_);
    bigRewardRow_.reset();
    for (const auto& r : row_) {
        if (r->Level == num_) bigRewardRow_ = r;
    }
    if (!bigRewardRow_) {
        // A season whose rows stop before the milestone: nothing to preview.
        engine::Logger::Error("NewWarTokenNotification: season " + std::to_string(seasonIndex_) + " has no row of level " +
                              std::to_string(num_));
        for (auto& cell : bigRewardItemsList_) cell->go().SetActive(false);
        // Its free reward too: the slot would show the template's blank picture.
        normalBtn_->GetGameObject().SetActive(false);
        return;
    }
    normalBtn_->GetGameObject().SetActive(true);
    const auto& r = *bigRewardRow_;
    SetIcon(r.CommonConfig, r.CommonType, *normalHeadIconBg_, *normalIconImg_, r.CommonNum, *normalCardRarity_, *normalNumTxt_);
    normalBorder_->SetActive(r.CommonRewardIndex == 1);
    normalEffect_->SetActive(r.CommonRewardIndex == 1);
    normalNumTxt_->text = std::to_string(r.CommonNum);
    normalNumTxt_->GetGameObject().SetActive(r.CommonNum > 1);
    // The paid previews are pooled like the level rows: reuse, add what is lacking, then hide the
    // surplus, as milestones can differ in their number of paid rewards.
    const std::size_t n = PaidCount(r);
    for (std::size_t k = 0; k < n; ++k) {
        if (k < bigRewardItemsList_.size()) {
            bigRewardItemsList_[k]->UpdateSpecialBigRewardTokenInfo(static_cast<int>(k), bigRewardRow_);
            bigRewardItemsList_[k]->go().SetActive(true);
        } else {
            bigRewardItemsList_.push_back(
                std::make_unique<BigRewardItem>(CopyOfTemplate(*bigRewardTokenItem_), *this, static_cast<int>(k), bigRewardRow_));
        }
    }
    for (std::size_t k = n; k < bigRewardItemsList_.size(); ++k) bigRewardItemsList_[k]->go().SetActive(false);
}

// Hidden cells stay in the list, so its size is not the answer. ActiveSelf looks at the cell
// alone, so the count holds even while the panel is hidden.
std::size_t NewWarTokenNotification::shownBigRewards() const {
    return static_cast<std::size_t>(
        std::count_if(bigRewardItemsList_.begin(), bigRewardItemsList_.end(), [](const auto& c) { return c->go().ActiveSelf(); }));
}

void NewWarTokenNotification::UpdateWarItemInfo() {
    // The server's flag arrays may be shorter or longer than the season's rows: only positions
    // with a row and both flags are drawn.
    const std::size_t n = std::min({curCommonItemUnlockArray_.size(), curSpecialItemUnlockArray_.size(), warTokenItemsList_.size(),
                                    row_.size()});
    // A level counts as reached when its position is below the current level: at level 3 these are
    // positions 0, 1 and 2. A flag of 1 means claimed.
    for (std::size_t i = 0; i < n; ++i) {
        warTokenItemsList_[i]->SetWarTokenItemCondition(curCommonItemUnlockArray_[i] == 1, curSpecialItemUnlockArray_[i] == 1,
                                                        static_cast<int>(i) < curLevel_, isBuy_ == 1);
    }
}

// Only draws the time text; the seconds themselves are taken off by the timer in CountDownStep.
void NewWarTokenNotification::Update() {
    if (isShow()) SetWarTokenLastTime();
}

void NewWarTokenNotification::SetWarTokenLastTime() {
    // The season's end has phases: while purchase time is left, the text counts it down and both
    // purchase buttons show. After that, while claim time is left, the text changes and the
    // buttons go. When both are used up the text is hidden.
    if (lastBuyTime_ >= 1) {
        lastTimeTxt_->text = GetTranslationSafely("WarTokenTime_01") + GetTimeString(lastBuyTime_);
        buyLevelBtn_->GetGameObject().SetActive(true);
        levelUpTokenBtn_->GetGameObject().SetActive(true);
    } else if (lastGainTime_ >= 1) {
        lastTimeTxt_->text = GetTranslationSafely("WarTokenTime_02");
        buyLevelBtn_->GetGameObject().SetActive(false);
        levelUpTokenBtn_->GetGameObject().SetActive(false);
    } else {
        lastTimeTxt_->GetGameObject().SetActive(false);
        return;
    }
    // Undoes the hiding of the last phase, in case a later view reply brings new time.
    lastTimeTxt_->GetGameObject().SetActive(true);
}

void NewWarTokenNotification::ReduceCurTime() {
    // Each view reply comes through here. The old timer has to go first, or two of them would take
    // off time at double speed and the handle of the first would be lost.
    StopCountDown();
    countDown_ = core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this] { CountDownStep(); }),
        1.0f, -1, 1.0f);
}

void NewWarTokenNotification::CountDownStep() {
    // A hidden panel stops its own countdown, so the stored times stand still; the next Show
    // fetches new ones.
    if (!GetGameObject().ActiveInHierarchy()) {
        StopCountDown();
        return;
    }
    if (lastBuyTime_ >= 1) {
        // Both times run down together, as the claim time includes the purchase time. From 2 and
        // 5, two steps lead to 0 and 3, and the next three steps use up the claim time alone.
        --lastBuyTime_;
        --lastGainTime_;
        buyLevelBtn_->GetGameObject().SetActive(true);
        levelUpTokenBtn_->GetGameObject().SetActive(true);
    } else if (lastGainTime_ >= 1) {
        --lastGainTime_;
        buyLevelBtn_->GetGameObject().SetActive(false);
        levelUpTokenBtn_->GetGameObject().SetActive(false);
    } else {
        lastTimeTxt_->GetGameObject().SetActive(false);
    }
}

// Zero stands for no timer, so this may be called repeatedly: on closing, on destruction, before a
// restart and from within the countdown step.
void NewWarTokenNotification::StopCountDown() {
    if (countDown_ != 0) core::VessaTimerManager::Instance().RemoveTimer(countDown_);
    countDown_ = 0;
}

std::string NewWarTokenNotification::GetTimeString(int t) {
    const std::string c = "<color=#F7C323>";
    const std::string e = "</color>";
    const std::string format = c + "{0}" + e + LocalizedEntry("Day", 0) + c + "{1}" + e + LocalizedEntry("Hour", 0) + c + "{2}" + e +
                               LocalizedEntry("Minute", 0) + c + "{3}" + e + LocalizedEntry("Second", 0);
    // Splits seconds into days, hours, minutes and seconds: 93784 gives 1, 2, 3 and 4. The seconds
    // need only t % 60, because a day and an hour are whole multiples of a minute.
    return core::Format(format, t / 86400, t % 86400 / 3600, t % 86400 % 3600 / 60, t % 60);
}

void NewWarTokenNotification::OnAllGetBtnClick() {
    const std::size_t n = std::min(curCommonItemUnlockArray_.size(), curSpecialItemUnlockArray_.size());
    // Looks through the reached levels for one unclaimed reward and stops at the first. An open
    // paid flag counts only with the pass: at level 3 with all free rewards claimed and no paid
    // one, a holder can send and a player without the pass cannot.
    for (std::size_t j = 0; j < n && static_cast<int>(j) < curLevel_; ++j) {
        if (curCommonItemUnlockArray_[j] == 0 || (isBuy_ == 1 && curSpecialItemUnlockArray_[j] == 0)) {
            isCanSend_ = true;
            break;
        }
        isCanSend_ = false;
    }
    if (lastGainTime_ < 1) return Toast("WarTokenTips_02");
    if (!isCanSend_) return Toast("WarTokenTips_05");
    // The last argument asks for everything at once, so the position 0 picks no single level;
    // SendGain passes false there. The flag is dropped only when the store accepts the request.
    if (UIUtils::Account().ClaimWartoken(seasonIndex_, 0, false, true)) isCanSend_ = false;
}

// Changes nothing on the panel: the claimed marks move only when the server's reply reaches
// OnWartokenGainCallBack.
void NewWarTokenNotification::SendGain(int boxIndex, bool special) {
    UIUtils::Account().ClaimWartoken(seasonIndex_, boxIndex, special, false);
}

void NewWarTokenNotification::OnWartokenGainCallBack(const net::S2C_WartokenGain& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    // The reply carries the complete flag lists, not just the changed entries, so a single claim
    // and a claim of everything are handled alike. Level, milestone and times are left as the last
    // view reply set them.
    curCommonItemUnlockArray_ = ListOf(m.wartokenItem);
    curSpecialItemUnlockArray_ = ListOf(m.wartokenSpecialItem);
    UpdateWarItemInfo();
    // The store granted the reply's rewards: the reveal only shows them.
    UIUtils::NewOpenBox(0, m.typeArray, m.configArray, m.numArray, true, true);
    // The log takes the free positions when the reply has some, and otherwise the paid ones.
    const std::string indexes = m.gainWartokenIndex && !m.gainWartokenIndex->empty() ? JoinedEntries(m.gainWartokenIndex)
                                                                                    : JoinedEntries(m.gainWartokenSpecialIndex);
    session::LogManager& log = session::LogManager::Instance();
    log.LogEventToServer(30012, nullptr,
                         {"0", "0", JoinedEntries(m.typeArray), JoinedEntries(m.configArray), JoinedEntries(m.numArray), indexes, std::to_string(curLevel_)});
    log.LogByMaterialType(ListOf(m.typeArray), ListOf(m.numArray), {13, 13, 2, 2});
}

void RegisterPassPanels() {
    // Each panel class of the pass needs its own line here to be known to the global registry.
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<NewWarTokenNotification>();
    r.TypeOf<NewWarTokenAdvancedNotification>();
    r.TypeOf<NewWarTokenBuyLevelNotification>();
}

}  // namespace ui
