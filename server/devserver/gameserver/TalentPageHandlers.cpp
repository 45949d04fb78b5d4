// The talent-page family: page points bought at the NewTalentLevelConfig price, talents learnt
// on a page under the talent rules, the worn pages, a page emptied at the "ResetTalentPageTalent"
// price; the hunter rank; and the loadout shortcuts, whose slot and page positions are checked
// against the ten slots and the hero's own pages.

#include <algorithm>

#include "config/meta/HunterRules.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "server/devserver/gameserver/PetRecords.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/Rewards.h"

namespace gameserver {
namespace {

constexpr size_t kMostLearntPerRequest = 64;
constexpr int kMostPageType = 9;
// The unlock item of the second talent page (the client's `UnlockItem::SecondTalent`).
constexpr int kSecondTalentItem = 20;

// The sender's owned hero and its pages (laid out from "<hero>TalentPage" when it has none).
struct PagedHero {
  HeroState hero;
  std::vector<TalentPage> pages;
};

// None with the refusal: 4001 for a request naming another account or no hero of the game,
// 4055 for a hero not owned.
std::optional<PagedHero> HeroWithPages(HandlerContext& c, const net::String& uid, const net::String& role,
                                       int16_t& refusal) {
  const int index = HeroIndex(TextOf(role));
  refusal = rt::kBadParameters;
  if (!SpeaksForSender(c, uid) || index < 0) return std::nullopt;
  HeroRecords records(c.server.store());
  const std::optional<HeroState> hero = records.Hero(c.uid, index);
  if (!hero) {
    refusal = rt::kHeroLocked;
    return std::nullopt;
  }
  records.EnsurePages(c.uid, index, c.server.config().SettingInts(TextOf(role) + "TalentPage"));
  return PagedHero{*hero, records.Pages(c.uid, index)};
}

const TalentPage* PageById(const PagedHero& h, int pageId) {
  for (const TalentPage& p : h.pages) {
    if (p.id == pageId) return &p;
  }
  return nullptr;
}

void LevelUpNewTalent(HandlerContext& c, net::C2S_LevelUpNewTalent& m) {
  net::S2C_LevelUpNewTalent reply;
  reply.role = m.role;
  reply.type = m.type;
  int16_t refusal = rt::kBadParameters;
  const std::optional<PagedHero> h = HeroWithPages(c, m.uid, m.role, refusal);
  // Only a kind of page the hero has; the step's price from its row.
  const bool hasKind = h && std::any_of(h->pages.begin(), h->pages.end(), [&](const TalentPage& p) {
                         const auto row = c.server.config().talentPages().TryGet(p.id);
                         return row && (row->Type == 0) == (m.type == 0);
                       });
  const auto price = h && m.type >= 0 && m.type <= kMostPageType && h->hero.talentLevel >= 0 && h->hero.talentLevel < 999
                         ? c.server.config().talentPointPrices().TryGet(10000 * (h->hero.role + 1) + 1000 * m.type +
                                                                        h->hero.talentLevel + 1)
                         : nullptr;
  std::vector<std::pair<int, int>> costs;
  if (price && price->Moneytype) {
    for (size_t k = 0; k < price->Moneytype->size(); ++k) {
      const int num = price->Config && k < price->Config->size() ? (*price->Config)[k] : -1;
      costs.emplace_back((*price->Moneytype)[k], num);
    }
  }
  PlayerLedger ledger(c.server.store());
  if (!h) {
    reply.rtCode = refusal;
  } else if (!hasKind) {
    reply.rtCode = rt::kPageLocked;
  } else if (!price || std::any_of(costs.begin(), costs.end(), [](const auto& p) { return p.second < 0; })) {
    reply.rtCode = rt::kBadParameters;
  } else if (!ledger.Spend(c.uid, costs)) {
    reply.rtCode = rt::kNotEnough;
  } else {
    const HeroState& s = h->hero;
    HeroRecords(c.server.store())
        .SetTalentLevels(c.uid, s.role, s.talentLevel + (m.type == 0 ? 1 : 0), s.talentExperience,
                         s.normalTalentLevel + (m.type == 0 ? 0 : 1));
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

// Each entry is one level step, taken in order under the talent rules on the page (its budget
// by the page's type); one refused step refuses the whole request.
void LearnNewTalent(HandlerContext& c, net::C2S_LearnNewTalent& m) {
  net::S2C_LearnNewTalent reply;
  reply.role = m.role;
  reply.talentPageId = m.talentPageId;
  reply.talentIdArray = m.talentIdArray ? m.talentIdArray : std::vector<int32_t>{};
  int16_t refusal = rt::kBadParameters;
  const std::optional<PagedHero> h = HeroWithPages(c, m.uid, m.role, refusal);
  const TalentPage* page = h ? PageById(*h, m.talentPageId) : nullptr;
  const auto pageRow = page ? c.server.config().talentPages().TryGet(page->id) : nullptr;
  if (!h) {
    reply.rtCode = refusal;
  } else if (!page || !pageRow || !m.talentIdArray || m.talentIdArray->empty() ||
             m.talentIdArray->size() > kMostLearntPerRequest) {
    reply.rtCode = rt::kBadParameters;
  } else if (page->position >= 2 ||
             (page->position == 1 &&
              !c.server.config().RankUnlocks(PlayerLedger(c.server.store()).HunterLevel(c.uid), kSecondTalentItem))) {
    // The first page is always open, the second from the rank that unlocks it, the third never.
    reply.rtCode = rt::kPageLocked;
  } else {
    const int budget = pageRow->Type == 0 ? h->hero.talentLevel : h->hero.normalTalentLevel;
    std::map<int, int> talents = page->talents;
    reply.rtCode = rt::kOk;
    for (int id : *m.talentIdArray) {
      const auto row = c.server.config().talents().TryGet(id);
      const auto& onPage = pageRow->TalentID;
      if (!row || !onPage || std::find(onPage->begin(), onPage->end(), id) == onPage->end()) {
        reply.rtCode = rt::kBadParameters;
      } else {
        reply.rtCode = TalentStepCheck(*row, TextOf(m.role), budget, talents);
      }
      if (reply.rtCode != rt::kOk) break;
      ++talents[id];
    }
    if (reply.rtCode == rt::kOk) {
      HeroRecords records(c.server.store());
      for (const auto& [id, level] : talents) records.SetPageTalent(c.uid, h->hero.role, page->id, id, level);
    }
  }
  c.Reply(reply);
}

// The worn pages as the client's store sets them: the named page and the page at position 2.
void WearTalentPage(HandlerContext& c, net::C2S_WearTalenPage& m) {
  net::S2C_WearTalenPage reply;
  reply.role = m.role;
  reply.talentPageId = m.talentPageId;
  int16_t refusal = rt::kBadParameters;
  const std::optional<PagedHero> h = HeroWithPages(c, m.uid, m.role, refusal);
  if (!h) {
    reply.rtCode = refusal;
  } else if (!PageById(*h, m.talentPageId)) {
    reply.rtCode = rt::kBadParameters;
  } else {
    HeroRecords records(c.server.store());
    for (const TalentPage& p : h->pages) {
      records.SetPageWorn(c.uid, h->hero.role, p.position, p.id == m.talentPageId || p.position == 2);
    }
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

void ResetNewTalent(HandlerContext& c, net::C2S_ResetNewTalent& m) {
  net::S2C_ResetNewTalent reply;
  reply.role = m.role;
  reply.talentPageId = m.talentPageId;
  int16_t refusal = rt::kBadParameters;
  const std::optional<PagedHero> h = HeroWithPages(c, m.uid, m.role, refusal);
  const std::optional<Amount> price = c.server.config().SettingPrice("ResetTalentPageTalent");
  PlayerLedger ledger(c.server.store());
  if (!h) {
    reply.rtCode = refusal;
  } else if (!PageById(*h, m.talentPageId) || !price || price->num > INT32_MAX) {
    reply.rtCode = rt::kBadParameters;
  } else if (!ledger.Spend(c.uid, {{price->type, static_cast<int>(price->num)}})) {
    reply.rtCode = rt::kNotEnough;
  } else {
    HeroRecords(c.server.store()).ClearPage(c.uid, h->hero.role, m.talentPageId);
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

// A shortcut names one of the ten slots, one of the hero's first two pages, one of the ten card
// pages, an owned hero and no pet or an owned one; the reply echoes it with its code.
void ShortcutUseData(HandlerContext& c, net::C2S_ShortcutUseData& m) {
  constexpr int kCardPages = 10;
  net::S2C_ShortcutUseData reply;
  reply.index = m.index;
  reply.tanlentPageindex = m.tanlentPageindex;
  reply.cardPageindex = m.cardPageindex;
  reply.roleName = m.roleName;
  reply.petName = m.petName ? m.petName : std::string();
  int16_t refusal = rt::kBadParameters;
  const std::optional<PagedHero> h = HeroWithPages(c, m.uid, m.roleName, refusal);
  if (!h) {
    reply.rtCode = refusal;
  } else if (m.index < 0 || m.index >= HeroRecords::kShortcutSlots || m.tanlentPageindex < 0 ||
             m.tanlentPageindex > 1 || m.tanlentPageindex >= static_cast<int>(h->pages.size()) ||
             m.cardPageindex < 0 || m.cardPageindex >= kCardPages ||
             (!TextOf(m.petName).empty() && !PetRecords(c.server.store()).Find(c.uid, TextOf(m.petName)))) {
    reply.rtCode = rt::kBadParameters;
  } else {
    HeroRecords(c.server.store())
        .SetShortcut(c.uid, {m.index, m.tanlentPageindex, m.cardPageindex, TextOf(m.roleName), TextOf(m.petName)});
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

// The rank requirements read figures of the account. The database holds the hero records (levels,
// talent levels, skins), the levels reached per game type, the daily-task rewards received, the
// cards drawn, the astrolabe and whether a deck page was changed: every check type reads them.
// A type outside 0 to 8 is never met (the rule logs it).
bool HunterRequirementMet(const config::NewHunterItemConfig::RowPtr& item, const config::HunterAccount& account,
                          const std::string& uid) {
  if (!item) {
    room::Log(room::LogLevel::Warning, "game server: a hunter rank of " + uid + " names a requirement without a row: refused");
    return false;
  }
  return config::IsNewHunterItemFinish(*item, account);
}

// The account figures from the database, the hero records as the login reply lists them (every
// hero in index order, those not owned at level -1).
config::HunterAccount HunterFigures(AccountStore& store, const std::string& uid, int level) {
  config::HunterAccount account;
  account.hunterLevel = level;
  HeroRecords heroes(store);
  for (int role = 0; role < HeroRecords::kHeroCount; ++role) {
    const std::optional<HeroState> h = heroes.Hero(uid, role);
    config::HunterHero hero;
    if (h) {
      hero.roleLevel = h->level;
      hero.talentLevel = h->talentLevel;
      hero.skinCount = static_cast<int32_t>(heroes.Skins(uid, role).size());
    }
    account.roleDataArray.push_back(hero);
  }
  PlayerLedger ledger(store);
  for (const auto& [type, reached] : ledger.Progress(uid)) account.processDataDic[type] = reached;
  account.totalDailyTaskFinishNum = ledger.DailyTasksClaimed(uid);
  account.totalRandomCardNum = ledger.CardsDrawn(uid);
  account.astrolabeLevel = AstrolabeLevelOf(store, uid);
  account.isEditorCardPackage = ledger.DeckEdited(uid);
  return account;
}

// A rise opens the new rank's reward box and credits it, in the rise's transaction: a box that
// cannot be credited (a balance past 32 bits) leaves the rank where it was.
void LevelUpHunter(HandlerContext& c, net::C2S_LevelUpHunter& m) {
  net::S2C_LevelUpHunter reply;
  reply.openBoxData = std::make_shared<net::S2C_OpenBox>();
  FillAbsentRecords(*reply.openBoxData);
  PlayerLedger ledger(c.server.store());
  const int level = ledger.HunterLevel(c.uid);
  reply.curHunterLevel = level;
  reply.rtCode = rt::kHunterRefused;
  if (!SpeaksForSender(c, m.uid)) {
    reply.rtCode = rt::kBadParameters;
  } else if (level < CurrentPlayerRules().maxHunterLevel) {
    // Only a rank the rank rows define, with every requirement met (all are tested).
    const auto needs = c.server.config().RankRequirements(level + 1);
    const int box = c.server.config().RankBox(level + 1).value_or(0);
    if (needs) {
      const config::HunterAccount account = HunterFigures(c.server.store(), c.uid, level);
      bool met = true;
      for (const auto& item : *needs) met = HunterRequirementMet(item, account, c.uid) && met;
      const std::optional<std::vector<Reward>> contents = c.server.config().TreasureContents(box);
      if (!contents) {
        room::Log(room::LogLevel::Warning, "game server: hunter rank " + std::to_string(level + 1) + " names box " +
                                               std::to_string(box) + ", which has no row: the rise opens nothing");
      }
      const std::vector<Reward> rewards = contents.value_or(std::vector<Reward>{});
      if (met && ledger.RaiseHunterLevel(c.uid, level)) {
        if (const auto goods = GrantOpened(c.server.store(), c.server.config(), c.uid, rewards)) {
          reply.rtCode = rt::kOk;
          reply.curHunterLevel = level + 1;
          RecordNewUnlocks(c.server.store(), c.uid, c.server.config().RankUnlockItems(level + 1));
          reply.openBoxData = OpenBoxOf(*goods, box, rt::kOk);
        } else {
          ledger.SetHunterLevel(c.uid, level);
          room::Log(room::LogLevel::Warning, "game server: the box of hunter rank " + std::to_string(level + 1) +
                                                 " cannot be credited to " + c.uid + ": no rise");
        }
      }
    }
  }
  c.Reply(reply);
}

}  // namespace

void RegisterTalentPageHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_LevelUpNewTalent>(LevelUpNewTalent);
  r.Register<net::C2S_LearnNewTalent>(LearnNewTalent);
  r.Register<net::C2S_WearTalenPage>(WearTalentPage);
  r.Register<net::C2S_ResetNewTalent>(ResetNewTalent);
  r.Register<net::C2S_LevelUpHunter>(LevelUpHunter);
  r.Register<net::C2S_ShortcutUseData>(ShortcutUseData);
}

}  // namespace gameserver
