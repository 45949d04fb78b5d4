/*
 * Exercises the two jobs of ProtocolMap: creating a message object from its numeric code, and
 * handing a message to the listeners registered for its class. A Recorder supplies the listeners
 * and notes the order of their calls; some of them add or remove listeners or throw while the
 * dispatch is running. The expected lists therefore fix the rules for order, duplicates, changes
 * during a dispatch and exceptions.
 */
#include "net/ProtocolMap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "net/messages/AllMessages.h"

namespace net {
namespace {

// A message class derived from a generated one, as the account store derives its records.
class StoreMoney : public MoneyData {};

// Records every call as "<listener>:<diamond>"; listeners may act on the map while dispatching.
class Recorder {
 public:
  explicit Recorder(ProtocolMap& map) : map_(map) {}

  void First(const MoneyData& m) { calls.push_back("first:" + std::to_string(m.diamond)); }
  void Second(const MoneyData& m) { calls.push_back("second:" + std::to_string(m.diamond)); }
  void Third(const MoneyData& m) { calls.push_back("third:" + std::to_string(m.diamond)); }
  void RemovesItself(const MoneyData&) {
    calls.push_back("removesItself");
    // Changes the listener list while Dispatch is still walking through it.
    map_.RemoveListener<MoneyData>(this, &Recorder::RemovesItself);
  }
  void RemovesSecond(const MoneyData&) {
    calls.push_back("removesSecond");
    map_.RemoveListener<MoneyData>(this, &Recorder::Second);
  }
  void AddsThird(const MoneyData&) {
    calls.push_back("addsThird");
    map_.AddListener<MoneyData>(this, &Recorder::Third);
  }
  void Throws(const MoneyData&) {
    calls.push_back("throws");
    throw std::runtime_error("listener failed");
  }
  void OnBase(const BaseProtocol&) { calls.push_back("base"); }
  void OnDerived(const StoreMoney&) { calls.push_back("derived"); }

  std::vector<std::string> calls;

 private:
  // A reference, so the map has to outlive the Recorder.
  ProtocolMap& map_;
};

// A free function has no object to record into, so it writes through this pointer, which must be
// set to a live vector before FreeListener runs.
std::vector<std::string>* freeCalls = nullptr;
void FreeListener(const MaterialData& m) { freeCalls->push_back("free:" + std::to_string(m.num)); }

class ProtocolMapTest : public ::testing::Test {
 protected:
  // Must stay above recorder, whose initializer binds to it.
  ProtocolMap map;
  Recorder recorder{map};
  MoneyData money;
};

TEST_F(ProtocolMapTest, CreatesEveryCodeAndFailsOnUnknownOnes) {
  // Goes through the whole table, so an entry whose code or name disagrees with the class it
  // creates fails here.
  for (const ProtocolEntry& e : map.Entries()) {
    auto m = map.CreateProtocol(e.code);
    EXPECT_EQ(m->code(), e.code);
    EXPECT_EQ(m->ClassName(), e.name);
  }
  auto created = map.CreateProtocol(74);
  // typeid gives the dynamic class when applied to a reference to a polymorphic type, so this
  // proves that a MoneyData was really built.
  const BaseProtocol& made = *created;
  EXPECT_EQ(typeid(made), typeid(MoneyData));
  EXPECT_EQ(static_cast<MoneyData&>(*created).diamond, 0);
  for (int32_t code : {158, 0, -1, 317, 86}) EXPECT_THROW(map.CreateProtocol(code), KeyNotFoundError) << code;
  EXPECT_NO_THROW(map.CreateProtocol<MoneyData>(74));
  // The code exists, but its class is not the one asked for: that is a bad_cast, not a missing
  // key.
  EXPECT_THROW(map.CreateProtocol<MaterialData>(74), std::bad_cast);
}

TEST_F(ProtocolMapTest, ListenersRunInRegistrationOrderAndDuplicatesTwice) {
  map.AddListener<MoneyData>(&recorder, &Recorder::Second);
  map.AddListener<MoneyData>(&recorder, &Recorder::First);
  map.AddListener<MoneyData>(&recorder, &Recorder::Second);
  money.diamond = 3;
  map.Dispatch(money);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"second:3", "first:3", "second:3"}));

  recorder.calls.clear();
  // From second, first, second the earliest match is removed, which leaves first, second. Removing
  // by last match or removing all duplicates would give another order.
  map.RemoveListener<MoneyData>(&recorder, &Recorder::Second);  // the first of the two goes
  map.Dispatch(money);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"first:3", "second:3"}));
  EXPECT_EQ(map.ListenerCount<MoneyData>(), 2u);
}

TEST_F(ProtocolMapTest, ListenersAreComparedByTargetAndMethod) {
  Recorder other{map};
  map.AddListener<MoneyData>(&recorder, &Recorder::First);
  // Same method, other object: the two registrations are distinct, so removing the one of other
  // must leave the one of recorder in place.
  map.AddListener<MoneyData>(&other, &Recorder::First);
  map.RemoveListener<MoneyData>(&other, &Recorder::Second);  // not registered: nothing happens
  map.RemoveListener<MaterialData>(&FreeListener);           // no list for the class: nothing happens
  map.RemoveListener<MoneyData>(&other, &Recorder::First);
  map.Dispatch(money);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"first:0"}));
  EXPECT_TRUE(other.calls.empty());

  std::vector<std::string> calls;
  freeCalls = &calls;
  MaterialData material;
  material.num = 4;
  map.AddListener<MaterialData>(&FreeListener);
  map.Dispatch(material);
  map.RemoveListener<MaterialData>(&FreeListener);
  // Nobody is registered any more, so calls keeps its single entry from the first dispatch.
  map.Dispatch(material);
  EXPECT_EQ(calls, (std::vector<std::string>{"free:4"}));
}

TEST_F(ProtocolMapTest, ChangesDuringADispatch) {
  struct Case {
    const char* what;
    // Registered in this order on one Recorder, so a case can mix plain listeners with ones that
    // change the map.
    std::vector<void (Recorder::*)(const MoneyData&)> listeners;
    std::vector<std::string> firstDispatch;
    std::vector<std::string> secondDispatch;
  };
  const Case cases[] = {
      {"a listener that removes itself",
       {&Recorder::First, &Recorder::RemovesItself, &Recorder::Second},
       {"first:0", "removesItself", "second:0"},
       {"first:0", "second:0"}},
      {"a listener that removes the next one",
       {&Recorder::First, &Recorder::RemovesSecond, &Recorder::Second, &Recorder::Third},
       {"first:0", "removesSecond", "third:0"},
       {"first:0", "removesSecond", "third:0"}},
      {"a listener added meanwhile waits for the next message",
       {&Recorder::AddsThird, &Recorder::First},
       {"addsThird", "first:0"},
       {"addsThird", "first:0", "third:0"}},
  };
  for (const Case& c : cases) {
    // A new map per case, as the listeners change the registrations and would affect the next
    // case.
    ProtocolMap fresh;
    Recorder r{fresh};
    for (auto listener : c.listeners) fresh.AddListener<MoneyData>(&r, listener);
    fresh.Dispatch(money);
    EXPECT_EQ(r.calls, c.firstDispatch) << c.what;
    r.calls.clear();
    // Shows what the first dispatch left behind. In the last case AddsThird has registered Third
    // once by now and does so again during this run; the new one waits, so "third:0" appears once,
    // not twice.
    fresh.Dispatch(money);
    EXPECT_EQ(r.calls, c.secondDispatch) << c.what;
  }
}

TEST_F(ProtocolMapTest, OnlyTheExactClassIsServed) {
  map.AddListener<BaseProtocol>(&recorder, &Recorder::OnBase);
  map.AddListener<MoneyData>(&recorder, &Recorder::First);
  map.AddListener<StoreMoney>(&recorder, &Recorder::OnDerived);
  StoreMoney derived;
  // The derived object reaches OnDerived alone: neither the MoneyData listener nor the
  // BaseProtocol listener gets it, although both could accept it by type.
  map.Dispatch(derived);
  map.Dispatch(money);
  MaterialData unheard;
  map.Dispatch(unheard);  // no list: dropped silently
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"derived", "first:0"}));
}

TEST_F(ProtocolMapTest, ListenerExceptionsStopTheDispatchUnlessHandled) {
  map.AddListener<MoneyData>(&recorder, &Recorder::First);
  map.AddListener<MoneyData>(&recorder, &Recorder::Throws);
  map.AddListener<MoneyData>(&recorder, &Recorder::Second);
  // Without a handler the exception leaves Dispatch, and Second, registered after the throwing
  // listener, is not called.
  EXPECT_THROW(map.Dispatch(money), std::runtime_error);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"first:0", "throws"}));

  recorder.calls.clear();
  std::vector<std::string> errors;
  // With a handler, the message and the exception go to it and the dispatch continues, so Second
  // runs this time. The earlier throw has left the registrations intact.
  map.Dispatch(money, [&](const BaseProtocol& m, std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      errors.push_back(std::string(m.ClassName()) + ": " + ex.what());
    }
  });
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"first:0", "throws", "second:0"}));
  EXPECT_EQ(errors, (std::vector<std::string>{"MoneyData: listener failed"}));
}

}  // namespace
}  // namespace net
