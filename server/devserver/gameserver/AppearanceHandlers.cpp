// The appearance family: hero skins worn and bought at their SkinConfig price, heads and head
// frames worn from what the account owns (the defaults always), the owned heads and frames
// listed, birth-and-revive effects bought at their row's price and put in force when owned or lent
// (until the loan ends), and ship decorations put in force slot by slot where the account owns
// them, the whole list at once.

#include <algorithm>
#include <optional>

#include "server/devserver/GameServerHook.h"
#include "server/devserver/gameserver/AppearanceRecords.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "server/devserver/gameserver/ResultCodes.h"

namespace gameserver {
namespace {

std::vector<net::String> Texts(const std::vector<std::string>& v) { return std::vector<net::String>(v.begin(), v.end()); }

bool OwnsSkin(HeroRecords& heroes, const std::string& uid, int role, int skin) {
  if (skin == 0) return true;
  const std::vector<int> skins = heroes.Skins(uid, role);
  return std::find(skins.begin(), skins.end(), skin) != skins.end();
}

// A single price is the price; a longer list steps by how many of the account's other heroes
// own a skin of the same number (as the client shows it); -1 when there is no such entry.
int64_t SteppedSkinPrice(HeroRecords& heroes, const std::string& uid, int role, int skin, const config::SkinConfigRow& row) {
  if (!row.UnlockMoneyNum || row.UnlockMoneyNum->empty()) return -1;
  if (row.UnlockMoneyNum->size() == 1) return row.UnlockMoneyNum->front();
  size_t owners = 0;
  for (int other = 0; other < HeroRecords::kHeroCount; ++other) {
    if (other != role && OwnsSkin(heroes, uid, other, skin)) ++owners;
  }
  return owners < row.UnlockMoneyNum->size() ? (*row.UnlockMoneyNum)[owners] : -1;
}

void UseSkin(HandlerContext& c, net::C2S_UseSkin& m) {
  net::S2C_UseSkin reply;
  reply.dgMessage = std::string();
  reply.role = m.role;
  reply.skin = m.skin;
  HeroRecords heroes(c.server.store());
  const int role = HeroIndex(TextOf(m.role));
  const std::optional<HeroState> hero = SpeaksForSender(c, m.uid) && role >= 0 ? heroes.Hero(c.uid, role) : std::nullopt;
  if (!hero || !OwnsSkin(heroes, c.uid, role, m.skin)) {
    reply.rtCode = rt::kBadParameters;
  } else {
    heroes.SetCurSkin(c.uid, role, m.skin);
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

void UnlockSkin(HandlerContext& c, net::C2S_UnlockSkin& m) {
  PlayerLedger ledger(c.server.store());
  net::S2C_UnlockSkin reply;
  reply.dgMessage = std::string();
  reply.role = m.role;
  reply.skin = m.skin;
  HeroRecords heroes(c.server.store());
  const int role = HeroIndex(TextOf(m.role));
  const auto row = SpeaksForSender(c, m.uid) && role >= 0 && m.skin >= 1
                       ? c.server.config().skins().TryGet(TextOf(m.role) + std::to_string(m.skin))
                       : nullptr;
  const int64_t price = row ? SteppedSkinPrice(heroes, c.uid, role, m.skin, *row) : -1;
  // A skin of type -1 is not for sale; skins are bought only for a hero the account owns.
  const bool forSale = row && row->UnlockMoneyType != -1 && price >= 0 && price <= INT32_MAX;
  if (!forSale || !heroes.Hero(c.uid, role) || OwnsSkin(heroes, c.uid, role, m.skin)) {
    reply.rtCode = rt::kBadParameters;
  } else if (!ledger.Spend(c.uid, {{row->UnlockMoneyType, static_cast<int>(price)}})) {
    reply.rtCode = rt::kNotEnough;
  } else {
    heroes.AddSkin(c.uid, role, m.skin);
    reply.rtCode = rt::kOk;
  }
  reply.moneyData = MoneyTotals(ledger, c.uid);
  c.Reply(reply);
}

// A head or frame the account may wear: the default, or one it owns that has a row.
template <class Table>
bool Wearable(AppearanceRecords& looks, const std::string& uid, Look kind, const Table& rows, const std::string& look,
              const char* byDefault) {
  if (look == byDefault) return true;
  return rows.TryGet(look) && looks.Owns(uid, kind, look);
}

// Wears the head or frame `look` when the request speaks for the sender and the look may be
// worn; the code and the look worn after it.
template <class Table>
std::pair<int16_t, std::string> WearLook(HandlerContext& c, const net::String& uid, Look kind, const Table& rows,
                                         const std::string& look, const char* column, const char* byDefault) {
  AppearanceRecords looks(c.server.store());
  if (!SpeaksForSender(c, uid) || !Wearable(looks, c.uid, kind, rows, look, byDefault)) {
    return {rt::kBadParameters, looks.Worn(c.uid, column)};
  }
  looks.Wear(c.uid, column, look);
  return {rt::kOk, look};
}

void ChangePlayerHead(HandlerContext& c, net::C2S_ChangePlayerHead& m) {
  net::S2C_ChangePlayerHead reply;
  auto [code, head] = WearLook(c, m.uid, Look::Head, c.server.config().heads(), TextOf(m.newHead), "player_head", kDefaultHead);
  reply.rtCode = code;
  reply.newHead = head;
  c.Reply(reply);
}

void ChangePlayerHeadFrame(HandlerContext& c, net::C2S_ChangePlayerHeadFrame& m) {
  net::S2C_ChangePlayerHeadFrame reply;
  auto [code, frame] = WearLook(c, m.uid, Look::Frame, c.server.config().headFrames(), TextOf(m.newHeadFrame),
                                "player_head_frame", kDefaultHeadFrame);
  reply.rtCode = code;
  reply.newHeadFrame = frame;
  c.Reply(reply);
}

void HeadInfoRefreshView(HandlerContext& c, net::C2S_HeadInfoRefreshView& m) {
  net::S2C_HeadInfoRefreshView reply;
  AppearanceRecords looks(c.server.store());
  const bool own = SpeaksForSender(c, m.uid);
  reply.rtCode = own ? rt::kOk : rt::kBadParameters;
  reply.playerHeadArray = Texts(own ? looks.Owned(c.uid, Look::Head) : std::vector<std::string>{});
  reply.playerHeadFrameArray = Texts(own ? looks.Owned(c.uid, Look::Frame) : std::vector<std::string>{});
  c.Reply(reply);
}

void EquipEffect(HandlerContext& c, net::C2S_EquipEffect& m) {
  net::S2C_EquipEffect reply;
  AppearanceRecords looks(c.server.store());
  reply.UnlockShipEffectId = std::vector<net::String>{};
  const std::string out = TextOf(m.curOutEffectId);
  // The birth-and-revive form names an effect; the ship form names none and sends the slots.
  if (!SpeaksForSender(c, m.uid) || (out.empty() && !m.curShipEffectId)) {
    reply.rtCode = rt::kBadParameters;
  } else if (!out.empty()) {
    // Owned, or lent with the loan still running by this server's clock.
    const std::optional<int64_t> lentUntil = looks.LentUntil(c.uid, Look::OutEffect, out);
    const bool usable = out == kDefaultOutEffect || looks.Owns(c.uid, Look::OutEffect, out) ||
                        (lentUntil && *lentUntil > devserver::UnixSeconds());
    if (!c.server.config().outEffects().TryGet(out) || !usable) {
      reply.rtCode = rt::kBadParameters;
    } else {
      looks.Wear(c.uid, "cur_out_effect", out);
      reply.rtCode = rt::kOk;
      reply.curOutEffectId = out;
    }
  } else {
    std::vector<std::string> asked;
    for (const net::String& id : *m.curShipEffectId) asked.push_back(TextOf(id));
    std::vector<std::string> slots = looks.ShipSlots(c.uid);
    // The whole list, one decoration per slot, each one a ship row offers for its slot.
    const bool fits = FitsShipSlots(c.server.config().ships(), asked, ShipSlotCount(c.server.config().ships()));
    // Owned decorations go in; the others keep the slot's current one and are named back. An
    // account with no ship yet has nothing to keep, so it takes only a list it wholly owns.
    std::vector<std::string> refused;
    for (size_t i = 0; fits && i < asked.size(); ++i) {
      if (!looks.Owns(c.uid, Look::ShipEffect, asked[i])) refused.push_back(asked[i]);
    }
    if (!fits || (slots.empty() && !refused.empty())) {
      reply.rtCode = rt::kBadParameters;
    } else {
      if (slots.empty()) slots = asked;
      for (size_t i = 0; i < asked.size(); ++i) {
        if (looks.Owns(c.uid, Look::ShipEffect, asked[i])) slots[i] = asked[i];
      }
      looks.SetShipSlots(c.uid, slots);
      reply.rtCode = rt::kOk;
      reply.curShipEffectId = Texts(slots);
      reply.UnlockShipEffectId = Texts(refused);
    }
  }
  c.Reply(reply);
}

// An effect for sale (EffectType 1) the account does not own yet, at its row's price; the reply
// lists what the account owns after it and grants the effect as a reward entry (type 22).
void BirthAndReliveEffectBuy(HandlerContext& c, net::C2S_BirthAndReliveEffectBuy& m) {
  PlayerLedger ledger(c.server.store());
  AppearanceRecords looks(c.server.store());
  net::S2C_BirthAndReliveEffectBuy reply;
  reply.dgMessage = std::string();
  reply.typeArray = std::vector<int32_t>{};
  reply.configArray = std::vector<net::String>{};
  reply.numArray = std::vector<int32_t>{};
  const std::string id = TextOf(m.effectId);
  const auto row = SpeaksForSender(c, m.uid) ? c.server.config().outEffects().TryGet(id) : nullptr;
  if (!row || row->EffectType != 1 || row->NeedNum < 0 || looks.Owns(c.uid, Look::OutEffect, id)) {
    reply.rtCode = rt::kBadParameters;
  } else if (!ledger.Spend(c.uid, {{row->NeedNumType, row->NeedNum}})) {
    reply.rtCode = rt::kNotEnough;
  } else {
    looks.Add(c.uid, Look::OutEffect, id);
    reply.rtCode = rt::kOk;
    reply.typeArray = std::vector<int32_t>{22};
    reply.configArray = std::vector<net::String>{id};
    reply.numArray = std::vector<int32_t>{1};
  }
  reply.outEffectArray = Texts(looks.Owned(c.uid, Look::OutEffect));
  c.Reply(reply);
}

}  // namespace

void RegisterAppearanceHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_UseSkin>(UseSkin);
  r.Register<net::C2S_UnlockSkin>(UnlockSkin);
  r.Register<net::C2S_ChangePlayerHead>(ChangePlayerHead);
  r.Register<net::C2S_ChangePlayerHeadFrame>(ChangePlayerHeadFrame);
  r.Register<net::C2S_HeadInfoRefreshView>(HeadInfoRefreshView);
  r.Register<net::C2S_EquipEffect>(EquipEffect);
  r.Register<net::C2S_BirthAndReliveEffectBuy>(BirthAndReliveEffectBuy);
}

}  // namespace gameserver
