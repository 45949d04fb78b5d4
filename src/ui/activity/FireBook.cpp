/*
 * Draws the fire book page from the server's replies and sends the player's claims to the account
 * store. UpdateView is the way in for a full reply: it stores the arrays, looks up the rows for
 * the given levels, fills the row copies, then sets buttons, boxes and the points bar. Rows read
 * their progress back from the page by index, so the stored arrays must be in place before the
 * rows are drawn. A click changes nothing on the page itself; the view moves only when the next
 * reply is drawn.
 */
#include "ui/activity/FireBook.h"

#include <algorithm>
#include <stdexcept>

#include "config/meta/SignRules.h"
#include "config/tables/NewTreasureConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/HuntingActivityNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/social/SocialWidgets.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;

// The copy goes under the template's own parent, so the page's layout holds it like the template.
// It has to be switched on here because the constructor hides both templates, and the scale is
// reset to 1 on all axes.
engine::GameObject& BookCopy(engine::GameObject& templ) {
    engine::GameObject& copy = templ.GetWorld().Instantiate(templ, templ.Parent());
    copy.SetActive(true);
    copy.GetTransform().SetLocalScale({1, 1, 1});
    return copy;
}

}  // namespace

// ---- task rows -------------------------------------------------------------------------------

FireBook::ShowItem::ShowItem(engine::GameObject& go, FireBook& panel, int index, Row row)
    : panel_(&panel), go_(&go) {
    bind::HuntingActivityNotification_Tasks_ShowItem w;
    w.Bind(go, "FireBook.ShowItem");
    nameTxt_ = w.fbRName;
    unlockTxt_ = w.fbRLock;
    processTxt_ = w.fbRProc;
    numTxt_ = w.fbRNum;
    goBtn_ = w.fbRGo;
    getBtn_ = w.fbRGet;
    index_ = index;
    row_ = std::move(row);
    unlockTxt_->text = GetTranslationSafely("Unlock");
    // Both handlers capture this, so a ShowItem must stay at one address while its buttons live.
    // The page keeps its items behind unique_ptr for that reason: the list may grow without moving
    // them.
    getBtn_->onClick.Connect([this] { OnGetBtnClick(); });
    goBtn_->onClick.Connect([this] { OnGoBtnClick(); });
}

// Redraws a row for a new slot. The index is also what a claim sends and what ProcessOf looks up,
// so it changes together with the row. Button states are not touched here;
// FireBook::UpdateBtnState sets them afterwards.
void FireBook::ShowItem::UpdateShowItemInfo(int index, Row row) {
    index_ = index;
    row_ = std::move(row);
    nameTxt_->text = GetTranslationSafely(config::FireBookConfig::GetI2LocalizeTerm(row_->Name_I2Localize));
    numTxt_->text = "x5";
    // A row past the server's progress list keeps its text.
    if (const int* progress = panel_->ProcessOf(index)) processTxt_->text = config::FireBookProgressText(*progress, row_->totalNum);
}

// At most one of the flags is expected to be true, as the page derives them from one state: 1
// gives (true, false), 0 gives (false, true), and another value gives (false, false), which shows
// the finished text in place of a button.
void FireBook::ShowItem::UpdateBtnState(bool isGet, bool isGo) {
    getBtn_->GetGameObject().SetActive(isGet);
    goBtn_->GetGameObject().SetActive(isGo);
    if (isGet || isGo) {
        SetLockText(false);
    } else {
        unlockTxt_->text = GetTranslationSafely("Finished");
        SetLockText(true);
    }
}

void FireBook::ShowItem::SetLockText(bool isShow) { unlockTxt_->GetGameObject().SetActive(isShow); }

// Claims go through the account store, which credits what the server grants and keeps the book.
void FireBook::ShowItem::OnGetBtnClick() { UIUtils::Account().CollectFireBookTask(index_); }

void FireBook::ShowItem::OnGoBtnClick() {
    if (engine::RequiredHook(FireBook::openHunterLevel, "FireBook.openHunterLevel", "the lobby's scopes (app::EnterLobbyScopes)")) FireBook::openHunterLevel();
}

// ---- boxes -----------------------------------------------------------------------------------

FireBook::BoxItem::BoxItem(engine::GameObject& go, int index)
    : go_(&go), index_(index) {
    bind::HuntingActivityNotification_BoxItem w;
    w.Bind(go, "FireBook.BoxItem");
    boxBtn_ = w.fbBBtn;
    boxImg_ = w.fbBImg;
    pointTxt_ = w.fbBPoint;
    effect_ = &w.fbBFx->GetGameObject();
    redImg_ = &w.fbBRed->GetGameObject();
    boxBtn_->onClick.Connect([this] { OnBoxBtnClick(); });
}

void FireBook::BoxItem::UpdateBoxItemInfo(int index, int state) {
    index_ = index;
    // The state is kept because a later click decides by it. It also picks the sprite: a chest of
    // rarity 3 in state 1 loads the name ending in "_3_1".
    boxState_ = state;
    const auto treasure = config::NewTreasureConfig::Current().Get(kBoxIds[index]);
    social::SetSprite(*boxImg_, "ChestTreasure/chestRewardLIcon_" + std::to_string(treasure->Rarity) + "_" + std::to_string(state));
    // Box 0 is labelled 50 and box 6 is labelled 350, the end of the points bar.
    pointTxt_->text = std::to_string(index * kPointsPerBox + kPointsPerBox);
    effect_->SetActive(state == 1);
    redImg_->SetActive(state == 1);
}

// State 1 opens, state 0 previews the chest's contents, and another state only says that the
// reward was received. Opening passes no index, so the request does not depend on which ready box
// was clicked.
void FireBook::BoxItem::OnBoxBtnClick() {
    if (boxState_ == 1) {
        UIUtils::Account().OpenFireBookBox();
    } else if (boxState_ == 0) {
        if (engine::RequiredHook(FireBook::openChestPreview, "FireBook.openChestPreview", "ui::RegisterDailyPanels"))
            FireBook::openChestPreview(kBoxIds[index_]);
    } else {
        Popups::ShowToast(GetTranslationSafely("ReceivedReward"));
    }
}

// ---- the page --------------------------------------------------------------------------------

FireBook::FireBook(engine::GameObject& page) {
    bind::HuntingActivityNotification_View5 w;
    w.Bind(page, "FireBook");
    posterImg_ = w.fbPoster.Get();
    warnText_ = w.fbWarn.Get();
    scrollRect_ = w.fbTasks.Get();
    showItem_ = w.fbRow.Get();
    allGetBtn_ = w.fbAllGet.Get();
    detailBtn_ = w.fbDetail.Get();
    nameTxt_ = w.fbName.Get();
    downObj_ = w.fbDown.Get();
    boxItem_ = w.fbBox.Get();
    progressSlider_ = w.fbSlider.Get();
    expNum_ = w.fbExp.Get();
    // The templates are hidden once bound; only their copies are ever shown.
    showItem_->SetActive(false);
    boxItem_->SetActive(false);
    // The total must be set before the next two calls: 350 / 50 gives seven boxes, one for each
    // entry of kBoxIds, and the slider takes its maximum from it. A larger total would make boxes
    // whose index runs past kBoxIds.
    totalValue_ = 350;
    CreateBoxItem(totalValue_ / kPointsPerBox);
    UpdateProgressBarInfo(0);
    detailBtn_->onClick.Connect([this] { OnDetailBtnClick(); });
    allGetBtn_->onClick.Connect([this] { OnAllGetBtnClick(); });
}

FireBook::~FireBook() = default;

const int* FireBook::ProcessOf(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < taskProcessList_.size() ? &taskProcessList_[static_cast<std::size_t>(index)]
                                                                                    : nullptr;
}

void FireBook::UpdateView(std::vector<int> taskLevelArray, std::vector<int> taskStateArray, std::vector<int> boxStateArray,
                          std::vector<int> taskProcessArray, int curValue) {
    // The four arrays are stored first because CreateShowItem reads progress through ProcessOf,
    // and the button pass needs both the states and the finished rows. An array the reply leaves
    // empty replaces the earlier one.
    taskLevelList_ = std::move(taskLevelArray);
    taskStateList_ = std::move(taskStateArray);
    boxStateList_ = std::move(boxStateArray);
    taskProcessList_ = std::move(taskProcessArray);
    fireBookRowList_ = GetPageRow(taskLevelList_);
    CreateShowItem(static_cast<int>(fireBookRowList_.size()));
    UpdateViewInfo();
    UpdateBoxInfo(boxStateList_);
    UpdateProgressBarInfo(curValue);
}

void FireBook::UpdateViewInfo() {
    social::SetSprite(*posterImg_, kPoster);
    warnText_->text = GetTranslationSafely("FireBookWarnTips");
    UpdateBtnState(taskStateList_);
}

void FireBook::UpdateBtnState(const std::vector<int>& showList) {
    // A state without a shown row, or a row without a state, changes nothing.
    const std::size_t n = std::min({taskStateList_.size(), showList.size(), fireBookRowList_.size(), showItemList_.size()});
    // With five rows and four states, rows 0 to 3 take their states here and row 4 is drawn inert
    // by the loop below.
    for (std::size_t i = 0; i < n; ++i) {
        ShowItem& item = *showItemList_[i];
        item.SetLockText(false);
        item.UpdateBtnState(showList[i] == 1, showList[i] == 0);
    }
    // Shown rows past the states: no button, no claim.
    for (std::size_t i = n; i < fireBookRowList_.size() && i < showItemList_.size(); ++i) {
        showItemList_[i]->UpdateBtnState(false, false);
        showItemList_[i]->SetLockText(false);
    }
}

void FireBook::UpdateProgressBarInfo(int value) {
    progressSlider_->minValue = 0;
    progressSlider_->maxValue = static_cast<float>(totalValue_);
    // The slider is moved without notifying, so drawing a server value does not look like input
    // from the player.
    progressSlider_->SetValueWithoutNotify(static_cast<float>(value));
    curValue_ = value;
    expNum_->text = std::to_string(value);
}

void FireBook::UpdateBoxInfo(const std::vector<int>& states) {
    // An empty list leaves the boxes drawn as they were. States beyond the seven boxes are
    // ignored, and boxes beyond the states keep their look.
    if (states.empty()) return;
    boxStateList_ = states;
    for (std::size_t i = 0; i < states.size() && i < boxItemList_.size(); ++i) {
        boxItemList_[i]->UpdateBoxItemInfo(static_cast<int>(i), states[i]);
    }
}

std::vector<FireBook::Row> FireBook::GetPageRow(const std::vector<int>& levels) {
    const std::vector<int32_t> slots(levels.begin(), levels.end());
    return config::FireBookCells(slots);
}

void FireBook::CreateShowItem(int count) {
    // Row copies are reused and never destroyed. Going from five rows to three hides the last two,
    // and a later reply with five shows them again with fresh contents.
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    for (std::size_t i = 0; i < n; ++i) {
        if (i < showItemList_.size()) {
            showItemList_[i]->UpdateShowItemInfo(static_cast<int>(i), fireBookRowList_[i]);
            showItemList_[i]->go().SetActive(true);
            continue;
        }
        showItemList_.push_back(std::make_unique<ShowItem>(BookCopy(*showItem_), *this, static_cast<int>(i), fireBookRowList_[i]));
        // The constructor only binds widgets and fixed text, so a new row needs this call to get
        // its name and progress.
        showItemList_.back()->UpdateShowItemInfo(static_cast<int>(i), fireBookRowList_[i]);
    }
    for (std::size_t i = n; i < showItemList_.size(); ++i) showItemList_[i]->go().SetActive(false);
}

void FireBook::CreateBoxItem(int count) {
    // Appends without looking at what is there, so it is meant to run once, from the constructor.
    // The boxes get their sprite and label later, from UpdateBoxInfo.
    for (int i = 0; i < count; ++i) boxItemList_.push_back(std::make_unique<BoxItem>(BookCopy(*boxItem_), i));
}

void FireBook::OnAllGetBtnClick() {
    // Without a state of 1 there is nothing to claim, and the player gets a toast instead of a
    // request being sent. Otherwise -1 takes the place of a row index, as no single row is meant.
    if (std::find(taskStateList_.begin(), taskStateList_.end(), 1) == taskStateList_.end()) {
        Popups::ShowToast(GetTranslationSafely("NoReward"));
        return;
    }
    UIUtils::Account().CollectFireBookTask(-1);
}

void FireBook::OnDetailBtnClick() { Popups::ShowCommonRuleNotification(kRuleId); }

}  // namespace ui
