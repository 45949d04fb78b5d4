// Party chat on the party column: lines shown as typed (markup and all), cut for the head-up
// marker at whole characters, emoji only from the emoji set, lines held in order until the
// lockstep runs, the chat box's last four lines; and spectating a team-mate after death.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HudCharacters.h"
#include "HudFixture.h"
#include "net/messages/SocialMessages.h"
#include "ui/framework/UIDriver.h"
#include "ui/hud/UITeamShow.h"

namespace ui::test {
namespace {

using GE = core::EventName::GameEvent;

// Sends lines into the team panel and records what comes out: emoji paths, camera targets and the
// text spoken for each player. Ids 11 to 13 have true indices 1 to 3; Ann is local and so takes
// slot 0, Bob slot 1 and Cid slot 2, which is why slot numbers here are one less than the spoken
// indices.
class PartyChat : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        HudPlayers::source = [] {
            return std::vector<HudPlayer>{{11, 1, "Ann", 0}, {12, 2, "Bob", 1}, {13, 3, "Cid", 2}};
        };
        HudPlayers::localSource = []() -> std::optional<HudPlayer> { return HudPlayer{11, 1, "Ann", 0}; };
        // These hooks are static and capture the fixture, so they are set before the HUD is made
        // and must be cleared in TearDown; one left behind would call into a destroyed fixture.
        UITeamShow::lockstepRunning = [this] { return running; };
        UITeamShow::roomChatList = [this] { return lines; };
        // Records the path and gives no controller, so no animation asset is needed; the panel
        // must still show the emoji's sprite.
        UITeamShow::emojiController = [this](const std::string& path) {
            loaded.push_back(path);
            return std::shared_ptr<const engine::AnimatorController>();
        };
        UITeamShow::followCamera = [this](battle::PropertyHolder& h, float size) {
            followed.push_back(h.index);
            sizes.push_back(size);
        };
        for (int i = 1; i <= 3; ++i) {
            // Each player's marker has its own event, the name followed by the true index;
            // speakHandles[i - 1] belongs to player i, and TearDown counts on that order.
            speakHandles.push_back(core::EventDispatcher::Instance().AddListener<std::string, bool>(
                std::string(GE::OnSpeak) + std::to_string(i), [this, i](const std::string& text, bool) { spoken.emplace_back(i, text); }));
        }
        MakeHud();
    }
    void TearDown() override {
        for (int i = 1; i <= 3; ++i)
            core::EventDispatcher::Instance().RemoveListener(std::string(GE::OnSpeak) + std::to_string(i), speakHandles[static_cast<std::size_t>(i - 1)]);
        HudPlayers::Reset();
        UITeamShow::lockstepRunning = nullptr;
        UITeamShow::roomChatList = nullptr;
        UITeamShow::emojiController = nullptr;
        UITeamShow::followCamera = nullptr;
        HudWorld::TearDown();
    }
    UITeamShow& team() { return hud->Team(); }
    // A line as the room data manager keeps it and the panel then hears it.
    void Receive(int id, int type, const std::string& content) {
        net::C2S_Chat line;
        line.id = id;
        line.type = type;
        line.content = content;
        // Only text (type 0) joins the room list, and it does so before the callback, so that the
        // panel finds the new line there when it refills the chat box.
        if (type == 0) lines.push_back(std::make_shared<net::C2S_Chat>(line));
        team().OnChatCallBack(line);
    }
    std::string ChatLabel(int n) { return UIDriver(team().GetGameObject()).ReadText("ChatShow/ChatText" + std::to_string(n)); }

    bool running = true;
    std::vector<std::shared_ptr<const net::C2S_Chat>> lines;
    std::vector<std::string> loaded;
    std::vector<int> followed;
    std::vector<float> sizes;
    std::vector<std::pair<int, std::string>> spoken;
    std::vector<core::EventHandle> speakHandles;
};

TEST_F(PartyChat, ALineWithMarkupIsShownAsTypedAndCutForTheMarkerAtWholeCharacters) {
    Receive(12, 0, "<b>hi</b>");
    EXPECT_TRUE(team().Slot(1).Find("SpeakObj")->ActiveSelf());
    EXPECT_EQ(UIDriver(team().Slot(1)).ReadText("SpeakObj/Image/ChatText"), "<b>hi</b>");
    EXPECT_EQ(ChatLabel(1), "Bob: <b>hi</b>");
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0], (std::pair<int, std::string>{2, "<b>hi</b>"}));

    // Nineteen letters and a character of two UTF-16 units: the cut keeps the letters only.
    const std::string smile = "\xF0\x9F\x98\x80";
    // The limit is 20 UTF-16 units: 19 letters plus the pair make 21, so the whole character goes,
    // not half of it. The next line shows that bytes are not what counts: 20 characters of three
    // UTF-8 bytes each pass and the last two are cut.
    Receive(13, 0, std::string(19, 'a') + smile + "b");
    EXPECT_EQ(spoken.back(), (std::pair<int, std::string>{3, std::string(19, 'a')}));
    Receive(13, 0, "一二三四五六七八九十一二三四五六七八九十一二");
    EXPECT_EQ(spoken.back().second, "一二三四五六七八九十一二三四五六七八九十");

    // The local player's own line: no bubble on slot 0, its marker still speaks.
    Receive(11, 0, "me");
    EXPECT_EQ(spoken.back(), (std::pair<int, std::string>{1, "me"}));
    EXPECT_EQ(team().Slot(0).Find("SpeakObj"), nullptr);
}

TEST_F(PartyChat, OnlyEmojiOfTheSetLoadAnything) {
    // The name becomes part of a resource path, so a name outside the set, the empty one included,
    // must be dropped before anything is loaded.
    for (const std::string name : {"../../Secret", "Boss", "9", "", "12"}) Receive(12, 1, name);
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(team().emojiSprite(1).empty());
    EXPECT_FALSE(team().Slot(1).Find("EmojiObj")->ActiveSelf());
    Receive(12, 1, "3");
    EXPECT_EQ(loaded, (std::vector<std::string>{"Assets.Resources.Animation.UI.Emoji.3.3_Controller.controller"}));
    EXPECT_EQ(team().emojiSprite(1), "Emoji/3_0");
    EXPECT_TRUE(team().Slot(1).Find("EmojiObj")->ActiveSelf());
    // An unknown sender only logs.
    Receive(99, 1, "4");
    EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(PartyChat, LinesBeforeTheLockstepRunsWaitInOrderInABoundedQueue) {
    running = false;
    for (int i = 0; i < 40; ++i) Receive(12, 0, "line " + std::to_string(i));
    EXPECT_EQ(team().WaitingLines(), UITeamShow::kMostWaitingLines);
    world.Frame();
    EXPECT_TRUE(spoken.empty());
    running = true;
    world.Frame();
    EXPECT_EQ(team().WaitingLines(), 0u);
    ASSERT_EQ(spoken.size(), UITeamShow::kMostWaitingLines);
    EXPECT_EQ(spoken.front().second, "line 8") << "the oldest went first";
    EXPECT_EQ(spoken.back().second, "line 39");
}

TEST_F(PartyChat, TheChatBoxShowsTheLastFourLinesForFiveSeconds) {
    for (int i = 1; i <= 3; ++i) Receive(12, 0, "l" + std::to_string(i));
    EXPECT_EQ(ChatLabel(1), "Bob: l1");
    EXPECT_EQ(ChatLabel(3), "Bob: l3");
    Receive(13, 0, "l4");
    Receive(13, 0, "l5");
    // Label 1 holds the oldest line shown, so with five lines the window covers l2 to l5.
    EXPECT_EQ(ChatLabel(1), "Bob: l2");
    EXPECT_EQ(ChatLabel(4), "Cid: l5");
    EXPECT_TRUE(team().GetGameObject().Find("ChatShow/ChatText1")->ActiveSelf());
    // 22 frames of 0.25 s make 5.5 s, past the five seconds.
    for (int i = 0; i < 22; ++i) world.Frame(0.25);
    EXPECT_FALSE(team().GetGameObject().Find("ChatShow/ChatText1")->ActiveSelf());
}

TEST_F(PartyChat, ADeadPlayerSpectatesATeamMateAndReturns) {
    MakeHudCharacter(world.World(), 1, 10, 0, true);
    MakeHudCharacter(world.World(), 2, 10, 0);
    auto& bus = core::EventDispatcher::Instance();
    bus.Dispatcher(GE::OnLocalCharacterDead);
    EXPECT_TRUE(team().isEyeShow());
    EXPECT_TRUE(team().Slot(1).Find("EyeImage")->ActiveSelf());
    // Death first points the camera at the player's own character; the click on a team-mate's eye
    // then moves it.
    EXPECT_EQ(followed, (std::vector<int>{1}));
    Layout();
    UIDriver(team().Slot(1)).Click("EyeImage");
    EXPECT_EQ(followed.back(), 2);
    EXPECT_EQ(sizes.back(), 7.5f);
    EXPECT_EQ(team().curSeeTrueIndex(), 2);
    // The eye of the watched slot gets sprite 2, while the local player's slot shows sprite 0.
    EXPECT_EQ(team().eyeSprite(1), "CommonUI/headLookEye_2");
    EXPECT_EQ(team().eyeSprite(0), "CommonUI/headLookEye_0");
    // A camera set piece hides the buttons while it runs.
    bus.Dispatcher(GE::OnHideEye);
    EXPECT_FALSE(team().Slot(1).Find("EyeImage")->ActiveSelf());
    bus.Dispatcher(GE::OnShowEye);
    EXPECT_TRUE(team().Slot(1).Find("EyeImage")->ActiveSelf());
    bus.Dispatcher(GE::OnLocalCharcterReborn);
    EXPECT_FALSE(team().isEyeShow());
    EXPECT_FALSE(team().Slot(1).Find("EyeImage")->ActiveSelf());
    // Rebirth must turn the camera back by itself, or the player would go on watching the
    // team-mate.
    EXPECT_EQ(followed.back(), 1);
    EXPECT_EQ(team().curSeeTrueIndex(), 1);
}

}  // namespace
}  // namespace ui::test
