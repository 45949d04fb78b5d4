// The long map's two animations. The route popup: the tiles revealed before and after the marker's
// move for each moment of the run, the time the popup stays (and the later close in a level's
// first ticks), and the reveal cancelled by an early hide. The chapter popup: the party's hops
// along the level nodes, the finished map's icon flying into its slot, the failed run's nodes,
// and a hide that lands a flight at once and cancels the steps after it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../framework/PopupFixture.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/BigMapIntroduceConfig.h"
#include "config/tables/LongBigMapConfig.h"
#include "config/tables/SceneConfig.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Popup.h"
#include "player/rules/RoleRecords.h"
#include "startup/resources/GameResourceManager.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/LongMapAnimator.h"
#include "ui/modes/LongMapPlayback.h"
#include "ui/modes/NewLongMapAnimator.h"
#include "ui/modes/RegisterModes.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::test {
namespace {

using IntroType = NewLongMapAnimatorPanel::ShowType;

// Fixture for the route popup. It feeds the panel small config tables, named placeholder sprites
// and fake match services, so a test decides the tick, the number of living players and when
// simulation time passes. LongMapChapter builds on the same setup.
class LongMapRoute : public BundlePopupWorld {
protected:
    void SetUp() override {
        RegisterModePanels();
        BundlePopupWorld::SetUp();
        // Route() holds positions in this row's map list: 0 is BigMapFirst, 1 is
        // Difficult_BigMapSnow, 2 is BigMapDesert. The tests expect the first as "BigMap" and the
        // second without its "Difficult_" prefix, so the picture names below use the short forms.
        config::LongBigMapConfig::LoadInstance("LM1$3$BigMapFirst;Difficult_BigMapSnow;BigMapDesert$1000;1000;1000$3$1$FinalScene$0$\n");
        config::BigMapIntroduceConfig::LoadInstance("b1$BigMap$Name_BigMap$\nb2$BigMapSnow$Name_Snow$\nb3$BigMapDesert$Name_Desert$\n");
        // The two rows carry different names, so the final tile's text shows which row was picked:
        // Name_Final is expected, and Name_Old would mean the wrong one.
        config::SceneConfig::LoadInstance("Other$Name_Old$$\nFinalScene$Name_Final$$\n");
        std::vector<std::string> sprites{"NewLongMapEnterNotificaion/bigMapNewBigIcon_normal",
                                         "CardRewardNotification/levelProgressRewardDoneIcon",
                                         "LongMapEnterNotificaion/dojoMapIconXMark", "CommonUI/headSmall_0", "CommonUI/headSmall_1"};
        for (const char* s : {"BigMap", "BigMapSnow", "BigMapDesert", "Final", "ChapterIII_Final"}) {
            sprites.push_back(std::string("NewLongMapEnterNotificaion/bigMapNewBigIcon_") + s);
        }
        // The chapter popup's sprites share the entry panel's atlas with the failure mark.
        for (const char* name : {"dojoMapBigLevelIcon_NotArrived", "dojoMapBigLevelIcon_fail"}) {
            sprites.push_back(std::string("LongMapEnterNotificaion/") + name);
        }
        // Four maps times three kinds gives twelve sprites, such as
        // "LongMapEnterNotificaion/BigMapSnowSmallItem". The chapter tests compare against the
        // part after the slash.
        for (const char* map : {"BigMap", "BigMapSnow", "BigMapDesert", "Final"}) {
            for (const char* kind : {"Dojo", "SmallItem", "Item"}) sprites.push_back(std::string("LongMapEnterNotificaion/") + map + kind);
        }
        RouteSprites(sprites);
        world.AddScene("Fight");
        LoadScene("Fight");
        auto& s = longmap::Services();
        // The services object is shared and outlives a test, so it is emptied before the hooks are
        // set. The hooks for ticks, timers and living players go through the fixture, so a test
        // can change `ticks` or `live` at any point before it shows a popup.
        s = {};
        s.ticks = [this] { return ticks; };
        // Timers are only recorded here, with their delay. Running frames does not fire them; a
        // test calls the work itself, which keeps simulation time apart from frame time.
        s.setSyncTimer = [this](std::function<void()> work, sim::FP delay) { syncTimers.push_back({std::move(work), delay}); };
        s.playerIds = [] { return std::vector<int>{1, 2}; };
        s.livePlayers = [this] { return live; };
        s.startBeginTime = [] { return sim::FP(2); };
        auto& room = match::RoomCustomDataManager::Instance();
        room.specialMapRow = "LM1";
        room.bigMapName = "Difficult_BigMapSnow";
        room.difficulty = 0;
        // The ids match those returned by playerIds. The heroes are chosen so that player order
        // and sprite number run opposite ways: player 1 is expected with headSmall_1 and player 2
        // with headSmall_0, so faces handed out by slot number would fail.
        for (int id : {1, 2}) {
            auto role = std::make_shared<player::MyRoleData>();
            role->role = id == 1 ? "Bowman" : "BloodMage";
            room.playerRoleDataDic[id] = role;
        }
    }
    void TearDown() override {
        // The hooks capture this fixture, so they must be gone before it is destroyed. The room
        // manager is a singleton too, and values left in it would leak into the next test.
        longmap::Services() = {};
        auto& room = match::RoomCustomDataManager::Instance();
        room.specialMapRow.reset();
        room.specialMapIntArray.reset();
        room.bigMapName.reset();
        room.difficulty = 0;
        room.playerRoleDataDic.clear();
        BundlePopupWorld::TearDown();
    }
    // Builds one parent object per atlas, the part of the path before the slash, and one child per
    // sprite, named by the rest. Paths that share an atlas share the parent, whatever their order
    // in the list.
    void RouteSprites(const std::vector<std::string>& paths) {
        std::map<std::string, engine::GameObject*> atlases;
        for (const std::string& path : paths) {
            const std::string atlas = path.substr(0, path.find('/'));
            // Indexing the map inserts a null pointer for a new atlas, and the reference lets the
            // next line fill that entry in place.
            engine::GameObject*& a = atlases[atlas];
            if (a == nullptr) a = &world.World().CreateObject(atlas);
            engine::GameObject& s = world.World().CreateObject(path.substr(path.find('/') + 1));
            s.SetParent(a, false);
            auto sprite = engine::Sprite::Create(engine::Texture::Solid(path, 20, 30, engine::Color::White()), {0, 0, 20, 30});
            // The sprite keeps its full path as its name; SpriteOf and Short cut the expected
            // names out of it.
            sprite->name = path;
            s.AddComponent<engine::SpriteRenderer>().sprite = sprite;
        }
        // Atlases are registered only after all their children are attached.
        for (const auto& [name, a] : atlases) SpriteManager::AddSprite(*a, true);
    }
    void Run(double seconds) {
        // The small tolerance keeps the frame count exact. Ten additions of 0.1 give slightly less
        // than 1.0, so Run(1.0) would otherwise take an eleventh frame. A length that is not a
        // multiple of 0.1 is rounded up: 0.25 runs three frames.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) world.Frame(0.1);
    }
    // Runs the simulation-time timers set so far, in order.
    void FireSyncTimers() {
        // The list is taken out before any work runs, so a callback that sets a new timer does not
        // disturb the loop, and that timer waits for the next call. The recorded delays are
        // ignored.
        auto due = std::move(syncTimers);
        syncTimers.clear();
        for (auto& t : due) t.work();
    }
    void Route(std::vector<int32_t> chosen) { match::RoomCustomDataManager::Instance().specialMapIntArray = std::move(chosen); }
    NewLongMapAnimatorPanel& Panel() {
        return UINotificationUtil::PanelOf<NewLongMapAnimatorNotificaion>(UINotificationUtil::NewLongMapAnimatorNotificaion).panel();
    }
    bool Shown() {
        engine::Popup* p = UINotificationUtil::Cached(UINotificationUtil::NewLongMapAnimatorNotificaion);
        // Asks for the whole hierarchy, so a popup switched off through a parent counts as hidden,
        // as does one that is not cached.
        return p != nullptr && p->GetGameObject().ActiveInHierarchy();
    }
    static std::string SpriteOf(const engine::Image* image) {
        // Cuts after the first underscore:
        // "NewLongMapEnterNotificaion/bigMapNewBigIcon_ChapterIII_Final" gives "ChapterIII_Final".
        // A name without an underscore comes back whole, because npos + 1 wraps to 0; this is why
        // the finish marks are compared by full path.
        return image && image->sprite ? image->sprite->name.substr(image->sprite->name.find('_') + 1) : std::string("<none>");
    }
    // What revealed tile i shows: its picture's base name and its text.
    std::string Tile(std::size_t i) {
        const engine::Image* tile = Panel().fadeImageArray.at(i).Get();
        const engine::GameObject* text = tile->GetGameObject().Find("Text");
        return SpriteOf(tile) + " " + text->GetComponent<engine::Text>()->text;
    }
    // Expected texts go through the same lookup and translation calls, so the checks do not depend
    // on what the translation returns.
    static std::string Name(const char* term) { return core::Utils::GetTranslationSafely(config::BigMapIntroduceConfig::GetI2LocalizeTerm(term)); }
    engine::Vector2 Marker() { return Panel().playersRect->anchoredPosition; }
    // The real-time span over which placeholder tile i burns away, when it is on the shared
    // dissolve material; (0, 0) when it is not.
    engine::Vector2 Burn(std::size_t i) {
        const engine::Image* tile = Panel().sceneImageArray.at(i).Get();
        const auto& shared = resources::GameResourceManager::Instance().dissolveMaterial;
        // The material is one shared object, so it holds a single time span. Two tiles on it at
        // once would both report that same span, and a tile on another material reports zeros,
        // which the tests read as "not burning".
        if (!shared || tile->material != shared) return {0, 0};
        const engine::Vector4 p = shared->GetVector("_DissolveParams");
        return {p.x, p.y};
    }

    struct SyncTimer {
        std::function<void()> work;
        sim::FP delay;
    };
    // 100 is past the first ticks of a level, so popups start at once by default. The tests that
    // need the delayed start set 3 or 14.
    int ticks = 100;
    int live = 2;
    std::vector<SyncTimer> syncTimers;
};

TEST_F(LongMapRoute, EnteringTheSecondMapMovesTheMarkerToItsTileAndClosesAfterFiveSeconds) {
    Route({0, 1});
    const sim::FP shown = Popups::ShowNewLongMapAnimatorNotificaion(IntroType::Middle);
    // The returned stay time is 5000 thousandths, that is 5 s, and the single recorded timer must
    // carry the same delay.
    EXPECT_EQ(shown.RawValue(), core::Utils::ToMilliFP(5000).RawValue());
    EXPECT_TRUE(Shown());
    // The first map's tile (a first map shows as "BigMap"); the marker leaves it.
    EXPECT_EQ(Tile(0), "BigMap " + Name("Name_BigMap"));
    ASSERT_EQ(syncTimers.size(), 1U);
    EXPECT_EQ(syncTimers[0].delay.RawValue(), shown.RawValue());
    // The party's two heads; the other slots are hidden.
    engine::GameObject* heads = Panel().playersRect->GetGameObject().Find("HeadIconLayOut");
    std::vector<bool> slots;
    for (int k = 1; k <= 4; ++k) slots.push_back(heads->Find("HeadBgItem" + std::to_string(k))->ActiveSelf());
    EXPECT_EQ(slots, (std::vector<bool>{true, true, false, false}));
    // The template's heads have no picture: the small heads of the players' heroes, in order.
    std::vector<std::string> faces;
    for (int k = 1; k <= 2; ++k) {
        const auto* face = heads->Find("HeadBgItem" + std::to_string(k))->Find("Head")->GetComponent<engine::Image>();
        faces.push_back(face->sprite ? face->sprite->name : "(none)");
    }
    EXPECT_EQ(faces, (std::vector<std::string>{"CommonUI/headSmall_1", "CommonUI/headSmall_0"}));

    // The marker travels from x = -335, the first tile, to x = -97, the second. After 1 s it must
    // be strictly between them, which rules out both a jump and a late start.
    Run(1.0);
    EXPECT_GT(Marker().x, -335.0f);
    EXPECT_LT(Marker().x, -97.0f);
    EXPECT_EQ(Burn(1).y, 0.0f) << "no dissolve before the marker arrives";
    Run(1.2);
    EXPECT_EQ(Marker().x, -97.0f);
    EXPECT_EQ(Marker().y, 225.0f);
    // The second map's placeholder burns away over 2 s from the marker's arrival; the first
    // map's stays as it was.
    const engine::Vector2 burn = Burn(1);
    EXPECT_NEAR(burn.y - burn.x, 2.0f, 1e-3f);
    EXPECT_LE(burn.x, world.World().RealtimeSinceStartup());
    // 2.2 s have run and the marker was still moving at 1.0 s, so the burn must have begun within
    // the last 1.2 s. Together with the check before it, this ties the start to the arrival
    // without fixing the exact frame.
    EXPECT_GT(burn.x, world.World().RealtimeSinceStartup() - 1.2f);
    EXPECT_EQ(Burn(0).y, 0.0f);
    // The second map's tile, its "Difficult_" prefix dropped, shows once the marker arrived.
    EXPECT_EQ(Tile(1), "BigMapSnow " + Name("Name_Snow"));
    // The run now totals 3.4 s. The placeholder is gone but the popup still stands, because
    // closing hangs on the recorded timer and not on frames; it goes only after FireSyncTimers and
    // some frames for the hide to finish.
    Run(1.2);
    EXPECT_FALSE(Panel().sceneImageArray[1]->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Shown());
    FireSyncTimers();
    Run(1.0);
    EXPECT_FALSE(Shown());
}

TEST_F(LongMapRoute, FinishingTheThirdMapRevealsTheFinalSceneWithItsName) {
    struct Case {
        int difficulty;
        const char* picture;
    };
    // Difficulty 0 expects the plain final picture and difficulty 2 the ChapterIII one; the scene
    // name is the same for both.
    for (const Case c : {Case{0, "Final"}, Case{2, "ChapterIII_Final"}}) {
        match::RoomCustomDataManager::Instance().difficulty = c.difficulty;
        Route({0, 1, 2});
        const sim::FP shown = Popups::ShowNewLongMapAnimatorNotificaion(IntroType::EndStart);
        EXPECT_EQ(shown.RawValue(), core::Utils::ToMilliFP(5000).RawValue());
        EXPECT_EQ(Tile(0), "BigMap " + Name("Name_BigMap"));
        EXPECT_EQ(Tile(1), "BigMapSnow " + Name("Name_Snow"));
        EXPECT_EQ(Tile(2), "BigMapDesert " + Name("Name_Desert"));
        // The marker starts on the third tile, the last map of the route, and moves on to the
        // final tile at x = 300.
        EXPECT_EQ(Marker().x, 101.0f);
        Run(2.2);
        EXPECT_EQ(Marker().x, 300.0f);
        EXPECT_EQ(Marker().y, 225.0f);
        // The final tile's name is the last SceneConfig row of the long map's first scene.
        EXPECT_EQ(Tile(3), std::string(c.picture) + " " +
                               core::Utils::GetTranslationSafely(config::SceneConfig::GetI2LocalizeTerm("Name_Final")))
            << c.difficulty;
        UINotificationUtil::HideNotification(UINotificationUtil::NewLongMapAnimatorNotificaion);
        Settle();
        // The close timer of this case was not fired. It is dropped here so that it cannot run
        // against the next showing.
        syncTimers.clear();
    }
}

TEST_F(LongMapRoute, InALevelsFirstTicksTheViewWaitsForTheSynchronisedStart) {
    ticks = 3;
    Route({0, 1});
    const sim::FP shown = Popups::ShowNewLongMapAnimatorNotificaion(IntroType::Middle);
    // The close waits for the start (2 s) + 0.5 s as well; the view starts at that time.
    ASSERT_EQ(syncTimers.size(), 2U);
    // With a 5 s stay the close is due at 2 + 0.5 + 5 = 7.5 s and the view at 2.5 s. The close is
    // set first, so index 1 is the view.
    EXPECT_EQ(syncTimers[0].delay.RawValue(), (sim::FP(2) + sim::FP::Half + shown).RawValue());
    EXPECT_EQ(syncTimers[1].delay.RawValue(), (sim::FP(2) + sim::FP::Half).RawValue());
    // These 2.5 s are frame time only. The marker stays put because the view's start is a
    // simulation timer that has not been fired.
    Run(2.5);
    EXPECT_EQ(Marker().x, -335.0f) << "nothing moves before the start";
    // The timer is copied out and removed before it runs, so a timer set by the callback cannot
    // move or free the function being executed.
    SyncTimer view = syncTimers[1];
    syncTimers.pop_back();
    view.work();
    Run(2.2);
    EXPECT_EQ(Marker().x, -97.0f);
}

TEST_F(LongMapRoute, TheFirstMapsRevealWaitsForTheMapsClipAndAnEarlyHideCancelsIt) {
    Route({0});
    match::RoomCustomDataManager::Instance().bigMapName = "BigMapFirst";
    const sim::FP shown = Popups::ShowNewLongMapAnimatorNotificaion(IntroType::Begin);
    EXPECT_EQ(shown.RawValue(), core::Utils::ToMilliFP(4500).RawValue());
    EXPECT_FALSE(Panel().playersRect->GetGameObject().ActiveSelf());
    // Frames run just past the end of the map's clip; until then the party marker is hidden.
    Run(NewLongMapAnimatorPanel::kMapMovingSeconds + 0.2);
    EXPECT_TRUE(Panel().playersRect->GetGameObject().ActiveSelf());
    EXPECT_EQ(Tile(0), "BigMap " + Name("Name_BigMap"));
    // The first map's placeholder burns away over 2 s once the clip has ended.
    const engine::Vector2 burn = Burn(0);
    EXPECT_NEAR(burn.y - burn.x, 2.0f, 1e-3f);
    EXPECT_GT(burn.x, 0.0f);
    UINotificationUtil::HideNotification(UINotificationUtil::NewLongMapAnimatorNotificaion);
    Settle();
    syncTimers.clear();

    // Shown again and hidden before the clip ends: the tile stays unrevealed.
    match::RoomCustomDataManager::Instance().bigMapName = "BigMapDesert";
    Popups::ShowNewLongMapAnimatorNotificaion(IntroType::Begin);
    Run(0.2);
    UINotificationUtil::HideNotification(UINotificationUtil::NewLongMapAnimatorNotificaion);
    // Together with the 0.2 s before the hide, this runs well past the clip's end, so a reveal
    // that was still pending would have happened by now.
    Run(NewLongMapAnimatorPanel::kMapMovingSeconds + 0.5);
    EXPECT_EQ(Tile(0), "BigMap " + Name("Name_BigMap"));
}

TEST_F(LongMapRoute, TheRunsEndStaysNoTimeAndMarksTheFailedMapWhenNobodyLives) {
    Route({0, 1});
    live = 0;
    const sim::FP shown = Popups::ShowNewLongMapAnimatorNotificaion(IntroType::End);
    EXPECT_EQ(shown.RawValue(), sim::FP::Zero.RawValue());
    // Even with no stay time the close goes through a timer, with a delay of zero, so the popup is
    // not closed inside the show call.
    ASSERT_EQ(syncTimers.size(), 1U);
    EXPECT_EQ(syncTimers[0].delay.RawValue(), sim::FP::Zero.RawValue());
    // The cross belongs to the last map of the route, where the run ended; the map before it keeps
    // its done mark.
    EXPECT_EQ(SpriteOf(Panel().finishImageArray[1].Get()), "LongMapEnterNotificaion/dojoMapIconXMark");
    EXPECT_EQ(SpriteOf(Panel().finishImageArray[0].Get()), "CardRewardNotification/levelProgressRewardDoneIcon");
}

using ChapterType = LongMapAnimatorPanel::ShowType;

// Fixture for the chapter popup. It adds the current scene to the route setup and resets the room
// fields that only these tests touch before the base fixture clears the rest.
class LongMapChapter : public LongMapRoute {
protected:
    void SetUp() override {
        LongMapRoute::SetUp();
        match::RoomCustomDataManager::Instance().curScene = "Difficult_BigMapSnow";
    }
    void TearDown() override {
        auto& room = match::RoomCustomDataManager::Instance();
        room.curScene.reset();
        room.level = 0;
        room.specialMapInt = 0;
        LongMapRoute::TearDown();
    }
    LongMapAnimatorPanel& Chapter() {
        return UINotificationUtil::PanelOf<LongMapAnimatorNotificaion>(UINotificationUtil::LongMapAnimatorNotificaion).panel();
    }
    static std::string Short(const engine::Image* image) {
        const std::string name = image && image->sprite ? image->sprite->name : std::string("<none>");
        return name.substr(name.find('/') + 1);
    }
    std::string Node(std::size_t i) { return Short(Chapter().itemImageArray.at(i).Get()); }
    std::string Slot(std::size_t i) {
        const auto& c = Chapter();
        // " done" only says that the finish mark object is active, not that the map was won: a
        // failed map's slot also reads "done", and its mark then shows the cross.
        return Short(c.mapItemImageArray.at(i).Get()) + (c.mapFinishObjArray.at(i)->ActiveSelf() ? " done" : "");
    }
    engine::Vector2 NodeAt(std::size_t i) { return Chapter().itemRectArray.at(i)->anchoredPosition; }
    engine::Vector2 ChapterMarker() { return Chapter().playersRect->anchoredPosition; }
};

TEST_F(LongMapChapter, BetweenTwoMapsThePartyHopsToTheEndAndTheFinishedMapFliesToItsSlot) {
    Route({0, 1});
    const sim::FP shown = Popups::ShowLongMapAnimatorNotificaion(ChapterType::Middle);
    // 14 s covers the hops, the icon's flight and the switch to the next map. The close timer
    // carries the same delay.
    EXPECT_EQ(shown.RawValue(), sim::FP(14).RawValue());
    ASSERT_EQ(syncTimers.size(), 1U);
    EXPECT_EQ(syncTimers[0].delay.RawValue(), shown.RawValue());
    EXPECT_EQ(Short(Chapter().bigMapImage.Get()), "BigMapDojo");
    EXPECT_EQ(Node(1), "dojoMapBigLevelIcon_NotArrived");
    EXPECT_EQ(ChapterMarker().x, NodeAt(0).x);

    // After 0.8 s exactly one hop has landed: node 1 has the finished map's picture and node 2 is
    // still unreached. By 6.3 s all nine hops are done and the party stands on node 9.
    Run(0.8);
    EXPECT_EQ(Node(1), "BigMapItem");
    EXPECT_EQ(Node(2), "dojoMapBigLevelIcon_NotArrived");
    Run(5.5);
    EXPECT_EQ(ChapterMarker().x, NodeAt(9).x);
    EXPECT_EQ(ChapterMarker().y, NodeAt(9).y);
    EXPECT_EQ(Node(9), "BigMapItem");
    EXPECT_EQ(Short(Chapter().smallBigMapImage.Get()), "BigMapSnowSmallItem");
    Run(0.5);
    // The small icon showed the next map during the hops. It takes the finished map's picture
    // before it flies, while the slot it is heading for is still empty.
    EXPECT_EQ(Short(Chapter().smallBigMapImage.Get()), "BigMapSmallItem");
    EXPECT_EQ(Slot(0), "<none>") << "not yet";
    Run(LongMapAnimatorPanel::kRight21Seconds + LongMapAnimatorPanel::kIconFlightSeconds + 0.2);
    EXPECT_EQ(Slot(0), "BigMapSmallItem done");
    EXPECT_FALSE(Chapter().smallBigMapImage->GetGameObject().ActiveSelf());
    Run(Chapter().finishImageAnimationTime);
    // The next map: its picture, the nodes not reached again, the party back at the start.
    EXPECT_EQ(Short(Chapter().bigMapImage.Get()), "BigMapSnowDojo");
    EXPECT_EQ(Node(9), "dojoMapBigLevelIcon_NotArrived");
    EXPECT_EQ(ChapterMarker().x, NodeAt(0).x);
}

TEST_F(LongMapChapter, HidingDuringTheFlightLandsTheIconAndCancelsTheMapSwitch) {
    Route({0, 1});
    Popups::ShowLongMapAnimatorNotificaion(ChapterType::Middle);
    // Stops half a second into the flight. The assertion after it makes sure the icon is still in
    // the air, since the rest means nothing otherwise.
    Run(LongMapAnimatorPanel::kIconFlightStart + LongMapAnimatorPanel::kRight21Seconds + 0.5);
    ASSERT_TRUE(Chapter().smallBigMapImage->GetGameObject().ActiveSelf());
    UINotificationUtil::HideNotification(UINotificationUtil::LongMapAnimatorNotificaion);
    // Checked without running a frame after the hide, so the landing has to happen inside the hide
    // call itself.
    EXPECT_EQ(Slot(0), "BigMapSmallItem done");
    EXPECT_FALSE(Chapter().smallBigMapImage->GetGameObject().ActiveSelf());
    Run(3);
    EXPECT_EQ(Short(Chapter().bigMapImage.Get()), "BigMapDojo");
}

TEST_F(LongMapChapter, AtTheRunsEndThePartyHopsToWhereItFellOrToTheFinalMap) {
    struct Case {
        const char* name;
        int live, level, specialMapInt;
        std::size_t failedNode;  // 0: none
        std::string slot3;
    };
    const Case cases[] = {
        {"fell on level 12", 0, 12, 0, 3, "dojoMapIconXMark"},
        {"fell on level 9", 0, 9, 0, 9, "dojoMapIconXMark"},
        {"won", 2, 27, 0, 0, "FinalSmallItem done"},
    };
    for (const Case& c : cases) {
        Route({0, 1});
        live = c.live;
        auto& room = match::RoomCustomDataManager::Instance();
        room.level = c.level;
        room.specialMapInt = c.specialMapInt;
        const sim::FP shown = Popups::ShowLongMapAnimatorNotificaion(ChapterType::End);
        EXPECT_EQ(shown.RawValue(), sim::FP::Zero.RawValue()) << c.name;
        // The slots are checked before any frame runs: at the run's end they are filled at once,
        // and only the hops are animated.
        EXPECT_EQ(Slot(0), "BigMapSmallItem done") << c.name;
        EXPECT_EQ(Slot(1), "BigMapSnowSmallItem done") << c.name;
        EXPECT_EQ(Short(Chapter().mapFinishObjArray[1]->GetComponent<engine::Image>()), c.live ? "<none>" : "dojoMapIconXMark") << c.name;
        if (c.live) {
            EXPECT_EQ(Slot(3), c.slot3) << c.name;
        }
        // 7.6 s is longer than the 6.3 s by which the between-maps test sees all nine hops
        // finished, so the party has reached its last node in each case.
        Run(1.1 + 6.5);
        if (c.failedNode != 0) {
            EXPECT_EQ(Node(c.failedNode), "dojoMapBigLevelIcon_fail") << c.name;
            EXPECT_TRUE(Chapter().itemImageArray[c.failedNode]->GetGameObject().Child(0).ActiveSelf()) << c.name;
            // The nodes before the fall carry the picture of the current scene's map, without its
            // "Difficult_" prefix; for level 12 that is node 2.
            EXPECT_EQ(Node(c.failedNode - 1), c.failedNode > 1 ? "BigMapSnowItem" : "dojoMapBigLevelIcon_NotArrived") << c.name;
        } else {
            EXPECT_EQ(Node(9), "FinalItem") << c.name;
            EXPECT_EQ(ChapterMarker().x, NodeAt(9).x) << c.name;
            // After a win the path to the final map drops nodes in between, such as node 4, and
            // ends on node 9.
            EXPECT_FALSE(Chapter().itemRectArray[4]->GetGameObject().ActiveSelf()) << c.name;
        }
        UINotificationUtil::HideNotification(UINotificationUtil::LongMapAnimatorNotificaion);
        UINotificationUtil::BeforeSceneLoad();
        Settle();
        syncTimers.clear();
    }
}

TEST_F(LongMapChapter, InALevelsFirstTicksTheHopsWaitForTheSynchronisedStart) {
    ticks = 14;
    Route({0, 1});
    const sim::FP shown = Popups::ShowLongMapAnimatorNotificaion(ChapterType::Middle);
    ASSERT_EQ(syncTimers.size(), 2U);
    // With a 14 s stay the close is due at 2 + 0.5 + 14 = 16.5 s and the hops start at 2.5 s.
    EXPECT_EQ(syncTimers[0].delay.RawValue(), (sim::FP(2) + sim::FP::Half + shown).RawValue());
    EXPECT_EQ(syncTimers[1].delay.RawValue(), (sim::FP(2) + sim::FP::Half).RawValue());
    // The animator is frozen by a speed of 0 until the start timer sets it back to 1. Otherwise
    // the clip would run ahead of the hops.
    EXPECT_EQ(Chapter().rightAnimator->speed, 0.0f);
    // Two seconds would be enough for several hops in a normal showing, where node 1 is reached
    // within 0.8 s.
    Run(2);
    EXPECT_EQ(Node(1), "dojoMapBigLevelIcon_NotArrived");
    syncTimers[1].work();
    EXPECT_EQ(Chapter().rightAnimator->speed, 1.0f);
    Run(0.8);
    EXPECT_EQ(Node(1), "BigMapItem");
}

}  // namespace
}  // namespace ui::test
