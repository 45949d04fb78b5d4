/*
 * Gives a run counter its shared machinery: event registration, the coded set in `extraDataList`,
 * room queries and the binary form of its state. A subclass's Init calls Listen, its handlers test
 * conditions such as IsOwn and change `num`, and Destroy takes the handlers off the bus again.
 * Serialize and Deserialize mirror each other except for the id, which the caller reads first
 * because it decides the class to create.
 */
#include "battle/tasks/BaseDailyTask.h"

#include <algorithm>

#include "battle/characters/PropertyHolder.h"
#include "net/core/Protocol16.h"

namespace battle::tasks {

// A virtual call in a destructor runs this class's own Destroy, not an override. After an explicit
// Destroy it finds no handles and returns without touching the world.
BaseDailyTask::~BaseDailyTask() { Destroy(); }

void BaseDailyTask::Init(int holder) { holderIndex = holder; }

void BaseDailyTask::Destroy() {
  if (handles_.empty()) return;
  core::EventDispatcher& bus = World().Bus();
  for (const auto& [name, handle] : handles_) bus.RemoveListener(name, handle);
  handles_.clear();
}

void BaseDailyTask::Listen(std::string_view eventName, std::function<void(const core::EventArgs&)> handler) {
  // The bus needs both name and handle for removal, and the name is copied because the view may
  // not outlive this call.
  handles_.emplace_back(std::string(eventName), World().Bus().AddListener(eventName, std::move(handler)));
}

bool BaseDailyTask::AddCode(int32_t code) {
  EnsureExtra();
  // A repeated code returns false, so a caller that raises `num` on true counts it once: codes 4,
  // 4, 2 give two increments.
  if (std::find(extraDataList->begin(), extraDataList->end(), code) != extraDataList->end()) return false;
  extraDataList->push_back(code);
  return true;
}

bool BaseDailyTask::IsOwn(const core::EventArgs& args, size_t i) const {
  // A missing or unusable index argument means "not own", so the event is ignored.
  std::optional<int> index = HolderIndexArg(args, i);
  return index && *index == holderIndex;
}

int BaseDailyTask::FactorTier() const {
  const auto& factors = World().Room().lightFactor;
  const size_t n = factors ? factors->size() : 0;
  // An absent factor list counts as zero factors and lands in tier 1, while seven or more fall
  // through to 0.
  if (n <= 2) return 1;
  if (n <= 4) return 2;
  if (n <= 6) return 3;
  return 0;
}

std::string BaseDailyTask::RunHero() const {
  const auto& roles = World().Room().playerRoleDataDic;
  if (roles.empty() || !roles.begin()->second) return {};
  return roles.begin()->second->role.value_or("");
}

void BaseDailyTask::Serialize(net::StreamBuffer& buffer) const {
  net::Protocol16::SerializeInteger(buffer, id);
  net::Protocol16::SerializeInteger(buffer, num);
  // An absent list and an empty one both write 0, so the difference is lost on reading.
  if (!extraDataList) {
    net::Protocol16::SerializeInteger(buffer, 0);
    return;
  }
  net::Protocol16::SerializeInteger(buffer, static_cast<int32_t>(extraDataList->size()));
  for (int32_t v : *extraDataList) net::Protocol16::SerializeInteger(buffer, v);
}

void BaseDailyTask::Deserialize(net::StreamBuffer& buffer) {
  num = net::Protocol16::DeserializeInteger(buffer);
  const int32_t count = net::Protocol16::DeserializeInteger(buffer);
  // Checked before `count` is used, since a short read yields no meaningful number.
  if (buffer.ReadPastEnd()) throw TaskStateError("task " + std::to_string(id) + ": the blob ends inside the task");
  if (count == 0) return;
  extraDataList.emplace();
  // A negative count leaves a present but empty list, whereas 0 above leaves the list untouched.
  if (count < 0) return;
  // Every value takes four bytes: a count beyond what is left is damage, not a reason to allocate.
  if (static_cast<int64_t>(count) * 4 > buffer.Length() - buffer.Position()) {
    // With 12 bytes left, a count of 3 passes and 4 throws. `num` has already been overwritten by
    // then, so the caller must discard the task.
    throw TaskStateError("task " + std::to_string(id) + ": " + std::to_string(count) + " extra values announced, " +
                         std::to_string(buffer.Length() - buffer.Position()) + " bytes left");
  }
  extraDataList->reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) extraDataList->push_back(net::Protocol16::DeserializeInteger(buffer));
}

const config::PropertyConfig::Row* RowOf(const PropertyHolder* holder) {
  return holder ? holder->propertyConfigRow.get() : nullptr;
}

bool IsBoss(const PropertyHolder* holder) {
  const auto* row = RowOf(holder);
  return row && row->CharacterType == 2;
}


// `substr` clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of throwing.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace battle::tasks
