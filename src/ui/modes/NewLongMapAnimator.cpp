/*
 * Plays the party's way along the long map's tiles: a marker slides between fixed positions while
 * placeholder tiles dissolve and their pictures fade in. Show picks the moment, UpdateViewBefore
 * lays out the tiles already passed and sets the closing timer, and UpdateView starts the motion,
 * at once or on a synchronised timer. The steps share showType, smallBigMapImageMoveIndex and the
 * two scene names, so the layout has to run before the motion reads them. Init comes first, since
 * later steps use its widget references unchecked. Callbacks can fire late, so they test a weak
 * alive flag or a widget reference first.
 */
#include "ui/modes/NewLongMapAnimator.h"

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
#include "ui/bind/NewLongMapAnimatorNotificaion.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/LongMapPlayback.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"
#include "view/uieffects/DissolveHandle.h"

namespace ui {
namespace {

constexpr const char* kTileSprite = "NewLongMapEnterNotificaion/bigMapNewBigIcon_{0}";
constexpr const char* kPlaceholderSprite = "NewLongMapEnterNotificaion/bigMapNewBigIcon_normal";
constexpr const char* kPassedSprite = "CardRewardNotification/levelProgressRewardDoneIcon";
constexpr const char* kFailedSprite = "LongMapEnterNotificaion/dojoMapIconXMark";
// Fewer ticks than this since the level's start: the view waits for the synchronised start.
constexpr int kEarlyTicks = 15;

// Swaps the three characters of {0} for the base name: "Final" gives
// "NewLongMapEnterNotificaion/bigMapNewBigIcon_Final". The path constant has to keep its {0}, or
// find returns npos and replace throws std::out_of_range.
std::string TileSprite(const std::string& baseName) {
    std::string path = kTileSprite;
    return path.replace(path.find("{0}"), 3, baseName);
}

void SetImageSprite(engine::Image* image, const std::string& path) {
    if (image != nullptr) image->sprite = SpriteManager::LoadSpriteForce(path);
}

engine::RectTransform& WidgetRect(const engine::GameObject& widget) {
    auto* rect = widget.GetComponent<engine::RectTransform>();
    if (rect == nullptr) throw std::runtime_error("NewLongMapAnimatorPanel: widget \"" + widget.Name() + "\" is no rectangle");
    return *rect;
}

// Null past the end of the list, so groups of different lengths can be walked with one index;
// callers test the result instead of the size.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, std::size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}

std::string FinalName() { return match::RoomCustomDataManager::Instance().difficulty == 2 ? "ChapterIII_Final" : "Final"; }

bool IsFinal(const std::string& name) { return name == "Final" || name == "ChapterIII_Final"; }

}  // namespace

// Depends on the type alone and on no state of the room or the popup, which is what lets peers
// agree on the wait. End leaves the switch and gets zero.
sim::FP NewLongMapAnimatorPanel::Length(ShowType type) {
    switch (type) {
        case ShowType::Begin: return core::Utils::ToMilliFP(4500);
        case ShowType::Middle:
        case ShowType::EndStart: return core::Utils::ToMilliFP(5000);
        case ShowType::End: break;
    }
    return sim::FP::Zero;
}

// Anchored positions of the marker, index i belonging to tile i: the route runs left to right,
// alternating between y -14 and y 225. UpdateView and EndStep index this list, so a longer route
// needs more entries here.
NewLongMapAnimatorPanel::NewLongMapAnimatorPanel()
    : playerMovePosArray{{-335, -14}, {-97, 225}, {101, -14}, {300, 225}} {}

void NewLongMapAnimatorPanel::Init(engine::GameObject& root, engine::Popup& popup) {
    notification = &popup;
    bind::NewLongMapAnimatorNotificaion_AnimGroup w;
    w.Bind(root, "NewLongMapAnimatorPanel");
    playersRect = &WidgetRect(*w.tPlayers);
    // The clip is given its length here and read back below as mapAnimatorTime, which UpdateView
    // uses to hold the first reveal until the opening has played.
    mapAnimator = &longmap::AnimatorWithClips(w.tMap->GetGameObject(), {{"MapMoving", kMapMovingSeconds, 0}});
    sceneImgGroup = &WidgetRect(*w.tScenes);
    fadeImgGroup = &WidgetRect(*w.tFades);
    rightImg = &w.tRight->GetGameObject();
    leftImg = &w.tLeft->GetGameObject();
    mapRect = &WidgetRect(*w.tMapRect);
    roadsImgGroup = w.tRoads;
    finishObj = w.tFinish;
    const auto refs = [](const std::vector<engine::Image*>& images) {
        return std::vector<engine::Ref<engine::Image>>(images.begin(), images.end());
    };
    sceneImageArray = refs(core::Utils::FindComponentArray<engine::Image>(sceneImgGroup->GetGameObject().GetTransform(), "SceneImg", -1));
    fadeImageArray = refs(core::Utils::FindComponentArray<engine::Image>(fadeImgGroup->GetGameObject().GetTransform(), "FadeImg", -1));
    finishImageArray = refs(core::Utils::FindComponentArray<engine::Image>(finishObj->GetTransform(), "passImg", -1));
    // Tile i of the placeholder group and tile i of the revealed group are one stop of the route.
    // Later steps change the sprite of the revealed one alone, through SetTileSprite.
    for (std::size_t i = 0; i < sceneImageArray.size(); ++i) {
        SetImageSprite(sceneImageArray[i].Get(), kPlaceholderSprite);
        SetImageSprite(At(fadeImageArray, i), kPlaceholderSprite);
    }
    for (const auto& mark : finishImageArray) SetImageSprite(mark.Get(), kPassedSprite);
    mapAnimatorTime = core::Utils::GetAnimatorClipPlayTime(*mapAnimator, "MapMoving", 0);
}

std::string NewLongMapAnimatorPanel::BigMapAt(std::size_t i) const { return longmap::RouteBigMap(longBigMapRow, i, "NewLongMapAnimatorPanel"); }

engine::Text* NewLongMapAnimatorPanel::TileText(std::size_t tile) const {
    engine::Image* image = At(fadeImageArray, tile);
    engine::GameObject* text = image ? image->GetGameObject().Find("Text") : nullptr;
    return text ? text->GetComponent<engine::Text>() : nullptr;
}

void NewLongMapAnimatorPanel::SetTileSprite(std::size_t tile, const std::string& baseName) { SetImageSprite(At(fadeImageArray, tile), TileSprite(baseName)); }

sim::FP NewLongMapAnimatorPanel::Show(ShowType type, bool needClose) {
    showType = type;
    isNeedClose = needClose;
    match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
    longBigMapRow = config::LongBigMapConfig::Current().Get(room.specialMapRow.value_or(""));
    // At the end no further tile is revealed, so sceneName isn't renewed. The other types take the
    // map being entered, which for EndStart is the final scene.
    if (type == ShowType::End) {
        mapAnimator->speed = 0;
        SetNormalCondition();
    } else {
        sceneName = UIUtils::BigMapSceneToBaseBigMap(type == ShowType::EndStart ? FinalName() : room.bigMapName.value_or(""));
    }
    notification->Show();
    UpdateViewBefore();
    mapAnimator->speed = 0;
    if (longmap::Ticks() < kEarlyTicks) {
        // Every peer starts the view at the same tick after the level's synchronised start.
        std::weak_ptr<bool> alive = alive_;
        // The callback reads showType when it fires, and tests alive first because the panel may
        // be destroyed while the timer waits.
        longmap::SetSyncTimer(
            [this, alive] {
                if (alive.expired()) return;
                // Begin plays the opening clip here. The others go straight to the resting layout,
                // which switches the animator off.
                if (showType == ShowType::Begin) {
                    mapAnimator->speed = 1;
                } else {
                    SetNormalCondition();
                }
                UpdateView();
            },
            longmap::StartBeginTime() + sim::FP::Half);
    } else {
        // A view opened after the early ticks skips the opening clip, for Begin too, and starts
        // from the resting layout.
        SetNormalCondition();
        UpdateView();
    }
    return Length(type);
}

void NewLongMapAnimatorPanel::UpdateViewBefore() {
    longmap::SetPartyHeads(playersRect->GetGameObject());
    if (showType != ShowType::Begin) UpdateMapItemView();
    if (!isNeedClose) return;
    const sim::FP shown = Length(showType);
    // The closing time counts from the moment UpdateView runs. Before tick kEarlyTicks that moment
    // is StartBeginTime plus a half, so the same offset is added; at tick 15 or later the view has
    // already started and the length alone is the delay.
    const sim::FP delay = longmap::Ticks() >= kEarlyTicks ? shown : longmap::StartBeginTime() + sim::FP::Half + shown;
    // The timer holds the popup and not the panel, so it needs no alive test; a popup already gone
    // is skipped.
    engine::Ref<engine::Popup> popup = notification;
    longmap::SetSyncTimer(
        [popup] {
            if (popup) popup->Hide();
        },
        delay);
}

// The resting layout for a showing without the opening clip. It also runs after UpdateMapItemView,
// so it leaves alone what that step set: the active flags of single tiles, the sprites and the
// fades of the revealed pictures.
void NewLongMapAnimatorPanel::SetNormalCondition() {
    leftImg->SetActive(false);
    rightImg->SetActive(false);
    roadsImgGroup->SetActive(true);
    for (engine::Image* road : core::Utils::FindComponentArray<engine::Image>(roadsImgGroup->GetTransform(), "Image", -1)) {
        if (road) longmap::SetAlpha(*road, 1);
    }
    for (const auto& mark : finishImageArray) {
        if (!mark) continue;
        for (engine::Graphic* g : mark->GetGameObject().GetComponentsInChildren<engine::Graphic>(true)) longmap::SetAlpha(*g, 0);
    }
    sceneImgGroup->GetGameObject().SetActive(true);
    for (std::size_t i = 0; i < sceneImageArray.size(); ++i) {
        engine::Image* tile = sceneImageArray[i].Get();
        engine::Image* revealed = At(fadeImageArray, i);
        if (tile == nullptr || revealed == nullptr) continue;
        tile->GetGameObject().GetTransform().SetLocalScale({1, 1, 1});
        auto* from = revealed->GetGameObject().GetComponent<engine::RectTransform>();
        auto* to = tile->GetGameObject().GetComponent<engine::RectTransform>();
        if (from && to) to->anchoredPosition = from->anchoredPosition;
        if (engine::GameObject* smoke = revealed->GetGameObject().Find("SmokeGroup")) smoke->SetActive(false);
    }
    mapRect->sizeDelta = {1116, 800};
    // With the animator off, no clip can write over the values set above.
    mapAnimator->SetEnabled(false);
}

void NewLongMapAnimatorPanel::UpdateMapItemView() {
    const auto& chosen = match::RoomCustomDataManager::Instance().specialMapIntArray;
    const int n = chosen ? static_cast<int>(chosen->size()) : 0;
    // c is the tile the party stands on. In Middle the last chosen map is the one being entered,
    // so n = 2 leaves tile 0; in EndStart all chosen maps are behind, so n = 3 gives 2. End takes
    // the tile after the chosen maps. Middle with n = 1 gives -1 and throws below.
    const int c = showType == ShowType::Middle ? n - 2 : showType == ShowType::EndStart ? n - 1 : n;
    if (c < 0) throw std::out_of_range("NewLongMapAnimatorPanel: the route has no big map to leave");
    for (int i = 0; i < c; ++i) {
        const std::string base = UIUtils::BigMapSceneToBaseBigMap(BigMapAt(static_cast<std::size_t>(i)));
        SetTileSprite(static_cast<std::size_t>(i), base);
        if (engine::Text* t = TileText(static_cast<std::size_t>(i))) longmap::SetCommonSceneNameText(*t, base);
    }
    smallBigMapImageMoveIndex = c;
    const auto fadeIn = [this](std::size_t j) {
        if (engine::Image* revealed = At(fadeImageArray, j)) tweens_.push_back(longmap::FadeTo(*revealed, 1, 3));
    };
    // Turns a passed mark into a failed one at the new sprite's own size. It stays transparent
    // until the end path fades it in.
    const auto mark = [this](std::size_t i) {
        engine::Image* m = At(finishImageArray, i);
        if (m == nullptr) return;
        SetImageSprite(m, kFailedSprite);
        m->SetNativeSize();
    };
    if (showType != ShowType::End) {
        oldSceneName = BigMapAt(static_cast<std::size_t>(c));
        for (std::size_t j = 0; j < sceneImageArray.size(); ++j) {
            if (sceneImageArray[j]) sceneImageArray[j]->GetGameObject().SetActive(static_cast<int>(j) > c);
            if (static_cast<int>(j) <= c) fadeIn(j);
        }
    } else {
        // With someone alive no mark turns into a cross. With nobody left, more than three chosen
        // maps put the cross on mark 3; otherwise it goes on the last chosen map, so n = 2 marks
        // index 1.
        if (longmap::LivePlayers() != 0) {
            oldSceneName = FinalName();
        } else if (n > 3) {
            oldSceneName = FinalName();
            mark(3);
        } else {
            oldSceneName = BigMapAt(static_cast<std::size_t>(c - 1));
            mark(static_cast<std::size_t>(c - 1));
        }
        // The last tile is left out of this loop. Writing j + 1 < size instead of j < size - 1
        // keeps an empty list from wrapping the unsigned size around.
        for (std::size_t j = 0; j + 1 < sceneImageArray.size(); ++j) {
            if (sceneImageArray[j]) sceneImageArray[j]->GetGameObject().SetActive(static_cast<int>(j) >= c);
            if (static_cast<int>(j) < c - 1) fadeIn(j);
        }
    }
    // Up to here a raw map name; from here on the base name, which the sprites, the texts and the
    // check for "Final" in EndPath use.
    oldSceneName = UIUtils::BigMapSceneToBaseBigMap(oldSceneName);
    engine::Text* t = TileText(static_cast<std::size_t>(c));
    const std::string active = playersRect->GetGameObject().GetWorld().ActiveScene().Name();
    if (showType != ShowType::End) {
        SetTileSprite(static_cast<std::size_t>(c), oldSceneName);
        if (t && oldSceneName == "Final") longmap::SetFinalSceneNameText(*t, active);
        else if (t) longmap::SetCommonSceneNameText(*t, oldSceneName);
    } else if (oldSceneName == "Final") {
        SetTileSprite(static_cast<std::size_t>(c), "Final");
        if (t) longmap::SetFinalSceneNameText(*t, active);
        for (const auto& tile : sceneImageArray) {
            if (tile) tile->GetGameObject().SetActive(false);
        }
    }
}

void NewLongMapAnimatorPanel::SetPosition(float x, float y) { playersRect->anchoredPosition = {x, y}; }

// Slides the marker and, once it is there, reveals the tile through FinishAnimation. The tween
// reads and writes through a reference to the marker, and its last callback tells whether the
// marker still exists. The completion also touches the panel, so it tests alive as well.
void NewLongMapAnimatorPanel::MoveTo(const engine::Vector2& target, float seconds) {
    engine::Ref<engine::RectTransform> marker = playersRect;
    std::weak_ptr<bool> alive = alive_;
    auto tween = engine::Tweens::To<engine::Vector2>([marker] { return marker ? marker->anchoredPosition : engine::Vector2{}; },
                                                     [marker](engine::Vector2 p) {
                                                         if (marker) marker.Get()->anchoredPosition = p;
                                                     },
                                                     target, seconds, [marker] { return static_cast<bool>(marker); });
    tween->SetEase(engine::Ease::OutQuart);
    tween->OnComplete([this, alive, target] {
        if (alive.expired()) return;
        SetPosition(target.x, target.y);
        FinishAnimation();
    });
    tweens_.push_back(tween);
}

// Timers set between BeginRecord and EndRecord land in vessaTimerIndex, the list OnHide uses to
// remove them, so a timer that must stop with the popup has to be set between the two.
void NewLongMapAnimatorPanel::UpdateView() {
    core::VessaTimerManager& timers = core::VessaTimerManager::Instance();
    std::weak_ptr<bool> alive = alive_;
    timers.BeginRecord(vessaTimerIndex);
    const auto& p = playerMovePosArray;
    switch (showType) {
        case ShowType::Begin:
            timers.SetTimer(
                [this, alive] {
                    if (!alive.expired()) BeginReveal();
                },
                mapAnimatorTime);
            break;
        case ShowType::Middle:
            playersRect->GetGameObject().SetActive(true);
            // Leaving tile 0, the marker slides from where it stands to position 1; leaving tile
            // 1, it is first put on position 1 and then sent to 2.
            if (smallBigMapImageMoveIndex == 1) SetPosition(p[1].x, p[1].y);
            MoveTo(smallBigMapImageMoveIndex == 0 ? p[1] : p[2], 2);
            break;
        case ShowType::EndStart:
            playersRect->GetGameObject().SetActive(true);
            SetPosition(p[2].x, p[2].y);
            MoveTo(p[3], 2);
            break;
        case ShowType::End:
            timers.SetTimer(
                [this, alive] {
                    if (!alive.expired()) EndPath();
                },
                1);
            break;
    }
    timers.EndRecord();
}

// Dissolves the first placeholder while its picture fades in. The placeholder is switched off
// after 1, well before the fade of 3 is over, and that timer keeps just a reference to the tile,
// so it doesn't depend on the panel.
void NewLongMapAnimatorPanel::BeginReveal() {
    playersRect->GetGameObject().SetActive(true);
    SetPosition(playerMovePosArray[0].x, playerMovePosArray[0].y);
    engine::Image* tile = At(sceneImageArray, 0);
    if (tile) view::StartDissolve(*tile, 2, 0);
    if (engine::Image* revealed = At(fadeImageArray, 0)) {
        SetTileSprite(0, sceneName);
        tweens_.push_back(longmap::FadeTo(*revealed, 1, 3));
    }
    if (engine::Text* t = TileText(0)) longmap::SetCommonSceneNameText(*t, sceneName);
    engine::Ref<engine::Image> hide(tile);
    core::VessaTimerManager::Instance().SetTimer(
        [hide] {
            if (hide) hide->GetGameObject().SetActive(false);
        },
        1);
}

// Retraces the route: mark 0 fades in at once, the others follow through EndStep. With m = 3 the
// last step is 3 when oldSceneName is "Final" and 2 otherwise, which stops the marker on the last
// chosen map.
void NewLongMapAnimatorPanel::EndPath() {
    playersRect->GetGameObject().SetActive(true);
    SetPosition(playerMovePosArray[0].x, playerMovePosArray[0].y);
    const int m = smallBigMapImageMoveIndex;
    if (m >= 1) {
        if (engine::Image* mark = At(finishImageArray, 0)) tweens_.push_back(longmap::FadeTo(*mark, 1, 1));
    }
    if (m >= 2) EndStep(1, oldSceneName == "Final" ? m : m - 1);
}

// One step of the end path: the marker to position i, then passed mark i shows; then the next.
void NewLongMapAnimatorPanel::EndStep(int i, int k) {
    // Ends the chain after step k, or when the positions run out: with four positions, k = 4 stops
    // at i = 4.
    if (i > k || static_cast<std::size_t>(i) >= playerMovePosArray.size()) return;
    engine::Ref<engine::RectTransform> marker = playersRect;
    std::weak_ptr<bool> alive = alive_;
    auto move = engine::Tweens::To<engine::Vector2>([marker] { return marker ? marker->anchoredPosition : engine::Vector2{}; },
                                                    [marker](engine::Vector2 p) {
                                                        if (marker) marker.Get()->anchoredPosition = p;
                                                    },
                                                    playerMovePosArray[static_cast<std::size_t>(i)], 1, [marker] { return static_cast<bool>(marker); });
    move->SetEase(engine::Ease::Linear);
    move->OnComplete([this, alive, i, k] {
        if (alive.expired()) return;
        engine::Image* mark = At(finishImageArray, static_cast<std::size_t>(i));
        if (mark == nullptr) return EndStep(i + 1, k);
        auto fade = longmap::FadeTo(*mark, 1, 0.5f);
        // The next move hangs on the fade's completion, so a mark is fully shown before the marker
        // leaves it. The same fade serves a passed and a failed mark, whichever sprite
        // UpdateMapItemView left there.
        fade->OnComplete([this, alive, i, k] {
            if (!alive.expired()) EndStep(i + 1, k);
        });
        tweens_.push_back(fade);
    });
    tweens_.push_back(move);
}

// Reveals the tile the marker has reached, one past the tile left: Middle with n = 2 leaves 0 and
// opens tile 1.
void NewLongMapAnimatorPanel::FinishAnimation() {
    const std::size_t j = static_cast<std::size_t>(smallBigMapImageMoveIndex + 1);
    engine::Image* tile = At(sceneImageArray, j);
    if (tile) view::StartDissolve(*tile, 2, 0);
    engine::Text* t = TileText(j);
    SetTileSprite(j, sceneName);
    if (IsFinal(sceneName)) {
        const auto row = longBigMapRow ? config::LongBigMapConfig::Current().TryGet(longBigMapRow->ID) : nullptr;
        const std::string first = row && row->SceneName && !row->SceneName->empty() ? (*row->SceneName)[0] : std::string();
        if (t) longmap::SetFinalSceneNameText(*t, first);
    } else if (t) {
        longmap::SetCommonSceneNameText(*t, sceneName);
    }
    if (engine::Image* revealed = At(fadeImageArray, j)) tweens_.push_back(longmap::FadeTo(*revealed, 1, 3));
    if (t) t->GetGameObject().SetActive(true);
    engine::Ref<engine::Image> hide(tile);
    core::VessaTimerManager::Instance().SetTimer(
        [hide] {
            if (hide) hide->GetGameObject().SetActive(false);
        },
        1);
}

void NewLongMapAnimatorPanel::OnHide() {
    // Without this, BeginReveal or EndPath could still start on a hidden popup.
    for (int index : *vessaTimerIndex) core::VessaTimerManager::Instance().RemoveTimer(index);
    vessaTimerIndex->clear();
    // Finished tweens are dropped; the running ones play to their end.
    std::erase_if(tweens_, [](const std::shared_ptr<engine::Tween>& t) { return !t || !t->IsActive(); });
}

// ---- the popup --------------------------------------------------------------------------------

void NewLongMapAnimatorNotificaion::Awake() {
    BaseUIPanel::Awake();
    bind::NewLongMapAnimatorNotificaion w;
    w.Bind(*this);
    animGroup_ = w.tAnim;
    auto* popup = GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error(GetGameObject().Name() + ": no popup");
    notification_ = popup;
    popup->SetData(this);
    panel_.Init(*animGroup_, *popup);
}

// Passes true for needClose, so a showing through the popup closes itself by timer.
sim::FP NewLongMapAnimatorNotificaion::Show(NewLongMapAnimatorPanel::ShowType showType) {
    BaseUIPanel::Show();
    return panel_.Show(showType, true);
}

void NewLongMapAnimatorNotificaion::OnHide() {
    BaseUIPanel::OnHide();
    panel_.OnHide();
}

namespace Popups {
sim::FP ShowNewLongMapAnimatorNotificaion(NewLongMapAnimatorPanel::ShowType showType) {
    return UINotificationUtil::PanelOf<NewLongMapAnimatorNotificaion>(UINotificationUtil::NewLongMapAnimatorNotificaion).Show(showType);
}
}  // namespace Popups

}  // namespace ui
