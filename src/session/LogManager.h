#pragma once
// Analytics beacons and error-log forwarding to the log server: one HTTP GET per beacon,
// "<base>/_eventclick.gif?channelId=<channel>event=<n>&uid=<uid>&value1=...". Fire and forget:
// nothing is stored or retried.
//
// Every value and the uid are percent-encoded (RFC 3986 unreserved characters stay), so a value
// cannot add parameters or break the line. Forwarded errors never put their text or stack trace
// into a URL: the URL carries event 1, the uid and a fingerprint of the text (value1), and the
// text, the room and scene names and the stack trace travel as the body of a POST to the same
// address.
//
// Threads: OnLogMessage may be called from any thread; it only filters and queues. Update()
// (main thread, once per frame) builds and hands the requests to the sender, whose own thread
// performs them.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Logger.h"

namespace net {
class S2C_Login;
}

namespace session {

// What leaves the process: tests install a recorder.
class IBeaconSender {
 public:
  virtual ~IBeaconSender() = default;
  virtual void Get(const std::string& url) = 0;
  virtual void Post(const std::string& url, const std::string& body) = 0;
};

// Performs the requests on a thread of its own over plain HTTP (cpp-httplib), in order; a
// failed request is dropped. Addresses other than "http://host[:port]/..." are dropped.
class HttpBeaconSender final : public IBeaconSender {
 public:
  static constexpr size_t kMaxQueued = 256;  // beyond this, new requests are dropped
  HttpBeaconSender();
  ~HttpBeaconSender() override;
  void Get(const std::string& url) override { Queue(url, std::nullopt); }
  void Post(const std::string& url, const std::string& body) override { Queue(url, body); }
  // Waits until the queue is empty (tests, shutdown).
  void Drain();

 private:
  void Queue(const std::string& url, std::optional<std::string> body);
  void Run();
  struct Request {
    std::string url;
    std::optional<std::string> body;
  };
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Request> queue_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

class LogManager {
 public:
  static constexpr int DebugError = 1;
  static constexpr int NewRegisterEvent = 10002;
  static constexpr int NewEnterGameEvent = 20012;
  static constexpr int NewGameResendCountEvent = 40014;

  // The process-wide manager.
  static LogManager& Instance();

  std::string BaseUrl0 = "/_eventclick.gif?channelId=$c$event={0}&uid={1}";
  std::string BaseUrl2 = "/_eventclick.gif?channelId=$c$event={0}&uid={1}&value1={2}&value2={3}";
  std::string curAccountUserId;

  // What the manager reads of the game: the local room player's user id (empty when none), the
  // room and scene names for error reports, and the sky-battle uid of event 30009 (nothing when
  // the rule does not apply).
  std::function<std::string()> localUserId;
  std::function<std::string()> roomName;
  std::function<std::string()> sceneName;
  std::function<std::optional<std::string>()> skyBattleUid;
  // Told on the main thread (in Update) once for every error, assert or exception logged since
  // the last Update, repeats included: the record upload counts them for the current room.
  std::function<void()> onErrorLogged;

  // logServerBase is the text of the log-server address setting, e.g. "http://127.0.0.1:8080".
  void Init(const std::string& logServerBase, const std::string& channelId, IBeaconSender* sender);
  void SetSender(IBeaconSender* sender) { sender_ = sender; }

  void LogEventToServer(int event, const std::function<std::string(std::string)>& rewrite,
                        const std::vector<std::string>& values);
  void LogEventToIntServer(int event, const std::function<std::string(std::string)>& rewrite,
                           const std::vector<std::string>& values);
  void LogByMaterialType(const std::vector<int>& types, const std::vector<int>& amounts,
                         const std::vector<int>& logTypes);
  void SetTalkingDataAccount(const net::S2C_Login& reply);

  // What a purchase bought (the analytics SDK's item names).
  enum class PurchaseAndUseItem {
    ChangeTalentExp_ = 0,
    UnlockSkin_ = 1,
    Revive = 2,
    Powerup_ = 3,
    UnlockRole_ = 4,
    ResetTalent_ = 5,
    DollMachine = 6,
    DollMachineCoin = 7,
    Star_ = 8,
  };
  // A purchase for the analytics SDK. There is none on this platform: nothing is sent, the
  // purchase reaches the debug log only ("purchase|||<item>|||<count>|||<price>|||<extra>").
  void PurchaseItem(int itemCount, int diamondCount, PurchaseAndUseItem item, const std::string& extra);
  // A use of an item, the same way ("use|||<item>|||<count>|||<extra>").
  void UseItem(int itemCount, PurchaseAndUseItem item, const std::string& extra);
  // Why diamonds were given, for the analytics.
  enum class RewardDiamondReason { None = 0, GameBegin = 1, PlayBigMap = 2, PlayTower = 3 };
  // A diamond reward for the analytics SDK: none here, so nothing is sent; the debug log gets
  // "diamonds|||<reason>|||<count>|||<extra>", and an error when no reason is given.
  void OnRewardDiamond(int count, RewardDiamondReason reason, const std::string& extra);
  // Logs an error when there is no local room player to report for; always true.
  bool CheckCurAccountVaild() const;

  // The engine's threaded log hook.
  void OnLogMessage(engine::LogType type, const std::string& text, const std::string& stackTrace);
  // Main thread, once per frame: sends the error reports queued by OnLogMessage.
  void Update();

  // The beacon's address for these values (no sending); exposed for tests and the debug log.
  std::string BeaconUrl(int event, const std::string& uid, const std::vector<std::string>& values) const;

  // Forgets the sender and the hooks (their owner is going away); beacons are then dropped.
  void Detach();
  void ResetForTesting();

 private:
  void Send(const std::string& url);
  struct ErrorReport {
    std::string text;
    std::string stackTrace;
  };
  IBeaconSender* sender_ = nullptr;
  std::mutex errorMutex_;
  std::string lastErrorMessage;
  std::vector<ErrorReport> pendingErrors_;
  std::atomic<int> errorsLogged_{0};
};

// RFC 3986 percent-encoding: everything but A-Z a-z 0-9 - . _ ~ becomes %XX.
std::string EscapeDataString(const std::string& text);

}  // namespace session
