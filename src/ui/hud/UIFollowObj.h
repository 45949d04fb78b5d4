#pragma once
// Head-up markers: one small UI object over every simulated character, kept at the character's
// screen position, with its health and shield bars, another player's name, the rescue, reload and
// timed-action bars, the speech bubble and the floating numbers. The manager makes a marker when
// a character is created and drops it when the character is destroyed; each marker hears only the
// events that end in its character's index. Markers read simulated state, never write it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/BaseSettingConfig.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/hud/HudPlayers.h"

namespace engine {
class Animator;
struct AnimatorController;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Slider;
}  // namespace engine
namespace battle::buffs {
struct BuffSkillData;
}
namespace battle {
class BaseHealth;
class PropertyHolder;
namespace skills {
class BulletNumSkillCondition;
}
}  // namespace battle

namespace ui {

class BuffGridSubPanel;
class CustomBar;
class GlideSequence;
class UIFlyDamgeCritNum;
class UIFlyDamgeNormalNum;
class UIFlyNum;
class UIFlyText;

// Keeps a UI object over a scene object: every late update its anchored position (anchors at the
// parent's lower left) is the followed object's screen point through the main camera, whichever
// camera is main at that frame, on the object's canvas, plus the template's offset. Without a
// target or a main camera it stays put.
class UIFollow : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<UIFollow>& f) { f.Add("offset", &UIFollow::offset); }
    engine::Ref<engine::GameObject> target;
    engine::Vector2 offset{};
    void Refresh();

protected:
    void LateUpdate() override { Refresh(); }
};

class UIFollowObj : public BaseUIPanel {
public:
    // The buff strip's elements (MarkerBuffStates.h).
    class StateSlider;
    class SpecialState;
    static constexpr float MaxSpeakTextWidth = 250.0f;
    static constexpr const char* kAddGoldKey = "金币加";
    static constexpr const char* kTalkingStr[3] = {"...", ".", ".."};

    // Simulation seconds. Optional: the running lockstep's without it.
    static inline std::function<float()> simulationTime;
    // The charge under way of a character's weapon or skills: begin (simulation seconds) and
    // length, or none (the client's equipment). Optional: no charge bar without it.
    struct Charge {
        float begin = 0;
        float length = 0;
    };
    static inline std::function<std::optional<Charge>(battle::PropertyHolder&)> chargeOf;

    // Binds the character: listeners, name, bars.
    virtual void Init(battle::PropertyHolder& holder);
    // The character goes: its health no longer reaches the marker.
    void OnCharacterDestroy(int propertyIndex);
    [[nodiscard]] std::string GetSpecialName() const override;

    // Handlers (the events call them; tests may too).
    void ShowBlood(bool show);
    void OnStateChange();
    void OnBeHurt(int damage, bool critical, const battle::PropertyHolder* attacker);
    void OnAddBlood(int amount);
    void OnPickUpGold(int amount);
    void OnSpeak(const std::string& text, bool force);
    void OnReload(battle::skills::BulletNumSkillCondition* condition);
    void OnBeginBeSaved(float begin, float length);
    void OnEndBeSaved();
    void OnGoHomeTime(float length);
    void OnGoHomeEnd();
    void OnNewTalkBeginTime(float length, const std::string& id);
    void OnNewTalkEndTime();
    void OnCharacterDead();
    void OnCharacterReborn();
    void OnCharacterDisappear(bool isDisappear);
    void OnTalkBegin();
    void OnTalkEnd();
    void OnForceHideSpeak(bool hide);
    // The local player's card activation flash: each shown for 1.2 s, the newest first.
    void ShowCardEffect(const std::string& cardId);
    [[nodiscard]] const std::vector<std::string>& cardlist() const { return cardlist_; }
    [[nodiscard]] const std::string& shownCardSprite() const { return shownCardSprite_; }
    [[nodiscard]] const std::string& shownCardFrame() const { return shownCardFrame_; }
    // The animator controllers of the flashes (by asset path), or none. Optional: the flashes
    // stay still without it.
    static inline std::function<std::shared_ptr<const engine::AnimatorController>(const std::string&)> effectController;

    // The buff strip: a buff with a state bar or a single icon was added to the character; the
    // per-frame sweeps drop what has ended.
    void OnBuffSkillUIInit(const battle::buffs::BuffSkillData& data);
    void OnSpecialBuffSkillUIInit(const battle::buffs::BuffSkillData& data);
    void UpdateUsingStateSlider();
    void UpdateUsingSpecialState();
    [[nodiscard]] const std::map<std::string, std::shared_ptr<StateSlider>>& stateslidersdic() const { return stateslidersdic_; }
    [[nodiscard]] const std::map<std::string, std::shared_ptr<SpecialState>>& usespecialstatedic() const { return usespecialstatedic_; }
    [[nodiscard]] std::size_t unusedStateSliderCount() const { return unusedStateSliderList_.size(); }
    [[nodiscard]] std::size_t unusedSpecialStateCount() const { return unusespecialstatelist_.size(); }
    [[nodiscard]] engine::GameObject* specialStateContainer() const { return SpecialSate_.Get(); }

    [[nodiscard]] battle::PropertyHolder* holder() const { return holder_.Get(); }
    [[nodiscard]] bool hideBaseBar() const { return hideBaseBar_; }
    [[nodiscard]] const std::string& timedIcon() const { return timedIcon_; }
    [[nodiscard]] engine::Text* nickNameText() const { return nickNameText_.Get(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    [[nodiscard]] bool IsLocalPlayer() const;
    [[nodiscard]] float Now() const;
    static float Fill(engine::Slider* bar, float begin, float length, float now);

    engine::Ref<battle::PropertyHolder> holder_;
    engine::Ref<UIFollow> followObj_;

private:
    void StartTimedBar(float length, std::string icon);
    void ShowNewestCard();
    void SetIcon(std::string icon);
    void CancelTalkTimer();
    [[nodiscard]] battle::BaseHealth* Health() const;
    void BindBuffStates();
    void ListenBuffStates(int index);
    // Cleans and releases every slider and icon (the character goes: its records go with it).
    void ReleaseBuffStates();

    engine::Ref<engine::Slider> accumlatingBar_, reloadingBar_, saveBar_;
    engine::Ref<engine::GameObject> reloadIcon_;
    engine::Ref<UIFlyText> goldFlyText_;
    std::shared_ptr<const config::BaseSettingConfigRow> pickUpGoldSoundRow_;  // the local player's only
    engine::Ref<engine::Text> speakText_;
    engine::Ref<engine::GameObject> speakImage_;
    engine::Ref<GlideSequence> speakSequence_;
    engine::Ref<engine::CanvasGroup> speakCanvasGroup_;
    engine::Vector2 speakOffset_{};
    engine::Ref<engine::Text> nickNameText_;
    engine::Ref<UIFlyDamgeNormalNum> beHurtNormalText_;
    engine::Ref<UIFlyDamgeCritNum> beHurtCriticalText_;
    engine::Ref<UIFlyNum> addBloodText_;
    engine::Ref<engine::GameObject> buffGrid_;
    engine::Ref<engine::GameObject> bloodObj_;
    engine::Ref<CustomBar> shieldBar_, bloodBar_;
    std::string addGoldFormat_;
    std::string timedIcon_;
    bool isHideSpeak_ = false;
    bool hideBaseBar_ = false;
    battle::skills::BulletNumSkillCondition* bulletNumSkillCondition_ = nullptr;
    float timerBeginTime_ = 0, savePlayerTime_ = 0, talkingTime_ = 0;
    int talkingTimerIndex_ = -1;
    int talkingStep_ = 0;
    int fadeTimerIndex_ = -1;
    bool isShowAccumlatingBar_ = false;
    engine::Ref<engine::GameObject> cardobj_;
    engine::Ref<engine::Animator> cardeffect_;
    engine::Ref<engine::Image> cardimge_, cardframe_;
    std::vector<std::string> cardlist_;
    std::string shownCardSprite_, shownCardFrame_;
    engine::Ref<engine::GameObject> stateBarObj_, SpecialSate_, SpecialStateIcon_;
    std::map<std::string, std::shared_ptr<StateSlider>> stateslidersdic_;
    std::vector<std::shared_ptr<StateSlider>> unusedStateSliderList_;
    std::map<std::string, std::shared_ptr<SpecialState>> usespecialstatedic_;
    std::vector<std::shared_ptr<SpecialState>> unusespecialstatelist_;
};

class UIFollowObjPlayer : public UIFollowObj {
public:
    void Init(battle::PropertyHolder& holder) override;
    void OnPickUpStar(int amount);

protected:
    void Awake() override;

private:
    engine::Ref<UIFlyText> starFlyText_;
};

class UIFollowObjManager : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Hud.UIFollowObjManager.prefab";
    static constexpr const char* kPlayerTemplate = "Assets.Resources.Prefab.UI.Game.PlayerFollowPlayer.prefab";
    static constexpr const char* kOtherTemplate = "Assets.Resources.Prefab.UI.Game.PlayerFollow.prefab";

    void OnCharacterCreate(battle::PropertyHolder& holder);
    void OnCharacterDestroy(int index);
    // Markers for the characters that were created before the manager was shown.
    void AdoptLiving();
    [[nodiscard]] UIFollowObj* Marker(int index) const;
    [[nodiscard]] std::size_t Count() const { return followObjDic_.size(); }
    // The local player's special buffs (child "BuffGrid"), or none.
    [[nodiscard]] BuffGridSubPanel* BuffGrid() const { return buffGrid_.Get(); }

protected:
    void Awake() override;

private:
    std::map<int, engine::Ref<UIFollowObj>> followObjDic_;
    engine::Ref<BuffGridSubPanel> buffGrid_;
};

}  // namespace ui
