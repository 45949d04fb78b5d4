#pragma once
// The login flow: turns a login method into the room client's authentication key-values,
// connects, and acts on the game server's S2C_Login: enters the next scene (2001), asks for a
// name (2002), asks for real-name verification (4038), or shows the refusal and disconnects.
//
// Credentials: the room server hands out a session secret with every accepted login that
// started from a credential (a first guest login, an e-mail password); it is kept in the
// encrypted store under "LoginSecret" + uid and presented again on later logins of that uid
// (the guest's login by its stored uid, the automatic login by the last uid). The e-mail
// password travels only in the authentication of the encrypted connection and is removed from
// the key-values as soon as the login reply arrives.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "platform/room/KelBehaviour.h"
#include "session/SessionHooks.h"
#include "startup/sdk/SetDataParam.h"
#include "core/DevBuild.h"

namespace player {
class UserDataManager;
}

namespace session {

class LogManager;
class ReconnectManager;
class ResendCountManager;

enum class LoginType : int {
  Relogin = -1,
  Tourist = 0,
  EMail = 1,
  GooglePlay = 2,
  FaceBook = 3,
  kestrel = 4,
  TapTap = 5,
  VkSDK = 6,
  QvSDK = 7,
};

struct LoginSettings {
  std::string gameVersion = "1.0";
  std::string deviceType = "2";  // "0" iOS, "1" Android, "2" any other platform
  std::string device = "devserver-client";
  std::string did;                // the device's unique id
  // Where the announcement texts are: "http://host[:port]/folder/" (plain HTTP); empty: none.
  std::string announcementBase;
};

class LoginManager : public room::KelBehaviour {
 public:
  LoginManager(room::NetworkingPeer& peer, net::NetSystemManager& net, const SessionHooks& hooks,
               LoginSettings settings = {});
  ~LoginManager() override;

  std::string nextScene = "Lobby";
  bool isRecordClientVisitorUid = false;
  std::shared_ptr<net::S2C_Login> loginProtocol;

  // Collaborators (may be null): reconnection armed after login, the resend queue sent after
  // a successful login, beacons, and the explicit disconnect of the lobby front-end.
  ReconnectManager* reconnect = nullptr;
  ResendCountManager* resend = nullptr;
  LogManager* log = nullptr;
  std::function<void()> disconnect;
  // Hears every login reply first (the account store's fill); the refusal reset of the screen.
  std::function<void(const net::S2C_Login&)> onLoginReply;
  std::function<void()> onLoginRefused;
  // Whether the account store refused the reply it heard first (it could not be applied): such
  // a reply is handled as a refused login, not entered on.
  std::function<bool()> accountRefused;
  // What the login reply sets beyond this library, filled by the client (each reports itself
  // through engine::UnfilledHook when it is not): the account store (its per-player cache
  // cleared, the reply's guide, login type and real-name fields copied, its lobby flag), the
  // single-player save files named for the uid, and the role reported to the channel SDK.
  player::UserDataManager* store = nullptr;
  std::function<void(const std::string& uid)> nameSaveFiles;
  std::function<void(const sdk::SetDataParam& role)> reportRole;

  bool VisitorLogin();
  bool EmailLogin(const std::string& email, const std::string& password, bool isRegister);
  bool AutoLoginLastUid();
  bool SDKLogin(const std::string& token, LoginType type, const std::string& sdkauthcode, const std::string& appid);
#if GAME_DEV_BUILD
  // The developer tools' logins (developer builds only): a typed uid with no credential, or a
  // channel login with a fresh made-up channel id. They carry "developer" = "1"; a game server
  // takes them only when it was started for developers.
  bool EditorConnect(const std::string& userId, const std::string& nickName);
  bool EditorGooglePlayLogin();
  bool EditorFacebookLogin();
#endif
  bool HaveLastUid() const;
  void SendMessageGetShopFreeGoods();
  void GetFreeFactorBackPack();

  void EnterSceneInNewLogin(const std::string& nickName);
  void EnterScene();
  void EnterNewScene();
  // The resend queue goes out at the first successful login after start-up and after each
  // visit to a scene other than "Lobby". The manager belongs to the "Login" scene: it acts on
  // login, name and invite-code replies only while that scene is the loaded one (from its
  // creation until the first scene after the login, and again after a way back to it); a login
  // reply after that (a reconnection, the way back from a room) only keeps the new secret.
  void OnSceneLoaded(const std::string& scene);
  [[nodiscard]] bool InLoginScene() const { return inLoginScene_; }
  // The login replies heard so far, in or past the login scene; the account store (listening
  // first) has filled itself from each by then.
  [[nodiscard]] int LoginReplies() const { return loginReplies_; }

  void OnLogin(const net::S2C_Login& reply);
  void OnSubmitName(const net::S2C_SubmitName& reply);
  void OnSubmitInviteCode(const net::S2C_SubmitInviteCode& reply);

  // The channel SDK is ready: starts the announcement download, then tells the login screen.
  void OnInitSDKCallBack(int appid, const std::string& id);
  // The second channel SDK has no initialisation data: the player can only quit.
  void OnInitNull();
  // The channel SDK answered that it failed to start: the login screen says so (the channel's
  // login cannot be used until the game is restarted).
  void OnInitSDKFailed(const std::string& text);
  // Once per frame: finishes the announcement download when its answer is in.
  void Update();
  // The announcement file of a channel: "OppoBoard.txt" (4), "VivoBoard.txt" (5), else "QvBoard.txt".
  static std::string AnnouncementFile(int appid);

  // The name rule of the name dialog: empty when valid, else the warning's key.
  std::string CheckName(const std::string& name) const;

 private:
  using KeyValues = std::vector<std::pair<std::string, std::string>>;
  // Installs fresh authentication values (the key-values in this order, the stored secret of
  // `secretOf`) and connects.
  bool Login(const std::string& userId, const KeyValues& keys, const std::string& secretOf = "");
#if GAME_DEV_BUILD
  bool EditorPlatformLogin(LoginType type);
#endif
  std::string AppId() const;
  bool Connect();
  void SubmitName(const std::string& name, const std::string& invite);
  void Warn(const std::string& text);
  std::string StoredSecret(const std::string& uid) const;
  void StoreSecret(const std::string& uid, const std::string& secret);

  net::NetSystemManager& net_;
  const SessionHooks& hooks_;
  LoginSettings settings_;
  bool resendDue_ = true;
  bool inLoginScene_ = true;
  int loginReplies_ = 0;
  struct Download {
    bool ok = false;
    std::string text;   // the announcement, or the error
  };
  std::future<Download> announcement_;
};

// Length in UTF-16 code units of UTF-8 text (a malformed byte counts as one unit).
size_t Utf16Length(const std::string& text);

// The registration form's rule, checked in order: both given, an e-mail address, 6 to 20
// UTF-16 units of password, letters and digits only. Empty when valid, else the warning's key.
std::string EmailRegisterRefusal(const std::string& email, const std::string& password);

}  // namespace session
