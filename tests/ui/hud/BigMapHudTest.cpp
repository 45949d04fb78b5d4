// The adventure map's HUD from its template: the path buttons by junction and direction, the
// decider's and the others' view and its change, the level info with its one-time enter press,
// the level markers, the countdown, the canvas match by screen ratio and the hard-difficulty
// enter button; and the walk's own events, whose presses put the map's messages in the input.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "battle/bigmap/BigMapManager.h"
#include "battle/bigmap/BigMapTandem.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/CardRewardRandomConfig.h"
#include "config/tables/SceneConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/PlainControls.h"
#include "ui/framework/UIDriver.h"
#include "ui/hud/UIBigMap.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::test {
namespace {

using battle::bigmap::Cell;
using BigMapEv = core::EventName::BigMapEvent;

constexpr const char* kPanelPath = "UIBigMap";
// The order matters: entry i is the button of path i of a junction, so ButtonsShown and the
// PathButton, ArrowBackground and PathFollow indices all line up with the direction list a test
// raises.
constexpr const char* kBtnPaths[] = {"UIBigMap/PathFollowObj1/PathBtn", "UIBigMap/PathFollowObj2/PathBtn", "UIBigMap/PathFollowObj3/PathBtn"};
constexpr const char* kEnterPath = "UIBigMap/LevelInfoObj/EnterBtn";

// The fixture loads the shared state a map HUD reads (tables, sprites, level dictionaries, room
// data, the decider flag) and a clock it controls. A test calls Open, raises events through
// RaiseJunction or RaiseLevel, and reads the result back through the driver by path. The driver
// and the panel reference belong to the canvas opened last.
class BigMapHud : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // Kept because the canvas match test changes the screen size, which is static and would
        // otherwise carry over into later tests.
        screenWidth = engine::Camera::ScreenWidth();
        screenHeight = engine::Camera::ScreenHeight();
        SpriteManager::ResetAll();
        // A sprite is looked up later as the atlas name, a slash and one of these names, for
        // example BigMapUI/bigMapLevelIcons_bonFire.
        RegisterAtlas("BigMapUI", {"bigMapLevelIcons_enemyCommon", "bigMapLevelIcons_bonFire", "bigMapLevelIcons_random",
                                   "bigMapLevelIcons_enemyBoss", "bigMapLevelIcons_miniBoss", "bigMapLevelIcons_enemyElite", "BigMapGrassTitle"});
        RegisterAtlas("CommonButtonUI", {"ButtonWoodenBigPurple_0", "ButtonWoodenBigPurple_1"});
        RegisterAtlas("Reward", {"goldChest"});
        // The $ splits the row into the scene's ID and its name, intro and mission keys. The level
        // info is expected to show a key behind its table's path, as in
        // Config/SceneConfig/Name_Forest.
        config::SceneConfig::LoadInstance("Forest_1$Name_Forest$Intro_Forest$Mission_Forest\n");
        config::CardRewardRandomConfig::LoadInstance("GoldReward$$CardA$0$Reward/goldChest$Name_Gold$\n");
        auto& data = battle::bigmap::BigMapManager::Data();
        // The dictionaries belong to shared map data, so they are emptied before the three test
        // levels go in and again in TearDown.
        data.levelDataDic.Clear();
        data.levelRewardDic.Clear();
        // The number is the level's type and picks the marker icon: 4 gives enemyBoss, 1 gives
        // bonFire, and 9 has no icon at all.
        data.levelDataDic[kRewardLevel] = 4;
        // Reward names are separated by %. GoldReward alone has a row in the table loaded above,
        // and it is the first name whose title and chest picture the HUD is expected to show.
        data.levelRewardDic[kRewardLevel] = "GoldReward%Other%Third";
        data.levelDataDic[kPlainLevel] = 1;
        // An empty reward string is the case where the level info shows the pass row instead of
        // the reward row, and the marker has no badge.
        data.levelRewardDic[kPlainLevel] = "";
        data.levelDataDic[kOddLevel] = 9;
        data.levelRewardDic[kOddLevel] = "";
        room().difficulty = 0;
        room().bigMapName = std::string("BigMapGrass");
        now = 100.0f;
        // The hook reads the fixture's own clock through this, so TearDown has to clear it before
        // the fixture goes away. Time for the countdown moves only when a test sets now.
        UIBigMap::simulationTime = [this] { return now; };
        // Tests start as the decider, the role that sees the path and enter buttons. A test about
        // the other role switches the flag itself.
        sim::TandemManager::isArbitrationPlayer = true;
    }
    void TearDown() override {
        // Tests that destroy their canvas themselves set the pointer to null, so the last canvas
        // is destroyed here exactly once, or not at all when none is left.
        if (canvasObject) world.World().Destroy(*canvasObject);
        UIBigMap::simulationTime = nullptr;
        sim::TandemManager::isArbitrationPlayer = false;
        room().difficulty = 0;
        room().bigMapName.reset();
        auto& data = battle::bigmap::BigMapManager::Data();
        data.levelDataDic.Clear();
        data.levelRewardDic.Clear();
        config::SceneConfig::LoadInstance("");
        config::CardRewardRandomConfig::LoadInstance("");
        SpriteManager::ResetAll();
        engine::Camera::SetScreenSize(screenWidth, screenHeight);
        HudWorld::TearDown();
    }
    static match::RoomCustomDataManager& room() { return match::RoomCustomDataManager::Instance(); }

    // Builds an atlas object with one child per name, each carrying a sprite of its own. The
    // pictures are all plain white, as the tests tell sprites apart by comparing the sprite
    // objects, not their pixels.
    void RegisterAtlas(const std::string& atlasName, const std::vector<std::string>& names) {
        engine::GameObject& atlas = world.World().CreateObject(atlasName);
        for (const std::string& name : names) {
            engine::GameObject& s = world.World().CreateObject(name);
            s.SetParent(&atlas, false);
            s.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite::Create(engine::Texture::Solid(name, 2, 2, engine::Color::White()));
        }
        SpriteManager::AddSprite(atlas, true);
    }

    // The map canvas from its template, laid out on a 960 x 540 screen.
    UIBigMap& Open() {
        engine::GameObject& canvas = InstantiateHudTemplate(world.World(), UIBigMap::kTemplate, nullptr);
        canvasObject = &canvas;
        auto& c = *canvas.GetComponent<engine::Canvas>();
        // The canvas size is set by hand and stays 960 x 540 even when a test changes the camera's
        // screen size.
        c.pixelWidth = 960;
        c.pixelHeight = 540;
        // A new driver for each canvas, so that paths resolve in the canvas just opened and not in
        // one a previous case destroyed.
        driver = std::make_unique<UIDriver>(canvas);
        auto* panel = driver->Get(kPanelPath).GetComponent<UIBigMap>();
        // Throwing ends the test with a readable message; returning a reference through a null
        // panel would be undefined behaviour.
        if (panel == nullptr) throw std::runtime_error("the template carries no map HUD");
        world.Frame();
        Relayout();
        return *panel;
    }
    // Called after each raised event, because showing, hiding and moving buttons changes the
    // layout that later reads and clicks depend on.
    void Relayout() const {
        if (canvasObject) canvasObject->GetComponent<engine::Canvas>()->RebuildLayout();
        engine::Canvas::ForceUpdateCanvases();
    }
    std::vector<bool> ButtonsShown() const {
        std::vector<bool> out;
        for (const char* p : kBtnPaths) out.push_back(driver->State(p).active);
        return out;
    }
    // Two paths out of the junction, each press recorded by its index.
    void RaiseJunction(const std::vector<int>& directions) {
        // The event takes three parallel lists: index i of the object names, actions and
        // directions describes the same path. The object names are cell_0, cell_1 and so on, which
        // a test may create in the world to give the buttons something to follow.
        std::vector<std::string> objects;
        std::vector<std::function<void()>> actions;
        for (std::size_t i = 0; i < directions.size(); ++i) {
            objects.push_back("cell_" + std::to_string(i));
            // The index is captured by value, so each action still knows its own path after the
            // loop has ended; pressing the second button appends 1.
            actions.push_back([this, i] { pressed.push_back(static_cast<int>(i)); });
        }
        core::EventDispatcher::Instance().Dispatcher(BigMapEv::OnShowPathBtn, objects, actions, directions);
        Relayout();
    }
    void RaiseLevel(const std::string& scene, const Cell& cell) {
        // The lambda is wrapped so that the event carries a std::function<void()> and not the
        // closure's own type.
        core::EventDispatcher::Instance().Dispatcher(BigMapEv::OnShowLevelInfo, scene, std::function<void()>([this] { ++entered; }), cell);
        Relayout();
    }
    std::string Text(const std::string& path) const { return driver->ReadText("UIBigMap/" + path); }
    engine::GameObject& Obj(const std::string& path) const { return driver->Get("UIBigMap/" + path); }

    // As text this cell is 40_2, which is also the name of the scene object that its marker looks
    // for.
    static constexpr Cell kRewardLevel{40, 2};
    static constexpr Cell kPlainLevel{44, -3};
    static constexpr Cell kOddLevel{48, 0};

    engine::GameObject* canvasObject = nullptr;
    std::unique_ptr<UIDriver> driver;
    std::vector<int> pressed;
    int entered = 0;
    float now = 0.0f;
    int screenWidth = 0;
    int screenHeight = 0;
};

TEST_F(BigMapHud, AJunctionShowsOneButtonPerPathToTheDeciderOnlyPlacedByItsDirection) {
    struct Case {
        bool decider;
        std::vector<int> directions;
        std::vector<bool> shown;
    };
    // The directions 2 and 5 have no place of their own in the direction table tested below, yet
    // their paths still get a button: the number of buttons follows the number of paths, not the
    // direction values.
    const Case cases[] = {
        {true, {0, 1}, {true, true, false}},
        {true, {-1, 1, 5}, {true, true, true}},
        {true, {2}, {true, false, false}},
        {false, {0, 1}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.directions) + (c.decider ? " decider" : " other"));
        // The role is set before the canvas opens, so no change event is needed for the HUD to
        // start in the right view.
        sim::TandemManager::isArbitrationPlayer = c.decider;
        UIBigMap& map = Open();
        EXPECT_EQ(map.PathButtonCount(), 3u);
        EXPECT_EQ(ButtonsShown(), (std::vector<bool>{false, false, false}));
        RaiseJunction(c.directions);
        EXPECT_EQ(ButtonsShown(), c.shown);
        EXPECT_EQ(map.curState(), UIBigMap::State::WaitForSelectPath);
        EXPECT_EQ(Text("CountImageBg/CountIntroduceText"), c.decider ? UIBigMap::kDeciderWait : UIBigMap::kOtherWait);
        for (std::size_t i = 0; i < c.directions.size(); ++i) {
            // This loop also runs for the player who does not decide: the follow widgets are set
            // up for each path even while the buttons stay hidden.
            ASSERT_NE(map.PathFollow(i), nullptr);
            EXPECT_EQ(map.PathFollow(i)->target.Get(), nullptr) << "no scene object of that name";
        }
        // The pointer is cleared with the canvas, else TearDown would destroy the same object a
        // second time.
        world.World().Destroy(*canvasObject);
        canvasObject = nullptr;
        world.Frame();
    }
}

TEST_F(BigMapHud, EachMoveDirectionHasItsButtonPlaceAndArrowRotation) {
    struct Case {
        int direction;
        engine::Vector2 position;
        float rotation;
    };
    // The order -1, 1, 0 differs from the button order on purpose: the third button must take the
    // place of direction 0. A HUD that placed buttons by index instead of direction would fail
    // here.
    const Case cases[] = {{-1, {8.0f, 26.0f}, -139.0f}, {1, {21.0f, 77.0f}, -30.0f}, {0, {3.6f, 45.9f}, -90.0f}};
    UIBigMap& map = Open();
    RaiseJunction({cases[0].direction, cases[1].direction, cases[2].direction});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].direction);
        const auto* rect = map.PathButton(i)->GetGameObject().GetComponent<engine::RectTransform>();
        EXPECT_EQ(rect->anchoredPosition.x, cases[i].position.x);
        EXPECT_EQ(rect->anchoredPosition.y, cases[i].position.y);
        const float z = map.ArrowBackground(i)->GetGameObject().GetTransform().LocalEulerAngles().z;
        // Angles that differ by whole turns are equal here. If -139 degrees is read back as 221,
        // the difference is 360 and its remainder is 0.
        EXPECT_NEAR(std::remainder(z - cases[i].rotation, 360.0f), 0.0f, 1e-3f);
    }
}

TEST_F(BigMapHud, APressSendsThatPathsActionOnceAndHidesEveryButton) {
    UIBigMap& map = Open();
    RaiseJunction({0, 1});
    // Pressing the second button and not the first shows that the recorded index comes from the
    // pressed path.
    driver->Click(kBtnPaths[1]);
    EXPECT_EQ(pressed, (std::vector<int>{1}));
    EXPECT_EQ(ButtonsShown(), (std::vector<bool>{false, false, false}));
    // The driver refuses a hidden control by throwing, so the action list must still hold the
    // single press afterwards.
    EXPECT_THROW(driver->Click(kBtnPaths[0]), UIDriverError) << "a hidden button takes no press";
    EXPECT_EQ(pressed, (std::vector<int>{1}));
    // The party moves: the map hides the buttons and the countdown stops.
    core::EventDispatcher::Instance().Dispatcher(BigMapEv::OnHidePathBtn);
    EXPECT_EQ(map.curState(), UIBigMap::State::None);
}

TEST_F(BigMapHud, ADeciderChangeSwapsTheButtonsAndTheWaitTexts) {
    UIBigMap& map = Open();
    RaiseJunction({-1, 1});
    auto change = [this](bool decider) {
        // The flag has to change before the event goes out: the event carries no argument, so the
        // HUD can learn the new role only by reading the flag.
        sim::TandemManager::isArbitrationPlayer = decider;
        core::EventDispatcher::Instance().Dispatcher(BigMapEv::OnArbitrationPlayerChange);
        Relayout();
    };
    change(false);
    EXPECT_EQ(ButtonsShown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Text("CountImageBg/CountIntroduceText"), UIBigMap::kOtherWait);
    change(true);
    // The two buttons come back and the third stays hidden, so the HUD remembers how many paths
    // the junction had. The click below shows that it kept their actions as well.
    EXPECT_EQ(ButtonsShown(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Text("CountImageBg/CountIntroduceText"), UIBigMap::kDeciderWait);
    driver->Click(kBtnPaths[0]);
    EXPECT_EQ(pressed, (std::vector<int>{0}));

    // At a level the enter button follows the role the same way.
    RaiseLevel("Forest_1", kRewardLevel);
    EXPECT_TRUE(driver->State(kEnterPath).active);
    change(false);
    EXPECT_FALSE(driver->State(kEnterPath).active);
    EXPECT_EQ(Text("CountImageBg/CountIntroduceText"), UIBigMap::kOtherWait);
    change(true);
    EXPECT_TRUE(driver->State(kEnterPath).active);
    EXPECT_EQ(Text("CountImageBg/CountIntroduceText"), UIBigMap::kDeciderWait);

    // With nothing up a new decider's text stays; a lost role still says to wait for the leader.
    core::EventDispatcher::Instance().Dispatcher(BigMapEv::OnHidePathBtn);
    EXPECT_EQ(map.curState(), UIBigMap::State::None);
    change(false);
    EXPECT_EQ(Text("CountImageBg/CountIntroduceText"), UIBigMap::kOtherWait);
    // The state is None here, so gaining the role changes nothing and the text from the previous
    // step remains.
    change(true);
    EXPECT_EQ(Text("CountImageBg/CountIntroduceText"), UIBigMap::kOtherWait);
}

TEST_F(BigMapHud, TheEnterButtonSendsTheMapsActionOncePerLevelInfo) {
    UIBigMap& map = Open();
    RaiseLevel("Forest_1", kRewardLevel);
    EXPECT_EQ(map.curState(), UIBigMap::State::WaitForEnterGame);
    // The button stays active after the first press, as the driver would throw otherwise. The
    // later clicks do reach it, and it is the clicked flag that keeps the count at 1.
    for (int i = 0; i < 3; ++i) driver->Click(kEnterPath);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(map.isEnterBtnClick());
    // A new level info clears the clicked flag, so the next pair of clicks adds exactly one more
    // entry and the total becomes 2.
    RaiseLevel("Forest_1", kPlainLevel);
    EXPECT_FALSE(map.isEnterBtnClick());
    driver->Click(kEnterPath);
    driver->Click(kEnterPath);
    EXPECT_EQ(entered, 2);
}

TEST_F(BigMapHud, TheBarShowsTheRoomsMapTitleBeforeAnyLevelInfo) {
    Open();
    EXPECT_FALSE(driver->State("UIBigMap/LevelInfoObj").active);
    const auto& sprite = Obj("BigMapInfoBar/MapImage").GetComponent<engine::Image>()->sprite;
    // Checked first because two null sprites would compare equal and let the next expectation pass
    // without any title. The title's name is the room's map name, BigMapGrass, followed by Title.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite, SpriteManager::LoadSpriteForce("BigMapUI/BigMapGrassTitle"));
    // The top bar's settings button is the settings gear, not a bare grey square.
    EXPECT_EQ(test::PlainControls(Obj("BigMapInfoBar/TopBarBg")), std::vector<std::string>{});
    EXPECT_TRUE(test::DrawsPictureOrText(Obj("BigMapInfoBar/TopBarBg/SettingBtn")));
}

TEST_F(BigMapHud, TheLevelInfoShowsTheScenesTextsAndTheRewardOrThePassRow) {
    struct Case {
        const char* scene;
        Cell cell;
        bool known;
        bool reward;
    };
    // The scene name picks the texts and the cell picks the reward, independently of each other.
    // The unknown scene in the last case therefore empties the texts but still shows the gold
    // reward.
    const Case cases[] = {
        {"Forest_1", kRewardLevel, true, true},
        {"Forest_1", kPlainLevel, true, false},
        {"NoSuchScene", kRewardLevel, false, true},
    };
    UIBigMap& map = Open();
    // All cases share one panel, so the rows must switch back as well as forth: reward, then pass,
    // then reward again, with the old scene's texts gone in the third.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + battle::bigmap::CellText(c.cell));
        RaiseLevel(c.scene, c.cell);
        EXPECT_TRUE(driver->State("UIBigMap/LevelInfoObj").active);
        const std::string mission = c.known ? "Config/SceneConfig/Mission_Forest" : "";
        EXPECT_EQ(Text("LevelInfoObj/Title"), c.known ? "Config/SceneConfig/Name_Forest" : "");
        EXPECT_EQ(Text("LevelInfoObj/Content"), c.known ? "Config/SceneConfig/Intro_Forest" : "");
        EXPECT_EQ(Text("LevelInfoObj/Target"), mission);
        EXPECT_EQ(Text("LevelInfoObj/PassRow/PassText"), mission);
        EXPECT_EQ(Obj("LevelInfoObj/RewardRow").ActiveSelf(), c.reward);
        EXPECT_EQ(Obj("LevelInfoObj/PassRow").ActiveSelf(), !c.reward);
        if (c.reward) {
            EXPECT_EQ(Text("LevelInfoObj/RewardRow/RewardText"), "Config/CardRewardRandomConfig/Name_Gold");
            EXPECT_EQ(Obj("LevelInfoObj/RewardRow/RewardImage").GetComponent<engine::Image>()->sprite,
                      SpriteManager::LoadSpriteForce("Reward/goldChest"));
        }
        EXPECT_EQ(Obj("BigMapInfoBar/MapImage").GetComponent<engine::Image>()->sprite, SpriteManager::LoadSpriteForce("BigMapUI/BigMapGrassTitle"));
    }
    // The fade goes back to clear a moment after the box opens.
    map.levelInfoBtnCg()->alpha = 0.7f;
    RaiseLevel("Forest_1", kRewardLevel);
    EXPECT_EQ(map.levelInfoBtnCg()->alpha, 0.7f);
    world.Frame(0.05);
    EXPECT_EQ(map.levelInfoBtnCg()->alpha, 0.0f);
}

TEST_F(BigMapHud, EveryAnnouncedLevelGetsAMarkerWithItsTypeIconAndRewardBadge) {
    struct Case {
        Cell cell;
        const char* icon;  // null: the type has no icon
        bool badge;
    };
    const Case cases[] = {
        {kRewardLevel, "BigMapUI/bigMapLevelIcons_enemyBoss", true},
        {kPlainLevel, "BigMapUI/bigMapLevelIcons_bonFire", false},
        {kOddLevel, nullptr, false},
    };
    UIBigMap& map = Open();
    // Only the first level gets a scene object named after its cell. The other two markers must
    // come up all the same, with an empty follow target.
    engine::GameObject& levelNode = world.World().CreateObject("40_2");
    for (const Case& c : cases) {
        core::EventDispatcher::Instance().Dispatcher(BigMapEv::OnShowLevelType, battle::bigmap::CellText(c.cell), c.cell);
    }
    ASSERT_EQ(map.LevelMarkers().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(battle::bigmap::CellText(c.cell));
        engine::GameObject* marker = map.LevelMarkers()[i].Get();
        ASSERT_NE(marker, nullptr);
        EXPECT_TRUE(marker->ActiveSelf());
        EXPECT_EQ(marker->GetTransform().Parent(), &driver->Get(kPanelPath).GetTransform());
        // The badge is the child named Bg; RewardBg stays hidden even for a level that has a
        // reward.
        EXPECT_FALSE(marker->Find("RewardBg")->ActiveSelf());
        EXPECT_EQ(marker->Find("Bg")->ActiveSelf(), c.badge);
        const auto& iconSprite = marker->Find("Icon")->GetComponent<engine::Image>()->sprite;
        if (c.icon) {
            EXPECT_EQ(iconSprite, SpriteManager::LoadSpriteForce(c.icon));
        } else {
            EXPECT_EQ(iconSprite, nullptr);
        }
        if (c.badge) {
            EXPECT_EQ(marker->Find("Bg/RewardImage")->GetComponent<engine::Image>()->sprite, SpriteManager::LoadSpriteForce("Reward/goldChest"));
        }
        EXPECT_EQ(marker->GetComponent<UIFollow>()->target.Get(), i == 0 ? &levelNode : nullptr);
    }
    // Newest first: each marker is drawn below the rest of the HUD.
    EXPECT_EQ(&driver->Get(kPanelPath).Child(0), map.LevelMarkers().back().Get());
}

// The map drawn by a camera of its own, which is the main camera while the map shows: the markers
// announced before and after it takes the tag and the path buttons place themselves through it,
// handed no camera, and through the battle's camera again once that one is main again.
TEST_F(BigMapHud, GivenTheMapsOwnCameraTheMarkersAndPathButtonsFollowThroughIt) {
    UIBigMap& map = Open();
    // The two cameras stand 40 units apart sideways and 2 in height, so one world point lands on
    // clearly different screen positions. Without that distance the test could not tell which
    // camera a widget follows.
    engine::GameObject& battleObject = world.World().CreateObject("Main Camera");
    battleObject.SetTag("MainCamera");
    battleObject.GetTransform().SetPosition({0, 0, -10});
    auto& battleCamera = battleObject.AddComponent<engine::Camera>();
    engine::GameObject& mapObject = world.World().CreateObject("MapCamera");
    mapObject.GetTransform().SetPosition({40, 2, -10});
    auto& mapCamera = mapObject.AddComponent<engine::Camera>();
    ASSERT_EQ(engine::Camera::Main(), &battleCamera);
    engine::GameObject& levelNode = world.World().CreateObject("40_2");
    levelNode.GetTransform().SetPosition({41, 3, 0});
    // The objects must exist before the junction is raised, under the names RaiseJunction hands
    // out; otherwise the path buttons would have no target. They stand at x 38 and 42, on either
    // side of the map camera.
    for (int i = 0; i < 2; ++i) world.World().CreateObject("cell_" + std::to_string(i)).GetTransform().SetPosition({38.0f + 4.0f * i, 1, 0});
    core::EventDispatcher::Instance().Dispatcher(BigMapEv::OnShowLevelType, battle::bigmap::CellText(kRewardLevel), kRewardLevel);
    // The old camera loses the tag before the new one gets it, so there are never two objects
    // tagged as the main camera.
    const auto makeMain = [](engine::GameObject& main, engine::GameObject& other) {
        other.SetTag("Untagged");
        main.SetTag("MainCamera");
    };
    makeMain(mapObject, battleObject);
    ASSERT_EQ(engine::Camera::Main(), &mapCamera);
    // The same cell is announced a second time, now with the map's camera as main. It makes a
    // second marker on the same target, one from each side of the switch.
    core::EventDispatcher::Instance().Dispatcher(BigMapEv::OnShowLevelType, battle::bigmap::CellText(kRewardLevel), kRewardLevel);
    RaiseJunction({-1, 1});
    ASSERT_EQ(map.LevelMarkers().size(), 2u);
    // Where each follow widget stands after a frame, and where the camera shows its target.
    const auto placedThrough = [&](const engine::Camera& camera) {
        world.Frame(0.05);
        std::vector<engine::GameObject*> widgets;
        for (const auto& marker : map.LevelMarkers()) widgets.push_back(marker.Get());
        for (std::size_t i = 0; i < 2; ++i) widgets.push_back(&map.PathFollow(i)->GetGameObject());
        for (engine::GameObject* widget : widgets) {
            const auto* follow = widget->GetComponent<UIFollow>();
            if (!follow || !follow->target) return testing::AssertionFailure() << widget->Name() << " follows nothing";
            const engine::Vector3 screen = camera.WorldToScreenPoint(follow->target->GetTransform().Position());
            const engine::Vector2 at = engine::Canvas::Of(*widget)->ScreenToCanvas({screen.x, screen.y});
            const engine::Vector2 placed = widget->GetComponent<engine::RectTransform>()->anchoredPosition;
            if (placed.x != at.x + follow->offset.x || placed.y != at.y + follow->offset.y) {
                return testing::AssertionFailure() << widget->Name() << " at " << placed.x << "," << placed.y << ", shown at " << at.x << "," << at.y;
            }
        }
        return testing::AssertionSuccess();
    };
    EXPECT_TRUE(placedThrough(mapCamera));
    // This proves that the check can tell the cameras apart. The line before it has already shown
    // that each widget has a target, so the failure here can only be one of position.
    EXPECT_FALSE(placedThrough(battleCamera)) << "the two cameras show the map apart";
    makeMain(battleObject, mapObject);
    EXPECT_TRUE(placedThrough(battleCamera)) << "the main camera again";
}

TEST_F(BigMapHud, TheCountdownShowsTheWholeSecondsLeftOfSixtyWhileSomethingWaits) {
    UIBigMap& map = Open();
    RaiseJunction({0});
    // The end time is the clock at the moment of the event plus sixty: 100 + 60 = 160.
    EXPECT_EQ(map.countTime(), 160.0f);
    struct Step {
        float at;
        const char* shown;
    };
    // The seconds left are rounded up and stop at zero. At 100.5 there are 59.5 left, shown as 60;
    // at 159.2 there are 0.8 left, shown as 1; at 175 the time is 15 past the end and still shows
    // 0.
    for (const Step s : {Step{100.0f, "60"}, Step{100.5f, "60"}, Step{101.0f, "59"}, Step{159.2f, "1"}, Step{160.0f, "0"}, Step{175.0f, "0"}}) {
        now = s.at;
        world.Frame();
        EXPECT_EQ(Text("CountImageBg/CountText"), s.shown) << s.at;
    }
    core::EventDispatcher::Instance().Dispatcher(BigMapEv::OnHidePathBtn);
    // The clock goes back to 130, where a countdown still running towards 160 would show 30. The
    // text keeps its last 0, so it is no longer being updated.
    now = 130.0f;
    world.Frame();
    EXPECT_EQ(Text("CountImageBg/CountText"), "0") << "the countdown stops with the buttons";
    // The level info sets a new end from the current clock, 130 + 60 = 190, so the full 60 shows
    // again.
    RaiseLevel("Forest_1", kPlainLevel);
    world.Frame();
    EXPECT_EQ(Text("CountImageBg/CountText"), "60") << "the level info starts it again";
}

TEST_F(BigMapHud, TheCanvasMatchesTheHeightFromARatioOfOneAndAHalf) {
    struct Case {
        int width, height;
        float match;
    };
    // The limit itself belongs to the height side: 1500/1000 is 1.5 and gives 1, while 1490/1000
    // is 1.49 and gives 0. 1920/1080 is about 1.78 and 1024/768 about 1.33.
    for (const Case c : {Case{1500, 1000, 1.0f}, Case{1490, 1000, 0.0f}, Case{1920, 1080, 1.0f}, Case{1024, 768, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(UIBigMap::CanvasMatchFor(static_cast<float>(c.width), static_cast<float>(c.height)), c.match);
        // The screen size must be set before Open. The canvas itself is always opened at 960 x
        // 540, whose ratio of about 1.78 would give 1, so the cases expecting 0 depend on the
        // camera's screen size.
        engine::Camera::SetScreenSize(c.width, c.height);
        Open();
        EXPECT_EQ(canvasObject->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, c.match);
        world.World().Destroy(*canvasObject);
        canvasObject = nullptr;
        world.Frame();
    }
}

TEST_F(BigMapHud, HardDifficultiesShowThePurpleEnterButtonAndTheirLabel) {
    for (const int difficulty : {0, 1, 2}) {
        SCOPED_TRACE(difficulty);
        // Set before Open, and no event follows, so the HUD has to take the difficulty from the
        // room while it opens.
        room().difficulty = difficulty;
        UIBigMap& map = Open();
        const bool hard = difficulty != 0;
        const auto& sprite = Obj("LevelInfoObj/EnterBtn").GetComponent<engine::Image>()->sprite;
        // The null check keeps a missing sprite from counting as the purple one, so for difficulty
        // 0 the expectation is simply that the button is not purple.
        EXPECT_EQ(sprite != nullptr && sprite == SpriteManager::LoadSpriteForce("CommonButtonUI/ButtonWoodenBigPurple_0"), hard);
        EXPECT_EQ(map.enterPressedSprite(), hard ? "CommonButtonUI/ButtonWoodenBigPurple_1" : "");
        EXPECT_EQ(Obj("LevelInfoObj/EnterBtn/DifficultyText").ActiveSelf(), hard);
        EXPECT_EQ(Obj("LevelInfoObj/EnterBtn/NormalText").ActiveSelf(), !hard);
        world.World().Destroy(*canvasObject);
        canvasObject = nullptr;
        world.Frame();
    }
}

TEST_F(BigMapHud, TheChatButtonAsksForTheChatView) {
    Open();
    int asked = 0;
    const auto handle = core::EventDispatcher::Instance().AddListener(BigMapEv::OnShowChatView, [&asked](const core::EventArgs&) { ++asked; });
    driver->Click("UIBigMap/ChatBtn");
    // The listener refers to the local counter, so it has to go before the test returns; a later
    // chat event would otherwise write to a dead variable.
    core::EventDispatcher::Instance().RemoveListener(BigMapEv::OnShowChatView, handle);
    EXPECT_EQ(asked, 1);
}

TEST_F(BigMapHud, TheWalksEventsPutThePressedChoiceIntoTheLocalInput) {
    Open();
    battle::bigmap::BigMapWalkServices services;
    battle::bigmap::BigMapLocalInput local;
    // Fills in the walk's callbacks so that calling them raises the HUD's events, with actions
    // that put the chosen message into local. The test then drives the HUD only through services,
    // as the walk does.
    battle::bigmap::RaiseHudEvents(services, local);
    std::vector<battle::bigmap::PathChoice> choices(2);
    choices[0].message = "1_0_3_5";
    choices[0].objectName = "41_0";
    choices[0].direction = 0;
    choices[1].message = "1_2_0_5";
    choices[1].objectName = "41_1";
    choices[1].direction = 1;
    services.onShowPathBtn(choices);
    Relayout();
    EXPECT_EQ(ButtonsShown(), (std::vector<bool>{true, true, false}));
    // The second button belongs to choices[1], so its message must arrive and not the first one's.
    driver->Click(kBtnPaths[1]);
    EXPECT_EQ(local.Get().first, "1_2_0_5");
    services.onHidePathBtn();
    // The second argument is the message that the enter press sends. It replaces the path's
    // message in the local input.
    services.onShowLevelInfo("Forest_1", "2_6", kRewardLevel);
    Relayout();
    driver->Click(kEnterPath);
    EXPECT_EQ(local.Get().first, "2_6");
}

}  // namespace
}  // namespace ui::test
