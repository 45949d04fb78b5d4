/*
 * Finds message factories by binary search in a table copied at construction, and keeps listeners
 * in one list per exact class. Add and Remove edit those lists, while both Dispatch forms go
 * through Run, which walks a copy so that a listener may register or unregister during its own
 * call. The entries are shared, so the removed flag set by Remove reaches a dispatch already
 * running.
 */
#include "net/ProtocolMap.h"

#include <algorithm>
#include <string>

namespace net {

// Nothing sorts here: the binary searches below rely on ProtocolTable being in ascending code
// order.
ProtocolMap::ProtocolMap() : entries_(ProtocolTable().begin(), ProtocolTable().end()) {}

std::unique_ptr<BaseProtocol> ProtocolMap::CreateProtocol(int32_t code) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), code,
                             [](const ProtocolEntry& e, int32_t c) { return e.code < c; });
  // lower_bound stops at the first code not below the one asked for: with codes 10 and 20, asking
  // for 15 lands on 20, hence the equality test.
  if (it == entries_.end() || it->code != code) {
    throw KeyNotFoundError("No message class is registered for code " + std::to_string(code));
  }
  return it->create();
}

bool ProtocolMap::HasCode(int32_t code) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), code,
                             [](const ProtocolEntry& e, int32_t c) { return e.code < c; });
  return it != entries_.end() && it->code == code;
}

void ProtocolMap::Add(std::type_index type, Key key, std::function<void(const BaseProtocol&)> call) {
  auto entry = std::make_shared<Entry>();
  entry->key = std::move(key);
  entry->call = std::move(call);
  delegates_[type].push_back(std::move(entry));
}

void ProtocolMap::Remove(std::type_index type, const Key& key) {
  auto it = delegates_.find(type);
  if (it == delegates_.end()) return;
  List& list = it->second;
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->key == key; });
  if (found == list.end()) return;
  (*found)->removed = true;  // a dispatch holding a snapshot skips it
  list.erase(found);
}

std::size_t ProtocolMap::Count(std::type_index type) const {
  auto it = delegates_.find(type);
  return it == delegates_.end() ? 0 : it->second.size();
}

void ProtocolMap::Dispatch(const BaseProtocol& protocol) const { Run(protocol, nullptr); }

void ProtocolMap::Dispatch(const BaseProtocol& protocol, const ListenerErrorHandler& onError) const {
  Run(protocol, &onError);
}

void ProtocolMap::Run(const BaseProtocol& protocol, const ListenerErrorHandler* onError) const {
  auto it = delegates_.find(std::type_index(typeid(protocol)));
  if (it == delegates_.end() || it->second.empty()) return;
  // The snapshot keeps each entry alive even if a listener removes it meanwhile.
  const List snapshot = it->second;
  for (const auto& entry : snapshot) {
    // Tested right before each call, because an earlier listener of this pass may have removed
    // this one.
    if (entry->removed) continue;
    if (!onError) {
      entry->call(protocol);
      continue;
    }
    try {
      entry->call(protocol);
    } catch (...) {
      (*onError)(protocol, std::current_exception());
    }
  }
}

}  // namespace net
