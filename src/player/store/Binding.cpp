/*
 * Keeps at most one pending login type for each store, keyed by its address; a newer request
 * overwrites the older, and a success applies and erases it.
 */
#include "player/store/Binding.h"

#include <map>

#include "player/store/UserDataManager.h"

namespace player {
namespace {
std::map<const UserDataManager*, int>& Pending() {
  static std::map<const UserDataManager*, int> pending;
  return pending;
}
}  // namespace

void NoteBindingRequest(UserDataManager& store, int loginType) { Pending()[&store] = loginType; }

void OnBindingSucceeded(UserDataManager& store) {
  const auto it = Pending().find(&store);
  if (it == Pending().end()) return;
  store.mutableData().loginType = it->second;
  Pending().erase(it);
}

}  // namespace player
