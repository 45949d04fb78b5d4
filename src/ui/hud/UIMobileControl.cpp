/*
 * Turns the touch joystick and buttons into a TouchFrame at each Poll, and keeps the buttons'
 * icons, cooldown masks and visibility in step with game events. Awake binds the widgets, builds
 * the button arrays and registers the listeners, whose handlers rely on those arrays. A change of
 * skill holder, weapon or nearby item redraws the buttons concerned. Talk choices take another
 * path: they go as a shared array of three states to the attached input states. OnDestroy cancels
 * the timers, whose callbacks hold this panel, and leaves the input states with zeroed arrays.
 */
#include "ui/hud/UIMobileControl.h"

#include <algorithm>
#include <any>
#include <stdexcept>

#include "battle/level/BaseTrigger.h"
#include "battle/levelobjects/PickUpController.h"
#include "battle/skills/SkillConditions.h"
#include "battle/skills/SkillContainer.h"
#include "battle/talk/Talk.h"
#include "battle/skills/SkillHolder.h"
#include "core/events/EventName.h"
#include "core/timers/VessaTimerManager.h"
#include "config/tables/SkillContainerConfig.h"
#include "core/text/UtilsText.h"
#include "platform/log/UnfilledHook.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

using battle::ButtonName;
using battle::skills::AttackIntervalSkillCondition;
using GE = core::EventName::GameEvent;
using UE = core::EventName::UserDataEvent;

// The polled names of the touch layout.
int PolledName(const std::string& name) {
    // Buttons are recognised by their object names, so renaming one in the layout takes it out of
    // the polling.
    static const std::map<std::string, ButtonName, std::less<>> kNames{
        {"Button1", ButtonName::Button1},   {"Button3", ButtonName::Button3},   {"Button4", ButtonName::Button4},
        {"Button5", ButtonName::Button5},   {"Button6", ButtonName::Button6},   {"Button7", ButtonName::Button7},
        {"Button8", ButtonName::Button8},   {"Button9", ButtonName::Button9},   {"Button15", ButtonName::Button15},
        {"Button16", ButtonName::Button16},
    };
    if (const auto it = kNames.find(name); it != kNames.end()) return static_cast<int>(it->second);
    for (int slot = 0; slot < 3; ++slot) {
        // Talk choices are coded as negative numbers to keep them apart from the ButtonName
        // values: "NewSelectButton2" is slot 1 and gives -2, which Poll turns back into slot 1.
        if (name == "NewSelectButton" + std::to_string(slot + 1)) return -1 - slot;
    }
    // Marks a name that is not polled; it lies well outside the -1 to -3 of the talk choices.
    return -100;
}

// Gives the first attack-interval condition of a container, or null when the holder, the container
// or such a condition is absent. The pointer leads into the holder's own data and is good only as
// long as that lives.
const AttackIntervalSkillCondition* FirstInterval(const battle::skills::SkillHolder* holder, int container) {
    if (holder == nullptr || !holder->HasSkillContainer(container)) return nullptr;
    const auto* c = dynamic_cast<const battle::skills::SkillContainer*>(
        holder->skillContainerArray[static_cast<std::size_t>(container)].get());
    if (c == nullptr) return nullptr;
    for (const auto& condition : c->conditions) {
        if (const auto* a = dynamic_cast<const AttackIntervalSkillCondition*>(condition.get())) return a;
    }
    return nullptr;
}

const config::SkillContainerConfigRow* RowOf(const battle::skills::SkillHolder* holder, int container) {
    if (holder == nullptr || !holder->HasSkillContainer(container)) return nullptr;
    const auto* c = dynamic_cast<const battle::skills::SkillContainer*>(
        holder->skillContainerArray[static_cast<std::size_t>(container)].get());
    return c != nullptr ? c->row : nullptr;
}

void SetActive(engine::GameObject* o, bool on) {
    // Objects already in the wanted state are left alone, so handlers may call this freely; null
    // is accepted for widgets the layout lacks.
    if (o != nullptr && o->ActiveSelf() != on) o->SetActive(on);
}

// A filled simulationTime hook takes precedence over the lockstep clock. Both cooldown fills
// measure against this one time.
sim::FP Now() { return UIMobileControl::simulationTime ? UIMobileControl::simulationTime() : sim::TandemManager::Time(); }

std::string ActiveSceneName(engine::World& world) { return world.ActiveScene().Name(); }

}  // namespace

UIMobileControl::UIMobileControl() = default;

void UIMobileControl::SetInputState(battle::PcInputState* state) {
    // Each state let go gets a zeroed array of its own, so it stops sharing this panel's talk
    // choices. Passing null detaches all of them and attaches none.
    for (battle::PcInputState* s : inputStates_) s->SetNewSelcetAction(std::make_shared<std::array<int, 3>>());
    inputStates_.clear();
    if (state != nullptr) AddInputState(*state);
}

void UIMobileControl::AddInputState(battle::PcInputState& state) {
    inputStates_.push_back(&state);
    // The state receives the current array at once, so one attached in the middle of a talk sees
    // the choices already on offer.
    state.SetNewSelcetAction(newSelect_);
}

UIButtonMask* UIMobileControl::SkillMask(int slot) const {
    // Slots 0 to 3 are the skill holder's buttons and 4 is the weapon's skill, whose mask is kept
    // apart. Any other slot makes at() throw.
    if (slot == 4) return btnMask5_.Get();
    engine::GameObject* b = skillBtnArray_.at(static_cast<std::size_t>(slot)).Get();
    return b != nullptr ? b->GetComponent<UIButtonMask>() : nullptr;
}

void UIMobileControl::BindPollButton(engine::GameObject& o) {
    auto* button = o.GetComponent<engine::Button>();
    const int name = PolledName(o.Name());
    if (button == nullptr || name == -100) return;
    // The record is shared by the two listeners and polled_, so a pointer event can still write to
    // it whichever of them goes first.
    auto p = std::make_shared<Polled>();
    p->button = button;
    p->name = name;
    // A press and release within one frame still counts as a press.
    button->onPointerDown.Connect([p] {
        p->held = true;
        p->pressed = true;
    });
    button->onPointerUp.Connect([p] { p->held = false; });
    polled_.push_back(std::move(p));
}

// Reading consumes the presses: each pressed flag is cleared as it is taken, so a second Poll in
// the same frame would miss them. A missing or hidden joystick leaves the frame's axes at their
// initial values.
battle::TouchFrame UIMobileControl::Poll() {
    battle::TouchFrame f;
    if (engine::Joystick* j = joystick_.Get(); j != nullptr && j->GetGameObject().ActiveInHierarchy()) {
        f.horizontal = sim::FP::FromFloat(j->Horizontal());
        f.vertical = sim::FP::FromFloat(j->Vertical());
    }
    for (const auto& p : polled_) {
        engine::Button* b = p->button.Get();
        // A button hidden while held lets go, as the package's does.
        if (b == nullptr || !b->GetGameObject().ActiveInHierarchy()) p->held = false;
        const bool held = p->held;
        const bool pressed = p->pressed;
        p->pressed = false;
        if (p->name >= 0) {
            if (held) f.Hold(static_cast<ButtonName>(p->name));
            if (pressed) f.Press(static_cast<ButtonName>(p->name));
        } else if (held || pressed) {
            // A talk choice has no press of its own in the frame, so a quick tap is reported as a
            // hold for this one poll.
            f.HoldNewSelect(-1 - p->name);
        }
    }
    return f;
}

void UIMobileControl::Awake() {
    BaseUIPanel::Awake();
    {
        bind::UIMobileControl w;
        w.Bind(*this);
        widgets_.assign(w.objects.begin(), w.objects.end());
    }
    curScene_ = ActiveSceneName(GetGameObject().GetWorld());
    joystick_ = WidgetObject(Joystick).GetComponent<engine::Joystick>();

    btnMask5_ = &WidgetObject(Btn5).AddComponent<UIButtonMask>();
    WidgetObject(Btn5).SetActive(false);

    AddListener<const battle::skills::SkillHolder*>(GE::OnChangeSkillHolder,
                                                    [this](const battle::skills::SkillHolder* h) { OnChangeSkillHolder(h); });
    AddListener<const WeaponView*>(GE::OnWeaponChange, [this](const WeaponView* w) { OnWeaponChange(w); });
    // The simulation's hand raises its own pick-up record; a view of it may be raised too.
    AddListener(GE::OnPickUpChange, [this](const core::EventArgs& args) {
        // The pointer casts give null for another type instead of throwing, so an argument that is
        // neither a view nor a pick-up record is ignored.
        if (args.size() != 1) return;
        if (const auto* view = std::any_cast<const NearbyItemView*>(&args[0])) {
            OnPickUpChange(*view);
        } else if (const auto* data = std::any_cast<const battle::level::PickUpData*>(&args[0])) {
            if (*data == nullptr) {
                OnPickUpChange(nullptr);
                return;
            }
            // A local is enough here, because OnPickUpChange copies the view into pickUpdata_
            // before returning.
            NearbyItemView seen;
            seen.hasTalker = (*data)->npcTalker.Get() != nullptr;
            seen.carriesRow = (*data)->cardRow || (*data)->skillHolderRow || (*data)->weaponRow;
            sim::FastPhysicsItem* collider = (*data)->collider.Get();
            if (auto* trigger = collider ? battle::level::PickUpOwner<battle::level::BaseTrigger>(*collider) : nullptr) {
                seen.triggerType = static_cast<int>(trigger->triggerType);
            }
            seen.hasTargetCharacter = (*data)->targetHolder.Get() != nullptr;
            OnPickUpChange(&seen);
        }
    });
    AddListener<int>(GE::OnKillTime, [this](int time) { OnPlayerKillTime(time); });
    AddListener<bool>(GE::OnDreamPTFreeRime, [this](bool attack) { OnChangeGoHomeBtn(attack); });
    AddListener<bool>(GE::OnDreamPTKillTime, [this](bool attack) { OnChangeGoHomeBtn(attack); });

    WidgetObject(Btn16).SetActive(false);
    WidgetObject(Btn7).SetActive(true);

    // The position in this array is the container number in the skill holder: container 0 is shown
    // on Btn3, 1 on Btn4, 2 on Btn8 and 3 on Btn9. Index 4 of the wider array belongs to the
    // weapon's skill.
    skillBtnArray_ = {&WidgetObject(Btn3), &WidgetObject(Btn4), &WidgetObject(Btn8), &WidgetObject(Btn9)};
    for (int i = 0; i < 4; ++i) allSkillBtnArray_[static_cast<std::size_t>(i)] = skillBtnArray_[static_cast<std::size_t>(i)];
    allSkillBtnArray_[4] = &WidgetObject(Btn5);
    for (auto& b : skillBtnArray_) b->AddComponent<UIButtonMask>();
    for (int i = 0; i < 5; ++i) {
        if (auto* button = allSkillBtnArray_[static_cast<std::size_t>(i)]->GetComponent<engine::Button>()) {
            button->onPointerDown.Connect([this, i] { OnSkillBtnDown(i); });
            button->onPointerUp.Connect([this, i] { OnSkillBtnUp(i); });
        }
    }

    for (int i = 0; i < 3; ++i) {
        engine::GameObject& choice = WidgetObject(NewSelect1 + i);
        newSelectObjArray_[static_cast<std::size_t>(i)] = &choice;
        if (engine::Transform* label = choice.GetTransform().Find("Label")) {
            newSelectLabelArray_[static_cast<std::size_t>(i)] = label->GetGameObject().GetComponent<engine::Text>();
        }
        // The laid-out position is recorded before any margin is applied. OnJoystickOffsetChange
        // counts from it, so it has to be stored before the first call of OnJoystickTypeChange
        // below.
        if (auto* rt = choice.GetComponent<engine::RectTransform>()) newSelectPosArray_[static_cast<std::size_t>(i)] = rt->anchoredPosition;
        // Above the pad, so that the margins below do not move them.
        if (engine::GameObject* up = choice.Parent() != nullptr ? choice.Parent()->Parent() : nullptr) choice.SetParent(up, false);
    }
    // Paired by index with the talk choices: choice i takes the place of entry i. The middle entry
    // is the parent of Btn3, so the second choice hides everything under that parent.
    oldBtnObjArray_ = {&WidgetObject(Btn7), WidgetObject(Btn3).Parent(), &WidgetObject(Btn1)};

    AddListener<battle::PropertyHolder*, battle::talk::SelectItemData>(
        GE::OnNewPlayerTalkDelay, [this](battle::PropertyHolder* const&, const battle::talk::SelectItemData& choices) {
            OnNewPlayerTalk(choices.strList, choices.isSetHalfAlpha);
        });
    // Registered with the dispatcher itself rather than through the panel's AddListener, which is
    // why OnDestroy removes it by hand.
    localPlayerCreate_ = core::EventDispatcher::Instance().AddListener("OnStateFrameLocalPlayerCreate",
                                                                       [this](const core::EventArgs&) { OnStateFrameLocalPlayerCreate(); });
    AddListener(UE::OnJoystickTypeChange, [this](const core::EventArgs&) { OnJoystickTypeChange(); });
    OnJoystickTypeChange();
    AddListener(UE::OnJoystickOffsetChange, [this](const core::EventArgs&) { OnJoystickOffsetChange(); });

    // All widgets are offered; BindPollButton keeps those that have a Button and a polled name.
    for (int i = 0; i < kWidgetCount; ++i) BindPollButton(WidgetObject(i));
    // The pad's own portal entry: the portal marker carries "Button15".
}

void UIMobileControl::OnDestroy() {
    BaseUIPanel::OnDestroy();
    if (localPlayerCreate_) core::EventDispatcher::Instance().RemoveListener("OnStateFrameLocalPlayerCreate", localPlayerCreate_);
    localPlayerCreate_ = {};
    // These callbacks capture this panel, so a timer left running would fire into a destroyed
    // object.
    for (int& t : allSkillIntroduceTimerIndexArray_) CancelTimer(t);
    CancelTimer(resetNewSelectCacheTimerIndex_);
    CancelTimer(effectTimerIndex_);
    for (battle::PcInputState* s : inputStates_) s->SetNewSelcetAction(std::make_shared<std::array<int, 3>>());
    inputStates_.clear();
}

void UIMobileControl::CancelTimer(int& index) {
    // An index of -1 means that no timer is pending, so cancelling twice does nothing.
    if (index != -1) core::VessaTimerManager::Instance().RemoveTimer(index);
    index = -1;
}

// The part of the attack interval still to wait, as a mask fill: 3 seconds left of 12 give 0.25. A
// null condition, a time already reached or an interval of zero gives 0, which also avoids the
// division by zero.
float UIMobileControl::GetSkillHolderCooling(const AttackIntervalSkillCondition* c) {
    if (c == nullptr) return 0.0f;
    const sim::FP r = c->nextCanTime - Now();
    if (r <= sim::FP(0)) return 0.0f;
    return c->attackDeltaTimeF() > 0.0f ? r.AsFloat() / c->attackDeltaTimeF() : 0.0f;
}

// The fill of the second countdown, for the time in which the next skill stays valid: 1 second
// left of 4 gives 0.25. It stays 0 while the cooldown itself runs, so the two fills do not show
// together.
float UIMobileControl::GetSkillCountDownCooling(const AttackIntervalSkillCondition* c, float cooling) {
    if (c == nullptr || cooling > 0.0f) return 0.0f;
    const sim::FP r = c->NewnextSkillValid - Now();
    if (r <= sim::FP(0)) return 0.0f;
    const float delay = c->NewnextSkillValidDelayTime.AsFloat();
    return delay > 0.0f ? r.AsFloat() / delay : 0.0f;
}

void UIMobileControl::OnChangeSkillHolder(const battle::skills::SkillHolder* holder) {
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* b = skillBtnArray_[static_cast<std::size_t>(i)].Get();
        if (b == nullptr) continue;
        // A button without a matching container is passed -1, which hides it; a null holder
        // therefore hides all four.
        UpdateSkillBtn(*b, holder, holder != nullptr && holder->HasSkillContainer(i) ? i : -1, i);
    }
}

void UIMobileControl::UpdateSkillBtn(engine::GameObject& button, const battle::skills::SkillHolder* holder, int container,
                                     int entry) {
    auto* mask = button.GetComponent<UIButtonMask>();
    engine::GameObject* icon = button.Find("Icon");
    if (container < 0) {
        if (mask != nullptr) {
            // The fill callbacks hold a raw pointer to a condition of the earlier holder, so they
            // are dropped when the button has nothing to show.
            mask->getMaskFillAmount = nullptr;
            mask->getnewMaskFillAmount = nullptr;
        }
        button.SetActive(false);
        return;
    }
    const AttackIntervalSkillCondition* condition = FirstInterval(holder, container);
    if (mask != nullptr) {
        // The condition may be null for a skill without an attack interval; both cooling functions
        // then return 0 and the mask stays empty.
        mask->getMaskFillAmount = [condition] { return GetSkillHolderCooling(condition); };
        mask->getnewMaskFillAmount = [condition] { return GetSkillCountDownCooling(condition, GetSkillHolderCooling(condition)); };
    }
    button.SetActive(true);
    const config::SkillContainerConfigRow* row = RowOf(holder, container);
    if (icon != nullptr) {
        const bool hasSprite = row != nullptr && !row->SpritePath.empty();
        if (hasSprite) {
            if (auto* image = icon->GetComponent<engine::Image>()) image->sprite = SpriteManager::LoadSpriteForce(row->SpritePath);
        }
        // Without a sprite path the icon is hidden, so that the previous skill's picture does not
        // stay on the button.
        icon->SetActive(hasSprite);
    }
    if (row != nullptr) {
        // The texts are translated now and kept under the button's index, where the long-press tip
        // finds them later.
        allSkillNameArray_[static_cast<std::size_t>(entry)] = core::Utils::GetTranslationSafely(config::SkillContainerConfig::GetI2LocalizeTerm(row->Name_I2Localize));
        allSkillIntroduceArray_[static_cast<std::size_t>(entry)] = core::Utils::GetTranslationSafely(config::SkillContainerConfig::GetI2LocalizeTerm(row->Introduce_I2Localize));
    }
}

void UIMobileControl::OnWeaponChange(const WeaponView* weapon) {
    engine::GameObject& b5 = WidgetObject(Btn5);
    const battle::skills::SkillHolder* holder = weapon != nullptr ? weapon->skillHolder : nullptr;
    // The button stands for container 1 of the weapon's holder, so a holder with a single
    // container hides it just as no weapon does.
    if (holder != nullptr && holder->skillContainerArray.size() > 1) {
        b5.SetActive(true);
        const AttackIntervalSkillCondition* condition = FirstInterval(holder, 1);
        btnMask5_->getMaskFillAmount = [condition] { return GetSkillHolderCooling(condition); };
        const config::SkillContainerConfigRow* row = RowOf(holder, 1);
        if (engine::GameObject* icon = b5.Find("Icon")) {
            const bool hasSprite = row != nullptr && !row->SpritePath.empty();
            if (hasSprite) {
                if (auto* image = icon->GetComponent<engine::Image>()) image->sprite = SpriteManager::LoadSpriteForce(row->SpritePath);
            }
            icon->SetActive(hasSprite);
        }
        if (row != nullptr) {
            allSkillNameArray_[4] = core::Utils::GetTranslationSafely(config::SkillContainerConfig::GetI2LocalizeTerm(row->Name_I2Localize));
            allSkillIntroduceArray_[4] = core::Utils::GetTranslationSafely(config::SkillContainerConfig::GetI2LocalizeTerm(row->Introduce_I2Localize));
        }
    } else {
        b5.SetActive(false);
    }
    UpdateBtn7();
}

void UIMobileControl::OnPickUpChange(const NearbyItemView* data) {
    // A copy is kept, so the caller's view need not outlive the call. Null empties the optional,
    // and UpdateBtn7 then falls back to the weapon icon.
    pickUpdata_ = data != nullptr ? std::optional<NearbyItemView>(*data) : std::nullopt;
    UpdateBtn7();
}

// Switches off the other three icons along with showing the given one, so two of them are not seen
// at once.
void UIMobileControl::OnlyIcon(engine::GameObject* shown) {
    for (const int w : {ChangeWeaponIcon, PickUpIcon, TalkIcon, SaveIcon}) SetActive(&WidgetObject(w), &WidgetObject(w) == shown);
}

void UIMobileControl::UpdateBtn7() {
    engine::GameObject& portal = WidgetObject(Btn10);
    if (!pickUpdata_) {
        OnlyIcon(&WidgetObject(ChangeWeaponIcon));
        SetActive(&portal, false);
        return;
    }
    const NearbyItemView& d = *pickUpdata_;
    if (d.hasTalker) {
        SetActive(&portal, false);
    } else if (d.carriesRow || d.triggerType == NearbyItemView::kMaterialFall) {
        OnlyIcon(&WidgetObject(PickUpIcon));
        SetActive(&portal, false);
    } else if (d.hasTargetCharacter) {
        OnlyIcon(&WidgetObject(SaveIcon));
        SetActive(&portal, false);
    } else if (d.triggerType == NearbyItemView::kChangeScene) {
        // The one case that shows the portal button; the button itself keeps its weapon icon
        // meanwhile.
        OnlyIcon(&WidgetObject(ChangeWeaponIcon));
        SetActive(&portal, true);
    } else {
        OnlyIcon(&WidgetObject(TalkIcon));
        SetActive(&portal, false);
    }
}

void UIMobileControl::OnJoystickTypeChange() {
    const int type = player::UserDataManager::Instance().joystickType();
    engine::GameObject& j = WidgetObject(Joystick);
    auto* rt = j.GetComponent<engine::RectTransform>();
    engine::GameObject* firstChild = j.ChildCount() > 0 && j.Child(0).ChildCount() > 0 ? &j.Child(0).Child(0) : nullptr;
    // Type 0 is a fixed stick placed from the lower left corner. The other types are dynamic and
    // placed from the centre; among them type 1 does not follow the thumb.
    if (type == 0) {
        if (joystick_) {
            joystick_->kind = engine::Joystick::Kind::Static;
            joystick_->followThumb = false;
        }
        if (rt != nullptr) {
            rt->anchorMin = {0, 0};
            rt->anchorMax = {0, 0};
            rt->anchoredPosition = {100, 100};
        }
        SetActive(firstChild, true);
    } else {
        if (joystick_) {
            joystick_->kind = engine::Joystick::Kind::Dynamic;
            joystick_->followThumb = type != 1;
        }
        if (rt != nullptr) {
            rt->anchorMin = {0.5f, 0.5f};
            rt->anchorMax = {0.5f, 0.5f};
            rt->anchoredPosition = {-428, -169};
        }
        SetActive(firstChild, false);
    }
    // The left margin depends on the type, so it has to be worked out again after each change of
    // type.
    OnJoystickOffsetChange();
}

void UIMobileControl::OnJoystickOffsetChange() {
    const auto& user = player::UserDataManager::Instance();
    // The settings are scaled by 100: an offset of 0.5 moves the edge by 50 units. The left margin
    // applies to the fixed stick alone.
    const float left = user.joystickType() == 0 ? user.statickJoystickOffset() * 100.0f : 0.0f;
    const float right = user.clickBtnOffset() * 100.0f;
    if (auto* rt = GetComponent<engine::RectTransform>()) {
        rt->SetOffsetMin({left, 0});
        rt->SetOffsetMax({-right, 0});
    }
    for (std::size_t i = 0; i < 3; ++i) {
        engine::GameObject* choice = newSelectObjArray_[i].Get();
        if (auto* rt = choice != nullptr ? choice->GetComponent<engine::RectTransform>() : nullptr) {
            // The choices were moved out of this panel's rectangle in Awake, so its right margin
            // does not reach them and is applied here. Counting from the stored position keeps
            // repeated calls from adding up: x -200 with a margin of 50 is -250 every time.
            rt->anchoredPosition = {newSelectPosArray_[i].x - right, newSelectPosArray_[i].y};
        }
    }
}

void UIMobileControl::OnSkillBtnDown(int index) {
    int& timer = allSkillIntroduceTimerIndexArray_[static_cast<std::size_t>(index)];
    CancelTimer(timer);
    // The tip opens after half a second of holding; a shorter press is cancelled by OnSkillBtnUp
    // and still counts as an ordinary press for Poll.
    timer = core::VessaTimerManager::Instance().SetTimer(
        [this, index] {
            // The timer has fired, so its index is forgotten first; a later CancelTimer must not
            // remove a timer by a spent index.
            allSkillIntroduceTimerIndexArray_[static_cast<std::size_t>(index)] = -1;
            curDownSkillBtnIndex_ = index;
            engine::GameObject* b = allSkillBtnArray_[static_cast<std::size_t>(index)].Get();
            if (b == nullptr) return;
            if (!tipsOpener) {
                engine::UnfilledHook::Report("UIMobileControl.tipsOpener", "the client's run services (app::ClientSession)");
                return;
            }
            tipsOpener(*b, allSkillNameArray_[static_cast<std::size_t>(index)], allSkillIntroduceArray_[static_cast<std::size_t>(index)]);
        },
        0.5f);
}

void UIMobileControl::OnSkillBtnUp(int index) {
    CancelTimer(allSkillIntroduceTimerIndexArray_[static_cast<std::size_t>(index)]);
    // Matches when this button's hold lasted long enough for the timer to fire. Releasing another
    // button leaves the open tip alone.
    if (index == curDownSkillBtnIndex_) {
        UINotificationUtil::HideNotification(kTipsPopup);
        curDownSkillBtnIndex_ = -1;
    }
}

void UIMobileControl::OnPlayerKillTime(int) {
    // A part of the scene's name is enough for the match. The kill time itself is not used.
    WidgetObject(Btn16).SetActive(curScene_.find("DreamDramaMap") != std::string::npos);
    OnChangeGoHomeBtn(false);
}

void UIMobileControl::OnChangeGoHomeBtn(bool isAttack) {
    SetActive(&WidgetObject(GoAttackIcon), isAttack);
    SetActive(&WidgetObject(GoAttackEffect), isAttack);
    SetActive(&WidgetObject(GoHomeIcon), !isAttack);
    SetActive(&WidgetObject(GoHomeEffect), !isAttack);
    // A change within the two seconds restarts the count, so the new effect gets its full time.
    // The icon stays after the effect has gone.
    CancelTimer(effectTimerIndex_);
    effectTimerIndex_ = core::VessaTimerManager::Instance().SetTimer(
        [this] {
            effectTimerIndex_ = -1;
            SetActive(&WidgetObject(GoHomeEffect), false);
            SetActive(&WidgetObject(GoAttackEffect), false);
        },
        2.0f);
}

void UIMobileControl::SendSelect(std::shared_ptr<std::array<int, 3>> states) {
    // The array is replaced as a whole and kept, so that input states attached later receive the
    // same one.
    newSelect_ = std::move(states);
    for (battle::PcInputState* s : inputStates_) s->SetNewSelcetAction(newSelect_);
}

void UIMobileControl::OnNewPlayerTalk(const std::vector<std::string>& choices, const std::vector<bool>& halfAlpha) {
    auto states = std::make_shared<std::array<int, 3>>();
    for (std::size_t i = 0; i < 3; ++i) {
        const bool has = i < choices.size();
        (*states)[i] = has ? (i < halfAlpha.size() && halfAlpha[i] ? 2 : 1) : 0;
        SetActive(newSelectObjArray_[i].Get(), has);
        SetActive(oldBtnObjArray_[i].Get(), !has);
        // The button reads as the answer it gives, as the talk box's choice does.
        if (engine::Text* label = newSelectLabelArray_[i].Get(); label != nullptr && has) {
            label->text = core::Utils::GetTranslationSafely(choices[i]);
        }
    }
    // A reset still pending from an earlier talk would overwrite the new choices with zeros, so it
    // is cancelled before they are sent.
    CancelTimer(resetNewSelectCacheTimerIndex_);
    SendSelect(std::move(states));
}

void UIMobileControl::OnStateFrameLocalPlayerCreate() {
    int index = -1;
    if (localPlayerIndex) {
        index = localPlayerIndex();
    } else if (const auto local = sim::TandemManager::LocalPlayer()) {
        index = local->trueIndex;
    }
    // Without a known local player the earlier registration, if there is one, stays in place.
    if (index < 0) return;
    // The local player may be force-added again: one talk-end registration at a time.
    if (!talkEndName_.empty()) RemoveListener(talkEndName_);
    // The talk-end event is raised per player, with the index joined to its name, so the panel
    // hears the end of the local player's talks. The name is kept for removing the listener later.
    talkEndName_ = std::string(GE::OnNewTalkEnd) + std::to_string(index);
    AddListener(talkEndName_, [this](const core::EventArgs&) { OnNewEndTalk(); });
}

void UIMobileControl::OnNewEndTalk() {
    for (std::size_t i = 0; i < 3; ++i) {
        SetActive(newSelectObjArray_[i].Get(), false);
        SetActive(oldBtnObjArray_[i].Get(), true);
    }
    CancelTimer(resetNewSelectCacheTimerIndex_);
    // The buttons change back at once, but the input states keep the last choices for one more
    // second before they read zeros. A new talk within that second cancels the reset.
    resetNewSelectCacheTimerIndex_ = core::VessaTimerManager::Instance().SetTimer(
        [this] {
            resetNewSelectCacheTimerIndex_ = -1;
            SendSelect(std::make_shared<std::array<int, 3>>());
        },
        1.0f);
}

}  // namespace ui
