// What the lobby reports about itself: the weapon text it holds (77), whether the player is in
// the lobby or a single-player run (80), a forged potion picked up (184), the prologue's end (186)
// and the newly unlocked features it has shown (67). None has a reply; the login gives the weapon
// text, the prologue flag and the features not yet shown back.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

constexpr size_t kMostWeaponText = 512;
constexpr size_t kMostExtraWeapons = 16;

// One entry: "1^" (the hero's base weapon) or a weapon name, "^" and a skin id (maybe empty),
// each made of letters, digits and '_'.
bool WeaponEntryValid(std::string_view entry) {
  const size_t caret = entry.find('^');
  if (caret == std::string_view::npos || caret == 0) return false;
  const std::string_view name = entry.substr(0, caret);
  const std::string_view skin = entry.substr(caret + 1);
  auto word = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; });
  };
  if (name == "1") return skin.empty();
  return word(name) && word(skin);
}

bool WeaponTextValid(std::string_view text) {
  if (text.empty() || text.size() > kMostWeaponText) return false;
  const size_t dollar = text.find('$');
  if (dollar == std::string_view::npos || text.find('$', dollar + 1) != std::string_view::npos) return false;
  if (!WeaponEntryValid(text.substr(0, dollar))) return false;
  std::string_view extras = text.substr(dollar + 1);
  size_t count = 0;
  while (!extras.empty()) {
    const size_t cut = extras.find('%');
    if (!WeaponEntryValid(extras.substr(0, cut)) || ++count > kMostExtraWeapons) return false;
    if (cut == std::string_view::npos) break;
    extras.remove_prefix(cut + 1);
    if (extras.empty()) return false;  // a trailing separator
  }
  return true;
}

// column is one of this file's own names, never outside text.
template <class Value>
void SetColumn(HandlerContext& c, const char* column, const Value& value) {
  SqlQuery q(c.server.store().Handle(), std::string("UPDATE accounts SET ") + column + " = ?2 WHERE uid = ?1;");
  q.Bind(1, c.uid).Bind(2, value);
  q.Row();
}

void WeaponText(HandlerContext& c, net::C2S_PlayerWeaponSerialize& m) {
  if (!SpeaksForSender(c, m.uid)) return;
  const std::string& text = TextOf(m.weaponSerialize);
  if (!WeaponTextValid(text)) {
    room::Log(room::LogLevel::Warning, "game server: " + c.uid + " sent a malformed lobby weapon text: not stored");
    return;
  }
  SetColumn(c, "weapon_serialize", text);
}

void SceneState(HandlerContext& c, net::C2S_PlaySceneState& m) {
  if (!SpeaksForSender(c, m.uid)) return;
  if (m.type != 0 && m.type != 1) {
    room::Log(room::LogLevel::Warning, "game server: " + c.uid + " reported scene state " + std::to_string(m.type) + ": ignored");
    return;
  }
  SetColumn(c, "scene_state", static_cast<int64_t>(m.type));
  c.server.OnSoloPlay(c.uid, m.type == 1);
}

void PotionPickedUp(HandlerContext& c, net::C2S_PlayerPotionSerialize& m) {
  if (!SpeaksForSender(c, m.uid)) return;
  // Only a potion the server forged for the account is one it can carry.
  SqlQuery q(c.server.store().Handle(), "SELECT 1 FROM potions WHERE uid = ?1 AND potion = ?2;");
  q.Bind(1, c.uid).Bind(2, TextOf(m.PotionSerialize));
  if (!q.Row()) {
    room::Log(room::LogLevel::Warning,
              "game server: " + c.uid + " picked up potion '" + TextOf(m.PotionSerialize) + "', which it never forged: ignored");
  }
}

void PrologueDone(HandlerContext& c, net::C2S_PrologueSuccess& m) {
  if (!SpeaksForSender(c, m.uid)) return;
  // The message's material and amount are fixed values of the client: nothing is granted.
  if (m.isProloguesuccess) SetColumn(c, "prologue_success", int64_t{1});
}

void UnlocksShown(HandlerContext& c, net::C2S_ShowUnlockItem& m) {
  if (!SpeaksForSender(c, m.uid) || !m.itemData) return;
  for (int32_t item : *m.itemData) {
    SqlQuery q(c.server.store().Handle(), "DELETE FROM new_unlocks WHERE uid = ?1 AND item = ?2;");
    q.Bind(1, c.uid).Bind(2, static_cast<int64_t>(item));
    q.Row();
  }
}

}  // namespace

void RecordNewUnlocks(AccountStore& store, const std::string& uid, const std::vector<int32_t>& items) {
  for (int32_t item : items) {
    SqlQuery q(store.Handle(), "INSERT OR IGNORE INTO new_unlocks (uid, item) VALUES (?1, ?2);");
    q.Bind(1, uid).Bind(2, static_cast<int64_t>(item));
    q.Row();
  }
}

void FillLobbyState(GameServer& server, const std::string& uid, net::S2C_Login& reply) {
  SqlQuery a(server.store().Handle(), "SELECT weapon_serialize, prologue_success FROM accounts WHERE uid = ?1;");
  a.Bind(1, uid);
  if (a.Row()) {
    reply.weaponSerialize = a.Text(0);
    reply.isProloguesuccess = a.Int(1) != 0;
  }
  reply.newUnlockItem.emplace();
  SqlQuery q(server.store().Handle(), "SELECT item FROM new_unlocks WHERE uid = ?1 ORDER BY rowid;");
  q.Bind(1, uid);
  while (q.Row()) reply.newUnlockItem->push_back(static_cast<int32_t>(q.Int(0)));
}

void RegisterLobbyStateHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_PlayerWeaponSerialize>(WeaponText);
  r.Register<net::C2S_PlaySceneState>(SceneState);
  r.Register<net::C2S_PlayerPotionSerialize>(PotionPickedUp);
  r.Register<net::C2S_PrologueSuccess>(PrologueDone);
  r.Register<net::C2S_ShowUnlockItem>(UnlocksShown);
}

}  // namespace gameserver
