/*
 * Drives a character's animator from battle state. Each frame Update picks a state number for up
 * to two animator layers and writes it to the animator, while skill, accumlate, hurt and speed
 * handlers mostly just leave end times and flags for Update to read. The skill tables are filled
 * at synced start from the holder's config, which also scales clip speeds to the configured times.
 * The code also places and removes the ground shadow, tilts the aim pivot, and handles looks on
 * death, rebirth and pool return. ResetObj must empty the tables and listeners before the same
 * object is set up again.
 */
#include <algorithm>
#include <any>
#include <cctype>
#include <cmath>

#include "battle/characters/BaseHealth.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/PlayerNPCPropertyHolder.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/level/SerializeData.h"
#include "battle/skills/SkillContainer.h"
#include "config/tables/SkillHolderConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "view/render/RenderControllers.h"
#include "view/render/ViewBus.h"
#include "view/skin/ViewAssets.h"

namespace view {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower has undefined behaviour for negative
    // values, which a plain char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Every state name and its value, by the naming rule.
const std::map<std::string, int>& StateNames() {
    // Built once, on the first call. The blocks do not overlap: skill 4-11, accumlate 12-19,
    // accumlate skill 20-27, skill with suffix 28-59, accumlate skill with suffix 60-91. So
    // "accumlate3skill_2" is 60 + 3 + 8 = 71. OnUseSkill and SetSkillAnimationTime compute the
    // same numbers by hand, so a change here has to be made there too.
    static const std::map<std::string, int> names = [] {
        std::map<std::string, int> m{{"idle", 0}, {"run", 1}, {"dead", 2}, {"behit", 3}};
        for (int i = 0; i < 8; ++i) {
            const std::string n = std::to_string(i);
            m["skill" + n] = 4 + i;
            m["accumlate" + n] = 12 + i;
            m["accumlate" + n + "skill"] = 20 + i;
            for (int k = 1; k <= 4; ++k) {
                m["skill" + n + "_" + std::to_string(k)] = 28 + i + 8 * (k - 1);
                m["accumlate" + n + "skill_" + std::to_string(k)] = 60 + i + 8 * (k - 1);
            }
        }
        return m;
    }();
    return names;
}

// Searches the layers in order and returns the first match, or null. The controller keeps
// ownership of the clip, so use the pointer only while that controller is alive.
const engine::AnimationClip* FindClip(const engine::AnimatorController& c, std::string_view name) {
    for (const auto& layer : c.layers) {
        for (const auto& state : layer.states) {
            if (state.clip && (name.empty() || state.clip->name == name)) return state.clip.get();  // empty: the first clip
        }
    }
    return nullptr;
}

// Layer 1 is driven by "param" and layer 2 by "param2". Hashing the names once avoids doing it on
// each frame's reads and writes.
const int kParam = engine::Animator::StringToHash("param");
const int kParam2 = engine::Animator::StringToHash("param2");

}  // namespace

// Ignores case, so clip names such as "Skill2_1" can be passed as they are and give 30. Slots
// above 7 or suffixes above 4 are not in the table and give nullopt.
std::optional<int> AnimatorParamOf(std::string_view name) {
    const auto it = StateNames().find(Lower(name));
    if (it == StateNames().end()) return std::nullopt;
    return it->second;
}

// Sets the speed parameter to clip length divided by the wanted seconds: a 0.5 s clip asked to
// last 0.25 s gets speed 2. The result tells whether the clip was found, not whether the speed was
// applied, since a missing speed parameter still returns true. Callers use false to try the
// "Layer2" clip name instead.
bool SetAnimatorClipPlayTime(engine::Animator& animator, const std::string& clip, const std::string& speedParam,
                             float seconds) {
    const auto& controller = animator.Controller();
    if (!controller || seconds <= 0) return false;
    const engine::AnimationClip* c = FindClip(*controller, clip);
    if (!c) return false;
    const int id = engine::Animator::StringToHash(speedParam);
    if (animator.HasParameter(id)) animator.SetFloat(id, c->length / seconds);
    return true;
}

// ---- creation ----

void AnimatorCharacterRenderController::Awake() {
    BaseCharacterRenderController::Awake();
    if (engine::GameObject* aim = DataObject("AimTargetRender")) aimTargetRenderTra_ = &aim->GetTransform();
    if (animator_ && animator_->Controller()) InitAnimatorParam();
    else InitAnimatorParam();
    if (auto* equipment = GetGameObject().GetComponent<battle::equipment::EquipmentManager>()) {
        // The callback holds a Ref rather than this, because the equipment's list may outlive the
        // controller; the Get check then turns the call into nothing.
        engine::Ref<AnimatorCharacterRenderController> self(this);
        equipment->onPickUpWeapon.emplace_back([self] {
            if (auto* s = self.Get()) Guarded("weapon look", [s] { s->OnPickUpWeapon(); });
        });
    }
    if (engine::GameObject* shadowOffset = DataObject("ShadowOffset")) shadowOffsetTra_ = &shadowOffset->GetTransform();
}

void AnimatorCharacterRenderController::InitAnimatorParam() {
    engine::Animator* a = animator_.Get();
    // A count of 0, when there is no animator, controller or "param", switches the state logic
    // off: Update returns early and OnUseSkill and OnStartAccumlate reject every layer. More than
    // two layers are ignored because there are only two parameters to write.
    animatorLayerCount_ = a && a->Controller() && a->HasParameter(kParam) ? std::min(a->LayerCount(), 2) : 0;
    const auto n = static_cast<std::size_t>(animatorLayerCount_);
    // The arrays are indexed by layer minus 1 and must keep the length of animatorLayerCount_,
    // which the handlers use as their bounds check. Assigning also drops any running skill, hit or
    // accumlate state.
    curSetSkillParamArray_.assign(n, 0);
    beHitAnimationEndTimeArray_.assign(n, 0.0f);
    useSkillAnimationEndTimeArray_.assign(n, 0.0f);
    isAccumlateArray_.assign(n, false);
}

void AnimatorCharacterRenderController::Start() {
    BaseCharacterRenderController::Start();
    if (battle::BaseStateManager* state = GetGameObject().GetComponent<battle::BaseStateManager>()) {
        engine::Ref<AnimatorCharacterRenderController> self(this);
        state->onSetOperationState.emplace_back([self](config::OperationMoveState s, sim::FP t, bool hurt) {
            if (auto* c = self.Get()) c->OnSetOperationState(s, t, hurt);
        });
    }
    // A non-zero connection means the handler is already attached; connecting twice would run each
    // animation event twice.
    if (engine::Animator* a = animator_.Get(); a && animationEventConnection_ == 0) {
        engine::Ref<AnimatorCharacterRenderController> self(this);
        animationEventConnection_ = a->onAnimationEvent.Connect([self](const engine::AnimationEvent& e) {
            if (auto* c = self.Get()) c->OnAnimationEvent(e.intParameter);
        });
    }
    RunIntro();
}

// Holds back the normal state choice while the "Begin" clip plays. The serialized value is in
// milliseconds: "1500" fits the clip into 1.5 s and makes Update wait that long. Missing, empty or
// "0" means no intro, and text that does not start with a number is logged and ignored.
void AnimatorCharacterRenderController::RunIntro() {
    battle::PropertyHolder* h = holder_.Get();
    auto* d = h ? h->GetGameObject().GetComponent<battle::level::SerializeData>() : nullptr;
    const auto text = d ? d->FindValue("DelayRunAIWhenStart") : std::nullopt;
    if (!text || text->empty() || *text == "0") return;
    float ms = 0;
    try {
        ms = std::stof(*text);
    } catch (const std::exception&) {
        engine::Logger::Error("view: DelayRunAIWhenStart \"" + *text + "\" is not a number");
        return;
    }
    const float t = ms * 0.001f;
    if (animator_) SetAnimatorClipPlayTime(*animator_, "Begin", "beginSpeed", t);
    // Set even if there is no animator or no "Begin" clip, so the wait does not depend on the clip
    // being found. Update still shows death during it.
    runAnimatorStateTime_ = SceneTime() + t;
}

// ---- view events ----

void AnimatorCharacterRenderController::ListenView(const std::string& name, core::EventHandler handler) {
    // Names are unique per controller, so the first handler for a name wins and a later one is
    // dropped with an error.
    if (std::any_of(viewListeners_.begin(), viewListeners_.end(), [&](const auto& e) { return e.first == name; })) {
        // Two containers of one holder with the same id: the second shows no animation.
        engine::Logger::Error("view: 该事件已经被注册：" + name);
        return;
    }
    // The handle is kept with its name because StopListeningView needs both to remove the handler
    // from the bus.
    viewListeners_.emplace_back(name, ViewBus().AddListener(name, std::move(handler)));
}

void AnimatorCharacterRenderController::StopListeningView() {
    for (const auto& [name, handle] : viewListeners_) ViewBus().RemoveListener(name, handle);
    viewListeners_.clear();
}

// ---- synced start ----

void AnimatorCharacterRenderController::InitAfterPropertyHolderStart() {
    BaseCharacterRenderController::InitAfterPropertyHolderStart();
    Guarded("shadow", [this] { AddOrChangeShadow(); });
    Guarded("skill animations", [this] { SetSkillAnimationTime(); });
    battle::PropertyHolder* h = holder_.Get();
    if (h && (h->isPlayer() || dynamic_cast<battle::PlayerNPCPropertyHolder*>(h))) {
        // Applied once by hand so that the run clip fits the current speed before any change event
        // arrives.
        OnSpeedChange();
        engine::Ref<AnimatorCharacterRenderController> self(this);
        const std::string name = "GameEventOnSpeedChange" + std::to_string(h->index);
        // This setup can run again on the same object, and without the check the speed handler
        // would be registered a second time.
        if (!Registrations().count(name)) {
            AddListener<>(name, [self] {
                if (auto* c = self.Get()) c->OnSpeedChange();
            });
        }
    }
}

void AnimatorCharacterRenderController::InitAfterPropertyHolderStartNextFrame() {
    BaseCharacterRenderController::InitAfterPropertyHolderStartNextFrame();
    // Held by weak handle and cancelled on destruction and pool return.
    pickUpWeaponTimer_.Start(*this, 0.01f, [this] {
        auto* equipment = GetGameObject().GetComponent<battle::equipment::EquipmentManager>();
        if (equipment && equipment->weapon) Guarded("weapon look", [this] { OnPickUpWeapon(); });
    });
}

void AnimatorCharacterRenderController::OnSpeedChange() {
    battle::PropertyHolder* h = holder_.Get();
    if (!h || !animator_ || !(h->isPlayer() || dynamic_cast<battle::PlayerNPCPropertyHolder*>(h))) return;
    const float speed = h->GetSpeed().AsFloat();
    // At speed 5.4 the run clip lasts one second; at 10.8 it lasts half a second. Zero or negative
    // speed is skipped, which avoids a division by zero and leaves the last run speed in place.
    if (speed > 0) SetAnimatorClipPlayTime(*animator_, "Run", "runSpeed", 5.4f / speed);
}

// Fills the time and layer tables and subscribes to the skill events, walking the holder's
// containers in order. The position in that list is the slot number in clip and parameter names:
// slot 3 uses "Skill3", "Accumlate3" and state 15. The check for animator_ here is what lets
// ListenAndSetSkill dereference it freely.
void AnimatorCharacterRenderController::SetSkillAnimationTime() {
    battle::PropertyHolder* h = holder_.Get();
    if (!h || !h->propertyConfigRow || h->propertyConfigRow->BaseSkillHolder.empty() || !animator_) return;
    const auto holderRow = config::SkillHolderConfig::Current().Get(h->propertyConfigRow->BaseSkillHolder);
    if (!holderRow->SkillContainerName) return;
    const std::string& name = GetGameObject().Name();
    for (std::size_t i = 0; i < holderRow->SkillContainerName->size(); ++i) {
        const auto c = config::SkillContainerConfig::Current().Get((*holderRow->SkillContainerName)[i]);
        const int ci = static_cast<int>(i);
        // Carries over all skills of one container, so that only the first skill with a usable
        // animation subscribes to the use event. The later ones still enter their times and layers
        // in the tables.
        bool listened = false;
        if (c->Skill) {
            for (std::size_t k = 0; k < c->Skill->size(); ++k) {
                listened = ListenAndSetSkill(listened, *config::SkillConfig::Current().Get((*c->Skill)[k]), ci,
                                             static_cast<int>(k), false, *c);
            }
        }
        // A container without accumlate time is finished here, which also leaves its
        // AccumlateSkill list unread. The same happens below when neither accumlate clip exists.
        if (c->AccumlateTime == 0) continue;
        const std::string n = std::to_string(i);
        const float t = static_cast<float>(c->AccumlateTime) * 0.001f;
        int layer = 1;
        if (!SetAnimatorClipPlayTime(*animator_, "Accumlate" + n, "accumlate" + n + "Speed", t)) {
            // The clip's name decides the layer: if only the "Layer2" variant exists, the state is
            // played through the second parameter.
            if (!SetAnimatorClipPlayTime(*animator_, "Accumlate" + n + "Layer2", "accumlate" + n + "Speed", t)) continue;
            layer = 2;
        }
        const int param = 12 + ci;
        engine::Ref<AnimatorCharacterRenderController> self(this);
        // The event name joins the event, this object's name and the container id, so that
        // characters sharing a container config do not trigger each other as long as their object
        // names differ.
        ListenView(std::string(battle::skills::SkillContainer::kStartAccumlateEvent) + name + c->Id,
                   [self, param](const core::EventArgs&) {
                       if (auto* s = self.Get()) s->OnStartAccumlate(param);
                   });
        // Ending and stopping are treated alike: both only clear the accumlate flags, and the next
        // Update chooses the new state.
        for (const char* e : {battle::skills::SkillContainer::kEndAccumlateEvent, battle::skills::SkillContainer::kStopAccumlateEvent}) {
            ListenView(e + name + c->Id, [self](const core::EventArgs&) {
                if (auto* s = self.Get()) s->OnEndAccumalte();
            });
        }
        // emplace keeps an existing entry, so on a duplicate the first layer stays in force and
        // the clash is only logged. ResetObj clears the table so a reused object starts without
        // old entries.
        if (!skillAnimationLayerDic_.emplace(param, layer).second) engine::Logger::Error("view: state registered twice");
        if (c->AccumlateSkill) {
            for (std::size_t k = 0; k < c->AccumlateSkill->size(); ++k) {
                listened = ListenAndSetSkill(listened, *config::SkillConfig::Current().Get((*c->AccumlateSkill)[k]), ci,
                                             static_cast<int>(k), true, *c);
            }
        }
    }
}

// Registers one skill's animation and returns the new value of flag: true once a use listener
// exists for the container, unchanged if this skill has no usable clip or time. Needs a non-null
// animator_. Index 0 has no suffix, so slot 2 gives "Skill2" for k = 0 and "Skill2_1" for k = 1.
bool AnimatorCharacterRenderController::ListenAndSetSkill(bool flag, const config::SkillConfig::Row& skillRow, int i,
                                                          int k, bool isAccumlateSkill,
                                                          const config::SkillContainerConfig::Row& c) {
    const std::string n = std::to_string(i);
    std::string clip = isAccumlateSkill ? "Accumlate" + n + "Skill" : "Skill" + n;
    std::string speed = isAccumlateSkill ? "accumlateSkill" + n + "Speed" : "skill" + n + "Speed";
    if (k > 0) {
        clip += "_" + std::to_string(k);
        speed += "_" + std::to_string(k);
    }
    const auto param = AnimatorParamOf(clip);
    if (!param) {
        engine::Logger::Error("view: no animator state for clip " + clip);
        return flag;
    }
    // The listener is bound to the parameter of the first usable skill. Which skill is actually
    // used comes with the event, and OnUseSkill works out the final state from both.
    const auto listen = [&](int p) {
        if (flag) return;
        engine::Ref<AnimatorCharacterRenderController> self(this);
        ListenView(std::string(battle::skills::SkillContainer::kUseEvent) + GetGameObject().Name() + c.Id,
                   [self, p](const core::EventArgs& args) {
                       auto* s = self.Get();
                       // The size is checked first because the handler reads two arguments.
                       // any_cast throws if their types are not exactly bool and int, so the
                       // sender must keep to that pair.
                       if (!s || args.size() != 2) return;
                       s->OnUseSkill(std::any_cast<bool>(args[0]), p, std::any_cast<int>(args[1]));
                   });
    };
    if (skillRow.ClassName == "MoveSkill" || skillRow.ClassName == "InOutSkill") {
        if (!animator_->Controller() || !FindClip(*animator_->Controller(), clip)) return flag;
        // -1 marks a state without an end time. OnUseSkill sets such a state at once and stops
        // Update from replacing it. These skills are only looked up on layer 1.
        skillAnimationTimeDic_[*param] = -1;
        skillAnimationLayerDic_[*param] = 1;
        listen(*param);
        return true;
    }
    // The second entry of SpecialTime is the duration in milliseconds, so 800 gives 0.8 s. With no
    // such entry, or one that is not positive, the skill has no animation of its own.
    if (!skillRow.SpecialTime || skillRow.SpecialTime->size() < 2 || (*skillRow.SpecialTime)[1] <= 0) return flag;
    const float t = static_cast<float>((*skillRow.SpecialTime)[1]) * 0.001f;
    int layer = 1;
    if (!SetAnimatorClipPlayTime(*animator_, clip, speed, t)) {
        if (!SetAnimatorClipPlayTime(*animator_, clip + "Layer2", speed, t)) return flag;
        layer = 2;
    }
    skillAnimationTimeDic_[*param] = t;
    skillAnimationLayerDic_[*param] = layer;
    listen(*param);
    return true;
}

// Turns the registered parameter and the event's skill index into a state number, then starts it.
// For slot 2 registered as 6: an accumlate use with index 0 gives 6 + 16 = 22, and with index 2
// gives 60 + 2 + 8 = 70; a plain use with index 1 gives 6 + 24 = 30. Parameters above 27 already
// carry a suffix and stay unchanged.
void AnimatorCharacterRenderController::OnUseSkill(bool isAccumlate, int param, int skillIndex) {
    int key = param;
    if (isAccumlate) {
        // Done before any lookup, so the accumlate pose ends even when the skill itself has no
        // animation.
        OnEndAccumalte();
        if (param <= 19) key = param + 16;
    }
    if (param <= 27 && skillIndex > 0) {
        // Recovers the slot from either block: 6 gives 2, and 22 gives 18 % 8 = 2 as well.
        const int i = (param - 4) % 8;
        key = isAccumlate ? 60 + i + 8 * (skillIndex - 1) : param + 24 + 8 * (skillIndex - 1);
    }
    const auto it = skillAnimationLayerDic_.find(key);
    if (it == skillAnimationLayerDic_.end()) return;
    const int layer = it->second;
    if (layer < 1 || layer > animatorLayerCount_) return;
    const float time = SkillAnimationTime(key);
    if (time == -1) {
        // Written directly, because the flag raised on the next line makes Update skip everything
        // but death. The flag stays up until Unfrozen or ResetObj clears it.
        SetAnimatorParam(key, layer);
        isStopRunAnimtor_ = true;
    } else {
        // Only recorded here; Update writes the state while the end time lies ahead. A new skill
        // on the same layer simply replaces the old one.
        useSkillAnimationEndTimeArray_[static_cast<std::size_t>(layer - 1)] = SceneTime() + time;
        curSetSkillParamArray_[static_cast<std::size_t>(layer - 1)] = key;
    }
    // Remembered for animation event 0, whose AimTargetSet looks up the layer of this state. Uses
    // rejected above leave the previous value.
    aimTargetSetParam_ = key;
}

float AnimatorCharacterRenderController::SkillAnimationTime(int param) const {
    const auto it = skillAnimationTimeDic_.find(param);
    return it == skillAnimationTimeDic_.end() ? 0.0f : it->second;
}

void AnimatorCharacterRenderController::OnStartAccumlate(int param) {
    const auto it = skillAnimationLayerDic_.find(param);
    if (it == skillAnimationLayerDic_.end() || it->second < 1 || it->second > animatorLayerCount_) return;
    // While the flag is set Update leaves this layer alone, so the state is written here once and
    // stays until the accumlate flags are cleared or the character dies.
    isAccumlateArray_[static_cast<std::size_t>(it->second - 1)] = true;
    SetAnimatorParam(param, it->second);
}

void AnimatorCharacterRenderController::OnEndAccumalte() { std::fill(isAccumlateArray_.begin(), isAccumlateArray_.end(), false); }

void AnimatorCharacterRenderController::OnSetOperationState(config::OperationMoveState, sim::FP, bool) {}

// ---- per frame ----

void AnimatorCharacterRenderController::Update() {
    BaseUpdate();
    if (animatorLayerCount_ == 0) return;
    const float now = SceneTime();
    // The aim tilt lasts only as long as the skill that asked for it: it is undone when that
    // skill's time is over or another skill has taken its layer. While the state logic is stopped,
    // the tilt is kept.
    if (isAimTargetSet_ && !isStopRunAnimtor_) {
        const auto l = static_cast<std::size_t>(aimTargetSetParamLayer_ - 1);
        if (!(l < curSetSkillParamArray_.size() && curSetSkillParamArray_[l] == aimTargetSetParam_ &&
              now < useSkillAnimationEndTimeArray_[l])) {
            isAimTargetSet_ = false;
            AimTargetReset();
        }
    }
    battle::PropertyHolder* h = holder_.Get();
    auto* physics = GetGameObject().GetComponent<battle::BasePhysicsController>();
    for (int l = 1; l <= animatorLayerCount_; ++l) {
        const auto i = static_cast<std::size_t>(l - 1);
        // The order of these branches is the priority: death, then a stopped animator, intro or
        // accumlate, skill, hit, and last run or idle. Death comes first so that a frozen
        // character or one in its intro still gets the dead state.
        if (h && h->isDead()) SetAnimatorParam(static_cast<int>(AnimatorParam::Dead), l);
        else if (isStopRunAnimtor_) continue;
        else if (now < runAnimatorStateTime_ || isAccumlateArray_[i]) continue;
        else if (useSkillAnimationEndTimeArray_[i] > now) SetAnimatorParam(curSetSkillParamArray_[i], l);
        else if (beHitAnimationEndTimeArray_[i] > now) SetAnimatorParam(static_cast<int>(AnimatorParam::BeHit), l);
        else if (!physics) SetAnimatorParam(static_cast<int>(AnimatorParam::Idle), l);
        else SetAnimatorParam(static_cast<int>(physics->isMove() ? AnimatorParam::Run : AnimatorParam::Idle), l);
    }
}

int AnimatorCharacterRenderController::StateOf(int layer) const {
    const engine::Animator* a = animator_.Get();
    if (!a || !a->Controller()) return -1;
    const int id = layer == 2 ? kParam2 : kParam;
    // Callers can tell "no state" by -1, since the table's numbers start at 0.
    return a->HasParameter(id) ? a->GetInteger(id) : -1;
}

void AnimatorCharacterRenderController::SetAnimatorParam(int ap, int layer) {
    engine::Animator* a = animator_.Get();
    if (!a) return;
    const int id = layer == 2 ? kParam2 : kParam;
    // Update calls this every frame with the same value, so the early return makes everything
    // below happen once per change: hiding the listed objects, the death look and starting the
    // grey timer.
    if (!a->HasParameter(id) || a->GetInteger(id) == ap) return;
    for (const auto& o : setDisactiveWhenChangeAnimationObjArray) {
        if (o) o->SetActive(false);
    }
    // Death reaches both layers; the layer test keeps the death look from being applied twice.
    if (ap == static_cast<int>(AnimatorParam::Dead) && layer == 1) {
        SetCharacterSpriteRendererNormal();
        if (HolderType() == 1) {
            battle::PropertyHolder* killer = nullptr;
            if (auto* health = GetGameObject().GetComponent<battle::CharacterHealth>(); health && health->LastHurtHolderIndex() != 0) {
                killer = battle::PropertyManager::Instance().GetHolder(health->LastHurtHolderIndex());
            }
            // With no recorded attacker, or one whose holder is gone, the local player's sprite
            // supplies the sorting layer instead.
            if (!killer) killer = battle::PropertyManager::Instance().localPlayer.Get();
            auto* theirs = killer ? killer->GetGameObject().GetComponent<BaseCharacterRenderController>() : nullptr;
            if (theirs && theirs->characterSpriteRenderer() && characterSpriteRenderer_) {
                characterSpriteRenderer_->SetSortingLayerId(theirs->characterSpriteRenderer()->SortingLayerId());
                // The very low order draws the body beneath the other sprites of the layer it has
                // just taken over.
                characterSpriteRenderer_->sortingOrder = -32752;
            }
        } else {
            // The greying waits for SetGreyTimeWhenDie and looks up the animator again when it
            // fires. Rebirth, destruction and ResetObj cancel it, otherwise a character that is
            // alive again would turn grey.
            setGreyTimer_.Start(*this, SetGreyTimeWhenDie, [this] {
                if (engine::Animator* an = animator_.Get()) {
                    for (auto* r : an->GetGameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) {
                        r->sharedMaterial = ViewMaterials::Grey();
                    }
                }
            });
        }
    }
    a->SetInteger(id, ap);
}

void AnimatorCharacterRenderController::OnHurt(battle::DamageParam& damageParam, int truelyDamageNum) {
    BaseCharacterRenderController::OnHurt(damageParam, truelyDamageNum);
    battle::PropertyHolder* h = holder_.Get();
    battle::BaseStateManager* state = h ? h->stateManager() : nullptr;
    if (!state) return;
    const auto s = state->curOperationState();
    // Super armour suppresses only the hit pose; the base class has already handled the hurt by
    // now.
    if (s == config::OperationMoveState::SuperArmor || s == config::OperationMoveState::SuperArmorCanMove) return;
    // Both layers get the same end time, and each new hit extends it. A running skill still wins,
    // because Update tests skills first.
    for (float& t : beHitAnimationEndTimeArray_) t = SceneTime() + BeHitAnimationTime;
}

void AnimatorCharacterRenderController::OnAnimationEvent(int code) {
    auto* equipment = GetGameObject().GetComponent<battle::equipment::EquipmentManager>();
    battle::weapons::BaseWeapon* weapon = equipment ? equipment->weapon.Get() : nullptr;
    // Dereferences weapon without a test, so the cases below check it before calling.
    const auto show = [weapon](bool visible) {
        for (auto* r : weapon->GetGameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) r->visible = visible;
    };
    switch (code) {
        case 0: AimTargetSet(); break;
        case 1:
            // isShowWeapon_ follows the last change made here, so repeated events do nothing.
            // Without a weapon the flag stays as it was.
            if (!isShowWeapon_ && weapon) {
                show(true);
                isShowWeapon_ = true;
            }
            break;
        case 2:
            if (isShowWeapon_ && weapon) {
                show(false);
                isShowWeapon_ = false;
            }
            break;
        default: engine::Logger::Error("该动画事件：" + std::to_string(code) + " 没有任何实际意义");
    }
}

// Tilts the aim pivot toward the target, or along the physics direction if there is none. It
// depends on OnUseSkill having stored a registered state first; otherwise, or without a pivot,
// nothing changes.
void AnimatorCharacterRenderController::AimTargetSet() {
    const auto it = skillAnimationLayerDic_.find(aimTargetSetParam_);
    engine::Transform* pivot = aimTargetRenderTra_.Get();
    if (it == skillAnimationLayerDic_.end() || !pivot) return;
    aimTargetSetParamLayer_ = it->second;
    isAimTargetSet_ = true;
    battle::PropertyHolder* h = holder_.Get();
    float angle = 0;
    if (battle::PropertyHolder* target = h ? h->GetTarget() : nullptr) {
        const engine::Vector3 a = target->GetTransform().Position(), b = GetTransform().Position();
        angle = std::atan2(a.y - b.y, a.x - b.x) * 57.29578f;
    } else if (auto* physics = GetGameObject().GetComponent<battle::BasePhysicsController>()) {
        angle = physics->direction1RotationZ.AsFloat();
    }
    // Folded into -90 to 90: the render child mirrors itself when facing left.
    angle = std::fmod(angle, 360.0f);
    if (angle > 180) angle -= 360;
    if (angle < -180) angle += 360;
    if (angle > 90) angle = 180 - angle;
    if (angle < -90) angle = -180 - angle;
    pivot->SetLocalEulerAngles({0, 0, angle});
}

void AnimatorCharacterRenderController::AimTargetReset() {
    if (engine::Transform* pivot = aimTargetRenderTra_.Get()) pivot->SetLocalEulerAngles({0, 0, 0});
}

// Shares its flag with skills that have no end time, so Unfrozen also releases such a skill's
// state and lets Update choose again.
void AnimatorCharacterRenderController::Frozen() {
    isStopRunAnimtor_ = true;
    if (animator_) animator_->speed = 0;
}

void AnimatorCharacterRenderController::Unfrozen() {
    isStopRunAnimtor_ = false;
    if (animator_) animator_->speed = 1;
}

// ---- shadows ----

engine::GameObject* AnimatorCharacterRenderController::MakeShadow(const std::string& kind) {
    engine::GameObject& shadow = GetWorld().CreateObject(kind);
    for (const char* part : {"Sprite", "AnimatorSprite"}) {
        engine::GameObject& child = GetWorld().CreateObject(part);
        child.SetParent(&shadow, false);
        auto& r = child.AddComponent<engine::SpriteRenderer>();
        // The comparison goes through string_view to compare the text; two const char pointers
        // would compare addresses.
        r.sprite = ViewAssets::Get().LoadSprite(std::string("Shadow/") + (std::string_view(part) == "Sprite" ? kind : "AimMarker"));
        r.SetSortingLayerName("WalkShadow");
    }
    return &shadow;
}

// Picks the first position available: the template's anchor, the row's position, or the foot of
// the main sprite. The first two are local positions, the last is a world position, which is why
// it is set only after parenting.
void AnimatorCharacterRenderController::PlaceShadow(engine::GameObject& shadow) {
    if (engine::Transform* offset = shadowOffsetTra_.Get()) {
        shadow.SetParent(&offset->GetGameObject(), false);
        shadow.GetTransform().SetLocalPosition({0, 0, 0});
    } else if (rowShadowPos_) {
        shadow.SetParent(&GetGameObject(), false);
        shadow.GetTransform().SetLocalPosition({rowShadowPos_->x, rowShadowPos_->y, 0});
    } else {
        const engine::Vector3 foot = FootOfMainSprite();
        shadow.SetParent(&GetGameObject(), false);
        shadow.GetTransform().SetPosition({foot.x - transformCharacterRenderPosOffset_.x, foot.y - transformCharacterRenderPosOffset_.y, foot.z});
    }
    // Set after parenting, so the shadow's size follows the scale of its parent.
    shadow.GetTransform().SetLocalScale({1, 1, 1});
}

void AnimatorCharacterRenderController::AddOrChangeShadow() {
    battle::PropertyHolder* h = holder_.Get();
    // These checks come before DestroyShadow, so a call that ends here leaves an existing shadow
    // untouched.
    if (!h || h->isDead() || HolderType() == 1 || isDontCreateShadow || rowNoShadow_) return;
    DestroyShadow();
    // The seat of the player the character belongs to.
    const battle::PropertyHolder* player = h->isPlayer() ? h : battle::PropertyManager::Instance().GetHolder(h->belongPlayerHolderIndex);
    engine::GameObject* shadow = nullptr;
    bool aims = true;
    if (player && player->isPlayer()) {
        // Seats count from 0 and sprite names from 1: owner id 3 gives "PropertyShadowPlayer3",
        // and an id of 0 or less falls back to "PropertyShadowPlayer1".
        const int seat = std::max(0, player->OwnerPlayerId() - 1);
        shadow = MakeShadow("PropertyShadowPlayer" + std::to_string(seat + 1));
        aims = !h->isLocalPlayerHolder;
        if (!aims) shadow->Find("Sprite")->SetActive(false);
    } else {
        const int layer = GetGameObject().Layer();
        const bool enemy = battle::CharacterServices::Get().IsPKMode() ? layer != 16 : (layer == 10 || layer == 14 || layer == 18);
        if (enemy) {
            // The collider's diameter measured in the character's own scale, because the shadow is
            // scaled with its parent. Radius 0.8 at scale 1 gives 1.6 and the bigger shadow; at
            // scale 2 it gives 0.8 and the normal one. The lower bound of 0.001 prevents a
            // division by zero.
            const float width = 2.0f * h->colliderRadius.AsFloat() / std::max(0.001f, GetTransform().LossyScale().y);
            shadow = MakeShadow(width > 1.4f ? "PropertyShadowBiggerRed" : "PropertyShadowRed");
        } else {
            shadow = MakeShadow("PropertyShadow");
            aims = false;
        }
    }
    playerShadow_ = shadow;
    shadowSpriteObj_ = shadow->Find("Sprite");
    shadowAnimatorSpriteObj_ = shadow->Find("AnimatorSprite");
    // The marker starts hidden; OnAim swaps it with the plain sprite when this character is the
    // target.
    shadowAnimatorSpriteObj_->SetActive(false);
    if (aims) {
        engine::Ref<AnimatorCharacterRenderController> self(this);
        if (!Registrations().count("GameEventOnAim")) {
            AddListener<battle::PropertyHolder*>("GameEventOnAim", [self](battle::PropertyHolder* const& target) {
                if (auto* s = self.Get()) s->OnAim(target);
            });
        }
        // Tells DestroyShadow to remove the aim listener together with the shadow.
        listensAim_ = true;
    }
    PlaceShadow(*shadow);
    if (SpriteHeightSystem* hs = heightSystem()) {
        std::vector<engine::SpriteRenderer*> renderers = shadow->GetComponentsInChildren<engine::SpriteRenderer>(true);
        // Kept so that DestroyShadow can hand the same renderers back to the height system, and so
        // that OnResetSpriteRenderer can recognise them.
        shadowSpriteRenderer_.assign(renderers.begin(), renderers.end());
        hs->AddSpriteRenderer(renderers);
    }
}

void AnimatorCharacterRenderController::OnAim(battle::PropertyHolder* target) {
    // A null target counts as aiming at nobody, so the marker goes off and the plain sprite comes
    // back.
    const bool me = target && target == holder_.Get();
    if (auto* marker = shadowAnimatorSpriteObj_.Get()) marker->SetActive(me);
    if (auto* plain = shadowSpriteObj_.Get()) plain->SetActive(!me);
}

// Does nothing when there is no shadow. Renderers leave the height system before the object is
// destroyed, so that the system is not left with pointers to them.
void AnimatorCharacterRenderController::DestroyShadow() {
    engine::GameObject* shadow = playerShadow_.Get();
    if (!shadow) return;
    // Detached first, so searches through the character's children no longer find the shadow,
    // whenever the destruction takes effect.
    shadow->SetParent(nullptr);
    if (SpriteHeightSystem* hs = heightSystem(); hs && !shadowSpriteRenderer_.empty()) {
        std::vector<engine::SpriteRenderer*> renderers;
        for (const auto& r : shadowSpriteRenderer_) renderers.push_back(r.Get());
        hs->RemoveSpriteRenderer(renderers);
    }
    shadowSpriteRenderer_.clear();
    GetWorld().Destroy(*shadow);
    playerShadow_ = nullptr;
    shadowSpriteObj_ = nullptr;
    shadowAnimatorSpriteObj_ = nullptr;
    if (listensAim_) {
        RemoveListener("GameEventOnAim");
        listensAim_ = false;
    }
}

void AnimatorCharacterRenderController::OnResetSpriteRenderer() {
    BaseCharacterRenderController::OnResetSpriteRenderer();
    // Runs after the base step and drops the shadow's renderers from the list, so the hit flash
    // does not whiten the shadow.
    std::erase_if(setWhiteOnHitSpriteRendererList_, [this](const auto& r) {
        return std::any_of(shadowSpriteRenderer_.begin(), shadowSpriteRenderer_.end(), [&](const auto& s) { return s.Get() == r.Get(); });
    });
}

// Hangs the first extra weapon's sprite on the animator object with a fixed pose, so it moves with
// the body. Repeated calls are harmless for the pose, since it is set rather than added to. A
// missing animator, weapon or sorter leaves everything as it was.
void AnimatorCharacterRenderController::OnPickUpWeapon() {
    auto* equipment = GetGameObject().GetComponent<battle::equipment::EquipmentManager>();
    if (!equipment || !equipment->extraWeaponList || equipment->extraWeaponList->empty() || !animator_) return;
    battle::weapons::BaseWeapon* extra = equipment->extraWeaponList->front().Get();
    if (!extra) return;
    // The weapon lends its sprite's sorting (it keeps what to restore when it is used or goes).
    auto* sorter = dynamic_cast<SpriteRendererSortingLayer*>(extra->GetWeaponSpriteSortingLayer());
    if (!sorter) return;
    // Created on first use and reused until ResetObj. The offset of 1 places the weapon's sorting
    // relative to the animator object.
    if (!weaponSortingLayerData_) {
        weaponSortingLayerData_.emplace();
        weaponSortingLayerData_->isStatic = false;
        weaponSortingLayerData_->referenceTra = &animator_->GetGameObject();
        weaponSortingLayerData_->referenceOffset = 1;
    }
    sorter->GetGameObject().SetParent(&animator_->GetGameObject(), false);
    sorter->GetTransform().SetLocalPosition({-0.187f, -0.194f, 0});
    sorter->GetTransform().SetLocalEulerAngles({0, 0, 156.7f});
    weaponSortingLayerData_->SetLayer(*sorter);
}

// ---- life ----

void AnimatorCharacterRenderController::OnCharacterReborn() {
    BaseCharacterRenderController::OnCharacterReborn();
    if (engine::Animator* a = animator_.Get()) {
        // Takes back the grey material that the death timer may already have applied; cancelling
        // the timer below handles the case where it has not fired yet.
        for (auto* r : a->GetGameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) r->sharedMaterial = ViewMaterials::Default();
    }
    setGreyTimer_.Cancel();
    if (auto* shadow = playerShadow_.Get()) shadow->SetActive(true);
}

void AnimatorCharacterRenderController::OnCharacterDestroy() {
    BaseCharacterRenderController::OnCharacterDestroy();
    DestroyShadow();
    setGreyTimer_.Cancel();
    pickUpWeaponTimer_.Cancel();
}

void AnimatorCharacterRenderController::PoolStartImmediately() {
    BaseCharacterRenderController::PoolStartImmediately();
    if (engine::Animator* a = animator_.Get()) {
        for (auto* r : a->GetGameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) r->sharedMaterial = ViewMaterials::Default();
    }
    if (auto* s = characterSpriteRenderer_.Get()) {
        const engine::Vector3 a = GetTransform().Position(), b = s->GetTransform().Position();
        // The distance from the main sprite to the character's root. PlaceShadow subtracts it from
        // the sprite's foot when there is neither an anchor nor a row position.
        transformCharacterRenderPosOffset_ = {a.x - b.x, a.y - b.y};
    }
}

// Adds the weapon and operation-state callbacks and starts the intro for a pooled object. The
// animation event handler is not connected here; Start does that.
void AnimatorCharacterRenderController::PoolStart() {
    BaseCharacterRenderController::PoolStart();
    if (auto* equipment = GetGameObject().GetComponent<battle::equipment::EquipmentManager>()) {
        engine::Ref<AnimatorCharacterRenderController> self(this);
        equipment->onPickUpWeapon.emplace_back([self] {
            if (auto* s = self.Get()) Guarded("weapon look", [s] { s->OnPickUpWeapon(); });
        });
    }
    if (battle::BaseStateManager* state = GetGameObject().GetComponent<battle::BaseStateManager>()) {
        engine::Ref<AnimatorCharacterRenderController> self(this);
        state->onSetOperationState.emplace_back([self](config::OperationMoveState s, sim::FP t, bool hurt) {
            if (auto* c = self.Get()) c->OnSetOperationState(s, t, hurt);
        });
    }
    RunIntro();
}

void AnimatorCharacterRenderController::ResetObj() {
    BaseCharacterRenderController::ResetObj();
    // The names have to be released here: ListenView refuses a name it still holds, so the next
    // SetSkillAnimationTime would otherwise keep the old handlers.
    StopListeningView();
    listensAim_ = false;
    skillAnimationTimeDic_.clear();
    skillAnimationLayerDic_.clear();
    isAimTargetSet_ = false;
    isStopRunAnimtor_ = false;
    runAnimatorStateTime_ = 0;
    weaponSortingLayerData_.reset();
    setGreyTimer_.Cancel();
    pickUpWeaponTimer_.Cancel();
    if (HolderType() == 1 && characterSpriteRenderer_) {
        // Undoes the sorting layer that SetAnimatorParam took from the killer's sprite at death.
        SpriteSortingLayerUtil::SetSpriteSortingLayer(*characterSpriteRenderer_, SpriteSortingLayer::Wall);
    }
}

// ---- the object-template row ----

void AnimatorCharacterRenderController::ApplyRowLook(const config::PrefabInitConfig::Row& row) {
    const engine::Animator* a = animator_.Get();
    // Only compared by address after the base call, to see whether the row has brought another
    // controller. If so, layer count and arrays must be rebuilt to match it.
    const auto* before = a != nullptr ? a->Controller().get() : nullptr;
    BaseCharacterRenderController::ApplyRowLook(row);
    if (a != nullptr && a->Controller().get() != before) InitAnimatorParam();
    // The shadow: the mark -100000 hides it, a position moves its anchor, nothing restores the
    // template's own.
    constexpr int kNoShadow = -100000;
    const std::vector<int32_t> none;
    const std::vector<int32_t>& v = row.Value20 ? *row.Value20 : none;
    engine::Transform* anchor = shadowOffsetTra_.Get();
    // Saved once, before the first row moves the anchor; saving it later would record a moved
    // position as the template's own.
    if (anchor != nullptr && !shadowAnchorDefault_) shadowAnchorDefault_ = anchor->LocalPosition();
    if (!v.empty() && v[0] == kNoShadow) {
        rowNoShadow_ = true;
        rowShadowPos_.reset();
        DestroyShadow();
        return;
    }
    // Tested after the hide mark, which may stand alone. A lone value of any other kind is logged
    // and the shadow stays as the previous row left it.
    if (v.size() == 1) {
        engine::Logger::Error(GetGameObject().Name() + ": object template " + row.ID + " has one shadow value, needs two");
        return;
    }
    const bool hadNoShadow = rowNoShadow_;
    rowNoShadow_ = false;
    if (v.empty()) {
        rowShadowPos_.reset();
        if (anchor != nullptr) anchor->SetLocalPosition(*shadowAnchorDefault_);
    } else {
        // Row values are thousandths: 250 and -100 become 0.25 and -0.1.
        const engine::Vector2 at{static_cast<float>(v[0]) * 0.001f, static_cast<float>(v[1]) * 0.001f};
        if (anchor != nullptr) {
            // The row has only x and y, so the depth comes from the saved template position.
            anchor->SetLocalPosition({at.x, at.y, shadowAnchorDefault_->z});
        } else {
            rowShadowPos_ = at;
        }
    }
    if (engine::GameObject* shadow = playerShadow_.Get()) {
        PlaceShadow(*shadow);
    } else if (hadNoShadow && isSyncedStart_) {
        AddOrChangeShadow();
    }
}

}  // namespace view
