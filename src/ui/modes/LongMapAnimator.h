#pragma once
// The long map's chapter popup between its big maps: on the left the current big map's level
// nodes, along which the party's heads hop on arcs; on the right the run's list of big maps,
// where the finished map's small icon flies into its slot. Opening returns the time it stays; it
// closes itself after that time on simulation time, the same tick on every peer.
//
// The panel object's widgets, in its list's order: 0 the party marker (holding "HeadIconLayOut"; it
// shares its parent's frame with the nodes), 1 the nodes' parent ("ItemImage1".."ItemImage10",
// each with a hidden child 0, the failure mark), 2 the right-hand list's animated object (its
// states switched by the integer "param"), 3 the big map's picture, 4 the list ("Item1", ...,
// at least four, slot 4 the final map: child 0 the icon, child 1 the finish mark), 5 the flying
// small icon, 6 the object shown between two maps, 7 and 8 the two path bars.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/LongBigMapConfig.h"
#include "core/utils/SlerpHelper.h"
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

class LongMapAnimatorPanel {
public:
    enum class ShowType : int32_t { Begin = 0, Middle = 1, EndStart = 2, End = 3 };
    static constexpr int LevelNumPerBigMap = 9;
    // The clips no template authors: the right-hand list's states and the finish marks' clip.
    static constexpr float kRightClipSeconds = 1.0f;
    static constexpr float kRight21Seconds = 0.8f;
    static constexpr float kFinishNormalSeconds = 0.5f;
    // When the finished map's icon starts for its slot, after the hops.
    static constexpr float kIconFlightStart = 6.7f;
    static constexpr float kIconFlightSeconds = 1.5f;

    struct Hop {
        float delay, duration, centerOffset;
    };
    static constexpr std::array<Hop, 9> kHops{{{0, 0.75f, 100}, {0.75f, 0.75f, 100}, {1.5f, 0.75f, 130},
                                               {2.25f, 0.75f, 200}, {3, 0.75f, 100}, {3.75f, 0.75f, 100},
                                               {4.5f, 0.6f, 80}, {5.1f, 0.6f, 80}, {5.7f, 0.5f, 20}}};

    LongMapAnimatorPanel();
    LongMapAnimatorPanel(const LongMapAnimatorPanel&) = delete;
    LongMapAnimatorPanel& operator=(const LongMapAnimatorPanel&) = delete;

    void Init(engine::GameObject& panelObj, engine::Popup& popup);
    sim::FP Show(ShowType showType, bool isNeedClose);
    // Advances the hops by the frame's real time.
    void Update(float deltaTime);
    void OnHide();

    void UpdateViewBefore();
    void UpdateView();
    void UpdateMapItemView();
    void SetSlerpHelperInEnd(std::size_t index, int level, float delay, float duration, float centerOffset);
    void SlerpUpdateAction(const engine::Vector3& point);

    engine::Ref<engine::RectTransform> playersRect, bigMapImageRect, mapGridRect;
    engine::Ref<engine::Animator> rightAnimator;
    engine::Ref<engine::Image> bigMapImage, smallBigMapImage, moveImage1, moveImage2;
    engine::Ref<engine::GameObject> rigt2Obj;
    engine::Ref<engine::Popup> notification;
    std::vector<engine::Ref<engine::RectTransform>> itemRectArray;
    std::vector<engine::Ref<engine::Image>> itemImageArray;
    std::vector<engine::Ref<engine::Animator>> mapItemParentArray;
    std::vector<engine::Ref<engine::Image>> mapItemImageArray;
    std::vector<engine::Ref<engine::GameObject>> mapFinishObjArray;
    float animation21Time = 0;
    float finishImageAnimationTime = 0;
    std::map<ShowType, sim::FP> delayTimeDic;
    std::vector<core::SlerpHelper> slerpHelperArray;
    ShowType showType = ShowType::Begin;
    std::shared_ptr<std::vector<int>> vessaTimerIndex = std::make_shared<std::vector<int>>();
    std::vector<std::shared_ptr<engine::Tween>> tweenList;
    int smallBigMapImageMoveIndex = 0;
    bool isNeedClose = false;
    std::string sceneName, oldSceneName;
    config::LongBigMapConfig::RowPtr longBigMapRow;

private:
    void StartHops(int count, const std::string& lastSprite);
    void PlaceOnNode(std::size_t node);
    void IconArrived();
    void MapSwitched();
    [[nodiscard]] std::string BigMapAt(std::size_t i) const;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class LongMapAnimatorNotificaion : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    sim::FP Show(LongMapAnimatorPanel::ShowType showType);
    [[nodiscard]] LongMapAnimatorPanel& panel() { return panel_; }

protected:
    void Awake() override;
    void Update() override;
    void OnHide() override;

private:
    engine::Ref<engine::GameObject> longMapPanelObj_;
    engine::Ref<engine::Popup> notification_;
    LongMapAnimatorPanel panel_;
};

namespace Popups {
// The scene's chapter popup shown for the moment; returns how long it stays.
sim::FP ShowLongMapAnimatorNotificaion(LongMapAnimatorPanel::ShowType showType);
}  // namespace Popups

}  // namespace ui
