// The complete message set: the code table, the result-code convention, byte-exact frames of
// the game's messages, dumps with masked secrets, and the store's records derived from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "net/core/Protocol16.h"
#include "net/core/SampleValues.h"
#include "net/messages/AllMessages.h"
#include "net/messages/ProtocolTable.h"

#include "MessageTestSupport.h"

namespace net {
namespace {

using test::Body;
using test::Bytes;
using test::Frame;

// Joins literal bytes and Text pieces, so that an expected frame can be written down in wire
// order.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Builds the wire form of a string by hand, so that the expected frames do not depend on the
// encoder they check: "Bowman" becomes 00 06 and its six bytes. The length is cut to 16 bits,
// which is enough for the short texts used here.
Bytes Text(std::string_view s) {
  Bytes out;
  out.reserve(s.size() + 2);
  out.push_back(static_cast<uint8_t>(s.size() >> 8));
  out.push_back(static_cast<uint8_t>(s.size()));
  for (const char c : s) out.push_back(static_cast<uint8_t>(c));
  return out;
}

// Matches the exact name and returns null when there is none, so callers assert on the result
// before using it. The pointer refers to the table's own entry.
const ProtocolEntry* Find(std::string_view name) {
  for (const ProtocolEntry& e : ProtocolTable()) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

TEST(GameMessages, CodeTableIsCompleteWithoutDuplicates) {
  // Every code from 1 to 316 but 86 to 90, 158, 197 and 198: 308 classes.
  const std::set<int32_t> gaps{86, 87, 88, 89, 90, 158, 197, 198};
  std::vector<int32_t> expected;
  for (int32_t code = 1; code <= 316; ++code) {
    if (!gaps.count(code)) expected.push_back(code);
  }
  std::vector<int32_t> codes;
  std::set<std::string_view> names;
  for (const ProtocolEntry& e : ProtocolTable()) {
    codes.push_back(e.code);
    // insert reports false in second when the name is already in the set.
    EXPECT_TRUE(names.insert(e.name).second) << "duplicate " << e.name;
    // Ties each row to its factory: a row that created the wrong class would decode a frame with
    // the wrong field order.
    auto made = e.create();
    EXPECT_EQ(made->code(), e.code) << e.name;
    EXPECT_EQ(made->ClassName(), e.name);
  }
  // Compares lists rather than sets, so a missing code, a repeated one and a row out of ascending
  // order all fail.
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(ProtocolTable().size(), 308u);

  // Names as the protocol spells them, the odd ones included.
  struct Name {
    int32_t code;
    std::string_view name;
  };
  // Find compares whole names, so tidying a spelling such as C2S_VarifyIdCard in the table makes
  // its lookup fail here.
  const Name spelled[] = {
      {3, "C2S_Login"},           {9, "C2S_Powerup"},           {25, "C2S_Count"},
      {51, "C2S_VarifyIdCard"},   {53, "Room_ReplayData"},      {60, "S2C_TreasureItemData"},
      {95, "Room_RoomStart"},     {112, "C2S_WearTalenPage"},   {118, "ShopData"},
      {140, "RefreshCardPoolData"}, {180, "S2C_Match"},         {181, "C2S_Match"},
      {202, "C2S_Con_isMaintance"}, {232, "C2S_Con_Tranfer"},   {263, "C2S_DeepDarkOpenTreasure"},
      {264, "S2C_DeepDarOpenTreasure"}, {312, "C2S_Replacement"}, {316, "S2C_ShortcutUseData"},
  };
  for (const Name& n : spelled) {
    const ProtocolEntry* e = Find(n.name);
    ASSERT_NE(e, nullptr) << n.name;
    EXPECT_EQ(e->code, n.code) << n.name;
  }
}

// A reader can take the result code from the front of a reply only if it is the first field and a
// short; both are checked through the field lists.
TEST(GameMessages, RepliesLeadWithTheirResultCode) {
  // The server's classes that carry no result code: records, pushes and the tower ranking.
  const std::set<std::string_view> withoutResult{
      "S2C_AchievementData", "S2C_AnniversaryInfoData", "S2C_AnnouncementData", "S2C_DailyTaskData",
      "S2C_DeleCache",       "S2C_DiamondChange",       "S2C_GiftPackData",     "S2C_GiftRefreshView",
      "S2C_LimitedInfoData", "S2C_MailData",            "S2C_PetData",          "S2C_RankTower",
      "S2C_RefreshPlayerData", "S2C_RoleData",          "S2C_ServerSpeaker",    "S2C_TalentData",
      "S2C_TimeCheck",       "S2C_TreasureItemData",    "S2C_UpdateConfig"};
  int leading = 0;
  for (const ProtocolEntry& e : ProtocolTable()) {
    const auto fields = e.create()->FieldList();
    // The emptiness test comes first because fields[0] must not be read for a message without
    // fields.
    const bool leads = !fields.empty() && fields[0].name == "rtCode";
    if (leads) {
      ++leading;
      EXPECT_EQ(fields[0].kind, FieldKind::kShort) << e.name;
    }
    if (e.name.starts_with("S2C_")) {
      // Works both ways: a listed class that gains a result code fails, and so does an unlisted
      // one that lacks it.
      EXPECT_EQ(leads, !withoutResult.count(e.name)) << e.name;
    }
    // Starts at 1, as index 0 is covered above; a result code further back would otherwise pass
    // unnoticed.
    for (std::size_t i = 1; i < fields.size(); ++i) EXPECT_NE(fields[i].name, "rtCode") << e.name;
  }
  // Counts the whole table, so it also catches a change in classes without the S2C_ prefix, which
  // the check by name skips.
  EXPECT_EQ(leading, 122);
}

// A frame is the four-byte message code followed by the fields in a fixed order without names or
// marks, so swapping two fields changes the bytes and breaks the exchange.
TEST(GameMessages, GoldenFrames) {
  C2S_Powerup powerup;
  powerup.uid = "u1";
  powerup.role = "Bowman";
  powerup.power = 2;

  C2S_UnlockRole unlock;  // type goes before uid
  unlock.uid = "u";
  unlock.role = "Old";

  C2S_Statistic statistic;  // type goes before uid
  statistic.type = 5;

  C2S_UpdatePlayerInfo update;  // three empty record arrays, each the count 00 00
  update.roleData.emplace();
  update.materialData.emplace();
  update.newCardDataArray.emplace();

  // The same class in two shapes: one sets the single id and leaves the array absent, the other
  // does the reverse. The unused field still takes its two bytes FF FF, so the layout does not
  // shift. An empty string inside the array is sent as 00 00.
  C2S_EquipEffect birthForm;
  birthForm.uid = "u";
  birthForm.curOutEffectId = "E1";
  C2S_EquipEffect shipForm;
  shipForm.uid = "u";
  shipForm.curShipEffectId = std::vector<String>{String("a"), String("")};

  S2C_LevelUpHunter hunter;  // the embedded bundle carries its own result code
  hunter.rtCode = 2001;
  hunter.curHunterLevel = 5;
  // An embedded message is written without its own message code: right after the level 00 00 00 05
  // comes its result code 07 D1.
  hunter.openBoxData = std::make_shared<S2C_OpenBox>();
  hunter.openBoxData->rtCode = 2001;

  S2C_UseMaterial used;
  used.rtCode = 2001;
  used.materialData.emplace();

  S2C_Match match;
  match.rtCode = 2001;
  match.gameId = "g";
  match.nodeId = 7;

  // Both times take eight bytes; 1000000 is 0x0F4240, hence the tail 0F 42 40.
  S2C_TimeCheck time;
  time.cTime = 1;
  time.sTime = 1000000;

  Room_ReplayData replay;
  replay.isDeepLoadRecord = true;
  // The byte array has a four-byte count, 00 00 00 02, ahead of its two bytes.
  replay.replayData = std::vector<uint8_t>{1, 2};
  replay.startTick = 3;

  S2C_RankTower ranking;  // no result code: the frame starts with the first array
  // The arrays before this one stay absent and fill the frame with FF up to its count of 00 01.
  ranking.selfBest = std::vector<String>{String("Bowman")};

  // What an otherwise unset S2C_OpenBox writes after its result code: FF for the absent values,
  // then zeros for the numbers.
  const Bytes absentBox{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    BaseProtocol* message;
    Bytes frame;
  };
  // The rows hold addresses of the messages above, which live until the end of the test. In the
  // first one, 9 is the message code, then come 00 02 "u1", 00 06 "Bowman" and the power as 00 00
  // 00 02.
  const Case cases[] = {
      {&powerup, Cat({{0, 0, 0, 9}, Text("u1"), Text("Bowman"), {0, 0, 0, 2}})},
      {&unlock, Cat({{0, 0, 0, 11, 0, 0, 0, 0}, Text("u"), Text("Old")})},
      {&statistic, {0, 0, 0, 13, 0, 0, 0, 5, 0xFF, 0xFF}},
      {&update, {0, 0, 0, 185, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF}},
      {&birthForm, Cat({{0, 0, 0, 206}, Text("u"), Text("E1"), {0xFF, 0xFF}})},
      {&shipForm, Cat({{0, 0, 0, 206}, Text("u"), {0xFF, 0xFF, 0, 2}, Text("a"), Text("")})},
      {&hunter, Cat({{0, 0, 0, 165, 0x07, 0xD1, 0, 0, 0, 5, 0x07, 0xD1}, absentBox})},
      {&used, {0, 0, 0, 162, 0x07, 0xD1, 0xFF, 0xFF, 0, 0}},
      {&match, Cat({{0, 0, 0, 180, 0x07, 0xD1, 0xFF, 0xFF}, Text("g"), {7}})},
      {&time, {0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x0F, 0x42, 0x40}},
      {&replay, {0, 0, 0, 53, 1, 0, 0, 0, 2, 1, 2, 0, 0, 0, 3}},
      {&ranking, Cat({{0, 0, 0, 28}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0, 1}, Text("Bowman"), {0, 0, 0, 0}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Frame(*c.message), c.frame) << c.message->ClassName();
    // And back: the table's class for the frame's code decodes the body to the same bytes.
    const ProtocolEntry* e = Find(c.message->ClassName());
    ASSERT_NE(e, nullptr);
    auto decoded = e->create();
    // Decode expects the body alone, so the four code bytes are cut off first.
    StreamBuffer in(Bytes(c.frame.begin() + 4, c.frame.end()));
    decoded->Decode(in);
    EXPECT_FALSE(in.ReadPastEnd());
    // Together with the check above, this means that the decoder took exactly the body: no byte
    // too many and none left over.
    EXPECT_EQ(in.Remaining(), 0);
    // Encoding again compares all fields at once, and it also catches an absent value that came
    // back empty, since FF FF would turn into 00 00.
    EXPECT_EQ(Frame(*decoded), c.frame) << c.message->ClassName();
  }

  // An empty record array decodes as an empty array, never as an absent one.
  S2C_UseMaterial back;
  // Result code 2001, an absent capUid and a record count of 0.
  StreamBuffer in(Bytes{0x07, 0xD1, 0xFF, 0xFF, 0, 0});
  back.Decode(in);
  ASSERT_TRUE(back.materialData.has_value());
  EXPECT_TRUE(back.materialData->empty());
  EXPECT_FALSE(back.capUid.has_value());
}

// The queued messages lie in the body without their own message codes; the type of each array
// tells the reader which class to create.
TEST(GameMessages, ResendCarriesEachQueuedMessageAsARecord) {
  auto count = std::make_shared<C2S_Count>();
  FillSample(*count, SampleOptions{1, 2, false, 3});
  auto revive = std::make_shared<C2S_Revive>();
  revive->id = "9b2f0c4e-0d1a-4c55-8e2b-3f6a7d8c9e01";
  auto vitality = std::make_shared<C2S_UseVitality>();
  vitality->id = "Room423";
  vitality->time = 10;

  C2S_ResendCount resend;
  resend.uid = "u";
  resend.countArray = std::vector{count};
  resend.reviveArray = std::vector{revive};
  resend.vitalityArray = std::vector{vitality};
  // Makes the array present but empty, which is sent as 00 00; left unset, it would go out as FF
  // FF and not match.
  resend.enterAffixationArray.emplace();
  resend.materialArray.emplace();

  const Bytes expected =
      Cat({Text("u"), {0, 1}, Body(*count), {0, 1}, Body(*revive), {0, 1}, Body(*vitality), {0, 0}, {0, 0}});
  EXPECT_EQ(Body(resend), expected);

  C2S_ResendCount back;
  StreamBuffer in(expected);
  back.Decode(in);
  // Asserted rather than expected, because the lines below reach into element 0.
  ASSERT_EQ(back.countArray->size(), 1u);
  EXPECT_EQ(back.countArray->at(0)->roomId, count->roomId);
  // Follows the nested record as well, which the sample fill has given a value on the sending
  // side.
  EXPECT_EQ(back.countArray->at(0)->moneyData->crystal, count->moneyData->crystal);
  EXPECT_EQ(back.reviveArray->at(0)->id, revive->id);
  EXPECT_EQ(back.vitalityArray->at(0)->time, 10);
  EXPECT_TRUE(back.enterAffixationArray->empty());
}

// Builds one field line of a dump, with labels for the variable's name, type and value. Dumps are
// compared as whole strings, so the three spaces before the type and the four before the value
// matter. The indent is a tab for fields of a nested record.
std::string Line(std::string_view indent, std::string_view name, std::string_view kind, std::string_view value) {
  return std::string(indent) + "变量名：" + std::string(name) + "   变量类型：" + std::string(kind) + "    变量值：" +
         std::string(value) + "\n";
}

TEST(GameMessages, DumpOfARecordArray) {
  S2C_UseMaterial used;
  used.rtCode = 2001;
  used.capUid = "u2";
  auto a = std::make_shared<MaterialData>();
  a->id = 5;
  a->num = 2;
  auto b = std::make_shared<MaterialData>();
  b->id = 7;
  b->num = 1;
  used.materialData = std::vector{a, b};
  // An array shows its element count where a plain field shows its value. Each record follows one
  // tab deeper, with its own name and code, and ends with a blank line.
  const std::string expected =
      "协议名：S2C_UseMaterial  协议序号：162\n" + Line("", "rtCode", "short", "2001") +
      Line("", "capUid", "string", "u2") + "变量名：materialData   变量类型：MaterialData[]    数量：2\n" +
      "\t协议名：MaterialData  协议序号：101\n" + Line("\t", "id", "int", "5") + Line("\t", "num", "int", "2") + "\n" +
      "\t协议名：MaterialData  协议序号：101\n" + Line("\t", "id", "int", "7") + Line("\t", "num", "int", "1") + "\n";
  EXPECT_EQ(used.ToString(), expected);
}

TEST(GameMessages, DumpOfANestedRecord) {
  S2C_Powerup powerup;
  powerup.rtCode = 2001;
  powerup.role = "Bowman";
  powerup.power = 3;
  powerup.moneyData = std::make_shared<MoneyData>();
  powerup.moneyData->diamond = 90;
  powerup.moneyData->crystal = 4;
  // Here the record's heading takes the place of the value, so it begins with a line break and a
  // tab. The absent dgMessage prints as empty text and unset numbers print as 0. Two line breaks
  // close the record, one more than after an array element.
  const std::string expected =
      "协议名：S2C_Powerup  协议序号：10\n" + Line("", "rtCode", "short", "2001") + Line("", "dgMessage", "string", "") +
      Line("", "role", "string", "Bowman") + Line("", "power", "int", "3") +
      Line("", "moneyData", "MoneyData", "\n\t协议名：MoneyData  协议序号：74") + Line("\t", "diamond", "int", "90") +
      Line("\t", "newYearMoney", "int", "0") + Line("\t", "star", "int", "0") +
      Line("\t", "dollMatchineCoin", "int", "0") + Line("\t", "crystal", "int", "4") + "\n\n";
  EXPECT_EQ(powerup.ToString(), expected);
}

// Dumps are text that may be kept or passed on, so the listed fields must show a fixed mask, while
// the uid and email remain readable.
TEST(GameMessages, SecretsAndIdentityAreMaskedInTheDump) {
  C2S_Login login;
  login.token = "7E3A9B41F06C28D5B9A4E17C30F6D82B";
  login.uid = "player-1";
  login.email = "a@b.c";
  login.password = "hunter2";
  login.cid = "platform-token-xyz";
  login.sdktoken = "auth-code-123";
  C2S_VarifyIdCard card;
  card.uid = "player-1";
  card.id = "110101199003074512";
  card.name = "张三";
  C2S_Assoc assoc;
  assoc.password = "swordfish";
  C2S_UpdatePlayerInfo update;
  update.roleData.emplace();
  update.materialData.emplace();
  update.newCardDataArray.emplace();
  update.password = "letmein";

  // Holds the values that must not appear in a dump and the fields that must show the mask
  // instead.
  struct Case {
    BaseProtocol* message;
    std::vector<std::string_view> hidden;
    std::vector<std::string_view> masked;
    bool showsUid;
  };
  // The mask has six asterisks whether the value has 7 characters or 32, so it does not give away
  // the length either.
  const Case cases[] = {
      {&login,
       {"7E3A9B41F06C28D5B9A4E17C30F6D82B", "hunter2", "platform-token-xyz", "auth-code-123"},
       {"token", "password", "cid", "sdktoken"},
       true},
      {&card, {"110101199003074512", "张三"}, {"id", "name"}, true},
      {&assoc, {"swordfish"}, {"password"}, false},
      {&update, {"letmein"}, {"password"}, false},
  };
  for (const Case& c : cases) {
    const std::string dump = c.message->ToString();
    // Searches the whole dump, so a secret that turned up under another field would be found too.
    for (std::string_view secret : c.hidden) EXPECT_EQ(dump.find(secret), std::string::npos) << secret;
    for (std::string_view field : c.masked) {
      // Needed besides the search above, which would also succeed if the field were missing from
      // the dump altogether.
      EXPECT_NE(dump.find(Line("", field, "string", "******")), std::string::npos) << field;
    }
    if (c.showsUid) {
      EXPECT_NE(dump.find(Line("", "uid", "string", "player-1")), std::string::npos);
    }
  }
  // What is not a secret still shows.
  EXPECT_NE(login.ToString().find(Line("", "email", "string", "a@b.c")), std::string::npos);

  // Every field named password, anywhere in the table, is masked.
  int passwords = 0;
  // Walks the field lists rather than a list of classes, so a message added later with an unmasked
  // password fails without any change here.
  for (const ProtocolEntry& e : ProtocolTable()) {
    for (const FieldInfo& f : e.create()->FieldList()) {
      if (f.name == "password") {
        ++passwords;
        EXPECT_TRUE(f.masked) << e.name;
      }
    }
  }
  // Keeps the loop from passing emptily: if the fields were renamed, nothing would match and no
  // mask would be checked.
  EXPECT_EQ(passwords, 14);
}

// The account store keeps its hero and pet records as subclasses of the message records: they
// override Encode and Decode, keep the base's code and travel as the base class.
class StoreHeroRecord : public S2C_RoleData {
 public:
  std::vector<int32_t> propertyPoints;  // the store's own list, copied into the base field to encode

  // Overwrites strengthenId on each call, so a value set there directly is lost; propertyPoints is
  // the one to change. Absent talent arrays become empty and go out as 00 00 instead of FF FF,
  // while filled ones are kept. The object itself is changed, and all of this has to happen before
  // the base writes its fields.
  void Encode(StreamBuffer& sb) override {
    strengthenId = propertyPoints;
    if (!talentArray) talentArray.emplace();
    if (!talentPageArray) talentPageArray.emplace();
    S2C_RoleData::Encode(sb);
  }
  // The base goes first, because it fills the strengthenId that is copied here. An absent list
  // turns into an empty one, so that difference is lost when the record is encoded again.
  void Decode(StreamBuffer& sb) override {
    S2C_RoleData::Decode(sb);
    propertyPoints = strengthenId.value_or(std::vector<int32_t>{});
  }
};

// Overrides nothing, so code and class name are those of the base.
class StorePetRecord : public S2C_PetData {};

TEST(GameMessages, StoreRecordsTravelAsTheirBaseClass) {
  StoreHeroRecord hero;
  hero.role = "Bowman";
  hero.roleLevel = 3;
  hero.propertyPoints = {20002, 20002, 20000};
  const Bytes frame = Frame(hero);
  // 33 is the code of S2C_RoleData; the subclass has none of its own.
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 4), (Bytes{0, 0, 0, 33}));

  const ProtocolEntry* e = Find("S2C_RoleData");
  ASSERT_NE(e, nullptr);
  // Plays the receiver, which knows only the table's class and not the store's subclass.
  auto plain = e->create();
  StreamBuffer in(Bytes(frame.begin() + 4, frame.end()));
  plain->Decode(in);
  // Confirms that the factory made this class and gives access to its fields; plain remains the
  // owner.
  auto* role = dynamic_cast<S2C_RoleData*>(plain.get());
  ASSERT_NE(role, nullptr);
  EXPECT_EQ(role->role, "Bowman");
  EXPECT_EQ(role->roleLevel, 3);
  // The list was set only in propertyPoints, so its arrival here shows that Encode copied it, with
  // order and the repeated 20002 intact.
  EXPECT_EQ(role->strengthenId, IntArray(std::vector<int32_t>{20002, 20002, 20000}));

  StoreHeroRecord again;
  StreamBuffer in2(Bytes(frame.begin() + 4, frame.end()));
  again.Decode(in2);
  EXPECT_EQ(again.propertyPoints, hero.propertyPoints);
  // Byte equality holds because Decode refills propertyPoints and Encode puts it back, while the
  // talent arrays that were sent as empty stay empty.
  EXPECT_EQ(Frame(again), frame);

  StorePetRecord pet;
  pet.petid = "Pet01";
  pet.petlevel = 2;
  pet.petstarlevel = 1;
  // Mixes -1, 0 and a positive number to show that a -1 among the elements is an ordinary value;
  // only as the count does it mean absent.
  pet.petgemarray = std::vector<int32_t>{-1, 0, 301, -1, -1};
  pet.iswear = true;
  EXPECT_EQ(pet.code(), 272);
  EXPECT_EQ(pet.ClassName(), "S2C_PetData");
  // Encodes through the subclass and decodes below into a plain S2C_PetData, again past the four
  // code bytes.
  const Bytes petFrame = Frame(pet);
  S2C_PetData petBack;
  StreamBuffer in3(Bytes(petFrame.begin() + 4, petFrame.end()));
  petBack.Decode(in3);
  EXPECT_EQ(petBack.petid, pet.petid);
  EXPECT_EQ(petBack.petgemarray, pet.petgemarray);
  EXPECT_TRUE(petBack.iswear);
  // An empty store pet has a null id, level 0 and no sigil slots, as the base leaves them.
  StorePetRecord empty;
  EXPECT_FALSE(empty.petid.has_value());
  EXPECT_EQ(empty.petlevel, 0);
  EXPECT_FALSE(empty.petgemarray.has_value());
}

}  // namespace
}  // namespace net
