#pragma once
// Hashes and checks passwords on a thread of its own: each costs about a tenth of a second, which
// on the room thread would hold every room's ticks. The jobs waiting are bounded, per address and
// in all; a job past either bound is refused at once. A check for an e-mail that has no account
// runs against a hash of the same cost, so the answer's time does not tell whether it exists.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gameserver {

class PasswordWorker {
 public:
  struct Limits {
    size_t perAddress = 4;
    size_t total = 64;
  };
  enum class Kind { Hash, Verify };
  struct Done {
    uint64_t ticket = 0;
    Kind kind = Kind::Hash;
    bool ok = false;      // hashed, or the password matches
    std::string hash;     // of a Hash job
  };

  // beforeEachJob runs on the worker before every job (tests hold the worker with it).
  PasswordWorker(uint64_t opsLimit, size_t memLimit, Limits limits, std::function<void()> beforeEachJob = {});
  ~PasswordWorker();
  PasswordWorker(const PasswordWorker&) = delete;
  PasswordWorker& operator=(const PasswordWorker&) = delete;

  // A Verify job with an empty storedHash checks against the stand-in hash (and fails). False
  // when a bound is reached: nothing was queued.
  bool Submit(uint64_t ticket, uint32_t address, Kind kind, std::string password, std::string storedHash = {});
  // The jobs finished since the last call, in the order they finished.
  std::vector<Done> TakeDone();
  size_t Waiting() const;
  // Hashes computed or checked so far (the stand-in's own excluded).
  uint64_t JobsRun() const;

  std::string Hash(const std::string& password) const;
  static bool Verify(const std::string& hash, const std::string& password);

 private:
  struct Job {
    uint64_t ticket = 0;
    uint32_t address = 0;
    Kind kind = Kind::Hash;
    std::string password;
    std::string storedHash;
  };
  void Run();

  const uint64_t opsLimit_;
  const size_t memLimit_;
  const Limits limits_;
  std::function<void()> beforeEachJob_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::map<uint32_t, size_t> byAddress_;  // jobs queued or running
  size_t inFlight_ = 0;
  std::vector<Done> done_;
  uint64_t jobsRun_ = 0;
  bool stopping_ = false;
  std::string standIn_;  // the worker's own
  std::thread thread_;
};

}  // namespace gameserver
