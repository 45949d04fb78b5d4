// The account store: the login fill from a recorded reply, refusals, the change handlers and
// the stored settings.

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "PlayerFixture.h"
#include "core/audio/AudioClipManager.h"
#include "config/core/ConfigError.h"
#include "config/tables/ChannelIDConfig.h"
#include "config/tables/NewHunterConfig.h"
#include "common/TempFolder.h"
#include "core/events/EventName.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "net/core/SampleValues.h"
#include "platform/engine/Preferences.h"
#include "platform/room/NetworkingPeer.h"
#include "player/store/CardPackageEnergy.h"
#include "player/store/UserDataManager.h"
#include "session/LoginManager.h"

namespace player {
namespace {

namespace ev = core::EventName;

// Every record and array present (arrays empty), as the server always sends them.
void Blank(net::BaseProtocol& message) {
  // Length 0 makes the arrays present and empty. The plain fields receive sample values, so a test
  // has to set the ones its checks rest on.
  net::SampleOptions options;
  options.arrayLength = 0;
  net::FillSample(message, options);
}

template <class T>
std::shared_ptr<T> Make(std::function<void(T&)> fill = {}) {
  auto out = std::make_shared<T>();
  Blank(*out);
  // Calling an empty std::function throws, hence the test before the call. The filler runs after
  // Blank and so has the last word on a field.
  if (fill) fill(*out);
  return out;
}

std::shared_ptr<net::MoneyData> Money(int diamond, int crystal) {
  // Callers choose diamond and crystal; the other balances differ from one another, so a mix-up
  // between fields would show.
  return Make<net::MoneyData>([&](auto& m) {
    m.diamond = diamond;
    m.newYearMoney = 2;
    m.star = 3;
    m.dollMatchineCoin = 4;
    m.crystal = crystal;
  });
}

std::shared_ptr<net::S2C_RoleData> RoleRecord(const std::string& name, int level) {
  return Make<net::S2C_RoleData>([&](auto& r) {
    r.role = name;
    r.roleLevel = level;
    // The level-up test reads these two counters: a type 1 step has to move the second from 0 to 1
    // and leave the first at 4.
    r.talentLevel = 4;
    r.normalTalentLevel = 0;
    r.skinArray = std::vector<int32_t>{0};
  });
}

// The recorded reply of a successful login.
net::S2C_Login RecordedLogin() {
  // The base account of the store tests. Duplicates, unsorted lists and unlisted names are put in
  // on purpose, and the login test checks how each is resolved.
  net::S2C_Login r;
  Blank(r);
  r.rtCode = 2001;
  r.playerHead = std::string();
  r.playerHeadFrame = std::string();
  r.finishDailySignDay = 0;
  r.isFinishDailySign = false;
  r.uid = std::string("u1");
  r.nickname = std::string("Ann");
  // Contradicts the money record below, which says 100. The store is expected to hold 100, so the
  // record wins.
  r.diamond = 90;
  r.roleData.emplace();
  // Level -1 marks a hero the account does not own; the treasure case later lifts Scat from -1 to
  // 0.
  for (const auto& [name, level] : std::vector<std::pair<std::string, int>>{{"BloodMage", 3}, {"Bowman", -1}, {"Scat", -1}}) {
    r.roleData->push_back(RoleRecord(name, level));
  }
  r.moneyData = Money(100, 5);
  r.achievementData.emplace();
  // Finished with its treasure unopened, so this one lights the red dot of the first group.
  r.achievementData->push_back(Make<net::S2C_AchievementData>([](auto& a) {
    a.achievementId = 10001;
    a.finishNum = 1;
    a.isOpenTreasure = false;
    a.isWear = false;
  }));
  // Opened and worn: it lights no dot and provides the current title.
  r.achievementData->push_back(Make<net::S2C_AchievementData>([](auto& a) {
    a.achievementId = 20003;
    a.finishNum = 1;
    a.isOpenTreasure = true;
    a.isWear = true;
  }));
  r.mail.emplace();
  // Arrives as 9, 2, 3 and has to end as 2, 3, 9: the later start comes first, and equal starts go
  // by ascending id.
  for (auto [start, id] : std::vector<std::pair<int, int>>{{5, 9}, {7, 2}, {5, 3}}) {
    r.mail->push_back(Make<net::S2C_MailData>([&](auto& m) {
      m.start = start;
      m.mailId = id;
      m.status = 0;
    }));
  }
  // Rank 2 brings the unlocks of ranks 1 and 2 from the hunter rows; together with item 30 the set
  // becomes 1, 2, 30.
  r.hunterLevel = 2;
  r.unlockItem = std::vector<int32_t>{30};
  r.shortcutUseDataArray.emplace();
  // Both records claim slot 3. The first one is kept, so the slot shows tag 1.
  for (int tag : {1, 2}) {
    r.shortcutUseDataArray->push_back(Make<net::S2C_ShortcutUseData>([&](auto& s) {
      s.index = 3;
      s.tanlentPageindex = tag;
    }));
  }
  r.version = std::string("1.2");
  r.materialData.emplace();
  // Material 500 comes twice and the later count replaces the earlier one: 9, not 7 and not 16.
  for (auto [id, num] : std::vector<std::pair<int, int>>{{500, 7}, {501, 1}, {500, 9}}) {
    r.materialData->push_back(Make<net::MaterialData>([&](auto& m) {
      m.id = id;
      m.num = num;
    }));
  }
  r.cardPackageArray.emplace();
  // The store moves B and then A to the front, the packages BaseSettingConfig names. X and Y have
  // no config row, yet they stay behind them in the order received.
  for (const char* name : {"A", "X", "B", "Y"}) {
    r.cardPackageArray->push_back(Make<net::CardPackageData>([&](auto& p) { p.cardPackage = std::string(name); }));
  }
  r.newCardDataArray.emplace();
  r.newCardDataArray->push_back(Make<net::NewCardData>([](auto& c) {
    c.newCardPackageConfig = std::string("c1");
    c.level = 1;
  }));
  r.wartoken = Make<net::S2C_WartokenView>([](auto& w) {
    w.wartokenLevel = 3;
    w.special = 1;
    w.wartokenItem = std::vector<int32_t>{1, 1, 1};
    w.wartokenSpecialItem = std::vector<int32_t>{1, 0, 1};
  });
  // Three days left on the card, which lifts the vitality cap from 10 to 15.
  r.monthcard = Make<net::S2C_MonthCardView>([](auto& m) { m.day = 3; });
  r.vitalityData = Make<net::VitalityData>([](auto& v) {
    // Four points now and the next one in 2 seconds, which the simulated-time test counts down.
    v.curVitality = 4;
    v.nextrefreshTimedata = 2;
  });
  r.petdata.emplace();
  // Fox alone is sent, but the store ends up with two pets, as PetConfig also lists Wolf.
  r.petdata->push_back(Make<net::S2C_PetData>([](auto& p) {
    p.petid = std::string("Fox");
    p.petlevel = 2;
    p.petstarlevel = 0;
  }));
  r.processDataArray.emplace();
  r.processDataArray->push_back(Make<net::ProcessData>([](auto& p) {
    p.totalGameType = 1;
    p.level = 4;
  }));
  r.passedCountConfig = net::StringArray(std::vector<net::String>{std::string("cc1")});
  r.deviceType = 2;
  return r;
}

class StoreTest : public test::PlayerTablesFixture {
 protected:
  void SetUp() override {
    // The tables come first, because the store is built on loaded config.
    PlayerTablesFixture::SetUp();
    prefs_ = std::make_unique<engine::Preferences>(folder_.Path() / "prefs.json");
    // The manager is handed a raw pointer while prefs_ keeps ownership, so it has to be detached
    // again before prefs_ is replaced or destroyed.
    core::PlayerPrefsManager::SetStore(prefs_.get());
    // The manager keeps a cache besides the store; values cached by an earlier test would hide
    // this empty file.
    core::PlayerPrefsManager::ClearCache();
    store = std::make_unique<UserDataManager>(net, Services());
  }
  void TearDown() override {
    // The order matters: listeners go while the fixture is intact, the store goes while its tables
    // are still loaded, and the preferences are detached before their owner is destroyed.
    StopRecording();
    store.reset();
    core::PlayerPrefsManager::SetStore(nullptr);
    PlayerTablesFixture::TearDown();
  }

  // Stands in for what surrounds the store. The lambdas refer to fixture members and read scene
  // and uid when called, so a test can change either after the store has been built.
  UserDataServices Services() {
    UserDataServices s;
    // Two ids are known here. For any other the empty result makes the store refuse the whole
    // login reply, which the refusal test provokes with 40404.
    s.achievementRow = [](int id) -> std::optional<AchievementRowInfo> {
      if (id == 10001) return AchievementRowInfo{10001, 1, 5, ""};
      if (id == 20003) return AchievementRowInfo{20003, 1, 0, ""};
      return std::nullopt;
    };
    // The highest id sets the number of red-dot groups: 30005 gives three, while the 5 used in a
    // later test gives none.
    s.lastAchievementId = [] { return 30005; };
    s.hunterRows = [] { return std::vector<HunterRowInfo>{{1, {1}}, {2, {2}}, {3, {3}}}; };
    s.resendCount = [this](const std::string& who) {
      // Keeps the user each settlement resend was asked for, so tests can count them.
      resends.push_back(who);
      return false;
    };
    s.activeSceneName = [this] { return scene; };
    s.localUserId = [this] { return uid; };
    s.logEvent = [this](int id, const std::vector<std::string>&) { beacons.push_back(id); };
    return s;
  }

  // Delivers the message as the server's bytes.
  void Deliver(net::BaseProtocol& message) {
    // The message is encoded and handed to the network manager as a server event. A test therefore
    // also covers decoding and dispatch, not just the handler.
    const auto frame = net::NetSystemManager::GetProtocolBytes(message);
    net.OnEvent(net::NetSystemManager::kServerEventCode, net::EventContent::Bytes(frame), 0);
  }

  testcommon::TempFolder folder_{"player_store"};
  // Declared after the folder and so destroyed before it: members go in reverse order of
  // declaration.
  std::unique_ptr<engine::Preferences> prefs_;
  net::testing::RecordingRoomTransport transport;  // sends succeed once a test inits it
  // Declared before the store, which holds on to it, and after the transport it sends through.
  net::NetSystemManager net;
  std::unique_ptr<UserDataManager> store;
  std::string scene = "Login";
  std::string uid = "u1";
  std::vector<std::string> resends;
  std::vector<int> beacons;
};

TEST(StoreServices, RankRowsAndChannelTypesComeFromTheLoadedTables) {
  // Three ranks: one unlocking 16 and 17, one unlocking nothing and one unlocking 2. The empty
  // list has to come out as no items, not as an item 0.
  config::NewHunterConfig::LoadInstance("1$a;b$n$0$$16;17$\n2$a;b$n$0$$$\n3$a;b$n$0$$2$");
  config::ChannelIDConfig::LoadInstance("tap$$$$$TapTap\nplain$$$$$");
  UserDataServices services;
  UseHunterAndChannelTables(services);
  const auto rows = services.hunterRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].id, 1);
  EXPECT_EQ(rows[0].unlockItems, (std::vector<int>{16, 17}));
  EXPECT_TRUE(rows[1].unlockItems.empty());
  EXPECT_EQ(rows[2].unlockItems, (std::vector<int>{2}));
  EXPECT_EQ(services.channelTypeName("tap"), "TapTap");
  EXPECT_EQ(services.channelTypeName("plain"), "");
  // A listed channel without a type answers an empty name and an unlisted one no value, so callers
  // can tell the two apart.
  EXPECT_EQ(services.channelTypeName("none"), std::nullopt);
}

TEST_F(StoreTest, RecordedLoginFillsTheStoreAndQueriesAnswerFromIt) {
  Record({ev::UserDataEvent::OnS2CLogin, ev::UserDataEvent::OnDiamondChange, ev::RedImageEvent::Mail});
  auto reply = RecordedLogin();
  Deliver(reply);
  const UserData& d = store->data();
  EXPECT_EQ(d.Nickname, "Ann");
  // 100 is the money record's value; the reply's own diamond field said 90.
  EXPECT_EQ(store->diamond(), 100);
  EXPECT_EQ(store->crystal(), 5);
  EXPECT_EQ(store->GetRoleLevel("BloodMage"), 3);
  EXPECT_EQ(store->GetRoleLevel("Bowman"), -1);
  // The row is found by hero name plus level, BloodMage and 3. Level 7 has no row, and the query
  // below answers a null pointer that callers have to check.
  EXPECT_EQ(store->GetCharacterCurPropertyConfig()->ID, "BloodMage3");
  EXPECT_EQ(store->GetPropertyConfig("BloodMage", 7), nullptr);
  // Unopened finished achievements counted per group: 10001 counts for the first, and 20003 does
  // not count for the second because its treasure is open.
  EXPECT_EQ(d.achievementDataRedImageList, (std::vector<int>{1, 0, 0}));
  // Finished achievements per group, opened or not, with the groups numbered from 1 here.
  EXPECT_EQ(d.achievementDataFinishDic, (std::map<int, int>{{1, 1}, {2, 1}}));
  ASSERT_TRUE(d.curWearAchievementRow);
  EXPECT_EQ(d.curWearAchievementRow->id, 20003);
  ASSERT_EQ(d.mailDataList.size(), 3u);
  EXPECT_EQ(d.mailDataList[0]->mailId, 2);
  EXPECT_EQ(d.mailDataList[1]->mailId, 3);
  EXPECT_EQ(d.mailDataList[2]->mailId, 9);
  EXPECT_EQ(d.unlockItemSet, (std::set<int>{1, 2, 30}));
  // Slots are addressed by the record's index field; those without a record, like 0, stay null.
  ASSERT_TRUE(d.shortcutUseDataArrays[3]);
  EXPECT_EQ(d.shortcutUseDataArrays[3]->tanlentPageindex, 1);
  EXPECT_FALSE(d.shortcutUseDataArrays[0]);
  EXPECT_EQ(d.playerHead, "10000");
  EXPECT_EQ(d.playerHeadFrame, "12000");
  EXPECT_EQ(d.version, (std::vector<int>{1, 2}));
  EXPECT_EQ(d.materialDic, (std::map<int, int>{{500, 9}, {501, 1}}));
  std::vector<std::string> packages;
  for (const auto& p : d.packageDataList) packages.push_back(*p->cardPackage);
  EXPECT_EQ(packages, (std::vector<std::string>{"B", "A", "X", "Y"}));  // unlisted packages kept
  EXPECT_EQ(d.newCardPackageData->GetCardLevel("c1"), 1);
  // The reply brought no pages, and the five standard ones are made all the same.
  EXPECT_EQ(d.newCardPackageData->newCardPageDataList.size(), 5u);
  EXPECT_TRUE(d.isGainWartoken);
  EXPECT_EQ(d.passSpecialGameTypeTime, (std::vector<int>{0, 0}));
  EXPECT_EQ(d.processDataDic.at(1), 4);
  EXPECT_EQ(d.passCountConfigSet.count("cc1"), 1u);
  ASSERT_EQ(d.petDataArray.size(), 2u);
  EXPECT_EQ(d.petDataArray[0]->petlevel, 2);
  EXPECT_EQ(d.registerDeviceType, 2);
  EXPECT_EQ(d.monthCardDay, 3);
  EXPECT_EQ(store->strengthDataManager().curStrength, 4);
  EXPECT_EQ(store->strengthDataManager().MaxStrength, 15);
  int index = 0;
  int level = 0;
  UserDataManager::GetCharacterIndexAndLevel("Bowman12", index, level);
  // The trailing number is split off as the level, and the rest is looked up among the heroes,
  // where Bowman stands at position 1. An unknown name gives -1 for both.
  EXPECT_EQ(std::make_pair(index, level), std::make_pair(1, 12));
  UserDataManager::GetCharacterIndexAndLevel("Nobody", index, level);
  EXPECT_EQ(std::make_pair(index, level), std::make_pair(-1, -1));
  std::optional<std::string> hero;
  int skin = 0;
  UserDataManager::GetCharacterNameAndSkinId("BloodMage3", hero, skin);
  EXPECT_EQ(hero, "BloodMage");
  EXPECT_EQ(skin, 3);
  net::S2C_AchievementData& fresh = store->GetAchievementData(99);
  // Asking for an id the account lacks creates its record, and the same object comes back the next
  // time, so a change made through the reference is kept.
  EXPECT_EQ(&fresh, &store->GetAchievementData(99));

  // The settlement resend is asked for once, for the local user.
  EXPECT_EQ(resends, (std::vector<std::string>{"u1"}));
  EXPECT_EQ(beacons, (std::vector<int>{10001}));
  EXPECT_EQ(std::count(raised.begin(), raised.end(), "UserDataEventOnS2CLogin"), 1);
  // One notification, although the reply carries diamonds in two places.
  EXPECT_EQ(std::count(raised.begin(), raised.end(), "UserDataEventOnDiamondChange"), 1);
  EXPECT_EQ(std::count(raised.begin(), raised.end(), "RedImageEventMail"), 1);

  // A second good login in the lobby resends nothing; a scene other than the lobby re-arms it.
  store->AfterSceneLoaded("Lobby");
  Deliver(reply);
  EXPECT_EQ(resends.size(), 1u);
  store->AfterSceneLoaded("Battle");
  Deliver(reply);
  EXPECT_EQ(resends.size(), 2u);
}

TEST_F(StoreTest, ALoginStillToBeCompletedFillsTheStoreWithoutTheLoginEvents) {
  // 2002 (a name is asked for) and 4038 (real-name verification) are logged in: no other reply
  // follows, so the store is filled from this one.
  for (const int16_t code : {int16_t{2002}, int16_t{4038}}) {
    SCOPED_TRACE(code);
    auto reply = RecordedLogin();
    reply.rtCode = code;
    // 42 for code 2002 and 48 for 4038. The two differ so that the second pass cannot succeed on
    // what the first left behind.
    reply.moneyData->diamond = 40 + code % 10;
    Record({ev::UserDataEvent::OnS2CLogin, ev::UserDataEvent::OnDiamondChange});
    Deliver(reply);
    EXPECT_EQ(store->diamond(), 40 + code % 10);
    EXPECT_EQ(store->data().mailDataList.size(), 3u);
    // The balance is announced as usual, while OnS2CLogin, which marks a complete login, stays
    // out.
    EXPECT_EQ(raised, std::vector<std::string>{std::string(ev::UserDataEvent::OnDiamondChange)});
    StopRecording();
    // StopRecording does not empty the list, and the next code compares it whole.
    raised.clear();
  }
  EXPECT_TRUE(resends.empty()) << "the settlement resend waits for a complete login";
}

TEST_F(StoreTest, RefusedOrUnreadableLoginLeavesTheStoreIntact) {
  auto good = RecordedLogin();
  Deliver(good);
  // Recording begins after the good login, so whatever appears in raised comes from the replies
  // below.
  Record({ev::UserDataEvent::OnS2CLogin, ev::UserDataEvent::OnDiamondChange});

  auto refused = RecordedLogin();
  // With this result code the reply is not applied, so neither the changed balance nor the changed
  // name may show.
  refused.rtCode = 4001;
  refused.moneyData->diamond = 1;
  refused.nickname = std::string("Other");
  Deliver(refused);
  EXPECT_EQ(store->diamond(), 100);
  EXPECT_EQ(store->data().Nickname, "Ann");

  // The one achievement without a config row spoils the whole reply. The new balance and the
  // emptied mail list must not be taken over either: the fill is all or nothing.
  auto unknownAchievement = RecordedLogin();
  unknownAchievement.moneyData->diamond = 2;
  unknownAchievement.achievementData->push_back(Make<net::S2C_AchievementData>([](auto& a) { a.achievementId = 40404; }));
  unknownAchievement.mail->clear();
  Deliver(unknownAchievement);
  EXPECT_EQ(store->diamond(), 100);
  EXPECT_EQ(store->data().mailDataList.size(), 3u);
  EXPECT_EQ(store->data().achievementDataDic.size(), 2u);
  EXPECT_TRUE(raised.empty());
  // Still the single resend of the first login; a refused reply asks for none.
  EXPECT_EQ(resends.size(), 1u);

  // A frame cut short: the codec reads the missing fields as absent.
  auto whole = RecordedLogin();
  whole.moneyData->diamond = 3;
  auto frame = net::NetSystemManager::GetProtocolBytes(whole);
  // Half the frame ends in the middle of the fields. Since the codec does not fail on this, the
  // store itself has to notice that the last field is absent.
  frame.resize(frame.size() / 2);
  errors.clear();
  net.OnEvent(net::NetSystemManager::kServerEventCode, net::EventContent::Bytes(frame), 0);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "login reply not applied: the login reply ends before its last field"), 1);
  EXPECT_EQ(store->diamond(), 100);
  EXPECT_EQ(store->GetRoleLevel("BloodMage"), 3);
  EXPECT_TRUE(raised.empty());

  // A version that is no dotted number is logged, and the version read earlier stays.
  auto badVersion = RecordedLogin();
  badVersion.version = std::string("abc");
  Deliver(badVersion);
  EXPECT_EQ(store->data().version, (std::vector<int>{1, 2}));
  EXPECT_NE(std::find(errors.begin(), errors.end(), "传入Version有误为abc"), errors.end());
}

// Regression: one out-of-range index (a first-recharge day past its list, an achievement outside
// every red-dot group) refused the whole reply while the login still went on to the lobby.
TEST_F(StoreTest, OutOfRangeLoginEntriesAreSkippedAndARefusedFillIsKnown) {
  UserDataServices services = Services();
  // With no groups, the unopened achievement 10001 has no dot to light. The store logs that and
  // goes on with the rest of the reply.
  services.lastAchievementId = [] { return 5; };  // no red-dot groups at all
  store = std::make_unique<UserDataManager>(net, services);
  auto login = RecordedLogin();
  login.firstRechargeInfoData = Make<net::S2C_FirstRechargeInfoData>([](auto& f) {
    // Day 7 would index past the two entries, so this part is skipped and its flag stays false.
    f.day = 7;
    f.getType = std::vector<int32_t>{1, 0};
  });
  Deliver(login);
  EXPECT_EQ(store->diamond(), 100);
  EXPECT_FALSE(store->loginFillRefused());
  EXPECT_FALSE(store->data().isGetFirtRecharge);
  // Compared as a whole list, so these two lines have to be the only errors of the login, in this
  // order.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "login reply: firstRechargeInfoData day 7 is past its 2 getType entries; skipped",
                        "login reply: achievement 10001 is in no group of 0; its red dot is skipped"}));

  // The same achievement twice is treated as an unusable reply, unlike a repeated material or
  // shortcut slot, where one of the two is taken.
  auto repeated = RecordedLogin();
  repeated.achievementData->push_back(repeated.achievementData->front());
  Deliver(repeated);
  EXPECT_TRUE(store->loginFillRefused());
  Deliver(login);
  // The flag describes the latest reply: the next login that can be applied clears it.
  EXPECT_FALSE(store->loginFillRefused());
}

// Regression: an override that could not be applied threw out of the login handler before the
// account was filled.
TEST_F(StoreTest, AFailingConfigOverrideStillFillsTheAccount) {
  // The override wants to take its value from a row named Nope, which BaseSettingConfig does not
  // have, so applying it fails.
  Table("ChangeBaseSettingConfig", {{"bad", {{"RePlacedConfig", "BaseSettingConfig"}, {"IsString", "0"},
                                             {"BeReplacedStringID", "VitalityMax"}, {"RePlacedStringID", "Nope"}}}});
  // Table only changed the source text. The tables are loaded again before the new store is built.
  ReloadTables();
  store = std::make_unique<UserDataManager>(net, Services());
  auto login = RecordedLogin();
  login.curLoginTime = 1;
  login.rePlacedConfigArray.emplace();
  login.rePlacedConfigArray->push_back(Make<net::RePlacedConfigData>([](auto& d) {
    // Names the config row above; with the login time at 1 and this time at 1000 the override is
    // tried.
    d.ID = std::string("bad");
    d.replacedTime = 1000;
  }));
  errors.clear();
  Deliver(login);
  EXPECT_EQ(store->diamond(), 100);
  EXPECT_FALSE(store->loginFillRefused());
  // One line reports the failed override, and the balance checked above shows that the fill went
  // on after it.
  EXPECT_EQ(errors, std::vector<std::string>{"login reply: config overrides not applied: BaseSettingConfig Nope 找不到"});
}

// One recorded reply per case, applied to the store after the recorded login.
struct HandlerCase {
  const char* name;
  // A factory rather than a message, because a unique_ptr cannot be copied along with the case
  // table.
  std::function<std::unique_ptr<net::BaseProtocol>()> reply;
  std::function<void(UserDataManager&)> check;
  // The exact raises in order, repeats included; an empty list asserts silence.
  std::vector<std::string> events;
};

template <class T>
std::function<std::unique_ptr<net::BaseProtocol>()> Reply(std::function<void(T&)> fill) {
  // Runs Blank, then the success code, then the case's own filler, so a case can still turn its
  // reply into a refusal by setting another rtCode.
  return [fill] {
    auto m = std::make_unique<T>();
    Blank(*m);
    // Set only where the type has such a field; pushes without a result code compile through the
    // same helper.
    if constexpr (requires { m->rtCode; }) m->rtCode = 2001;
    fill(*m);
    return std::unique_ptr<net::BaseProtocol>(std::move(m));
  };
}

TEST_F(StoreTest, ChangeHandlersUpdateTheStoreAndRaiseTheirEvents) {
  const std::vector<HandlerCase> cases = {
      {"refresh player data", Reply<net::S2C_RefreshPlayerData>([](auto& m) {
         // Types and amounts are parallel lists, and the amounts are new balances, not additions:
         // diamond becomes 50. Crystal is written with the 5 it already has, so it raises nothing.
         m.type = std::vector<int32_t>{0, 9, 4};
         m.Num = std::vector<int32_t>{50, 7, 5};
       }),
       [](UserDataManager& s) {
         EXPECT_EQ(s.diamond(), 50);
         EXPECT_EQ(s.crystal(), 5);
       },
       {"UserDataEventOnDiamondChange"}},
      {"diamond push", Reply<net::S2C_DiamondChange>([](auto& m) { m.diamond = 7; }),
       [](UserDataManager& s) { EXPECT_EQ(s.diamond(), 7); }, {"UserDataEventOnDiamondChange"}},
      {"refused sign-in changes nothing", Reply<net::S2C_DailySign>([](auto& m) { m.rtCode = 4001; }),
       [](UserDataManager& s) { EXPECT_FALSE(s.data().isFinishDailySign); }, {}},
      {"daily sign-in", Reply<net::S2C_DailySign>([](auto&) {}),
       [](UserDataManager& s) {
         EXPECT_TRUE(s.data().isFinishDailySign);
         EXPECT_EQ(s.data().finishDailySign, 1);
       },
       {"RedImageEventDailySign"}},
      {"daily sign-in adds its reward", Reply<net::S2C_DailySign>([](auto& m) {
         // 5 of code 0 and 2 of code 4 are added: 100 + 5 = 105 and 5 + 2 = 7. The currency events
         // come before the sign-in's red dot.
         m.itemData->typeArray = std::vector<int32_t>{0, 4};
         m.itemData->configArray = std::vector<net::String>{std::string(), std::string()};
         m.itemData->numArray = std::vector<int32_t>{5, 2};
       }),
       [](UserDataManager& s) {
         EXPECT_EQ(s.diamond(), 105);
         EXPECT_EQ(s.crystal(), 7);
       },
       {"UserDataEventOnDiamondChange", "UserDataEventOnCrystalChange", "RedImageEventDailySign"}},
      {"28-day sign-in adds its reward and replaces the state", Reply<net::S2C_TwentyEightDaysSign>([](auto& m) {
         // The bundle is added to the balance, 100 + 10 = 110, whereas the sign-in state is
         // replaced by the reply's.
         m.typeArray = std::vector<int32_t>{0};
         m.configArray = std::vector<net::String>{std::string()};
         m.numArray = std::vector<int32_t>{10};
         m.day = 3;
         m.signDay = 2;
         m.refreshState = std::vector<int32_t>{1, 1, 0};
         m.isSigned = true;
       }),
       [](UserDataManager& s) {
         EXPECT_EQ(s.diamond(), 110);
         EXPECT_EQ(s.data().twentyEightDaysSignInfo->signDay, 2);
         EXPECT_EQ(*s.data().twentyEightDaysSignInfo->refreshState, (std::vector<int32_t>{1, 1, 0}));
       },
       {"UserDataEventOnDiamondChange"}},
      {"refused 28-day sign-in changes nothing", Reply<net::S2C_TwentyEightDaysSign>([](auto& m) {
         // The reward lists are filled in despite the refusal, so the unchanged balance shows that
         // the code is looked at before any granting.
         m.rtCode = 4045;
         m.typeArray = std::vector<int32_t>{0};
         m.configArray = std::vector<net::String>{std::string()};
         m.numArray = std::vector<int32_t>{10};
       }),
       [](UserDataManager& s) { EXPECT_EQ(s.diamond(), 100); }, {}},
      {"a bundle without a request changes nothing", Reply<net::S2C_OpenBox>([](auto& m) {
         // A successful reply, but this store has asked for no box, so the content is not granted.
         m.typeArray = std::vector<int32_t>{0};
         m.configArray = std::vector<net::String>{std::string()};
         m.numArray = std::vector<int32_t>{10};
       }),
       [](UserDataManager& s) { EXPECT_EQ(s.diamond(), 100); }, {}},
      {"new mail goes last", Reply<net::S2C_MailData>([](auto& m) { m.mailId = 1; }),
       [](UserDataManager& s) { EXPECT_EQ(s.data().mailDataList.back()->mailId, 1); }, {"RedImageEventMail"}},
      {"mail attachment taken", Reply<net::S2C_OpenMailTreasure>([](auto& m) { m.mailId = 3; }),
       [](UserDataManager& s) { EXPECT_EQ(s.data().mailDataList[1]->status, 2); }, {"RedImageEventMail"}},
      {"speaker lines", Reply<net::S2C_ServerSpeaker>([](auto& m) {
         // The time field says how often the line is shown: 2 puts it into the queue twice.
         m.content = std::string("hi");
         m.time = 2;
       }),
       [](UserDataManager& s) { EXPECT_EQ(s.speakerQueue().size(), 2u); }, {}},
      {"a huge speaker count is bounded", Reply<net::S2C_ServerSpeaker>([](auto& m) {
         m.content = std::string("spam");
         // One message adds at most 100 lines, however large its count.
         m.time = 2000000000;
       }),
       [](UserDataManager& s) { EXPECT_EQ(s.speakerQueue().size(), 100u); }, {}},
      {"the speaker queue is bounded", Reply<net::S2C_ServerSpeaker>([](auto& m) {
         m.content = std::string("line");
         m.time = 100;
       }),
       [](UserDataManager& s) {
         // Three further messages of 100 would make 400 lines. The queue stops at 300 and ends
         // with the newest text, so old lines give way to new ones.
         net::S2C_ServerSpeaker more;
         more.content = std::string("more");
         more.time = 100;
         for (int i = 0; i < 3; ++i) s.OnServerSpeakerCallBack(more);
         EXPECT_EQ(s.speakerQueue().size(), 300u);
         EXPECT_EQ(s.speakerQueue().back(), "more");
       }, {}},
      {"achievement treasure", Reply<net::S2C_OpenAchievementTreasure>([](auto& m) { m.wearAchievementId = 10001; }),
       [](UserDataManager& s) {
         // Opening the treasure takes the group's count from 1 to 0 and marks the record as
         // opened, so the dot cannot return for it.
         EXPECT_EQ(s.data().achievementDataRedImageList[0], 0);
         EXPECT_TRUE(s.data().achievementDataDic.at(10001)->isOpenTreasure);
       },
       {"RedImageEventAchievement"}},
      {"title taken off", Reply<net::S2C_WearAchievement>([](auto& m) { m.wearAchievementId = 0; }),
       [](UserDataManager& s) {
         // Id 0 means no title. The current row is emptied, and the flag on the achievement worn
         // until now has to be cleared too.
         EXPECT_FALSE(s.data().curWearAchievementRow);
         EXPECT_FALSE(s.data().achievementDataDic.at(20003)->isWear);
       },
       {}},
      {"hunter rank 3", Reply<net::S2C_LevelUpHunter>([](auto& m) { m.curHunterLevel = 3; }),
       [](UserDataManager& s) {
         EXPECT_EQ(s.data().hunterLevel, 3);
         // Rank 3 brings its own unlock into the set at once, without a new login.
         EXPECT_EQ(s.data().unlockItemSet.count(3), 1u);
       },
       {"RedImageEventNewHunter", "RedImageEventGiftpack"}},
      {"magic shop free good", Reply<net::S2C_ShopList>([](auto& m) {
         m.outsideShopConfig = std::string("MagicShop");
         m.shopDataArray.emplace();
         m.shopDataArray->push_back(Make<net::ShopData>([](auto& g) {
           // One left at a cost of 0 makes a good free and sets the flag the red dot follows.
           g.num = 1;
           g.costNum = 0;
         }));
       }),
       [](UserDataManager& s) { EXPECT_TRUE(s.data().IsFreeGoods); }, {"RedImageEventFreeGoods"}},
      {"other shop ignored", Reply<net::S2C_ShopList>([](auto& m) { m.outsideShopConfig = std::string("Other"); }),
       [](UserDataManager& s) { EXPECT_FALSE(s.data().IsFreeGoods); }, {}},
      {"shop refresh charges its step", Reply<net::S2C_RefreshShop>([](auto& m) {
         m.outsideShopConfig = std::string("MagicShop");
         // One refresh left of three means that the cost at index 3 - 1 - 1 = 1 is due: 100 - 10 =
         // 90.
         m.refreshTimeNumLeft = 1;
       }),
       [](UserDataManager& s) { EXPECT_EQ(s.diamond(), 90); }, {"UserDataEventOnDiamondChange"}},
      {"smash egg free", Reply<net::S2C_Smashegg>([](auto& m) { m.Timeleft = 0; }),
       [](UserDataManager& s) { EXPECT_TRUE(s.data().FreeSmashEgg); }, {"RedImageEventFreeSmashEgg"}},
      // The reply judges the invite flag as the login does: a claimable slot on either page
      // leaves the activity unfinished.
      {"invite reward still claimable on one page", Reply<net::S2C_InviteGetReward>([](auto& m) {
         // State 1 is the claimable one; 0 and 2 do not hold the activity open, as the next case
         // shows.
         m.eliteTaskStateArray = std::vector<int32_t>{1};
         m.tiroTaskStateArray = std::vector<int32_t>{0};
       }),
       [](UserDataManager& s) { EXPECT_FALSE(s.data().isFinishInviteTask); },
       {"RedImageEventInvite", "RedImageEventActivity"}},
      {"invite rewards all claimed", Reply<net::S2C_InviteGetReward>([](auto& m) {
         m.eliteTaskStateArray = std::vector<int32_t>{2, 0};
         m.tiroTaskStateArray = std::vector<int32_t>{2};
       }),
       [](UserDataManager& s) { EXPECT_TRUE(s.data().isFinishInviteTask); },
       {"RedImageEventInvite", "RedImageEventActivity"}},
      {"invite reward adds its items and replaces the view's tasks", Reply<net::S2C_InviteGetReward>([](auto& m) {
         // Three things have to happen together: the bundle is added, the task lists of the stored
         // view are replaced, and the invite dots are refreshed after the currency event.
         m.eliteTaskLevelArray = std::vector<int32_t>{2, 1};
         m.eliteTaskStateArray = std::vector<int32_t>{0, 0};
         m.tiroTaskLevelArray = std::vector<int32_t>{1};
         m.tiroTaskStateArray = std::vector<int32_t>{0};
         m.itemData->typeArray = std::vector<int32_t>{0};
         m.itemData->configArray = std::vector<net::String>{std::string()};
         m.itemData->numArray = std::vector<int32_t>{5};
       }),
       [](UserDataManager& s) {
         EXPECT_EQ(s.diamond(), 105);
         ASSERT_TRUE(s.data().inviteViewInfo);
         EXPECT_EQ(*s.data().inviteViewInfo->eliteTaskLevelArray, (std::vector<int32_t>{2, 1}));
         EXPECT_EQ(*s.data().inviteViewInfo->tiroTaskStateArray, (std::vector<int32_t>{0}));
       },
       {"UserDataEventOnDiamondChange", "RedImageEventInvite", "RedImageEventActivity"}},
      {"refused invite reward changes nothing", Reply<net::S2C_InviteGetReward>([](auto& m) {
         // The code is the only thing that differs in kind from the accepted reward, so neither
         // the items nor the task lists may be applied.
         m.rtCode = 4033;
         m.eliteTaskLevelArray = std::vector<int32_t>{2, 1};
         m.itemData->typeArray = std::vector<int32_t>{0};
         m.itemData->configArray = std::vector<net::String>{std::string()};
         m.itemData->numArray = std::vector<int32_t>{5};
       }),
       [](UserDataManager& s) {
         EXPECT_EQ(s.diamond(), 100);
         ASSERT_TRUE(s.data().inviteViewInfo);
         EXPECT_NE(s.data().inviteViewInfo->eliteTaskLevelArray, (std::vector<int32_t>{2, 1}));
       },
       {}},
      {"invite box adds its items and keeps the view's progress", Reply<net::S2C_InviteGetBox>([](auto& m) {
         m.boxState = 2;
         // Carried by the reply but not taken over: the view receives the new box state and keeps
         // its own total.
         m.totalGet = 31;
         m.typeArray = std::vector<int32_t>{0};
         m.configArray = std::vector<net::String>{std::string()};
         m.numArray = std::vector<int32_t>{5};
       }),
       [](UserDataManager& s) {
         EXPECT_EQ(s.diamond(), 105);
         EXPECT_TRUE(s.data().isFinishInviteTask);
         ASSERT_TRUE(s.data().inviteViewInfo);
         EXPECT_EQ(s.data().inviteViewInfo->boxState, 2);
         EXPECT_NE(s.data().inviteViewInfo->totalGet, 31);
       },
       {"UserDataEventOnDiamondChange", "RedImageEventInvite", "RedImageEventActivity"}},
      {"invite view kept whole", Reply<net::S2C_InviteRefreshView>([](auto& m) {
         // Here the view is stored as sent, total included, in contrast to the box reply above.
         m.inviteCode = std::string("ABCD2345");
         m.totalGet = 3;
       }),
       [](UserDataManager& s) {
         ASSERT_TRUE(s.data().inviteViewInfo);
         EXPECT_EQ(*s.data().inviteViewInfo->inviteCode, "ABCD2345");
         EXPECT_EQ(s.data().inviteViewInfo->totalGet, 3);
       },
       {}},
      {"treasure items", Reply<net::S2C_OpenTreasure>([](auto& m) {
         m.itemData.emplace();
         for (const char* id : {"gem", "skin", "hero", "odd"}) {
           m.itemData->push_back(Make<net::S2C_TreasureItemData>([&](auto& i) {
             // The config row decides what an item is. The gem adds 5 diamonds, Bowman2 adds skin
             // 2 to Bowman's list, and Scat becomes an owned hero at level 0; the row of type 9
             // raises no event.
             i.openTreasureItemId = std::string(id);
             i.num = 5;
           }));
         }
       }),
       [](UserDataManager& s) {
         EXPECT_EQ(s.diamond(), 105);
         EXPECT_EQ(*s.GetRole("Bowman")->skinArray, (std::vector<int32_t>{0, 2}));
         EXPECT_EQ(s.GetRoleLevel("Scat"), 0);
       },
       {"UserDataEventOnDiamondChange"}},
      {"talent level-up of type 1", Reply<net::S2C_LevelUpNewTalent>([](auto& m) {
         // Type 1 moves the second talent counter and leaves the first at 4. Row 31005 prices the
         // step: 100 - 40 = 60 diamonds and 9 - 3 = 6 of material 500.
         m.role = std::string("Scat");
         m.type = 1;
       }),
       [](UserDataManager& s) {
         EXPECT_EQ(s.GetRole("Scat")->normalTalentLevel, 1);
         EXPECT_EQ(s.GetRole("Scat")->talentLevel, 4);
         EXPECT_EQ(s.diamond(), 60);
         EXPECT_EQ(s.data().materialDic.at(500), 6);
       },
       {"UserDataEventOnDiamondChange", "RedImageEventNewHunter"}},
      {"talents learned on a new page", Reply<net::S2C_LearnNewTalent>([](auto& m) {
         m.role = std::string("BloodMage");
         m.talentPageId = 1;
         // A repeated id stands for a further level, so 7, 7, 9 means talent 7 at level 2 and
         // talent 9 at level 1.
         m.talentIdArray = std::vector<int32_t>{7, 7, 9};
       }),
       [](UserDataManager& s) {
         const auto& pages = s.GetRole("BloodMage")->myTalentPageDataList;
         // The login sent no pages for this hero. All three configured ones are created, and the
         // one the reply names is worn.
         ASSERT_EQ(pages.size(), 3u);
         EXPECT_TRUE(pages[0]->isWear);
         EXPECT_FALSE(pages[1]->isWear);
         EXPECT_EQ(pages[0]->GetLevel(7), 2);
         EXPECT_EQ(pages[0]->GetLevel(9), 1);
       },
       {}},
      {"card level 3", Reply<net::S2C_LevelCard>([](auto& m) {
         m.newCardPackageConfig = std::string("c1");
         // The charge is 4, the entry at index 3 of LevelUpNeedMaterialNum 1;2;3;4, so 9 of
         // material 500 become 5.
         m.level = 3;
       }),
       [](UserDataManager& s) {
         EXPECT_EQ(s.data().newCardPackageData->GetCardLevel("c1"), 3);
         EXPECT_EQ(s.data().materialDic.at(500), 5);
       },
       {"UserDataEventOnNewPackageAllPanelUpdate", "RedImageEventCardLevelUp"}},
      {"card page worn", Reply<net::S2C_WearCardPage>([](auto& m) { m.index = 2; }),
       [](UserDataManager& s) { EXPECT_EQ(s.data().newCardPackageData->GetCurWearingPage(), 2); },
       {"UserDataEventOnNewPackageAllPanelUpdate"}},
      {"vitality spent", Reply<net::S2C_UseVitality>([](auto& m) {
         // The reply brings a whole vitality record, and the point count is taken from it rather
         // than reckoned.
         m.vitalityData = Make<net::VitalityData>([](auto& v) { v.curVitality = 1; });
       }),
       [](UserDataManager& s) { EXPECT_EQ(s.strengthDataManager().curStrength, 1); }, {"UserDataEventOnVitalityRefresh"}},
      {"material used", Reply<net::S2C_UseMaterial>([](auto& m) {
         m.materialData.emplace();
         m.materialData->push_back(Make<net::MaterialData>([](auto& e) {
           // One of one is used. The entry stays at 0 instead of being erased; otherwise at would
           // throw in the check.
           e.id = 501;
           e.num = 1;
         }));
       }),
       [](UserDataManager& s) { EXPECT_EQ(s.data().materialDic.at(501), 0); }, {}},
      {"card package level-up adds a new one", Reply<net::S2C_LevelUpCardPackage>([](auto& m) {
         // Z is not among the packages held, so it is appended at the end. The money record
         // repeats the current balances and therefore raises nothing.
         m.packageData = Make<net::CardPackageData>([](auto& p) {
           p.cardPackage = std::string("Z");
           p.level = 2;
         });
         m.moneyData = Money(100, 5);
       }),
       [](UserDataManager& s) { EXPECT_EQ(*s.data().packageDataList.back()->cardPackage, "Z"); }, {}},
  };
  // Events outside this list go unnoticed by the comparison, so a handler raising a new one needs
  // it added here.
  const std::vector<std::string_view> watched = {
      ev::UserDataEvent::OnDiamondChange, ev::UserDataEvent::OnCrystalChange, ev::UserDataEvent::OnNewPackageAllPanelUpdate,
      ev::UserDataEvent::OnVitalityRefresh, ev::RedImageEvent::DailySign, ev::RedImageEvent::Mail,
      ev::RedImageEvent::Achievement, ev::RedImageEvent::NewHunter, ev::RedImageEvent::Giftpack,
      ev::RedImageEvent::FreeGoods, ev::RedImageEvent::FreeSmashEgg, ev::RedImageEvent::Invite,
      ev::RedImageEvent::Activity, ev::RedImageEvent::CardLevelUp};
  for (const auto& c : cases) {
    // The listeners come off before the next login, whose own events would otherwise mix with
    // those of the case.
    StopRecording();
    // A fresh store for each case keeps the balances traceable from the login's 100 diamonds and 5
    // crystals.
    store = std::make_unique<UserDataManager>(net, Services());
    auto login = RecordedLogin();
    Deliver(login);
    raised.clear();
    // Recording starts after the login, so the list below holds what the one reply raised.
    Record(watched);
    auto reply = c.reply();
    Deliver(*reply);
    SCOPED_TRACE(c.name);
    c.check(*store);
    EXPECT_EQ(raised, c.events);
  }
}

// Forging and pet raising charge their rows' materials, the abyss box grants its rewards: each
// reply is applied only to the store's own request waiting for it, and the same reply again
// changes nothing.
TEST_F(StoreTest, ForgingAndPetRepliesChargeOnlyForTheirRequest) {
  // A request is noted only if it can be sent, so the recording transport is attached before the
  // first call that asks.
  net.Init(transport);
  struct AskedCase {
    // Sends the request and tells whether it went out; the test stops if it did not.
    std::function<bool(UserDataManager&)> ask;
    HandlerCase handler;
  };
  const std::vector<AskedCase> cases = {
      {[](UserDataManager& s) { return s.Forge("potion", 1); },
      {"potion forged", Reply<net::S2C_Forging>([](auto& m) { m.ForgingItemId = std::string("potion"); }),
       [](UserDataManager& s) {
         // The potion costs 2 of material 500, so 9 - 2 = 7. A second application would show as 5
         // and as a second potion.
         EXPECT_EQ(s.data().potionlist, (std::vector<std::string>{"potion"}));
         EXPECT_EQ(s.data().materialDic.at(500), 7);
       },
       {}}},
      {[](UserDataManager& s) { return s.UpgradePet("Fox", 0); },
      {"pet star-up charges row 100", Reply<net::S2C_UpgradePet>([](auto& m) {
         m.petId = std::string("Fox");
         m.type = 0;
         m.petDataArray.emplace();
         m.petDataArray->push_back(Make<net::S2C_PetData>([](auto& p) {
           p.petid = std::string("Fox");
           p.petlevel = 2;
           p.petstarlevel = 1;
         }));
         // The crystals left after the price are given here. The store takes over the 3 and
         // charges the material on its own, 9 - 1 = 8; taking the 2 crystals off as well would
         // leave 1.
         m.moneyData = Money(100, 3);
       }),
       [](UserDataManager& s) {
         EXPECT_EQ(s.crystal(), 3);
         EXPECT_EQ(s.data().materialDic.at(500), 8);
         EXPECT_EQ(s.data().petDataArray[0]->petstarlevel, 1);
       },
       {"UserDataEventOnCrystalChange"}}},
      {[](UserDataManager& s) { return s.OpenAbyssBox(); },
       {"abyss box", Reply<net::S2C_GetAbyssBox>([](auto& m) {
          // The box state is stored from the reply, and the bundle beside it adds 5 diamonds.
          m.abyssBoxInfoData = Make<net::S2C_AbyssBoxInfoData>([](auto& b) {
            b.curNum = 100;
            b.state = 2;
          });
          m.boxData->typeArray = std::vector<int32_t>{0};
          m.boxData->configArray = std::vector<net::String>{std::string()};
          m.boxData->numArray = std::vector<int32_t>{5};
        }),
        [](UserDataManager& s) {
          EXPECT_EQ(s.diamond(), 105);
          ASSERT_TRUE(s.data().abyssBoxInfoData);
          EXPECT_EQ(s.data().abyssBoxInfoData->state, 2);
        },
        {"UserDataEventOnDiamondChange"}}},
  };
  for (const auto& [ask, c] : cases) {
    SCOPED_TRACE(c.name);
    StopRecording();
    store = std::make_unique<UserDataManager>(net, Services());
    auto login = RecordedLogin();
    Deliver(login);
    auto reply = c.reply();
    // A successful reply that no request is waiting for must leave potions and materials as the
    // login set them.
    Deliver(*reply);  // before its request: nothing waits for it
    EXPECT_TRUE(store->data().potionlist.empty());
    EXPECT_EQ(store->data().materialDic.at(500), 9);
    raised.clear();
    Record({ev::UserDataEvent::OnCrystalChange, ev::UserDataEvent::OnDiamondChange});
    ASSERT_TRUE(ask(*store));
    Deliver(*reply);
    c.check(*store);
    // Compared before the repeat below, so the list covers one application.
    EXPECT_EQ(raised, c.events);
    Deliver(*reply);  // again: applied once
    // The first delivery used up the waiting request, so the same numbers have to hold after the
    // second.
    c.check(*store);
  }
}

// Regression: replies with counts or indexes far outside what the tables hold queued a line
// 3,000,000 times, threw out of the handler or overflowed the balances.
TEST_F(StoreTest, RepliesWithOutOfRangeValuesAreBoundedOrRefusedWithALogLine) {
  struct BadReply {
    const char* name;
    std::function<std::unique_ptr<net::BaseProtocol>()> reply;
    std::function<void(UserDataManager&)> check;
    std::string error;  // the start of the logged line; empty: none
  };
  const std::vector<BadReply> cases = {
      {"speaker asked 3,000,000 times", Reply<net::S2C_ServerSpeaker>([](auto& m) {
         m.content = std::string("hi");
         // Same limit of 100 as in the handler cases, but here the log line naming the excess is
         // checked as well.
         m.time = 3000000;
       }),
       [](UserDataManager& s) { EXPECT_EQ(s.speakerQueue().size(), 100u); },
       "S2C_ServerSpeaker time 3000000: shown 100 times"},
      {"refresh count below the range", Reply<net::S2C_RefreshShop>([](auto& m) {
         m.outsideShopConfig = std::string("MagicShop");
         // The cost index 3 - 1 - left gives 2147483650, more than a 32-bit int holds. The logged
         // number shows that it is reckoned in a wider type and then found to be outside the list.
         m.refreshTimeNumLeft = INT_MIN;
       }),
       [](UserDataManager& s) { EXPECT_EQ(s.diamond(), 100); },
       "S2C_RefreshShop refreshTimeNumLeft -2147483648: MagicShop has no refresh cost 2147483650"},
      {"refresh count above the shop's", Reply<net::S2C_RefreshShop>([](auto& m) {
         m.outsideShopConfig = std::string("MagicShop");
         // As many refreshes left as the shop has in total would mean that none was used: index 3
         // - 1 - 3 = -1, so nothing is charged.
         m.refreshTimeNumLeft = 3;
       }),
       [](UserDataManager& s) { EXPECT_EQ(s.diamond(), 100); },
       "S2C_RefreshShop refreshTimeNumLeft 3: MagicShop has no refresh cost -1"},
      {"treasure of int.MaxValue diamonds", Reply<net::S2C_OpenTreasure>([](auto& m) {
         m.itemData.emplace();
         m.itemData->push_back(Make<net::S2C_TreasureItemData>([&](auto& i) {
           i.openTreasureItemId = std::string("gem");
           // 100 + INT_MAX would overflow; the balance stops at INT_MAX instead, without a log
           // line.
           i.num = INT_MAX;
         }));
       }),
       [](UserDataManager& s) { EXPECT_EQ(s.diamond(), INT_MAX); }, ""},
      {"first-recharge day past its states", Reply<net::S2C_FirstRechargeGetReward>([](auto& m) {
         m.getType = std::vector<int32_t>{1, 1};
         // Day 3 has no entry among two states, so the flag stays false and the reply is logged.
         m.day = 3;
       }),
       [](UserDataManager& s) { EXPECT_FALSE(s.data().isGetFirtRecharge); },
       "S2C_FirstRechargeGetReward day 3 past its 2 states"},
      {"reward lists of unequal lengths", Reply<net::S2C_TwentyEightDaysSign>([](auto& m) {
         // The lists have 2, 1 and 3 entries, so one complete entry exists: 5 diamonds are
         // granted, which makes 105.
         m.typeArray = std::vector<int32_t>{0, 0};
         m.configArray = std::vector<net::String>{std::string()};
         m.numArray = std::vector<int32_t>{5, 5, 5};
       }),
       [](UserDataManager& s) { EXPECT_EQ(s.diamond(), 105); },
       "S2C_TwentyEightDaysSign: reward lists of 2, 1 and 3 entries; only the common part is granted"},
      {"talent level-up of a type past the ids", Reply<net::S2C_LevelUpNewTalent>([](auto& m) {
         m.role = std::string("Scat");
         // No level row belongs to a type this large. The step is logged and costs nothing.
         m.type = INT_MAX;
       }),
       [](UserDataManager& s) { EXPECT_EQ(s.diamond(), 100); },
       "S2C_LevelUpNewTalent type 2147483647: no talent level row"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store = std::make_unique<UserDataManager>(net, Services());
    auto login = RecordedLogin();
    Deliver(login);
    errors.clear();
    auto reply = c.reply();
    Deliver(*reply);
    c.check(*store);
    if (c.error.empty()) {
      // The streamed part runs only if the check fails, that is, when the list has an entry, so
      // front is not called on an empty list.
      EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], c.error);
    }
  }
}

// Regression: a stored hero or skin id with a number past int.MaxValue aborted the client.
TEST_F(StoreTest, StoredIdsWithUnreadableNumbersAreLoggedNotThrown) {
  struct IdCase {
    std::string id;
    int skin;
    int index;
    int level;
    bool logged;
  };
  // The number behind the name has to fit an int: 2147483647 is read and 2147483648 is not. A bare
  // name counts as number 0.
  const std::vector<IdCase> cases = {
      {"BloodMage12", 12, 0, 12, false},
      {"BloodMage", 0, 0, 0, false},
      {"BloodMage99999999999", 0, -1, -1, true},
      {"BloodMage2147483648", 0, -1, -1, true},
      {"BloodMage2147483647", INT_MAX, 0, INT_MAX, false},
  };
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.id);
    errors.clear();
    std::optional<std::string> hero;
    // Preset to a value no case expects, so an output the function left alone would show.
    int skin = -5;
    EXPECT_NO_THROW(UserDataManager::GetCharacterNameAndSkinId(c.id, hero, skin));
    // The hero is recovered even if the number cannot be read; the skin then falls back to 0.
    EXPECT_EQ(hero, std::optional<std::string>("BloodMage"));
    EXPECT_EQ(skin, c.skin);
    int index = -5, level = -5;
    EXPECT_NO_THROW(UserDataManager::GetCharacterIndexAndLevel(c.id, index, level));
    // The index query is stricter than the skin query: an unreadable number loses the hero too,
    // with -1 for both outputs.
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(level, c.level);
    // Two calls are made for an id, and each logs its own line.
    EXPECT_EQ(errors.size(), c.logged ? 2u : 0u);
  }
  errors.clear();
  int index = -5, level = -5;
  UserDataManager::GetCharacterIndexAndLevel("BloodMageX", index, level);
  EXPECT_EQ(index, -1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "stored id 'BloodMageX': number 'X' is not a level or skin");
}

TEST_F(StoreTest, StateFollowsTheRoomClient) {
  bool connected = false;
  bool inRoom = false;
  bool manager = false;
  // The lambdas read the local flags on each call, so flipping a flag is enough to change the
  // state.
  store->services().isConnected = [&] { return connected; };
  store->services().isInRoom = [&] { return inRoom; };
  store->services().hasRoomMatchManager = [&] { return manager; };
  manager = true;
  // Without a connection the answer is offline, even with a room match manager present.
  EXPECT_EQ(store->state(), UserState::offline);
  connected = true;
  // The match manager is looked at before the room flag. In a room without a manager the state is
  // playing, and with neither it is online.
  EXPECT_EQ(store->state(), UserState::inRoom);
  manager = false;
  inRoom = true;
  EXPECT_EQ(store->state(), UserState::playing);
  inRoom = false;
  EXPECT_EQ(store->state(), UserState::online);
}

TEST_F(StoreTest, CurrencyWritesRaiseOnlyOnChange) {
  Record({ev::UserDataEvent::OnStarNumChange});
  // The balance starts at 0, so writing 0 is no change; of the two writes of 6 only the first is
  // one.
  store->SetStarNum(0);
  store->SetStarNum(6);
  store->SetStarNum(6);
  EXPECT_EQ(raised.size(), 1u);
}

TEST_F(StoreTest, SettingsPersistAndReload) {
  // Nothing has been stored yet, so these are the defaults a first run sees.
  EXPECT_EQ(store->joystickType(), 2);
  EXPECT_EQ(store->bgmVolume(), 1.0f);
  EXPECT_EQ(store->effectNumLevel(), 1);
  EXPECT_EQ(store->miniMapShowType(), 1);
  EXPECT_EQ(store->userChooseHero(), "BloodMage");
  EXPECT_EQ(store->LastAppraiseTime(), "0");
  EXPECT_TRUE(store->isShake());
  EXPECT_FALSE(store->isShowFPS());
  // Level 5 lies past the known ones and still gets a usable set of limits rather than an error.
  EXPECT_EQ(UserDataManager::EffectNumLimits(5), (std::array<int, 3>{30, 30, 20}));

  Record({ev::UserDataEvent::OnJoystickOffsetChange});
  store->SetStatickJoystickOffset(0.5f);
  store->SetClickBtnOffset(0.25f);
  // Both setters report through the same event, one raise each.
  EXPECT_EQ(raised.size(), 2u);
  store->SetUserChooseHero("Bowman");
  store->SetIsAppraise(1);
  store->SetJoystickType(1);
  store->SetBgmVolume(0.5f);
  store->SetIsShake(false);
  store->SetLastSelectBigMap(4);
  // Detaches the first store before the file is opened a second time.
  core::PlayerPrefsManager::SetStore(nullptr);

  // Another run of the client on the same device, first as the same player, then as another.
  auto reloaded = std::make_unique<engine::Preferences>(folder_.Path() / "prefs.json");
  // These values come from prefs.json, so the setters above must have reached the file by now.
  core::PlayerPrefsManager::SetStore(reloaded.get());
  StopRecording();
  store = std::make_unique<UserDataManager>(net, Services());
  // The constructor alone does not bring the settings back; Init reads them.
  store->Init();
  EXPECT_EQ(store->userChooseHero(), "Bowman");
  EXPECT_EQ(store->IsAppraise(), 1);
  EXPECT_EQ(store->joystickType(), 1);
  EXPECT_EQ(store->bgmVolume(), 0.5f);
  EXPECT_EQ(store->statickJoystickOffset(), 0.5f);
  EXPECT_FALSE(store->isShake());
  // Follows the stored shake setting, although no test call sets it directly.
  EXPECT_FALSE(store->cameraShakeOn());
  EXPECT_EQ(store->lastSelectBigMap(), 4);
  uid = "u2";
  // The user id is asked for anew, so u2 gets the default hero and an appraise flag of 0. The
  // joystick type stays, as it belongs to the device and not to the player.
  store->ClearCacheUserData();
  EXPECT_EQ(store->userChooseHero(), "BloodMage");
  EXPECT_EQ(store->IsAppraise(), 0);
  EXPECT_EQ(store->joystickType(), 1);
  // The manager still points at this object, so its ownership moves to the fixture, where it lives
  // until TearDown has detached it.
  prefs_ = std::move(reloaded);
}

// The settings stored by an earlier run reach their facilities when the store starts: they used
// to be read into the store and applied nowhere.
TEST_F(StoreTest, StoredVolumesAndFrameRateSettingsAreAppliedAtStart) {
  // Written before the store exists, as an earlier run would have left them.
  core::PlayerPrefsManager::SavePlayerPrefs<float>(core::PlayerPrefsKey::BGMVolume, 0.25f);
  core::PlayerPrefsManager::SavePlayerPrefs<float>(core::PlayerPrefsKey::EffectSoundVolume, 0.75f);
  core::PlayerPrefsManager::SavePlayerPrefs<int32_t>(core::PlayerPrefsKey::ShowFPS, 1);
  core::PlayerPrefsManager::SavePlayerPrefs<int32_t>(core::PlayerPrefsKey::EffectNumLevel, 0);
  core::PlayerPrefsManager::SavePlayerPrefs<int32_t>(core::PlayerPrefsKey::ResolutionLevel, 2);
  UserDataServices services = Services();
  int frameRate = 0;
  std::optional<bool> fps;
  int resolution = -1;
  std::array<int, 3> limits{};
  // The callbacks note what they were given. The start values of the locals differ from the
  // expected ones, so a callback that is not called shows up.
  services.setTargetFrameRate = [&](int f) { frameRate = f; };
  services.showFps = [&](bool shown) { fps = shown; };
  services.applyResolutionLevel = [&](int level) { resolution = level; };
  services.applyEffectNumLimits = [&](const std::array<int, 3>& l) { limits = l; };
  store = std::make_unique<UserDataManager>(net, std::move(services));
  store->Init();
  EXPECT_EQ(core::AudioClipManager::bgmVolume(), 0.25f);
  EXPECT_EQ(core::AudioClipManager::effectSoundVolume(), 0.75f);
  EXPECT_EQ(frameRate, 60);
  EXPECT_EQ(fps, std::optional<bool>(true));
  EXPECT_EQ(resolution, 2);
  // The limits for the stored level 0, the smallest set the tests see.
  EXPECT_EQ(limits, (std::array<int, 3>{10, 10, 10}));
  // The volumes are held statically and would carry over into the next test.
  core::AudioClipManager::ResetForTesting();
}

// The vitality clock runs on the store's own frames: in a lobby scene a whole refresh period
// of simulated frames adds one point.
TEST_F(StoreTest, VitalityTicksOverSimulatedTimeInTheStore) {
  auto reply = RecordedLogin();
  Deliver(reply);
  ASSERT_EQ(store->strengthDataManager().curStrength, 4);
  store->AfterSceneLoaded("Lobby");
  store->Update(1.0f);
  // One of the two seconds has passed, so there is no point yet.
  EXPECT_EQ(store->strengthDataManager().curStrength, 4);
  store->Update(1.0f);  // the login's two seconds to the next point have passed
  EXPECT_EQ(store->strengthDataManager().curStrength, 5);
}

TEST_F(StoreTest, HoldingsByMoneyCodeAnswerFromTheStoreAndUnknownCodesLog) {
  store->SetDiamond(30);
  store->SetCrystal(7);
  // Held material is kept in a map by code. No login is needed for the queries: these three
  // holdings are set by hand.
  store->mutableData().materialDic[500] = 4;
  EXPECT_EQ(store->GetMoneyNum(0), 30);
  EXPECT_EQ(store->GetMoneyNum(4), 7);
  EXPECT_EQ(store->GetMoneyNum(500), 4);
  EXPECT_EQ(store->GetMoneyNum(300001), 0);  // listed, not held
  EXPECT_TRUE(store->IsMoneyEnough(500, 4));
  EXPECT_FALSE(store->IsMoneyEnough(500, 5));
  errors.clear();
  // Answered with 0 and without a log line, unlike code 123 below, although neither has a material
  // row here.
  EXPECT_EQ(store->GetMoneyNum(199999), 0);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(store->GetMoneyNum(123), 0);
  // Even an amount of 0 is not enough for an unknown code, so callers cannot pass the check by
  // asking for nothing.
  EXPECT_FALSE(store->IsMoneyEnough(123, 0));
  store->CostMoneyNum(123, 1);
  // One line from each of the three calls on code 123. The cost must also leave no entry behind,
  // which the next check looks at.
  EXPECT_EQ(errors, std::vector<std::string>(3, "没有123货币类型判断"));
  EXPECT_EQ(store->data().materialDic.count(123), 0U);
  store->CostMoneyNum(0, 50);
  EXPECT_EQ(store->diamond(), -20);  // no lower bound
  for (int code : {5, 6}) {
    // For these two codes there is no quiet fallback: reading, comparing and charging all throw.
    EXPECT_THROW((void)store->GetMoneyNum(code), std::logic_error);
    EXPECT_THROW((void)store->IsMoneyEnough(code, 1), std::logic_error);
    EXPECT_THROW(store->CostMoneyNum(code, 1), std::logic_error);
  }
}

TEST_F(StoreTest, GrantsOfCosmeticsAndOneOffItemsAreOwnedOnce) {
  // The type picks the list, the string names the config row and the number is the amount.
  store->AddOutsideType(21, "Wing", 1);
  store->AddOutsideType(22, "Smoke", 1);
  errors.clear();
  store->AddOutsideType(24, "Head1", 1);
  // The second grant of an owned head is logged and the list keeps one entry.
  store->AddOutsideType(24, "Head1", 1);
  EXPECT_EQ(store->data().ShipEffectArray, std::vector<std::string>{"Wing"});
  EXPECT_EQ(store->data().OutEffectArray, std::vector<std::string>{"Smoke"});
  EXPECT_EQ(store->data().playerHeadArray, std::vector<std::string>{"Head1"});
  // Regression: the log named the id, not the head's translated name.
  EXPECT_EQ(errors, std::vector<std::string>{"已经存在特效:Config/PlayerHeadConfig/Head1_Name"});
  store->AddOutsideType(25, "Frame1", 1);
  store->AddOutsideType(25, "Frame1", 1);
  EXPECT_EQ(store->data().playerHeadFrameArray, std::vector<std::string>{"Frame1"});
  EXPECT_EQ(errors.back(), "已经存在特效:Config/PlayerHeadFrameConfig/Frame1_Name");
  // An id without a config row throws rather than entering an unusable name into the list.
  EXPECT_THROW(store->AddOutsideType(21, "NoSuchWing", 1), config::ConfigError);
  store->mutableData().materialDic[300001] = 5;
  // A one-off item is held once whatever is granted: 5 held and 7 granted give 1. Material 500
  // below is simply added up, 0 + 3.
  store->AddOutsideType(300001, "", 7);
  EXPECT_EQ(store->GetMoneyNum(300001), 1);
  store->AddOutsideType(500, "", 3);
  EXPECT_EQ(store->GetMoneyNum(500), 3);
  errors.clear();
  // A code with neither a special kind nor a material row is logged and leaves no entry.
  store->AddOutsideType(123, "", 3);
  EXPECT_EQ(errors, std::vector<std::string>{"没有123货币类型判断"});
  EXPECT_EQ(store->data().materialDic.count(123), 0U);
}

// Week and month card days granted as goods (a card pack's payment, a mail, a box) are the
// account's card days, which lift the vitality cap; they are no material, though reward views
// draw them with material row 20.
TEST_F(StoreTest, MonthCardDaysGrantedAsGoodsAreTheAccountsCardDaysNotAMaterial) {
  struct Case {
    const char* name;
    std::string config;
    int num, days, cap;
  };
  // The cases build on one another in a single store: 7 days and then 30 more make 37. The cap
  // depends on whether days remain, not on how many.
  const std::vector<Case> cases = {
      {"no card yet", "", 0, 0, 10},
      {"no days", "0", 0, 0, 10},
      {"a week card", "0", 7, 7, 15},
      {"a month card besides", "1", 30, 37, 15},
  };
  for (const Case& c : cases) {
    // The first case grants nothing and checks the starting state.
    if (!c.config.empty()) store->AddOutsideType(20, c.config, c.num);
    EXPECT_EQ(store->data().monthCardDay, c.days) << c.name;
    EXPECT_EQ(store->strengthDataManager().MaxStrength, c.cap) << c.name;
    // Asking for code 20 is answered with 0 and no error, because MaterialConfig lists it; the
    // days must not show up as a holding.
    EXPECT_EQ(store->GetMoneyNum(20), 0) << c.name;
    EXPECT_EQ(store->data().materialDic.count(20), 0U) << c.name;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(StoreTest, CardPackageSlotsCountTheEnergyTotalsReached) {
  CardPackageEnergy::Init();
  EXPECT_EQ(CardPackageEnergy::CardPackageEnergyList(), (std::vector<int>{3, 5, 8, 1, 1, 1, 1, 1}));
  // Running sums of the list above: 3, 3 + 5 = 8, 8 + 8 = 16, and then one more for each slot.
  EXPECT_EQ(CardPackageEnergy::CardPackageEnergyTotalList(), (std::vector<int>{3, 8, 16, 17, 18, 19, 20, 21}));
  struct Case { int energy, slots; };
  // A slot opens when its total is reached exactly: 7 gives one slot and 8 gives two. Beyond the
  // last total of 21 the count stays at 8.
  for (const Case c : {Case{0, 0}, Case{7, 1}, Case{8, 2}, Case{20, 7}, Case{21, 8}, Case{500, 8}}) {
    EXPECT_EQ(CardPackageEnergy::PackageSlots(c.energy), c.slots) << c.energy;
  }
}


// The login screen's manager and the store on one front-end, the store listening first as in
// the client. Once the first scene after the login has loaded, a later login reply (the way
// back from a room, a reconnection) is the store's alone: it fills the account and lets the
// lobby's game begin again, and nothing of the login screen opens over the lobby.
class LoginPastTheLoginSceneTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Puts the encrypted save file into the test's own folder; TearDown restores the settings.
    core::PlayerPrefsManager::SetEncryptionSettings({(folder_.Path() / "SaveFile.dat").string(), "test-password", 1000});
    UserDataServices services = Services();
    services.setCanTandemBegin = [this](bool canBegin) { canTandemBegin = canBegin; };
    // The base fixture's store goes first. The new one is made before the login manager, which
    // keeps the listening order described above.
    store.reset();
    store = std::make_unique<UserDataManager>(net, services);
    // The hooks write into one list, so a single comparison shows both what was opened and in
    // which order.
    hooks.showWarning = [this](const std::string&, const std::string& text, bool) { shown.push_back("warning " + text); };
    hooks.showNameDialog = [this](auto, auto) { shown.push_back("name dialog"); };
    hooks.showRealNameForm = [this](std::function<void()> confirm, std::function<void()>) {
      shown.push_back("real-name form");
      // Keeps the form's confirm action, so the test can press the button itself.
      formConfirm = std::move(confirm);
    };
    // As the client's stand-in: the scene is in at once.
    hooks.loadScene = [this](const std::string& name) {
      shown.push_back("scene " + name);
      // Looks up login at call time; the hook is passed to the manager's constructor before that
      // pointer is set.
      login->OnSceneLoaded(name);
    };
    login = std::make_unique<session::LoginManager>(peer, net, hooks);
    // A raw pointer, so the manager has to be destroyed before the store, as TearDown does.
    login->store = store.get();
    login->nameSaveFiles = [](const std::string&) {};
    login->reportRole = [](const sdk::SetDataParam&) {};
    login->disconnect = [this] { shown.push_back("disconnect"); };
    // No server: a login call fails to connect; its key-values are what is read.
    peer.settings.ServerAddress = "127.0.0.1";
    peer.settings.ServerPort = 1;
  }
  void TearDown() override {
    login.reset();
    core::PlayerPrefsManager::ResetEncryptionSettings();
    StoreTest::TearDown();
  }
  // The recorded login with the guide finished, so that the real-name question is the next thing
  // the login screen does.
  net::S2C_Login Reply(int16_t rtCode, int diamond) {
    net::S2C_Login r = RecordedLogin();
    r.rtCode = rtCode;
    r.isFinishGuide = true;
    r.realType = 0;  // an account without a real-name type: the login screen asks for it
    r.moneyData = Money(diamond, 5);
    return r;
  }

  room::NetworkingPeer peer;
  session::SessionHooks hooks;
  std::unique_ptr<session::LoginManager> login;
  std::vector<std::string> shown;
  std::function<void()> formConfirm;
  // The store sets this through the setCanTandemBegin service; the test lowers it first to see it
  // raised again.
  bool canTandemBegin = true;
};

TEST_F(LoginPastTheLoginSceneTest, ALaterLoginReplyOnlyFillsTheStoreAndLetsTheLobbyBegin) {
  auto first = Reply(2001, 100);
  Deliver(first);
  ASSERT_EQ(shown, (std::vector<std::string>{"real-name form"}));
  ASSERT_TRUE(formConfirm);
  // The scene change waits for the form. Confirming loads the lobby, and with that the manager
  // leaves its login-scene state.
  formConfirm();
  EXPECT_EQ(shown, (std::vector<std::string>{"real-name form", "scene Lobby"}));
  EXPECT_FALSE(login->InLoginScene());
  // The store asks for the active scene through its service, so the member is changed along with
  // the load notice.
  scene = "Lobby";
  store->AfterSceneLoaded("Lobby");

  struct Case {
    int16_t rtCode;
    int diamond;  // what the store holds after it
  };
  // The same three codes that fill the store in the login tests, each with its own balance so that
  // every fill can be seen.
  const Case cases[] = {{2001, 250}, {2002, 260}, {4038, 270}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rtCode);
    shown.clear();
    canTandemBegin = false;  // a run's settlement held the lobby's game
    store->speakerQueue().push_back("a shout the lobby still shows");
    peer.AuthValues.Token = "secret-" + std::to_string(k.rtCode);  // rotated by this login
    auto later = Reply(k.rtCode, k.diamond);
    // The count is taken before delivery, as it must rise by one even though the manager shows
    // nothing.
    const int heard = login->LoginReplies();
    Deliver(later);
    EXPECT_EQ(login->LoginReplies(), heard + 1) << "the way back waits for it";
    // The text behind the check is read only when something was shown, so front always has an
    // element then.
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_EQ(store->diamond(), k.diamond);
    EXPECT_TRUE(canTandemBegin);
    // The line was queued before the reply, and a fill outside the login scene must not empty the
    // queue.
    EXPECT_FALSE(store->speakerQueue().empty()) << "the lobby's cache is kept";
    // The next start logs in with the secret this login handed out.
    login->AutoLoginLastUid();
    EXPECT_EQ(peer.AuthValues.UserId, "u1");
    EXPECT_EQ(peer.AuthValues.Token, "secret-" + std::to_string(k.rtCode));
  }

  // Back in the login scene (a logout, a change of account) the manager answers again.
  login->OnSceneLoaded("Login");
  EXPECT_TRUE(login->InLoginScene());
  shown.clear();
  auto again = Reply(2001, 300);
  Deliver(again);
  // Once the login scene is loaded, the same kind of reply opens the form again.
  EXPECT_EQ(shown, (std::vector<std::string>{"real-name form"}));
}

}  // namespace
}  // namespace player
