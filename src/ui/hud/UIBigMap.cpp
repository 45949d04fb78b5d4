/*
 * Turns the map's events into HUD state. Awake binds the widgets, gathers the path buttons into
 * arrays that share one index and registers the listeners; the handlers then move curState_
 * between choosing a path, entering a level and None. Actions that arrive with an event are stored
 * and run on a press. Both waiting states share one countdown: StartCountdown sets its deadline,
 * Update only displays it, and reaching zero triggers nothing here. When the decider changes,
 * button visibility is rebuilt from curState_. Widget access goes through W, which throws until
 * Awake has filled widgets_.
 */
#include "ui/hud/UIBigMap.h"

#include <cmath>
#include <stdexcept>

#include "battle/bigmap/BigMapManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "core/events/EventName.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsCollections.h"
#include "config/tables/CardRewardRandomConfig.h"
#include "config/tables/SceneConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/hud/TopBarSubPanel.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/common/HudLinks.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/Widgets.h"

namespace ui {

namespace {
using battle::bigmap::Cell;
using Ev = core::EventName::BigMapEvent;

// Where a path button sits relative to its anchor, and the z angle in degrees of the arrow picture
// inside it.
struct Placement {
    engine::Vector2 position;
    float rotation;
};

// Any value other than -1 and 1 takes the middle placement, including the 0 that OnShowPathBtn
// passes when its direction list is too short.
Placement PlacementFor(int moveDirection) {
    switch (moveDirection) {
        case -1: return {{8.0f, 26.0f}, -139.0f};
        case 1: return {{21.0f, 77.0f}, -30.0f};
        default: return {{3.6f, 45.9f}, -90.0f};
    }
}

// Every level cell the map announces is in its tables; another one aborts the handler.
template <class V>
const V& Lookup(const battle::bigmap::CellMap<V>& map, const Cell& cell, const char* table) {
    // The result refers into the map itself, so it must not be kept past a change to that map.
    if (const V* v = map.Find(cell)) return *v;
    throw std::out_of_range(std::string(table) + " has no cell " + battle::bigmap::CellText(cell));
}

// Builds the tween again before playing it. Null is accepted, so callers can hand over what a Ref
// returns without checking it.
void Restart(engine::TweenAnimation* animation) {
    if (animation == nullptr) return;
    animation->CreateTween().Play();
}
}  // namespace

// Built on the first call and shared afterwards. Types 0 and 3 use the same picture, as do 2 and
// 7; a type outside 0 to 7 has no entry, and OnShowLevelType handles that case.
const std::map<int, std::string>& UIBigMap::LevelTypeSprites() {
    static const std::map<int, std::string> sprites{
        {0, "BigMapUI/bigMapLevelIcons_enemyCommon"}, {1, "BigMapUI/bigMapLevelIcons_bonFire"},  {2, "BigMapUI/bigMapLevelIcons_random"},
        {3, "BigMapUI/bigMapLevelIcons_enemyCommon"}, {4, "BigMapUI/bigMapLevelIcons_enemyBoss"}, {5, "BigMapUI/bigMapLevelIcons_miniBoss"},
        {6, "BigMapUI/bigMapLevelIcons_enemyElite"},  {7, "BigMapUI/bigMapLevelIcons_random"},
    };
    return sprites;
}

// Throws in both failure cases: at() when widgets_ is still empty, the runtime_error when the
// object has gone. Callers therefore use the result without a null check.
engine::GameObject& UIBigMap::W(Widget w) const {
    engine::GameObject* o = widgets_.at(w).Get();
    if (o == nullptr) throw std::runtime_error("UIBigMap: widget " + std::to_string(static_cast<int>(w)) + " is gone");
    return *o;
}

// Null means that the object lacks the component; a missing object still throws in W. Callers need
// to check only the pointer.
template <class T>
T* UIBigMap::C(Widget w) const {
    return W(w).GetComponent<T>();
}

engine::Button* UIBigMap::PathButton(std::size_t i) const { return i < pathBtnArray_.size() ? pathBtnArray_[i].Get() : nullptr; }
engine::RectTransform* UIBigMap::ArrowBackground(std::size_t i) const {
    return i < btnBackGround1RectArray_.size() ? btnBackGround1RectArray_[i].Get() : nullptr;
}
UIFollow* UIBigMap::PathFollow(std::size_t i) const { return i < btnFollowObjArray_.size() ? btnFollowObjArray_[i].Get() : nullptr; }
// Unlike W, this answers null before Awake has run, hence the size check.
engine::GameObject* UIBigMap::enterBtn() const { return widgets_.size() > EnterBtn ? widgets_[EnterBtn].Get() : nullptr; }

bool UIBigMap::IsDecider() const { return sim::TandemManager::isArbitrationPlayer; }

// StartCountdown and Update must read the same clock, because the deadline is an absolute time on
// it.
float UIBigMap::Now() const { return simulationTime ? simulationTime() : sim::TandemManager::TimeF(); }

void UIBigMap::Awake() {
    BaseUIPanel::Awake();
    {
        // The binding object lives only for this block. Its objects are copied in their own order,
        // which is the order the Widget ids index.
        bind::BigMapCanvas_UIBigMap w;
        w.Bind(*this);
        widgets_.assign(w.objects.begin(), w.objects.end());
    }

    AddListener<std::vector<std::string>, std::vector<std::function<void()>>, std::vector<int>>(
        Ev::OnShowPathBtn, [this](const std::vector<std::string>& objects, const std::vector<std::function<void()>>& actions,
                                  const std::vector<int>& directions) { OnShowPathBtn(objects, actions, directions); });
    AddListener<std::string, Cell>(Ev::OnShowLevelType, [this](const std::string& levelObj, const Cell& pos) { OnShowLevelType(levelObj, pos); });

    // An object's place in this list becomes the path index used by the three arrays, the click
    // handler and the lists sent with OnShowPathBtn. Reordering the objects in the template
    // changes which path a button stands for.
    const auto follows = core::Utils::FindComponentArray<engine::GameObject>(GetTransform(), "PathFollowObj", -1);
    for (std::size_t i = 0; i < follows.size(); ++i) {
        engine::GameObject& follow = *follows[i];
        if (follow.ChildCount() == 0) throw std::runtime_error("UIBigMap: " + follow.Name() + " holds no path button");
        engine::GameObject& buttonObj = follow.Child(0);
        auto* button = buttonObj.GetComponent<engine::Button>();
        if (button == nullptr || buttonObj.ChildCount() == 0) throw std::runtime_error("UIBigMap: " + follow.Name() + "'s path button is incomplete");
        // Pushed even when the component is missing: a null entry keeps the arrays equally long,
        // so one index fits them all.
        btnFollowObjArray_.emplace_back(follow.GetComponent<UIFollow>());
        pathBtnArray_.emplace_back(button);
        const int index = static_cast<int>(i);
        // The handler captures the index and not an action, since the actions are replaced each
        // time paths are shown.
        button->onClick.Connect([this, index] { OnPathBtnClick(index); });
        buttonObj.SetActive(false);
        btnBackGround1RectArray_.emplace_back(buttonObj.Child(0).GetComponent<engine::RectTransform>());
    }

    levelInfoBtnCg_ = C<engine::CanvasGroup>(FadeObj);
    if (levelInfoBtnCg_) levelInfoBtnCg_->alpha = 0.0f;
    // The tweens are created once here and kept, so that OnShowLevelInfo can rewind and replay
    // them for each level.
    for (engine::TweenAnimation* t : W(LevelInfoObj).GetComponentsInChildren<engine::TweenAnimation>(true)) {
        t->CreateTween();
        levelInfoTween_.emplace_back(t);
    }
    W(LevelInfoObj).SetActive(false);
    // Component order on the object matters: the first animation is played when a countdown
    // starts, the second when the paths are hidden.
    for (engine::TweenAnimation* t : W(CountImageBgObj).GetComponents<engine::TweenAnimation>()) countTweens_.emplace_back(t);

    if (auto* chat = C<engine::Button>(ChatBtn)) chat->onClick.Connect([this] { OnChatBtnClick(); });
    if (auto* enter = C<engine::Button>(EnterBtn)) enter->onClick.Connect([this] { OnEnterBtnClick(); });
    W(EnterBtn).SetActive(false);

    AddListener<std::string, std::function<void()>, Cell>(Ev::OnShowLevelInfo,
                                                          [this](const std::string& scene, const std::function<void()>& onClick, const Cell& pos) {
                                                              OnShowLevelInfo(scene, onClick, pos);
                                                          });
    AddListener<>(Ev::OnHidePathBtn, [this] { OnHidePathBtn(); });
    AddListener<>(Ev::OnArbitrationPlayerChange, [this] { OnArbitrationPlayerChange(); });

    engine::GameObject& topBar = W(TopbarBgObj);
    if (topBar.GetComponent<TopBarSubPanel>() == nullptr && topBar.GetComponent<UIElementBuilder>() != nullptr) topBar.AddComponent<TopBarSubPanel>();

    // Difficulties 1 and 2 share the purple button and the difficulty caption. For other values
    // the template's look stays and enterPressedSprite_ remains empty.
    const int difficulty = match::RoomCustomDataManager::Instance().difficulty;
    if (difficulty == 1 || difficulty == 2) {
        SetSprite(C<engine::Image>(EnterBtn), "CommonButtonUI/ButtonWoodenBigPurple_0");
        enterPressedSprite_ = "CommonButtonUI/ButtonWoodenBigPurple_1";
        W(EnterBtnDifficultyTextObj).SetActive(true);
        W(EnterBtnNormalTextObj).SetActive(false);
    }

    // The bar's title shows from the start, not only once a level's info came: the template's
    // image has no picture of its own.
    ShowMapTitle();

    // Picks the scaling axis once, from the screen size at this moment. 1920 x 1080 has a ratio of
    // about 1.78 and gives 1 (height); 1024 x 768 has about 1.33 and gives 0 (width).
    if (engine::GameObject* canvas = GetGameObject().GetWorld().Find("BigMapCanvas(Clone)")) {
        if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>()) {
            scaler->matchWidthOrHeight = CanvasMatchFor(static_cast<float>(engine::Camera::ScreenWidth()),
                                                        static_cast<float>(engine::Camera::ScreenHeight()));
        }
    }
}

void UIBigMap::SetSprite(engine::Image* image, const std::string& path) const {
    if (image != nullptr) image->sprite = SpriteManager::LoadSpriteForce(path);
}

// A null map name is treated as an empty one. The base name selects both the picture and the text
// colour, so the two stay in step.
void UIBigMap::ShowMapTitle() {
    const net::String& bigMapName = match::RoomCustomDataManager::Instance().bigMapName;
    const std::string baseName = UIUtils::BigMapSceneToBaseBigMap(bigMapName ? *bigMapName : std::string());
    SetSprite(C<engine::Image>(MapImage), "BigMapUI/" + baseName + "Title");
    if (auto* title = C<DoubleText>(TitleText)) UIUtils::SetDoubleTextColorByBaseBigMap(*title, baseName);
}

void UIBigMap::HideAllPathBtns() {
    for (const auto& b : pathBtnArray_) {
        if (b) b->GetGameObject().SetActive(false);
    }
}

// Stores an absolute deadline instead of a remaining time, so the frame rate has no effect on it.
// Calling it again restarts the full wait.
void UIBigMap::StartCountdown() {
    countTime_ = Now() + kCountSeconds;
    if (!countTweens_.empty()) Restart(countTweens_[0].Get());
    if (auto* text = C<engine::Text>(CountIntroduceText)) text->text = IsDecider() ? kDeciderWait : kOtherWait;
}

// The number of actions decides how many buttons appear: with three buttons and two actions,
// buttons 0 and 1 are shown and 2 is hidden. Actions beyond the last button are not shown. A short
// object list leaves the follow target null.
void UIBigMap::OnShowPathBtn(const std::vector<std::string>& followObjArray, const std::vector<std::function<void()>>& onBtnClickActionArray,
                             const std::vector<int>& moveDirectionArray) {
    // Stored before the loop, which measures against the member, and kept for later presses and
    // decider changes.
    onBtnClickActionArray_ = onBtnClickActionArray;
    engine::World& world = GetGameObject().GetWorld();
    for (std::size_t i = 0; i < pathBtnArray_.size(); ++i) {
        engine::Button* button = pathBtnArray_[i].Get();
        if (button == nullptr) continue;
        if (i >= onBtnClickActionArray_.size()) {
            button->GetGameObject().SetActive(false);
            continue;
        }
        button->GetGameObject().SetActive(true);
        if (UIFollow* follow = btnFollowObjArray_[i].Get()) {
            follow->target = i < followObjArray.size() ? world.Find(followObjArray[i]) : nullptr;
            follow->Refresh();
        }
        const Placement p = PlacementFor(i < moveDirectionArray.size() ? moveDirectionArray[i] : 0);
        if (auto* rect = button->GetGameObject().GetComponent<engine::RectTransform>()) rect->anchoredPosition = p.position;
        if (engine::RectTransform* arrow = btnBackGround1RectArray_[i].Get()) {
            arrow->GetGameObject().GetTransform().SetLocalEulerAngles({0.0f, 0.0f, p.rotation});
        }
    }
    // Every client prepares the buttons and the others hide them afterwards. A client that becomes
    // the decider during the wait then only has to activate them.
    if (!IsDecider()) HideAllPathBtns();
    curState_ = State::WaitForSelectPath;
    StartCountdown();
}

// An index without an action still hides the buttons. curState_ is left alone here; the map's show
// and hide events change it.
void UIBigMap::OnPathBtnClick(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < onBtnClickActionArray_.size() && onBtnClickActionArray_[index]) {
        // Runs a copy, because the action may lead to OnShowPathBtn, which would replace the
        // stored function while it is executing.
        const std::function<void()> action = onBtnClickActionArray_[index];
        action();
    }
    HideAllPathBtns();
}

// Takes the text before the first '%': "a%b" gives "a", and "a" without a separator is returned
// whole. An empty result means no reward to both callers.
std::string UIBigMap::FirstRewardId(const std::string& reward) { return reward.substr(0, reward.find('%')); }

// Opens the box, replays its tweens, fills in the texts and starts the wait, then handles the
// reward and the beginner guide. The cell is needed only for the reward lookup; the texts come
// from the scene's name.
void UIBigMap::OnShowLevelInfo(const std::string& sceneName, const std::function<void()>& onClick, const Cell& moveToPos) {
    if (IsDecider()) W(EnterBtn).SetActive(true);
    W(LevelInfoObj).SetActive(true);
    // The callback holds the group's Ref and not the panel, so it does nothing if the group is
    // gone when the timer fires.
    core::VessaTimerManager::Instance().SetTimer(
        [cg = levelInfoBtnCg_] {
            if (engine::CanvasGroup* group = cg.Get()) group->alpha = 0.0f;
        },
        0.01f);
    // Rearms the enter button for this level; OnEnterBtnClick ignores presses while the flag is
    // set.
    isEnterBtnClick_ = false;
    onEnterBtnClick_ = onClick;
    for (const auto& t : levelInfoTween_) {
        if (!t) continue;
        if (!t->tween) t->CreateTween();
        t->tween->Rewind();
        t->tween->Play();
    }
    auto* title = C<DoubleText>(TitleText);
    auto* content = C<engine::Text>(ContentText);
    auto* target = C<engine::Text>(TargetText);
    // These stay empty when the scene has no config row, which clears the previous level's texts
    // instead of leaving them on show.
    std::string titleStr, contentStr, targetStr;
    if (const auto row = config::SceneConfig::Current().TryGet(sceneName)) {
        titleStr = core::Utils::GetTranslationSafely(config::SceneConfig::GetI2LocalizeTerm(row->Name_I2Localize));
        contentStr = core::Utils::GetTranslationSafely(config::SceneConfig::GetI2LocalizeTerm(row->Introduction_I2Localize));
        targetStr = core::Utils::GetTranslationSafely(config::SceneConfig::GetI2LocalizeTerm(row->Mission_I2Localize));
    }
    if (title) title->SetText(titleStr);
    if (content) content->text = contentStr;
    if (target) target->text = targetStr;
    // The pass text repeats the mission, read back from the target label if there is one.
    if (auto* pass = C<engine::Text>(PassText)) pass->text = target ? target->text : targetStr;
    curState_ = State::WaitForEnterGame;
    StartCountdown();

    ShowMapTitle();

    // Looked up after the state and countdown are set: a missing cell throws here and skips only
    // the reward and the guide.
    const auto& rewards = battle::bigmap::BigMapManager::Data().levelRewardDic;
    const std::string rewardId = FirstRewardId(Lookup(rewards, moveToPos, "levelRewardDic"));
    if (rewardId.empty()) {
        W(RewardObj).SetActive(false);
        W(PassObj).SetActive(true);
    } else {
        W(RewardObj).SetActive(true);
        W(PassObj).SetActive(false);
        if (const auto row = config::CardRewardRandomConfig::Current().TryGet(rewardId)) {
            SetSprite(C<engine::Image>(RewardImage), row->BigMapSprite);
            if (auto* text = C<engine::Text>(RewardText)) {
                text->text = core::Utils::GetTranslationSafely(config::CardRewardRandomConfig::GetI2LocalizeTerm(row->BigMapRewardName_I2Localize));
            }
        } else {
            engine::Logger::Error("CardRewardRandomConfig has no row " + rewardId);
        }
    }

    // The guide is for a lone player at room level 1 who has passed no map and has hunter level 1.
    // The hook check stands last, so an unfilled hook is reported only when the guide is really
    // due.
    const auto* players = sim::TandemManager::Players();
    const auto& user = player::UserDataManager::Instance();
    if (players && players->size() == 1 && match::RoomCustomDataManager::Instance().level == 1 && user.PassedBigMap() == 0 &&
        user.data().hunterLevel == 1 &&
        engine::RequiredHook(showGuide, "UIBigMap.showGuide", "the client's battle view (app::BattleView)")) {
        showGuide({-3});
    }
}

// The flag is set before the action runs, so a second press has no effect, even one made during
// the action. OnShowLevelInfo clears it again.
void UIBigMap::OnEnterBtnClick() {
    if (isEnterBtnClick_) return;
    isEnterBtnClick_ = true;
    if (onEnterBtnClick_) {
        // A copy again, since the action may bring new level info that overwrites the stored
        // function.
        const std::function<void()> action = onEnterBtnClick_;
        action();
    }
    if (W(ChatObj).ActiveSelf()) CloseChatView();
}

// State None also stops Update from writing the countdown text, so the last number stays while the
// hide animation plays.
void UIBigMap::OnHidePathBtn() {
    HideAllPathBtns();
    curState_ = State::None;
    if (countTweens_.size() > 1) Restart(countTweens_[1].Get());
}

// Reapplies visibility for the current wait when the deciding role moves. The state and the
// deadline are untouched, so a new decider gets the time that is left and not a fresh 60 seconds.
void UIBigMap::OnArbitrationPlayerChange() {
    auto* wait = C<engine::Text>(CountIntroduceText);
    if (IsDecider()) {
        if (curState_ == State::WaitForSelectPath) {
            // Bounded by both lists, so only buttons that have an action come back. Their targets
            // and placement are already set.
            for (std::size_t i = 0; i < onBtnClickActionArray_.size() && i < pathBtnArray_.size(); ++i) {
                if (pathBtnArray_[i]) pathBtnArray_[i]->GetGameObject().SetActive(true);
            }
        } else if (curState_ == State::WaitForEnterGame) {
            W(EnterBtn).SetActive(true);
        }
        if (curState_ != State::None && wait) wait->text = kDeciderWait;
        return;
    }
    if (curState_ == State::WaitForSelectPath) HideAllPathBtns();
    if (curState_ == State::WaitForEnterGame) W(EnterBtn).SetActive(false);
    if (wait) wait->text = kOtherWait;
}

void UIBigMap::OnShowLevelType(const std::string& levelObj, const Cell& pos) {
    // Both lookups come before the marker is created, so a missing cell throws without leaving a
    // half-filled marker behind.
    const auto& data = battle::bigmap::BigMapManager::Data();
    const int type = Lookup(data.levelDataDic, pos, "levelDataDic");
    const std::string rewardId = FirstRewardId(Lookup(data.levelRewardDic, pos, "levelRewardDic"));

    engine::World& world = GetGameObject().GetWorld();
    engine::GameObject& infoBox = W(LevelInfoObj);
    // Markers become siblings of the info box, or children of the panel when the box has no
    // parent. LevelTypeObj serves as the template and is not changed itself.
    engine::GameObject* parent = infoBox.GetTransform().Parent() ? &infoBox.GetTransform().Parent()->GetGameObject() : &GetGameObject();
    engine::GameObject& marker = world.Instantiate(W(LevelTypeObj), parent);
    marker.SetAsFirstSibling();
    if (auto* follow = marker.GetComponent<UIFollow>()) {
        follow->target = world.Find(levelObj);
        follow->Refresh();
    }
    marker.SetActive(true);
    engine::GameObject* bg = marker.Find("Bg");
    // Both backgrounds start hidden; "Bg" is turned on again below only for a level with a reward.
    if (engine::GameObject* rewardBg = marker.Find("RewardBg")) rewardBg->SetActive(false);
    if (bg) bg->SetActive(false);
    markers_.emplace_back(&marker);

    engine::GameObject* iconObj = marker.Find("Icon");
    engine::Image* icon = iconObj ? iconObj->GetComponent<engine::Image>() : nullptr;
    const auto& sprites = LevelTypeSprites();
    if (auto it = sprites.find(type); it != sprites.end()) {
        SetSprite(icon, it->second);
    } else {
        engine::Logger::Error("没有" + std::to_string(type) + "大地图类型的图片");
        // Clears the picture so that an unknown type does not show the one copied from the
        // template.
        if (icon) icon->sprite = nullptr;
    }

    if (!rewardId.empty() && bg) {
        bg->SetActive(true);
        engine::GameObject* imageObj = marker.Find("Bg/RewardImage");
        if (const auto row = config::CardRewardRandomConfig::Current().TryGet(rewardId)) {
            SetSprite(imageObj ? imageObj->GetComponent<engine::Image>() : nullptr, row->BigMapSprite);
        } else {
            engine::Logger::Error("CardRewardRandomConfig has no row " + rewardId);
        }
    }
}

void UIBigMap::OnChatBtnClick() { core::EventDispatcher::Instance().Dispatcher(Ev::OnShowChatView); }

// The hook receives the chat object's parent, not the chat object. Without a parent or a hook
// nothing happens.
void UIBigMap::CloseChatView() const {
    engine::GameObject& chat = W(ChatObj);
    engine::Transform* parent = chat.GetTransform().Parent();
    if (parent == nullptr) return;
    if (HudLinks::closeChatView) HudLinks::closeChatView(parent->GetGameObject());
}

void UIBigMap::OnHide() {
    BaseUIPanel::OnHide();
    // The emptiness check covers a hide before the widgets are bound, when W would throw.
    if (!widgets_.empty() && W(ChatObj).ActiveSelf()) CloseChatView();
}

void UIBigMap::Update() {
    if (curState_ == State::None) return;
    auto* text = C<engine::Text>(CountText);
    if (text == nullptr) return;
    // Rounds up, so 0 appears only once the deadline is reached: with a deadline of 180, time
    // 120.8 leaves 59.2 and shows 60. Later times are clamped to 0.
    const float left = std::ceil(countTime_ - Now());
    text->text = std::to_string(left > 0.0f ? static_cast<int>(left) : 0);
}

}  // namespace ui
