// Invitations: the view (249 -> 250), the invitation box (251 -> 252), the task rewards
// (253 -> 254), binding an inviter's code (255 -> 256) and the code of the name dialog
// (257 -> 258). Every account has its own code, drawn when first needed; it binds one other
// account's code, once. An inviter's task counts the accounts bound to its code, an invited
// account's task its own hunter rank (nothing before it bound a code); each tier of a task
// (the InviteConfig rows of one kind and Index, by Level) gives its BoxID treasure once, and
// the box gives the treasure of the first row once thirty accounts are bound.

#include <sodium.h>

#include <algorithm>
#include <map>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

constexpr int kBoxTarget = 30;  // the panel shows the progress as "{0}/30"
constexpr int kInviter = 0, kInvited = 1;
constexpr int kDone = 1, kCollected = 2;

std::string OwnCode(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(), "SELECT own_code FROM invitations WHERE uid = ?1;");
  q.Bind(1, uid);
  if (q.Row()) return q.Text(0);
  // Eight characters without look-alikes: 2^40 codes, drawn until one is free.
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  for (;;) {
    std::string code;
    for (int i = 0; i < 8; ++i) code += kAlphabet[randombytes_uniform(32)];
    SqlQuery taken(store.Handle(), "SELECT 1 FROM invitations WHERE own_code = ?1;");
    taken.Bind(1, code);
    if (taken.Row()) continue;
    SqlQuery add(store.Handle(), "INSERT INTO invitations (uid, own_code) VALUES (?1, ?2);");
    add.Bind(1, uid).Bind(2, code).Row();
    return code;
  }
}

std::string BoundCode(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(), "SELECT bound_code FROM invitations WHERE uid = ?1;");
  q.Bind(1, uid);
  return q.Row() ? q.Text(0) : std::string();
}

int InvitedCount(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(), "SELECT COUNT(*) FROM invitations WHERE bound_code = ?1;");
  q.Bind(1, OwnCode(store, uid));
  return q.Row() ? static_cast<int>(q.Int(0)) : 0;
}

bool BoxOpened(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(), "SELECT box_opened FROM invitations WHERE uid = ?1;");
  q.Bind(1, uid);
  return q.Row() && q.Int(0) != 0;
}

int BoxState(AccountStore& store, const std::string& uid) {
  if (BoxOpened(store, uid)) return kCollected;
  return InvitedCount(store, uid) >= kBoxTarget ? kDone : 0;
}

int ClaimedLevel(AccountStore& store, const std::string& uid, int kind, int index) {
  SqlQuery q(store.Handle(), "SELECT level FROM invite_claims WHERE uid = ?1 AND kind = ?2 AND idx = ?3;");
  q.Bind(1, uid).Bind(2, kind).Bind(3, index);
  return q.Row() ? static_cast<int>(q.Int(0)) : 0;
}

// One task slot as the view shows it: the tier in force (the first one not collected, else the
// top one), its state, and that tier's row.
struct Slot {
  int level = 0;
  int state = 0;
  config::InviteConfig::RowPtr row;
};

// The slots of one kind in Index order; the list ends at the first Index without rows, so that
// entry i always stands for Index i + 1.
std::vector<Slot> Slots(GameServer& server, const std::string& uid, int kind) {
  std::map<int, std::vector<config::InviteConfig::RowPtr>> tiers;
  for (const auto& row : server.config().inviteTasks().rowList()) {
    if (row && row->InviteType == kind && row->Index >= 1) tiers[row->Index].push_back(row);
  }
  AccountStore& store = server.store();
  int progress = 0;
  if (kind == kInviter) {
    progress = InvitedCount(store, uid);
  } else if (!BoundCode(store, uid).empty()) {
    progress = PlayerLedger(store).HunterLevel(uid);
  }
  std::vector<Slot> slots;
  for (int index = 1; tiers.count(index); ++index) {
    auto& rows = tiers[index];
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Level < b->Level; });
    const int claimed = ClaimedLevel(store, uid, kind, index);
    Slot slot;
    const auto next = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r->Level > claimed; });
    if (next == rows.end()) {
      slot.row = rows.back();
      slot.state = kCollected;
    } else {
      slot.row = *next;
      slot.state = progress >= slot.row->target ? kDone : 0;
    }
    slot.level = slot.row->Level;
    slots.push_back(slot);
  }
  return slots;
}

template <class M>
void FillTasks(GameServer& server, const std::string& uid, M& m) {
  std::vector<int32_t> levels[2], states[2];
  for (int kind : {kInviter, kInvited}) {
    for (const Slot& s : Slots(server, uid, kind)) {
      levels[kind].push_back(s.level);
      states[kind].push_back(s.state);
    }
  }
  m.eliteTaskLevelArray = std::move(levels[kInviter]);
  m.eliteTaskStateArray = std::move(states[kInviter]);
  m.tiroTaskLevelArray = std::move(levels[kInvited]);
  m.tiroTaskStateArray = std::move(states[kInvited]);
}

// Whether `code` is another account's own code that the sender, bound to none yet, may bind.
bool Usable(AccountStore& store, const std::string& uid, const std::string& code) {
  if (code.empty() || code.size() > 32 || !BoundCode(store, uid).empty()) return false;
  SqlQuery q(store.Handle(), "SELECT uid FROM invitations WHERE own_code = ?1;");
  q.Bind(1, code);
  return q.Row() && q.Text(0) != uid;
}

void Bind(AccountStore& store, const std::string& uid, const std::string& code) {
  OwnCode(store, uid);
  SqlQuery q(store.Handle(), "UPDATE invitations SET bound_code = ?2 WHERE uid = ?1;");
  q.Bind(1, uid).Bind(2, code).Row();
}

void RefreshView(HandlerContext& c, net::C2S_InviteRefreshView& m) {
  net::S2C_InviteRefreshView reply;
  if (!SpeaksForSender(c, m.uid)) {
    reply.rtCode = rt::kBadParameters;
  } else {
    FillInviteView(c.server, c.uid, reply);
  }
  c.Reply(reply);
}

void GetBox(HandlerContext& c, net::C2S_InviteGetBox& m) {
  net::S2C_InviteGetBox reply;
  reply.typeArray.emplace();
  reply.configArray.emplace();
  reply.numArray.emplace();
  if (!SpeaksForSender(c, m.uid)) {
    reply.rtCode = rt::kBadParameters;
    c.Reply(reply);
    return;
  }
  AccountStore& store = c.server.store();
  reply.totalGet = InvitedCount(store, c.uid);
  reply.boxState = BoxState(store, c.uid);
  const auto& rows = c.server.config().inviteTasks().rowList();
  const std::vector<Reward> rewards = rows.empty() || !rows.front() ? std::vector<Reward>{}
                                                                     : c.server.config().TreasureContents(rows.front()->BoxID).value_or(std::vector<Reward>{});
  // A reward box in it arrives as what it holds.
  const std::optional<std::vector<Reward>> goods =
      reply.boxState == kDone && !rewards.empty() ? GrantOpened(store, c.server.config(), c.uid, rewards) : std::nullopt;
  if (reply.boxState != kDone) {
    reply.rtCode = rt::kAlreadyClaimed;
  } else if (!goods) {
    reply.rtCode = rt::kBadParameters;
  } else {
    SqlQuery q(store.Handle(), "UPDATE invitations SET box_opened = 1 WHERE uid = ?1;");
    q.Bind(1, c.uid).Row();
    reply.rtCode = rt::kOk;
    reply.boxState = kCollected;
    RewardLists lists = ToLists(*goods);
    reply.typeArray = std::move(lists.types);
    reply.configArray = std::move(lists.configs);
    reply.numArray = std::move(lists.nums);
  }
  c.Reply(reply);
}

void GetReward(HandlerContext& c, net::C2S_InviteGetReward& m) {
  net::S2C_InviteGetReward reply;
  reply.type = m.type;
  reply.itemData = std::make_shared<net::S2C_OpenBox>();
  reply.itemData->typeArray.emplace();
  reply.itemData->configArray.emplace();
  reply.itemData->numArray.emplace();
  const bool valid = SpeaksForSender(c, m.uid) && (m.type == kInviter || m.type == kInvited) && m.getType == 0;
  std::vector<Slot> slots = valid ? Slots(c.server, c.uid, m.type) : std::vector<Slot>{};
  std::vector<int> taken;  // indexes, from 1
  std::vector<Reward> rewards;
  if (valid && (m.index == -1 || (m.index >= 1 && static_cast<size_t>(m.index) <= slots.size()))) {
    for (size_t i = 0; i < slots.size(); ++i) {
      if ((m.index == -1 || static_cast<size_t>(m.index) == i + 1) && slots[i].state == kDone) {
        taken.push_back(static_cast<int>(i) + 1);
        for (Reward& r : c.server.config().TreasureContents(slots[i].row->BoxID).value_or(std::vector<Reward>{})) rewards.push_back(std::move(r));
      }
    }
    if (taken.empty()) reply.rtCode = rt::kAlreadyClaimed;
  } else {
    reply.rtCode = rt::kBadParameters;
  }
  if (!taken.empty()) {
    const std::optional<std::vector<Reward>> goods = GrantOpened(c.server.store(), c.server.config(), c.uid, rewards);
    if (!goods) {
      reply.rtCode = rt::kBadParameters;
    } else {
      for (int index : taken) {
        SqlQuery q(c.server.store().Handle(),
                   "INSERT INTO invite_claims (uid, kind, idx, level) VALUES (?1, ?2, ?3, ?4)"
                   " ON CONFLICT (uid, kind, idx) DO UPDATE SET level = ?4;");
        q.Bind(1, c.uid).Bind(2, m.type).Bind(3, index).Bind(4, slots[static_cast<size_t>(index) - 1].level).Row();
      }
      reply.rtCode = rt::kOk;
      reply.itemData->rtCode = rt::kOk;
      reply.itemData->boxID = slots[static_cast<size_t>(taken.back()) - 1].row->BoxID;
      RewardLists lists = ToLists(*goods);
      reply.itemData->typeArray = std::move(lists.types);
      reply.itemData->configArray = std::move(lists.configs);
      reply.itemData->numArray = std::move(lists.nums);
    }
  }
  if (valid) {
    FillTasks(c.server, c.uid, reply);
  } else {
    reply.eliteTaskLevelArray.emplace();
    reply.eliteTaskStateArray.emplace();
    reply.tiroTaskLevelArray.emplace();
    reply.tiroTaskStateArray.emplace();
  }
  c.Reply(reply);
}

void BindCode(HandlerContext& c, net::C2S_InviteBindCode& m) {
  net::S2C_InviteBindCode reply;
  reply.bindCode = std::string();
  if (!SpeaksForSender(c, m.uid) || !Usable(c.server.store(), c.uid, TextOf(m.bindCode))) {
    reply.rtCode = rt::kBadParameters;
  } else {
    Bind(c.server.store(), c.uid, TextOf(m.bindCode));
    reply.rtCode = rt::kOk;
    reply.bindCode = m.bindCode;
  }
  c.Reply(reply);
}

// A code that cannot be bound is answered 2001 with no code: the dialog shows it as wrong.
void SubmitInviteCode(HandlerContext& c, net::C2S_SubmitInviteCode& m) {
  net::S2C_SubmitInviteCode reply;
  reply.dgMessage = std::string();
  reply.inviteCode = std::string();
  if (!SpeaksForSender(c, m.uid)) {
    reply.rtCode = rt::kBadParameters;
  } else {
    reply.rtCode = rt::kOk;
    if (Usable(c.server.store(), c.uid, TextOf(m.inviteCode))) {
      if (m.isCheck == 0) Bind(c.server.store(), c.uid, TextOf(m.inviteCode));
      reply.inviteCode = m.inviteCode;
    }
  }
  c.Reply(reply);
}

}  // namespace

void FillInviteView(GameServer& server, const std::string& uid, net::S2C_InviteRefreshView& view) {
  AccountStore& store = server.store();
  view.rtCode = rt::kOk;
  FillTasks(server, uid, view);
  view.inviteCode = OwnCode(store, uid);
  view.bindCode = BoundCode(store, uid);
  view.boxState = BoxState(store, uid);
  view.totalGet = InvitedCount(store, uid);
}

void RegisterInviteHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_InviteRefreshView>(RefreshView);
  r.Register<net::C2S_InviteGetBox>(GetBox);
  r.Register<net::C2S_InviteGetReward>(GetReward);
  r.Register<net::C2S_InviteBindCode>(BindCode);
  r.Register<net::C2S_SubmitInviteCode>(SubmitInviteCode);
}

}  // namespace gameserver
