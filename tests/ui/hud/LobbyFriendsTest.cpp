// The lobby HUD's friend list, join button and loudspeaker strip, pressed through the UI driver
// on the HUD the client builds.
#include <string>
#include <vector>

#include "HudFixture.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/PlayerHeadConfig.h"
#include "config/tables/PlayerHeadFrameConfig.h"
#include "net/NetSystemManager.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Notifications.h"
#include "ui/common/PlainControls.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UIDriver.h"
#include "ui/hud/BattleHud.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/RegisterModes.h"
#include "ui/social/Announcement.h"
#include "ui/social/Chat.h"
#include "ui/social/Friends.h"

namespace ui::test {
namespace {

constexpr const char* kFriendPath = "Common/FriendBtn";
constexpr const char* kJoinPath = "Common/JoinBtn";
constexpr const char* kListPath = "Common/FriendBtn/Background";

class LobbyFriends : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        RegisterModePanels();
        RegisterCommonPopups();
        config::PlayerHeadConfig::LoadInstance("A$Head/A$1$a$$\n");
        config::PlayerHeadFrameConfig::LoadInstance("F1$Frame/F1$1$f1$$\n");
        saved_ = player::UserDataManager::Instance().data();
        savedServices_ = UIUtils::Account().services();
        FriendListSubPanel::services.friends = [this] { return friends; };
        FriendListSubPanel::services.roomName = [] { return std::string(); };
        UIUtils::Account().services().isConnected = [] { return true; };
        UIUtils::Account().services().joinOrCreateRoom = [this](const std::string& room) { joined.push_back(room); };
    }
    void TearDown() override {
        FriendListSubPanel::services = {};
        UIUtils::Account().services() = savedServices_;
        player::UserDataManager::Instance().mutableData() = saved_;
        match::RoomCustomDataManager::Instance().gameType = 0;
        UIUtils::Account().speakerQueue().clear();
        HudWorld::TearDown();
        config::PlayerHeadConfig::LoadInstance("");
        config::PlayerHeadFrameConfig::LoadInstance("");
    }
    void Open(const std::string& scene, int hunterLevel) {
        player::UserDataManager::Instance().mutableData().hunterLevel = hunterLevel;
        world.AddScene(scene);
        LoadScene(scene);
        MakeHud();
    }
    UIDriver Hud() { return UIDriver(game().GetGameObject()); }
    float ArrowScale() { return game().WidgetObject(UIGame::FriendBtn).Find("Arrow")->GetTransform().LocalScale().x; }
    bool PopupShowing(std::string_view path) {
        engine::Popup* p = UINotificationUtil::Cached(path);
        return p != nullptr && p->IsVisible();
    }
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        engine::Popup* toast = UINotificationUtil::Cached(UINotificationUtil::ToastNotificationPath);
        engine::GameObject* layout = toast != nullptr ? toast->GetGameObject().Find("Layout") : nullptr;
        for (std::size_t i = 1; layout && i < layout->ChildCount(); ++i) {
            engine::GameObject& item = layout->Child(i);
            if (!item.ActiveSelf()) continue;
            if (engine::GameObject* t = item.Find("Notification Title")) out.push_back(t->GetComponent<engine::Text>()->text);
        }
        return out;
    }
    void Seconds(double s) {
        for (double t = 0; t < s - 1e-9; t += 0.1) world.Frame(0.1);
    }

    std::vector<room::FriendInfo> friends;
    std::vector<std::string> joined;

private:
    player::UserData saved_;
    player::UserDataServices savedServices_;
};

// Below hunter level 1 the friend button answers with a toast only.
TEST_F(LobbyFriends, ANewHunterGetsAToastFromTheFriendButton) {
    Open("Lobby", 0);
    const UIDriver d = Hud();
    EXPECT_TRUE(d.State(kFriendPath).interactable) << "the show restores what the creation greyed";
    d.Click(kFriendPath);
    Settle();
    EXPECT_FALSE(game().isFriendBtnOpen());
    EXPECT_FALSE(d.State(kListPath).active);
    EXPECT_TRUE(d.State(kJoinPath).active);
    const std::vector<std::string> toasts = Toasts();
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_NE(toasts[0].find("FriendToast"), std::string::npos) << toasts[0];
}

// The friend button unfolds the list over the join button, whose place it takes, and folds it
// again; the join button comes back 0.7 s after the fold. The list shows the friends' cells, and
// a friend's join button moves the player into that friend's room.
TEST_F(LobbyFriends, TheFriendButtonUnfoldsTheListWhoseJoinTakesThePlayerToTheFriendsRoom) {
    friends = {{"u1", "Bea", 2, "room-9", "", ""}, {"u2", "Cid", 0, "", "", ""}};
    Open("Lobby", 2);
    const UIDriver d = Hud();
    ASSERT_TRUE(d.State(kFriendPath).visible);
    EXPECT_FALSE(d.State(kListPath).active) << "folded at first";
    d.Click(kFriendPath);
    EXPECT_TRUE(game().isFriendBtnOpen());
    EXPECT_TRUE(d.State(kListPath).active);
    EXPECT_FALSE(d.State(kJoinPath).active);
    EXPECT_EQ(ArrowScale(), -1.0f) << "turned at the press";
    Settle();
    EXPECT_EQ(ArrowScale(), 1.0f) << "turned back at the unfolding's end";
    FriendListSubPanel* list = game().WidgetObject(UIGame::FriendListObj).GetComponentInChildren<FriendListSubPanel>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(FriendListSubPanel::IsNeedFindFriend) << "the list is polled while it shows";
    ASSERT_EQ(list->Cells().size(), 2U);
    const UIDriver cell(*list->Cells()[0]);
    EXPECT_EQ(engine::StripRichText(cell.ReadText("Name")), "Bea");
    ASSERT_TRUE(cell.State("JoinBtn").visible) << "a playing friend in a room";
    cell.Click("JoinBtn");
    EXPECT_EQ(joined, std::vector<std::string>{"room-9"});
    EXPECT_FALSE(UIDriver(*list->Cells()[1]).State("JoinBtn").visible) << "an offline friend";
    cell.Click("Name");
    EXPECT_TRUE(game().isFriendBtnOpen()) << "a press inside the list stays there";

    d.Click(kFriendPath);
    EXPECT_FALSE(game().isFriendBtnOpen());
    EXPECT_FALSE(d.State(kListPath).active);
    EXPECT_FALSE(FriendListSubPanel::IsNeedFindFriend) << "no polling while folded";
    EXPECT_EQ(ArrowScale(), 1.0f);
    Seconds(0.5);
    EXPECT_FALSE(d.State(kJoinPath).active) << "still folding";
    Seconds(0.3);
    EXPECT_TRUE(d.State(kJoinPath).active);
    Settle();
    EXPECT_EQ(ArrowScale(), -1.0f) << "turned at the folding's end";
    d.Click(kJoinPath);
    Settle();
    EXPECT_TRUE(PopupShowing(UINotificationUtil::JoinRoomNotification));
    EXPECT_TRUE(Toasts().empty());
}

// Past the first ranks the lobby shows the hunter badge in the top left: the unfolded list lies
// below it, so no friend's name or picture draws under the badge, and every cell lies inside the
// window.
TEST_F(LobbyFriends, TheUnfoldedListLiesClearOfTheHunterBadgeAndInsideTheWindow) {
    friends = {{"u1", "Bea", 1, "", "", ""}, {"u2", "Cid", 0, "", "", ""}, {"u3", "Dot", 2, "room-9", "", ""}};
    Open("Lobby", 3);
    player::UserDataManager::Instance().mutableData().unlockItemSet.insert(static_cast<int>(player::UnlockItem::NewHunter));
    game().UpdateUnlockItem();
    Hud().Click(kFriendPath);
    Settle();
    engine::GameObject& badge = game().WidgetObject(UIGame::PlayerLevelBtn);
    ASSERT_TRUE(badge.ActiveInHierarchy()) << "the badge shows at rank 3";
    FriendListSubPanel* list = game().WidgetObject(UIGame::FriendListObj).GetComponentInChildren<FriendListSubPanel>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Cells().size(), 3U);
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect screen = engine::Canvas::Of(badge)->RootRect();
    const engine::Rect badgeAt = badge.GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::Rect panelAt = list->GetGameObject().GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::Rect over = engine::Rect::Intersect(badgeAt, panelAt);
    EXPECT_FALSE(over.width > 0.0f && over.height > 0.0f) << "the list's panel under the badge";
    for (engine::GameObject* cell : list->Cells()) {
        for (auto* rt : cell->GetComponentsInChildren<engine::RectTransform>()) {
            if (!rt->GetGameObject().ActiveInHierarchy()) continue;
            const engine::Rect r = rt->CanvasRect();
            const std::string name = cell->Name() + "/" + rt->GetGameObject().Name();
            EXPECT_TRUE(r.x >= screen.x && r.xMax() <= screen.xMax() && r.y >= screen.y && r.yMax() <= screen.yMax()) << name;
            const engine::Rect o = engine::Rect::Intersect(r, badgeAt);
            EXPECT_FALSE(o.width > 0.0f && o.height > 0.0f) << name << " under the badge";
        }
    }
}

bool Inside(const engine::Rect& r, const engine::Rect& area) {
    return r.x >= area.x - 0.5f && r.y >= area.y - 0.5f && r.xMax() <= area.xMax() + 0.5f && r.yMax() <= area.yMax() + 0.5f;
}
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    const engine::Rect o = engine::Rect::Intersect(a, b);
    return o.width > 0.0f && o.height > 0.0f;
}
engine::Rect RectOf(const engine::GameObject& g) { return g.GetComponent<engine::RectTransform>()->CanvasRect(); }
// The object a press at a canvas point reaches, or null.
const engine::GameObject* HitAt(const engine::GameObject& on, engine::Vector2 canvasPoint) {
    const engine::Graphic* hit = engine::EventSystem::Raycast(engine::Canvas::Of(on)->CanvasToScreen(canvasPoint));
    return hit != nullptr ? &hit->GetGameObject() : nullptr;
}
bool Within(const engine::GameObject* g, const engine::GameObject& ancestor) {
    for (; g != nullptr; g = g->Parent()) {
        if (g == &ancestor) return true;
    }
    return false;
}

// Nine friends, more than the unfolded list's area holds: the cells scroll inside the area and are
// clipped to it, the area stands clear of the add buttons, which take their presses, a drag moves
// the list and the wheel over it brings the last friend into the area, where a refresh leaves it.
// The pad's movement stick, which stands where the unfolded list lies, makes way for the list
// (nothing of the pad draws over it or takes its cells' presses) and comes back with the join
// button after the fold.
TEST_F(LobbyFriends, ALongListScrollsInsideItsAreaClearOfTheAddButtonsAndThePadsStick) {
    for (int i = 1; i <= 9; ++i) friends.push_back({"u" + std::to_string(i), "F" + std::to_string(i), 1, "", "", ""});
    Open("Lobby", 2);
    engine::GameObject& stick = pad().WidgetObject(UIMobileControl::Joystick);
    ASSERT_TRUE(stick.ActiveInHierarchy()) << "the hall's stick while the list is folded";
    Hud().Click(kFriendPath);
    Settle();
    EXPECT_FALSE(stick.ActiveInHierarchy()) << "made way for the unfolded list";
    FriendListSubPanel* list = game().WidgetObject(UIGame::FriendListObj).GetComponentInChildren<FriendListSubPanel>();
    ASSERT_NE(list, nullptr);
    const std::vector<engine::GameObject*> cells = list->Cells();
    ASSERT_EQ(cells.size(), 9U);
    engine::Canvas::ForceUpdateCanvases();
    const UIDriver panel(list->GetGameObject());
    engine::GameObject& area = panel.Get("FriendList");
    const engine::Rect areaAt = RectOf(area);
    const engine::Rect panelAt = RectOf(list->GetGameObject());
    for (const char* add : {"AddFriendBtn", "AddFriendTextBtn"}) {
        engine::GameObject& button = panel.Get(add);
        EXPECT_FALSE(Overlap(RectOf(button), areaAt)) << add << " under the list's area";
        EXPECT_TRUE(Within(HitAt(button, RectOf(button).Center()), button)) << add << " takes its press";
    }
    for (engine::GameObject* cell : cells) {
        // The cell is drawn and hit only through the clip of the area it scrolls in.
        const engine::GameObject* clip = cell->Parent();
        while (clip != nullptr && clip->GetComponent<engine::RectMask>() == nullptr) clip = clip->Parent();
        ASSERT_EQ(clip, &area) << cell->Name();
        const engine::Rect at = RectOf(*cell);
        const engine::GameObject* hit = HitAt(*cell, at.Center());
        EXPECT_EQ(Within(hit, *cell), areaAt.Contains(at.Center())) << cell->Name() << " at " << at.y << ": hit "
                                                                       << (hit ? hit->Name() : "nothing");
    }
    EXPECT_TRUE(Inside(RectOf(*cells[0]), areaAt)) << "the list starts at its first friend";
    EXPECT_FALSE(Overlap(RectOf(*cells[8]), areaAt)) << "the last friend below the area";
    for (auto* g : pad().GetGameObject().GetComponentsInChildren<engine::Graphic>()) {
        if (!g->GetGameObject().ActiveInHierarchy()) continue;
        EXPECT_FALSE(Overlap(RectOf(g->GetGameObject()), panelAt)) << "the pad's " << g->GetGameObject().Name() << " over the list";
    }

    // A drag that starts on a friend's head moves the list, not the settings.
    const float firstTop = RectOf(*cells[0]).yMax();
    UIDriver(*cells[1]).Drag("HeadIcon", {0.0f, 60.0f});
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_GT(RectOf(*cells[0]).yMax(), firstTop + 20.0f) << "dragged up";
    EXPECT_FALSE(list->IsRefresh(1)) << "a drag is no press";
    for (int i = 0; i < 40; ++i) engine::EventSystem::Current().Scroll(engine::Canvas::Of(area)->CanvasToScreen(areaAt.Center()), {0.0f, -1.0f});
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Inside(RectOf(*cells[8]), areaAt)) << "the wheel brings the last friend into the area";
    EXPECT_FALSE(Within(HitAt(*cells[0], RectOf(*cells[0]).Center()), *cells[0])) << "the first friend scrolled out";
    // Scrolled to its end, the list shows its last rows whole with their settings open: what a row
    // draws lies inside it, neither under the next row nor cut off at the area's foot.
    for (const std::size_t i : {std::size_t{7}, std::size_t{8}}) {
        UIDriver(*cells[i]).Click("HeadIcon");
        ASSERT_TRUE(list->IsRefresh(static_cast<int>(i))) << "friend " << i << "'s head takes the press";
        engine::Canvas::ForceUpdateCanvases();
        const engine::Rect row = RectOf(*cells[i]);
        EXPECT_TRUE(Inside(row, areaAt)) << "friend " << i;
        for (auto* rt : cells[i]->GetComponentsInChildren<engine::RectTransform>()) {
            if (!rt->GetGameObject().ActiveInHierarchy()) continue;
            EXPECT_TRUE(Inside(rt->CanvasRect(), row)) << "friend " << i << "'s " << rt->GetGameObject().Name() << " at " << rt->CanvasRect().y
                                                       << " outside its row at " << row.y;
        }
    }
    list->OnFriendListUpdate();
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Inside(RectOf(*cells[8]), areaAt)) << "a refresh keeps the place";

    Hud().Click(kFriendPath);
    Seconds(0.5);
    EXPECT_FALSE(stick.ActiveInHierarchy()) << "still folding";
    Seconds(0.3);
    EXPECT_TRUE(stick.ActiveInHierarchy()) << "back with the join button";
}

// What a press at a lobby button's centre reaches on the window: the button itself (or a part of
// it), pressable. Below hunter level 2 the redeem button stands greyed and deaf; from level 2 the
// friend list, the redeem button and the settings button all take the press.
TEST_F(LobbyFriends, APressAtTheLobbysButtonsReachesThemFromHunterLevel2) {
    const auto reached = [](engine::GameObject& g) {
        auto* button = g.GetComponent<engine::Button>();
        if (button == nullptr || !button->interactable || !g.ActiveInHierarchy()) return false;
        engine::Canvas::ForceUpdateCanvases();
        const engine::Canvas* canvas = engine::Canvas::Of(g);
        const auto* rt = g.GetComponent<engine::RectTransform>();
        const engine::Graphic* hit = engine::EventSystem::Raycast(canvas->CanvasToScreen(rt->CanvasRect().Center()));
        for (const engine::GameObject* h = hit ? &hit->GetGameObject() : nullptr; h != nullptr; h = h->Parent()) {
            if (h == &g) return true;
        }
        return false;
    };
    struct Case {
        int hunterLevel;
        bool redeem;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.hunterLevel);
        Open("Lobby", c.hunterLevel);
        engine::GameObject& exchange = game().WidgetObject(UIGame::ExchangeBtn);
        if (exchange.ActiveInHierarchy()) {
            EXPECT_EQ(reached(exchange), c.redeem) << "the redeem button";
        }
        EXPECT_TRUE(reached(game().WidgetObject(UIGame::FriendBtn))) << "the friend button";
        engine::GameObject* setting = game().WidgetObject(UIGame::TopBarBgObj).Find("SettingBtn");
        ASSERT_NE(setting, nullptr);
        EXPECT_TRUE(reached(*setting)) << "the settings button";
        if (c.hunterLevel >= 2) {
            Hud().Click(kFriendPath);
            EXPECT_TRUE(game().isFriendBtnOpen());
        }
        hud.reset();
        world.Frame();
    }
}

// The redeem button shows in the lobby only: a level's HUD hides the lobby's buttons, and the
// redeem button goes with them.
TEST_F(LobbyFriends, TheRedeemButtonShowsInTheLobbyOnly) {
    for (const std::string scene : {"Lobby", "Demo_Level1"}) {
        SCOPED_TRACE(scene);
        Open(scene, 2);
        EXPECT_EQ(game().WidgetObject(UIGame::ExchangeBtn).ActiveInHierarchy(), scene == "Lobby");
        hud.reset();
        world.Frame();
    }
}

// Game type 5's rooms keep both buttons greyed and deaf at every show; game type 6's rooms have
// neither.
TEST_F(LobbyFriends, TheRoomsGameTypeGreysOrRemovesTheFriendAndJoinButtons) {
    struct Case {
        const char* scene;
        int gameType;
        bool shown;
        bool pressable;
    };
    for (const Case c : {Case{"Lobby", 5, true, false}, Case{"RoomFactor", 5, true, false}, Case{"Room", 6, false, false},
                         Case{"Room", 0, true, true}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.gameType));
        match::RoomCustomDataManager::Instance().gameType = c.gameType;
        Open(c.scene, 3);
        const UIDriver d = Hud();
        EXPECT_EQ(d.State(kFriendPath).visible, c.shown);
        EXPECT_EQ(d.State(kJoinPath).visible, c.shown);
        if (c.shown) {
            EXPECT_EQ(d.State("Common/FriendBtn/friend").interactable, c.pressable);
            EXPECT_EQ(d.State(kJoinPath).interactable, c.pressable);
            d.Click(kFriendPath);
            EXPECT_EQ(game().isFriendBtnOpen(), c.pressable);
        }
        hud.reset();
        world.Frame();
    }
}

// In a room the chat buttons make way for the unfolded list at once and come back 0.8 s after the
// fold.
TEST_F(LobbyFriends, InARoomTheChatButtonsMakeWayForTheUnfoldedList) {
    Open("Room", 3);
    engine::GameObject& chat = InstantiateHudTemplate(world.World(), UIChat::kTemplate, &hud->Canvas().GetGameObject());
    world.Frame();
    const UIDriver bar(chat);
    ASSERT_TRUE(bar.State("Bottom/ChatBtn").active);
    const UIDriver d = Hud();
    d.Click(kFriendPath);
    EXPECT_FALSE(bar.State("Bottom/ChatBtn").active);
    EXPECT_FALSE(bar.State("EmojiGroup/EmojiBtn").active);
    d.Click(kFriendPath);
    Seconds(0.5);
    EXPECT_FALSE(bar.State("Bottom/ChatBtn").active) << "still folding";
    Seconds(0.4);
    EXPECT_TRUE(bar.State("Bottom/ChatBtn").active);
    EXPECT_TRUE(bar.State("EmojiGroup/EmojiBtn").active);
}

// The server's loudspeaker lines scroll over the lobby HUD after the loudspeaker's picture; the
// strip hides when none is left.
TEST_F(LobbyFriends, TheLoudspeakerStripScrollsTheServersLinesOverTheLobby) {
    Open("Lobby", 1);
    SpeakerSubPanel* strip = game().WidgetObject(UIGame::SpeakerImageRect).GetComponentInChildren<SpeakerSubPanel>(true);
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->GetGameObject().ActiveSelf()) << "nothing queued";
    net::S2C_ServerSpeaker line;
    line.content = std::string("<b>double drops</b> tonight");
    line.time = 1;
    UIUtils::Account().net().protocolMap.Dispatch(line);
    ASSERT_TRUE(strip->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(engine::StripRichText(strip->speakerText()->text), "<b>double drops</b> tonight") << "shown as it stands";
    const engine::GameObject* icon = strip->GetGameObject().Find("SpeakerIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(test::DrawsPictureOrText(*icon)) << "the strip starts with a plain yellow square";
    for (int i = 0; i < 20; ++i) engine::TweenManager::Default().Update(0.5f);  // one 4 s scroll
    EXPECT_FALSE(strip->GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace ui::test
