#pragma once
// The touch control pad of the battle HUD: joystick, attack, skill, weapon-skill, reload,
// interact, portal and go-home buttons, the three talk-choice buttons, cool-down fills and skill
// tips. It writes nothing simulated: Poll() reads the pad into one TouchFrame per rendered frame,
// which the touch device (battle::MoblieInput) turns into the per-tick input record. Buttons are
// told apart by the names the input layer polls ("Button1" .. "Button16", "NewSelectButton1..3").

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "battle/characters/InputRecord.h"
#include "battle/input/PcInputState.h"
#include "platform/engine/Object.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/bind/UIMobileControl.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/hud/UIButtonMask.h"

namespace battle::skills {
class AttackIntervalSkillCondition;
class SkillHolder;
}  // namespace battle::skills

namespace ui {

// What the pad needs to know of the local player's nearby item (the pick-up's data).
struct NearbyItemView {
    bool hasTalker = false;
    bool carriesRow = false;       // a card, skill-set or weapon row
    int triggerType = -1;          // the trigger's type, -1 for none (1 ChangeScene, 21 MaterialFall)
    bool hasTargetCharacter = false;  // a fallen team-mate
    static constexpr int kChangeScene = 1;
    static constexpr int kMaterialFall = 21;
};

// The weapon as the pad sees it: its skill set (null for none).
struct WeaponView {
    const battle::skills::SkillHolder* skillHolder = nullptr;
};

class UIMobileControl : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Hud.UIMobileControl.prefab";
    static constexpr const char* kTipsPopup = "Assets.Resources.Prefab.UI.Notification.TipsNotification.prefab";
    static constexpr int kWidgetCount = static_cast<int>(bind::UIMobileControl::kIds.size());

    UIMobileControl();

    // The simulation clock the fills read. Optional: the running lockstep's without it (tests set
    // their own).
    static inline std::function<sim::FP()> simulationTime;
    // The local player's index. Optional: the running lockstep's local player without it.
    static inline std::function<int()> localPlayerIndex;
    // Opens the tips bubble next to a skill button (the shared tips popup's opener). Required:
    // called empty it reports itself unfilled and no tip shows.
    static inline std::function<void(engine::GameObject& button, const std::string& name, const std::string& text)> tipsOpener;

    // The input states the choice states go to (the touch device's, and the keyboard's when both
    // play); null: kept only here.
    void SetInputState(battle::PcInputState* state);
    void AddInputState(battle::PcInputState& state);
    // The pad's state this frame; presses are latched until read.
    [[nodiscard]] battle::TouchFrame Poll();

    // Handlers (the events call them; tests may too).
    void OnChangeSkillHolder(const battle::skills::SkillHolder* holder);
    void OnWeaponChange(const WeaponView* weapon);
    void OnPickUpChange(const NearbyItemView* data);
    void UpdateBtn7();
    void OnJoystickTypeChange();
    void OnJoystickOffsetChange();
    void OnSkillBtnDown(int index);
    void OnSkillBtnUp(int index);
    void OnPlayerKillTime(int time);
    void OnChangeGoHomeBtn(bool isAttack);
    // choices: the talk's choice texts; halfAlpha: per choice, shown dimmed.
    void OnNewPlayerTalk(const std::vector<std::string>& choices, const std::vector<bool>& halfAlpha);
    void OnStateFrameLocalPlayerCreate();
    void OnNewEndTalk();

    [[nodiscard]] static float GetSkillHolderCooling(const battle::skills::AttackIntervalSkillCondition* c);
    [[nodiscard]] static float GetSkillCountDownCooling(const battle::skills::AttackIntervalSkillCondition* c, float cooling);

    [[nodiscard]] const std::array<int, 3>& NewSelectStates() const { return *newSelect_; }
    [[nodiscard]] int curDownSkillBtnIndex() const { return curDownSkillBtnIndex_; }
    [[nodiscard]] engine::GameObject& WidgetObject(int position) const { return *widgets_.at(static_cast<std::size_t>(position)).Get(); }
    [[nodiscard]] UIButtonMask* SkillMask(int slot) const;
    [[nodiscard]] const std::string& SkillName(int entry) const { return allSkillNameArray_.at(static_cast<std::size_t>(entry)); }

    // The widgets used here, each named by its id and standing at that id's place in the
    // template's list (the generated binding's): a renamed id does not compile.
    enum Widget : int {
        Btn4 = bind::UIMobileControl::At("btn4"),
        Btn3 = bind::UIMobileControl::At("btn3"),
        Btn5 = bind::UIMobileControl::At("btn5"),
        Btn6 = bind::UIMobileControl::At("btn6"),
        Joystick = bind::UIMobileControl::At("joystick"),
        Btn7 = bind::UIMobileControl::At("btn7"),
        Btn8 = bind::UIMobileControl::At("btn8"),
        Btn9 = bind::UIMobileControl::At("btn9"),
        ChangeWeaponIcon = bind::UIMobileControl::At("changeIcon"),
        PickUpIcon = bind::UIMobileControl::At("pickIcon"),
        TalkIcon = bind::UIMobileControl::At("talkIcon"),
        SaveIcon = bind::UIMobileControl::At("saveIcon"),
        Btn1 = bind::UIMobileControl::At("btn1"),
        NewSelect1 = bind::UIMobileControl::At("sel1"),
        NewSelect2 = bind::UIMobileControl::At("sel2"),
        NewSelect3 = bind::UIMobileControl::At("sel3"),
        Btn10 = bind::UIMobileControl::At("btn10"),
        Btn16 = bind::UIMobileControl::At("btn16"),
        GoHomeIcon = bind::UIMobileControl::At("goHomeIcon"),
        GoAttackIcon = bind::UIMobileControl::At("goAttackIcon"),
        GoHomeEffect = bind::UIMobileControl::At("goHomeEffect"),
        GoAttackEffect = bind::UIMobileControl::At("goAttackEffect"),
    };

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void UpdateSkillBtn(engine::GameObject& button, const battle::skills::SkillHolder* holder, int container, int entry);
    void BindPollButton(engine::GameObject& o);
    void OnlyIcon(engine::GameObject* shown);
    void CancelTimer(int& index);
    void SendSelect(std::shared_ptr<std::array<int, 3>> states);

    std::vector<engine::Ref<engine::GameObject>> widgets_;
    engine::Ref<engine::Joystick> joystick_;
    engine::Ref<UIButtonMask> btnMask5_;
    std::array<engine::Ref<engine::GameObject>, 4> skillBtnArray_;
    std::array<engine::Ref<engine::GameObject>, 5> allSkillBtnArray_;
    std::array<std::string, 5> allSkillNameArray_;
    std::array<std::string, 5> allSkillIntroduceArray_;
    std::array<int, 5> allSkillIntroduceTimerIndexArray_{-1, -1, -1, -1, -1};
    int curDownSkillBtnIndex_ = -1;
    std::optional<NearbyItemView> pickUpdata_;
    std::array<engine::Ref<engine::GameObject>, 3> newSelectObjArray_;
    // Their labels ("Label"), given the talk's choices; null where a template has none.
    std::array<engine::Ref<engine::Text>, 3> newSelectLabelArray_;
    std::array<engine::Vector2, 3> newSelectPosArray_{};
    std::array<engine::Ref<engine::GameObject>, 3> oldBtnObjArray_;
    std::shared_ptr<std::array<int, 3>> newSelect_ = std::make_shared<std::array<int, 3>>();
    int resetNewSelectCacheTimerIndex_ = -1;
    int effectTimerIndex_ = -1;
    std::string curScene_;
    std::string talkEndName_;
    core::EventHandle localPlayerCreate_{};
    std::vector<battle::PcInputState*> inputStates_;

    // Poll state per polled button.
    struct Polled {
        engine::Ref<engine::Button> button;
        int name = -1;       // ButtonName, or -1 - slot for a choice button
        bool held = false;
        bool pressed = false;  // went down since the last poll
    };
    std::vector<std::shared_ptr<Polled>> polled_;
};

}  // namespace ui
