/*
 * Pins the table of result codes and texts: which codes exist, a few exact texts, and the error
 * for absent codes.
 */
#include "net/ApiMessage.h"

#include <gtest/gtest.h>

#include "net/core/ProtocolErrors.h"

namespace net {
namespace {

TEST(ApiMessage, HoldsTheNinetyFiveCodes) {
  // 6 single codes, 82 from 4001 to 4082 and 7 from 5001 to 5007 make 95. The list is ascending,
  // so iteration order is checked too.
  std::vector<int32_t> expected{1001, 2001, 2002, 3001, 3002, 3003};
  for (int32_t c = 4001; c <= 4082; ++c) expected.push_back(c);
  for (int32_t c = 5001; c <= 5007; ++c) expected.push_back(c);
  std::vector<int32_t> codes;
  for (const auto& [code, text] : ApiMessage::message()) {
    codes.push_back(code);
    EXPECT_FALSE(text.empty()) << code;
  }
  EXPECT_EQ(codes.size(), 95u);
  EXPECT_EQ(codes, expected);
}

TEST(ApiMessage, TextsAndMissingCodes) {
  EXPECT_EQ(ApiMessage::apiMessage(2001), "成功");
  EXPECT_EQ(ApiMessage::apiMessage(4013), ApiMessage::apiMessage(3001));
  EXPECT_EQ(ApiMessage::apiMessage(4038), "已达今日防沉迷游戏时间上限");
  EXPECT_EQ(ApiMessage::apiMessage(5007), "您的先行测试服账户数据已清除并且不可登录，请前往正式服游玩");
  // 4083 and 2003 lie just past the ends of their runs.
  for (int32_t missing : {4083, 0, -1, 2003}) EXPECT_THROW(ApiMessage::apiMessage(missing), KeyNotFoundError);
}

}  // namespace
}  // namespace net
