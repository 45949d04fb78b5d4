// The prologue stage's guide as the player meets it: the film standing for its length until the
// skip button, the skip popup holding the intro, the hero's first line, the stage triggers'
// reactions (Alice joining the player, the card-box line), the bottle lessons and the companion
// change of a stage character.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../framework/PopupFixture.h"
#include "battle/ai/CampManager.h"
#include "battle/aicharacters/CharacterAIController.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/PropertyConfig.h"
#include "core/audio/AudioClipManager.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/guide/GuideNotification.h"
#include "ui/guide/RegisterGuide.h"
#include "ui/settings/Settings.h"

namespace ui::test {
namespace {

constexpr float kPrologueFrame = 0.05f;

class PrologueStage : public BundlePopupWorld {
protected:
    void SetUp() override {
        RegisterGuidePanels();
        BundlePopupWorld::SetUp();
        world.AddScene("BeginnerGuideStage1");
        LoadScene("BeginnerGuideStage1");
        GuideHooks& hooks = GuideNotification::Hooks();
        hooks = GuideHooks{};
        hooks.logEvent = [this](int event, const std::vector<std::string>& values) {
            if (event == GuideNotification::kNewGuideProcessRecordEvent && values.size() == 2) steps.push_back(values[1]);
        };
        sim::TandemManager::SetIsPauseGame(false);
    }
    void TearDown() override {
        for (auto& [name, handle] : speech) core::EventDispatcher::Instance().RemoveListener(name, handle);
        GuideNotification::Hooks() = GuideHooks{};
        sim::TandemManager::SetIsPauseGame(false);
        engine::Input::SetTouches({});
        BundlePopupWorld::TearDown();
    }
    GuideNotification& Overlay() {
        GuideNotification* g = GuideNotification::Instance();
        if (g == nullptr) throw std::runtime_error("no guide overlay");
        return *g;
    }
    battle::PropertyHolder& StageCharacter(const std::string& id, int index, int layer) {
        engine::GameObject& o = world.World().CreateObject(id);
        o.SetLayer(layer);
        auto& h = o.AddComponent<battle::PropertyHolder>();
        auto row = std::make_shared<config::PropertyConfigRow>();
        row->ID = id;
        h.propertyConfigRow = row;
        h.propertyConfigId = id;
        h.index = index;
        h.miniMapShowType = battle::MiniMapShowType::Hide;
        battle::PropertyManager::Instance().Register(index, h);
        return h;
    }
    battle::level::BaseTrigger& StageTrigger(const std::string& name) {
        return world.World().CreateObject(name).AddComponent<battle::level::BaseTrigger>();
    }
    // The lines a holder's head-up follower is asked to show.
    void HearSpeech(int holderIndex) {
        const std::string name = "GameEventOnSpeak" + std::to_string(holderIndex);
        speech.emplace_back(name, core::EventDispatcher::Instance().AddListener<std::string, bool>(
                                      name, [this, holderIndex](const std::string& line, const bool&) {
                                          if (lines.empty() || lines.back() != std::to_string(holderIndex) + ":" + line) {
                                              lines.push_back(std::to_string(holderIndex) + ":" + line);
                                          }
                                      }));
    }
    void Frames(float seconds) {
        for (float t = 0; t < seconds; t += kPrologueFrame) world.Frame(kPrologueFrame);
    }
    void TapScreen() {
        engine::Input::SetTouches({engine::Touch{0, {640, 360}, engine::TouchPhase::Began}});
        world.Frame(kPrologueFrame);
        engine::Input::SetTouches({});
    }
    void UseBottle(battle::PropertyHolder& by, const std::string& bottle) {
        config::BottleConfig::Row row;
        row.ID = bottle;
        core::EventDispatcher::Instance().Dispatcher(core::EventName::DailyTaskEvent::OnUseBottle, &by, static_cast<const config::BottleConfig::Row*>(&row));
    }
    // The stage's triggers, and the intro played through its film and skip popup to the point
    // where the stage carries the prologue.
    void PlayTheIntro() {
        for (const char* t : {"ActiveTrigger_2", "ActiveTrigger_9", "CheckObjDestroyTrigger_3", "CheckObjDestroyTrigger_8"}) {
            if (world.World().Find(t) == nullptr) StageTrigger(t);
        }
        Popups::ShowGuideNotification({GuideNotification::kLobbyFirst});
        Frames(12.0f);
        UIDriver(Overlay().pvPassBtn().GetGameObject()).Click("");
        Frames(2.0f);
        UIDriver::ForPopup(UINotificationUtil::SkipBootNotification).Click("Background/EnterBtn");
        Frames(4.0f);
        steps.clear();
    }
    SkipBootNotification* SkipPopup() {
        engine::Popup* p = UINotificationUtil::Cached(UINotificationUtil::SkipBootNotification);
        return p != nullptr ? &UINotificationUtil::PanelOf<SkipBootNotification>(UINotificationUtil::SkipBootNotification) : nullptr;
    }

    std::vector<std::string> steps;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, core::EventHandle>> speech;
};

// The film stands for its length: the skip button appears 10 s in and ends it within a second;
// left alone it ends 80 s after it began. Then the skip popup opens.
TEST_F(PrologueStage, TheFilmEndsOnItsSkipButtonOrAfterItsLength) {
    struct Case {
        float skipAt;  // seconds after the film began; negative: never
        float endsBy;
    };
    for (const Case c : {Case{12.0f, 13.0f}, Case{-1.0f, 80.2f}}) {
        UINotificationUtil::ResetForTesting();
        Settle();
        Popups::ShowGuideNotification({GuideNotification::kLobbyFirst});
        GuideNotification& g = Overlay();
        Frames(1.1f);
        ASSERT_TRUE(g.pvObj().ActiveSelf()) << "the film shows after the black second";
        EXPECT_EQ(g.introVideoPlayed(), "/PV/PV.mp4");
        // With no player the film's frame holds the content's still of the film, not a blank box.
        const auto* frame = g.pvObj().GetComponent<engine::RawImage>();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->texture) << "the film's frame is blank";
        EXPECT_EQ(frame->texture->Width(), 1280);
        EXPECT_EQ(frame->texture->Height(), 720);
        float film = 0;
        bool pressed = false;
        const auto popupShown = [this] { return SkipPopup() != nullptr && SkipPopup()->isShow(); };
        while (!popupShown() && film < 100.0f) {
            if (!pressed && c.skipAt >= 0 && film >= c.skipAt) {
                ASSERT_TRUE(g.pvPassBtn().GetGameObject().ActiveInHierarchy());
                UIDriver(g.pvPassBtn().GetGameObject()).Click("");
                pressed = true;
                EXPECT_FALSE(g.pvObj().ActiveSelf());
            }
            if (film < 9.9f || film > 10.1f) {
                EXPECT_EQ(g.pvPassBtn().GetGameObject().ActiveSelf(), film >= 10.0f && !pressed) << film;
            }
            world.Frame(kPrologueFrame);
            film += kPrologueFrame;
        }
        EXPECT_LE(film, c.endsBy) << c.skipAt;
        EXPECT_GE(film, c.skipAt < 0 ? 79.9f : c.skipAt) << c.skipAt;
        EXPECT_FALSE(g.pvObj().ActiveSelf());
        EXPECT_EQ(steps, c.skipAt < 0 ? std::vector<std::string>{} : std::vector<std::string>{"0"});
        steps.clear();
    }
}

// The stage's overlay silences the music until the intro's own tune, and its finger anchors
// are the template's own.
TEST_F(PrologueStage, TheStageOpensSilentWithTheTemplatesFingerAnchors) {
    core::AudioClipManager::ChangeBGMVolume(1.0f);
    Popups::ShowGuideNotification({GuideNotification::kLobbyFirst});
    GuideNotification& g = Overlay();
    EXPECT_EQ(core::AudioClipManager::bgmVolume(), 0.0f);
    const engine::GameObject* anchors = UIDriver::ForPopup(UINotificationUtil::GuideNotification).Find("UIE - Notification Container/FingerUIPos");
    ASSERT_NE(anchors, nullptr);
    EXPECT_EQ(g.fingerUIPosObjArray().size(), anchors->Children().size());
    Frames(12.0f);
    UIDriver(g.pvPassBtn().GetGameObject()).Click("");
    Frames(2.0f);
    EXPECT_EQ(core::AudioClipManager::bgmVolume(), 1.0f) << "the intro's tune plays at full volume";
}

// The skip popup holds the intro; entering goes on with the hero's first line, then the stage's
// triggers: Alice joins the player 3 s after hers fires, the card box gets its line, each reported.
TEST_F(PrologueStage, AfterTheSkipPopupTheStagesTriggersCarryThePrologue) {
    battle::PropertyHolder& hero = StageCharacter("BloodMageInGuide", 1, 8);
    battle::PropertyHolder& alice = StageCharacter("BeginnerGuide_NPCAlice", 201, 12);
    alice.InvincibleState(true);
    auto& mind = alice.GetGameObject().AddComponent<battle::ai::CharacterAIController>();
    mind.aiTree = "Assets.Resources.AITree.Npc.Idle.asset";
    battle::level::BaseTrigger& aliceJoins = StageTrigger("ActiveTrigger_2");
    battle::level::BaseTrigger& cardBox = StageTrigger("ActiveTrigger_9");
    StageTrigger("CheckObjDestroyTrigger_3");
    StageTrigger("CheckObjDestroyTrigger_8");
    HearSpeech(hero.index);
    Popups::ShowGuideNotification({GuideNotification::kLobbyFirst});
    GuideNotification& g = Overlay();
    Frames(12.0f);
    UIDriver(g.pvPassBtn().GetGameObject()).Click("");
    Frames(2.0f);
    ASSERT_NE(SkipPopup(), nullptr);
    Frames(5.0f);
    EXPECT_TRUE(lines.empty()) << "the open popup holds the intro";
    UIDriver::ForPopup(UINotificationUtil::SkipBootNotification).Click("Background/EnterBtn");
    Frames(0.2f);
    EXPECT_EQ(lines, std::vector<std::string>{"1:据说击败恶魔的关键——卡牌魔盒就在前方"});
    Frames(4.0f);

    cardBox.onTrigger.Emit();
    Frames(0.2f);
    EXPECT_EQ(lines.back(), "1:我感受到了，是卡牌魔盒的力量！");
    aliceJoins.onTrigger.Emit();
    Frames(2.5f);
    EXPECT_EQ(alice.GetGameObject().Layer(), 12) << "Alice waits 3 s";
    EXPECT_TRUE(alice.isInvincible);
    Frames(1.0f);
    EXPECT_EQ(battle::ai::CampManager::GetCampName(alice.GetGameObject().Layer()), battle::ai::CampName::Camp_1);
    EXPECT_FALSE(alice.isInvincible);
    EXPECT_EQ(mind.aiTree, "Assets.Resources.AITree.BeginnerGuide.BaseGuideAIFriendTree.asset");
    EXPECT_EQ(steps, (std::vector<std::string>{"0", "6", "4"}));
}

// The ending: the controls go, Alice and the hero speak their last lines, the sealing is fired
// for the hero, and once the screen has faded the end is reported.
TEST_F(PrologueStage, TheEndingSpeaksItsLastLinesAndReportsTheFade) {
    battle::PropertyHolder& hero = StageCharacter("BloodMageInGuide", 1, 8);
    battle::PropertyHolder& alice = StageCharacter("BeginnerGuide_NPCAlice", 201, 12);
    HearSpeech(hero.index);
    HearSpeech(alice.index);
    battle::level::BaseTrigger& seal = StageTrigger("ActiveTrigger_10");
    int sealed = 0;
    seal.onTrigger.Connect([&sealed] { ++sealed; });
    PlayTheIntro();
    lines.clear();
    world.World().Find("CheckObjDestroyTrigger_8")->GetComponent<battle::level::BaseTrigger>()->onDestroy.Emit();
    EXPECT_EQ(steps, std::vector<std::string>{"9"});
    Frames(25.0f);
    EXPECT_EQ(lines, (std::vector<std::string>{"201:我们成功了吗，整片大陆有救了！", "1:不对，恶魔的力量还在增强",
                                               "1:一起埋葬在这里吧！乌尔尼斯，即便神魂俱灭，然巡夜社必将永存！", "1:暗之封印！"}));
    EXPECT_EQ(steps, (std::vector<std::string>{"9", "10"}));
    EXPECT_EQ(sealed, 1) << "the sealing fired for the hero once";
}

// The card lesson: its report at once, the skill highlight (paused until its tap) 2 s after the
// fifteenth package, that is 4.8 s after the bottle; only the local player's bottles count, and
// the same bottle teaches again.
TEST_F(PrologueStage, TheCardBottleLeadsToThePausedSkillLessonEachTime) {
    battle::PropertyHolder& hero = StageCharacter("BloodMageInGuide", 1, 8);
    hero.isLocalPlayerHolder = true;
    battle::PropertyHolder& other = StageCharacter("OtherHunter", 2, 8);
    PlayTheIntro();
    GuideNotification& g = Overlay();
    UseBottle(other, "GuidanceScene_cardboxBottle");
    Frames(6.0f);
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(g.canClick());
    for (int round = 0; round < 2; ++round) {
        UseBottle(hero, "GuidanceScene_cardboxBottle");
        EXPECT_EQ(steps.size(), static_cast<std::size_t>(round + 1));
        Frames(4.7f);
        EXPECT_FALSE(sim::TandemManager::IsPauseGame()) << round;
        Frames(0.7f);
        EXPECT_TRUE(sim::TandemManager::IsPauseGame()) << round;
        EXPECT_TRUE(g.canClick()) << round;
        TapScreen();
        world.Frame(kPrologueFrame);
        EXPECT_FALSE(sim::TandemManager::IsPauseGame()) << round;
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"7", "7"}));
}

// Two lessons at once: the health lesson's taps and its end hide the dimming layer and cut-outs,
// here while the card bottle's skill lesson or the bag's lesson has paused the run, before or
// after it asks for its tap. The paused lesson keeps its highlight shown, so the thumb's tap
// lands and the run goes on (a talk line left waiting meanwhile waits for a tap on its own box,
// which the run does not).
TEST_F(PrologueStage, APausedLessonStillEndsOnATapWhenTheHealthLessonRunsBesideIt) {
    battle::PropertyHolder& hero = StageCharacter("BloodMageInGuide", 1, 8);
    hero.isLocalPlayerHolder = true;
    PlayTheIntro();
    GuideNotification& g = Overlay();
    // The paused lesson's bottle, and the tenths of a second from it to the health bottle
    // (negative: the health bottle first).
    for (const char* paused : {"GuidanceScene_cardboxBottle", "GuideBagBottle"}) {
        for (int tenths = -30; tenths <= 60; ++tenths) {
            SCOPED_TRACE(std::string(paused) + ", " + std::to_string(tenths) + " tenths of a second apart");
            const float apart = static_cast<float>(tenths) / 10.0f;
            if (apart < 0.0f) UseBottle(hero, "AddBloodBottle5");
            Frames(-apart);
            UseBottle(hero, paused);
            Frames(apart);
            if (apart >= 0.0f) UseBottle(hero, "AddBloodBottle5");
            // The headless thumb: a tap on the frame after the overlay asks for one.
            for (int i = 0; i < 300; ++i) {
                if (g.canClick()) {
                    TapScreen();
                } else {
                    world.Frame(kPrologueFrame);
                }
            }
            EXPECT_FALSE(sim::TandemManager::IsPauseGame());
            sim::TandemManager::SetIsPauseGame(false);
        }
    }
}

// The health lesson speaks two lines in talk box 1, one per tap, then hides the box and the
// cut-outs.
TEST_F(PrologueStage, TheHealthBottleSpeaksTwoLinesThenHidesItsBox) {
    battle::PropertyHolder& hero = StageCharacter("BloodMageInGuide", 1, 8);
    hero.isLocalPlayerHolder = true;
    PlayTheIntro();
    GuideNotification& g = Overlay();
    UseBottle(hero, "AddBloodBottle5");
    for (const char* term : {"BeginnerGuideStage025", "BeginnerGuideStage026"}) {
        for (int i = 0; i < 60 && !g.canClick(); ++i) world.Frame(kPrologueFrame);
        ASSERT_TRUE(g.canClick()) << term;
        EXPECT_TRUE(g.talkItems()[1].isShow) << term;
        EXPECT_EQ(g.talkItems()[1].text->text, core::Utils::GetTranslationSafely(term));
        TapScreen();
    }
    world.Frame(kPrologueFrame);
    EXPECT_FALSE(g.talkItems()[1].isShow);
    EXPECT_FALSE(g.maskedObj().ActiveSelf());
    EXPECT_TRUE(g.heightLightObjList.empty());
}

// The companion change: camp and tree as asked (an empty tree keeps the character's own), no
// more invincibility.
TEST_F(PrologueStage, ACompanionTakesItsCampAndTree) {
    UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
    GuideNotification& g = Overlay();
    battle::PropertyHolder& player = StageCharacter("Hunter", 1, 8);
    struct Case {
        const char* tree;
        battle::ai::CampName camp;
        const char* expectTree;
    };
    int index = 300;
    for (const Case c : {Case{"Assets.Resources.AITree.Friend.asset", battle::ai::CampName::Camp_1, "Assets.Resources.AITree.Friend.asset"},
                         Case{"", battle::ai::CampName::Camp_3, "Own.asset"}}) {
        battle::PropertyHolder& npc = StageCharacter("Companion" + std::to_string(index), index, 12);
        ++index;
        npc.InvincibleState(true);
        auto& mind = npc.GetGameObject().AddComponent<battle::ai::CharacterAIController>();
        mind.aiTree = "Own.asset";
        g.SetAITree(npc, &player, c.camp, c.tree, std::nullopt, false);
        EXPECT_EQ(battle::ai::CampManager::GetCampName(npc.GetGameObject().Layer()), c.camp) << c.tree;
        EXPECT_EQ(mind.aiTree, c.expectTree);
        EXPECT_FALSE(npc.isInvincible) << c.tree;
    }
}

}  // namespace
}  // namespace ui::test
