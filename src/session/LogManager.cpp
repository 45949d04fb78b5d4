/*
 * Turns game events and logged errors into HTTP requests for the log server. An event's address is
 * built on the calling thread from the URL templates and the game-state hooks, then handed to the
 * sender at once. An error is first counted and queued by OnLogMessage, and the next Update builds
 * its request. HttpBeaconSender puts both kinds in one queue, which its worker thread empties.
 * Init has to run before the first event, since it puts the server address and channel into the
 * templates.
 */
#include "session/LogManager.h"

#include <sodium.h>

#include <iterator>

#include <httplib.h>

#include "net/messages/LoginReply.h"
#include "net/rules/LoginToken.h"
#include "platform/log/Logger.h"

namespace session {

std::string EscapeDataString(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // unsigned char keeps bytes above 127 positive; a negative ch >> 4 would index outside kHex.
  // Bytes are encoded one by one, so a slash (0x2F) becomes %2F.
  for (unsigned char ch : text) {
    bool unreserved = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
                      ch == '.' || ch == '_' || ch == '~';
    if (unreserved) {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  return out;
}

namespace {

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a replacement that contains from is not
  // replaced again. from must not be empty: find would keep matching and the loop would not end.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

// 16 hex digits of BLAKE2b: tells reports of one error apart from another without its text.
std::string Fingerprint(const std::string& text) {
  unsigned char out[8];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : out) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

// "http://host[:port]/path?query" -> ("http://host[:port]", "/path?query"); nothing otherwise.
bool SplitHttpUrl(const std::string& url, std::string& origin, std::string& target) {
  const std::string scheme = "http://";
  if (url.compare(0, scheme.size(), scheme) != 0) return false;
  // Starts behind the scheme's own slashes, at index 7. A slash found right there means an empty
  // host, and none at all means no path; both are refused.
  size_t slash = url.find('/', scheme.size());
  if (slash == std::string::npos || slash == scheme.size()) return false;
  origin = url.substr(0, slash);
  target = url.substr(slash);
  return true;
}

}  // namespace

// ----- sender

HttpBeaconSender::HttpBeaconSender() : thread_([this] { Run(); }) {}

HttpBeaconSender::~HttpBeaconSender() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock so that the worker cannot miss it between testing its condition and going
    // to sleep. Requests still queued are discarded; call Drain first to have them performed.
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void HttpBeaconSender::Queue(const std::string& url, std::optional<std::string> body) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.size() >= kMaxQueued) return;
    queue_.push_back({url, std::move(body)});
  }
  wake_.notify_one();
}

void HttpBeaconSender::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void HttpBeaconSender::Run() {
  for (;;) {
    Request r;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // A pass that skipped a refused address also comes back here, so busy_ is cleared and a
      // waiting Drain tests again.
      busy_ = false;
      idle_.notify_all();
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      r = std::move(queue_.front());
      queue_.pop_front();
      // Set under the same lock as the pop, so Drain cannot take an empty queue for finished work
      // while a request is in hand. The request itself runs unlocked, so Queue does not wait for
      // the network.
      busy_ = true;
    }
    std::string origin, target;
    if (!SplitHttpUrl(r.url, origin, target)) continue;
    httplib::Client client(origin);
    client.set_connection_timeout(2);
    client.set_read_timeout(2);
    // The answer and any error are ignored: beacons are fire and forget.
    if (r.body) {
      client.Post(target.c_str(), *r.body, "text/plain; charset=utf-8");
    } else {
      client.Get(target.c_str());
    }
  }
}

// ----- manager

LogManager& LogManager::Instance() {
  static LogManager instance;
  return instance;
}

void LogManager::Detach() {
  localUserId = nullptr;
  roomName = nullptr;
  sceneName = nullptr;
  skyBattleUid = nullptr;
  sender_ = nullptr;
}

void LogManager::ResetForTesting() {
  BaseUrl0 = "/_eventclick.gif?channelId=$c$event={0}&uid={1}";
  BaseUrl2 = "/_eventclick.gif?channelId=$c$event={0}&uid={1}&value1={2}&value2={3}";
  curAccountUserId.clear();
  onErrorLogged = nullptr;
  errorsLogged_.store(0);
  localUserId = nullptr;
  roomName = nullptr;
  sceneName = nullptr;
  skyBattleUid = nullptr;
  sender_ = nullptr;
  std::lock_guard<std::mutex> lock(errorMutex_);
  lastErrorMessage.clear();
  pendingErrors_.clear();
}

void LogManager::Init(const std::string& logServerBase, const std::string& channelId, IBeaconSender* sender) {
  // The analytics SDK is not on this platform; its app key is a setting all the same, so a
  // build never carries another built-in value (net::AnalyticsAppKey throws for a malformed one).
  (void)net::AnalyticsAppKey();
  // The finished address overwrites the template, so Init needs fresh templates: a second run
  // would put logServerBase in front again.
  BaseUrl0 = logServerBase + ReplaceAll(BaseUrl0, "$c$", EscapeDataString(channelId));
  BaseUrl2 = logServerBase + ReplaceAll(BaseUrl2, "$c$", EscapeDataString(channelId));
  sender_ = sender;
}

std::string LogManager::BeaconUrl(int event, const std::string& uid, const std::vector<std::string>& values) const {
  std::string url = ReplaceAll(ReplaceAll(BaseUrl0, "{0}", std::to_string(event)), "{1}", EscapeDataString(uid));
  for (size_t i = 0; i < values.size(); ++i) {
    // Numbered from 1: the values {"0", "7"} add &value1=0&value2=7, and an empty list adds
    // nothing.
    url += "&value" + std::to_string(i + 1) + "=" + EscapeDataString(values[i]);
  }
  return url;
}

void LogManager::Send(const std::string& url) {
  if (sender_) sender_->Get(url);
}

void LogManager::LogEventToServer(int event, const std::function<std::string(std::string)>& rewrite,
                                  const std::vector<std::string>& values) {
  std::string uid = localUserId ? localUserId() : std::string();
  if (event == 30009 && skyBattleUid) {
    // The sky-battle rule: the material's owner, not the local player. Without such a player
    // the local uid is used rather than sending an address that is no address.
    if (std::optional<std::string> other = skyBattleUid()) uid = *other;
  }
  std::string url = BeaconUrl(event, uid, values);
  // rewrite gets the whole address after encoding, and its result is sent as it is, so text it
  // adds has to be encoded already.
  if (rewrite) url = rewrite(url);
  engine::Logger::Info("logevent" + std::to_string(event) + "|||" + url);
  Send(url);
}

void LogManager::LogEventToIntServer(int event, const std::function<std::string(std::string)>& rewrite,
                                     const std::vector<std::string>& values) {
  std::string url = BeaconUrl(event, localUserId ? localUserId() : std::string(), values);
  if (rewrite) url = rewrite(url);
  engine::Logger::Info("logevent" + std::to_string(event) + "|||" + url);
  Send(url);
}

// Adds up the amounts for four known types and sends one event for each of them that occurs; other
// types are ignored. With types {1, 4, 1}, amounts {5, 2, 3} and logTypes {7, 8}, event 50003 goes
// out with "0", "7", "8" and event 50001 with "0", "8", "2".
void LogManager::LogByMaterialType(const std::vector<int>& types, const std::vector<int>& amounts,
                                   const std::vector<int>& logTypes) {
  const int codes[4] = {1, 4, 1200, 1201};
  const int events[4] = {50003, 50001, 50008, 50010};
  long long sums[4] = {0, 0, 0, 0};
  bool present[4] = {false, false, false, false};
  for (size_t i = 0; i < types.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      if (types[i] != codes[k]) continue;
      present[k] = true;
      if (i < amounts.size()) sums[k] += amounts[i];
    }
  }
  for (int k = 0; k < 4; ++k) {
    if (!present[k]) continue;
    // logTypes follows the order of codes, not that of types; a missing entry is sent as "0".
    std::string logType = static_cast<size_t>(k) < logTypes.size() ? std::to_string(logTypes[static_cast<size_t>(k)]) : "0";
    // The last two events carry one more leading "0", which moves the log type to value3 and the
    // sum to value4.
    std::vector<std::string> values = k < 2 ? std::vector<std::string>{"0", logType, std::to_string(sums[k])}
                                            : std::vector<std::string>{"0", "0", logType, std::to_string(sums[k])};
    LogEventToServer(events[k], nullptr, values);
  }
}

void LogManager::SetTalkingDataAccount(const net::S2C_Login& reply) {
  const std::string uid = localUserId ? localUserId() : std::string();
  if (uid.empty()) return;
  // No analytics SDK on this platform: the account is only remembered.
  curAccountUserId = reply.uid ? *reply.uid : std::string();
}

bool LogManager::CheckCurAccountVaild() const {
  if (localUserId && !localUserId().empty()) return true;
  engine::Logger::Error("CheckCurAccountVaild 非法，NuvonNetwork.player为空");
  return true;  // still valid: the report goes on without the player
}

namespace {

std::string ItemName(LogManager::PurchaseAndUseItem item) {
  static const char* const kItems[] = {"ChangeTalentExp_", "UnlockSkin_", "Revive", "Powerup_", "UnlockRole_",
                                       "ResetTalent_", "DollMachine", "DollMachineCoin", "Star_"};
  const auto index = static_cast<size_t>(item);
  // Names are looked up by the enum's number, so the table has to keep the order of
  // PurchaseAndUseItem. A value past the end is written as its number.
  return index < std::size(kItems) ? kItems[index] : std::to_string(index);
}

}  // namespace

void LogManager::PurchaseItem(int itemCount, int diamondCount, PurchaseAndUseItem item, const std::string& extra) {
  CheckCurAccountVaild();
  engine::Logger::Info("purchase|||" + ItemName(item) + "|||" + std::to_string(itemCount) + "|||" + std::to_string(diamondCount) +
                       "|||" + extra);
}

void LogManager::UseItem(int itemCount, PurchaseAndUseItem item, const std::string& extra) {
  CheckCurAccountVaild();
  engine::Logger::Info("use|||" + ItemName(item) + "|||" + std::to_string(itemCount) + "|||" + extra);
}

void LogManager::OnRewardDiamond(int count, RewardDiamondReason reason, const std::string& extra) {
  if (reason == RewardDiamondReason::None) {
    engine::Logger::Error("a diamond reward of " + std::to_string(count) + " reported without a reason");
    return;
  }
  engine::Logger::Info("diamonds|||" + std::to_string(static_cast<int>(reason)) + "|||" + std::to_string(count) + "|||" + extra);
}

void LogManager::OnLogMessage(engine::LogType type, const std::string& text, const std::string& stackTrace) {
  if (type != engine::LogType::Error && type != engine::LogType::Assert && type != engine::LogType::Exception) return;
  // Counted before the test for repeats, which compares with the last message only: A, A, B, A
  // counts four errors and queues three reports.
  errorsLogged_.fetch_add(1);
  std::lock_guard<std::mutex> lock(errorMutex_);
  if (text == lastErrorMessage) return;
  lastErrorMessage = text;
  // With 64 reports waiting, further ones are dropped until Update empties the list; they have
  // still been counted.
  if (pendingErrors_.size() < 64) pendingErrors_.push_back({text, stackTrace});
}

void LogManager::Update() {
  // exchange reads and clears the counter in one step, so an error logged during the callbacks is
  // kept for the next Update.
  for (int n = errorsLogged_.exchange(0); n > 0 && onErrorLogged; --n) onErrorLogged();
  std::vector<ErrorReport> reports;
  {
    std::lock_guard<std::mutex> lock(errorMutex_);
    // The list is taken out under the lock and worked on without it. If a hook below logged an
    // error with the lock held, OnLogMessage would wait for a mutex its own thread holds.
    reports.swap(pendingErrors_);
  }
  for (const ErrorReport& r : reports) {
    const std::string uid = localUserId ? localUserId() : std::string();
    std::string url = ReplaceAll(ReplaceAll(BaseUrl2, "{0}", std::to_string(DebugError)), "{1}", EscapeDataString(uid));
    url = ReplaceAll(ReplaceAll(url, "{2}", Fingerprint(r.text)), "{3}", "");
    std::string body = r.text + " " + (roomName ? roomName() : std::string()) + " " +
                       (sceneName ? sceneName() : std::string()) + "\n" + r.stackTrace;
    if (sender_) sender_->Post(url, body);
  }
}

}  // namespace session
