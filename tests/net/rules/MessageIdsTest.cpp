// Keys and identifiers carried by requests: match type, revive key, charge ids, GUIDs, the
// property point ids, the lobby weapon text and the login token setting.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <vector>

#include "net/rules/Guid.h"
#include "net/rules/LobbyWeaponText.h"
#include "net/rules/LoginToken.h"
#include "net/rules/MessageIds.h"

namespace net {
namespace {

// Covers small pure functions that turn game values into the ids and texts requests carry, mostly
// by comparing one call with one literal. Two tests stand apart: the login token and the analytics
// key are settings that can be replaced while running, so their order of steps counts. Values that
// cannot be known beforehand, such as the current time or a new GUID, are checked by range and
// form.
TEST(MessageIds, MatchTypeAndReviveKey) {
  // The match type is the game type plus a hundred times the difficulty: type 5 at difficulty 2
  // gives 205.
  EXPECT_EQ(MatchType(kGameTypeTower, 0), 1);
  EXPECT_EQ(MatchType(kGameTypeDeepDark, 2), 205);
  EXPECT_EQ(MatchType(kGameTypeLongMap, 1), 102);
  // The revive row adds ten times the difficulty for the long map only.
  EXPECT_EQ(ReviveConfigKey(kGameTypeLongMap, 1), 12);
  EXPECT_EQ(ReviveConfigKey(kGameTypeTower, 2), 1);
  EXPECT_EQ(ReviveConfigKey(kGameTypeAdventureMap, 3), 0);
}

TEST(MessageIds, ChargeKeysFromTheRoomName) {
  EXPECT_EQ(LongMapLevelChargeId("Room42", 3), "Room423");
  // The entry id is the room name with 1 appended, the same text that level 1 would give.
  EXPECT_EQ(LongMapEntryChargeId("Room42"), "Room421");
  EXPECT_EQ(FactorMaterialChargeId("Room42"), "Room42Factor");
  EXPECT_EQ(EnterAffixationId("R", "SkyBattle"), "Rea");
  EXPECT_EQ(EnterAffixationId("R", "DreamDrama"), "Rda");
  EXPECT_EQ(EnterAffixationId("R", "ActivitySpecial"), "Rva");
  EXPECT_EQ(EnterAffixationId("R", "DeepDark"), std::nullopt);
}

TEST(MessageIds, ChargeTimeIsTruncatedUnixSeconds) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  const std::chrono::system_clock::time_point epoch{};
  EXPECT_EQ(ChargeTimeSeconds(epoch + seconds(10)), 10);
  EXPECT_EQ(ChargeTimeSeconds(epoch + seconds(10) + milliseconds(999)), 10);
  EXPECT_EQ(ChargeTimeSeconds(epoch - milliseconds(500)), 0);  // digits cut, toward zero
  EXPECT_GT(ChargeTimeSeconds(), 1600000000);
}

TEST(MessageIds, HeroIndexAndStrengthenIds) {
  EXPECT_EQ(HeroIndex("BloodMage"), 0);
  EXPECT_EQ(HeroIndex("Lillian"), 6);
  EXPECT_EQ(HeroIndex("Nobody"), std::nullopt);
  // Ten thousand times the hero index plus one, plus the second argument: index 6 and 4 give
  // 70004. The plus one keeps hero 0 from producing ids below 10000.
  EXPECT_EQ(StrengthenId(0, 0), 10000);
  EXPECT_EQ(StrengthenId(0, 4), 10004);
  EXPECT_EQ(StrengthenId(*HeroIndex("Bowman"), 2), 20002);
  EXPECT_EQ(StrengthenId(6, 4), 70004);
}

TEST(Guid, FormatAndFreshRandomVersionFour) {
  GuidBytes bytes{};
  // Multiplying by 17 repeats the index as both hex digits (10 becomes aa, 15 becomes ff), so a
  // byte out of place would be visible in the text.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 17);
  EXPECT_EQ(FormatGuid(bytes), "00112233-4455-6677-8899-aabbccddeeff");

  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string id = NewGuid();
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t k : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[k], '-') << id;
    // Character 14 is the version digit. Character 19 holds the variant, whose top two bits are
    // 10, which leaves 8, 9, a or b.
    EXPECT_EQ(id[14], '4') << id;
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
    EXPECT_TRUE(seen.insert(id).second) << id;
  }
}

TEST(LobbyWeaponText, EntriesJoinedAfterTheMainWeapon) {
  const LobbyWeaponEntry base{true, "Sword", "Sword1"};  // a base weapon writes no name or skin
  const LobbyWeaponEntry w{false, "W", "S"};
  const LobbyWeaponEntry plain{false, "Axe", ""};
  // An entry is its name, or 1 for a base weapon, then ^ and the skin. The main weapon comes
  // first, $ follows it even when the list is empty, and % separates the listed entries.
  EXPECT_EQ(LobbyWeaponText(base, std::vector{w}), "1^$W^S");
  EXPECT_EQ(LobbyWeaponText(w, std::vector{plain, base, w}), "W^S$Axe^%1^%W^S");
  EXPECT_EQ(LobbyWeaponText(base, {}), "1^$");
  EXPECT_EQ(DollMachineWeaponText("W"), "1^$W^");
}

TEST(LoginToken, DefaultEnvironmentAndForm) {
  // The form is exactly 32 characters from 0-9 and A-F. The refused texts break it by case, by
  // length or by a letter beyond F.
  EXPECT_TRUE(IsLoginTokenForm("7E3A9B41F06C28D5B9A4E17C30F6D82B"));
  EXPECT_FALSE(IsLoginTokenForm("7e3a9b41f06c28d5b9a4e17c30f6d82b"));  // lower case
  EXPECT_FALSE(IsLoginTokenForm("7E3A9B41F06C28D5B9A4E17C30F6D82"));   // 31
  EXPECT_FALSE(IsLoginTokenForm("7E3A9B41F06C28D5B9A4E17C30F6D82BG"));
  EXPECT_FALSE(IsLoginTokenForm("7E3A9B41F06C28D5B9A4E17C30F6D8ZB"));

  // The default can be seen only while the environment does not override it, and it has to be read
  // before the setter below replaces it.
  if (std::getenv("GAME_LOGIN_TOKEN") == nullptr) {
    EXPECT_EQ(ClientLoginToken(), "7E3A9B41F06C28D5B9A4E17C30F6D82B");
  }
  EXPECT_THROW(SetClientLoginToken("secret"), std::invalid_argument);
  SetClientLoginToken("0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(ClientLoginToken(), "0123456789ABCDEF0123456789ABCDEF");
}

TEST(AnalyticsAppKey, DefaultAndForm) {
  // As with the login token, the default is read before the setter changes it, and skipped when
  // the environment supplies a key.
  if (std::getenv("GAME_ANALYTICS_APP_KEY") == nullptr) {
    EXPECT_EQ(AnalyticsAppKey(), "D32E4D4DAE9573D30DD50FF07E421F4B");
  }
  EXPECT_THROW(SetAnalyticsAppKey("d3e58697c2c472fe16504945e1b080ea"), std::invalid_argument);
  SetAnalyticsAppKey("0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(AnalyticsAppKey(), "0123456789ABCDEF0123456789ABCDEF");
}

}  // namespace
}  // namespace net
