// Byte-exact encoding of the generated message classes, and their decoding of bad input.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "net/core/Protocol16.h"
#include "net/core/ProtocolErrors.h"
#include "net/core/SampleValues.h"
#include "net/messages/AllMessages.h"
#include "net/messages/ProtocolTable.h"

#include "MessageTestSupport.h"

namespace net {
namespace {

using test::Body;
using test::Bytes;
using test::Frame;

// Checks the wire form of the generated message classes: exact bytes for chosen messages,
// behaviour on cut or malformed bodies, and a round trip of each entry in the protocol table. Body
// and Frame from the support header produce the bytes, Frame putting the four-byte code first, and
// Decoded goes the other way, reading a body without a code into a new T. Decoded also reports
// through its optional pointer whether the reader ran past the end, which matters because a cut
// body does not throw. FillSample supplies populated messages where field values are not the
// point.
template <class T>
T Decoded(const Bytes& body, bool* pastEnd = nullptr) {
  StreamBuffer s(body);
  T message;
  message.Decode(s);
  if (pastEnd) *pastEnd = s.ReadPastEnd();
  return message;
}

TEST(MessageCodec, GoldenFramesOfConsoleAndSpareMessages) {
  S2C_ConsoleRtCode console;
  console.rtCode = 2001;
  C2S_Con_isMaintance maintenance;
  maintenance.isMaintance = true;
  C2S_Con_PlaceAnOrder order;
  order.gifpackID = 7;
  order.gifpackNum = 1;
  S2C_Con_Tranfer transfer;
  transfer.rtCode = 2001;
  // One empty string is not an absent array: cids goes out as count 00 01 and length 00 00, while
  // cids2, left unset, becomes the marker FF FF.
  transfer.cids = std::vector<String>{String("")};
  C2S_SimpleProtocol simple;
  C2S_SimpleProtocol2 simple2;
  simple2.protocol = std::make_shared<C2S_SimpleProtocol>();
  // An empty array that is present, written as count 00 00. Left unset, it would make Encode
  // throw, as EncodingNeedsEveryRecordSet shows.
  simple2.protocolArray.emplace();
  C2S_SimpleProtocol2 simple2Two;
  simple2Two.protocol = std::make_shared<C2S_SimpleProtocol>();
  simple2Two.protocolArray = std::vector{std::make_shared<C2S_SimpleProtocol>(), std::make_shared<C2S_SimpleProtocol>()};
  Room_ForMend roomForMend;
  S2C_ForMend forMendReply;
  forMendReply.rtCode = 2001;
  forMendReply.data = std::make_shared<Room_ForMend>();
  C2S_ForMend forMend;
  forMend.data = std::make_shared<Room_ForMend>();

  // Twelve bytes of a default C2S_SimpleProtocol: four for test1, then the absent markers of test2
  // (two bytes), test3 (four) and test4 (two). An int array has a 32-bit count, a string and a
  // string array 16-bit ones.
  const Bytes simpleBody{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  Bytes simple2TwoFrame{0, 0, 0, 2, 0, 0, 0, 0};
  simple2TwoFrame.insert(simple2TwoFrame.end(), simpleBody.begin(), simpleBody.end());
  // The record array's own count, 16 bits wide. The body inserted before it is the single embedded
  // record; the two after it are the elements, placed back to back with no code in front of
  // either.
  simple2TwoFrame.insert(simple2TwoFrame.end(), {0, 2});
  simple2TwoFrame.insert(simple2TwoFrame.end(), simpleBody.begin(), simpleBody.end());
  simple2TwoFrame.insert(simple2TwoFrame.end(), simpleBody.begin(), simpleBody.end());

  struct Case {
    BaseProtocol* message;
    Bytes frame;
  };
  // Numbers go out high byte first. In the first row the code 192 is 00 00 00 C0 and rtCode 2001,
  // a 16-bit field, is 07 D1.
  const Case cases[] = {
      {&console, {0, 0, 0, 0xC0, 0x07, 0xD1}},
      {&maintenance, {0, 0, 0, 0xCA, 0x01, 0xFF, 0xFF}},
      {&order, {0, 0, 0, 0xCB, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 7, 0, 0, 0, 1, 0xFF, 0xFF}},
      {&transfer, {0, 0, 0, 0xE9, 0x07, 0xD1, 0, 1, 0, 0, 0xFF, 0xFF}},
      {&simple, {0, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {&simple2,
       {0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
      {&simple2Two, simple2TwoFrame},
      {&roomForMend, {0, 0, 0, 0x60, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {&forMendReply,
       {0, 0, 0, 0x62, 0x07, 0xD1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {&forMend, {0, 0, 0, 0x61, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) EXPECT_EQ(Frame(*c.message), c.frame) << c.message->ClassName();
  // 16 is the 4-byte code and a 12-byte body. 22 is the code, 4 bytes of test1, the 12-byte
  // embedded record and a 2-byte count. Two elements add 24 more.
  EXPECT_EQ(Frame(simple).size(), 16u);
  EXPECT_EQ(Frame(simple2).size(), 22u);
  EXPECT_EQ(simple2TwoFrame.size(), 22u + 24u);
}

TEST(MessageCodec, DefaultRecordSizes) {
  MoneyData money;
  MaterialData material;
  VitalityData vitality;
  ProcessData process;
  S2C_OpenBox box;
  EXPECT_EQ(Body(money), Bytes(20, 0));
  EXPECT_EQ(Body(material), Bytes(8, 0));
  EXPECT_EQ(Body(vitality), Bytes(8, 0));
  EXPECT_EQ(Body(process), Bytes(8, 0));
  EXPECT_EQ(Body(box), (Bytes{0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
  money.diamond = 1;
  Bytes expected(20, 0);
  // diamond is the first field and is written high byte first, so the value 1 lands in the fourth
  // byte, index 3.
  expected[3] = 1;
  EXPECT_EQ(Body(money), expected);
  // The smallest sizes the decoders bound record arrays with.
  EXPECT_EQ(MoneyData::kMinWireSize, 20);
  EXPECT_EQ(S2C_OpenBox::kMinWireSize, 20);
  // Four bytes for test1, twelve for the embedded record at its own smallest and two for the
  // array's count. An array adds nothing to the minimum beyond its count, since it may be empty.
  EXPECT_EQ(C2S_SimpleProtocol2::kMinWireSize, 4 + 12 + 2);
}

TEST(MessageCodec, DecodeOfReplyWithEmbeddedRecordAndAbsentArrays) {
  const Bytes body{0x07, 0xD1, 0, 1, 0, 0, 0xFF, 0xFF};
  // Starts as true so that the check below proves the flag was written and not merely left alone.
  bool pastEnd = true;
  auto transfer = Decoded<S2C_Con_Tranfer>(body, &pastEnd);
  EXPECT_FALSE(pastEnd);
  EXPECT_EQ(transfer.rtCode, 2001);
  EXPECT_EQ(transfer.cids, StringArray(std::vector<String>{String("")}));
  // A default StringArray is the absent one, read here from FF FF. cids differs from it: its count
  // of 1 is followed by a string of length 0.
  EXPECT_EQ(transfer.cids2, StringArray());

  auto reply = Decoded<S2C_ForMend>(Bytes{0x07, 0xD1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  ASSERT_TRUE(reply.data);
  EXPECT_EQ(reply.data->type, 0);
  EXPECT_FALSE(reply.data->intArray.has_value());
  EXPECT_FALSE(reply.data->byteArray.has_value());

  // A record array of count 0 decodes as an empty array, never as an absent one.
  auto simple2 = Decoded<C2S_SimpleProtocol2>(Bytes(4 + 12, 0));
  // The 16 zero bytes hold test1 (4) and the embedded record (12). The array's two-byte count lies
  // beyond them and reads as zero, which gives an array that is present and empty.
  ASSERT_TRUE(simple2.protocolArray.has_value());
  EXPECT_TRUE(simple2.protocolArray->empty());
}

TEST(MessageCodec, BoolBytesNormaliseOnReEncode) {
  // The byte 2 is taken as true but is written back as 1, so a decoded body need not encode to the
  // bytes it came from. Round-trip checks therefore start from bytes the encoder itself made.
  auto m = Decoded<C2S_Con_isMaintance>(Bytes{0x02, 0xFF, 0xFF});
  EXPECT_TRUE(m.isMaintance);
  EXPECT_EQ(Body(m), (Bytes{0x01, 0xFF, 0xFF}));
}

TEST(MessageCodec, TruncatedMessageDecodesLenientlyAndSaysSo) {
  // MoneyData cut after its second field: the rest reads as zero.
  bool pastEnd = false;
  // Eight of the record's twenty bytes: two whole fields. The third starts right at the end, so
  // the flag is the one sign that its zero was not sent.
  auto money = Decoded<MoneyData>(Bytes{0, 0, 0, 5, 0, 0, 0, 6}, &pastEnd);
  EXPECT_TRUE(pastEnd);
  EXPECT_EQ(money.diamond, 5);
  EXPECT_EQ(money.newYearMoney, 6);
  EXPECT_EQ(money.crystal, 0);

  // Records and record arrays wholly past the end: made, fields by the same rules.
  auto reply = Decoded<S2C_ForMend>(Bytes{0x07, 0xD1}, &pastEnd);
  EXPECT_TRUE(pastEnd);
  ASSERT_TRUE(reply.data);
  // A count read past the end is zero, not the marker FF FF FF FF, so the array comes back empty
  // where a complete default record would have it absent.
  EXPECT_EQ(reply.data->intArray, IntArray(std::vector<int32_t>{}));
  auto simple2 = Decoded<C2S_SimpleProtocol2>(Bytes{}, &pastEnd);
  ASSERT_TRUE(simple2.protocolArray.has_value());
  EXPECT_TRUE(simple2.protocolArray->empty());
}

TEST(MessageCodec, RefusesBadRecordArrayCounts) {
  struct Case {
    const char* what;
    Bytes body;
  };
  const Case cases[] = {
      // test1, a default protocol, then the record-array count
      {"negative count", [] {
         Bytes b(16, 0);
         // Bytes 0 to 7 are the two test1 fields, the message's own and the record's. Bytes 8 to
         // 15 mark the record's three other fields as absent, so decoding reaches the array count
         // without trouble.
         for (int i = 4; i < 16; ++i) b[i] = i < 8 ? 0 : 0xFF;
         // FF FF is -1. For a string array that means absent, but a record array has no absent
         // form and the value is refused.
         b.insert(b.end(), {0xFF, 0xFF});
         return b;
       }()},
      {"more records than bytes", [] {
         Bytes b{0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
         b.insert(b.end(), {0x7F, 0xFF});  // 32767 records of at least 12 bytes in 0 bytes
         return b;
       }()},
  };
  for (const Case& c : cases) {
    StreamBuffer s(c.body);
    C2S_SimpleProtocol2 m;
    // A bad count throws, unlike a body that is merely cut short, which decodes leniently with the
    // flag set.
    EXPECT_THROW(m.Decode(s), ProtocolFormatError) << c.what;
  }
}

TEST(MessageCodec, EncodingNeedsEveryRecordSet) {
  C2S_SimpleProtocol2 noRecord;
  noRecord.protocolArray.emplace();
  C2S_SimpleProtocol2 noArray;
  noArray.protocol = std::make_shared<C2S_SimpleProtocol>();
  C2S_SimpleProtocol2 nullElement;
  nullElement.protocol = std::make_shared<C2S_SimpleProtocol>();
  nullElement.protocolArray = std::vector<std::shared_ptr<C2S_SimpleProtocol>>{nullptr};
  // Each message lacks one thing: the embedded record, the array, or an element inside the array.
  // None of these has a byte form, so Encode throws instead of writing a marker.
  for (C2S_SimpleProtocol2* m : {&noRecord, &noArray, &nullElement}) {
    StreamBuffer s(0);
    EXPECT_THROW(m->Encode(s), std::logic_error);
  }
  C2S_SimpleProtocol2 tooMany;
  tooMany.protocol = std::make_shared<C2S_SimpleProtocol>();
  // One more than 32767, the largest value a signed 16-bit count can hold. The elements all point
  // to the same valid record, so the count is the one thing left to refuse.
  tooMany.protocolArray.emplace(32768, std::make_shared<C2S_SimpleProtocol>());
  StreamBuffer s(0);
  EXPECT_THROW(tooMany.Encode(s), NotSupportedError);
}

// Every class of the table: fully populated, encoded, decoded, encoded again to the same bytes,
// and the decode of its own encoding ends exactly at the end.
TEST(MessageCodec, EveryClassRoundTrips) {
  for (const SampleOptions& options : {SampleOptions{}, SampleOptions{0, 0, false, 9}, SampleOptions{2, 5, true, 77}}) {
    for (const ProtocolEntry& entry : ProtocolTable()) {
      auto original = entry.create();
      // A fatal check, because the rest of the loop says nothing useful if the table's factory
      // makes a message of another class.
      ASSERT_EQ(original->code(), entry.code) << entry.name;
      ASSERT_EQ(original->ClassName(), entry.name);
      FillSample(*original, options);
      const Bytes first = Body(*original);
      auto copy = entry.create();
      StreamBuffer in(first);
      copy->Decode(in);
      // The two checks work together: this one catches a decoder that reads more than the encoder
      // wrote, the next one a decoder that reads less.
      EXPECT_FALSE(in.ReadPastEnd()) << entry.name;
      EXPECT_EQ(in.Remaining(), 0) << entry.name;
      EXPECT_EQ(Body(*copy), first) << entry.name;
      // The dump masks passwords, so a difference in such a field shows up in the byte comparison
      // above and not here.
      EXPECT_EQ(copy->ToString(), original->ToString()) << entry.name;
    }
  }
}

TEST(MessageCodec, TableIsSortedUniqueAndWithinTheKnownCodes) {
  // The codes that exist: 1 to 316 except 86 to 90, 158, 197 and 198.
  const std::set<int32_t> gaps{86, 87, 88, 89, 90, 158, 197, 198};
  int32_t previous = 0;
  std::set<std::string_view> names;
  for (const ProtocolEntry& entry : ProtocolTable()) {
    // Strictly greater proves order and uniqueness at once. With previous starting at 0, it also
    // keeps the first code positive.
    EXPECT_GT(entry.code, previous);
    EXPECT_GE(entry.code, 1);
    EXPECT_LE(entry.code, 316);
    EXPECT_FALSE(gaps.count(entry.code)) << entry.code;
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    previous = entry.code;
  }
}

TEST(MessageCodec, LoginReplyRoundTripKeepsNestedRecords) {
  S2C_Login login;
  FillSample(login, SampleOptions{2, 4, false, 5});
  // Fatal, since the comparisons further down go through both pointers.
  ASSERT_TRUE(login.anniversaryInfoData && login.anniversaryInfoData->anniversaryCakeInfoData);
  const Bytes body = Body(login);
  auto back = Decoded<S2C_Login>(body);
  EXPECT_EQ(back.uid, login.uid);
  // The size must be certain before the unchecked index [1] below.
  ASSERT_EQ(back.roleData->size(), 2u);
  EXPECT_EQ((*back.roleData)[1]->talentPageArray->at(0)->talentDataArray->at(1)->level,
            (*login.roleData)[1]->talentPageArray->at(0)->talentDataArray->at(1)->level);
  EXPECT_EQ(back.anniversaryInfoData->anniversaryCakeInfoData->itemData->numArray,
            login.anniversaryInfoData->anniversaryCakeInfoData->itemData->numArray);
  EXPECT_EQ(back.curLoginTime, login.curLoginTime);
  EXPECT_EQ(back.shortcutUseDataArray->at(1)->petName, login.shortcutUseDataArray->at(1)->petName);
}

// Decoded records share their stream's memory; each still lives as long as its own owners,
// here past the message and the stream, and is let go on another thread.
TEST(MessageCodec, KeptRecordsOutliveTheirMessageAndStream) {
  S2C_Login login;
  FillSample(login, SampleOptions{3, 20, false, 9});
  const Bytes body = Body(login);
  Record<S2C_RoleData> role;
  Record<MoneyData> money;
  {
    // Decoded's stream is gone once it returns, and back goes at the closing brace. From then on
    // role and money are the only owners of their records.
    auto back = Decoded<S2C_Login>(body);
    role = back.roleData->at(2);
    money = back.moneyData;
  }
  EXPECT_EQ(Body(*role), Body(*login.roleData->at(2)));
  EXPECT_EQ(Body(*money), Body(*login.moneyData));
  // The capture is moved in, so the thread holds the last reference and destroys the record there.
  // join makes sure this is over before money is read again.
  std::thread([r = std::move(role)]() mutable { r.reset(); }).join();
  EXPECT_EQ(Body(*money), Body(*login.moneyData));
}

// Decoding into a message that holds an earlier reply leaves exactly what a new message would
// hold: nothing of the earlier content, absent fields absent, shorter arrays shorter; and a
// record someone kept from the earlier reply keeps its content.
TEST(MessageCodec, DecodeIntoAnEarlierReplyKeepsNothingOfIt) {
  S2C_Login first;
  FillSample(first, SampleOptions{4, 20, false, 3});
  S2C_Login second;  // shorter arrays, other values, absent strings and arrays
  FillSample(second, SampleOptions{2, 5, true, 400});
  second.uid.reset();
  second.role.reset();
  second.skin.reset();
  second.weaponSerialize.reset();
  // Present but empty, in contrast to the fields reset above: the reused message must tell a count
  // of zero from an absent field.
  second.roleData->at(1)->talentPageArray->at(0)->talentDataArray->clear();

  S2C_Login reused;
  StreamBuffer in1(Body(first));
  reused.Decode(in1);
  // A second owner of a record from the first reply, with its bytes saved so that any later write
  // into it can be noticed.
  const Record<S2C_RoleData> kept = reused.roleData->at(0);
  const Bytes keptBefore = Body(*kept);

  const Bytes body = Body(second);
  StreamBuffer in2(body);
  reused.Decode(in2);
  EXPECT_EQ(Body(reused), body);
  EXPECT_EQ(reused.ToString(), Decoded<S2C_Login>(body).ToString());
  EXPECT_FALSE(reused.uid.has_value());
  EXPECT_EQ(reused.roleData->size(), 2u);
  // The second decode has to make new records. Filling the old ones again would change what kept
  // points to.
  EXPECT_NE(reused.roleData->at(0), kept);
  EXPECT_EQ(Body(*kept), keptBefore);
}

}  // namespace
}  // namespace net
