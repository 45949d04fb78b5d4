#pragma once
// ProtocolMap: the code table (code -> new empty message of its class) and the registry of
// typed listeners.
//
// Dispatch hands a message to the listeners of its exact run-time class only: a listener for
// a base class (BaseProtocol included) is never called for a derived message. It calls the
// listeners that are registered when it begins, in registration order; one added during the
// dispatch waits for the next message, and one removed before its turn is skipped, without
// the dispatch skipping or repeating any other.
//
// A listener is an object and one of its methods, or a free function. Two registrations of the
// same pair are equal: both are kept (the listener is then called twice), and RemoveListener
// takes away the first one. Main thread only; no locks.

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "net/core/BaseProtocol.h"
#include "net/core/ProtocolErrors.h"
#include "net/messages/ProtocolTable.h"

namespace net {

class ProtocolMap {
 public:
  // What a dispatch does with a listener's exception when given an error handler.
  using ListenerErrorHandler = std::function<void(const BaseProtocol& message, std::exception_ptr error)>;

  ProtocolMap();

  // A new empty message of the class registered for code; KeyNotFoundError when there is none.
  std::unique_ptr<BaseProtocol> CreateProtocol(int32_t code) const;
  // The same, as T; std::bad_cast when the code's class is not a T.
  template <class T>
  std::unique_ptr<T> CreateProtocol(int32_t code) const;
  bool HasCode(int32_t code) const;
  // Every registered code, ascending.
  std::span<const ProtocolEntry> Entries() const { return entries_; }

  template <class T, class Owner>
  void AddListener(std::type_identity_t<Owner>* target, void (Owner::*method)(const T&));
  template <class T>
  void AddListener(void (*function)(const T&));
  template <class T, class Owner>
  void RemoveListener(std::type_identity_t<Owner>* target, void (Owner::*method)(const T&));
  template <class T>
  void RemoveListener(void (*function)(const T&));
  // Number of listeners registered for exactly T.
  template <class T>
  std::size_t ListenerCount() const;

  // An exception from a listener ends the dispatch and propagates.
  void Dispatch(const BaseProtocol& protocol) const;
  // Each listener's exception goes to onError and the remaining listeners still run.
  void Dispatch(const BaseProtocol& protocol, const ListenerErrorHandler& onError) const;

 private:
  // Identity of a listener: its target and a type-erased copy of its method or function.
  struct Key {
    const void* target = nullptr;
    std::type_index callableType = typeid(void);
    std::shared_ptr<const void> callable;
    bool (*same)(const void*, const void*) = nullptr;
    bool operator==(const Key& other) const {
      return target == other.target && callableType == other.callableType && same(callable.get(), other.callable.get());
    }
  };
  struct Entry {
    Key key;
    std::function<void(const BaseProtocol&)> call;
    bool removed = false;
  };
  using List = std::vector<std::shared_ptr<Entry>>;

  template <class C>
  static Key MakeKey(const void* target, C callable) {
    Key key;
    key.target = target;
    key.callableType = typeid(C);
    key.callable = std::make_shared<C>(callable);
    key.same = [](const void* a, const void* b) { return *static_cast<const C*>(a) == *static_cast<const C*>(b); };
    return key;
  }

  void Add(std::type_index type, Key key, std::function<void(const BaseProtocol&)> call);
  void Remove(std::type_index type, const Key& key);
  std::size_t Count(std::type_index type) const;
  void Run(const BaseProtocol& protocol, const ListenerErrorHandler* onError) const;

  std::vector<ProtocolEntry> entries_;                   // createDic, sorted by code
  std::unordered_map<std::type_index, List> delegates_;  // delegateDic
};

template <class T>
std::unique_ptr<T> ProtocolMap::CreateProtocol(int32_t code) const {
  std::unique_ptr<BaseProtocol> message = CreateProtocol(code);
  T* typed = dynamic_cast<T*>(message.get());
  if (!typed) throw std::bad_cast();
  message.release();
  return std::unique_ptr<T>(typed);
}

template <class T, class Owner>
void ProtocolMap::AddListener(std::type_identity_t<Owner>* target, void (Owner::*method)(const T&)) {
  static_assert(std::is_base_of_v<BaseProtocol, T>, "listeners take a message class");
  Add(typeid(T), MakeKey(target, method),
      [target, method](const BaseProtocol& m) { (target->*method)(static_cast<const T&>(m)); });
}

template <class T>
void ProtocolMap::AddListener(void (*function)(const T&)) {
  static_assert(std::is_base_of_v<BaseProtocol, T>, "listeners take a message class");
  Add(typeid(T), MakeKey(nullptr, function), [function](const BaseProtocol& m) { function(static_cast<const T&>(m)); });
}

template <class T, class Owner>
void ProtocolMap::RemoveListener(std::type_identity_t<Owner>* target, void (Owner::*method)(const T&)) {
  Remove(typeid(T), MakeKey(target, method));
}

template <class T>
void ProtocolMap::RemoveListener(void (*function)(const T&)) {
  Remove(typeid(T), MakeKey(nullptr, function));
}

template <class T>
std::size_t ProtocolMap::ListenerCount() const {
  return Count(typeid(T));
}

}  // namespace net
