/*
 * Relays the input of a room's members tick by tick, so that every peer steps through the same
 * sequence. A session starts once every active member has announced the same scene. Submit then
 * checks a member's records and queues them in its slot, and Advance, driven by the caller's
 * clock, takes one record per slot for each due tick and fills gaps with empty ones. The ticks
 * sent are kept as history, from which Announce builds the catch-up for a member that enters late
 * or returns. Slots live as long as the session: Detach only stops one from receiving.
 */
#include "server/devserver/InputRelay.h"

#include <algorithm>

#include "platform/room/RoomLog.h"

namespace devserver {

namespace {

// Bounds-checked little-endian cursor over borrowed bytes, which must outlive it. It keeps pos_ <=
// size, so the subtraction size - pos_ in the checks cannot wrap; a start position past the end
// would break that. A false return means the input ended too early or a length was refused.
class LeReader {
 public:
  explicit LeReader(std::span<const uint8_t> b, size_t pos = 0) : b_(b), pos_(pos) {}
  bool Skip(size_t n) {
    if (b_.size() - pos_ < n) return false;
    pos_ += n;
    return true;
  }
  bool U8(uint8_t& v) {
    if (pos_ >= b_.size()) return false;
    v = b_[pos_++];
    return true;
  }
  bool I32(int32_t& v) {
    if (b_.size() - pos_ < 4) return false;
    uint32_t u = 0;
    // Goes from the highest byte down: 2C 01 00 00 gives 0x0000012C, which is 300.
    for (int i = 3; i >= 0; --i) u = (u << 8) | b_[pos_ + static_cast<size_t>(i)];
    pos_ += 4;
    v = static_cast<int32_t>(u);
    return true;
  }
  // A 32-bit length followed by that many bytes; a null `out` skips them. The sign test comes
  // before the casts, since a negative length would turn into a huge size_t.
  bool Counted(std::string* out, size_t maxBytes) {
    int32_t n;
    if (!I32(n) || n < 0 || static_cast<size_t>(n) > maxBytes || b_.size() - pos_ < static_cast<size_t>(n)) return false;
    if (out) out->assign(reinterpret_cast<const char*>(b_.data() + pos_), static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return true;
  }
  size_t pos() const { return pos_; }
  bool AtEnd() const { return pos_ == b_.size(); }

 private:
  std::span<const uint8_t> b_;
  size_t pos_;
};

// Overwrites four bytes in place without a bounds check: the caller guarantees that at + 4 lies
// within the buffer.
void PutI32(std::vector<uint8_t>& out, size_t at, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

void AppendI32(std::vector<uint8_t>& out, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

constexpr size_t kTickOffset = 0;
// The mask follows the tick (bytes 0 to 3), the owner (4) and two drop bytes (5 and 6). It sits
// before the variable-length scene name, so both offsets hold for every record.
constexpr size_t kMaskOffset = 7;
constexpr size_t kMaxValueBytes = 1 << 20;

}  // namespace

// Cuts a submission into records by walking their entries, since no record carries its own length.
// Offsets refer to `content`, which the caller needs to copy the bytes out. On failure `records`
// may still hold those read before the broken one.
bool InputRelay::SplitRecords(std::span<const uint8_t> content, std::vector<Record>& records, std::string& error,
                              size_t maxSceneNameBytes) {
  records.clear();
  LeReader r(content);
  if (content.empty()) {
    error = "no records";
    return false;
  }
  while (!r.AtEnd()) {
    Record rec;
    rec.offset = r.pos();
    int32_t tick, mask;
    uint8_t owner, dropFrom, drop, count;
    if (!r.I32(tick) || !r.U8(owner) || !r.U8(dropFrom) || !r.U8(drop) || !r.I32(mask) ||
        !r.Counted(&rec.sceneName, maxSceneNameBytes) || !r.U8(count)) {
      error = "record " + std::to_string(records.size()) + " truncated in its header";
      return false;
    }
    for (int i = 0; i < count; ++i) {
      uint8_t key, type;
      bool ok = r.U8(key) && r.U8(type);
      if (ok) {
        switch (type) {
          case 0: ok = r.Skip(1); break;
          case 1:
          case 6: ok = r.Counted(nullptr, kMaxValueBytes); break;
          case 2: ok = r.Skip(4); break;
          case 3: ok = r.Skip(8); break;
          case 4: ok = r.Skip(24); break;
          case 5: ok = r.Skip(16); break;
          default: break;  // an unknown type carries no value
        }
      }
      if (!ok) {
        error = "record " + std::to_string(records.size()) + " truncated in entry " + std::to_string(i);
        return false;
      }
    }
    rec.owner = owner;
    rec.size = r.pos() - rec.offset;
    records.push_back(std::move(rec));
  }
  return true;
}

bool InputRelay::ParseStart(std::span<const uint8_t> content, int& playerId, std::string& sceneName,
                            std::string& error) {
  LeReader r(content);
  uint8_t id;
  // The AtEnd test refuses trailing bytes: an announcement is exactly an id, a length and a name
  // of at most 256 bytes.
  if (!r.U8(id) || !r.Counted(&sceneName, 256) || !r.AtEnd()) {
    error = "malformed start announcement";
    return false;
  }
  playerId = id;
  return true;
}

// Must match the layout SplitRecords reads. With no entries it takes 16 bytes plus the name: 21
// for a name of five bytes.
std::vector<uint8_t> InputRelay::EmptyRecord(int tick, int owner, int32_t mask, const std::string& sceneName) {
  std::vector<uint8_t> out;
  AppendI32(out, tick);
  out.push_back(static_cast<uint8_t>(owner));
  out.push_back(0);
  out.push_back(0);
  AppendI32(out, mask);
  AppendI32(out, static_cast<int32_t>(sceneName.size()));
  out.insert(out.end(), sceneName.begin(), sceneName.end());
  out.push_back(0);
  return out;
}

InputRelay::Slot* InputRelay::FindSlot(int actor) {
  for (auto& s : slots_) {
    if (s.actor == actor) return &s;
  }
  return nullptr;
}

// Indexes start at 1, so 0 means the actor has no slot.
int InputRelay::TrueIndexOf(int actor) const {
  for (const auto& s : slots_) {
    if (s.actor == actor) return s.trueIndex;
  }
  return 0;
}

size_t InputRelay::QueuedFor(int actor) const {
  for (const auto& s : slots_) {
    if (s.actor == actor) return s.queue.size();
  }
  return 0;
}

// Bit trueIndex - 1 stands for a slot whose actor is active: active slots 1 and 3 give 0b101 = 5.
// Stopping at index 31 keeps the sign bit clear; later slots are still relayed but have no bit.
int32_t InputRelay::MaskFor(const std::set<int>& activeActors) const {
  uint32_t mask = 0;
  for (const auto& s : slots_) {
    if (s.trueIndex >= 1 && s.trueIndex <= 31 && activeActors.count(s.actor)) mask |= 1u << (s.trueIndex - 1);
  }
  return static_cast<int32_t>(mask);
}

// Three outcomes: a member already receiving the running scene only learns how long ago it
// entered; one that is new or was detached enters with a catch-up; an announcement of another
// scene may start a session. The running scene is therefore never restarted by announcing it
// again.
InputRelay::AnnounceResult InputRelay::Announce(int actor, const std::string& sceneName,
                                                const std::set<int>& activeActors, int64_t nowMs, int stepMs,
                                                const std::set<int>& awayActors) {
  AnnounceResult result;
  announced_[actor] = sceneName;
  if (running_ && sceneName == sceneName_) {
    Slot* existing = FindSlot(actor);
    if (existing && existing->receiving) {
      result.repeatedAfterMs = nowMs - existing->receivingSinceMs;
      return result;
    }
    if (existing) {
      existing->receiving = true;
      existing->receivingSinceMs = nowMs;
      // Starts the member afresh, so SilentMembers times it from now and no missed ticks are owed
      // until its first new record.
      existing->recorded = false;
      existing->owed = 0;
    } else {
      Slot slot;
      slot.actor = actor;
      // Slots are not removed during a session, so size + 1 is an unused index and earlier members
      // keep theirs.
      slot.trueIndex = static_cast<int>(slots_.size()) + 1;
      slot.receivingSinceMs = nowMs;
      slots_.push_back(std::move(slot));
    }
    if (historyFull_) {
      room::Log(room::LogLevel::Warning, "relay history is full: actor " + std::to_string(actor) + " cannot catch up");
    }
    result.entered = true;
    // An entry's position in history_ is its tick number. Once the history is full, the catch-up
    // ends before the current tick.
    for (int tick = 0; tick < static_cast<int>(history_.size()); ++tick) {
      const HistoryTick& h = history_[static_cast<size_t>(tick)];
      std::vector<uint8_t> bytes = h.bytes;
      // Ticks sent before a slot existed have no record for it. If actor 3 enters a session of
      // actors 1 and 2 after 10 ticks, each of the 10 gets an empty record for actor 3, carrying
      // the mask that tick was sent with.
      for (const auto& s : slots_) {
        if (std::find(h.actors.begin(), h.actors.end(), s.actor) == h.actors.end()) {
          auto filler = EmptyRecord(tick, s.actor, h.mask, sceneName_);
          bytes.insert(bytes.end(), filler.begin(), filler.end());
        }
      }
      result.catchUp.push_back(std::move(bytes));
    }
    return result;
  }
  result.started = TryStart(sceneName, activeActors, nowMs, stepMs, awayActors);
  return result;
}

// Tries a start without a new announcement, for instance when the one member that had not agreed
// is no longer active. All must agree, so the first active actor's scene is the only candidate.
bool InputRelay::StartIfAgreed(const std::set<int>& activeActors, int64_t nowMs, int stepMs,
                               const std::set<int>& awayActors) {
  if (activeActors.empty()) return false;
  auto first = announced_.find(*activeActors.begin());
  if (first == announced_.end() || (running_ && first->second == sceneName_)) return false;
  const std::string sceneName = first->second;  // TryStart replaces what it was read from
  return TryStart(sceneName, activeActors, nowMs, stepMs, awayActors);
}

bool InputRelay::TryStart(const std::string& sceneName, const std::set<int>& activeActors, int64_t nowMs, int stepMs,
                          const std::set<int>& awayActors) {
  // A new session (the first, or the next scene's replacing a running one) once every active
  // member announced that scene.
  if (activeActors.empty()) return false;
  for (int a : activeActors) {
    auto it = announced_.find(a);
    if (it == announced_.end() || it->second != sceneName) return false;
  }
  // Nothing above this point changes state, so a failed attempt leaves a running session
  // untouched.
  running_ = true;
  sceneName_ = sceneName;
  startMs_ = nowMs;
  stepMs_ = stepMs > 0 ? stepMs : 33;
  nextTick_ = 0;
  slots_.clear();
  history_.clear();
  history_.shrink_to_fit();
  historyBytes_ = 0;
  historyFull_ = false;
  // The members away holding a place have their slots too, so that every peer's lockstep (which
  // counts them as players) gets a record of theirs each tick, and they come back into them.
  std::set<int> members = activeActors;
  members.insert(awayActors.begin(), awayActors.end());
  for (int a : members) {  // std::set: ascending actor numbers
    Slot slot;
    slot.actor = a;
    // Numbering follows actor order, away members included: active 2 and 5 with 3 away become
    // indexes 1, 3 and 2.
    slot.trueIndex = static_cast<int>(slots_.size()) + 1;
    slot.receiving = activeActors.count(a) != 0;
    slot.receivingSinceMs = nowMs;
    slots_.push_back(std::move(slot));
  }
  return true;
}

// False means the content was refused; true does not promise that anything was queued. All records
// are checked before the first is queued, so a refused submission leaves the queue as it was.
bool InputRelay::Submit(int actor, std::span<const uint8_t> content, std::string& error, bool* overflowed) {
  if (overflowed) *overflowed = false;
  std::vector<Record>& records = split_;  // kept between calls: no list per submission
  if (!SplitRecords(content, records, error, settings_.maxSceneNameBytes)) return false;
  for (const auto& rec : records) {
    if (rec.owner != actor) {
      error = "record owned by " + std::to_string(rec.owner) + " sent by actor " + std::to_string(actor);
      return false;
    }
    if (rec.size > settings_.maxRecordBytes) {
      error = "record of " + std::to_string(rec.size) + " bytes (at most " + std::to_string(settings_.maxRecordBytes) + ")";
      return false;
    }
  }
  Slot* slot = FindSlot(actor);
  // Nothing to relay into (no session, or the actor is away until it announces again).
  if (!running_ || !slot || !slot->receiving) return true;
  for (const auto& rec : records) {
    // Input still arriving for a previous scene is dropped without an error.
    if (rec.sceneName != sceneName_) continue;
    if (slot->queue.size() >= settings_.maxQueuedRecords) {
      room::Log(room::LogLevel::Warning, "relay queue of actor " + std::to_string(actor) + " overflowed at " +
                                             std::to_string(slot->queue.size()) + " records: the actor catches up");
      // Detach empties the queue and stops reception, so the rest of this submission is dropped
      // too. The actor has to announce again to get back in.
      Detach(actor);
      if (overflowed) *overflowed = true;
      return true;
    }
    // Into a buffer a relayed record left behind, when there is one: no allocation per record.
    std::vector<uint8_t> queued;
    if (!spare_.empty()) {
      queued = std::move(spare_.back());
      spare_.pop_back();
    }
    queued.assign(content.begin() + static_cast<std::ptrdiff_t>(rec.offset),
                  content.begin() + static_cast<std::ptrdiff_t>(rec.offset + rec.size));
    slot->queue.push_back(std::move(queued));
    slot->recorded = true;
    // Late records that came after their ticks went out empty: drop stale ones, oldest first,
    // keeping the newest few (the jitter of a healthy link).
    constexpr size_t kKeptRecords = 2;
    // Each drop pays back one owed tick. With one tick owed and [a, b] queued, adding c drops a.
    // If a must be kept, i moves to 1, where 1 + 2 < 3 fails, and all three stay. After an erase i
    // stands still, because the next record has moved into its place.
    for (size_t i = 0; slot->owed > 0 && slot->queue.size() > kKeptRecords && i + kKeptRecords < slot->queue.size();) {
      if (!Supersedable(slot->queue[i])) {
        ++i;
        continue;
      }
      if (spare_.size() < kMaxSpareBuffers) spare_.push_back(std::move(slot->queue[i]));
      slot->queue.erase(slot->queue.begin() + static_cast<std::ptrdiff_t>(i));
      slot->owed--;
      trimmed_++;
    }
  }
  return true;
}

// Whether a record can be dropped without losing an event. Anything doubtful counts as an event:
// an unknown type, a name over 256 bytes, a truncated entry or trailing bytes all give false,
// which keeps the record.
bool InputRelay::Supersedable(std::span<const uint8_t> record) {
  LeReader r(record);
  uint8_t count = 0;
  if (!r.Skip(4 + 1 + 1 + 1 + 4) || !r.Counted(nullptr, 256) || !r.U8(count)) return false;
  for (int i = 0; i < count; ++i) {
    uint8_t key = 0, type = 0;
    if (!r.U8(key) || !r.U8(type)) return false;
    switch (type) {
      case 0: {  // a bool or byte: a press (2) is an event
        uint8_t v = 0;
        if (!r.U8(v) || v == 2) return false;
        break;
      }
      case 2: {  // an int: only the absence mark repeats nothing
        int32_t v = 0;
        if (!r.I32(v) || v != 2147483647) return false;
        break;
      }
      case 3:  // FP (an aim)
        if (!r.Skip(8)) return false;
        break;
      case 4:  // vectors: positions, directions, moves
        if (!r.Skip(24)) return false;
        break;
      case 5:
        if (!r.Skip(16)) return false;
        break;
      case 1:
      case 6: {  // texts and bytes: only empty ones
        int32_t n = 0;
        if (!r.I32(n) || n != 0) return false;
        break;
      }
      default:
        return false;
    }
  }
  return r.AtEnd();
}

std::vector<std::vector<uint8_t>> InputRelay::Advance(int64_t nowMs, const std::set<int>& activeActors) {
  std::vector<std::vector<uint8_t>> due;
  if (!running_) return due;
  // Tick n is due at startMs_ + (n + 1) * stepMs_, so a late call returns several ticks at once.
  // With a start at 1000 and steps of 33, a first call at 1100 yields ticks 0, 1 and 2 (due at
  // 1033, 1066 and 1099).
  while (nowMs >= startMs_ + static_cast<int64_t>(nextTick_ + 1) * stepMs_) {
    int32_t mask = MaskFor(activeActors);
    HistoryTick h;
    h.mask = mask;
    h.actors.reserve(slots_.size());
    size_t bytes = 0;
    for (const auto& s : slots_) bytes += s.queue.empty() ? 0 : s.queue.front().size();
    h.bytes.reserve(bytes + 64 * slots_.size());
    for (auto& s : slots_) {
      std::vector<uint8_t> rec;
      if (!s.queue.empty()) {
        rec = std::move(s.queue.front());
        s.queue.pop_front();
        // The relay's tick and mask replace whatever the sender wrote, so all records of a tick
        // agree however late they arrived.
        PutI32(rec, kTickOffset, nextTick_);
        PutI32(rec, kMaskOffset, mask);
      } else {
        rec = EmptyRecord(nextTick_, s.actor, mask, sceneName_);
        // A sending slot's record missed its tick; it is owed until a stale one is dropped.
        if (s.receiving && s.recorded) s.owed = std::min(s.owed + 1, settings_.maxQueuedRecords);
      }
      h.bytes.insert(h.bytes.end(), rec.begin(), rec.end());
      h.actors.push_back(s.actor);
      // The bytes are already copied into the tick, so the buffer can serve a later Submit. The
      // capacity limit keeps oversized buffers out of the pool.
      if (spare_.size() < kMaxSpareBuffers && rec.capacity() <= settings_.maxRecordBytes) spare_.push_back(std::move(rec));
    }
    // Copied before `h` may be moved into the history below.
    due.push_back(h.bytes);
    bytes = h.bytes.size() + h.actors.size() * sizeof(int) + sizeof(HistoryTick);
    if (!historyFull_ && history_.size() < settings_.maxHistoryTicks &&
        historyBytes_ + bytes <= settings_.maxHistoryBytes) {
      historyBytes_ += bytes;
      history_.push_back(std::move(h));
    } else if (!historyFull_) {
      // Stays set for the session even if a smaller tick would fit again: a gap would break the
      // match between history position and tick number. Relaying itself goes on.
      historyFull_ = true;
      room::Log(room::LogLevel::Warning, "relay history reached its bound at tick " + std::to_string(nextTick_));
    }
    ++nextTick_;
  }
  return due;
}

// Members that entered at least boundMs ago and have sent no record for the running scene since.
// Entered at 5000 with a bound of 10000, a member is listed from 15000 on; a single queued record
// takes it off.
std::vector<int> InputRelay::SilentMembers(int64_t nowMs, int64_t boundMs) const {
  std::vector<int> silent;
  if (!running_) return silent;
  for (const auto& s : slots_) {
    if (s.receiving && !s.recorded && nowMs - s.receivingSinceMs >= boundMs) silent.push_back(s.actor);
  }
  return silent;
}

// While no session runs, any announcement counts as another scene.
bool InputRelay::AnnouncedAnotherScene(int actor) const {
  auto it = announced_.find(actor);
  return it != announced_.end() && !(running_ && it->second == sceneName_);
}

// Explains in words why a start is pending; empty when no active member has announced a scene
// other than the running one. It changes nothing.
std::string InputRelay::StartWait(const std::set<int>& activeActors, const std::set<int>& awayActors) const {
  std::set<std::string> newScenes;
  std::string members;
  std::vector<int> silent;
  for (int a : activeActors) {
    if (!members.empty()) members += ", ";
    auto it = announced_.find(a);
    if (it == announced_.end()) {
      members += "actor " + std::to_string(a) + " announced nothing";
      silent.push_back(a);
      continue;
    }
    members += "actor " + std::to_string(a) + " announced '" + it->second + "'";
    if (running_ && it->second == sceneName_) {
      members += " (the running scene)";
    } else {
      newScenes.insert(it->second);
    }
  }
  if (newScenes.empty()) return "";
  std::string why;
  if (newScenes.size() > 1) {
    why = "the active members announced different scenes";
  } else if (!silent.empty() || std::any_of(activeActors.begin(), activeActors.end(), [&](int a) {
               auto it = announced_.find(a);
               return it != announced_.end() && it->second != *newScenes.begin();
             })) {
    why = "not every active member announced '" + *newScenes.begin() + "'";
  } else {
    why = "every active member announced '" + *newScenes.begin() + "' but no announcement came since to start it";
  }
  std::string away;
  for (int a : awayActors) away += (away.empty() ? "" : ", ") + std::to_string(a);
  return "waits because " + why + ": " + members + "; away: " + (away.empty() ? "none" : away) + "; " +
         (running_ ? "session '" + sceneName_ + "' runs at tick " + std::to_string(nextTick_) : "no session runs");
}

// Forgets the announcements too, so every member must announce again, even for the same scene,
// before another session starts.
void InputRelay::End() {
  running_ = false;
  slots_.clear();
  history_.clear();
  history_.shrink_to_fit();
  historyBytes_ = 0;
  historyFull_ = false;
  announced_.clear();
  nextTick_ = 0;
}

// Keeps the slot and its index: Advance goes on sending empty records for the actor, and a new
// announcement brings it back into the same place.
void InputRelay::Detach(int actor) {
  if (Slot* slot = FindSlot(actor)) {
    slot->receiving = false;
    slot->queue.clear();
    slot->owed = 0;
  }
}

// Beyond Detach, withdraws the announcement, so while the actor counts as active no new session
// starts until it announces again.
void InputRelay::Forget(int actor) {
  Detach(actor);
  announced_.erase(actor);
}

}  // namespace devserver
