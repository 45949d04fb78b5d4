#pragma once
// The local player's own status on the HUD: health and shield bars with their numbers, gold, the
// held weapon's ammunition, the card-energy bar with the number of cards that can be activated
// (and the automatic activation, which travels in the next input record), the marker over the
// aim target and the red overlay of a hit or of the last point of health. Driven by bus events
// and a per-frame update; it never writes simulated state.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"
#include "sim/math/FP.h"
#include "config/tables/WeaponConfig.h"
#include "ui/bind/UIPlayerInfo.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine
namespace battle::level {
struct PickUpData;
class BaseTrigger;
}
namespace battle {
class BaseHealth;
class PropertyHolder;
namespace skills {
class BulletNumSkillCondition;
}
}  // namespace battle

namespace ui {

class UIFollow;
class BuffDetailSubPanel;
class NewPickUpShowSubPanel;

// The activation toast: the text of the first term of "CardActiveTips" (a format) with the
// translated card name; an unknown card is named by its id.
std::string CardActiveToast(const std::string& cardId);

class UIPlayerInfo : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Hud.UIPlayerInfo.prefab";
    static constexpr int kWidgetCount = static_cast<int>(bind::UIPlayerInfo::kIds.size());
    static constexpr int kMaxCards = 15;
    // The widgets used here, each named by its id and standing at that id's place in the
    // template's list (the generated binding's): a renamed id does not compile.
    enum Widget : int {
        PickUpShowObj = bind::UIPlayerInfo::At("pickUpShowObj"),
        FollowObj = bind::UIPlayerInfo::At("followObj"),
        AimObj = bind::UIPlayerInfo::At("aimObj"),
        HpGridObj = bind::UIPlayerInfo::At("hpGridObj"),
        ShieldGridObj = bind::UIPlayerInfo::At("shieldGridObj"),
        WeaponClipText = bind::UIPlayerInfo::At("weaponClipText"),
        GoldText = bind::UIPlayerInfo::At("goldText"),
        BulletObj = bind::UIPlayerInfo::At("bulletObj"),
        MissionImage = bind::UIPlayerInfo::At("missionImage"),
        MissionNumText = bind::UIPlayerInfo::At("missionNumText"),
        MissionObj = bind::UIPlayerInfo::At("missionObj"),
        GoldObj = bind::UIPlayerInfo::At("goldObj"),
        BeHitRedAnimator = bind::UIPlayerInfo::At("beHitRedAnimator"),
        HpSlider = bind::UIPlayerInfo::At("hpslider"),
        ShieldSlider = bind::UIPlayerInfo::At("shieldslider"),
        PowerSlider = bind::UIPlayerInfo::At("powerslider"),
        PlayerInfo = bind::UIPlayerInfo::At("playerinfo"),
        PowerLightImg = bind::UIPlayerInfo::At("powerlightImg"),
        PowerTitleLightImg = bind::UIPlayerInfo::At("powerTitleLightImg"),
        ActiveTxt = bind::UIPlayerInfo::At("activeTxt"),
        MissionText = bind::UIPlayerInfo::At("missionText"),
        UpBannerText = bind::UIPlayerInfo::At("upBannerText"),
        NoTitleIntroduceText = bind::UIPlayerInfo::At("noTitleIntroduceText"),
        NewPickUpShowObj = bind::UIPlayerInfo::At("newpickUpShowObj"),
        WeaponIntroduceObj = bind::UIPlayerInfo::At("weaponIntroduceObj"),
        OtherIntroduceObj = bind::UIPlayerInfo::At("otherIntroduceObj"),
        NoTitleIntroduceObj = bind::UIPlayerInfo::At("noTitleIntroduceObj"),
        SaveObj = bind::UIPlayerInfo::At("saveObj"),
    };
    static constexpr int kBuffDetailGridPanelObj = bind::UIPlayerInfo::At("buffDetailGridPanelObj");
    // The layer of a character's hand-reach item.
    static constexpr int kCharacterReachLayer = bind::UIPlayerInfo::At("weaponIntroduceProtectCountText");

    // What the status block reads of the local character's equipment and the match's card draw
    // (the client's battle view fills them). Optional, each: without it no ammunition, no cards
    // and no held weapon show, and no toast.
    // The local character's held weapon's ammunition state, or none.
    static inline std::function<const battle::skills::BulletNumSkillCondition*(battle::PropertyHolder&)> weaponAmmo;
    // Cards in the character's card package list (0 without a list) and whether it holds a card.
    static inline std::function<int(battle::PropertyHolder&)> cardCount;
    static inline std::function<bool(battle::PropertyHolder&, const std::string&)> containCard;
    // The card ids of the local player's new-card package, in order (the match's draw).
    static inline std::function<std::vector<std::string>()> newCardPackage;
    // The other message of the next input record. Required: the client's battle view fills it;
    // called empty it reports itself unfilled and the card activation is not sent.
    static inline std::function<void(const std::string&)> sendOtherMessage;
    // The toast of an automatic card activation. Required: the client's battle view fills it;
    // called empty it reports itself unfilled and the tip does not show.
    static inline std::function<void(const std::string&)> showToast;
    // The weapon row the character holds, or none.
    static inline std::function<std::shared_ptr<const config::WeaponConfigRow>(battle::PropertyHolder&)> heldWeapon;

    // The kind of objective the mission box shows.
    enum class GameContent : int {
        Unkonwn = 0, TriggerCreateWarpGate = 1, CleanEnemy = 2, PK = 3, Escape = 4, Boss = 5, Tower = 6, SurviveCountDown = 7,
        SurviveCount = 8, SpecialCreateWarpGate = 9, NormalCountDown = 10, BrushType = 11, DeepDark = 12,
    };
    // The room's level number (the tower floor). Optional: the room data's level without it.
    static inline std::function<int()> roomLevel;
    // Simulation seconds. Optional: the running lockstep's without it.
    static inline std::function<float()> simulationTime;

    // Mission handlers (the trigger manager's events call them; tests may too).
    void OnMissionInit();
    void OnUpdateMission();
    void OnSurviveCountDown(float endTime);
    void OnSurviveCount(int wavesLeft);
    void OnSurviveCountVictory();
    void OnCountDownTo(float endTime, const char* title);
    [[nodiscard]] GameContent gameContent() const { return gameContent_; }
    [[nodiscard]] int totalMission() const { return totalMission_; }
    [[nodiscard]] const std::string& missionIcon() const { return missionIcon_; }

    // Handlers (the events call them; tests may too).
    void OnCharacterCreate(battle::PropertyHolder& holder);
    void UpdateState(battle::PropertyHolder& holder);
    void OnBeHurt(int truelyDamage);
    void UpdateMoney();
    void OnAim(battle::PropertyHolder* target);
    // The nearest pick-up changed (none: nothing in reach): the preview card and the hint.
    void OnPickUpChange(const battle::level::PickUpData* data);
    // The hint over the thing in reach: what it follows, the rescue box or the untitled name.
    void ShowPickUpHint(const battle::level::PickUpData& data);
    // The untitled hint's text, or none when the hint hides.
    [[nodiscard]] static std::optional<std::string> PickUpHintText(const battle::level::PickUpData& data,
                                                                   battle::level::BaseTrigger* trigger);
    [[nodiscard]] NewPickUpShowSubPanel* pickUpPreview() const { return pickUpPreview_.Get(); }
    // The deferred part of the energy event: the bar and the automatic activation.
    void RefreshEnergy(battle::PropertyHolder& holder);

    [[nodiscard]] battle::PropertyHolder* GetHolder() const { return pholder_.Get(); }
    [[nodiscard]] engine::GameObject& WidgetObject(int position) const { return *widgets_.at(static_cast<std::size_t>(position)).Get(); }
    [[nodiscard]] const std::string& energyImage() const { return energyImage_; }
    [[nodiscard]] float overlayParam() const { return overlayParam_; }
    [[nodiscard]] int hitFlashes() const { return hitFlashes_; }
    [[nodiscard]] int aimShows() const { return aimShows_; }
    // The card strip (on position 33), or none.
    [[nodiscard]] BuffDetailSubPanel* buffDetailSubPanel() const { return buffDetailSubPanel_.Get(); }

protected:
    void Awake() override;
    void OnShow() override;
    void Update() override;

private:
    void RegisterMissionEvents();
    void UpdateMission();
    // The endless run's survival clock: started when the panel shows in an endless scene, run
    // every frame while the account's run flag stands.
    void StartDeepDarkClock();
    void UpdateDeepDarkClock();
    [[nodiscard]] int RoomLevel() const;
    [[nodiscard]] sim::FP NowFP() const;
    void SetMission(GameContent kind, const char* icon, const std::string& title, std::optional<engine::Color> colour);
    void SetCounter(const std::string& text, bool shown);
    [[nodiscard]] float Now() const;
    [[nodiscard]] bool IsLocal(const battle::PropertyHolder& holder) const;
    void SetOverlay(float param);
    static void SetBar(engine::Slider* bar, engine::Text* text, int cur, int max);

    std::vector<engine::Ref<engine::GameObject>> widgets_;
    engine::Ref<battle::PropertyHolder> holder_, pholder_, oldAimTargetHolder_;
    engine::Ref<engine::Slider> hpslider_, shieldslider_, powerslider_;
    engine::Ref<engine::Text> hptext_, shieldtext_, powertext_, powerMarktext_, goldText_, weaponClipText_, activeTxt_;
    engine::Ref<engine::Image> powerImg_;
    engine::Ref<engine::GameObject> powerHandle_;
    engine::Ref<UIFollow> aimfollow_;
    engine::Ref<NewPickUpShowSubPanel> pickUpPreview_;
    engine::Ref<engine::Animator> beHitRed_;
    engine::Ref<engine::Animator> aimAnimator_;
    const battle::skills::BulletNumSkillCondition* bulletNumSkillCondition_ = nullptr;
    bool isLobbyScene_ = false;
    std::string showCardName_;
    std::string energyImage_;
    float overlayParam_ = 0;
    int hitFlashes_ = 0;
    int aimShows_ = 0;
    GameContent gameContent_ = GameContent::Unkonwn;
    int totalMission_ = 0;
    float endCountdownTime_ = -1;
    sim::FP deepDarkTime_;     // when the panel last showed in an endless scene
    sim::FP diffeceDeepTime_;  // the run's excluded time at that moment
    std::string missionIcon_;
    engine::Ref<engine::Text> missionText_, missionNumText_, upBannerText_;
    engine::Ref<engine::Image> missionImage_;
    engine::Ref<BuffDetailSubPanel> buffDetailSubPanel_;
};

}  // namespace ui
