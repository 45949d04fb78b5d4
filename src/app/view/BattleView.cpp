#include "app/view/BattleView.h"

#include "app/LobbyRun.h"
#include "battle/ai/CampManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/TriggerManager.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "battle/match/modes/LobbyTriggerManager.h"
#include "view/objects/TriggerRenderControllers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/BattleState.h"
#include "app/RunContent.h"
#include "app/view/ScreenCheck.h"
#include "app/view/WindowFit.h"
#include "config/items/ViewSheets.h"
#include "core/appstate/SafeArea.h"
#include "core/audio/AudioClipManager.h"
#include "startup/resources/GameResourceManager.h"
#include "view/effects/AttackEffects.h"
#include "view/effects/CameraEffects.h"
#include "view/effects/DayNight.h"
#include "view/effects/Decorations.h"
#include "view/effects/Effects.h"
#include "view/effects/FollowEffects.h"
#include "view/effects/SavedState.h"
#include "view/effects/Dressing.h"
#include "view/effects/LevelFloor.h"
#include "battle/level/SerializeData.h"
#include "view/effects/WarningSprites.h"
#include "view/objects/BulletRenderControllers.h"
#include "view/objects/MapObjectRenderControllers.h"
#include "view/objects/ObjectLooks.h"
#include "view/render/CharacterLooks.h"
#include "view/render/RenderControllers.h"
#include "view/render/ViewBus.h"
#include "core/debug/fpsClass.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/window/FrameRenderer.h"
#include "platform/window/Png.h"
#include "platform/window/Screenshot.h"
#include "platform/window/Window.h"
#include "battle/match/ProcessManager.h"
#include "app/RunBattle.h"
#include "battle/buffs/BuffWorld.h"
#include "battle/characters/BaseDamage.h"
#include "battle/characters/PropertyHolder.h"
#include "config/tables/PrefabInitConfig.h"
#include "ui/framework/DesignSize.h"
#include "ui/framework/UINotificationUtil.h"
#include "battle/characters/PropertyManager.h"
#include "battle/input/LevelBotEyes.h"
#include "battle/match/MatchCharacterServices.h"
#include "battle/match/RoomCustomDataManager.h"
#include "platform/room/NuvonNetwork.h"
#include "platform/render/CameraRig.h"
#include "player/store/UserDataManager.h"
#include "ui/hud/BattleHud.h"
#include "ui/guide/GuideNotification.h"
#include "ui/guide/NewTalk.h"
#include "ui/guide/Talk.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/hud/UIPlayerInfo.h"
#include "ui/social/Chat.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/hud/UITeamShow.h"
#include "ui/hero/CharacterSheet.h"
#include "net/messages/SocialMessages.h"
#include "ui/cards/CardActivation.h"
#include "ui/cards/CardBackpack.h"
#include "ui/cards/CardRunServices.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/Popups.h"
#include "battle/equipment/BaseCard.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/weapons/BaseWeapon.h"
#include "battle/weapons/WeaponSpawnWorld.h"
#include "battle/skills/SkillContainer.h"
#include "battle/skills/SkillServices.h"
#include "battle/skills/SkillHolder.h"
#include "config/tables/CardConfig.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/hud/LoadingSlider.h"
#include "ui/hud/UIMobileControl.h"
#include "ui/hud/UIGame.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/hud/UIBigMap.h"
#include "battle/match/CustomTandemManager.h"
#include "view/skin/ViewAssets.h"

#include <SDL2/SDL.h>

namespace app {
namespace {

constexpr const char* kHitEffect = "Assets.Resources.Prefab.Battle.CommonEffect.HitEffect.prefab";
constexpr const char* kDeathEffect = "Assets.Resources.Prefab.Battle.CommonEffect.DeathEffect.prefab";
constexpr const char* kObjectLooks = "Assets.Resources.View.ObjectLooks.json";

// Where the window draws the first active object so named (a walk's place); none when none shows.
std::optional<engine::Vector2> DrawnPlace(const engine::World& world, const std::string& name) {
    const engine::GameObject* place = world.Find(name);
    if (place == nullptr) return std::nullopt;
    const engine::Vector3 at = place->GetTransform().Position();
    return engine::Vector2{at.x, at.y};
}

// Where the nearest living character of a PropertyConfig row stands, from a point (a hunt's
// quarry); none when none lives.
std::optional<engine::Vector2> NearestLiving(const std::string& name, const std::optional<engine::Vector2>& from) {
    std::optional<engine::Vector2> nearest;
    float best = 0.0f;
    for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
        battle::PropertyHolder* h = ref.Get();
        if (!h || h->isDead() || h->propertyConfigId != name) continue;
        const engine::Vector3 p = h->GetGameObject().GetTransform().Position();
        const engine::Vector2 at{p.x, p.y};
        const float d = from ? (at.x - from->x) * (at.x - from->x) + (at.y - from->y) * (at.y - from->y) : 0.0f;
        if (!nearest || d < best) {
            nearest = at;
            best = d;
        }
    }
    return nearest;
}

// A pooled effect where a character stands; the pool's cap on effects (and a reconnection)
// may refuse it, and a content fault costs the effect, not the battle.
engine::GameObject* ShowEffect(const std::string& path, const engine::Vector3& at) {
    try {
        return resources::GameResourceManager::Instance().LoadSyncAndInstantiate(path, {at.x, at.y}, 0.0f,
                                                                                 resources::GameObjectType::Effect);
    } catch (const std::exception& e) {
        engine::Logger::Error("client: effect " + path + ": " + e.what());
    }
    return nullptr;
}

// An effect named by a row: a template path or an object-template id. A name the content has
// no template for is reported once and skipped.
engine::GameObject* ShowNamedEffect(const std::string& name, const engine::Vector3& at) {
    static std::set<std::string> unknown;
    if (name.empty()) return nullptr;
    if (!name.starts_with("Assets") && !config::PrefabInitConfig::Current().TryGet(name)) {
        if (unknown.insert(name).second) engine::Logger::Warning("client: no effect template " + name + "; not shown");
        return nullptr;
    }
    return ShowEffect(name, at);
}

// An appearance or revival effect plays the wearer's out effect on its "Sprite"; a controller the
// view lacks (logged once by the loader) leaves the template's still picture.
void AnimateEffectSprite(engine::GameObject& effect, const std::string& controllerPath) {
    engine::GameObject* sprite = effect.Find("Sprite");
    if (sprite == nullptr) return;
    auto controller = view::ViewAssets::Get().LoadAnimatorController(controllerPath);
    auto* animator = sprite->GetComponent<engine::Animator>();
    if (controller == nullptr && animator == nullptr) return;
    if (animator == nullptr) animator = &sprite->AddComponent<engine::Animator>();
    animator->SetController(std::move(controller));
}

// Hands a spawned effect its record; a receiver that refuses it is logged, never thrown into the
// step that spawned it.
void InitReceivers(engine::GameObject& effect, const battle::BaseCloneData& record, const std::string& name) {
    try {
        for (battle::ICloneObj* receiver : effect.GetComponentsInChildren<battle::ICloneObj>(true)) receiver->Init(record);
    } catch (const std::exception& e) {
        engine::Logger::Error("client: effect " + name + ": " + e.what());
    }
}

// The buffs' and skills' effect objects on the drawing peer: made from the pool where their
// character stands and given the spawning record. A name the content has no template for is
// reported once and skipped; nothing here throws into the step that asks.
class BattleEffects final : public battle::buffs::IBuffEffects {
public:
    int Spawn(const std::string& path, const battle::PropertyHolderCloneData& cloneData) override {
        battle::PropertyHolder* holder = cloneData.holder.Get();
        const engine::Vector3 at = holder ? holder->GetTransform().Position() : engine::Vector3{};
        return Make(path, cloneData, at, 1.0f);
    }
    int SpawnAt(const std::string& path, const battle::PropertyHolderCloneData& cloneData, const sim::TDVector2& position,
                float scale) override {
        return Make(path, cloneData, {position.x.AsFloat(), position.y.AsFloat(), 0}, scale);
    }
    void SetShown(int handle, bool shown) override {
        if (engine::GameObject* o = Find(handle)) o->SetActive(shown);
    }
    void Return(int handle) override {
        engine::GameObject* o = Find(handle);
        made_.erase(handle);
        if (o) resources::GameResourceManager::Instance().ReturnGameObject(*o);
    }

private:
    engine::GameObject* Find(int handle) {
        const auto found = made_.find(handle);
        return found == made_.end() ? nullptr : found->second.Get();
    }
    int Make(const std::string& path, const battle::PropertyHolderCloneData& cloneData, const engine::Vector3& at, float scale) {
        if (!path.starts_with("Assets") && !config::PrefabInitConfig::Current().TryGet(path)) {
            if (unknown_.insert(path).second) engine::Logger::Warning("client: no effect template " + path + "; not shown");
            return -1;
        }
        engine::GameObject* effect = ShowEffect(path, at);
        if (!effect) return -1;
        if (scale != 1.0f) {
            const engine::Vector3 s = effect->GetTransform().LocalScale();
            effect->GetTransform().SetLocalScale({s.x * scale, s.y * scale, s.z});
        }
        InitReceivers(*effect, cloneData, path);
        std::erase_if(made_, [](const auto& entry) { return !entry.second; });
        made_.emplace(++lastHandle_, engine::Ref<engine::GameObject>(effect));
        return lastHandle_;
    }
    std::map<int, engine::Ref<engine::GameObject>> made_;
    std::set<std::string> unknown_;
    int lastHandle_ = 0;
};

BattleEffects& TheBattleEffects() {
    static BattleEffects effects;
    return effects;
}

// The light factors the room's master chose, for the waiting room's factor figure; none without
// a master (the figure then keeps what it shows).
std::optional<std::vector<int>> MasterLightFactors() {
    const auto master = room::NuvonNetwork::masterClient();
    if (!master) return std::nullopt;
    const auto& chosen = match::RoomCustomDataManager::Instance().playerSelectLightFactorDic;
    const auto it = chosen.find(master->ID);
    if (it == chosen.end() || !it->second) return std::vector<int>{};
    return std::vector<int>(it->second->begin(), it->second->end());
}

using engine::Color;

constexpr double kOne = 4294967296.0;  // raw fixed-point units per world unit
const Color kPilotColors[] = {{0.26f, 0.81f, 1.0f, 1}, {1.0f, 0.36f, 1.0f, 1}, {0.97f, 0.76f, 0.14f, 1}, {0.4f, 0.9f, 0.4f, 1}};

std::shared_ptr<engine::Texture> Disc(int size, Color color) {
    auto t = engine::Texture::Solid("disc", size, size, Color::Clear());
    const float r = static_cast<float>(size) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - r;
            const float dy = static_cast<float>(y) + 0.5f - r;
            if (dx * dx + dy * dy <= r * r) t->SetPixel(x, y, color.ToRgba8());
        }
    }
    return t;
}

}  // namespace

BattleView::BattleView(const ClientOptions& options) : options_(options) {
    if (options_.window) window_ = std::make_unique<engine::Window>("Demo battle", options_.windowWidth, options_.windowHeight);
    if (!options_.inputScript.empty()) {
        std::ifstream in(options_.inputScript, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        script_ = std::make_unique<InputScript>();
        std::string error;
        if (!in || !InputScript::Parse(text.str(), *script_, error)) {
            throw std::runtime_error("--input-script " + options_.inputScript + ": " + (in ? error : "cannot be read"));
        }
        walkPlaces_ = std::make_unique<WalkPlaces>(*script_);
    }
    if (!options_.screensDir.empty()) album_ = std::make_unique<ScreenAlbum>(options_.screensDir, options_.windowWidth, options_.windowHeight);
    frame_ = engine::Texture::Solid("frame", options_.windowWidth, options_.windowHeight, Color::Black());
    engine::Camera::SetScreenSize(options_.windowWidth, options_.windowHeight);
    windowFit_ = std::make_unique<WindowFit>(options_.windowWidth, options_.windowHeight);
    if (window_) {
        // A desktop window has no notch: its safe area is all of it, and a resize changes it.
        hooks_.Install(core::SafeAreaHooks::ReadScreen, [] {
            core::ScreenState s;
            s.width = engine::Camera::ScreenWidth();
            s.height = engine::Camera::ScreenHeight();
            s.safeArea = {0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
            s.orientation = core::ScreenOrientation::LandscapeLeft;
            return s;
        });
    }
    wallSprite_ = engine::Sprite::Create(engine::Texture::Placeholder("wall", 8, 8, Color{0.55f, 0.58f, 0.62f, 1}),
                                         {0, 0, 8, 8}, {0.5f, 0.5f}, 8.0f, {1, 1, 1, 1});
    pilotSprite_ = engine::Sprite::Create(Disc(16, Color::White()), {0, 0, 16, 16}, {0.5f, 0.5f}, 16.0f);
    crateSprite_ = engine::Sprite::Create(engine::Texture::Placeholder("crate", 8, 8, Color{0.85f, 0.55f, 0.2f, 1}),
                                          {0, 0, 8, 8}, {0.5f, 0.5f}, 8.0f);
}

// The view's hooks go with its hook scopes (the HUD's first).
BattleView::~BattleView() {
    if (lobbyChoices_ != core::EventHandle{}) core::EventDispatcher::Instance().RemoveListener(ui::UINewTalk::kPlayerTalkDelayEvent, lobbyChoices_);
    hudHooks_.Clear();
    hooks_.Clear();
}

void BattleView::UseContent(RunContent& content) {
    const std::optional<std::string> looks = content.Text("Assets.Resources.View.Looks.json");
    if (!looks) {
        engine::Logger::Error("client: no character looks; characters are drawn as placeholders");
        return;
    }
    // The characters' and objects' packed pictures, before the looks and templates that name them.
    static_assert(config::IsViewSheet(view::LevelFloor::kAtlas), "the floor's tiles are loaded before any panel asks");
    for (const std::string_view atlas : config::kViewSheets) ui::SpriteManager::RegisterSheet(atlas);
    UseLooks(*looks);
    // Weapons, bullets, traps and triggers: without their looks they stay placeholders.
    const std::optional<std::string> objects = content.Text(kObjectLooks);
    if (!objects) {
        engine::Logger::Error(std::string("client: no ") + kObjectLooks + "; weapons and bullets are drawn as placeholders");
        return;
    }
    UseObjectLooks(*objects);
}

void BattleView::UseObjectLooks(const std::string& looksJson) {
    try {
        view::ObjectLooks::Load(looksJson);
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("client: ") + kObjectLooks + ": " + e.what());
        return;
    }
    view::ObjectLooks::Install();
    hooks_.Installed([] { view::ObjectLooks::Uninstall(); });
    // Panels ask for their animator controllers by asset path (the lobby's too, before a battle).
    hooks_.Install(ui::UIGoodsItem::controllerLoader, [](const std::string& path) { return view::ViewAssets::Get().LoadAnimatorController(path); });
    // The lobby's statues wake and freeze as its trigger manager asks.
    const auto statue = [](battle::level::BaseTrigger& trigger) {
        auto* v = trigger.GetGameObject().GetComponent<view::ChooseHeroTriggerRenderController2>();
        // It plays on the lobby manager's times, those its swap runs on.
        if (const match::LobbyTriggerManager* m = v ? match::LobbyTriggerManager::Current() : nullptr) {
            v->BlueLightTime = m->BlueLightTime.AsFloat();
            v->UnfreezeTime = m->UnfreezeTime.AsFloat();
            v->CloseEyesTime = m->CloseEyesTime.AsFloat();
            v->EyeDelayOpenTime = m->EyeDelayOpenTime.AsFloat();
            v->OpenEyesTime = m->OpenEyesTime.AsFloat();
        }
        return v;
    };
    hooks_.Install(ClientLobbyServices::statueViews.unfreeze, [statue](battle::level::BaseTrigger& t) {
        if (auto* v = statue(t)) v->Unfreeze();
    });
    hooks_.Install(ClientLobbyServices::statueViews.freeze, [statue](battle::level::BaseTrigger& t) {
        if (auto* v = statue(t)) v->Freeze();
    });
    hooks_.Install(ClientLobbyServices::statueViews.hideHero, [statue](battle::level::BaseTrigger& t) {
        if (auto* v = statue(t)) v->OnSetHeroSpriteEnable(false);
    });
    // A level's star chest opens the star tour for an account that never had a star.
    hooks_.Install(view::StarTreasureRenderController::accountHasNoStar, [] {
        const player::UserDataManager& account = player::UserDataManager::Instance();
        return account.starNum() == 0 && account.data().passCountConfigSet.empty();
    });
    hooks_.Install(view::StarTreasureRenderController::showGuide, [](const std::vector<int>& codes) { ui::Popups::ShowGuideNotification(codes); });
    hooks_.Install(ui::GuideNotification::Hooks().starTreasure, []() -> engine::GameObject* {
        const engine::World* world = engine::World::TryCurrent();
        const auto chests = world ? world->FindComponents<view::StarTreasureRenderController>() : std::vector<view::StarTreasureRenderController*>{};
        return chests.empty() ? nullptr : &chests.front()->GetGameObject();
    });
    hooks_.Install(view::BulletViewHooks::createEffect, [](const std::string& path, const engine::Vector2& at) {
        return ShowEffect(path, {at.x, at.y, 0});
    });
}

void BattleView::UseLooks(const std::string& looksJson) {
    view::CharacterLooks::Load(looksJson);
    view::CharacterLooks::Install();
    hooks_.Installed([] { view::CharacterLooks::Uninstall(); });
    hooks_.Install(view::FactorForRoomAnimatorCharacterRenderController::masterFactors, MasterLightFactors);
    hooks_.Install(view::RenderHooks::playEffectSound, [](const std::string& name) { core::AudioClipManager::PlayEffectSound(name); });
    view::RegisterEffectClasses();
    view::RegisterDayNightClasses();
    view::RegisterWarningClasses();
    view::RegisterFollowEffectClasses();
    view::RegisterAttackEffectClasses();
    view::RegisterCameraEffectClasses();
    view::RegisterDecorationClasses();
    view::RegisterSavedStateClasses();
    view::RegisterDressingClasses();
    hooks_.Install(view::RenderHooks::showHitEffect, [](const engine::Vector3& at) { ShowEffect(kHitEffect, at); });
    hooks_.Install(view::RenderHooks::showDeathEffect, [](const engine::Vector3& at) { ShowEffect(kDeathEffect, at); });
    RunBattle::SetBuffEffects(&TheBattleEffects());
    hooks_.Installed([] { RunBattle::SetBuffEffects(nullptr); });
    // A damage row's hit effects, placed from the hit's record; called inside the step, so
    // nothing here may throw into it.
    hooks_.Install(match::MatchCharacterServices::spawnHitEffect, [](const std::string& name, const battle::HitCloneData& data) {
        const sim::TDVector2 at = data.damage ? data.damage->damageParam.beHurtCol.pos : sim::TDVector2{};
        engine::GameObject* effect = ShowEffect(name, {at.x.AsFloat(), at.y.AsFloat(), 0});
        if (effect) InitReceivers(*effect, data, name);
    });
    // A character's appearance and death effects, heals and broken objects: shown where they
    // happen and left to their own timers.
    hooks_.Install(match::MatchCharacterServices::playEffect,
                   [](battle::PropertyHolder& holder, const std::string& path, const std::string& animatorPath) {
                       engine::GameObject* effect = ShowNamedEffect(path, holder.GetTransform().Position());
                       if (effect != nullptr && !animatorPath.empty()) AnimateEffectSprite(*effect, animatorPath);
                   });
    hooks_.Install(match::MatchCharacterServices::spawnHealEffect, [](const std::string& name, const battle::PropertyHolderCloneData& data) {
        const battle::PropertyHolder* holder = data.holder.Get();
        ShowNamedEffect(name, holder ? holder->GetTransform().Position() : engine::Vector3{});
    });
    hooks_.Install(match::MatchCharacterServices::spawnLocalEffect, [](const std::string& path, const sim::TDVector2& at) {
        ShowNamedEffect(path, {at.x.AsFloat(), at.y.AsFloat(), 0});
    });
    // A skill's lane, line or circle warning before its use (a held-back spawn's circle too),
    // and its stop; called inside the step.
    hooks_.Install(battle::skills::SkillWorld::viewGroundWarning, [](const void* owner, int effectType, const sim::TDVector2& at,
                                                                       const sim::TDVector2& size, sim::FP angle, sim::FP time) {
                       try {
                           view::ShowGroundWarning(owner, effectType, {at.x.AsFloat(), at.y.AsFloat()},
                                                   {size.x.AsFloat(), size.y.AsFloat()}, angle.AsFloat(), time.AsFloat());
                       } catch (const std::exception& e) {
                           engine::Logger::Error(std::string("client: ground warning: ") + e.what());
                       }
                   });
    // The marker over a character before its skill, beside the top of its body sprite.
    hooks_.Install(battle::skills::SkillWorld::viewMarkerWarning, [](const void* owner, int holderIndex, sim::FP time) {
        battle::PropertyHolder* holder = battle::PropertyManager::Instance().GetHolder(holderIndex);
        if (holder == nullptr) return;
        const auto* render = holder->GetGameObject().GetComponent<view::BaseCharacterRenderController>();
        const engine::SpriteRenderer* body = render != nullptr ? render->characterSpriteRenderer() : nullptr;
        if (body == nullptr) return;
        try {
            view::ShowMarkerWarning(owner, holder->GetGameObject().GetTransform(), *body, time.AsFloat());
        } catch (const std::exception& e) {
            engine::Logger::Error(std::string("client: marker warning: ") + e.what());
        }
    });
    hooks_.Install(battle::skills::SkillWorld::viewHideGroundWarning, [](const void* owner) { view::HideGroundWarnings(owner); });
}

// The goods slots' highlights take their controllers from the view's looks (the room ship's
// hooks are the waiting room's, app::ClientSession::MakeRoomShip).
static void WirePanelLooks(engine::HookScope& hooks) {
    hooks.Install(ui::UIGoodsItem::controllerLoader, [](const std::string& path) { return view::ViewAssets::Get().LoadAnimatorController(path); });
    // The map HUD's first-visit guide is the guide library's popup.
    hooks.Install(ui::UIBigMap::showGuide, [](const std::vector<int>& types) { ui::Popups::ShowGuideNotification(types); });
}

// The status block reads the local character's equipment and the match's card draw.
static void WirePlayerInfo(engine::HookScope& hooks) {
    using Info = ui::UIPlayerInfo;
    const auto equipment = [](battle::PropertyHolder& h) { return h.GetGameObject().GetComponent<battle::equipment::EquipmentManager>(); };
    hooks.Install(Info::weaponAmmo, [equipment](battle::PropertyHolder& h) -> const battle::skills::BulletNumSkillCondition* {
        const auto* e = equipment(h);
        const battle::weapons::BaseWeapon* w = e != nullptr ? e->weapon.Get() : nullptr;
        return w != nullptr && w->skillContainer != nullptr ? w->skillContainer->bulletNumSkillCondition : nullptr;
    });
    hooks.Install(Info::heldWeapon, [equipment](battle::PropertyHolder& h) -> std::shared_ptr<const config::WeaponConfigRow> {
        const auto* e = equipment(h);
        const battle::weapons::BaseWeapon* w = e != nullptr ? e->weapon.Get() : nullptr;
        return w != nullptr ? w->weaponRow : nullptr;
    });
    // The main skill container's charge, else the special one's (container 1).
    hooks.Install(ui::UIFollowObj::chargeOf, [equipment](battle::PropertyHolder& h) -> std::optional<ui::UIFollowObj::Charge> {
        const auto* e = equipment(h);
        const battle::weapons::BaseWeapon* w = e != nullptr ? e->weapon.Get() : nullptr;
        if (w == nullptr) return std::nullopt;
        const battle::skills::SkillContainer* special =
            w->hasSpecialSkill() ? dynamic_cast<const battle::skills::SkillContainer*>(w->skillHolder->skillContainerArray[1].get()) : nullptr;
        for (const battle::skills::SkillContainer* c : {static_cast<const battle::skills::SkillContainer*>(w->skillContainer), special}) {
            if (c != nullptr && c->isAccumlating()) return ui::UIFollowObj::Charge{c->accumalteBeginTime.AsFloat(), c->accumlateTime.AsFloat()};
        }
        return std::nullopt;
    });
    hooks.Install(Info::cardCount, [equipment](battle::PropertyHolder& h) {
        const auto* e = equipment(h);
        return e != nullptr ? e->CardPackageNum() : 0;
    });
    hooks.Install(Info::containCard, [equipment](battle::PropertyHolder& h, const std::string& id) {
        const auto* e = equipment(h);
        if (e == nullptr) return false;
        for (const auto* list : {&e->talentCardList, &e->baseCardList, &e->rewardCardList, &e->cardPackageList, &e->pickUpCardList}) {
            if (!list->has_value()) continue;
            for (const auto& card : **list) {
                if (card && card->row && card->row->ID == id) return true;
            }
        }
        return false;
    });
    hooks.Install(Info::newCardPackage, [] {
        std::vector<std::string> ids;
        match::CustomTandemManager* manager = match::CustomTandemManager::instance;
        const auto local = sim::TandemManager::LocalPlayer();
        const auto& cards = config::CardConfig::Instance();
        if (manager == nullptr || !local || !cards) return ids;
        if (const auto package = manager->GetNewCardPackage(local->id)) {
            for (const int32_t i : *package) {
                if (i >= 0 && static_cast<std::size_t>(i) < cards->rowList().size()) ids.push_back(cards->rowList()[static_cast<std::size_t>(i)]->ID);
            }
        }
        return ids;
    });
    hooks.Install(Info::showToast, [](const std::string& text) { ui::Popups::ShowToast(text); });
    hooks.Install(ui::UITeamShow::roomChatList, [] {
        const auto& list = match::RoomCustomDataManager::Instance().chatList;
        return std::vector<std::shared_ptr<const net::C2S_Chat>>(list.begin(), list.end());
    });
    hooks.Install(ui::UITeamShow::isBigMap, [] { return match::CustomTandemManager::IsBigMap; });
    hooks.Install(ui::UITeamShow::emojiController, [](const std::string& path) { return view::ViewAssets::Get().LoadAnimatorController(path); });
    hooks.Install(ui::UITeamShow::showCharacterInfo, [](battle::PropertyHolder& h) {
        ui::ShowNewCharacterInfoNotification(h);
    });
    // The party's head icons: each player's hero and skin from the room's role records.
    hooks.Install(ui::UITeamShow::playerHero, [](int playerId) -> std::optional<std::pair<std::string, int>> {
        const auto& roles = match::RoomCustomDataManager::Instance().playerRoleDataDic;
        const auto it = roles.find(playerId);
        if (it == roles.end() || !it->second || !it->second->role) return std::nullopt;
        return std::make_pair(*it->second->role, static_cast<int>(it->second->curSkin));
    });
    // The tower's floor is the room's level.
    hooks.Install(Info::roomLevel, [] { return static_cast<int>(match::RoomCustomDataManager::Instance().level); });
    hooks.Install(ui::UIFollowObj::effectController,
                  [](const std::string& path) { return view::ViewAssets::Get().LoadAnimatorController(path); });
}

void BattleView::BuildBattleHud(engine::World& world) {
    // A new scene's HUD: the last one's hooks go first.
    hudHooks_.Clear();
    WirePanelLooks(hudHooks_);
    WirePlayerInfo(hudHooks_);
    hudHooks_.Install(ui::UIGame::isDelayGameOverTime, [] { return match::ProcessManager::Instance && match::ProcessManager::Instance->IsDelayGameOverTime(); });
    battleHudScene_ = world.ActiveScene().Name();
    // The last level's HUD goes at once, not at the frame's end: its panels, destroyed after the
    // new ones registered, would take the new ones' names out of the panel registry with theirs.
    if (battleHud_) world.DestroyImmediate(battleHud_->Canvas().GetGameObject());
    battleHud_.reset();
    heroHp_.clear();
    try {
        battleHud_ = std::make_unique<ui::BattleHud>(world, options_.windowWidth, options_.windowHeight);
    } catch (const std::exception& e) {
        // The battle plays on without it.
        engine::Logger::Error(std::string("client: no battle HUD: ") + e.what());
        return;
    }
    // The dialogue boxes sit on the HUD's canvas; the run's talk panels find them by name.
    try {
        ui::UINewTalk::Create(world, &battleHud_->Canvas().GetGameObject());
        ui::UITalk::Create(world, &battleHud_->Canvas().GetGameObject());
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("client: no talk box: ") + e.what());
    }
    // The chat bar with the run's card-box and backpack buttons.
    try {
        ui::InstantiateHudTemplate(world, ui::UIChat::kTemplate, &battleHud_->Canvas().GetGameObject());
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("client: no chat bar: ") + e.what());
    }
    if (input_) {
        battleHud_->SetTouchDevice(input_->Touch());
        battleHud_->Pad().AddInputState(input_->Keyboard().state());
    }
    // The automatic card activation travels in the next record of the device the pad feeds.
    hudHooks_.Install(ui::UIPlayerInfo::sendOtherMessage, [this](const std::string& message) {
        if (battleHud_) battleHud_->Touch().state().SetOtherMessage(message);
    });
    // Only a window draws frames to take it down again; a screenshot shows the level itself.
    if (window_) ShowLoadingScreen(world);
}

// The match moves between levels by itself, past the scene loader: the loading screen comes up
// with each new level and goes at its first drawn frame, which re-skins a difficulty-2 level.
void BattleView::ShowLoadingScreen(engine::World& world) {
    engine::GameObject* screen = loadingScreen_.Get();
    if (screen == nullptr) {
        hooks_.Install(ui::LoadingSlider::roomDifficulty, []() -> std::optional<int> {
            const match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
            if (room.link() == nullptr) return std::nullopt;
            return room.difficulty;
        });
        engine::GameObject& canvasObject = world.CreateObject("LoadingScreen");
        world.KeepAcrossLoads(canvasObject);
        auto& canvas = canvasObject.AddComponent<engine::Canvas>();
        canvas.sortingOrder = 30;
        canvas.pixelWidth = options_.windowWidth;
        canvas.pixelHeight = options_.windowHeight;
        ui::UseDesignSize(canvasObject);
        ui::MatchScreenCanvas(canvasObject);
        try {
            screen = &ui::InstantiateHudTemplate(world, kLoadingScreen, &canvasObject);
        } catch (const std::exception& e) {
            engine::Logger::Error(std::string("client: no loading screen: ") + e.what());
            world.Destroy(canvasObject);
            return;
        }
        screen->SetActive(false);
        screen->AddComponent<ui::LoadingSlider>();
        loadingScreen_ = screen;
    }
    if (screen->ActiveSelf()) screen->SetActive(false);
    screen->SetActive(true);
}

// Each hero's health change floats over it: a loss as damage, a gain as a heal.
void BattleView::SyncBattleHud(const app::BattleState& state) {
    if (!battleHud_) return;
    const engine::Camera* camera = camera_.Get();
    std::size_t hero = 0;
    for (const app::BodyState& b : state.bodies) {
        if (hero >= state.heroes.size()) break;
        if (!b.enabled || (b.name.rfind("Player", 0) != 0 && b.name.rfind("Pilot", 0) != 0)) continue;
        const engine::Vector3 world{static_cast<float>(static_cast<double>(b.x) / kOne), static_cast<float>(static_cast<double>(b.y) / kOne) + 1.0f, 0};
        const engine::Vector3 screen = camera != nullptr ? camera->WorldToScreenPoint(world) : world;
        battleHud_->PlaceMarker(static_cast<int>(hero), {screen.x, screen.y});
        ++hero;
    }
    // The battle's own hit events reach the characters' head-up markers once they exist.
    if (battleHud_->Followers().Count() > 0) return;
    heroHp_.resize(state.heroes.size(), -1);
    for (std::size_t i = 0; i < state.heroes.size(); ++i) {
        const int hp = state.heroes[i].hp;
        const int before = heroHp_[i];
        heroHp_[i] = hp;
        if (before < 0 || hp == before || static_cast<int>(i) >= battleHud_->MarkerCount()) continue;
        battleHud_->Hit(static_cast<int>(i), hp < before ? ui::BattleHud::HitKind::Damage : ui::BattleHud::HitKind::Heal,
                        std::abs(hp - before), false);
    }
}

bool BattleView::QuitRequested() const { return scriptExpired_ || (window_ && window_->QuitRequested()); }

void BattleView::BuildHud(engine::World& world) {
    engine::GameObject& canvasObject = world.CreateObject("HUD");
    world.KeepAcrossLoads(canvasObject);
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = 10;
    ui::UseDesignSize(canvasObject);
    engine::GameObject& label = world.CreateObject("Status");
    label.SetParent(&canvasObject, false);
    auto& rt = label.AddComponent<engine::RectTransform>();
    rt.anchorMin = {0, 1};
    rt.anchorMax = {1, 1};
    rt.pivot = {0.5f, 1};
    // In design units: the line keeps its size on the default window.
    rt.sizeDelta = {-32, 53};
    rt.anchoredPosition = {0, -11};
    auto& text = label.AddComponent<engine::Text>();
    text.fontSize = 27;
    text.color = Color::White();
    // A developer's overlay: it never takes a press meant for a panel under it.
    text.raycastTarget = false;
    text.text = options_.statusLine ? "等待玩家 Waiting for players" : "";
    hud_ = &text;
}

void BattleView::BuildArena(engine::World& world) {
    engine::GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition({0, 0, -10});
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.orthographicSize = static_cast<float>(kArenaHalf) + 1.5f;
    camera.backgroundColor = Color{0.09f, 0.11f, 0.16f, 1};
    camera_ = &camera;
    // The rig holds the camera over the arena's centre; the hits' shake rides on it.
    engine::GameObject& centre = world.CreateObject("Camera Target");
    auto& rig = cam.AddComponent<engine::CameraRig>();
    rig.follow = &centre.GetTransform();
    rig.camera = &camera;
    rig_ = &rig;
    cam.AddComponent<view::CameraShake>();
    view::CameraShake::IsShake = player::UserDataManager::StoredIsShake();
    hooks_.Install(player::UserDataManager::onShakeChanged, [](bool on) { view::CameraShake::IsShake = on; });
    // The rig follows the local player from its start, at the scene's size.
    hooks_.Install(match::MatchCharacterServices::followCamera, [this](battle::PropertyHolder& holder, float size) { Follow(holder, size); });
    hooks_.Install(match::MatchCharacterServices::shakeCamera, [](float duration, float range, float frequency) {
        view::CameraShake::StartShake(duration, range, frequency);
    });
}

void BattleView::Follow(battle::PropertyHolder& holder, float orthographicSize) {
    engine::CameraRig* rig = rig_.Get();
    if (rig == nullptr) return;
    followed_ = &holder.GetGameObject().GetTransform();
    rig->follow = followed_.Get();
    rig->lensOrthographicSize = orthographicSize;
}

void BattleView::KeepHallCamera(engine::World& world) {
    if (!camera_) {
        BuildArena(world);
        // Until the hero stands, the hall's centre at the hall's size.
        camera_->orthographicSize = match::MatchCharacterServices::SceneOrthographicSize();
    }
    // The hero that stood before the camera was made; a rebuilt or swapped hero is followed from
    // its own start.
    if (!followed_) {
        if (battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get()) {
            Follow(*local, match::MatchCharacterServices::SceneOrthographicSize());
        }
    }
    // The hall's floor, in the hall's own scene beside the lobby HUD's (it goes with the hall).
    if (match::LobbyCustomTandemManager* lobby = match::LobbyCustomTandemManager::Current()) {
        engine::Scene* hall = lobby->GetGameObject().GetScene();
        battle::level::SceneSerializeData* data = hall ? view::LevelFloor::SceneDataOf(world, *hall) : nullptr;
        if (data != nullptr && floorData_.Get() != data) {
            floorData_ = data;
            view::LevelFloor::Build(world, *hall, [](const std::string& path) { return view::ViewAssets::Get().LoadSprite(path); });
        }
    }
}

void BattleView::Sync(engine::World& world, const app::BattleState& state) {
    if (!camera_) BuildArena(world);
    // The level's floor, once per scene data (a scene's data may arrive after the scene is
    // active), when the battle is drawn.
    if (window_ || !options_.screenshot.empty() || !options_.screensDir.empty()) {
        battle::level::SceneSerializeData* data = view::LevelFloor::SceneDataOf(world);
        if (data != nullptr && floorData_.Get() != data) {
            floorData_ = data;
            view::LevelFloor::Build(world, [](const std::string& path) { return view::ViewAssets::Get().LoadSprite(path); });
        }
    }
    // A local player that started before the arena's camera existed.
    if (!followed_) {
        if (battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get()) {
            Follow(*local, match::MatchCharacterServices::SceneOrthographicSize());
        }
    }
    if (!hud_) BuildHud(world);
    std::erase_if(bodies_, [](const auto& r) { return !r; });
    while (bodies_.size() < state.bodies.size()) {
        engine::GameObject& g = world.CreateObject("Body view");
        bodies_.emplace_back(&g.AddComponent<engine::SpriteRenderer>());
    }
    const int h = kArenaHalf;
    int pilot = 0;
    // Characters with a look are drawn by their render controllers.
    std::set<std::string> dressed;
    for (const view::BaseCharacterRenderController* c : world.FindComponents<view::BaseCharacterRenderController>()) {
        dressed.insert(c->GetGameObject().Name());
    }
    for (const engine::GameObject* o : view::ObjectLooks::DressedObjects(world)) dressed.insert(o->Name());
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        engine::SpriteRenderer& r = *bodies_[i];
        if (i >= state.bodies.size() || !state.bodies[i].enabled) {
            r.visible = false;
            continue;
        }
        const app::BodyState& b = state.bodies[i];
        if (dressed.count(b.name)) {
            r.visible = false;
            if (b.name.rfind("Player", 0) == 0 || b.name.rfind("Pilot", 0) == 0) ++pilot;
            continue;
        }
        r.visible = true;
        r.GetTransform().SetPosition({static_cast<float>(static_cast<double>(b.x) / kOne),
                                      static_cast<float>(static_cast<double>(b.y) / kOne), 0});
        if (b.name.rfind("Wall", 0) == 0) {
            const bool horizontal = std::abs(static_cast<double>(b.y) / kOne) > h - 0.5;
            r.sprite = wallSprite_;
            r.drawMode = engine::SpriteDrawMode::Sliced;
            r.size = horizontal ? engine::Vector2{2.0f * h + 2, 1} : engine::Vector2{1, 2.0f * h};
            r.color = Color::White();
            r.sortingOrder = 0;
        } else if (b.name.rfind("Player", 0) == 0 || b.name.rfind("Pilot", 0) == 0) {
            r.sprite = pilotSprite_;
            r.drawMode = engine::SpriteDrawMode::Simple;
            r.color = kPilotColors[pilot++ % 4];
            r.sortingOrder = 2;
        } else {
            r.sprite = crateSprite_;
            r.drawMode = engine::SpriteDrawMode::Simple;
            r.color = Color::White();
            r.sortingOrder = 1;
        }
    }
    std::string line;
    if (options_.statusLine) {
        line = "Tick " + std::to_string(state.tick) + "   箱子 " + std::to_string(state.cratesAlive);
        for (const app::HeroState& p : state.heroes) {
            line += "   P" + std::to_string(p.id) + " " + std::to_string(p.hp);
        }
    }
    // The settings' frame counter shows whether or not the overlay is on.
    if (showFps_) {
        if (const core::fpsClass* counter = core::fpsClass::Instance()) line += (line.empty() ? "" : "   ") + counter->fpsInfo;
    }
    hud_->text = line;
    SyncBattleHud(state);
}

void BattleView::Draw(engine::World& world) {
    renderer_.Render(world, *frame_);
    if (window_) window_->Present(*frame_);
    ++presented_;
}

std::chrono::milliseconds BattleView::IdleWait() const {
    // A window waits for its next drawing: frames between two drawings show nothing new, and a
    // client spinning through them takes a whole core from its peers on a shared machine.
    if (!window_) return std::chrono::milliseconds(1);
    const auto due = std::chrono::ceil<std::chrono::milliseconds>(lastPresent_ + presentEvery_ - std::chrono::steady_clock::now());
    return std::clamp(due, std::chrono::milliseconds(0), presentEvery_);
}

void BattleView::ApplySettings(const DisplaySettings& settings) {
    const int fps = settings.framesPerSecond > 0 ? settings.framesPerSecond : 60;
    presentEvery_ = std::chrono::milliseconds(1000 / fps);
    showFps_ = settings.showFps;
    // The lower resolution level draws the scene at 0.6 of the window's size.
    renderer_.worldScale = settings.resolutionLevel != 0 ? 0.6f : 1.0f;
}

void BattleView::ChooseInput(bool bot) {
    if (!window_ || bot) return;
    input_ = std::make_unique<HudPersonInput>();
    if (battleHud_) {
        battleHud_->SetTouchDevice(input_->Touch());
        battleHud_->Pad().AddInputState(input_->Keyboard().state());
    }
    window_->onEvent = [this](const SDL_Event& e) {
        // A left press on a HUD widget is the widget's, not the fire button's.
        if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.button == SDL_BUTTON_LEFT) {
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                const engine::Vector2 at{static_cast<float>(e.button.x) + 0.5f,
                                         static_cast<float>(options_.windowHeight - e.button.y) - 0.5f};
                // The lobby's panels too: a press on any widget is the widget's.
                mouseOnHud_ = engine::EventSystem::Raycast(at) != nullptr;
            }
            const bool onHud = mouseOnHud_;
            if (e.type == SDL_MOUSEBUTTONUP) mouseOnHud_ = false;
            if (onHud) return;
        }
        input_->Keyboard().HandleEvent(e);
    };
}

battle::IInputDevice* BattleView::PersonInput() { return input_.get(); }

bool BattleView::ScriptPlays(const std::string& screen) const {
    if (!script_) return false;
    for (const InputScript::Part& part : script_->parts()) {
        if (part.screen == screen) return true;
    }
    return false;
}

void BattleView::OnFrame(engine::World& world, const app::BattleState* battle, bool scriptsBattle) {
    const auto now = std::chrono::steady_clock::now();
    const bool present = window_ && now - lastPresent_ >= presentEvery_;
    // A level's arrival stands until its scene goes.
    if (!arrivedScene_.empty() && world.ActiveScene().Name() != arrivedScene_) arrivedScene_.clear();
    // A scene's walk places are noted as it comes, before anything in it can be taken up.
    if (walkPlaces_ && &world.ActiveScene() != walkScene_) {
        walkScene_ = &world.ActiveScene();
        walkPlaces_->OnScene([&world](const std::string& place) { return DrawnPlace(world, place).has_value(); });
    }
    // The script's clock is the drawn frames, as a person's reactions would be.
    if (script_ && present) {
        const auto shown = [&](const InputScript::Event& wait) { return WaitMet(world, wait, battle); };
        const double seconds = std::chrono::duration<double>(now - scriptStart_).count();
        for (const InputScript::Event& shot : script_->PushDue(battle != nullptr && scriptsBattle, window_->Id(), shown, seconds)) {
            if (shot.action == "resize") {
                window_->Resize(shot.x, shot.y);
            } else {
                TakeShot(world, shot);
            }
        }
        if (!scriptExpired_ && !script_->Expired().empty()) {
            // The step never came: the person gives up, and the run fails.
            scriptExpired_ = true;
            ++scriptFailures_;
            std::string showing;
            for (const std::string& name : ShownPanels(world)) showing += (showing.empty() ? "" : ", ") + name;
            std::fprintf(stderr, "client: input script %s (showing: %s)\n", script_->Expired().c_str(), showing.empty() ? "no panel" : showing.c_str());
        }
        Fight(world, battle);
        Revive(battle);
    }
    // The presses of the last poll were the world's frame's to see (the guide's and the name
    // dialog's taps read them in their updates); this poll's are the next frame's.
    engine::Input::EndFrame();
    if (window_) window_->PollEvents();
    if (window_ && windowFit_->Follow(world, window_->Width(), window_->Height())) {
        options_.windowWidth = window_->Width();
        options_.windowHeight = window_->Height();
        frame_ = engine::Texture::Solid("frame", options_.windowWidth, options_.windowHeight, Color::Black());
        if (album_) album_->Resize(options_.windowWidth, options_.windowHeight);
    }
    if (!hud_) BuildHud(world);
    // The scene HUD belongs to its scene: a new level gets a new one.
    // Also headless for pictures: the HUD only draws and reads; the peers agree with it.
    if (battle && (window_ || !options_.screenshot.empty() || !options_.screensDir.empty()) && world.ActiveScene().Name() != battleHudScene_) BuildBattleHud(world);
    // Back in the lobby (after the prologue or a run), or on the adventure map between two
    // levels: the battle's HUD, kept across loads, goes; the next level builds its own.
    if (!battle && battleHud_ && (match::LobbyCustomTandemManager::Current() || MapShows())) {
        // Its canvas goes at the frame's end: from this frame on it is not drawn.
        battleHud_->Canvas().GetGameObject().SetActive(false);
        battleHud_.reset();
        battleHudScene_.clear();
        heroHp_.clear();
    }
    // The lobby hall under the lobby HUD, for the person at the window: a camera that follows its
    // hero (a battle makes its own).
    if (window_ && !battle && match::LobbyCustomTandemManager::Current()) KeepHallCamera(world);
    if (window_ && input_ && !battle && match::LobbyCustomTandemManager::Current()) {
        KeepLobbyTalkBox(world);
        ReportHallPanels();
        ReportHallHero();
    } else {
        // Out of the hall: the hero of its next making is told again.
        hallHero_.clear();
        if (lobbyTalkCanvas_) DropLobbyTalkBox(world);
    }
    if (input_) input_->Keyboard().Update();
    if (battleHud_) battleHud_->PollInput();
    PollLobbyPad();
    if (window_ && battle) OpenCardPanelsByKey();
    if (window_ && battle) ReportCardPanels(battle);
    if (battle && battle->tick >= 0 && battle->tick != syncedTick_) {
        syncedTick_ = battle->tick;
        Sync(world, *battle);
        // The battle's picture is of a level: not of the waiting room's countdown nor of the map
        // over a level (an adventure's start strip counts down well past the picture's tick).
        const engine::Popup* countdown = ui::UINotificationUtil::Cached(ui::UINotificationUtil::RoomStartCountNotification);
        if (album_ && scriptsBattle && battle->tick >= kBattleScreenTick && !album_->Has("battle") && !MapShows() &&
            !(countdown && countdown->IsVisible())) {
            OnScreen(world, "battle");
        }
    }
    // The map's showing also begins a script's part that waits for it. The map after a level
    // is pictured too, as the party comes back to it.
    const bool mapShows = MapShows();
    if (mapShows && !mapShown_) ++mapVisits_;
    mapShown_ = mapShows;
    if (album_ && mapShows && mapVisits_ == 2 && !album_->Has(ScreenAlbum::kMapAgainScreen)) {
        OnScreen(world, ScreenAlbum::kMapAgainScreen);
    }
    if ((album_ || script_) && mapShows) OnScreen(world, ScreenAlbum::kMapScreen);
    // The frames of a battle belong to the screen over it: the map, the reward popup or the battle.
    if (album_ && battle && currentScreen_ != "end-of-run") {
        engine::Popup* reward = ui::UINotificationUtil::Cached(ui::UINotificationUtil::CardRewardNotification);
        currentScreen_ = MapShows() ? ScreenAlbum::kMapScreen : reward && reward->IsVisible() ? "card-reward" : "battle";
    }
    if (present) {
        lastPresent_ = now;
        Draw(world);
        if (engine::GameObject* screen = loadingScreen_.Get(); screen != nullptr && screen->ActiveSelf()) screen->SetActive(false);
    }
}

void BattleView::Fight(engine::World& world, const app::BattleState* battle) {
    // A person's look every few frames: the reactions of a person, not of a machine.
    constexpr int kLookEvery = 5;
    std::string doing;
    battle::PropertyHolder* hero = battle::PropertyManager::Instance().localPlayer.Get();
    engine::Camera* camera = engine::Camera::Main();
    const InputScript::Event* walk = script_->Walking();
    const bool acting = script_->Fighting() || walk != nullptr;
    if (!acting || !battle || !input_) {
        doing = "";
    } else if (MapShows()) {
        doing = "on the map";
    } else if (!hero || hero->isDead() || !camera) {
        doing = "without a hero";
    } else {
        // A window to answer stops the fight; the lines that come and go over the level (the
        // toasts, the level's banner, what hides by itself) do not.
        bool merchant = false;
        for (engine::Popup* popup : world.FindComponents<engine::Popup>()) {
            const std::string& name = popup->GetGameObject().Name();
            // The guide overlay stays over the whole guide stage: its lessons pause the game
            // themselves while they wait for the person's tap.
            const bool passing = popup->stayDuration > 0.0f || name.rfind("ToastNotification", 0) == 0 ||
                                 name.rfind("SceneBannerNotification", 0) == 0 || name.rfind("GuideNotification", 0) == 0;
            if (passing || !popup->IsVisible() || !popup->GetGameObject().ActiveInHierarchy()) continue;
            if (name.rfind("ShopSelectNotification", 0) == 0) merchant = true;
            else doing = "under " + name;
        }
        // The merchant's goods wait for the talk's answer: the person takes its last (to leave) by
        // its key and fights on once the goods go.
        if (merchant && doing.empty()) {
            const int key = PersonFight::ChoiceKey(input_->Keyboard().state().LastOfferedChoice());
            if (key != 0 && choiceKey_ == 0) {
                PersonFight::Tap(key, true, window_->Id());
                choiceKey_ = key;
                choiceFrames_ = 0;
            }
            doing = key != 0 || choiceKey_ != 0 ? "answering the merchant" : "under the merchant's goods";
        }
    }
    // A tapped choice key goes up a few frames on, as a person's tap would.
    if (choiceKey_ != 0 && ++choiceFrames_ >= 3) {
        PersonFight::Tap(choiceKey_, false, window_->Id());
        choiceKey_ = 0;
    }
    if (!doing.empty() || !acting || !battle || !input_) {
        fight_.LetGo(window_->Id());
        fightFrames_ = 0;
    } else if (fightFrames_++ % kLookEvery == 0) {
        const auto drawn = [](battle::PropertyHolder& h) {
            const engine::Vector3 p = h.GetGameObject().GetTransform().Position();
            return engine::Vector2{p.x, p.y};
        };
        const int width = engine::Camera::ScreenWidth();
        const int height = engine::Camera::ScreenHeight();
        // Window pixels, from the top left; none outside the window.
        const auto pixel = [&](const engine::Vector2& at) -> std::optional<std::pair<int, int>> {
            const engine::Vector3 s = camera->WorldToScreenPoint({at.x, at.y, 0.0f});
            const int x = static_cast<int>(std::lround(s.x));
            const int y = height - static_cast<int>(std::lround(s.y));
            if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
            return std::pair{x, y};
        };
        PersonFight::Sight sight;
        sight.hero = drawn(*hero);
        // Who the hero's shots may hurt: a character of another side (an NPC waiting for the
        // hero) is no enemy to go at.
        const std::int32_t foes =
            battle::ai::CampManager::GetCampLayerMask(battle::ai::CampManager::GetAttackEnemy(hero->GetGameObject().Layer()));
        const auto foe = [foes](const battle::PropertyHolder& h) {
            const int layer = h.GetGameObject().Layer();
            return foes == 0 || battle::ai::CampManager::GetCampName(layer) == battle::ai::CampName::None || ((foes >> layer) & 1) != 0;
        };
        const auto far = [&sight](const engine::Vector2& p) {
            return (p.x - sight.hero.x) * (p.x - sight.hero.x) + (p.y - sight.hero.y) * (p.y - sight.hero.y);
        };
        for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
            battle::PropertyHolder* h = ref.Get();
            if (!h || h == hero || h->isDead()) continue;
            const engine::Vector2 at = drawn(*h);
            if (h->isPlayer()) {
                if (!sight.mate) sight.mate = at;
            } else if (script_->Fighting() && !h->cannotSetAsTarget && foe(*h)) {
                if (pixel(at)) sight.enemies.push_back(at);
                // Off the window too, for a fight through: the map's markers show where they wait.
                if (script_->FightsThrough() && (!sight.quarry || far(at) < far(*sight.quarry))) sight.quarry = at;
            }
        }
        // The open gate shows where the level goes on (its marker on the map as well).
        if (script_->FightsThrough()) {
            if (battle::level::TriggerManager* triggers = battle::level::TriggerManager::Instance()) {
                if (engine::GameObject* gate = triggers->warpGate()) {
                    auto* trigger = gate->GetComponent<battle::level::BaseTrigger>();
                    if (trigger && trigger->IsTriggerEnabled()) {
                        const sim::TDVector2 at = trigger->Position();
                        sight.gate = engine::Vector2{at.x.AsFloat(), at.y.AsFloat()};
                    }
                }
            }
        }
        if (walk) sight.place = walk->action == "hunt" ? NearestLiving(walk->key, sight.hero) : DrawnPlace(world, walk->key);
        const PersonFight::FindWay way = [](const engine::Vector2& from, const engine::Vector2& to) {
            std::vector<sim::TDVector2> points;
            battle::FindWay(sim::TDVector2(sim::FP::FromFloat(from.x), sim::FP::FromFloat(from.y)),
                            sim::TDVector2(sim::FP::FromFloat(to.x), sim::FP::FromFloat(to.y)), points);
            std::vector<engine::Vector2> out;
            out.reserve(points.size());
            for (const sim::TDVector2& p : points) out.push_back({p.x.AsFloat(), p.y.AsFloat()});
            return out;
        };
        const PersonFight::Hands hands = PersonFight::Decide(sight, way);
        fight_.Act(hands.keys, hands.aim ? pixel(*hands.aim) : std::nullopt, window_->Id());
        fight_.Enter(hands.enter, window_->Id());
        doing = hands.doing;
    } else {
        doing = fightDoing_;
    }
    // Said as it begins and as it pauses, not at each look.
    const auto active = [](const std::string& d) {
        return d == "firing" || d == "closing in" || d == "following" || d == "standing" || d == "walking" || d == "arrived" ||
               d == "hunting" || d == "walking to the gate" || d == "entering the gate";
    };
    if (active(doing) && !active(fightDoing_)) std::fprintf(stderr, "client: the person fights\n");
    if (!doing.empty() && !active(doing) && doing != fightDoing_) std::fprintf(stderr, "client: the person stops fighting: %s\n", doing.c_str());
    fightDoing_ = doing;
}

void BattleView::Revive(const app::BattleState* battle) {
    if (!script_->Reviving() || !battle || !battleHud_ || MapShows()) {
        revive_.LetGo(window_->Id());
        return;
    }
    const battle::PropertyHolder* hero = battle::PropertyManager::Instance().localPlayer.Get();
    PersonRevive::Sight sight;
    sight.fallen = hero != nullptr && hero->isDead();
    if (sight.fallen) {
        sight.button = ScreenCheck::PressPoint(battleHud_->Game().WidgetObject(ui::UIGame::ShowReviveNotificationBtn));
        const auto shows = [](const engine::Popup* popup) {
            return popup != nullptr && popup->IsVisible() && popup->GetGameObject().ActiveInHierarchy();
        };
        const engine::Popup* offer = ui::UINotificationUtil::Cached(ui::UINotificationUtil::ReviveNotification);
        sight.offer = shows(offer);
        if (sight.offer) {
            const engine::GameObject& popup = offer->GetGameObject();
            if (const engine::GameObject* confirm = popup.Find("Background/ConfirmBtn")) sight.confirm = ScreenCheck::PressPoint(*confirm);
            const engine::GameObject* none = popup.Find("Background/CannotRevive");
            sight.noneLeft = none != nullptr && none->ActiveInHierarchy();
        }
        sight.warned = shows(ui::UINotificationUtil::Cached(ui::UINotificationUtil::BaseNotificationPath));
    }
    if (const std::string doing = revive_.Look(sight, window_->Id()); !doing.empty()) {
        std::fprintf(stderr, "client: the person %s\n", doing.c_str());
    }
}

void BattleView::KeepLobbyTalkBox(engine::World& world) {
    if (lobbyChoices_ == core::EventHandle{}) {
        // A question of a hall NPC without the hall's pad: each answer's slot takes its choice
        // button of the keyboard and mouse (the pad does that for itself and the keyboard).
        lobbyChoices_ = core::EventDispatcher::Instance().AddListener<battle::PropertyHolder*, battle::talk::SelectItemData>(
            ui::UINewTalk::kPlayerTalkDelayEvent, [this](battle::PropertyHolder* const&, const battle::talk::SelectItemData& choices) {
                if (battleHud_ || lobbyPad_ || !input_) return;
                auto states = std::make_shared<std::array<int, 3>>();
                for (std::size_t i = 0; i < states->size() && i < choices.strList.size(); ++i) (*states)[i] = 1;
                input_->Keyboard().state().SetNewSelcetAction(states);
            });
    }
    // The talks find the box by its class. A box going (the last HUD's) takes the class's entry
    // with it, whichever box it names: the hall's box then enters itself again, as remaking it
    // would only repeat that at the end of the frame.
    ui::UINewTalk* box = lobbyTalk_.Get();
    ui::UINewTalk* found = ui::UIPanelManager::GetPanel<ui::UINewTalk>();
    if (box != nullptr && found == nullptr) {
        ui::UIPanelManager::AddPanel(*box);
        found = box;
    }
    if (box == nullptr || found != box) {
        DropLobbyTalkBox(world);
        if (lobbyTalkFailed_ || found != nullptr) return;
        try {
            // On a canvas of its own in the hall's scene (it goes with the hall), under the popups.
            engine::GameObject& made = ui::OpenScreenTemplate(world, ui::UINewTalk::kTemplate, options_.windowWidth, options_.windowHeight, 10);
            lobbyTalkCanvas_ = engine::Ref<engine::GameObject>(made.Parent());
            lobbyTalk_ = engine::Ref<ui::UINewTalk>(made.GetComponent<ui::UINewTalk>());
        } catch (const std::exception& e) {
            engine::Logger::Error(std::string("client: no talk box in the lobby: ") + e.what());
            lobbyTalkFailed_ = true;
            return;
        }
        // The scene's on-screen pad under it: a touch walks the hero, and the choice buttons
        // take the talk's answers in place of the interact, skill and attack buttons.
        try {
            engine::GameObject& pad = ui::InstantiateHudTemplate(world, ui::UIMobileControl::kTemplate, lobbyTalkCanvas_.Get());
            pad.SetSiblingIndex(0);
            lobbyPad_ = engine::Ref<ui::UIMobileControl>(pad.GetComponent<ui::UIMobileControl>());
            if (ui::UIMobileControl* p = lobbyPad_.Get()) {
                p->SetInputState(&input_->Touch().state());
                p->AddInputState(input_->Keyboard().state());
            }
            if (auto* canvas = lobbyTalkCanvas_->GetComponent<engine::Canvas>()) canvas->RebuildLayout();
        } catch (const std::exception& e) {
            engine::Logger::Error(std::string("client: no on-screen pad in the lobby: ") + e.what());
        }
        return;
    }
    // The talk over, the choice buttons are the player's own again.
    const bool asking = box->StripShown();
    if (!asking && lobbyAsking_) {
        if (ui::UIMobileControl* p = lobbyPad_.Get()) {
            p->OnNewEndTalk();
        } else {
            input_->Keyboard().state().SetNewSelcetAction(std::make_shared<std::array<int, 3>>());
        }
    }
    lobbyAsking_ = asking;
}

void BattleView::PollLobbyPad() {
    if (ui::UIMobileControl* p = lobbyPad_.Get(); p != nullptr && input_) input_->Touch().Update(p->Poll());
}

void BattleView::DropLobbyTalkBox(engine::World& world) {
    if (ui::UIMobileControl* p = lobbyPad_.Get()) p->SetInputState(nullptr);
    if (engine::GameObject* canvas = lobbyTalkCanvas_.Get()) world.Destroy(*canvas);
    lobbyTalkCanvas_.Reset();
    lobbyTalk_.Reset();
    lobbyPad_.Reset();
    lobbyAsking_ = false;
}

// "C" opens the card activation popup with the local character's activations, "B" the card
// backpack; pressed again while it shows, the key closes it, as its close button does (the
// activation popup pauses a one-player run while it shows). Their buttons take the mouse and
// touches as every popup does.
void BattleView::OpenCardPanelsByKey() {
    const bool activation = engine::Input::GetKeyDown("c");
    const bool backpack = engine::Input::GetKeyDown("b");
    if (!activation && !backpack) return;
    const auto shown = [](const std::string& path) {
        engine::Popup* popup = ui::UINotificationUtil::Cached(path);
        return popup != nullptr && popup->IsVisible();
    };
    try {
        ui::cards::CardRunServices& s = ui::cards::CardRunServices::Get();
        if (activation) {
            auto* open = ui::UIPanelManager::GetPanel<ui::cards::NewCardActivationNotification>();
            if (open != nullptr && shown(ui::UINotificationUtil::NewCardActivationNotification)) {
                open->OnClickClose();
            } else {
                const battle::equipment::EquipmentManager* equipment = s.localEquipment ? s.localEquipment() : nullptr;
                ui::cards::ShowNewCardActivationNotification(equipment ? std::max(0, equipment->CardPackageActivatable()) : 0);
            }
        }
        if (backpack) {
            auto* open = ui::UIPanelManager::GetPanel<ui::cards::NewBackPackNotification>();
            if (open != nullptr && shown(ui::UINotificationUtil::NewBackPackNotification)) {
                open->Onclosebtn();
            } else {
                ui::cards::ShowNewBackPackNotification(s.statusHolder ? s.statusHolder() : nullptr);
            }
        }
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("client: a card panel did not open: ") + e.what());
    }
}

// Each showing and hiding of the two card popups, by key or by mouse, with the tick it came at.
void BattleView::ReportCardPanels(const app::BattleState* battle) {
    const std::pair<const std::string*, bool*> panels[] = {
        {&ui::UINotificationUtil::NewCardActivationNotification, &activationShown_},
        {&ui::UINotificationUtil::NewBackPackNotification, &backpackShown_},
    };
    for (const auto& [path, was] : panels) {
        engine::Popup* popup = ui::UINotificationUtil::Cached(*path);
        const bool now = popup != nullptr && popup->IsVisible();
        if (now == *was) continue;
        *was = now;
        // "Assets.Resources.Prefab.UI.Notification.<Name>.prefab"
        const std::size_t from = path->find(".UI.Notification.") + 17;
        const std::string name = path->substr(from, path->size() - from - 7);
        std::fprintf(stderr, "client: %s %s at tick %d\n", name.c_str(), now ? "shown" : "hidden", battle ? battle->tick : -1);
    }
}

// The hall NPCs' panels, as the person at the window opens and closes them by their talks.
void BattleView::ReportHallPanels() {
    const std::string* const paths[] = {&ui::UINotificationUtil::NewStoreNotification, &ui::UINotificationUtil::NewForgingNotification,
                                        &ui::UINotificationUtil::NewForgingPotionNotification,
                                        &ui::UINotificationUtil::DollMachineNotification};
    for (std::size_t i = 0; i < hallPanelsShown_.size(); ++i) {
        const std::string& path = *paths[i];
        engine::Popup* popup = ui::UINotificationUtil::Cached(path);
        const bool now = popup != nullptr && popup->IsVisible();
        if (now == hallPanelsShown_[i]) continue;
        hallPanelsShown_[i] = now;
        // "Assets.Resources.Prefab.UI.Notification.<Name>.prefab"
        const std::size_t from = path.find(".UI.Notification.") + 17;
        const std::string name = path.substr(from, path.size() - from - 7);
        std::fprintf(stderr, "client: %s %s in the lobby\n", name.c_str(), now ? "shown" : "hidden");
    }
}

// The hall's own hero as it stands, once each time the hall makes it and after each swap
// (between the two characters of a swap there is none).
void BattleView::ReportHallHero() {
    const battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
    if (local == nullptr) hallHero_.clear();
    if (local == nullptr || local->isDead() || local->propertyConfigId == hallHero_) return;
    hallHero_ = local->propertyConfigId;
    std::fprintf(stderr, "client: the hall's hero is %s\n", hallHero_.c_str());
}

bool BattleView::MapShows() {
    // The adventure map's own HUD, or the long map's route popup.
    if (const ui::UIBigMap* hud = ui::UIPanelManager::GetPanel<ui::UIBigMap>(); hud && hud->GetGameObject().ActiveInHierarchy()) {
        return true;
    }
    engine::Popup* map = ui::UINotificationUtil::Cached(ui::UINotificationUtil::NewBigMapNotification);
    return map != nullptr && map->IsVisible();
}

double BattleView::ScreenDrawMs(const std::string& screen) const {
    return album_ ? std::chrono::duration<double, std::milli>(album_->DrawTime(screen)).count() : 0.0;
}

void BattleView::OnScreen(engine::World& world, const std::string& screen) {
    if (script_) script_->OnScreen(screen);
    if (!album_) return;
    currentScreen_ = screen;
    if (album_->Has(screen)) return;
    if (album_->Take(world, screen)) {
        std::fprintf(stderr, "client: screen %s\n", screen.c_str());
        CheckScreen(world, screen);
    }
}

bool BattleView::PanelShown(engine::World& world, const std::string& name, const std::string& npc, bool speaks) {
    auto named = [&](const engine::GameObject& g) { return g.ActiveInHierarchy() && g.Name().starts_with(name); };
    if (npc.empty()) {
        for (engine::Popup* popup : world.FindComponents<engine::Popup>()) {
            if (popup->IsVisible() && named(popup->GetGameObject())) return true;
        }
    }
    for (ui::BaseUIPanel* panel : world.FindComponents<ui::BaseUIPanel>()) {
        // A talk box stays on its canvas between talks: it shows while it asks, its strip over
        // the NPC asking.
        const auto* talk = dynamic_cast<const ui::UINewTalk*>(panel);
        if (!named(panel->GetGameObject()) || (talk == nullptr ? !npc.empty() : !talk->StripShown())) continue;
        const engine::GameObject* asking = talk != nullptr ? talk->FollowTarget() : nullptr;
        if (npc.empty() || (asking != nullptr && asking->Name().starts_with(npc))) return true;
    }
    if (!speaks) return false;
    for (ui::UINewTalk* talk : world.FindComponents<ui::UINewTalk>()) {
        const engine::GameObject* speaker = talk->Speaker();
        if (talk->GetGameObject().ActiveInHierarchy() && talk->BubbleShown() && speaker != nullptr && speaker->Name().starts_with(npc)) return true;
    }
    return false;
}

bool BattleView::WaitMet(engine::World& world, const InputScript::Event& wait, const app::BattleState* battle) const {
    if (wait.action == "gone") return !PanelShown(world, wait.panel);
    if (wait.action == "arrives") {
        return battle != nullptr && !arrivedScene_.empty() && world.ActiveScene().Name() == arrivedScene_ &&
               (wait.key.empty() || wait.key == arrivedLevel_);
    }
    if (wait.action == "becomes") {
        const battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
        return local != nullptr && !local->isDead() && local->propertyConfigId.starts_with(wait.key);
    }
    // Nobody left to go after: the hunt is over, however its quarry fell.
    if (wait.action == "hunt") {
        if (NearestLiving(wait.key, std::nullopt)) {
            huntSeen_ = wait.line;
            return false;
        }
        std::fprintf(stderr, huntSeen_ == wait.line ? "client: the person hunted every %s down\n" : "client: no %s lived to hunt\n",
                     wait.key.c_str());
        return true;
    }
    if (wait.action == "walk") {
        const battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
        const std::optional<engine::Vector2> place = DrawnPlace(world, wait.key);
        bool there = false;
        if (place && local != nullptr && !local->isDead()) {
            const engine::Vector3 at = local->GetGameObject().GetTransform().Position();
            there = PersonFight::Arrived({at.x, at.y}, *place);
        }
        switch (walkPlaces_->Judge(wait, place.has_value(), there)) {
            case WalkPlaces::Walk::On: return false;
            case WalkPlaces::Walk::There: return true;
            case WalkPlaces::Walk::TakenUp:
                std::fprintf(stderr, "client: %s was taken up as the person walked to it\n", wait.key.c_str());
                return true;
            case WalkPlaces::Walk::Left:
                std::fprintf(stderr, "client: the person walked to %s and its scene ended\n", wait.key.c_str());
                return true;
            case WalkPlaces::Walk::Gone:
                std::fprintf(stderr, "client: no %s left to walk to: it was taken up before\n", wait.key.c_str());
                return true;
        }
        return false;
    }
    if (wait.action == "reads") {
        for (const engine::Text* text : world.FindComponents<engine::Text>()) {
            if (text->Enabled() && text->GetGameObject().ActiveInHierarchy() && text->text.find(wait.key) != std::string::npos) return true;
        }
        return false;
    }
    return PanelShown(world, wait.panel, wait.npc, wait.action == "hears");
}

std::string BattleView::PartyBadges() const {
    const auto* party = ui::UIPanelManager::GetPanel<ui::UITeamShow>();
    if (!party) return {};
    std::string badges;
    for (const auto& [holder, slot] : party->teammateDic()) {
        (void)holder;
        if (slot < 0 || slot >= ui::UITeamShow::kSlots) continue;
        const std::string& sprite = party->badgeSprite(slot);
        badges += (badges.empty() ? "" : " ") + std::to_string(slot) + ":" + (sprite.empty() ? std::string("-") : sprite);
    }
    return badges;
}

void BattleView::OnArrived(engine::World& world, const std::string& level) {
    arrivedLevel_ = level;
    arrivedScene_ = world.ActiveScene().Name();
    if (script_) std::fprintf(stderr, "client: the heroes arrived in %s (scene %s)\n", level.c_str(), arrivedScene_.c_str());
}

std::vector<std::string> BattleView::ShownPanels(engine::World& world) {
    std::vector<std::string> names;
    for (engine::Popup* popup : world.FindComponents<engine::Popup>()) {
        if (popup->IsVisible() && popup->GetGameObject().ActiveInHierarchy()) names.push_back(popup->GetGameObject().Name());
    }
    for (ui::BaseUIPanel* panel : world.FindComponents<ui::BaseUIPanel>()) {
        const std::string& name = panel->GetGameObject().Name();
        if (panel->GetGameObject().ActiveInHierarchy() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

void BattleView::TakeShot(engine::World& world, const InputScript::Event& shot) {
    if (!shot.panel.empty()) {
        if (!PanelShown(world, shot.panel)) {
            ++scriptFailures_;
            std::fprintf(stderr, "client: input script line %d: shot %s: %s is not shown\n", shot.line, shot.key.c_str(), shot.panel.c_str());
        }
    }
    if (!album_ || album_->Has(shot.key)) return;
    if (album_->Take(world, shot.key)) {
        std::fprintf(stderr, "client: screen %s\n", shot.key.c_str());
        CheckScreen(world, shot.key);
    }
}

void BattleView::CheckScreen(engine::World& world, const std::string& screen) {
    std::vector<ScreenFinding> findings = ScreenCheck::Check(world, ui::SpriteManager::TakeMisses());
    // The lobby's picture at the window is the hall as the person arrives, under the hall's own
    // camera: each talker is to be seen there.
    if (screen == "lobby" && window_) {
        for (ScreenFinding& f : ScreenCheck::HiddenTalkers(world)) findings.push_back(std::move(f));
    }
    std::ofstream out(std::filesystem::path(options_.screensDir) / "screen-check.txt", std::ios::app);
    for (const ScreenFinding& f : findings) {
        out << ScreenCheck::Describe(screen, f) << "\n";
        // The screens run fails on any of these.
        if (f.problem == ScreenCheck::kBlankPicture) std::fprintf(stderr, "client: blank picture %s on %s\n", f.element.c_str(), screen.c_str());
    }
    if (!findings.empty()) std::fprintf(stderr, "client: screen check of %s: %zu findings\n", screen.c_str(), findings.size());
    std::ofstream controls(std::filesystem::path(options_.screensDir) / (screen + ".controls.txt"));
    for (const std::string& line : ScreenCheck::Controls(world)) controls << line << "\n";
}

bool BattleView::ScriptFailed() const {
    if (!script_) return false;
    if (!script_->Done()) std::fprintf(stderr, "client: input script ended %s\n", script_->Waiting().c_str());
    return scriptFailures_ > 0 || (!script_->Done() && !script_->Begun());
}

void BattleView::OnEnd(engine::World& world, const app::BattleState* battle) {
    if (battle && battle->tick >= 0) Sync(world, *battle);
    if (album_ && album_->WriteContactSheet(world)) {
        std::fprintf(stderr, "client: contact sheet of %zu screens written\n", album_->Screens().size());
    }
    if (options_.screenshot.empty()) return;
    Draw(world);
    std::shared_ptr<engine::Texture> image = window_ ? window_->ReadBack() : frame_;
    if (image && engine::SavePng(*image, options_.screenshot)) {
        screenshotWritten_ = true;
        std::fprintf(stderr, "client: screenshot written to %s\n", options_.screenshot.c_str());
    } else {
        engine::Logger::Error("client: could not write the screenshot " + options_.screenshot);
    }
}

}  // namespace app
