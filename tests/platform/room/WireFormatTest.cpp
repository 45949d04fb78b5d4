// The room connection's wire format, escaping, authentication query and encryption.

#include <gtest/gtest.h>

#include "platform/room/AuthenticationValues.h"
#include "platform/room/CryptoSession.h"
#include "platform/room/UrlEscape.h"
#include "platform/room/WireReader.h"
#include "platform/room/WireWriter.h"

namespace room {
namespace {

using Bytes = std::vector<uint8_t>;

// Pins the bytes themselves, since a round trip would still pass if writer and reader changed
// together. An event opens with its message type, its code and a two-byte parameter count.
TEST(WireFormat, EventBytesAreExactlyAsDocumented) {
  EventData e;
  e.code = 199;
  e.parameters.Set(245, Bytes{1, 2});
  e.parameters.Set(254, int32_t{3});
  e.parameters.Set(251, Hashtable{{std::string("k"), true}});
  // Numbers are big-endian and parameters keep the order of the Set calls, so 245, 254, 251 is not
  // sorted by key. Each is a key, a type byte and a value: 0xF5 is key 245, 0x07 a byte array,
  // then the four-byte length 2 and the bytes 1, 2. Inside the table the key has a type byte too,
  // 0x06 for a string.
  EXPECT_EQ(EncodeEvent(e), (Bytes{0x03, 0xC7, 0x00, 0x03,
                                   0xF5, 0x07, 0x00, 0x00, 0x00, 0x02, 0x01, 0x02,
                                   0xFE, 0x04, 0x00, 0x00, 0x00, 0x03,
                                   0xFB, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x06, 0x00, 0x00, 0x00, 0x01, 'k', 0x01, 0x01}));
  // The encoded event is 32 bytes long, so the hints fall below, on and above its size; none may
  // change the output.
  for (size_t hint : {size_t{1}, size_t{32}, size_t{4096}}) EXPECT_EQ(EncodeEvent(e, hint), EncodeEvent(e)) << hint;
  OperationResponse r;
  r.code = 226;
  r.returnCode = 32765;
  r.debugMessage = "x";
  // 32765 is 0x7FFD, sent as two bytes. The debug message has a four-byte length but no type byte,
  // and the closing two zeros are the empty parameter count.
  EXPECT_EQ(EncodeResponse(r), (Bytes{0x02, 0xE2, 0x7F, 0xFD, 0x00, 0x00, 0x00, 0x01, 'x', 0x00, 0x00}));
  EXPECT_EQ(EncodePong(7, -1), (Bytes{0x05, 0, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(WireFormat, EveryValueTypeRoundTripsToIdenticalBytes) {
  Hashtable nested;
  nested.Set(int32_t{1}, Value());
  nested.Set(uint8_t{253}, false);
  Hashtable outer;
  outer.Set(std::string("t"), nested);
  OperationRequest request;
  request.code = 252;
  std::vector<Value> values;
  values.emplace_back();
  values.emplace_back(true);
  values.emplace_back(uint8_t{200});
  values.emplace_back(int16_t{-2});
  values.emplace_back(int32_t{-123456});
  values.emplace_back(int64_t{-(int64_t{1} << 50)});
  values.emplace_back("文字 text");
  values.emplace_back(Bytes{});
  values.emplace_back(std::vector<int32_t>{30, 0, -1});
  values.emplace_back(std::vector<std::string>{"", "a"});
  values.emplace_back(outer);
  uint8_t key = 0;
  for (const Value& v : values) request.parameters.Set(key++, v);
  Bytes bytes = EncodeRequest(request);
  Message decoded;
  std::string error;
  ASSERT_TRUE(DecodeMessage(bytes, decoded, error)) << error;
  ASSERT_EQ(decoded.request.parameters.size(), std::size(values));
  key = 0;
  for (const Value& v : values) EXPECT_EQ(*decoded.request.parameters.Find(key++), v) << v.ToString();
  // Lookup by key cannot show a changed parameter order; encoding the decoded request again does.
  EXPECT_EQ(EncodeRequest(decoded.request), bytes);
}

TEST(WireFormat, TheReaderRefusesEveryMalformedMessage) {
  OperationRequest request;
  request.code = 1;
  request.parameters.Set(1, std::vector<std::string>{"abc"});
  Bytes good = EncodeRequest(request);
  std::vector<std::pair<const char*, Bytes>> cases;
  // Cuts the message at every length from 0 to one byte short, so the end falls inside fields as
  // well as between them.
  for (size_t n = 0; n < good.size(); ++n) cases.emplace_back("truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
  Bytes trailing = good;
  trailing.push_back(0);
  cases.emplace_back("trailing byte", trailing);
  cases.emplace_back("unknown message type", Bytes{0x09});
  // The first five bytes recur in the cases with one parameter: a request, code 1, a count of 1
  // and key 5. What is malformed here starts at the value's type byte.
  cases.emplace_back("unknown value type", Bytes{0x01, 1, 0, 1, 5, 0x42});
  cases.emplace_back("bool byte 2", Bytes{0x01, 1, 0, 1, 5, 0x01, 0x02});
  cases.emplace_back("string count beyond the bytes", Bytes{0x01, 1, 0, 1, 5, 0x06, 0xFF, 0xFF, 0xFF, 0xFF, 'a'});
  // 0x40000000 elements of four bytes make 2^32 bytes, which wraps to 0 in 32-bit arithmetic, so a
  // length check done that way would let this count through.
  cases.emplace_back("int array count beyond the bytes", Bytes{0x01, 1, 0, 1, 5, 0x08, 0x40, 0, 0, 0, 1, 2, 3, 4});
  cases.emplace_back("parameter count beyond the bytes", Bytes{0x01, 1, 0xFF, 0xFF});
  cases.emplace_back("duplicate parameter", Bytes{0x01, 1, 0, 2, 5, 0x00, 5, 0x00});
  cases.emplace_back("null table key", Bytes{0x01, 1, 0, 1, 5, 0x0A, 0, 0, 0, 1, 0x00, 0x00});
  Bytes deep{0x01, 1, 0, 1, 5};
  for (int i = 0; i < 20; ++i) deep.insert(deep.end(), {0x0A, 0, 0, 0, 1, 0x04, 0, 0, 0, 1});
  cases.emplace_back("tables nested too deep", deep);
  for (const auto& [name, bytes] : cases) {
    Message m;
    std::string error;
    EXPECT_FALSE(DecodeMessage(bytes, m, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

TEST(WireFormat, LongTablesKeepEveryDistinctKeyAndRefuseALateDuplicate) {
  // Keys that agree in their low bits, and equal numbers of different types (distinct keys).
  Hashtable t;
  // These keys have their low 16 bits at zero, so a table picking slots by low bits alone would
  // put all 5000 together. The largest, 4999 << 16, still fits in int32_t.
  for (int32_t i = 0; i < 5000; ++i) t.AppendNew(static_cast<int32_t>(i << 16), Value());
  t.AppendNew(uint8_t{1}, Value());
  t.AppendNew(int16_t{1}, Value());
  t.AppendNew(int64_t{1} << 16, Value());
  OperationRequest request;
  request.code = 1;
  request.parameters.Set(1, Value(t));
  Message m;
  std::string error;
  ASSERT_TRUE(DecodeMessage(EncodeRequest(request), m, error)) << error;
  const Hashtable* decoded = m.request.parameters.GetTable(1);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(*decoded, t);

  t.AppendNew(static_cast<int32_t>(4999 << 16), Value());  // an early entry's key, after many growths
  request.parameters.Set(1, Value(t));
  EXPECT_FALSE(DecodeMessage(EncodeRequest(request), m, error));
  EXPECT_NE(error.find("duplicate table key"), std::string::npos) << error;
}

// Text is escaped byte by byte in UTF-8, so the one character 安 becomes three escapes. A space
// becomes %20, and a plus sign is escaped as %2B.
TEST(UrlEscape, EscapesAllButTheUnreservedCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"AZaz09-._~", "AZaz09-._~"}, {"a b", "a%20b"}, {"&=+/", "%26%3D%2B%2F"}, {"安", "%E5%AE%89"}, {"", ""}};
  for (const auto& [plain, escaped] : cases) {
    EXPECT_EQ(UrlEscape(plain), escaped);
    EXPECT_EQ(UrlUnescape(escaped), plain);
  }
  EXPECT_EQ(UrlUnescape("%G1%4"), "%G1%4") << "a broken escape stays as it is";
  // 'b=' keeps an empty value and a bare 'c' counts as a pair with one, hence four pairs; the %3D
  // ends up as a plain '=' inside the value of d.
  auto pairs = ParseQueryString("a=1&b=&c&d=x%3Dy");
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[2], (std::pair<std::string, std::string>{"c", ""}));
  EXPECT_EQ(pairs[3].second, "x=y");
}

TEST(AuthenticationValues, QueryStringFollowsInsertionOrderAndKeepsPlaces) {
  AuthenticationValues auth;
  auth.SetKeyValue("uid", "");
  auth.SetKeyValue("loginType", "0");
  auth.SetKeyValue("nickname", "A B");
  // Setting a key again replaces its value where it stands, so loginType stays between uid and
  // nickname.
  auth.SetKeyValue("loginType", "-1");
  auth.RefreshAuthParameter();
  EXPECT_EQ(auth.AuthGetParameters, "uid=&loginType=-1&nickname=A%20B");
  EXPECT_FALSE(auth.HasPassword());
  auth.SetKeyValue("password", "p");
  EXPECT_TRUE(auth.HasPassword());
}

TEST(CryptoSession, SealedFramesOpenOnlyOnceInOrderAndUntouched) {
  CryptoSession client, server;
  // Each side derives from the other's public key under the opposite role, so one side's sending
  // key is the other's receiving key.
  ASSERT_TRUE(server.DeriveAsServer(client.publicKey()));
  ASSERT_TRUE(client.DeriveAsClient(server.publicKey()));
  Bytes first = client.Seal(EncodePing(1));
  Bytes second = client.Seal(EncodePing(2));
  EXPECT_EQ(first[0], FrameType::Sealed);
  // Leaves out the nine header bytes (frame type and sequence number) and the 16-byte tag at the
  // end, so only the encrypted message is compared.
  EXPECT_NE(Bytes(first.begin() + 9, first.end() - 16), EncodePing(1)) << "the message is not in the clear";

  Bytes plain;
  std::string error;
  EXPECT_FALSE(server.Open(second, plain, error)) << "out of order";
  Bytes tampered = first;
  tampered[12] ^= 0x40;
  // A refused frame must not advance the count, otherwise the genuine first frame would be turned
  // away next.
  EXPECT_FALSE(server.Open(tampered, plain, error));
  ASSERT_TRUE(server.Open(first, plain, error)) << error;
  EXPECT_EQ(plain, EncodePing(1));
  EXPECT_FALSE(server.Open(first, plain, error)) << "a replay";
  ASSERT_TRUE(server.Open(second, plain, error));
  // The other direction uses the other key.
  Bytes back = server.Seal(EncodePing(3));
  EXPECT_FALSE(server.Open(back, plain, error));
  ASSERT_TRUE(client.Open(back, plain, error));
  EXPECT_EQ(plain, EncodePing(3));
}

// Opened in place with the receive key (as a reading thread does) and then counted by the
// session, every frame gets Open's answer and reason, and the session's count moves alike: two
// pairs of sessions take the same steps, one opening whole, one in two halves.
TEST(CryptoSession, OpeningInPlaceThenCountingAgreesWithOpen) {
  struct Step {
    const char* name;
    Bytes frame;
    Bytes message;  // empty: refused
  };
  // Called once per client, as each pair has its own keys. Refused steps stand between good ones,
  // so a count moved by a refusal would make the next good frame fail.
  const auto stepsOf = [](CryptoSession& client) {
    Bytes first = client.Seal(EncodePing(1));
    Bytes second = client.Seal(EncodePing(2));
    Bytes third = client.Seal(Bytes(300, 0x5a));
    Bytes tampered = third;
    tampered[40] ^= 0x01;
    Bytes tamperedTag = third;
    tamperedTag.back() ^= 0x80;
    Bytes otherSequence = third;
    otherSequence[8] ^= 0x01;  // the header is authenticated too
    return std::vector<Step>{
        {"out of order", second, {}},
        {"too short", Bytes{FrameType::Sealed, 0, 0}, {}},
        {"first", first, EncodePing(1)},
        {"replayed", first, {}},
        {"second", second, EncodePing(2)},
        {"tampered body", tampered, {}},
        {"tampered tag", tamperedTag, {}},
        {"another sequence number", otherSequence, {}},
        {"third", third, Bytes(300, 0x5a)},
    };
  };
  CryptoSession clientA, whole, clientB, split;
  ASSERT_TRUE(whole.DeriveAsServer(clientA.publicKey()));
  ASSERT_TRUE(clientA.DeriveAsClient(whole.publicKey()));
  ASSERT_TRUE(split.DeriveAsServer(clientB.publicKey()));
  ASSERT_TRUE(clientB.DeriveAsClient(split.publicKey()));
  const std::vector<Step> wholeSteps = stepsOf(clientA);
  const std::vector<Step> splitSteps = stepsOf(clientB);
  for (size_t i = 0; i < wholeSteps.size(); ++i) {
    const Step& step = splitSteps[i];
    SCOPED_TRACE(step.name);
    Bytes plain;
    std::string wholeError, splitError;
    const bool opened = whole.Open(wholeSteps[i].frame, plain, wholeError);
    // OpenInPlace overwrites its buffer, so it works on a copy and TakeOpened still gets the
    // sealed frame.
    Bytes inPlace = step.frame;
    size_t messageBytes = 0;
    // Takes a key and a buffer but no session, so it cannot know which sequence number is due;
    // replays and frames out of order are left for TakeOpened to refuse.
    const bool authentic = CryptoSession::OpenInPlace(split.receiveKey(), inPlace, messageBytes);
    const bool taken = split.TakeOpened(step.frame, authentic, splitError);
    EXPECT_EQ(opened, !step.message.empty());
    EXPECT_EQ(taken, opened);
    EXPECT_EQ(splitError, wholeError);
    if (!opened) continue;
    EXPECT_EQ(plain, step.message);
    ASSERT_EQ(messageBytes, step.message.size());
    EXPECT_EQ(Bytes(inPlace.begin() + CryptoSession::kSealedHeaderBytes,
                    inPlace.begin() + static_cast<std::ptrdiff_t>(CryptoSession::kSealedHeaderBytes + messageBytes)),
              step.message);
  }
  // Before the key exchange nothing is counted, whatever the frame.
  CryptoSession fresh;
  std::string error;
  // Step 2 is the genuine first frame and is reported as authentic, yet without derived keys that
  // is not enough.
  EXPECT_FALSE(fresh.TakeOpened(splitSteps[2].frame, true, error));
  EXPECT_EQ(error, "sealed frame before the key exchange");
}

}  // namespace
}  // namespace room
