// The NPC talk box from its template: lines with and without a talker row, the cover inside a
// talk, the choice strip's highlight window holding back later choice sets (only the latest one
// shown), a talk end dropping a waiting set, the 3 s the bubble stays after a line, the NPC's own
// speech hidden while choices float over it (the strip following the NPC), and timeline lines ended only by their own index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../framework/PopupFixture.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fonts.h"
#include <filesystem>
#include <fstream>
#include "ui/guide/NewTalk.h"
#include "ui/guide/RegisterGuide.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::test {
namespace {

class NewTalkBox : public BundlePopupWorld {
protected:
    void SetUp() override {
        RegisterGuidePanels();
        BundlePopupWorld::SetUp();
        LoadScene("FirstScene");
        engine::GameObject& canvas = world.World().CreateObject("HudCanvas");
        box_ = &UINewTalk::Create(world.World(), &canvas);
        npc_ = &world.World().CreateObject("Npc");
        for (int holder : {7}) {
            handles_.push_back(core::EventDispatcher::Instance().AddListener<bool>(
                std::string(UINewTalk::kForceHideSpeakEvent) + std::to_string(holder),
                [this, holder](const bool& hide) { hidden_.push_back(std::to_string(holder) + (hide ? "+" : "-")); }));
        }
        delayHandle_ = core::EventDispatcher::Instance().AddListener<battle::PropertyHolder*, UINewTalk::SelectItemData>(
            UINewTalk::kPlayerTalkDelayEvent, [this](battle::PropertyHolder* const&, const UINewTalk::SelectItemData& d) {
                delayed_.push_back(d.strList.empty() ? "" : d.strList[0]);
            });
    }
    void TearDown() override {
        for (auto h : handles_) core::EventDispatcher::Instance().RemoveListener(std::string(UINewTalk::kForceHideSpeakEvent) + "7", h);
        core::EventDispatcher::Instance().RemoveListener(UINewTalk::kPlayerTalkDelayEvent, delayHandle_);
        BundlePopupWorld::TearDown();
    }
    // Real time passes in frames of 0.1 s.
    void Wait(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.1) {
            engine::TweenManager::Default().Update(0.1f);
            world.Frame(0.1);
        }
    }
    static UINewTalk::SelectItemData Set(std::vector<std::string> texts) {
        UINewTalk::SelectItemData d;
        d.strList = std::move(texts);
        return d;
    }
    UINewTalk& box() { return *box_; }
    std::string SlotText(int slot) const {
        return UIDriver(box_->GetGameObject()).ReadText("FollowObj/" + std::to_string(slot + 1) + "/Text");
    }

    UINewTalk* box_ = nullptr;
    engine::GameObject* npc_ = nullptr;
    std::vector<core::EventHandle> handles_;
    core::EventHandle delayHandle_{};
    std::vector<std::string> hidden_;
    std::vector<std::string> delayed_;
};

const UINewTalk::NpcTalkRow kSmith{"Smith", "NPC/Smith_Name", "CommonUI/headSmith"};

TEST_F(NewTalkBox, StartsWithEverythingHidden) {
    EXPECT_FALSE(box().StripShown());
    EXPECT_FALSE(box().BubbleShown());
    EXPECT_FALSE(box().CoverShown());
}

TEST_F(NewTalkBox, AnNpcLineShowsTheSpeakerAndTheCoverOnlyInsideATalk) {
    box().ShowNpcLine(kSmith, "Talk/Hello", false, npc_);
    EXPECT_TRUE(box().BubbleShown());
    EXPECT_EQ(box().Speaker(), npc_) << "the line is the NPC's";
    EXPECT_FALSE(box().CoverShown());
    EXPECT_TRUE(box().NameShown());
    EXPECT_EQ(box().ShownName(), "NPC/Smith_Name") << "an untranslated term stands as it is";
    Wait(1.1);
    EXPECT_EQ(box().ShownLine(), "Talk/Hello");
    EXPECT_EQ(box().Message(), "Talk/Hello");
    box().ShowNpcLine(std::nullopt, "Talk/Second", true);
    EXPECT_TRUE(box().CoverShown());
    EXPECT_FALSE(box().NameShown()) << "no talker row: no name";
    EXPECT_EQ(box().Speaker(), nullptr) << "the player's own line has no NPC";
    Wait(0.6);
    EXPECT_EQ(box().ShownLine(), "Talk/Second");
}

// The player's own line shows its hero's big head in the skin worn: every skin of the shipped
// looks ("BloodMage1" is skin 1 of BloodMage) has its picture.
TEST_F(NewTalkBox, ThePlayersOwnLineHasAHeadPictureForEverySkinOfTheContent) {
    std::ifstream in(tree_paths::AssetsDir() + "/Config/SkinConfig.txt", std::ios::binary);
    ASSERT_TRUE(in);
    engine::Image& head = world.World().CreateObject("Head").AddComponent<engine::Image>();
    int skins = 0;
    // The atlases as a fresh client finds them, not as an earlier case of this program left them.
    SpriteManager::ResetAll();
    SpriteManager::TakeMisses();
    for (std::string line; std::getline(in, line);) {
        const std::string id = line.substr(0, line.find('$'));
        const std::size_t digits = id.find_last_not_of("0123456789") + 1;
        const std::string hero = id.substr(0, digits);
        if (!HeadIconUtil::characterNameIndexDic().contains(hero)) continue;
        const int skin = digits < id.size() ? std::stoi(id.substr(digits)) : 0;
        for (const char* family : {"{1}/headBig_{0}", "{1}/headSmall_{0}"}) {
            head.sprite = nullptr;
            HeadIconUtil::SetHeadIcon(head, hero, skin, "CommonUI", std::string(family), false);
            EXPECT_NE(head.sprite, nullptr) << id << " " << family;
        }
        ++skins;
    }
    EXPECT_GE(skins, 3);
    EXPECT_EQ(SpriteManager::TakeMisses(), std::vector<std::string>{});
}

TEST_F(NewTalkBox, AChoiceSetHidesTheNpcsSpeechUntilTheTalkEnds) {
    box().ShowChoices(Set({"Talk/Buy", "Talk/Refuse"}), 7, npc_);
    EXPECT_TRUE(box().StripShown());
    EXPECT_EQ(box().FollowTarget(), npc_);
    const auto* follow = UIDriver(box().GetGameObject()).Get("FollowObj").GetComponent<UIFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->target.Get(), npc_) << "the strip floats over the NPC";
    EXPECT_GT(follow->offset.y, 0.0f) << "above its foot point";
    EXPECT_EQ(SlotText(0), "Talk/Buy");
    EXPECT_EQ(SlotText(1), "Talk/Refuse");
    EXPECT_EQ(delayed_, std::vector<std::string>{"Talk/Buy"});
    EXPECT_EQ(hidden_, std::vector<std::string>{"7+"});
    box().TalkEnd();
    EXPECT_EQ(hidden_, (std::vector<std::string>{"7+", "7-"}));
    EXPECT_FALSE(box().StripShown());
    EXPECT_FALSE(box().BubbleShown()) << "the talk ended on a choice set: the bubble goes at once";
}

TEST_F(NewTalkBox, APickLightsUpWhileTheOthersFadeThenTheStripGoes) {
    box().ShowChoices(Set({"A", "B", "C"}), -1, nullptr);
    box().Select(1);
    EXPECT_TRUE(box().HighlightTimerRunning());
    Wait(0.3);
    EXPECT_TRUE(box().StripShown());
    UIDriver strip(box().GetGameObject());
    EXPECT_TRUE(strip.Get("FollowObj/2/LightImage").ActiveSelf());
    EXPECT_FALSE(strip.Get("FollowObj/1/LightImage").ActiveSelf());
    Wait(0.3);
    EXPECT_FALSE(box().StripShown());
    EXPECT_FALSE(box().HighlightTimerRunning());
    EXPECT_TRUE(hidden_.empty()) << "no NPC holder: nothing to hide";
}

TEST_F(NewTalkBox, OnlyTheLatestSetOfTheHighlightWindowIsShownWhenItCloses) {
    box().ShowChoices(Set({"First"}), -1, nullptr);
    box().Select(0);
    box().ShowChoices(Set({"Second"}), -1, nullptr);
    box().ShowChoices(Set({"Third"}), -1, nullptr);
    EXPECT_EQ(SlotText(0), "First") << "waiting for the highlight";
    EXPECT_EQ(delayed_.size(), 1u);
    Wait(0.6);
    EXPECT_TRUE(box().StripShown());
    EXPECT_EQ(SlotText(0), "Third");
    EXPECT_EQ(delayed_, (std::vector<std::string>{"First", "Third"}));
}

TEST_F(NewTalkBox, ATalkEndInTheHighlightWindowDropsTheWaitingSet) {
    box().ShowChoices(Set({"First"}), 7, npc_);
    box().Select(0);
    box().ShowChoices(Set({"Second"}), 7, npc_);
    box().TalkEnd();
    EXPECT_TRUE(box().StripShown()) << "the timer hides the strip";
    Wait(0.6);
    EXPECT_FALSE(box().StripShown());
    EXPECT_EQ(SlotText(0), "First");
    EXPECT_EQ(hidden_, (std::vector<std::string>{"7+", "7-"}));
}

TEST_F(NewTalkBox, ATalkEndingOnALineKeepsTheBubbleThreeSecondsUnlessANewLineCame) {
    box().ShowNpcLine(kSmith, "Bye", true);
    box().TalkEnd();
    EXPECT_FALSE(box().CoverShown());
    Wait(2.5);
    EXPECT_TRUE(box().BubbleShown());
    box().ShowNpcLine(kSmith, "Wait", false);
    Wait(1.0);
    EXPECT_TRUE(box().BubbleShown()) << "the new line cancelled the hide";
    box().TalkEnd();
    Wait(3.1);
    EXPECT_FALSE(box().BubbleShown());
}

TEST_F(NewTalkBox, ATimelineLineEndsOnlyByItsOwnIndex) {
    const auto row = [] { return kSmith; };
    box().ShowNpcLine(kSmith, "Talk/Kept", false);
    box().ShowTimelineLine(row, "Story/1", 1);
    box().ShowTimelineLine(row, "Story/2", 2);
    Wait(1.1);
    EXPECT_EQ(box().ShownLine(), "Story/2");
    EXPECT_EQ(box().Message(), "Talk/Kept") << "a timeline line leaves the talk's message";
    box().EndTimelineLine(1);
    EXPECT_TRUE(box().BubbleShown());
    box().EndTimelineLine(2);
    EXPECT_FALSE(box().BubbleShown());
    const auto missing = []() -> UINewTalk::NpcTalkRow { throw std::out_of_range("NPCTalkConfig Nobody"); };
    box().ShowTimelineLine(row, "Story/3", 3);
    EXPECT_THROW(box().ShowTimelineLine(missing, "Story/4", 4), std::out_of_range);
    EXPECT_EQ(box().timelineTalkIndex(), 4);
    Wait(0.6);
    EXPECT_EQ(box().ShownLine(), "Story/3");
    EXPECT_TRUE(box().BubbleShown());
}

// A line types itself in over half a second, one character at a time (never half a character);
// a bubble that opens scales in first, and a talk's line waits for it while a timeline line does
// not; a line on an open bubble only retypes.
TEST_F(NewTalkBox, ALineTypesInAndAnOpeningBubbleScalesInFirst) {
    const std::string line = "据说击败恶魔的关键就在前方";
    const auto row = [] { return kSmith; };
    struct Case {
        const char* what;
        bool timeline;
        bool open;              // the bubble is already shown
        double typedBy;         // seconds until the line is whole
        double typingFrom;      // seconds before which nothing is typed
    };
    for (const Case c : {Case{"a talk's line", false, false, 1.0, 0.5}, Case{"a timeline line", true, false, 0.5, 0.0},
                         Case{"a line on an open bubble", false, true, 0.5, 0.0}}) {
        box().TalkEnd();
        box().EndTimelineLine(box().timelineTalkIndex());
        Wait(3.2);
        ASSERT_FALSE(box().BubbleShown()) << c.what;
        if (c.open) {
            box().ShowNpcLine(kSmith, "Talk/Before", false);
            Wait(1.1);
        }
        if (c.timeline) {
            box().ShowTimelineLine(row, line, 9);
        } else {
            box().ShowNpcLine(kSmith, line, false);
        }
        EXPECT_EQ(box().ShownLine(), "") << c.what;
        EXPECT_EQ(box().BubbleScale(), c.open ? 1.0f : 0.0f) << c.what;
        bool partial = false;
        for (double t = 0.1; t < 1.5; t += 0.1) {
            // The world's own tween runner alone: the frames are the box's clock.
            world.Frame(0.1);
            const std::string shown = box().ShownLine();
            ASSERT_EQ(line.compare(0, shown.size(), shown), 0) << c.what << " at " << t << ": " << shown;
            if (shown.size() < line.size()) {
                ASSERT_NE(static_cast<unsigned char>(line[shown.size()]) & 0xC0, 0x80) << c.what << ": a character cut at " << t;
            }
            if (t < c.typingFrom - 1e-6) {
                EXPECT_EQ(shown, "") << c.what << " at " << t;
            }
            if (t > c.typedBy + 0.05) {
                EXPECT_EQ(shown, line) << c.what << " at " << t;
            }
            partial = partial || (!shown.empty() && shown != line);
            if (!c.open && t > 0.55) {
                EXPECT_EQ(box().BubbleScale(), 1.0f) << c.what << " at " << t;
            }
        }
        EXPECT_TRUE(partial) << c.what << " typed at once";
    }
}

// A line longer than the bubble scrolls down while it types and stops half a second after it is
// whole; a hidden bubble starts the next line from the top.
TEST_F(NewTalkBox, ALongLineScrollsWhileItTypes) {
    if (!std::filesystem::exists(engine::FontLibrary::kDefaultFontPath)) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    std::string line;
    for (int i = 0; i < 12; ++i) line += "Line " + std::to_string(i) + " of a long story\n";
    auto* scroll = UIDriver(box().GetGameObject()).Get("NpcTalk/NpcSpeak/Scale/Scroll View").GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // The HUD canvas that lays the box out when it draws.
    engine::GameObject& hud = *box().GetGameObject().Parent();
    if (hud.GetComponent<engine::RectTransform>() == nullptr) hud.AddComponent<engine::RectTransform>().sizeDelta = {1280, 720};
    if (hud.GetComponent<engine::Canvas>() == nullptr) hud.AddComponent<engine::Canvas>();
    box().ShowNpcLine(kSmith, line, false);
    bool scrolled = false;
    for (int i = 0; i < 12; ++i) {
        world.Frame(0.1);
        engine::Canvas::ForceUpdateCanvases();  // the frame's drawing lays the rects out
        scrolled = scrolled || (box().AutoScrolling() && scroll->NormalizedPosition().y < 1.0f);
    }
    EXPECT_EQ(box().ShownLine(), line);
    EXPECT_TRUE(scrolled);
    for (int i = 0; i < 8; ++i) world.Frame(0.1);
    EXPECT_FALSE(box().AutoScrolling()) << "the scroll stops once the line is whole";
    box().ShowChoices(Set({"Talk/Yes"}), -1, nullptr);
    box().TalkEnd();
    world.Frame(0.1);
    EXPECT_FALSE(box().BubbleShown());
    EXPECT_EQ(scroll->NormalizedPosition().y, 1.0f);
}

}  // namespace
}  // namespace ui::test
