// The end-of-run statistics table: a medal on each column's best non-zero value (ties share it,
// the bosses' record takes no part), rows only for the match's players, and the add-friend
// buttons: none for oneself, a friend, a solo match or a watched recording; an answer hides the
// button set up for the answering player, whatever order the room client lists players in.
#include <string>
#include <vector>

#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/common/Notifications.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/run/CountNotification.h"

namespace ui::test {
namespace {

using run::CountTableData;

CountTableData ThreeRunners() {
    CountTableData d;
    d.players = {{1, 1, "me", 0}, {2, 2, "ann", 0}, {3, 3, "bob", 1}};
    d.localId = 1;
    d.localUserId = "u1";
    d.localNickName = "me";
    // kills, elite kills, damage, boss damage, gold, damage taken, boss kills, rescues
    d.counts[1] = {7, 0, 12345, 0, 40, 3, 0, 0};
    d.counts[2] = {7, 0, 10000, 0, 41, 9, 0, 0};
    d.counts[3] = {2, 0, 500, 0, 10, 1, 0, 0};
    d.counts[-1] = {99, 99, 99999, 99999, 99, 99, 1, 0};  // the bosses'
    return d;
}

class CountTable : public BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        RegisterCommonPopups();
        run::RegisterRunPanels();
        run::CountNotification::sendFriendAdd = [this](net::C2S_FriendAdd& m) { sent.push_back(m.targetName.value_or("")); };
    }
    void TearDown() override {
        run::CountNotification::dataSource = nullptr;
        run::CountNotification::sendFriendAdd = nullptr;
        BundlePopupWorld::TearDown();
    }
    void Open(CountTableData data) {
        run::CountNotification::dataSource = [data] { return data; };
        UINotificationUtil::ShowCountNotification();
        Settle();
    }
    static UIDriver Table() { return UIDriver::ForPopup(UINotificationUtil::CountNotificationPath); }
    static std::string Cell(int row, int column) {
        return Table().ReadText("UIE - Notification Container/Background/PlayerCount" + std::to_string(row) + "/CountText" +
                                std::to_string(column));
    }
    static bool Medal(int row, int column) {
        return Table()
            .Get("UIE - Notification Container/Background/PlayerCount" + std::to_string(row) + "/Medal" + std::to_string(column))
            .ActiveSelf();
    }
    static bool FriendButton(int i) {
        return Table().Get("UIE - Notification Container/Background/AddFriendBtns/AddFriendBtn" + std::to_string(i)).ActiveSelf();
    }
    static run::CountNotification& Panel() {
        return *UINotificationUtil::Cached(UINotificationUtil::CountNotificationPath)->DataAs<run::CountNotification>();
    }
    std::vector<std::string> sent;
};

TEST(CountTexts, AboveTenThousandInThousandsWithOneDecimal) {
    EXPECT_EQ(run::CountText(0), "0");
    EXPECT_EQ(run::CountText(10000), "10000");
    EXPECT_EQ(run::CountText(12345), "12.3k");
}

TEST_F(CountTable, MedalsGoToEachColumnsBestNonZeroValueAndTiesShareThem) {
    Open(ThreeRunners());
    // Kills: a tie of 7. Elite kills: all 0. Damage: 12345 (the bosses' 99999 takes no part).
    // Gold: 41. Damage taken: 9, the most.
    const bool expected[3][6] = {{true, false, true, false, false, false},
                                 {true, false, false, false, true, true},
                                 {false, false, false, false, false, false}};
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 6; ++c) EXPECT_EQ(Medal(r, c), expected[r - 1][c - 1]) << "row " << r << " column " << c;
    }
    EXPECT_EQ(Cell(1, 3), "12.3k");
    EXPECT_EQ(Cell(2, 3), "10000");
    EXPECT_EQ(Table().Get("UIE - Notification Container/Background/PlayerCount1/CountText1").GetComponent<engine::Text>()->color.g,
              0.5921569f);
    EXPECT_EQ(Table().ReadText("UIE - Notification Container/Background/Head/HeadGroup2/Name"), "ann");
    // Three players: the fourth row is hidden.
    EXPECT_FALSE(Table().Get("UIE - Notification Container/Background/PlayerCount4").ActiveSelf());
}

TEST_F(CountTable, AnAnswerHidesTheButtonSetUpForTheAnsweringPlayer) {
    CountTableData d = ThreeRunners();
    d.players.push_back({4, 4, "cid", 0});
    d.counts[4] = {0, 0, 0, 0, 0, 0, 0, 0};
    d.friendNames = {"ann"};
    Open(d);
    // Not oneself, not a friend.
    EXPECT_FALSE(FriendButton(1));
    EXPECT_FALSE(FriendButton(2));
    EXPECT_TRUE(FriendButton(3));
    EXPECT_TRUE(FriendButton(4));
    // An AI teammate gets the "sent" notice and no request; a person gets one per tap.
    Table().Click("UIE - Notification Container/Background/AddFriendBtns/AddFriendBtn3");
    Table().Click("UIE - Notification Container/Background/AddFriendBtns/AddFriendBtn4");
    Table().Click("UIE - Notification Container/Background/AddFriendBtns/AddFriendBtn4");
    EXPECT_EQ(sent, (std::vector<std::string>{"cid", "cid"}));

    net::S2C_FriendConfirmTarget answer;
    answer.rtCode = 1;
    answer.proposerName = "cid";
    Panel().OnFriendConfirmTarget(answer);
    EXPECT_TRUE(FriendButton(4)) << "not a friend answer";
    answer.rtCode = 2001;
    Panel().OnFriendConfirmTarget(answer);
    EXPECT_FALSE(FriendButton(4));
    EXPECT_TRUE(FriendButton(3));
}

TEST_F(CountTable, ASoloMatchOrAWatchedRecordingOffersNoFriends) {
    for (const bool solo : {true, false}) {
        UINotificationUtil::ResetForTesting();
        CountTableData d = ThreeRunners();
        if (solo) {
            d.players.resize(1);
        } else {
            d.watchingRecording = true;
        }
        Open(d);
        EXPECT_FALSE(Table().Get("UIE - Notification Container/Background/AddFriendBtns").ActiveSelf()) << solo;
    }
}

}  // namespace
}  // namespace ui::test
