// The debug text of messages: header, one line per field, nesting by tabs, masked passwords.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "net/messages/AllMessages.h"

namespace net {
namespace {

// Fixes the debug text of messages character for character by comparing ToString with text put
// together here. IntLine and MoneyDump take the indent as a parameter, so one expectation serves
// both a top-level record and a nested one. The longer texts are written out in full because the
// line feeds that close a nested record or a record array are part of what is checked.
std::string IntLine(const std::string& indent, const std::string& name, int value) {
  return indent + "变量名：" + name + "   变量类型：int    变量值：" + std::to_string(value) + "\n";
}

// Expects the fields without a parameter to be zero. The order of the lines is the order in which
// the dump must list them.
std::string MoneyDump(const std::string& indent, int diamond, int star) {
  return indent + "协议名：MoneyData  协议序号：74\n" + IntLine(indent, "diamond", diamond) +
         IntLine(indent, "newYearMoney", 0) + IntLine(indent, "star", star) + IntLine(indent, "dollMatchineCoin", 0) +
         IntLine(indent, "crystal", 0);
}

TEST(MessageDump, MoneyDataAtDepthZeroAndNested) {
  MoneyData money;
  money.diamond = 12;
  money.star = -3;
  EXPECT_EQ(money.ToString(), MoneyDump("", 12, -3));
  // The argument is the nesting depth; each level puts one more tab before every line.
  EXPECT_EQ(money.ToString(2), MoneyDump("\t\t", 12, -3));
}

TEST(MessageDump, NestedRecordIsIndentedAndSurroundedByLineFeeds) {
  S2C_ForMend reply;
  reply.rtCode = 2001;
  reply.data = std::make_shared<Room_ForMend>();
  // strArray is left unset on purpose: the dump prints an absent array with the count 0.
  reply.data->type = 4;
  reply.data->intArray = std::vector<int32_t>{5, 6};
  reply.data->byteArray = std::vector<uint8_t>{255};
  const std::string expected =
      "协议名：S2C_ForMend  协议序号：98\n"
      "变量名：rtCode   变量类型：short    变量值：2001\n"
      "变量名：data   变量类型：Room_ForMend    变量值：\n"
      "\t协议名：Room_ForMend  协议序号：96\n"
      "\t变量名：type   变量类型：int    变量值：4\n"
      "\t变量名：intArray   变量类型：int[]    数量：2\n"
      "\t\t5\n"
      "\t\t6\n"
      "\t变量名：strArray   变量类型：string[]    数量：0\n"
      "\t变量名：byteArray   变量类型：byte[]    数量：1\n"
      "\t\t255\n"
      "\n\n";
  EXPECT_EQ(reply.ToString(), expected);
}

TEST(MessageDump, RecordArrayListsEachElementOneTabDeeper) {
  C2S_SimpleProtocol2 m;
  m.test1 = 1;
  m.protocol = std::make_shared<C2S_SimpleProtocol>();
  auto element = std::make_shared<C2S_SimpleProtocol>();
  element->test2 = "hi";
  // The second string is absent. It still gets its own line, holding nothing but the two tabs of
  // its depth.
  element->test4 = std::vector<String>{String("a"), String()};
  m.protocolArray = std::vector{element};
  const std::string simpleDefault =
      "\t协议名：C2S_SimpleProtocol  协议序号：1\n"
      "\t变量名：test1   变量类型：int    变量值：0\n"
      "\t变量名：test2   变量类型：string    变量值：\n"
      "\t变量名：test3   变量类型：int[]    数量：0\n"
      "\t变量名：test4   变量类型：string[]    数量：0\n";
  // An embedded record is followed by two line feeds, a record array by one, however many lines
  // stand inside.
  const std::string expected =
      "协议名：C2S_SimpleProtocol2  协议序号：2\n"
      "变量名：test1   变量类型：int    变量值：1\n"
      "变量名：protocol   变量类型：C2S_SimpleProtocol    变量值：\n" +
      simpleDefault +
      "\n\n"
      "变量名：protocolArray   变量类型：C2S_SimpleProtocol[]    数量：1\n"
      "\t协议名：C2S_SimpleProtocol  协议序号：1\n"
      "\t变量名：test1   变量类型：int    变量值：0\n"
      "\t变量名：test2   变量类型：string    变量值：hi\n"
      "\t变量名：test3   变量类型：int[]    数量：0\n"
      "\t变量名：test4   变量类型：string[]    数量：2\n"
      "\t\ta\n"
      "\t\t\n"
      "\n";
  EXPECT_EQ(m.ToString(), expected);
}

TEST(MessageDump, PasswordsAreMaskedWhateverTheyHold) {
  C2S_Con_isMaintance a;
  a.isMaintance = true;
  a.password = "hunter2";
  C2S_Con_isMaintance b;
  const std::string masked = "变量名：password   变量类型：string    变量值：******\n";
  EXPECT_NE(a.ToString().find("变量名：isMaintance   变量类型：bool    变量值：True\n"), std::string::npos);
  EXPECT_NE(a.ToString().find(masked), std::string::npos);
  EXPECT_EQ(a.ToString().find("hunter2"), std::string::npos);
  // b never had a password set and shows the same mask, so the text does not reveal whether there
  // is one.
  EXPECT_NE(b.ToString().find(masked), std::string::npos);
}

TEST(MessageDump, NullRecordFailsLikeEncoding) {
  S2C_ForMend reply;
  // data was never set. The dump throws the same exception type as Encode does for a missing
  // record, instead of printing an empty value.
  EXPECT_THROW(reply.ToString(), std::logic_error);
}

}  // namespace
}  // namespace net
