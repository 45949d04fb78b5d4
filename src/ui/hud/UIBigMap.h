#pragma once
// The adventure map's HUD: one arrow button per outgoing path at a junction, the level info box
// with its enter button at a level, a marker over every level node, and the wait countdown. Only
// the deciding client sees the path and enter buttons; what a press does is the map's own action,
// passed with its event, so the HUD writes no synced state itself.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/bigmap/BigMapUtil.h"
#include "platform/engine/Object.h"
#include "ui/bind/BigMapCanvas.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
class Tween;
class TweenAnimation;
}  // namespace engine

namespace ui {

class DoubleText;
class UIFollow;

class UIBigMap : public BaseUIPanel {
public:
    // The map scene's canvas; the panel is its child "UIBigMap".
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.BigMap.BigMapCanvas.prefab";
    static constexpr const char* kDeciderWait = "等待系统自动选择";
    static constexpr const char* kOtherWait = "等待队长开始游戏";
    static constexpr float kCountSeconds = 60.0f;

    enum class State { None = 0, WaitForSelectPath = 1, WaitForEnterGame = 2 };

    // Simulation seconds. Optional: the running lockstep's without it.
    static inline std::function<float()> simulationTime;
    // Opens the beginner guide with its type list (the guide's popup sits above the HUD).
    // Required: the client's battle view fills it; called empty it reports itself unfilled.
    static inline std::function<void(const std::vector<int>&)> showGuide;

    static const std::map<int, std::string>& LevelTypeSprites();

    void OnShowPathBtn(const std::vector<std::string>& followObjArray, const std::vector<std::function<void()>>& onBtnClickActionArray,
                       const std::vector<int>& moveDirectionArray);
    void OnPathBtnClick(int index);
    void OnShowLevelInfo(const std::string& sceneName, const std::function<void()>& onClick, const battle::bigmap::Cell& moveToPos);
    void OnEnterBtnClick();
    void OnHidePathBtn();
    void OnArbitrationPlayerChange();
    // levelObj names the level node's scene object.
    void OnShowLevelType(const std::string& levelObj, const battle::bigmap::Cell& pos);
    void OnChatBtnClick();
    // The canvas scaler's match for a screen: height from a ratio of 1.5 up, else width.
    static float CanvasMatchFor(float width, float height) { return width / height >= 1.5f ? 1.0f : 0.0f; }

    [[nodiscard]] State curState() const { return curState_; }
    [[nodiscard]] float countTime() const { return countTime_; }
    [[nodiscard]] bool isEnterBtnClick() const { return isEnterBtnClick_; }
    [[nodiscard]] std::size_t PathButtonCount() const { return pathBtnArray_.size(); }
    [[nodiscard]] engine::Button* PathButton(std::size_t i) const;
    [[nodiscard]] engine::RectTransform* ArrowBackground(std::size_t i) const;
    [[nodiscard]] UIFollow* PathFollow(std::size_t i) const;
    [[nodiscard]] engine::GameObject* enterBtn() const;
    [[nodiscard]] const std::string& enterPressedSprite() const { return enterPressedSprite_; }
    [[nodiscard]] const std::vector<engine::Ref<engine::GameObject>>& LevelMarkers() const { return markers_; }
    [[nodiscard]] engine::CanvasGroup* levelInfoBtnCg() const { return levelInfoBtnCg_.Get(); }

protected:
    void Awake() override;
    void OnHide() override;
    void Update() override;

private:
    [[nodiscard]] bool IsDecider() const;
    [[nodiscard]] float Now() const;
    void HideAllPathBtns();
    void StartCountdown();
    void SetSprite(engine::Image* image, const std::string& path) const;
    // The map's title picture and the title text's colour, by the room's map.
    void ShowMapTitle();
    void CloseChatView() const;
    static std::string FirstRewardId(const std::string& reward);

    // The widgets used here, each named by its id and standing at that id's place in the
    // template's list (the generated binding's): a renamed id does not compile.
    enum Widget : int {
        LevelInfoObj = bind::BigMapCanvas_UIBigMap::At("levelInfoObj"),
        EnterBtn = bind::BigMapCanvas_UIBigMap::At("enterBtn"),
        FadeObj = bind::BigMapCanvas_UIBigMap::At("fadeObj"),
        TitleText = bind::BigMapCanvas_UIBigMap::At("titleText"),
        ContentText = bind::BigMapCanvas_UIBigMap::At("contentText"),
        TargetText = bind::BigMapCanvas_UIBigMap::At("targetText"),
        TopbarBgObj = bind::BigMapCanvas_UIBigMap::At("topbarBgObj"),
        CountImageBgObj = bind::BigMapCanvas_UIBigMap::At("countImageBgObj"),
        CountIntroduceText = bind::BigMapCanvas_UIBigMap::At("countIntroduceText"),
        CountText = bind::BigMapCanvas_UIBigMap::At("countText"),
        LevelTypeObj = bind::BigMapCanvas_UIBigMap::At("levelTypeObj"),
        MapImage = bind::BigMapCanvas_UIBigMap::At("mapImage"),
        EnterBtnNormalTextObj = bind::BigMapCanvas_UIBigMap::At("enterBtnNormalTextObj"),
        EnterBtnDifficultyTextObj = bind::BigMapCanvas_UIBigMap::At("enterBtnDifficultyTextObj"),
        RewardImage = bind::BigMapCanvas_UIBigMap::At("rewardImage"),
        RewardText = bind::BigMapCanvas_UIBigMap::At("rewardText"),
        RewardObj = bind::BigMapCanvas_UIBigMap::At("rewardObj"),
        PassObj = bind::BigMapCanvas_UIBigMap::At("passObj"),
        PassText = bind::BigMapCanvas_UIBigMap::At("passText"),
        ChatBtn = bind::BigMapCanvas_UIBigMap::At("chatBtn"),
        ChatObj = bind::BigMapCanvas_UIBigMap::At("chatObj"),
        WidgetCount = static_cast<int>(bind::BigMapCanvas_UIBigMap::kIds.size()),
    };
    std::vector<engine::Ref<engine::GameObject>> widgets_;
    engine::GameObject& W(Widget w) const;
    template <class T>
    T* C(Widget w) const;

    std::vector<engine::Ref<UIFollow>> btnFollowObjArray_;
    std::vector<engine::Ref<engine::Button>> pathBtnArray_;
    std::vector<engine::Ref<engine::RectTransform>> btnBackGround1RectArray_;
    std::vector<engine::Ref<engine::TweenAnimation>> levelInfoTween_;
    std::vector<engine::Ref<engine::TweenAnimation>> countTweens_;  // show, hide
    engine::Ref<engine::CanvasGroup> levelInfoBtnCg_;
    std::vector<std::function<void()>> onBtnClickActionArray_;
    std::function<void()> onEnterBtnClick_;
    std::vector<engine::Ref<engine::GameObject>> markers_;
    std::string enterPressedSprite_;
    bool isEnterBtnClick_ = false;
    State curState_ = State::None;
    float countTime_ = 0.0f;
};

}  // namespace ui
