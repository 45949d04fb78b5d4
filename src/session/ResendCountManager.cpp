/*
 * Keeps unconfirmed requests per account in memory and mirrors them to disk, so they can be sent
 * again after a restart. Save adds a message and writes the file, ResendCount bundles an account's
 * messages into one request, and OnCountConfirmCallBack removes what the server acknowledges.
 * Sending removes nothing; entries leave the queue on confirmation or when a reload replaces it.
 * Serialize and Parse must agree on the byte layout, and Init has to run before confirmations can
 * arrive.
 */
#include "session/ResendCountManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "net/ApiMessage.h"
#include "net/core/Protocol16.h"
#include "platform/log/Logger.h"
#include "platform/save/SaveFile.h"
#include "session/LogManager.h"

namespace session {
namespace {

// Parse uses this list to turn away frames of other kinds before they are decoded.
bool IsQueuedKind(int32_t code) {
  return code == net::C2S_Count::kCode || code == net::C2S_Revive::kCode || code == net::C2S_UseVitality::kCode ||
         code == net::C2S_EnterAffixation::kCode || code == net::C2S_UseMaterial::kCode;
}

void PutInt(std::vector<uint8_t>& out, uint32_t v) {
  // Writes the highest byte first: 258 becomes 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Reads of the file, each checked against what is left.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Left() const { return bytes_.size() - pos_; }
  // Assembled unsigned so the shifts cannot overflow a signed value. Four 0xFF bytes come back as
  // -1, which is why callers test for negative counts.
  int32_t Int(const char* what) {
    Need(4, what);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | bytes_[pos_++];
    return static_cast<int32_t>(v);
  }
  std::string String(const char* what) {
    Need(2, what);
    uint16_t n = static_cast<uint16_t>((bytes_[pos_] << 8) | bytes_[pos_ + 1]);
    pos_ += 2;
    // The null marker carries no bytes after it and reads as an empty string, just like length 0.
    if (n == 0xFFFF) return {};
    Need(n, what);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return s;
  }
  // The result points into the buffer given to the constructor and is valid only as long as that
  // buffer.
  std::span<const uint8_t> Bytes(size_t n, const char* what) {
    Need(n, what);
    auto s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  void Need(size_t n, const char* what) const {
    // Compares with what is left instead of adding n to the position, so a huge n cannot wrap
    // around and pass.
    if (Left() < n) throw std::runtime_error(std::string("Count.data ends inside ") + what);
  }
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// The shared static empty string lets a null be returned by reference without dangling.
const std::string& TextOf(const net::String& s) {
  static const std::string kEmpty;
  return s ? *s : kEmpty;
}

// A missing list confirms nothing, and null elements are skipped.
bool Contains(const net::StringArray& list, const std::string& id) {
  if (!list || list->empty()) return false;
  return std::any_of(list->begin(), list->end(), [&](const net::String& s) { return s && *s == id; });
}

std::string Num(int64_t v) { return std::to_string(v); }

}  // namespace

ResendCountManager::ResendCountManager(net::NetSystemManager& net, LogManager* log, std::string path)
    : net_(net), log_(log), path_(std::move(path)) {}

ResendCountManager::~ResendCountManager() {
  // The listener refers to this object, so it must be gone before the object is; without Init
  // there is none to remove.
  if (listening_) net_.RemoveListener<net::S2C_CountConfirm, ResendCountManager>(this, &ResendCountManager::OnCountConfirmCallBack);
}

void ResendCountManager::Error(const std::string& line) const {
  if (onError) {
    onError(line);
  } else {
    engine::Logger::Error(line);
  }
}

void ResendCountManager::Init() {
  // A second Init reloads the file but does not register the listener again, so one confirmation
  // is not handled twice.
  if (!listening_) {
    net_.AddListener<net::S2C_CountConfirm, ResendCountManager>(this, &ResendCountManager::OnCountConfirmCallBack);
    listening_ = true;
  }
  LoadToDic();
}

// The pointer stays good only until an entry is added or erased, or the queue is reloaded.
std::vector<std::shared_ptr<net::BaseProtocol>>* ResendCountManager::List(const std::string& uid) {
  for (auto& [key, list] : resendDic) {
    if (key == uid) return &list;
  }
  return nullptr;
}

const std::vector<std::shared_ptr<net::BaseProtocol>>* ResendCountManager::Find(const std::string& uid) const {
  // The cast only reuses the lookup above, which changes nothing itself.
  return const_cast<ResendCountManager*>(this)->List(uid);
}

void ResendCountManager::Save(const std::string& uid, std::shared_ptr<net::BaseProtocol> message) {
  std::vector<std::shared_ptr<net::BaseProtocol>>* list = List(uid);
  if (!list) {
    // The entry is made even when the message is turned away below, so an account can have an
    // empty list. ResendCount treats that as nothing to send, and Parse drops it on reading.
    resendDic.emplace_back(uid, std::vector<std::shared_ptr<net::BaseProtocol>>{});
    list = &resendDic.back().second;
  }
  // Null must not get in, because Serialize dereferences each message. Material requests are not
  // stored here; they can enter the queue through a loaded file.
  if (!message || message->code() == net::C2S_UseMaterial::kCode) return;
  list->push_back(std::move(message));
  WriteFile();
}

bool ResendCountManager::ResendCount(const std::string& uid) {
  const auto* list = Find(uid);
  if (!list || list->empty()) return false;
  net::C2S_ResendCount resend;
  resend.uid = uid;
  // All five arrays are created up front, so a kind with nothing queued goes out as an empty array
  // instead of an absent one.
  auto& counts = resend.countArray.emplace();
  auto& revives = resend.reviveArray.emplace();
  auto& vitality = resend.vitalityArray.emplace();
  auto& affixations = resend.enterAffixationArray.emplace();
  auto& materials = resend.materialArray.emplace();
  for (const auto& m : *list) {
    // Sorting by concrete type keeps the queue order within each array, but not between kinds.
    if (!m) continue;
    if (auto c = std::dynamic_pointer_cast<net::C2S_Count>(m)) counts.push_back(c);
    else if (auto r = std::dynamic_pointer_cast<net::C2S_Revive>(m)) revives.push_back(r);
    else if (auto v = std::dynamic_pointer_cast<net::C2S_UseVitality>(m)) vitality.push_back(v);
    else if (auto a = std::dynamic_pointer_cast<net::C2S_EnterAffixation>(m)) affixations.push_back(a);
    else if (auto u = std::dynamic_pointer_cast<net::C2S_UseMaterial>(m)) materials.push_back(u);
  }
  net_.SendMessage(resend, false);
  // True means there was something to send, not that it arrived. The messages stay queued, so
  // another call sends them again.
  return true;
}

void ResendCountManager::OnCountConfirmCallBack(const net::S2C_CountConfirm& confirm) {
  // A failed confirmation leaves the queue untouched for a later resend.
  if (confirm.rtCode != net::ApiMessage::kSuccess) return;
  const std::string uid = TextOf(confirm.uid);
  auto entry = std::find_if(resendDic.begin(), resendDic.end(), [&](const auto& e) { return e.first == uid; });
  if (entry == resendDic.end()) {
    Error("ResendCountManager: a confirmation for " + uid + ", who has nothing queued");
    return;
  }
  auto& list = entry->second;
  bool changed = false;
  // Runs from the back so that an erase moves only elements already visited: removing index 1 of 3
  // leaves index 0 where it was. The test before the decrement ends the loop at 0 without wrapping
  // the unsigned index.
  for (size_t i = list.size(); i-- > 0;) {
    const auto& m = list[i];
    bool confirmed = false;
    if (auto c = std::dynamic_pointer_cast<net::C2S_Count>(m)) {
      // Settlements are matched by room id, while the other kinds carry their own request id. A
      // settlement is logged as it leaves the queue, so an unconfirmed one is not logged.
      confirmed = Contains(confirm.countRoomNameArray, TextOf(c->roomId));
      if (confirmed) SetLogInfo(*c);
    } else if (auto r = std::dynamic_pointer_cast<net::C2S_Revive>(m)) {
      // A refused revive is never charged later: it leaves the queue too.
      confirmed = Contains(confirm.reviveId, TextOf(r->id)) || Contains(confirm.reviveRefusedId, TextOf(r->id));
    } else if (auto v = std::dynamic_pointer_cast<net::C2S_UseVitality>(m)) {
      confirmed = Contains(confirm.useVitality, TextOf(v->id));
    } else if (auto a = std::dynamic_pointer_cast<net::C2S_EnterAffixation>(m)) {
      confirmed = Contains(confirm.enterAffixation, TextOf(a->id));
    } else if (auto u = std::dynamic_pointer_cast<net::C2S_UseMaterial>(m)) {
      confirmed = Contains(confirm.useMaterial, TextOf(u->id));
    }
    if (confirmed) {
      // The reference m is no longer valid after this erase and must not be used below it.
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
  }
  // Also removes an entry whose list was empty from the start. Afterwards neither list nor entry
  // may be touched.
  if (list.empty()) {
    resendDic.erase(entry);
    changed = true;
  }
  if (changed) WriteFile();
}

void ResendCountManager::SetLogInfo(const net::C2S_Count& c) {
  if (!log_) return;
  // Finds the account's own place in the room; p then picks its character name and level from the
  // parallel arrays. It stays 0 when the uid is not listed, and the last match wins when it is
  // listed twice.
  size_t p = 0;
  if (c.roomUidArray) {
    for (size_t i = 0; i < c.roomUidArray->size(); ++i) {
      if ((*c.roomUidArray)[i] && *(*c.roomUidArray)[i] == TextOf(c.uid)) p = i;
    }
  }
  // A missing array or an index past its end gives "0", so the row keeps its length.
  auto at = [](const net::IntArray& a, size_t i) { return a && i < a->size() ? Num((*a)[i]) : std::string("0"); };
  std::string materials;
  if (c.materialData) {
    // Materials are joined as id,count pairs: 10 of id 3 and 2 of id 7 become "3,10;7,2".
    for (const auto& m : *c.materialData) {
      if (!m) continue;
      if (!materials.empty()) materials += ";";
      materials += Num(m->id) + "," + Num(m->num);
    }
  }
  const net::MoneyData* money = c.moneyData.get();
  // The values are passed without names, so their order carries the meaning; a new value in the
  // middle would shift those after it.
  std::vector<std::string> values = {
      TextOf(c.roomId),
      Num(c.gameType),
      Num(c.factorNum),
      Num(c.characterName ? static_cast<int64_t>(c.characterName->size()) : 0),
      "UNDONE" + TextOf(c.passCountConfig),
      Num(c.gameTime),
      at(c.personalCountArray, 4),
      Num(money ? money->crystal : 0),
      Num(money ? money->diamond : 0),
      Num(money ? money->star : 0),
      Num(money ? money->newYearMoney : 0),
      materials,
      c.characterName && p < c.characterName->size() ? TextOf((*c.characterName)[p]) : std::string(),
      at(c.characterLevel, p),
      at(c.rewardMulArray, 0),
      TextOf(c.valueType),
      TextOf(c.configType),
      Num(c.numOfPeriods),
      Num(c.darkNumOfPeriods),
  };
  log_->LogEventToServer(LogManager::NewGameResendCountEvent, nullptr, values);
}

std::vector<uint8_t> ResendCountManager::Serialize(const Queue& queue) {
  std::vector<uint8_t> out;
  PutInt(out, static_cast<uint32_t>(queue.size()));
  for (const auto& [uid, list] : queue) {
    // The length is written in two bytes, and the casts below would silently cut a larger one. The
    // exception leaves before anything is saved, so the old file stays as it was.
    if (uid.size() > static_cast<size_t>(net::kMaxStringBytes)) throw std::runtime_error("a uid too long to write");
    out.push_back(static_cast<uint8_t>(uid.size() >> 8));
    out.push_back(static_cast<uint8_t>(uid.size()));
    out.insert(out.end(), uid.begin(), uid.end());
    PutInt(out, static_cast<uint32_t>(list.size()));
    for (const auto& m : list) {
      std::vector<uint8_t> frame = net::NetSystemManager::GetProtocolBytes(*m);
      PutInt(out, static_cast<uint32_t>(frame.size()));
      out.insert(out.end(), frame.begin(), frame.end());
    }
  }
  return out;
}

ResendCountManager::Queue ResendCountManager::Parse(std::span<const uint8_t> bytes) const {
  Reader r(bytes);
  Queue queue;
  const int32_t entries = r.Int("the entry count");
  // Each entry takes at least 6 bytes: a count beyond what the file holds is damage.
  if (entries < 0 || entries > kMaxEntries || static_cast<size_t>(entries) > r.Left() / 6) {
    throw std::runtime_error("Count.data: entry count " + std::to_string(entries) + " out of bounds");
  }
  for (int32_t e = 0; e < entries; ++e) {
    std::string uid = r.String("a uid");
    const int32_t count = r.Int("a message count");
    // A message takes at least 8 bytes: 4 for its length and 4 for its code.
    if (count < 0 || count > kMaxMessagesPerEntry || static_cast<size_t>(count) > r.Left() / 8) {
      throw std::runtime_error("Count.data: message count " + std::to_string(count) + " out of bounds");
    }
    if (count == 0) continue;
    std::vector<std::shared_ptr<net::BaseProtocol>> list;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t length = r.Int("a frame length");
      if (length < 4 || static_cast<size_t>(length) > r.Left()) {
        throw std::runtime_error("Count.data: frame length " + std::to_string(length) + " out of bounds");
      }
      std::span<const uint8_t> frame = r.Bytes(static_cast<size_t>(length), "a frame");
      const int32_t code = static_cast<int32_t>((uint32_t{frame[0]} << 24) | (uint32_t{frame[1]} << 16) |
                                                (uint32_t{frame[2]} << 8) | frame[3]);
      // The code is checked before decoding, so a frame of another kind stops the whole read.
      if (!IsQueuedKind(code)) throw std::runtime_error("Count.data: message code " + std::to_string(code) + " is not queued");
      bool truncated = false;
      std::unique_ptr<net::BaseProtocol> m = net_.GetProtocol(frame, truncated);
      if (truncated) throw std::runtime_error("Count.data: a frame ends before its message");
      list.push_back(std::shared_ptr<net::BaseProtocol>(std::move(m)));
    }
    auto same = std::find_if(queue.begin(), queue.end(), [&](const auto& q) { return q.first == uid; });
    // A repeated uid replaces the earlier list, keeping one entry per account, which the
    // first-match lookups rely on.
    if (same != queue.end()) {
      same->second = std::move(list);
    } else {
      queue.emplace_back(std::move(uid), std::move(list));
    }
  }
  return queue;
}

bool ResendCountManager::LoadToDic() {
  resendDic.clear();
  // No file is the normal first start: the queue is empty and the load counts as successful.
  if (!save::SaveFile::FileExists(path_)) return true;
  try {
    // The queue is assigned only once Parse has finished, so a throw halfway leaves no partial
    // contents behind.
    resendDic = Parse(save::SaveFile::LoadRawBytes(path_));
    return true;
  } catch (const std::exception& e) {
    Error(e.what());
    Error("LoadToDic");
    // Set the damaged file aside so the next write cannot destroy what may still be recovered.
    const auto full = save::SaveFile::Resolve(path_);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::error_code ec;
    std::filesystem::path aside = full;
    aside += ".damaged-" + std::to_string(ms);
    // The error_code form reports failure without throwing, which matters inside this handler.
    std::filesystem::rename(full, aside, ec);
    if (ec) Error("Count.data could not be set aside: " + ec.message());
    else Error("the damaged Count.data was kept as " + aside.filename().string());
    resendDic.clear();
    return false;
  }
}

bool ResendCountManager::WriteFile() {
  try {
    save::SaveFile::SaveRaw(path_, Serialize(resendDic));
    return true;
  } catch (const std::exception& e) {
    // The queue stays in memory: the next change or pause writes it again.
    Error(e.what());
    Error("ResendCountManager OnApplicationPause序列化失败");
    return false;
  }
}

void ResendCountManager::OnApplicationPause(bool paused) {
  if (paused) {
    WriteFile();
    return;
  }
  // Every change is written at once, so memory is never behind the file: a file that is gone
  // or damaged must not empty the queue.
  if (!save::SaveFile::FileExists(path_)) return;
  // LoadToDic clears the queue before reading, so a copy is needed to go back to. It copies the
  // pointers, not the messages.
  Queue before = resendDic;
  if (!LoadToDic()) resendDic = std::move(before);
}

}  // namespace session
