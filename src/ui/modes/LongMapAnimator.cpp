/*
 * Plays the long map's route view: the party's heads hop along level nodes while finished big maps
 * collect in a list. Show picks the map names and calls UpdateViewBefore for the still picture,
 * then UpdateView, at once or on a synchronised timer, which queues the hops, the icon's flight
 * and the switch to the next map. Update moves the arcs, and OnHide cancels the timers and
 * completes the flights. The steps share oldSceneName, sceneName and smallBigMapImageMoveIndex, so
 * their order matters. The popup class at the end owns the panel and forwards its calls.
 */
#include "ui/modes/LongMapAnimator.h"

#include <random>
#include <stdexcept>

#include "battle/match/RoomCustomDataManager.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsCollections.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/tween/Tweens.h"
#include "ui/bind/LongMapAnimatorNotificaion.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/LongMapPlayback.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"

namespace ui {
namespace {

constexpr const char* kAtlas = "LongMapEnterNotificaion/";
constexpr int kLateTicks = 14;

std::string Sprite(const std::string& name) { return kAtlas + name; }

void SetSprite(engine::Image* image, const std::string& name) {
    if (image != nullptr) image->sprite = SpriteManager::LoadSpriteForce(Sprite(name));
}

engine::RectTransform& RectOf(const engine::GameObject& widget) {
    auto* rect = widget.GetComponent<engine::RectTransform>();
    if (rect == nullptr) throw std::runtime_error("LongMapAnimatorPanel: widget \"" + widget.Name() + "\" is no rectangle");
    return *rect;
}

// Checked access for widgets the animation cannot do without: an index past the end and an empty
// reference both throw. The message counts from 1, so index 8 is reported as number 9.
template <class T>
T& Need(const std::vector<engine::Ref<T>>& list, std::size_t i, const char* what) {
    if (i >= list.size() || !list[i]) {
        throw std::out_of_range(std::string("LongMapAnimatorPanel: the layout has no ") + what + " " + std::to_string(i + 1));
    }
    return *list[i];
}

engine::Vector3 PointOf(const engine::RectTransform& node) { return {node.anchoredPosition.x, node.anchoredPosition.y, 0}; }

// The slot's animation starts at a random speed, so the finished maps do not move in step.
float SlotSpeed() {
    static std::minstd_rand viewRandom{20240};
    return std::uniform_real_distribution<float>(0.3f, 0.7f)(viewRandom);
}

}  // namespace

// How long each kind of view lasts. Show returns the entry and the closing timer adds the same
// one, so the caller and the popup agree on the time.
LongMapAnimatorPanel::LongMapAnimatorPanel()
    : delayTimeDic{{ShowType::Begin, core::Utils::ToMilliFP(4500)},
                   {ShowType::Middle, sim::FP(14)},
                   {ShowType::EndStart, sim::FP(14)},
                   {ShowType::End, sim::FP::Zero}} {}

void LongMapAnimatorPanel::Init(engine::GameObject& panelObj, engine::Popup& popup) {
    notification = &popup;
    bind::LongMapAnimatorNotificaion_LongMapPanel w;
    w.Bind(panelObj, "LongMapAnimatorPanel");
    playersRect = &RectOf(*w.tPlayers);
    bigMapImageRect = &RectOf(*w.tBigMapRect);
    rightAnimator = &longmap::AnimatorWithClips(*w.tRight, {{"1", kRightClipSeconds, 1},
                                                                    {"2", kRightClipSeconds, 2},
                                                                    {"3", kRightClipSeconds, 3},
                                                                    {"21", kRight21Seconds, 21},
                                                                    {"22", kRightClipSeconds, 22}});
    bigMapImage = w.tBigMapImg;
    mapGridRect = &RectOf(*w.tGrid);
    smallBigMapImage = w.tSmall;
    rigt2Obj = w.tRight2;
    moveImage1 = w.tMove1;
    moveImage2 = w.tMove2;

    // Both arrays grow in the same loop, so an index means the same node in each. An image may be
    // null here, which SetSprite tolerates and Need does not.
    for (auto* node : core::Utils::FindComponentArray<engine::RectTransform>(bigMapImageRect->GetGameObject().GetTransform(), "ItemImage", -1)) {
        itemRectArray.emplace_back(node);
        itemImageArray.emplace_back(node->GetGameObject().GetComponent<engine::Image>());
    }
    animation21Time = core::Utils::GetAnimatorClipPlayTime(*rightAnimator, "21", 0);
    // The icon must be child 0 and the finish mark child 1. The three slot arrays stay in step,
    // and since SetAsFirstSibling reorders the slots, one is to be found by its array index and
    // not by its sibling index.
    for (auto* slot : core::Utils::FindComponentArray<engine::GameObject>(mapGridRect->GetGameObject().GetTransform(), "Item", -1)) {
        if (slot->ChildCount() < 2) throw std::runtime_error("LongMapAnimatorPanel: the list slot " + slot->Name() + " lacks its icon or mark");
        mapItemParentArray.emplace_back(&longmap::AnimatorWithClips(*slot, {{"Normal", kFinishNormalSeconds, 0}}));
        mapItemImageArray.emplace_back(slot->Child(0).GetComponent<engine::Image>());
        engine::GameObject& mark = slot->Child(1);
        mapFinishObjArray.emplace_back(&mark);
        longmap::AnimatorWithClips(mark, {{"Normal", kFinishNormalSeconds, 0}});
        // Later slots are drawn behind earlier ones.
        slot->SetAsFirstSibling();
    }
    if (!mapFinishObjArray.empty()) {
        finishImageAnimationTime = core::Utils::GetAnimatorClipPlayTime(*mapFinishObjArray[0]->GetComponent<engine::Animator>(), "Normal", 0) + 0.5f;
    }
    const int difficulty = match::RoomCustomDataManager::Instance().difficulty;
    if (difficulty == 1 || difficulty == 2) {
        for (const auto& icon : mapItemImageArray) SetSprite(icon.Get(), "dojoMapIcon_hard");
        SetSprite(moveImage1.Get(), "dojoMapBigBar_hard_1");
        SetSprite(moveImage2.Get(), "dojoMapBigBar_hard_2");
    }
}

std::string LongMapAnimatorPanel::BigMapAt(std::size_t i) const { return longmap::RouteBigMap(longBigMapRow, i, "LongMapAnimatorPanel"); }

// sceneName is the map being entered. The End view leaves it as it was, because nothing on that
// path reads it. The route row is loaded before UpdateViewBefore, which reaches it through
// BigMapAt. The returned time is the length of the view and does not include the wait for the
// shared start.
sim::FP LongMapAnimatorPanel::Show(ShowType type, bool needClose) {
    showType = type;
    isNeedClose = needClose;
    match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
    longBigMapRow = config::LongBigMapConfig::Current().Get(room.specialMapRow.value_or(""));
    if (type == ShowType::EndStart) sceneName = UIUtils::BigMapSceneToBaseBigMap("Final");
    else if (type != ShowType::End) sceneName = UIUtils::BigMapSceneToBaseBigMap(room.curScene.value_or(""));
    notification->Show();
    UpdateViewBefore();
    if (longmap::Ticks() > kLateTicks) {
        UpdateView();
    } else {
        // Every peer starts the view at the same tick after the level's synchronised start.
        rightAnimator->speed = 0;
        // The callback holds a weak token in place of ownership: once alive_ is gone, it returns
        // before touching this. The timers and arcs below use the same guard.
        std::weak_ptr<bool> alive = alive_;
        longmap::SetSyncTimer(
            [this, alive] {
                if (alive.expired()) return;
                rightAnimator->speed = 1;
                UpdateView();
            },
            longmap::StartBeginTime() + sim::FP::Half);
    }
    return delayTimeDic.at(type);
}

void LongMapAnimatorPanel::UpdateViewBefore() {
    longmap::SetPartyHeads(playersRect->GetGameObject());
    for (std::size_t i = 1; i < itemImageArray.size(); ++i) SetSprite(itemImageArray[i].Get(), "dojoMapBigLevelIcon_NotArrived");
    const bool between = showType == ShowType::Middle || showType == ShowType::EndStart;
    // The animator's param selects what plays: 1 for Begin, 2 for the views between maps, 3 for
    // End. UpdateView and MapSwitched later set 21 and 22.
    rightAnimator->SetInteger("param", between ? 2 : showType == ShowType::End ? 3 : 1);
    if (between) rigt2Obj->SetActive(true);
    if (showType != ShowType::Begin) UpdateMapItemView();
    if (!isNeedClose) return;
    const sim::FP shown = delayTimeDic.at(showType);
    // Either way the popup hides the same time after the view starts. A late Middle view closes
    // after 14, an early one after StartBeginTime() + 0.5 + 14, because its view waits for the
    // first two terms.
    const sim::FP delay = longmap::Ticks() > kLateTicks ? shown : longmap::StartBeginTime() + sim::FP::Half + shown;
    engine::Ref<engine::Popup> popup = notification;
    longmap::SetSyncTimer(
        [popup] {
            if (popup) popup->Hide();
        },
        delay);
}

void LongMapAnimatorPanel::UpdateMapItemView() {
    const auto& chosen = match::RoomCustomDataManager::Instance().specialMapIntArray;
    const int n = chosen ? static_cast<int>(chosen->size()) : 0;
    // k counts the finished big maps and, except in End, is also the index of the map being left.
    // With n = 3 chosen maps, Middle gives 1, since the last one chosen is being entered; EndStart
    // gives 2, since the final scene comes next; End gives 3. Middle therefore needs at least two
    // chosen maps and EndStart one.
    const int k = showType == ShowType::Middle ? n - 2 : showType == ShowType::EndStart ? n - 1 : n;
    if (k < 0) throw std::out_of_range("LongMapAnimatorPanel: the route has no big map to leave");
    const auto finished = [this](std::size_t slot, const std::string& base, bool animated) {
        SetSprite(&Need(mapItemImageArray, slot, "list slot"), base + "SmallItem");
        Need(mapFinishObjArray, slot, "list slot").SetActive(true);
        Need(mapItemParentArray, slot, "list slot").SetEnabled(animated);
    };
    const auto failed = [this](std::size_t slot) {
        auto* mark = Need(mapFinishObjArray, slot, "list slot").GetComponent<engine::Image>();
        SetSprite(mark, "dojoMapIconXMark");
        if (mark) mark->SetNativeSize();
    };
    for (int i = 0; i < k; ++i) finished(static_cast<std::size_t>(i), UIUtils::BigMapSceneToBaseBigMap(BigMapAt(static_cast<std::size_t>(i))), true);
    smallBigMapImageMoveIndex = k;
    if (showType != ShowType::End) {
        oldSceneName = BigMapAt(static_cast<std::size_t>(k));
    } else if (longmap::LivePlayers() != 0) {
        // Slot 3 is the fixed place of the final scene in the list, so the layout needs at least
        // four slots.
        oldSceneName = "Final";
        finished(3, "Final", true);
    } else if (match::RoomCustomDataManager::Instance().specialMapInt != 0) {
        // Fallen in the scenes after the last big map: the final slot fails.
        oldSceneName = "Final";
        finished(3, "Final", false);
        failed(3);
    } else {
        // The party fell on the last chosen map. The loop above has already given slot n - 1 its
        // icon and mark, so here its animation is stopped and the mark becomes a cross.
        oldSceneName = BigMapAt(static_cast<std::size_t>(n - 1));
        Need(mapItemParentArray, static_cast<std::size_t>(n - 1), "list slot").SetEnabled(false);
        Need(mapFinishObjArray, static_cast<std::size_t>(n - 1), "list slot").SetActive(true);
        failed(static_cast<std::size_t>(n - 1));
    }
    // BigMapAt yields route entries, while the sprite names are built from the base name, so the
    // conversion has to come before the first use.
    oldSceneName = UIUtils::BigMapSceneToBaseBigMap(oldSceneName);
    SetSprite(bigMapImage.Get(), oldSceneName + "Dojo");
}

void LongMapAnimatorPanel::PlaceOnNode(std::size_t node) {
    playersRect->GetGameObject().SetActive(true);
    playersRect->anchoredPosition = Need(itemRectArray, node, "level node").anchoredPosition;
}

void LongMapAnimatorPanel::SlerpUpdateAction(const engine::Vector3& point) { playersRect->anchoredPosition = {point.x, point.y}; }

// Hops 0 .. count-1 of the table from node 0; each reached node shows the map's reached sprite,
// the last one the failure when `failAtEnd`.
void LongMapAnimatorPanel::StartHops(int count, const std::string& failAtEnd) {
    // Puts the heads on the start node at once, without waiting for the first arc. All arcs are
    // prepared together and Update advances them side by side, so their sequence comes from the
    // delays in kHops.
    PlaceOnNode(0);
    slerpHelperArray.assign(static_cast<std::size_t>(count), core::SlerpHelper{});
    for (int h = 0; h < count; ++h) {
        const Hop& hop = kHops.at(static_cast<std::size_t>(h));
        const std::size_t to = static_cast<std::size_t>(h + 1);
        const bool last = h == count - 1 && !failAtEnd.empty();
        std::weak_ptr<bool> alive = alive_;
        slerpHelperArray[static_cast<std::size_t>(h)].Init(
            PointOf(Need(itemRectArray, static_cast<std::size_t>(h), "level node")), PointOf(Need(itemRectArray, to, "level node")),
            hop.duration, hop.centerOffset, hop.delay,
            [this, alive](const engine::Vector3& p) {
                if (!alive.expired()) SlerpUpdateAction(p);
            },
            [this, alive, to, last, failAtEnd] {
                if (alive.expired()) return;
                engine::Image& node = Need(itemImageArray, to, "level node");
                if (!last) return SetSprite(&node, oldSceneName + "Item");
                SetSprite(&node, failAtEnd);
                if (node.GetGameObject().ChildCount() > 0) node.GetGameObject().Child(0).SetActive(true);
            });
    }
}

// Prepares one arc from node level to level + 1. Living players are counted on arrival, so the
// sprite shows how things stand at the landing and not at the call.
void LongMapAnimatorPanel::SetSlerpHelperInEnd(std::size_t index, int level, float delay, float duration, float centerOffset) {
    if (slerpHelperArray.size() <= index) slerpHelperArray.resize(index + 1);
    const std::size_t from = static_cast<std::size_t>(level), to = from + 1;
    std::weak_ptr<bool> alive = alive_;
    slerpHelperArray[index].Init(
        PointOf(Need(itemRectArray, from, "level node")), PointOf(Need(itemRectArray, to, "level node")), duration, centerOffset, delay,
        [this, alive](const engine::Vector3& p) {
            if (!alive.expired()) SlerpUpdateAction(p);
        },
        [this, alive, to] {
            if (alive.expired()) return;
            engine::Image& node = Need(itemImageArray, to, "level node");
            if (longmap::LivePlayers() != 0) return SetSprite(&node, "FinalItem");
            SetSprite(&node, "dojoMapBigLevelIcon_fail");
            if (node.GetGameObject().ChildCount() > 0) node.GetGameObject().Child(0).SetActive(true);
        });
}

void LongMapAnimatorPanel::UpdateView() {
    core::VessaTimerManager& timers = core::VessaTimerManager::Instance();
    std::weak_ptr<bool> alive = alive_;
    // Timers set before EndRecord are noted in vessaTimerIndex, the list OnHide goes through to
    // remove them.
    timers.BeginRecord(vessaTimerIndex);
    switch (showType) {
        case ShowType::Begin:
            SetSprite(bigMapImage.Get(), sceneName + "Dojo");
            break;
        case ShowType::Middle:
        case ShowType::EndStart:
            StartHops(static_cast<int>(itemRectArray.size()) - 1, "");
            SetSprite(smallBigMapImage.Get(), sceneName + "SmallItem");
            // The three timers form one line: at kIconFlightStart the param 21 is set,
            // animation21Time later the icon flies to its slot, and finishImageAnimationTime after
            // that MapSwitched runs. That last span counts from the start of the flight, not from
            // its landing.
            timers.SetTimer(
                [this, alive] {
                    if (alive.expired()) return;
                    SetSprite(smallBigMapImage.Get(), oldSceneName + "SmallItem");
                    rightAnimator->SetInteger("param", 21);
                },
                kIconFlightStart);
            timers.SetTimer(
                [this, alive] {
                    if (alive.expired()) return;
                    engine::Image& slot = Need(mapItemImageArray, static_cast<std::size_t>(smallBigMapImageMoveIndex), "list slot");
                    auto flight = engine::Tweens::Move(smallBigMapImage->GetGameObject().GetTransform(), slot.GetGameObject().GetTransform().Position(),
                                                       kIconFlightSeconds);
                    flight->OnComplete([this, alive] {
                        if (!alive.expired()) IconArrived();
                    });
                    tweenList.push_back(flight);
                },
                kIconFlightStart + animation21Time);
            timers.SetTimer(
                [this, alive] {
                    if (!alive.expired()) MapSwitched();
                },
                kIconFlightStart + animation21Time + finishImageAnimationTime);
            break;
        case ShowType::End:
            timers.SetTimer(
                [this, alive] {
                    if (alive.expired()) return;
                    if (oldSceneName != "Final") {
                        const int level = match::RoomCustomDataManager::Instance().level;
                        // Maps the running level to a place within its big map. With N for
                        // LevelNumPerBigMap, level 1 gives 1 hop, level N gives N, and level N + 1
                        // gives 1 again. Adding N before the second remainder keeps the result
                        // positive for level 0, which gives N.
                        const int hops = ((level - 1) % LevelNumPerBigMap + LevelNumPerBigMap) % LevelNumPerBigMap + 1;
                        StartHops(hops, "dojoMapBigLevelIcon_fail");
                        return;
                    }
                    // For the final scene, node 0 moves onto node 8 and nodes 1 to 8 are hidden,
                    // which leaves a single starting point. The one arc runs from node 8 to node
                    // 9, so the layout needs ten nodes; the hidden node 8 still supplies its
                    // position.
                    engine::RectTransform& last = Need(itemRectArray, 8, "level node");
                    Need(itemRectArray, 0, "level node").anchoredPosition = last.anchoredPosition;
                    PlaceOnNode(8);
                    for (std::size_t i = 1; i <= 8; ++i) Need(itemRectArray, i, "level node").GetGameObject().SetActive(false);
                    slerpHelperArray.clear();
                    SetSlerpHelperInEnd(0, 8, 0, 0.5f, 20);
                },
                1);
            break;
    }
    timers.EndRecord();
}

// Runs at the end of the flight, also when OnHide completes it early. It does for this slot what
// UpdateMapItemView did for those finished before, then hides the flying icon, since the slot now
// shows the same sprite.
void LongMapAnimatorPanel::IconArrived() {
    const std::size_t slot = static_cast<std::size_t>(smallBigMapImageMoveIndex);
    Need(mapFinishObjArray, slot, "list slot").SetActive(true);
    engine::Animator& animation = Need(mapItemParentArray, slot, "list slot");
    animation.SetEnabled(true);
    animation.speed = SlotSpeed();
    SetSprite(&Need(mapItemImageArray, slot, "list slot"), oldSceneName + "SmallItem");
    smallBigMapImage->GetGameObject().SetActive(false);
}

// The nodes now stand for the new map, so all but node 0 go back to not arrived. In Middle the
// heads return to node 0. In EndStart node 0 first takes the position of node 8, and this must
// precede PlaceOnNode, which reads that position.
void LongMapAnimatorPanel::MapSwitched() {
    rightAnimator->SetInteger("param", 22);
    for (std::size_t i = 1; i < itemImageArray.size(); ++i) SetSprite(itemImageArray[i].Get(), "dojoMapBigLevelIcon_NotArrived");
    SetSprite(bigMapImage.Get(), sceneName + "Dojo");
    if (showType == ShowType::Middle) {
        PlaceOnNode(0);
        return;
    }
    Need(itemRectArray, 0, "level node").anchoredPosition = Need(itemRectArray, 8, "level node").anchoredPosition;
    PlaceOnNode(0);
    for (std::size_t i = 1; i <= 8; ++i) Need(itemRectArray, i, "level node").GetGameObject().SetActive(false);
}

void LongMapAnimatorPanel::Update(float deltaTime) {
    for (auto& arc : slerpHelperArray) arc.Update(deltaTime);
}

void LongMapAnimatorPanel::OnHide() {
    for (int index : *vessaTimerIndex) core::VessaTimerManager::Instance().RemoveTimer(index);
    vessaTimerIndex->clear();
    // A flight under way lands at once, its arrival included.
    const auto running = std::move(tweenList);
    // The flights were moved out before the kills because Kill(true) runs IconArrived during the
    // loop. The clear is needed because a moved-from list is not guaranteed to be empty.
    tweenList.clear();
    for (const auto& tween : running) {
        if (tween && tween->IsActive()) tween->Kill(true);
    }
}

// ---- the popup --------------------------------------------------------------------------------

void LongMapAnimatorNotificaion::Awake() {
    BaseUIPanel::Awake();
    bind::LongMapAnimatorNotificaion w;
    w.Bind(*this);
    longMapPanelObj_ = w.tPanel;
    auto* popup = GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error(GetGameObject().Name() + ": no popup");
    notification_ = popup;
    popup->SetData(this);
    panel_.Init(*longMapPanelObj_, *popup);
}

sim::FP LongMapAnimatorNotificaion::Show(LongMapAnimatorPanel::ShowType showType) {
    BaseUIPanel::Show();
    // Passing true makes the popup hide itself when the view's time is over.
    return panel_.Show(showType, true);
}

void LongMapAnimatorNotificaion::Update() {
    // Unscaled time keeps the hops at their normal pace whatever the game's time scale is. A
    // hidden popup does not advance them.
    if (isShow()) panel_.Update(GetGameObject().GetWorld().UnscaledDeltaTime());
}

void LongMapAnimatorNotificaion::OnHide() {
    BaseUIPanel::OnHide();
    panel_.OnHide();
}

namespace Popups {
sim::FP ShowLongMapAnimatorNotificaion(LongMapAnimatorPanel::ShowType showType) {
    return UINotificationUtil::PanelOf<LongMapAnimatorNotificaion>(UINotificationUtil::LongMapAnimatorNotificaion).Show(showType);
}
}  // namespace Popups

}  // namespace ui
