// The minimap in the HUD panel: its toggle flips the stored preference and lays out the buttons
// beside it; the lobby shows it at every show without touching the preference; the beginner
// guide's scenes always show it, without the toggle; the characters get their markers.
#include <string>

#include "HudCharacters.h"
#include "HudFixture.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "ui/framework/UIDriver.h"
#include "ui/social/SocialWidgets.h"

namespace ui::test {
namespace {

class MiniMapPlaceHud : public HudWorld {
protected:
    void Open(const std::string& scene, int preference) {
        player::UserDataManager::Instance().SetMiniMapShowType(preference);
        world.AddScene(scene);
        LoadScene(scene);
        MakeHud();
        // Distinct places for the toggle's three markers, inside the minimap block from its upper
        // right corner.
        const auto place = [this](int widget, engine::Vector2 at) { Rect(game().WidgetObject(widget)).anchoredPosition = at; };
        place(UIGame::OpenPos, {-20, -20});
        place(UIGame::ClosePos, {-60, -20});
        place(UIGame::BrushPos, {-20, -60});
    }
    static engine::RectTransform& Rect(engine::GameObject& o) { return *o.GetComponent<engine::RectTransform>(); }
    engine::Vector2 At(int widget) { return Rect(game().WidgetObject(widget)).anchoredPosition; }
    void Reshow() {
        game().GetGameObject().SetActive(false);
        game().GetGameObject().SetActive(true);
    }
    static int Preference() { return player::UserDataManager::Instance().miniMapShowType(); }
    struct Look {
        int preference;
        bool shown;
        int marker;
        bool text;
        const char* sprite;
    };
    void Expect(const Look& l, const char* what) {
        const UIDriver hudDriver(game().GetGameObject());
        EXPECT_EQ(Preference(), l.preference) << what;
        EXPECT_EQ(game().miniMapObjActive(), l.shown) << what;
        EXPECT_EQ(game().WidgetObject(UIGame::MiniMapObj).ActiveSelf(), l.shown) << what;
        EXPECT_EQ(At(UIGame::MiniMapOpenBtn), At(l.marker)) << what;
        EXPECT_EQ(game().WidgetObject(UIGame::MiniMapOpenBtn).Find("Text")->ActiveSelf(), l.text) << what;
        EXPECT_EQ(social::SpritePathOf(game().WidgetObject(UIGame::MiniMapOpenBtn)), l.sprite) << what;
    }
    void Toggle() { game().OnMiniMapOpenBtnClick(); }
};

constexpr const char* kMiniMapCloseSprite = "CommonUI/smallButton_mapClose";
constexpr const char* kMiniMapOpenSprite = "CommonUI/smallButton_mapOpen";

TEST_F(MiniMapPlaceHud, InABattleTheToggleFlipsTheStoredPreferenceAndTwoTogglesRestoreIt) {
    sim::AstarFindNode grid;  // the scene's picture: the block shows
    grid.miniMapSprite = "MiniMap/BattleLevel";
    Open("BattleLevel", 1);
    const UIDriver hudDriver(game().GetGameObject());
    hudDriver.Click("Common/MiniMapTotalObj/MiniMapOpenBtn");
    Expect({0, false, UIGame::BrushPos, true, kMiniMapOpenSprite}, "hidden by a click");
    Reshow();
    Expect({0, false, UIGame::BrushPos, true, kMiniMapOpenSprite}, "still hidden at the next show");
    hudDriver.Click("Common/MiniMapTotalObj/MiniMapOpenBtn");
    Expect({1, true, UIGame::OpenPos, false, kMiniMapCloseSprite}, "shown again");
}

TEST_F(MiniMapPlaceHud, TheLobbyShowsTheMinimapAtEveryShowWithoutChangingThePreference) {
    Open("Lobby", 0);
    Reshow();
    Expect({0, true, UIGame::OpenPos, false, kMiniMapCloseSprite}, "forced on at the show");
    engine::GameObject& join = game().WidgetObject(UIGame::JoinBtn);
    engine::GameObject& joinObj = game().WidgetObject(UIGame::JoinObj);
    EXPECT_EQ(Rect(join).anchoredPosition, Rect(*joinObj.Find("downrect")).anchoredPosition);
    Toggle();
    Expect({1, true, UIGame::OpenPos, false, kMiniMapCloseSprite}, "the preference turned on");
    Toggle();
    Expect({0, false, UIGame::ClosePos, true, kMiniMapOpenSprite}, "turned off in the lobby");
    // The buttons beside it move up, and the unfolded shortcut menu stands where no map is.
    EXPECT_EQ(Rect(join).anchoredPosition, Rect(*joinObj.Find("uprect")).anchoredPosition);
    engine::GameObject& exchange = game().WidgetObject(UIGame::ExchangeBtn);
    EXPECT_EQ(Rect(exchange).anchoredPosition, Rect(*game().WidgetObject(UIGame::ExchangeObj).Find("uprect")).anchoredPosition);
    engine::GameObject& open = game().WidgetObject(UIGame::OpenBtn);
    ASSERT_TRUE(game().IsOpen());
    EXPECT_EQ(Rect(*open.Find("Btn")).anchoredPosition, Rect(*open.Find("CloseMapPoint1")).anchoredPosition);
    Reshow();
    Expect({0, true, UIGame::OpenPos, false, kMiniMapCloseSprite}, "forced on again at the next show");
    EXPECT_EQ(Rect(*open.Find("Btn")).anchoredPosition, Rect(*open.Find("OpenMapPoint1")).anchoredPosition);
}

TEST_F(MiniMapPlaceHud, TheBeginnerGuidesScenesAlwaysShowTheMinimapWithoutItsToggle) {
    for (const char* scene : {"BeginnerGuideStage1", "BeginnerGuideStage2"}) {
        Open(scene, 0);
        game().WidgetObject(UIGame::MiniMapOpenBtn).SetActive(true);
        Reshow();
        EXPECT_TRUE(game().miniMapObjActive()) << scene;
        EXPECT_TRUE(game().WidgetObject(UIGame::MiniMapObj).ActiveSelf()) << scene;
        EXPECT_FALSE(game().WidgetObject(UIGame::MiniMapOpenBtn).ActiveSelf()) << scene;
        EXPECT_EQ(Preference(), 0) << scene;
        hud.reset();
        world.Frame();
    }
}

// With the scene's picture, each character gets a marker; the local player's is drawn above the
// others and a destroyed character's marker is kept for the next.
TEST_F(MiniMapPlaceHud, TheCharactersOfASceneWithAPictureGetMarkersAndTheLocalPlayersIsDrawnLast) {
    sim::AstarFindNode grid;
    grid.miniMapSprite = "MiniMap/BattleLevel";
    Open("BattleLevel", 1);
    ASSERT_NE(game().miniMap(), nullptr);
    const HudCharacter local = MakeHudCharacter(world.World(), 1, 10, 0, true);
    const HudCharacter other = MakeHudCharacter(world.World(), 2, 10, 0);
    const MiniMap& map = *game().miniMap();
    engine::GameObject& markers = game().WidgetObject(UIGame::MiniMapCopyTra);
    ASSERT_NE(map.localPlayerMarker(), nullptr);
    EXPECT_EQ(&markers.Child(markers.ChildCount() - 1), map.localPlayerMarker());
    core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnCharacterDestroy, 2);
    EXPECT_EQ(map.pooled(), 1U);
    core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnCharacterDestroy, 2);
    EXPECT_EQ(map.pooled(), 1U) << "a character removed twice is removed once";
    battle::PropertyManager::Instance().Unregister(1, *local.holder);
    battle::PropertyManager::Instance().Unregister(2, *other.holder);
}

// The HUD made after the level's characters still marks them; a scene without a picture shows no
// minimap block at all (no empty frame), one with a picture shows it.
TEST_F(MiniMapPlaceHud, TheBlockShowsOnlyWithTheScenesPictureAndMarksTheCharactersMadeBeforeTheHud) {
    {
        Open("BattleLevel", 1);
        EXPECT_FALSE(game().WidgetObject(UIGame::MiniMapTotalObj).ActiveSelf());
        EXPECT_EQ(game().miniMap(), nullptr);
        hud.reset();
        world.Frame();
    }
    sim::AstarFindNode grid;
    grid.miniMapSprite = "MiniMap/BattleLevel";
    world.AddScene("BattleLevel2");
    LoadScene("BattleLevel2");
    const HudCharacter local = MakeHudCharacter(world.World(), 1, 10, 0, true);
    MakeHud();
    EXPECT_TRUE(game().WidgetObject(UIGame::MiniMapTotalObj).ActiveSelf());
    ASSERT_NE(game().miniMap(), nullptr);
    EXPECT_NE(game().miniMap()->localPlayerMarker(), nullptr);
    battle::PropertyManager::Instance().Unregister(1, *local.holder);
}

}  // namespace
}  // namespace ui::test
