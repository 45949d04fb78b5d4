#pragma once
// The room's relay of lockstep input records. Clients send every record with tick 0 and no
// active mask; the relay numbers the ticks itself and tells every tick which players are active.
//
// A session belongs to one lockstep scene name (the name every record and start announcement
// carries):
// 1. It starts when every active member of the room has announced its start (event 196) with
//    the same scene name: at the announcement that completes it, or when the last member who had
//    not announced it leaves or goes away (the others, done announcing, may never send another).
//    Its slots are those members and the members away who still hold a place, in ascending actor
//    order (the room's players as every lockstep counts them); a
//    slot's trueIndex is its position + 1 and never changes during the session. The start time is the
//    server's clock at that moment; the server then writes "startTime", "playTime" 0,
//    "isReadyAll" 1 and "isSend" true into the room properties.
// 2. Tick k is due once now >= start + (k + 1) x step (step: the room property "stepDeltaTime",
//    1..1000 ms, else the server's default). A due tick is one event 199 to every active member
//    holding one record per slot in slot order: the slot's oldest queued record, or an empty
//    record when none is queued. Each record gets tick = k and activePlayer = the mask with bit
//    (trueIndex - 1) set for every slot whose actor is active in the room now.
// 3. Records are accepted only from a slot's own actor (owner byte = sender) and for the
//    session's scene, each of a bounded size; a slot queues at most a bounded number. A record
//    past that bound is not relayed and nothing is dropped quietly: the slot overflows, stops
//    receiving (as if away, its queue emptied) and the caller tells its actor, who comes back
//    through the reconnect path and catches up from the history (4).
//    A record that misses its tick (late: lost datagrams resent) is replaced by an empty one, and
//    when it comes it would stay queued behind for good, one tick more of delay each time. So
//    the relay counts the empty records it relayed for a slot that is sending, and while a slot
//    owes some and holds more than a couple of records it drops its oldest record that only
//    repeats state a later record replaces (moves, aims, unpressed buttons, absent values);
//    presses, selections, messages and commands are always relayed.
// 4. A member that announces the session's scene while it runs (late or back from a
//    disconnection) gets a slot (its old one when it had one) and first receives every tick so
//    far, with empty records for the slots that did not exist yet at a tick; the server then
//    writes "playTime" = the ms since the start (at least 1) and tells only that client, whose
//    lockstep it puts into catch-up. A member that has been receiving all along gets nothing again when it repeats
//    its announcement (the server logs a repeat long after it began receiving: a lockstep made
//    anew in that scene would wait for its start for ever).
// 5. A session runs until every active member has announced another scene (the next level):
//    that scene's session then replaces it. A "playTime" -1 write (a client resetting the room,
//    a level change) does not stop it, so a client that joins or rejoins a running room never
//    halts the players who are in the middle of it.
//
// Record layout (little-endian, as the lockstep writes it): int32 tick, owner id, drop-from id,
// drop mark, int32 activePlayer, int32 scene name length + ASCII, then the input: a count byte
// and count entries (key, type byte, value: 0 byte, 1 int32-counted string, 2 int32, 3 int64,
// 4 three int64, 5 two int64, 6 int32-counted bytes; an unknown type carries no value).

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace devserver {

struct RelaySettings {
  size_t maxQueuedRecords = 8;
  size_t maxHistoryTicks = 60 * 60 * 30;
  size_t maxHistoryBytes = 16 << 20;
  size_t maxRecordBytes = 4096;
  size_t maxSceneNameBytes = 256;
};

class InputRelay {
 public:
  struct Record {
    size_t offset = 0;
    size_t size = 0;
    int owner = 0;
    std::string sceneName;
  };

  // Splits an event 199 content into records; false with a reason when any is malformed.
  static bool SplitRecords(std::span<const uint8_t> content, std::vector<Record>& records, std::string& error,
                           size_t maxSceneNameBytes = 256);
  // Reads a start announcement (event 196): player id byte, int32 length, scene name.
  static bool ParseStart(std::span<const uint8_t> content, int& playerId, std::string& sceneName, std::string& error);
  // One record with an empty input.
  static std::vector<uint8_t> EmptyRecord(int tick, int owner, int32_t mask, const std::string& sceneName);

  explicit InputRelay(RelaySettings settings = {}) : settings_(settings) {}

  struct AnnounceResult {
    bool started = false;                          // a new session began: write the properties
    bool entered = false;                          // the actor entered the running session late
    std::vector<std::vector<uint8_t>> catchUp;     // ticks so far, for the announcing actor
    // The actor receives the session already and gets nothing: how long it has (-1 otherwise).
    int64_t repeatedAfterMs = -1;
  };
  // awayActors: the members away who hold a place in the room (they get slots, not receiving).
  AnnounceResult Announce(int actor, const std::string& sceneName, const std::set<int>& activeActors, int64_t nowMs,
                          int stepMs, const std::set<int>& awayActors = {});

  // Starts the session of the scene every active member announced when they agree and it is not
  // the running one: a member who had not announced it left. True when it started.
  bool StartIfAgreed(const std::set<int>& activeActors, int64_t nowMs, int stepMs,
                     const std::set<int>& awayActors = {});

  // Queues the records of one event 199 from `actor`; false with a reason when refused.
  // `overflowed` (when given) is set when the actor's queue had no room left for a record.
  bool Submit(int actor, std::span<const uint8_t> content, std::string& error, bool* overflowed = nullptr);

  // The due ticks' event contents, in tick order.
  std::vector<std::vector<uint8_t>> Advance(int64_t nowMs, const std::set<int>& activeActors);

  void End();
  // The actor stopped receiving ticks (left, for now or for good): its next announcement of the
  // session's scene brings the ticks it missed.
  void Detach(int actor);
  void Forget(int actor);  // left for good: its announcement is forgotten too

  // Whether the actor's last announcement names a scene whose session has not started (the
  // running session's own scene does not count).
  bool AnnouncedAnotherScene(int actor) const;
  // The members receiving the session for at least `boundMs` without a record of it queued:
  // their lockstep has not started (or still catches up, sending nothing meanwhile).
  std::vector<int> SilentMembers(int64_t nowMs, int64_t boundMs) const;
  // Why the session of a scene an active member announced has not started, as one log line:
  // each active member's announcement, the members away and the running session ("" when no
  // such scene waits).
  std::string StartWait(const std::set<int>& activeActors, const std::set<int>& awayActors = {}) const;

  bool running() const { return running_; }
  int nextTick() const { return nextTick_; }
  // When the next tick is due (while running).
  int64_t NextDueMs() const { return startMs_ + static_cast<int64_t>(nextTick_ + 1) * stepMs_; }
  int64_t startMs() const { return startMs_; }
  const std::string& sceneName() const { return sceneName_; }
  // trueIndex of the actor's slot, 0 when it has none.
  int TrueIndexOf(int actor) const;
  size_t QueuedFor(int actor) const;
  // Stale records dropped so far to keep a slot's delay short.
  uint64_t Trimmed() const { return trimmed_; }
  // Whether a record only repeats state a later record replaces.
  static bool Supersedable(std::span<const uint8_t> record);
  // Bytes kept for late joiners (bounded in ticks and in bytes: past either bound the history
  // stops growing, and a late joiner cannot catch up).
  size_t HistoryBytes() const { return historyBytes_; }

 private:
  struct Slot {
    int actor = 0;
    int trueIndex = 0;
    bool receiving = true;  // gets the live ticks; false while away
    int64_t receivingSinceMs = 0;
    bool recorded = false;  // queued a record since it began receiving
    size_t owed = 0;        // empty records relayed in its place since then
    std::deque<std::vector<uint8_t>> queue;
  };
  struct HistoryTick {
    std::vector<uint8_t> bytes;
    std::vector<int> actors;
    int32_t mask = 0;
  };

  bool TryStart(const std::string& sceneName, const std::set<int>& activeActors, int64_t nowMs, int stepMs,
                const std::set<int>& awayActors);
  int32_t MaskFor(const std::set<int>& activeActors) const;
  Slot* FindSlot(int actor);

  RelaySettings settings_;
  std::map<int, std::string> announced_;
  bool running_ = false;
  std::string sceneName_;
  int64_t startMs_ = 0;
  int stepMs_ = 33;
  int nextTick_ = 0;
  std::vector<Slot> slots_;
  std::vector<HistoryTick> history_;
  size_t historyBytes_ = 0;
  uint64_t trimmed_ = 0;
  bool historyFull_ = false;
  std::vector<Record> split_;  // the records of the submission being handled
  // Buffers of records relayed, for the next ones queued (each at most a record's bound).
  static constexpr size_t kMaxSpareBuffers = 16;
  std::vector<std::vector<uint8_t>> spare_;
};

}  // namespace devserver
