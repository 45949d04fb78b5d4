/*
 * Reads and writes the pet rows and extraction clocks of an account, each call being one SQL
 * statement keyed by uid. The sigil slots are stored as one text column, which JoinSlots writes
 * and SplitSlots reads back into a list of fixed length. To change a pet, a caller takes it from
 * Find, alters the copy and hands it to Set; Records turns the same rows into the list that
 * replies carry.
 */
#include "server/devserver/gameserver/PetRecords.h"

#include <sstream>

#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

// A new pet's slots become "0;-1;-1;-1;-1".
std::string JoinSlots(const std::vector<int>& slots) {
  std::string out;
  for (size_t i = 0; i < slots.size(); ++i) out += (i ? ";" : "") + std::to_string(slots[i]);
  return out;
}

std::vector<int> SplitSlots(const std::string& text) {
  std::vector<int> out;
  std::stringstream in(text);
  std::string cell;
  while (std::getline(in, cell, ';')) out.push_back(std::stoi(cell));
  // Short or empty text is filled up with closed slots and longer text is cut, so code indexing
  // below kSlots stays in range. A cell that isn't a number makes std::stoi throw before this.
  out.resize(PetRecords::kSlots, PetRecords::kClosed);
  return out;
}

// Reads columns by position, so the SELECT lists in Pets and Find must keep the same order.
Pet ReadPet(SqlQuery& q) {
  Pet p;
  p.id = q.Text(0);
  p.level = static_cast<int>(q.Int(1));
  p.star = static_cast<int>(q.Int(2));
  p.slots = SplitSlots(q.Text(3));
  p.wear = q.Int(4) != 0;
  return p;
}

}  // namespace

// Only closed slots change, so sigils already placed survive a star step: at star 3, 7;-1;-1;-1;-1
// becomes 7;0;0;-1;-1.
void PetRecords::OpenSlots(Pet& pet) {
  pet.slots.resize(kSlots, kClosed);
  for (int i = 0; i < kSlots && i < pet.star; ++i) {
    if (pet.slots[static_cast<size_t>(i)] == kClosed) pet.slots[static_cast<size_t>(i)] = 0;
  }
}

std::vector<Pet> PetRecords::Pets(const std::string& uid) {
  SqlQuery q(db_, "SELECT pet, level, star, slots, wear FROM pets WHERE uid = ?1 ORDER BY pet;");
  q.Bind(1, uid);
  std::vector<Pet> out;
  while (q.Row()) out.push_back(ReadPet(q));
  return out;
}

std::optional<Pet> PetRecords::Find(const std::string& uid, const std::string& id) {
  SqlQuery q(db_, "SELECT pet, level, star, slots, wear FROM pets WHERE uid = ?1 AND pet = ?2;");
  q.Bind(1, uid).Bind(2, id);
  if (!q.Row()) return std::nullopt;
  return ReadPet(q);
}

void PetRecords::Add(const std::string& uid, const std::string& id) {
  Pet p;
  p.id = id;
  p.level = kFirstLevel;
  p.star = kFirstStar;
  OpenSlots(p);
  SqlQuery q(db_,
             "INSERT INTO pets (uid, pet, level, star, slots, wear) VALUES (?1, ?2, ?3, ?4, ?5, 0)"
             " ON CONFLICT (uid, pet) DO NOTHING;");
  q.Bind(1, uid).Bind(2, id).Bind(3, p.level).Bind(4, p.star).Bind(5, JoinSlots(p.slots)).Row();
}

// Overwrites all four values, wear included, so the pet passed in should come from a fresh Find. A
// pet the account doesn't own matches no row and isn't created.
void PetRecords::Set(const std::string& uid, const Pet& p) {
  SqlQuery q(db_, "UPDATE pets SET level = ?3, star = ?4, slots = ?5, wear = ?6 WHERE uid = ?1 AND pet = ?2;");
  q.Bind(1, uid).Bind(2, p.id).Bind(3, p.level).Bind(4, p.star).Bind(5, JoinSlots(p.slots)).Bind(6, p.wear ? 1 : 0);
  q.Row();
}

void PetRecords::Wear(const std::string& uid, const std::string& id, bool wear) {
  // With ?3 at 1 the WHERE takes in all of the account's pets, so one statement sets the chosen
  // pet and clears the others. With ?3 at 0 it matches the named pet alone. Carrying an id the
  // account doesn't own would clear every pet, which is why UsePet calls Find first.
  SqlQuery q(db_, "UPDATE pets SET wear = CASE WHEN pet = ?2 THEN ?3 ELSE 0 END WHERE uid = ?1 AND (pet = ?2 OR ?3);");
  q.Bind(1, uid).Bind(2, id).Bind(3, wear ? 1 : 0).Row();
}

net::RecordArray<net::S2C_PetData> PetRecords::Records(const std::string& uid) {
  net::RecordArray<net::S2C_PetData> out;
  out.emplace();
  for (const Pet& p : Pets(uid)) {
    auto r = std::make_shared<net::S2C_PetData>();
    r->petid = p.id;
    r->petlevel = p.level;
    r->petstarlevel = p.star;
    r->petgemarray = std::vector<int32_t>(p.slots.begin(), p.slots.end());
    r->iswear = p.wear;
    out->push_back(std::move(r));
  }
  return out;
}

void PetRecords::FillLogin(const std::string& uid, net::S2C_Login& reply) { reply.petdata = Records(uid); }

int64_t PetRecords::FreeAt(const std::string& uid, int kind) {
  SqlQuery q(db_, "SELECT free_at FROM sigil_extractions WHERE uid = ?1 AND kind = ?2;");
  q.Bind(1, uid).Bind(2, kind);
  // A missing row gives 0, a time long past, so the first extraction counts as free.
  return q.Row() ? q.Int(0) : 0;
}

void PetRecords::SetFreeAt(const std::string& uid, int kind, int64_t at) {
  SqlQuery q(db_,
             "INSERT INTO sigil_extractions (uid, kind, free_at) VALUES (?1, ?2, ?3)"
             " ON CONFLICT (uid, kind) DO UPDATE SET free_at = ?3;");
  q.Bind(1, uid).Bind(2, kind).Bind(3, at).Row();
}

}  // namespace gameserver
