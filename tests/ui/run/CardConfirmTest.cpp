// The card confirmation popup: one answer per showing, sent as a synced UI selection key; a full
// card capacity warns on every confirm and sends nothing; the description's background is never
// lower than its minimum; both backgrounds grow from nothing at each showing and the later one's
// end takes the mask away.
#include <string>
#include <vector>

#include "battle/characters/CharacterTestSupport.h"
#include "battle/characters/InputServices.h"
#include "config/tables/CardConfig.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenAnimation.h"
#include "ui/common/Notifications.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardConfirmNotification.h"
#include "ui/run/CardRewardNotification.h"

namespace ui::test {
namespace {

using run::CardConfirmNotification;

// Keeps the keys handed to SetUISelectKey in call order and drops the tick. The other members do
// nothing, so an answer sent by any other route would leave keys unchanged and fail the
// comparisons.
class AnswerKeys final : public battle::IInputDevice {
public:
    battle::PlayerInputRecord SampleRecord() override { return {}; }
    void SetButtonIndex(battle::ButtonName, std::uint8_t) override {}
    std::int32_t PendingOtherMessageTick() const override { return 0; }
    void SetOtherMessage(std::int32_t, const std::string&) override {}
    void SetUISelectKey(std::int32_t, int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

class CardConfirm : public BundlePopupWorld {
protected:
    // The base world comes first, then the panel registrations and the card table. Open looks its
    // card up in that table, so the table has to be loaded before a test body runs.
    void SetUp() override {
        BundlePopupWorld::SetUp();
        RegisterCommonPopups();
        run::RegisterRunPanels();
        battle::test::LoadSample<config::CardConfig>("CardConfig");
    }
    // Shows the popup for one card and lets the opening play out, so that the mask is gone before
    // a test clicks a button. The reference is to the panel of the cached popup, which is why a
    // test can call Show on it again for a second showing.
    CardConfirmNotification& Open(const std::string& card) {
        run::ShowPickCardConfirmNotification(config::CardConfig::Current().Get(card), &device);
        Settle();
        auto& panel = *UINotificationUtil::Cached(CardConfirmNotification::kPath)->DataAs<CardConfirmNotification>();
        // The lambda reads canTake at each call and not now, so a test may change the flag after
        // Open and the next confirm sees it.
        panel.canPickUpCard = [this] { return canTake; };
        return panel;
    }
    static UIDriver Popup() { return UIDriver::ForPopup(CardConfirmNotification::kPath); }
    AnswerKeys device;
    bool canTake = true;
};

// Three clicks follow one showing: the first confirm adds kTakeKey, and the second confirm and the
// cancel must add nothing. After Show the cancel must get through, so the list ends as take,
// decline.
TEST_F(CardConfirm, OneAnswerPerShowingAndTheCancelAfterAConfirmSendsNothing) {
    CardConfirmNotification& panel = Open("Card_1");
    EXPECT_EQ(Popup().ReadText("TitleText"), "Config/CardConfig/Card_1_Name");
    Popup().Click("ConfirmBtn");
    Popup().Click("ConfirmBtn");
    Popup().Click("CancelBtn");
    EXPECT_EQ(device.keys, std::vector<int>{CardConfirmNotification::kTakeKey});
    // A new showing may be answered again.
    panel.Show(config::CardConfig::Current().Get("Fire_Card1"));
    Settle();  // the mask over the opening goes once it has played
    Popup().Click("CancelBtn");
    EXPECT_EQ(device.keys, (std::vector<int>{CardConfirmNotification::kTakeKey, CardConfirmNotification::kDeclineKey}));
}

TEST_F(CardConfirm, AFullCardCapacityWarnsOnEveryConfirmAndNeverSends) {
    Open("Card_1");
    canTake = false;
    for (int i = 0; i < 2; ++i) {
        Popup().Click("ConfirmBtn");
        Settle();
        // The warning is a popup of its own. It is closed and settled at the end of each round, so
        // finding it visible in the second round means that the second confirm raised it again.
        UIDriver warning = UIDriver::ForPopup(UINotificationUtil::BaseNotificationPath);
        EXPECT_TRUE(warning.State("").visible);
        EXPECT_EQ(warning.ReadText("Background/Scroll/Message"), "卡牌已满");
        warning.Click("Background/CloseBtn");
        Settle();
    }
    EXPECT_TRUE(device.keys.empty());
}

TEST_F(CardConfirm, AShortDescriptionStillGetsTheMinimumBackgroundAndTheMaskSkipsTheOpening) {
    CardConfirmNotification& panel = Open("Card_1");
    EXPECT_EQ(panel.introduceBgTarget().x, CardConfirmNotification::kIntroduceWidth);
    EXPECT_GE(panel.introduceBgTarget().y, CardConfirmNotification::kIntroduceMinHeight);
    EXPECT_FALSE(Popup().State("MaskBtn").active) << "the opening has played out";
    // There is no Settle after this Show: the mask has to be still up for the click on it to have
    // an opening to skip.
    panel.Show(config::CardConfig::Current().Get("Card_1"));
    EXPECT_TRUE(Popup().State("MaskBtn").active);
    Popup().Click("MaskBtn");
    EXPECT_FALSE(Popup().State("MaskBtn").active);
    // No time has passed since the click, so the full height here comes from the skip and not from
    // the tween running out.
    EXPECT_EQ(Popup().Get("IntroduceBg").GetComponent<engine::RectTransform>()->sizeDelta.y, panel.introduceBgTarget().y);
}

TEST_F(CardConfirm, BothBackgroundsGrowFromNothingAndTheLaterEndTakesTheMaskAway) {
    CardConfirmNotification& panel = Open("Card_1");
    // Looks the object up at each call and returns its size by value, so every check reads the
    // size of that moment.
    auto sizeOf = [](const char* path) { return Popup().Get(path).GetComponent<engine::RectTransform>()->sizeDelta; };
    auto* title = Popup().Get("TitleBg").GetComponent<engine::TweenAnimation>();
    auto* introduce = Popup().Get("IntroduceBg").GetComponent<engine::TweenAnimation>();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(introduce, nullptr);
    EXPECT_EQ(introduce->endValueV2.x, panel.introduceBgTarget().x);
    EXPECT_EQ(introduce->endValueV2.y, panel.introduceBgTarget().y);
    EXPECT_EQ(sizeOf("TitleBg").x, title->endValueV2.x) << "grown at the first showing";

    panel.Show(config::CardConfig::Current().Get("Card_2"));
    EXPECT_EQ(sizeOf("TitleBg").x, 0.0f);
    EXPECT_EQ(sizeOf("IntroduceBg").y, 0.0f);
    // Advances by exactly the title's duration. The title is then at its end value while the
    // description, with its own delay and duration, is still short of its own, and the mask must
    // wait for that later one.
    engine::TweenManager::Default().Update(title->duration);
    EXPECT_EQ(sizeOf("TitleBg").x, title->endValueV2.x) << "the title's ends first";
    EXPECT_LT(sizeOf("IntroduceBg").y, introduce->endValueV2.y);
    EXPECT_TRUE(Popup().State("MaskBtn").active) << "the description's is still growing";
    // The description's whole delay and duration are added on top of the time already run, so its
    // tween is past its end however far it had come. The exact comparison below also shows that it
    // stops at the end value and does not overshoot.
    engine::TweenManager::Default().Update(introduce->delay + introduce->duration);
    EXPECT_EQ(sizeOf("IntroduceBg").y, introduce->endValueV2.y);
    EXPECT_FALSE(Popup().State("MaskBtn").active);
}

}  // namespace
}  // namespace ui::test
