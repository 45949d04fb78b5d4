/*
 * Stores an account's card packages, cards and card pages, and copies them into the login reply.
 * Packages and cards are maps from id to level, where a missing id means not owned and level 0 is
 * already owned. A page keeps its cards in one text column, joined on writing and split on
 * reading. FillLogin does not lay out pages itself, so an account that never went through
 * EnsurePages gets an empty page list.
 */
#include "server/devserver/gameserver/CardRecords.h"

#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

// Joins ids as "a;b" for SplitCards to take apart, so an id must not hold a semicolon itself.
std::string JoinCards(const std::vector<std::string>& cards) {
  std::string out;
  for (const std::string& c : cards) out += (out.empty() ? "" : ";") + c;
  return out;
}

std::vector<std::string> SplitCards(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from < text.size()) {
    // The last id has no separator after it, so find gives npos and the minimum turns that into
    // the text's end. For "a;b" the ids are cut at 0 to 1 and 2 to 3, then from becomes 4 and the
    // loop stops. Empty text gives no cards, not one empty id.
    const size_t end = std::min(text.find(';', from), text.size());
    out.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return out;
}

// The statement must take the uid as ?1 and select the id, then the level. The map sorts by id,
// which is also the order the login lists them in.
std::map<std::string, int> Levels(sqlite3* db, const char* sql, const std::string& uid) {
  SqlQuery q(db, sql);
  q.Bind(1, uid);
  std::map<std::string, int> out;
  while (q.Row()) out[q.Text(0)] = static_cast<int>(q.Int(1));
  return out;
}

}  // namespace

std::map<std::string, int> CardRecords::Packages(const std::string& uid) {
  return Levels(db_, "SELECT package, level FROM card_packages WHERE uid = ?1;", uid);
}

void CardRecords::SetPackageLevel(const std::string& uid, const std::string& package, int level) {
  SqlQuery q(db_,
             "INSERT INTO card_packages (uid, package, level) VALUES (?1, ?2, ?3)"
             " ON CONFLICT(uid, package) DO UPDATE SET level = ?3;");
  q.Bind(1, uid).Bind(2, package).Bind(3, level);
  q.Row();
}

std::map<std::string, int> CardRecords::Cards(const std::string& uid) {
  return Levels(db_, "SELECT card, level FROM cards WHERE uid = ?1;", uid);
}

// The level replaces the stored one outright, so writing 0 for a card already held would reset it;
// a draw looks in Cards first for that reason.
void CardRecords::SetCardLevel(const std::string& uid, const std::string& card, int level) {
  SqlQuery q(db_,
             "INSERT INTO cards (uid, card, level) VALUES (?1, ?2, ?3) ON CONFLICT(uid, card) DO UPDATE SET level = ?3;");
  q.Bind(1, uid).Bind(2, card).Bind(3, level);
  q.Row();
}

std::vector<CardPage> CardRecords::Pages(const std::string& uid) {
  // Callers use a page's place in this list as its index, so the order matters and positions
  // should run from 0 without gaps.
  SqlQuery q(db_, "SELECT position, name, cards, is_wear FROM card_pages WHERE uid = ?1 ORDER BY position;");
  q.Bind(1, uid);
  std::vector<CardPage> pages;
  while (q.Row()) {
    CardPage p;
    p.position = static_cast<int>(q.Int(0));
    p.name = q.Text(1);
    p.cards = SplitCards(q.Text(2));
    p.wear = q.Int(3) != 0;
    pages.push_back(std::move(p));
  }
  return pages;
}

void CardRecords::EnsurePages(const std::string& uid) {
  // Any existing page stops the layout, so repeated calls leave edited pages alone.
  if (!Pages(uid).empty()) return;
  // Only page 0 starts out worn.
  for (int i = 0; i < kStartPages; ++i) SetPage(uid, {i, "", {}, i == 0});
}

// Overwrites the whole row, so pass a page read from Pages with the change made in it. Wearing one
// page does not take off another; the caller rewrites the others too.
void CardRecords::SetPage(const std::string& uid, const CardPage& p) {
  SqlQuery q(db_,
             "INSERT INTO card_pages (uid, position, name, cards, is_wear) VALUES (?1, ?2, ?3, ?4, ?5)"
             " ON CONFLICT(uid, position) DO UPDATE SET name = ?3, cards = ?4, is_wear = ?5;");
  q.Bind(1, uid).Bind(2, p.position).Bind(3, p.name).Bind(4, JoinCards(p.cards)).Bind(5, p.wear ? 1 : 0);
  q.Row();
}

void CardRecords::FillLogin(const std::string& uid, net::S2C_Login& reply) {
  reply.cardPackageArray.emplace();
  for (const auto& [id, level] : Packages(uid)) {
    auto p = std::make_shared<net::CardPackageData>();
    p->cardPackage = id;
    p->level = level;
    reply.cardPackageArray->push_back(std::move(p));
  }
  reply.newCardDataArray.emplace();
  for (const auto& [id, level] : Cards(uid)) {
    auto c = std::make_shared<net::NewCardData>();
    c->newCardPackageConfig = id;
    c->level = level;
    reply.newCardDataArray->push_back(std::move(c));
  }
  reply.NewCardPageDataArray.emplace();
  for (const CardPage& p : Pages(uid)) {
    auto page = std::make_shared<net::NewCardPageData>();
    page->name = p.name;
    std::vector<net::String> cards(p.cards.begin(), p.cards.end());
    page->newCardPackageConfig = std::move(cards);
    page->isWear = p.wear;
    reply.NewCardPageDataArray->push_back(std::move(page));
  }
}

}  // namespace gameserver
