// The HUD of a waiting room: the room sub-panel in its slot, the master's start button, and the
// scene's guide button.
#include <string>
#include <vector>

#include "HudFixture.h"
#include "battle/level/SerializeData.h"
#include "platform/engine/World.h"
#include "platform/log/HookInstall.h"
#include "ui/hud/BattleHud.h"
#include "ui/framework/UIDriver.h"
#include "ui/modes/GameRoomSubPanel.h"
#include "ui/modes/StartPanels.h"

namespace ui::test {
namespace {

// Fixture for the HUD of a room. It answers the start panel's questions from its own fields and
// records the scenes entered and guides opened, so a test sets master, calls Enter and reads the
// two lists.
class RoomHud : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // Reads the field at each call and not at set-up, so a test can switch between guest and
        // master without installing the hooks again.
        room.isMasterClient = [this] { return master; };
        room.enterGameInRoom = [this](const std::string& scene) { entered.push_back(scene); };
        // The overrides are given the address of room, whose functions are filled in first; room
        // must therefore stay alive until the hooks are cleared.
        hooks.Install(StartPanelServices::overrides, &room);
        UIGame::openGuideIntroduce = [this](const std::string& id) { guides.push_back(id); };
    }
    void TearDown() override {
        hooks.Clear();
        // The hook is static and captures this fixture, so it is dropped before the fixture goes.
        UIGame::openGuideIntroduce = nullptr;
        HudWorld::TearDown();
    }
    // The scene, with a guide id in its data when one is given, and its HUD.
    void Enter(const std::string& scene, const std::string& guide = "") {
        world.AddScene(scene);
        LoadScene(scene);
        if (!guide.empty()) {
            // The data object is created only when there is a guide, and before the HUD: a dream
            // drama opens its guide while the HUD is being made, so an object added later would
            // come too late.
            engine::GameObject& data = world.World().CreateObject("SceneSerializeData");
            data.AddComponent<battle::level::SceneSerializeData>().Set("GuideButton", guide);
        }
        MakeHud();
    }

    StartPanelServices room;
    // Declared after room on purpose or not, the order counts: members are destroyed in reverse,
    // so the hooks go before the services they point to.
    engine::HookScope hooks;
    bool master = false;
    std::vector<std::string> entered;
    std::vector<std::string> guides;
};

TEST_F(RoomHud, TheRoomHoldsItsSubPanelAndOnlyTheMastersStartEntersTheAdventureMap) {
    // The guest comes first because entered is not cleared between passes: it must still be empty
    // after the guest's pass and hold exactly one "BigMap" after the master's.
    for (const bool isMaster : {false, true}) {
        SCOPED_TRACE(isMaster);
        master = isMaster;
        Enter("Room");
        engine::GameObject& slot = game().WidgetObject(UIGame::GameRoomObj);
        EXPECT_TRUE(slot.ActiveSelf());
        EXPECT_NE(slot.GetComponentInChildren<GameRoomSubPanel>(), nullptr);
        const UIDriver d(game().GetGameObject());
        // An assert and not an expectation, so the click below is never tried on a button that is
        // not shown.
        ASSERT_EQ(d.State("Common/StartBtn").visible, isMaster);
        if (isMaster) d.Click("Common/StartBtn");
        EXPECT_EQ(entered, isMaster ? std::vector<std::string>{"BigMap"} : std::vector<std::string>{});
        // Drops this pass's HUD and runs a frame before Enter builds the next one.
        hud.reset();
        world.Frame();
    }
}

TEST_F(RoomHud, ABattleHasNoRoomSlot) {
    Enter("Battle");
    world.Frame();
    EXPECT_EQ(game().GetGameObject().Find("Common/GameRoomObj"), nullptr);
    // The true argument widens the search to inactive objects, so the sub-panel must be absent and
    // not merely hidden.
    EXPECT_EQ(game().GetGameObject().GetComponentInChildren<GameRoomSubPanel>(true), nullptr);
    EXPECT_FALSE(UIDriver(game().GetGameObject()).State("Common/StartBtn").active);
}

// The guide button shows where the scene's data names a guide; the dream drama opens it at once.
TEST_F(RoomHud, TheGuideButtonHandsTheScenesGuideIdToTheIntroduction) {
    struct Case {
        const char* scene;
        const char* guide;
        bool opensAtOnce;
    };
    for (const Case c : {Case{"Room", "", false}, Case{"Room", "RoomGuide", false}, Case{"DreamDramaMap", "DreamGuide", true}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.guide);
        // The dream drama adds to the list during Enter, so each case starts from an empty one.
        guides.clear();
        Enter(c.scene, c.guide);
        const bool shown = *c.guide != '\0';
        const UIDriver d(game().GetGameObject());
        ASSERT_EQ(d.State("Common/GuideIntroduceBtn").active, shown);
        // Checked before any click. "RoomGuide" leaves the list empty although its button is
        // shown, while "DreamGuide" is already in it.
        EXPECT_EQ(guides, c.opensAtOnce ? std::vector<std::string>{c.guide} : std::vector<std::string>{});
        if (shown) {
            game().WidgetObject(UIGame::GuideIntroduceBtn).GetComponent<engine::Button>()->onClick.Emit();
            EXPECT_EQ(guides.back(), c.guide);
            EXPECT_EQ(game().showGuideID, c.guide);
        }
        hud.reset();
        world.Frame();
    }
}

// With the shared canvases beside it, the panel draws its strips and bars behind the interface,
// the revive group above it and the banners on the fixed layer; without them all stay its own.
TEST_F(RoomHud, TheSharedCanvasesBesideThePanelTakeItsLayeredWidgets) {
    // This HUD is made before any shared canvas exists, and serves at the end as the panel that
    // keeps its widgets.
    Enter("Lobby");
    engine::World& w = world.World();
    const auto make = [&w](const std::string& objectName, engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& o = w.CreateObject(objectName);
        if (parent != nullptr) o.SetParent(parent, false);
        return o;
    };
    engine::GameObject& root = make("Interface", nullptr);
    engine::GameObject& canvas = make("GameCanvas", &root);
    // The object under each canvas carries the name of the instantiated panel. The assert on
    // panel.Name() below guards this, since the checks on the layers depend on the two names
    // agreeing.
    const std::string name = "UIGame(Clone)";
    engine::GameObject& backward = make(name, &make("DynamicCanvasBackward", &canvas));
    engine::GameObject& forward = make(name, &make("DynamicCanvasForward", &canvas));
    // The static canvas hangs from the root and not from GameCanvas, unlike the two dynamic ones.
    engine::GameObject& fixed = make(name, &make("StaticCanvasForward", &root));
    // The canvases must be complete before this call, because the parents are checked straight
    // after it, without a frame in between.
    engine::GameObject& panel = InstantiateHudTemplate(w, UIGame::kTemplate, &canvas);
    ASSERT_EQ(panel.Name(), name);
    auto& layered = *panel.GetComponent<UIGame>();
    EXPECT_EQ(layered.WidgetObject(UIGame::SkyBottleObjPanel).Parent(), &backward);
    // Compares addresses: the sky bottle panel must be the first child of the backward layer,
    // ahead of the other widgets moved there.
    EXPECT_EQ(&backward.Child(0), &layered.WidgetObject(UIGame::SkyBottleObjPanel)) << "first behind";
    for (const int widget : {UIGame::SpeakerImageRect, UIGame::MiniMapTotalObj, UIGame::BossHpGridObj,
                             UIGame::ShowReviveNotificationBtn, UIGame::ReviveCountTimeObj}) {
        EXPECT_EQ(layered.WidgetObject(widget).Parent(), &backward) << widget;
    }
    EXPECT_EQ(layered.WidgetObject(UIGame::NewReviveGroup).Parent(), &forward);
    EXPECT_EQ(layered.WidgetObject(UIGame::BannerObj).Parent(), &fixed);
    EXPECT_EQ(layered.WidgetObject(UIGame::FinishBannerObj).Parent(), &fixed);
    EXPECT_EQ(game().WidgetObject(UIGame::BannerObj).Parent(), &game().GetGameObject()) << "the HUD without them";
    // The layered panel stands under GameCanvas, so destroying the root removes it together with
    // the canvases, while the fixture's own HUD is left for TearDown.
    w.Destroy(root);
    world.Frame();
}

}  // namespace
}  // namespace ui::test
