/*
 * Drives the hero window, in which the player views a hero, raises its stars, spends property
 * points and picks skins. The window keeps the role record, the editor flag and the current tab;
 * the strengthen panel fetches the role from the window at each refresh, so a hero switch means
 * replacing the record there and redrawing. Clicks either change the record directly in editor
 * mode or note a pending hero and send a request. The matching reply handler takes that note and
 * redraws on success. Property rows call back into the panel to refresh it and to hold back the
 * add buttons during an animation.
 */
#include "ui/hero/CharacterWindow.h"

#include <algorithm>
#include <stdexcept>

#include "net/ApiMessage.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/PropertyAdditionConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/PropertyStrengthenConfig.h"
#include "config/tables/SkinConfig.h"
#include "config/tables/TalentPageConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsCollections.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/FindChild.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"
#include "ui/bind/NewCharacterNotification.h"

namespace ui {
namespace {

constexpr int kTipsDownAndTargetUp = static_cast<int>(TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp);
constexpr int kTipsRightAndTargetLeft = static_cast<int>(TipsInit::Align::TipsRightAndTargetLeft);
constexpr int kTipsLeftAndTargetRight = static_cast<int>(TipsInit::Align::TipsLeftAndTargetRight);
using core::Utils::GetTranslationSafely;

// The one shared set of hooks. Any hook may be empty, so callers test it before the call and fall
// back to their own behaviour or do nothing.
CharacterWindowServices& Services() {
    static CharacterWindowServices s;
    return s;
}

// Relies on Awake having stored the window with SetData. Gives null when no popup is cached or its
// data is of another type, so callers have to test the result.
NewCharacterNotification* Window() {
    engine::Popup* p = UINotificationUtil::Cached(UINotificationUtil::NewCharacterNotification);
    return p ? dynamic_cast<NewCharacterNotification*>(p->Data()) : nullptr;
}

// Entry `entry` of a BaseI2LocalizeConfig row, translated; the row's id when it has none.
std::string LocalizeRow(const std::string& rowId, std::size_t entry) {
    const auto row = config::BaseI2LocalizeConfig::Current().TryGet(rowId);
    // Entries count from zero, so a row with two entries answers 0 and 1. A missing entry is
    // logged and the label shows the row id instead of stopping the refresh.
    if (!row || !row->value1_I2Localize || row->value1_I2Localize->size() <= entry) {
        engine::Logger::Error("BaseI2LocalizeConfig \"" + rowId + "\" has no entry " + std::to_string(entry));
        return rowId;
    }
    return GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm((*row->value1_I2Localize)[entry]));
}

engine::RectTransform* RectOf(engine::GameObject& go) { return go.GetComponent<engine::RectTransform>(); }

// The SkinConfig row of a hero's skin: the hero id for 0, the id and the number after.
config::SkinConfig::RowPtr SkinRowOf(const std::string& hero, int skin) {
    // Skin 2 of "BloodMage" is looked up as "BloodMage2", and skin 0 as plain "BloodMage". An
    // absent row comes back as null, which callers use to detect a skin number that has no data.
    if (skin == 0) return config::SkinConfig::Current().TryGet(hero);
    return config::SkinConfig::Current().TryGet(hero + std::to_string(skin));
}

void Timer(std::function<void()> f) { core::VessaTimerManager::Instance().SetTimer(std::move(f), 0.7f, 1, 0.0f); }

void ShowFor07(engine::GameObject& go) {
    go.SetActive(true);
    // The callback holds a Ref and tests it, because the object may be destroyed before the timer
    // fires.
    engine::Ref<engine::GameObject> ref(&go);
    Timer([ref] {
        if (ref) ref->SetActive(false);
    });
}

void Log(int event, const std::vector<std::string>& values) {
    if (Services().logEvent) Services().logEvent(event, values);
}



}  // namespace

// Replaces the whole set at once: a hook left empty in the argument is empty afterwards, even if
// it was set before.
void SetCharacterWindowServices(CharacterWindowServices services) { Services() = std::move(services); }
CharacterWindowServices& CharacterServices() { return Services(); }

// Builds the hero's current values: the table row for its level plus everything its spent points
// add. A level of 0 or below, which includes the -1 of a hero not owned, reads the row of the bare
// hero id; level 3 reads the id followed by 3.
std::shared_ptr<config::PropertyConfigRow> GetPropertyRowWithStrengthen(const player::MyRoleData& role) {
    const std::string hero = role.role.value_or("");
    const auto& base = config::PropertyConfig::Current().Get(role.roleLevel <= 0 ? hero : hero + std::to_string(role.roleLevel));
    // A copy is needed because the sums below write into the row. Writing to the table's own row
    // would raise the base values for every later reader.
    auto row = std::make_shared<config::PropertyConfigRow>(*base);
    std::vector<player::AdditionRowPtr> additions;
    role.GetStrengthenAdditionList(additions);
    // Additions are summed one by one, so two entries of AttackAdd 1 raise Attack by 2.
    for (const auto& a : additions) {
        row->Attack += a->AttackAdd;
        row->Strength += a->StrengthAdd;
        row->Shield += a->ShieldAdd;
        row->DodgeProbability += a->DodgeProbabilityAdd;
        row->BaseMoveSpeed += a->BaseMoveSpeedAdd;
    }
    return row;
}

// ---- NewCharacterNotification ----------------------------------------------------------------

void NewCharacterNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "NewCharacterNotification";
    bind::NewCharacterNotification w;
    w.Bind(*this);
    closeBtn_ = w.wClose.Get();
    tweenRect_ = w.wTabs.Get();
    materialTxt_ = w.wDiamond.Get();
    crystalTxt_ = w.wCrystal.Get();
    starTxt_ = w.wStar.Get();
    characterObj_ = w.wChar.Get();
    talentObj_ = w.wTalent.Get();
    notification_ = &social::PopupOf(*this);
    // Window() finds this object through the popup's data, and the strengthen panel gets its role
    // and editor flag that way, so nothing in that panel works before this call.
    notification_->SetData(this);
    // The position in this list is the tab index: 0 is the character panel, 1 the talent panel.
    // The canvas groups, the tab buttons and the strip positions are indexed by the same number.
    panelObjList_ = {characterObj_, talentObj_};
    // An entry is stored even when a panel has no CanvasGroup, which keeps the indices aligned.
    // OnTapBtnClick tests for the empty entry.
    for (const auto& obj : panelObjList_) panelCanvasGroupArray_.emplace_back(obj->GetComponent<engine::CanvasGroup>());
    const auto tabs = core::Utils::FindComponentArray<engine::Button>(tweenRect_->GetTransform(), "TapBtn", -1);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i] == nullptr) throw std::runtime_error(me + ": \"TapBtn" + std::to_string(i + 1) + "\" has no button");
        tapBtnArray_.emplace_back(tabs[i]);
        const int index = static_cast<int>(i);
        // Buttons beyond the tabs that have contents are kept in the array but cannot be pressed.
        if (index < kContentTabs) {
            OnClick(*tabs[i], [this, index] { OnTapBtnClick(index, true); });
        } else {
            tabs[i]->interactable = false;
        }
    }
    OnClick(*closeBtn_, [this] { OnCloseBtnClick(); });
}

void NewCharacterNotification::OnShow() {
    BaseUIPanel::OnShow();
    SetNeedMaterial();
}

// Stores the role and the editor flag before the tab is opened, since the strengthen panel reads
// both through the window when it refreshes. An index of -1 keeps the tab that was open last.
void NewCharacterNotification::Show(player::RolePtr myRoleData, bool isEditor, int showPanelIndex, std::function<void()> onClose) {
    BaseUIPanel::Show();
    isEditor_ = isEditor;
    myRoleData_ = std::move(myRoleData);
    onClose_ = std::move(onClose);
    if (showPanelIndex != -1) curTapIndex_ = showPanelIndex;
    // A tab outside the contents shows none of them and would index past the lists.
    curTapIndex_ = std::clamp(curTapIndex_, 0, kContentTabs - 1);
    OnTapBtnClick(curTapIndex_, false);
    notification_->Show();
}

void NewCharacterNotification::SetNeedMaterial() {
    const std::pair<engine::Text*, int> bar[] = {{materialTxt_.Get(), 0}, {crystalTxt_.Get(), 4}, {starTxt_.Get(), 2}};
    for (const auto& [text, type] : bar) {
        text->color = UIUtils::GetMoneyColorNew(type);
        text->text = std::to_string(UIUtils::Account().GetMoneyNum(type));
    }
}

// Switches the contents and the tab buttons together. The button of the open tab is hidden and the
// others are shown, so a tab cannot be clicked while it is already open. Indices outside the
// content tabs are ignored.
void NewCharacterNotification::OnTapBtnClick(int index, bool isAnimation) {
    if (index < 0 || index >= kContentTabs) return;
    curTapIndex_ = index;
    for (int i = 0; i < kContentTabs; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        const bool selected = i == index;
        panelObjList_[ui]->SetActive(selected);
        // The buttons are found by name in the scene and may be fewer than the tabs, so the array
        // size is checked for each one.
        if (ui < tapBtnArray_.size()) {
            engine::GameObject& btn = tapBtnArray_[ui]->GetGameObject();
            btn.SetActive(!selected);
            if (selected) btn.SetAsLastSibling();
            else btn.SetAsFirstSibling();
        }
    }
    // A sequence still running is ended before a new fade starts, so that two of them do not drive
    // the panels at once.
    if (tapViewMoveSeq_ && tapViewMoveSeq_->IsPlaying()) {
        tapViewMoveSeq_->Kill(true);
        tapViewMoveSeq_.reset();
    }
    engine::CanvasGroup* group = panelCanvasGroupArray_[static_cast<std::size_t>(index)].Get();
    if (group == nullptr) return;
    if (!isAnimation) {
        // Set explicitly because an interrupted fade may have left the group partly transparent.
        group->alpha = 1;
        return;
    }
    auto* strip = RectOf(*tweenRect_);
    const engine::Vector2 at = strip ? strip->anchoredPosition : engine::Vector2{};
    const engine::Vector2 want = tweenObjPos_[static_cast<std::size_t>(index)];
    if (at.x == want.x && at.y == want.y) tapViewMoveSeq_ = engine::Tweens::MakeSequence();
    group->alpha = 0;
    // The tween can outlive the panel, so its callbacks hold a Ref. The last argument tells the
    // tween whether its target still exists.
    engine::Ref<engine::CanvasGroup> g(group);
    auto fade = engine::Tweens::To<float>([g] { return g ? g->alpha : 1.0f; },
                                          [g](float a) {
                                              if (g) g->alpha = a;
                                          },
                                          1.0f, 1.0f, [g] { return static_cast<bool>(g); });
    if (tapViewMoveSeq_) tapViewMoveSeq_->Append(fade);
}

// Runs in a fixed order: the popup hides, then the subscribers are told, then the callback given
// to Show runs, and the lobby hero is rebuilt last. The rebuild is skipped in editor mode, outside
// the lobby, or when either hook is empty.
void NewCharacterNotification::OnCloseBtnClick() {
    notification_->Hide();
    // Iterates over a copy, so a subscriber may add or remove handlers while it is being called.
    for (const auto& f : std::vector<std::function<void()>>(onCloseBtnClick)) {
        if (f) f();
    }
    if (onClose_) onClose_();
    if (!isEditor_ && Services().inLobby && Services().inLobby() && Services().rebuildLobbyHero) Services().rebuildLobbyHero();
}

void NewCharacterNotification::GuideShowInfo(bool isShow) { closeBtn_->GetGameObject().SetActive(isShow); }

// Only hides the popup. The subscribers, the close callback and the lobby rebuild belong to
// OnCloseBtnClick and do not run here.
void NewCharacterNotification::GuideAutoClickClose() { notification_->Hide(); }

// Null until Awake has bound the character panel, or when that object carries no
// StrengthenSubPanel.
StrengthenSubPanel* NewCharacterNotification::strengthen() const {
    return characterObj_ ? characterObj_->GetComponent<StrengthenSubPanel>() : nullptr;
}

// Gives null for an index out of range and for a button that no longer exists, so a caller can
// probe without knowing the number of tabs.
engine::GameObject* NewCharacterNotification::tapBtn(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= tapBtnArray_.size() || !tapBtnArray_[static_cast<std::size_t>(index)]) return nullptr;
    return &tapBtnArray_[static_cast<std::size_t>(index)]->GetGameObject();
}

engine::GameObject* NewCharacterNotification::closeBtn() const { return closeBtn_ ? &closeBtn_->GetGameObject() : nullptr; }

// The arguments are those of NewCharacterNotification::Show, so a showPanel of -1 reopens the last
// tab and an empty onClose is allowed.
void ShowNewCharacterNotification(player::RolePtr myRoledata, bool isEditor, int showPanel, std::function<void()> onClose) {
    UINotificationUtil::Open<NewCharacterNotification>(UINotificationUtil::NewCharacterNotification, std::move(myRoledata),
                                                       isEditor, showPanel, std::move(onClose));
}

// ---- property views ----------------------------------------------------------------------------

namespace {

// Integer division drops the remainder: 1499 by 500 gives 2, and -400 by 500 gives 0.
int Divided(int value, int by) { return value / by; }

// The row may list several additions, but the step shown on the screen comes from the first one
// alone. A row with an empty list throws, because there is no step to show.
config::PropertyAdditionConfig::RowPtr FirstAddition(const config::PropertyStrengthenConfigRow& row) {
    if (!row.PropertyAdditionConfig || row.PropertyAdditionConfig->empty()) {
        throw std::out_of_range("PropertyStrengthenConfig " + std::to_string(row.ID) + " lists no addition row");
    }
    return config::PropertyAdditionConfig::Current().Get(row.PropertyAdditionConfig->front());
}

// One of five rows that differ only in the value they read. index() ties a row to its table id,
// its sprite names, its tip entry and its place in the panel's array, so the numbers must stay
// distinct and in the order in which the panel creates the views.
class BloodPropertyView final : public PropertyView {
public:
    int index() const override { return 0; }
    int GetCurNum(const config::PropertyConfigRow& r) const override { return r.Strength; }
    int GetAddNum(const config::PropertyStrengthenConfigRow& r) const override { return FirstAddition(r)->StrengthAdd; }
};
class ShieldPropertyView final : public PropertyView {
public:
    int index() const override { return 1; }
    int GetCurNum(const config::PropertyConfigRow& r) const override { return r.Shield; }
    int GetAddNum(const config::PropertyStrengthenConfigRow& r) const override { return FirstAddition(r)->ShieldAdd; }
};
class AttackPropertyView final : public PropertyView {
public:
    int index() const override { return 2; }
    int GetCurNum(const config::PropertyConfigRow& r) const override { return r.Attack; }
    int GetAddNum(const config::PropertyStrengthenConfigRow& r) const override { return FirstAddition(r)->AttackAdd; }
};
class SpeedPropertyView final : public PropertyView {
public:
    int index() const override { return 3; }
    // Converts a raw speed into bar steps. The 5500 is taken off the total but not off an
    // addition: a speed of 7000 shows 3, an addition of 500 shows 1, and the resulting 7500 shows
    // 4.
    int GetCurNum(const config::PropertyConfigRow& r) const override { return Divided(r.BaseMoveSpeed - 5500, 500); }
    int GetAddNum(const config::PropertyStrengthenConfigRow& r) const override {
        return Divided(FirstAddition(r)->BaseMoveSpeedAdd, 500);
    }
};
class DodgeProbabilityView final : public PropertyView {
public:
    int index() const override { return 4; }
    // A raw value of 90 shows as 3 steps. Additions are divided by the same 30, so the current
    // value and the step use one scale.
    int GetCurNum(const config::PropertyConfigRow& r) const override { return Divided(r.DodgeProbability, 30); }
    int GetAddNum(const config::PropertyStrengthenConfigRow& r) const override {
        return Divided(FirstAddition(r)->DodgeProbabilityAdd, 30);
    }
};

}  // namespace

// Must run once before any other method, as the rest use these widgets without testing them. The
// panel owns the views through unique_ptr, so the address captured by the click handler stays the
// same when the panel's array grows.
void PropertyView::Init(engine::GameObject& gameObject, StrengthenSubPanel& panel) {
    const std::string me = "PropertyView";
    gameObject_ = &gameObject;
    numText_ = &ui::FindChild<engine::Text>(me, gameObject, "NumText");
    tipsBtn_ = &ui::FindChild<engine::Button>(me, gameObject, "TipsBtn");
    baseLineImage_ = &ui::FindChild<engine::Image>(me, gameObject, "BaseLengthImage");
    nextLineImage_ = &ui::FindChild<engine::Image>(me, gameObject, "NextLengthImage");
    addText_ = &ui::FindChild<engine::Text>(me, gameObject, "AddText");
    addBtn_ = &ui::FindChild<engine::Button>(me, gameObject, "AddBtn");
    effectObj_ = &ui::FindChild(me, gameObject, "effect");
    addBtn_->onClick.Connect([this] { OnAddBtnClick(); });
    // The authored position is remembered once. UpdateView places the "+n" text relative to it,
    // and offsets would otherwise add up from one refresh to the next.
    if (auto* r = RectOf(addText_->GetGameObject())) addTextBasePos_ = r->anchoredPosition;
    subPanel_ = &panel;
    if (const auto row = config::BaseI2LocalizeConfig::Current().TryGet("BasePropertyIntroduce");
        row && row->value1_I2Localize && row->value1_I2Localize->size() > static_cast<std::size_t>(index())) {
        UIUtils::FastSetTipsBtn(*tipsBtn_, *row, kTipsDownAndTargetUp, kTipsRightAndTargetLeft, index(), "提示");
    }
}

// Ids are built from the hero's position in the list and the property index: hero position 2 and
// speed, index 3, give (2 + 1) * 10000 + 3 = 30003.
std::shared_ptr<config::PropertyStrengthenConfigRow> PropertyView::GetRow(const player::MyRoleData& roleData) const {
    const int hero = player::UserDataManager::CharacterNameIndex(roleData.role.value_or(""));
    return config::PropertyStrengthenConfig::Current().Get((hero + 1) * 10000 + index());
}

// A value of 0 has no sprite, so the bar is hidden. The names count properties from 1 and lengths
// from 0: speed, index 3, with a value of 4 uses AttributeLine_4_3.
void PropertyView::SetLineSprite(engine::Image& image, int num) const {
    if (num == 0) {
        image.GetGameObject().SetActive(false);
        return;
    }
    image.GetGameObject().SetActive(true);
    social::SetSprite(image, core::Format("NewCharacterNotification/AttributeLine_{0}_{1}", index() + 1, num - 1));
}

void PropertyView::SetObjActive(bool isActive) {
    addBtn_->GetGameObject().SetActive(isActive);
    nextLineImage_->GetGameObject().SetActive(isActive);
    addText_->GetGameObject().SetActive(isActive);
}

// The panel calls this on its views together, so the request to show is combined with what
// UpdateView last found. A row at its limit, or without points to spend, stays without a button.
void PropertyView::SetAddBtnAcitve(bool isActive) { addBtn_->GetGameObject().SetActive(isActive && nextLineImageActive_); }

// Redraws the row from the combined values. A preview of the next step and the add button appear
// only while points are left and the value is below 9, the full length of the bar.
void PropertyView::UpdateView(const player::RolePtr& roleData, const config::PropertyConfigRow& curRow, int canAddNum) {
    roleData_ = roleData;
    curNum_ = GetCurNum(curRow);
    numText_->text = std::to_string(curNum_);
    SetLineSprite(*baseLineImage_, curNum_);
    if (canAddNum != 0 && curNum_ < 9) {
        SetObjActive(true);
        nextLineImageActive_ = true;
        // Kept in a member because OnAddBtnClick takes the id to add from it. That handler does
        // nothing until a row has been stored.
        strengthenRow_ = GetRow(*roleData);
        const int step = GetAddNum(*strengthenRow_);
        SetLineSprite(*nextLineImage_, curNum_ + step);
        addText_->text = "+" + std::to_string(step);
        if (auto* r = RectOf(addText_->GetGameObject())) {
            // The text moves 20 units to the right for each step of the bar, so at a value of 3 it
            // stands 60 units from its authored position.
            r->anchoredPosition = {addTextBasePos_.x + static_cast<float>(curNum_) * 20.0f, addTextBasePos_.y};
        }
    } else {
        SetObjActive(false);
        nextLineImageActive_ = false;
    }
    // A stored value means that a point was requested from the server and this refresh may show
    // its effect, so the bar grows from the old value. Resetting it to -1 keeps later refreshes
    // from replaying the animation. curNum_ has to be updated before this, as it is the
    // animation's target.
    if (lastNum_ != -1) {
        ShowAnimation(lastNum_);
        lastNum_ = -1;
    }
}

// Spends one point on this property. The editor changes the role at once, while a live account
// waits for the server and animates at the refresh that follows the reply.
void PropertyView::OnAddBtnClick() {
    if (!roleData_ || !strengthenRow_) return;
    // Saved first because UpdateCharacterProperty overwrites curNum_ with the new value.
    const int old = curNum_;
    if (subPanel_->isEditor()) {
        roleData_->myStrengthenIdList.push_back(strengthenRow_->ID);
        subPanel_->UpdateCharacterProperty();
        ShowAnimation(old);
    } else {
        lastNum_ = old;
        net::C2S_AddPropertyPoint m;
        m.uid = UIUtils::Account().userId();
        m.role = roleData_->role;
        m.strengthenId = strengthenRow_->ID;
        // Noted before sending, so that the reply finds the note. Without it
        // OnAddPropertyPointCallBack would ignore the answer and the row would not be redrawn.
        subPanel_->NotePending(StrengthenSubPanel::Request::AddPoint, roleData_->role.value_or(""));
        UIUtils::Account().net().SendMessage(m, false);
        // Hides the add buttons on the property rows while the request is under way, so that the
        // same point is not requested twice.
        subPanel_->SetAddBtnActive(false);
    }
    subPanel_->ShowOrHideUnlockCardAnimator(*effectObj_);
}

// Lets the bar and the number climb from lastNum to curNum_. The add buttons and this row's
// preview are hidden meanwhile, and the buttons return through the completion callback.
void PropertyView::ShowAnimation(int lastNum) {
    // A previous run is completed first, as both would otherwise write to the same bar.
    if (tween_) tween_->Complete(true);
    subPanel_->SetAddBtnActive(false);
    SetObjActive(false);
    numText_->text = std::to_string(lastNum);
    constexpr float delta = 1.0f / 9.0f;
    // The fill is measured in ninths: a last value of 3 starts at 3/9, about 0.33.
    baseLineImage_->fillAmount = static_cast<float>(lastNum) * delta;
    engine::Ref<engine::Image> bar(baseLineImage_.Get());
    engine::Ref<engine::Text> num(numText_.Get());
    // Clamped so that the duration stays between 0 and 5 seconds: an empty start gives 1 / 0.2 =
    // 5, a full one gives 0.
    const float from = std::clamp(baseLineImage_->fillAmount, 0.0f, 1.0f);
    // Speed-based: 0.2 fill units a second.
    tween_ = engine::Tweens::To<float>([bar] { return bar ? bar->fillAmount : 1.0f; },
                                       [bar](float f) {
                                           if (bar) bar->fillAmount = f;
                                       },
                                       1.0f, std::max((1.0f - from) / 0.2f, 0.0f), [bar] { return static_cast<bool>(bar); });
    // The callback is stored inside the tween. A shared pointer captured there would make the
    // tween keep itself alive, so it holds a weak one.
    std::weak_ptr<engine::Tween> weak = tween_;
    // The target is copied and the widgets are held by Ref, so the update callback does not touch
    // the view itself.
    const int target = curNum_;
    tween_->OnUpdate([bar, num, weak, target] {
        if (!bar || !num) return;
        // Rounds the fill to the nearest ninth: 0.39 * 9 = 3.51 already counts as 4, so the number
        // changes about halfway between two steps.
        const int v = static_cast<int>(std::lround(bar->fillAmount / delta));
        if (v > target) return;
        num->text = std::to_string(v);
        if (v == target) {
            num->GetTransform().SetLocalScale({3, 3, 1});
            engine::Tweens::Scale(num->GetTransform(), {1, 1, 1}, 1.0f);
            // The tween aims at a full bar, but the count should end at the target. Completing it
            // here cuts the run short and hands over to the completion callback.
            if (auto t = weak.lock()) t->Complete(true);
        }
    });
    StrengthenSubPanel* panel = subPanel_;
    // The completion can come after the panel is gone, hence the Ref. The buttons are restored for
    // all the rows, as all of them were hidden at the start.
    engine::Ref<StrengthenSubPanel> alive(panel);
    tween_->OnComplete([alive] {
        if (alive) alive->SetAddBtnActive(true);
    });
}

// Called from the panel's OnHide, so that the bar does not go on animating on a hidden panel.
void PropertyView::OnHide() {
    if (tween_ && tween_->IsPlaying()) tween_->Kill(true);
}

// ---- CharacterItem -----------------------------------------------------------------------------

void CharacterItem::UpdateCharacterItemInfo(int index) {
    Index = index;
    social::SetSprite(*headImg, "NewCharacterNotification/chooseNoRole_" + std::to_string(index));
    CharacterName = player::UserDataManager::characterIndexConfig().at(static_cast<std::size_t>(index));
}

void CharacterItem::ShowItem(bool isShow) const { game->SetActive(isShow); }

// ---- StrengthenSubPanel ------------------------------------------------------------------------

namespace {
// Cache behind characterSkinNum(), one count per hero in the order of the hero list. An empty
// vector means that it has not been built yet.
std::vector<int>& SkinCounts() {
    static std::vector<int> counts;
    return counts;
}
}  // namespace

const std::vector<int>& StrengthenSubPanel::characterSkinNum() {
    std::vector<int>& counts = SkinCounts();
    if (!counts.empty()) return counts;
    for (const std::string& hero : player::UserDataManager::characterIndexConfig()) {
        // Counting starts at 1 because the base look is stored under the bare hero id and has no
        // number. With rows for skins 1 and 2 the count is 3, so valid skin numbers run from 0 to
        // 2. The first missing number ends the count, so skin rows must be numbered without gaps.
        int count = 1;
        while (config::SkinConfig::Current().TryGet(hero + std::to_string(count))) ++count;
        counts.push_back(count);
    }
    return counts;
}

// The next call to characterSkinNum() counts again from the current table. References handed out
// earlier refer to the same vector and see it emptied.
void StrengthenSubPanel::ResetSkinCountsForTesting() { SkinCounts().clear(); }

// The panel keeps no role of its own. Null means that no window is open or that it holds no role,
// and refreshes stop there.
player::RolePtr StrengthenSubPanel::myRoleData() const {
    NewCharacterNotification* w = Window();
    return w ? w->myRoleData() : nullptr;
}

bool StrengthenSubPanel::isEditor() const {
    NewCharacterNotification* w = Window();
    return w != nullptr && w->isEditor();
}

// A negative result covers both a missing role and a hero that is not in the list, so callers test
// it before using it as an index.
int StrengthenSubPanel::heroIndex() const {
    const player::RolePtr r = myRoleData();
    return r ? player::UserDataManager::CharacterNameIndex(r->role.value_or("")) : -1;
}

void StrengthenSubPanel::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&StrengthenSubPanel::OnUseSkinCallBack);
    ListenReply(&StrengthenSubPanel::OnUnlockSkinBack);
    ListenReply(&StrengthenSubPanel::OnUnlockRoleBack);
    ListenReply(&StrengthenSubPanel::OnPowerupBack);
    ListenReply(&StrengthenSubPanel::OnAddPropertyPointCallBack);
    ListenReply(&StrengthenSubPanel::OnResetPropertyPointCallBack);
    const std::string me = "StrengthenSubPanel";
    bind::NewCharacterNotification_CharacterObj w;
    w.Bind(*this);
    starParentRect_ = w.s0.Get();
    cardNumText_ = w.s1.Get();
    cardGridRect_ = w.s2.Get();
    starText_ = w.s3.Get();
    propertyText_ = w.s4.Get();
    resetPropertyBtn_ = w.s5.Get();
    bloodlineText_ = w.s6.Get();
    cardTipsBtn_ = w.s7.Get();
    propertyTipsBtn_ = w.s8.Get();
    starTipsBtn_ = w.s9.Get();
    starLevelUpBtnObj_ = w.s10.Get();
    starLevelUpBtn_ = w.s11.Get();
    characterImage_ = w.s12.Get();
    characterLightImage_ = w.s13.Get();
    characterName_ = w.s14.Get();
    leftCharacterBtn_ = w.s15.Get();
    rightCharacterBtn_ = w.s16.Get();
    // This widget is bound as another component, so its Image is fetched separately. Failing here
    // is clearer than a null image at the first price shown.
    costImage_ = w.s17->GetGameObject().GetComponent<engine::Image>();
    if (!costImage_) throw WidgetBindError("StrengthenSubPanel: \"s17\" has no Image");
    costText_ = w.s18.Get();
    unlockCharacterBtn_ = w.s19.Get();
    unlockSkinBtn_ = w.s20.Get();
    useSkinBtn_ = w.s21.Get();
    needUnlockObj_ = w.s22.Get();
    characterScrollView_ = w.s23.Get();
    usingSkinTextObj_ = &w.s24->GetGameObject();
    roleunlock_ = &w.s25->GetGameObject();
    starunlock_ = &w.s26->GetGameObject();
    rolenameText_ = w.s27.Get();
    charactername_ = w.s28.Get();
    roleintroduction_ = w.s29.Get();
    headItem_ = w.s31.Get();
    newStarObj_ = w.s32.Get();
    bookBgImg_ = w.s33.Get();
    flowerImg_ = w.s34.Get();
    talentNameTxt_ = w.s35.Get();
    talentNumTxt_ = w.s36.Get();
    talentIntroTxt_ = w.s37.Get();
    smallHeadIcon_ = w.s38.Get();
    characterScrollRect_ = w.s39.Get();
    rightObj_ = w.s40.Get();
    topObj_ = w.s41.Get();

    for (engine::GameObject* star : core::Utils::FindComponentArray<engine::GameObject>(starParentRect_->GetTransform(), "Star", -1)) {
        starObjArray_.emplace_back(star);
    }
    for (engine::GameObject* slot : core::Utils::FindComponentArray<engine::GameObject>(cardGridRect_->GetTransform(), "Item", -1)) {
        // Child 0 of a slot has to be the lock image and child 1 the unlock effect. The two arrays
        // are filled together, so slot i has its lock and its effect at the same index.
        if (slot->ChildCount() < 2 || slot->Child(0).GetComponent<engine::Image>() == nullptr) {
            throw std::runtime_error(me + ": card slot \"" + slot->Name() + "\" needs a lock image and an unlock effect");
        }
        engine::Image* lock = slot->Child(0).GetComponent<engine::Image>();
        // Only fills in a lock image that has no sprite of its own.
        if (!lock->sprite) lock->sprite = SpriteManager::LoadSpriteForce("CommonUI/cardLock");
        lockCardItemImageArray_.emplace_back(lock);
        unlockCardItemImageArray_.emplace_back(&slot->Child(1));
    }
    // The order of these five must follow their index(), since the loop below pairs position i
    // with the object AttObj(i + 1): blood gets AttObj1 and dodge AttObj5. kPropertyViews may not
    // exceed the number of views added here.
    propertyViewArray_.push_back(std::make_unique<BloodPropertyView>());
    propertyViewArray_.push_back(std::make_unique<ShieldPropertyView>());
    propertyViewArray_.push_back(std::make_unique<AttackPropertyView>());
    propertyViewArray_.push_back(std::make_unique<SpeedPropertyView>());
    propertyViewArray_.push_back(std::make_unique<DodgeProbabilityView>());
    for (int i = 0; i < kPropertyViews; ++i) {
        propertyViewArray_[static_cast<std::size_t>(i)]->Init(FindChild(*rightObj_, "AttObj" + std::to_string(i + 1)), *this);
    }
    for (engine::GameObject* star : core::Utils::FindComponentArray<engine::GameObject>(newStarObj_->GetTransform(), "Star", -1)) {
        newStarObjArray_.emplace_back(star);
    }

    auto hook = [this](engine::Button& b, void (StrengthenSubPanel::*f)()) { OnClick(b, f); };
    hook(*resetPropertyBtn_, &StrengthenSubPanel::OnResetPropertyBtnClick);
    hook(*starLevelUpBtn_, &StrengthenSubPanel::OnStartLevelUpBtnClick);
    hook(*leftCharacterBtn_, &StrengthenSubPanel::OnLeftCharacterBtnClick);
    hook(*rightCharacterBtn_, &StrengthenSubPanel::OnRightCharacterBtnClick);
    hook(*unlockCharacterBtn_, &StrengthenSubPanel::OnUnlockCharacterBtnClick);
    hook(*unlockSkinBtn_, &StrengthenSubPanel::OnUnlockSkinBtnClick);
    hook(*useSkinBtn_, &StrengthenSubPanel::OnUseSkinBtnClick);
    // Without a first entry in the row there is no text to show, so the button is left without a
    // tip.
    if (const auto row = config::BaseI2LocalizeConfig::Current().TryGet("StarIntroduce"); row && row->value1_I2Localize && !row->value1_I2Localize->empty()) {
        UIUtils::FastSetTipsBtn(*starTipsBtn_, *row, kTipsDownAndTargetUp, kTipsRightAndTargetLeft, 0, "提示");
    }
    UIUtils::FastSetTipsBtn(*cardTipsBtn_, "卡牌介绍", kTipsDownAndTargetUp, kTipsRightAndTargetLeft, "提示");
    if (const auto row = config::BaseI2LocalizeConfig::Current().TryGet("PropertyNumIntroduce"); row && row->value1_I2Localize && !row->value1_I2Localize->empty()) {
        UIUtils::FastSetTipsBtn(*propertyTipsBtn_, *row, kTipsDownAndTargetUp, kTipsRightAndTargetLeft, 0, "提示");
    }
    (void)characterSkinNum();

    // The hero list: one copy of the template per hero; the template is no entry.
    headItem_->SetActive(false);
    const auto& heroes = player::UserDataManager::characterIndexConfig();
    // The copies follow the hero list, so an item's position equals its hero index.
    // OnSelectCharacter uses the same number on the account's role array, which therefore has to
    // be in that order too.
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        engine::GameObject& clone = GetWorld().Instantiate(*headItem_, headItem_->Parent());
        clone.GetTransform().SetLocalScale({1, 1, 1});
        clone.SetActive(true);
        cloneList_.emplace_back(&clone);
        CharacterItem item;
        item.game = &clone;
        auto& cw = CellWidgets<bind::NewCharacterNotification_HeadItem>(clone);
        item.headImg = cw.hImg.Get();
        item.headFrameImg = cw.hFrame.Get();
        item.btn = cw.hBtn.Get();
        item.UpdateCharacterItemInfo(static_cast<int>(i));
        const int index = static_cast<int>(i);
        // The index is captured by value, so the handler does not depend on the item, which is
        // moved into the list below.
        OnClick(*item.btn, [this, index] {
            ClickCharacterItem(index);
            OnSelectCharacter(index);
        });
        characterItemList_.push_back(std::move(item));
    }
}

void StrengthenSubPanel::OnShow() {
    BaseUIPanel::OnShow();
    const player::RolePtr role = myRoleData();
    if (!role) return;
    const int index = heroIndex();
    // Stops before the index is used on the skin counts, where a negative number would read
    // outside the vector.
    if (index < 0) {
        engine::Logger::Error("StrengthenSubPanel: \"" + role->role.value_or("") + "\" is no hero of the game");
        return;
    }
    // The editor treats every skin as owned, so each one can be tried on. With a count of 3 the
    // list becomes 0, 1, 2 and replaces what the role had.
    if (isEditor()) {
        std::vector<int32_t> all;
        for (int s = 0; s < characterSkinNum()[static_cast<std::size_t>(index)]; ++s) all.push_back(s);
        role->skinArray = all;
    }
    characterScrollView_->SetActive(false);
    characterScrollRect_->SetActive(!isEditor());
    ClickCharacterItem(index);
    UpdateView();
    // The slide-in of the top bar, the hero list and the right column.
    const std::pair<engine::GameObject*, engine::Vector2> moves[] = {
        {topObj_.Get(), {RectOf(*topObj_) ? RectOf(*topObj_)->anchoredPosition.x : 0.0f, -35}},
        {characterScrollRect_.Get(), {94, RectOf(*characterScrollRect_) ? RectOf(*characterScrollRect_)->anchoredPosition.y : 0.0f}},
        {rightObj_.Get(), {-338, RectOf(*rightObj_) ? RectOf(*rightObj_)->anchoredPosition.y : 0.0f}}};
    // OnHide leaves the parts outside their places, and this brings them back in 0.7 seconds: the
    // top bar from y 50 to -35, the hero list from x -96 to 94, the right column from x 345.5 to
    // -338. The other coordinate of the top bar, and of the two side parts, is kept as it is.
    for (const auto& [go, end] : moves) {
        auto* rect = RectOf(*go);
        if (rect == nullptr) continue;
        engine::Ref<engine::RectTransform> r(rect);
        engine::Tweens::To<engine::Vector2>([r] { return r ? r->anchoredPosition : engine::Vector2{}; },
                                            [r](engine::Vector2 v) {
                                                if (r) r->anchoredPosition = v;
                                            },
                                            end, 0.7f, [r] { return static_cast<bool>(r); });
    }
}

// Stops the bar animations and moves the three sliding parts back to their starting positions,
// without which the next OnShow would have nothing to slide.
void StrengthenSubPanel::OnHide() {
    for (const auto& view : propertyViewArray_) view->OnHide();
    if (auto* r = RectOf(*topObj_)) r->anchoredPosition = {0, 50};
    if (auto* r = RectOf(*characterScrollRect_)) r->anchoredPosition.x = -96;
    if (auto* r = RectOf(*rightObj_)) r->anchoredPosition = {345.5f, 0};
    BaseUIPanel::OnHide();
}

// Switches to another hero of the account. The editor is tied to the role it was opened with, so
// nothing happens there.
void StrengthenSubPanel::OnSelectCharacter(int clickIndex) {
    if (isEditor()) return;
    const auto& roles = UIUtils::Account().data().roleDataArray;
    const int count = static_cast<int>(roles.size());
    if (count == 0) return;
    // Wraps in both directions. With 5 roles, 7 gives 2, -1 gives 5 + 0 - 1 = 4 and -2 gives 5 - 1
    // - 1 = 3. The separate formula is needed because the remainder of a negative number is not
    // positive in C++.
    const int index = clickIndex < 0 ? count + ((clickIndex + 1) % count) - 1 : clickIndex % count;
    // The record must be replaced before UpdateView, which reads the role back from the window.
    if (NewCharacterNotification* w = Window()) w->SetMyRoleData(roles[static_cast<std::size_t>(index)]);
    UpdateView();
}

// Changes only the look of the list: frame, picture and position. Selecting the role itself is
// left to OnSelectCharacter, so OnShow can mark the current hero without switching anything.
void StrengthenSubPanel::ClickCharacterItem(int index) {
    for (std::size_t i = 0; i < characterItemList_.size(); ++i) {
        CharacterItem& item = characterItemList_[i];
        const bool selected = static_cast<int>(i) == index;
        social::SetSprite(*item.headFrameImg, selected ? "NewCharacterNotification/RoleUIheadFrameBigBarNew_1"
                                                       : "NewCharacterNotification/RoleUIheadFrameBigBarNew_2");
        social::SetSprite(*item.headImg, (selected ? "NewCharacterNotification/chooseYesRole_" : "NewCharacterNotification/chooseNoRole_") +
                                             std::to_string(i));
        if (auto* rect = RectOf(item.headFrameImg->GetGameObject())) {
            engine::Ref<engine::RectTransform> r(rect);
            // The selected head stands 30 units further along x than the others. The items all get
            // a tween, so the one deselected slides back as well.
            const float x = selected ? -62.0f : -92.0f;
            engine::Tweens::To<float>([r] { return r ? r->anchoredPosition.x : 0.0f; },
                                      [r](float v) {
                                          if (r) r->anchoredPosition.x = v;
                                      },
                                      x, 0.5f, [r] { return static_cast<bool>(r); });
        }
    }
}

// Goes back to the skin the hero is wearing, which drops any skin being browsed.
// UpdateCharacterProperty leaves curSkin_ alone, so spending a point does not disturb the
// browsing.
void StrengthenSubPanel::UpdateView() {
    const player::RolePtr role = myRoleData();
    if (!role) return;
    curSkin_ = role->curSkin;
    UpdateCharacterProperty();
    UpdateCharacter();
}

// The helpers called here use the role without testing it, so this check is what protects them.
// Call them only when a role is set.
void StrengthenSubPanel::UpdateCharacterProperty() {
    const player::RolePtr role = myRoleData();
    if (!role) return;
    UpdateStar();
    UpdateCardGrid();
    UpdateProperty();
    UpdateResetBtn();
    UpdateStarLevelUpBtn();
    UpdateTalentInfo(*role);
}

// Level 3 lights stars 0, 1 and 2; level 0 and the -1 of a hero not owned light none. The number
// beside them is the account's count, not the hero's level.
void StrengthenSubPanel::UpdateStar() {
    const int level = myRoleData()->roleLevel;
    for (std::size_t i = 0; i < starObjArray_.size(); ++i) starObjArray_[i]->SetActive(static_cast<int>(i) < level);
    for (std::size_t i = 0; i < newStarObjArray_.size(); ++i) newStarObjArray_[i]->SetActive(static_cast<int>(i) < level);
    starText_->text = std::to_string(UIUtils::Account().starNum());
}

void StrengthenSubPanel::UpdateCardGrid() {
    const player::RolePtr role = myRoleData();
    const auto row = UIUtils::Account().GetPropertyConfig(role->role.value_or(""), role->roleLevel);
    const int capacity = row ? row->CardCapacity : 0;
    // Slots below the capacity are open: with a capacity of 4, slots 0 to 3 lose their lock and
    // the rest keep it.
    for (std::size_t i = 0; i < lockCardItemImageArray_.size(); ++i) {
        engine::Image& lock = *lockCardItemImageArray_[i];
        // The unlock animation in OnPowerupBack leaves a lock transparent and enlarged, so colour
        // and scale are restored before the lock may be shown again.
        lock.color = engine::Color::White();
        lock.GetTransform().SetLocalScale({1, 1, 1});
        lock.GetGameObject().SetActive(static_cast<int>(i) >= capacity);
    }
    // More capacity than slots is only logged: all locks are gone by then and the number below
    // still tells the true capacity.
    if (capacity > static_cast<int>(lockCardItemImageArray_.size())) {
        engine::Logger::Error("StrengthenSubPanel: a capacity of " + std::to_string(capacity) + " cards and " +
                              std::to_string(lockCardItemImageArray_.size()) + " slots");
    }
    cardNumText_->text = std::to_string(capacity);
}

void StrengthenSubPanel::UpdateStarLevelUpBtn() {
    const player::RolePtr role = myRoleData();
    engine::GameObject& btn = starLevelUpBtn_->GetGameObject();
    // Level -1 marks a hero that is not owned, which has to be unlocked before it can gain stars.
    if (role->roleLevel == -1) {
        starLevelUpBtnObj_->SetActive(false);
        btn.SetActive(false);
        return;
    }
    const auto next = UIUtils::Account().GetPropertyConfig(role->role.value_or(""), role->roleLevel + 1);
    starLevelUpBtnObj_->SetActive(false);
    // Shifts the star row to make room for the button. When there is no higher level, or in the
    // editor, the button is hidden and the row returns to the centre.
    starParentRect_->GetTransform().SetLocalPosition({-97.8f, 0, 0});
    if (!next || isEditor()) {
        core::Utils::SetUINormal(btn);
        btn.SetActive(false);
        starParentRect_->GetTransform().SetLocalPosition({0, 0, 0});
        return;
    }
    btn.SetActive(true);
    // The button stays visible when the money is short, but turns grey.
    if (UIUtils::Account().IsMoneyEnough(next->moneyType, next->UnlockNeedDiamond)) core::Utils::SetUINormal(btn);
    else core::Utils::SetUIGreySingle(btn);
}

void StrengthenSubPanel::UpdateTalentInfo(const player::MyRoleData& data) {
    const std::vector<int> pages = data.GetTalentPage();
    if (data.myTalentPageDataList.empty()) {
        // The game server lays the pages out at the hero's first talent request: until then show
        // the first page as it will be laid out (worn, nothing learned), not the template's blank
        // emblem. A hero without pages keeps what the area showed.
        const auto first = pages.empty() ? nullptr : config::TalentPageConfig::Current().TryGet(pages.front());
        // For a page of Type 0 all points count as free, so a talent level of 10 shows 0/10.
        if (first) ShowTalentPage(*first, first->Type == 0 ? data.talentLevel : data.normalTalentLevel, data.talentLevel);
        return;
    }
    // Shows the first page that is worn, or page 0 when none is marked.
    int k = 0;
    for (std::size_t i = 0; i < data.myTalentPageDataList.size(); ++i) {
        if (data.myTalentPageDataList[i]->isWear) {
            k = static_cast<int>(i);
            break;
        }
    }
    // The page data and the page ids come from separate lists, so the position found in one is
    // checked against the other before it is used.
    if (static_cast<std::size_t>(k) >= pages.size()) {
        engine::Logger::Error("StrengthenSubPanel: talent page " + std::to_string(k) + " of " + data.role.value_or("") + " has no id");
        return;
    }
    const auto& t = config::TalentPageConfig::Current().Get(pages[static_cast<std::size_t>(k)]);
    ShowTalentPage(*t, data.GetTalentPageCanLevelUpNum(k), data.talentLevel);
}

void StrengthenSubPanel::ShowTalentPage(const config::TalentPageConfig::Row& t, int free, int talentLevel) {
    // Shows spent points over the total: level 10 with 3 free gives 7/10.
    talentNumTxt_->text = std::to_string(talentLevel - free) + "/" + std::to_string(talentLevel);
    // Entry 0 is the book background and entry 1 the flower. With fewer than two entries both keep
    // their present sprite, so the pair never mixes two pages.
    if (t.TalentSpritePath && t.TalentSpritePath->size() > 1) {
        social::SetSprite(*flowerImg_, (*t.TalentSpritePath)[1]);
        social::SetSprite(*bookBgImg_, (*t.TalentSpritePath)[0]);
    }
    talentNameTxt_->text = GetTranslationSafely(config::TalentPageConfig::GetI2LocalizeTerm(t.Name_I2Localize));
    talentIntroTxt_->text = GetTranslationSafely(config::TalentPageConfig::GetI2LocalizeTerm(t.Introduce_I2Localize));
}

void StrengthenSubPanel::UpdateProperty() {
    const player::RolePtr role = myRoleData();
    const int points = role->GetCanAddPropertyNum();
    propertyText_->text = std::to_string(points);
    // The combined row is built once and shared by the five views, so they all show the same state
    // of the role.
    const auto curRow = GetPropertyRowWithStrengthen(*role);
    for (const auto& view : propertyViewArray_) view->UpdateView(role, *curRow, points);
    bloodlineText_->text = LocalizeRow(role->role.value_or("") + "Bloodline", 0);
}

// Only a hero with spent points has something to reset.
void StrengthenSubPanel::UpdateResetBtn() { resetPropertyBtn_->GetGameObject().SetActive(!myRoleData()->myStrengthenIdList.empty()); }

void StrengthenSubPanel::SetAddBtnActive(bool isActive) {
    for (const auto& view : propertyViewArray_) view->SetAddBtnAcitve(isActive);
}

void StrengthenSubPanel::ShowOrHideUnlockCardAnimator(engine::GameObject& go) { ShowFor07(go); }

// Records that this panel is waiting for an answer about the hero. Each kind of request has its
// own collection, so a skin reply cannot use up the note of a star upgrade.
void StrengthenSubPanel::NotePending(Request kind, const std::string& hero) { pending_[static_cast<std::size_t>(kind)].insert(hero); }

// Answers whether this panel asked for the reply, and removes the note in the same step. A reply
// that nobody here requested gives false and is ignored by the handlers.
bool StrengthenSubPanel::TakePending(Request kind, const std::string& hero) {
    auto& waiting = pending_[static_cast<std::size_t>(kind)];
    const auto it = waiting.find(hero);
    if (it == waiting.end()) return false;
    waiting.erase(it);
    return true;
}

void StrengthenSubPanel::PowerUpRole(int index) {
    const std::string& hero = player::UserDataManager::characterIndexConfig().at(static_cast<std::size_t>(index));
    // The note is made for both routes, because the reply comes back to OnPowerupBack whether the
    // hook or the message below sends the request.
    NotePending(Request::Powerup, hero);
    if (Services().powerUpRole) {
        Services().powerUpRole(index);
        return;
    }
    const auto* record = UIUtils::Account().GetRole(hero);
    if (record == nullptr) return;
    net::C2S_Powerup m;
    m.uid = UIUtils::Account().userId();
    m.role = record->role;
    // Asks for the level to reach, not for the step: a hero at level 2 sends 3.
    m.power = record->roleLevel + 1;
    UIUtils::Account().net().SendMessage(m, false);
}

void StrengthenSubPanel::OnStartLevelUpBtnClick() {
    const player::RolePtr role = myRoleData();
    const int index = heroIndex();
    if (!role || index < 0) return;
    const auto next = UIUtils::Account().GetPropertyConfig(role->role.value_or(""), role->roleLevel + 1);
    if (!next) return;
    // The hero index is fixed at the click, so selecting another hero before confirming does not
    // redirect the purchase. WhileAlive keeps the callback from running on a panel that is gone.
    UIUtils::ShowToastToBuy(next->moneyType, next->UnlockNeedDiamond, WhileAlive([this, index] { PowerUpRole(index); }));
}

// Takes the same path as the button but without the purchase prompt, so it has to check the money
// itself.
void StrengthenSubPanel::GuideStartLevelUpBtnClick() {
    const player::RolePtr role = myRoleData();
    const int index = heroIndex();
    if (!role || index < 0) return;
    const auto next = UIUtils::Account().GetPropertyConfig(role->role.value_or(""), role->roleLevel + 1);
    if (!next || !UIUtils::Account().IsMoneyEnough(next->moneyType, next->UnlockNeedDiamond)) return;
    PowerUpRole(index);
}

void StrengthenSubPanel::GuideShowStrengInfo(bool isShow) {
    leftCharacterBtn_->GetGameObject().SetActive(isShow);
    rightCharacterBtn_->GetGameObject().SetActive(isShow);
    // While the guide hides the list, the hero named here stays visible as the only one to choose.
    for (const CharacterItem& item : characterItemList_) {
        if (item.CharacterName != "BloodMage") item.ShowItem(isShow);
    }
}

void StrengthenSubPanel::OnPowerupBack(const net::S2C_Powerup& reply) {
    // TakePending comes first in the condition, so a failed reply clears its note too and cannot
    // be mistaken for a later one. The drawing below reads the level from the role record, which
    // must already hold the new value.
    if (!TakePending(Request::Powerup, reply.role.value_or("")) || reply.rtCode != net::ApiMessage::kSuccess) return;
    UpdateCharacterProperty();
    const player::RolePtr role = myRoleData();
    // The star gained.
    if (role && role->roleLevel > 0 && static_cast<std::size_t>(role->roleLevel) <= starObjArray_.size()) {
        // Levels count from 1 and stars from 0, so reaching level 3 highlights star 2. The single
        // effect object is moved under that star and its transform reset, as it may still sit
        // under another one.
        engine::GameObject& star = *starObjArray_[static_cast<std::size_t>(role->roleLevel - 1)];
        starunlock_->GetTransform().SetParent(&star.GetTransform(), false);
        starunlock_->GetTransform().SetLocalPosition({0, 0, 0});
        starunlock_->GetTransform().SetLocalScale({1, 1, 1});
        ShowFor07(*starunlock_);
    }
    // The card count pulses; the card slots opened by the new star fade out.
    cardNumText_->GetTransform().SetLocalScale({3, 3, 1});
    engine::Tweens::Scale(cardNumText_->GetTransform(), {1, 1, 1}, 1.0f);
    if (role && role->roleLevel >= 1) {
        const std::string hero = role->role.value_or("");
        const auto now = UIUtils::Account().GetPropertyConfig(hero, role->roleLevel);
        const auto before = UIUtils::Account().GetPropertyConfig(hero, role->roleLevel - 1);
        const int from = before ? before->CardCapacity : 0;
        const int to = now ? now->CardCapacity : 0;
        // Covers just the newly opened slots: going from a capacity of 4 to 6 animates slots 4 and
        // 5. The second test stops at the slots that exist.
        for (int i = std::max(from, 0); i < to && static_cast<std::size_t>(i) < lockCardItemImageArray_.size(); ++i) {
            engine::Image& lock = *lockCardItemImageArray_[static_cast<std::size_t>(i)];
            // UpdateCardGrid has just hidden these locks because they are within the new capacity.
            // They are shown again so that they can be seen growing and fading.
            lock.GetGameObject().SetActive(true);
            lock.color = engine::Color::White();
            engine::Ref<engine::Image> l(&lock);
            engine::Ref<engine::GameObject> effect = unlockCardItemImageArray_[static_cast<std::size_t>(i)];
            engine::Tweens::Scale(lock.GetTransform(), {3, 3, 3}, 1.0f);
            engine::Tweens::To<float>([l] { return l ? l->color.a : 0.0f; },
                                      [l](float a) {
                                          if (l) l->color.a = a;
                                      },
                                      0.0f, 1.0f, [l] { return static_cast<bool>(l); })
                // The lock goes whatever becomes of the panel; the card's animation needs the panel.
                ->OnComplete([l, effect,
                              unlock = WhileAlive([this](engine::GameObject& e) { ShowOrHideUnlockCardAnimator(e); })]() mutable {
                    if (l) l->GetGameObject().SetActive(false);
                    if (effect) unlock(*effect);
                });
        }
    }
    Log(30005, {"0", reply.role.value_or(""), std::to_string(reply.power)});
}

// ---- the showcase ------------------------------------------------------------------------------

void StrengthenSubPanel::SetCostArea(int moneyType, int price, engine::Button& unlockBtn) {
    // Shows the price and colours the button, while the caller decides which button is visible. A
    // money type of -1 means that no price applies: the icon is hidden, a text replaces the amount
    // and the button turns grey.
    if (moneyType == -1) {
        costImage_->GetGameObject().SetActive(false);
        costText_->text = GetTranslationSafely("限特殊活动获取");
        core::Utils::SetUIGreySingle(unlockBtn.GetGameObject());
        return;
    }
    costImage_->GetGameObject().SetActive(true);
    UIUtils::SetMoneySpriteNew(*costImage_, moneyType, 0, kTipsDownAndTargetUp, kTipsLeftAndTargetRight);
    UIUtils::SetMoneyCostTextNew1(*costText_, moneyType, price, false);
    if (UIUtils::Account().IsMoneyEnough(moneyType, price)) core::Utils::SetUINormal(unlockBtn.GetGameObject());
    else core::Utils::SetUIGreySingle(unlockBtn.GetGameObject());
}

// Redraws the showcase for curSkin_, the skin being looked at, which may differ from the one worn.
// After the pictures and names it picks one state: hero not owned, skin worn, skin owned, skin for
// sale, or skin not for sale. The order of these tests matters, and each state sets the buttons it
// needs because the previous one may have left others showing.
void StrengthenSubPanel::UpdateCharacter() {
    const player::RolePtr role = myRoleData();
    if (!role) return;
    const std::string hero = role->role.value_or("");
    const int index = heroIndex();
    // The text rows count heroes from 1: the first hero, index 0, uses Role1, RoleName1 and
    // RoleIntroduction1. The head sprite further down uses the index itself.
    const std::string n = std::to_string(index + 1);
    rolenameText_->text = LocalizeRow("Role" + n, 0);
    // A child named "Text" repeats the name and has to be kept equal to it when present.
    if (engine::GameObject* inner = rolenameText_->GetGameObject().Find("Text")) {
        if (auto* t = inner->GetComponent<engine::Text>()) t->text = rolenameText_->text;
    }
    charactername_->text = LocalizeRow("RoleName" + n, 0);
    roleintroduction_->text = LocalizeRow("RoleIntroduction" + n, 0);
    costImage_->GetGameObject().SetActive(true);
    // The base look must exist; another skin without a row stops the refresh.
    const auto skin = curSkin_ == 0 ? config::SkinConfig::Current().Get(hero) : SkinRowOf(hero, curSkin_);
    if (!skin) return;
    const bool heroOwned = role->roleLevel != -1;
    if (heroOwned) core::Utils::SetUINormal(characterImage_->GetGameObject());
    else core::Utils::SetUIGrey(characterImage_->GetGameObject());
    characterName_->color = UIUtils::GetGameItemColor(skin->Rarity);
    characterName_->text = GetTranslationSafely(config::SkinConfig::GetI2LocalizeTerm(skin->Name_I2Localize));
    social::SetSprite(*smallHeadIcon_, "NewCharacterNotification/headMini_" + std::to_string(index));
    const auto& owned = role->skinArray.value_or(std::vector<int32_t>{});
    // A skin counts as owned only together with its hero. A missing skin list is treated as empty.
    const bool skinOwned = heroOwned && std::find(owned.begin(), owned.end(), curSkin_) != owned.end();
    // The base look, and a skin without a picture of its own, use the hero's standard image.
    social::SetSprite(*characterImage_, skin->PlayerSpritePath && !skin->PlayerSpritePath->empty() && curSkin_ != 0
                                            ? skin->PlayerSpritePath->front()
                                            : "PlayerCharacter/" + hero + "_0");
    // Has to follow SetSprite, because the size is read from the sprite just assigned.
    SetSkinImageSize(*characterImage_);
    characterLightImage_->GetGameObject().SetActive(skinOwned);

    auto setCostX = [this](float x) {
        engine::Vector3 p = costText_->GetTransform().LocalPosition();
        p.x = x;
        costText_->GetTransform().SetLocalPosition(p);
    };
    if (!heroOwned) {
        needUnlockObj_->SetActive(true);
        useSkinBtn_->GetGameObject().SetActive(false);
        usingSkinTextObj_->SetActive(false);
        const auto h = config::PropertyConfig::Current().Get(hero);
        // Sets icon, text and button colour for the hero's price. If another skin is being viewed,
        // the lines below replace this with a note that the hero is not owned, as a skin cannot be
        // bought before its hero.
        SetCostArea(h->moneyType, h->UnlockNeedDiamond, *unlockCharacterBtn_);
        unlockSkinBtn_->GetGameObject().SetActive(false);
        if (curSkin_ == 0) {
            unlockCharacterBtn_->GetGameObject().SetActive(true);
            setCostX(-303);
        } else {
            unlockCharacterBtn_->GetGameObject().SetActive(false);
            costImage_->GetGameObject().SetActive(false);
            costText_->text = GetTranslationSafely("尚未拥有角色");
            setCostX(-258.5f);
        }
        return;
    }
    // Tested before ownership, so the skin being worn shows its label and not a button to put it
    // on again.
    if (curSkin_ == role->curSkin) {
        needUnlockObj_->SetActive(false);
        useSkinBtn_->GetGameObject().SetActive(false);
        usingSkinTextObj_->SetActive(true);
        setCostX(-303);
        return;
    }
    if (skinOwned) {
        needUnlockObj_->SetActive(false);
        useSkinBtn_->GetGameObject().SetActive(true);
        usingSkinTextObj_->SetActive(false);
        setCostX(-303);
        return;
    }
    needUnlockObj_->SetActive(true);
    useSkinBtn_->GetGameObject().SetActive(false);
    usingSkinTextObj_->SetActive(false);
    unlockCharacterBtn_->GetGameObject().SetActive(false);
    // -1 stands for a missing price, which keeps it apart from a real price of 0: a skin priced 0
    // still gets an unlock button.
    const int price = skin->UnlockMoneyNum && !skin->UnlockMoneyNum->empty() ? skin->UnlockMoneyNum->front() : -1;
    if (skin->UnlockMoneyType != -1 && price >= 0) {
        unlockSkinBtn_->GetGameObject().SetActive(true);
        SetCostArea(skin->UnlockMoneyType, price, *unlockSkinBtn_);
        setCostX(-303);
    } else {
        // Not for sale (type -1, or a row without a price).
        unlockSkinBtn_->GetGameObject().SetActive(false);
        costImage_->GetGameObject().SetActive(false);
        costText_->text = GetTranslationSafely("限特殊活动获取");
        setCostX(-258.5f);
    }
}

// Steps curSkin_ past a row whose IsShow is 1, in the direction of travel. A number below 0 is
// wrapped first so that a row can be found: with 4 skins, going left from 0 gives -1, then 3, and
// then 2 if row 3 is marked.
void StrengthenSubPanel::SetSkinRowShow(bool IsReduce) {
    const int index = heroIndex();
    if (index < 0) return;
    const int count = characterSkinNum()[static_cast<std::size_t>(index)];
    if (curSkin_ < 0) curSkin_ = count - 1;
    const auto row = SkinRowOf(myRoleData()->role.value_or(""), curSkin_);
    if (row && row->IsShow == 1) curSkin_ += IsReduce ? -1 : 1;
}

void StrengthenSubPanel::OnRightCharacterBtnClick() {
    const int index = heroIndex();
    if (index < 0) return;
    const int count = characterSkinNum()[static_cast<std::size_t>(index)];
    ++curSkin_;
    SetSkinRowShow(false);
    // Wrapping comes after the skip, because the skip may move past the last skin: with 4 skins,
    // going from 2 to a marked 3 ends at 4, which becomes 0.
    if (curSkin_ >= count) curSkin_ = 0;
    UpdateCharacter();
}

void StrengthenSubPanel::OnLeftCharacterBtnClick() {
    const int index = heroIndex();
    if (index < 0) return;
    const int count = characterSkinNum()[static_cast<std::size_t>(index)];
    --curSkin_;
    SetSkinRowShow(true);
    // Needed again after SetSkinRowShow: when skin 0 is marked, going left from 1 ends at -1,
    // which becomes the last skin.
    if (curSkin_ < 0) curSkin_ = count - 1;
    UpdateCharacter();
}

void StrengthenSubPanel::OnUseSkinBtnClick() {
    const player::RolePtr role = myRoleData();
    if (!role) return;
    // The editor writes the choice into the role at once. Otherwise the role is left unchanged
    // here and the display is refreshed by OnUseSkinCallBack.
    if (isEditor()) {
        role->curSkin = curSkin_;
        UpdateCharacter();
        return;
    }
    net::C2S_UseSkin m;
    m.uid = UIUtils::Account().userId();
    m.role = role->role;
    m.skin = curSkin_;
    NotePending(Request::UseSkin, role->role.value_or(""));
    UIUtils::Account().net().SendMessage(m, false);
}

void StrengthenSubPanel::OnUnlockSkinBtnClick() {
    const player::RolePtr role = myRoleData();
    if (!role) return;
    const auto skin = SkinRowOf(role->role.value_or(""), curSkin_);
    if (!skin) return;
    const int price = skin->UnlockMoneyNum && !skin->UnlockMoneyNum->empty() ? skin->UnlockMoneyNum->front() : 0;
    // Ends here when the account cannot pay, so the purchase prompt opens only for a skin that is
    // affordable.
    if (!UIUtils::ShowToastIfEnoughToBuy(skin->UnlockMoneyType, price)) return;
    // Copied so that the request names the hero shown at the click, even if another one is
    // selected before the prompt is confirmed.
    const net::String hero = role->role;
    UIUtils::ShowToastToBuy(skin->UnlockMoneyType, price, WhileAlive([this, hero] {
        net::C2S_UnlockSkin m;
        m.uid = UIUtils::Account().userId();
        m.role = hero;
        m.skin = curSkin();
        NotePending(Request::UnlockSkin, hero.value_or(""));
        UIUtils::Account().net().SendMessage(m, false);
    }));
}

void StrengthenSubPanel::OnUnlockCharacterBtnClick() {
    const player::RolePtr role = myRoleData();
    const int index = heroIndex();
    if (!role || index < 0) return;
    const auto h = config::PropertyConfig::Current().Get(role->role.value_or(""));
    if (!UIUtils::ShowToastIfEnoughToBuy(h->moneyType, h->UnlockNeedDiamond)) return;
    UIUtils::ShowToastToBuy(h->moneyType, h->UnlockNeedDiamond, WhileAlive([this, index] {
        NotePending(Request::UnlockRole, player::UserDataManager::characterIndexConfig().at(static_cast<std::size_t>(index)));
        // A hook, when set, takes over the sending and the message below is skipped. The note
        // above is needed in either case, as OnUnlockRoleBack looks for it.
        if (Services().unlockRole) {
            Services().unlockRole(index);
            return;
        }
        net::C2S_UnlockRole m;
        m.type = 0;
        m.uid = UIUtils::Account().userId();
        m.role = player::UserDataManager::characterIndexConfig().at(static_cast<std::size_t>(index));
        UIUtils::Account().net().SendMessage(m, false);
    }));
}

void StrengthenSubPanel::ShowUnLockAnimator() { ShowFor07(*roleunlock_); }

// Gives the image the size of its sprite, so pictures of different proportions are not stretched
// into one frame.
void StrengthenSubPanel::SetSkinImageSize(engine::Image& image) {
    auto* rect = RectOf(image.GetGameObject());
    if (rect == nullptr || !image.sprite) return;  // no sprite: the authored size stays
    const engine::RectInt r = image.sprite->Rect();
    rect->sizeDelta = {static_cast<float>(r.width), static_cast<float>(r.height)};
}

void StrengthenSubPanel::OnUseSkinCallBack(const net::S2C_UseSkin& reply) {
    // The note is taken before the result code is looked at, so it is cleared on failure as well.
    // The showcase changes only on success.
    if (TakePending(Request::UseSkin, reply.role.value_or("")) && reply.rtCode == net::ApiMessage::kSuccess) UpdateCharacter();
}

void StrengthenSubPanel::OnUnlockSkinBack(const net::S2C_UnlockSkin& reply) {
    if (!TakePending(Request::UnlockSkin, reply.role.value_or("")) || reply.rtCode != net::ApiMessage::kSuccess) return;
    UpdateCharacter();
    ShowUnLockAnimator();
    // Builds the same key as the skin table, hero id and number: skin 2 of "BloodMage" gives
    // "BloodMage2".
    const std::string id = reply.role.value_or("") + std::to_string(reply.skin);
    Log(20004, {"0", id, "0"});
    const auto row = config::SkinConfig::Current().TryGet(id);
    if (row && row->UnlockMoneyNum) {
        std::string joined;
        // Puts the separator before each price but the first, so prices 10 and 20 become "10;20".
        for (std::size_t i = 0; i < row->UnlockMoneyNum->size(); ++i) joined += (i ? ";" : "") + std::to_string((*row->UnlockMoneyNum)[i]);
        Log(50002, {"0", "6", joined});
    }
}

void StrengthenSubPanel::OnUnlockRoleBack(const net::S2C_UnlockRole& reply) {
    if (!TakePending(Request::UnlockRole, reply.role.value_or("")) || reply.rtCode != net::ApiMessage::kSuccess) return;
    UpdateCharacter();
    // Owning the hero changes more than the showcase: stars, card slots and points depend on the
    // level, which is no longer -1, so both halves are redrawn.
    UpdateCharacterProperty();
    ShowUnLockAnimator();
    const std::string hero = reply.role.value_or("");
    Log(20003, {"0", hero, "0"});
    const auto row = config::PropertyConfig::Current().TryGet(hero);
    // The second entry is written only for a price of at least 1 in money type 4; heroes unlocked
    // for nothing or with another money type log just the unlock.
    if (row && row->UnlockNeedDiamond >= 1 && row->moneyType == 4) Log(50002, {"0", "5", std::to_string(row->UnlockNeedDiamond)});
}

void StrengthenSubPanel::OnAddPropertyPointCallBack(const net::S2C_AddPropertyPoint& reply) {
    // The refresh leads to PropertyView::UpdateView, where the row that was clicked finds its
    // stored old value and plays the growth animation.
    if (TakePending(Request::AddPoint, reply.role.value_or("")) && reply.rtCode == net::ApiMessage::kSuccess) UpdateCharacterProperty();
}

void StrengthenSubPanel::OnResetPropertyPointCallBack(const net::S2C_ResetPropertyPoint& reply) {
    if (TakePending(Request::ResetPoints, reply.role.value_or("")) && reply.rtCode == net::ApiMessage::kSuccess) UpdateCharacterProperty();
}

void StrengthenSubPanel::OnResetPropertyBtnClick() {
    const player::RolePtr role = myRoleData();
    if (!role) return;
    // In the editor the points cost nothing to take back: the list is emptied and the values are
    // recomputed from the base row.
    if (isEditor()) {
        role->myStrengthenIdList.clear();
        UpdateCharacterProperty();
        return;
    }
    const auto row = config::BaseSettingConfig::Current().Get("ResetPropertyPoint");
    // The first entry of Value3 is the money type and the first of Value4 the amount. Both must be
    // present before front() is called, as it is undefined on an empty list.
    if (!row->Value3 || row->Value3->empty() || !row->Value4 || row->Value4->empty()) {
        engine::Logger::Error("BaseSettingConfig \"ResetPropertyPoint\" has no price");
        return;
    }
    const net::String hero = role->role;
    UIUtils::ShowToastToBuy(row->Value3->front(), row->Value4->front(), WhileAlive([this, hero] {
        // Noted only once the purchase goes ahead, so a prompt that is cancelled leaves no note
        // waiting for a reply.
        NotePending(Request::ResetPoints, hero.value_or(""));
        net::C2S_ResetPropertyPoint m;
        m.uid = UIUtils::Account().userId();
        m.role = hero;
        UIUtils::Account().net().SendMessage(m, false);
    }));
}

}  // namespace ui
