/*
 * Drives the popup where a player picks a game mode and starts it. Awake binds the widgets and
 * draws the first page, and Show refreshes the lock flags on each opening. Tab and arrow clicks
 * change curchooseIndex_, btnClickIndex_ and chooseType_, and the page functions draw from these.
 * Begin then acts on chooseType_ alone, so a page must set it before anything else reads it. Apart
 * from the prologue, which raises a scene event, a mode that passes its checks ends in Room, which
 * asks the lobby for a room and hides the popup.
 */
#include "ui/modes/ChooseGameType.h"

#include <stdexcept>

#include "config/tables/AffixationConfig.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/GameTypeRewardIntroduceConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/UnlockItemConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/RectTransform.h"
#include "player/rules/StrengthDataManager.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/ChooseGameTypeNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/modes/ModeWidgets.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/UtilsView.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;
using T = ChooseGameTypeNotification::CheckpointType;
using player::UnlockItem;

// An UnlockItem value does double duty here: it is looked up in the account's unlockItemSet, and
// it is also the row position passed to UnlockItemConfig's GetAt. Reordering either the enum or
// the table would pair modes with the wrong names and lock reasons.
constexpr int kNormalLongMapRow = static_cast<int>(UnlockItem::NormalLongMap);
// Indexed by tab, in the same order as allBtnArray_: risk, rank, mystery, endless.
constexpr std::array<const char*, 4> kTitles{"主线冒险", "浮空之岛", "历练秘境", "无尽秘阁"};

// What a page needs to draw one mode. Only EntryBlock takes the unlock item from here; the other
// pages and OnBeginBtnClick name theirs directly, so a changed unlock item has to be changed in
// those places too.
struct Mode {
    int unlockItem;  // -1: never locked (the prologue's lock is its own)
    const char* sprite;
    const char* description;  // a translated term, or a row whose entry 0 is shown when byRow
    bool byRow;
    const char* materials;
    const char* rule;
};
// The enum value is the row index and is not range checked, so the rows must stay in
// CheckpointType order and a new type needs its row at the matching position.
const Mode& ModeOf(T t) {
    static const Mode modes[] = {
        {-1, "chooseMode_prologue", "序章巡夜士见习考验", false, "Prologue", ""},
        {-1, "chooseMode_normal", "Checkpoint1", true, "LongMap", "LongMap_Introduction"},
        {static_cast<int>(UnlockItem::DifficultLongMap), "chooseMode_hard", "Checkpoint2", true, "LongMapDifficulty",
         "DifficultLongMap_Introduction"},
        {static_cast<int>(UnlockItem::Tower), "chooseMode_rank", "Checkpoint3", true, "Tower", "Tower_Introduction"},
        {static_cast<int>(UnlockItem::DummyGameMap), "chooseMode_skyBattle", "SkyBattle", false, "Rank", "SkyBattle_Introduction"},
        {static_cast<int>(UnlockItem::PhantomTheaterMap), "chooseMode_PT", "DreamDrama", false, "DreamDrama", "DreamDrama_Introduction"},
        {static_cast<int>(UnlockItem::EndlessMap), "chooseMode_echo", "无尽秘阁·暗黑残响", false, "DeepDark", "DeepDark_Introduction"},
        {static_cast<int>(UnlockItem::AbyssalModel), "chooseMode_hardNew", "第三章深渊冒险", false, "LongMapChapterIII",
         "ChapterIII_Introduction"},
    };
    return modes[static_cast<int>(t)];
}

player::UserDataManager& Account() { return UIUtils::Account(); }
bool Holds(int unlockItem) { return Account().data().unlockItemSet.contains(unlockItem); }
int Vitality() { return Account().strengthDataManager().curStrength; }

}  // namespace

// Answers from the flags Show stored, not from the account at the time of the call.
// ParticularlyDifficult shares slot 1, while the types in the default branch use their own enum
// value as the slot. Simple always counts as open here because its real condition, a passed
// prologue, is tested separately in SetChooseMap and OnBeginBtnClick.
bool ChooseGameTypeNotification::Locked(CheckpointType t) const {
    switch (t) {
        case T::Prologue:
        case T::Simple: return false;
        case T::ParticularlyDifficult: return checkpointlock_[1];
        default: return checkpointlock_[static_cast<std::size_t>(t)];
    }
}

void ChooseGameTypeNotification::Awake() {
    BaseUIPanel::Awake();
    bind::ChooseGameTypeNotification w;
    w.Bind(*this);
    riskBtn_ = w.cgRisk;
    mysteryBtn_ = w.cgMystery;
    beginBtn_ = w.cgBegin;
    closeBtn_ = w.cgClose;
    leftBtn_ = w.cgLeft;
    rightBtn_ = w.cgRight;
    checkpointInfo_ = w.cgInfo;
    checkPoint_ = w.cgPoint;
    unlockInfo_ = w.cgUnlock;
    itemGrid_ = w.cgItems;
    rankBtn_ = w.cgRank;
    ruleBtn_ = w.cgRule;
    rankfreetext_ = w.cgFree;
    rankpay_ = w.cgPay;
    vitalityslider_ = w.cgSlider;
    slidervalue_ = w.cgSliderValue;
    timeTxt_ = w.cgTime;
    clickEffect_ = w.cgClick;
    endlessBtn_ = w.cgEndless;
    boxRewardObj_ = w.cgBox;
    fillImg_ = w.cgFill;
    boxImg_ = w.cgBoxImg;
    progressTxt_ = w.cgProgress;
    abyssBoxBtn_ = w.cgBoxBtn;
    pointImg_ = w.cgPointer;
    titleTxt_ = w.cgTitle;
    notification_ = GetComponent<engine::Popup>();

    // The time line is filled once, from the row's first entry. Pages only switch it on or off,
    // and the phantom theatre page is the one that shows it.
    if (const auto& table = config::BaseI2LocalizeConfig::Instance()) {
        if (const auto row = table->TryGet("DreamDramaLimitTime"); row && row->value1_I2Localize && !row->value1_I2Localize->empty())
            timeTxt_->text = GetTranslationSafely(row->value1_I2Localize->front());
    }
    // The cap depends on whether month card days are left. A missing or non-positive value falls
    // back to 1, which keeps the division in Update defined.
    const auto cap = config::BaseSettingConfig::Current().TryGet(Account().data().monthCardDay >= 1 ? "VitalityMaxMonthCard" : "VitalityMax");
    maxStrength_ = cap && cap->Value1 > 0 ? cap->Value1 : 1;
    // The positions here are the indices passed to SetChooseBtn, which also picks the title from
    // kTitles with them.
    allBtnArray_ = {riskBtn_, rankBtn_, mysteryBtn_, endlessBtn_};
    checkPointImg_ = checkPoint_->GetGameObject().GetComponent<engine::Image>();
    // Probes Item1, Item2 and so on until a name is not found, so the slots in the layout must be
    // numbered without a gap: with Item1, Item2 and Item4, only two would be used.
    for (int i = 1;; ++i) {
        engine::GameObject* item = itemGrid_->Find("Item" + std::to_string(i));
        if (item == nullptr) break;
        itemArray_.emplace_back(item);
    }
    // initIndex_ is the lowest page the left arrow can reach. With the prologue passed it is 1, so
    // page 0 cannot be reached; otherwise it is 0 and the popup starts on the prologue.
    const bool passed = Account().data().isProloguesuccess;
    chooseType_ = passed ? T::Simple : T::Prologue;
    curchooseIndex_ = initIndex_ = passed ? 1 : 0;
    // Draws the first page, so it has to come after the bindings, checkPointImg_ and itemArray_,
    // all of which the drawing uses. The lock flags are not filled until Show, which does no harm
    // because pages 0 and 1 do not read them.
    OnRiskBtnClick();
    OnLeftBtnClick();

    const auto hook = [this](engine::Button& b, void (ChooseGameTypeNotification::*f)()) { OnClick(b, f); };
    hook(*closeBtn_, &ChooseGameTypeNotification::OnClickCloseBtn);
    hook(*riskBtn_, &ChooseGameTypeNotification::OnRiskBtnClick);
    hook(*mysteryBtn_, &ChooseGameTypeNotification::OnMysteryBtnClick);
    hook(*beginBtn_, &ChooseGameTypeNotification::OnBeginBtnClick);
    hook(*leftBtn_, &ChooseGameTypeNotification::OnLeftBtnClick);
    hook(*rightBtn_, &ChooseGameTypeNotification::OnRightBtnClick);
    hook(*rankBtn_, &ChooseGameTypeNotification::OnRankBtnClick);
    hook(*endlessBtn_, &ChooseGameTypeNotification::OnEndlessBtnClick);
    hook(*ruleBtn_, &ChooseGameTypeNotification::OnClickRuleBtn);
    hook(*abyssBoxBtn_, &ChooseGameTypeNotification::OnAbyssBoxBtnClick);
    ListenReply(&ChooseGameTypeNotification::OnGetAbyssBoxCallBack);
}

// Handles the answer to OpenAbyssBox. A failed reply changes nothing. On success the bar is
// redrawn from the account's data rather than from the message, so that data must already hold the
// new box state; the reward window opens only when the reply carries box data.
void ChooseGameTypeNotification::OnGetAbyssBoxCallBack(const net::S2C_GetAbyssBox& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    SetBoxProgressValue();
    if (m.boxData) UIUtils::NewOpenBox(m.boxData->boxID, m.boxData->typeArray, m.boxData->configArray, m.boxData->numArray, false, true);
}

void ChooseGameTypeNotification::Show() {
    notification_->Show();
    // The popup keeps its page between openings, first-click condition and all; a promotion past
    // the first rank since it was built (the prologue page keeps it: only Begin leads on there)
    // would otherwise leave the player without the close button and the other modes.
    if (firstClickOn_ && chooseType_ != T::Prologue && Account().data().hunterLevel >= 2) RecoverFirstClick();
    // The flags are refreshed only here, once per opening. Slot 3 is not written because Locked
    // sends ParticularlyDifficult to slot 1.
    checkpointlock_[0] = false;
    const auto lacks = [](UnlockItem u) { return !Holds(static_cast<int>(u)); };
    checkpointlock_[1] = lacks(UnlockItem::Tower);
    checkpointlock_[2] = lacks(UnlockItem::DifficultLongMap);
    checkpointlock_[4] = lacks(UnlockItem::DummyGameMap);
    // The phantom theatre is locked by its own unlock item, as every other slot.
    checkpointlock_[5] = lacks(UnlockItem::PhantomTheaterMap);
    checkpointlock_[6] = lacks(UnlockItem::EndlessMap);
    checkpointlock_[7] = lacks(UnlockItem::AbyssalModel);
    SetBoxProgressValue();
    // Asks the server for the current vitality without waiting. Update reads the stored value
    // every frame, so a later change shows without a redraw from here. The uid is empty when no
    // localUserId service is set.
    net::C2S_RefreshVitality ask;
    ask.uid = Account().services().localUserId ? Account().services().localUserId() : std::string();
    Account().net().SendMessage(ask, false);
}

void ChooseGameTypeNotification::Update() {
    slidervalue_->text = GetTranslationSafely("活力值") + ": " + std::to_string(Vitality()) + "/" + std::to_string(maxStrength_);
    // Set without notifying, so this per-frame refresh does not fire the slider's change
    // listeners. The casts keep the fraction: 30 of 120 gives 0.25, where integer division would
    // give 0.
    vitalityslider_->SetValueWithoutNotify(static_cast<float>(Vitality()) / static_cast<float>(maxStrength_));
}

// Draws the abyss box from the account; without box data both count and state are taken as 0.
void ChooseGameTypeNotification::SetBoxProgressValue() {
    const auto& box = Account().data().abyssBoxInfoData;
    const int curNum = box ? box->curNum : 0;
    const int state = box ? box->state : 0;
    // The share is capped at a full bar: a count of 40 gives 0.4 and turns the pointer to -144
    // degrees, while 250 gives 1 and -360 degrees. The text in state 0 still prints the uncapped
    // count.
    const float p = curNum < 100 ? static_cast<float>(curNum) / 100.0f : 1.0f;
    fillImg_->fillAmount = p;
    if (state == 2) progressTxt_->text = GetTranslationSafely("已领取");
    else if (state == 1) progressTxt_->text = GetTranslationSafely("可领取");
    else if (state == 0) progressTxt_->text = std::to_string(curNum) + "/100";
    social::SetSprite(*boxImg_, "TowerNotification/chestRewardC3_" + std::to_string(state));
    pointImg_->GetTransform().SetLocalEulerAngles({0, 0, -360.0f * p});
}

void ChooseGameTypeNotification::OnClickCloseBtn() { Hide(); }
void ChooseGameTypeNotification::Hide() { notification_->Hide(); }

void ChooseGameTypeNotification::SetArrows(bool left, bool right) {
    leftBtn_->GetGameObject().SetActive(left);
    rightBtn_->GetGameObject().SetActive(right);
}

// The notice is written only when locked. An open page leaves the old text in place and hides its
// panel, which is why callers may pass an empty string then.
void ChooseGameTypeNotification::ShowLock(bool locked, const std::string& notice) {
    if (locked) unlockInfo_->text = notice;
    if (engine::GameObject* panel = unlockInfo_->GetGameObject().Parent()) panel->SetActive(locked);
}

// Turns an unlock item into the text telling why it is locked. It throws when the table has no
// such row, so callers ask for it only once they know the mode is locked.
std::string ChooseGameTypeNotification::LockReason(int unlockItem) const {
    const auto row = config::UnlockItemConfig::Current().GetAt(unlockItem);
    if (!row) throw std::out_of_range("UnlockItemConfig has no row at position " + std::to_string(unlockItem));
    return core::Utils::GetWhyUnlockItemLockStr(*row);
}

// Returns to the adventure tab. btnClickIndex_ must be 0 before OnLeftBtnClick, which uses it to
// choose the page family. That call also steps one page back when it can: leaving page 3 for the
// mystery tab and returning lands on page 2. The arrows set here are replaced by those of the page
// drawn.
void ChooseGameTypeNotification::OnRiskBtnClick() {
    rankfreetext_->GetGameObject().SetActive(false);
    rankpay_->SetActive(false);
    btnClickIndex_ = 0;
    SetArrows(false, true);
    OnLeftBtnClick();
    SetChooseBtn(0);
}

void ChooseGameTypeNotification::OnRankBtnClick() {
    // Index 0 is the prologue page. From there the other tabs answer with a toast and leave the
    // page as it is.
    if (curchooseIndex_ == 0) {
        Popups::ShowToast(GetTranslationSafely("UnlockToast"));
        return;
    }
    // The page index is shared with the adventure tab, so it is reset to open this tab on its
    // first page, wherever the adventure tab stood.
    curchooseIndex_ = 1;
    btnClickIndex_ = 1;
    SetArrows(false, true);
    OnLeftBtnClick();
    SetChooseBtn(1);
}

// A tab with a single page: it draws itself, hides both arrows and leaves curchooseIndex_ and
// btnClickIndex_ untouched, so the risk tab later resumes from the index it had.
void ChooseGameTypeNotification::OnMysteryBtnClick() {
    if (curchooseIndex_ == 0) {
        Popups::ShowToast(GetTranslationSafely("UnlockToast1"));
        return;
    }
    rankfreetext_->GetGameObject().SetActive(false);
    rankpay_->SetActive(false);
    // Set before SetChooseBG, which reads chooseType_ for the rule button and the material list.
    chooseType_ = T::ParticularlyDifficult;
    SetArrows(false, false);
    const bool locked = Locked(T::ParticularlyDifficult);
    SetChooseBG(ModeOf(chooseType_).sprite, locked);
    timeTxt_->GetGameObject().SetActive(false);
    checkpointInfo_->text = modes::LocalizeEntry0("Checkpoint3");
    ShowLock(locked, locked ? LockReason(static_cast<int>(UnlockItem::Tower)) : std::string());
    vitalityslider_->GetGameObject().SetActive(false);
    boxRewardObj_->SetActive(false);
    SetChooseBtn(2);
}

// Works like the mystery tab, as a single page without arrows that leaves the page index alone.
void ChooseGameTypeNotification::OnEndlessBtnClick() {
    if (curchooseIndex_ == 0) {
        Popups::ShowToast(GetTranslationSafely("DeepDarkToast"));
        return;
    }
    rankfreetext_->GetGameObject().SetActive(false);
    rankpay_->SetActive(false);
    chooseType_ = T::Endless;
    SetArrows(false, false);
    const bool locked = Locked(T::Endless);
    SetChooseBG(ModeOf(chooseType_).sprite, locked);
    timeTxt_->GetGameObject().SetActive(false);
    checkpointInfo_->text = GetTranslationSafely(ModeOf(T::Endless).description);
    ShowLock(locked, locked ? LockReason(static_cast<int>(UnlockItem::EndlessMap)) : std::string());
    vitalityslider_->GetGameObject().SetActive(false);
    boxRewardObj_->SetActive(false);
    SetChooseBtn(3);
}

// Steps back but never below initIndex_, then redraws even if the index did not move. The tab
// handlers rely on that redraw to show their page.
void ChooseGameTypeNotification::OnLeftBtnClick() {
    if (curchooseIndex_ > initIndex_) --curchooseIndex_;
    if (btnClickIndex_ == 1) SetRankChooseMap();
    else SetChooseMap();
}

void ChooseGameTypeNotification::OnRightBtnClick() {
    // Stops at 3, the last adventure page. The rank tab uses the same index but hides this arrow
    // on its second page.
    if (curchooseIndex_ <= 2) ++curchooseIndex_;
    if (btnClickIndex_ == 1) SetRankChooseMap();
    else SetChooseMap();
}

// Draws the adventure page for curchooseIndex_: 0 prologue, 1 simple, 2 difficult, anything above
// the abyss page. Each case sets chooseType_ first and then every widget that another page may
// have left in a different state. The vitality bar appears only on unlocked pages 2 and 3, the two
// modes whose start costs vitality.
void ChooseGameTypeNotification::SetChooseMap() {
    timeTxt_->GetGameObject().SetActive(false);
    const bool passed = Account().data().isProloguesuccess;
    const auto name = [](int row) {
        const auto r = config::UnlockItemConfig::Current().GetAt(row);
        if (!r) throw std::out_of_range("UnlockItemConfig has no row at position " + std::to_string(row));
        return GetTranslationSafely(r->Name_I2Localize);
    };
    bool firstClick = false;
    switch (curchooseIndex_) {
        case 0:
            chooseType_ = T::Prologue;
            SetArrows(false, initIndex_ == 0);
            SetChooseBG(ModeOf(chooseType_).sprite, false);
            checkpointInfo_->text = GetTranslationSafely(ModeOf(chooseType_).description);
            ShowLock(false, {});
            vitalityslider_->GetGameObject().SetActive(false);
            boxRewardObj_->SetActive(false);
            firstClick = true;
            if (Account().services().logEvent) Account().services().logEvent(40007, {"0", "0"});
            break;
        case 1:
            chooseType_ = T::Simple;
            SetArrows(initIndex_ == 0, true);
            SetChooseBG(ModeOf(chooseType_).sprite, !passed);
            checkpointInfo_->text = modes::LocalizeEntry0("Checkpoint1");
            // The arguments are built even when the page is open, so the table row for the normal
            // long map must exist in either case or name throws.
            ShowLock(!passed, core::Format("【{0}】{1}", name(kNormalLongMapRow), GetTranslationSafely("通过序章后解锁")));
            vitalityslider_->GetGameObject().SetActive(false);
            boxRewardObj_->SetActive(false);
            // Below hunter level 2 the player is still held to this page: level 1 sets the
            // first-click condition, level 2 clears it.
            firstClick = Account().data().hunterLevel < 2;
            break;
        case 2: {
            chooseType_ = T::Difficult;
            const bool locked = Locked(chooseType_);
            SetArrows(true, true);
            SetChooseBG(ModeOf(chooseType_).sprite, locked);
            checkpointInfo_->text = modes::LocalizeEntry0("Checkpoint2");
            const int row = static_cast<int>(UnlockItem::DifficultLongMap);
            ShowLock(locked, locked ? core::Format("【{0}】{1}", name(row), LockReason(row)) : std::string());
            vitalityslider_->GetGameObject().SetActive(!locked);
            boxRewardObj_->SetActive(false);
            break;
        }
        default: {
            chooseType_ = T::DivinePunishment;
            const bool locked = Locked(chooseType_);
            SetArrows(true, false);
            SetChooseBG(ModeOf(chooseType_).sprite, locked);
            checkpointInfo_->text = GetTranslationSafely(ModeOf(chooseType_).description);
            ShowLock(locked, locked ? LockReason(static_cast<int>(UnlockItem::AbyssalModel)) : std::string());
            vitalityslider_->GetGameObject().SetActive(!locked);
            boxRewardObj_->SetActive(!locked);
            break;
        }
    }
    // Comes last because an active first-click condition hides the right arrow that the case above
    // may have just shown.
    SetFirstClickCondition(firstClick);
}

void ChooseGameTypeNotification::SetRankChooseMap() {
    // This tab has two pages, so an index of 3 falls back to the first. Indices 0 and 1 both show
    // the rank page and 2 shows the phantom theatre.
    if (curchooseIndex_ >= 3) curchooseIndex_ = 1;
    if (curchooseIndex_ <= 1) {
        chooseType_ = T::Rank;
        // The right arrow leads on to the phantom theatre, the tab's second page (which shows
        // the left arrow back): hiding both left that page out of reach.
        SetArrows(false, true);
        timeTxt_->GetGameObject().SetActive(false);
        EntryBlock("SkyBattle", Account().data().GotoSkyBattleNum);
    } else {
        chooseType_ = T::PhantomTheater;
        rankfreetext_->GetGameObject().SetActive(false);
        rankpay_->SetActive(false);
        SetArrows(true, false);
        timeTxt_->GetGameObject().SetActive(true);
        EntryBlock("DreamDrama", Account().data().GotoDreamDramaNum);
    }
}

// Shared body of the two rank tab pages; chooseType_ must already be set. A locked mode shows only
// its reason. An open one shows the free entries left, or the payment block once freeLeft is below
// 1. With 2 of 3 free entries left, the text gets 2 and 3 and the payment block is hidden.
void ChooseGameTypeNotification::EntryBlock(const std::string& affixation, int freeLeft) {
    const bool locked = Locked(chooseType_);
    SetChooseBG(ModeOf(chooseType_).sprite, locked);
    checkpointInfo_->text = GetTranslationSafely(ModeOf(chooseType_).description);
    if (locked) {
        unlockInfo_->text = LockReason(ModeOf(chooseType_).unlockItem);
        rankpay_->SetActive(false);
        rankfreetext_->text.clear();
        rankfreetext_->GetGameObject().SetActive(false);
    } else {
        const auto row = config::AffixationConfig::Current().TryGet(affixation);
        if (!row) throw std::out_of_range("AffixationConfig has no row \"" + affixation + "\"");
        if (freeLeft < 1) {
            rankpay_->SetActive(true);
            rankfreetext_->GetGameObject().SetActive(false);
            // Only the first pay type is shown. The number beside it comes from the account's
            // GetMoneyNum for that type, not from a price in the row.
            if (row->PayType && !row->PayType->empty()) {
                const int type = row->PayType->front();
                if (const auto material = config::MaterialConfig::Current().TryGet(type)) {
                    if (engine::GameObject* m = rankpay_->Find("material"); m && m->GetComponent<engine::Image>())
                        social::SetSprite(*m->GetComponent<engine::Image>(), material->UISpritePathBig);
                    if (engine::GameObject* n = rankpay_->Find("name"); n && n->GetComponent<engine::Text>())
                        n->GetComponent<engine::Text>()->text = GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(material->Name_I2Localize));
                }
                if (engine::GameObject* n = rankpay_->Find("num"); n && n->GetComponent<engine::Text>())
                    n->GetComponent<engine::Text>()->text = std::to_string(Account().GetMoneyNum(type));
            }
        } else {
            rankfreetext_->text = core::Format(GetTranslationSafely("RemainFreeTips"), freeLeft, row->FreeEnterNum);
            rankfreetext_->GetGameObject().SetActive(true);
            rankpay_->SetActive(false);
        }
    }
    // On the locked path the text was already written above, so this call matters for showing or
    // hiding the panel around it.
    ShowLock(locked, unlockInfo_->text);
    vitalityslider_->GetGameObject().SetActive(false);
    boxRewardObj_->SetActive(false);
}

// Dresses the page picture and everything that follows from the mode. A dark page also loses the
// parent of the Begin button, so a locked mode offers no start; OnBeginBtnClick still checks the
// lock itself.
void ChooseGameTypeNotification::SetChooseBG(const std::string& sprite, bool dark) {
    if (dark) core::Utils::SetDark(checkPoint_->GetGameObject());
    else core::Utils::SetDarkNormal(checkPoint_->GetGameObject());
    if (engine::GameObject* parent = beginBtn_->GetGameObject().Parent()) parent->SetActive(!dark);
    if (checkPointImg_) social::SetSprite(*checkPointImg_, "TowerNotification/" + sprite);
    ruleBtn_->GetGameObject().SetActive(chooseType_ != T::Prologue);
    SetGetMaterial(ModeOf(chooseType_).materials);
}

// Fills the reward slots from the mode's row and throws when the row is missing. Slots beyond the
// material list are hidden, and materials beyond the last slot are not shown: five materials with
// four slots show the first four.
void ChooseGameTypeNotification::SetGetMaterial(const std::string& key) {
    const auto row = config::GameTypeRewardIntroduceConfig::Current().TryGet(key);
    if (!row) throw std::out_of_range("GameTypeRewardIntroduceConfig has no row \"" + key + "\"");
    const std::size_t n = row->GetMaterial ? row->GetMaterial->size() : 0;
    for (std::size_t i = 0; i < itemArray_.size(); ++i) {
        engine::GameObject& slot = *itemArray_[i];
        slot.SetActive(i < n);
        if (i >= n) continue;
        const auto material = config::MaterialConfig::Current().TryGet((*row->GetMaterial)[i]);
        if (!material) continue;
        if (engine::GameObject* icon = slot.Find("ItemIcon"); icon && icon->GetComponent<engine::Image>())
            social::SetSprite(*icon->GetComponent<engine::Image>(), material->UISpritePathBig);
        if (auto* b = slot.GetComponent<engine::Button>())
            UIUtils::FastSetTipsBtn(*b, config::MaterialConfig::GetI2LocalizeTerm(material->Introduction_I2Localize),
                                    static_cast<int>(TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp),
                                    static_cast<int>(TipsInit::Align::TipsRightAndTargetLeft),
                                    config::MaterialConfig::GetI2LocalizeTerm(material->Name_I2Localize));
    }
}

// Restyles all four tabs on every call, so the one chosen before loses its highlight without being
// remembered. The index must be 0 to 3, as it also selects the title.
void ChooseGameTypeNotification::SetChooseBtn(int index) {
    for (int i = 0; i < 4; ++i) {
        engine::Button& tab = *allBtnArray_[static_cast<std::size_t>(i)];
        const bool on = i == index;
        if (auto* img = tab.GetGameObject().GetComponent<engine::Image>())
            social::SetSprite(*img, on ? "TowerNotification/newRankingTagBarNew_light" : "TowerNotification/newRankingTagBarNew_dark");
        if (engine::GameObject* bg = tab.GetGameObject().Find("bg")) {
            if (on) core::Utils::SetDarkNormal(*bg);
            else core::Utils::SetDark(*bg);
        }
        if (engine::GameObject* t = tab.GetGameObject().Find("Text"); t && t->GetComponent<engine::Text>()) {
            t->GetComponent<engine::Text>()->color = on ? core::Utils::RGBAInt2Color(255, 255, 255, 255) : core::Utils::RGBAInt2Color(255, 169, 131, 255);
        }
        if (auto* rt = tab.GetGameObject().GetComponent<engine::RectTransform>())
            rt->sizeDelta = on ? engine::Vector2{110, 122} : engine::Vector2{91, 101};
    }
    titleTxt_->text = GetTranslationSafely(kTitles[static_cast<std::size_t>(index)]);
}

// Narrows the popup to its Begin button for a new player: grey tabs, no right arrow, no close
// button, and the click effect on. Switching it off restores all of these except the right arrow,
// whose state depends on the page.
void ChooseGameTypeNotification::SetFirstClickCondition(bool on) {
    for (engine::Button* tab : {rankBtn_.Get(), mysteryBtn_.Get(), endlessBtn_.Get()}) {
        if (on) core::Utils::SetGrey(tab->GetGameObject());
        else core::Utils::SetNormal(tab->GetGameObject());
    }
    if (on) rightBtn_->GetGameObject().SetActive(false);
    closeBtn_->GetGameObject().SetActive(!on);
    clickEffect_->SetActive(on);
    firstClickOn_ = on;
}

// Lifts the condition without redrawing the page. Only the simple page needs its right arrow back;
// other pages keep the arrows they set themselves.
void ChooseGameTypeNotification::RecoverFirstClick() {
    SetFirstClickCondition(false);
    if (chooseType_ == T::Simple) rightBtn_->GetGameObject().SetActive(true);
}

// The common end of every mode that is played in a room. The popup hides whether or not the
// createRoom hook was filled.
void ChooseGameTypeNotification::Room(int gameType, int difficulty, const std::string& config) {
    if (engine::RequiredHook(services.createRoom, "ChooseGameTypeNotification.createRoom", "the client's lobby (app::ClientSession)"))
        services.createRoom(gameType, difficulty, config);
    Hide();
}

void ChooseGameTypeNotification::OnBigMapBtnClick() { Room(0, 0, ""); }

// Starts the mode in chooseType_. Locks are tested first, then vitality or entry payment, and the
// first failed check returns with the popup still open. The three adventure modes share game type
// 2 and differ in difficulty: 0 simple, 1 difficult, 2 abyss.
void ChooseGameTypeNotification::OnBeginBtnClick() {
    // Returns true for an open mode; otherwise it shows the reason and returns false. In the
    // conditions below it stands before the vitality check, so short-circuiting skips that check
    // for a locked mode.
    const auto gate = [this](int unlockItem) {
        if (!Locked(chooseType_)) return true;
        Popups::ShowToast(LockReason(unlockItem));
        return false;
    };
    player::UserDataManager& account = Account();
    switch (chooseType_) {
        case T::Prologue:
            // The prologue creates no room and does not hide the popup here. The second event
            // value is 1 for starting it, against 0 when SetChooseMap draws its page.
            if (account.services().logEvent) account.services().logEvent(40007, {"0", "1"});
            if (services.sceneEvent) services.sceneEvent("LoadSceneAsync_Name_prologueMap_001");
            return;
        case T::Simple:
            if (!account.data().isProloguesuccess) {
                Popups::ShowToast(GetTranslationSafely("通过序章后解锁"));
                return;
            }
            Room(2, 0, "");
            return;
        case T::Difficult:
            if (!gate(static_cast<int>(UnlockItem::DifficultLongMap)) || !modes::HasVitalityFor(modes::SettingSum("CostVitality"))) return;
            Room(2, 1, "1");
            return;
        case T::DivinePunishment:
            if (!gate(static_cast<int>(UnlockItem::AbyssalModel)) || !modes::HasVitalityFor(modes::SettingSum("CostAbyssVitality"))) return;
            Room(2, 2, "2");
            return;
        case T::ParticularlyDifficult:
            if (!gate(static_cast<int>(UnlockItem::Tower))) return;
            Room(1, 0, "");
            return;
        case T::Rank:
            if (!gate(static_cast<int>(UnlockItem::DummyGameMap))) return;
            // Payment is considered only when no free entry is left: with one left, CanPayEntry is
            // not called at all.
            if (account.data().GotoSkyBattleNum < 1 && !modes::CanPayEntry("SkyBattle", false)) return;
            Room(3, 0, "SkyBattle");
            return;
        case T::PhantomTheater:
            if (!gate(static_cast<int>(UnlockItem::PhantomTheaterMap))) return;
            if (account.data().GotoDreamDramaNum < 1 && !modes::CanPayEntry("DreamDrama", false)) return;
            Room(4, 0, "DreamDrama");
            return;
        case T::Endless:
            if (!gate(static_cast<int>(UnlockItem::EndlessMap))) return;
            Room(5, 0, "");
            return;
    }
}

void ChooseGameTypeNotification::OnClickRuleBtn() {
    const std::string rule = ModeOf(chooseType_).rule;
    if (!rule.empty()) Popups::ShowCommonRuleNotification(rule);
}

// Below 100 points, or without box data, nothing is sent. From 100 on the account requests the
// box, and the reply arrives in OnGetAbyssBoxCallBack.
void ChooseGameTypeNotification::OnAbyssBoxBtnClick() {
    const auto& box = Account().data().abyssBoxInfoData;
    if ((box ? box->curNum : 0) < 100) {
        engine::Logger::Info("ChooseGameTypeNotification: the box preview has no popup here");
        return;
    }
    Account().OpenAbyssBox();
}

}  // namespace ui
