/*
 * Keeps what the code under test does to its collaborators and lets a test steer their answers,
 * without a network or real physics. Calls come in through the interface overrides and leave their
 * arguments or counts in fields, which the test reads afterwards; values the test sets beforehand
 * are handed back from later calls. The doubles share no state with each other. The log, the
 * raised events and the held step are each guarded by a mutex of their own, so they can be used
 * from two threads.
 */
#pragma once
// Doubles for the lockstep tests: a log recorder, a communicator that records what is raised,
// a callbacks recorder, and a physics manager whose step can be held.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Logger.h"
#include "sim/input/InputData.h"
#include "sim/lockstep/Communicator.h"
#include "sim/lockstep/LockstepTypes.h"
#include "sim/physics/IPhysicsManager.h"

namespace sim::test {

class LogRecorder {
public:
    LogRecorder() {
        engine::Logger::SetConsoleOutput(false);
        // The hook captures this, so the recorder must stay at one address until its destructor
        // removes the hook; the mutex member already rules out copying and moving. The hook's
        // second string is dropped.
        id_ = engine::Logger::AddHook([this](const std::string& m, const std::string&, engine::LogType t) {
            std::lock_guard lock(mutex_);
            lines_.push_back({t, m});
        });
    }
    ~LogRecorder() { engine::Logger::RemoveHook(id_); }
    std::size_t Count(engine::LogType type) const {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const auto& l : lines_) n += l.first == type ? 1 : 0;
        return n;
    }
    // Plain substring search over the messages; an empty part matches as soon as one line is
    // recorded.
    bool Contains(const std::string& part) const {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_) {
            if (l.second.find(part) != std::string::npos) return true;
        }
        return false;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<engine::LogType, std::string>> lines_;
    std::uint64_t id_;
};

struct RaisedEvent {
    std::uint8_t code;
    std::vector<std::uint8_t> bytes;
    std::vector<int> toPlayers;
};

class RecordingCommunicator final : public ICommunicator {
public:
    explicit RecordingCommunicator(bool room = true) : room_(room) {}
    int RoundTripTime() override { return 0; }
    void OpRaiseEvent(std::uint8_t code, std::span<const std::uint8_t> message, bool, std::span<const int> to) override {
        std::lock_guard lock(mutex_);
        // The spans are copied into vectors because they only view the caller's memory, which may
        // be reused after the call.
        raised.push_back({code, {message.begin(), message.end()}, {to.begin(), to.end()}});
    }
    void OpRaiseEventInThread(std::uint8_t code, std::span<const std::uint8_t> message, std::span<const int> to) override {
        OpRaiseEvent(code, message, true, to);
    }
    void EventReceivedInThread(std::uint8_t, std::span<const std::uint8_t>) override {}
    void AddEventListener(OnEventReceived a, OnEventReceived b) override {
        listener = std::move(a);
        special = std::move(b);
    }
    void Close() override { closed = true; }
    bool IsRoomCommunicator() const override { return room_; }
    bool HasUnsentRecords() const override { return holding.load(); }

    // Runs the listener on the calling thread, so AddEventListener must have been called first.
    // The mutex is not held, so the listener may raise events in reply.
    void Receive(std::uint8_t code, std::span<const std::uint8_t> content, int sender) { listener(code, content, sender); }
    // Moves out the events with this code in the order they were raised and leaves the others.
    // With codes 1, 2, 1 raised, Take(1) returns two events and keeps the 2; a second Take(1)
    // returns none.
    std::vector<RaisedEvent> Take(std::uint8_t code) {
        std::lock_guard lock(mutex_);
        std::vector<RaisedEvent> out;
        std::erase_if(raised, [&](const RaisedEvent& e) {
            if (e.code != code) return false;
            out.push_back(e);
            return true;
        });
        return out;
    }

    OnEventReceived listener;
    OnEventReceived special;
    std::vector<RaisedEvent> raised;
    bool closed = false;
    std::atomic<bool> holding{false};  // what HasUnsentRecords answers

private:
    std::mutex mutex_;
    bool room_;
};

class RecordingCallbacks final : public ILockstepCallbacks {
public:
    bool OnStepUpdate(std::span<InputDataBase* const> inputs, int mask) override {
        // Stores the number of inputs, not a tick number; steps[i] and masks[i] describe the same
        // call.
        steps.push_back(static_cast<int>(inputs.size()));
        masks.push_back(mask);
        return pauseNext;
    }
    void GetLocalData(InputDataBase& record) override {
        if (auto* d = dynamic_cast<InputData*>(&record)) {
            // Numbers the records 1, 2, 3 and so on, so a test can tell them apart; a record that
            // is not an InputData gets nothing and is not counted.
            d->AddInt(1, ++sent);
            if (localInput) localInput(*d);
        }
    }
    void OnServerGameStarted() override { events.push_back("started"); }
    void OnGamePaused() override { events.push_back("paused"); }
    void OnGameUnPaused() override { events.push_back("unpaused"); }
    void OnGameEnded() override { events.push_back("ended"); }
    void OnPlayerDisconnection(std::uint8_t id) override { events.push_back("left " + std::to_string(id)); }
    bool IsUseLastTick() const override { return lastTick; }

    std::vector<int> steps;
    std::vector<int> masks;
    std::vector<std::string> events;
    // Returned from every OnStepUpdate until the test changes it; no call resets it.
    bool pauseNext = false;
    bool lastTick = false;
    int sent = 0;
    std::function<void(InputData&)> localInput;  // more input for each gathered record
};

// Counts steps; Hold() makes the next UpdateStep wait until Release().
class HoldablePhysics final : public IPhysicsManagerBase {
public:
    void Init(std::function<void(Body&)>) override {}
    void UpdateStep() override {
        std::unique_lock lock(mutex_);
        // Counted on entry, so a held step is already included in steps.
        ++steps;
        inStep = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return !held_; });
        inStep = false;
    }
    World* GetWorld() override { return nullptr; }
    void RemoveBody(Body*) override {}
    void ExecuteRemovedBody() override {}
    void ExecuteQueriesInThread() override { ++threadQueries; }
    void ExecuteQueriesInMainThread() override { ++mainQueries; }
    void LateUpdateInMainThread() override {}
    std::string GetChecksumText() const override { return text; }

    void Hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        {
            // held_ changes under the mutex so that a step cannot test it, miss the notification
            // and then sleep on.
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        cv_.notify_all();
    }
    // Call Hold first. An unheld step sets and clears inStep without letting go of the mutex, so a
    // waiter would never see it true.
    void WaitInStep() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return inStep; });
    }

    std::atomic<int> steps{0};
    std::atomic<int> threadQueries{0};
    int mainQueries = 0;
    bool inStep = false;
    std::string text = "(0.0, 0.0)|0\n";

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool held_ = false;
};

}  // namespace sim::test
