// Skins: template looks swapped from the owner's skin row and restored on pool return; the row
// in use decided from the row alone, so the weapon's serialized skin id is the same everywhere.

#include "view/ViewTestSupport.h"

#include "battle/equipment/EquipmentManager.h"
#include "battle/weapons/BaseWeapon.h"
#include "view/skin/SkinControllers.h"
#include "view/skin/ViewAssets.h"

namespace view::test {
namespace {

// The name doubles as the path used in the skin rows, so it is set before the sprite is registered
// in the library. Look also reads it back to tell sprites apart.
std::shared_ptr<const engine::Sprite> NamedSprite(const std::string& name) {
    auto s = engine::Sprite::Create(engine::Texture::Solid(name, 2, 2, engine::Color::White()));
    s->name = name;
    engine::SpriteLibrary::Register(s);
    return s;
}

// Registers a controller with one layer and one state under the name that the animator columns use
// as a path.
std::shared_ptr<const engine::AnimatorController> Controller(const std::string& name) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = name;
    engine::AnimatorLayer layer;
    layer.states.push_back({});
    layer.states.back().name = "Rest";
    c->layers.push_back(layer);
    ViewAssets::RegisterController(name, c);
    return c;
}

// Gives each case a skin table, the sprites and controllers its rows name, and a separate Own set
// that no row names, so a template's look can't be mistaken for a skin's.
class Skins : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        // The config tables are shared by the whole process, so they are reset before Init loads
        // the rows below.
        config::ConfigManager::ResetForTesting();
        config::test::MapConfigSource source = config::test::MinimalSourceForAllTables();
        // A path column holds a list split at semicolons, one entry per renderer or animator in
        // order. Columns not listed for a row are left blank, and several cases depend on that:
        // Two has no animators, Empty has nothing for summons, and Bullets has a hit object but no
        // sprite for the unnumbered bullet kind.
        source.texts["SkinConfig"] = TableRows(
            "SkinConfig", {{"Three", {{"Summon3SpritePath", "S/a;S/b;S/c"}, {"Summon3AnimatorPath", "Anim/x"}}},
                           {"Two", {{"Summon3SpritePath", "S/d;S/e"}}},
                           {"One", {{"Summon3SpritePath", "S/f"}, {"Summon3AnimatorPath", "Anim/x;Anim/y"}}},
                           {"Empty", {{"PlayerSpritePath", "S/a"}}},
                           {"Bullets", {{"Bullet3SpritePath", "S/a"}, {"Bullet3HitObjPath", "Hit3"}, {"BulletHitObjPath", "Hit1"},
                                        {"EffectSprite7Path", "S/b"}, {"EffectAnimator7Path", "Anim/y"}}},
                           {"Weapon", {{"BaseWeaponSpritePath", "S/a"}}}});
        config::ConfigManager::Init(source, false);
        for (const char* n : {"S/a", "S/b", "S/c", "S/d", "S/e", "S/f", "Own/0", "Own/1", "Own/2"}) sprites[n] = NamedSprite(n);
        for (const char* n : {"Anim/x", "Anim/y", "Own"}) controllers[n] = Controller(n);
    }
    void TearDown() override {
        // Both registries are static and outlive the fixture, so they are emptied here to keep
        // these names out of later cases.
        ViewAssets::ClearControllers();
        engine::SpriteLibrary::Clear();
        ViewWorld::TearDown();
    }

    // A summon template: three renderers and three animators wearing their own look.
    template <class T>
    T& Template(std::size_t renderers, std::size_t animators) {
        // The first parts get an animator as well as a renderer, up to the animators count, so (1,
        // 0) makes a single part with no animator. Keep renderers at three or fewer: only Own/0 to
        // Own/2 are loaded, and operator[] would quietly add a null sprite for a higher index.
        engine::GameObject& o = world.CreateObject("Summon");
        auto& skin = o.AddComponent<T>();
        for (std::size_t i = 0; i < renderers; ++i) {
            engine::GameObject& c = world.CreateObject("Part");
            c.SetParent(&o, false);
            auto& r = c.AddComponent<engine::SpriteRenderer>();
            r.sprite = sprites["Own/" + std::to_string(i)];
            skin.spriteRendererArray.emplace_back(&r);
            if (i < animators) {
                auto& a = c.AddComponent<engine::Animator>();
                a.SetController(controllers["Own"]);
                skin.animatorArray.emplace_back(&a);
            }
        }
        return skin;
    }
    // Looks the id up in the table loaded by SetUp. A null id leaves the clone data without a skin
    // row.
    static battle::BaseCloneData Row(const char* id) {
        battle::BaseCloneData d;
        if (id) d.skinRow = config::SkinConfig::Current().Get(id);
        return d;
    }
    // Flattens the look into names, all renderers first and then all animators, with a dash where
    // nothing is set. A (3, 3) template gives six entries.
    std::vector<std::string> Look(const BaseSkinController& s) const {
        std::vector<std::string> out;
        for (const auto& r : s.spriteRendererArray) out.push_back(r->sprite ? r->sprite->name : "-");
        for (const auto& a : s.animatorArray) out.push_back(a->Controller() ? a->Controller()->name : "-");
        return out;
    }

    std::map<std::string, std::shared_ptr<const engine::Sprite>> sprites;
    std::map<std::string, std::shared_ptr<const engine::AnimatorController>> controllers;
};

TEST_F(Skins, ASpawnWearsItsOwnersSkinAndThePoolGivesTheTemplateLookBack) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;  // Init with each in turn, no return in between
        std::vector<std::string> look;
        // Id of the row expected to be in use afterwards, or null when none should be.
        const char* skinRow;
    };
    const std::vector<std::string> own{"Own/0", "Own/1", "Own/2", "Own", "Own", "Own"};
    // In the third case Three dresses all six parts, then Two replaces only the first two sprites.
    // S/c and Anim/x therefore remain from Three, while the row in use is already Two.
    for (const Case& c : std::vector<Case>{
             {"three sprites, one animator entry for all", {"Three"}, {"S/a", "S/b", "S/c", "Anim/x", "Anim/x", "Anim/x"}, "Three"},
             {"two sprites: the third renderer keeps its own", {"Two"}, {"S/d", "S/e", "Own/2", "Own", "Own", "Own"}, "Two"},
             {"skin on skin: the rest of the first stays", {"Three", "Two"}, {"S/d", "S/e", "S/c", "Anim/x", "Anim/x", "Anim/x"}, "Two"},
             {"no column for this kind", {"Empty"}, own, nullptr},
             {"no row", {nullptr}, own, nullptr},
         }) {
        SCOPED_TRACE(c.name);
        auto& skin = Template<Summon3SkinController>(3, 3);
        for (const char* row : c.rows) skin.Init(Row(row));
        EXPECT_EQ(Look(skin), c.look);
        // For Empty a row was handed in, yet none is in use, because it has no Summon3 sprites.
        EXPECT_EQ(skin.skinRow ? skin.skinRow->ID : std::string("none"), c.skinRow ? c.skinRow : "none");
        // After two skins in a row the reset must still return to the look from before the first
        // Init, not to that of the skin in between.
        skin.ResetObj();
        EXPECT_EQ(Look(skin), own) << "the pool gives the template's look back";
        // A reused object whose next owner has no skin must not keep the previous row or any of
        // its look.
        skin.Init(Row(nullptr));
        EXPECT_EQ(skin.skinRow, nullptr);
        EXPECT_EQ(Look(skin), own);
    }
}

// An animator list longer than one but shorter than the animators is a content error of the
// look: logged, the spawn goes on, and the row in use is the same as on a peer that draws nothing.
TEST_F(Skins, AShortAnimatorListIsLoggedAndTheRowStands) {
    // Row One has one sprite and two animator entries for three parts. The first renderer takes
    // S/f, the first two animators take Anim/x and Anim/y, and the last animator keeps Own. A list
    // of exactly one entry would have gone to all three.
    auto& skin = Template<Summon3SkinController>(3, 3);
    EXPECT_NO_THROW(skin.Init(Row("One")));
    ASSERT_NE(skin.skinRow, nullptr);
    EXPECT_EQ(skin.skinRow->ID, "One");
    EXPECT_EQ(Look(skin), (std::vector<std::string>{"S/f", "Own/1", "Own/2", "Anim/x", "Anim/y", "Own"}));
}

TEST_F(Skins, EachKindReadsItsOwnColumns) {
    // The Bullets row fills Hit3 for this kind and Hit1 for the unnumbered one, so a mix-up of
    // columns would show in the path.
    auto& third = Template<Bullet3SkinController>(1, 0);
    third.Init(Row("Bullets"));
    EXPECT_EQ(third.BulletHitObjPath(), "Hit3");
    EXPECT_EQ(third.BulletMuzzleFlashObjPath(), "") << "empty: the template's own muzzle flash";
    auto& first = Template<BulletSkinController>(1, 0);
    first.Init(Row("Bullets"));
    EXPECT_EQ(first.skinRow, nullptr) << "the first kind has no sprites in this row";
    // Hit1 is in the row, but the row is not in use for this kind, so the answer is none. Empty
    // text, as for the muzzle flash above, means a row in use with a blank column.
    EXPECT_EQ(first.BulletHitObjPath(), std::nullopt);
    auto& effect = Template<Effect7SkinController>(1, 1);
    effect.Init(Row("Bullets"));
    EXPECT_EQ(Look(effect), (std::vector<std::string>{"S/b", "Anim/y"}));
    // Three fills only Summon3 columns, so the map keeps its own look.
    auto& map = Template<BigMapSkinController>(1, 1);
    map.Init(Row("Three"));
    EXPECT_EQ(Look(map), (std::vector<std::string>{"Own/0", "Own"}));
}

// The weapon's entry carries the id of the row it was made with: made on a peer that draws and
// on a headless one from the same clone data, both entries read the same.
TEST_F(Skins, TheWeaponsSerializedSkinIdIsTheSameOnBothPeers) {
    std::vector<std::string> entries;
    for (int peer = 0; peer < 2; ++peer) {
        // Three has no weapon sprite, yet its id is expected in the entry too: for weapons the id
        // follows the row handed to Init, not whether a sprite was swapped.
        for (const char* row : {"Weapon", "Three"}) {
            engine::GameObject& w = world.CreateObject("Pistol");
            w.AddComponent<battle::weapons::BaseWeapon>().weaponConfig = "Pistol";
            auto& skin = w.AddComponent<WeaponSkinController>();
            // Only the first peer has a renderer to dress; the second stands for the headless one
            // and runs Init with empty lists.
            if (peer == 0) {
                auto& r = w.AddComponent<engine::SpriteRenderer>();
                skin.spriteRendererArray.emplace_back(&r);
            }
            skin.Init(Row(row));
            entries.push_back(battle::equipment::EquipmentManager::GetWeaponSerialize(*w.GetComponent<battle::weapons::BaseWeapon>()));
        }
    }
    // The first pair comes from the drawing peer, the second from the headless one. An entry is
    // the weapon config, a caret and the skin row id.
    EXPECT_EQ(entries, (std::vector<std::string>{"Pistol^Weapon", "Pistol^Three", "Pistol^Weapon", "Pistol^Three"}));
}

}  // namespace
}  // namespace view::test
