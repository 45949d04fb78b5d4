#pragma once
// Character render controllers: the component on a character's root that turns its simulated
// state into what is seen, in render time (scene time for hit flash, shake, fly and skill
// animations; real-time timers for delayed view actions). They never write simulated state.
//
// The hub and the damage and movement steps call them inside the lockstep tick; a content
// error met there (a short fly list, a listener registered twice, a missing row) is logged and
// stays in the view, so the hit, start or spawn that called goes on exactly as on a peer
// without presentation. Delayed actions hold the controller by weak handle and are cancelled
// on destruction and on return to the pool.
//
// Follow mode (another player's hero, or every hero while a replay plays back): the scene
// position of the root is not written by the simulation (its TDTransform2D draws nothing) and
// the controller moves it toward the simulated position at the simulated speed, through every
// point where the simulated body bounced off an obstacle.

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/aicharacters/FollowBombAI.h"
#include "battle/characters/CharacterParts.h"
#include "battle/characters/DamageParam.h"
#include "config/combat/SkillWarningState.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/SkillConfig.h"
#include "config/tables/SkillContainerConfig.h"
#include "core/events/EventBehaviour.h"
#include "platform/engine/Math.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/math/FP.h"
#include "startup/resources/CharacterPrefabInit.h"
#include "view/sorting/SpriteSorting.h"

namespace engine {
class TweenAnimation;
}

namespace battle {
class PropertyHolder;
class BasePhysicsController;
class BaseStateManager;
class BaseHealth;
namespace level {
class SerializeData;
}
}  // namespace battle

namespace view {

// Delayed view actions on the real-time timers; -1 when none is pending.
class ViewTimer {
public:
    void Start(engine::Behaviour& owner, float seconds, std::function<void()> action);
    void Cancel();
    [[nodiscard]] bool Pending() const { return index_ != -1; }
    [[nodiscard]] int Index() const { return index_; }

private:
    int index_ = -1;
};

class BaseCharacterRenderController : public core::EventBehaviour,
                                      public battle::IPropertyHolderProcess,
                                      public battle::ICharacterHitView,
                                      public battle::ICharacterFollowView,
                                      public battle::ITransform,
                                      public battle::ICharacterCampView,
                                      public resources::IPrefabRowReceiver {
public:
    static constexpr float WhiteTimeWhenHit = 0.2f;
    static constexpr float SuperArmorTimeWhenHit = 1.0f;
    static constexpr const char* RenderObjectName = "Render";
    // Seconds between two hit sounds of one character (the base setting "BeHitDeltaTime").
    static inline float BeHitSoundDeltaTime = 0.0f;
    static inline const engine::Vector3 rightScale{1, 1, 1};
    static inline const engine::Vector3 leftScale{-1, 1, 1};

    bool isFinishShowOffEffect = false;
    bool isNeedRotate = false;

    [[nodiscard]] engine::Transform* renderTra() const;
    [[nodiscard]] engine::SpriteRenderer* characterSpriteRenderer() const { return characterSpriteRenderer_.Get(); }
    [[nodiscard]] const std::vector<engine::Ref<engine::SpriteRenderer>>& rendererArray() const { return rendererArray_; }
    [[nodiscard]] engine::Animator* animator() const { return animator_.Get(); }
    [[nodiscard]] battle::PropertyHolder* propertyHolder() const;
    [[nodiscard]] bool isCharacterPrediction() const { return isCharacterPrediction_; }
    [[nodiscard]] std::size_t followPointsLeft() const { return followPosQueue_ ? followPosQueue_->size() : 0; }
    [[nodiscard]] bool isInSpecialMaterialTime() const { return isInSpecialMaterialTime_; }
    [[nodiscard]] bool isInSuperArmorMaterial() const { return superArmorShown_; }
    [[nodiscard]] bool isShaking() const { return isShaking_; }
    [[nodiscard]] bool isFlyYOffset() const { return isFlyYOffset_; }
    [[nodiscard]] engine::Vector2 flyYOffset() const { return flyYOffset_; }
    [[nodiscard]] bool isDisableAllSpriteRenderer() const { return isDisableAllSpriteRenderer_; }
    [[nodiscard]] engine::GameObject* playerLightObj() const { return playerLightObj_.Get(); }
    // The follow effects of the current shape, one slot per name of its row (an empty slot is
    // skipped everywhere); none before the synced start and after destruction.
    [[nodiscard]] const std::optional<std::vector<engine::Ref<engine::GameObject>>>& followEffectArray() const { return followEffectArray_; }
    // The light shines for players and for characters of the first camp only.
    void SetPlayerLight();
    // The camp manager moved the character to another camp.
    void OnCampChanged() override { SetPlayerLight(); }

    void Lock(bool lock) { isLock_ = lock; }
    void SetIsDisableAllSpriteRenderer(bool isDisable);
    // The hit's lift; a list shorter than three is logged and lifts nothing.
    void SetFlyYOffset(const battle::DamageParam& damageParam) override;
    void AddFollowPoint(const sim::TDVector2& point) override;
    // Follow mode from now on (the hub's choice at synced start; tests call it directly).
    void StartFollow();
    // The follow of one frame with this much travel (the per-frame step uses the simulated
    // speed times the frame's time).
    void FollowStep(float travel) { PlayerMove(0, travel); }
    [[nodiscard]] virtual engine::Vector3 GetShowOutEffectPos() const;
    virtual void SetShadowShowOrHide(bool isShow);

    void InitAfterPropertyHolderStart() override;
    void InitAfterPropertyHolderStartNextFrame() override {}
    void OnCharacterDead() override;
    void OnCharacterReborn() override;
    void OnCharacterDestroy() override;

    void PoolStartImmediately() override;
    void PoolStart() override;
    void ResetObj() override;

    // The hurt callback of the health component.
    virtual void OnHurt(battle::DamageParam& damageParam, int truelyDamageNum);

    // Shape changes: the look of the shape's object template, and back to the look saved in
    // its slot. A record without a template, or an unknown slot, is logged and changes nothing.
    void Transform(const battle::TransformRowData& transformRowData, bool isShouldSave) override;
    void TransformReset(int type) override;
    void TransformData(int fromType, int toType) override;

    // The object-template row's look of a character (body sprite, its place and scale, the
    // animator's controller, the shadow), applied at every initialisation. The template's own
    // look stands in for what a row leaves out; a faulty row is logged and the look stays.
    void ApplyPrefabRow(const config::PrefabInitConfig::Row& row, resources::PrefabKind kind) final;

protected:
    virtual void ApplyRowLook(const config::PrefabInitConfig::Row& row);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    virtual void SetCharacterLocalPos(const engine::Vector3& offset);
    virtual void SetCharacterLocalPosNormal();
    virtual void OnResetSpriteRenderer();
    void SetCharacterSpriteRendererNormal();
    void BaseUpdate();
    void SubscribeParts();
    // The effects a property row names, made through the pool (not children of the character)
    // and sorted with its body; any earlier ones go back first.
    void LoadFollowEffect(const config::PropertyConfig::Row* row);
    void ReturnFollowEffects();
    void SetFollowEffectsActive(bool active);

    [[nodiscard]] float SceneTime() const;
    [[nodiscard]] float DeltaTime() const;
    [[nodiscard]] int HolderType() const;
    [[nodiscard]] SpriteHeightSystem* heightSystem() const;
    [[nodiscard]] std::vector<engine::SpriteRenderer*> characterAllRendererArray() const;
    [[nodiscard]] battle::level::SerializeData* data() const;
    [[nodiscard]] engine::GameObject* DataObject(const char* key) const;
    [[nodiscard]] engine::Vector3 SimulatedPosition() const;
    [[nodiscard]] engine::Vector3 FootOfMainSprite() const;

    engine::Ref<battle::PropertyHolder> holder_;
    engine::Ref<engine::Transform> renderTra_;
    engine::Ref<engine::SpriteRenderer> characterSpriteRenderer_;
    engine::Ref<engine::Transform> lookTra_;
    engine::Ref<engine::Transform> rotateByDirection1RenderTra_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Transform> weaponRotateTra_;
    std::vector<engine::Ref<engine::SpriteRenderer>> rendererArray_;
    std::vector<engine::Ref<engine::SpriteRenderer>> setWhiteOnHitSpriteRendererList_;
    bool isLock_ = false;
    bool isCharacterPrediction_ = false;
    bool isSyncedStart_ = false;
    int holderType_ = 0;
    bool isDisableAllSpriteRenderer_ = false;
    bool isInSpecialMaterialTime_ = false;
    bool superArmorShown_ = false;
    // Per renderer, the sprite whose rectangle its super-armour material was last given.
    std::optional<std::vector<std::shared_ptr<const engine::Sprite>>> superArmorSpriteArray_;
    float specialMaterialEndTime_ = 0;
    float shakeAmplitude_ = 0, shakeSpeed_ = 0, shakeEndTime_ = 0;
    bool isShaking_ = false;
    bool isFlyYOffset_ = false;
    float flyYStartTime_ = 0, flyYUpTime_ = 0, flyYDownTime_ = 0;
    engine::Vector2 flyYOffset_{};
    std::optional<std::deque<engine::Vector2>> followPosQueue_;
    float nextBeHitSoundTime_ = 0;
    engine::Vector3 renderTraLocalPos_{};
    engine::Vector3 weaponRotateTraLocalPos_{};

    // The look saved per shape slot: animator controller, main sprite, its local position and
    // the root's scale without the hub's multiplier.
    struct SavedLook {
        std::shared_ptr<const engine::AnimatorController> animatorController;
        std::shared_ptr<const engine::Sprite> sprite;
        engine::Vector2 spriteLocalPos{};
        engine::Vector2 scale{1, 1};
        bool saved = false;
    };
    std::optional<std::array<SavedLook, 3>> savedLooks_;
    engine::Ref<engine::GameObject> playerLightObj_;
    std::optional<std::vector<engine::Ref<engine::GameObject>>> followEffectArray_;
    // The template's own look, taken before the first row changes it.
    struct TemplateLook {
        std::shared_ptr<const engine::AnimatorController> animatorController;
        engine::Vector3 spriteScale{1, 1, 1};
    };
    std::optional<TemplateLook> templateLook_;

private:
    void PlayerMove(float speed, float deltaTimeMove);
    bool awake_ = false;
    bool subscribed_ = false;
};

// Animator parameter values: idle, run, dead, hit, then the skills and charges of containers
// 0 to 7 and their further skills 1 to 4.
enum class AnimatorParam : int {
    Idle = 0, Run = 1, Dead = 2, BeHit = 3,
};
// "Skill3_2" -> 39; none when the name is not a state.
std::optional<int> AnimatorParamOf(std::string_view name);
// Stretches a clip of the controller to `seconds` through its float parameter; false when the
// clip (or the parameter) is missing.
bool SetAnimatorClipPlayTime(engine::Animator& animator, const std::string& clip, const std::string& speedParam,
                             float seconds);

class AnimatorCharacterRenderController : public BaseCharacterRenderController {
public:
    static constexpr float SetGreyTimeWhenDie = 1.4f;
    static constexpr float BeHitAnimationTime = 0.5f;

    bool isDontCreateShadow = false;
    // Objects switched off whenever a state parameter changes (authored).
    std::vector<engine::Ref<engine::GameObject>> setDisactiveWhenChangeAnimationObjArray;

    void InitAnimatorParam();
    void Frozen();
    void Unfrozen();
    void AimTargetSet();
    void AimTargetReset();
    virtual void AddOrChangeShadow();

    [[nodiscard]] int animatorLayerCount() const { return animatorLayerCount_; }
    [[nodiscard]] int StateOf(int layer) const;  // the written state parameter (layer 1 or 2)
    [[nodiscard]] bool HasSkillState(int param) const { return skillAnimationLayerDic_.count(param) != 0; }
    [[nodiscard]] float SkillAnimationTime(int param) const;
    [[nodiscard]] engine::GameObject* playerShadow() const { return playerShadow_.Get(); }
    [[nodiscard]] bool greyTimerPending() const { return setGreyTimer_.Pending(); }
    [[nodiscard]] bool weaponTimerPending() const { return pickUpWeaponTimer_.Pending(); }

    void InitAfterPropertyHolderStart() override;
    void InitAfterPropertyHolderStartNextFrame() override;
    void OnCharacterReborn() override;
    void OnCharacterDestroy() override;
    void PoolStartImmediately() override;
    void PoolStart() override;
    void ResetObj() override;
    void OnHurt(battle::DamageParam& damageParam, int truelyDamageNum) override;
    // The row's shadow: hidden by its mark, or its anchor moved; none when the row sets none.
    [[nodiscard]] bool rowHidesShadow() const { return rowNoShadow_; }
    [[nodiscard]] std::optional<engine::Vector2> rowShadowPos() const { return rowShadowPos_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnResetSpriteRenderer() override;
    void ApplyRowLook(const config::PrefabInitConfig::Row& row) override;

    virtual void SetSkillAnimationTime();
    virtual bool ListenAndSetSkill(bool isListenOnSkillContainerUse, const config::SkillConfig::Row& skillRow,
                                   int skillContainerIndex, int index, bool isAccumlateSkill,
                                   const config::SkillContainerConfig::Row& skillContainerRow);
    virtual void OnSetOperationState(config::OperationMoveState state, sim::FP time, bool isBeHurt);
    virtual void OnUseSkill(bool isAccumlate, int param, int skillIndex);
    virtual void OnStartAccumlate(int param);
    virtual void OnAim(battle::PropertyHolder* holder);
    virtual void OnPickUpWeapon();

    void SetAnimatorParam(int ap, int layer);
    void DestroyShadow();
    void OnSpeedChange();
    void OnEndAccumalte();
    void OnAnimationEvent(int code);
    void RunIntro();
    void ListenView(const std::string& name, core::EventHandler handler);
    void StopListeningView();
    void PlaceShadow(engine::GameObject& shadow);
    engine::GameObject* MakeShadow(const std::string& kind);

    ViewTimer setGreyTimer_;
    ViewTimer pickUpWeaponTimer_;
    int animatorLayerCount_ = 1;
    std::vector<int> curSetSkillParamArray_;
    std::vector<float> beHitAnimationEndTimeArray_;
    std::vector<float> useSkillAnimationEndTimeArray_;
    std::vector<bool> isAccumlateArray_;
    std::map<int, float> skillAnimationTimeDic_;
    std::map<int, int> skillAnimationLayerDic_;
    engine::Ref<engine::GameObject> playerShadow_;
    engine::Ref<engine::GameObject> shadowSpriteObj_;
    engine::Ref<engine::GameObject> shadowAnimatorSpriteObj_;
    engine::Ref<engine::Transform> aimTargetRenderTra_;
    engine::Ref<engine::Transform> shadowOffsetTra_;
    std::vector<engine::Ref<engine::SpriteRenderer>> shadowSpriteRenderer_;
    bool isAimTargetSet_ = false;
    int aimTargetSetParam_ = 0;
    int aimTargetSetParamLayer_ = 1;
    bool isShowWeapon_ = true;
    float runAnimatorStateTime_ = 0;
    bool isStopRunAnimtor_ = false;
    bool listensAim_ = false;
    engine::Vector2 transformCharacterRenderPosOffset_{};
    std::vector<std::pair<std::string, core::EventHandle>> viewListeners_;
    std::uint64_t animationEventConnection_ = 0;
    bool rowNoShadow_ = false;
    std::optional<engine::Vector2> rowShadowPos_;
    std::optional<engine::Vector3> shadowAnchorDefault_;
    // The sorting a carried extra weapon takes while it hangs on the body; made at the first hang.
    std::optional<SpriteRendererSortingLayer::Data> weaponSortingLayerData_;
};

// The authored tween sequence of one hand of a hammer hero: its tween components addressed by
// position. Made for a hand object by the layer that owns tween sequences.
class IHandTweens {
public:
    virtual ~IHandTweens() = default;
    [[nodiscard]] virtual std::vector<engine::TweenAnimation*> Animations() = 0;
    virtual void SetDelayTime(float seconds) = 0;
    virtual void Play() = 0;
    [[nodiscard]] virtual bool IsPlaying() const = 0;
    // Stops where it is, not completed.
    virtual void Kill() = 0;
};

// What the hands take of the hammer in hand: its swing's and its charge's step times (seconds)
// and whether it charges.
struct HammerHandTimings {
    std::vector<float> swing;
    std::vector<float> charge;
    bool isCanAccumlate = false;
};

// Found on the weapon in hand: the hammer's view answers; other weapons, and kinds derived from
// the hammer, answer nothing.
class IHammerHandsSource {
public:
    virtual ~IHammerHandsSource() = default;
    [[nodiscard]] virtual std::optional<HammerHandTimings> HandTimings() const = 0;
};

// Heroes whose hands swing with a hammer: the striking hand follows the swing a third of the
// way in, the other rises while charging and swings back down at the strike, and both go back
// to rest when the hammer stops.
class WeaponCharacterRenderController final : public AnimatorCharacterRenderController {
public:
    // Makes a hand's sequence; empty: the hands only go back to rest.
    static inline std::function<std::unique_ptr<IHandTweens>(engine::GameObject& hand)> handTweens;

    void InitAfterPropertyHolderStart() override;
    void OnPickUpWeapon() override;
    void OnHammerWeaponAnimationInit();
    void OnHammerUse();
    void OnHammerStartAccumlate();
    void OnHammerWeaponStop();
    [[nodiscard]] IHandTweens* leftHammerGlideSequence() const { return left_.get(); }
    [[nodiscard]] IHandTweens* rightHammerGlideSequence() const { return right_.get(); }
    [[nodiscard]] bool isCanAccumlate() const { return isCanAccumlate_; }

private:
    void Listen(const char* event, void (WeaponCharacterRenderController::*handler)());
    engine::Ref<engine::Transform> leftHand_, rightHand_;
    engine::Vector3 leftHammerLocalPos_{}, rightHammerLocalPos_{};
    std::unique_ptr<IHandTweens> left_, right_;
    bool isCanAccumlate_ = false;
};

class PuppetCharacterRenderController final : public AnimatorCharacterRenderController {
public:
    void OnHurt(battle::DamageParam& damageParam, int truelyDamageNum) override;

protected:
    void Update() override {}
};

// The waiting room's factor figure: the star total of the master's chosen light factors.
class FactorForRoomAnimatorCharacterRenderController final : public AnimatorCharacterRenderController {
public:
    static constexpr const char* kDigitSprites = "MapItemCommon/damageNum_yellow_";
    // The room's master and its chosen factor ids (filled by the match's room data).
    static inline std::function<std::optional<std::vector<int>>()> masterFactors;
    // Shows `num`; the number of digits shown minus 1.
    int SetNumSprite(int num);
    [[nodiscard]] int shownNumber() const { return shown_; }
    // The star total of the ids; an id the factor table lacks is skipped (logged once).
    static int StarTotal(const std::vector<int>& ids);

protected:
    void Awake() override;
    void Update() override;

private:
    std::vector<engine::Ref<engine::SpriteRenderer>> numSpriteArray_;
    engine::Vector2 baseNumPos_{};
    float halfNumWidth_ = 0;
    int shown_ = -1;
};

class FollowBombRenderController final : public AnimatorCharacterRenderController, public battle::IFollowBombView {
public:
    // Called by the bomb's AI when it launches (seconds).
    void SetSkillAnimationTime(float moveTime, float explodeTime);
    void SetShadowDestroyTimer(float delayTime);
    // The leap: the shadow goes at the hit, the clips last as long as the leap and the blast.
    void OnBombLeap(float moveTime, float explodeTime, float hitDelay) override;
    void AddOrChangeShadow() override;
    void OnCharacterDestroy() override;
    void ResetObj() override;
    [[nodiscard]] bool idleTimerPending() const { return setIdleParamTimer_.Pending(); }
    [[nodiscard]] bool shadowTimerPending() const { return destroyShadowTimer_.Pending(); }

protected:
    void Update() override;
    void SetSkillAnimationTime() override;
    void OnUseSkill(bool, int, int) override {}
    void OnStartAccumlate(int param) override;

private:
    std::vector<engine::Ref<engine::SpriteRenderer>> shadowArray_;
    ViewTimer setIdleParamTimer_;
    ViewTimer destroyShadowTimer_;
};

enum class ShieldType : int { OldShield = 0, NormalShield = 1 };

// The render holder of one owner's shield pieces of one kind: follows the owner after all frame
// updates (the old kind also turns with its facing, folded into -45 to 45 degrees).
class OldShieldRenderController : public engine::Behaviour, public battle::IPropertyHolderProcess {
public:
    static std::map<ShieldType, std::map<int, OldShieldRenderController*>>& Instance();
    // The holder's object name for a kind and owner index.
    static std::string ObjectName(ShieldType type, int ownerIndex);

    void Init(battle::PropertyHolder& owner);
    void CheckEnable();
    [[nodiscard]] virtual ShieldType shieldType() const { return ShieldType::OldShield; }
    // Folds a facing in degrees into -45 to 45.
    static float Fold(float degrees);

    void InitAfterPropertyHolderStart() override {}
    void InitAfterPropertyHolderStartNextFrame() override {}
    void OnCharacterDead() override {}
    void OnCharacterReborn() override {}
    void OnCharacterDestroy() override;
    void LateUpdate() override;

protected:
    void OnDestroy() override;
    engine::Ref<battle::PropertyHolder> holder_;
    int index_ = 0;
    engine::Ref<engine::Transform> followTra_;
    bool registered_ = false;
    ViewTimer enableTimer_;
};

class NormalShieldRenderController final : public OldShieldRenderController {
public:
    [[nodiscard]] ShieldType shieldType() const override { return ShieldType::NormalShield; }
    void LateUpdate() override;
};

// Registers the render controller classes for template files.
void RegisterRenderClasses();
// Summoned shields hand their sprites to the holder of their owner's shields of their kind.
void InstallShieldViews();
void UninstallShieldViews();

}  // namespace view
