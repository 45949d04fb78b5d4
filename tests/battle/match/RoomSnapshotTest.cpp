/*
 * Pins down the byte format of RoomCustomDataManager::Serialize and how Deserialize behaves on
 * good, damaged and longer input. The bytes of a cleared manager are compared with a golden text,
 * and a manager filled by Fill goes through a round trip. The remaining tests cover table order,
 * null against empty, truncation and impossible counts. Numbers and lengths are written with the
 * high byte first, and ClearData keeps the level, so tests that compare against fixed bytes set it
 * themselves where it matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/match/RoomCustomDataManager.h"
#include "common/LogCapture.h"
#include "net/messages/AllMessages.h"

namespace match {
namespace {

// Turns readable hex text into bytes. Characters that are not hex digits are skipped, so spaces
// can group the fields; "0001 61" gives 00, 01, 61. A single digit left at the end is dropped.
std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> out;
  std::string digits;
  for (char c : text) {
    // The cast is needed because isxdigit is undefined for negative char values.
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  }
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

// The snapshot of a cleared manager whose level is 1, field by field.
const char* const kClearedSnapshot =
    "00000000"                      // 1 names
    "00"                            // 2 new server
    "0000000000000000"              // 3 start time
    "00000000 00000000 00000000"    // 4-6 seeds, play time
    "00000000"                      // 7 revives
    "FFFF"                          // 8 scene
    "00000000"                      // 9 player data
    "00000001 00000000 00000000 00000000 00000000"  // 10-14
    "FFFFFFFF FFFFFFFF FFFF"        // 15-17
    "00000000 00000000"             // 18-19
    "FFFFFFFF FFFF FFFFFFFF"        // 20-22
    "FFFFFFFF FFFF"                 // 23 matching time -1, 24
    "00000000 00000000 FFFF"        // 25-27
    "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000"  // 28-36
    "FFFF FFFF FFFF 00 FFFF FFFFFFFF 00000000 00000000 FFFF"  // 37-45
    "00000000 00000000 00000000"    // 46-48
    "FFFFFFFF FFFFFFFF"             // 49-50
    "00000000 00000000"             // 51-52
    "00000001"                      // 53 tower
    "00000000 00000000 00000000 00000000"  // 54-57
    "00000000 00000000"             // 58-59
    "00000001"                      // 60 deep dark
    "00000000 00000000"             // 61-62
    "FFFF FFFF FFFF FFFF";          // 63-66

// Builds a role with a filled id list, so that a round trip also covers a list nested inside a
// table entry.
RolePtr Role(const std::string& name, int level) {
  auto r = std::make_shared<player::MyRoleData>();
  r->role = name;
  r->roleLevel = level;
  r->skinArray = std::vector<int32_t>{};
  r->myStrengthenIdList = {10001, 10003};
  return r;
}

// Every kind of field filled, tables filled out of id order.
void Fill(RoomCustomDataManager& m) {
  m.ClearData();
  m.playerNameDic[51] = "bot";
  m.playerNameDic[2] = "b";
  m.playerNameDic[1] = "a";
  m.isNewServer = true;
  // Eight different bytes, so a lost half or a misplaced byte would change the value.
  m.startTime = 0x0102030405060708LL;
  m.firstRandomSeed = -7;
  m.randomSeed = 99;
  m.playTime = 3;
  m.playerReviveTimeDic[2] = 1;
  m.curScene = "Level_01";
  // The text "x$y" contains a character that could serve as a separator, to show that it survives
  // storage.
  m.playerDataDic[1] = std::make_shared<battle::PlayerDataMap>(battle::PlayerDataMap{{3, "hp"}, {7, "x$y"}});
  m.level = 4;
  m.levelInfo = std::vector<int32_t>{1002, 3004};
  m.bigMapMoveNodeInfo = std::vector<int32_t>{30, 0};
  // Holds a text, a null and an empty text in one list, since null must stay distinct from empty
  // inside lists too.
  m.bigMapEnterSceneNameInfo = std::vector<net::String>{"A", std::nullopt, ""};
  m.customSerializeDic[0] = std::vector<uint8_t>{1, 2, 3};
  // An entry without a value: the id must come back with null and must not vanish from the table.
  m.customSerializeDic[3] = std::nullopt;
  m.editorCustomSettingDic[3] = std::vector<uint8_t>{1};
  m.roomStateByteArray = std::vector<uint8_t>{};
  m.bigMapName = "";
  m.matchingTime = 1500;
  m.gameType = 2;
  m.difficulty = 1;
  m.roomName = "room-7";
  m.playerRoleDataDic[1] = Role("BloodMage", 3);
  m.playerRoleDataDic[51] = Role("Bowman", 0);
  m.playerDailyTaskDic[1] = std::vector<int32_t>{1, 40};
  m.playerWeaponDic[1] = "w1";
  m.playerSelectedCardPackageCardDic[2] = std::nullopt;
  m.isRoomSceneEnter = true;
  m.passScene = 2;
  m.playerConnectionStateDic[51] = PlayerConnection::AI;
  m.playerAIBehaviourTreeDic[51] = "NormalPlayerAITree";
  m.lightFactor = std::vector<int32_t>{5};
  m.playerAstrolabeLevelDic[1] = 6;
  m.towerCurrent = 9;
  m.curskyBattleBoxIndex = 4;
  m.PlayerOutEffectDic[1] = "0";
  m.PlayerShipEffectDic[1] = std::vector<net::String>{"s1", "s2"};
  m.PlayerShipEffectDic[2] = std::vector<net::String>{};
  m.deepDarkCurrent = 5;
  auto pet = std::make_shared<player::MyPetData>();
  pet->petid = "Fox";
  pet->petlevel = 2;
  pet->petgemarray = std::vector<int32_t>{-1, 3};
  m.playerMyPetDic[1] = pet;
  m.PlayerHeadFrameDic[2] = "frame";
  m.curPath = "p";
  m.curposIndex = std::vector<net::String>{"00", "12"};
  m.randomsceneconfig = std::vector<net::String>{};
}

TEST(RoomSnapshot, ClearedManagerMatchesGoldenBytes) {
  RoomCustomDataManager m;
  // Set before ClearData, which leaves the level alone. It shows up as the 00000001 that opens
  // fields 10-14 of the golden text.
  m.level = 1;
  m.ClearData();
  EXPECT_EQ(m.Serialize(), Hex(kClearedSnapshot));
}

TEST(RoomSnapshot, PlayerTablesAreWrittenInAscendingIdOrder) {
  RoomCustomDataManager m;
  m.ClearData();
  m.playerNameDic[51] = "c";
  m.playerNameDic[2] = "b";
  m.playerNameDic[1] = "a";
  const auto bytes = m.Serialize();
  // Reads as count 3, then for each player a 32-bit id, a 16-bit length and the text. Id 51 is 33
  // in hex and comes last although it was inserted first; a fixed order gives equal states equal
  // bytes.
  const auto want = Hex("00000003 00000001 0001 61 00000002 0001 62 00000033 0001 63");
  ASSERT_GE(bytes.size(), want.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(want.size())), want);
}

// A null text is stored with the length mark FFFF, as in field 8 of the cleared snapshot, so an
// empty one needs a different mark. The two fields left untouched must come back as null.
TEST(RoomSnapshot, NullAndEmptyStayApart) {
  RoomCustomDataManager m;
  m.ClearData();
  m.curScene = "";
  m.levelInfo = std::vector<int32_t>{};
  RoomCustomDataManager back;
  back.Deserialize(m.Serialize());
  EXPECT_EQ(back.curScene, std::optional<std::string>(""));
  EXPECT_EQ(back.levelInfo, std::optional<std::vector<int32_t>>(std::vector<int32_t>{}));
  EXPECT_FALSE(back.bigMapMoveNodeInfo.has_value());
  EXPECT_FALSE(back.roomName.has_value());
}

TEST(RoomSnapshot, RoundTripGivesIdenticalBytesAndFields) {
  RoomCustomDataManager m;
  Fill(m);
  const auto bytes = m.Serialize();
  RoomCustomDataManager back;
  // A stale value that the load must overwrite with 4, while the next two fields are not part of
  // the format and must keep what they hold.
  back.level = 77;
  back.PlayerArbitrationID = 9;  // not in the snapshot: kept
  back.bigMapMoveNodeInfoCopy = {1, 2};
  EXPECT_EQ(back.Deserialize(bytes), bytes.size());
  EXPECT_EQ(back.PlayerArbitrationID, 9);
  EXPECT_EQ(back.bigMapMoveNodeInfoCopy, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(back.Serialize(), bytes);
  EXPECT_EQ(back.level, 4);
  EXPECT_EQ(back.startTime, 0x0102030405060708LL);
  EXPECT_EQ(back.playerRoleDataDic.at(1)->role, std::optional<std::string>("BloodMage"));
  EXPECT_EQ(back.playerRoleDataDic.at(1)->myStrengthenIdList, (std::vector<int>{10001, 10003}));
  EXPECT_EQ(back.playerMyPetDic.at(1)->petid, std::optional<std::string>("Fox"));
  EXPECT_EQ(back.playerDataDic.at(1)->at(7), "x$y");
  EXPECT_EQ(back.playerConnectionStateDic.at(51), PlayerConnection::AI);
  EXPECT_FALSE(back.customSerializeDic.at(3).has_value());
  // The blob table carries a reserved id for ship effects in this format, and loading must not
  // leave it behind as an ordinary entry.
  EXPECT_EQ(back.customSerializeDic.count(RoomCustomDataManager::kShipEffectBlobId), 0u);
}

TEST(RoomSnapshot, ShipEffectsKeepTheirCountOnlyFieldAndSurviveBesideIt) {
  RoomCustomDataManager m;
  m.ClearData();
  m.level = 1;
  m.PlayerShipEffectDic[1] = std::vector<net::String>{"a"};
  m.PlayerShipEffectDic[2] = std::vector<net::String>{"b"};
  m.PlayerShipEffectDic[3] = std::vector<net::String>{};
  m.deepDarkCurrent = 42;
  const auto bytes = m.Serialize();
  // The tail: ship count 3, deep dark 42, pets, head frames, four null texts/arrays.
  const auto tail = Hex("00000003 0000002A 00000000 00000000 FFFF FFFF FFFF FFFF");
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);

  RoomCustomDataManager back;
  back.Deserialize(bytes);
  EXPECT_EQ(back.deepDarkCurrent, 42);
  ASSERT_EQ(back.PlayerShipEffectDic.size(), 3u);
  EXPECT_EQ(back.PlayerShipEffectDic.at(2), (std::optional<std::vector<net::String>>(std::vector<net::String>{"b"})));
}

TEST(RoomSnapshot, ReturnsTheEndOfTheSnapshotWhenOtherRecordsFollow) {
  RoomCustomDataManager m;
  Fill(m);
  auto bytes = m.Serialize();
  const size_t length = bytes.size();
  bytes.insert(bytes.end(), {0xDE, 0xAD, 0xBE, 0xEF});
  RoomCustomDataManager back;
  // The result is the offset just past the snapshot, so the four extra bytes are not counted and a
  // caller can go on reading from there.
  EXPECT_EQ(back.Deserialize(bytes), length);
}

TEST(RoomSnapshot, EveryTruncationIsRefusedAndChangesNothing) {
  RoomCustomDataManager m;
  Fill(m);
  const auto bytes = m.Serialize();
  RoomCustomDataManager target;
  target.ClearData();
  // Gives the target a value of its own, so that a partly applied load would show in the
  // comparison at the end.
  target.roomName = "keep";
  const auto before = target.Serialize();
  // Tries each shorter length, from no bytes at all to one byte short. The same target is used
  // throughout, so one comparison after the loop covers all the failed loads.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(target.Deserialize(part), RoomSnapshotError) << "cut at " << cut;
  }
  EXPECT_EQ(target.Serialize(), before);
}

TEST(RoomSnapshot, CountsBeyondTheDataAreRefused) {
  struct Case {
    const char* name;
    size_t offset;  // where a 32-bit count sits in the cleared snapshot
  };
  // The offsets add up the field sizes of the cleared snapshot. Revives start at 4 + 1 + 8 + 12 =
  // 25, player data at 25 + 4 + 2 = 31, and the blobs at 31 + 4 + 20 + 10 = 65.
  const Case cases[] = {
      {"names", 0},
      {"revives", 25},
      {"player data", 31},
      {"per-match blobs", 65},
  };
  RoomCustomDataManager m;
  m.level = 1;
  m.ClearData();
  const auto clean = m.Serialize();
  for (const auto& c : cases) {
    // The largest signed value, two that turn negative when read as signed, and a modest 1000 that
    // still cannot fit, since the cleared snapshot is only 234 bytes long. The count has to be
    // checked against the remaining data before it is trusted.
    for (uint32_t count : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 1000u}) {
      auto bytes = clean;
      // Overwrites the count with the high byte first, so 1000 becomes 00 00 03 E8.
      bytes[c.offset] = static_cast<uint8_t>(count >> 24);
      bytes[c.offset + 1] = static_cast<uint8_t>(count >> 16);
      bytes[c.offset + 2] = static_cast<uint8_t>(count >> 8);
      bytes[c.offset + 3] = static_cast<uint8_t>(count);
      RoomCustomDataManager target;
      EXPECT_THROW(target.Deserialize(bytes), RoomSnapshotError) << c.name << " count " << count;
    }
  }
}

}  // namespace
}  // namespace match
