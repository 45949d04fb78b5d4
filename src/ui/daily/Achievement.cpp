/*
 * Draws the wall of achievements and the detail popup of a single one, both from the account
 * store's records joined with the config rows. The wall sorts the config rows into groups once, in
 * Awake; a tab press then picks a group, works out its grid rows and fills cells that are made on
 * demand and reused. A cell press opens the popup on that cell's row, where the two action buttons
 * only send requests. Listeners registered in Awake take the replies, and every redraw reads the
 * store's record again. A treasure needs two replies in order, first the grant and then the box
 * contents.
 */
#include "ui/daily/Achievement.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/CardConfig.h"
#include "core/events/EventName.h"
#include "config/tables/NewTreasureConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "ui/bind/AchievementDetailNotification.h"
#include "ui/bind/AchievementNotification.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/UtilsView.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;

// The config value is first turned into its localization term, and only that term is translated.
std::string AchievementText(const std::string& value) {
    return GetTranslationSafely(config::AchievementConfig::GetI2LocalizeTerm(value));
}

}  // namespace

// Reaching the target counts as unlocked: with NeedNum 10, a finishNum of 9 is locked and 10 is
// unlocked. Both the wall and the popup decide by this test, so a change here moves sprites,
// buttons and red dots together.
bool IsAchievementUnlocked(const config::AchievementConfigRow& row, const net::S2C_AchievementData& data) {
    return data.finishNum >= row.NeedNum;
}

std::string GetAchievementBgSprite(const config::AchievementConfigRow& row, const net::S2C_AchievementData& data, bool detail) {
    // The integer division is the one that sorts the wall into tabs, so ID 20013 takes
    // "Achievement/achTrophy_2" and sits in group 2.
    std::string sprite = "Achievement/achTrophy_" + std::to_string(row.ID / 10000);
    if (!detail && !IsAchievementUnlocked(row, data)) sprite += "_none";
    return sprite;
}

std::string GetAchievementSprite(const config::AchievementConfigRow& row, const net::S2C_AchievementData& data, bool detail) {
    // The fallback icon is chosen before the suffix is added, so a locked achievement without an
    // icon of its own asks for "Achievement/achIcon_1_none" on the wall.
    std::string sprite = row.IconSprite.empty() ? "Achievement/achIcon_1" : row.IconSprite;
    if (!detail && !IsAchievementUnlocked(row, data)) sprite += "_none";
    return sprite;
}

// ---- AchievementDetailNotification -----------------------------------------------------------

void AchievementDetailNotification::Awake() {
    BaseUIPanel::Awake();
    bind::AchievementDetailNotification w;
    w.Bind(*this);
    bgRawImage_ = &w.aBg->GetGameObject();
    bg2RawImage_ = &w.aBg2->GetGameObject();
    wearFunctionText_ = w.aWearFunc;
    wearBtn_ = w.aWearBtn;
    wearImageObj_ = &w.aWorn->GetGameObject();
    wearText_ = w.aWearText;
    targetText_ = w.aTarget;
    // Every object of a UI template has its rectangle: a missing one fails right here.
    lineImageRect_ = w.aLine->GetGameObject().GetComponent<engine::RectTransform>();
    progressText_ = w.aProgress;
    introduceText_ = w.aIntro;
    iconBgImage_ = w.aIconBg;
    iconImage_ = w.aIcon;
    closeBtn_ = w.aClose;
    nameText_ = w.aName;
    treasureBgObj_ = w.aTreasureBg;
    treasureBtn_ = w.aTreasureBtn;
    treasureText_ = w.aTreasureText;
    treasureFlashingObj_ = &w.aTreasureFlash->GetGameObject();
    wearFlashingObj_ = &w.aWearFlash->GetGameObject();
    notification_ = &social::PopupOf(*this);
    treasureImage_ = treasureBtn_->GetGameObject().GetComponent<engine::Image>();
    // UpdateTreasureBtn writes the sprite through this reference without testing it, so a missing
    // image has to stop the setup here.
    if (!treasureImage_) throw std::runtime_error("AchievementDetailNotification: the treasure button has no image");
    // The full width is saved before any progress is drawn. UpdateView scales this saved size, not
    // the current one; otherwise each redraw would shrink a bar that is already shortened.
    lineImageBaseSizeDelta_ = lineImageRect_->sizeDelta;
    OnClick(*wearBtn_, &AchievementDetailNotification::OnWearBtnClick);
    OnClick(*treasureBtn_, &AchievementDetailNotification::OnTreasureBtnClick);
    // The handler captures a reference to the popup, not the panel, and tests it at the moment of
    // the press.
    engine::Ref<engine::Popup> popup = notification_;
    closeBtn_->onClick.Connect([popup] {
        if (popup) popup->Hide();
    });
    // The listeners are set up once for the panel, not once per showing. A reply can therefore
    // concern an achievement that is no longer the one on display, which is why the treasure
    // handlers compare ids.
    ListenReply(&AchievementDetailNotification::OnWearAchievementCallBack);
    ListenReply(&AchievementDetailNotification::OnOpenAchievementTreasureCallBack);
    ListenReply(&AchievementDetailNotification::OnOpenBoxCallBack);
}

void AchievementDetailNotification::Show(const config::AchievementConfig::RowPtr& row) {
    if (!row) throw std::invalid_argument("AchievementDetailNotification: no achievement row");
    // The redraws and the button handlers dereference row_ without a test, so a null row is
    // refused before it can replace the current one.
    row_ = row;
    // Another achievement's request still unanswered is not this showing's.
    treasureAsked_.reset();
    treasureGranted_ = false;
    notification_->Show();
    UpdateView();
}

void AchievementDetailNotification::OnHide() {
    // Once the request is forgotten, box contents that arrive later are not revealed by this
    // popup. The opened state is not lost with it, since that is read from the store's record.
    treasureAsked_.reset();
    treasureGranted_ = false;
}

net::S2C_AchievementData& AchievementDetailNotification::achievementData() const {
    // The record is looked up on each call and returned by reference, so a redraw after a reply
    // sees what the store holds at that time. row_ must already be set.
    return UIUtils::Account().GetAchievementData(row_->ID);
}

void AchievementDetailNotification::UpdateView() {
    const net::S2C_AchievementData& data = achievementData();
    social::SetSprite(*iconBgImage_, GetAchievementBgSprite(*row_, data, true));
    social::SetSprite(*iconImage_, GetAchievementSprite(*row_, data, true));
    nameText_->text = AchievementText(row_->Name_I2Localize);
    UpdateWearBtn();
    targetText_->text = AchievementText(row_->Target_I2Localize);
    // The cast comes before the division, since dividing the integers would give 0 until the
    // target is met. With 3 of 12 the part is 0.25 and a bar 400 wide is drawn 100 wide; 15 of 12
    // is capped at 1.0. A target of zero or less fills the bar and avoids the division.
    const double part = row_->NeedNum > 0 ? std::min(1.0, static_cast<double>(data.finishNum) / row_->NeedNum) : 1.0;
    lineImageRect_->sizeDelta = {static_cast<float>(lineImageBaseSizeDelta_.x * part), lineImageBaseSizeDelta_.y};
    // The count is capped like the bar, so 15 of 12 reads "12/12".
    progressText_->text = core::Format("{0}/{1}", std::min(data.finishNum, row_->NeedNum), row_->NeedNum);
    introduceText_->text = AchievementText(row_->Introduce_I2Localize);
    // The same popup serves one achievement after another, so both branches set the treasure
    // area's visibility: UpdateTreasureBtn switches it on again after an achievement without a
    // treasure had hidden it.
    if (row_->OpenTreasureId != 0) {
        UpdateTreasureBtn();
    } else {
        treasureBgObj_->SetActive(false);
    }
}

void AchievementDetailNotification::UpdateWearBtn() {
    // Without a card there is nothing to wear. The return has to come before the card lookup,
    // which needs a real key.
    if (row_->CardConfig.empty()) {
        wearBtn_->GetGameObject().SetActive(false);
        wearFunctionText_->text = GetTranslationSafely("不可佩戴");
        return;
    }
    // An earlier achievement without a card may have left the button hidden.
    wearBtn_->GetGameObject().SetActive(true);
    const auto card = config::CardConfig::Current().Get(row_->CardConfig);
    wearFunctionText_->text = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(card->Introduction_I2Localize));
    const net::S2C_AchievementData& data = achievementData();
    const bool unlocked = IsAchievementUnlocked(*row_, data);
    // Locked achievements show neither the worn mark nor the flash, whatever isWear says; unlocked
    // ones show exactly one of the two.
    wearImageObj_->SetActive(unlocked && data.isWear);
    wearFlashingObj_->SetActive(unlocked && !data.isWear);
    if (!unlocked) {
        wearText_->text = GetTranslationSafely("成就未解锁");
        wearText_->color = RgbColour(153, 153, 153);
    } else if (data.isWear) {
        wearText_->text = GetTranslationSafely("佩戴中");
        wearText_->color = RgbColour(108, 248, 71);
    } else {
        wearText_->text = GetTranslationSafely("佩戴成就");
        wearText_->color = RgbColour(153, 153, 153);
    }
}

void AchievementDetailNotification::UpdateTreasureBtn() {
    treasureBgObj_->SetActive(true);
    const net::S2C_AchievementData& data = achievementData();
    // The state is 0 while locked, 1 when the treasure can be claimed and 2 once it is opened. It
    // drives both the flash and the last number of the sprite name, so the two cannot disagree.
    int state = 0;
    if (!IsAchievementUnlocked(*row_, data)) {
        treasureText_->text = GetTranslationSafely("成就未解锁");
    } else if (!data.isOpenTreasure) {
        treasureText_->text = GetTranslationSafely("宝箱可领取");
        state = 1;
    } else {
        treasureText_->text = GetTranslationSafely("宝箱已领取");
        state = 2;
    }
    treasureFlashingObj_->SetActive(state == 1);
    const auto treasure = config::NewTreasureConfig::Current().Get(row_->OpenTreasureId);
    // The sprite name carries the rarity less one: a treasure of Rarity 3 that is ready to claim
    // uses "ChestTreasure/chestRewardLIcon_2_1".
    social::SetSprite(*treasureImage_, core::Format("ChestTreasure/chestRewardLIcon_{0}_{1}", treasure->Rarity - 1, state));
}

void AchievementDetailNotification::OnWearBtnClick() {
    // UpdateWearBtn leaves the button visible on a locked achievement, so the condition is tested
    // again at the press. An achievement that is already worn passes this test and sends the
    // request as well.
    if (!IsAchievementUnlocked(*row_, achievementData())) return;
    UIUtils::Account().WearAchievement(row_->ID);
}

void AchievementDetailNotification::OnTreasureBtnClick() {
    const net::S2C_AchievementData& data = achievementData();
    // The button is not disabled in the locked and opened states, so both are turned away here
    // before a request is made.
    if (!IsAchievementUnlocked(*row_, data) || data.isOpenTreasure) return;
    // The id is remembered only when the store's call returns true. The grant flag is lowered with
    // it, so that a box is accepted only after this request has had its own grant.
    if (UIUtils::Account().OpenAchievementChest(row_->ID)) {
        treasureAsked_ = row_->ID;
        treasureGranted_ = false;
    }
}

void AchievementDetailNotification::OnWearAchievementCallBack(const net::S2C_WearAchievement& protocol) {
    // No id is compared, because UpdateWearBtn draws the displayed achievement from the store's
    // record and not from the reply. A failed reply changes nothing on screen.
    if (protocol.rtCode == net::ApiMessage::kSuccess) UpdateWearBtn();
}

void AchievementDetailNotification::OnOpenAchievementTreasureCallBack(const net::S2C_OpenAchievementTreasure& protocol) {
    // True only for the reply to this popup's own pending request; the optional is tested first
    // because it is empty when nothing is pending.
    const bool mine = treasureAsked_ && *treasureAsked_ == protocol.wearAchievementId;
    if (protocol.rtCode != net::ApiMessage::kSuccess) {
        // A refusal ends the wait, so that a later box is not taken for this treasure. A refusal
        // for another achievement leaves the pending request alone.
        if (mine) treasureAsked_.reset();
        return;
    }
    if (mine) treasureGranted_ = true;
    // This compares with the displayed row and not with the pending request. If the popup was
    // hidden and reopened on the same achievement, the request is forgotten, yet its reply still
    // brings the button up to date.
    if (protocol.wearAchievementId == row_->ID) UpdateTreasureBtn();
}

void AchievementDetailNotification::OnOpenBoxCallBack(const net::S2C_OpenBox& protocol) {
    // Only the contents of the treasure this popup asked for and the server granted; the account
    // store credits them from its own waited request.
    if (!treasureAsked_ || !treasureGranted_) return;
    // The id is copied out because the log entry below needs it after the reset. The reset comes
    // before the result check, so a failed box also ends the wait and each request reveals at most
    // one box.
    const int achievementId = *treasureAsked_;
    treasureAsked_.reset();
    treasureGranted_ = false;
    if (protocol.rtCode != net::ApiMessage::kSuccess) return;
    UIUtils::NewOpenBox(protocol.boxID, protocol.typeArray, protocol.configArray, protocol.numArray, false, true);
    session::LogManager& log = session::LogManager::Instance();
    log.LogEventToServer(kOpenBoxEvent, nullptr,
                         {"0", "3", std::to_string(protocol.boxID), JoinedEntries(protocol.typeArray),
                          JoinedEntries(protocol.configArray), JoinedEntries(protocol.numArray), std::to_string(achievementId)});
    log.LogByMaterialType(ListOf(protocol.typeArray), ListOf(protocol.numArray), {3, 3, -1, -1});
}

// ---- the wall ---------------------------------------------------------------------------------

namespace {

// The widgets of grid cell c (each cell of the row template has its own list).
AchievementSubItem::Parts TrophyParts(engine::GameObject& go, std::size_t c) {
    // The four cell bindings are separate types whose members have different names, so the lambda
    // takes the binding and pointers to its members. The binding itself is a temporary; only the
    // references put into Parts live on. For the red dot the widget's object is kept, since it is
    // only ever switched on and off.
    auto parts = [&go](auto w, auto bg, auto icon, auto name, auto unlock, auto red) {
        w.Bind(go, "AchievementNotification");
        return AchievementSubItem::Parts{&(w.*red)->GetGameObject(), w.*bg, w.*icon, w.*name, w.*unlock};
    };
    // The cases have to cover every index below kCellsPerRow, as RefreshRows builds one cell for
    // each. An index of 4 or more throws.
    switch (c) {
        case 0: {
            using W = bind::AchievementNotification_Cell0;
            return parts(W{}, &W::w0Bg, &W::w0Icon, &W::w0Name, &W::w0Unlock, &W::w0Red);
        }
        case 1: {
            using W = bind::AchievementNotification_Cell1;
            return parts(W{}, &W::w1Bg, &W::w1Icon, &W::w1Name, &W::w1Unlock, &W::w1Red);
        }
        case 2: {
            using W = bind::AchievementNotification_Cell2;
            return parts(W{}, &W::w2Bg, &W::w2Icon, &W::w2Name, &W::w2Unlock, &W::w2Red);
        }
        case 3: {
            using W = bind::AchievementNotification_Cell3;
            return parts(W{}, &W::w3Bg, &W::w3Icon, &W::w3Name, &W::w3Unlock, &W::w3Red);
        }
        default:
            throw std::out_of_range("AchievementNotification: no grid cell " + std::to_string(c));
    }
}

// The local date of a Unix time as "yyyy.MM.dd".
std::string LocalDate(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // localtime_r fills the caller's own struct, where plain localtime would return shared
    // storage. The result follows the device's time zone, so the same second can give different
    // dates on different devices.
    localtime_r(&t, &local);
    // A date such as "2024.03.09" takes 10 characters and the terminator, which fits in 16.
    char text[16];
    std::strftime(text, sizeof text, "%Y.%m.%d", &local);
    return text;
}

}  // namespace

AchievementSubItem::AchievementSubItem(engine::GameObject& go, std::size_t cell)
    : go_(&go) {
    Parts p = TrophyParts(go, cell);
    redImageObj_ = p.red;
    iconBgImage_ = p.bg;
    iconImage_ = p.icon;
    nameText_ = p.name;
    unlockText_ = p.unlock;
    auto* button = go.GetComponent<engine::Button>();
    if (button == nullptr) throw std::runtime_error("AchievementSubItem: \"" + go.Name() + "\" has no button");
    // The handler keeps the address of this cell, so the object must not move once built. That is
    // why the wall holds its cells through unique_ptr: its vectors can grow without moving them.
    button->onClick.Connect([this] { OnClick(); });
}

void AchievementSubItem::UpdateView(const config::AchievementConfig::RowPtr& row) {
    // The row is kept for OnClick, so a press opens whatever the cell showed last. It must not be
    // null, as it is dereferenced right below.
    row_ = row;
    const net::S2C_AchievementData& data = UIUtils::Account().GetAchievementData(row->ID);
    const bool unlocked = IsAchievementUnlocked(*row, data);
    nameText_->text = AchievementText(row->Name_I2Localize);
    // Cells are reused when the tab changes, so the colour is set in both cases; otherwise a
    // locked trophy could keep the colour of an unlocked one.
    nameText_->color = unlocked ? RgbColour(227, 229, 61) : engine::Color::White();
    unlockText_->text = unlocked ? LocalDate(data.finishTime) + GetTranslationSafely("解锁") : GetTranslationSafely("未解锁");
    // The dot marks a treasure waiting to be claimed: the achievement is unlocked, its
    // OpenTreasureId is not 0 and the treasure has not been opened.
    redImageObj_->SetActive(unlocked && row->OpenTreasureId != 0 && !data.isOpenTreasure);
    social::SetSprite(*iconBgImage_, GetAchievementBgSprite(*row, data, false));
    social::SetSprite(*iconImage_, GetAchievementSprite(*row, data, false));
}

void AchievementSubItem::OnClick() const {
    // A cell has no row until its first UpdateView, and a press before that does nothing.
    if (row_) ShowAchievementDetailNotification(row_);
}

void AchievementNotification::SetData() {
    titleTxt_->text = GetTranslationSafely("巡夜成就");
    // The bottom line depends on the selected group, so OnTapBtnClick writes it.
    downTipsTxt_->text.clear();
    isShowFirstList = true;
    isShowDownTips = true;
    isShowTopTips = true;
    isShowSecondList = false;
}

void AchievementNotification::Awake() {
    BaseFullViewNotification::Awake();
    const std::string me = "AchievementNotification";
    bind::AchievementNotification w;
    w.Bind(*this);
    scrollView_ = &w.wScroll->GetGameObject();
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);
    if (auto* scroll = scrollView_->GetComponent<engine::ScrollRect>()) core::Utils::SetScrollRectInUIElement(*notification_, *scroll);
    rowTemplate_ = scrollView_->Find("Content/Item");
    if (!rowTemplate_) throw std::runtime_error(me + ": the grid lacks its \"Content/Item\" row");
    // The template itself stays hidden and serves only for copying; RefreshRows switches each copy
    // on.
    rowTemplate_->SetActive(false);

    const auto tabRow = config::BaseI2LocalizeConfig::Current().Get("AchievementTabName");
    const std::vector<std::string> names = tabRow->value1_I2Localize ? *tabRow->value1_I2Localize : std::vector<std::string>{};
    // A tab's position is also its index into typeRowList_, so a seventh tab would have no group
    // behind it. Fewer names than groups are accepted.
    if (names.size() > kGroups) throw std::out_of_range(me + ": more tabs than the six groups");
    std::vector<FirstTabItemData> tabs;
    for (std::size_t i = 0; i < names.size(); ++i) {
        FirstTabItemData tab;
        tab.Index = static_cast<int>(i);
        tab.Name = GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm(names[i]));
        tabs.push_back(std::move(tab));
    }
    CreateFirtTabItem(static_cast<int>(tabs.size()), tabs);
    // The tabs must have been created by now. Each handler captures its own index by value, as the
    // loop variable is gone by the time of a press.
    for (std::size_t i = 0; i < firstTabItemList().size(); ++i) {
        const int index = static_cast<int>(i);
        OnClick(*firstTabItemList()[i]->button, [this, index] { OnTapBtnClick(index); });
    }
    dots_ = core::EventDispatcher::Instance().AddListener(core::EventName::RedImageEvent::Achievement,
                                                          WhileAlive([this](const core::EventArgs&) {
                                                              UpdateTabDots();
                                                          }));
    ListenReply(&AchievementNotification::OnOpenAchievementTreasureCallBack);
    for (const auto& row : config::AchievementConfig::Current().rowList()) {
        // Group numbers start at 1 and the array at 0: ID 60001 is group 6 and goes to entry 5. ID
        // 9999 gives 0 and ID 70000 gives 7, and both throw. Rows keep their table order within a
        // group, which is also the order of the trophies on the wall.
        const int group = row->ID / 10000;
        if (group < 1 || group > static_cast<int>(kGroups)) {
            throw std::out_of_range(me + ": achievement " + std::to_string(row->ID) + " is in no group");
        }
        typeRowList_[group - 1].push_back(row);
    }
    UpdateTabDots();
    // The first group can be opened only now, when the tabs, the row template and the grouped rows
    // are all in place.
    OnTapBtnClick(0);
}

void AchievementNotification::UpdateTabDots() {
    const auto& counts = UIUtils::Account().data().achievementDataRedImageList;
    for (std::size_t i = 0; i < firstTabItemList().size(); ++i) {
        const auto& tab = *firstTabItemList()[i];
        // Counts are matched to tabs by position. A list shorter than the tabs counts as zero for
        // the rest, and a tab without a dot image is skipped.
        if (tab.redImg) tab.redImg->GetGameObject().SetActive(i < counts.size() && counts[i] > 0);
    }
}

void AchievementNotification::Show() { notification_->Show(); }

// The lobby's opener shows the popup itself; each show redraws the tab dots.
void AchievementNotification::OnShow() {
    BaseFullViewNotification::OnShow();
    UpdateTabDots();
}

void AchievementNotification::OnCloseBtnClick() { notification_->Hide(); }

void AchievementNotification::OnDestroy() {
    // The handle saved in Awake identifies the listener; it is withdrawn before the base class
    // takes the panel down.
    core::EventDispatcher::Instance().RemoveListener(core::EventName::RedImageEvent::Achievement, dots_);
    BaseFullViewNotification::OnDestroy();
}

void AchievementNotification::OnTapBtnClick(int index) {
    // The index is checked before any state changes, so a bad one leaves the current tab and grid
    // as they were.
    if (index < 0 || static_cast<std::size_t>(index) >= kGroups) throw std::out_of_range("AchievementNotification: no group tab " + std::to_string(index));
    UpdateFirstTabBtnState(index);
    lastSelectOnTapBtnIndex_ = index;
    const auto& group = typeRowList_[static_cast<std::size_t>(index)];
    // This rounds up to whole grid rows: 8 trophies give 2 rows and 9 give 3. The empty test comes
    // first because size() is unsigned and size() - 1 would wrap around at zero. An empty group
    // still gets one row, with all its cells hidden.
    rowCount_ = group.empty() ? 1 : (group.size() - 1) / kCellsPerRow + 1;
    // RefreshRows reads both the selected index and rowCount_, so both have to be set before this
    // call.
    RefreshRows();
    const auto& finished = UIUtils::Account().data().achievementDataFinishDic;
    // The finished counts are keyed by group number from 1, so tab 0 reads key 1. A group without
    // an entry shows 0.
    const auto it = finished.find(index + 1);
    downTipsTxt_->text = GetTranslationSafely("Achieveprogre") +
                         core::Format("{0}/<color=#EE5CFF>{1}</color>", it == finished.end() ? 0 : it->second, group.size());
}

void AchievementNotification::RefreshRows() {
    const auto& group = typeRowList_[static_cast<std::size_t>(lastSelectOnTapBtnIndex_)];
    // The pool only grows. Going from a group of 5 rows to one of 2 creates nothing and hides the
    // last three; going back shows them again.
    while (rowObjects_.size() < rowCount_) {
        engine::GameObject& copy = rowTemplate_->GetWorld().Instantiate(*rowTemplate_, rowTemplate_->Parent());
        copy.SetActive(true);
        std::vector<std::unique_ptr<AchievementSubItem>> cells;
        for (std::size_t c = 0; c < kCellsPerRow; ++c) {
            if (c >= copy.ChildCount()) throw std::runtime_error("AchievementNotification: a grid row has fewer than four cells");
            cells.push_back(std::make_unique<AchievementSubItem>(copy.Child(c), c));
        }
        // Both lists are extended only after all four cells are built, so they keep the same
        // length, and index r means the same grid row in each, even if a cell throws.
        rowObjects_.emplace_back(&copy);
        rows_.push_back(std::move(cells));
    }
    for (std::size_t r = 0; r < rowObjects_.size(); ++r) {
        rowObjects_[r]->SetActive(r < rowCount_);
        // Hidden rows are skipped and keep their old contents until a larger group fills them
        // again.
        if (r >= rowCount_) continue;
        for (std::size_t c = 0; c < kCellsPerRow; ++c) {
            // The position in the group counts across the rows: row 2, cell 0 is index 8. With 9
            // trophies that is the last one, so the other three cells of that row are hidden and
            // not updated.
            const std::size_t k = r * kCellsPerRow + c;
            AchievementSubItem& cell = *rows_[r][c];
            cell.go().SetActive(k < group.size());
            if (k < group.size()) cell.UpdateView(group[k]);
        }
    }
}

void AchievementNotification::OnOpenAchievementTreasureCallBack(const net::S2C_OpenAchievementTreasure& protocol) {
    // The selected group is redrawn because the claimed trophy's red dot has to go out. The tab
    // dots are not touched here; they follow the Achievement event.
    if (protocol.rtCode == net::ApiMessage::kSuccess) RefreshRows();
}

void ShowAchievementDetailNotification(const config::AchievementConfig::RowPtr& row) {
    UINotificationUtil::Open<AchievementDetailNotification>(UINotificationUtil::AchievementDetailNotification, row);
}

}  // namespace ui
