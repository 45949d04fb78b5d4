// The reels that reveal a fresh map's dealt card packages: a reel per dealt package on strip
// position 15, the rest hidden; a dealt position off the package table hides its reel and a pool
// without usable entries fills the strip with the dealt package's own art, each logged. The
// lever sends the pull in the local record.
#include <ostream>
#include <string>
#include <vector>

#include "battle/characters/InputMessages.h"
#include "battle/characters/InputServices.h"
#include "config/tables/CardPackageConfig.h"
#include "common/LogCapture.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "ui/common/PlainControls.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/run/CardPackageRandomNotification.h"
#include "ui/run/CardRewardNotification.h"

namespace ui::test {
namespace {

using run::CardPackageRandomNotification;

// Rows: ID, cards, chances, package chance, extras, grades, lit art, unlit art, money, price, name.
constexpr const char* kPackages =
    "Pkg_A1$Card_1$100$0$$1$Lit_A$Dark_A$0$0$Package_A\n"
    "Pkg_B2$Card_1$100$0$$1$Lit_B$Dark_B$0$0$Package_B\n"
    "Pkg_C$Card_1$100$0$$1$Lit_C$Dark_C$0$0$Package_C\n";

class LeverDevice final : public battle::IInputDevice {
public:
    battle::PlayerInputRecord SampleRecord() override { return {}; }
    void SetButtonIndex(battle::ButtonName, std::uint8_t) override {}
    std::int32_t PendingOtherMessageTick() const override { return 0; }
    void SetUISelectKey(std::int32_t, int) override {}
    void SetOtherMessage(std::int32_t, const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

struct DealCase {
    const char* name;
    bool hasDeal;
    std::vector<int> dealt;
    std::vector<int> pool;
    // Per reel: "" hidden, else the unlit art every strip entry of the reel may show ("*" any
    // of the pool's) and the entry at position 15.
    std::vector<std::pair<std::string, std::string>> reels;
    int errors;
};

void PrintTo(const DealCase& c, std::ostream* os) { *os << c.name; }

class CardPackageReels : public BundlePopupWorld, public ::testing::WithParamInterface<DealCase> {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        run::RegisterRunPanels();
        config::CardPackageConfig::LoadInstance(kPackages);
    }
    int ReelErrors() const {
        int n = 0;
        for (const auto& [type, message] : log.Entries()) {
            n += type == engine::LogType::Error && message.find("CardPackageRandomNotification") != std::string::npos;
        }
        return n;
    }
    static CardPackageRandomNotification& Panel() {
        return *UINotificationUtil::Cached(UINotificationUtil::CardPackageRandomNotification)->DataAs<CardPackageRandomNotification>();
    }
    testcommon::LogCapture log;
    LeverDevice device;
};

TEST_P(CardPackageReels, DealTheirPackagesAndHideWhatHasNone) {
    const DealCase& c = GetParam();
    run::ShowCardPackageRandomNotification(c.hasDeal ? &c.dealt : nullptr, c.pool, 0.0f, &device);
    Settle();
    const auto& reels = Panel().reels();
    ASSERT_EQ(reels.size(), c.reels.size());
    for (std::size_t i = 0; i < reels.size(); ++i) {
        const auto& [fill, stop] = c.reels[i];
        EXPECT_EQ(reels[i].gameObject->ActiveSelf(), !stop.empty()) << c.name << " reel " << i;
        if (stop.empty()) continue;
        ASSERT_EQ(reels[i].spritePathList.size(), 21u) << c.name;
        EXPECT_EQ(reels[i].spritePathList[15], stop) << c.name;
        for (std::size_t k = 0; k < 21; ++k) {
            if (k == 15) continue;
            if (fill == "*") {
                EXPECT_TRUE(reels[i].spritePathList[k].rfind("Dark_", 0) == 0) << c.name;
            } else {
                EXPECT_EQ(reels[i].spritePathList[k], fill) << c.name << " entry " << k;
            }
        }
    }
    EXPECT_EQ(ReelErrors(), c.errors) << c.name;
    // One player: no count-down.
    EXPECT_FALSE(UIDriver::ForPopup(UINotificationUtil::CardPackageRandomNotification).State("TimeObj").active);
}

INSTANTIATE_TEST_SUITE_P(
    Deals, CardPackageReels,
    ::testing::Values(DealCase{"TwoOfThree", true, {0, 2}, {0, 1, 2}, {{"*", "Dark_A"}, {"*", "Dark_C"}, {"", ""}}, 0},
                      DealCase{"NoDeal", false, {}, {0}, {{"", ""}, {"", ""}, {"", ""}}, 0},
                      DealCase{"EmptyPool", true, {0, 1, 2}, {}, {{"Dark_A", "Dark_A"}, {"Dark_B", "Dark_B"}, {"Dark_C", "Dark_C"}}, 3},
                      DealCase{"DealtOffTheTable", true, {0, 3, -1}, {1}, {{"Dark_B", "Dark_A"}, {"", ""}, {"", ""}}, 2},
                      DealCase{"PoolPartlyOffTheTable", true, {1}, {7, 2, -3}, {{"Dark_C", "Dark_B"}, {"", ""}, {"", ""}}, 1}),
    [](const ::testing::TestParamInfo<DealCase>& i) { return std::string(i.param.name); });

TEST_F(CardPackageReels, TheLeverSendsThePullInTheLocalRecordEachTimeItIsPressed) {
    const std::vector<int> dealt{0, 1};
    run::ShowCardPackageRandomNotification(&dealt, {0, 1, 2}, 0.0f, &device);
    Settle();
    UIDriver popup = UIDriver::ForPopup(UINotificationUtil::CardPackageRandomNotification);
    popup.Click("ScrollBtn");
    popup.Click("ScrollBtn");
    // The lever stays until the simulation delivers the pull: every press is sent.
    const std::string pull = battle::GetOtherMessage(battle::OtherMessageKeyValue::BigMapCardPackageBtn, "");
    EXPECT_EQ(pull, "7");
    EXPECT_EQ(device.messages, (std::vector<std::string>{pull, pull}));
    // Without the local player's pull nothing spins.
    core::EventDispatcher::Instance().Dispatcher(CardPackageRandomNotification::kPlayerSelectEvent, 2);
    EXPECT_TRUE(popup.State("ScrollBtn").active);
}

// The pull hides the lever's button and shows the pulled lever's art: the art stands beside the
// button, so it stays once the button goes.
TEST_F(CardPackageReels, TheLeversArtStaysWhenItsButtonGoes) {
    const std::vector<int> dealt{0, 1};
    run::ShowCardPackageRandomNotification(&dealt, {0, 1, 2}, 0.0f, &device);
    Settle();
    UIDriver popup = UIDriver::ForPopup(UINotificationUtil::CardPackageRandomNotification);
    ASSERT_TRUE(popup.State("Switch").active);
    EXPECT_TRUE(test::DrawsPictureOrText(popup.Get("Switch"))) << "the lever is a picture, not a plain square";
    popup.Get("ScrollBtn").SetActive(false);
    EXPECT_TRUE(popup.State("Switch").active);
}

// Every player pulled: the map closes the reels. The template keeps them from being closed from
// outside, yet the panel's own close hides them 1.5 s later.
TEST_F(CardPackageReels, ThePanelsOwnCloseHidesTheReelsTheTemplateKeepsOpen) {
    const std::vector<int> dealt{0, 1};
    run::ShowCardPackageRandomNotification(&dealt, {0, 1, 2}, 0.0f, &device);
    Settle();
    engine::Popup* popup = UINotificationUtil::Cached(UINotificationUtil::CardPackageRandomNotification);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->notHideable);
    popup->Hide();
    EXPECT_TRUE(popup->IsVisible()) << "closed from outside";
    Panel().Hide();
    for (int i = 0; i < 4; ++i) {
        engine::TweenManager::Default().Update(0.5f);
        world.Frame(0.5);
    }
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_TRUE(popup->notHideable);
}

}  // namespace
}  // namespace ui::test
