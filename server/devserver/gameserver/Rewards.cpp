#include "server/devserver/gameserver/Rewards.h"

#include <sodium.h>

#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {

bool NamesRow(int type) {
  switch (type) {
    case 7: case 8: case 9: case 21: case 22: case 24: case 25: case 28: return true;
    default: return false;
  }
}

bool GrantRewards(AccountStore& store, const std::string& uid, const std::vector<Reward>& rewards) {
  std::vector<Amount> balances;
  for (const Reward& r : rewards) {
    if (r.num < 1 || r.type < 0 || (NamesRow(r.type) && r.config.empty())) return false;
    if (!NamesRow(r.type)) balances.push_back({r.type, r.num});
  }
  bool granted = false;
  store.InTransaction([&] {
    if (!store.Apply(uid, balances)) return;
    for (const Reward& r : rewards) {
      if (!NamesRow(r.type)) continue;
      SqlQuery q(store.Handle(),
                 "INSERT INTO owned_items (uid, type, config, num) VALUES (?1, ?2, ?3, ?4)"
                 " ON CONFLICT (uid, type, config) DO UPDATE SET num = MIN(num + ?4, 2147483647);");
      q.Bind(1, uid).Bind(2, r.type).Bind(3, r.config).Bind(4, r.num).Row();
    }
    granted = true;
  });
  return granted;
}

int OwnedItems(AccountStore& store, const std::string& uid, int type, const std::string& config) {
  SqlQuery q(store.Handle(), "SELECT num FROM owned_items WHERE uid = ?1 AND type = ?2 AND config = ?3;");
  q.Bind(1, uid).Bind(2, type).Bind(3, config);
  return q.Row() ? static_cast<int>(q.Int(0)) : 0;
}

int DrawBelow(int total) { return static_cast<int>(randombytes_uniform(static_cast<uint32_t>(total))); }

RewardLists ToLists(const std::vector<Reward>& rewards) {
  RewardLists out;
  for (const Reward& r : rewards) {
    out.types.push_back(r.type);
    out.configs.emplace_back(r.config);
    out.nums.push_back(r.num);
  }
  return out;
}

}  // namespace gameserver
