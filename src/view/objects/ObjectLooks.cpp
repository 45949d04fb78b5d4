/*
 * Gives simulated objects their visible parts as they are created, following looks read from JSON.
 * Load fills one shared set of tables, and Install registers the controller classes and puts
 * callbacks on the creation hooks of weapons, bullets, triggers, traps and bottles. When a hook
 * fires, the matching Dress function finds the object's entry, builds child objects with sprites,
 * adds a controller, fills its fields and attaches it. Bottles differ: their picture comes from a
 * config row and goes on a child that already exists. An object without an entry stays bare, so
 * looks have to be loaded before the objects are made.
 */
#include "view/objects/ObjectLooks.h"

#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "battle/characters/PropertyHolder.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/SerializeData.h"
#include "battle/level/SimpleTriggers.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/traps/BaseTrap.h"
#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/BaseWeapon.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/TweenAnimation.h"
#include "ui/widgets/GlideSequence.h"
#include "view/objects/BulletRenderControllers.h"
#include "view/objects/MapObjectRenderControllers.h"
#include "view/objects/TriggerRenderControllers.h"
#include "view/objects/WeaponRenderControllers.h"
#include "view/render/CharacterLooks.h"
#include "view/render/ViewBus.h"
#include "view/skin/ViewAssets.h"
#include "view/sorting/SpriteSorting.h"

namespace view {
namespace {

// Entries are found by different keys: weapons by weaponConfig, bullets by bulletConfig, triggers
// by template name and traps by their "TrapConfig" value. Before the first Load the tables are
// empty objects, so lookups simply find nothing.
struct Looks {
    nlohmann::json weapons = nlohmann::json::object();
    nlohmann::json bullets = nlohmann::json::object();
    nlohmann::json triggers = nlohmann::json::object();
    nlohmann::json traps = nlohmann::json::object();
};

// The Dress functions keep references into these tables while they work, so Load and Clear must
// not run in the middle of a dressing.
Looks& Current() {
    static Looks looks;
    return looks;
}

std::string TemplateName(const engine::GameObject& go) {
    std::string name = go.Name();
    const std::string clone = "(Clone)";
    // "Chest(Clone)" gives "Chest". One suffix is removed, so a clone of a clone keeps the other,
    // and a name that is nothing but the suffix stays whole.
    if (name.size() > clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0) {
        name.resize(name.size() - clone.size());
    }
    return name;
}

// Turns a JSON list into kick steps and throws on bad content: "move" needs two numbers and the
// duration must be above zero. A step without a duration gets 0.1 s; without "move" or "turn" it
// keeps the step's default move and a turn of 0.
std::vector<KickStep> StepsOf(const nlohmann::json& list) {
    std::vector<KickStep> steps;
    for (const auto& s : list) {
        KickStep k;
        k.duration = s.value("duration", 0.1f);
        if (s.contains("move")) k.move = {s.at("move").at(0).get<float>(), s.at("move").at(1).get<float>()};
        k.turn = s.value("turn", 0.0f);
        if (k.duration <= 0) throw std::invalid_argument("a kick step lasts more than 0 s");
        steps.push_back(k);
    }
    return steps;
}

// An animator controller of frame clips: each state entered when "param" equals its value, or
// when its trigger is set; the first state is the default.
std::shared_ptr<engine::AnimatorController> FramesController(const std::string& name, const nlohmann::json& states) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = name;
    c->parameters.push_back({"param", engine::AnimatorParameterType::Int});
    engine::AnimatorLayer layer;
    struct Entry {
        std::string state;
        std::optional<int> param;
        std::string trigger;
        std::string next;
    };
    // Kept beside the states because transitions need the whole list: a state may lead to one that
    // comes later in the JSON.
    std::vector<Entry> entries;
    for (const auto& s : states) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = s.at("clip").get<std::string>();
        clip->length = s.value("length", 0.5f);
        clip->loop = s.value("loop", false);
        // Frames are collected under the clip name, so names must be unique within one controller;
        // a repeated name would add its frames to the earlier clip.
        for (const auto& f : s.at("frames")) c->clipFrames[clip->name].push_back(ViewAssets::Get().LoadSprite(f.get<std::string>()));
        engine::AnimatorState st;
        st.name = clip->name;
        st.clip = clip;
        if (s.contains("speed")) {
            st.speedParameter = s.at("speed").get<std::string>();
            // Starts at 1, so the clip keeps its own length until a controller sets another speed.
            c->parameters.push_back({st.speedParameter, engine::AnimatorParameterType::Float, 1.0f});
        }
        Entry e{st.name, std::nullopt, s.value("trigger", std::string()), s.value("next", std::string())};
        if (s.contains("param")) e.param = s.at("param").get<int>();
        if (!e.trigger.empty()) c->parameters.push_back({e.trigger, engine::AnimatorParameterType::Trigger});
        layer.states.push_back(std::move(st));
        entries.push_back(std::move(e));
    }
    // Links each state to all the others. Three states with "param" 0, 1 and 2 and no triggers get
    // two transitions each, six in all, so any value can be reached from any state.
    for (auto& st : layer.states) {
        for (const Entry& e : entries) {
            // A state gets no "param" or trigger transition to itself, so a value that stays set
            // does not start its clip again. Its "next" is the one transition here that carries no
            // condition.
            if (e.state == st.name) {
                if (!e.next.empty()) st.transitions.push_back({e.next, {}, 1.0f});
                continue;
            }
            if (e.param) st.transitions.push_back({e.state, {{"param", engine::ConditionMode::Equals, static_cast<float>(*e.param)}}, std::nullopt});
            if (!e.trigger.empty()) st.transitions.push_back({e.state, {{e.trigger, engine::ConditionMode::If, 0}}, std::nullopt});
        }
    }
    c->layers.push_back(std::move(layer));
    // Has to wait until the layer is in place, since the states and their transitions live there.
    c->Validate();
    return c;
}

engine::GameObject& Child(engine::GameObject& parent, const char* name) {
    engine::GameObject& go = parent.GetWorld().CreateObject(name);
    go.SetParent(&parent, false);
    return go;
}

// Adds a picture that is sorted by a reference object plus an offset. Passing the same root for
// all parts keeps them together when they are sorted against other objects, and the offsets order
// them among themselves. An empty sprite name leaves the renderer without a picture, for a
// controller to fill in.
engine::SpriteRenderer& SpriteOn(engine::GameObject& go, const std::string& sprite, SpriteSortingLayer layer,
                                 engine::GameObject& reference, float offset) {
    auto& r = go.AddComponent<engine::SpriteRenderer>();
    if (!sprite.empty()) r.sprite = ViewAssets::Get().LoadSprite(sprite);
    SpriteSortingLayerUtil::SetSpriteSortingLayer(r, layer);
    auto& sorter = go.AddComponent<SpriteRendererSortingLayer>();
    sorter.referenceTra = &reference;
    sorter.referenceOffset = offset;
    sorter.SetIsStatic(false);
    return r;
}

// The animator of a look with "states" on its sprite object; "animator" alone gives it one without
// a controller, for the one its object's row names.
void AnimatorOn(engine::GameObject& sprite, const std::string& name, const nlohmann::json& look) {
    if (!look.contains("states")) {
        if (look.value("animator", false)) sprite.AddComponent<engine::Animator>();
        return;
    }
    // Triggers and traps share this name space, so two looks with "states" need different keys
    // even when they sit in different tables.
    const std::string controller = "Object/" + name;
    static std::set<std::string> built;
    // Built for the first object of the name and reused for later ones; insert() reports whether
    // the name is new.
    if (built.insert(controller).second) ViewAssets::RegisterController(controller, FramesController(controller, look.at("states")));
    sprite.AddComponent<engine::Animator>().SetController(ViewAssets::Get().LoadAnimatorController(controller));
}

// Templates are left bare, and the filter may turn down other objects. With no filter set,
// anything that is not a template is dressed.
bool Wanted(engine::GameObject& go) {
    if (go.IsTemplate()) return false;
    return !ObjectLooks::dressFilter || ObjectLooks::dressFilter(go);
}

void DressWeapon(battle::weapons::BaseWeapon& weapon) {
    engine::GameObject& root = weapon.GetGameObject();
    // An existing "Render" child means the weapon already has its look, so a second call builds
    // nothing twice.
    if (!Wanted(root) || root.Find("Render")) return;
    const auto& all = Current().weapons;
    const auto it = all.find(weapon.weaponConfig);
    if (it == all.end()) return;
    const nlohmann::json& look = *it;
    engine::GameObject& render = Child(root, "Render");
    engine::GameObject& sprite = Child(render, "Sprite");
    engine::GameObject& art = Child(sprite, "Art");
    // The grip shifts "Art" alone. "Sprite" keeps its origin at the weapon's own, and the bow's
    // arrow hangs from it unaffected by the grip.
    art.GetTransform().SetLocalPosition({look.value("grip", 0.0f), 0, 0});
    SpriteOn(art, look.value("sprite", std::string()), SpriteSortingLayer::Default, root, look.value("sortingOffset", -5.0f));
    if (look.contains("dead")) {
        engine::GameObject& dead = Child(root, "Dead");
        SpriteOn(dead, look.at("dead").get<std::string>(), SpriteSortingLayer::Default, root, -1);
    }
    // The reference cast throws std::bad_cast when the look names a class that is not a weapon
    // controller.
    auto& controller = dynamic_cast<BaseWeaponRenderController&>(root.AddComponent(look.value("controller", std::string("PistolWeaponRenderController"))));
    controller.isOnlyTwoSide = look.value("isOnlyTwoSide", false);
    controller.skillAnimatorTime = look.value("skillAnimatorTime", 0.0f);
    // A key that is missing from the look gives a sequence without steps, so looks need to list
    // only the motions they have.
    const auto steps = [&look](const char* key) { return KickSequence(StepsOf(look.value(key, nlohmann::json::array()))); };
    // The tests below are separate ifs and not an else chain, so a controller that matches several
    // types receives the fields of each. The same "kick" list serves as the normal attack in all
    // of them that take one.
    if (auto* c = dynamic_cast<PistolWeaponRenderController*>(&controller)) {
        c->normalGlideSequence = steps("kick");
        if (look.contains("reload")) {
            c->reloadGlideSequence = steps("reload");
            c->reloadUpGlideSequence = steps("reloadUp");
            engine::GameObject& reload = Child(render, "Reload");
            SpriteOn(reload, look.value("reloadSprite", std::string()), SpriteSortingLayer::Default, root, look.value("sortingOffset", -5.0f));
            engine::GameObject& clip = Child(reload, "Clip");
            // One below the reload picture's offset: with the default of -5 the clip gets -6.
            SpriteOn(clip, look.value("clipSprite", std::string()), SpriteSortingLayer::Default, root, look.value("sortingOffset", -5.0f) - 1);
            c->reloadObj = &reload;
            c->clipInsertTra = &clip.GetTransform();
        }
    }
    if (auto* c = dynamic_cast<RifleWeaponRenderController*>(&controller)) {
        c->normalGlideSequence = steps("kick");
        c->specialGlideSequence = steps("burst");
    }
    if (auto* c = dynamic_cast<ShotgunWeaponRenderController*>(&controller)) {
        c->rotationSequence = steps("kick");
        c->moveSequence = steps("pump");
    }
    if (auto* c = dynamic_cast<KnifeRenderController*>(&controller)) {
        c->normalGlideSequence = steps("kick");
        c->accumlateGlideSequence = steps("charge");
    }
    if (auto* c = dynamic_cast<AxeWeaponRenderController*>(&controller)) {
        c->normalGlideSequence = steps("kick");
        c->accumlateGlideSequence = steps("charge");
    }
    if (auto* c = dynamic_cast<HammerWeaponRenderController*>(&controller)) {
        c->normalGlideSequence = steps("kick");
        c->accumlateGlideSequence = steps("charge");
        c->normalGlideSequence2 = steps("kick2");
        c->IsDoubleAnimation = look.value("isDoubleAnimation", false);
    }
    if (auto* c = dynamic_cast<BowWeaponRenderController*>(&controller)) {
        // The bow keeps the name of its resting picture, the same one "Art" was given above, next
        // to the string frames it swaps in.
        c->restSprite = look.value("sprite", std::string());
        c->isNeedRotateArrow = look.value("isNeedRotateArrow", false);
        if (look.contains("arrow")) {
            engine::GameObject& arrow = Child(sprite, "Arrow");
            SpriteOn(arrow, look.at("arrow").get<std::string>(), SpriteSortingLayer::Default, root, look.value("sortingOffset", -5.0f) + 1);
            // Built hidden. Its offset is one above the bow's, so -4 by default.
            arrow.SetActive(false);
        }
        for (const auto& f : look.value("frames", nlohmann::json::array())) c->lineFrames.push_back(f.get<std::string>());
        for (const auto& p : look.value("arrowPositions", nlohmann::json::array())) {
            c->arrowPositions.push_back({p.at(0).get<float>(), p.at(1).get<float>(), 0});
        }
    }
    if (auto* c = dynamic_cast<AnimatorWeaponRenderController*>(&controller)) {
        c->skillAnimatorTime2 = look.value("skillAnimatorTime2", 0.0f);
        if (look.contains("ready")) {
            engine::GameObject& ready = Child(render, "Ready");
            SpriteOn(ready, look.at("ready").get<std::string>(), SpriteSortingLayer::Default, root, look.value("sortingOffset", -5.0f) + 1);
            c->accumlateReadyObj = &ready;
        }
    }
    // Comes last because the controller starts from the fields and child objects set above; a new
    // look field has to be filled before this call.
    controller.AwakeAfterBaseWeapon(weapon);
}

void DressBullet(battle::weapons::BaseBullet& bullet) {
    engine::GameObject& root = bullet.GetGameObject();
    // Same guard as for weapons, with "Sprite" as the mark of a dressed bullet.
    if (!Wanted(root) || root.Find("Sprite")) return;
    const auto& all = Current().bullets;
    const auto it = all.find(bullet.bulletConfig);
    if (it == all.end()) return;
    const nlohmann::json& look = *it;
    engine::GameObject& sprite = Child(root, "Sprite");
    SpriteOn(sprite, look.value("sprite", std::string()), SpriteSortingLayer::Effect, root, 0);
    engine::Component& component = root.AddComponent(look.value("controller", std::string("BaseBulletRenderController")));
    // This controller and the next are attached and returned before the cast to
    // BaseBulletRenderController, so "muzzle", "impact" and "trail" in their looks have no effect.
    if (auto* stab = dynamic_cast<GroundStabBulletRenderController*>(&component)) {
        stab->isAlwaysLowerLayer = look.value("isAlwaysLowerLayer", false);
        stab->Attach(bullet);
        return;
    }
    if (auto* ice = dynamic_cast<SamaelIceAttBulletRenderController*>(&component)) {
        ice->randomMin = look.value("randomMin", 0);
        ice->randomMax = look.value("randomMax", 0);
        ice->animationTime = look.value("animationTime", 0.0f);
        ice->Attach(bullet);
        return;
    }
    auto& controller = dynamic_cast<BaseBulletRenderController&>(component);
    // The effect names are set before Attach, and so is the arrow's rotation flag. Missing names
    // become empty strings.
    controller.muzzleFlashEffectStr = look.value("muzzle", std::string());
    controller.impactEffectStr = look.value("impact", std::string());
    controller.TrailEffectStr = look.value("trail", std::string());
    if (auto* arrow = dynamic_cast<ArrowBulletRenderController*>(&controller)) arrow->isNeedRotateArrow = look.value("isNeedRotateArrow", false);
    controller.Attach(bullet);
}

// The stand's 20 widgets as children, with four price digits and three of each discount row.
void DressShopStand(ShopStandRenderController& shop, battle::level::BaseTrigger& trigger, const nlohmann::json& look) {
    engine::GameObject& root = shop.GetGameObject();
    // Names and parents run in parallel by widget index. A parent must stand earlier in the list
    // than its child, because the loop looks it up among the widgets already made: "CardIcon" (4)
    // hangs from "Card" (3), "PercentBar" (19) from "ReducePercent" (13). Inserting a widget
    // shifts the indices used below.
    static const char* const names[ShopStandRenderController::kWidgetCount] = {
        "Table", "Weapon", "WeaponSprite", "Card", "CardIcon", "CardType", "CardRarity", "CardBubble", "Other", "OtherSprite",
        "Price", "Light", "Reduce", "ReducePercent", "ReduceSign", "ReduceType", "PercentSign", "Percent", "ReduceBar", "PercentBar"};
    static const int parents[ShopStandRenderController::kWidgetCount] = {-1, -1, 1, -1, 3, 3, 3, 3, -1, 8,
                                                                              -1, -1, -1, -1, 12, 12, 13, 13, 12, 13};
    const float half = look.value("halfDigit", 0.06f);
    std::vector<engine::Ref<engine::GameObject>> widgets;
    for (int i = 0; i < ShopStandRenderController::kWidgetCount; ++i) {
        engine::GameObject& parent = parents[i] < 0 ? root : *widgets[static_cast<std::size_t>(parents[i])];
        engine::GameObject& w = Child(parent, names[i]);
        // The six indices left out are pure groups: Weapon, Card, Other, Price, Reduce and
        // ReducePercent hold children and have no picture. The table sorts at 0, the other
        // pictures at -1 and the digits at -2.
        if (i != 1 && i != 3 && i != 8 && i != 10 && i != 12 && i != 13) SpriteOn(w, {}, SpriteSortingLayer::Default, root, i == 0 ? 0 : -1);
        widgets.emplace_back(&w);
    }
    // Adds "Num1", "Num2" and so on under a group and sets the group's height. It reads the local
    // widget list, so it has to run before that list is moved into the shop.
    const auto digits = [&](int at, int count, float y) {
        engine::GameObject& parent = *widgets[static_cast<std::size_t>(at)];
        parent.GetTransform().SetLocalPosition({0, y, 0});
        for (int k = 1; k <= count; ++k) {
            engine::GameObject& d = Child(parent, ("Num" + std::to_string(k)).c_str());
            SpriteOn(d, {}, SpriteSortingLayer::Default, root, -2);
        }
    };
    digits(10, 4, look.value("priceY", -0.45f));
    digits(12, 3, look.value("reduceY", 0.55f));
    digits(13, 3, look.value("percentY", 0.75f));
    for (const char* key : {"card", "weapon", "bottle", "light"}) {
        // Reads "cardTables", "weaponTables", "bottleTables" and "lightTables". A missing list
        // becomes four empty names, while a list that is given is taken at its own length.
        std::vector<std::string> sprites = look.value(std::string(key) + "Tables", std::vector<std::string>(4));
        if (std::string(key) == "card") shop.cardTableSpriteArray = sprites;
        if (std::string(key) == "weapon") shop.weaponTableSpriteArray = sprites;
        if (std::string(key) == "bottle") shop.bottleTableSpriteArray = sprites;
        if (std::string(key) == "light") shop.lightSpriteArray = sprites;
    }
    // The local list is empty after this move. Widgets and sprite lists are in place before Attach
    // hooks the shop to its trigger.
    shop.widgets = std::move(widgets);
    shop.Attach(trigger);
    shop.SetHalfNumWidth(half);
}

void DressTrigger(battle::level::BaseTrigger& trigger) {
    engine::GameObject& root = trigger.GetGameObject();
    if (!Wanted(root) || root.Find("Sprite")) return;
    const auto& all = Current().triggers;
    // Triggers are matched by the name of their template, so clones of one template share one
    // look.
    const auto it = all.find(TemplateName(root));
    if (it == all.end()) return;
    const nlohmann::json& look = *it;
    engine::GameObject& sprite = Child(root, "Sprite");
    SpriteOn(sprite, look.value("sprite", std::string()), SpriteSortingLayer::Default, root, 0);
    // Must come before the controller is attached: a chest looks for its animator on "Sprite"
    // during Attach and would otherwise find none to hold back until opening.
    AnimatorOn(sprite, it.key(), look);
    // Controllers differ in what they need, so the casts below pick the setup by type. One that
    // matches none of them, such as the warp gate's, is added and works from its own Start.
    engine::Component& c = root.AddComponent(look.value("controller", std::string("BaseTriggerRenderController")));
    // Also takes star chests, which derive from the plain chest.
    if (auto* chest = dynamic_cast<BaseTreasureRenderController*>(&c)) chest->Attach(trigger);
    if (auto* plain = dynamic_cast<BaseTriggerRenderController*>(&c)) {
        plain->triggerOnSprite = look.value("on", std::string());
        plain->triggerOffSprite = look.value("off", std::string());
        plain->Attach(trigger);
    }
    if (auto* material = dynamic_cast<BaseMaterialTriggerRenderController*>(&c)) material->Attach(trigger);
    if (auto* crystal = dynamic_cast<SwitchTriggerRenderController*>(&c)) crystal->Attach(trigger);
    if (auto* card = dynamic_cast<BaseCardRenderController*>(&c)) {
        // A card attaches to a OnceTrigger and nothing else; on another kind of trigger the
        // controller is added but stays unconnected. The warp trigger below treats SwitchTrigger
        // the same way.
        if (auto* once = dynamic_cast<battle::level::OnceTrigger*>(&trigger)) card->Attach(*once);
    }
    if (auto* warp = dynamic_cast<SpecialCreateWarpTriggerRenderController*>(&c)) {
        warp->onSprite = look.value("on", std::string());
        warp->offSprite = look.value("off", std::string());
        if (auto* sw = dynamic_cast<battle::level::SwitchTrigger*>(&trigger)) warp->Attach(*sw);
    }
    if (auto* statue = dynamic_cast<ChooseHeroTriggerRenderController2*>(&c)) {
        // The hero stands on the plinth, the blue light over both.
        engine::GameObject& hero = Child(root, "Sprite (1)");
        // The hero's picture starts empty here, and its name goes to the controller, which has
        // both names before it is attached.
        hero.GetTransform().SetLocalPosition({0, look.value("heroY", 0.45f), 0});
        SpriteOn(hero, {}, SpriteSortingLayer::Default, root, -1);
        SpriteOn(Child(root, "Sprite (2)"), look.value("light", std::string()), SpriteSortingLayer::Default, root, -2);
        statue->heroSprite = look.value("hero", std::string());
        statue->playBackSpriteDefault = look.value("frozen", std::string());
        statue->Attach(trigger);
    }
    // The stand's widgets go under the root, next to the "Sprite" made above.
    if (auto* shop = dynamic_cast<ShopStandRenderController*>(&c)) DressShopStand(*shop, trigger, look);
}

void DressTrap(battle::traps::BaseTrap& trap) {
    engine::GameObject& root = trap.GetGameObject();
    if (!Wanted(root) || root.Find("Sprite")) return;
    std::optional<std::string> key;
    for (auto* d : root.GetComponents<battle::level::SerializeData>()) {
        // The assignment inside the condition is intended: it stores the found value and tests
        // whether there is one. The first component that has "TrapConfig" wins.
        if ((key = d->FindValue("TrapConfig"))) break;
    }
    const auto& all = Current().traps;
    const auto it = key ? all.find(*key) : all.end();
    if (it == all.end()) return;
    const nlohmann::json& look = *it;
    engine::GameObject& sprite = Child(root, "Sprite");
    SpriteOn(sprite, look.value("sprite", std::string()), SpriteSortingLayer::Floor, root, 0);
    // The order matters, because the controller's Attach gathers the animators below the root at
    // that moment and would miss one added later.
    AnimatorOn(sprite, it.key(), look);
    root.AddComponent<KeepSkillHolderTrapRenderController>().Attach(trap);
}

// A bottle's row on its pick-up's child "Sprite": its own template takes the picture and the
// controller only where the row names them (the controller only where the child animates); the
// common template always takes both, an empty cell clearing it.
void DressBottle(engine::GameObject& root, const config::BottleConfigRow& row, bool commonTemplate) {
    // Nothing is built for a bottle: without a "Sprite" child, or when the object is not wanted,
    // it stays as its template made it.
    engine::GameObject* sprite = Wanted(root) ? root.Find("Sprite") : nullptr;
    if (!sprite) return;
    if (commonTemplate || !row.SpritePath.empty()) {
        if (auto* r = sprite->GetComponent<engine::SpriteRenderer>()) {
            r->sprite = row.SpritePath.empty() ? nullptr : ViewAssets::Get().LoadSprite(row.SpritePath);
        }
    }
    // Handled apart from the picture, so a child without an animator still gets its sprite. With
    // an empty AnimatorPath the common template loses its controller, while a bottle's own
    // template keeps the one it has.
    auto* animator = sprite->GetComponent<engine::Animator>();
    if (!animator || (!commonTemplate && row.AnimatorPath.empty())) return;
    animator->SetController(row.AnimatorPath.empty() ? nullptr : ViewAssets::Get().LoadAnimatorController(row.AnimatorPath));
}

// Wraps a Dress function for a creation hook and runs it inside Guarded. The label is kept as a
// bare pointer, so it must outlive the hook, as string literals do.
template <class T>
std::function<void(T&)> Hook(const char* what, void (*dress)(T&)) {
    return [what, dress](T& o) { Guarded(what, [&o, dress] { dress(o); }); };
}

}  // namespace

void ObjectLooks::Load(const std::string& json) {
    // Runs ahead of everything else; it has to stay before FramesController if frames name sprites
    // that the same JSON brings in.
    CharacterLooks::LoadSprites(json);
    const nlohmann::json j = nlohmann::json::parse(json);
    // Filled as a local and moved into place at the end, so an exception on the way leaves the
    // looks in use as they were.
    Looks looks;
    looks.weapons = j.value("weapons", nlohmann::json::object());
    looks.bullets = j.value("bullets", nlohmann::json::object());
    looks.triggers = j.value("triggers", nlohmann::json::object());
    looks.traps = j.value("traps", nlohmann::json::object());
    // The result is dropped; the call is there for its exceptions, so a bad kick fails the load.
    // Other lists, such as "reload" or "charge", are first parsed when a weapon is dressed.
    for (const auto& [name, look] : looks.weapons.items()) StepsOf(look.value("kick", nlohmann::json::array()));
    // Controllers that panels ask for by asset path, built whole before any is registered.
    std::vector<std::pair<std::string, std::shared_ptr<engine::AnimatorController>>> named;
    for (const auto& c : j.value("controllers", nlohmann::json::array())) {
        const std::string name = c.at("name").get<std::string>();
        if (name.empty()) throw std::invalid_argument("a controller without a name");
        named.emplace_back(name, FramesController(name, c.at("states")));
    }
    for (auto& [name, controller] : named) ViewAssets::RegisterController(name, std::move(controller));
    // Reached once all parsing and building has gone through. It replaces the tables whole, so
    // entries of an earlier load that are absent from this one are gone.
    Current() = std::move(looks);
}

// Objects created afterwards stay bare. Those already dressed keep their parts, and registered
// controllers are not touched.
void ObjectLooks::Clear() { Current() = Looks{}; }

namespace {

// A hammer hero's hand sequence over the widget library's tween sequence on the hand object.
class GlideHandTweens final : public IHandTweens {
public:
    // The sequence belongs to the hand object, not to this adapter. Each method checks the Ref
    // first, so once the sequence is gone the list is empty, IsPlaying is false and the other
    // calls do nothing.
    explicit GlideHandTweens(ui::GlideSequence& sequence) : sequence_(&sequence) {}
    std::vector<engine::TweenAnimation*> Animations() override {
        std::vector<engine::TweenAnimation*> out;
        if (ui::GlideSequence* g = sequence_.Get()) {
            for (const auto& a : g->animations()) {
                // Entries that no longer point to an animation are left out, so callers get no
                // null pointers, but positions may differ from those in the sequence.
                if (a) out.push_back(a.Get());
            }
        }
        return out;
    }
    void SetDelayTime(float seconds) override {
        if (ui::GlideSequence* g = sequence_.Get()) g->delayTime = seconds;
    }
    void Play() override {
        if (ui::GlideSequence* g = sequence_.Get()) g->Play();
    }
    bool IsPlaying() const override {
        const ui::GlideSequence* g = sequence_.Get();
        return g != nullptr && g->isPlaying();
    }
    void Kill() override {
        if (ui::GlideSequence* g = sequence_.Get()) g->KillSequnce(false);
    }

private:
    engine::Ref<ui::GlideSequence> sequence_;
};

}  // namespace

// Null means the hand has no tween sequence. Otherwise the caller owns the adapter, while the
// sequence stays with the hand.
std::unique_ptr<IHandTweens> ObjectLooks::HandTweensOf(engine::GameObject& hand) {
    auto* sequence = hand.GetComponent<ui::GlideSequence>();
    if (sequence == nullptr) return nullptr;
    return std::make_unique<GlideHandTweens>(*sequence);
}

void ObjectLooks::Install() {
    RegisterSortingClasses();
    // Comes before the hooks are set, because the Dress functions add controllers by class name
    // and need them registered when the first object appears.
    RegisterObjectRenderClasses();
    ConnectSkillEvents();
    // The hooks are assigned, not chained, so whatever was set there before is replaced.
    battle::weapons::BaseWeapon::onCreatedForView = Hook<battle::weapons::BaseWeapon>("weapon look", &DressWeapon);
    battle::weapons::BaseBullet::onCreatedForView = Hook<battle::weapons::BaseBullet>("bullet look", &DressBullet);
    battle::level::BaseTrigger::onCreatedForView = Hook<battle::level::BaseTrigger>("trigger look", &DressTrigger);
    battle::traps::BaseTrap::onCreatedForView = Hook<battle::traps::BaseTrap>("trap look", &DressTrap);
    battle::level::DropUtils::onBottleCreatedForView = [](engine::GameObject& bottle, const config::BottleConfigRow& row, bool common) {
        Guarded("bottle look", [&] { DressBottle(bottle, row, common); });
    };
    WeaponCharacterRenderController::handTweens = &HandTweensOf;
    // Searches for the local player's holder at each call, so nothing is kept across worlds.
    // Without a world or a local holder the base price comes back and flat and percent are left
    // unwritten, so the caller has to give them starting values.
    ShopStandRenderController::localReduceNum = [](int type, int base, int& flat, int& percent) {
        if (const engine::World* w = engine::World::TryCurrent()) {
            for (const battle::PropertyHolder* h : w->FindComponents<battle::PropertyHolder>()) {
                if (h->isLocalPlayerHolder) return h->ReduceNum(type, base, flat, percent);
            }
        }
        return base;
    };
}

// Empties the seven callbacks set by Install, so objects made later are not dressed. Class
// registrations stay.
void ObjectLooks::Uninstall() {
    battle::weapons::BaseWeapon::onCreatedForView = nullptr;
    battle::weapons::BaseBullet::onCreatedForView = nullptr;
    battle::level::BaseTrigger::onCreatedForView = nullptr;
    battle::traps::BaseTrap::onCreatedForView = nullptr;
    battle::level::DropUtils::onBottleCreatedForView = nullptr;
    WeaponCharacterRenderController::handTweens = nullptr;
    ShopStandRenderController::localReduceNum = nullptr;
}

// Finds dressed objects by their controllers, as no list is kept while dressing. An object with
// two of these controllers appears twice, and the pointers are good only while the objects live.
// Bottles are absent, since they get no controller, and a new kind of controller needs its own
// line here.
std::vector<const engine::GameObject*> ObjectLooks::DressedObjects(const engine::World& world) {
    std::vector<const engine::GameObject*> out;
    const auto add = [&out](const auto& components) {
        for (const auto* c : components) out.push_back(&c->GetGameObject());
    };
    add(world.FindComponents<BaseWeaponRenderController>());
    add(world.FindComponents<BaseBulletRenderController>());
    add(world.FindComponents<BaseTreasureRenderController>());
    add(world.FindComponents<WarpGateRenderController>());
    add(world.FindComponents<BaseTriggerRenderController>());
    add(world.FindComponents<ShopStandRenderController>());
    add(world.FindComponents<BaseMaterialTriggerRenderController>());
    add(world.FindComponents<BaseCardRenderController>());
    add(world.FindComponents<SwitchTriggerRenderController>());
    add(world.FindComponents<SpecialCreateWarpTriggerRenderController>());
    add(world.FindComponents<ChooseHeroTriggerRenderController2>());
    add(world.FindComponents<KeepSkillHolderTrapRenderController>());
    return out;
}

// A class that a look names under "controller" has to be listed here to be added by name, and so
// do the defaults the Dress functions fall back on: the pistol, the base bullet and the base
// trigger controllers.
void RegisterObjectRenderClasses() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<PistolWeaponRenderController>();
    registry.Register<RifleWeaponRenderController>();
    registry.Register<ShotgunWeaponRenderController>();
    registry.Register<KnifeRenderController>();
    registry.Register<AxeWeaponRenderController>();
    registry.Register<HammerWeaponRenderController>();
    registry.Register<SpearRenderController>();
    registry.Register<BowWeaponRenderController>();
    registry.Register<AnimatorWeaponRenderController>();
    registry.Register<FlamethrowerWeaponRenderController>();
    registry.Register<BaseBulletRenderController>();
    registry.Register<ArrowBulletRenderController>();
    registry.Register<ScaleReverseBulletRenderController>();
    registry.Register<GroundStabBulletRenderController>();
    registry.Register<SamaelIceAttBulletRenderController>();
    registry.Register<SwordInHandBulletRenderController>();
    registry.Register<AnimatorTrapRenderController>();
    registry.Register<TrapDestroyRenderController>();
    registry.Register<PortalTableRenderController>();
    registry.Register<BrokenBoxRenderController>();
    registry.Register<KeepSkillHolderTrapRenderController>();
    registry.Register<BaseTreasureRenderController>();
    registry.Register<StarTreasureRenderController>();
    registry.Register<WarpGateRenderController>();
    registry.Register<BaseTriggerRenderController>();
    registry.Register<ShopStandRenderController>();
    registry.Register<BaseCardRenderController>();
    registry.Register<BaseMaterialTriggerRenderController>();
    registry.Register<SpecialCreateWarpTriggerRenderController>();
    registry.Register<SwitchTriggerRenderController>();
    registry.Register<ChooseHeroTriggerRenderController>();
    registry.Register<ChooseHeroTriggerRenderController2>();
}

}  // namespace view
