#pragma once
// The diamond to talent experience popup: one diamond buys one point of a hero's talent
// experience. The player plans an amount (add in steps of 1000, or max), sees the level it
// reaches, and confirms; the game server charges and levels from its own table, and the bar then
// runs from the old state to the server's. `TalentLevelData` is the level state both this popup
// and the run reward screen animate.

#include <functional>
#include <memory>
#include <string>

#include "net/messages/AllMessages.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/RoleRecords.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Popup;
class Tween;
class TweenAnimation;
}  // namespace engine

namespace ui {

class DiamondToTalentExperienceNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    static constexpr int AddDiamondDelta = 1000;
    static constexpr float LevelUpTweenTime = 2.0f;

    // A talent level and the experience inside it, on the rows of `TalentLevelConfig` taken by
    // position (row L prices level L to L + 1; a level at or past the row count is the top).
    class TalentLevelData {
    public:
        int level = 0;
        int experience = 0;
        int needExperience = -1;  // -1 at the top level
        int addExperience = 0;    // planned on top of the state it started from

        void SetNeedExperience();
        void Set(int level, int experience);
        [[nodiscard]] bool CanAddExperience() const { return needExperience != -1; }
        // Adds addNum, level by level; returns what did not fit below the top level.
        int AddExperience(int addNum);
        [[nodiscard]] int UpToMaxLevel() const;
        // Experience from the earlier state (level, experience) to this one.
        [[nodiscard]] int DeltaExperience(int level, int experience) const;
        [[nodiscard]] std::string GetExp() const;
        [[nodiscard]] std::string GetAddExp() const;
        [[nodiscard]] float GetSliderValue() const;
    };

    // Where the popup reports outside the UI. Optional: no analytics without it.
    struct Services {
        // Analytics of a completed exchange: the diamonds spent and the hero.
        std::function<void(int diamonds, const std::string& role)> purchaseItem;
    };
    static inline Services services;

    void Show(player::RolePtr myRoleData, bool isEditorMode);
    void OnAddBtnClick();
    void OnMaxBtnClick();
    void OnConfirmBtnClick();
    void OnCloseBtnClick();
    void OnChangeTalentExperienceCallBack(const net::S2C_ChangeTalentExperience& reply);

    [[nodiscard]] const TalentLevelData& levelData() const { return levelData_; }
    [[nodiscard]] const player::RolePtr& myRoleData() const { return myRoleData_; }
    [[nodiscard]] int diamond() const;
    [[nodiscard]] int editorDiamond() const { return editorDiamond_; }
    [[nodiscard]] bool isTweenPlaying() const;
    [[nodiscard]] int levelUpAnimations() const { return levelUpAnimations_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnHide() override;

private:
    void UpdateView();
    void UpdateExp(const TalentLevelData& data);
    // Stops a playing bar animation without completing it; true when one was playing.
    bool StopTween();
    void SkipTween();
    void ShowLevelUpTweenAnimation(int level, int experience, int fromLevel, int fromExperience);
    void PlayLevelUp();

    engine::Ref<engine::Button> closeBtn_, addBtn_, maxBtn_, confirmBtn_;
    engine::Ref<engine::Image> headImage_;
    engine::Ref<engine::Text> talentLevelText_, expText_, addExpText_, useDiamondText_, changeToExperienceText_,
        haveDiamondText_;
    engine::Ref<engine::Slider> expSlider_;
    engine::Ref<engine::GameObject> levelObj_;
    engine::Ref<engine::TweenAnimation> glideAnimation_;
    engine::Ref<engine::Popup> notification_;
    player::RolePtr myRoleData_;
    TalentLevelData levelData_;
    bool isEditorMode_ = false;
    int editorDiamond_ = 0;
    std::shared_ptr<engine::Tween> tween_;
    int costDiamondCache_ = 0;
    // The record's state when the request left: the bar runs from it whatever the account
    // store has written into the record before this popup sees the reply.
    int sentLevel_ = 0, sentExperience_ = 0;
    int levelUpAnimations_ = 0;
};

// The catalogue's opener: the popup on a hero's record.
void ShowDiamondToTalentExperienceNotification(player::RolePtr myRoleData, bool isEditorMode);

}  // namespace ui
