// The second dialogue box: a tap while the message types completes it and sends nothing, the
// next tap sends select key 0 once; answer buttons by count, a greyed answer ignored, the pick
// sent a second later with the others faded away; the on-screen controls hidden while it is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../framework/PopupFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UIDriver.h"
#include "ui/guide/RegisterGuide.h"
#include "ui/guide/Talk.h"
#include "ui/guide/TypedText.h"

namespace ui::test {
namespace {

// Stands for the on-screen controls the box hides.
class UIMobileControl : public BaseUIPanel {};

class TalkBox : public BundlePopupWorld {
protected:
    void SetUp() override {
        RegisterGuidePanels();
        BundlePopupWorld::SetUp();
        LoadScene("FirstScene");
        engine::GameObject& canvas = world.World().CreateObject("HudCanvas");
        canvas_ = &canvas.AddComponent<engine::Canvas>();
        canvas_->pixelWidth = 960;
        canvas_->pixelHeight = 540;
        pad_ = &world.World().CreateObject("Pad");
        pad_->AddComponent<UIMobileControl>();
        box_ = &UITalk::Create(world.World(), &canvas);
        box_->sendSelectKey = [this](int key) { keys_.push_back(key); };
    }
    void Layout() {
        canvas_->RebuildLayout();
        engine::Canvas::ForceUpdateCanvases();
    }
    void Pass(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.1) {
            engine::TweenManager::Default().Update(0.1f);
            world.Frame(0.1);
        }
    }
    UIDriver Driver() const { return UIDriver(box_->GetGameObject()); }
    bool Shown(const std::string& path) const { return Driver().Get(path).ActiveSelf(); }

    engine::Canvas* canvas_ = nullptr;
    UITalk* box_ = nullptr;
    engine::GameObject* pad_ = nullptr;
    std::vector<int> keys_;
};

TEST_F(TalkBox, TheMessageTapCompletesTheTypingThenSendsKeyZeroOnce) {
    box_->ShowNpcLine(battle::talk::NpcTalkRow{"Shop", "NPC/Shop_Name", "CommonUI/headShop"}, "Talk/Welcome");
    EXPECT_TRUE(box_->BoxShown());
    EXPECT_FALSE(pad_->ActiveSelf()) << "the controls go while the box is open";
    EXPECT_TRUE(box_->Typing());
    EXPECT_FALSE(Shown("Triangle"));
    Layout();
    Driver().Click("MessageBtn");
    EXPECT_FALSE(box_->Typing());
    EXPECT_EQ(Driver().ReadText("Message"), "Talk/Welcome");
    EXPECT_TRUE(Shown("Triangle")) << "the completed typing shows the triangle";
    EXPECT_TRUE(keys_.empty());
    Driver().Click("MessageBtn");
    Driver().Click("MessageBtn");
    EXPECT_EQ(keys_, std::vector<int>{0});
    box_->TalkEnd();
    EXPECT_FALSE(box_->BoxShown());
    EXPECT_TRUE(pad_->ActiveSelf());
}

TEST_F(TalkBox, AnswersByCountAGreyedOneIgnoredThePickSentASecondLater) {
    box_->ShowPlayerTalk("Hunter", {"Talk/PayGold", "Talk/PayHp"}, {true, false});
    EXPECT_EQ(Driver().ReadText("PlayerTalk/Name"), "Hunter");
    EXPECT_FALSE(Shown("Message"));
    EXPECT_TRUE(Shown("PlayerSelect"));
    EXPECT_TRUE(Shown("PlayerSelect/Answer1"));
    EXPECT_TRUE(Shown("PlayerSelect/Answer2"));
    EXPECT_FALSE(Shown("PlayerSelect/Answer3"));
    EXPECT_EQ(Driver().ReadText("PlayerSelect/Answer2/Label"), "Talk/PayHp");
    Pass(0.4);
    Layout();
    box_->OnAnswerClick(0);
    EXPECT_FALSE(box_->isSetTalkSelect()) << "a greyed answer does nothing";
    Driver().Click("PlayerSelect/Answer2");
    EXPECT_TRUE(box_->isSetTalkSelect());
    box_->OnAnswerClick(1);
    Pass(0.5);
    EXPECT_FALSE(Shown("PlayerSelect/Answer1")) << "the other answer faded out";
    EXPECT_TRUE(keys_.empty());
    Pass(0.6);
    EXPECT_EQ(keys_, std::vector<int>{1});
}

TEST_F(TalkBox, OneTextIsTypedAsAMessage) {
    box_->ShowPlayerTalk("Hunter", {"Talk/Only"}, {});
    EXPECT_TRUE(Shown("Message"));
    EXPECT_FALSE(Shown("PlayerSelect"));
    EXPECT_FALSE(Shown("NpcTalk"));
    Pass(1.2);
    EXPECT_EQ(Driver().ReadText("Message"), "Talk/Only");
    EXPECT_TRUE(Shown("Triangle"));
    Layout();
    Driver().Click("MessageBtn");
    EXPECT_EQ(keys_, std::vector<int>{0});
}

// A Chinese line types a whole character at a time: what the box shows is valid UTF-8 at every
// step and a prefix of the line, and it ends as the whole line.
TEST_F(TalkBox, AChineseLineIsValidUtf8AtEveryStepOfItsTyping) {
    const std::string line = "据说击败恶魔的关键——卡牌魔盒就在前方";
    const auto valid = [](const std::string& s) {
        for (std::size_t i = 0; i < s.size();) {
            const auto lead = static_cast<unsigned char>(s[i]);
            const std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
            if (n == 0 || i + n > s.size()) return false;
            for (std::size_t k = 1; k < n; ++k) {
                if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
            }
            i += n;
        }
        return true;
    };
    box_->ShowPlayerTalk("Hunter", {line}, {});
    std::vector<std::string> steps;
    for (int frame = 0; frame < 60 && box_->Typing(); ++frame) {
        engine::TweenManager::Default().Update(0.02f);
        world.Frame(0.02);
        const std::string shown = Driver().ReadText("Message");
        if (steps.empty() || steps.back() != shown) steps.push_back(shown);
    }
    EXPECT_FALSE(box_->Typing());
    ASSERT_GT(steps.size(), 3u) << "typed in steps";
    for (const std::string& shown : steps) {
        EXPECT_TRUE(valid(shown)) << shown.size();
        EXPECT_EQ(line.compare(0, shown.size(), shown), 0);
    }
    EXPECT_EQ(steps.back(), line);
}

// The guide's talk boxes type rich lines: a tag counts for nothing and is never cut, and a
// character is never halved.
TEST(TypedText, RichPrefixesCountVisibleCharactersAndKeepTagsWhole) {
    struct Case {
        std::string text;
        std::size_t characters;
        std::string prefix;
    };
    const std::string red = "<color=#FF0000>";
    const Case cases[] = {
        {"卡牌魔盒", 0, ""},
        {"卡牌魔盒", 2, "卡牌"},
        {"卡牌魔盒", 9, "卡牌魔盒"},
        {red + "名字</color>好", 0, red},
        {red + "名字</color>好", 1, red + "名"},
        {red + "名字</color>好", 2, red + "名字</color>"},
        {red + "名字</color>好", 3, red + "名字</color>好"},
        {"a<b", 2, "a<"},  // no closing bracket: no tag
    };
    for (const Case& k : cases) EXPECT_EQ(k.text.substr(0, RichPrefixBytes(k.text, k.characters)), k.prefix) << k.text << " " << k.characters;
    EXPECT_EQ(RichCharacterCount(red + "名字</color>好"), 3u);
    EXPECT_EQ(RichCharacterCount("a<b"), 3u);
}

}  // namespace
}  // namespace ui::test
