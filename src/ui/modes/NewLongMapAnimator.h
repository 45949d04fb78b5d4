#pragma once
// The long map's route popup: a strip of tiles, one per big map of the run and one for the final
// scene, with the party's heads on a marker that moves from the tile of the map just left to the
// next one, whose picture is then revealed. It closes itself on simulation time after the time it
// returns, so that a caller can wait for it on every peer alike.
//
// The animation object's widgets, in the order of the list of the popup's widget 0: 0 the marker
// (holding "HeadIconLayOut"), 1 the map's animated object (clip "MapMoving"), 2 the placeholder
// tiles' group ("SceneImg1", ...), 3 the revealed tiles' group ("FadeImg1", ..., each with a
// "Text" and a "SmokeGroup"), 4 and 5 the right and left decorations, 6 the map area, 7 the
// roads ("Image1", ...), 8 the passed marks' group ("passImg1", ...).

#include <memory>
#include <string>
#include <vector>

#include "config/tables/LongBigMapConfig.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "sim/math/FP.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Animator;
}

namespace ui {

class NewLongMapAnimatorPanel {
public:
    enum class ShowType : int32_t { Begin = 0, Middle = 1, EndStart = 2, End = 3 };
    // The map's opening clip, authored by no template: its length here.
    static constexpr float kMapMovingSeconds = 1.5f;

    NewLongMapAnimatorPanel();
    NewLongMapAnimatorPanel(const NewLongMapAnimatorPanel&) = delete;
    NewLongMapAnimatorPanel& operator=(const NewLongMapAnimatorPanel&) = delete;

    void Init(engine::GameObject& root, engine::Popup& popup);
    // Draws the view for the moment and returns how long the popup stays.
    sim::FP Show(ShowType showType, bool isNeedClose);
    // How long a showing of the type stays, the same on every peer whether it could open or not.
    static sim::FP Length(ShowType type);
    void OnHide();

    // The steps, in the order Show runs them.
    void SetNormalCondition();
    void UpdateViewBefore();
    void UpdateMapItemView();
    void UpdateView();
    void FinishAnimation();
    void SetPosition(float x, float y);

    engine::Ref<engine::RectTransform> playersRect, sceneImgGroup, fadeImgGroup, mapRect;
    engine::Ref<engine::Animator> mapAnimator;
    engine::Ref<engine::GameObject> rightImg, leftImg, roadsImgGroup, finishObj;
    engine::Ref<engine::Popup> notification;
    std::vector<engine::Ref<engine::Image>> sceneImageArray, fadeImageArray, finishImageArray;
    float mapAnimatorTime = 0;
    std::vector<engine::Vector2> playerMovePosArray;
    ShowType showType = ShowType::Begin;
    std::shared_ptr<std::vector<int>> vessaTimerIndex = std::make_shared<std::vector<int>>();
    int smallBigMapImageMoveIndex = 0;
    bool isNeedClose = false;
    std::string sceneName, oldSceneName;
    config::LongBigMapConfig::RowPtr longBigMapRow;

private:
    void MoveTo(const engine::Vector2& target, float seconds);
    void BeginReveal();
    void EndPath();
    void EndStep(int i, int k);
    [[nodiscard]] std::string BigMapAt(std::size_t i) const;
    [[nodiscard]] engine::Text* TileText(std::size_t tile) const;
    void SetTileSprite(std::size_t tile, const std::string& baseName);
    // The tweens of the view in flight, let run to their end.
    std::vector<std::shared_ptr<engine::Tween>> tweens_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class NewLongMapAnimatorNotificaion : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    sim::FP Show(NewLongMapAnimatorPanel::ShowType showType);
    [[nodiscard]] NewLongMapAnimatorPanel& panel() { return panel_; }

protected:
    void Awake() override;
    void OnHide() override;

private:
    engine::Ref<engine::GameObject> animGroup_;
    engine::Ref<engine::Popup> notification_;
    NewLongMapAnimatorPanel panel_;
};

namespace Popups {
// The scene's route popup shown for the moment; returns how long it stays.
sim::FP ShowNewLongMapAnimatorNotificaion(NewLongMapAnimatorPanel::ShowType showType);
}  // namespace Popups

}  // namespace ui
