// Handlers of the progression requests. A request naming another account is refused (4001)
// and changes nothing; prices come from the server's copy of the config rows, never from the
// request.

#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/PlayerHandlers.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "net/messages/AllMessages.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace gameserver {
namespace {

constexpr int16_t kOk = 2001;
constexpr int16_t kBadParameters = 4001;
constexpr int16_t kNotEnough = 4010;

int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Holds the one clock that vitality and the sigil extractions read. It is returned by reference so
// that SetPlayerClock can replace it in place.
std::function<int64_t()>& Clock() {
  static std::function<int64_t()> clock = SystemSeconds;
  return clock;
}

// The position is the hero's index in HeroName, so reordering the names changes what an index
// means: 2 gives "Scat".
constexpr std::array<const char*, 7> kHeroes = {"BloodMage", "Bowman", "Scat", "Old", "Bubble", "CommanderLin", "Lillian"};

}  // namespace

// Material ids 0 to 4 are the currencies, and the ledger holds them like other materials; each id
// must stay paired with its field here.
std::shared_ptr<net::MoneyData> MoneyTotals(PlayerLedger& ledger, const std::string& uid) {
  auto m = std::make_shared<net::MoneyData>();
  m->diamond = ledger.Balance(uid, 0);
  m->newYearMoney = ledger.Balance(uid, 1);
  m->star = ledger.Balance(uid, 2);
  m->dollMatchineCoin = ledger.Balance(uid, 3);
  m->crystal = ledger.Balance(uid, 4);
  return m;
}

namespace {

void UseMaterial(HandlerContext& c, net::C2S_UseMaterial& m) {
  net::S2C_UseMaterial reply;
  reply.capUid = m.capUid;
  reply.materialData.emplace();
  std::vector<std::pair<int, int>> costs;
  bool valid = SpeaksForSender(c, m.uid) && m.materialData && !m.materialData->empty();
  if (valid) {
    // One bad entry refuses the whole request, since nothing is spent until the list has been
    // checked.
    for (const auto& entry : *m.materialData) {
      // Currencies are not spent through this request.
      if (!entry || entry->id <= 4 || entry->num <= 0) valid = false;
      // A null entry has already cleared valid, so this test also guards the dereference.
      if (valid) costs.emplace_back(entry->id, entry->num);
    }
  }
  PlayerLedger ledger(c.server.store());
  const std::string id = m.id.value_or("");
  if (!valid) {
    reply.rtCode = kBadParameters;
  } else if (!id.empty()) {
    // A use with an id (a room's factor use) is taken once: the same id again spends nothing.
    std::vector<Amount> amounts;
    for (const auto& [material, num] : costs) amounts.push_back({material, num});
    const Ledger counted = c.server.store().RecordMaterialUse(c.uid, id, amounts, devserver::UnixSeconds());
    // A repeated id is answered as kOk, so a client that retries isn't told its use failed.
    reply.rtCode = counted == Ledger::Refused ? kNotEnough : kOk;
    // The materials are echoed only when this request spent them; on a repeat the list stays
    // empty.
    if (counted == Ledger::Counted) reply.materialData = m.materialData;
  } else if (!ledger.Spend(c.uid, costs)) {
    reply.rtCode = kNotEnough;
  } else {
    reply.rtCode = kOk;
    reply.materialData = m.materialData;
  }
  c.Reply(reply);
}

// Vitality regenerates on the server's clock; the reply tells the client where it stands.
void RefreshVitality(HandlerContext& c, net::C2S_RefreshVitality& m) {
  net::S2C_RefreshVitality reply;
  reply.vitalityData = std::make_shared<net::VitalityData>();
  if (!SpeaksForSender(c, m.uid)) {
    reply.rtCode = kBadParameters;
    c.Reply(reply);
    return;
  }
  const PlayerRules& rules = CurrentPlayerRules();
  // Catching up first means the time returned is the start of the point now growing, so what
  // remains is less than a full interval unless vitality is full.
  const auto [value, at] = CatchUpVitality(c.server.store(), c.uid);
  const int64_t now = Clock()();
  reply.rtCode = kOk;
  reply.vitalityData->curVitality = value;
  // If a point took 300 seconds and the current one began 100 seconds ago, this gives 200; 0 means
  // full.
  reply.vitalityData->nextrefreshTimedata =
      value >= rules.vitalityMax ? 0 : static_cast<int>(at + rules.vitalitySeconds - now);
  c.Reply(reply);
}

}  // namespace

const PlayerRules& CurrentPlayerRules() {
  static const PlayerRules rules;
  return rules;
}

// An empty function restores the system clock.
void SetPlayerClock(std::function<int64_t()> now) { Clock() = now ? std::move(now) : SystemSeconds; }
int64_t PlayerClockSeconds() { return Clock()(); }

// Credits the whole points earned since the stored time and saves the result. With 300 seconds a
// point and 700 elapsed, it adds 2 and moves the time on by 600, so the other 100 still count
// towards the next point.
std::pair<int, int64_t> CatchUpVitality(AccountStore& store, const std::string& uid) {
  const PlayerRules& rules = CurrentPlayerRules();
  PlayerLedger ledger(store);
  auto [value, at] = ledger.Vitality(uid);
  const int64_t now = Clock()();
  // At or above the maximum the value is left alone and the time restarts, so time spent full
  // earns nothing later. A time of 0 or less has no start to count from, and counting begins now.
  if (value >= rules.vitalityMax || at <= 0) {
    at = now;
  } else {
    const int64_t points = (now - at) / rules.vitalitySeconds;
    // The minimum is taken in 64 bits before narrowing, so a very long absence can't overflow the
    // int.
    value = static_cast<int>(std::min<int64_t>(rules.vitalityMax, value + points));
    at = value >= rules.vitalityMax ? now : at + points * rules.vitalitySeconds;
  }
  ledger.SetVitality(uid, value, at);
  return {value, at};
}

// An index outside the table gives an empty name.
std::string HeroName(int index) {
  return index >= 0 && index < static_cast<int>(kHeroes.size()) ? kHeroes[static_cast<size_t>(index)] : "";
}

void RegisterPlayerHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_UseMaterial>(UseMaterial);
  r.Register<net::C2S_RefreshVitality>(RefreshVitality);
}

}  // namespace gameserver
