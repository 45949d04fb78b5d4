/*
 * Turns each login method into authentication key-values for the room client and acts on the
 * server's answers until the next scene is loaded. The public login methods differ only in the
 * values they hand to Login, which replaces the client's old values and lets Connect add the
 * device's own. Answers arrive through the three network listeners: OnLogin stores the new secret,
 * then enters the game, opens a dialog or shows a refusal. loginProtocol keeps the last reply
 * taken in the login scene, and the name, invite, reporting and scene steps read it, so it must be
 * set before them. The announcement download runs beside all this on its own thread and is
 * collected by Update.
 */
#include "session/LoginManager.h"

#include "core/text/FilterSensitiveWords.h"
#include "platform/log/UnfilledHook.h"
#include "player/store/UserDataManager.h"

#include <httplib.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

#include "core/prefs/PlayerPrefsManager.h"
#include "net/ApiMessage.h"
#include "net/rules/Guid.h"
#include "net/rules/LoginToken.h"
#include "platform/log/Logger.h"
#include "platform/room/NuvonNetwork.h"
#include "platform/save/EncryptedStore.h"
#include "session/LogManager.h"
#include "session/ReconnectManager.h"
#include "session/ResendCountManager.h"
#include "core/DevBuild.h"

namespace session {
namespace {
// Used where a collaborator the client should fill is empty. The login goes on without that step,
// so this report is the sign that it was skipped.
void Unfilled(std::string_view hook) { engine::UnfilledHook::Report(hook, "the client that runs the login (app::MatchClient)"); }
}  // namespace

namespace {

const char* const kTitle = "提示";
// A prefix: the uid is appended, so several accounts on one device keep separate secrets. Changing
// it would leave the secrets already stored unfound.
const char* const kSecretKey = "LoginSecret";

// The wait a refused login names, with the whole minutes in place of {0}.
const char* const kTryAgainIn = "请{0}分钟后再试";

// Reads a null string as empty, so callers treat a field that was not sent like one sent blank.
std::string Text(const net::String& s) { return s ? *s : std::string(); }

// The seconds a refusal's message names (only digits, at most a day); 0 for anything else.
int WaitSeconds(const std::string& message) {
  // Five characters are enough for 86400 and keep the sum at 99999 or less, so the int cannot
  // overflow.
  if (message.empty() || message.size() > 5) return 0;
  int seconds = 0;
  for (char ch : message) {
    // A sign, space or letter makes the whole message ordinary text: "90" gives 90, while "90s"
    // and "-5" give 0.
    if (ch < '0' || ch > '9') return 0;
    seconds = seconds * 10 + (ch - '0');
  }
  return seconds <= 86400 ? seconds : 0;
}

}  // namespace

// Walks the text one UTF-8 sequence at a time. One ASCII letter, one Chinese character and one
// emoji take 1 + 3 + 4 bytes and count 1 + 1 + 2 = 4 units.
size_t Utf16Length(const std::string& text) {
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte give the sequence length: 110 (6) means two bytes, 1110 (14)
    // three, 11110 (30) four. A stray continuation byte matches none of these and is stepped over
    // alone.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text is counted byte by byte, so the index never passes
    // the size.
    if (i + n > text.size()) n = 1;
    // Four-byte sequences lie outside the basic plane and need a surrogate pair in UTF-16.
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return units;
}

namespace {

// ICU's dialect: \\w takes Unicode letters and digits, as the rule was written for.
bool WholeMatch(const char* pattern, const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, status));
  // A pattern that does not compile gives the same answer as a text that does not match, so
  // callers refuse the input.
  if (U_FAILURE(status) || !compiled) return false;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(icu::UnicodeString::fromUTF8(text), status));
  return U_SUCCESS(status) && matcher && matcher->matches(status) && U_SUCCESS(status);
}

}  // namespace

// The first rule broken decides the key returned. EmailLogin sends what it is given, so this rule
// applies only where a caller asks for it first.
std::string EmailRegisterRefusal(const std::string& email, const std::string& password) {
  if (email.empty() || password.empty()) return "输入不能为空";
  if (!WholeMatch("^\\w+([-+.]\\w+)*@\\w+([-.]\\w+)*\\.\\w+([-.]\\w+)*$", email)) return "请输入正确的邮箱地址";
  // Length is tested before characters, so each fault gets its own message: "ab1" is refused for
  // its length, seven Chinese characters count 7 and are refused for their characters.
  const size_t units = Utf16Length(password);
  if (units < 6 || units > 20) return "密码长度要求";
  if (!WholeMatch("^[A-Za-z0-9]{6,20}$", password)) return "密码字符要求";
  return {};
}

// The listeners are bound to this object, and each one added here needs its matching removal in
// the destructor. The net manager and the hooks are held by reference and must outlive this
// object.
LoginManager::LoginManager(room::NetworkingPeer& peer, net::NetSystemManager& net, const SessionHooks& hooks,
                           LoginSettings settings)
    : room::KelBehaviour(peer), net_(net), hooks_(hooks), settings_(std::move(settings)) {
  net_.AddListener<net::S2C_Login, LoginManager>(this, &LoginManager::OnLogin);
  net_.AddListener<net::S2C_SubmitName, LoginManager>(this, &LoginManager::OnSubmitName);
  net_.AddListener<net::S2C_SubmitInviteCode, LoginManager>(this, &LoginManager::OnSubmitInviteCode);
}

// Destroying announcement_ afterwards waits for a download still running, because its future comes
// from std::async.
LoginManager::~LoginManager() {
  net_.RemoveListener<net::S2C_Login, LoginManager>(this, &LoginManager::OnLogin);
  net_.RemoveListener<net::S2C_SubmitName, LoginManager>(this, &LoginManager::OnSubmitName);
  net_.RemoveListener<net::S2C_SubmitInviteCode, LoginManager>(this, &LoginManager::OnSubmitInviteCode);
}

// An empty result stands for no uid, nothing stored or a failed read. Login then goes ahead with
// an empty token instead of stopping on an exception.
std::string LoginManager::StoredSecret(const std::string& uid) const {
  if (uid.empty()) return {};
  try {
    return save::EncryptedStore::Load<std::string>(kSecretKey + uid, std::string(),
                                                   core::PlayerPrefsManager::EncryptionSettings());
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("the stored login secret cannot be read: ") + e.what());
    return {};
  }
}

void LoginManager::StoreSecret(const std::string& uid, const std::string& secret) {
  // An empty secret never overwrites a stored one, and an unchanged one is not written again.
  if (uid.empty() || secret.empty() || StoredSecret(uid) == secret) return;
  try {
    save::EncryptedStore::Save(kSecretKey + uid, secret, core::PlayerPrefsManager::EncryptionSettings());
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("the login secret cannot be stored: ") + e.what());
  }
}

bool LoginManager::Login(const std::string& userId, const KeyValues& keys, const std::string& secretOf) {
  // Starts from an empty object, so a password or channel token of an earlier attempt cannot
  // travel with this one.
  room::AuthenticationValues fresh;
  fresh.UserId = userId;
  for (const auto& [key, value] : keys) fresh.SetKeyValue(key, value);
  // Without secretOf the token stays empty: e-mail and channel logins present their own credential
  // instead.
  fresh.Token = StoredSecret(secretOf);
  client().AuthValues = fresh;
  client().automaticallySyncScene = false;
  return Connect();
}

// A first guest login sends type "0" with no uid. Once a uid is stored, the login becomes a
// relogin, type "-1", backed by that uid's secret.
bool LoginManager::VisitorLogin() {
  const std::string stored = core::PlayerPrefsManager::GetPlayerPrefs<std::string>(core::PlayerPrefsKey::ClientVisitorUid, "");
  // Tells OnLogin to save the uid the server assigns; without that the next guest login would
  // again start with no uid.
  if (stored.empty()) isRecordClientVisitorUid = true;
  return Login("",
               {{"uid", stored}, {"loginType", stored.empty() ? "0" : "-1"}, {"nickname", ""}, {"cid", ""},
                {"email", ""}, {"isRegister", "0"}, {"password", ""}},
               stored);
}

// The uid stays empty because only the reply tells which uid belongs to the address; OnLogin fills
// it in then.
bool LoginManager::EmailLogin(const std::string& email, const std::string& password, bool isRegister) {
  return Login("", {{"uid", ""}, {"nickname", ""}, {"loginType", "1"}, {"cid", ""}, {"email", email},
                    {"isRegister", isRegister ? "1" : "0"}, {"password", password}});
}

// A failed read leaves the uid empty and the login is still attempted, without uid or secret.
// HaveLastUid tells beforehand whether one is stored.
bool LoginManager::AutoLoginLastUid() {
  std::string last;
  try {
    last = core::PlayerPrefsManager::GetPlayerPrefsEncryption<std::string>(core::PlayerPrefsKey::LastLoginUid, "");
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("the last login cannot be read: ") + e.what());
  }
  return Login(last,
               {{"uid", last}, {"nickname", ""}, {"loginType", "-1"}, {"cid", ""}, {"email", ""}, {"isRegister", "0"},
                {"password", ""}},
               last);
}

// Mind the names: token travels as "cid" and sdkauthcode as "sdktoken". The type is sent as its
// enum number, so TapTap goes out as "5".
bool LoginManager::SDKLogin(const std::string& token, LoginType type, const std::string& sdkauthcode,
                            const std::string& appid) {
  return Login("", {{"uid", ""}, {"nickname", ""}, {"loginType", std::to_string(static_cast<int>(type))},
                    {"cid", token}, {"email", ""}, {"isRegister", "0"}, {"password", ""}, {"sdktoken", sdkauthcode},
                    {"appid", appid}});
}

#if GAME_DEV_BUILD
// The uid also serves as secretOf, so a secret kept from an earlier login of that uid goes along.
bool LoginManager::EditorConnect(const std::string& userId, const std::string& nickName) {
  room::NuvonNetwork::IsNewLogin = false;
  return Login(userId,
               {{"uid", userId}, {"nickname", nickName}, {"loginType", "0"}, {"cid", ""}, {"email", ""},
                {"isRegister", "0"}, {"password", ""}, {"developer", "1"}},
               userId);
}

bool LoginManager::EditorGooglePlayLogin() { return EditorPlatformLogin(LoginType::GooglePlay); }

bool LoginManager::EditorFacebookLogin() { return EditorPlatformLogin(LoginType::FaceBook); }

// The channel id is made anew on each call, so two calls do not present the same channel account.
bool LoginManager::EditorPlatformLogin(LoginType type) {
  return Login("", {{"uid", ""}, {"nickname", ""}, {"loginType", std::to_string(static_cast<int>(type))},
                    {"cid", net::NewGuid()}, {"email", ""}, {"isRegister", "0"}, {"password", ""}, {"developer", "1"}});
}
#endif

// Adds the keys shared by all login methods. The refresh follows the last of them and precedes the
// connection.
bool LoginManager::Connect() {
  auto& a = client().AuthValues;
  a.authType = room::CustomAuthenticationType::EditorLogin;
  a.SetKeyValue("token", net::ClientLoginToken());
  a.SetKeyValue("deviceType", settings_.deviceType);
  a.SetKeyValue("device", settings_.device);
  a.SetKeyValue("did", settings_.did);
  // Marks a fresh login; EnterSceneInNewLogin switches it to "1" in the same values once the
  // player is let in.
  a.SetKeyValue("reconnect", "0");
  a.RefreshAuthParameter();
  return client().ConnectUsingSettings(settings_.gameVersion);
}

// A store that cannot be read counts as holding no last login.
bool LoginManager::HaveLastUid() const {
  try {
    return core::PlayerPrefsManager::ExistEncryptionKey(core::PlayerPrefsKey::LastLoginUid);
  } catch (const std::exception&) {
    return false;
  }
}

// Only the title is translated here; the text is shown as given, so callers translate it first.
// Without the hook nothing is shown.
void LoginManager::Warn(const std::string& text) {
  if (hooks_.showWarning) hooks_.showWarning(hooks_.Translate(kTitle), text, true);
}

void LoginManager::OnLogin(const net::S2C_Login& reply) {
  ++loginReplies_;
  // The password has done its work: it is not kept for reconnections.
  auto& a = client().AuthValues;
  if (!a.GetKeyValue("password").empty()) {
    a.SetKeyValue("password", "");
    a.RefreshAuthParameter();
  }
  const std::string uid = Text(reply.uid);
  // Every accepted login rotates the secret, a reconnection's and the way back from a room's too:
  // the next start presents the last one.
  if (!uid.empty()) StoreSecret(uid, a.Token);
  // Past the login screen a login reply is the account store's alone: the lobby it came back
  // to gets no form, dialog or scene of the login screen's.
  if (!inLoginScene_) return;
  // A copy is kept because later answers complete it: OnSubmitName writes the nickname into it and
  // OnSubmitInviteCode the invite code.
  loginProtocol = std::make_shared<net::S2C_Login>(reply);
  if (hooks_.hideWarning) hooks_.hideWarning();
  // Has to stay ahead of the accountRefused question below, which asks how the account store took
  // this reply.
  if (onLoginReply) onLoginReply(reply);
  if (store) {
    store->ClearCacheUserData();
  } else {
    Unfilled("LoginManager::store");
  }
  if (!uid.empty()) {
    // The id goes to the player as well, since SubmitName and the steps that enter the game read
    // it from there.
    a.UserId = uid;
    if (client().player()) client().player()->UserId = uid;
  }
  // Copied after the cache was cleared above, so the clearing cannot touch the new values.
  if (store) {
    player::UserData& d = store->mutableData();
    d.isFinishGuide = reply.isFinishGuide;
    d.loginType = reply.loginType;
    d.realType = reply.realType;
    store->SetRealTime(reply.realTime);
  }
  if (nameSaveFiles) {
    // Called even when the reply carries no uid, with an empty string.
    nameSaveFiles(uid);
  } else {
    Unfilled("LoginManager::nameSaveFiles");
  }
  if (!uid.empty()) {
    a.SetKeyValue("uid", uid);
    if (isRecordClientVisitorUid) {
      core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::ClientVisitorUid, uid);
      isRecordClientVisitorUid = false;
    }
  }
  // Only replies that may lead into the game are checked against the account store; the others end
  // as refusals below anyway.
  const bool entering = reply.rtCode == net::ApiMessage::kSuccess || reply.rtCode == 2002 || reply.rtCode == 4038;
  if (entering && accountRefused && accountRefused()) {
    engine::Logger::Error("login reply " + std::to_string(reply.rtCode) + " not taken by the account store: not entering the game");
    if (disconnect) disconnect();
    if (onLoginRefused) onLoginRefused();
    return;
  }
  // A case that returns has dealt with its reply; one that breaks goes on to the shared refusal
  // after the switch.
  switch (reply.rtCode) {
    case 2001:
      // The mark is cleared before sending, so another login without a scene change between does
      // not send the queue twice. With no resend manager it stays set.
      if (resend && resendDue_) {
        resendDue_ = false;
        resend->ResendCount(uid);
      }
      EnterSceneInNewLogin(Text(reply.nickname));
      return;
    case 2002:
      // The connection stays open while the dialog is up, because SubmitName sends over it;
      // cancelling closes it. The callbacks hold this object, which must outlive the dialog.
      if (hooks_.showNameDialog) {
        hooks_.showNameDialog([this](const std::string& name, const std::string& invite) { SubmitName(name, invite); },
                              [this] {
                                if (disconnect) disconnect();
                              });
      }
      return;
    case 4038:
      // Confirming the form authenticates again on the same client, so the connection is not
      // closed here as it is for other refusals; only cancelling warns and disconnects. Any other
      // realType takes the shared refusal.
      if (reply.realType == 0) {
        if (hooks_.showRealNameForm) {
          hooks_.showRealNameForm([this] { client().CallAuthenticate(); },
                                  [this] {
                                    Warn(hooks_.Translate(net::ApiMessage::apiMessage(4038)));
                                    if (disconnect) disconnect();
                                  });
        }
        if (onLoginRefused) onLoginRefused();
        return;
      }
      break;
    default:
      break;
  }
  std::string text;
  // A code with no listed message may throw; its number is then used as the text.
  try {
    text = hooks_.Translate(net::ApiMessage::apiMessage(reply.rtCode));
  } catch (const std::exception&) {
    text = hooks_.Translate(std::to_string(reply.rtCode));
  }
  // A login tried too often: the reply names the seconds to wait, shown as whole minutes.
  if (const int wait = WaitSeconds(Text(reply.dgMessage)); wait > 0) {
    std::string again = hooks_.Translate(kTryAgainIn);
    // Rounds up, so the player is not told to return too early: 61 seconds give (61 + 59) / 60 = 2
    // minutes, 1 second gives 1. A translation without {0} is shown unchanged.
    if (const size_t at = again.find("{0}"); at != std::string::npos) again.replace(at, 3, std::to_string((wait + 59) / 60));
    text += "\n" + again;
  }
  Warn(text);
  if (disconnect) disconnect();
  if (onLoginRefused) onLoginRefused();
}

std::string LoginManager::CheckName(const std::string& name) const {
  const std::string key = "名称规范正则";
  const std::string pattern = hooks_.Translate(key);
  // Getting the key back means no pattern is configured; only the length and word checks then
  // apply.
  if (pattern != key) {
    // ICU's dialect is the one the pattern was written for (Unicode classes, whole-text match).
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, status));
    // Stays false when the pattern does not compile, so a broken pattern refuses every name.
    bool matches = false;
    if (U_SUCCESS(status) && compiled) {
      std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(icu::UnicodeString::fromUTF8(name), status));
      matches = U_SUCCESS(status) && matcher && matcher->matches(status) && U_SUCCESS(status);
    }
    if (!matches) return "昵称非法";
  }
  // Two Chinese characters count 2 and are too short, while one letter and one emoji count 3 and
  // pass.
  const size_t units = Utf16Length(name);
  if (units < 3 || units > 16) return "昵称长度非法";
  // The chat's word list, matched in its folded form as the chat matches it.
  if (core::FilterSensitiveWords::IsInit() && core::FilterSensitiveWords::IsContainSensitiveWords(name)) {
    return "名字含有敏感词";
  }
  return {};
}

// A name refused here is never sent, and the dialog is left as it is for another try. The invite
// code goes as a separate message with its own answer, so a refused code does not undo the name.
void LoginManager::SubmitName(const std::string& name, const std::string& invite) {
  const std::string refusal = CheckName(name);
  if (!refusal.empty()) {
    Warn(hooks_.Translate(refusal));
    return;
  }
  const std::string uid = client().player() ? client().player()->UserId : std::string();
  net::C2S_SubmitName submit;
  submit.uid = uid;
  submit.nickname = name;
  net_.SendMessage(submit, false);
  if (!invite.empty()) {
    net::C2S_SubmitInviteCode code;
    code.uid = uid;
    code.inviteCode = invite;
    code.isCheck = 0;
    net_.SendMessage(code, false);
  }
}

void LoginManager::OnSubmitName(const net::S2C_SubmitName& reply) {
  if (!inLoginScene_) return;
  if (hooks_.hideWarning) hooks_.hideWarning();
  // The connection and dialog are left alone on a refusal, so another name can be tried. Asking
  // count first keeps an unlisted code from reaching apiMessage.
  if (reply.rtCode != net::ApiMessage::kSuccess) {
    Warn(hooks_.Translate(net::ApiMessage::message().count(reply.rtCode) ? net::ApiMessage::apiMessage(reply.rtCode)
                                                                         : std::to_string(reply.rtCode)));
    return;
  }
  // Done before the account is logged and the scene entered, since both take the name from
  // loginProtocol. The server's spelling is used, not the typed one.
  if (loginProtocol) loginProtocol->nickname = reply.nickname;
  if (log) {
    if (loginProtocol) log->SetTalkingDataAccount(*loginProtocol);
    log->LogEventToServer(LogManager::NewRegisterEvent, nullptr, {"0"});
    log->LogEventToServer(LogManager::NewEnterGameEvent, nullptr, {"0", "2", AppId()});
  }
  // The dialog's naming animation ends by entering the game; without one, at once.
  if (hooks_.playNameSettingGuide) {
    // The game is entered only when the hook runs this callback; closeNameDialog is not called on
    // this path.
    hooks_.playNameSettingGuide([this] { EnterNewScene(); });
    return;
  }
  if (hooks_.closeNameDialog) hooks_.closeNameDialog();
  EnterNewScene();
}

void LoginManager::OnSubmitInviteCode(const net::S2C_SubmitInviteCode& reply) {
  if (!inLoginScene_) return;
  if (reply.rtCode == net::ApiMessage::kSuccess) {
    if (loginProtocol) {
      // The login reply may have come without invite details, so a holder is made before the code
      // is written.
      if (!loginProtocol->inviteViewInfo) loginProtocol->inviteViewInfo = std::make_shared<net::S2C_InviteRefreshView>();
      loginProtocol->inviteViewInfo->inviteCode = reply.inviteCode;
    }
    return;
  }
  Warn(hooks_.Translate(net::ApiMessage::message().count(reply.rtCode) ? net::ApiMessage::apiMessage(reply.rtCode)
                                                                       : std::to_string(reply.rtCode)));
}

void LoginManager::EnterNewScene() { EnterSceneInNewLogin(loginProtocol ? Text(loginProtocol->nickname) : ""); }

// Reached from an accepted login or an accepted name. The account and reconnection data are
// prepared first, because EnterScene may load the next scene at once.
void LoginManager::EnterSceneInNewLogin(const std::string& nickName) {
  if (reconnect) reconnect->Init();
  if (reportRole) {
    sdk::SetDataParam role;
    role.roleId = client().player() ? client().player()->UserId : std::string();
    role.roleName = nickName;
    role.roleLevel = store ? std::to_string(store->data().certificateNum) : "0";
    role.roleBalance = store ? std::to_string(store->data().diamond) : "0";
    role.submitType = sdk::ConstantUtil::ENTER_GAME;
    role.rexInfo = loginProtocol ? std::to_string(loginProtocol->createAccountTime) : "0";
    reportRole(role);
  } else {
    Unfilled("LoginManager::reportRole");
  }
  auto& a = client().AuthValues;
  // A later authentication reuses these values, so they must describe a relogin of a known player,
  // not a second registration.
  a.SetKeyValue("isRegister", "0");
  a.SetKeyValue("loginType", "-1");
  a.SetKeyValue("reconnect", "1");
  a.RefreshAuthParameter();
  const std::string uid = client().player() ? client().player()->UserId : std::string();
  try {
    // This is the uid AutoLoginLastUid presents at the next start. A failed write is logged and
    // the player still gets in.
    core::PlayerPrefsManager::SavePlayerPrefsEncryption<std::string>(core::PlayerPrefsKey::LastLoginUid, uid);
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("the last login cannot be stored: ") + e.what());
  }
  client().SetPlayerName(nickName);
  // Here the form is an offer: both of its callbacks enter the scene, unlike the form for 4038,
  // whose cancel disconnects.
  const bool needsRealName = loginProtocol && loginProtocol->realType == 0 && hooks_.showRealNameForm;
  if (needsRealName) {
    hooks_.showRealNameForm([this] { EnterScene(); }, [this] { EnterScene(); });
  } else {
    EnterScene();
  }
  // Both requests go out at once, without waiting for an open real-name form.
  SendMessageGetShopFreeGoods();
  GetFreeFactorBackPack();
}

void LoginManager::SendMessageGetShopFreeGoods() {
  net::C2S_ShopList shop;
  shop.uid = client().player() ? client().player()->UserId : std::string();
  shop.outsideShopConfig = std::string("MagicShop");
  net_.SendMessage(shop, false);
}

void LoginManager::GetFreeFactorBackPack() {
  // Level 5 is the first that sends the request; level 4, or no login reply, sends nothing.
  if (!loginProtocol || loginProtocol->hunterLevel <= 4) return;
  net::C2S_Smashegg smash;
  smash.uid = client().player() ? client().player()->UserId : std::string();
  net_.SendMessage(smash, false);
}

std::string LoginManager::AppId() const { return loginProtocol ? Text(loginProtocol->appID) : std::string(); }

void LoginManager::EnterScene() {
  const bool guideDone = loginProtocol && loginProtocol->isFinishGuide;
  if (store) store->isLobbyScene = nextScene == "Lobby";
  // Only a lobby entry is redirected; any other nextScene loads as set. With no login reply the
  // guide counts as unfinished.
  if (nextScene == "Lobby" && !guideDone) nextScene = "BeginnerGuideStage1";
  if (hooks_.loadScene) hooks_.loadScene(nextScene);
  if (nextScene == "BeginnerGuideStage1" && log) {
    log->LogEventToServer(LogManager::NewEnterGameEvent, nullptr, {"0", "3", AppId()});
  }
}

std::string LoginManager::AnnouncementFile(int appid) {
  return appid == 4 ? "OppoBoard.txt" : appid == 5 ? "VivoBoard.txt" : "QvBoard.txt";
}

// A bad address or a thread that cannot start is only logged. The ready hook sits outside the try,
// so the login screen is told in either case.
void LoginManager::OnInitSDKCallBack(int appid, const std::string& id) {
  (void)id;
  try {
    const std::string base = settings_.announcementBase;
    const std::string scheme = "http://";
    const size_t slash = base.find('/', scheme.size());
    if (base.compare(0, scheme.size(), scheme) != 0 || slash == std::string::npos) {
      throw std::invalid_argument("the announcement address is not http://host/folder/: '" + base + "'");
    }
    const std::string origin = base.substr(0, slash);
    const std::string target = base.substr(slash) + AnnouncementFile(appid);
    // The worker gets copies of both strings and touches no member, so it needs no lock. Failures
    // come back as values for Update to log. A second call replaces the future and waits for the
    // earlier download.
    announcement_ = std::async(std::launch::async, [origin, target] {
      httplib::Client client(origin);
      client.set_connection_timeout(5);
      client.set_read_timeout(5);
      client.set_write_timeout(5);
      httplib::Result r = client.Get(target.c_str());
      // An empty result means no HTTP answer came at all, which is kept apart from an answer with
      // an error status.
      if (!r) return Download{false, httplib::to_string(r.error())};
      if (r->status != 200) return Download{false, "HTTP " + std::to_string(r->status)};
      return Download{true, r->body};
    });
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("board error2:") + e.what());
  }
  if (hooks_.onSDKReady) hooks_.onSDKReady();
}

void LoginManager::OnInitNull() {
  if (!hooks_.showConfirm) return;
  // Passed for both answers of the dialog, so either one quits.
  auto quit = [this] {
    if (hooks_.quitApplication) hooks_.quitApplication();
  };
  hooks_.showConfirm(hooks_.Translate(kTitle), "当前游戏加载有误,请退出游戏重新加载", quit, quit);
}

void LoginManager::OnInitSDKFailed(const std::string& text) {
  if (hooks_.showWarning) hooks_.showWarning(hooks_.Translate(kTitle), text, false);
}

void LoginManager::Update() {
  // The zero wait only polls, so a frame never blocks on the network. get() below empties the
  // future, so each download is handled once.
  if (!announcement_.valid() ||
      announcement_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    return;
  }
  Download d = announcement_.get();
  if (!d.ok) {
    engine::Logger::Error("board error1:" + d.text);
    return;
  }
  // The player may have left the login scene before the text arrived; it is then dropped.
  if (hooks_.ActiveScene() == "Login" && hooks_.showAnnouncement) hooks_.showAnnouncement(d.text);
}

void LoginManager::OnSceneLoaded(const std::string& scene) {
  // "Login" counts here too, so coming back to the login screen makes the resend queue due again.
  if (scene != "Lobby") resendDue_ = true;
  inLoginScene_ = scene == "Login";
}

}  // namespace session
