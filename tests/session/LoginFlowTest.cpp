/*
 * Follows a login from the parameters it sends, through the server's reply, to the scene, dialog
 * or refusal that results. The first fixture has no server: it inspects the peer's key-values and
 * feeds encoded replies straight into the net system. The second runs whole clients against the
 * devserver, pumping until a state is reached, and goes on to matching and to the resending of
 * settlements. The last one serves announcement boards from a local HTTP server. Stored
 * preferences and the save file link one client to the next, as they would link two runs of the
 * game.
 */
#include "session/LoginManager.h"

#include "core/text/FilterSensitiveWords.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "common/LogCapture.h"
#include "net/RecordingRoomTransport.h"
#include "net/rules/LoginToken.h"
#include "server/devserver/gameserver/SqlQuery.h"
#include "session/LiveSession.h"
#include "core/DevBuild.h"

namespace session::test {
namespace {

// Keeps the stored order, so comparing the result checks the order of the keys as well as their
// values.
std::vector<std::string> Keys(const room::AuthenticationValues& a) {
  std::vector<std::string> out;
  for (const auto& [k, v] : a.keyValueDic()) out.push_back(k + "=" + v);
  return out;
}

// ----- authentication parameters and result codes, without a server

class LoginParametersTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    net.Init(transport);
    hooks.showWarning = [this](const std::string&, const std::string& text, bool) { warnings.push_back(text); };
    hooks.loadScene = [this](const std::string& s) { scenes.push_back(s); };
    // The dialogs merely keep their confirm callback. A set callback tells the tests that the
    // dialog was opened, and calling it would answer it.
    hooks.showNameDialog = [this](auto confirm, auto) { nameConfirm = confirm; };
    hooks.showRealNameForm = [this](auto confirm, auto) { realNameConfirm = confirm; };
    login = std::make_unique<LoginManager>(peer, net, hooks, LoginSettings{"1.0", "2", "box", "did-1", ""});
    login->disconnect = [this] { ++disconnects; };
    // No server: connecting fails at once or later; the key-values are what is checked.
    peer.settings.ServerAddress = "127.0.0.1";
    peer.settings.ServerPort = 1;
  }
  // Takes the reply through the same event path as one from the network, and its effects are
  // visible on return. It works on a copy, so filling in records does not change the caller's
  // reply.
  void Deliver(net::S2C_Login reply) {
    gameserver::FillAbsentRecords(reply);
    net.OnEvent(180, net::EventContent::Bytes(net::NetSystemManager::GetProtocolBytes(reply)), 0);
  }

  room::NetworkingPeer peer;
  net::testing::RecordingRoomTransport transport;
  net::NetSystemManager net;
  SessionHooks hooks;
  // Declared after the peer, net system and hooks it was given, so it is destroyed before them.
  std::unique_ptr<LoginManager> login;
  std::vector<std::string> warnings, scenes;
  std::function<void(const std::string&, const std::string&)> nameConfirm;
  std::function<void()> realNameConfirm;
  int disconnects = 0;
};

// One manager makes all these logins in turn, and the full lists are compared, so a key left over
// from an earlier login would show: sdktoken and appid, for instance, must be gone after the SDK
// login.
TEST_F(LoginParametersTest, EveryEntryPointSetsItsKeysInTheDocumentedOrder) {
  const std::string token = "token=" + net::ClientLoginToken();
  const std::vector<std::string> tail = {token, "deviceType=2", "device=box", "did=did-1", "reconnect=0"};
  // Appends the five keys that these logins share after their own.
  auto with = [&](std::vector<std::string> head) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  login->VisitorLogin();
  EXPECT_EQ(Keys(peer.AuthValues), with({"uid=", "loginType=0", "nickname=", "cid=", "email=", "isRegister=0", "password="}));
  EXPECT_TRUE(login->isRecordClientVisitorUid);
  EXPECT_EQ(peer.AuthValues.AuthGetParameters.rfind("uid=&loginType=0&nickname=&", 0), 0U);

  // With a guest id stored, the same call logs in by that uid, and loginType changes from 0 to -1.
  core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::ClientVisitorUid, "g1");
  login->VisitorLogin();
  EXPECT_EQ(Keys(peer.AuthValues), with({"uid=g1", "loginType=-1", "nickname=", "cid=", "email=", "isRegister=0", "password="}));

  login->EmailLogin("a@b.c", "pw d", true);
  EXPECT_EQ(Keys(peer.AuthValues),
            with({"uid=", "nickname=", "loginType=1", "cid=", "email=a@b.c", "isRegister=1", "password=pw d"}));
  // The key-values hold the password as typed; escaping is applied just in the query string, where
  // "pw d" turns into "pw%20d".
  EXPECT_NE(peer.AuthValues.AuthGetParameters.find("password=pw%20d"), std::string::npos);

  // This id is stored encrypted under its own key. The guest id g1 is still stored too, so uid=g7
  // shows which of the two is used.
  core::PlayerPrefsManager::SavePlayerPrefsEncryption<std::string>(core::PlayerPrefsKey::LastLoginUid, "g7");
  login->AutoLoginLastUid();
  EXPECT_EQ(peer.AuthValues.UserId, "g7");
  EXPECT_EQ(Keys(peer.AuthValues), with({"uid=g7", "nickname=", "loginType=-1", "cid=", "email=", "isRegister=0", "password="}));

  // The first argument travels as cid, the third as sdktoken and the fourth as appid.
  login->SDKLogin("tok", LoginType::VkSDK, "code", "app");
  EXPECT_EQ(Keys(peer.AuthValues), with({"uid=", "nickname=", "loginType=6", "cid=tok", "email=", "isRegister=0",
                                         "password=", "sdktoken=code", "appid=app"}));

#if GAME_DEV_BUILD
  login->EditorConnect("dev", "Dev");
  EXPECT_EQ(peer.AuthValues.UserId, "dev");
  EXPECT_EQ(Keys(peer.AuthValues),
            with({"uid=dev", "nickname=Dev", "loginType=0", "cid=", "email=", "isRegister=0", "password=", "developer=1"}));

  login->EditorFacebookLogin();
  auto keys = Keys(peer.AuthValues);
  // Eight keys of its own, with developer=1 as the last at index 7, plus the five shared ones. The
  // channel id is made up on the spot, so just its length is checked.
  ASSERT_EQ(keys.size(), 13U);
  EXPECT_EQ(keys[2], "loginType=3");
  EXPECT_EQ(keys[3].size(), std::string("cid=").size() + 36) << "a GUID in its default text form";
  EXPECT_EQ(keys[7], "developer=1");
#endif
  // Stands outside the conditional block, so it checks whichever login came last in this build.
  EXPECT_EQ(peer.AuthValues.authType, room::CustomAuthenticationType::EditorLogin);
}

TEST_F(LoginParametersTest, EveryResultCodeTakesItsBranch) {
  struct Case {
    int16_t rtCode;
    int realType;
    const char* scene;       // loaded scene, or empty
    bool nameDialog, realNameForm;
    int disconnects;
    const char* warning;     // the warning's text, or empty
  };
  // 4038 depends on realType: 0 opens the real-name form, 1 disconnects with the time-limit text.
  // A code without a text of its own, such as 9999, is shown as its number. For 2001 the guide's
  // scene is loaded even though nextScene is "Lobby".
  const Case cases[] = {
      {2001, 1, "BeginnerGuideStage1", false, false, 0, ""},
      {2002, 0, "", true, false, 0, ""},
      {4038, 0, "", false, true, 0, ""},
      {4038, 1, "", false, false, 1, "已达今日防沉迷游戏时间上限"},
      {3001, 0, "", false, false, 1, "token校验失败"},
      {3002, 0, "", false, false, 1, "sdk登录校验失败"},
      {4017, 0, "", false, false, 1, "邮箱或密码错误"},
      {9999, 0, "", false, false, 1, "9999"},
  };
  for (const Case& k : cases) {
    // The same manager handles all rows, so whatever a row may have left behind is cleared and
    // nextScene is set afresh.
    warnings.clear();
    scenes.clear();
    nameConfirm = nullptr;
    realNameConfirm = nullptr;
    disconnects = 0;
    login->nextScene = "Lobby";
    net::S2C_Login reply;
    reply.rtCode = k.rtCode;
    reply.uid = std::string("g1");
    reply.nickname = std::string("Nick");
    reply.realType = k.realType;
    Deliver(reply);
    EXPECT_EQ(scenes.empty() ? std::string() : scenes.back(), k.scene) << k.rtCode;
    EXPECT_EQ(static_cast<bool>(nameConfirm), k.nameDialog) << k.rtCode;
    EXPECT_EQ(static_cast<bool>(realNameConfirm), k.realNameForm) << k.rtCode;
    EXPECT_EQ(disconnects, k.disconnects) << k.rtCode;
    if (std::string(k.warning).empty()) {
      EXPECT_TRUE(warnings.empty()) << k.rtCode;
    } else {
      ASSERT_FALSE(warnings.empty()) << k.rtCode;
      EXPECT_EQ(warnings.back(), k.warning) << k.rtCode;
    }
  }
}

// Regression: a reply the account store could not apply still entered the lobby.
TEST_F(LoginParametersTest, AReplyTheAccountStoreRefusedIsNotEnteredOn) {
  bool refusedByStore = true;
  int resets = 0;
  login->accountRefused = [&] { return refusedByStore; };
  login->onLoginRefused = [&] { ++resets; };
  // These are the codes that otherwise lead onwards: into the game, to the name dialog or to the
  // real-name form. With the store refusing, each must end in one disconnect and one
  // onLoginRefused call.
  for (const int16_t code : {int16_t{2001}, int16_t{2002}, int16_t{4038}}) {
    scenes.clear();
    nameConfirm = nullptr;
    realNameConfirm = nullptr;
    disconnects = 0;
    net::S2C_Login reply;
    reply.rtCode = code;
    reply.uid = std::string("g1");
    reply.nickname = std::string("Nick");
    Deliver(reply);
    EXPECT_TRUE(scenes.empty()) << code;
    EXPECT_FALSE(nameConfirm) << code;
    EXPECT_FALSE(realNameConfirm) << code;
    EXPECT_EQ(disconnects, 1) << code;
  }
  EXPECT_EQ(resets, 3);
  // The store is asked again for each reply, so an earlier refusal does not stick to the manager.
  refusedByStore = false;
  net::S2C_Login reply;
  reply.rtCode = 2001;
  reply.uid = std::string("g1");
  reply.nickname = std::string("Nick");
  reply.realType = 1;
  Deliver(reply);
  EXPECT_FALSE(scenes.empty());
}

// The name dialog stays over a refused name (its reason told) and, once the server takes one,
// plays its closing scene: the game is entered when that scene ends, not before.
TEST_F(LoginParametersTest, AnAcceptedNameEntersTheGameWhenTheDialogsClosingSceneEnds) {
  hooks.translate = [](const std::string& key) { return key; };
  std::function<void()> enter;
  int closed = 0;
  // Holds on to the entering callback instead of running it, which lets the test look at the state
  // while the closing scene would be playing.
  hooks.playNameSettingGuide = [&enter](std::function<void()> e) { enter = std::move(e); };
  hooks.closeNameDialog = [&closed] { ++closed; };
  login->nextScene = "Lobby";
  net::S2C_Login reply;
  reply.rtCode = 2002;
  reply.uid = std::string("g1");
  reply.realType = 1;  // verified: no real-name form between
  Deliver(reply);
  ASSERT_TRUE(nameConfirm);
  // Plays the server's answer to a submitted name; nothing needs to have been sent first.
  const auto answer = [this](int16_t code) {
    net::S2C_SubmitName r;
    r.rtCode = code;
    r.nickname = std::string("名字好");
    net.OnEvent(180, net::EventContent::Bytes(net::NetSystemManager::GetProtocolBytes(r)), 0);
  };
  answer(4033);
  EXPECT_FALSE(enter) << "a refused name plays nothing";
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(scenes.empty());
  answer(2001);
  ASSERT_TRUE(enter);
  EXPECT_TRUE(scenes.empty()) << "the closing scene plays first";
  enter();
  EXPECT_FALSE(scenes.empty());
  EXPECT_EQ(closed, 0) << "the closing scene closes its own dialog";
  EXPECT_EQ(disconnects, 0);
}

TEST_F(LoginParametersTest, NameRuleChecksThePatternThenTheLengthInUtf16Units) {
  // The pattern is itself looked up as a translation, so the test supplies it under that key and
  // lets other keys through as they are.
  hooks.translate = [](const std::string& key) {
    return key == "名称规范正则" ? std::string("[A-Za-z0-9\\p{Han}]+") : key;
  };
  struct Case {
    std::string name;
    std::string refusal;
  };
  // Accepted lengths run from 3 to 16: two letters and seventeen are refused. "名字好" passes with
  // three units although it takes nine bytes in UTF-8. The empty name breaks both rules and gets
  // the pattern's message, which shows the pattern is checked first.
  const Case cases[] = {
      {"ab", "昵称长度非法"},
      {"abc", ""},
      {"abcdefghijklmnop", ""},
      {"abcdefghijklmnopq", "昵称长度非法"},
      {"名字好", ""},
      {"a b c", "昵称非法"},
      {"", "昵称非法"},
  };
  for (const Case& k : cases) EXPECT_EQ(login->CheckName(k.name), k.refusal) << k.name;
  EXPECT_EQ(Utf16Length("\xF0\x9F\x98\x80"), 2U) << "a character outside the BMP is two units";
}

// A first name meets the chat's word list, in the list's folded form, after the pattern and the
// length; without a list loaded only those two apply.
TEST_F(LoginParametersTest, NameRuleRefusesAWordOfTheChatsList) {
  // The pattern's key comes back untranslated here and "xxbadwordxx" still passes, so these cases
  // turn on the length and the word list alone.
  hooks.translate = [](const std::string& key) { return key; };
  // The list belongs to the whole process; it is reset before and after so that no other test's
  // names are judged by it.
  core::FilterSensitiveWords::ResetForTesting();
  EXPECT_EQ(login->CheckName("xxbadwordxx"), "");
  core::FilterSensitiveWords::InitFromText("badword");
  EXPECT_EQ(login->CheckName("xxbadwordxx"), "名字含有敏感词");
  // Width and case are both folded away before the search, so this still matches "badword".
  EXPECT_EQ(login->CheckName("xx\xef\xbc\xa2\xef\xbc\xa1\xef\xbc\xa4wordxx"), "名字含有敏感词") << "full-width capitals";
  EXPECT_EQ(login->CheckName("goodname"), "");
  EXPECT_EQ(login->CheckName("ba"), "昵称长度非法") << "the length is checked first";
  core::FilterSensitiveWords::ResetForTesting();
}

TEST_F(LoginParametersTest, ThePasswordIsNotKeptOnceTheReplyArrives) {
  login->EmailLogin("a@b.c", "hunter22", false);
  net::S2C_Login reply;
  // A failed login clears it as well. The password sits in two places, the key-values and the
  // query string built from them, and both are checked.
  reply.rtCode = 4017;
  Deliver(reply);
  EXPECT_EQ(peer.AuthValues.GetKeyValue("password"), "");
  EXPECT_EQ(peer.AuthValues.AuthGetParameters.find("hunter22"), std::string::npos);
}

// ----- over the devserver

class LoginFlowTest : public LiveSession {};

TEST_F(LoginFlowTest, GuestLoginEndToEndThenReloginWithAndWithoutTheSessionSecret) {
  SessionClient& first = NewClient("Alice");
  ASSERT_TRUE(first.login.VisitorLogin());
  ASSERT_TRUE(PumpUntil([&] { return !first.scenes.empty(); }));
  EXPECT_EQ(first.nameDialogs, 1) << "a new account is asked for its name";
  EXPECT_EQ(first.scenes.back(), "BeginnerGuideStage1") << "a new account has not finished the guide";
  const std::string uid = first.uid();
  // The uid given by the server is stored as the guest id, which is what makes the next
  // VisitorLogin a login by uid.
  EXPECT_EQ(core::PlayerPrefsManager::GetPlayerPrefs<std::string>(core::PlayerPrefsKey::ClientVisitorUid, ""), uid);
  EXPECT_EQ(game->store().Find(uid)->nickname, "Alice");
  first.peer.DisconnectFromServer();
  ASSERT_TRUE(PumpUntil([&] { return !first.peer.connected(); }));
  // Destroys the client but leaves the preferences and the save file, which is all that a
  // restarted game would find.
  clients.clear();

  // The next start of the same install logs in again by uid, with the stored secret.
  SessionClient& again = NewClient();
  ASSERT_TRUE(again.login.VisitorLogin());
  EXPECT_EQ(again.peer.AuthValues.GetKeyValue("loginType"), "-1");
  ASSERT_TRUE(PumpUntil([&] { return !again.scenes.empty(); }));
  EXPECT_EQ(again.uid(), uid);
  EXPECT_EQ(again.nameDialogs, 0);
  again.peer.DisconnectFromServer();
  ASSERT_TRUE(PumpUntil([&] { return !again.peer.connected(); }));
  clients.clear();

  // Without the secret (another device claiming the uid) the login is refused.
  save::SaveFile::DeleteFile((folder.Path() / "SaveFile.dat").string());
  SessionClient& impostor = NewClient();
  ASSERT_TRUE(impostor.login.VisitorLogin());
  ASSERT_TRUE(PumpUntil([&] { return !impostor.warnings.empty(); }));
  EXPECT_EQ(impostor.warnings.back(), "token校验失败");
  EXPECT_TRUE(impostor.scenes.empty() || impostor.scenes.back() == "Login");
  EXPECT_FALSE(impostor.peer.insideLobby());
}

#if GAME_DEV_BUILD
// The developer tools' logins name any uid, or make up a channel id: a game server started for
// developers takes them, any other refuses them.
TEST_F(LoginFlowTest, DeveloperLoginsNeedTheDevelopersServer) {
  SessionClient& refused = NewClient("Dev");
  ASSERT_TRUE(refused.login.EditorConnect("dev_one", "Dev"));
  ASSERT_TRUE(PumpUntil([&] { return !refused.warnings.empty(); }));
  EXPECT_TRUE(refused.scenes.empty());
  // A refused login must not leave an account behind either.
  EXPECT_FALSE(game->store().Find("dev_one"));
  clients.clear();

  // Read by StartServer, hence the restart. The earlier client is already gone, as it was set up
  // with the old server's port.
  adjustSettings = [](gameserver::GameServerSettings& s) { s.acceptDeveloperLogins = true; };
  StartServer(0);
  SessionClient& dev = NewClient("Dev");
  ASSERT_TRUE(dev.login.EditorConnect("dev_one", "Dev"));
  ASSERT_TRUE(PumpUntil([&] { return !dev.scenes.empty(); })) << ::testing::PrintToString(dev.warnings);
  EXPECT_EQ(dev.uid(), "dev_one");
  dev.peer.DisconnectFromServer();
  ASSERT_TRUE(PumpUntil([&] { return !dev.peer.connected(); }));
  clients.clear();

  SessionClient& channel = NewClient("DevTwo");
  ASSERT_TRUE(channel.login.EditorGooglePlayLogin());
  ASSERT_TRUE(PumpUntil([&] { return !channel.scenes.empty(); })) << ::testing::PrintToString(channel.warnings);
  ASSERT_TRUE(channel.login.loginProtocol);
  EXPECT_EQ(channel.login.loginProtocol->loginType, 2);
}
#endif

TEST_F(LoginFlowTest, RealNameVerificationAuthenticatesAgainOnTheOpenConnection) {
  // SetUp has already started a server without this setting, so a second start is needed for it to
  // count.
  requireRealName = true;
  StartServer(0);
  bool verify = false;
  int forms = 0;
  // Installs a form that answers at once. If verify is set, the card is sent before confirm, so
  // that the server has it by the time the login is made again; otherwise confirm closes the form
  // unverified.
  auto form = [&](SessionClient& c) {
    c.hooks.showRealNameForm = [&](std::function<void()> confirm, std::function<void()>) {
      ++forms;
      if (verify) {
        net::C2S_VarifyIdCard card;
        card.uid = c.uid();
        card.id = std::string("110101199001011237");
        card.name = std::string("Vera V");
        c.net.SendMessage(card, true);
      }
      confirm();
    };
  };
  SessionClient& first = NewClient("Vera");
  form(first);
  ASSERT_TRUE(first.login.VisitorLogin());
  ASSERT_TRUE(PumpUntil([&] { return !first.scenes.empty(); })) << "the form closed unverified still enters";
  const std::string uid = first.uid();
  first.peer.DisconnectFromServer();
  ASSERT_TRUE(PumpUntil([&] { return !first.peer.connected(); }));
  clients.clear();

  verify = true;
  forms = 0;
  SessionClient& c = NewClient();
  form(c);
  ASSERT_TRUE(c.login.VisitorLogin());
  ASSERT_TRUE(PumpUntil([&] { return !c.scenes.empty(); }));
  EXPECT_EQ(forms, 1) << "4038 opened the form; the fresh reply after verification needs none";
  // loginProtocol holds the latest reply, so 2001 here means the 4038 that opened the form has
  // been replaced.
  EXPECT_EQ(c.login.loginProtocol->rtCode, 2001);
  EXPECT_GT(game->store().Find(uid)->realType, 0) << "verified";
}

TEST_F(LoginFlowTest, TwoClientsMatchIntoOneRoom) {
  std::vector<SessionClient*> players;
  for (const char* name : {"Mia", "Noa"}) {
    // The clients share one set of preferences. Without this the second would log in by the first
    // one's uid instead of getting its own account.
    ForgetGuest();
    SessionClient& c = NewClient(name);
    ASSERT_TRUE(c.login.VisitorLogin());
    ASSERT_TRUE(PumpUntil([&] { return c.peer.insideLobby() && !c.scenes.empty(); }));
    // The abyss (game type 2, difficulty 2), which the game server lets only an account with
    // its unlock make a room for.
    gameserver::SqlQuery unlock(game->store().Handle(), "INSERT OR IGNORE INTO unlocks (uid, item) VALUES (?1, 34);");
    unlock.Bind(1, c.uid());
    unlock.Row();
    c.menu.JoinOrCreateRoomInLobbyScene(2, 2, "2");
    ASSERT_TRUE(PumpUntil([&] { return c.peer.inRoom(); }));
    c.menu.Match();
    EXPECT_EQ(c.menu.MatchValue(), 202);
    players.push_back(&c);
  }
  // Matching moves the clients between rooms, so inRoom is tested before room() is used.
  ASSERT_TRUE(PumpUntil([&] {
    return players[0]->peer.inRoom() && players[1]->peer.inRoom() &&
           players[0]->peer.room()->Name == players[1]->peer.room()->Name;
  }));
  // The prefix tells the matched room from the one each client had joined before.
  EXPECT_EQ(players[0]->peer.room()->Name.rfind("match-", 0), 0U);
  EXPECT_EQ(players[0]->peer.playerList().size(), 2U);
}

// The first opens its room under a code, the second joins that room by the code; the master's
// match request names both members and moves them into one matched room together.
TEST_F(LoginFlowTest, PlayersGatheredInARoomOpenedUnderACodeAreMatchedTogether) {
  std::vector<SessionClient*> players;
  for (const char* name : {"Ida", "Eli"}) {
    ForgetGuest();
    SessionClient& c = NewClient(name);
    c.menu.newRoomName = [] { return std::string("code-7"); };
    // A copy of the old hook, taken before it is replaced; the new one calls it for the common
    // options and then adds its own.
    const auto base = c.menu.baseRoomOptions;
    c.menu.baseRoomOptions = [base](const std::string& room, int gameType, int difficulty, const std::string& config) {
      room::RoomOptions o = base(room, gameType, difficulty, config);
      o.MaxPlayers = 2;
      o.PublishUserId = true;
      return o;
    };
    ASSERT_TRUE(c.login.VisitorLogin());
    ASSERT_TRUE(PumpUntil([&] { return c.peer.insideLobby() && !c.scenes.empty(); }));
    // The first client stays in its room while the second logs in, since Pump keeps servicing all
    // clients.
    if (players.empty()) {
      c.menu.JoinOrCreateRoomInLobbyScene(0, 0, "");
    } else {
      c.menu.JoinOrCreateRoom("code-7", false);
    }
    ASSERT_TRUE(PumpUntil([&] { return c.peer.inRoom(); }));
    EXPECT_EQ(c.peer.room()->Name, "code-7");
    players.push_back(&c);
  }
  // The master has to see both members before it asks for a match, or its request could not name
  // the second.
  ASSERT_TRUE(PumpUntil([&] { return players[0]->peer.playerList().size() == 2U; }));
  ASSERT_TRUE(players[0]->peer.isMasterClient());
  players[0]->menu.Match();
  // Equal names are not enough here: both clients already share "code-7", so the wait also
  // requires the "match-" prefix.
  ASSERT_TRUE(PumpUntil([&] {
    return players[0]->peer.inRoom() && players[1]->peer.inRoom() && players[0]->peer.room()->Name.rfind("match-", 0) == 0 &&
           players[0]->peer.room()->Name == players[1]->peer.room()->Name;
  }));
  EXPECT_EQ(players[0]->peer.playerList().size(), 2U);
}

TEST_F(LoginFlowTest, AClientKilledBetweenSendAndConfirmResendsOnItsNextLoginAndIsCountedOnce) {
  std::string uid;
  {
    SessionClient& c = NewClient("Kai");
    ASSERT_TRUE(c.login.VisitorLogin());
    ASSERT_TRUE(PumpUntil([&] { return c.peer.insideLobby() && !c.scenes.empty(); }));
    uid = c.uid();
    // Only a settlement of a room the account was matched into and played counts.
    game->store().AddMatch("run-42", {uid}, 0);
    game->store().MarkJoined(uid, "run-42");
    auto count = std::make_shared<net::C2S_Count>();
    count->uid = uid;
    count->roomId = std::string("run-42");
    gameserver::FillAbsentRecords(*count);
    // Sent and also saved, as the queue entry must last until a confirmation arrives.
    c.net.SendMessage(*count, false);
    c.resend.Save(uid, count);
    // Killed before the confirmation is read: the process ends without servicing again.
    server->Service(10);
    clients.clear();
  }
  // The server may have counted the first send already; the resend must not count it again.
  for (int restart = 0; restart < 3; ++restart) {
    SessionClient& c = NewClient();
    ASSERT_EQ(c.resend.Find(uid) ? c.resend.Find(uid)->size() : 0U, restart == 0 ? 1U : 0U) << restart;
    ASSERT_TRUE(c.login.VisitorLogin());
    ASSERT_TRUE(PumpUntil([&] { return c.peer.insideLobby() && !c.scenes.empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return c.resend.Find(uid) == nullptr; }));
    c.peer.DisconnectFromServer();
    PumpUntil([&] { return !c.peer.connected(); });
    clients.clear();
  }
  EXPECT_EQ(game->store().SettlementCount(uid), 1);
}

TEST_F(LoginFlowTest, ASettlementResentThreeTimesIsConfirmedOnceAndLeavesTheQueue) {
  SessionClient& c = NewClient("Ola");
  ASSERT_TRUE(c.login.VisitorLogin());
  ASSERT_TRUE(PumpUntil([&] { return c.peer.insideLobby() && !c.scenes.empty(); }));
  game->store().AddMatch("run-7", {c.uid()}, 0);
  game->store().MarkJoined(c.uid(), "run-7");
  auto count = std::make_shared<net::C2S_Count>();
  count->uid = c.uid();
  count->roomId = std::string("run-7");
  gameserver::FillAbsentRecords(*count);
  c.resend.Save(c.uid(), count);
  // Sending does not take the entry out of the queue, so all three calls find it; the confirmation
  // is what removes it.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(c.resend.ResendCount(c.uid()));
  ASSERT_TRUE(PumpUntil([&] { return c.resend.Find(c.uid()) == nullptr; }));
  // The queue is empty after the first confirmation, with copies perhaps still under way. Further
  // rounds let them arrive, so a second count would show.
  for (int i = 0; i < 30; ++i) Pump();
  EXPECT_EQ(game->store().SettlementCount(c.uid()), 1);
}

}  // namespace
}  // namespace session::test

namespace session::test {
namespace {

// Runs a small web server on its own thread that knows a single board, QvBoard.txt; a request for
// another file gets a 404.
class AnnouncementTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    board.Get("/boards/QvBoard.txt", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("welcome", "text/plain");
    });
    // Binding happens before the thread starts, so the port is known by the time a test builds its
    // address. The wait below keeps a test from going on before the server is listening.
    port = board.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { board.listen_after_bind(); });
    while (!board.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    hooks.activeScene = [] { return std::string("Login"); };
    hooks.showAnnouncement = [this](const std::string& text) { shown.push_back(text); };
    hooks.onSDKReady = [this] { ++ready; };
  }
  void TearDown() override {
    // listen_after_bind blocks its thread until stop is called, so stopping has to come before the
    // join.
    board.stop();
    thread.join();
    SessionFixture::TearDown();
  }
  // Updates until the download is over (it reports either way within its timeout).
  void Finish(LoginManager& login) {
    // Ends as soon as a text is shown or anything is logged, and after 500 rounds of 10 ms, about
    // five seconds, at the latest.
    for (int i = 0; i < 500 && shown.empty() && log.Entries().empty(); ++i) {
      login.Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  httplib::Server board;
  int port = 0;
  std::thread thread;
  room::NetworkingPeer peer;
  net::NetSystemManager net;
  SessionHooks hooks;
  std::vector<std::string> shown;
  int ready = 0;
  testcommon::LogCapture log;
};

TEST_F(AnnouncementTest, TheChannelsBoardIsShownOnTheLoginScreen) {
  LoginSettings settings;
  settings.announcementBase = "http://127.0.0.1:" + std::to_string(port) + "/boards/";
  LoginManager login(peer, net, hooks, settings);
  // Channel 7 leads to QvBoard.txt, whose name is appended to the base address. The ready hook has
  // fired by the time this returns, without waiting for the download.
  login.OnInitSDKCallBack(7, "id");
  EXPECT_EQ(ready, 1);
  Finish(login);
  EXPECT_EQ(shown, std::vector<std::string>{"welcome"});
  EXPECT_EQ(LoginManager::AnnouncementFile(4), "OppoBoard.txt");
  EXPECT_EQ(LoginManager::AnnouncementFile(5), "VivoBoard.txt");
}

TEST_F(AnnouncementTest, AFailedDownloadIsOnlyLogged) {
  LoginSettings settings;
  settings.announcementBase = "http://127.0.0.1:" + std::to_string(port) + "/boards/";
  LoginManager login(peer, net, hooks, settings);
  login.OnInitSDKCallBack(4, "id");  // OppoBoard.txt is not there: 404
  Finish(login);
  EXPECT_TRUE(shown.empty());
  ASSERT_FALSE(log.Entries().empty());
  EXPECT_EQ(log.Entries().back().second, "board error1:HTTP 404");

  // Without a base address the failure is logged within the call, so no updates are needed. The
  // first manager's entry is still in the log, hence the look at the last one.
  LoginManager unset(peer, net, hooks, LoginSettings{});
  unset.OnInitSDKCallBack(7, "id");
  EXPECT_EQ(log.Entries().back().second.rfind("board error2:", 0), 0U);
  EXPECT_EQ(ready, 2) << "the screen hears the SDK is ready either way";
}

TEST_F(AnnouncementTest, MissingInitialisationDataLeavesOnlyQuitting) {
  int quits = 0;
  std::string text;
  hooks.quitApplication = [&] { ++quits; };
  // Presses both buttons in turn. Two quits then show that cancelling is no way past the message.
  hooks.showConfirm = [&](const std::string&, const std::string& t, std::function<void()> confirm,
                          std::function<void()> cancel) {
    text = t;
    confirm();
    cancel();
  };
  LoginManager login(peer, net, hooks);
  login.OnInitNull();
  EXPECT_EQ(text, "当前游戏加载有误,请退出游戏重新加载");
  EXPECT_EQ(quits, 2);
}

}  // namespace
}  // namespace session::test
