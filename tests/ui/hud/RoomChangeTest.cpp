// The waiting room's airship dressed by the arbiter's ship effects: which parts each effect type
// changes, the default look of an arbiter without effects, the factor-room parts, and the gates
// of the arbiter-change event.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "config/tables/ShipBodyEffectConfig.h"
#include "core/events/EventDispatcher.h"
#include "platform/render/Animator.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"
#include "platform/engine/Transform.h"
#include "ui/hud/UIRoomChange.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::test {
namespace {

// ID $ Type $ sprite $ (3 unused) $ torch $ dummy $ factor $ rarity, names, icon.
constexpr const char* kRoomEffectRows =
    "Hull_Gold$100$Room/goldRoomShip$$$$$$$2$n$t$i\n"
    "Deck_Gold$101$Room/goldDeck$$$$$$$2$n$t$i\n"
    "Dummy_Gold$102$$$$$$GoldDummy.controller$$2$n$t$i\n"
    "Tentacle_Gold$103$Room/goldTentacle_{0}$$$$$$$2$n$t$i\n"
    "Torch_Blue$104$$$$$BlueTorch.controller$$$2$n$t$i\n"
    "Hull_Tiles_Gold$105$Room/goldLG_{0}$$$$$$$2$n$t$i\n"
    "Factor_Gold$106$$$$$$$GoldFactor.controller$2$n$t$i\n"
    "Odd_Type$107$Room/goldRoomShip$$$$$$$2$n$t$i\n";

// The controller loader in SetUp stores each path as the controller's name, so comparing an
// animator's controller name with these constants compares the path the panel asked for.
constexpr const char* kDefaultTorchController = "Assets.Resources.Animation.Room.ShipTorch.ShipTorch_Controller.controller";
constexpr const char* kDefaultDummyController = "Assets.Resources.Animation.PuppetTall.PuppetTall_Controller.controller";
constexpr const char* kDefaultFactorController = "Assets.Resources.Animation.UI.ShipSkin.StarBarNPC.FactorEquip_Common.Common.controller";

// Fixture for the room panel's tests. It replaces the two lookups the panel depends on,
// controllers by path and ship effects by arbiter id, with maps it owns, and fills the sprite
// manager and the effect table with small known data. Tests then open a room, call the panel and
// compare sprites by pointer and controllers by name.
class RoomShipDressing : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // The sprite manager is shared static state, so it is emptied here as well as in TearDown
        // and a test sees just the atlas built below.
        SpriteManager::ResetAll();
        config::ShipBodyEffectConfig::LoadInstance(kRoomEffectRows);
        // The atlas object's name is the first half of a sprite path: its child "goldDeck" is what
        // "Room/goldDeck" resolves to.
        engine::GameObject& atlas = world.World().CreateObject("Room");
        std::vector<std::string> names{"newRoomShip", "newRoomShip_deck", "goldRoomShip", "goldDeck"};
        for (int i = 1; i <= 5; ++i) {
            // Adds the five numbered pieces of the default and gold hull and tentacles, 4 stems
            // times 5, so the atlas ends with 24 sprites. The numbers start at 1, as the {0}
            // formats in the effect rows expect.
            for (const char* stem : {"newRoomShipLG_", "airship_Tentacle_", "goldLG_", "goldTentacle_"}) names.push_back(stem + std::to_string(i));
        }
        for (const std::string& name : names) {
            engine::GameObject& s = world.World().CreateObject(name);
            s.SetParent(&atlas, false);
            // The 2 by 2 pixel size matters: the drawn-tile test expects each tile to be 0.02
            // units wide. The texture carries the sprite's name.
            s.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite::Create(engine::Texture::Solid(name, 2, 2, engine::Color::White()));
        }
        SpriteManager::AddSprite(atlas, true);
        // Stands in for asset loading. A path gets its controller on the first request and the
        // same one afterwards, so any path a test names resolves without an asset behind it.
        UIRoomChange::controllerLoader = [this](const std::string& path) -> std::shared_ptr<const engine::AnimatorController> {
            // The one path that fails to load, for the test in which a missing controller clears
            // the animators.
            if (path == "NotAController") return nullptr;
            auto& controller = roomControllers[path];
            if (!controller) {
                // Built through a non-const pointer because the map holds pointers to const: the
                // name has to be set before the controller is stored.
                auto made = std::make_shared<engine::AnimatorController>();
                made->name = path;
                controller = made;
            }
            return controller;
        };
        // The map is read at each call, so a test can change an id's effects between two
        // GetRoomEffect calls. Indexing an id that was never set adds an empty list, which makes
        // ids such as 0 and 3 arbiters without effects.
        UIRoomChange::shipEffects = [this](int id) { return shipEffectsOf[id]; };
    }
    void TearDown() override {
        // Both hooks are static and capture this fixture, so they must be dropped before it is
        // destroyed; otherwise a later panel would call into a dead object.
        UIRoomChange::controllerLoader = nullptr;
        UIRoomChange::shipEffects = nullptr;
        config::ShipBodyEffectConfig::LoadInstance("");
        SpriteManager::ResetAll();
        HudWorld::TearDown();
    }
    // The room scene with its factor NPC, then the panel from its template.
    UIRoomChange& OpenRoom(const std::string& scene) {
        // The scene becomes active before anything is created, so the NPC and the panel stand in
        // it. Its name decides the kind of room: "RoomFactor" is a factor room, "RoomShip" is not.
        world.World().SetActiveScene(world.AddScene(scene));
        engine::GameObject& npc = world.World().CreateObject("FactorNPCBornHouseForRoom_0");
        factorNpc = &npc;
        // The animator sits two levels below the NPC, at Render/Sprite. It starts without a
        // controller, so "(none)" later means that nothing has dressed it.
        engine::GameObject& render = world.World().CreateObject("Render");
        render.SetParent(&npc, false);
        engine::GameObject& sprite = world.World().CreateObject("Sprite");
        sprite.SetParent(&render, false);
        sprite.AddComponent<engine::SpriteRenderer>();
        factorAnimator = &sprite.AddComponent<engine::Animator>();
        engine::GameObject& panel = InstantiateHudTemplate(world.World(), UIRoomChange::kTemplate, nullptr);
        auto* room = panel.GetComponent<UIRoomChange>();
        // A gtest ASSERT cannot be used in a function that returns a value, so a missing component
        // is thrown instead; gtest reports the exception as a failure of the running test.
        if (room == nullptr) throw std::runtime_error("the template carries no room panel");
        return *room;
    }
    // Loads through the same manager as the panel. The tests compare the shared pointers, so
    // equality means the same sprite object and not merely a similar picture.
    static std::shared_ptr<const engine::Sprite> RoomSprite(const std::string& name) { return SpriteManager::LoadSpriteForce("Room/" + name); }
    // A null animator and one without a controller both read as "(none)", so a missing part shows
    // up as a readable mismatch and not as a crash.
    static std::string ControllerOf(const engine::Animator* animator) {
        return animator && animator->Controller() ? animator->Controller()->name : std::string("(none)");
    }
    // Gives one entry per animator, so comparing with a vector of four torch names checks the
    // number of torches as well as their controllers.
    static std::vector<std::string> ControllersOf(const std::vector<engine::Animator*>& animators) {
        std::vector<std::string> out;
        for (const engine::Animator* a : animators) out.push_back(ControllerOf(a));
        return out;
    }
    // Accepts a null map because the tentacle maps do not exist outside a factor room; the result
    // is then a null sprite.
    static std::shared_ptr<const engine::Sprite> SpriteAt(const engine::Tilemap* map, engine::Vector3Int cell) {
        return map ? map->GetSprite(cell) : nullptr;
    }
    // The hull tiles at their five cells: three on the hull map, two on the upper one.
    static std::vector<std::shared_ptr<const engine::Sprite>> Hull(const UIRoomChange& room) {
        // The order carries meaning, since the list is compared with Numbered: cell (72, 228) must
        // hold piece 1 and cell (105, 267) on the upper map piece 4.
        return {SpriteAt(room.shipTilemap(), {72, 228, 0}), SpriteAt(room.shipTilemap(), {207, 193, 0}),
                SpriteAt(room.shipTilemap(), {321, 206, 0}), SpriteAt(room.shipUpTilemap(), {105, 267, 0}),
                SpriteAt(room.shipUpTilemap(), {284, 267, 0})};
    }
    static std::vector<std::shared_ptr<const engine::Sprite>> Tentacles(const UIRoomChange& room) {
        // Pieces 1 to 3 lie on tenthMap and 4 and 5 on highMap, in the order Numbered returns
        // them.
        return {SpriteAt(room.tenthMap(), {65, 297, 0}), SpriteAt(room.tenthMap(), {211, 309, 0}), SpriteAt(room.tenthMap(), {309, 281, 0}),
                SpriteAt(room.highMap(), {252, 173, 0}), SpriteAt(room.highMap(), {90, 193, 0})};
    }
    // Builds the expected pieces from a stem: "goldLG_" gives goldLG_1 to goldLG_5, the names the
    // row format "Room/goldLG_{0}" yields for 1 to 5.
    static std::vector<std::shared_ptr<const engine::Sprite>> Numbered(const std::string& stem) {
        std::vector<std::shared_ptr<const engine::Sprite>> out;
        for (int i = 1; i <= 5; ++i) out.push_back(RoomSprite(stem + std::to_string(i)));
        return out;
    }

    std::map<std::string, std::shared_ptr<const engine::AnimatorController>> roomControllers;
    std::map<int, std::vector<std::string>> shipEffectsOf;
    // Neither pointer owns its object; the world does. Each OpenRoom call overwrites both, and
    // they must not be used once the NPC is destroyed.
    engine::Animator* factorAnimator = nullptr;
    engine::GameObject* factorNpc = nullptr;
};

TEST_F(RoomShipDressing, AnArbiterWithoutEffectsRestoresEveryDefaultTheFactorPartsOnlyInAFactorRoom) {
    for (const bool factor : {false, true}) {
        SCOPED_TRACE(factor ? "factor room" : "plain room");
        UIRoomChange& room = OpenRoom(factor ? "RoomFactor" : "RoomShip");
        EXPECT_EQ(room.factorRoom(), factor);
        // Id 3 has no entry in shipEffectsOf, so the hook returns an empty list and the panel puts
        // back its defaults.
        room.GetRoomEffect(3);
        EXPECT_EQ(room.shiprender()->sprite, RoomSprite("newRoomShip"));
        EXPECT_EQ(SpriteAt(room.shipDeckMap(), {183, 246, 0}), RoomSprite("newRoomShip_deck"));
        EXPECT_EQ(Hull(room), Numbered("newRoomShipLG_"));
        EXPECT_EQ(ControllersOf(room.TorchAnimators()), std::vector<std::string>(4, kDefaultTorchController));
        EXPECT_EQ(ControllersOf(room.DummyAnimators()), std::vector<std::string>(2, kDefaultDummyController));
        if (factor) {
            EXPECT_EQ(Tentacles(room), Numbered("airship_Tentacle_"));
            // If the panel found no factor sprite, null is passed on, which reads as "(none)" and
            // fails the comparison even if the animator itself had the right controller.
            EXPECT_EQ(ControllerOf(room.FactorSprite() ? factorAnimator : nullptr), kDefaultFactorController);
        } else {
            EXPECT_EQ(room.tenthMap(), nullptr) << "the tentacle maps are bound in a factor room only";
            EXPECT_EQ(ControllerOf(factorAnimator), "(none)");
        }
        // Panel and NPC are removed before the next pass opens a room with an NPC of the same
        // name, so the second panel cannot meet the first one's objects.
        world.World().Destroy(room.GetGameObject());
        world.World().Destroy(*factorNpc);
        world.Frame();
    }
}

TEST_F(RoomShipDressing, EveryTileOfTheDressedShipIsDrawnOnTheShipsBody) {
    UIRoomChange& room = OpenRoom("RoomFactor");
    room.GetRoomEffect(0);
    const engine::SpriteRenderer& ship = *room.shiprender();
    const engine::Vector3 at = ship.GetTransform().Position();
    // The body's rectangle is taken as its position plus or minus half its size on each axis; the
    // tile edges below are held against those bounds.
    const engine::Vector2 half{ship.size.x * 0.5f, ship.size.y * 0.5f};
    int drawn = 0;
    for (const engine::Tilemap* map : {room.shipTilemap(), room.shipUpTilemap(), room.shipDeckMap(), room.tenthMap(), room.highMap()}) {
        // The last two maps are bound in a factor room only, which is why this test opens one. The
        // assert stops the test before a null map is dereferenced.
        ASSERT_NE(map, nullptr);
        // Together with the next check this fixes the drawing order: body, then every tile map,
        // then the dummies.
        EXPECT_LT(map->sortingOrder, room.DummyAnimators().front()->GetGameObject().GetComponent<engine::SpriteRenderer>()->sortingOrder)
            << "under the dummies";
        EXPECT_GT(map->sortingOrder, ship.sortingOrder) << "over the body";
        for (const engine::Vector3Int& cell : map->Cells()) {
            engine::Vector2 lo, hi;
            ASSERT_TRUE(map->SpriteWorldRect(cell, lo, hi));
            SCOPED_TRACE(map->GetGameObject().Name() + " " + std::to_string(cell.x) + "," + std::to_string(cell.y));
            EXPECT_NEAR(hi.x - lo.x, 0.02f, 1e-5f) << "a tile's picture keeps its own size (2 pixels at 100 a unit)";
            EXPECT_GE(lo.x, at.x - half.x);
            EXPECT_LE(hi.x, at.x + half.x);
            EXPECT_GE(lo.y, at.y - half.y);
            EXPECT_LE(hi.y, at.y + half.y);
            ++drawn;
        }
    }
    // 1 deck tile, 3 + 2 hull tiles and 3 + 2 tentacles make 11. The count is needed because a map
    // without cells would skip the inner loop and pass without checking anything.
    EXPECT_EQ(drawn, 11) << "deck, five hull tiles, five tentacles";
}

TEST_F(RoomShipDressing, APanelStandingInTheFactorRoomBesideTheClientsActiveSceneIsOfTheFactorRoom) {
    // The client keeps a scene of its own active and loads the room beside it: the panel goes by
    // the scene it stands in.
    engine::Scene& factorRoom = world.AddScene("RoomFactor");
    world.World().SetActiveScene(world.AddScene("Client"));
    // The holder is created explicitly in the factor room, and the panel under it belongs to that
    // scene, although "Client" is the active one.
    engine::GameObject& holder = world.World().CreateObject("RoomShip", factorRoom);
    auto* room = InstantiateHudTemplate(world.World(), UIRoomChange::kTemplate, &holder).GetComponent<UIRoomChange>();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->factorRoom());
    EXPECT_NE(room->tenthMap(), nullptr);
    EXPECT_NE(room->highMap(), nullptr);
}

TEST_F(RoomShipDressing, EachEffectChangesOnlyItsPartAndTheOthersKeepTheirLook) {
    UIRoomChange& room = OpenRoom("RoomFactor");
    // Gives every part a known default, so that the parts the next effects do not name can be
    // checked for staying as they were.
    room.GetRoomEffect(0);  // the default look first
    shipEffectsOf[1] = {"Hull_Gold", "Torch_Blue"};
    room.GetRoomEffect(1);
    EXPECT_EQ(room.shiprender()->sprite, RoomSprite("goldRoomShip"));
    EXPECT_EQ(ControllersOf(room.TorchAnimators()), std::vector<std::string>(4, "BlueTorch.controller"));
    EXPECT_EQ(SpriteAt(room.shipDeckMap(), {183, 246, 0}), RoomSprite("newRoomShip_deck"));
    EXPECT_EQ(Hull(room), Numbered("newRoomShipLG_"));
    EXPECT_EQ(ControllersOf(room.DummyAnimators()), std::vector<std::string>(2, kDefaultDummyController));

    // The rest, with an id without a row and an unknown type among them, which change nothing.
    shipEffectsOf[2] = {"Deck_Gold", "No_Such_Effect", "Dummy_Gold", "Tentacle_Gold", "Hull_Tiles_Gold", "Factor_Gold", "Odd_Type"};
    room.GetRoomEffect(2);
    // Id 2 has neither a hull nor a torch effect, yet the gold hull and blue torches set for id 1
    // remain. A list that is not empty changes only the parts it names; only an empty one restores
    // the defaults.
    EXPECT_EQ(room.shiprender()->sprite, RoomSprite("goldRoomShip"));
    EXPECT_EQ(ControllersOf(room.TorchAnimators()), std::vector<std::string>(4, "BlueTorch.controller"));
    EXPECT_EQ(SpriteAt(room.shipDeckMap(), {183, 246, 0}), RoomSprite("goldDeck"));
    EXPECT_EQ(Hull(room), Numbered("goldLG_"));
    EXPECT_EQ(Tentacles(room), Numbered("goldTentacle_"));
    EXPECT_EQ(ControllersOf(room.DummyAnimators()), std::vector<std::string>(2, "GoldDummy.controller"));
    EXPECT_EQ(ControllerOf(factorAnimator), "GoldFactor.controller");

    // Back to no effects: every part returns to its default.
    shipEffectsOf[2].clear();
    room.GetRoomEffect(2);
    EXPECT_EQ(room.shiprender()->sprite, RoomSprite("newRoomShip"));
    EXPECT_EQ(Tentacles(room), Numbered("airship_Tentacle_"));
    EXPECT_EQ(ControllerOf(factorAnimator), kDefaultFactorController);
}

TEST_F(RoomShipDressing, OutsideAFactorRoomTentacleAndFactorEffectsChangeNothing) {
    UIRoomChange& room = OpenRoom("RoomShip");
    // The list is not empty, so the defaults are not restored either. That is why the hull sprite
    // stays null and the hull map holds no tiles, unlike for id 3 in a plain room.
    shipEffectsOf[4] = {"Tentacle_Gold", "Factor_Gold"};
    room.GetRoomEffect(4);
    EXPECT_EQ(ControllerOf(factorAnimator), "(none)");
    EXPECT_EQ(room.FactorSprite(), nullptr);
    EXPECT_EQ(room.shiprender()->sprite, nullptr) << "the scene's own look stays";
    EXPECT_EQ(room.shipTilemap()->TileCount(), 0);
}

TEST_F(RoomShipDressing, TheTileFormatsTakeTheDefaultOnlyWhenMissingAndAPathNamingNoAssetClears) {
    UIRoomChange& room = OpenRoom("RoomFactor");
    // A null pointer means that no format was given and selects the default pieces; a pointer to a
    // string, whatever it holds, is used as the format.
    room.ChangeTile(nullptr);
    room.ChangeFactorAirShip(nullptr);
    EXPECT_EQ(Hull(room), Numbered("newRoomShipLG_"));
    const std::string empty;
    room.ChangeTile(&empty);
    room.ChangeFactorAirShip(&empty);
    // Five null pointers, one for each cell that Hull and Tentacles read.
    const std::vector<std::shared_ptr<const engine::Sprite>> none(5);
    EXPECT_EQ(Hull(room), none) << "an empty format is used as it comes";
    EXPECT_EQ(Tentacles(room), none);
    // The hull map still counts its three tiles although their sprites are null: a sprite that is
    // not found blanks a tile but does not remove it.
    EXPECT_EQ(room.shipTilemap()->TileCount(), 3) << "the tiles stay in their cells";

    // The loader returns null for this path, and the panel assigns that null: both dummies lose
    // their controller and do not keep an earlier one.
    room.OnChangeDummy("NotAController");
    EXPECT_EQ(ControllersOf(room.DummyAnimators()), std::vector<std::string>(2, "(none)"));
    room.ChangeShip("Room/NoSuchSprite");
    EXPECT_EQ(room.shiprender()->sprite, nullptr);
}

TEST_F(RoomShipDressing, TheArbiterEventDressesTheShipOnlyInARoomSceneWithAPlayerList) {
    // Neither a scene outside "Room..." nor a room before the lockstep has its players changes
    // anything; the panel hears the event while shown.
    for (const char* scene : {"Demo_Lobby", "RoomShip"}) {
        SCOPED_TRACE(scene);
        UIRoomChange& room = OpenRoom(scene);
        // Instantiating the panel is enough to subscribe it; no further call is needed before the
        // event is sent.
        EXPECT_TRUE(room.isAddEvent());
        core::EventDispatcher::Instance().Dispatcher(UIRoomChange::kArbitrationEvent);
        // An event that got through would be visible here: no id has effects in this test, so the
        // default look would replace the null sprite and the empty torch controllers.
        EXPECT_EQ(room.shiprender()->sprite, nullptr);
        EXPECT_EQ(ControllersOf(room.TorchAnimators()), std::vector<std::string>(4, "(none)"));
        room.GetGameObject().SetActive(false);
        // Hiding the panel ends its subscription, so a hidden panel does not react to later
        // arbiter changes.
        EXPECT_FALSE(room.isAddEvent());
        world.World().Destroy(room.GetGameObject());
        world.World().Destroy(*factorNpc);
        world.Frame();
    }
}

}  // namespace
}  // namespace ui::test
