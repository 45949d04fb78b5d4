#pragma once
// What the game server's database holds of an account's heroes besides their level: the worn
// skin and the skins owned, the classic talents, the talent pages with their talents, the
// talent levels and experience, the property points taken; and the account's loadout
// shortcuts. Built into the records of the login reply and checked against what a client
// publishes of its hero.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/TalentConfig.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/AccountStore.h"

namespace gameserver {

// A hero's own values (its row of `heroes`).
struct HeroState {
  int role = 0;
  int level = 0;
  int curSkin = 0;
  int talentLevel = 0;
  int talentExperience = 0;
  int normalTalentLevel = 0;
};

struct TalentPage {
  int position = 0;
  int id = 0;
  bool wear = false;
  std::map<int, int> talents;  // talent id -> level
};

struct Shortcut {
  int slot = 0;
  int talentPageIndex = 0;
  int cardPageIndex = 0;
  std::string roleName;
  std::string petName;
};

class HeroRecords {
 public:
  static constexpr int kHeroCount = 7;
  static constexpr int kShortcutSlots = 10;

  explicit HeroRecords(AccountStore& store) : db_(store.Handle()) {}

  // None when the account does not own the hero.
  std::optional<HeroState> Hero(const std::string& uid, int role);
  void SetTalentLevels(const std::string& uid, int role, int talentLevel, int experience, int normalTalentLevel);

  std::vector<int> Skins(const std::string& uid, int role);
  void AddSkin(const std::string& uid, int role, int skin);
  void SetCurSkin(const std::string& uid, int role, int skin);

  // The classic talent tree: talent id -> level.
  std::map<int, int> Talents(const std::string& uid, int role);
  void SetTalent(const std::string& uid, int role, int talentId, int level);
  void ClearTalents(const std::string& uid, int role);

  // The hero's pages in position order; empty until laid out.
  std::vector<TalentPage> Pages(const std::string& uid, int role);
  // Lays out the pages `ids` in order (positions 0 and 2 worn) when the hero has none yet.
  void EnsurePages(const std::string& uid, int role, const std::vector<int>& ids);
  void SetPageTalent(const std::string& uid, int role, int pageId, int talentId, int level);
  void ClearPage(const std::string& uid, int role, int pageId);
  void SetPageWorn(const std::string& uid, int role, int position, bool wear);

  std::vector<int> PropertyPoints(const std::string& uid, int role);
  void AddPropertyPoint(const std::string& uid, int role, int strengthenId);
  void ClearPropertyPoints(const std::string& uid, int role);

  std::vector<Shortcut> Shortcuts(const std::string& uid);
  void SetShortcut(const std::string& uid, const Shortcut& shortcut);

  // The hero's record as the login reply carries it; a hero not owned has level -1 and
  // nothing else.
  std::shared_ptr<net::S2C_RoleData> RoleRecord(const std::string& uid, int role);

 private:
  sqlite3* db_;
};

// Whether one more level of the talent `row` may be learned by the hero `hero` on a tree (the
// classic tree or one page) holding `talents` (id -> level) with `budget` points: 2001, or
// the refusal (4021 to 4026).
int16_t TalentStepCheck(const config::TalentConfig::Row& row, const std::string& hero, int budget,
                        const std::map<int, int>& talents);

// Character index of a hero name; -1 for a name the game does not have.
int HeroIndex(const std::string& name);

}  // namespace gameserver
