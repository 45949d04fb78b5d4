// The battle pass's real-money products: which orders the server takes for the account's pass,
// and what a paid one grants beside its pack's rewards (the paid track, levels), once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/RowsServerFixture.h"

namespace gameserver {
namespace {

// Buys the battle pass products through the whole chain of order, payment notice and confirmation,
// and reads the result back from the pass state and the diamond balance. The server judges a
// purchase against the account's current pass twice, when the order is placed and again when the
// payment is confirmed, and the last test changes the pass between the two. SetUp writes a season
// of four levels and four packs whose different diamond amounts tell which pack was granted. The
// steps within a test build on each other.
class PassProductTest : public test::RowsServerFixture {
 protected:
  void SetUp() override {
    RowsServerFixture::SetUp();
    // Season 1 of four levels.
    WriteRows("SeasonWarTokenConfig", "1$1$1$0$$10$0$2$$1$0\n2$2$1$0$$20$0$2$$2$0\n3$3$1$0$$30$0$2$$3$0\n4$4$1$0$$40$0$2$$4$0\n");
    // The setting allows 50 levels but the season has only four rows, so the rows are the tighter
    // limit that the tests run into.
    WriteRows("BaseSettingConfig", "PerWarTokenExp$0$0$1000$$$$\nPerWarTokenLevelMax$0$0$50$$$$\n");
    // The packs grant 100, 200, 300 and 1 diamonds at prices of 600, 1200, 1800 and 650. The last
    // is sold by the level and grants its one diamond for each level bought.
    WriteRows("GiftpackConfig", "1000009$0$$100$600$0$1$1$0$$$0$$$$$$n\n1000010$0$$200$1200$0$1$1$0$$$0$$$$$$n\n"
                                "1000011$0$$300$1800$0$1$1$0$$$0$$$$$$n\n1000012$0$$1$650$0$1$1$0$$$0$$$$$$n\n");
    StartGame({}, {"p1", "p2"}, 0);
  }
  // Places, pays at the server's price and confirms an order of p1: the confirmation's code, or
  // the order's refusal (4001) when none was placed.
  int16_t Buy(int32_t pack, int32_t num) {
    net::C2S_PlaceAnOrder place;
    place.uid = std::string("p1");
    place.gifpackID = pack;
    place.gifpackNum = num;
    const auto placed = Exchange(place);
    auto* order = As<net::S2C_PlaceAnOrder>(placed, 0);
    // A refusal ends here with the order's own code; 0 stands for no reply at all, which no case
    // expects.
    if (!order || order->rtCode != 2001) return order ? order->rtCode : 0;
    const std::string number = *order->orderNumber;
    // The payment notice must come before the confirmation and name the amount the server holds
    // for the order, which also covers orders of several levels.
    EXPECT_TRUE(game->orders().NotifyPaid(number, *game->orders().PriceOf(number)));
    net::C2S_PaymentSuccessful confirm;
    confirm.uid = std::string("p1");
    confirm.orderNumber = number;
    const auto replies = Exchange(confirm);
    auto* reply = As<net::S2C_PaymentSuccessful>(replies, 0);
    return reply ? reply->rtCode : 0;
  }
  // The three counters are, by the cases below: the advanced pass bought, the special advance
  // bought without holding the pass, and a special advance bought in either form.
  std::vector<int32_t> Counters() { return *WartokenState(*game, "p1").buyNum; }
};

TEST_F(PassProductTest, ThePassProductsAreSoldOnlyWhileTheAccountsPassMayHaveThem) {
  struct Case {
    const char* name;
    int32_t pack, num;
    int16_t code;
    int level, special;
    std::vector<int32_t> counters;
    int diamond;
  };
  // Diamonds trace the grants: 2 for two levels, then 100 for the pass (102), 200 for the special
  // advance (302) and 2 more for the last levels (304). Every refused order must leave level,
  // counters and diamonds as they were. Levels are measured from where the account stands: five
  // from 0 and one from 4 are both past the end.
  const std::vector<Case> cases = {
      {"the special advance with a pass not held", 1000010, 1, 4001, 0, 0, {0, 0, 0}, 0},
      {"levels: none", 1000012, 0, 4001, 0, 0, {0, 0, 0}, 0},
      {"levels past the season's four", 1000012, 5, 4001, 0, 0, {0, 0, 0}, 0},
      {"two levels", 1000012, 2, 2001, 2, 0, {0, 0, 0}, 2},
      {"the advanced pass twice in one order", 1000009, 2, 4001, 2, 0, {0, 0, 0}, 2},
      {"the advanced pass", 1000009, 1, 2001, 2, 1, {1, 0, 0}, 102},
      {"the advanced pass again", 1000009, 1, 4001, 2, 1, {1, 0, 0}, 102},
      {"the special advance for a pass not held, once held", 1000011, 1, 4001, 2, 1, {1, 0, 0}, 102},
      {"the special advance with the pass", 1000010, 1, 2001, 2, 1, {1, 0, 1}, 302},
      {"the special advance again", 1000010, 1, 4001, 2, 1, {1, 0, 1}, 302},
      {"the last two levels", 1000012, 2, 2001, 4, 1, {1, 0, 1}, 304},
      {"a level past the last", 1000012, 1, 4001, 4, 1, {1, 0, 1}, 304},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Buy(c.pack, c.num), c.code) << c.name;
    const net::S2C_WartokenView view = WartokenState(*game, "p1");
    EXPECT_EQ(view.wartokenLevel, c.level) << c.name;
    EXPECT_EQ(view.special, c.special) << c.name;
    EXPECT_EQ(Counters(), c.counters) << c.name;
    EXPECT_EQ(Held("p1", 0), c.diamond) << c.name;
  }
  EXPECT_EQ(WartokenState(*game, "p2").special, 0) << "another account is untouched";
}

TEST_F(PassProductTest, ALevelTakesTheSettingsExperienceAndTheAccountIsToldTheExperienceInsideIt) {
  struct Case {
    int add;
    int level, exp;  // as the view and the grant tell them
  };
  // 1000 points a level ("PerWarTokenExp"), the season's four rows at most.
  const std::vector<Case> cases = {{250, 0, 250}, {1000, 1, 250}, {1750, 3, 0}, {999, 3, 999}, {5000, 4, 0}, {1, 4, 0}};
  int total = 0;
  for (const Case& c : cases) {
    total += c.add;
    // The grant's return value and the view must agree, since both tell the account where it
    // stands.
    EXPECT_EQ(AddWartokenExp(*game, "p1", c.add), (std::pair<int, int>{c.level, c.exp})) << total;
    const net::S2C_WartokenView view = WartokenState(*game, "p1");
    EXPECT_EQ(view.wartokenLevel, c.level) << total;
    EXPECT_EQ(view.wartokenExp, c.exp) << total;
  }
}

TEST_F(PassProductTest, TheSpecialAdvanceWithoutThePassOpensItAndAPaidOrderNoLongerDueGrantsNothing) {
  // This pack is for an account without the pass: it opens the paid track and counts as the
  // special advance too, so both other products are refused afterwards.
  EXPECT_EQ(Buy(1000011, 1), 2001);
  EXPECT_EQ(WartokenState(*game, "p1").special, 1);
  EXPECT_EQ(Counters(), (std::vector<int32_t>{0, 1, 1}));
  EXPECT_EQ(Buy(1000009, 1), 4001) << "the pass is held";
  EXPECT_EQ(Buy(1000010, 1), 4001) << "a special advance was bought";

  // Levels ordered, then reached another way before the payment's confirmation: refused, the
  // order stays paid and nothing is granted.
  net::C2S_PlaceAnOrder place;
  place.uid = std::string("p1");
  place.gifpackID = 1000012;
  // Three levels fit while the account is at level 0, so the order is accepted.
  place.gifpackNum = 3;
  const auto placed = Exchange(place);
  const std::string number = *As<net::S2C_PlaceAnOrder>(placed, 0)->orderNumber;
  // Paid in full at three times the level price, so a wrong amount cannot be the cause of the
  // refusal below.
  ASSERT_TRUE(game->orders().NotifyPaid(number, 3 * 650));
  // Two levels are gained by experience in the meantime. The three ordered ones would now end at
  // level 5, past the season's four.
  AddWartokenExp(*game, "p1", 2000);
  // Read after the experience is added and before the confirmation, so that a difference could
  // only come from the confirmation itself.
  const int diamond = Held("p1", 0);
  net::C2S_PaymentSuccessful confirm;
  confirm.uid = std::string("p1");
  confirm.orderNumber = number;
  const auto replies = Exchange(confirm);
  EXPECT_EQ(As<net::S2C_PaymentSuccessful>(replies, 0)->rtCode, 4001);
  EXPECT_EQ(WartokenState(*game, "p1").wartokenLevel, 2);
  EXPECT_EQ(Held("p1", 0), diamond);
}

}  // namespace
}  // namespace gameserver
