/*
 * Puts the battle's panels on one canvas that outlives scene loads and routes input and hit
 * numbers through it. The constructor does the whole setup: canvas and scaling first, then the
 * panels in drawing order, then a catch-up pass over characters that already exist. After that,
 * pad input flows from PollInput into the current touch device, while Hit and FlyText go through
 * MarkerOf to the emitters of one character. The free functions at the top are shared with full
 * screens, which get a canvas of their own by the same steps.
 */
#include "ui/hud/BattleHud.h"

#include <algorithm>
#include <stdexcept>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "platform/bundle/Asset.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/framework/DesignSize.h"
#include "ui/framework/TemplateLabels.h"
#include "ui/hud/UIBigMap.h"
#include "ui/hud/UICountDown.h"
#include "ui/hud/UIFlyObj.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/hud/UIPlayerInfo.h"
#include "ui/hud/UITeamShow.h"
#include "ui/hud/UIBossBars.h"
#include "ui/hud/UIGame.h"
#include "ui/hud/UIMobileControl.h"

namespace ui {

engine::GameObject& InstantiateHudTemplate(engine::World& world, std::string_view path, engine::GameObject* parent) {
    const engine::GameObject* root = nullptr;
    // Holds the loaded asset until the instance is made, because root points into it.
    engine::AssetPtr keep;
    if (BundleWorks::AssetBundleManager* bundles = BundleWorks::AssetBundleManager::Instance()) {
        keep = bundles->LoadSync(path, BundleWorks::UnloadChoice::UnloadWhenSceneChange);
        if (const auto* t = dynamic_cast<const engine::TemplateAsset*>(keep.get())) root = t->Root();
    } else {
        root = &world.LoadTemplate(path);
    }
    // Covers a missing asset as well as one of another type, since the cast gives null for both. A
    // running bundle manager that lacks the path ends here too; the world's store is not tried as
    // a second choice.
    if (root == nullptr) throw std::runtime_error(std::string(path) + ": not a template");
    return InstantiatePanelTemplate(world, *root, parent);
}

bool HoldsPanel(const engine::GameObject& slot, std::string_view panelClass) {
    for (const BaseUIPanel* panel : slot.GetComponentsInChildren<BaseUIPanel>(true)) {
        // typeid on the dereferenced panel gives its most derived class, so a slot holding a
        // subclass of the named panel does not count as a match.
        if (engine::UnqualifiedTypeName(typeid(*panel)) == panelClass) return true;
    }
    return false;
}

void MatchScreenCanvas(engine::GameObject& canvasObject) {
    auto* canvas = canvasObject.GetComponent<engine::Canvas>();
    auto* scaler = canvasObject.GetComponent<engine::CanvasScaler>();
    if (canvas == nullptr || scaler == nullptr) return;
    // The match depends on the screen's shape, so it must be computed again whenever the canvas
    // gets another pixel size. A height of 0 is raised to 1 before it is passed on.
    scaler->matchWidthOrHeight =
        UIBigMap::CanvasMatchFor(static_cast<float>(canvas->ScreenWidth()), static_cast<float>(std::max(1, canvas->ScreenHeight())));
    canvas->RebuildLayout();
}

// Returns the screen, not its canvas. Destroying the returned object alone leaves the parent
// canvas in the world.
engine::GameObject& OpenScreenTemplate(engine::World& world, std::string_view path, int pixelWidth, int pixelHeight,
                                       int sortingOrder) {
    engine::GameObject& canvasObject = world.CreateObject("ScreenCanvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    canvas.pixelWidth = pixelWidth;
    canvas.pixelHeight = pixelHeight;
    // The pixel size is set before this and the match is taken after it: MatchScreenCanvas reads
    // the canvas's screen size and returns without effect when there is no scaler.
    UseDesignSize(canvasObject);
    MatchScreenCanvas(canvasObject);
    engine::GameObject& screen = InstantiateHudTemplate(world, path, &canvasObject);
    canvasObject.SetName(screen.Name() + "Canvas");
    canvas.RebuildLayout();
    return screen;
}

BattleHud::BattleHud(engine::World& world, int pixelWidth, int pixelHeight) : world_(world) {
    engine::GameObject& canvasObject = world.CreateObject("BattleHud");
    // Without this a scene load would take the canvas and leave the panel references empty.
    world.KeepAcrossLoads(canvasObject);
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.sortingOrder = 20;
    canvas.pixelWidth = pixelWidth;
    canvas.pixelHeight = pixelHeight;
    UseDesignSize(canvasObject);
    MatchScreenCanvas(canvasObject);
    canvas_ = &canvasObject;
    // The numbers' and banner's tweens run in the world's frame (the popup root brings a runner
    // too: one is enough).
    if (world.FindComponents<engine::TweenRunner>().empty()) canvasObject.AddComponent<engine::TweenRunner>();
    // MarkerOf finds this object again by its name, so the two strings must stay equal. Being the
    // first child, it is drawn below the panels added after it.
    engine::GameObject& markers = world.CreateObject("Markers");
    markers.SetParent(&canvasObject, false);
    markers.AddComponent<engine::RectTransform>().Stretch();
    // Under the panels: the markers' numbers never cover a button.
    engine::GameObject& followers = InstantiateHudTemplate(world, UIFollowObjManager::kTemplate, &canvasObject);
    followers_ = followers.GetComponent<UIFollowObjManager>();
    engine::GameObject& game = InstantiateHudTemplate(world, UIGame::kTemplate, &canvasObject);
    game_ = game.GetComponent<UIGame>();
    engine::GameObject& info = InstantiateHudTemplate(world, UIPlayerInfo::kTemplate, &canvasObject);
    playerInfo_ = info.GetComponent<UIPlayerInfo>();
    engine::GameObject& bosses = InstantiateHudTemplate(world, UIBossBars::kTemplate, &canvasObject);
    bossBars_ = bosses.GetComponent<UIBossBars>();
    engine::GameObject& team = InstantiateHudTemplate(world, UITeamShow::kTemplate, &canvasObject);
    team_ = team.GetComponent<UITeamShow>();
    engine::GameObject& pad = InstantiateHudTemplate(world, UIMobileControl::kTemplate, &canvasObject);
    pad_ = pad.GetComponent<UIMobileControl>();
    engine::GameObject& countDown = InstantiateHudTemplate(world, UICountDown::kTemplate, &canvasObject);
    countDown_ = countDown.GetComponent<UICountDown>();
    // One check for all seven panels, made before any of them is used. The accessors below rely on
    // it and dereference without a test.
    if (!game_ || !pad_ || !countDown_ || !followers_ || !playerInfo_ || !team_ || !bossBars_) throw std::runtime_error("the HUD templates carry no HUD panels");
    pad_->SetInputState(&touch_->state());
    // The characters and the objective of a level that started before its HUD.
    followers_->AdoptLiving();
    // The mission is announced before the characters, the order in which a HUD present from the
    // start would meet them.
    playerInfo_->OnMissionInit();
    for (const auto& [index, holder] : battle::PropertyManager::Instance().propertyDic()) {
        battle::PropertyHolder* h = holder.Get();
        if (h == nullptr) continue;
        // Each holder is offered to up to three panels: the status block takes just the local
        // player, the party column gets every holder, and the boss bars get those still alive.
        // Which of these become a row or a bar is left to the panels.
        if (h->isLocalPlayerHolder) playerInfo_->OnCharacterCreate(*h);
        team_->OnCharacterCreate(*h);
        if (!h->isDead()) bossBars_->OnCharacterCreate(*h);
    }
    canvas.RebuildLayout();
}

BattleHud::~BattleHud() {
    // The pad may outlast this object for a moment, and the state it writes to can be the HUD's
    // own member, so the pad is detached before the canvas goes.
    if (pad_) pad_->SetInputState(nullptr);
    // The canvas is tested because the world may have destroyed it already. Its children, panels
    // and markers alike, go with it.
    if (engine::GameObject* c = canvas_.Get()) world_.Destroy(*c);
}

// These references are valid as long as the canvas object lives.
UIMobileControl& BattleHud::Pad() const { return *pad_; }
UIGame& BattleHud::Game() const { return *game_; }
UICountDown& BattleHud::CountDown() const { return *countDown_; }
UIFollowObjManager& BattleHud::Followers() const { return *followers_; }
UIPlayerInfo& BattleHud::PlayerInfo() const { return *playerInfo_; }
UITeamShow& BattleHud::Team() const { return *team_; }
UIBossBars& BattleHud::BossBars() const { return *bossBars_; }
engine::Canvas& BattleHud::Canvas() const { return *canvas_->GetComponent<engine::Canvas>(); }

// The device is borrowed, not owned: it must outlive the HUD or be replaced by another call. The
// pad is pointed at the new state at once, so pad and PollInput never feed different devices.
void BattleHud::SetTouchDevice(battle::MoblieInput& device) {
    touch_ = &device;
    if (pad_) pad_->SetInputState(&touch_->state());
}

void BattleHud::PollInput() {
    if (pad_) touch_->Update(pad_->Poll());
}

// Markers are created without gaps, so the index is the character number: asking for 3 on an empty
// list makes Marker0 to Marker3. The returned reference points into the vector and is invalid once
// a later call adds a marker.
BattleHud::Marker& BattleHud::MarkerOf(int character) {
    if (character < 0) throw std::out_of_range("marker " + std::to_string(character));
    while (static_cast<int>(markers_.size()) <= character) {
        engine::GameObject& o = world_.CreateObject("Marker" + std::to_string(markers_.size()));
        o.SetParent(canvas_->Find("Markers"), false);
        auto& rt = o.AddComponent<engine::RectTransform>();
        // Both anchors sit in the canvas's lower left corner, so anchoredPosition is measured from
        // there, as PlaceMarker expects.
        rt.anchorMin = {0, 0};
        rt.anchorMax = {0, 0};
        rt.sizeDelta = {10, 10};
        Marker m;
        m.object = &o;
        // The tag argument is a null pointer that is never read; it just tells the generic lambda
        // which emitter type to add.
        const auto emitter = [this, &o](auto* tag, const char* name, const char* path) {
            using T = std::remove_pointer_t<decltype(tag)>;
            engine::GameObject& child = world_.CreateObject(name);
            child.SetParent(&o, false);
            child.AddComponent<engine::RectTransform>();
            T& e = child.AddComponent<T>();
            e.cloneObjPathName = path;
            return &e;
        };
        m.damage = emitter(static_cast<UIFlyDamgeNormalNum*>(nullptr), "DamageNum", kFlyDamageNormal);
        m.critical = emitter(static_cast<UIFlyDamgeCritNum*>(nullptr), "CritNum", kFlyDamageCrit);
        m.heal = emitter(static_cast<UIFlyNum*>(nullptr), "HealNum", kFlyHeal);
        m.text = emitter(static_cast<UIFlyText*>(nullptr), "FlyText", kFlyText);
        m.text->maxText = 5;
        markers_.push_back(m);
    }
    return markers_[static_cast<std::size_t>(character)];
}

void BattleHud::PlaceMarker(int character, engine::Vector2 screenPoint) {
    Marker& m = MarkerOf(character);
    const engine::Canvas& c = Canvas();
    // Screen pixels are converted to canvas units first, since the canvas is scaled from the
    // design size.
    if (auto* rt = m.object->GetComponent<engine::RectTransform>()) rt->anchoredPosition = c.ScreenToCanvas(screenPoint);
}

// Picks the emitter by kind and sets its pool type anew on every hit, because one emitter may
// serve local and other hits in turn. A null from FlyNum means that no number was shown.
bool BattleHud::Hit(int character, HitKind kind, int amount, bool local) {
    Marker& m = MarkerOf(character);
    const auto type = local ? resources::GameObjectType::Normal : resources::GameObjectType::UIFlyNum;
    switch (kind) {
        case HitKind::Damage:
        case HitKind::Dodge:
            m.damage->gameObjectType = type;
            // A dodge shares the damage emitter and sends the marker value kDodge in place of the
            // amount, which is ignored.
            return m.damage->FlyNum(kind == HitKind::Dodge ? UIFlyDamgeNormalNum::kDodge : amount, false, BeHurtMotion()) != nullptr;
        case HitKind::Critical:
            m.critical->gameObjectType = type;
            return m.critical->FlyNum(amount, false, BeHurtMotion()) != nullptr;
        case HitKind::Heal:
            m.heal->gameObjectType = type;
            return m.heal->FlyNum(amount, false, BeHurtMotion()) != nullptr;
    }
    // Reached just for a value outside the enumeration.
    return false;
}

bool BattleHud::FlyText(int character, const std::string& text) { return MarkerOf(character).text->FlyText(text, false) != nullptr; }

}  // namespace ui
