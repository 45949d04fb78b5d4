/*
 * Runs password jobs one at a time on a single worker thread, which the constructor starts and the
 * destructor joins. Submit queues a job under the mutex and wakes Run, which works with the mutex
 * released and then files the outcome for TakeDone to collect. The queue, the counts and the
 * finished list are shared between the threads and touched only under that mutex. A job counts
 * against its address and the total from Submit until its outcome is filed.
 */
#include "server/devserver/gameserver/PasswordWorker.h"

#include <sodium.h>

#include <stdexcept>

namespace gameserver {

PasswordWorker::PasswordWorker(uint64_t opsLimit, size_t memLimit, Limits limits, std::function<void()> beforeEachJob)
    : opsLimit_(opsLimit), memLimit_(memLimit), limits_(limits), beforeEachJob_(std::move(beforeEachJob)),
      thread_([this] { Run(); }) {}

// Jobs still queued are dropped without an outcome; one already running is finished before the
// join returns.
PasswordWorker::~PasswordWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::string PasswordWorker::Hash(const std::string& password) const {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), opsLimit_, memLimit_) != 0) {
    throw std::runtime_error("game server: hashing a password ran out of memory");
  }
  return out;
}

bool PasswordWorker::Verify(const std::string& hash, const std::string& password) {
  return !hash.empty() && crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool PasswordWorker::Submit(uint64_t ticket, uint32_t address, Kind kind, std::string password, std::string storedHash) {
  {
    std::lock_guard lock(mutex_);
    // The lookup creates a zero entry for a new address, so a refusal on the total bound has to
    // erase it again, or the map would keep addresses that have no jobs. With perAddress at 4, a
    // fifth unfinished job from one address is refused.
    size_t& mine = byAddress_[address];
    if (mine >= limits_.perAddress || inFlight_ >= limits_.total) {
      if (mine == 0) byAddress_.erase(address);
      return false;
    }
    ++mine;
    ++inFlight_;
    jobs_.push_back({ticket, address, kind, std::move(password), std::move(storedHash)});
  }
  wake_.notify_one();
  return true;
}

std::vector<PasswordWorker::Done> PasswordWorker::TakeDone() {
  std::lock_guard lock(mutex_);
  std::vector<Done> out;
  out.swap(done_);
  return out;
}

size_t PasswordWorker::Waiting() const {
  std::lock_guard lock(mutex_);
  return inFlight_;
}

uint64_t PasswordWorker::JobsRun() const {
  std::lock_guard lock(mutex_);
  return jobsRun_;
}

void PasswordWorker::Run() {
  // Made first, so that the first check against no account costs what the others do.
  try {
    standIn_ = Hash(std::string(32, '\0') + "stand-in");
  } catch (const std::exception&) {
  }
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Called with the mutex released, as the hashing below is, so Submit and TakeDone don't wait
    // for a slow job.
    if (beforeEachJob_) beforeEachJob_();
    Done done;
    done.ticket = job.ticket;
    done.kind = job.kind;
    try {
      if (job.kind == Kind::Hash) {
        done.hash = Hash(job.password);
        done.ok = true;
      } else if (job.storedHash.empty()) {
        (void)Verify(standIn_, job.password);  // no account: the same work, against a hash no password matches
      } else {
        done.ok = Verify(job.storedHash, job.password);
      }
    } catch (const std::exception&) {
      done.ok = false;
    }
    sodium_memzero(job.password.data(), job.password.size());
    std::lock_guard lock(mutex_);
    // The counts drop under the same lock that files the outcome, so no caller sees a job as
    // neither waiting nor done.
    if (--byAddress_[job.address] == 0) byAddress_.erase(job.address);
    --inFlight_;
    ++jobsRun_;
    done_.push_back(std::move(done));
  }
}

}  // namespace gameserver
