/*
 * Builds a battle in which skills run against real character components while the test drives the
 * clock by hand. SkillScene fills a SkillWorld with its timer, clock, characters and a cast
 * factory, and Add assembles a character and registers it by index. A skill's cast goes through
 * SceneCastDamage, which asks the scene who stands in the shape, filters the targets and hands
 * each hit to DamageManager. Delayed casts wait in the scene's timer, so they land only when Tick
 * moves the time on. The property manager and the random numbers are shared state, reset for each
 * scene.
 */
#pragma once
// A small battle scene for the skill classes: characters with a holder, state manager, health
// and skill controller on real scene objects, the battle's clock and timers, and an area cast
// that answers at once from the characters' positions (the point of each character inside the
// shape), hitting through the real damage manager.

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "SkillTestSupport.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/DamageManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/skills/BaseSkillController.h"
#include "battle/skills/SkillCastDamage.h"
#include "battle/skills/SkillCharacters.h"
#include "battle/skills/SkillContainer.h"
#include "battle/skills/SkillHolderItem.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/math/TDRandom.h"

namespace battle::skills::test {

// A twentieth of a second, so 20 ticks make one second of battle.
inline const sim::FP kTick = sim::FP(1) / sim::FP(20);
// Layers are bit positions in the masks: 9 stands for 1 << 9 = 512 and 10 for 1 << 10 = 1024.
inline constexpr int kHeroLayer = 9;
inline constexpr int kMonsterLayer = 10;

// Facing and moving angles a test sets; records the forced turns.
class StubMoveBody final : public engine::Behaviour, public ISkillMoveBody {
public:
    sim::FP facing;
    sim::FP moving;
    sim::FP lastTickSpeed;
    sim::FP direction1RotationZ() const override { return facing; }
    sim::FP moveRotationZ() const override { return moving; }
    // A forced turn overwrites the angle the test set, so later reads see the new one; the moving
    // angle stays as it was.
    void RotateDirection1(sim::FP degrees) override { facing = degrees; }
    void SetLastTickSpeed(sim::FP speed) override { lastTickSpeed = speed; }
};

// The behaviour tree's target, as a test sets it.
class StubAI final : public engine::Behaviour, public ICharacterAI {
public:
    int target = 0;
    void SetAIEnabled(bool) override {}
    int TreeTargetIndex() const override { return target; }
};

// Plain pointers into objects that the scene's world owns; they must not be used once the scene is
// gone.
struct SceneCharacter {
    engine::GameObject* object = nullptr;
    PropertyHolder* holder = nullptr;
    CharacterHealth* health = nullptr;
    BaseStateManager* state = nullptr;
    BaseSkillController* controller = nullptr;
    StubMoveBody* body = nullptr;
    StubAI* ai = nullptr;
    sim::TDTransform2D* transform = nullptr;
};

class SkillScene;

// Finds every character whose position lies in the shape, in holder-index order.
class SceneCastDamage final : public SkillCastDamage {
public:
    SceneCastDamage(SkillScene& scene, SkillWorld& world, CastShape s) : scene_(&scene), world_(&world), shape_(s) {}
    CastShape shape() const override { return shape_; }
    void Damage(int holderIndex, GetCastParam getParam) override;
    void DamageWithoutHolderHandle(int holderIndex, GetCastParam getParam,
                                   std::function<std::vector<sim::TDVector2>(const std::vector<HitTarget>&)> getBeatBack,
                                   std::function<int()> getObjIndex) override;
    void DamageForMoveSkill(int holderIndex, const CastParam& param, std::function<bool()> isStop,
                            std::function<bool(const HitTarget&)> canDamage) override;

private:
    // Without directions, each target is pushed away from the caster. With them, the list must run
    // parallel to items, one entry each.
    void Hit(PropertyHolder* caster, int holderIndex, const std::vector<HitTarget>& items,
             const std::vector<sim::TDVector2>* directions, const std::function<bool(const HitTarget&)>& canDamage);
    SkillScene* scene_;
    SkillWorld* world_;
    CastShape shape_;
};

class SkillScene {
public:
    // The shared managers are reset before any character exists, and the holder manager is made
    // last, when skillWorld is complete. The lambdas capture this, so the scene must stay at its
    // address.
    SkillScene() : scene_(&world_.AddScene("Skills")) {
        PropertyManager::ResetFallbackForTesting();
        sim::TDRandom::RandomSeed = 4321;
        sim::TDRandom::Init();
        skillWorld.timer = &timer;
        skillWorld.characters = &characters;
        skillWorld.now = [this] { return now; };
        skillWorld.lockedTimeStep = kTick;
        skillWorld.ticks = [this] { return tickCount; };
        skillWorld.castDamageFactory = [this](SkillWorld& w, CastShape s) {
            return std::unique_ptr<SkillCastDamage>(std::make_unique<SceneCastDamage>(*this, w, s));
        };
        skillWorld.raiseEvent = [this](const std::string& name, const void*) { events.push_back(name); };
        manager = std::make_unique<SkillHolderManager>(skillWorld, [] { return std::make_unique<SkillContainer>(); });
    }
    ~SkillScene() {
        // Handlers are cleared while the controllers still exist: world_ is declared after
        // manager, so it is destroyed before it. A character added without a skill holder may have
        // none to clear.
        for (auto& c : characters_) {
            if (c.controller->skillHolder) c.controller->skillHolder->onSkillUse = nullptr;
        }
        PropertyManager::ResetFallbackForTesting();
    }

    // A character with index, layer, position and HP; its skill holder is the property row's
    // BaseSkillHolder when propertyId is given, else `skillHolderId`.
    SceneCharacter& Add(int index, int objLayer, sim::TDVector2 pos, int hp, const std::string& skillHolderId = {}) {
        engine::GameObject& o = world_.World().CreateObject("C" + std::to_string(index), *scene_);
        o.SetLayer(objLayer);
        o.SetActive(false);  // every part wakes together, so each finds its siblings
        SceneCharacter c;
        c.object = &o;
        c.transform = &o.AddComponent<sim::TDTransform2D>();
        c.transform->SetPosition(pos);
        c.state = &o.AddComponent<BaseStateManager>();
        c.health = &o.AddComponent<CharacterHealth>();
        c.controller = &o.AddComponent<BaseSkillController>();
        c.body = &o.AddComponent<StubMoveBody>();
        c.ai = &o.AddComponent<StubAI>();
        o.AddComponent<SkillControllerHitBuffs>();
        c.holder = &o.AddComponent<PropertyHolder>();
        o.SetActive(true);
        c.holder->index = index;
        // The attack mask names the other side and the friend mask the character's own: a hero on
        // layer 9 attacks 1024 and finds friends on 512.
        c.holder->attackLayerMask = 1 << (objLayer == kHeroLayer ? kMonsterLayer : kHeroLayer);
        c.holder->friendFindLayerMask = 1 << objLayer;
        // Casts look their caster up by this index, so the index is set before registering, and
        // each character needs its own.
        PropertyManager::Instance().Register(index, *c.holder);
        c.health->maxHP = hp;
        c.health->SetCurHP(hp);
        c.health->recoverOneShieldTime = sim::FP(-1);
        // Hit centres of every shape, at the character.
        for (const char* name : {"HitCenter", "HitCircleCenter", "HitRectCenter"}) {
            engine::GameObject& child = world_.World().CreateObject(name, *scene_);
            child.SetParent(&o);
            auto& follow = child.AddComponent<sim::TDFollowTransform2D>();
            follow.tdTra2D = engine::Ref<sim::TDTransform2D>(c.transform);
            // Called once the child has both its parent and the transform to follow.
            follow.FindParent();
        }
        // A deque keeps references to its elements valid when more are added at the end, so a
        // result of Add can be kept while further characters join.
        characters_.push_back(c);
        if (!skillHolderId.empty()) c.controller->CreateSkillHolderSelf(skillHolderId);
        return characters_.back();
    }
    // A skill holder lying at pos, started.
    SkillHolderItem& AddItem(const std::string& skillHolderId, sim::TDVector2 pos) {
        engine::GameObject& o = world_.World().CreateObject("Item" + skillHolderId, *scene_);
        o.AddComponent<sim::TDTransform2D>().SetPosition(pos);
        auto& item = o.AddComponent<SkillHolderItem>();
        item.skillHolderId = skillHolderId;
        item.OnSyncedStart();
        return item;
    }
    // One engine frame: deferred destroys run.
    void Frame() { world_.Frame(); }
    std::deque<SceneCharacter>& All() { return characters_; }
    // The living characters on the cast's layers whose position lies in its shape, in the order
    // they were added.
    std::vector<HitTarget> ItemsIn(const CastParam& p);
    // The index must belong to a character already added, as the search result is dereferenced
    // directly.
    SceneCharacter& At(int index) {
        return *std::find_if(characters_.begin(), characters_.end(), [index](const SceneCharacter& c) { return c.holder->index == index; });
    }

    void Tick() {
        // The clock moves before the timer runs, because the timer reads now: a timer due at this
        // tick fires in it. States update last and so see the hits of the same tick.
        ++tickCount;
        now = now + kTick;
        timer.Update();
        for (auto& c : characters_) c.state->OnSyncedLateUpdate();
    }
    void RunTicks(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }

    sim::FP now;
    int tickCount = 0;
    // Reads now through the lambda at every call, so moving the clock needs no further step.
    sim::SyncTimer timer{nullptr, "SyncTimer", [this] { return now; }};
    PropertyManagerSkillCharacters characters;
    // Holds the addresses of timer and characters, which are declared above it and therefore
    // outlive it.
    SkillWorld skillWorld;
    std::unique_ptr<SkillHolderManager> manager;
    std::vector<std::string> events;
    std::vector<std::string> casts;  // "shape center size/radius angle" of every cast
    // Turned off, casts still hit but leave no text.
    bool recordCasts = true;

private:
    sim::test::TestWorld world_;
    // Taken from world_ in the constructor, so it has to be declared after it.
    engine::Scene* scene_;
    std::deque<SceneCharacter> characters_;
    friend class SceneCastDamage;
};

inline bool Inside(const CastParam& p, const sim::TDVector2& point) {
    using sim::FP;
    const sim::TDVector2 d = point - p.center;
    // Compares each axis with the radius separately: with radius 2, a point at (2, 2) from the
    // centre counts as inside. The angle plays no part.
    if (p.shape == CastShape::Circle) return FP::Abs(d.x) <= p.radius && FP::Abs(d.y) <= p.radius;
    // Turns the point back by the cast's angle, so that x runs along the cast and y across it.
    const sim::TDVector2 local = sim::TDVector2::RotateByPoint(d, sim::TDVector2(), -p.angle);
    const FP half = p.size.y / FP(2);
    if (FP::Abs(local.y) > half) return false;
    // A Rect starts at the centre and reaches forward, while the remaining shape lies around it.
    // With size 2.5 by 1.5, x may be 0 to 2.5 for a Rect and -1.25 to 1.25 otherwise; y is within
    // 0.75 for both.
    if (p.shape == CastShape::Rect) return local.x >= FP::Zero && local.x <= p.size.x;
    return FP::Abs(local.x) <= p.size.x / FP(2);
}

// Uses raw fixed-point values, so two texts are equal only when the casts match exactly.
inline std::string CastText(const CastParam& p) {
    return std::to_string(static_cast<int>(p.shape)) + " " + std::to_string(p.center.x.RawValue()) + "," +
           std::to_string(p.center.y.RawValue()) + " " + std::to_string(p.size.x.RawValue()) + "x" +
           std::to_string(p.size.y.RawValue()) + " r" + std::to_string(p.radius.RawValue()) + " a" +
           std::to_string(p.angle.RawValue());
}

inline std::vector<HitTarget> SkillScene::ItemsIn(const CastParam& p) {
    std::vector<HitTarget> items;
    for (auto& c : characters_) {
        // The layer is tested as a bit: a character on layer 10 is kept only if the mask contains
        // 1024.
        if (c.holder->isDead() || (p.layerMask & (1 << c.object->Layer())) == 0) continue;
        if (Inside(p, c.holder->pos())) items.push_back({c.health, c.holder, c.holder->pos()});
    }
    return items;
}

inline void SceneCastDamage::Hit(PropertyHolder* caster, int holderIndex, const std::vector<HitTarget>& items,
                                 const std::vector<sim::TDVector2>* directions,
                                 const std::function<bool(const HitTarget&)>& canDamage) {
    damageParam.holderIndex = holderIndex;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const HitTarget& item = items[i];
        const bool own = caster != nullptr && item.holder == caster;
        const int objLayer = item.holder->GetGameObject().Layer();
        // With a caster, its own rules decide, and it may be among the items itself. Without one,
        // own is false for everybody, so every item is hit.
        if (caster != nullptr ? caster->IsTarget(damageParam.target, objLayer, own, item.holder) : !own) {
            // Asked only after the target test, so a filter that remembers whom it has seen never
            // meets characters that could not be hit.
            if (canDamage && !canDamage(item)) continue;
            const sim::TDVector2 from = caster != nullptr ? caster->pos() : sim::TDVector2();
            const sim::TDVector2 dir = directions != nullptr ? (*directions)[i] : (item.pos - from).normalized();
            // damageParam is reused for all items, so the push and the target are written anew
            // before each hit.
            damageParam.beatBackSpeed = dir * beatBackSpeed;
            damageParam.beHurtCol = item;
            DamageManager::Instance().Damage(damageParam);
        }
    }
}

inline void SceneCastDamage::Damage(int holderIndex, GetCastParam getParam) {
    // The callback captures this, so the cast object has to live until the delay is over. The
    // caster is kept as an index and looked up again then, since it may be gone by that time.
    world_->timer->SetTimer(
        [this, holderIndex, getParam](int) {
            PropertyHolder* caster = PropertyManager::Instance().GetHolder(holderIndex);
            if (caster == nullptr) return;
            const CastParam p = getParam(caster);
            // Recorded before the targets are searched, so a cast that hits nobody counts too.
            if (scene_->recordCasts) scene_->casts.push_back(CastText(p));
            // The list is complete before the first hit, so a push cannot change who is struck by
            // this cast.
            const std::vector<HitTarget> items = scene_->ItemsIn(p);
            Hit(caster, holderIndex, items, nullptr, nullptr);
        },
        damageParam.damageDelayTime);
    // Runs in the call itself rather than in the callback, so the caster's state and speed do not
    // wait for the damage delay.
    if (PropertyHolder* h = PropertyManager::Instance().GetHolder(holderIndex)) {
        HandleStateAndMoveSpeed(h, FacingAngle(h), MoveAngle(h));
    }
}

inline void SceneCastDamage::DamageWithoutHolderHandle(
    int holderIndex, GetCastParam getParam,
    std::function<std::vector<sim::TDVector2>(const std::vector<HitTarget>&)> getBeatBack, std::function<int()> getObjIndex) {
    world_->timer->SetTimer(
        [this, holderIndex, getParam, getBeatBack, getObjIndex](int) {
            PropertyHolder* caster = PropertyManager::Instance().GetHolder(holderIndex);
            const int objIndex = getObjIndex();
            // Index 0 means there is no object to hit from, and the cast is dropped unrecorded. A
            // missing caster does not stop it, so getParam must accept null here.
            if (objIndex == 0) return;
            const CastParam p = getParam(caster);
            if (scene_->recordCasts) scene_->casts.push_back(CastText(p));
            const std::vector<HitTarget> items = scene_->ItemsIn(p);
            // Without a callback, each item gets a default vector, which keeps the list as long as
            // items.
            const auto directions = getBeatBack ? getBeatBack(items) : std::vector<sim::TDVector2>(items.size());
            Hit(caster, holderIndex, items, &directions, nullptr);
        },
        damageParam.damageDelayTime);
}

inline void SceneCastDamage::DamageForMoveSkill(int holderIndex, const CastParam& p, std::function<bool()> isStop,
                                                std::function<bool(const HitTarget&)> canDamage) {
    PropertyHolder* caster = PropertyManager::Instance().GetHolder(holderIndex);
    // Answers at once, without the timer. isStop is optional and asked a single time, before
    // anything is recorded.
    if (caster == nullptr || (isStop && isStop())) return;
    if (scene_->recordCasts) scene_->casts.push_back(CastText(p));
    const std::vector<HitTarget> items = scene_->ItemsIn(p);
    Hit(caster, holderIndex, items, nullptr, canDamage);
}

}  // namespace battle::skills::test
