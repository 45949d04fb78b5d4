// Heroes in their skins: a character look's skins are its own states drawn from each skin's
// picture; the hub's synced start dresses a player's hero in the player's skin on a peer that
// draws, the render controller's states drive the skin's controller, and the pool gives the
// hero's own look back. A headless peer makes the same simulated choice without any look.

#include "view/ViewTestSupport.h"

#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterTestSupport.h"
#include "battle/characters/PropertyHolder.h"
#include "core/events/IPoolObj.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "view/render/CharacterLooks.h"
#include "view/render/RenderControllers.h"
#include "view/skin/SkinControllers.h"
#include "view/skin/ViewAssets.h"

namespace view::test {
namespace {

// Doubles as the skin's key in the looks JSON and as the name its animator controller is loaded
// under. LooksWithSkin spells the same text out inside its raw string, so the two have to be
// changed together.
constexpr const char* kSkin = "Skin/Hero1";
// Pure blue marks the hero's own picture and pure red the skin's, so one pixel from the middle of
// a frame tells which picture it was cut from.
const engine::Color kOwnColour{0, 0, 1, 1};
const engine::Color kSkinColour{1, 0, 0, 1};

// A picture of one colour, registered in the sprite library as a packed picture would be.
void Picture(const std::string& name, int size, engine::Color color) {
    auto s = engine::Sprite::Create(engine::Texture::Solid(name, size, size, color), {0, 0, size, size}, {0.5f, 0.5f}, 100.0f);
    // Register receives nothing but the sprite, so the name has to be on it before the call. The
    // 100 pixels per unit given above is not what a look's frames end up with: the tests expect 32
    // or 16 there.
    s->name = name;
    engine::SpriteLibrary::Register(s);
}

// The colour in the middle of a sprite.
std::uint32_t Middle(const engine::Sprite& s) {
    // The pixel is read in the texture's coordinates, so the rectangle's own origin is added to
    // half its size. A 32 by 32 frame starting at 64, 0 in a sheet would be read at 80, 16, inside
    // that frame and not in its neighbour.
    const engine::RectInt r = s.Rect();
    return s.GetTexture()->Pixel(r.x + r.width / 2, r.y + r.height / 2);
}

std::vector<std::string> StateNames(const engine::AnimatorController& c) {
    std::vector<std::string> names;
    // Compares by the first layer alone, and front() requires the controller to have at least one.
    // The names keep their order, so two controllers match just when their states are listed
    // alike.
    for (const auto& s : c.layers.front().states) names.push_back(s.name);
    return names;
}

std::vector<std::string> ParameterNames(const engine::AnimatorController& c) {
    std::vector<std::string> names;
    for (const auto& p : c.parameters) names.push_back(p.name);
    return names;
}

// Splices two picture names into a JSON text. They go in unescaped, so a quote or a backslash in a
// name would break the document. The painted body of 14 by 18 at 16 pixels per unit is what the
// cases without an own picture fall back on, and Slime is there as a character that lists no
// skins.
std::string LooksWithSkin(const std::string& ownPicture, const std::string& skinPicture) {
    return R"({"characters": {"Hero": {"body": {"picture": ")" + ownPicture +
           R"(", "width": 14, "height": 18, "ppu": 16, "color": "#42CFFF"},
      "skins": {"Skin/Hero1": {"picture": ")" + skinPicture + R"(", "rowSprites": ["PlayerCharacter/Hero1/Hero1_0"]}},
      "states": [{"clip": "Idle"}, {"clip": "Run", "speed": "runSpeed", "frames": 4}, {"clip": "BeHit"}, {"clip": "Dead", "loop": false}]},
    "Slime": {"body": {"color": "#4FC3F7"}, "states": [{"clip": "Idle"}]}}})";
}

class HeroSkins : public CharacterWorld {
protected:
    void SetUp() override {
        // Both skin rows name the same animator, but Hero2 has no PlayerSpritePath and gives a
        // bullet sprite instead. It shows that an animator path by itself does not change the
        // hero's look.
        SetUpCharacters({
            {"PropertyConfig", TableRows("PropertyConfig", {{"Hero", {}}, {"Slime", {}}})},
            {"SkinConfig",
             TableRows("SkinConfig", {{"Hero1", {{"PlayerSpritePath", "PlayerCharacter/Hero1/Hero1_0"}, {"PlayerAnimatorPath", kSkin}}},
                                      {"Hero2", {{"PlayerAnimatorPath", kSkin}, {"BulletSpritePath", "S/a"}}}})},
        });
        // The sizes differ on purpose: the skin's picture is eight times as large as the hero's,
        // so a skin frame that kept its picture's resolution would come out 256 pixels high and
        // fail the expected 32.
        Picture("Characters/Hero", 32, kOwnColour);
        Picture("PlayerCharacter/Hero1", 256, kSkinColour);
    }
    void TearDown() override {
        // Looks, controllers and sprites are kept in static registries that outlive the test's
        // world. Left filled, they would let a later test find pictures or controllers it never
        // registered.
        CharacterLooks::Clear();
        ViewAssets::ClearControllers();
        engine::SpriteLibrary::Clear();
        ViewWorld::TearDown();
    }

    // Builds a hero by hand and dresses it last, once the holder has its id and its row. The world
    // owns the object, so the returned reference is good until the object is destroyed. Dress is
    // checked with EXPECT because ASSERT needs a function returning void.
    battle::PropertyHolder& Dressed(const std::string& row) {
        engine::GameObject& o = world.CreateObject(row);
        o.AddComponent<sim::TDTransform2D>();
        o.AddComponent<battle::BaseStateManager>();
        o.AddComponent<battle::BasePhysicsController>();
        auto& h = o.AddComponent<battle::PropertyHolder>();
        h.propertyConfigId = row;
        h.propertyConfigRow = config::PropertyConfig::Current().Get(row);
        EXPECT_TRUE(CharacterLooks::Dress(h));
        return h;
    }
    // As the hub's synced start does it.
    static void Wear(battle::PropertyHolder& h, const char* skin) {
        // The row is stored in two places: on the holder and in its clone data, which is what the
        // skin controller's Init receives. Setting the holder alone would initialise the
        // controller from the old row. A null skin gives a null row, and a hero without a skin
        // controller just keeps the rows.
        h.SetSkinRow(skin ? config::SkinConfig::Current().Get(skin) : nullptr);
        h.holderCloneData.skinRow = h.skinRow();
        if (auto* s = h.GetGameObject().GetComponent<battle::ISkinController>()) s->Init(h.holderCloneData);
    }
    static std::shared_ptr<const engine::AnimatorController> Loaded(const std::string& name) {
        return ViewAssets::Get().LoadAnimatorController(name);
    }
};

// A skin's frames stand as tall as the hero's own whatever its picture's resolution, and come
// from that picture; without it the skin shows the hero's own art.
TEST_F(HeroSkins, ASkinIsTheHerosStatesDrawnFromItsPictureAtTheHerosSize) {
    const std::uint32_t blue = kOwnColour.ToRgba8(), red = kSkinColour.ToRgba8();
    struct Case {
        const char* name;
        std::string ownPicture, skinPicture;
        int width, height;
        float ppu;
        std::optional<std::uint32_t> middle;  // none: the painted body
    };
    // With both pictures, the 256 pixel skin comes down to the hero's 32 by 32. Without an own
    // picture the painted body's height of 18 counts, and the square skin picture becomes 18 by
    // 18. With neither, the body's own 14 by 18 remains.
    for (const Case& c : std::vector<Case>{
             {"both pictures", "Characters/Hero", "PlayerCharacter/Hero1", 32, 32, 32.0f, red},
             {"no skin picture: the hero's own", "Characters/Hero", "PlayerCharacter/None", 32, 32, 32.0f, blue},
             {"no own picture: the painted body's height", "Characters/None", "PlayerCharacter/Hero1", 18, 18, 16.0f, red},
             {"neither: the painted body", "Characters/None", "PlayerCharacter/None", 14, 18, 16.0f, std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        // Loads over the previous case without clearing, so loading the same character and skin
        // again has to be accepted, unlike two characters claiming one skin, which is refused
        // below.
        CharacterLooks::Load(LooksWithSkin(c.ownPicture, c.skinPicture));
        EXPECT_EQ(CharacterLooks::Find("Hero")->skins, std::vector<std::string>{kSkin});
        const auto own = Loaded("Character/Hero");
        const auto skin = Loaded(kSkin);
        ASSERT_TRUE(own && skin);
        EXPECT_EQ(StateNames(*skin), StateNames(*own));
        EXPECT_EQ(ParameterNames(*skin), ParameterNames(*own));
        // The skin needs as many frames per clip as the hero, otherwise the same state would run
        // for a different time. at() throws if the skin lacks a clip altogether, which also fails
        // the test.
        for (const auto& [clip, frames] : own->clipFrames) EXPECT_EQ(skin->clipFrames.at(clip).size(), frames.size()) << clip;
        const auto& first = skin->clipFrames.at("Idle").front();
        EXPECT_EQ(first->Rect().width, c.width);
        EXPECT_EQ(first->Rect().height, c.height);
        EXPECT_EQ(first->PixelsPerUnit(), c.ppu);
        if (c.middle) {
            EXPECT_EQ(Middle(*first), *c.middle);
        }
        // Compares sprite objects, not pictures: even where the skin falls back on the hero's art
        // it has sprites of its own.
        EXPECT_NE(first, own->clipFrames.at("Idle").front());
        // The skin row's sprite is the skin's first frame.
        const auto named = engine::SpriteLibrary::Find("PlayerCharacter/Hero1/Hero1_0");
        // Runs in the cases without a skin picture as well, so the name given under "rowSprites"
        // has to be registered there too, with whatever texture the skin ended up using.
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->GetTexture(), first->GetTexture());
    }
    // Both characters list the skin S. The unregistered picture P cannot be what throws, since the
    // cases above load with missing pictures.
    EXPECT_THROW(CharacterLooks::Load(R"({"characters": {
        "A": {"body": {"color": "#FFFFFF"}, "states": [{"clip": "Idle"}], "skins": {"S": {"picture": "P"}}},
        "B": {"body": {"color": "#FFFFFF"}, "states": [{"clip": "Idle"}], "skins": {"S": {"picture": "P"}}}}})"),
                 std::invalid_argument)
        << "a skin belongs to one character";
}

// The hero wears the skin its row names, runs and stands in the skin's frames as the render
// controller's states say, and the pool gives its own look back; a row without the hero's
// sprites, no row, or a look without skins leave the look alone.
TEST_F(HeroSkins, TheSkinRowInForceDressesTheHeroAndThePoolGivesItsOwnLookBack) {
    CharacterLooks::Load(LooksWithSkin("Characters/Hero", "PlayerCharacter/Hero1"));
    const auto own = Loaded("Character/Hero");
    const auto skin = Loaded(kSkin);
    struct Case {
        const char* row;
        std::shared_ptr<const engine::AnimatorController> worn;
    };
    for (const Case& c : std::vector<Case>{{"Hero1", skin}, {"Hero2", own}, {nullptr, own}}) {
        SCOPED_TRACE(c.row ? c.row : "no row");
        battle::PropertyHolder& hero = Dressed("Hero");
        auto& look = *hero.GetGameObject().GetComponent<AnimatorCharacterRenderController>();
        engine::Animator& animator = *look.animator();
        auto* skinController = hero.GetGameObject().GetComponent<PlayerSkinController>();
        ASSERT_NE(skinController, nullptr);
        // The skin controller and the render controller share one renderer and one animator. That
        // is why swapping the animator's controller changes the frames shown while the render
        // controller goes on setting "param" as before.
        EXPECT_EQ(skinController->spriteRendererArray.front().Get(), look.characterSpriteRenderer());
        EXPECT_EQ(skinController->animatorArray.front().Get(), &animator);
        Wear(hero, c.row);
        // The skin is put on first, so this step must leave the controller chosen by Wear in
        // place, which the next line checks.
        look.InitAfterPropertyHolderStart();
        EXPECT_EQ(animator.Controller(), c.worn);
        Run(0.1f);
        // Accepts any frame of the clip, because the exact frame depends on how far the animation
        // has run. Sprites are compared by pointer, so a frame of the other look does not pass
        // even when its clip has the same name.
        const auto shows = [&](const char* clip) {
            const auto& frames = c.worn->clipFrames.at(clip);
            return std::find(frames.begin(), frames.end(), look.characterSpriteRenderer()->sprite) != frames.end();
        };
        EXPECT_TRUE(shows("Idle"));
        auto* physics = hero.GetGameObject().GetComponent<battle::BasePhysicsController>();
        // Setting the flag directly stands for movement, so no input or physics step is needed.
        // The render controller turns it into the animator's integer, and clearing it has to lead
        // back to Idle.
        physics->_isMove = true;
        Run(0.1f);
        EXPECT_EQ(animator.GetInteger(engine::Animator::StringToHash("param")), static_cast<int>(AnimatorParam::Run));
        EXPECT_TRUE(shows("Run"));
        physics->_isMove = false;
        Run(0.1f);
        EXPECT_TRUE(shows("Idle"));
        // Back to the pool, as the resource manager returns it.
        for (core::IPoolObj* p : hero.GetGameObject().GetComponentsInChildren<core::IPoolObj>(true)) p->ResetObj();
        EXPECT_EQ(animator.Controller(), own);
        // After a skin, changing the controller back is not enough: the renderer would still hold
        // a skin frame until the animator next ran. No frame is run here, so the reset itself must
        // have put the hero's first Idle frame back.
        if (c.worn == skin) {
            EXPECT_EQ(look.characterSpriteRenderer()->sprite, own->clipFrames.at("Idle").front());
        }
        world.DestroyImmediate(hero.GetGameObject());
    }
    battle::PropertyHolder& slime = Dressed("Slime");
    EXPECT_EQ(slime.GetGameObject().GetComponent<battle::ISkinController>(), nullptr) << "a look without skins";
}

// The hub's synced start inside the lockstep, on two peers: player 1 wears BloodMage1 and
// player 2 no skin. Only the peer that draws dresses them (the shipped looks), and both peers
// hold the same rows.
class SkinServices final : public battle::CharacterServices {
public:
    battle::SkinRowPtr GetPlayerSkin(int playerId) override {
        // One services object answers for both peers, so the same player gets the same row on each
        // of them. Null means the player has no skin.
        return playerId == 1 ? config::SkinConfig::Current().Get("BloodMage1") : nullptr;
    }
    bool GetPlayerBornPoint(int trueIndex, sim::TDVector2& position, sim::FP& rotation) override {
        position = sim::TDVector2(sim::FP(3 * trueIndex), sim::FP(0));
        rotation = sim::FP::Zero;
        return true;
    }
};

// Both peers live in one world, each with its own scene, room and manager, and are joined by one
// relay. The scene is therefore what tells the peers' heroes apart.
class HeroSkinPeers : public ::testing::Test {
protected:
    struct Peer {
        sim::test::FakeRoom room;
        sim::MyTandemManager* manager = nullptr;
        engine::Scene* scene = nullptr;
        std::map<int, battle::PropertyHolder*> heroes;  // by player id
    };

    void SetUp() override {
        engine::Logger::SetConsoleOutput(false);
        battle::test::LoadCharacterSamples();
        battle::CharacterServices::Set(&services);
        sim::TandemManager::IsNewServer = true;
        sim::AbstractLockstep::IsAsyncUpdateByDefault = true;
        engine::ComponentRegistry::Global().TypeOf<battle::PropertyHolder>();
        // The content's pictures of the hero and of the skin, as their sheets register them.
        Picture("Characters/BloodMage", 32, kOwnColour);
        Picture("PlayerCharacter/BloodMage1", 256, kSkinColour);
        CharacterLooks::Load(ReadSourceFile("assets/View/Looks.json"));
        CharacterLooks::Install();
        // Reads a.scene when a hero is being dressed, not now: it is still null here and is filled
        // in by the first MakePeer below.
        CharacterLooks::dressFilter = [this](battle::PropertyHolder& h) { return h.GetGameObject().GetScene() == a.scene; };
        MakePeer(a, 1, "SkinsA");
        MakePeer(b, 2, "SkinsB");
        ASSERT_TRUE(sim::test::StartPeers(world, relay, a.manager, b.manager));
    }
    void TearDown() override {
        // The filter captures this fixture and is a static, so it has to go before the fixture
        // does; the services pointer is taken back at the end for the same reason.
        CharacterLooks::dressFilter = nullptr;
        CharacterLooks::Uninstall();
        CharacterLooks::Clear();
        ViewAssets::ClearControllers();
        engine::SpriteLibrary::Clear();
        sim::TandemManager::IsNewServer = false;
        battle::CharacterServices::Set(nullptr);
    }

    void MakePeer(Peer& p, int actor, const std::string& sceneName) {
        p.room.players = {{1, "一号", actor == 1}, {2, "二号", actor == 2}};
        p.room.syncedScene = "Peer";
        p.scene = &world.AddScene(sceneName);
        engine::GameObject& managerObject = world.World().CreateObject("Manager", *p.scene);
        p.manager = &managerObject.AddComponent<sim::MyTandemManager>();
        p.manager->services.room = &p.room;
        p.manager->services.makeRoomCommunicator = [this, actor] { return relay.Connect(actor); };
        // Runs after MakePeer has returned, so p must refer to a Peer that stays in place, as the
        // members a and b do. Both managers create a hero for each of the two players, which gives
        // every peer its own pair.
        p.manager->services.getInstantiatePlayerObject = [this, &p](sim::TDPlayer& player) {
            engine::GameObject& o = world.World().CreateObject("Hero" + std::to_string(player.Id()), *p.scene);
            // Made whole before it wakes, as a template's copy is.
            o.SetActive(false);
            o.AddComponent<sim::TDTransform2D>();
            o.AddComponent<sim::TDCircleCollider2D>();
            o.AddComponent<sim::TDRigidBody2D>()._isKinematic = true;
            o.AddComponent<battle::BaseStateManager>();
            auto& holder = o.AddComponent<battle::PropertyHolder>();
            holder.propertyConfigId = "BloodMage";
            p.heroes[player.Id()] = &holder;
            o.SetActive(true);
            return &o;
        };
    }

    SkinServices services;
    sim::test::TestWorld world;
    sim::test::TestRelay relay{{1, 2}};
    Peer a;
    Peer b;
};

TEST_F(HeroSkinPeers, APlayersSkinDressesItsHeroOnThePeerThatDrawsAndBothPeersHoldTheSameRow) {
    for (int i = 0; i < 5; ++i) sim::test::RunPeersBlock(world, relay, a.manager, b.manager, 5);
    const auto skin = ViewAssets::Get().LoadAnimatorController("Assets.Resources.Animation.Player.BloodMage1.BloodMage1_Controller.controller");
    const auto own = ViewAssets::Get().LoadAnimatorController("Character/BloodMage");
    ASSERT_TRUE(skin && own);
    for (Peer* p : {&a, &b}) {
        // The size is asserted first because operator[] on the map would quietly add a null holder
        // for an id that is not there.
        ASSERT_EQ(p->heroes.size(), 2u);
        ASSERT_NE(p->heroes[1]->skinRow(), nullptr);
        EXPECT_EQ(p->heroes[1]->skinRow()->ID, "BloodMage1");
        EXPECT_EQ(p->heroes[1]->holderCloneData.skinRow, p->heroes[1]->skinRow());
        EXPECT_EQ(p->heroes[2]->skinRow(), nullptr);
    }
    for (const auto& [id, hero] : b.heroes) {
        EXPECT_EQ(hero->GetGameObject().GetComponent<battle::ISkinController>(), nullptr) << "the headless peer has no look";
        EXPECT_EQ(hero->GetGameObject().GetComponentInChildren<engine::Animator>(), nullptr);
    }
    const auto wearing = [](battle::PropertyHolder& h) { return h.GetGameObject().GetComponentInChildren<engine::Animator>(); };
    engine::Animator* first = wearing(*a.heroes[1]);
    engine::Animator* second = wearing(*a.heroes[2]);
    ASSERT_TRUE(first && second && first->Controller() && second->Controller());
    EXPECT_EQ(first->Controller()->name, skin->name);
    EXPECT_EQ(second->Controller()->name, own->name);
    const auto* shown = first->GetGameObject().GetComponent<engine::SpriteRenderer>()->sprite.get();
    ASSERT_NE(shown, nullptr);
    const auto& idle = skin->clipFrames.at("Idle");
    // A hero that has not moved may be at any frame of Idle, so the shown sprite is looked for
    // among all of them.
    EXPECT_TRUE(std::any_of(idle.begin(), idle.end(), [shown](const auto& f) { return f.get() == shown; }));
    EXPECT_EQ(Middle(*shown), kSkinColour.ToRgba8()) << "the skin's picture";
    EXPECT_EQ(Middle(*second->GetGameObject().GetComponent<engine::SpriteRenderer>()->sprite), kOwnColour.ToRgba8());
}

}  // namespace
}  // namespace view::test
