/*
 * Reads and writes hero data through SQL on the account store's database handle, and decides
 * whether a talent may go up one level. Rows are keyed by account uid and role index, and no
 * values are cached, so a read shows what earlier writes left in the tables. Reads step a query
 * with Row until it yields nothing; writes bind their values and call Row once to run the
 * statement. RoleRecord gathers the separate reads into one network record. TalentStepCheck and
 * its helpers touch no database: they judge a talent map the caller supplies, and storing the new
 * level is a separate call.
 */
#include "server/devserver/gameserver/HeroRecords.h"

#include <algorithm>
#include <numeric>

#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

// Turns an absent config list into an empty one, so callers can loop without a null test. The
// empty vector is static because the result is a reference and must outlive the call.
const std::vector<int32_t>& Ints(const config::ConfigList<int32_t>& list) {
  static const std::vector<int32_t> kNone;
  return list ? *list : kNone;
}

// A talent without an entry counts as level 0, so clearing talents can delete rows instead of
// storing zeros.
int LevelOf(const std::map<int, int>& talents, int id) {
  const auto it = talents.find(id);
  return it == talents.end() ? 0 : it->second;
}

// Whether one group of the prerequisite list is met: groups begin at 0 and at each OrLength
// entry; every talent of a group at its level, any group will do. No list: met.
bool NeedsMet(const config::TalentConfig::Row& row, const std::map<int, int>& talents) {
  const std::vector<int32_t>& need = Ints(row.NeedTalent);
  if (need.empty()) return true;
  const std::vector<int32_t>& level = Ints(row.NeedTalentLevel);
  std::vector<size_t> bounds{0};
  // Negative entries are raised to 0 before the cast, since a negative number would become a huge
  // size_t; the upper clamp keeps the loops below inside `need`. With three needed talents and
  // OrLength {2}, bounds become 0, 2, 3: the first two talents together, or the third alone.
  for (int end : Ints(row.OrLength)) bounds.push_back(std::min(static_cast<size_t>(std::max(end, 0)), need.size()));
  bounds.push_back(need.size());
  for (size_t g = 0; g + 1 < bounds.size(); ++g) {
    bool met = true;
    for (size_t i = bounds[g]; i < bounds[g + 1]; ++i) {
      // A needed talent with no matching entry in the level list must be at least level 1.
      if (LevelOf(talents, need[i]) < (i < level.size() ? level[i] : 1)) met = false;
    }
    if (met) return true;
  }
  return false;
}

}  // namespace

// The order of the tests decides which refusal is returned when several apply: wrong hero, top
// level, no point left, too few spent, conflict, then prerequisites. An absent or empty hero list
// admits every hero.
int16_t TalentStepCheck(const config::TalentConfig::Row& row, const std::string& hero, int budget,
                           const std::map<int, int>& talents) {
  const auto& limit = row.LimitCharacter;
  if (limit && !limit->empty() && std::find(limit->begin(), limit->end(), hero) == limit->end()) {
    return rt::kTalentNotForHero;
  }
  if (LevelOf(talents, row.ID) >= row.Level) return rt::kTalentAtTop;
  // Each talent level costs one point, so the sum of levels is the number spent. With levels 3 and
  // 2 and a budget of 5, nothing is left and the step is refused.
  const int spent = std::accumulate(talents.begin(), talents.end(), 0, [](int s, const auto& t) { return s + t.second; });
  if (budget - spent < 1) return rt::kNoTalentPoint;
  // LevelLimit is compared with the points already spent on this tree, not with the hero's level.
  if (spent < row.LevelLimit) return rt::kTalentTooFewSpent;
  for (int id : Ints(row.ConflictTalent)) {
    if (LevelOf(talents, id) > 0) return rt::kTalentConflict;
  }
  if (!NeedsMet(row, talents)) return rt::kTalentNeedsMissing;
  return rt::kOk;
}


// Matches the exact name against HeroName for indexes 0 to 6, so both directions of the mapping
// share one source.
int HeroIndex(const std::string& name) {
  for (int i = 0; i < HeroRecords::kHeroCount; ++i) {
    if (name == HeroName(i)) return i;
  }
  return -1;
}

std::optional<HeroState> HeroRecords::Hero(const std::string& uid, int role) {
  SqlQuery q(db_,
             "SELECT level, cur_skin, talent_level, talent_experience, normal_talent_level FROM heroes"
             " WHERE uid = ?1 AND role = ?2;");
  q.Bind(1, uid).Bind(2, role);
  if (!q.Row()) return std::nullopt;
  // Columns are read from 0 in the order of the SELECT list, while parameters are bound from 1; a
  // change to the column list must be repeated here.
  HeroState h;
  h.role = role;
  h.level = static_cast<int>(q.Int(0));
  h.curSkin = static_cast<int>(q.Int(1));
  h.talentLevel = static_cast<int>(q.Int(2));
  h.talentExperience = static_cast<int>(q.Int(3));
  h.normalTalentLevel = static_cast<int>(q.Int(4));
  return h;
}

// Overwrites all three values together, so a caller changing one must pass the current values of
// the others. Being a plain UPDATE, it creates no row for a hero the account lacks.
void HeroRecords::SetTalentLevels(const std::string& uid, int role, int talentLevel, int experience,
                                  int normalTalentLevel) {
  SqlQuery q(db_,
             "UPDATE heroes SET talent_level = ?3, talent_experience = ?4, normal_talent_level = ?5"
             " WHERE uid = ?1 AND role = ?2;");
  q.Bind(1, uid).Bind(2, role).Bind(3, talentLevel).Bind(4, experience).Bind(5, normalTalentLevel);
  q.Row();
}

std::vector<int> HeroRecords::Skins(const std::string& uid, int role) {
  SqlQuery q(db_, "SELECT skin FROM hero_skins WHERE uid = ?1 AND role = ?2 ORDER BY skin;");
  q.Bind(1, uid).Bind(2, role);
  std::vector<int> skins;
  while (q.Row()) skins.push_back(static_cast<int>(q.Int(0)));
  return skins;
}

void HeroRecords::AddSkin(const std::string& uid, int role, int skin) {
  // OR IGNORE turns an insert that would break a uniqueness constraint into no change instead of
  // an error.
  SqlQuery q(db_, "INSERT OR IGNORE INTO hero_skins (uid, role, skin) VALUES (?1, ?2, ?3);");
  q.Bind(1, uid).Bind(2, role).Bind(3, skin);
  q.Row();
}

// Does not consult hero_skins; whether the skin is owned is for the caller to settle first.
void HeroRecords::SetCurSkin(const std::string& uid, int role, int skin) {
  SqlQuery q(db_, "UPDATE heroes SET cur_skin = ?3 WHERE uid = ?1 AND role = ?2;");
  q.Bind(1, uid).Bind(2, role).Bind(3, skin);
  q.Row();
}

std::map<int, int> HeroRecords::Talents(const std::string& uid, int role) {
  SqlQuery q(db_, "SELECT talent_id, level FROM hero_talents WHERE uid = ?1 AND role = ?2 ORDER BY talent_id;");
  q.Bind(1, uid).Bind(2, role);
  std::map<int, int> talents;
  while (q.Row()) talents[static_cast<int>(q.Int(0))] = static_cast<int>(q.Int(1));
  return talents;
}

// The level is the new absolute value, not an increment: storing 3 over 2 leaves 3.
void HeroRecords::SetTalent(const std::string& uid, int role, int talentId, int level) {
  SqlQuery q(db_,
             "INSERT INTO hero_talents (uid, role, talent_id, level) VALUES (?1, ?2, ?3, ?4)"
             " ON CONFLICT(uid, role, talent_id) DO UPDATE SET level = ?4;");
  q.Bind(1, uid).Bind(2, role).Bind(3, talentId).Bind(4, level);
  q.Row();
}

void HeroRecords::ClearTalents(const std::string& uid, int role) {
  SqlQuery q(db_, "DELETE FROM hero_talents WHERE uid = ?1 AND role = ?2;");
  q.Bind(1, uid).Bind(2, role);
  q.Row();
}

std::vector<TalentPage> HeroRecords::Pages(const std::string& uid, int role) {
  std::vector<TalentPage> pages;
  {
    SqlQuery q(db_, "SELECT position, page_id, is_wear FROM talent_pages WHERE uid = ?1 AND role = ?2 ORDER BY position;");
    q.Bind(1, uid).Bind(2, role);
    while (q.Row()) {
      TalentPage p;
      p.position = static_cast<int>(q.Int(0));
      p.id = static_cast<int>(q.Int(1));
      p.wear = q.Int(2) != 0;
      pages.push_back(std::move(p));
    }
  }
  // Talents come from a second query and are matched to the pages in memory by page id, so a page
  // without talents still appears, with an empty map. Talent rows whose page id is not among the
  // pages are dropped.
  SqlQuery t(db_, "SELECT page_id, talent_id, level FROM page_talents WHERE uid = ?1 AND role = ?2 ORDER BY talent_id;");
  t.Bind(1, uid).Bind(2, role);
  while (t.Row()) {
    const int pageId = static_cast<int>(t.Int(0));
    for (TalentPage& p : pages) {
      if (p.id == pageId) p.talents[static_cast<int>(t.Int(1))] = static_cast<int>(t.Int(2));
    }
  }
  return pages;
}

void HeroRecords::EnsurePages(const std::string& uid, int role, const std::vector<int>& ids) {
  // Any existing page stops the layout, so repeated calls neither duplicate pages nor add ids that
  // joined the list later.
  if (!Pages(uid, role).empty()) return;
  for (size_t i = 0; i < ids.size(); ++i) {
    SqlQuery q(db_, "INSERT INTO talent_pages (uid, role, position, page_id, is_wear) VALUES (?1, ?2, ?3, ?4, ?5);");
    // The conditional binds looser than ||, so the flag is 1 for either position: four ids get 1,
    // 0, 1, 0.
    q.Bind(1, uid).Bind(2, role).Bind(3, static_cast<int>(i)).Bind(4, ids[i]).Bind(5, i == 0 || i == 2 ? 1 : 0);
    q.Row();
  }
}

void HeroRecords::SetPageTalent(const std::string& uid, int role, int pageId, int talentId, int level) {
  SqlQuery q(db_,
             "INSERT INTO page_talents (uid, role, page_id, talent_id, level) VALUES (?1, ?2, ?3, ?4, ?5)"
             " ON CONFLICT(uid, role, page_id, talent_id) DO UPDATE SET level = ?5;");
  q.Bind(1, uid).Bind(2, role).Bind(3, pageId).Bind(4, talentId).Bind(5, level);
  q.Row();
}

// Removes only the talents; the page's own row, with its position and worn flag, stays.
void HeroRecords::ClearPage(const std::string& uid, int role, int pageId) {
  SqlQuery q(db_, "DELETE FROM page_talents WHERE uid = ?1 AND role = ?2 AND page_id = ?3;");
  q.Bind(1, uid).Bind(2, role).Bind(3, pageId);
  q.Row();
}

// Finds the page by position, whereas the talent writes use the page id. Other pages keep their
// flags, so swapping worn pages takes one call for each.
void HeroRecords::SetPageWorn(const std::string& uid, int role, int position, bool wear) {
  SqlQuery q(db_, "UPDATE talent_pages SET is_wear = ?4 WHERE uid = ?1 AND role = ?2 AND position = ?3;");
  q.Bind(1, uid).Bind(2, role).Bind(3, position).Bind(4, wear ? 1 : 0);
  q.Row();
}

std::vector<int> HeroRecords::PropertyPoints(const std::string& uid, int role) {
  SqlQuery q(db_, "SELECT strengthen_id FROM property_points WHERE uid = ?1 AND role = ?2 ORDER BY seq;");
  q.Bind(1, uid).Bind(2, role);
  std::vector<int> ids;
  while (q.Row()) ids.push_back(static_cast<int>(q.Int(0)));
  return ids;
}

// The subquery numbers the new row one past the hero's highest seq, which keeps the order in which
// points were taken. With no rows, IFNULL gives -1 and the first seq is 0; after 0, 1, 2 comes 3.
void HeroRecords::AddPropertyPoint(const std::string& uid, int role, int strengthenId) {
  SqlQuery q(db_,
             "INSERT INTO property_points (uid, role, seq, strengthen_id) VALUES (?1, ?2,"
             " (SELECT IFNULL(MAX(seq), -1) + 1 FROM property_points WHERE uid = ?1 AND role = ?2), ?3);");
  q.Bind(1, uid).Bind(2, role).Bind(3, strengthenId);
  q.Row();
}

void HeroRecords::ClearPropertyPoints(const std::string& uid, int role) {
  SqlQuery q(db_, "DELETE FROM property_points WHERE uid = ?1 AND role = ?2;");
  q.Bind(1, uid).Bind(2, role);
  q.Row();
}

// Only stored slots are returned, so an entry's place in the list may differ from its slot number;
// use the slot field.
std::vector<Shortcut> HeroRecords::Shortcuts(const std::string& uid) {
  SqlQuery q(db_,
             "SELECT slot, talent_page_index, card_page_index, role_name, pet_name FROM shortcuts WHERE uid = ?1"
             " ORDER BY slot;");
  q.Bind(1, uid);
  std::vector<Shortcut> list;
  while (q.Row()) {
    Shortcut s;
    s.slot = static_cast<int>(q.Int(0));
    s.talentPageIndex = static_cast<int>(q.Int(1));
    s.cardPageIndex = static_cast<int>(q.Int(2));
    s.roleName = q.Text(3);
    s.petName = q.Text(4);
    list.push_back(std::move(s));
  }
  return list;
}

// Replaces the whole slot: every field of `s` is written, including those left at their defaults.
void HeroRecords::SetShortcut(const std::string& uid, const Shortcut& s) {
  SqlQuery q(db_,
             "INSERT INTO shortcuts (uid, slot, talent_page_index, card_page_index, role_name, pet_name)"
             " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(uid, slot) DO UPDATE SET talent_page_index = ?3,"
             " card_page_index = ?4, role_name = ?5, pet_name = ?6;");
  q.Bind(1, uid).Bind(2, s.slot).Bind(3, s.talentPageIndex).Bind(4, s.cardPageIndex).Bind(5, s.roleName);
  q.Bind(6, s.petName);
  q.Row();
}

namespace {

net::RecordArray<net::S2C_TalentData> TalentList(const std::map<int, int>& talents) {
  net::RecordArray<net::S2C_TalentData> list;
  // Creates the list even when there are no talents, so the record carries an empty list rather
  // than an absent one.
  list.emplace();
  for (const auto& [id, level] : talents) {
    auto t = std::make_shared<net::S2C_TalentData>();
    t->talentId = id;
    t->level = level;
    list->push_back(std::move(t));
  }
  return list;
}

}  // namespace

std::shared_ptr<net::S2C_RoleData> HeroRecords::RoleRecord(const std::string& uid, int role) {
  auto r = std::make_shared<net::S2C_RoleData>();
  r->role = HeroName(role);
  // The lists are set before the ownership test so that the early return below also hands back
  // present, empty lists.
  r->skinArray = std::vector<int32_t>{};
  r->talentArray.emplace();
  r->talentPageArray.emplace();
  r->strengthenId = std::vector<int32_t>{};
  const std::optional<HeroState> h = Hero(uid, role);
  if (!h) {
    r->roleLevel = -1;
    return r;
  }
  r->roleLevel = h->level;
  r->curSkin = h->curSkin;
  r->skinArray = Skins(uid, role);
  r->talentLevel = h->talentLevel;
  r->talentExperience = h->talentExperience;
  r->normalTalentLevel = h->normalTalentLevel;
  r->talentArray = TalentList(Talents(uid, role));
  for (const TalentPage& p : Pages(uid, role)) {
    auto page = std::make_shared<net::TalentPageData>();
    page->id = p.id;
    page->isWear = p.wear;
    page->talentDataArray = TalentList(p.talents);
    r->talentPageArray->push_back(std::move(page));
  }
  r->strengthenId = PropertyPoints(uid, role);
  return r;
}

}  // namespace gameserver
