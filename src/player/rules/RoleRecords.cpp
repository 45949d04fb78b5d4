/*
 * Turns server records of roles, talents and pets into objects that carry their config rows, and
 * turns roles back into message form. For a role, the my... lists are the working copy: FillLists
 * loads them from the message arrays, the rules edit them, and Encode writes them back over the
 * arrays before the base class serialises. Talent and page objects are held by shared pointer, so
 * copies of a role see each other's changes to them. The remaining methods work out free points
 * and collect config rows from these lists.
 */
#include "player/rules/RoleRecords.h"

#include <algorithm>

#include "config/tables/BaseSettingConfig.h"
#include "config/tables/PropertyStrengthenConfig.h"
#include "platform/log/Logger.h"

namespace player {

MyTalentData::MyTalentData(const net::S2C_TalentData& data)
    : row(config::TalentConfig::Current().Get(data.talentId)) {
  level = data.level;
  talentId = row->ID;
}

MyTalentData::MyTalentData(TalentRow talentRow, int talentLevel) : row(std::move(talentRow)) {
  level = talentLevel;
  talentId = row->ID;
}

MyTalentPageData::MyTalentPageData(const net::TalentPageData& talentPageData)
    : row(config::TalentPageConfig::Current().Get(talentPageData.id)), isWear(talentPageData.isWear) {
  if (talentPageData.talentDataArray) {
    for (const auto& t : *talentPageData.talentDataArray) myTalentDataList.push_back(std::make_shared<MyTalentData>(*t));
  }
}

std::shared_ptr<net::TalentPageData> MyTalentPageData::ToTalentPageData() const {
  auto out = std::make_shared<net::TalentPageData>();
  out->id = row->ID;
  // The message gets pointers to the same talent objects, not copies, so a later level change also
  // shows in a message already built.
  out->talentDataArray.emplace(myTalentDataList.begin(), myTalentDataList.end());
  out->isWear = isWear;
  return out;
}

int MyTalentPageData::GetTotalLevel() const {
  int sum = 0;
  for (const auto& t : myTalentDataList) sum += t->level;
  return sum;
}

int MyTalentPageData::GetLevel(int id) const {
  for (const auto& t : myTalentDataList) {
    if (t->talentId == id) return t->level;
  }
  // A talent that is not on the page counts as level 0, so callers can compare with a required
  // level directly.
  return 0;
}

int MyTalentPageData::GetNextLevel(int curLevel, int id) {
  // With a highest level of 3, level 2 gives 3 and level 3 stays at 3.
  return std::min(curLevel + 1, config::TalentConfig::Current().Get(id)->Level);
}

MyRoleData::MyRoleData(const net::S2C_RoleData* data) {
  // A null record leaves all fields at their defaults and the lists empty.
  if (!data) return;
  CopyScalars(*data);
  FillLists(*data);
}

MyRoleData::MyRoleData(const MyRoleData& data)
    : net::S2C_RoleData(),
      myTalentDataList(data.myTalentDataList),
      myTalentPageDataList(data.myTalentPageDataList),
      myStrengthenIdList(data.myStrengthenIdList) {
  // Only the scalars are copied here; the initialisers above have already copied the lists, and
  // FillLists would append everything a second time.
  CopyScalars(data);
}

// Leaves out talentArray and strengthenId: their content lives in myTalentDataList and
// myStrengthenIdList, and Encode rebuilds both arrays from there. A new message field has to be
// added here, or constructed and copied roles lose it.
void MyRoleData::CopyScalars(const net::S2C_RoleData& data) {
  role = data.role;
  roleLevel = data.roleLevel;
  curSkin = data.curSkin;
  skinArray = data.skinArray;
  talentLevel = data.talentLevel;
  talentExperience = data.talentExperience;
  talentPageArray = data.talentPageArray;
  normalTalentLevel = data.normalTalentLevel;
}

// Appends without clearing, so the lists must be empty beforehand. An absent array adds nothing.
void MyRoleData::FillLists(const net::S2C_RoleData& data) {
  if (data.talentArray) {
    for (const auto& t : *data.talentArray) myTalentDataList.push_back(std::make_shared<MyTalentData>(*t));
  }
  if (data.talentPageArray) {
    for (const auto& p : *data.talentPageArray) myTalentPageDataList.push_back(std::make_shared<MyTalentPageData>(*p));
  }
  if (data.strengthenId) {
    myStrengthenIdList.insert(myStrengthenIdList.end(), data.strengthenId->begin(), data.strengthenId->end());
  }
}

std::vector<RolePtr> MyRoleData::Get(const net::RecordArray<net::S2C_RoleData>& roles) {
  std::vector<RolePtr> out;
  if (!roles) return out;
  out.reserve(roles->size());
  // Keeps the server's order and count; a null entry becomes a default record, so indexes still
  // match the input.
  for (const auto& r : *roles) out.push_back(std::make_shared<MyRoleData>(r.get()));
  return out;
}

int MyRoleData::talentAddNum() const {
  int spent = 0;
  for (const auto& t : myTalentDataList) spent += t->level;
  // With talentLevel 10 and talents at levels 3 and 2, 5 points are free. This counts the role's
  // own talent list and not its pages.
  return talentLevel - spent;
}

void MyRoleData::Encode(net::StreamBuffer& sb) {
  // The arrays are overwritten from the lists, so a change must be made in the lists to be sent;
  // one made directly in these three arrays is lost here.
  talentArray.emplace(myTalentDataList.begin(), myTalentDataList.end());
  talentPageArray.emplace();
  for (const auto& p : myTalentPageDataList) talentPageArray->push_back(p->ToTalentPageData());
  strengthenId = myStrengthenIdList;
  net::S2C_RoleData::Encode(sb);
}

void MyRoleData::Decode(net::StreamBuffer& sb) {
  net::S2C_RoleData::Decode(sb);
  // Runs after the base class has read the arrays, since the lists are built from them.
  FillLists(*this);
}

std::string MyRoleData::GetPropertyRowKey() const {
  const std::string name = role.value_or("");
  return roleLevel <= 0 ? name : name + std::to_string(roleLevel);
}

void MyRoleData::GetStrengthenAdditionList(std::vector<AdditionRowPtr>& additionList) const {
  for (int id : myStrengthenIdList) {
    const auto strengthen = config::PropertyStrengthenConfig::Current().Get(id);
    // A strengthening without additions is valid and adds nothing.
    if (!strengthen->PropertyAdditionConfig) continue;
    for (const auto& additionId : *strengthen->PropertyAdditionConfig) {
      additionList.push_back(config::PropertyAdditionConfig::Current().Get(additionId));
    }
  }
}

std::vector<int> MyRoleData::GetTalentPage() const {
  const auto setting = config::BaseSettingConfig::Current().TryGet(role.value_or("") + "TalentPage");
  if (!setting || !setting->Value3) return {};
  return *setting->Value3;
}

int MyRoleData::GetTalentPageCanLevelUpNum(int pageIndex) const {
  const auto& page = myTalentPageDataList.at(static_cast<size_t>(pageIndex));
  // Pages of type 0 draw on talentLevel, all others on normalTalentLevel. Each page is counted
  // against the full pool by itself: pool 12 and page levels adding up to 9 leave 3.
  const int pool = page->row->Type == 0 ? talentLevel : normalTalentLevel;
  return pool - page->GetTotalLevel();
}

int MyRoleData::GetCanAddPropertyNum() const {
  const auto setting = config::BaseSettingConfig::Current().Get("StrengthenNum");
  int open = 0;
  const std::vector<int32_t> empty;
  const auto& steps = setting->Value3 ? *setting->Value3 : empty;
  // A level past the list (a table behind the server) counts the steps the list has.
  const int counted = std::min(roleLevel, static_cast<int>(steps.size()));
  if (roleLevel > counted) {
    engine::Logger::Error("StrengthenNum has " + std::to_string(steps.size()) + " steps, role level " +
                          std::to_string(roleLevel));
  }
  // Each role level opens its own number of strengthenings. With steps 1, 0, 2 and role level 3, 3
  // are open, and with one already taken the result is 2. A level of 0 or below opens none.
  for (int i = 0; i < counted; ++i) open += steps[static_cast<size_t>(i)];
  return open - static_cast<int>(myStrengthenIdList.size());
}

MyPetData::MyPetData(const net::S2C_PetData& data) : row(config::PetConfig::Current().Get(data.petid.value_or(""))) {
  petid = data.petid;
  petlevel = data.petlevel;
  petstarlevel = data.petstarlevel;
  petgemarray = data.petgemarray;
  iswear = data.iswear;
}

// Goes through the message constructor, which looks the row up again by petid, so the source must
// name a pet that has a row.
MyPetData::MyPetData(const MyPetData& data) : MyPetData(static_cast<const net::S2C_PetData&>(data)) {}

MyPetData::MyPetData(std::shared_ptr<const config::PetConfig::Row> petRow) : row(std::move(petRow)) {
  petid = row->ID;
  // Level and star level -1 mark a pet that is not owned; the gem array gets five entries of -1.
  petlevel = -1;
  petstarlevel = -1;
  petgemarray = std::vector<int32_t>(5, -1);
  iswear = false;
}

std::vector<PetPtr> MyPetData::GetPetDataArray(const net::RecordArray<net::S2C_PetData>& pets) {
  std::vector<PetPtr> out;
  // The table drives the result, so a server record whose pet has no row is left out, and null
  // records are skipped.
  for (const auto& petRow : config::PetConfig::Current().rowList()) {
    const net::S2C_PetData* found = nullptr;
    if (pets) {
      for (const auto& p : *pets) {
        if (p && p->petid.value_or("") == petRow->ID) {
          found = p.get();
          break;
        }
      }
    }
    out.push_back(found ? std::make_shared<MyPetData>(*found) : std::make_shared<MyPetData>(petRow));
  }
  return out;
}

// A record answers only for its own pet; for another id these getters give -1, null or false.
int MyPetData::GetLevel(const std::string& id) const { return petid.value_or("") == id ? petlevel : -1; }
int MyPetData::GetStarLevel(const std::string& id) const { return petid.value_or("") == id ? petstarlevel : -1; }
const net::IntArray* MyPetData::GetPetGemArray(const std::string& id) const {
  // Points into this record, so it must not outlive it.
  return petid.value_or("") == id ? &petgemarray : nullptr;
}
bool MyPetData::GetIsWear(const std::string& id) const { return petid.value_or("") == id && iswear; }

}  // namespace player
