/*
 * Drives the hero window: choosing a hero, showing level, properties, skills and skins, and
 * sending level-up, unlock and skin requests. Choosing a tab sets curSelectCharacter_ and runs
 * UpdateView, which loads the role record and the rows of its current and next level into members
 * that the buttons and red dots read later; UpdateSkinImage then draws the skin being browsed.
 * Requests are noted in a shared set before they go out, and a reply handler acts only on a reply
 * it can take from that set. Awake must bind every widget before it selects the first hero, since
 * that selection already draws the whole window.
 */
#include "ui/hero/SkinWindow.h"

#include <algorithm>
#include <stdexcept>

#include "config/tables/PropertyConfig.h"
#include "config/tables/PropertyLevelIntroduceConfig.h"
#include "config/tables/SkinConfig.h"
#include "core/audio/AudioClipManager.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsCollections.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/log/Logger.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/FindChild.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hero/CharacterWindow.h"
#include "ui/hero/SkinOffer.h"
#include "ui/hero/TalentTree.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/UIRedImageHelper.h"
#include "ui/widgets/UtilsView.h"
#include "ui/bind/CharacterNotification.h"

namespace ui {
namespace {

constexpr const char* kSkinTipsPath = "Assets.Resources.Prefab.UI.Notification.TipsNotification.prefab";
using core::Utils::GetTranslationSafely;
namespace ev = core::EventName;

const std::string& HeroAt(int index) { return player::UserDataManager::characterIndexConfig().at(static_cast<std::size_t>(index)); }

// Gives the hero's row for a level. Callers ask for one level above the current one and read a
// null result as "no further level".
std::shared_ptr<config::PropertyConfigRow> LevelRow(int index, int level) { return UIUtils::Account().GetPropertyConfig(index, level); }

// Null for an index outside the role array, as well as for an empty entry in it, so callers need
// just one check.
player::RolePtr RoleAt(int index) {
    const auto& roles = UIUtils::Account().data().roleDataArray;
    return index >= 0 && static_cast<std::size_t>(index) < roles.size() ? roles[static_cast<std::size_t>(index)] : nullptr;
}

// A role without a skin list owns nothing here. Skin 0, the default look, is not looked up this
// way: UpdateSkinImage counts it as owned before calling.
bool Owns(const player::MyRoleData& role, int skin) {
    const auto& owned = role.skinArray.value_or(std::vector<int32_t>{});
    return std::find(owned.begin(), owned.end(), skin) != owned.end();
}

// One cache for all windows, filled by characterSkinNumDic on first use and kept until
// ResetSkinCountsForTesting empties it.
std::map<int, int>& SkinNums() {
    static std::map<int, int> counts;
    return counts;
}

// Which of this window's requests wait for their reply, by kind and hero.
enum class Ask { Powerup, UnlockRole, UseSkin, UnlockSkin };
// Shared by all instances of the window rather than kept in one, so a request stays noted when the
// window that sent it is gone. It is a multiset: two equal requests leave two entries and can
// match two replies.
std::multiset<std::pair<Ask, std::string>>& Waiting() {
    static std::multiset<std::pair<Ask, std::string>> waiting;
    return waiting;
}
void Note(Ask kind, const std::string& hero) { Waiting().insert({kind, hero}); }
// Removes one matching entry and tells whether there was one. False means that this window did not
// ask, so the handler leaves the reply alone.
bool Take(Ask kind, const std::string& hero) {
    auto& w = Waiting();
    const auto it = w.find({kind, hero});
    if (it == w.end()) return false;
    w.erase(it);
    return true;
}

}  // namespace

// ---- property bars ----------------------------------------------------------------------------

class CharacterNotification::HealthPropertyObjData final : public PropertyObjData {
public:
    std::string tipsTitle() const override { return "生命"; }
    std::string tipsMsg() const override { return "生命介绍"; }
    // The value at which the slider is full: a Strength of 6 fills 6/9 of it. Set divides by this
    // number and the tween multiplies by it again, so both directions must use the same one.
    float maxValueMax() const override { return 9; }

protected:
    int ValueOf(const config::PropertyConfigRow& row) const override { return row.Strength; }
};

class CharacterNotification::ShieldPropertyObjData final : public PropertyObjData {
public:
    std::string tipsTitle() const override { return "护盾"; }
    std::string tipsMsg() const override { return "护盾介绍"; }
    float maxValueMax() const override { return 9; }

protected:
    int ValueOf(const config::PropertyConfigRow& row) const override { return row.Shield; }
};

class CharacterNotification::SpeedPropertyObjData final : public PropertyObjData {
public:
    std::string tipsTitle() const override { return "移速"; }
    std::string tipsMsg() const override { return "移速介绍"; }
    float maxValueMax() const override { return 9; }

protected:
    // Whole-number division turns the configured speed into bar units and drops the rest: 4500
    // shows as 4.
    int ValueOf(const config::PropertyConfigRow& row) const override { return row.BaseMoveSpeed / 1000; }
};

class CharacterNotification::CardPropertyObjData final : public PropertyObjData {
public:
    std::string tipsTitle() const override { return "卡牌"; }
    std::string tipsMsg() const override { return "卡牌介绍"; }
    // This bar has a longer scale than the other three, so a capacity of 9 fills 9/13 of it, not
    // all.
    float maxValueMax() const override { return 13; }

protected:
    int ValueOf(const config::PropertyConfigRow& row) const override { return row.CardCapacity; }
};

// Finds the bar's widgets by their fixed paths in the template and hooks up its tip button. Must
// run before Set, which writes to the slider and labels without checking them.
void CharacterNotification::PropertyObjDataBase::Init(engine::Transform& tra) {
    constexpr const char* me = "CharacterNotification property bar";
    engine::GameObject& bar = tra.GetGameObject();
    slider = &ui::FindChild<engine::Slider>(me, bar, "Slider");
    numText = &ui::FindChild<engine::Text>(me, bar, "Slider/Fill Area/Fill/Num");
    // The "Add" object hangs below the number label, not directly below the bar, so it is searched
    // from there.
    addObj = &ui::FindChild(me, numText->GetGameObject(), "Add");
    addText = &ui::FindChild<engine::Text>(me, *addObj, "Num");
    questionBtn = &ui::FindChild<engine::Button>(me, bar, "TipsBtn");
    ui::FindChild<engine::Text>(me, bar, "Text").text = GetTranslationSafely(tipsTitle());
    engine::Ref<engine::Button> btn(questionBtn.Get());
    const std::string msg = tipsMsg();
    // The handler captures the button reference and the text key, not the bar object, so it does
    // not depend on the bar's lifetime. The texts are translated at the press, not when the bar is
    // set up.
    questionBtn->onPointerDown.Connect([btn, msg] {
        if (!btn) return;
        Popups::ShowTips(btn->GetGameObject(), GetTranslationSafely("提示"), GetTranslationSafely(msg),
                         TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp, TipsInit::Align::TipsRightAndTargetLeft,
                         TipsCloseType::CustomClose);
    });
    // The tip is shown while the button is held: releasing the pointer hides it again by its
    // prefab path.
    questionBtn->onPointerUp.Connect([] { UINotificationUtil::HideNotification(kSkinTipsPath); });
}

// Needs a row for the level passed in, because the result is used without a check. Only the lookup
// of the following level, below, allows for a missing row.
int CharacterNotification::PropertyObjData::GetCurNumTextValue(int characterIndex, int roleLevel) const {
    return ValueOf(*LevelRow(characterIndex, roleLevel));
}

// Returns false and sets nextValue to -1 at the top level, where no row follows. Callers must go
// by the return value and not show the -1.
bool CharacterNotification::PropertyObjData::TryGetNextNumTextValue(int characterIndex, int roleLevel, int& nextValue) const {
    const auto next = LevelRow(characterIndex, roleLevel + 1);
    if (!next) {
        nextValue = -1;
        return false;
    }
    nextValue = ValueOf(*next);
    return true;
}

bool CharacterNotification::PropertyObjData::tweening() const { return tween_ && tween_->IsPlaying(); }

// Draws the values of roleLevel. Without isTween it also shows the next level's value beside them;
// with isTween it slides from roleLevel to the level after it, so a caller that has just levelled
// up passes the old level.
void CharacterNotification::PropertyObjData::Set(int characterIndex, int roleLevel, bool isTween) {
    // A tween still running would keep writing to the slider and number after the new values are
    // set, so it is stopped first. It is moved out beforehand, which leaves tween_ empty while
    // Kill runs.
    if (tween_) {
        auto t = std::move(tween_);
        t->Kill(false);
    }
    const int cur = GetCurNumTextValue(characterIndex, roleLevel);
    slider->SetValue(static_cast<float>(cur) / maxValueMax());
    numText->text = std::to_string(cur);
    int next = -1;
    const bool hasNext = TryGetNextNumTextValue(characterIndex, roleLevel, next);
    if (!isTween) {
        // The label shows the next value itself, not the difference: going from 5 to 6 it reads 6.
        // It is hidden at the top level and when the next level leaves this property unchanged.
        addObj->SetActive(hasNext && next != cur);
        if (hasNext) addText->text = std::to_string(next);
        return;
    }
    addObj->SetActive(false);
    // At the top level there is nothing to slide to, and the bar stays on the current value set
    // above.
    if (!hasNext) return;
    engine::Ref<engine::Slider> s(slider.Get());
    engine::Ref<engine::Text> num(numText.Get());
    const float max = maxValueMax();
    // The tween's callbacks hold checked references to the widgets and a copy of the maximum,
    // never the bar object, and the last callback reports whether the slider still exists.
    tween_ = engine::Tweens::To<float>([s] { return s ? s->Value() : 0.0f; },
                                       [s](float v) {
                                           if (s) s->SetValue(v);
                                       },
                                       static_cast<float>(next) / max, 1.0f, [s] { return static_cast<bool>(s); });
    // The number is derived from the slider's position, so it counts along with the bar: at 0.5 on
    // a scale of 9 it shows 4.
    tween_->OnUpdate([s, num, max] {
        if (s && num) num->text = std::to_string(static_cast<int>(s->Value() * max));
    });
}

// ---- the window ---------------------------------------------------------------------------------

const std::map<int, int>& CharacterNotification::characterSkinNumDic() {
    std::map<int, int>& counts = SkinNums();
    if (!counts.empty()) return counts;
    const auto& heroes = player::UserDataManager::characterIndexConfig();
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        int n = 1;
        while (config::SkinConfig::Current().TryGet(heroes[i] + std::to_string(n))) ++n;
        counts[static_cast<int>(i)] = n;
    }
    return counts;
}

// Clears the pending requests along with the counts, because both live in function statics that
// would otherwise carry over from one test to the next.
void CharacterNotification::ResetSkinCountsForTesting() {
    SkinNums().clear();
    Waiting().clear();
}

// Throws from at() while no hero is selected, so callers check curSelectCharacter_ first or run
// only after a selection.
const std::string& CharacterNotification::HeroName() const { return HeroAt(curSelectCharacter_); }

void CharacterNotification::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&CharacterNotification::OnUseSkinBack);
    ListenReply(&CharacterNotification::OnUnlockSkinBack);
    constexpr const char* me = "CharacterNotification";
    bind::CharacterNotification w;
    w.Bind(*this);
    closeBtn_ = w.cnClose.Get();
    characterNameText_ = w.cnName.Get();
    characterBtn_ = w.cnCharBtn.Get();
    characterBtnText_ = w.cnCharBtnText.Get();
    characterBtnNumText_ = w.cnCharBtnNum.Get();
    skinImage_ = w.cnSkin.Get();
    rightChangeModelBtn_ = w.cnRight.Get();
    leftChangeModelBtn_ = w.cnLeft.Get();
    modelNameText_ = w.cnModelName.Get();
    starLightImageObj_ = &w.cnStarLight->GetGameObject();
    heroIntroduceText_ = w.cnIntro.Get();
    heroSkillIntroduceText_ = w.cnSkillIntro.Get();
    talentBtn_ = w.cnTalent.Get();
    unlockSkinBtn_ = w.cnUnlockSkin.Get();
    useSkinBtn_ = w.cnUseSkin.Get();
    moneyImage_ = w.cnMoney.Get();
    starText_ = w.cnStars.Get();
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);
    (void)characterSkinNumDic();

    engine::GameObject& container = FindChild(GetGameObject(), "UIE - Notification Container");
    const auto tabs = core::Utils::FindComponentArray<engine::Button>(FindChild(container, "CharacterBtns").GetTransform(), "CharacterBtn", -1);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i] == nullptr) throw std::runtime_error(std::string(me) + ": hero tab " + std::to_string(i + 1) + " has no button");
        const int index = static_cast<int>(i);
        characterBtnArray_.emplace_back(tabs[i]);
        // The index is copied into the handler, so each tab keeps its own hero. Tab order must
        // therefore match the hero order in characterIndexConfig.
        OnClick(*tabs[i], [this, index] { OnCharacterBtnClick(index); });
        charachterBtnHighLightObjArray_.emplace_back(&FindChild(tabs[i]->GetGameObject(), "HighLight"));
        auto* red = tabs[i]->GetGameObject().GetComponent<UIRedImageHelper>();
        if (red == nullptr) throw std::runtime_error(std::string(me) + ": hero tab " + std::to_string(i + 1) + " has no red dot");
        characterBtnRedArray_.emplace_back(red);
        // A tab's dot lights for an unlocked hero whose next level is affordable or who has talent
        // points to add. A locked hero shows none here, even when its unlock price could be paid.
        // The check is run for star changes and, through the extra listener below, for talent
        // changes.
        red->Init(std::string(ev::UserDataEvent::OnStarNumChange), [index] {
            const player::RolePtr role = RoleAt(index);
            if (!role || role->roleLevel < 0) return false;
            const auto next = UIUtils::Account().GetPropertyConfig(HeroAt(index), role->roleLevel + 1);
            return (next && UIUtils::Account().IsMoneyEnough(next->moneyType, next->UnlockNeedDiamond)) || role->talentAddNum() > 0;
        });
        red->AddListenerMore(std::string(ev::RedImageEvent::Talent));
    }
    for (engine::GameObject* star :
         core::Utils::FindComponentArray<engine::GameObject>(FindChild(container, "ModelShow/StarObjs").GetTransform(), "IsOnImage", -1)) {
        starObjArray_.emplace_back(star);
    }
    const auto bars = core::Utils::FindComponentArray<engine::GameObject>(FindChild(container, "CharacterProperty").GetTransform(), "Property", -1);
    // The bars are paired by position with the four property objects created below: health,
    // shield, speed, cards. Changing the order on one side alone would show values under the wrong
    // titles.
    if (bars.size() != 4) throw std::runtime_error(std::string(me) + ": the template needs four property bars");
    propertyObjDataArray_.push_back(std::make_unique<HealthPropertyObjData>());
    propertyObjDataArray_.push_back(std::make_unique<ShieldPropertyObjData>());
    propertyObjDataArray_.push_back(std::make_unique<SpeedPropertyObjData>());
    propertyObjDataArray_.push_back(std::make_unique<CardPropertyObjData>());
    for (std::size_t i = 0; i < bars.size(); ++i) propertyObjDataArray_[i]->Init(bars[i]->GetTransform());
    for (engine::GameObject* item :
         core::Utils::FindComponentArray<engine::GameObject>(FindChild(container, "CharacterBuffSkill").GetTransform(), "Item", -1)) {
        BuffSkillObjData slot;
        slot.obj = item;
        slot.levelText = &FindChild<engine::Text>(*item, "LevelText");
        slot.introduceText = &FindChild<engine::Text>(*item, "IntroduceText");
        buffSkillObjDataArray_.push_back(slot);
    }
    OnClick(*closeBtn_, &CharacterNotification::OnCloseBtnClick);
    OnClick(*characterBtn_, [this] { OnCharacterBtnClick(); });
    characterBtnRedImageObj_ = &FindChild(characterBtn_->GetGameObject(), "RedImage");
    if (auto* red = characterBtn_->GetGameObject().GetComponent<UIRedImageHelper>()) {
        // Works out the current and next row again from the role's present level before it judges
        // the price, so it also renews the members that PriceRow and the main button use. With no
        // next level the dot stays off.
        red->Init(std::string(ev::UserDataEvent::OnDiamondChange), WhileAliveOr(false, [this] {
            if (curSelectCharacter_ < 0 || !myRoleData_) return false;
            const int level = myRoleData_->roleLevel;
            curRow_ = LevelRow(curSelectCharacter_, level);
            nextRow_ = LevelRow(curSelectCharacter_, level + 1);
            const auto price = PriceRow();
            return nextRow_ && price && UIUtils::Account().IsMoneyEnough(price->moneyType, price->UnlockNeedDiamond);
        }));
    }
    OnClick(*leftChangeModelBtn_, &CharacterNotification::OnLeftChangeModelBtnClick);
    OnClick(*rightChangeModelBtn_, &CharacterNotification::OnRightChangeModelBtnClick);
    // Needs the highlight objects collected above, as it resets the highlight of a greyed tab.
    UpdateCharacterBtns();
    // Remembers where the template puts the skin image. This has to happen before the first
    // selection, because UpdateSkinImage moves the image and uses this position as its base.
    if (auto* rect = skinImage_->GetGameObject().GetComponent<engine::RectTransform>()) baseSkinImagePos_ = rect->anchoredPosition;
    talentBtnRedImageObj_ = &FindChild(talentBtn_->GetGameObject(), "RedImage");
    if (auto* red = talentBtn_->GetGameObject().GetComponent<UIRedImageHelper>()) {
        red->Init(std::string(ev::RedImageEvent::Talent), WhileAliveOr(false, [this] {
            return myRoleData_ && myRoleData_->roleLevel >= 0 && myRoleData_->talentAddNum() > 0;
        }));
    }
    // Opens on the first hero. From here UpdateView writes to nearly every widget, including both
    // red dot objects, so those must have been found before this call.
    OnCharacterBtnClick(0);
    OnClick(*useSkinBtn_, &CharacterNotification::OnUseSkinBtnClick);
    OnClick(*unlockSkinBtn_, &CharacterNotification::OnUnlockSkinBtnClick);
    // Keeps the star total current while the window is open; OnShow and UpdateView set it as well.
    AddListener(ev::UserDataEvent::OnStarNumChange, [this] {
        starText_->text = std::to_string(UIUtils::Account().starNum());
    });
    ListenReplyForLife(&CharacterNotification::OnPowerupBack);
    ListenReplyForLife(&CharacterNotification::OnUnlockRoleBack);

    // The skin offer tab, when the template carries it; offered only when its rows exist.
    engine::GameObject* offer = container.Find("RewardChangeSubPanel");
    engine::GameObject* offerBtnObj = container.Find("SkinOfferBtn");
    auto* offerBtn = offerBtnObj ? offerBtnObj->GetComponent<engine::Button>() : nullptr;
    if (offer != nullptr && offerBtn != nullptr) {
        offer->SetActive(false);
        // The loop goes on after a missing row, so each one is logged and not just the first. One
        // missing row is enough to hide the button.
        bool rows = true;
        for (const char* id : RewardChangeSubPanel::kOfferedSkins) {
            if (!config::SkinConfig::Current().TryGet(id)) {
                engine::Logger::Error(std::string(me) + ": the skin offer needs the SkinConfig row " + id);
                rows = false;
            }
        }
        offerBtnObj->SetActive(rows);
        engine::Ref<engine::GameObject> tab(offer);
        offerBtn->onClick.Connect([tab] {
            if (tab) tab->SetActive(!tab->ActiveSelf());
        });
    }
}

void CharacterNotification::OnShow() {
    BaseUIPanel::OnShow();
    starText_->text = std::to_string(UIUtils::Account().starNum());
}

// Same path as a tab press, so an index without a hero is logged and ignored, and the hero already
// selected is not drawn again.
void CharacterNotification::ShowCharacter(int characterIndex) { OnCharacterBtnClick(characterIndex); }

// Pressing the selected tab does nothing, which also keeps the skin being browsed. The index is
// set before UpdateView because UpdateSkinImage reads the hero's name through it.
void CharacterNotification::OnCharacterBtnClick(int index) {
    if (index == curSelectCharacter_) return;
    if (index < 0 || static_cast<std::size_t>(index) >= player::UserDataManager::characterIndexConfig().size()) {
        engine::Logger::Error("CharacterNotification: no hero at " + std::to_string(index));
        return;
    }
    curSelectCharacter_ = index;
    for (std::size_t i = 0; i < charachterBtnHighLightObjArray_.size(); ++i) {
        charachterBtnHighLightObjArray_[i]->SetActive(static_cast<int>(i) == index);
    }
    UpdateView(index);
}

int CharacterNotification::litStars() const {
    int lit = 0;
    for (const auto& star : starObjArray_) lit += star->ActiveSelf() ? 1 : 0;
    return lit;
}

// Lights the first stars and darkens the rest: 3 lights positions 0 to 2. A locked hero, with a
// level below 0, lights none.
void CharacterNotification::SetStars(int lit) {
    for (std::size_t i = 0; i < starObjArray_.size(); ++i) starObjArray_[i]->SetActive(static_cast<int>(i) < lit);
}

// A locked hero pays the price in its current row, an unlocked one the price in the next. At level
// 2 that is the row of level 3. The result is null when an unlocked hero has no next level.
std::shared_ptr<config::PropertyConfigRow> CharacterNotification::PriceRow() const {
    return myRoleData_ && myRoleData_->roleLevel < 0 ? curRow_ : nextRow_;
}

// Redraws the whole window for one hero from the account data. It also renews myRoleData_,
// curRow_, nextRow_ and curSkin_, which the button handlers use afterwards, so it has to run
// whenever the selected hero or its level changes.
void CharacterNotification::UpdateView(int characterIndex) {
    starText_->text = std::to_string(UIUtils::Account().starNum());
    const std::string& name = HeroAt(characterIndex);
    myRoleData_ = nullptr;
    for (const auto& r : UIUtils::Account().data().roleDataArray) {
        if (r && r->role.value_or("") == name) myRoleData_ = r;
    }
    // The record is looked up by name and by index, and both must exist: the level is taken from
    // the indexed one, the skins and talents from the named one.
    const player::RolePtr indexed = RoleAt(characterIndex);
    if (!myRoleData_ || !indexed) {
        engine::Logger::Error("CharacterNotification: the account has no record of " + name);
        return;
    }
    const int level = indexed->roleLevel;
    curRow_ = LevelRow(characterIndex, level);
    nextRow_ = LevelRow(characterIndex, level + 1);
    characterNameText_->text = GetTranslationSafely(curRow_->Name_I2Localize);
    SetStars(level);
    // No animation here. The sliding bars belong to OnPowerupBack, and a redraw that arrives while
    // they move ends the slide at the proper values.
    for (const auto& bar : propertyObjDataArray_) bar->Set(characterIndex, level, false);

    std::vector<std::pair<int, std::shared_ptr<config::PropertyLevelIntroduceConfigRow>>> levels;
    // Collects just the levels that have an introduction text. Level 0 takes the row stored under
    // the hero's plain name, the others the row of that level.
    for (int l = 0; l < kIntroduceLevels; ++l) {
        const auto row = l < 1 ? config::PropertyConfig::Current().TryGet(name) : LevelRow(characterIndex, l);
        if (!row) continue;
        if (auto intro = config::PropertyLevelIntroduceConfig::Current().TryGet(row->ID)) levels.emplace_back(l, std::move(intro));
    }
    if (levels.empty()) {
        engine::Logger::Error(core::Format("没有配置角色{0} 对应的等级介绍", name));
    } else {
        // Slots are filled without gaps in the order found. With texts for levels 0, 2 and 4,
        // slots 0 to 2 show those levels and further slots are hidden. A hero at level 2 then has
        // the third slot grey, as its level is not reached yet.
        for (std::size_t j = 0; j < buffSkillObjDataArray_.size(); ++j) {
            BuffSkillObjData& slot = buffSkillObjDataArray_[j];
            if (j >= levels.size()) {
                slot.obj->SetActive(false);
                continue;
            }
            slot.obj->SetActive(true);
            slot.levelText->text = std::to_string(levels[j].first);
            slot.introduceText->text =
                GetTranslationSafely(config::PropertyLevelIntroduceConfig::GetI2LocalizeTerm(levels[j].second->LevelIntroduce_I2Localize));
            if (level < levels[j].first) {
                // The filter is true for graphics other than text, which tells the labels apart
                // from the rest of the slot.
                core::Utils::SetUIGrey(*slot.obj, [](const engine::Graphic& g) { return dynamic_cast<const engine::Text*>(&g) == nullptr; });
            } else {
                core::Utils::SetUINormal(*slot.obj);
            }
        }
    }

    // With no next level there is nothing to buy, so the button and its red dot are hidden. A
    // locked hero has a next row too, and gets the unlock caption.
    if (nextRow_) {
        characterBtn_->GetGameObject().SetActive(true);
        characterBtnText_->text = level < 0 ? GetTranslationSafely("解锁角色") : GetTranslationSafely("升级角色");
        const auto price = PriceRow();
        characterBtnNumText_->text = std::to_string(price->UnlockNeedDiamond);
        UIUtils::SetMoneySprite(*moneyImage_, price->moneyType);
        const bool enough = UIUtils::Account().IsMoneyEnough(price->moneyType, price->UnlockNeedDiamond);
        characterBtnRedImageObj_->SetActive(enough);
        // Short of the price it stays pressable: the press explains with the toast.
        if (enough) {
            core::Utils::SetUINormalBtn(*characterBtn_);
        } else {
            core::Utils::SetUIGreyBtn(*characterBtn_, true);
        }
        // Kept for OnCharacterBtnClick, so the press sounds according to whether the price could
        // be paid at this redraw.
        characterBtnClickSound_ = enough ? "UI/CommonBtn03" : "UI/buttonUnavailable";
    } else {
        characterBtn_->GetGameObject().SetActive(false);
        characterBtnRedImageObj_->SetActive(false);
    }

    // Browsing starts at the skin the hero wears. From then on curSkin_ is just the skin on view
    // and may differ from the worn one.
    curSkin_ = myRoleData_->curSkin;
    UpdateSkinImage();
    // Ends the light that OnUnlockRoleBack switches on; its delayed redraw comes through here.
    starLightImageObj_->SetActive(false);
    heroIntroduceText_->text =
        core::Format("<color=#FFF505>{0}</color>{1}", GetTranslationSafely("事迹"), GetTranslationSafely(name + "Introduce"));
    heroSkillIntroduceText_->text =
        core::Format("<color=#3FFF01>{0}</color>{1}", GetTranslationSafely("技能"), GetTranslationSafely(name + "SkillIntroduce"));
    // UpdateView runs many times on the same button. Without the clear, handlers would pile up and
    // one press would open the talents of heroes shown earlier as well.
    talentBtn_->onClick.Clear();
    const player::RolePtr role = myRoleData_;
    talentBtn_->onClick.Connect([role] { ShowTalentNotification(role, false, nullptr); });
    talentBtnRedImageObj_->SetActive(level >= 0 && myRoleData_->talentAddNum() > 0);
}

// Draws the skin at curSkin_ and decides which skin button is offered. It reads the worn and owned
// skins from myRoleData_, so a reply handler can simply call it again.
void CharacterNotification::UpdateSkinImage() {
    if (!myRoleData_) return;
    const std::string& name = HeroName();
    // Skin 0 is stored under the hero's plain name and the others under name plus number. The
    // arrows can reach a number without a row, so those use the lookup that may return null.
    const auto row = curSkin_ == 0 ? config::SkinConfig::Current().Get(name) : config::SkinConfig::Current().TryGet(name + std::to_string(curSkin_));
    auto* rect = skinImage_->GetGameObject().GetComponent<engine::RectTransform>();
    const bool locked = myRoleData_->roleLevel < 0;
    // The position after the last skin: a placeholder picture at its own size and the base
    // position, never grey even for a locked hero. There is no skin to buy or wear, so both
    // buttons are hidden.
    if (!row) {
        social::SetSprite(*skinImage_, "CharacterNotification/unknowSkin");
        modelNameText_->text = GetTranslationSafely("未知造型");
        core::Utils::SetUINormal(skinImage_->GetGameObject());
        if (rect) {
            if (skinImage_->sprite) {
                const engine::RectInt r = skinImage_->sprite->Rect();
                rect->sizeDelta = {static_cast<float>(r.width), static_cast<float>(r.height)};
            }
            rect->anchoredPosition = baseSkinImagePos_;
        }
        unlockSkinBtn_->GetGameObject().SetActive(false);
        useSkinBtn_->GetGameObject().SetActive(false);
        return;
    }
    modelNameText_->text = GetTranslationSafely(config::SkinConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    // Skin 0 and skins without a sprite path fall through to the hero's default picture at the
    // base position.
    if (row->PlayerSpritePath && !row->PlayerSpritePath->empty() && curSkin_ != 0) {
        social::SetSprite(*skinImage_, row->PlayerSpritePath->front());
        const std::size_t at = static_cast<std::size_t>(curSelectCharacter_);
        // The vertical position is set per hero, by its index. A hero beyond the end of the table
        // keeps the template's height.
        if (rect) rect->anchoredPosition = {baseSkinImagePos_.x, at < skinImagePosY.size() ? skinImagePosY[at] : baseSkinImagePos_.y};
    } else {
        social::SetSprite(*skinImage_, "PlayerCharacter/" + name + "_0");
        if (rect) rect->anchoredPosition = baseSkinImagePos_;
    }
    if (rect && skinImage_->sprite) {
        const engine::RectInt r = skinImage_->sprite->Rect();
        // Sizes the image as if the sprite had 100 pixels per unit, so art of different density
        // appears at matching scale. A sprite 300 wide at 150 pixels per unit has a scale of 1.5
        // and is drawn 200 wide.
        const float scale = skinImage_->sprite->PixelsPerUnit() / 100.0f;
        rect->sizeDelta = {static_cast<float>(r.width) / scale, static_cast<float>(r.height) / scale};
    }
    if (locked) {
        core::Utils::SetUIGrey(skinImage_->GetGameObject());
    } else {
        core::Utils::SetUINormal(skinImage_->GetGameObject());
    }
    // At most one button shows: none for the worn skin, "use" for one that is owned but not worn,
    // "unlock" for the rest.
    const bool worn = myRoleData_->curSkin == curSkin_;
    const bool owned = curSkin_ == 0 || Owns(*myRoleData_, curSkin_);
    unlockSkinBtn_->GetGameObject().SetActive(!worn && !owned);
    useSkinBtn_->GetGameObject().SetActive(!worn && owned);
}

// Greys the tabs of locked heroes; a missing record counts as locked. It runs at start and after
// an unlock, when a tab may need its normal colours back.
void CharacterNotification::UpdateCharacterBtns() {
    for (std::size_t i = 0; i < characterBtnArray_.size(); ++i) {
        const player::RolePtr role = RoleAt(static_cast<int>(i));
        engine::GameObject& tab = characterBtnArray_[i]->GetGameObject();
        if (!role || role->roleLevel == -1) {
            core::Utils::SetUIGrey(tab);
            // The highlight lies inside the greyed tab, so it is set back to normal afterwards to
            // keep marking the selection clearly. The order matters: greying the tab comes first.
            if (i < charachterBtnHighLightObjArray_.size()) core::Utils::SetUINormal(*charachterBtnHighLightObjArray_[i]);
        } else {
            core::Utils::SetUINormal(tab);
        }
    }
}

void CharacterNotification::OnLeftChangeModelBtnClick() {
    if (curSelectCharacter_ < 0) return;
    const int n = characterSkinNumDic().at(curSelectCharacter_);
    // Steps down and wraps from 0 to the last position. With a count of 3 the order is 0, 3, 2, 1,
    // 0, where 3 is the unknown skin.
    curSkin_ = curSkin_ - 1 < 0 ? n : curSkin_ - 1;
    UpdateSkinImage();
}

void CharacterNotification::OnRightChangeModelBtnClick() {
    if (curSelectCharacter_ < 0) return;
    const int n = characterSkinNumDic().at(curSelectCharacter_);
    // Steps up and wraps after the last position: with a count of 3, 2 goes to 3 and 3 to 0. The
    // comparison is with n itself, as n is a valid position.
    curSkin_ = curSkin_ + 1 > n ? 0 : curSkin_ + 1;
    UpdateSkinImage();
}

void CharacterNotification::OnCloseBtnClick() { UINotificationUtil::HideNotification(kPath); }

// Handles the main button, which unlocks a locked hero and levels up an unlocked one. The sound
// plays before the checks, so a press that cannot be paid for is heard too.
void CharacterNotification::OnCharacterBtnClick() {
    if (curSelectCharacter_ < 0 || !myRoleData_) return;
    core::AudioClipManager::PlayEffectSound(characterBtnClickSound_);
    const auto price = PriceRow();
    if (!price) return;
    // The balance is checked again at the press, since it may have changed after the button was
    // drawn.
    if (!UIUtils::Account().IsMoneyEnough(price->moneyType, price->UnlockNeedDiamond)) {
        UIUtils::ShowToastMoneyNotEnough(price->moneyType);
        return;
    }
    const int index = curSelectCharacter_;
    // Runs once the purchase is confirmed. It captures the hero's index, so a later change of tab
    // does not redirect the purchase, and reads the role anew, so unlock or level-up is decided by
    // the level at that moment.
    UIUtils::ShowToastToBuy(price->moneyType, price->UnlockNeedDiamond, WhileAlive([index] {
        const player::RolePtr role = RoleAt(index);
        if (!role) return;
        const std::string& hero = HeroAt(index);
        CharacterWindowServices& services = CharacterServices();
        net::NetSystemManager& net = UIUtils::Account().net();
        if (role->roleLevel < 0) {
            // Noted before the services hook is tried, because the reply handler needs the entry
            // whichever way the request goes out. The same holds for the level-up below.
            Note(Ask::UnlockRole, hero);
            if (services.unlockRole) {
                services.unlockRole(index);
                return;
            }
            net::C2S_UnlockRole m;
            m.type = 0;
            m.uid = UIUtils::Account().userId();
            m.role = hero;
            net.SendMessage(m, false);
            return;
        }
        Note(Ask::Powerup, hero);
        if (services.powerUpRole) {
            services.powerUpRole(index);
            return;
        }
        net::C2S_Powerup m;
        m.uid = UIUtils::Account().userId();
        m.role = hero;
        // The request names the level to reach, not the step: a hero at level 2 asks for 3.
        m.power = role->roleLevel + 1;
        net.SendMessage(m, false);
    }));
}

// Reached from a button that UpdateSkinImage shows only for a skin with a row that is not owned,
// so curSkin_ is never 0 here and the row exists.
void CharacterNotification::OnUnlockSkinBtnClick() {
    if (curSelectCharacter_ < 0) return;
    const std::string name = HeroName();
    const auto row = config::SkinConfig::Current().Get(name + std::to_string(curSkin_));
    const auto& roles = UIUtils::Account().data().roleDataArray;
    const std::string priceText = UIUtils::GetSkinPriceText(roles, *row);
    const int skin = curSkin_;
    // Name, skin and row are captured by value. Browsing on while the dialog is open does not
    // change what is bought.
    Popups::ShowBaseConfirmNotification(GetTranslationSafely("提示"), priceText, WhileAlive([row, name, skin] {
        // The balance is checked against the price shown (which steps with other owners); the
        // server prices the skin again itself.
        int next = 0;
        const int price = UIUtils::GetSkinPrice(UIUtils::Account().data().roleDataArray, *row, next);
        if (!UIUtils::Account().IsMoneyEnough(row->UnlockMoneyType, price)) {
            UIUtils::ShowToastMoneyNotEnough(row->UnlockMoneyType);
            return;
        }
        Note(Ask::UnlockSkin, name);
        net::C2S_UnlockSkin m;
        m.uid = UIUtils::Account().userId();
        m.role = name;
        m.skin = skin;
        UIUtils::Account().net().SendMessage(m, false);
    }));
}

// Sends the skin on view without changing anything locally. The buttons change when OnUseSkinBack
// redraws them from the role record.
void CharacterNotification::OnUseSkinBtnClick() {
    if (curSelectCharacter_ < 0) return;
    Note(Ask::UseSkin, HeroName());
    net::C2S_UseSkin m;
    m.uid = UIUtils::Account().userId();
    m.role = HeroName();
    m.skin = curSkin_;
    UIUtils::Account().net().SendMessage(m, false);
}

// Take stands first in the condition on purpose: a failed reply must use up its entry too, or a
// later reply for the same hero would be taken for an answer to this request. Replies for a hero
// no longer on view draw nothing.
void CharacterNotification::OnPowerupBack(const net::S2C_Powerup& reply) {
    const std::string hero = reply.role.value_or("");
    if (!Take(Ask::Powerup, hero) || reply.rtCode != net::ApiMessage::kSuccess) return;
    if (player::UserDataManager::CharacterNameIndex(hero) != curSelectCharacter_) return;
    const int index = curSelectCharacter_;
    SetStars(reply.power);
    // The bars start at the level before the new one and slide up to it: for a reply with power 4
    // they are set to level 3 and tween to level 4.
    for (const auto& bar : propertyObjDataArray_) bar->Set(index, reply.power - 1, true);
    // Hidden while the bars move, so the old price cannot be pressed. The delayed UpdateView shows
    // it again with the next price, or leaves it hidden at the top level.
    characterBtn_->GetGameObject().SetActive(false);
    core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this, index] {
            // Another hero may have been chosen, or the window hidden, during the delay. Redrawing
            // then would put this hero's data under another tab.
            if (GetGameObject().ActiveInHierarchy() && curSelectCharacter_ == index) UpdateView(index);
        }),
        0.5f, 1, 0.0f);
}

void CharacterNotification::OnUnlockRoleBack(const net::S2C_UnlockRole& reply) {
    const std::string hero = reply.role.value_or("");
    if (!Take(Ask::UnlockRole, hero) || reply.rtCode != net::ApiMessage::kSuccess) return;
    if (player::UserDataManager::CharacterNameIndex(hero) != curSelectCharacter_) return;
    // The light stays on until the delayed UpdateView switches it off, so the rest of the window
    // changes only after the effect.
    starLightImageObj_->SetActive(true);
    const int index = curSelectCharacter_;
    core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this, index] {
            if (GetGameObject().ActiveInHierarchy() && curSelectCharacter_ == index) UpdateView(index);
            // Outside the check on purpose: the tab of the unlocked hero needs its colours
            // whichever hero is on view by then.
            UpdateCharacterBtns();
        }),
        0.6f, 1, 0.0f);
}

// The only reply handler of this window that reports a failure to the player. On success it
// redraws only if the same hero and skin are still on view, as other skins' buttons are worked out
// when they are browsed to.
void CharacterNotification::OnUseSkinBack(const net::S2C_UseSkin& reply) {
    const std::string hero = reply.role.value_or("");
    if (!Take(Ask::UseSkin, hero)) return;
    if (reply.rtCode != net::ApiMessage::kSuccess) {
        Popups::ShowWarningNotification(GetTranslationSafely("提示"), core::Utils::GetApiMessageTranslation(reply.rtCode));
        return;
    }
    if (curSelectCharacter_ >= 0 && hero == HeroName() && reply.skin == curSkin_) UpdateSkinImage();
}

void CharacterNotification::OnUnlockSkinBack(const net::S2C_UnlockSkin& reply) {
    const std::string hero = reply.role.value_or("");
    // The note holds the hero but not the skin, so the skin on view is compared separately below
    // before anything is redrawn.
    if (!Take(Ask::UnlockSkin, hero) || reply.rtCode != net::ApiMessage::kSuccess) return;
    if (curSelectCharacter_ >= 0 && hero == HeroName() && reply.skin == curSkin_) UpdateSkinImage();
}

// Opens the window and then moves it to the wanted hero. Returns null when no window of this type
// came up, so callers must check the result.
CharacterNotification* ShowCharacterNotification(int characterIndex) {
    auto* window = dynamic_cast<CharacterNotification*>(UINotificationUtil::ShowCharacterNotification());
    if (window != nullptr) window->ShowCharacter(characterIndex);
    return window;
}

}  // namespace ui
