// The room start countdown: the master closes the room and sends one start, the popup shows, and
// the action runs once 3.5 s of real time later; a second opening while one is pending starts
// nothing more.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "ui/framework/UIDriver.h"

namespace ui::test {
namespace {

class RoomStartCount : public BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        RoomStartServices s;
        s.isConnected = [this] { return connected; };
        s.closeRoom = [this] { ++closes; };
        s.sendRoomStart = [this] { ++starts; };
        s.openRoom = [this] { ++opens; };
        s.showToast = [this](const std::string& t) { toasts.push_back(t); };
        UINotificationUtil::SetRoomStartServices(s);
    }
    void Seconds(double s) {
        for (double t = 0; t < s - 1e-9; t += 0.25) world.Frame(0.25);
    }
    std::function<void()> Action() {
        return [this] { ++actions; };
    }
    bool connected = true;
    int closes = 0;
    int starts = 0;
    int actions = 0;
    int opens = 0;
    std::vector<std::string> toasts;
};

struct CountCase {
    const char* name;
    bool master;
    bool connected;
    int opens;  // calls within 3.5 s
    int starts;
    int actions;
    bool shown;
};

class RoomStartCountCases : public RoomStartCount, public ::testing::WithParamInterface<CountCase> {};

TEST_P(RoomStartCountCases, OneStartAndOneActionPerCountdown) {
    const CountCase& c = GetParam();
    connected = c.connected;
    for (int i = 0; i < c.opens; ++i) {
        UINotificationUtil::ShowRoomStartCountNotification(c.master ? Action() : nullptr, c.master);
        Seconds(1.0);
    }
    Seconds(3.5);
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(closes, c.starts);
    EXPECT_EQ(actions, c.actions);
    engine::Popup* popup = UINotificationUtil::Cached(UINotificationUtil::RoomStartCountNotification);
    EXPECT_EQ(popup != nullptr, c.shown);
    EXPECT_FALSE(UINotificationUtil::IsRoomStartCountPending());
}

INSTANTIATE_TEST_SUITE_P(
    Countdown, RoomStartCountCases,
    ::testing::Values(CountCase{"MasterOnce", true, true, 1, 1, 1, true},
                      CountCase{"MasterOpenedTwiceStartsOneMatch", true, true, 2, 1, 1, true},
                      CountCase{"MasterOpenedThrice", true, true, 3, 1, 1, true},
                      CountCase{"MasterNotLoggedInDoesNothing", true, false, 1, 0, 0, false},
                      CountCase{"OtherClientSendsNothing", false, true, 2, 0, 0, true}),
    [](const ::testing::TestParamInfo<CountCase>& p) { return std::string(p.param.name); });

TEST_F(RoomStartCount, PopupShowsTheFirstCountAgain) {
    UINotificationUtil::ShowRoomStartCountNotification(Action(), true);
    UIDriver popup = UIDriver::ForPopup(UINotificationUtil::RoomStartCountNotification);
    EXPECT_EQ(popup.ReadText("Count"), "3");
    EXPECT_TRUE(popup.State("").visible);
    Seconds(4.0);
    EXPECT_EQ(actions, 1);
    // A later countdown (after this one fired) starts again.
    UINotificationUtil::ShowRoomStartCountNotification(Action(), true);
    Seconds(4.0);
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(starts, 2);
}

TEST_F(RoomStartCount, SceneLoadEndsThePendingCountdown) {
    UINotificationUtil::ShowRoomStartCountNotification(Action(), true);
    EXPECT_TRUE(UINotificationUtil::IsRoomStartCountPending());
    LoadScene("SecondScene");
    EXPECT_FALSE(UINotificationUtil::IsRoomStartCountPending());
    Seconds(4.0);
    EXPECT_EQ(actions, 0) << "the countdown's timer outlived its scene";
    UINotificationUtil::ShowRoomStartCountNotification(Action(), true);
    Seconds(4.0);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(starts, 2);
}

// Each peer's timeline from its own show: the digits a second apart, the master's action at
// 3.5 s after "0", and, when no scene came, the popup hidden at 5.5 s with the network toast and
// the room opened again by the master alone.
TEST_F(RoomStartCount, DigitsEachSecondThenTheActionThenTheFailure) {
    for (const bool master : {true, false}) {
        SCOPED_TRACE(master ? "master" : "other peer");
        UINotificationUtil::ResetForTesting();
        RoomStartServices s;
        s.isConnected = [] { return true; };
        s.closeRoom = [this] { ++closes; };
        s.sendRoomStart = [this] { ++starts; };
        s.openRoom = [this] { ++opens; };
        s.showToast = [this](const std::string& t) { toasts.push_back(t); };
        UINotificationUtil::SetRoomStartServices(s);
        opens = actions = 0;
        toasts.clear();
        UINotificationUtil::ShowRoomStartCountNotification(master ? Action() : nullptr, master);
        UIDriver popup = UIDriver::ForPopup(UINotificationUtil::RoomStartCountNotification);
        std::vector<std::string> digits{popup.ReadText("Count")};
        for (int second = 1; second <= 3; ++second) {
            Seconds(1.0);
            digits.push_back(popup.ReadText("Count"));
        }
        EXPECT_EQ(digits, (std::vector<std::string>{"3", "2", "1", "0"}));
        EXPECT_EQ(actions, 0) << "\"0\" shows for half a second first";
        Seconds(0.5);
        EXPECT_EQ(actions, master ? 1 : 0);
        Seconds(1.5);
        EXPECT_TRUE(toasts.empty());
        Seconds(0.5);
        EXPECT_EQ(toasts, std::vector<std::string>{"网络异常"});
        EXPECT_EQ(opens, master ? 1 : 0);
        Settle();
        engine::Popup* p = UINotificationUtil::Cached(UINotificationUtil::RoomStartCountNotification);
        EXPECT_TRUE(p == nullptr || !p->IsVisible());
        LoadScene("SecondScene");
        LoadScene("FirstScene");
    }
}

TEST_F(RoomStartCount, AStartThatLoadsItsSceneNeitherToastsNorReopens) {
    UINotificationUtil::ShowRoomStartCountNotification(Action(), true);
    Seconds(3.5);
    EXPECT_EQ(actions, 1);
    LoadScene("SecondScene");
    Seconds(3.0);
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(opens, 0);
}

// An installed set that lacks the failure's toast and reopening names them once each as unfilled
// (the client's session once installed its set without them, and a failed start said nothing).
TEST_F(RoomStartCount, AFailedStartWithoutToastOrReopenReportsThemUnfilled) {
    UINotificationUtil::ResetForTesting();
    engine::UnfilledHook::Reset();
    RoomStartServices s;
    s.isConnected = [] { return true; };
    s.closeRoom = [this] { ++closes; };
    s.sendRoomStart = [this] { ++starts; };
    UINotificationUtil::SetRoomStartServices(s);
    UINotificationUtil::ShowRoomStartCountNotification(Action(), true);
    Seconds(6.0);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(engine::UnfilledHook::Reported(),
              (std::vector<std::string>{"RoomStartServices.showToast", "RoomStartServices.openRoom"}));
    engine::UnfilledHook::Reset();
}

}  // namespace
}  // namespace ui::test
