/*
 * Checks what a Signal does when its handlers change it, copy it, destroy it or throw while Emit
 * is still running. A running Emit goes on through the handlers it started with, whereas a nested
 * Emit and the next one see the changes already made. Most tests let handlers append letters to a
 * log string, so one comparison covers both who ran and in which order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Signal.h"

namespace engine::test {
namespace {

// Three handlers "a", "b", "c" logging their calls; "a" changes the signal from within its call
// in the first Emit (1), not in a nested one (9) nor in the next (2).
struct Reentry {
    const char* name;
    // Gets the ids by reference because they are still being collected when handler "a" is
    // connected; all three are there by the time it runs.
    std::function<void(Signal<int>&, const std::vector<std::uint64_t>& ids, std::string& log)> insideA;
    const char* firstEmit;
    const char* secondEmit;
    // Expected after the first Emit and again after the second, so the second must leave the list
    // as it was.
    std::size_t countAfter;
};

TEST(SignalTest, ChangesMadeByAHandlerTakeEffectFromTheNextEmit) {
    const std::vector<Reentry> cases = {
        {"connect", [](Signal<int>& s, const auto&, std::string& log) { s.Connect([&log](int v) { log += "d" + std::to_string(v); }); },
         "a1b1c1", "a2b2c2d2", 4},
        {"disconnect itself", [](Signal<int>& s, const auto& ids, std::string&) { s.Disconnect(ids[0]); }, "a1b1c1", "b2c2", 2},
        {"disconnect a later one", [](Signal<int>& s, const auto& ids, std::string&) { s.Disconnect(ids[2]); }, "a1b1c1", "a2b2", 2},
        {"clear", [](Signal<int>& s, const auto&, std::string&) { s.Clear(); }, "a1b1c1", "", 0},
        {"clear and connect",
         [](Signal<int>& s, const auto&, std::string& log) {
             // Clear drops three handlers and Connect adds one, so the count is 1, yet "b" and "c"
             // still finish the running Emit and "e" first runs with 2.
             s.Clear();
             s.Connect([&log](int v) { log += "e" + std::to_string(v); });
         },
         "a1b1c1", "e2", 1},
        {"emit again", [](Signal<int>& s, const auto&, std::string&) { s.Emit(9); }, "a1a9b9c9b1c1", "a2b2c2", 3},
        {"disconnect a later one, then emit again",
         [](Signal<int>& s, const auto& ids, std::string&) {
             // The nested Emit starts after the removal and gives a9c9, while the outer one still
             // reaches "b": a1, a9c9, b1c1.
             s.Disconnect(ids[1]);
             s.Emit(9);
         },
         "a1a9c9b1c1", "a2c2", 2},
        {"disconnect itself, then emit again",
         [](Signal<int>& s, const auto& ids, std::string&) {
             // Here "a" removes itself while it runs, so the nested Emit gives only b9c9 before
             // the outer one goes on with b1c1.
             s.Disconnect(ids[0]);
             s.Emit(9);
         },
         "a1b9c9b1c1", "b2c2", 2},
    };
    for (const Reentry& c : cases) {
        SCOPED_TRACE(c.name);
        Signal<int> signal;
        std::vector<std::uint64_t> ids;
        std::string log;
        ids.push_back(signal.Connect([&](int v) {
            log += "a" + std::to_string(v);
            // Reacting to 1 alone keeps the nested Emit(9) from recursing without end and leaves
            // Emit(2) to show the settled list.
            if (v == 1) c.insideA(signal, ids, log);
        }));
        ids.push_back(signal.Connect([&log](int v) { log += "b" + std::to_string(v); }));
        ids.push_back(signal.Connect([&log](int v) { log += "c" + std::to_string(v); }));
        signal.Emit(1);
        EXPECT_EQ(log, c.firstEmit);
        EXPECT_EQ(signal.Count(), c.countAfter);
        log.clear();
        signal.Emit(2);
        EXPECT_EQ(log, c.secondEmit);
        EXPECT_EQ(signal.Count(), c.countAfter);
    }
}

// The handler's own state outlives the list growing under it, and it is the same callable that
// runs again on the next Emit (nothing copied).
TEST(SignalTest, AHandlerConnectingManyKeepsItsOwnStateAndIsNeverCopied) {
    struct Counted {
        // The counters are shared, so the test can still read them once the handler has moved into
        // the signal, and a copy would raise the same number.
        std::shared_ptr<int> copies = std::make_shared<int>(0);
        std::shared_ptr<int> calls = std::make_shared<int>(0);
        std::string tag = std::string(64, 'x');  // stored apart from the handler's small buffer
        Signal<>* signal = nullptr;
        Counted() = default;
        Counted(const Counted& o) : copies(o.copies), calls(o.calls), tag(o.tag), signal(o.signal) { ++*copies; }
        // Has to be spelled out, since the declared copy constructor suppresses the implicit move
        // and std::move would then copy and be counted.
        Counted(Counted&&) = default;
        void operator()() {
            ++*calls;
            for (int i = 0; i < 100; ++i) signal->Connect([] {});
            EXPECT_EQ(tag, std::string(64, 'x'));
        }
    };
    Signal<> signal;
    Counted handler;
    handler.signal = &signal;
    // Taken before the move, which leaves the handler's own pointers null.
    const std::shared_ptr<int> copies = handler.copies;
    const std::shared_ptr<int> calls = handler.calls;
    signal.Connect(std::move(handler));
    // Read after Connect, so only copies made by the two Emits can fail the test.
    const int copiesBefore = *copies;
    signal.Emit();
    signal.Emit();
    EXPECT_EQ(*calls, 2);
    EXPECT_EQ(*copies, copiesBefore);
    // The handler itself plus 100 empty ones from each of the two Emits.
    EXPECT_EQ(signal.Count(), 201u);
}

TEST(SignalTest, AHandlerDestroyingTheSignalLetsTheRestOfThatEmitRun) {
    auto signal = std::make_unique<Signal<>>();
    std::string log;
    signal->Connect([&] {
        log += "a";
        // Destroys the signal while its Emit is still on the stack; "b" must run all the same, so
        // that Emit cannot depend on the object still existing.
        signal.reset();
    });
    signal->Connect([&log] { log += "b"; });
    signal->Emit();
    EXPECT_EQ(log, "ab");
    EXPECT_EQ(signal, nullptr);
}

TEST(SignalTest, AThrowingHandlerStaysConnectedAndTheSignalWorksOn) {
    Signal<int> signal;
    int calls = 0;
    signal.Connect([&calls](int v) {
        ++calls;
        if (v == 1) throw std::runtime_error("first");
    });
    EXPECT_THROW(signal.Emit(1), std::runtime_error);
    signal.Emit(2);
    EXPECT_EQ(calls, 2);
    // Connecting and disconnecting after the throw must work as usual: the count goes from 1 to 2
    // and back to 1.
    const std::uint64_t id = signal.Connect([](int) {});
    signal.Disconnect(id);
    EXPECT_EQ(signal.Count(), 1u);
}

TEST(SignalTest, ACopyMadeDuringAnEmitHoldsTheConnectedHandlers) {
    Signal<> signal;
    std::string log;
    Signal<> copy;
    bool copied = false;
    const std::uint64_t first = signal.Connect([&] {
        log += "a";
        // The copy's handler captures the same variables, so without this flag copy.Emit() would
        // assign to the copy from within its own Emit.
        if (copied) return;
        copied = true;
        // The second handler's id, written as a number; this relies on a new signal giving out 1,
        // then 2.
        signal.Disconnect(2);
        // Copied after the removal, so the copy holds only "a", although the running Emit still
        // calls "b".
        copy = signal;
    });
    signal.Connect([&log] { log += "b"; });
    signal.Emit();
    EXPECT_EQ(log, "ab");
    log.clear();
    copy.Emit();
    EXPECT_EQ(log, "a");
    EXPECT_EQ(copy.Count(), 1u);
    // An id given out by the original also names the handler in the copy.
    copy.Disconnect(first);
    EXPECT_EQ(copy.Count(), 0u);
}

}  // namespace
}  // namespace engine::test
