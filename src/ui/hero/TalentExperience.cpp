/*
 * Plans, sends and animates the exchange of diamonds for a hero's talent experience. Show loads
 * the role record into levelData_, the add and max buttons move that state forward on the client,
 * and confirming either sends a request or, in editor mode, applies the plan locally. A successful
 * reply replaces the plan with the server's level and experience, and a timed run then walks a
 * separate copy from the old state to the new one. Each button that changes or confirms the plan
 * first stops a running animation, so levelData_ is already the final state while the bar is still
 * moving.
 */
#include "ui/hero/TalentExperience.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "config/tables/TalentLevelConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Popup.h"
#include "platform/ui/TweenAnimation.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/bind/DiamondToTalentExperienceNotification.h"

namespace ui {

namespace {

using Level = DiamondToTalentExperienceNotification::TalentLevelData;

const auto& LevelRows() { return config::TalentLevelConfig::Current().rowList(); }
int RowCount() { return static_cast<int>(LevelRows().size()); }
// No bounds check here: callers keep level inside 0 to RowCount() - 1 first.
int ExpAt(int level) { return LevelRows()[static_cast<std::size_t>(level)]->Exp; }

}  // namespace

// ---- TalentLevelData ---------------------------------------------------------------------------

void Level::SetNeedExperience() { needExperience = level >= 0 && level < RowCount() ? ExpAt(level) : -1; }

// Starts a new plan from the given state. The level must be assigned before SetNeedExperience,
// which looks up the row from it.
void Level::Set(int newLevel, int newExperience) {
    level = newLevel;
    experience = newExperience;
    SetNeedExperience();
    addExperience = 0;
}

// With rows of 100 and 200, level 0 with 40 experience and 150 to add: 60 fills level 0, then the
// remaining 90 stays in level 1, so addExperience grows by 150 and 0 is returned. Reaching the top
// level ends the loop and hands back the rest, which is not counted in addExperience.
int Level::AddExperience(int addNum) {
    while (true) {
        if (needExperience == -1) return addNum;
        // Summed in 64 bits so that a large amount on top of the current experience cannot
        // overflow int.
        const std::int64_t total = std::int64_t{experience} + addNum;
        if (total < needExperience) {
            experience = static_cast<int>(total);
            addExperience += addNum;
            return 0;
        }
        const int need = needExperience;
        addExperience += need - experience;
        ++level;
        experience = 0;
        SetNeedExperience();
        addNum = static_cast<int>(total - need);
    }
}

// The rest of the current level plus every full level above it. With rows of 100 and 200, level 0
// with 40 experience gives 60 + 200 = 260. The sum is capped at the int maximum.
int Level::UpToMaxLevel() const {
    if (needExperience == -1) return 0;
    std::int64_t sum = std::int64_t{needExperience} - experience;
    for (int l = level + 1; l < RowCount(); ++l) sum += ExpAt(l);
    return static_cast<int>(std::min<std::int64_t>(sum, INT32_MAX));
}

// Adds the full cost of each level passed to the difference of the two partial amounts. With rows
// of 100 and 200, going from level 0 with 40 to level 1 with 90 gives 90 - 40 + 100 = 150. An
// earlier target state gives no positive level cost, so the result can be negative.
int Level::DeltaExperience(int fromLevel, int fromExperience) const {
    std::int64_t sum = std::int64_t{experience} - fromExperience;
    for (int l = std::max(fromLevel, 0); l < level && l < RowCount(); ++l) sum += ExpAt(l);
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::string Level::GetExp() const {
    if (needExperience == -1) return "Max";
    return core::Format("{0}/{1}", experience, needExperience);
}

std::string Level::GetAddExp() const { return addExperience == 0 ? std::string() : "+" + std::to_string(addExperience); }

float Level::GetSliderValue() const {
    if (needExperience == -1) return 1.0f;
    // A row that needs 0 experience shows an empty bar instead of dividing by zero.
    return needExperience == 0 ? 0.0f : static_cast<float>(experience) / static_cast<float>(needExperience);
}

// ---- the popup ---------------------------------------------------------------------------------

void DiamondToTalentExperienceNotification::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&DiamondToTalentExperienceNotification::OnChangeTalentExperienceCallBack);
    const std::string me = "DiamondToTalentExperienceNotification";
    bind::DiamondToTalentExperienceNotification w;
    w.Bind(*this);
    closeBtn_ = w.dtClose.Get();
    headImage_ = w.dtHead.Get();
    talentLevelText_ = w.dtLevel.Get();
    expSlider_ = w.dtSlider.Get();
    expText_ = w.dtExp.Get();
    addExpText_ = w.dtAddExp.Get();
    useDiamondText_ = w.dtUseDiamond.Get();
    addBtn_ = w.dtAdd.Get();
    maxBtn_ = w.dtMax.Get();
    changeToExperienceText_ = w.dtChange.Get();
    haveDiamondText_ = w.dtHave.Get();
    confirmBtn_ = w.dtConfirm.Get();
    levelObj_ = w.dtLevelObj.Get();
    using S = DiamondToTalentExperienceNotification;
    OnClick(*addBtn_, &S::OnAddBtnClick);
    OnClick(*maxBtn_, &S::OnMaxBtnClick);
    OnClick(*closeBtn_, &S::OnCloseBtnClick);
    OnClick(*confirmBtn_, &S::OnConfirmBtnClick);
    notification_ = &social::PopupOf(*this);
    glideAnimation_ = levelObj_->GetComponent<engine::TweenAnimation>();
}

void DiamondToTalentExperienceNotification::OnDestroy() {
    StopTween();
    BaseUIPanel::OnDestroy();
}

// No redraw is needed on hiding, because Show reloads the state from a record before the popup
// appears again.
void DiamondToTalentExperienceNotification::OnHide() {
    StopTween();
    BaseUIPanel::OnHide();
}

int DiamondToTalentExperienceNotification::diamond() const {
    return isEditorMode_ ? editorDiamond_ : UIUtils::Account().diamond();
}

bool DiamondToTalentExperienceNotification::isTweenPlaying() const { return tween_ && tween_->IsPlaying(); }

bool DiamondToTalentExperienceNotification::StopTween() {
    if (!tween_) return false;
    // Read before the kill, since the caller needs to know whether the bar was interrupted part
    // way.
    const bool playing = tween_->IsPlaying();
    tween_->Kill(false);
    tween_.reset();
    return playing;
}

void DiamondToTalentExperienceNotification::SkipTween() {
    // An interrupted run leaves the widgets at an intermediate level; redrawing from levelData_
    // puts them at the end state. A finished run has already done this itself.
    if (StopTween()) UpdateView();
}

void DiamondToTalentExperienceNotification::Show(player::RolePtr myRoleData, bool isEditorMode) {
    // Checked before any member changes, so a null record leaves the popup's state as it was.
    if (!myRoleData) throw std::invalid_argument("DiamondToTalentExperienceNotification: no role record");
    StopTween();
    // The editor balance is refilled on each editor-mode Show and is spent only locally. The mode
    // must be set before UpdateView, which picks the balance through diamond().
    if (isEditorMode) editorDiamond_ = 100000;
    isEditorMode_ = isEditorMode;
    myRoleData_ = std::move(myRoleData);
    HeadIconUtil::SetHeadIcon(*headImage_, myRoleData_->role.value_or(""), 0, "CommonUI", std::nullopt, false);
    levelData_.Set(myRoleData_->talentLevel, myRoleData_->talentExperience);
    UpdateView();
    notification_->Show();
}

void DiamondToTalentExperienceNotification::UpdateView() {
    UpdateExp(levelData_);
    // One diamond buys one point, so the same figure serves as both the cost and the experience
    // gained.
    useDiamondText_->text = std::to_string(levelData_.addExperience);
    changeToExperienceText_->text = std::to_string(levelData_.addExperience);
    haveDiamondText_->text = std::to_string(diamond());
}

void DiamondToTalentExperienceNotification::UpdateExp(const TalentLevelData& data) {
    talentLevelText_->text = "Lv" + std::to_string(data.level);
    expText_->text = data.GetExp();
    addExpText_->text = data.GetAddExp();
    const float value = data.GetSliderValue();
    // Sets the bar without raising the slider's change event.
    expSlider_->SetValueWithoutNotify(value);
    if (expSlider_->fillRect) expSlider_->fillRect->GetGameObject().SetActive(value != 0.0f);
}

void DiamondToTalentExperienceNotification::OnAddBtnClick() {
    SkipTween();
    if (!levelData_.CanAddExperience()) {
        Popups::ShowToast(core::Utils::GetTranslationSafely("天赋等级已是最高级"));
        return;
    }
    // The balance itself is not reduced while planning, so the diamonds already planned are
    // subtracted here.
    const int left = diamond() - levelData_.addExperience;
    if (left <= 0) {
        Popups::ShowToast(core::Utils::GetTranslationSafely("钻石不足"));
        return;
    }
    // The last step shrinks to what is left: with 2500 diamonds and 2000 planned, it adds 500.
    // Points that do not fit below the top level are dropped from the plan and so are not charged.
    levelData_.AddExperience(std::min(AddDiamondDelta, left));
    UpdateView();
}

void DiamondToTalentExperienceNotification::OnMaxBtnClick() {
    SkipTween();
    if (!levelData_.CanAddExperience()) {
        Popups::ShowToast(core::Utils::GetTranslationSafely("天赋等级已是最高级"));
        return;
    }
    const int left = diamond() - levelData_.addExperience;
    if (left <= 0) {
        Popups::ShowToast(core::Utils::GetTranslationSafely("钻石不足"));
        return;
    }
    // Limited by both the diamonds left and the distance to the top: with 300 left and 260 needed,
    // it plans 260.
    levelData_.AddExperience(std::min(left, levelData_.UpToMaxLevel()));
    UpdateView();
}

void DiamondToTalentExperienceNotification::OnConfirmBtnClick() {
    SkipTween();
    // Nothing planned buys nothing: no request, no change.
    if (levelData_.addExperience <= 0) return;
    // Only the request goes out here. The plan and the record stay as they are until a successful
    // reply arrives; a failed one leaves the plan on screen.
    if (!isEditorMode_) {
        net::C2S_ChangeTalentExperience m;
        m.uid = UIUtils::Account().userId();
        m.role = myRoleData_->role;
        m.diamond = levelData_.addExperience;
        costDiamondCache_ = levelData_.addExperience;
        sentLevel_ = myRoleData_->talentLevel;
        sentExperience_ = myRoleData_->talentExperience;
        UIUtils::Account().net().SendMessage(m, false);
        return;
    }
    editorDiamond_ -= levelData_.addExperience;
    const int level = levelData_.level;
    const int experience = levelData_.experience;
    // Started before the record is updated, because the record still supplies the state the bar
    // runs from.
    ShowLevelUpTweenAnimation(level, experience, myRoleData_->talentLevel, myRoleData_->talentExperience);
    myRoleData_->talentLevel = level;
    myRoleData_->talentExperience = experience;
}

void DiamondToTalentExperienceNotification::OnChangeTalentExperienceCallBack(const net::S2C_ChangeTalentExperience& reply) {
    if (reply.rtCode != net::ApiMessage::kSuccess) return;
    // Reported ahead of the role comparison, so a completed exchange counts even if the popup now
    // shows another hero.
    if (services.purchaseItem) services.purchaseItem(costDiamondCache_, reply.role.value_or(""));
    // The account store has applied the balance and the record already (its handler runs first).
    if (myRoleData_ && myRoleData_->role == reply.role) {
        ShowLevelUpTweenAnimation(reply.talentLevel, reply.talentExperience, sentLevel_, sentExperience_);
        myRoleData_->talentLevel = reply.talentLevel;
        myRoleData_->talentExperience = reply.talentExperience;
    }
}

void DiamondToTalentExperienceNotification::PlayLevelUp() {
    ++levelUpAnimations_;
    if (!glideAnimation_) return;
    // Finishes the previous run first, so level-ups in quick succession do not overlap on the same
    // object.
    if (glideAnimation_->tween) glideAnimation_->tween->Complete();
    glideAnimation_->CreateTween().Play();
}

// Moves levelData_ to the target at once, which also clears the plan, then animates a separate
// copy called shown. That copy gains experience at a constant rate: 150 points over the 2 seconds
// is 75 a second.
void DiamondToTalentExperienceNotification::ShowLevelUpTweenAnimation(int level, int experience, int fromLevel,
                                                                      int fromExperience) {
    levelData_.Set(level, experience);
    UpdateView();
    auto shown = std::make_shared<TalentLevelData>();
    shown->Set(fromLevel, fromExperience);
    const float rate = static_cast<float>(levelData_.DeltaExperience(fromLevel, fromExperience)) / LevelUpTweenTime;
    StopTween();
    auto clock = std::make_shared<float>(0.0f);
    auto t = engine::Tweens::To<float>([clock] { return *clock; }, [clock](float v) { *clock = v; }, 1.0f, LevelUpTweenTime,
                                       WhileAliveOr(false, [] { return true; }));
    t->SetEase(engine::Ease::Linear);
    // The update callback is stored in the tween, so holding a strong pointer there would keep the
    // tween alive through itself.
    std::weak_ptr<engine::Tween> weak = t;
    auto last = std::make_shared<float>(0.0f);
    t->OnUpdate(WhileAlive([this, shown, rate, weak, last] {
        const auto tw = weak.lock();
        if (!tw) return;
        const float dt = tw->Position() - *last;
        *last = tw->Position();
        // Rounded to whole points at each update, so the copy may finish slightly off the target.
        const int n = static_cast<int>(std::lround(rate * dt));
        const int before = shown->level;
        shown->AddExperience(n);
        // Several levels gained within one update play a single animation.
        if (shown->level != before) PlayLevelUp();
        // Cleared so the moving bar shows no added-amount text.
        shown->addExperience = 0;
        UpdateExp(*shown);
    }));
    t->OnComplete(WhileAlive([this, shown] {

        const int reached = shown->level;
        // Draws the exact target from levelData_, removing any rounding drift. If the copy had not
        // reached the target level, the level-up animation missed during the run plays now.
        UpdateView();
        if (reached != levelData_.level) PlayLevelUp();
    }));
    tween_ = t;
}

void DiamondToTalentExperienceNotification::OnCloseBtnClick() {
    UINotificationUtil::HideNotification(UINotificationUtil::DiamondToTalentExperienceNotification);
}

void ShowDiamondToTalentExperienceNotification(player::RolePtr myRoleData, bool isEditorMode) {
    UINotificationUtil::Open<DiamondToTalentExperienceNotification>(UINotificationUtil::DiamondToTalentExperienceNotification,
                                                                    std::move(myRoleData), isEditorMode);
}

}  // namespace ui
